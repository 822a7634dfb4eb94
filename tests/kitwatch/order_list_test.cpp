// The order list: the listing of each order kind with its close-state item,
// rows by batches as the clerk scrolls, and the tick and priority rules.

#include "kit_fixture.h"

#include "kitwatch/query/order_list.h"
#include "platform/db/recordset.h"
#include "support/print_qstring.h"

namespace kittest {
namespace {

using kitwatch::ClickKeys;
using kitwatch::OrderListModel;

// Each call of the returned cursor hands out the next order: O1, O2 and so on. The counter sits
// behind a shared pointer, so copies of the cursor share one position and none of them starts
// again at O1. It also lets the lambda count without being mutable.
kitwatch::ListingCursor numbered(int count) {
  auto next = std::make_shared<int>(0);
  return [next, count]() -> std::optional<kitwatch::ListedOrder> {
    // Once count orders are out, each further call answers nullopt and leaves the counter alone,
    // so a reader may ask again after the end.
    if (*next >= count) return std::nullopt;
    ++*next;
    return kitwatch::ListedOrder{QStringLiteral("O%1").arg(*next), QStringLiteral("P"), {}, {}, {}, {}, {}};
  };
}

// Ticks and numbers of the written rows: "Y3" a ticked row of priority 3.
QString state(const OrderListModel& m) {
  // Rows count from 1 and only written rows appear, each as its tick and its priority, with the
  // ticked count after "#". Six untouched rows read "1 2 3 4 5 6 #0".
  QStringList out;
  for (int r = 1; r <= m.rowCount(); ++r) out << (m.ticked(r) ? QStringLiteral("Y") : QString()) + m.priority(r);
  return out.join(' ') + QStringLiteral(" #") + QString::number(m.tickedCount());
}

// The cursor holds 120 orders, of which load writes the first 50. The others stay unread until
// scrolling or selectAll asks for them.
TEST(OrderListModel, WritesByBatchesAndSelectAllReadsTheRest) {
  OrderListModel m;
  m.load(numbered(120), 120);
  EXPECT_EQ(m.rowCount(), 50);
  m.scrolled(23);  // 23 + 27 = 50: not past the last row
  EXPECT_EQ(m.rowCount(), 50);
  // 24 + 27 = 51 lies past row 50, so one more batch of 50 is written. That makes 100 rows and
  // leaves 20 orders in the cursor.
  m.scrolled(24);
  EXPECT_EQ(m.rowCount(), 100);
  // Selecting everything must first fetch the 20 orders not yet scrolled to; ticking only the
  // written rows would give 100 here, not 120.
  m.selectAll();
  EXPECT_EQ(m.rowCount(), 120);
  EXPECT_EQ(m.tickedCount(), 120);
  EXPECT_TRUE(m.ticked(120));
  EXPECT_EQ(m.priority(120), QStringLiteral("120"));
  // Clearing takes the ticks away but not the numbers: row 7 keeps the priority 7 it had while
  // ticked.
  m.selectNone();
  EXPECT_EQ(m.tickedCount(), 0);
  EXPECT_EQ(m.priority(7), QStringLiteral("7"));
}

// The clicks are pairs of a row and the keys held, played in order on a list of six rows. The
// expected text is what state() gives afterwards, so it fixes the numbers of unticked rows as
// well.
struct ClickCase {
  const char* name;
  std::vector<std::pair<int, ClickKeys>> clicks;
  const char* expected;
};

// A newly ticked row takes the next number after the ticked ones, and the row that held that
// number gets the old one in exchange. Ctrl on row 3 gives "3 2 Y1 4 5 6"; a plain click on row 5
// then drops that tick and swaps 1 and 5, giving "3 2 5 4 Y1 6". Unticking moves no number. Shift
// from ticked row 2 to row 5 numbers rows 2 to 5 as 1 to 4 and leaves 5 to row 1. Shift without a
// ticked row differs: row 4 gets 1 and rows 1 to 3 each move back by one.
const ClickCase kClickCases[] = {
    {"CtrlClicksNumberInTheirOrder",
     {{3, ClickKeys::Ctrl}, {1, ClickKeys::Ctrl}, {2, ClickKeys::Ctrl}},
     "Y2 Y3 Y1 4 5 6 #3"},
    {"CtrlUntickKeepsNumbers", {{3, ClickKeys::Ctrl}, {1, ClickKeys::Ctrl}, {3, ClickKeys::Ctrl}}, "Y2 3 1 4 5 6 #1"},
    {"PlainClickMakesTheOnlyTick", {{3, ClickKeys::Ctrl}, {5, ClickKeys::Plain}}, "3 2 5 4 Y1 6 #1"},
    {"PlainClickOnTheOnlyTickClears", {{4, ClickKeys::Plain}, {4, ClickKeys::Plain}}, "4 2 3 1 5 6 #0"},
    {"ShiftFromATickedRow", {{2, ClickKeys::Plain}, {5, ClickKeys::Shift}}, "5 Y1 Y2 Y3 Y4 6 #4"},
    {"ShiftWithoutAnchorTicksTheRowOnly", {{4, ClickKeys::Shift}}, "2 3 4 Y1 5 6 #1"},
    {"OutsideTheRowsNothing", {{0, ClickKeys::Plain}, {7, ClickKeys::Ctrl}}, "1 2 3 4 5 6 #0"},
};

class OrderListClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(OrderListClicks, FollowTheTickRules) {
  OrderListModel m;
  // Six orders fit into the first batch, so each row can be clicked without scrolling first.
  m.load(numbered(6), 6);
  // Rows 0 and 7 are passed on unchecked, since ignoring a row outside 1 to 6 is the model's own
  // duty.
  for (const auto& [row, keys] : GetParam().clicks) m.clicked(row, keys);
  EXPECT_EQ(state(m), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Kitting, OrderListClicks, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is the order kind, 0 to 4, that orderListingSql takes as its first argument.
class OrderListing : public KitFixture, public ::testing::WithParamInterface<int> {};

// Each kind writes its order into other tables, yet all of them must come out as the same single
// row: order KWL1, product KW34P1, open quantity 5.00. A new kind needs its deletes, its own case
// below and a value in the instantiation.
TEST_P(OrderListing, ListsTheOpenOrdersOfTheKind) {
  const int kind = GetParam();
  // The rows of all kinds are removed whichever kind runs. Dependent rows go before their headers,
  // because the subselects find them through the header's code; with the header gone first, they
  // would match nothing and leave the old lines behind.
  for (const char* sql :
       {"delete from SO_SODetails where cSOCode like 'KWL%'", "delete from SO_SOMain where cSOCode like 'KWL%'",
        "delete from mom_morder where MoDId in (select d.MoDId from mom_orderdetail d inner join mom_order m "
        "on m.MoId = d.MoId where m.MoCode like 'KWL%')",
        "delete from mom_orderdetail where MoId in (select MoId from mom_order where MoCode like 'KWL%')",
        "delete from mom_order where MoCode like 'KWL%'", "delete from mps_forecastdetail where ForecastId = 937001",
        "delete from mps_forecast where ForecastId = 937001",
        "delete from ex_orderdetail where id in (select id from ex_order where cCode like 'KWL%')",
        "delete from ex_order where cCode like 'KWL%'",
        "delete from OM_MODetails where MOID in (select MOID from OM_MOMain where cCode like 'KWL%')",
        "delete from OM_MOMain where cCode like 'KWL%'"})
    exec(QString::fromUtf8(sql));
  switch (kind) {
    case 0:
      exec(QStringLiteral("insert into SO_SOMain (ID, cSOCode, dDate) values (937001, 'KWL1', '2026-06-01')"));
      // The two open lines of KW34P1 add up to one listed row: (4 - 1) + (2 - 0) = 5. The third
      // line has a closer, so the open listing must leave out its 9 of KW34P2.
      exec(
          QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, iFHQuantity, cSCloser) "
                         "values (937001, 'KWL1', 1, 'KW34P1', 4, 1, null), (937001, 'KWL1', 2, 'KW34P1', 2, 0, null), "
                         "(937001, 'KWL1', 3, 'KW34P2', 9, 0, 'c')"));
      break;
    case 1:
      exec(QStringLiteral("insert into mom_order (MoCode, CreateDate) values ('KWL1', '2026-06-01')"));
      // The insert names no MoId for the order, so the line reads it back by the order code.
      // Ordered 6 less 1 already received leaves 5.
      exec(
          QStringLiteral("insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, QualifiedInQty) select MoId, 1, "
                         "'KW34P1', 6, 1 from mom_order where MoCode = 'KWL1'"));
      exec(QStringLiteral(
          "insert into mom_morder (MoDId, StartDate) select d.MoDId, '2026-06-02' from mom_orderdetail d "
          "inner join mom_order m on m.MoId = d.MoId where m.MoCode = 'KWL1'"));
      break;
    case 2:
      exec(QStringLiteral(
          "insert into mps_forecast (ForecastId, FoCode, CreateDate) values (937001, 'KWL1', '2026-06-01')"));
      // Only the line with status 1 is expected in the listing; the one with status 4, for the
      // other product, must not appear. The part ids 934001 and 934002 are the fixture's kP1 and
      // kP2.
      exec(
          QStringLiteral("insert into mps_forecastdetail (ForecastDId, ForecastId, PartId, FQty, Status) values "
                         "(9370011, 937001, 934001, 5, 1), (9370012, 937001, 934002, 5, 4)"));
      break;
    case 3:
      exec(QStringLiteral("insert into ex_order (cCode, dDate) values ('KWL1', '2026-06-01')"));
      exec(
          QStringLiteral("insert into ex_orderdetail (id, iRowNo, cInvCode, iQuantity, iFHQuantity) select id, 1, "
                         "'KW34P1', 5, 0 from ex_order where cCode = 'KWL1'"));
      break;
    default:
      exec(QStringLiteral("insert into OM_MOMain (cCode, dDate) values ('KWL1', '2026-06-01')"));
      exec(QStringLiteral(
          "insert into OM_MODetails (MOID, cInvCode, iQuantity, iReceivedQty, iproducttype) select MOID, "
          "'KW34P1', 5, 0, 0 from OM_MOMain where cCode = 'KWL1'"));
      break;
  }
  // The filter mixes the close state with an ordinary condition on the order code. The state has
  // to come back in closeState, while the code condition stays in the SQL.
  const kitwatch::OrderListing listing =
      kitwatch::orderListingSql(kind, QStringLiteral("(bClose = N'Open') And (cSoCode like N'KWL%')"), QString(), 2,
                                QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("All"));
  EXPECT_EQ(listing.closeState, QStringLiteral("Open"));
  // QString::replace changes the string in place, and the listing is const, so the test works on a
  // copy. The code condition becomes 1=1 inside and is applied outside instead, where cSoCode is a
  // column of the derived table. The text is cut before its "order by" so that it can stand as a
  // subquery.
  QString sql = listing.sql;
  // The filter's order-code item names the listing's column.
  EXPECT_EQ(rows(QStringLiteral("select cSoCode, cInvCode, Qty from (%1) x")
                     .arg(sql.replace(QStringLiteral("cSoCode like N'KWL%'"), QStringLiteral("1=1"))
                              .section(QStringLiteral("  order by"), 0, 0))
                     .replace(QStringLiteral(" 1=1) x"), QStringLiteral(" 1=1) x")) +
                 QStringLiteral(" where cSoCode like 'KWL%'")),
            QStringLiteral("KWL1|KW34P1|5.00"));
}

INSTANTIATE_TEST_SUITE_P(Kitting, OrderListing, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

// Every listed row says whether nothing can be reserved for it: a closed
// line of its product or a closed order marks it (bClosed 1), whatever close
// state the filter chose.
TEST_F(KitFixture, AListedRowOfAClosedLineOrOrderIsMarkedClosed) {
  // KWC1 has an open header with one open line and one closed line. KWC2 has a closed header, but
  // its line carries no closer. This tells the two causes of bClosed apart. The deletes come first
  // so that a repeated run does not find its own old rows.
  for (const char* sql :
       {"delete from SO_SODetails where cSOCode like 'KWC%'", "delete from SO_SOMain where cSOCode like 'KWC%'",
        "insert into SO_SOMain (ID, cSOCode, dDate, cCloser) values (937201, 'KWC1', '2026-06-01', null), "
        "(937202, 'KWC2', '2026-06-01', 'x')",
        "insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, iFHQuantity, cSCloser) values "
        "(937201, 'KWC1', 1, 'KW34P1', 4, 0, null), (937201, 'KWC1', 2, 'KW34P2', 2, 0, 'c'), "
        "(937202, 'KWC2', 1, 'KW34P1', 3, 0, null)"})
    exec(QString::fromUtf8(sql));
  // The last field of a listed row is bClosed. The Open filter looks at the line's closer only:
  // KWC2 is still listed, though marked 1 for its closed header, and for the same reason it is
  // absent under Closed. An empty filter lists the same rows as All.
  struct Case {
    const char* filter;
    const char* listed;
  } const cases[] = {
      {"(bClose = N'All')", "KWC1|KW34P1|0\nKWC1|KW34P2|1\nKWC2|KW34P1|1"},
      {"(bClose = N'Closed')", "KWC1|KW34P2|1"},
      {"(bClose = N'Open')", "KWC1|KW34P1|0\nKWC2|KW34P1|1"},
      {"", "KWC1|KW34P1|0\nKWC1|KW34P2|1\nKWC2|KW34P1|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const kitwatch::OrderListing listing =
        kitwatch::orderListingSql(0, QString::fromUtf8(c.filter), QString(), 2, QStringLiteral("Open"),
                                  QStringLiteral("Closed"), QStringLiteral("All"));
    // The filters name no order code, so the outer condition keeps other orders in the database
    // out of the comparison. Sorting also happens outside, since the listing's own "order by" is
    // cut off.
    EXPECT_EQ(rows(QStringLiteral("select cSoCode, cInvCode, bClosed from (%1) x where cSoCode like 'KWC%' order by "
                                  "cSoCode, cInvCode")
                       .arg(listing.sql.section(QStringLiteral("  order by"), 0, 0))),
              QString::fromUtf8(c.listed));
  }
}

// The production plan chooses the sales orders listed: an order line whose
// plan has several lines is listed once, with its own open quantity, and an
// order without a plan in that state is not listed.
TEST_F(KitFixture, APlanOfSeveralLinesListsItsOrderOnce) {
  // KWP1 has a plan in state 1 with two lines, on L1 and L2; KWP2 has a plan in state 0 with one
  // line on L1. Plan tables are emptied by id, order tables by code.
  for (const char* sql :
       {"delete from SO_SODetails where cSOCode like 'KWP%'", "delete from SO_SOMain where cSOCode like 'KWP%'",
        "delete from zr_rb_product_plans where id in (937101, 937102)",
        "delete from zr_rb_product_plan where id in (937101, 937102)",
        "insert into SO_SOMain (ID, cSOCode, dDate) values (937101, 'KWP1', '2026-06-01'), (937102, 'KWP2', "
        "'2026-06-01')",
        "insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, iFHQuantity) values "
        "(937101, 'KWP1', 1, 'KW34P1', 4, 1), (937102, 'KWP2', 1, 'KW34P1', 7, 0)",
        "insert into zr_rb_product_plan (id, csocode, cinvcode, borderstate) values (937101, 'KWP1', 'KW34P1', '1'), "
        "(937102, 'KWP2', 'KW34P1', '0')",
        "insert into zr_rb_product_plans (autoid, id, dplanstartdate, csocode, cinvcode, clinecode) values "
        "(9371011, 937101, '2026-06-02', 'KWP1', 'KW34P1', 'L1'), (9371012, 937101, '2026-06-05', 'KWP1', 'KW34P1', "
        "'L2'), "
        "(9371021, 937102, '2026-06-02', 'KWP2', 'KW34P1', 'L1')"})
    exec(QString::fromUtf8(sql));
  struct Case {
    const char* plan;
    const char* listed;
  };
  // KWP1 has 4 - 1 = 3 open. Joined plainly to its two plan lines it would show up twice or as 6,
  // so 3.00 proves that the plan only selects. The date range takes in the lines of June 2 and not
  // KWP1's second one of June 5; one matching line is enough to list the order.
  const Case cases[] = {
      {"(zr_rb_product_plan.borderstate = N'1')", "KWP1|KW34P1|3.00"},
      {"(zr_rb_product_plans.clinecode = N'L1')", "KWP1|KW34P1|3.00\nKWP2|KW34P1|7.00"},
      {"((Ps.dplanstartdate >= N'2026-06-01') And (Ps.dplanstartdate <= N'2026-06-03'))",
       "KWP1|KW34P1|3.00\nKWP2|KW34P1|7.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    // The plan condition travels as the last argument, apart from the order filter, which is empty
    // here. The text "state" is what okClickConditions returns as lineMarker when a plan state is
    // chosen; the listings without a plan condition pass an empty string there.
    const kitwatch::OrderListing listing =
        kitwatch::orderListingSql(0, QString(), QStringLiteral("state"), 2, QStringLiteral("Open"),
                                  QStringLiteral("Closed"), QStringLiteral("All"), QString::fromUtf8(c.plan));
    EXPECT_EQ(
        rows(QStringLiteral("select cSoCode, cInvCode, Qty from (%1) x where cSoCode like 'KWP%' order by cSoCode")
                 .arg(listing.sql.section(QStringLiteral("  order by"), 0, 0))),
        QString::fromUtf8(c.listed));
  }
}

// The close term leaves the filter together with the "And" that joined it, so filterWhere is just
// "(a = 1)". In the SQL it returns as a test on the line's closer, where non-empty means closed.
TEST(OrderListingSql, TakesTheCloseStateOutOfTheFilter) {
  const kitwatch::OrderListing l =
      kitwatch::orderListingSql(3, QStringLiteral("(a = 1) And (bClose = N'Closed')"), QString(), 2,
                                QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("All"));
  EXPECT_EQ(l.closeState, QStringLiteral("Closed"));
  EXPECT_EQ(l.filterWhere, QStringLiteral("(a = 1)"));
  EXPECT_TRUE(l.sql.contains(QStringLiteral(" and (a = 1) And (ISNULL(ex_orderdetailQL.clinecloser,'')<>'')")));
  // Without a close term the state stays empty; it is not turned into the word for All.
  EXPECT_EQ(kitwatch::orderListingSql(3, QString(), QString(), 2, QStringLiteral("Open"), QStringLiteral("Closed"),
                                      QStringLiteral("All"))
                .closeState,
            QString());
}

}  // namespace
}  // namespace kittest
