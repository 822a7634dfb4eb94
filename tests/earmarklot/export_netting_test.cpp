// The netting of an export-order spread (demand types 3 order line, 6
// order, 4 demand class) against a pool laid out by hand: the worked
// examples as one table. The work tables are those of a source on the demo
// account, in a transaction each case rolls back.

#include "earmarklot/run/run_steps.h"

#include "earmarklot/run/reservation_run.h"
#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"
#include "run_fixture.h"
#include "support.h"
#include "support/print_qstring.h"

#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <vector>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using values::sqlLiteral;
using values::sqlNumber;

// A spread row: its level, parent, part, policy, demand and quantities.
struct SpreadRow {
  int parentid;  // a line: its line key (unique); a component: its parent row's keyid
  int level;
  int partid;
  const char* policy;
  int isotype;
  const char* isodid;
  double xqqty;
  int bend = 0;
  int bfvqty = 0;  // 0: fixed usage
  double useqty = 0;
  double mxqqty = 0;  // 0: as xqqty
  double fxmxqqty = 0;
  double ifhqty = 0;
};

// A pool row: kept (bz 0), reserved (bz 1) or a candidate (bz 2).
struct PoolRow {
  int bz;
  int partid;
  int isotype;
  const char* isodid;
  double iquantity;
  const char* policy = "lp";
};

struct Netting {
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource> source;
  db::Connection c;
  RunContext ctx;

  Netting() {
    resetSession();
    login = earmarklottest::serverLogin();
    session().g_oLogin = login;
    // The sales view gives the spread its columns; the steps run as the
    // export source's.
    source = std::make_unique<clsDataSource>();
    source->setSession(&session());
    source->setLogin(login);
    source->setConn(login->AccountConnection());
    c = source->conn();
    c.BeginTrans();
    QString message;
    EXPECT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
    ctx = runContext(*source);
    ctx.profile = &exportSourceProfile();
  }
  ~Netting() {
    try {
      c.RollbackTrans();
    } catch (const std::exception&) {
    }
    source.reset();
    resetSession();
  }

  void lay(const std::vector<SpreadRow>& spread, const std::vector<PoolRow>& pool) {
    run::createSpreadTable(c, ctx.BomSpread, ctx.OrderBody, ctx.prefix);
    for (const SpreadRow& r : spread)
      c.Execute(QStringLiteral("insert into ") + ctx.BomSpread +
                QStringLiteral(" (cinvcode,partid,isotype,isodid,csocode,isoseq,mxqqty,xqqty,fxmxqqty,ifhqty,yylqty,"
                               "bcqty,ibomclass,bend,bfvqty,useqty,parentid,csrpolicy,modid,cfree1) values (N'X',%1,%2,"
                               "%3,N'EX-T',1,%4,%5,%6,%7,0,0,%8,%9,%10,%11,%12,%13,0,N'')")
                    .arg(r.partid)
                    .arg(r.isotype)
                    .arg(sqlLiteral(QLatin1String(r.isodid)))
                    .arg(sqlNumber(r.mxqqty ? r.mxqqty : r.xqqty))
                    .arg(sqlNumber(r.xqqty))
                    .arg(sqlNumber(r.fxmxqqty))
                    .arg(sqlNumber(r.ifhqty))
                    .arg(r.level)
                    .arg(r.bend)
                    .arg(r.bfvqty)
                    .arg(sqlNumber(r.useqty))
                    .arg(r.parentid)
                    .arg(sqlLiteral(QLatin1String(r.policy))));
    // The pool's table as the run makes it (its kept rows left out), then
    // emptied and laid by hand in key order.
    QString message;
    ctx.forMO = true;
    ASSERT_TRUE(BuildStockPool(ctx, QString(), message, false)) << message.toStdString();
    ctx.forMO = false;
    c.Execute(QStringLiteral("delete from ") + ctx.Stock);
    for (const PoolRow& p : pool)
      c.Execute(QStringLiteral("insert into ") + ctx.Stock +
                QStringLiteral(" (partid,isotype,isodid,bz,iquantity,yfpqty,cinvcode,csrpolicy) values (%1,%2,%3,%4,%5,"
                               "0,N'X',%6)")
                    .arg(p.partid)
                    .arg(p.isotype)
                    .arg(sqlLiteral(QLatin1String(p.isodid)))
                    .arg(p.bz)
                    .arg(sqlNumber(p.iquantity))
                    .arg(sqlLiteral(QLatin1String(p.policy))));
  }
  QStringList rows(const QString& sql) { return earmarklottest::rowsOf(c, sql); }
};

TEST(EarmarklotExportNetting, WorkedExamplesAsATable) {
  struct Case {
    const char* name;
    long kind;
    std::vector<SpreadRow> spread;
    std::vector<PoolRow> pool;
    QStringList spreadAfter;  // keyid|yylqty|bcqty|xqqty
    QStringList poolAfter;    // keyid|yfpqty
    QStringList fills;        // isotype|isodid|isoseq|bcqty|stockkeyid
  };
  const Case cases[] = {
      {"a lot line of 10 pre-kept 15 keeps 10; its components get nothing",
       3,
       {{501, 0, 27, "lp", 3, "501", 10},
        {1, 1, 28, "lp", 3, "501", 0, 0, 0, 2, 20, 10},
        {1, 1, 29, "lp", 3, "501", 0, 0, 1, 0, 20, 10}},
       {{0, 27, 3, "501", 15}},
       {"1|10|0|10", "2|0|0|0", "3|0|0|0"},
       {"1|10"},
       {}},
      {"a pegged line of 10, 2 delivered, locked 15 keeps 15 and takes nothing",
       3,
       {{502, 0, 7, "pe", 3, "502", 10, 1, 0, 0, 0, 0, 2}},
       {{0, 7, 3, "502", 15, "pe"}, {2, 7, 0, "", 9, "pe"}},
       {"1|15|0|10"},
       {"1|15", "2|0"},
       {}},
      {"a lot line of 10 with 4 kept takes 3 and 3 of free 3 and 5; components get 0",
       3,
       {{503, 0, 27, "lp", 3, "503", 10},
        {1, 1, 28, "lp", 3, "503", 0, 0, 0, 2, 20, 10},
        {1, 1, 29, "lp", 3, "503", 0, 0, 1, 0, 20, 10}},
       {{0, 27, 3, "503", 4}, {2, 27, 0, "", 3}, {2, 27, 0, "", 5}},
       {"1|4|6|10", "2|0|0|0", "3|0|0|0"},
       {"1|4", "2|3", "3|3"},
       {"3|503|1|3|2", "3|503|1|3|3"}},
      {"an end step takes no free stock: the rest goes down, fixed and by the gross demand",
       2,
       {{503, 0, 27, "lp", 3, "503", 10},
        {1, 1, 28, "lp", 3, "503", 0, 0, 0, 3, 30, 10},
        {1, 1, 29, "lp", 3, "503", 0, 0, 1, 0, 20, 10}},
       {{0, 27, 3, "503", 4}, {2, 27, 0, "", 3}, {2, 27, 0, "", 5}},
       {"1|4|0|10", "2|0|0|3", "3|0|0|12"},
       {"1|4", "2|0", "3|0"},
       {}},
      {"two branches of one order share what is reserved to it",
       2,
       {{504, 0, 27, "lp", 6, "EX-9", 8},
        {1, 1, 28, "lp", 6, "EX-9", 0, 0, 0, 4, 4, 8},
        {1, 1, 28, "lp", 6, "EX-9", 0, 0, 0, 4, 4, 8}},
       {{1, 28, 6, "EX-9", 5}},
       {"1|0|0|8", "2|4|0|4", "3|1|0|4"},
       {"1|5"},
       {}},
      {"two lines three levels deep: each line's levels are served in turn, each from what stays open above",
       3,
       {{601, 0, 27, "lp", 3, "601", 10},
        {602, 0, 27, "lp", 3, "602", 5},
        {1, 1, 28, "lp", 3, "601", 0, 0, 1, 0, 20, 10},
        {2, 1, 28, "lp", 3, "602", 0, 0, 1, 0, 10, 5},
        {3, 2, 29, "lp", 3, "601", 0, 0, 1, 0, 60, 20},
        {4, 2, 29, "lp", 3, "602", 0, 0, 0, 7, 0, 10}},
       {{2, 27, 0, "", 13}, {2, 28, 0, "", 1}, {2, 29, 0, "", 5}},
       {"1|0|10|10", "2|0|3|5", "3|0|0|0", "4|0|1|4", "5|0|0|0", "6|0|5|7"},
       {"1|13", "2|1", "3|5"},
       {"3|601|1|10|1", "3|602|1|3|1", "3|602|1|1|2", "3|602|1|5|3"}},
      {"three parents of one line at one level: each passes on what stays open to its own components, "
       "rounded to the column; one covered whole passes on nothing",
       2,
       {{701, 0, 27, "lp", 3, "701", 10},
        {1, 1, 28, "lp", 3, "701", 0, 0, 1, 0, 20, 10},
        {1, 1, 29, "lp", 3, "701", 0, 0, 1, 0, 30, 10},
        {1, 1, 32, "lp", 3, "701", 0, 0, 0, 5},
        {2, 2, 30, "lp", 3, "701", 0, 1, 1, 0, 3, 20},
        {3, 2, 31, "lp", 3, "701", 0, 1, 1, 0, 1, 700},
        {4, 2, 33, "lp", 3, "701", 9, 1, 1, 0, 2, 4}},
       {{1, 28, 3, "701", 7}, {1, 32, 3, "701", 9}},
       {"1|0|0|10", "2|7|0|20", "3|0|0|30", "4|5|0|5", "5|0|0|1.95", "6|0|0|0.042857", "7|0|0|0"},
       {"1|7", "2|5"},
       {}},
      {"a varying component of a parent without gross demand gets no demand",
       2,
       {{505, 0, 27, "lp", 3, "505", 6, 0, 0, 0, 6}, {1, 1, 29, "lp", 4, "DC-1", 0, 0, 1, 0, 20, 0}},
       {},
       {"1|0|0|6", "2|0|0|0"},
       {},
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Netting n;
    n.lay(k.spread, k.pool);
    QString message;
    ASSERT_TRUE(ConsumeStockByLevel(n.ctx, k.kind, message, 0)) << message.toStdString();
    EXPECT_EQ(n.rows(QStringLiteral("select keyid,yylqty,bcqty,xqqty from ") + n.ctx.BomSpread +
                     QStringLiteral(" order by keyid")),
              k.spreadAfter);
    // Pool keys as laid: 1 for the first row laid (the key goes on from the
    // rows the table was made with).
    const QString base = QStringLiteral("(select isnull(min(keyid),1) - 1 from ") + n.ctx.Stock + QLatin1Char(')');
    EXPECT_EQ(n.rows(QStringLiteral("select keyid - ") + base + QStringLiteral(",isnull(yfpqty,0) from ") +
                     n.ctx.Stock + QStringLiteral(" order by keyid")),
              k.poolAfter);
    EXPECT_EQ(n.rows(QStringLiteral("select isotype,isodid,isoseq,bcqty,stockkeyid - ") + base +
                     QStringLiteral(" from ") + n.ctx.StockFill + QStringLiteral(" order by keyid")),
              k.fills);
  }
}

// The demand row a line's netting gives: in all steps what the netting
// took, in a single step to the line's level what is still open; a pegged
// lock beyond what is open shows 0, never a negative quantity.
TEST(EarmarklotExportNetting, DemandRowsAfterTheNettingAsATable) {
  struct Case {
    const char* name;
    long kind;
    std::vector<SpreadRow> spread;
    std::vector<PoolRow> pool;
    QString row;  // partid|isotype|xqqty|yylqty|xylqty|bcylqty|wylqty|yfpqty|ylcyqty|xcqty
  };
  const std::vector<SpreadRow> lot{{503, 0, 27, "lp", 3, "503", 10}};
  const std::vector<PoolRow> keptAndFree{
      {0, 27, 3, "503", 4}, {2, 27, 0, "", 3}, {2, 27, 0, "", 5}, {1, 27, 3, "503", 2}};
  const Case cases[] = {
      {"all steps: 6 taken from free stock", 3, lot, keptAndFree, QStringLiteral("27|3|10|4|6|6|0|6|0|2")},
      {"a single step to the line's level: 6 still to allocate", 1, lot, keptAndFree,
       QStringLiteral("27|3|10|4|6|6|0|0|6|2")},
      {"a pegged line locked beyond its need",
       3,
       {{502, 0, 7, "pe", 3, "502", 10, 1, 0, 0, 0, 0, 2}},
       {{0, 7, 3, "502", 15, "pe"}},
       QStringLiteral("7|3|10|15|0|0|0|0|0|0")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Netting n;
    n.lay(k.spread, k.pool);
    QString message;
    ASSERT_TRUE(ConsumeStockByLevel(n.ctx, k.kind, message, 0)) << message.toStdString();
    BuildReservInv(n.ctx, k.kind, 0);
    EXPECT_EQ(
        n.rows(QStringLiteral("select partid,isotype,xqqty,yylqty,xylqty,bcylqty,wylqty,yfpqty,ylcyqty,xcqty from ") +
               n.ctx.ReservInv + QStringLiteral(" order by keyid")),
        QStringList{k.row});
  }
}

// Each demand row shows what the pool already holds for its own demand
// (its held rows, marked 1): not what it holds for another demand of the
// same part and kind, whose id may begin with this one's, nor for the same
// demand id of another kind; 0 where the pool holds nothing for it.
TEST(EarmarklotExportNetting, DemandRowsShowWhatThePoolHoldsForTheirOwnDemand) {
  Netting n;
  n.lay({{601, 0, 27, "lp", 3, "503", 10}, {602, 0, 27, "lp", 3, "5030", 10}, {603, 0, 27, "lp", 3, "504", 10}},
        {{1, 27, 3, "503", 2}, {1, 27, 3, "5030", 7}, {1, 27, 1, "504", 9}, {2, 27, 0, "", 1}});
  QString message;
  ASSERT_TRUE(ConsumeStockByLevel(n.ctx, 3, message, 0)) << message.toStdString();
  BuildReservInv(n.ctx, 3, 0);
  EXPECT_EQ(n.rows(QStringLiteral("select isodid,isotype,xcqty from ") + n.ctx.ReservInv +
                   QStringLiteral(" order by isodid")),
            (QStringList{QStringLiteral("503|3|2"), QStringLiteral("5030|3|7"), QStringLiteral("504|3|0")}));
}

}  // namespace
}  // namespace earmarklot
