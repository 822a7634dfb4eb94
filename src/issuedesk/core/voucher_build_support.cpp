/*
 * Answers the database and price questions a voucher line raises and hands the values back as
 * optionals, so that a missing value stays distinct from zero. Statements run through query with
 * bound values; a table name, which cannot be bound, enters a statement only after
 * StockRecordTables has found it in the account's own list. That list is kept in the object and
 * prices in a hash the caller owns, while item policies are read anew on each call.
 */
#include "issuedesk/core/voucher_build_support.h"

#include "hostapi/voucher_services.h"
#include "platform/db/command.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

namespace issuedesk::buildsupport {

db::Recordset query(const db::Connection& connection, const QString& statement, const QVariantList& values) {
  return db::openText(connection, statement, db::positional(values, [](const QVariant& v) {
                        // Only int and long long values bind as numbers, the rest as wide text, so
                        // an id must be converted first, as unitCost does.
                        const bool whole = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
                        return whole ? db::DataType::BigInt : db::DataType::VarWChar;
                      }));
}

std::optional<double> costOf(const QVariant& value) {
  // Null is turned away before the conversion so that it cannot come out as a cost of 0.
  if (value.isNull()) return std::nullopt;
  bool ok = false;
  const double cost = value.toDouble(&ok);
  if (!ok) return std::nullopt;
  return cost;
}

ItemPolicy readItemPolicy(const db::Connection& connection, const QString& itemCode) {
  db::Recordset rs = query(connection,
                           QStringLiteral("select case when isnull(cSRPolicy,'')=N'lp' and isnull(bspecialorder,0)=1 "
                                          "then 1 else 0 end as bLp,btrack from inventory where cinvcode = ?"),
                           {itemCode});
  ItemPolicy policy;
  // A recordset that is not open counts as an item without a row: both flags stay false.
  if (rs.State() != db::adStateOpen) return policy;
  if (!rs.Eof()) {
    const QVariant track = rs.Fields(QStringLiteral("btrack")).Value();
    const QVariant lp = rs.Fields(QStringLiteral("blp")).Value();
    policy.reservedByBatch = !lp.isNull() && lp.toInt() == 1;
    policy.tracked = !track.isNull() && values::toBool(track);
  }
  rs.Close();
  return policy;
}

std::optional<QString> StockRecordTables::find(const db::Connection& connection, const QString& voucherType) {
  // Type "01" passes and looks up "rdrecords01"; "1a" is refused before any query. Digits have no
  // case, so the key built below already matches the lower-cased ones.
  for (const QChar c : voucherType)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  // An unset optional means not read yet, an empty hash means read and nothing found. A query that
  // throws leaves it unset, so the next call reads again.
  if (!tables_) {
    QHash<QString, QString> tables;
    db::Recordset rs = query(
        connection, QStringLiteral("select name from sysobjects where xtype = 'U' and name like 'rdrecords%'"), {});
    if (rs.State() == db::adStateOpen) {
      for (; !rs.Eof(); rs.MoveNext()) {
        const QString name = rs.Fields(0).Value().toString();
        tables.insert(name.toLower(), name);
      }
      rs.Close();
    }
    tables_ = std::move(tables);
  }
  const auto found = tables_->constFind(QStringLiteral("rdrecords") + voucherType);
  if (found == tables_->constEnd()) return std::nullopt;
  return found.value();
}

// A line that exists with a Null cost gives a set optional holding Null, which writeTrackedCost
// writes to the line; nullopt makes it leave the column alone.
std::optional<QVariant> StockRecordTables::unitCost(const db::Connection& connection, const QString& voucherType,
                                                    const QVariant& lineId) {
  const std::optional<QString> table = find(connection, voucherType);
  const std::optional<qlonglong> id = values::wholeId(lineId);
  if (!table || !id) return std::nullopt;
  db::Recordset rs =
      query(connection, QStringLiteral("select iunitcost from %1 where autoid =?").arg(*table), {QVariant(*id)});
  if (rs.State() != db::adStateOpen) return std::nullopt;
  std::optional<QVariant> cost;
  if (!rs.Eof()) cost = rs.Fields(QStringLiteral("iunitcost")).Value();
  rs.Close();
  return cost;
}

// Runs the loader call only for a question not yet kept. The first part names the kind of price,
// so equal codes under two kinds do not collide. A price the loader leaves empty is kept as an
// answer too; a call that throws keeps nothing and is asked again.
template <class Ask>
QString LoaderPrices::answer(const QStringList& question, Ask&& ask) {
  // Unit separators keep the parts of the question apart whatever they hold.
  const QString key = question.join(QChar(0x1F));
  const auto known = answers_.constFind(key);
  if (known != answers_.constEnd()) return *known;
  QString price;
  ask(price);
  answers_.insert(key, price);
  return price;
}

QString LoaderPrices::GetValuationPrice(const QString& method, const QString& warehouse, const QString& itemCode,
                                        const QString& date) {
  return answer({QStringLiteral("valuation"), method, warehouse, itemCode, date},
                [&](QString& price) { loader_.GetValuationPrice(method, warehouse, itemCode, date, price); });
}

QString LoaderPrices::GetValuationPriceByFree(const QString& method, const QString& warehouse, const QString& itemCode,
                                              const QString& date, const QStringList& freeKeys) {
  // The free keys count in their given order: the same keys in another order make a new question.
  return answer(
      QStringList{QStringLiteral("valuation by free"), method, warehouse, itemCode, date} + freeKeys,
      [&](QString& price) { loader_.GetValuationPriceByFree(method, warehouse, itemCode, date, freeKeys, price); });
}

// Neither warehouse nor date is part of this question, so one answer serves them all.
QString LoaderPrices::GetPlannedPriceByFree(const QString& itemCode, const QStringList& freeKeys) {
  return answer(QStringList{QStringLiteral("planned by free"), itemCode} + freeKeys,
                [&](QString& price) { loader_.GetPlannedPriceByFree(itemCode, freeKeys, price); });
}

// The item must not be null; without a voucher helper it counts as not costed by free items.
lines::PricedItem pricedItemOf(const std::shared_ptr<hostapi::Inventory>& item,
                               const hostapi::VoucherHelper* voucherHelper) {
  lines::PricedItem priced;
  // The item numbers its free items from 1, the array from 0: slot 0 takes free item 1, slot 9
  // takes free item 10.
  for (int i = 0; i < 10; ++i) priced.freeItemPriced[static_cast<size_t>(i)] = item->FreeItemPriced(i + 1);
  priced.latestCost = costOf(item->LatestCost());
  priced.referenceCost = costOf(item->ReferenceCost());
  priced.plannedPrice = costOf(item->PlannedPrice());
  priced.valuationMethod = item->ValuationMethod();
  priced.costedByFreeItems = voucherHelper && voucherHelper->IsCostedByFreeItems(item);
  return priced;
}

}  // namespace issuedesk::buildsupport
