// The run after the spread: the stock pool, the netting level by level, the
// three lists and the grids that read them, on the demo account. Changes to
// the account's own tables are made in a transaction that each case rolls
// back, so that the cases share the demo's data as it was made.

#include "earmarklot/run/run_steps.h"

#include "earmarklot/run/reservation_run.h"
#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"
#include "support.h"
#include "support/forwarding_account.h"
#include "support/print_qstring.h"
#include "support/query_rows.h"

#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <functional>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::serverLogin;

// The demo account with other issue rules: the real account and login, but
// BatchOut and InOutTrace as a case gives them.
class RulesAccount final : public testsupport::ForwardingAccount {
 public:
  RulesAccount(std::shared_ptr<hostapi::Account> real, QString batchOut, QString inOutTrace)
      : ForwardingAccount(std::move(real)), batchOut_(std::move(batchOut)), trace_(std::move(inOutTrace)) {}
  QString BatchOut() const override { return batchOut_; }
  QString InOutTrace() const override { return trace_; }

 private:
  QString batchOut_, trace_;
};

struct RunFixture {
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource> source;
  db::Connection c;
  RunContext ctx;

  explicit RunFixture(const QString& user = QStringLiteral("demo")) {
    resetSession();
    login = serverLogin(user);
    session().g_oLogin = login;
    source = std::make_unique<clsDataSource>();
    source->setSession(&session());
    source->setLogin(login);
    source->setConn(login->AccountConnection());
    c = source->conn();
    c.BeginTrans();
    QString message;
    EXPECT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
    ctx = runContext(*source);
  }
  // Starts over on the same login: what the case wrote, the filter's work
  // tables too, is rolled back and the filter opened again.
  void restart() {
    c.RollbackTrans();
    c.BeginTrans();
    QString message;
    EXPECT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
    ctx = runContext(*source);
  }
  ~RunFixture() {
    try {
      c.RollbackTrans();
    } catch (const std::exception&) {
    }
    source.reset();
    resetSession();
  }
  void tick(const QString& condition) {
    c.Execute(QStringLiteral("update ") + ctx.OrderBody + QStringLiteral(" set selcol = N'Y' where ") + condition);
  }
  void spread() {
    run::createSpreadTable(c, ctx.BomSpread, ctx.OrderBody, ctx.prefix);
    run::copyTickedLines(c, ctx.BomSpread, ctx.OrderBody);
  }
  void useRules(const QString& batchOut, const QString& trace) {
    ctx.login = std::make_shared<testsupport::LoginWithAccount>(
        login, std::make_shared<RulesAccount>(login->GetAccount(), batchOut, trace));
  }
  // The spread made by hand: one row per entry.
  struct Row {
    int keyid;     // expected identity, for the caller's reference
    int parentid;  // an order line's rows: the line (unique); components: the parent row's keyid
    int level;
    int partid;
    const char* cinvcode;
    const char* policy;
    int isotype;
    const char* isodid;
    double xqqty;
    int bend = 0;
    int bfvqty = 0;  // 0: fixed usage
    double useqty = 0;
    double mxqqty = 0;
    double fxmxqqty = 0;
    double ifhqty = 0;
  };
  void handSpread(const std::vector<Row>& rows) {
    run::createSpreadTable(c, ctx.BomSpread, ctx.OrderBody, ctx.prefix);
    for (const Row& r : rows)
      c.Execute(
          QStringLiteral("insert into ") + ctx.BomSpread +
          QStringLiteral(" (cinvcode,partid,isotype,isodid,csocode,isoseq,mxqqty,xqqty,fxmxqqty,ifhqty,yylqty,bcqty,"
                         "ibomclass,bend,bfvqty,useqty,parentid,csrpolicy,modid,cfree1) values (%1,%2,%3,%4,N'SO-T',1,"
                         "%5,%6,%7,%8,0,0,%9,%10,%11,%12,%13,%14,0,N'')")
              .arg(values::sqlLiteral(QLatin1String(r.cinvcode)))
              .arg(r.partid)
              .arg(r.isotype)
              .arg(values::sqlLiteral(QLatin1String(r.isodid)))
              .arg(values::sqlNumber(r.mxqqty ? r.mxqqty : r.xqqty))
              .arg(values::sqlNumber(r.xqqty))
              .arg(values::sqlNumber(r.fxmxqqty))
              .arg(values::sqlNumber(r.ifhqty))
              .arg(r.level)
              .arg(r.bend)
              .arg(r.bfvqty)
              .arg(values::sqlNumber(r.useqty))
              .arg(r.parentid)
              .arg(values::sqlLiteral(QLatin1String(r.policy))));
  }
  double number(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, c);
    return rs.Eof() ? -1 : rs.Fields(0).Value().toDouble();
  }
  QStringList column(const QString& sql) { return testsupport::queryRows(c, sql); }
};

// Candidates enter the pool in the order they are handed out: LP plain,
// LP batch by the batch rule, LP tracked by the tracking rule, then PE plain
// and PE batch by the batch rule; without a rule, by the stock key.
TEST(EarmarklotReservationLists, PoolOrderFollowsTheAccountsRules) {
  struct Case {
    const char* batchOut;
    const char* trace;
    QStringList expected;  // partid|cbatch|autoid of the candidates, in keyid order
  };
  const QString a = QStringLiteral("71|WZ2026001A"), b = QStringLiteral("71|WZ2026001B");
  const QString e1 = QStringLiteral("61|B250701-001"), e2 = QStringLiteral("61|B260221-002"),
                e3 = QStringLiteral("61|B260402-003");
  // The lot's purchase receipt (29) came after the two other-ins that hold
  // all of its stock row, so it offers nothing.
  const QString t1 = QStringLiteral("72|QZY2026001|1"), t2 = QStringLiteral("72|QZY2026001|2");
  const QString plain = QStringLiteral("27|"), pePlain = QStringLiteral("65|");
  const Case cases[] = {
      {"", "", {plain, a, b, t1, t2, pePlain, e1, e2, e3}},
      {"批号先进先出", "先进先出", {plain, a, b, t1, t2, pePlain, e1, e2, e3}},
      {"近效期先出", "后进先出", {plain, b, a, t2, t1, pePlain, e3, e1, e2}},
  };
  for (const Case& k : cases) {
    RunFixture r;
    // Expiry dates that disagree with the batch order: batch B of the LP
    // item and the last batch of the PE item expire first.
    r.c.Execute(QStringLiteral(
        "update CurrentStock set dVDate = '2026-01-01' where cInvCode = N'PT031' and cBatch = N'WZ2026001B'"));
    r.c.Execute(QStringLiteral(
        "update CurrentStock set dVDate = '2026-06-01' where cInvCode = N'PT031' and cBatch = N'WZ2026001A'"));
    r.c.Execute(QStringLiteral(
        "update CurrentStock set dVDate = '2026-01-01' where cInvCode = N'RM006' and cBatch = N'B260402-003'"));
    r.useRules(QString::fromUtf8(k.batchOut), QString::fromUtf8(k.trace));
    r.handSpread({{1, 101, 0, 27, "PT003", "LP", 1, "3", 10},
                  {2, 102, 0, 71, "PT031", "LP", 1, "3", 10},
                  {3, 103, 0, 72, "RM011", "LP", 1, "3", 10},
                  {4, 104, 0, 65, "RM010", "PE", 1, "3", 10},
                  {5, 105, 0, 61, "RM006", "PE", 1, "3", 10}});
    QString msg;
    ASSERT_TRUE(BuildStockPool(r.ctx, QString(), msg, false)) << msg.toStdString();
    QStringList got;
    db::Recordset rs;
    rs.Open(QStringLiteral("select s.partid,s.cbatch,s.cvouchcode,month(s.ddate)*100+day(s.ddate),s.csrpolicy from ") +
                r.ctx.Stock + QStringLiteral(" s where s.bz = 2 order by s.keyid"),
            r.c);
    // Tracked rows are told apart by their receipt date.
    for (; !rs.Eof(); rs.MoveNext()) {
      QString row = rs.Fields(0).Value().toString() + QLatin1Char('|') + rs.Fields(1).Value().toString();
      if (rs.Fields(0).Value().toInt() == 72) {
        const int day = rs.Fields(3).Value().toInt();  // month * 100 + day of the receipt
        row += day == 418   ? QStringLiteral("|1")
               : day == 428 ? QStringLiteral("|2")
               : day == 515 ? QStringLiteral("|29")
                            : QStringLiteral("|?%1").arg(day);
      }
      got << row;
    }
    EXPECT_EQ(got, k.expected) << k.batchOut << " / " << k.trace;
  }
}

// Without bisNl only free LP stock is a candidate; with it, LP stock
// reserved to a demand outside the run too, with that demand, but never the
// stock of the run's own demand, which is counted as held. PE candidates are
// free stock either way.
TEST(EarmarklotReservationLists, PoolWithStockOfOtherDemands) {
  for (bool bisNl : {false, true}) {
    RunFixture r;
    r.handSpread({{1, 101, 0, 27, "PT003", "LP", 1, "3", 10}, {2, 102, 0, 65, "RM010", "PE", 1, "3", 10}});
    QString msg;
    ASSERT_TRUE(BuildStockPool(r.ctx, QString(), msg, bisNl)) << msg.toStdString();
    const QStringList lp = r.column(QStringLiteral("select isotype,isodid,iquantity from ") + r.ctx.Stock +
                                    QStringLiteral(" where bz = 2 and partid = 27 order by keyid"));
    QStringList expected = {QStringLiteral("0||23")};
    if (bisNl)
      expected =
          QStringList{QStringLiteral("0||23"),          QStringLiteral("1|1|32"),           QStringLiteral("1|11|6"),
                      QStringLiteral("1|14|4"),         QStringLiteral("1|5|50"),           QStringLiteral("3|1|16"),
                      QStringLiteral("4|DC-FAN-24|12"), QStringLiteral("5|SO2026000007|12")};
    EXPECT_EQ(lp, expected) << bisNl;
    EXPECT_EQ(r.column(QStringLiteral("select isotype,isodid,iquantity from ") + r.ctx.Stock +
                       QStringLiteral(" where bz = 1 and partid = 27")),
              (QStringList{QStringLiteral("1|1|32"), QStringLiteral("1|11|6"), QStringLiteral("1|14|4"),
                           QStringLiteral("1|3|55"), QStringLiteral("1|5|50"), QStringLiteral("4|DC-FAN-24|12"),
                           QStringLiteral("5|SO2026000007|12")}));
    EXPECT_EQ(r.number(QStringLiteral("select count(*) from ") + r.ctx.Stock +
                       QStringLiteral(" where bz = 2 and partid = 65 and isnull(isotype,0) <> 0")),
              0);
    EXPECT_EQ(r.number(QStringLiteral("select count(*) from ") + r.ctx.Stock +
                       QStringLiteral(" where bz = 2 and partid = 65 and favaqty is not null")),
              1);
  }
}

// What each ticked line keeps enters the pool from the order lines as they
// stand when the run starts, not as the workbench copied them: only ticked
// LP lines of the line demand type, in the order of the copy, each with its
// part and the stock reserved to it by then. On the demo, lines 1, 2 and 14
// are LP lines, line 9 an LP line of a demand class, line 12 a PE line; 9 of
// part 8 are reserved to line 2.
TEST(EarmarklotReservationLists, PoolTakesWhatTickedLinesKeepAsTheyStandNow) {
  RunFixture r;
  r.tick(QStringLiteral("isosid in (2, 9, 12, 14)"));
  r.spread();
  // After the copy, line 2 is given 7 more of the stock reserved to it.
  r.c.Execute(
      QStringLiteral("update CurrentStock set iQuantity = iQuantity + 7 where ItemId = 8 and isotype = 1 and "
                     "isodid = N'2'"));
  QString msg;
  ASSERT_TRUE(BuildStockPool(r.ctx, QString(), msg, false)) << msg.toStdString();
  EXPECT_EQ(r.column(QStringLiteral("select isodid,partid,iquantity from ") + r.ctx.Stock +
                     QStringLiteral(" where bz = 0 and csrpolicy = N'lp' and isotype = 1 order by keyid")),
            (QStringList{QStringLiteral("2|8|16"), QStringLiteral("14|70|0")}));
}

// A failing statement ends the pool with the pool's own text.
TEST(EarmarklotReservationLists, PoolFailureGivesItsText) {
  RunFixture r;  // no spread table: the first insert fails
  QString msg;
  r.c.Execute(QStringLiteral("select 1 as x into ") + r.ctx.Stock);
  EXPECT_FALSE(BuildStockPool(r.ctx, QString(), msg, false));
  EXPECT_EQ(msg, QString::fromUtf8("生成库存数据失败！"));
}

// The tracked wire's open receipt lines, as the pool takes them: the lines
// of one stock row never offer more than the row holds (the demo's purchase
// receipt and other-ins of a lot together list more than its stock), and
// each names its receipt line by id.
TEST(EarmarklotReservationLists, TrackedReceiptLinesOfferNoMoreThanTheirStockRow) {
  RunFixture r;
  EXPECT_GT(r.number(QStringLiteral("select count(*) from v_reserv_track_rdrecords where iquantity > 0")), 0);
  EXPECT_EQ(r.number(QStringLiteral(
                "select count(*) from (select t.cwhcode, t.cinvcode, t.cbatch, t.isotype, t.isodid, "
                "sum(t.iquantity) as offered from v_reserv_track_rdrecords t group by t.cwhcode, t.cinvcode, "
                "t.cbatch, t.isotype, t.isodid) o where o.offered > (select sum(s.iQuantity) from CurrentStock s "
                "where s.cWhCode = o.cwhcode and s.cInvCode = o.cinvcode and s.cBatch = o.cbatch and s.isotype = "
                "o.isotype and s.isodid = o.isodid) + 0.000001")),
            0);
  EXPECT_EQ(r.number(QStringLiteral("select count(*) from v_reserv_track_rdrecords where cvouchcode <> "
                                    "convert(nvarchar(30), autoid)")),
            0);
}

// The clerk's warehouse choice narrows the candidates; a choice that is not
// a list of quoted codes never reaches a statement and is refused with its
// text before anything is built.
TEST(EarmarklotReservationLists, PoolTakesOnlyAQuotedWarehouseList) {
  const QString all = QStringLiteral("select count(*) from %1 where bz = 2");
  {
    RunFixture r;
    r.handSpread({{1, 101, 0, 27, "PT003", "LP", 1, "3", 10}});
    QString msg;
    ASSERT_TRUE(BuildStockPool(r.ctx, QStringLiteral("(N'no such warehouse','x''y')"), msg, false))
        << msg.toStdString();
    EXPECT_EQ(r.number(all.arg(r.ctx.Stock)), 0);
  }
  for (const char* typed : {"01'); drop table CurrentStock; --", "('01'", "()", "(01,02)"}) {
    RunFixture r;
    r.handSpread({{1, 101, 0, 27, "PT003", "LP", 1, "3", 10}});
    QString msg;
    EXPECT_FALSE(BuildStockPool(r.ctx, QString::fromUtf8(typed), msg, false)) << typed;
    EXPECT_TRUE(msg.contains(QString::fromUtf8(typed))) << msg.toStdString();
    EXPECT_GT(r.number(QStringLiteral("select count(*) from CurrentStock")), 0);
  }
}

// Netting: an LP holding covers at most the demand, a PE holding all it
// holds; only all steps take candidates; components get the parent's open
// quantity, fixed ones their usage, and nothing once the parent is covered.
TEST(EarmarklotReservationLists, NettingByLevel) {
  struct Case {
    long type;
    // expected per spread keyid: yylqty, bcqty, xqqty
    std::vector<std::array<double, 3>> rows;
    int fills;
  };
  const Case cases[] = {
      // 1: demand 5 of order SO2026000007 (12 reserved): capped at 5, open 0.
      // 2: demand 20 of demand class DC-FAN-24 (12 reserved): open 8, taken
      //    from free stock (23) in all steps, so nothing is left for
      // 3, 4: its fixed and proportional components; without taking they
      //    get 3 and 8 x 40 / 20.
      // 5, 6: components of row 1, covered: 0.
      // 7: PE demand 30 with a lock of 48: held 48, open below 0.
      {3, {{5, 0, 5}, {12, 8, 20}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {48, 0, 30}}, 1},
      {2, {{5, 0, 5}, {12, 0, 20}, {0, 0, 3}, {0, 0, 16}, {0, 0, 0}, {0, 0, 0}, {48, 0, 30}}, 0},
  };
  for (const Case& k : cases) {
    RunFixture r;
    r.handSpread({{1, 101, 0, 27, "PT003", "LP", 5, "SO2026000007", 5},
                  {2, 102, 0, 27, "PT003", "LP", 4, "DC-FAN-24", 20},
                  {3, 2, 1, 65, "RM010", "PE", 4, "DC-FAN-24", 99, 1, 0, 3, 6, 20},
                  {4, 2, 1, 65, "RM010", "PE", 4, "DC-FAN-24", 99, 1, 1, 2, 40, 20},
                  {5, 1, 1, 65, "RM010", "PE", 5, "SO2026000007", 99, 1, 0, 3, 6, 5},
                  {6, 1, 1, 65, "RM010", "PE", 5, "SO2026000007", 99, 1, 1, 2, 10, 5},
                  {7, 107, 0, 7, "FG003", "PE", 1, "12", 30, 1}});
    QString msg;
    ASSERT_TRUE(BuildStockPool(r.ctx, QString(), msg, false)) << msg.toStdString();
    ASSERT_TRUE(ConsumeStockByLevel(r.ctx, k.type, msg, 0)) << msg.toStdString();
    db::Recordset rs;
    rs.Open(
        QStringLiteral("select keyid,yylqty,bcqty,xqqty from ") + r.ctx.BomSpread + QStringLiteral(" order by keyid"),
        r.c);
    for (std::size_t i = 0; i < k.rows.size(); ++i, rs.MoveNext()) {
      ASSERT_FALSE(rs.Eof());
      EXPECT_DOUBLE_EQ(rs.Fields(1).Value().toDouble(), k.rows[i][0]) << "type " << k.type << " row " << i + 1;
      EXPECT_DOUBLE_EQ(rs.Fields(2).Value().toDouble(), k.rows[i][1]) << "type " << k.type << " row " << i + 1;
      EXPECT_DOUBLE_EQ(rs.Fields(3).Value().toDouble(), k.rows[i][2]) << "type " << k.type << " row " << i + 1;
    }
    EXPECT_EQ(r.number(QStringLiteral("select count(*) from ") + r.ctx.StockFill), k.fills) << k.type;
  }
}

// A spread without order lines stops the walk with its text.
TEST(EarmarklotReservationLists, NettingWithoutOrderLines) {
  RunFixture r;
  r.handSpread({});
  QString msg;
  ASSERT_TRUE(BuildStockPool(r.ctx, QString(), msg, false)) << msg.toStdString();
  EXPECT_FALSE(ConsumeStockByLevel(r.ctx, 3, msg, 0));
  EXPECT_EQ(msg, QString::fromUtf8("没有需要处理的数量！"));
}

// The demand list groups by step code, clamps what is over-covered, and the
// allocation list holds automatic allocations only for all steps.
TEST(EarmarklotReservationLists, ListsByStepCode) {
  struct Case {
    long type;
    int bomClass;
    QStringList demand;  // ibomclass|partid|isotype|isodid|xqqty|xylqty|bcylqty
    int allocated;       // allocation rows with a quantity
  };
  const Case cases[] = {
      // The top level and every PE row; over-covered demand shows 0.
      {1,
       0,
       {QStringLiteral("0|7|1|12|30|0|0"), QStringLiteral("0|27|4|DC-FAN-24|40|28|28"),
        QStringLiteral("0|27|5|SO2026000007|5|0|0"), QStringLiteral("0|65|4|DC-FAN-24|99|99|99")},
       0},
      {1, 1, {QStringLiteral("0|7|1|12|30|0|0"), QStringLiteral("0|65|4|DC-FAN-24|19|19|19")}, 0},
      {2, 0, {QStringLiteral("0|7|1|12|30|0|0"), QStringLiteral("0|65|4|DC-FAN-24|19|19|19")}, 0},
      // Per level; this time's quantity is what the walk took (8 + 15).
      {3,
       0,
       {QStringLiteral("0|7|1|12|30|0|0"), QStringLiteral("0|27|4|DC-FAN-24|40|28|23"),
        QStringLiteral("0|27|5|SO2026000007|5|0|0"), QStringLiteral("1|65|4|DC-FAN-24|0|0|0")},
       1},
  };
  for (const Case& k : cases) {
    RunFixture r;
    // Two rows of one demand and part make one demand row.
    r.handSpread({{1, 101, 0, 27, "PT003", "LP", 5, "SO2026000007", 5},
                  {2, 102, 0, 27, "PT003", "LP", 4, "DC-FAN-24", 20},
                  {3, 103, 0, 27, "PT003", "LP", 4, "DC-FAN-24", 20},
                  {4, 2, 1, 65, "RM010", "PE", 4, "DC-FAN-24", 99, 1, 0, 19, 19, 20},
                  {5, 105, 0, 7, "FG003", "PE", 1, "12", 30, 1}});
    QString msg;
    ASSERT_TRUE(BuildStockPool(r.ctx, QString(), msg, false)) << msg.toStdString();
    ASSERT_TRUE(ConsumeStockByLevel(r.ctx, k.type, msg, k.bomClass)) << msg.toStdString();
    BuildReservInv(r.ctx, k.type, k.bomClass);
    BuildReservResult(r.ctx);
    BuildReservDetail(r.ctx, k.type);
    EXPECT_EQ(r.column(QStringLiteral("select ibomclass,partid,isotype,isodid,convert(int,xqqty),convert(int,xylqty),"
                                      "convert(int,bcylqty) from ") +
                       r.ctx.ReservInv + QStringLiteral(" order by keyid")),
              k.demand)
        << k.type << "/" << k.bomClass;
    EXPECT_EQ(
        r.number(QStringLiteral("select count(*) from ") + r.ctx.ReservDetail + QStringLiteral(" where bcylqty > 0")),
        k.allocated)
        << k.type;
    // Every pair names a demand row and a stock row.
    EXPECT_EQ(r.number(QStringLiteral("select count(*) from ") + r.ctx.ReservDetail +
                       QStringLiteral(" d where not exists "
                                      "(select 1 from ") +
                       r.ctx.ReservInv +
                       QStringLiteral(" i where i.keyid = d.invkeyid) "
                                      "or not exists (select 1 from ") +
                       r.ctx.ReservResult + QStringLiteral(" s where s.keyid = d.stockkeyid)")),
              0);
  }
}

// The grids: bomclass indents by level, the zero filters hide rows without
// a quantity, a failing statement gives the grid's own text.
TEST(EarmarklotReservationLists, GridReaders) {
  RunFixture r;
  r.handSpread({{1, 101, 0, 27, "PT003", "LP", 4, "DC-FAN-24", 40},
                {2, 1, 1, 61, "RM006", "PE", 4, "DC-FAN-24", 5, 0, 0, 1, 40, 40},
                {3, 2, 2, 65, "RM010", "PE", 4, "DC-FAN-24", 5, 1, 0, 1, 40, 40}});
  QString msg;
  ASSERT_TRUE(BuildStockPool(r.ctx, QString(), msg, false)) << msg.toStdString();
  ASSERT_TRUE(ConsumeStockByLevel(r.ctx, 3, msg, 0)) << msg.toStdString();
  BuildReservInv(r.ctx, 3, 0);
  BuildReservResult(r.ctx);
  BuildReservDetail(r.ctx, 3);
  r.source->setInvListCols(QStringLiteral("bomclass,ibomclass,partid,cinvname"));
  r.source->setResultListCols(QStringLiteral("keyid,partid,jyylqty"));
  r.source->setDetailListCols(QStringLiteral("keyid,partid,bcylqty"));
  db::Recordset rs;
  ASSERT_TRUE(r.source->getReservInvDate(msg, rs)) << msg.toStdString();
  QStringList classes;
  for (; !rs.Eof(); rs.MoveNext()) classes << rs.Fields(QStringLiteral("bomclass")).Value().toString();
  EXPECT_EQ(classes, (QStringList{QString(), QStringLiteral("+"), QStringLiteral("++")}));

  for (bool showZero : {false, true}) {
    ASSERT_TRUE(r.source->getReservResultDate(msg, rs, QString(), showZero)) << msg.toStdString();
    const long long shown = rs.RecordCount();
    const double all = r.number(QStringLiteral("select count(*) from ") + r.ctx.ReservResult);
    const double taken =
        r.number(QStringLiteral("select count(*) from ") + r.ctx.ReservResult + QStringLiteral(" where jyylqty > 0"));
    EXPECT_GT(all, taken);
    EXPECT_EQ(shown, showZero ? all : taken) << showZero;
    ASSERT_TRUE(r.source->getReservDetailDate(msg, rs, QString(), showZero)) << msg.toStdString();
    const double pairs = r.number(QStringLiteral("select count(*) from ") + r.ctx.ReservDetail);
    const double filled =
        r.number(QStringLiteral("select count(*) from ") + r.ctx.ReservDetail + QStringLiteral(" where bcylqty > 0"));
    EXPECT_EQ(rs.RecordCount(), showZero ? pairs : filled) << showZero;
  }
  ASSERT_TRUE(r.source->getReservResultDate(msg, rs, QStringLiteral("partid = 61"), true)) << msg.toStdString();
  for (; !rs.Eof(); rs.MoveNext()) EXPECT_EQ(rs.Fields(QStringLiteral("partid")).Value().toInt(), 61);

  r.source->setInvListCols(QStringLiteral("nosuchcolumn"));
  EXPECT_FALSE(r.source->getReservInvDate(msg, rs));
  EXPECT_EQ(msg, QString::fromUtf8("读取需求数据失败！"));
}

// Each statement of the steps fails in turn: the pool answers with its own
// text, the walk with the database's, the lists throw; the account's own
// stock and locks are never touched. One login and one spread serve the
// sweep: each step is swept from a mark of the transaction taken once the
// steps before it went through, and each failing statement's case starts
// back at that mark (building the steps before it again for every case
// would cost most of the sweep's time).
TEST(EarmarklotReservationLists, AFailingStatementStopsTheStepAndTouchesNoStock) {
  RunFixture r;
  db::StatementGuard guard(r.c);  // the fixture's transaction survives the failure
  r.handSpread({{1, 101, 0, 27, "PT003", "LP", 4, "DC-FAN-24", 40},
                {2, 1, 1, 61, "RM006", "PE", 4, "DC-FAN-24", 5, 0, 0, 1, 40, 40},
                {3, 103, 0, 7, "FG003", "PE", 1, "12", 30, 1}});
  const QString fingerprint = QStringLiteral(
      "select (select count(*) from CurrentStock), (select sum(iQuantity) from CurrentStock), "
      "(select sum(ipeqty) from CurrentStock), (select count(*) from ST_PELockedSum), "
      "(select sum(iquantity) from ST_PELockedSum)");
  const QStringList before = r.column(fingerprint);
  // Each step: false with its message, or a db::Error, when it stops.
  struct Step {
    const char* name;
    std::function<bool(QString&)> run;
  };
  const Step steps[] = {
      {"pool",
       [&](QString& msg) {
         const bool ok = BuildStockPool(r.ctx, QString(), msg, false);
         if (!ok) {
           EXPECT_EQ(msg, QString::fromUtf8("生成库存数据失败！"));
         }
         return ok;
       }},
      {"walk",
       [&](QString& msg) {
         const bool ok = ConsumeStockByLevel(r.ctx, 3, msg, 0);
         if (!ok) {
           EXPECT_FALSE(msg.isEmpty());
         }
         return ok;
       }},
      {"lists",
       [&](QString&) {
         try {
           BuildReservInv(r.ctx, 3, 0);
           BuildReservResult(r.ctx);
           BuildReservDetail(r.ctx, 3);
           return true;
         } catch (const db::Error& e) {
           EXPECT_FALSE(QString::fromStdString(e.what()).isEmpty());
           return false;
         }
       }},
  };
  int failed = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    db::testing::TransactionMark mark(r.c);
    const RunContext start = r.ctx;
    bool through = false;
    for (int n = 1; n < 400 && !through; ++n) {
      if (n > 1) {
        mark.restore();
        r.ctx = start;
      }
      QString msg;
      bool stopped = false;
      {
        db::testing::StatementFault fault(n);
        stopped = !step.run(msg);
        through = !fault.fired();
        // Dropping the walk's own tables before it makes them passes over errors.
        const bool passedOver = fault.failedStatement().startsWith(QStringLiteral("Drop table"), Qt::CaseInsensitive);
        EXPECT_EQ(fault.fired() && !passedOver, stopped) << n << " " << fault.failedStatement().toStdString();
      }
      EXPECT_EQ(r.column(fingerprint), before) << n;
      if (!through) ++failed;
    }
    // The step's last case went through: the next step starts from it.
    ASSERT_TRUE(through) << "the step never went through";
  }
  RecordProperty("statementsFailed", failed);
  EXPECT_GT(failed, 30);  // the pool's, the walk's and the lists' statements were all reached
}

}  // namespace
}  // namespace earmarklot
