#pragma once
// The material-out builder's working state for one voucher (one builder
// call), shared by its two source files: the frame and head
// (material_out_builder.cpp) and the line columns (material_out_lines.cpp).
// Internal to the builder.

#include "issuedesk/material_out_builder.h"
#include "issuedesk/material_out_modes.h"
#include "issuedesk/material_out_steps.h"
#include "platform/com/dictionary.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace hostapi {
class Inventory;
class InventoryPst;
class VoucherHelper;
class WarehouseService;
}  // namespace hostapi

namespace issuedesk::materialout {

// A list row's attributes by name, read in one walk: the builder asks each
// line's rows for some sixty columns, which a walk of the row's attributes
// per question makes the larger part of its work. It points into the row's
// document; it is filled again whenever the builder moves to another row and
// the builder does not change list rows.
class RowAttributes {
 public:
  // Indexes `row` (a null node: no attributes) unless it is the row indexed.
  void index(const xml::Node& row);
  // The raw UTF-8 value, or nullptr when the row has no such attribute.
  const char* find(std::string_view name) const;

 private:
  struct Slot {
    const char* name = nullptr;
    const char* value = nullptr;
  };
  xml::Node row_;
  std::vector<Slot> slots_;   // open addressing, size a power of two
};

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
  // The account's stock-record line table of a voucher type, or nullopt.
  std::optional<QString> stockRecordTable(const QString& voucherType);
  bool demandTracked(const QString& itemCode);

  const MaterialOutMode& mode_;
  VoucherBuild& b_;
  MaterialOutContext& ctx_;

  xml::NodeList tickedHeads_;
  std::shared_ptr<hostapi::InventoryPst> itemLoader_;
  std::shared_ptr<hostapi::WarehouseService> warehouseLoader_;
  std::shared_ptr<hostapi::Inventory> inventory_;   // the current line's item
  QString sWhValueStyle_;
  // The account's stock-record line tables by lower-cased name, read on first use.
  std::optional<QHash<QString, QString>> stockRecordTables_;
  std::shared_ptr<hostapi::VoucherHelper> voucherHelper_;
  // What the account says of an item (policy LP with special order, tracked,
  // its unit group's default unit) and of a warehouse (holds a vendor's
  // stock), read once per voucher: none of it changes under a run.
  struct ItemTracking {
    bool found = false;
    bool lp = false;
    QVariant track;   // btrack as read
  };
  QHash<QString, ItemTracking> itemTracking_;
  QHash<QString, bool> proxyWarehouses_;
  QHash<QString, QString> unitGroupUnits_;

  // Per line.
  xml::Node elemBody_, elemHead_;
  RowAttributes bodyValues_, headValues_;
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
