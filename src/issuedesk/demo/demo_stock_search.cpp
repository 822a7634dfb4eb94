/*
 * Adds up to two batches of stock for one item, in a single transaction. The item is picked from
 * the component lines, one of its existing stock rows lends the item id, warehouse and production
 * date, and a loop then inserts the batches that are not there yet. With no such item or no such
 * row, it ends without adding anything.
 */
#include "issuedesk/demo/demo_stock_search.h"

#include "common/sql/statements.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace issuedesk {

namespace sql = accountsql;

void addDemoStockSearch(db::Connection& account) {
  sql::inTransaction(account, [&] {
    // The batch item most component lines ask for, with free stock somewhere.
    const QVariant item = sql::scalar(
        account, QStringLiteral("select top 1 a.InvCode from mom_moallocate a inner join Inventory i on i.cInvCode = "
                                "a.InvCode where i.bInvBatch = 1 and exists (select 1 from CurrentStock c where "
                                "c.cInvCode = a.InvCode and c.isotype = 0) group by a.InvCode order by count(*) desc, "
                                "a.InvCode"));
    if (item.isNull()) return;
    const auto rows =
        sql::rows(account,
                  QStringLiteral("select top 1 ItemId, cWhCode, dMdate from CurrentStock where cInvCode = "
                                 "@item and isotype = 0 and cvmivencode = N'' order by AutoID"),
                  {{QStringLiteral("@item"), item}});
    // Can be empty although an item was found: the item query accepts isotype 0 rows with any
    // cvmivencode, this one only those where it is empty.
    if (rows.empty()) return;
    const QVariant itemId = rows[0][0];
    const QVariant keptIn = rows[0][1];
    const QDate made = rows[0][2].toDate().isValid() ? rows[0][2].toDate() : QDate(2026, 1, 1);
    // Columns left out here, isotype and cvmivencode among them, take the table's defaults.
    const QString insert = QStringLiteral(
        "insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, iQuantity, iNum, dMdate) values (@itemId, @wh, "
        "@item, @batch, @qty, @num, @made)");
    // A warehouse that the warehouse-item table does not list for the item.
    const QVariant unlisted = sql::scalar(
        account,
        QStringLiteral("select top 1 w.cWhCode from Warehouse w where isnull(w.bProxyWh, 0) = 0 and not exists "
                       "(select 1 from WhInvContrapose r where r.cWhCode = w.cWhCode and r.cInvCode = @item) "
                       "order by w.cWhCode"),
        {{QStringLiteral("@item"), item}});
    // A second batch where it is kept, and a batch in the unlisted warehouse.
    const struct {
      QVariant warehouse;
      const char* batch;
      double quantity;
      // Days added to the production date of the row read above: from 2026-01-01, 20 gives
      // 2026-01-21 and 35 gives 2026-02-05, so the two batches differ in age.
      int days;
    } stock[] = {{keptIn, "SS-B01", 120, 20}, {unlisted, "SS-B02", 80, 35}};
    for (const auto& s : stock) {
      // The unlisted warehouse is null when every non-proxy warehouse is listed for the item; its
      // batch is then left out.
      if (s.warehouse.isNull()) continue;
      const QVariant exists = sql::scalar(
          account,
          QStringLiteral(
              "select count(*) from CurrentStock where cInvCode = @item and cWhCode = @wh and cBatch = @batch"),
          {{QStringLiteral("@item"), item},
           {QStringLiteral("@wh"), s.warehouse},
           {QStringLiteral("@batch"), QString::fromLatin1(s.batch)}});
      if (exists.toInt() > 0) continue;
      // iNum is a hundredth of the quantity: 120 gives 1.2 and 80 gives 0.8.
      sql::exec(account, insert,
                {{QStringLiteral("@itemId"), itemId},
                 {QStringLiteral("@wh"), s.warehouse},
                 {QStringLiteral("@item"), item},
                 {QStringLiteral("@batch"), QString::fromLatin1(s.batch)},
                 {QStringLiteral("@qty"), s.quantity},
                 {QStringLiteral("@num"), s.quantity / 100},
                 {QStringLiteral("@made"), QDateTime(made.addDays(s.days), QTime(0, 0))}});
    }
  });
}

}  // namespace issuedesk
