/*
 * Gives the demo's stock its costs, the purchase receipts behind it and the locks on it. The
 * functions meet in the account's tables: setDemoItemCosts fills Inventory.iInvNCost, and
 * addDemoStockReceipts skips stock whose item has no such cost, so costs come first. Receipts take
 * the free quantity found in CurrentStock when they run, and writePeggedLock lowers that quantity,
 * so a lock written earlier makes the received quantity smaller.
 */
#include "common/demo/demo_stock.h"

#include "common/demo/demo_sql.h"
#include "common/sql/statements.h"
#include "platform/values/values.h"

#include <QDate>

namespace demo {

namespace {

// Unit costs per item class (finished, semi-finished, parts, raw materials;
// services have none): latest cost, reference cost, planned price.
constexpr struct {
  // Matched against Inventory.cInvCCode; items of a class not listed keep the costs they have.
  const char* itemClass;
  // Becomes iInvNCost, the cost that receipt lines start from.
  double latest;
  double reference;
  double planned;
} kCosts[] = {{"01", 182.4, 180.0, 175.0}, {"02", 46.3, 45.0, 44.0}, {"03", 6.62, 6.5, 6.4}, {"04", 13.05, 12.8, 12.5}};

}  // namespace

// Overwrites the costs of all items in each class, so a repeated call leaves the same values. A
// class without items changes nothing and is not an error.
void setDemoItemCosts(db::Connection& account) {
  for (const auto& c : kCosts) {
    accountsql::exec(
        account,
        QStringLiteral("update Inventory set iInvNCost = @latest, iInvRCost = @reference, iInvSPrice = @planned, "
                       "cValueType = @style where cInvCCode = @class"),
        {{QStringLiteral("@latest"), c.latest},
         {QStringLiteral("@reference"), c.reference},
         {QStringLiteral("@planned"), c.planned},
         {QStringLiteral("@style"), QStringLiteral("全月平均法")},
         {QStringLiteral("@class"), QString::fromUtf8(c.itemClass)}});
  }
}

// Walks the costed stock sorted by warehouse, finds or makes the warehouse's receipt when the
// warehouse changes, and writes one line per stock row. A second call passes over the items
// written by the first, because their lines now meet the "not exists" test.
int addDemoStockReceipts(db::Connection& c, const QDate& received) {
  const int year = accountYear(c);
  auto head = Statement::insert(
      c, QStringLiteral("rdrecord01"),
      {QStringLiteral("cCode"), QStringLiteral("cVouchType"), QStringLiteral("bRdFlag"), QStringLiteral("cSource"),
       QStringLiteral("cBusType"), QStringLiteral("dDate"), QStringLiteral("cWhCode"), QStringLiteral("cMaker"),
       QStringLiteral("cHandler"), QStringLiteral("dVeriDate")});
  // min() picks the oldest id where a warehouse has several receipts, and gives null where it has
  // none.
  Statement headId(c, QStringLiteral("select min(ID) from rdrecord01 where cWhCode = @wh"), {QStringLiteral("@wh")});
  // isnull turns "no lines yet" into 0, so the first line is numbered 1.
  Statement lastRow(c, QStringLiteral("select isnull(max(iRowNo), 0) from rdrecords01 where ID = @id"),
                    {QStringLiteral("@id")});
  auto line = Statement::insert(
      c, QStringLiteral("rdrecords01"),
      {QStringLiteral("ID"), QStringLiteral("iRowNo"), QStringLiteral("cInvCode"), QStringLiteral("cFree1"),
       QStringLiteral("cFree2"), QStringLiteral("cBatch"), QStringLiteral("iQuantity"), QStringLiteral("iNum"),
       QStringLiteral("iUnitCost"), QStringLiteral("iPrice"), QStringLiteral("dMadeDate"), QStringLiteral("dVDate"),
       QStringLiteral("cvmivencode")});
  // An item a purchase receipt of its warehouse already holds keeps it.
  const auto stock = accountsql::rows(
      c, QStringLiteral(
             "select s.cWhCode, s.cInvCode, s.cFree1, s.cFree2, s.cBatch, s.iQuantity, s.iNum, i.iInvNCost, "
             "s.dMdate, s.dVDate, s.cvmivencode from CurrentStock s inner join Inventory i on i.cInvCode = s.cInvCode "
             "where i.iInvNCost is not null and s.iQuantity > 0 "
             "and not exists (select 1 from rdrecords01 l inner join rdrecord01 h on h.ID = l.ID "
             "where h.cWhCode = s.cWhCode and l.cInvCode = s.cInvCode) "
             "order by s.cWhCode, s.AutoID"));
  // New codes count on from the receipts of all warehouses: with 3 present in account year 2024,
  // the next is RK2024000004.
  int receipts = accountsql::scalar(c, QStringLiteral("select count(*) from rdrecord01")).toInt();
  QString warehouse;
  int id = 0;
  int row = 0;
  int tracked = 0;
  for (const auto& s : stock) {
    // The query's order keeps a warehouse's rows together, so the receipt and its last line number
    // are looked up once for each.
    if (s[0].toString() != warehouse) {
      // One receipt per warehouse: its lines go on the one there is.
      warehouse = s[0].toString();
      const QVariant there = headId.scalar({warehouse});
      if (there.isNull()) {
        const QString code = QStringLiteral("RK%1%2").arg(year).arg(++receipts, 6, 10, QLatin1Char('0'));
        head.run({code, QStringLiteral("01"), true, QStringLiteral("采购订单"), QStringLiteral("普通采购"), received,
                  warehouse, QStringLiteral("demo"), QStringLiteral("demo"), received});
        // The warehouse had no receipt a moment ago, so the same query now finds the new one.
        id = headId.scalar({warehouse}).toInt();
      } else {
        id = there.toInt();
      }
      row = lastRow.scalar({id}).toInt();
    }
    double cost = s[7].toDouble();
    // From a latest cost of 13.05, the first three lines cost 13.15, 13.25 and 13.35. The counter
    // is not reset between warehouses, so no two tracked lines of a call add the same amount.
    if (s[1].toString() == u(kDemoTrackedItem)) cost += 0.1 * (++tracked);
    const double quantity = s[5].toDouble();
    // The s[...] indexes follow the select list above and must change with it. Only the amount is
    // rounded, not the unit cost: 0.7 at 6.62 is 4.634, stored as 4.63.
    line.run({id, ++row, s[1], s[2], s[3], s[4], quantity, s[6], cost, values::roundHalfAway(quantity * cost, 2), s[8],
              s[9], s[10]});
  }
  return tracked;
}

// Writes the movements, then their sum, then the stock row. Movements of 30 and 20 on a row with
// 100 free give two details, a sum of 50, and a row with 50 free and 50 more locked. The caller
// must pass no more than is free, as the subtraction does not stop at zero.
void writePeggedLock(db::Connection& account, const PeggedLock& lock) {
  double quantity = 0;
  double pieces = 0;
  for (const PeggedLock::Movement& m : lock.movements) {
    accountsql::exec(
        account,
        QStringLiteral("insert into ST_PELockedDetail (ddate, cmaker, denddate, itype, cWhCode, cInvCode, ItemId, "
                       "cBatch, cVMIVenCode, iSoType, isodid, iQuantity, iNum, cFree1) values (@day, @who, @end, 0, "
                       "@wh, @item, @itemid, @batch, @vendor, @kind, @line, @qty, @num, @free1)"),
        {{QStringLiteral("@day"), m.day.startOfDay()},
         {QStringLiteral("@who"), QString::fromUtf8(kDemoClerkName)},
         {QStringLiteral("@end"), lock.until.startOfDay()},
         {QStringLiteral("@wh"), lock.warehouse},
         {QStringLiteral("@item"), lock.item},
         {QStringLiteral("@itemid"), lock.itemId},
         {QStringLiteral("@batch"), lock.batch},
         {QStringLiteral("@vendor"), lock.vendor},
         {QStringLiteral("@kind"), lock.orderKind},
         {QStringLiteral("@line"), lock.demandLine},
         {QStringLiteral("@qty"), m.quantity},
         {QStringLiteral("@num"), m.pieces},
         {QStringLiteral("@free1"), lock.free1}});
    // Added up here so that the sum row and the stock row use the very amounts journalled.
    quantity += m.quantity;
    pieces += m.pieces;
  }
  // Carries the same item, warehouse, batch, vendor, demand and free item values as the details,
  // so the two tables can be matched.
  accountsql::exec(
      account,
      QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, cvmivencode, isotype, isodid, "
                     "iquantity, inum, cfree1) values (@itemid, @wh, @item, @batch, @vendor, @kind, @line, @qty, "
                     "@num, @free1)"),
      {{QStringLiteral("@itemid"), lock.itemId},
       {QStringLiteral("@wh"), lock.warehouse},
       {QStringLiteral("@item"), lock.item},
       {QStringLiteral("@batch"), lock.batch},
       {QStringLiteral("@vendor"), lock.vendor},
       {QStringLiteral("@kind"), lock.orderKind},
       {QStringLiteral("@line"), lock.demandLine},
       {QStringLiteral("@qty"), quantity},
       {QStringLiteral("@num"), pieces},
       {QStringLiteral("@free1"), lock.free1}});
  // Without countsPieces the pieces still stand in the detail and sum rows; only the stock row
  // leaves them out. isnull matters for a row never locked before, since null plus a quantity
  // would stay null.
  if (lock.countsPieces)
    accountsql::exec(
        account,
        QStringLiteral("update CurrentStock set iQuantity = iQuantity - @qty, ipeqty = isnull(ipeqty, 0) + @qty, "
                       "iNum = isnull(iNum, 0) - @num, ipenum = isnull(ipenum, 0) + @num where AutoID = @row"),
        {{QStringLiteral("@qty"), quantity},
         {QStringLiteral("@num"), pieces},
         {QStringLiteral("@row"), lock.stockRow}});
  else
    accountsql::exec(
        account,
        QStringLiteral("update CurrentStock set iQuantity = iQuantity - @qty, ipeqty = isnull(ipeqty, 0) + @qty "
                       "where AutoID = @row"),
        {{QStringLiteral("@qty"), quantity}, {QStringLiteral("@row"), lock.stockRow}});
}

}  // namespace demo
