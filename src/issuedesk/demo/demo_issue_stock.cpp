/*
 * Changes a demo account's orders, stock and items so that issues run into their special cases.
 * addDemoIssueCases() is the way in and calls one helper per case; each helper picks its rows by
 * query and calls lacking() when nothing fits. The changes go straight into the tables, so a
 * failure halfway relies on the caller's transaction to undo the earlier ones. The receipts are
 * written after the stock has been changed, since they follow the stock rows.
 */
#include "issuedesk/demo/demo_issue_stock.h"

#include "common/demo/demo_sql.h"
#include "common/demo/demo_stock.h"
#include "common/sql/statements.h"
#include "platform/values/values.h"

#include <QDate>

#include <cmath>
#include <stdexcept>

namespace issuedesk {
namespace {

using demo::u;

using demo::lacking;
using demo::setStockOption;

void addReworkSource(db::Connection& c) {
  const QVariant line = accountsql::scalar(
      c,
      QStringLiteral("select top 1 d.MoDId from mom_orderdetail d where d.Status = 3 and exists "
                     "(select 1 from mom_moallocate a where a.MoDId = d.MoDId and a.Qty > a.IssQty) order by d.MoDId"));
  if (line.isNull()) lacking(QStringLiteral("a released production order line with open materials"));
  accountsql::exec(
      c, QStringLiteral("update mom_orderdetail set SourceQCVouchType = 2, SourceQCCode = @code where MoDId = @line"),
      {{QStringLiteral("@code"), u(kDemoRejectCode)}, {QStringLiteral("@line"), line}});
  // Uses the same open-quantity condition as the query that chose the order line, so at least one
  // allocation line is found. The lowest AllocateId makes the choice repeatable.
  accountsql::exec(
      c,
      QStringLiteral("update mom_moallocate set qmflag = 1 where AllocateId = (select min(AllocateId) from "
                     "mom_moallocate where MoDId = @line and Qty > IssQty)"),
      {{QStringLiteral("@line"), line}});
}

void addShortages(db::Connection& c) {
  // Asking for at least 4 open keeps both halvings below above zero: 4 gives 2 on hand and 1
  // leaving, while 3 would give 1 and 0. The item with limits is left out because its low limit is
  // set from its stock, which this function would change.
  const auto rows = accountsql::rows(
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
  // Rounded down to whole units: an open requirement of 101 leaves 50 on hand and 25 of them
  // leaving, so 25 are available.
  const double onHand = std::floor(rows[0][2].toDouble() / 2);
  const double leaving = std::floor(onHand / 2);
  // One stock row keeps the quantity, any others of the item there go.
  const QVariant keep = accountsql::scalar(
      c, QStringLiteral("select min(AutoID) from CurrentStock where cInvCode = @item and cWhCode = @wh"),
      {{QStringLiteral("@item"), item}, {QStringLiteral("@wh"), warehouse}});
  accountsql::exec(
      c, QStringLiteral("delete from CurrentStock where cInvCode = @item and cWhCode = @wh and AutoID <> @keep"),
      {{QStringLiteral("@item"), item}, {QStringLiteral("@wh"), warehouse}, {QStringLiteral("@keep"), keep}});
  accountsql::exec(
      c, QStringLiteral("update CurrentStock set iQuantity = @qty, fOutQuantity = @out where AutoID = @keep"),
      {{QStringLiteral("@qty"), onHand}, {QStringLiteral("@out"), leaving}, {QStringLiteral("@keep"), keep}});

  // Only checked, not arranged. Stock rows are counted, so even a row with quantity zero makes
  // this fail.
  const QVariant stocked =
      accountsql::scalar(c, QStringLiteral("select count(*) from CurrentStock where cInvCode = @item"),
                         {{QStringLiteral("@item"), u(kDemoNoStockItem)}});
  if (stocked.toLongLong() != 0) lacking(QStringLiteral("an item needed and never received"));
}

void addStockLimits(db::Connection& c) {
  const QVariant onHand =
      accountsql::scalar(c, QStringLiteral("select sum(iQuantity) from CurrentStock where cInvCode = @item"),
                         {{QStringLiteral("@item"), u(kDemoLimitedItem)}});
  // A sum over no rows is null, not zero, so both are tested.
  if (onHand.isNull() || onHand.toDouble() <= 0) lacking(QStringLiteral("stock of the item with limits"));
  const double low = values::roundHalfAway(onHand.toDouble(), 2);
  accountsql::exec(c, QStringLiteral("update Inventory set iLowSum = @low, iTopSum = @top where cInvCode = @item"),
                   {{QStringLiteral("@low"), low},
                    {QStringLiteral("@top"), low * 3},
                    {QStringLiteral("@item"), u(kDemoLimitedItem)}});
}

}  // namespace

void addDemoIssueCases(db::Connection& account, const QDate& today) {
  addReworkSource(account);
  addStockLimits(account);
  addShortages(account);
  // Has to follow addShortages(), which deletes and resizes stock rows; receipts written earlier
  // would no longer match the stock.
  if (demo::addDemoStockReceipts(account, today.addDays(-17)) == 0)
    lacking(QStringLiteral("stock of the tracked item"));
  // Material-out lines take the out price of the issuing warehouse's
  // valuation style from the receipts.
  setStockOption(account, QStringLiteral("bAutoPriceMatout"), QStringLiteral("true"));
  setStockOption(account, QStringLiteral("cOutPrice"), QStringLiteral("按计价方式取单价"));
}

}  // namespace issuedesk
