// A pegged lock on free stock, left as the lock writer leaves it (the locked
// quantity moved from iQuantity into ipeqty, its total in ST_PELockedSum):
// the kitting outlook's free stock and the issue workbench's stock search
// count it off once, and agree on the same stock key.

#include "kit_fixture.h"

#include "host/db/stocksearch/stock_search_procedures.h"
#include "kitwatch/session.h"
#include "support/print_qstring.h"

namespace kittest {
namespace {

class LockedStock : public KitFixture {
 protected:
  void TearDown() override {
    if (conn_.State() != 0) {
      for (const char* table : {"MaterialOut_SubTable", "MaterialOut_SubTable_Stock", "MaterialOut_Current"})
        exec(QStringLiteral("delete from %1 where userid = ?").arg(QLatin1String(table)), {user_});
      exec(QStringLiteral("delete from ST_PELockedSum where itemid = ?"), {kB});
    }
    KitFixture::TearDown();
  }
  const QString user_ = QStringLiteral("Korvane_test_kitlock");
};

TEST_F(LockedStock, TheKittingOutlookAndTheStockSearchTakeALockOffOnce) {
  // B's free row in the counted warehouse holds 50; 20 of it is locked for
  // an export order line outside the run, 2 more are stopped.
  exec(QStringLiteral("update CurrentStock set iQuantity = iQuantity - 20, ipeqty = isnull(ipeqty,0) + 20, "
                      "fStopQuantity = 2 where ItemId = ? and cWhCode = 'KW1' and isotype = 0 and isodid = ''"),
       {kB});
  exec(
      QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, isotype, isodid, iquantity, inum) "
                     "values (?, 'KW1', 'KW34B', '', 3, '934999', 20, 0)"),
      {kB});
  const double expected = 50 - 20 - 2;

  // The outlook: a demand for P1, its stock pools built for the counted warehouse.
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 934998, 1, QStringLiteral("934998"));
  conn_.Execute(QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', 1, '2026-06-01', 0")
                    .arg(session().StockPoolTable(), session().StockUseTable(), session().ProductDemandTable()));
  EXPECT_EQ(
      first(QStringLiteral("select sum(FREEQTY) from %1 where partid = ? and sotype = 0 and isnull(sodid,'') = ''")
                .arg(session().StockUseTable()),
            {kB})
          .toDouble(),
      expected);

  // The stock search on the same key: one line of B in KW1.
  host::stocksearch::registerStockSearchProcedures();
  exec(
      QStringLiteral("insert into MaterialOut_SubTable (userid, AllocateId, MoDId, InvCode, WhCode, isotype, isodid, "
                     "qty_cksl, qty_ckjs, qty_sub, js_sub, Dept) values (?, 1, 1001, 'KW34B', 'KW1', 0, '', 40, 0, 40, "
                     "0, 'D1')"),
      {user_});
  host::stocksearch::prcMaterialOutStock(conn_, QStringLiteral("1"), user_, false);
  EXPECT_EQ(
      rows(QStringLiteral("select cwhcode, favaquantity from MaterialOut_Current where userid = '%1'").arg(user_)),
      QStringLiteral("KW1|%1").arg(expected));
}

}  // namespace
}  // namespace kittest
