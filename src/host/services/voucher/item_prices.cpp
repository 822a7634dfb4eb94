/*
 * Prices an issue from the receipts of one item in one warehouse. valuationPrice settles the
 * method, reads the dated receipts into one sorted list, and takes from it an average, the newest
 * cost or the first cost not yet used up. The list's order, oldest first, is what the last-in,
 * first-in and monthly branches rely on. Planned prices bypass the receipts and come straight from
 * the item.
 */
#include "host/services/voucher/item_prices.h"

#include "host/db/account/sql_util.h"
#include "platform/values/dates.h"
#include "platform/values/format.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace host {
namespace {

// The inbound stock records, in the order receipts of one day are taken.
constexpr const char* kInboundTypes[] = {"01", "08", "10"};

// One receipt line with its total cost, which lets averages be summed directly. unitCost divides
// by quantity, so a receipt must have a quantity above zero; receipts() lets no other through.
struct Receipt {
  QDate date;
  int source = 0;  // index into kInboundTypes
  long long id = 0;
  double quantity = 0;
  double amount = 0;
  double unitCost() const { return amount / quantity; }
};

// Keeps a missing or unreadable number apart from zero: a unit cost of 0 is a real cost and does
// not fall back to the amount.
std::optional<double> numberOf(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  const double x = v.toDouble(&ok);
  return ok ? std::optional<double>(x) : std::nullopt;
}

// " and isnull(l.cFreeN, N'') = @fN" for every non-empty key, with its value.
QString freeCondition(const QStringList& freeKeys, sql::Args& args) {
  // Text and arguments grow together, and the number ties the two: keys {"", "red"} add only the
  // condition on cFree2 with @f2 bound to "red". Keys after the tenth are ignored.
  QString out;
  for (int i = 0; i < std::min<int>(10, int(freeKeys.size())); ++i) {
    if (freeKeys[i].isEmpty()) continue;
    out += QStringLiteral(" and isnull(l.cFree%1, N'') = @f%1").arg(i + 1);
    args.push_back({values::numbered(u"@f", i + 1), freeKeys[i]});
  }
  return out;
}

// The upper bound is the following day, compared with "<", so a record stamped 14:30 on the day
// asked for still counts.
sql::Args baseArgs(const QString& warehouse, const QString& itemCode, const QDate& day) {
  return {{QStringLiteral("@wh"), warehouse},
          {QStringLiteral("@item"), itemCode},
          {QStringLiteral("@next"), day.addDays(1)}};
}

// The receipts that count, oldest first.
std::vector<Receipt> receipts(db::Connection& c, const QString& warehouse, const QString& itemCode, const QDate& day,
                              const QStringList& freeKeys) {
  std::vector<Receipt> out;
  // A table name cannot be a bound parameter, so it is built from the fixed type list, while the
  // values are bound.
  for (int source = 0; source < int(std::size(kInboundTypes)); ++source) {
    const QString type = QString::fromLatin1(kInboundTypes[source]);
    sql::Args args = baseArgs(warehouse, itemCode, day);
    const QString text = QStringLiteral(
                             "select h.dDate, l.AutoID, l.iQuantity, l.iUnitCost, l.iPrice from rdrecords%1 l "
                             "inner join rdrecord%1 h on h.ID = l.ID "
                             "where h.cWhCode = @wh and l.cInvCode = @item and h.dDate < @next and l.iQuantity > 0")
                             .arg(type) +
                         freeCondition(freeKeys, args);
    for (const auto& r : sql::rows(c, text, args)) {
      Receipt x;
      x.date = values::dateOf(r[0]);
      x.source = source;
      x.id = r[1].toLongLong();
      x.quantity = numberOf(r[2]).value_or(0);
      const auto unit = numberOf(r[3]);
      const auto amount = numberOf(r[4]);
      // Keeps undated receipts out of the sort and the month test, and keeps unitCost from
      // dividing by zero.
      if (!x.date.isValid() || x.quantity <= 0) continue;
      // The unit cost wins over the stored amount: 10 pieces at 2.5 count as 25 even if iPrice
      // says 24.
      if (unit)
        x.amount = *unit * x.quantity;
      else if (amount)
        x.amount = *amount;
      else
        continue;
      out.push_back(x);
    }
  }
  // Dates carry no time of day, so receipts of one day are told apart by their place in
  // kInboundTypes and then by line id. Without these the first-in and last-in prices could vary
  // between runs.
  std::sort(out.begin(), out.end(), [](const Receipt& a, const Receipt& b) {
    return std::tie(a.date, a.source, a.id) < std::tie(b.date, b.source, b.id);
  });
  return out;
}

// Averages the receipts from index `from` to the end, weighted by quantity: 10 at 2 and 30 at 4
// give 140 / 40 = 3.5, not 3. An empty range gives no price.
std::optional<double> average(const std::vector<Receipt>& list, size_t from) {
  double quantity = 0;
  double amount = 0;
  for (size_t i = from; i < list.size(); ++i) {
    quantity += list[i].quantity;
    amount += list[i].amount;
  }
  if (quantity <= 0) return std::nullopt;
  return amount / quantity;
}

// The sum over no lines is null in SQL, which counts here as nothing issued.
double issuedQuantity(db::Connection& c, const QString& warehouse, const QString& itemCode, const QDate& day,
                      const QStringList& freeKeys) {
  sql::Args args = baseArgs(warehouse, itemCode, day);
  const QString text = QStringLiteral(
                           "select sum(l.iQuantity) from rdrecords11 l inner join rdrecord11 h on h.ID = l.ID "
                           "where h.cWhCode = @wh and l.cInvCode = @item and h.dDate < @next") +
                       freeCondition(freeKeys, args);
  return numberOf(sql::scalar(c, text, args)).value_or(0);
}

// Adds up receipts until they exceed what was issued. With receipts of 10 and 5, an issue of 9
// leaves the first one open; an issue of 10 uses it up exactly, so the strict comparison moves on
// to the second.
std::optional<double> firstInPrice(db::Connection& c, const std::vector<Receipt>& list, const QString& warehouse,
                                   const QString& itemCode, const QDate& day, const QStringList& freeKeys) {
  if (list.empty()) return std::nullopt;
  const double issued = issuedQuantity(c, warehouse, itemCode, day, freeKeys);
  double received = 0;
  for (const Receipt& r : list) {
    received += r.quantity;
    if (received > issued) return r.unitCost();
  }
  return list.back().unitCost();
}

// An item whose planned price is null has no price, rather than a price of zero.
std::optional<double> planned(db::Connection& c, const QString& itemCode) {
  return numberOf(sql::scalar(c, QStringLiteral("select iInvSPrice from Inventory where cInvCode = @item"),
                              {{QStringLiteral("@item"), itemCode}}));
}

// Rounding happens here at the end, so sums and averages are worked out on unrounded figures.
QString priceText(const std::optional<double>& price) {
  if (!price) return {};
  return values::format(values::roundStored(*price), QString());
}

// The method to price by: the one given, else the warehouse's, else the item's.
QString methodFor(db::Connection& c, const QString& method, const QString& warehouse, const QString& itemCode) {
  // A method of blanks counts as none given, and a blank warehouse style likewise passes the
  // decision on to the item.
  if (!method.trimmed().isEmpty()) return method.trimmed();
  const QString style = sql::scalar(c, QStringLiteral("select cWhValueStyle from Warehouse where cWhCode = @wh"),
                                    {{QStringLiteral("@wh"), warehouse}})
                            .toString()
                            .trimmed();
  if (!style.isEmpty()) return style;
  return sql::scalar(c, QStringLiteral("select cValueType from Inventory where cInvCode = @item"),
                     {{QStringLiteral("@item"), itemCode}})
      .toString()
      .trimmed();
}

}  // namespace

QString valuationPrice(db::Connection& account, const QString& method, const QString& warehouse,
                       const QString& itemCode, const QString& date, const QStringList& freeKeys) {
  const QString how = methodFor(account, method, warehouse, itemCode);
  // Settled before the date is parsed, since a planned price needs neither a date nor receipts.
  if (how == QStringLiteral("计划价法")) return plannedPrice(account, itemCode);
  const bool moving = how == QStringLiteral("移动平均法");
  const bool monthly = how == QStringLiteral("全月平均法");
  const bool firstIn = how == QStringLiteral("先进先出法");
  const bool lastIn = how == QStringLiteral("后进先出法");
  // Unknown methods leave before any receipt is read.
  if (!moving && !monthly && !firstIn && !lastIn) return {};
  const QDate day = values::dateTimeFromText(date).date();
  if (!day.isValid()) return {};

  const std::vector<Receipt> list = receipts(account, warehouse, itemCode, day, freeKeys);
  // The branches below call list.back(), which needs at least one receipt.
  if (list.empty()) return {};
  if (moving) return priceText(average(list, 0));
  if (lastIn) return priceText(list.back().unitCost());
  if (firstIn) return priceText(firstInPrice(account, list, warehouse, itemCode, day, freeKeys));
  // The month of the latest receipt.
  const QDate last = list.back().date;
  // Steps back from the newest receipt while the month stays the same. With receipts on 20
  // January, 3 February and 9 February, `from` goes from 3 to 1 and the two of February are
  // averaged.
  size_t from = list.size();
  while (from > 0 && list[from - 1].date.year() == last.year() && list[from - 1].date.month() == last.month()) --from;
  return priceText(average(list, from));
}

QString plannedPrice(db::Connection& account, const QString& itemCode) { return priceText(planned(account, itemCode)); }

}  // namespace host
