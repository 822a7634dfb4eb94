#pragma once
// The material-out builder's working state for one voucher (one builder
// call), shared by its two source files: the frame and head
// (material_out_builder.cpp) and the line columns (material_out_lines.cpp).
// Internal to the builder.

#include "issuedesk/material_out_builder.h"
#include "issuedesk/material_out_modes.h"
#include "issuedesk/material_out_steps.h"
#include "issuedesk/voucher_build_support.h"
#include "platform/com/dictionary.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace hostapi {
class Inventory;
class InventoryPst;
class VoucherHelper;
class WarehouseService;
}  // namespace hostapi

namespace issuedesk::materialout {

class MaterialOutBuilder {
 public:
  MaterialOutBuilder(const MaterialOutMode& mode, VoucherBuild& build, MaterialOutContext& context);
  void run();

 private:
  // Values: the result line, the two list rows, the voucher line and head.
  QVariant nz(const QVariant& value) const;
  QVariant result(const char* name) const;
  QVariant nzResult(const char* name) const;
  QVariant bodyAttr(const char* name) const;
  QVariant headAttr(const char* name) const;
  QVariant source(const Source& s) const;
  QVariant line(const QString& name) const;
  void setLine(const QString& name, const QVariant& value);
  QVariant head(const QString& name) const;
  void setHead(const QString& name, const QVariant& value);
  // One write of a column as a step.
  void lineStep(const QString& name, const std::function<QVariant()>& value);
  void headStep(const QString& name, const std::function<QVariant()>& value);
  // A number, strictly: null and non-numeric texts throw values::Error.
  static double number(const QVariant& value);

  // Frame and head (material_out_builder.cpp).
  void findElements(long long position, const QString& itemCode);
  void writeHeadBasics();
  void writeHeadClassification();
  void writeDefaultDispatchType(const QString& busType);
  void completeHead();

  // Line blocks (material_out_lines.cpp), in build order.
  void buildLine();
  void writeItemAndUnits();
  void writeQuantities();
  void writeVoucherLinks();
  void writeOutCost();
  void writeTrackingCost();
  void writeOrderColumns();
  void writeBatchAndFree();
  void writePersonAndDefines();
  void writeVmiAndLinks();
  void writeDemand();
  void writeExpiry();
  void writeSalesOrderRow();
  void writeRejectAndPegging();
  void writeTimestamp();
  bool demandTracked(const QString& itemCode);

  const MaterialOutMode& mode_;
  VoucherBuild& b_;
  MaterialOutContext& ctx_;

  xml::NodeList tickedHeads_;
  std::shared_ptr<hostapi::InventoryPst> itemLoader_;
  std::shared_ptr<hostapi::WarehouseService> warehouseLoader_;
  std::shared_ptr<hostapi::Inventory> inventory_;   // the current line's item
  QString sWhValueStyle_;
  buildsupport::StockRecordTables stockRecordTables_;
  std::shared_ptr<hostapi::VoucherHelper> voucherHelper_;

  // Per line.
  xml::Node elemBody_, elemHead_;
  bool bLp_ = false;
  int iLineSoType_ = 0;
  QString sRejectCode_;

  // Per voucher.
  bool firstLine_ = false;
  QString sOrderInvCode_;
  com::Dictionary orderCodes_;
  com::Dictionary batchCodes_;
};

}  // namespace issuedesk::materialout
