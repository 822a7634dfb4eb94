/*
 * Shapes an account's existing stock and production data into cases for issuing material: an order
 * line with a rejection as its source, an item sitting at its lower stock limit, a component in
 * short supply, and purchase receipts that give stock a cost. addDemoIssueCases() runs the steps,
 * and their order matters because each reads what the tables hold by then. The limits come from
 * stock that the shortage step leaves alone, and the receipts copy the quantities that step has
 * already cut. Where the account lacks the data for a step, lacking() is called, and the code
 * after it relies on it not returning.
 */
#include "host/demo/demo_issue_stock.h"

#include "host/db/account/sql_util.h"
#include "host/demo/demo_sql.h"
#include "platform/values/values.h"

#include <QDate>

#include <cmath>
#include <stdexcept>

namespace host {
namespace {

using demo::Statement;

using demo::u;

using demo::accountYear;
using demo::lacking;
using demo::setStockOption;

// Takes the lowest MoDId that has status 3 and at least one material line not fully issued, so the
// same data gives the same choice each time.
void addReworkSource(db::Connection& c) {
  const QVariant line = sql::scalar(
      c,
      QStringLiteral("select top 1 d.MoDId from mom_orderdetail d where d.Status = 3 and exists "
                     "(select 1 from mom_moallocate a where a.MoDId = d.MoDId and a.Qty > a.IssQty) order by d.MoDId"));
  if (line.isNull()) lacking(QStringLiteral("a released production order line with open materials"));
  sql::exec(
      c, QStringLiteral("update mom_orderdetail set SourceQCVouchType = 2, SourceQCCode = @code where MoDId = @line"),
      {{QStringLiteral("@code"), u(kDemoRejectCode)}, {QStringLiteral("@line"), line}});
  // The choice above required a line with Qty > IssQty, so min(AllocateId) finds one here. Only
  // that one material line is flagged.
  sql::exec(c,
            QStringLiteral("update mom_moallocate set qmflag = 1 where AllocateId = (select min(AllocateId) from "
                           "mom_moallocate where MoDId = @line and Qty > IssQty)"),
            {{QStringLiteral("@line"), line}});
}

void addShortages(db::Connection& c) {
  // The largest open requirement comes first, with AllocateId settling ties. The item with limits
  // is kept out because its limits were computed from its present stock, which this method would
  // change.
  const auto rows = sql::rows(
      c,
      QStringLiteral("select top 1 a.InvCode, a.WhCode, a.Qty - a.IssQty from mom_moallocate a "
                     "inner join mom_orderdetail d on d.MoDId = a.MoDId "
                     "inner join Inventory i on i.cInvCode = a.InvCode "
                     "where d.Status = 3 and a.Qty - a.IssQty >= 4 and isnull(i.bInvBatch, 0) = 0 "
                     "and isnull(i.bfree1, 0) = 0 and isnull(i.bfree2, 0) = 0 and i.cSRPolicy = N'PE' and "
                     "isnull(i.bKCCutMantissa, 0) = 0 "
                     "and i.cInvCode <> @limited "
                     "and exists (select 1 from CurrentStock s where s.cInvCode = a.InvCode and s.cWhCode = a.WhCode) "
                     "order by a.Qty - a.IssQty desc, a.AllocateId"),
      {{QStringLiteral("@limited"), u(kDemoLimitedItem)}});
  if (rows.empty()) lacking(QStringLiteral("a plain component with stock and an open requirement"));
  const QVariant item = rows[0][0];
  const QVariant warehouse = rows[0][1];
  // Half the open quantity is in stock and half of that is leaving, both rounded down. An open 10
  // gives 5 and 2, and the least allowed, 4, gives 2 and 1, so neither figure drops to zero and
  // stock stays below the need.
  const double onHand = std::floor(rows[0][2].toDouble() / 2);
  const double leaving = std::floor(onHand / 2);
  // One stock row keeps the quantity, any others of the item there go.
  const QVariant keep =
      sql::scalar(c, QStringLiteral("select min(AutoID) from CurrentStock where cInvCode = @item and cWhCode = @wh"),
                  {{QStringLiteral("@item"), item}, {QStringLiteral("@wh"), warehouse}});
  // The query above required a stock row for this item and warehouse, so the kept AutoID is not
  // null; compared with null, this delete would match nothing.
  sql::exec(c, QStringLiteral("delete from CurrentStock where cInvCode = @item and cWhCode = @wh and AutoID <> @keep"),
            {{QStringLiteral("@item"), item}, {QStringLiteral("@wh"), warehouse}, {QStringLiteral("@keep"), keep}});
  sql::exec(c, QStringLiteral("update CurrentStock set iQuantity = @qty, fOutQuantity = @out where AutoID = @keep"),
            {{QStringLiteral("@qty"), onHand}, {QStringLiteral("@out"), leaving}, {QStringLiteral("@keep"), keep}});

  // Counts rows in every warehouse, so even a row with quantity zero means the item no longer
  // serves as one without stock.
  const QVariant stocked = sql::scalar(c, QStringLiteral("select count(*) from CurrentStock where cInvCode = @item"),
                                       {{QStringLiteral("@item"), u(kDemoNoStockItem)}});
  if (stocked.toLongLong() != 0) lacking(QStringLiteral("an item needed and never received"));
}

void addStockLimits(db::Connection& c) {
  const QVariant onHand =
      sql::scalar(c, QStringLiteral("select sum(iQuantity) from CurrentStock where cInvCode = @item"),
                  {{QStringLiteral("@item"), u(kDemoLimitedItem)}});
  // The sum is null when the item has no stock row at all. Zero or negative stock is refused too,
  // since the limits are multiples of it.
  if (onHand.isNull() || onHand.toDouble() <= 0) lacking(QStringLiteral("stock of the item with limits"));
  // The lower limit equals the whole stock and the upper is three times that: 40 in stock gives 40
  // and 120, so issuing a single piece takes it below the lower limit.
  const double low = values::roundHalfAway(onHand.toDouble(), 2);
  sql::exec(c, QStringLiteral("update Inventory set iLowSum = @low, iTopSum = @top where cInvCode = @item"),
            {{QStringLiteral("@low"), low},
             {QStringLiteral("@top"), low * 3},
             {QStringLiteral("@item"), u(kDemoLimitedItem)}});
}

}  // namespace

// Writes one receipt line per stock row with a quantity and an item cost, and returns how many
// were for the tracked item. A second run on unchanged stock finds those lines, adds none and
// returns 0.
int addDemoStockReceipts(db::Connection& c, const QDate& received) {
  const int year = accountYear(c);
  auto head = Statement::insert(
      c, QStringLiteral("rdrecord01"),
      {QStringLiteral("cCode"), QStringLiteral("cVouchType"), QStringLiteral("bRdFlag"), QStringLiteral("cSource"),
       QStringLiteral("cBusType"), QStringLiteral("dDate"), QStringLiteral("cWhCode"), QStringLiteral("cMaker"),
       QStringLiteral("cHandler"), QStringLiteral("dVeriDate")});
  // Used twice per warehouse, first to look for a receipt and then to read the ID of one just
  // inserted.
  Statement headId(c, QStringLiteral("select min(ID) from rdrecord01 where cWhCode = @wh"), {QStringLiteral("@wh")});
  Statement lastRow(c, QStringLiteral("select isnull(max(iRowNo), 0) from rdrecords01 where ID = @id"),
                    {QStringLiteral("@id")});
  auto line = Statement::insert(
      c, QStringLiteral("rdrecords01"),
      {QStringLiteral("ID"), QStringLiteral("iRowNo"), QStringLiteral("cInvCode"), QStringLiteral("cFree1"),
       QStringLiteral("cFree2"), QStringLiteral("cBatch"), QStringLiteral("iQuantity"), QStringLiteral("iNum"),
       QStringLiteral("iUnitCost"), QStringLiteral("iPrice"), QStringLiteral("dMadeDate"), QStringLiteral("dVDate"),
       QStringLiteral("cvmivencode")});
  // An item a purchase receipt of its warehouse already holds keeps it.
  const auto stock = sql::rows(
      c, QStringLiteral(
             "select s.cWhCode, s.cInvCode, s.cFree1, s.cFree2, s.cBatch, s.iQuantity, s.iNum, i.iInvNCost, "
             "s.dMdate, s.dVDate, s.cvmivencode from CurrentStock s inner join Inventory i on i.cInvCode = s.cInvCode "
             "where i.iInvNCost is not null and s.iQuantity > 0 "
             "and not exists (select 1 from rdrecords01 l inner join rdrecord01 h on h.ID = l.ID "
             "where h.cWhCode = s.cWhCode and l.cInvCode = s.cInvCode) "
             "order by s.cWhCode, s.AutoID"));
  // Counts on from the receipts present, so with 7 of them and year 2024 the next code is
  // RK2024000008.
  int receipts = sql::scalar(c, QStringLiteral("select count(*) from rdrecord01")).toInt();
  QString warehouse;
  int id = 0;
  int row = 0;
  int tracked = 0;
  for (const auto& s : stock) {
    // Works only because the rows come ordered by warehouse; unsorted rows would look up the
    // receipt again at each change.
    if (s[0].toString() != warehouse) {
      // One receipt per warehouse: its lines go on the one there is.
      warehouse = s[0].toString();
      const QVariant there = headId.scalar({warehouse});
      if (there.isNull()) {
        const QString code = QStringLiteral("RK%1%2").arg(year).arg(++receipts, 6, 10, QLatin1Char('0'));
        head.run({code, QStringLiteral("01"), true, QStringLiteral("采购订单"), QStringLiteral("普通采购"), received,
                  warehouse, QStringLiteral("demo"), QStringLiteral("demo"), received});
        id = headId.scalar({warehouse}).toInt();
      } else {
        id = there.toInt();
      }
      // Numbering goes on after the last line of a receipt already there; a new one yields 0, so
      // its first line is 1.
      row = lastRow.scalar({id}).toInt();
    }
    double cost = s[7].toDouble();
    // Each stock row of the tracked item costs 0.1 more than the one before, so a base cost of 12
    // becomes 12.1, then 12.2, and its receipts can be told apart by price.
    if (s[1].toString() == u(kDemoTrackedItem)) cost += 0.1 * (++tracked);
    const double quantity = s[5].toDouble();
    line.run({id, ++row, s[1], s[2], s[3], s[4], quantity, s[6], cost, values::roundHalfAway(quantity * cost, 2), s[8],
              s[9], s[10]});
  }
  return tracked;
}

// Opens no transaction of its own, so the caller decides whether the steps stand or fall together.
void addDemoIssueCases(db::Connection& account, const QDate& today) {
  addReworkSource(account);
  addStockLimits(account);
  addShortages(account);
  if (addDemoStockReceipts(account, today.addDays(-17)) == 0) lacking(QStringLiteral("stock of the tracked item"));
  // Material-out lines take the out price of the issuing warehouse's
  // valuation style from the receipts.
  setStockOption(account, QStringLiteral("bAutoPriceMatout"), QStringLiteral("true"));
  setStockOption(account, QStringLiteral("cOutPrice"), QStringLiteral("按计价方式取单价"));
}

}  // namespace host
