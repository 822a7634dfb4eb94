// The kitting explosion on a small BOM fixture: which BOM each product row
// takes, the component rows of the lowest and of a chosen level, the stock
// the procedures hand out by priority, the free-stock top-up, the lists, and
// what a refused or failing run leaves, a run failed at each of its
// statements in turn included.

#include "kit_fixture.h"

#include "host/db/kitting/kitting_procedures.h"
#include "kitwatch/progress.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "platform/db/fault_switch.h"
#include "platform/values/quoting.h"
#include "support/print_qstring.h"

#include <QStringList>

namespace kittest {
namespace {

// A view whose clerk picked one BOM for every P1 row.
class PickingView final : public kitwatch::KitView {
 public:
  // Writes straight to the demand table it is given, setting the scrap along with the BOM so that
  // no scrap from another BOM stays on the row. Rows of other parents are left alone.
  explicit PickingView(db::Connection& c) : conn_(c) {}
  void GETBOMID(const QString& table) override {
    conn_.Execute(QStringLiteral("update %1 set bomid = %2, parentScrap = 0 where ParentPartId = %3")
                      .arg(table)
                      .arg(kBomP1Old)
                      .arg(kP1));
  }

 private:
  // Not owned; the view writes through the test's own connection, which must outlive it.
  db::Connection& conn_;
};

struct BomCase {
  const char* name;
  int orderType;
  int rule;
  int partId;
  // Goes into the demand row both as a number and as text. In the fixture 93477 has an order BOM
  // for P1, while 1 has none, so with 1 the bill date decides.
  int isodid;
  const char* billDate;
  // When true, the session gets a PickingView before the fill; otherwise the test sets no view.
  bool viewPick;
  int expected;  // 0: no BOM
};

// Neighbouring rows differ in as little as possible, so that a failure points at one rule. With
// order 93477, type 0 gives kBomOrder, types 2 and 3 fall back to the version valid at the date,
// and types 1 and 4 are not filled at all. Part kP2 serves for the status rules: it gets its BOM
// under rules 3 and 7 and none under 2 and 6.
const BomCase kBomCases[] = {
    {"order BOM before the dated one", 0, 3, kP1, 93477, "2026-06-01", false, kBomOrder},
    {"the view's pick before the order BOM", 0, 3, kP1, 93477, "2026-06-01", true, kBomP1Old},
    {"the version valid at the bill date", 0, 3, kP1, 1, "2026-06-01", false, kBomP1},
    {"an older bill date takes the older version", 0, 3, kP1, 1, "2024-06-01", false, kBomP1Old},
    {"forecasts take no order BOM", 2, 3, kP1, 93477, "2026-06-01", false, kBomP1},
    {"export orders take no order BOM", 3, 3, kP1, 93477, "2026-06-01", false, kBomP1},
    {"rule 2: status 1 does not count", 0, 2, kP2, 1, "2026-06-01", false, 0},
    {"rule 3: status 1 counts", 0, 3, kP2, 1, "2026-06-01", false, kBomP2},
    {"rule 6: status 1 does not count", 0, 6, kP2, 1, "2026-06-01", false, 0},
    {"rule 7: any status", 0, 7, kP2, 1, "2026-06-01", false, kBomP2},
    {"another rule: none", 0, 5, kP1, 1, "2026-06-01", false, 0},
    {"production rows keep their BOM", 1, 3, kP1, 93477, "2026-06-01", false, 0},
    {"outsourcing rows keep their BOM", 4, 3, kP1, 93477, "2026-06-01", false, 0},
};

class FillBomIdCases : public KitFixture, public ::testing::WithParamInterface<BomCase> {};

TEST_P(FillBomIdCases, PrecedenceAndStatuses) {
  const BomCase& c = GetParam();
  // The rule and the order type have to be in place before FillBomId runs, since the expected BOM
  // depends on both.
  setBomStatusRule(c.rule);
  PickingView view(conn_);
  session().g_iOrderType = c.orderType;
  if (c.viewPick) session().g_frmView = &view;
  addDemand(1, c.partId, QStringLiteral("KW34P"), 10, c.isodid, 1, QString::number(c.isodid),
            QString::fromLatin1(c.billDate));
  kitwatch::FillBomId(session(), session().ProductDemandTable());
  // A row that got no BOM may hold null; isnull folds that into the 0 the table of cases uses for
  // "no BOM".
  EXPECT_EQ(first(QStringLiteral("select isnull(bomid,0) from %1").arg(session().ProductDemandTable())).toInt(),
            c.expected);
  // Taking the order BOM must bring its scrap of 20 onto the row too, not just its id.
  if (c.expected == kBomOrder) {
    EXPECT_EQ(first(QStringLiteral("select parentScrap from %1").arg(session().ProductDemandTable())).toDouble(), 20);
  }
}

// The names in kBomCases hold spaces and punctuation, which GoogleTest does not accept in a test
// name, so the index stands in for them.
INSTANTIATE_TEST_SUITE_P(Kitting, FillBomIdCases, ::testing::ValuesIn(kBomCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

class Explosion : public KitFixture {
 protected:
  // Sorting by demand after part keeps the two A rows in a fixed order; by part alone the database
  // could return them either way round.
  QString components(const QString& table) {
    return rows(
        QStringLiteral("select CompoPartId, ParentPartId, iCptDemandQty, Isnqty, lpqty, freeqty, NetQty from %1 "
                       "order by CompoPartId, iCptDemandQty")
            .arg(table));
  }
};

TEST_F(Explosion, ThreeLevelsToTheLowest) {
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  QString error;
  // Level -1 asks for the explosion down to the lowest level, which puts the components of every
  // level into the one component table.
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  // A twice (scrap 0 and 10), S1, Q (1 in 2) from P1; B and S2 from S1; C,
  // a fixed 2, from S2.
  EXPECT_EQ(components(session().ComponentTable()),
            QStringLiteral("934011|934001|11|11|0|0|11\n934011|934001|20|20|0|0|20\n934012|934001|10|10|0|0|10\n"
                           "934013|934012|30|30|0|0|30\n934014|934012|10|10|0|0|10\n934015|934014|20|20|0|0|20\n"
                           "934018|934001|5|5|0|0|5"));
  // Level table 8 holds the subassembly found on the first level, S1, as a parent with its own
  // BOM, and table 9 holds S2 from the level below. Superpartid is the product at the top in both:
  // S2 shows 934001, not its direct parent 934012.
  EXPECT_EQ(rows(QStringLiteral("select ParentPartId, bomid, iPrtDemandQty, Superpartid from %1")
                     .arg(session().LevelTable(8))),
            QStringLiteral("934012|93402|10|934001"));
  EXPECT_EQ(rows(QStringLiteral("select ParentPartId, bomid, iPrtDemandQty, Superpartid from %1")
                     .arg(session().LevelTable(9))),
            QStringLiteral("934014|93403|10|934001"));
  // A has two component rows but is listed once: the list holds distinct parts, each as a quoted
  // literal.
  EXPECT_EQ(session().sPartIdList, QStringLiteral("'934011','934012','934013','934014','934015','934018'"));
  // The list is parsed back and sorted, so this check does not depend on the order of the codes.
  // The apostrophe sorts before the letters, which puts KW34'Q first.
  QStringList codes = values::parseSqlLiteralList(session().sInvCodeList);
  codes.sort();
  EXPECT_EQ(codes.join(QLatin1Char('|')), QStringLiteral("KW34'Q|KW34A|KW34B|KW34C|KW34S1|KW34S2"));
  // Parsing would hide how the code was written, so the raw text is checked as well: the quote
  // inside KW34'Q has to be doubled for the list to be usable in SQL.
  EXPECT_TRUE(session().sInvCodeList.contains(QStringLiteral("N'KW34''Q'"))) << session().sInvCodeList.toStdString();
  EXPECT_EQ(session().sOrderLineIdList, QStringLiteral("1"));
}

struct LevelCase {
  int level;
  // A part stands here once for each of its rows, so A appears twice on level 1.
  const char* components;  // CompoPartId list of the component table
};

class ChosenLevel : public KitFixture, public ::testing::WithParamInterface<LevelCase> {};

// A run for one level still has to work through the levels above it, but their rows must stay out
// of the component table. The part and code lists are filled only by the run to the lowest level.
TEST_P(ChosenLevel, OnlyThatLevelReachesTheComponentTable) {
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  // Puts an old value in the list, so that the check below proves the run empties it rather than
  // merely not filling it.
  session().sInvCodeList = QStringLiteral("N'kept'");
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, GetParam().level)) << error.toStdString();
  QStringList parts;
  for (const QString& line :
       rows(QStringLiteral("select CompoPartId from %1 order by CompoPartId").arg(session().ComponentTable()))
           .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    parts << line;
  EXPECT_EQ(parts.join(QLatin1Char(',')), QString::fromLatin1(GetParam().components));
  EXPECT_TRUE(session().sPartIdList.isEmpty());
  EXPECT_TRUE(session().sInvCodeList.isEmpty());
  // For a deeper level, the rows of level 1 are kept in the pieces table 7 instead: A twice, S1
  // and Q.
  if (GetParam().level >= 2) {
    EXPECT_EQ(rows(QStringLiteral("select CompoPartId from %1 order by CompoPartId, iCptDemandQty")
                       .arg(session().LevelPiecesTable(7))),
              QStringLiteral("934011\n934011\n934012\n934018"));
  }
}

// The fixture's BOM ends at level 3 with C. Level 4 therefore finds nothing, which counts as a
// successful run with an empty component table, not as an error.
INSTANTIATE_TEST_SUITE_P(Kitting, ChosenLevel,
                         ::testing::Values(LevelCase{1, "934011,934011,934012,934018"}, LevelCase{2, "934013,934014"},
                                           LevelCase{3, "934015"}, LevelCase{4, ""}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

struct PoolCase {
  const char* name;
  bool lpFree;
  const char* rows;  // sodid|component|Isnqty|lpqty|freeqty|NetQty for A and B
};

// A has 25 free. Order 2001 takes 20 for its first line and the last 5 for the line of 11, leaving
// 6 net; order 2002 finds none and keeps 10 and 5.5. B, an LP item, has 4 reserved for order 2002,
// which cover part of its 15. With free stock allowed, 30 of B's 50 go to 2001 and 11 of the
// remaining 20 to 2002; without it, 30 and 11 stay net.
const PoolCase kPoolCases[] = {
    {"LP items take no free stock", false,
     "2001|934011|11|0|5|6\n2001|934011|20|0|20|0\n2001|934013|30|0|0|30\n"
     "2002|934011|5.5|0|0|5.5\n2002|934011|10|0|0|10\n2002|934013|15|4|0|11"},
    {"LP items take free stock when allowed", true,
     "2001|934011|11|0|5|6\n2001|934011|20|0|20|0\n2001|934013|30|0|30|0\n"
     "2002|934011|5.5|0|0|5.5\n2002|934011|10|0|0|10\n2002|934013|15|4|11|0"},
};

class StockByPriority : public KitFixture, public ::testing::WithParamInterface<PoolCase> {};

// The procedure must run before the explosion: it fills the pool that insertDB then draws from,
// and the use table that shows the stock. The LP setting is given twice, on the session and as the
// procedure's last argument, and the two have to agree.
TEST_P(StockByPriority, FirstPriorityFirstOwnStockFirst) {
  session().g_bLpFree = GetParam().lpFree;
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 2001, 1, QStringLiteral("2001"));
  addDemand(2, kP1, QStringLiteral("KW34P1"), 5, 2002, 1, QStringLiteral("2002"));
  conn_.Execute(QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', 1, '2026-06-01', %4")
                    .arg(session().StockPoolTable(), session().StockUseTable(), session().ProductDemandTable())
                    .arg(GetParam().lpFree ? 1 : 0));
  // The uncounted warehouse adds nothing; stopped stock is no stock.
  EXPECT_EQ(
      rows(QStringLiteral("select isnull(sotype,0), isnull(sodid,''), partid, LPQTY, FREEQTY from %1 where partid "
                          "between 934001 and 934099 order by partid, sodid")
               .arg(session().StockUseTable())),
      QStringLiteral("0||934011|0|25\n0||934013|0|50\n1|2002|934013|4|0"));
  // P1 itself has no stock in the fixture, so both demands reach the explosion in full.
  EXPECT_EQ(rows(QStringLiteral("select Priority, LPQty, FreeQty, NetQty from %1 order by Priority")
                     .arg(session().ProductDemandTable())),
            QStringLiteral("1|0|0|10\n2|0|0|5"));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  EXPECT_EQ(
      rows(QStringLiteral("select sodid, CompoPartId, Isnqty, lpqty, freeqty, NetQty from %1 where CompoPartId in "
                          "(934011, 934013) order by sodid, CompoPartId, Isnqty")
               .arg(session().ComponentTable())),
      QString::fromLatin1(GetParam().rows));
  // The pool keeps what nobody took.
  EXPECT_EQ(first(QStringLiteral("select FREEQTY from %1 where Partid = 934011 and isnull(sodid,'') = ''")
                      .arg(session().StockPoolTable()))
                .toDouble(),
            0);
}

INSTANTIATE_TEST_SUITE_P(Kitting, StockByPriority, ::testing::ValuesIn(kPoolCases),
                         [](const auto& info) { return info.param.lpFree ? "lpFree" : "lpNotFree"; });

// The order's own 7 free pieces of A could be added to both A rows, which would hand out 14. The
// test wants them once, on the row with the highest ID: the line of 20 gets 0 and the line of 11
// gets 7.
TEST_F(Explosion, TopUpGoesOnceToTheLastRowOfAComponentMetTwice) {
  session().g_iOrderType = 1;
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 2001, 1, QStringLiteral("2001"));
  // FillBomId leaves production rows as they are, so without this update the row would have no BOM
  // to explode.
  exec(QStringLiteral("update %1 set bomid = %2, parentScrap = 0").arg(session().ProductDemandTable()).arg(kBomP1));
  // The pool is filled by hand instead of by proc_cal_Parent, with stock tied to order 2001 under
  // Sotype 1.
  exec(QStringLiteral(
           "insert into %1 (id, Sotype, sodid, Partid, lpPE, LPQTY, FREEQTY) values (1, 1, '2001', %2, 'PE', 0, 7)")
           .arg(session().StockPoolTable())
           .arg(kA));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select iCptDemandQty, freeqty from %1 where CompoPartId = %2 order by ID")
                     .arg(session().ComponentTable())
                     .arg(kA)),
            QStringLiteral("20|0\n11|7"));
  EXPECT_TRUE(session().sOrderLineIdList.isEmpty()) << "production runs keep the order-line list";
}

// A re-explosion at a level, with nothing changed, gives each component row
// the stock the first explosion gave it, on the levels below as well.
class ReExplosion : public KitFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ReExplosion, GivesTheStockOfTheFirstExplosion) {
  const int orderType = GetParam();
  session().g_iOrderType = orderType;
  // S1 has 4 free besides A's 25 and B's 50 (B is an LP item: no free
  // stock for it in this run).
  exec(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity, fStopQuantity) "
                      "values (?, 'KW1', 'KW34S1', 0, '', 4, 0)"),
       {kS1});
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 2001, 1, QStringLiteral("2001"));
  // Production rows get no BOM from FillBomId; setting it here gives both order types the same
  // start.
  exec(QStringLiteral("update %1 set bomid = %2, parentScrap = 0").arg(session().ProductDemandTable()).arg(kBomP1));
  exec(QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', %4, '2026-06-01', 0")
           .arg(session().StockPoolTable(), session().StockUseTable(), session().ProductDemandTable())
           .arg(kitwatch::orderKindCode(orderType)));
  // Component|demand|reserved|free|net. A 2 and 1 at 10% scrap a P1 take
  // the 25 free by BOM line; S1 takes its 4 and leaves 6 to explode: B 3
  // an S1 = 18, S2 6, C a fixed 2 an S2 = 12; Q 1 in 2 = 5.
  const QString level1 = QStringLiteral("934011|11|0|5|6\n934011|20|0|20|0\n934012|10|0|4|6\n934018|5|0|0|5");
  const QString level2 = QStringLiteral("934013|18|0|0|18\n934014|6|0|0|6");
  const QString lowest = QStringLiteral(
      "934011|11|0|5|6\n934011|20|0|20|0\n934012|10|0|4|6\n934013|18|0|0|18\n934014|6|0|0|6\n934015|12|0|0|12\n"
      "934018|5|0|0|5");
  const auto components = [this] {
    return rows(
        QStringLiteral("select CompoPartId, Isnqty, lpqty, freeqty, NetQty from %1 order by CompoPartId, Isnqty")
            .arg(session().ComponentTable()));
  };
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  EXPECT_EQ(components(), lowest);
  // The steps go down, up, twice to the same level and down again, because each could eat into the
  // stock left by the one before. Had the first explosion's use of A's 25 not been undone, the
  // next step would show A with 0 free and 20 and 11 net. The entries refer to the strings above,
  // which outlive the array.
  const struct {
    int level;
    const QString& want;
  } steps[] = {{-1, lowest}, {2, level2}, {1, level1}, {1, level1}, {-1, lowest}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.level);
    // A new clsViZiru is made for each step, so whatever carries over from the first explosion
    // must come from the session or the database tables, not from the object.
    ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColsatLevel(error, step.level)) << error.toStdString();
    EXPECT_EQ(components(), step.want);
    // What the clerk is shown as free stock: the pools as the run found them.
    EXPECT_EQ(
        rows(QStringLiteral("select partid, FREEQTY from %1 where isnull(sodid,'') = '' and partid between 934001 "
                            "and 934099 order by partid")
                 .arg(session().StockUseTable())),
        QStringLiteral("934011|25\n934012|4\n934013|50"));
  }
}

INSTANTIATE_TEST_SUITE_P(Kitting, ReExplosion, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "sales" : "production"; });

// Counts what a run does with its window.
class CountingProgress final : public kitwatch::frmProgress {
 public:
  // The count lives in the test, not in the window: the session owns the window and may have
  // destroyed it by the time the count is read.
  explicit CountingProgress(int& finished) : finished_(finished) {}
  void setBarVisible(bool) override {}
  void setMax(int) override {}
  void setLabel(const QString&) override {}
  void showModeless() override {}
  void pumpEvents() override {}
  void finish() override { ++finished_; }

 private:
  int& finished_;
};

// The refusal has to come before any table is cleared. The component table is made anew with a
// single row, and that row must still be there after insertDB has returned false with its message
// key.
TEST_F(Explosion, NothingChosenIsRefusedAndTouchesNothing) {
  session().g_sOrdersChosen.clear();
  exec(kitwatch::dropTableSql(session().ComponentTable()));
  exec(kitwatch::createComponentTableSql(session().ComponentTable()));
  exec(QStringLiteral("insert into %1 (cInvCode) values ('kept')").arg(session().ComponentTable()));
  QString error;
  EXPECT_FALSE(kitwatch::clsViZiru(session()).insertDB(error, -1));
  EXPECT_EQ(error, QStringLiteral("Vela.Rb.Zr_Kitwatch.cls370"));
  EXPECT_EQ(rows(QStringLiteral("select cInvCode from %1").arg(session().ComponentTable())), QStringLiteral("kept"));
}

TEST_F(Explosion, AFailingRunFinishesItsProgress) {
  int finished = 0;
  session().progressFactory = [&finished] { return std::make_unique<CountingProgress>(finished); };
  // A zero base quantity in one BOM line makes the explosion throw after its progress window is
  // open.
  exec(QStringLiteral("update bom_opcomponent set BaseQtyD = 0 where OpComponentId = 9340201"));
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  QString error;
  EXPECT_ANY_THROW(kitwatch::clsViZiru(session()).insertDB(error, -1));
  // Exactly one: the window must be closed on the way out of the exception, and not a second time
  // by later cleanup.
  EXPECT_EQ(finished, 1);
  // The session must let go of the window as well, or the next run would find an old one.
  EXPECT_FALSE(session().oProgressForm);
}

// An explosion that fails at any of its statements leaves the component
// table, the level tables and the stock pools as the explosion before it
// left them: to the lowest level (which throws), and to a chosen level
// (which tells the clerk).
class FailedExplosion : public KitFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Joins the three tables into one text, with separators so that a row cannot pass from one part
  // to the next unnoticed. The pool is limited to the fixture's part numbers.
  QString tables() {
    return rows(
               QStringLiteral("select CompoPartId, iCptDemandQty, lpqty, freeqty, NetQty from %1 order by CompoPartId, "
                              "iCptDemandQty")
                   .arg(session().ComponentTable())) +
           QStringLiteral("\n--\n") +
           rows(QStringLiteral("select ParentPartId, iPrtDemandQty from %1 order by ParentPartId")
                    .arg(session().LevelTable(8))) +
           QStringLiteral("\n--\n") +
           rows(QStringLiteral(
                    "select Partid, LPQTY, FREEQTY from %1 where Partid between 934001 and 934099 order by Partid")
                    .arg(session().StockPoolTable()));
  }
};

// Run n fails at its nth statement, and n grows until a run finishes without reaching the fault.
// Every failed run must leave the tables equal to the first snapshot, so a partial change left by
// one would also show in the runs after it.
TEST_P(FailedExplosion, LeavesTheTablesOfTheOneBefore) {
  const int level = GetParam();
  addDemand(1, kP1, QStringLiteral("KW34P1"), 10, 1, 1, QStringLiteral("1"));
  QStringList shown;
  session().messageSink = [&shown](const QString& m) { shown << m; };
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  const QString before = tables();
  // Guards the comparison: with an empty component table, "unchanged" would prove little.
  ASSERT_TRUE(before.startsWith(QStringLiteral("934011|"))) << before.toStdString();
  int failed = 0;
  for (int n = 1;; ++n) {
    shown.clear();
    bool threw = false;
    QString statement;
    {
      // The inner block ends the fault's life before tables() runs its own queries, so that these
      // are not counted or failed.
      db::testing::StatementFault fault(n);
      try {
        kitwatch::clsViZiru(session()).insertDB(error, level);
      } catch (const std::exception&) {
        threw = true;
      }
      // Not fired means the run has fewer than n statements and was complete. It must then have
      // neither thrown nor shown a message, and it has rightly changed the tables, so the loop
      // ends before comparing them.
      if (!fault.fired()) {
        EXPECT_FALSE(threw);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        break;
      }
      statement = fault.failedStatement();
    }
    ++failed;
    // Either sign of failure will do, since the run to the lowest level throws and the run to a
    // chosen level reports through messageSink.
    EXPECT_TRUE(threw || !shown.isEmpty()) << n << ": " << statement.toStdString();
    EXPECT_EQ(tables(), before) << n << ": " << statement.toStdString();
  }
  // Keeps the test from passing on a loop that ended at once, for instance because the fault never
  // fired.
  EXPECT_GT(failed, 10);
}

// GoogleTest names may not hold a minus sign, so -1 becomes "Lowest".
INSTANTIATE_TEST_SUITE_P(Kitting, FailedExplosion, ::testing::Values(-1, 2), [](const auto& info) {
  return info.param < 0 ? std::string("Lowest") : "Level" + std::to_string(info.param);
});

// The view date is held as display text and must be turned into ISO form, which does not depend on
// the server's language. The warehouse condition travels as one string argument: its quotes are
// doubled, so the text arrives whole instead of ending the literal early.
TEST_F(Explosion, TheProcedureTakesTheViewDateAsAnIsoDate) {
  session().g_sViewDate = QStringLiteral("Jun 1, 2026");
  const QString sql = kitwatch::calPiecesSql(session(), QStringLiteral("T"), QStringLiteral("S"), "Pieces", -1, 1);
  EXPECT_TRUE(sql.startsWith(QStringLiteral("exec proc_Cal_Pieces N'2026-06-01', N'', "))) << sql.toStdString();
  session().g_sWhCondition = QStringLiteral("x' or 'a'='a");
  EXPECT_TRUE(kitwatch::calPiecesSql(session(), QStringLiteral("T"), QStringLiteral("S"), "Pieces", -1, 1)
                  .contains(QStringLiteral("N'x'' or ''a''=''a'")));
}

// The procedure reads its source columns wherever the source table has
// them and by any case, a column it lacks as null, and writes only the
// target's columns: P1's components at 10 with a narrow target.
TEST_F(Explosion, ThePiecesStepReadsAndWritesTheColumnsTheTablesHave) {
  const QStringList tables = {QStringLiteral("kt34_src"), QStringLiteral("kt34_out"), QStringLiteral("kt34_pool"),
                              QStringLiteral("kt34_pool_given")};
  // Clears what an earlier, broken-off run may have left. Both %1 are replaced by the one arg
  // call.
  for (const QString& t : tables) exec(QStringLiteral("if object_id('%1') is not null drop table %1").arg(t));
  exec(
      QStringLiteral("create table kt34_src (NETQTY decimal(30,10), BillDate datetime, iprtdemandqty decimal(30,10), "
                     "BomId int, parentpartid int, PRIORITY int)"));
  exec(QStringLiteral("insert into kt34_src values (10, '2026-06-01', 10, %1, %2, 1)").arg(kBomP1).arg(kP1));
  exec(
      QStringLiteral("create table kt34_out (cInvCode nvarchar(60), PartId2 nvarchar(60), isnqty decimal(30,10), "
                     "COMPOPARTID int, PartId1 nvarchar(60), sotype int)"));
  // The pool stays empty, so no stock can lower the quantities and the rows show the plain demand.
  exec(
      QStringLiteral("create table kt34_pool (id int, Sotype int, sodid nvarchar(60), Partid int, lpPE nvarchar(10), "
                     "LPQTY decimal(30,10), FREEQTY decimal(30,10))"));
  // Calls the procedure's C++ form directly, with the same table as pool and use table. At a
  // demand of 10, A gives 10 plus 10% scrap = 11 and 2 x 10 = 20, S1 gives 10, and Q, 1 in 2,
  // gives 5.
  host::kitting::CalPiecesCall call;
  call.poolTable = QStringLiteral("kt34_pool");
  call.useTable = QStringLiteral("kt34_pool");
  call.targetTable = QStringLiteral("kt34_out");
  call.sourceTable = QStringLiteral("kt34_src");
  call.step = QStringLiteral("Pieces");
  host::kitting::proc_Cal_Pieces(conn_, call);
  // No product column in the source: the path starts from the parent.
  EXPECT_EQ(rows(QStringLiteral("select COMPOPARTID, cInvCode, isnqty, PartId1, PartId2, sotype from kt34_out "
                                "order by COMPOPARTID, isnqty")),
            QStringLiteral("934011|KW34A|11|934001|934011|0\n934011|KW34A|20|934001|934011|0\n"
                           "934012|KW34S1|10|934001|934012|0\n934018|KW34'Q|5|934001|934018|0"));
  // These drops have no existence check. The test itself never creates kt34_pool_given, so this
  // line relies on the procedure having made it beside the pool.
  for (const QString& t : tables) exec(QStringLiteral("drop table %1").arg(t));
}

}  // namespace
}  // namespace kittest
