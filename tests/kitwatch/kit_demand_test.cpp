// The product demand of a run from the ticked rows: the order condition
// (close state, filter, aliases, display values), the demand rows of each
// order kind renumbered by the clerk's priority then by line, the lead time
// of an item without lead figures, codes with a quote, refused priorities,
// and a build failed at each of its statements in turn.

#include "kit_fixture.h"

#include "kitwatch/query/kit_demand.h"
#include "kitwatch/session.h"
#include "platform/db/fault_switch.h"
#include "support/print_qstring.h"

namespace kittest {
namespace {

using kitwatch::CloseState;

// The name becomes the suffix of a generated test name, so each one has to be unique and hold only
// letters, digits and underscores. Filter and expected text are UTF-8 and are decoded in the test,
// since some rows hold Chinese values.
struct ConditionCase {
  const char* name;
  int orderType;
  CloseState state;
  const char* filter;
  const char* expected;
};

// The result is compared character by character, blanks included: one blank, the close state term,
// the filter joined on with And, one blank. Table names in the filter turn into aliases, so
// mom_order.MoCode becomes m.MoCode, and the forecast's item columns are renamed too, invname to
// cinvname. Display values are swapped only when the whole quoted text matches: N'标准' becomes N'1'
// and N'非标准' becomes N'2', while N'标准件' stays as it is.
const ConditionCase kConditionCases[] = {
    {"SalesOpenNoFilter", 0, CloseState::Open, "", " (D.cSCloser is null or D.cSCloser='') "},
    // A filter that is only a leading term: no "and  And".
    {"SalesAllLeadingAnd", 0, CloseState::All, " And SoType = '0'", " 1=1 And SoType = '0' "},
    {"ProductionAliases", 1, CloseState::Closed, "mom_order.MoCode >= N'A' And mom_orderdetail.InvCode = N'X'",
     " D.CloseDate<>'' And m.MoCode >= N'A' And d.InvCode = N'X' "},
    {"ForecastAliasesAndItem", 2, CloseState::Open,
     "MPS_FORECAST.FoCode = N'F1' and mps_forecastdetail_invcode.invcode = N'P' and "
     "mps_forecastdetail_invcode.invname like N'%a%'",
     " (b.Status is null or b.Status<>4) And a.FoCode = N'F1' and d.cinvcode = N'P' and d.cinvname like N'%a%' "},
    {"ExportStandardValues", 3, CloseState::All,
     "(ex_order.cDefine1 = N'非标准') And (ex_order.cDefine2 = N'标准') And (ex_order.cMemo = N'标准件')",
     " 1=1 And (m.cDefine1 = N'2') And (m.cDefine2 = N'1') And (m.cMemo = N'标准件') "},
    {"OutsourcingEnglishValues", 4, CloseState::Open, "(OM_MODetailsQL.x = 'Not Standard') And (y = N'Standard')",
     " (D.cbCloser is null or D.cbCloser='') And (d.x = '2') And (y = N'1') "},
};

class DemandCondition : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(DemandCondition, IsBuiltForTheOrderKind) {
  const ConditionCase& c = GetParam();
  EXPECT_EQ(kitwatch::demandOrderCondition(c.orderType, c.state, QString::fromUtf8(c.filter)),
            QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Kitting, DemandCondition, ::testing::ValuesIn(kConditionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One order line: quantity, still open, the line's date.
struct DemandLine {
  // The quantity the demand has to show for the line. The stored order quantity may be larger,
  // with part of it already received.
  double qty;
  // False writes the close mark of the order kind, such as 'c' for sales or status 4 for a
  // forecast. True leaves the mark null, or sets status 1 for a forecast.
  bool open;
};

// A test adds orders with addOrder, runs build over its picks and compares the text that demand
// returns. Order codes have to start with KWD, because SetUp finds the leftovers of earlier tests
// by that prefix, except for forecasts, which it finds by their id range.
class KitDemand : public KitFixture {
 protected:
  // The base SetUp comes first because it opens the connection that exec uses. Detail rows go
  // before their headers: the subselects find the details through the header's code, so deleting a
  // header first would leave its details behind unfound.
  void SetUp() override {
    KitFixture::SetUp();
    for (const char* sql : {
             "delete from SO_SODetails where cSOCode like 'KWD%'",
             "delete from SO_SOMain where cSOCode like 'KWD%'",
             "delete from mom_morder where MoDId in (select d.MoDId from mom_orderdetail d inner join mom_order m on "
             "m.MoId = d.MoId where m.MoCode like 'KWD%')",
             "delete from mom_orderdetail where MoId in (select MoId from mom_order where MoCode like 'KWD%')",
             "delete from mom_order where MoCode like 'KWD%'",
             "delete from mps_forecastdetail where ForecastId between 935001 and 935099",
             "delete from mps_forecast where ForecastId between 935001 and 935099",
             "delete from ex_orderdetail where id in (select id from ex_order where cCode like 'KWD%')",
             "delete from ex_order where cCode like 'KWD%'",
             "delete from OM_MODetails where MOID in (select MOID from OM_MOMain where cCode like 'KWD%')",
             "delete from OM_MOMain where cCode like 'KWD%'",
         })
      exec(QString::fromUtf8(sql));
    // The base fixture sets this to "true". Clearing it lets a test tell whether the build itself
    // set it.
    session().g_sOrdersChosen.clear();
  }

  // An order of `kind` with its lines of item `inv` (part `part`), dated
  // 2026-06-10; lines are numbered in the order given.
  void addOrder(int kind, const QString& code, const QString& inv, int part, const std::vector<DemandLine>& lines) {
    // The counter is static, so heads keep rising over all tests of the process and are not
    // reused. Forecast cleanup covers 935001 to 935099 only, which leaves room for 99 orders in
    // one process, whatever their kind.
    static int nextHead = 935001;
    const int head = nextHead++;
    int row = 0;
    switch (kind) {
      case 0:
        exec(QStringLiteral("insert into SO_SOMain (ID, cSOCode, dDate) values (?, ?, '2026-06-01')"), {head, code});
        for (const DemandLine& l : lines)
          exec(QStringLiteral(
                   "insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, iFHQuantity, dPreDate, "
                   "cSCloser) values (?, ?, ?, ?, ?, 0, '2026-06-10', ?)"),
               {head, code, ++row, inv, l.qty, l.open ? QVariant() : QVariant(QStringLiteral("c"))});
        break;
      case 1: {
        exec(QStringLiteral("insert into mom_order (MoCode) values (?)"), {code});
        // The insert gives no MoId, so the id is read back through the code. That works only while
        // the code is unique among the orders.
        const QString moId = first(QStringLiteral("select MoId from mom_order where MoCode = ?"), {code});
        for (const DemandLine& l : lines) {
          // A line is stored one piece larger with one piece already received: for a wanted demand
          // of 4 it holds Qty 5 and QualifiedInQty 1. The tests then fail if the received quantity
          // is not taken off.
          exec(QStringLiteral("insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, QualifiedInQty, CloseDate) "
                              "values (?, ?, ?, ?, 1, ?)"),
               {moId, ++row, inv, l.qty + 1, l.open ? QVariant() : QVariant(QStringLiteral("2026-01-01"))});
          // The start date of a production line lives in a table of its own, keyed by MoDId, which
          // is looked up here from the order and the line number just inserted.
          exec(QStringLiteral("insert into mom_morder (MoDId, StartDate) select MoDId, '2026-06-10' from "
                              "mom_orderdetail where MoId = ? and SortSeq = ?"),
               {moId, row});
        }
        break;
      }
      case 2:
        exec(QStringLiteral("insert into mps_forecast (ForecastId, FoCode, docdate) values (?, ?, '2026-06-10')"),
             {head, code});
        // The comma expression raises row only after the insert, so the id and FoSeq of one line
        // use the same value: head 935001 gives ids 9350010, 9350011 and so on, with FoSeq 1, 2.
        // More than ten lines would run into the ids of the next head. A forecast line names its
        // item by part id, not by code.
        for (const DemandLine& l : lines)
          exec(QStringLiteral("insert into mps_forecastdetail (ForecastDId, ForecastId, FoSeq, PartId, FQty, Status) "
                              "values (?, ?, ?, ?, ?, ?)"),
               {head * 10 + row, head, row + 1, part, l.qty, l.open ? 1 : 4}),
              ++row;
        break;
      case 3: {
        exec(QStringLiteral("insert into ex_order (cCode, dDate) values (?, '2026-06-10')"), {code});
        const QString id = first(QStringLiteral("select id from ex_order where cCode = ?"), {code});
        for (const DemandLine& l : lines)
          exec(QStringLiteral("insert into ex_orderdetail (id, iRowNo, cInvCode, iQuantity, iFHQuantity, clinecloser) "
                              "values (?, ?, ?, ?, 0, ?)"),
               {id, ++row, inv, l.qty, l.open ? QVariant() : QVariant(QStringLiteral("c"))});
        break;
      }
      default: {
        exec(QStringLiteral("insert into OM_MOMain (cCode) values (?)"), {code});
        const QString id = first(QStringLiteral("select MOID from OM_MOMain where cCode = ?"), {code});
        // Product lines carry iproducttype 0. The extra line inserted after the loop has type 1
        // but the same item, so matching on order and item alone would let its 50 pieces in.
        for (const DemandLine& l : lines)
          exec(QStringLiteral(
                   "insert into OM_MODetails (MOID, iVouchRowNo, cInvCode, iQuantity, iReceivedQty, cbCloser, "
                   "dStartDate, iproducttype) values (?, ?, ?, ?, 0, ?, '2026-06-10', 0)"),
               {id, ++row, inv, l.qty, l.open ? QVariant() : QVariant(QStringLiteral("c"))});
        // A material line of the order never enters the demand.
        exec(QStringLiteral("insert into OM_MODetails (MOID, iVouchRowNo, cInvCode, iQuantity, iproducttype) values "
                            "(?, 99, ?, 50, 1)"),
             {id, inv});
        break;
      }
    }
  }

  // Returns false when there are no picks and lets exceptions through, BadPriority among them. The
  // default is open lines without a filter.
  bool build(int kind, std::vector<kitwatch::DemandPick> picks, CloseState state = CloseState::Open,
             const QString& filter = QString()) {
    kitwatch::DemandRequest r;
    r.orderType = kind;
    r.closeState = state;
    r.filterWhere = filter;
    r.date = QStringLiteral("2026-06-01");
    r.picks = std::move(picks);
    return kitwatch::BuildDemand(session(), r);
  }

  // One text line for each demand row, in priority order, with columns parted by a bar. Style 121
  // cut to ten characters leaves the date as yyyy-mm-dd, so the time of day is not compared.
  QString demand() {
    return rows(QStringLiteral("select cSoCode, iPrtDemandQty, Priority, convert(nvarchar(10), BillDate, 121) from %1 "
                               "order by Priority")
                    .arg(session().ProductDemandTable()));
  }
};

class KitDemandKinds : public KitDemand, public ::testing::WithParamInterface<int> {};

// Runs once for each order kind against the same expected text, which works because addOrder hides
// the differences between the tables.
TEST_P(KitDemandKinds, RenumbersByPriorityThenLine) {
  const int kind = GetParam();
  // Order A (priority 3) has one line, order B (priority 1) two open lines
  // and a closed one; P2 of order B is not ticked.
  addOrder(kind, QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), kP1, {{4, true}});
  addOrder(kind, QStringLiteral("KWD-B"), QStringLiteral("KW34P1"), kP1, {{5, true}, {7, true}, {9, false}});
  // No pick names this order, so its open line must stay out of the demand.
  addOrder(kind, QStringLiteral("KWD-C"), QStringLiteral("KW34P2"), kP2, {{6, true}});
  // The blank in " 1" is deliberate: a priority with a leading blank is accepted and still sorts
  // before 3.
  ASSERT_TRUE(build(kind, {{QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), QStringLiteral("3")},
                           {QStringLiteral("KWD-B"), QStringLiteral("KW34P1"), QStringLiteral(" 1")}}));
  // Order B has the smaller priority, so its open lines of 5 and 7 take 1 and 2, and the line of
  // order A follows with 3. The closed line of 9 is left out.
  EXPECT_EQ(demand(), QStringLiteral("KWD-B|5|1|2026-06-10\nKWD-B|7|2|2026-06-10\nKWD-A|4|3|2026-06-10"));
  EXPECT_EQ(session().g_sOrdersChosen, QStringLiteral("true"));

  // The closed lines only; then every line.
  ASSERT_TRUE(
      build(kind, {{QStringLiteral("KWD-B"), QStringLiteral("KW34P1"), QStringLiteral("2")}}, CloseState::Closed));
  // The picked priority 2 turns into 1 because numbering starts afresh in each build. The rows of
  // the build before are gone, so a build replaces the demand and does not add to it.
  EXPECT_EQ(demand(), QStringLiteral("KWD-B|9|1|2026-06-10"));
  ASSERT_TRUE(build(kind, {{QStringLiteral("KWD-B"), QStringLiteral("KW34P1"), QStringLiteral("2")}}, CloseState::All));
  EXPECT_EQ(demand(), QStringLiteral("KWD-B|5|1|2026-06-10\nKWD-B|7|2|2026-06-10\nKWD-B|9|3|2026-06-10"));
}

INSTANTIATE_TEST_SUITE_P(Kitting, KitDemandKinds, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

// What a line's close mark holds, and whether the line is open: missing,
// empty and blank marks leave it open, any other mark (whatever its case or
// blanks) closes it; a forecast line is closed by its status 4 alone.
struct CloseMarks {
  const char* name;
  int kind;
  const char* mark;  // sets the mark of line ? of order KWD-A to ?
  // The position in the list matters: the n-th entry is put on line n. The first value is bound as
  // the mark, the second says whether the line then counts as open.
  std::vector<std::pair<QVariant, bool>> cases;
};

// Each statement takes the mark as its first parameter and the line number as its second; the test
// binds them in that order. The line columns count from 1, as addOrder numbers them.
const CloseMarks kCloseMarks[] = {
    {"Sales",
     0,
     "update SO_SODetails set cSCloser = ? where cSOCode = 'KWD-A' and iRowNo = ?",
     {{QVariant(), true},
      {QStringLiteral(""), true},
      {QStringLiteral("   "), true},
      {QStringLiteral("c"), false},
      {QStringLiteral("C  "), false},
      {QStringLiteral(" c"), false}}},
    {"Production",
     1,
     "update mom_orderdetail set CloseDate = ? where SortSeq = ? and MoId = (select MoId from mom_order where MoCode "
     "= 'KWD-A')",
     {{QVariant(), true}, {QStringLiteral("2026-01-01"), false}, {QVariant(), true}}},
    {"Forecast",
     2,
     "update mps_forecastdetail set Status = ? where FoSeq = ? and ForecastId = (select ForecastId from mps_forecast "
     "where FoCode = 'KWD-A')",
     {{QVariant(), true}, {0, true}, {1, true}, {4, false}, {3, true}}},
    {"Export",
     3,
     "update ex_orderdetail set clinecloser = ? where iRowNo = ? and id = (select id from ex_order where cCode = "
     "'KWD-A')",
     {{QVariant(), true},
      {QStringLiteral(""), true},
      {QStringLiteral("  "), true},
      {QStringLiteral("x"), false},
      {QStringLiteral("X "), false}}},
    {"Outsourcing",
     4,
     "update OM_MODetails set cbCloser = ? where iVouchRowNo = ? and MOID = (select MOID from OM_MOMain where cCode = "
     "'KWD-A')",
     {{QVariant(), true},
      {QStringLiteral(""), true},
      {QStringLiteral(" "), true},
      {QStringLiteral("b"), false},
      {QStringLiteral("B "), false}}},
};

class KitDemandCloseMarks : public KitDemand, public ::testing::WithParamInterface<CloseMarks> {};

TEST_P(KitDemandCloseMarks, DecideWhichLinesAreOpen) {
  const CloseMarks& c = GetParam();
  // Line n of the order has n pieces and the n-th mark.
  std::vector<DemandLine> lines;
  // Quantities equal line numbers, so the list of quantities in the demand tells which lines were
  // chosen. All lines start open and get their real marks afterwards.
  for (std::size_t n = 1; n <= c.cases.size(); ++n) lines.push_back({static_cast<double>(n), true});
  addOrder(c.kind, QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), kP1, lines);
  QStringList open, closed, all;
  for (std::size_t n = 1; n <= c.cases.size(); ++n) {
    exec(QString::fromUtf8(c.mark), {c.cases[n - 1].first, static_cast<int>(n)});
    (c.cases[n - 1].second ? open : closed) << QString::number(n);
    all << QString::number(n);
  }
  // Quantities alone are enough here. With a single order the priority order is the line order, so
  // the result lines up with the lists built above.
  const auto quantities = [this] {
    return rows(QStringLiteral("select iPrtDemandQty from %1 order by Priority").arg(session().ProductDemandTable()));
  };
  const std::vector<kitwatch::DemandPick> pick = {
      {QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), QStringLiteral("1")}};
  // For the sales row this expects 1, 2, 3 when open, 4, 5, 6 when closed and 1 to 6 for all. Each
  // state builds again over the same order, replacing the demand of the state before.
  for (const auto& [state, expected] :
       {std::pair{CloseState::Open, open}, std::pair{CloseState::Closed, closed}, std::pair{CloseState::All, all}}) {
    ASSERT_TRUE(build(c.kind, pick, state));
    EXPECT_EQ(quantities(), expected.join(u'\n')) << static_cast<int>(state);
  }
}

INSTANTIATE_TEST_SUITE_P(Kitting, KitDemandCloseMarks, ::testing::ValuesIn(kCloseMarks),
                         [](const auto& info) { return std::string(info.param.name); });

// The region is matched whatever its case, as EN-us and en-US show. With it the English words
// decide; with zh-cn the text has to equal the resource text, so "Closed" is not recognised there
// and falls back to All, as an empty text does.
TEST_F(KitDemand, CloseStateFollowsTheLanguageRegion) {
  // Texts are their keys in these tests.
  EXPECT_EQ(kitwatch::closeStateOf(session(), QStringLiteral("Not Closed"), QStringLiteral("EN-us")), CloseState::Open);
  EXPECT_EQ(kitwatch::closeStateOf(session(), QStringLiteral("Closed"), QStringLiteral("en-US")), CloseState::Closed);
  EXPECT_EQ(kitwatch::closeStateOf(session(), QStringLiteral("Closed"), QStringLiteral("zh-cn")), CloseState::All);
  EXPECT_EQ(kitwatch::closeStateOf(session(), QStringLiteral("Vela.Rb.Zr_Kitwatch.Res1130"), QStringLiteral("zh-cn")),
            CloseState::Closed);
  EXPECT_EQ(kitwatch::closeStateOf(session(), QString(), QStringLiteral("zh-cn")), CloseState::All);
}

// The order has an open line that would qualify, so only the empty pick list can explain why
// nothing is written. The call reports this by returning false and does not throw.
TEST_F(KitDemand, NoPickedRowWritesNothing) {
  addOrder(0, QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), kP1, {{4, true}});
  EXPECT_FALSE(build(0, {}));
  EXPECT_EQ(demand(), QString());
  EXPECT_EQ(rows(QStringLiteral("select * from %1").arg(session().PriorityTable())), QString());
  EXPECT_TRUE(session().g_sOrdersChosen.isEmpty());
}

// The changed lead figures do not reach other tests, because the fixture deletes and inserts its
// inventory rows again in each SetUp.
TEST_F(KitDemand, ItemLeadTimeMovesTheDateAndMissingFiguresCountZero) {
  // P1: 2 days, and 1 day for every 10 pieces: 5 pieces give 2.5, 3 days.
  exec(
      QStringLiteral("update Inventory set iInvAdvance = 2, iAlterAdvance = 1, fAlterBaseNum = 10 where cInvCode = "
                     "'KW34P1'"));
  // With iAlterAdvance null the part that depends on quantity counts as 0, so P2 gets its 4 fixed
  // days whatever the quantity: June 10 becomes June 14. Without that rule the null would spread
  // through the sum and leave no date.
  exec(
      QStringLiteral("update Inventory set iInvAdvance = 4, iAlterAdvance = null, fAlterBaseNum = 10 where cInvCode = "
                     "'KW34P2'"));
  addOrder(0, QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), kP1, {{5, true}});
  addOrder(1, QStringLiteral("KWD-M"), QStringLiteral("KW34P2"), kP2, {{5, true}});
  ASSERT_TRUE(build(0, {{QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), QStringLiteral("1")}}));
  EXPECT_EQ(demand(), QStringLiteral("KWD-A|5|1|2026-06-13"));
  ASSERT_TRUE(build(1, {{QStringLiteral("KWD-M"), QStringLiteral("KW34P2"), QStringLiteral("1")}}));
  EXPECT_EQ(demand(), QStringLiteral("KWD-M|5|1|2026-06-14"));
}

// A line with a demand code comes out with SoType 4 and the code in SoDid, one without comes out
// with SoType 0 and an empty SoDid. The smallest ForecastDId is the line of 4 pieces, since
// addOrder gives out rising ids. The item code has to be found through the part id.
TEST_F(KitDemand, ForecastLinesCarryTheirDemandAndItem) {
  addOrder(2, QStringLiteral("KWD-F"), QStringLiteral("KW34P1"), kP1, {{4, true}, {5, true}});
  exec(QStringLiteral(
      "update mps_forecastdetail set DemandCode = 'DC9' where ForecastDId = (select min(ForecastDId) from "
      "v_mps_forecast where FoCode = 'KWD-F')"));
  EXPECT_EQ(
      rows(QStringLiteral("select f.invcode, f.SoType, isnull(f.SoDid, ''), f.FQty from %1 f inner join "
                          "mps_forecast m on m.ForecastId = f.ForecastId where m.FoCode = 'KWD-F' order by f.isodid")
               .arg(kitwatch::ForecastDetailSource())),
      QStringLiteral("KW34P1|4|DC9|4\nKW34P1|0||5"));
}

// The pick holds the plain code with one quote, while the filter is SQL text and so has the quote
// doubled. Both have to meet the same order.
TEST_F(KitDemand, CodesWithAQuoteAreBound) {
  addOrder(3, QStringLiteral("KWD'Q"), QStringLiteral("KW34'Q"), kQ, {{3, true}});
  ASSERT_TRUE(build(3, {{QStringLiteral("KWD'Q"), QStringLiteral("KW34'Q"), QStringLiteral("1")}}, CloseState::Open,
                    QStringLiteral("ex_order.cCode = N'KWD''Q'")));
  EXPECT_EQ(demand(), QStringLiteral("KWD'Q|3|1|2026-06-10"));
}

// Each round lets the n-th statement of a build fail and checks that the tables read as before.
// The rounds end at the first n beyond the last statement, when the fault no longer fires and the
// build goes through.
TEST_F(KitDemand, AFailedBuildLeavesTheDemandOfTheOneBefore) {
  addOrder(0, QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), kP1, {{4, true}});
  addOrder(0, QStringLiteral("KWD-B"), QStringLiteral("KW34P1"), kP1, {{5, true}});
  ASSERT_TRUE(build(0, {{QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), QStringLiteral("1")}}));
  // Covers the demand, the priorities and the row count of the stock pool, so a rollback that
  // misses one of them shows up in the comparison.
  const auto tables = [this] {
    return demand() + QStringLiteral("\n--\n") +
           rows(QStringLiteral("select cSoCode, Priority from %1 order by cSoCode").arg(session().PriorityTable())) +
           QStringLiteral("\n--\n") + rows(QStringLiteral("select count(*) from %1").arg(session().StockPoolTable()));
  };
  const QString before = tables();
  // Makes sure the snapshot holds real rows; comparing empty tables with empty tables would prove
  // nothing.
  ASSERT_TRUE(before.startsWith(QStringLiteral("KWD-A|4|1|"))) << before.toStdString();
  // These picks put order B first, so even a partly written build would differ from the snapshot,
  // where order A stands alone.
  const std::vector<kitwatch::DemandPick> both = {
      {QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), QStringLiteral("2")},
      {QStringLiteral("KWD-B"), QStringLiteral("KW34P1"), QStringLiteral("1")}};
  int failed = 0;
  for (int n = 1;; ++n) {
    QString statement;
    {
      // The inner block ends the life of the fault before tables() runs its own statements. The
      // statement text is copied out first, for the failure message.
      db::testing::StatementFault fault(n);
      bool threw = false;
      try {
        build(0, both);
      } catch (const std::exception&) {
        threw = true;
      }
      // Nothing failed this time, so the build must not have thrown either, and its result is what
      // the last check of the test reads.
      if (!fault.fired()) {
        EXPECT_FALSE(threw);
        break;
      }
      EXPECT_TRUE(threw) << n;
      statement = fault.failedStatement();
    }
    ++failed;
    EXPECT_EQ(tables(), before) << n << ": " << statement.toStdString();
  }
  // Guards against a loop that ends too early: at least nine statements must have been made to
  // fail.
  EXPECT_GT(failed, 8);
  EXPECT_EQ(demand(), QStringLiteral("KWD-B|5|1|2026-06-10\nKWD-A|4|2|2026-06-10")) << "the next build goes through";
}

// The refused texts are an empty one, a fraction, one that merely starts with a digit and a word.
// A good build runs first, so that there is a demand to lose if the check came after the first
// delete.
TEST_F(KitDemand, APriorityThatIsNoWholeNumberIsRefusedBeforeWriting) {
  addOrder(0, QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), kP1, {{4, true}});
  ASSERT_TRUE(build(0, {{QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), QStringLiteral("1")}}));
  for (const char* bad : {"", "1.5", "1); drop table x; --", "x"}) {
    EXPECT_THROW(build(0, {{QStringLiteral("KWD-A"), QStringLiteral("KW34P1"), QString::fromUtf8(bad)}}),
                 kitwatch::BadPriority)
        << bad;
    // What the last run built is still there.
    EXPECT_EQ(demand(), QStringLiteral("KWD-A|4|1|2026-06-10")) << bad;
  }
}

}  // namespace
}  // namespace kittest
