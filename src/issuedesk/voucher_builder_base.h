#pragma once
// What both voucher builders (material-out and transfer) do alike for one
// voucher: read the result line, the two list rows and the voucher's own
// rows, write a column as a step, make and log in the host's loaders, and
// close a line with its batch dates from stock. Internal to the builders.

#include "issuedesk/voucher_build_context.h"
#include "issuedesk/voucher_build_steps.h"
#include "issuedesk/voucher_run.h"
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

namespace issuedesk::buildsteps {

class VoucherBuilderBase {
 protected:
  // Throws std::invalid_argument without the host helper.
  VoucherBuilderBase(VoucherBuild& build, VoucherBuildContext& context);

  // Values: the result line (as it is, or null as ""), the component and
  // order line of the current line (a missing row throws, an absent
  // attribute is null), the voucher line and head.
  QVariant nz(const QVariant& value) const;
  QVariant result(const char* name) const;
  QVariant nzResult(const char* name) const;
  QVariant bodyAttr(const char* name) const;
  QVariant headAttr(const char* name) const;
  QVariant line(const QString& name) const;
  void setLine(const QString& name, const QVariant& value);
  QVariant head(const QString& name) const;
  void setHead(const QString& name, const QVariant& value);
  // One write of a column as a step.
  void lineStep(const QString& name, const std::function<QVariant()>& value);
  void headStep(const QString& name, const std::function<QVariant()>& value);
  // A number, strictly: null and non-numeric texts throw values::Error.
  static double number(const QVariant& value);
  // A list row's attribute; null for an absent attribute or no row.
  static QVariant attribute(const xml::Node& row, const QString& name);
  // The current line's component and order line, by the result columns
  // that key them; a line whose row is not in the lists ends the run with a
  // message naming it (`lineName`). Nothing of the line before stays.
  void findLineRows(const char* bodyKey, const char* headKey, const QString& lineName);

  // The item and warehouse loaders (logged in) and the voucher helper, each
  // a step of its own.
  void makeLoaders();
  // The current line's empty batch dates from stock, on the account's connection.
  void fillBatchDates();
  // Whether an item's stock is held per demand (the current line's item
  // object when it is that item's); an unknown item is not.
  bool demandTracked(const QString& itemCode);

  VoucherBuild& b_;
  VoucherBuildContext& ctx_;
  std::shared_ptr<hostapi::InventoryPst> itemLoader_;
  std::shared_ptr<hostapi::WarehouseService> warehouseLoader_;
  std::shared_ptr<hostapi::VoucherHelper> voucherHelper_;
  std::shared_ptr<hostapi::Inventory> inventory_;   // the current line's item
  xml::Node elemBody_, elemHead_;                   // the current line's component and order line
};

}  // namespace issuedesk::buildsteps
