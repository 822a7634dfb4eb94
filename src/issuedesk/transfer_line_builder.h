#pragma once
// The transfer builder's working state for one voucher (one builder call),
// shared by its two source files: the frame and head (transfer_builder.cpp)
// and the line columns (transfer_lines.cpp). Internal to the builder.

#include "issuedesk/transfer_builder.h"
#include "issuedesk/transfer_modes.h"
#include "issuedesk/voucher_build_steps.h"
#include "issuedesk/voucher_build_support.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace hostapi {
class Inventory;
class InventoryPst;
class VoucherHelper;
class WarehouseService;
}  // namespace hostapi

namespace issuedesk::transfer {

using buildsteps::onDatabase;
using buildsteps::step;
using buildsteps::test;

class TransferBuilder {
 public:
  TransferBuilder(const TransferMode& mode, VoucherBuild& build, VoucherBuildContext& context);
  void run();

 private:
  // Values: the result line (as it is, or null as ""), the two list rows,
  // the voucher line and head.
  QVariant nz(const QVariant& value) const;
  QVariant result(const char* name) const;
  QVariant nzResult(const char* name) const;
  QVariant bodyAttr(const char* name) const;
  QVariant headAttr(const char* name) const;
  QVariant line(const QString& name) const;
  void setLine(const QString& name, const QVariant& value);
  QVariant head(const QString& name) const;
  void setHead(const QString& name, const QVariant& value);
  void lineStep(const QString& name, const std::function<QVariant()>& value);
  void headStep(const QString& name, const std::function<QVariant()>& value);
  // A number, strictly: null and non-numeric texts throw values::Error.
  static double number(const QVariant& value);
  // The text naming the current result line in a message.
  QString lineName() const;

  // Frame and head (transfer_builder.cpp).
  void checkIssueDate() const;
  void findElements();
  void writeHead();
  void writeTypes();
  void writeVoucherCode();
  void checkHead();

  // Line blocks (transfer_lines.cpp), in build order.
  void buildLine();
  void writeItemAndUnits();
  void writePiecesAndQuantity();
  void writeSourceVoucher();
  void writeCost();
  void writeBatchAndDates();
  void writeFreeAndDefines();
  void writeVmiAndSalesOrder();
  void writeBatchPropertiesAndExpiry();
  void writeRowNumbers();
  void writeOrderReferences();
  void writeVersion();
  bool demandTracked(const QString& itemCode);

  const TransferMode& mode_;
  VoucherBuild& b_;
  VoucherBuildContext& ctx_;

  std::shared_ptr<hostapi::InventoryPst> itemLoader_;
  std::shared_ptr<hostapi::WarehouseService> warehouseLoader_;
  std::shared_ptr<hostapi::VoucherHelper> voucherHelper_;
  QString sWhValueStyle_;
  buildsupport::StockRecordTables stockRecordTables_;
  long long position_ = 0;   // the result line's place in the group, from 1

  // Per line: set afresh for every line, nothing carries over.
  xml::Node elemBody_, elemHead_;
  std::shared_ptr<hostapi::Inventory> inventory_;
  bool bLp_ = false;
  short iSoType_ = 0;
};

}  // namespace issuedesk::transfer
