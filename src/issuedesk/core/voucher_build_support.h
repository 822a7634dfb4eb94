#pragma once
// Lookups and conversions both voucher builders (material-out and transfer)
// make per line: bound queries, whole-number ids, an item's reservation
// policy and tracking, the stock-record line table a voucher type names, and
// the item loader seen as the out-cost price's price source.

#include "issuedesk/core/frm_refer_line_services.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

namespace hostapi {
class Inventory;
class InventoryPst;
class VoucherHelper;
}  // namespace hostapi

namespace issuedesk::buildsupport {

// Runs a statement with its "?" markers bound to `values` in order.
db::Recordset query(const db::Connection& connection, const QString& statement, const QVariantList& values);

// A cost as the item object gives it; nullopt for Null or no number.
std::optional<double> costOf(const QVariant& value);

// An item's reservation policy and tracking, as the account's item table
// holds them. An item the table does not hold is neither.
struct ItemPolicy {
  bool reservedByBatch = false;  // policy "LP" on a special-order item
  bool tracked = false;          // issues take the cost of their inbound line
};
// Read on `connection`; a db::Error reaches the caller.
ItemPolicy readItemPolicy(const db::Connection& connection, const QString& itemCode);

// The account's stock-record line tables ("rdrecords" and "rdrecords" + a
// voucher type), read once per builder call.
class StockRecordTables {
 public:
  // The table of `voucherType` ("" names "rdrecords" itself), or nullopt when
  // the account has no such table: the type is then never put into a
  // statement. A db::Error reaches the caller.
  std::optional<QString> find(const db::Connection& connection, const QString& voucherType);
  // The unit cost of line `lineId` of that table; nullopt when there is no
  // such table or line.
  std::optional<QVariant> unitCost(const db::Connection& connection, const QString& voucherType,
                                   const QVariant& lineId);

 private:
  std::optional<QHash<QString, QString>> tables_;  // by lower-cased name
};

// The item loader's prices as the out-cost price asks for them, each answer
// kept in `answers` (a builder hands the run's: see RunLookups).
class LoaderPrices final : public lines::ItemPriceSource {
 public:
  LoaderPrices(hostapi::InventoryPst& loader, QHash<QString, QString>& answers) : loader_(loader), answers_(answers) {}
  QString GetValuationPrice(const QString& method, const QString& warehouse, const QString& itemCode,
                            const QString& date) override;
  QString GetValuationPriceByFree(const QString& method, const QString& warehouse, const QString& itemCode,
                                  const QString& date, const QStringList& freeKeys) override;
  QString GetPlannedPriceByFree(const QString& itemCode, const QStringList& freeKeys) override;

 private:
  template <class Ask>
  QString answer(const QStringList& question, Ask&& ask);

  hostapi::InventoryPst& loader_;
  QHash<QString, QString>& answers_;
};

// What the out-cost price reads of a loaded item.
lines::PricedItem pricedItemOf(const std::shared_ptr<hostapi::Inventory>& item,
                               const hostapi::VoucherHelper* voucherHelper);

}  // namespace issuedesk::buildsupport
