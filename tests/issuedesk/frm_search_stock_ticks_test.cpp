// Ticking stock rows on the stock search form: the tick table by conversion
// group, the occupation on every listed row of a stock line, untick, and
// select-all through the tick handler; lists and work tables agree after
// each step.

#include "frm_search_stock_support.h"

#include "support/clerk_language.h"

namespace issuedesktest {
namespace {

class SearchStockTicks : public SearchFormFixture {};

TEST_F(SearchStockTicks, ATickTakesWhatIsFreeUpToWhatIsNeededNeverBelowNothing) {
  // The first four numbers are the input, the last three the expected result. Free is fava minus
  // yzsl; the take is the smaller of free and need but at least 0, and open is need minus take.
  // With fava 5, yzsl 7 and need 3, free is -2, so the take is 0 and open stays 3. Pieces are take
  // divided by rate: 10 / 2.5 = 4.
  const struct Case {
    const char* what;
    const char* item;
    double fava, yzsl, need, rate;
    double take, open, pieces;
  } cases[] = {
      {"free 10, need 4", "I0", 10, 0, 4, 0, 4, 0, 0},
      {"free 4, need 10", "I0", 4, 0, 10, 0, 4, 6, 0},
      {"free equal to need", "I0", 7, 0, 7, 0, 7, 0, 0},
      {"free 0: fully taken by others", "I0", 5, 5, 3, 0, 0, 3, 0},
      {"need 0", "I0", 5, 0, 0, 0, 0, 0, 0},
      {"less than nothing free", "I0", 5, 7, 3, 0, 0, 3, 0},
      {"fixed rate 2.5, take 10", "I1", 20, 0, 10, 2.5, 10, 0, 4},
      {"floating rate 4", "I2", 6, 0, 10, 4, 6, 4, 1.5},
      {"a rate that rounds to 0", "I1", 20, 0, 10, 0.00001, 10, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    issuedesk::frmRefer* form = openWithItems(0);
    ASSERT_NE(form, nullptr);
    // The demand starts with 8 pieces whatever the quantity, so js_sub shows by itself whether the
    // tick moved pieces: 8 - 4 = 4 at rate 2.5, still 8 for I0.
    demand(1, k.item, k.need, 8, k.need, 8);
    stockRow(1, 1, 501, k.item, k.fava, 8, k.rate, k.yzsl, k.yzsl / 2);
    loadForm(*form);
    tick(1, true);
    EXPECT_EQ(script_.messages(), QStringList());
    EXPECT_DOUBLE_EQ(number(right(), rowOf(right(), 1), "qty_cksl"), k.take);
    // The take is added to the occupation already there; an over-occupied row keeps its 7 and is
    // not cut back to fava's 5.
    EXPECT_DOUBLE_EQ(number(right(), rowOf(right(), 1), "qty_yzsl"), k.yzsl + k.take);
    EXPECT_DOUBLE_EQ(number(left(), 1, "qty_sub"), k.open);
    const bool converts = QString::fromLatin1(k.item) != QLatin1String("I0");
    EXPECT_DOUBLE_EQ(number(right(), rowOf(right(), 1), "qty_ckjs"), k.pieces);
    EXPECT_DOUBLE_EQ(number(left(), 1, "js_sub"), converts ? 8 - k.pieces : 8) << "pieces move only with a rate";
    EXPECT_EQ(right().TextMatrix(rowOf(right(), 1), right().GetColIndex(QStringLiteral("selcol"))),
              QStringLiteral("Y"));
    expectListsMatchTables();
    // The next case uses demand row 1 and stock row 1 again, so the form is dropped and this
    // userid's rows leave both work tables first.
    search_.reset();
    exec(QStringLiteral("delete from MaterialOut_SubTable_Stock where userid = ?"), {instance()});
    exec(QStringLiteral("delete from MaterialOut_Current where userid = ?"), {instance()});
  }
}

TEST_F(SearchStockTicks, AnItemWithoutAGroupMovesNothingButIsWrittenAsItStands) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "IN", 5, 0, 5, 0);
  stockRow(1, 1, 501, "IN", 9, 0, 0);
  // The updates below must come after the load; otherwise the list would read the changed values
  // and agree with the tables from the start.
  loadForm(*form);
  // The table says something else than the list: the tick writes what the list shows.
  exec(QStringLiteral("update MaterialOut_Current set qty_yzsl = 3 where userid = ?"), {instance()});
  exec(QStringLiteral("update MaterialOut_SubTable_Stock set qty_sub = 1 where userid = ?"), {instance()});
  tick(1, true);
  // The first pair is the row's own take as quantity/pieces, the second the occupation of its
  // stock line. The 1 and the 3 written above give way to the list's zeros.
  EXPECT_EQ(stockInTable(1), QStringLiteral("0/0 0/0"));
  EXPECT_EQ(demandInTable(1), QStringLiteral("5/0"));
  expectListsMatchTables();
}

TEST_F(SearchStockTicks, AStockRowWhoseDemandRowIsNotListedIsRefusedInTheClerksLanguage) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I0", 5, 0, 5, 0);
  // Demand row 9 is not created, while the stock row itself is listed, as the check after the load
  // makes sure; so the refusal is about the demand row alone.
  stockRow(1, 9, 501, "I0", 8, 0, 0);
  loadForm(*form);
  ASSERT_GT(rowOf(right(), 1), 0);
  struct Case {
    const char* language;
    const char16_t* message;
  };
  testsupport::ClerkLanguage language;
  for (const Case& k :
       {Case{"zh-cn", u"库存行 1 的需求行 9 不在需求列表中。"}, Case{"zh-tw", u"庫存行 1 的需求行 9 不在需求列表中。"},
        Case{"en-us", u"The demand row 9 of the stock row 1 is not in the demand list."}}) {
    SCOPED_TRACE(k.language);
    language.set(k.language);
    tick(1, true);
    // Messages pile up over the three languages, hence the last one. value() gives an empty string
    // for index -1, so a tick without a message fails the comparison and does not read outside the
    // list.
    EXPECT_EQ(script_.messages().value(script_.messages().size() - 1), QString::fromUtf16(k.message));
    // Nothing of the tick is kept.
    EXPECT_EQ(stockInTable(1), QStringLiteral("0/0 0/0"));
    EXPECT_EQ(demandInTable(1), QStringLiteral("5/0"));
  }
}

TEST_F(SearchStockTicks, OneStockLineUnderTwoDemandRowsCarriesOneOccupationOnEveryListedRow) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I0", 5, 0, 5, 0);
  demand(2, "I0", 6, 0, 6, 0);
  stockRow(1, 1, 700, "I0", 8, 0, 0);
  stockRow(2, 2, 700, "I0", 8, 0, 0);
  loadForm(*form);
  tick(1, true);
  EXPECT_EQ(stockInList(2), QStringLiteral("0/0 5/0")) << "the other listed row of the line shows the occupation";
  tick(2, true);
  EXPECT_EQ(stockInList(1), QStringLiteral("5/0 8/0"));
  EXPECT_EQ(stockInList(2), QStringLiteral("3/0 8/0"));
  EXPECT_EQ(demandInList(2), QStringLiteral("3/0"));
  expectListsMatchTables();

  // Untick gives back exactly what the row held.
  tick(1, false);
  // Only row 1's own 5 goes back: the occupation drops from 8 to the 3 that row 2 still holds.
  EXPECT_EQ(stockInList(1), QStringLiteral("0/0 3/0"));
  EXPECT_EQ(stockInList(2), QStringLiteral("3/0 3/0"));
  EXPECT_EQ(demandInList(1), QStringLiteral("5/0"));
  expectListsMatchTables();
  // Unticking a row that holds nothing changes nothing.
  tick(1, false);
  EXPECT_EQ(stockInList(1), QStringLiteral("0/0 3/0"));
  EXPECT_EQ(demandInTable(1), QStringLiteral("5/0"));
}

TEST_F(SearchStockTicks, TickThenUntickReturnsEverythingWithPieces) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I1", 10, 4, 10, 4);
  // Of the 7.5, 1 is occupied beforehand, so 6.5 is taken, or 6.5 / 2.5 = 2.6 pieces. The
  // occupation grows to 7.5/3 and the demand falls to 3.5/1.4. Untick must leave the earlier 1/0.4
  // in place.
  stockRow(1, 1, 800, "I1", 7.5, 3, 2.5, 1, 0.4);
  loadForm(*form);
  tick(1, true);
  EXPECT_EQ(stockInTable(1), QStringLiteral("6.5/2.6 7.5/3"));
  EXPECT_EQ(demandInTable(1), QStringLiteral("3.5/1.4"));
  tick(1, false);
  EXPECT_EQ(stockInTable(1), QStringLiteral("0/0 1/0.4"));
  EXPECT_EQ(demandInTable(1), QStringLiteral("10/4"));
  expectListsMatchTables();
}

TEST_F(SearchStockTicks, SelectAllTicksWhatIsUntickedThroughTheTickAndLeavesTheListsMode) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I0", 5, 0, 5, 0);
  demand(2, "I0", 6, 0, 6, 0);
  stockRow(1, 1, 901, "I0", 3, 0, 0);
  stockRow(2, 1, 902, "I0", 4, 0, 0);
  stockRow(3, 2, 902, "I0", 4, 0, 0);
  stockRow(4, 2, 903, "I0", 9, 0, 0);
  issuedesk::SearchStockForm& f = loadForm(*form);
  EXPECT_TRUE(f.bRightAll());

  // After a demand-row click only that row's stock rows are ticked.
  clickDemand(2);
  EXPECT_FALSE(f.bRightAll());
  EXPECT_EQ(right().rows() - 1, 2);
  f.btnSelClick();
  EXPECT_FALSE(f.bRightAll()) << "select-all leaves the list's mode";
  EXPECT_EQ(stockInTable(3), QStringLiteral("4/0 4/0"));
  EXPECT_EQ(stockInTable(4), QStringLiteral("2/0 2/0"));
  EXPECT_EQ(stockInTable(1), QStringLiteral("0/0 0/0"));
  EXPECT_EQ(demandInTable(2), QStringLiteral("0/0"));

  // Every row: the rows already ticked are passed over.
  f.InitData();
  EXPECT_TRUE(f.bRightAll());
  f.btnSelClick();
  EXPECT_EQ(stockInTable(1), QStringLiteral("3/0 3/0"));
  EXPECT_EQ(stockInTable(2), QStringLiteral("0/0 4/0")) << "line 902 is taken by demand row 2";
  EXPECT_EQ(demandInTable(1), QStringLiteral("2/0"));
  expectListsMatchTables();
  const QString before = stockInTable(1) + stockInTable(2) + stockInTable(3) + stockInTable(4);
  f.btnSelClick();
  EXPECT_EQ(stockInTable(1) + stockInTable(2) + stockInTable(3) + stockInTable(4), before)
      << "all ticked: nothing more is allocated";
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(u'\n').toStdString();
}

}  // namespace
}  // namespace issuedesktest
