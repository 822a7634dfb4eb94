// Typing a quantity or pieces into a stock row of the stock search form, its
// refusals in their order, the arithmetic with and without a rate, the two
// ways of clearing, and a failing statement: all of a change rolled back,
// the clerk told, both lists loaded again from the tables.

#include "frm_search_stock_support.h"

#include "host/services/core/host_helper_service.h"
#include "issuedesk/mod_main.h"
#include "platform/db/fault_switch.h"
#include "support/clerk_language.h"

namespace issuedesktest {
namespace {

// Works on rows written straight into the work tables and checks that an accepted change moves its
// figures together: the stock row's own amount, the occupation shown by every row of the same
// stock line, and the demand row's open amount, in the tables and in the lists. A test sets up a
// small run, loads the form hidden over it, acts through a grid cell or a button, then reads both
// sides back. Tests that load a run more than once drop the form and delete its rows in between,
// because the same ids are written again.
class SearchStockEdits : public SearchFormFixture {
 protected:
  // One demand row (to issue 10, 5 pieces) and a ticked stock row holding 4
  // (2 pieces) of line 600, listed again under a second demand row.
  issuedesk::SearchStockForm& allocated(const char* item, double rate) {
    issuedesk::frmRefer* form = openWithItems(0);
    EXPECT_NE(form, nullptr);
    // The figures depend on each other: 10 to issue less the 4 allocated leaves 6 open, and 5
    // pieces less 2 leave 3. Change one and the others must follow, or the expected values in the
    // tests no longer add up.
    demand(1, item, 10, 5, 6, 3);
    demand(2, item, 3, 0, 3, 0);
    stockRow(1, 1, 600, item, 20, 8, rate, 4, 2, 4, 2);
    // Nothing is allocated here, yet the occupation is 4/2 as in row 1, because it belongs to the
    // stock line and not to the single row.
    stockRow(2, 2, 600, item, 20, 8, rate, 4, 2, 0, 0);
    return loadForm(*form);
  }
  QString cellText(int stockId, const char* column) {
    // A stock row that is not listed has grid row 0, so this would read the heading row.
    return right().TextMatrix(rowOf(right(), stockId), right().GetColIndex(QString::fromLatin1(column)));
  }
};

// Some values break two rules at once and so fix the order: "abc" in the unticked row gets the
// tick message, and -3 pieces without a rate get the rate message rather than the one about
// positive numbers.
TEST_F(SearchStockEdits, RefusalsComeInTheirOrderAndPutTheFormerValueBack) {
  const struct Case {
    const char* what;
    int stockId;  // 2 is not ticked
    const char* column;
    const char* typed;
    double rate;
    const char* message;  // the key of the refusal
  } cases[] = {
      {"not ticked", 2, "qty_cksl", "abc", 2, issuedesk::kTickRowFirst},
      {"no number", 1, "qty_cksl", "abc", 2, issuedesk::kNotNumeric},
      {"below nothing", 1, "qty_cksl", "-1", 2, issuedesk::kOnlyPositive},
      // Free of the line 20 - 4, plus the row's own 4.
      {"more than free and own", 1, "qty_cksl", "20.01", 2, issuedesk::kAboveAvailable},
      {"pieces without a rate", 1, "qty_ckjs", "-3", 0, issuedesk::kNoRateNoPieces},
      {"pieces below nothing", 1, "qty_ckjs", "-3", 2, issuedesk::kOnlyPositive},
      {"pieces above free and own", 1, "qty_ckjs", "8.5", 2, issuedesk::kAboveAvailable},
  };
  // The limit for pieces in the last case is worked out like the one for quantities: 8 - 2
  // occupied + 2 of the row's own = 8, so 8.5 is refused.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    allocated(k.rate == 0 ? "I0" : "I1", k.rate);
    const QString before = cellText(k.stockId, k.column);
    // Messages pile up over the rounds, so only those after this mark count. The comparison with a
    // list of one also shows that a refused value is answered once, by the first rule it breaks.
    const qsizetype shown = script_.messages().size();
    type(k.stockId, k.column, QString::fromLatin1(k.typed));
    EXPECT_EQ(script_.messages().mid(shown), QStringList{issuedesk::ClerkText(k.message)});
    EXPECT_EQ(cellText(k.stockId, k.column), before);
    EXPECT_EQ(stockInTable(1), QStringLiteral("4/2 4/2"));
    EXPECT_EQ(demandInTable(1), QStringLiteral("6/3"));
    EXPECT_EQ(script_.calls().back().style, 64);
    // The form goes before the rows it was loaded from; the next round then writes stock and
    // demand rows 1 and 2 afresh.
    search_.reset();
    exec(QStringLiteral("delete from MaterialOut_SubTable_Stock where userid = ?"), {instance()});
    exec(QStringLiteral("delete from MaterialOut_Current where userid = ?"), {instance()});
  }
}

// An English-speaking clerk reads the refusals of the stock rows in English.
TEST_F(SearchStockEdits, RefusalsComeInTheClerksLanguage) {
  // Must be in place before the form is opened and stay alive until the messages are read, so it
  // is a local of the whole test.
  const testsupport::ClerkLanguage english("en-us");
  allocated("I1", 2);
  const qsizetype shown = script_.messages().size();
  type(2, "qty_cksl", QStringLiteral("1"));
  type(1, "qty_cksl", QStringLiteral("abc"));
  type(1, "qty_cksl", QStringLiteral("-1"));
  type(1, "qty_cksl", QStringLiteral("20.01"));
  EXPECT_EQ(script_.messages().mid(shown),
            (QStringList{QStringLiteral("Please tick this stock line first!"),
                         QStringLiteral("The value entered is not valid: it must be a number!"),
                         QStringLiteral("Only a positive number can be entered!"),
                         QStringLiteral("The value entered may not exceed the available quantity!")}));
  EXPECT_EQ(cellText(1, "qty_cksl"), QStringLiteral("4"));
}

// The upper limit is the stock available, not the demand: 20 is taken though only 6 are open,
// which leaves 6 - (20 - 4) = -10. Typing 0 gives the row's 4 back and leaves 10 open. The 3 open
// pieces stay in both rounds, as there is no rate to convert with.
TEST_F(SearchStockEdits, TheEdgesOfWhatMayBeTypedAreTaken) {
  // Exactly free plus own, and 0.
  for (const char* typed : {"20", "0"}) {
    SCOPED_TRACE(typed);
    allocated("I0", 0);
    type(1, "qty_cksl", QString::fromLatin1(typed));
    EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(u'\n').toStdString();
    const double q = QString::fromLatin1(typed).toDouble();
    EXPECT_DOUBLE_EQ(number(right(), rowOf(right(), 1), "qty_cksl"), q);
    EXPECT_EQ(demandInTable(1), QStringLiteral("%1/3").arg(6 - (q - 4)));
    expectListsMatchTables();
    search_.reset();
    exec(QStringLiteral("delete from MaterialOut_SubTable_Stock where userid = ?"), {instance()});
    exec(QStringLiteral("delete from MaterialOut_Current where userid = ?"), {instance()});
  }
}

TEST_F(SearchStockEdits, AQuantityWithARateMovesPiecesAndTheOccupationFollowsTheCells) {
  allocated("I1", 2);
  // Old 4, typed 10: open falls by 6; pieces by 5 - 2; the row shows 5
  // pieces; occupation 4 + 6 = 10, occupied pieces 10 / 2.
  type(1, "qty_cksl", QStringLiteral("10"));
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(u'\n').toStdString();
  EXPECT_EQ(stockInTable(1), QStringLiteral("10/5 10/5"));
  // Row 2 keeps its own 0/0; just the occupation of the shared line moves from 4/2 to 10/5.
  EXPECT_EQ(stockInTable(2), QStringLiteral("0/0 10/5")) << "every row of the line in the table";
  EXPECT_EQ(stockInList(2), QStringLiteral("0/0 10/5")) << "and every listed row";
  EXPECT_EQ(demandInTable(1), QStringLiteral("0/0"));
  expectListsMatchTables();

  // Pieces typed: 3 pieces are 6; the occupation is the pieces times the rate.
  type(1, "qty_ckjs", QStringLiteral("3"));
  EXPECT_EQ(stockInTable(1), QStringLiteral("6/3 6/3"));
  // The allocation drops from 10/5 to 6/3, so 4/2 returns to a demand row that had nothing open.
  EXPECT_EQ(demandInTable(1), QStringLiteral("4/2"));
  expectListsMatchTables();
}

TEST_F(SearchStockEdits, AQuantityWithoutARateLeavesPieces) {
  allocated("I0", 0);
  type(1, "qty_cksl", QStringLiteral("7.5"));
  EXPECT_EQ(stockInTable(1), QStringLiteral("7.5/2 7.5/2"));
  // The quantity grew by 7.5 - 4 = 3.5, so 6 - 3.5 = 2.5 stays open; without a rate the 3 open
  // pieces are not touched.
  EXPECT_EQ(demandInTable(1), QStringLiteral("2.5/3"));
  expectListsMatchTables();
}

TEST_F(SearchStockEdits, ClearingOneDemandRowGivesBackOnlyItsAllocation) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I0", 10, 0, 10, 0);
  demand(2, "I0", 5, 0, 5, 0);
  stockRow(1, 1, 610, "I0", 20, 0, 0);
  stockRow(2, 2, 610, "I0", 20, 0, 0);
  stockRow(3, 1, 611, "I0", 3, 0, 0);
  issuedesk::SearchStockForm& f = loadForm(*form);
  f.btnSelClick();
  EXPECT_EQ(stockInTable(1), QStringLiteral("10/0 15/0"));
  EXPECT_EQ(stockInTable(2), QStringLiteral("5/0 15/0"));

  // The click limits the clearing to demand row 1. With no demand row clicked the same button
  // clears all of them, as the next test shows.
  clickDemand(1);
  f.btnUnSelClick();
  EXPECT_EQ(stockInTable(1), QStringLiteral("0/0 5/0"));
  EXPECT_EQ(stockInTable(2), QStringLiteral("5/0 5/0")) << "the other demand row keeps its allocation";
  EXPECT_EQ(stockInTable(3), QStringLiteral("0/0 0/0"));
  EXPECT_EQ(demandInTable(1), QStringLiteral("10/0"));
  EXPECT_EQ(demandInTable(2), QStringLiteral("0/0"));
  EXPECT_TRUE(cellText(1, "selcol").isEmpty());
  // Stock rows the right list does not show are passed over here, so this does not replace the
  // table checks above.
  expectListsMatchTables();

  // A demand row without stock rows: clearing changes nothing.
  exec(QStringLiteral("insert into MaterialOut_SubTable_Stock (userid, id, cinvcode, qty_cksl, qty_sub) values (?, 3, "
                      "?, 1, 1)"),
       {instance(), c("I0")});
  // The row was inserted behind the loaded form, so the lists have to be read again before it can
  // be clicked.
  f.InitData();
  clickDemand(3);
  EXPECT_EQ(right().rows(), 1);
  f.btnUnSelClick();
  EXPECT_EQ(stockInTable(2), QStringLiteral("5/0 5/0"));
}

TEST_F(SearchStockEdits, ClearingAllRowsResetsEveryListedRowAndEveryDemandRow) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I1", 10, 4, 10, 4);
  demand(2, "I1", 5, 2, 5, 2);
  stockRow(1, 1, 620, "I1", 8, 4, 2.5);
  stockRow(2, 2, 620, "I1", 8, 4, 2.5);
  issuedesk::SearchStockForm& f = loadForm(*form);
  f.btnSelClick();
  // Demand row 1 takes the whole 8, which is 8 / 2.5 = 3.2 pieces, and leaves nothing of the line
  // for demand row 2.
  EXPECT_EQ(stockInTable(2), QStringLiteral("0/0 8/3.2"));
  f.btnUnSelClick();
  for (int id : {1, 2}) EXPECT_EQ(stockInTable(id), QStringLiteral("0/0 0/0")) << id;
  EXPECT_EQ(demandInTable(1), QStringLiteral("10/4"));
  EXPECT_EQ(demandInTable(2), QStringLiteral("5/2"));
  expectListsMatchTables();
}

TEST_F(SearchStockEdits, AFailingStatementRollsTheWholeChangeBackAndReloadsBothLists) {
  const struct Case {
    const char* what;
    int statements;  // how many the change runs
    std::function<void()> change;
  } cases[] = {
      {"tick", 3, [this] { tick(2, true); }},
      {"typed quantity", 3, [this] { type(1, "qty_cksl", QStringLiteral("9")); }},
      {"clearing", 4, [this] { searchForm().btnUnSelClick(); }},
      {"select-all", 3, [this] { searchForm().btnSelClick(); }},
      {"allocate-all", 1, [this] { searchForm().btnMakeVouchClick(); }},
  };
  for (const Case& k : cases) {
    // Each statement of a change fails once, in its own round on a fresh run, so a rollback is
    // needed after 0, 1, 2 or more statements that went through. The count in the table must
    // follow the form: if it is too high the fault never fires, if too low the last statements go
    // untested.
    for (int n = 1; n <= k.statements; ++n) {
      SCOPED_TRACE(QStringLiteral("%1, statement %2").arg(QString::fromLatin1(k.what)).arg(n).toStdString());
      allocated("I1", 2);
      const QString before =
          stockInTable(1) + u' ' + stockInTable(2) + u' ' + demandInTable(1) + u' ' + demandInTable(2);
      const qsizetype shown = script_.messages().size();
      {
        // Set up after the run is written and gone before the checks query the tables, so the
        // counting starts with the first statement of the change itself.
        db::testing::StatementFault fault(n);
        k.change();
        EXPECT_TRUE(fault.fired());
      }
      EXPECT_EQ(stockInTable(1) + u' ' + stockInTable(2) + u' ' + demandInTable(1) + u' ' + demandInTable(2), before);
      EXPECT_EQ(script_.messages().size(), shown + 1) << "the clerk is told";
      expectListsMatchTables();
      search_.reset();
      exec(QStringLiteral("delete from MaterialOut_SubTable_Stock where userid = ?"), {instance()});
      exec(QStringLiteral("delete from MaterialOut_Current where userid = ?"), {instance()});
    }
  }
}

}  // namespace
}  // namespace issuedesktest
