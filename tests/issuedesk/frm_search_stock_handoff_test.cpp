// The stock search form end to end on the demo account's orders: search,
// allocate-all and hand-off in the four modes (the refer form gets one
// result line per allocated stock row); a failing result procedure hands
// nothing over and keeps the form open; the formats of the lists, where the
// name rules come after the captions; the rate columns of single-unit items
// and the tick of rows that arrive holding an allocation.

#include "frm_search_stock_support.h"

#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/fault_switch.h"
#include "platform/values/format.h"

#include <QLineEdit>

namespace issuedesktest {
namespace {

// Drives the form over real component lines from search to hand-off, and over small hand-written
// runs for messages, empty lists and formats. In the end-to-end tests the ticked lines of the
// refer form are searched into the work tables, allocate-all fills them, and OK turns each
// allocated stock row into a result line in the refer form. The work tables are the yardstick:
// expected counts are read from them, not written down, since they depend on the demo stock. The
// form is reached through search_, so a pointer to it must not be used after search_ is reset.
class SearchStockHandOff : public SearchFormFixture {
 protected:
  // The refer form of `mode` with the first lines of the demo orders ticked
  // and searched, the form loaded hidden.
  issuedesk::SearchStockForm* searched(int mode, int lines) {
    // A null result means that the refer form did not open or the search form was not loaded;
    // callers assert on it before going on.
    issuedesk::frmRefer* form = open(mode);
    if (!form) return nullptr;
    session().g_oRefer->setAppendCondition(QStringLiteral("N'1'"));
    form->grid().Getckck()->setText(QStringLiteral("01"));
    form->state().sCkck = QString();
    const QStringList keys = stockedKeys(mode, lines);
    std::vector<Row> rows;
    // Each line asks for 6 with 6 still open and no pieces, so whatever ends up allocated comes
    // from allocate-all.
    for (const QString& key : keys) rows.push_back(line(mode, key, "6", "0", "6", "0"));
    form->grid().SetBodyDom(QVariant::fromValue(components(mode, rows).document()));
    search_ = std::make_unique<issuedesk::ReferStockSearch>(form->state());
    // With true the search loads the form without showing it, so no dialog answer has to be
    // scripted.
    EXPECT_TRUE(search_->plss(true));
    auto* f = dynamic_cast<issuedesk::SearchStockForm*>(&search_->form());
    return f && f->window() ? f : nullptr;
  }
  // The first `n` component lines whose item has free stock in another
  // warehouse than the line's own (which a transfer goes to).
  QStringList stockedKeys(int mode, int n) {
    const bool om = outsourcing(mode);
    // The first arg call fills %1 and the second fills %2 to %5 together. A line without a
    // warehouse is compared as '' because a comparison with null would drop it, and the order by
    // makes "the first n" the same lines on each run.
    db::Recordset rs =
        query(QStringLiteral("select top %1 v.%2 from %3 v where exists (select 1 from CurrentStock c "
                             "where c.cInvCode = v.%4 and c.cWhCode <> isnull(v.%5, '') and c.isotype = 0 "
                             "and c.iQuantity > 0) order by v.%2")
                  .arg(n)
                  .arg(keyColumn(mode), sourceView(mode), om ? QStringLiteral("cinvcode") : QStringLiteral("InvCode"),
                       om ? QStringLiteral("cwhcode") : QStringLiteral("WhCode")));
    QStringList keys;
    for (; !rs.Eof(); rs.MoveNext()) keys << rs.Fields(0).Value().toString();
    EXPECT_EQ(keys.size(), n) << "the demo account has stocked component lines";
    return keys;
  }
  int count(const QString& sql) {
    db::Recordset rs = query(sql, {instance()});
    return rs.Fields(0).Value().toInt();
  }
};

// Modes 2 and 3 are the transfers; their result lines alone carry a second warehouse in cwhcode1.
TEST_F(SearchStockHandOff, AllocateAllThenOkHandsOneResultLinePerAllocatedStockRowInEachMode) {
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    issuedesk::SearchStockForm* f = searched(mode, 4);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(left().rows() - 1, 4);
    EXPECT_TRUE(f->bRightAll());
    f->btnMakeVouchClick();
    EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(u'\n').toStdString();
    const int allocatedRows =
        count(QStringLiteral("select count(*) from MaterialOut_Current where userid = ? and qty_cksl > 0"));
    // Without this the later comparisons could hold with nothing allocated at all.
    EXPECT_GT(allocatedRows, 0) << "the demo stock serves some of the lines";
    expectListsMatchTables();
    // The right list ticks what holds an allocation.
    int ticked = 0;
    // Row 0 is the heading, so the count starts at 1.
    for (int r = 1; r < right().rows(); ++r)
      if (right().TextMatrix(r, right().GetColIndex(QStringLiteral("selcol"))) == QLatin1String("Y")) ++ticked;
    EXPECT_EQ(ticked, allocatedRows);

    issuedesk::frmRefer* form = openReferForm();
    // The hand-off adds to what the result list already holds, so the growth is checked and not
    // the total.
    const int before = form->grid().ResultList().rows() - 1;
    f->btnOkClick();
    EXPECT_EQ(form->grid().ResultList().rows() - 1, before + allocatedRows);
    EXPECT_EQ(form->state().iSearchOk, 1);
    // The form object still exists here and can be asked; it is its window that has gone.
    EXPECT_EQ(f->window(), nullptr) << "the hidden form is unloaded";
    const bool transfer = mode >= 2;
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from MaterialRecordOutList where userid = ? and cwhcode1 is not null")) > 0,
              transfer);
    const listdoc::ListDoc results(form->grid().GetResultDom(false));
    const QString key = keyColumn(mode);
    for (const QString& k : columnOf(results, key)) EXPECT_FALSE(k.isEmpty()) << "each line keeps its component line";
    // The search was built on this refer form's state, so it is dropped before the next mode opens
    // another one.
    search_.reset();
  }
}

TEST_F(SearchStockHandOff, AFailedResultProcedureHandsNothingOverAndKeepsTheFormOpen) {
  issuedesk::SearchStockForm* f = searched(0, 2);
  ASSERT_NE(f, nullptr);
  f->btnMakeVouchClick();
  issuedesk::frmRefer* form = openReferForm();
  const int before = form->grid().ResultList().rows();
  {
    // Picks the failing statement by a name in its text instead of by number, so the test does not
    // depend on how many statements OK runs before the result procedure.
    db::testing::StatementFault fault(QStringLiteral("prcMaterialOutWorkList"));
    f->btnOkClick();
    EXPECT_TRUE(fault.fired());
  }
  EXPECT_EQ(script_.messages().size(), 1);
  EXPECT_EQ(form->grid().ResultList().rows(), before);
  // The refer form learns of a finished search from this value, so it must stay 0 when no lines
  // were handed over.
  EXPECT_EQ(form->state().iSearchOk, 0);
  EXPECT_NE(f->window(), nullptr) << "the form stays open";
  // Exit: nothing reaches the refer form, the work tables keep the allocation.
  const int allocated =
      count(QStringLiteral("select count(*) from MaterialOut_Current where userid = ? and qty_cksl > 0"));
  f->btnExitClick();
  EXPECT_EQ(f->window(), nullptr);
  EXPECT_EQ(form->grid().ResultList().rows(), before);
  EXPECT_EQ(count(QStringLiteral("select count(*) from MaterialOut_Current where userid = ? and qty_cksl > 0")),
            allocated);
}

// A search that finds no stock for its lines says so before the window
// shows; one that finds some says nothing.
TEST_F(SearchStockHandOff, ASearchThatFindsNoStockSaysSo) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I0", 5, 0, 5, 0);
  demand(2, "I1", 2, 0, 2, 0);
  const QStringList noStock{QStringLiteral("所选子件行没有找到可用库存。")};
  // The round without stock has to come first, because the stock row added in the second one stays
  // in the table.
  for (const bool stocked : {false, true}) {
    SCOPED_TRACE(stocked);
    // Only demand row 2 gets stock. One line with stock is enough to keep the form silent, though
    // demand row 1 still has none.
    if (stocked) stockRow(1, 2, 501, "I1", 9, 0, 2.5);
    search_ = std::make_unique<issuedesk::ReferStockSearch>(form->state());
    const qsizetype before = script_.messages().size();
    QStringList toldBeforeTheWindow;
    // The answer runs while the window is open, so what it copies are the messages given before
    // that moment; the check after showModal then shows that none followed.
    script_.answerDialog(
        [&](QDialog&) {
          toldBeforeTheWindow = script_.messages().mid(before);
          return int(QDialog::Rejected);
        },
        QStringLiteral("frmSearchStock"));
    search_->form().showModal();
    EXPECT_EQ(toldBeforeTheWindow, stocked ? QStringList() : noStock);
    EXPECT_EQ(script_.messages().mid(before), toldBeforeTheWindow);
  }
}

TEST_F(SearchStockHandOff, NothingChosenRunsNoQueryAndLeavesBothListsEmpty) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I0", 5, 0, 5, 0);
  stockRow(1, 1, 501, "I0", 9, 0, 0);
  // Set before the form is loaded, because loading reads the lists under this condition. The
  // demand and stock row are in the tables all along, so the empty lists come from the condition
  // alone.
  session().g_oRefer->setAppendCondition(QStringLiteral(" 1=2 "));
  issuedesk::SearchStockForm& f = loadForm(*form);
  EXPECT_EQ(left().RecordCount(), 0);
  EXPECT_EQ(right().RecordCount(), 0);
  // An empty list still has its heading row, so rows() is 1 where RecordCount() is 0.
  EXPECT_EQ(left().rows(), 1);
  EXPECT_EQ(right().rows(), 1);
  session().g_oRefer->setAppendCondition(QStringLiteral("N'1'"));
  // The same form reads its lists again under the new condition; it does not have to be rebuilt.
  f.InitData();
  EXPECT_EQ(left().RecordCount(), 1);
  EXPECT_EQ(right().RecordCount(), 1);
}

TEST_F(SearchStockHandOff, CaptionFormatsComeFirstAndTheNameRulesLast) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I1", 5, 0, 5, 0);
  stockRow(1, 1, 501, "I1", 1234.5, 0, 2.5, 0, 0, 1234.5, 0);
  // An amount caption for demrate (no name rule: it shows "#,##0.00"), a
  // date caption for qty_cksl (the name rule gives it the quantity format after).
  exec(QStringLiteral("insert into aa_columndic_base (ckey, cfld, LocaleID, ccaption) values ('flkST11', 'demrate', "
                      "'zh-CN', ?), ('flkST11', 'qty_cksl', 'zh-CN', ?)"),
       {c("折算金额"), c("分配日期")});
  loadForm(*form);
  // The captions are needed just while the form loads. They are removed before the first ASSERT,
  // which could leave the test early and keep them in a dictionary that other tests read; the
  // test's own prefix in the captions spares the other entries.
  exec(QStringLiteral("delete from aa_columndic_base where ckey = 'flkST11' and ccaption in (?, ?)"),
       {c("折算金额"), c("分配日期")});
  auto account = session().g_oSys->GetAccount();
  ASSERT_NE(account, nullptr);
  auto* grid = dynamic_cast<host::VouchListWidget*>(&right());
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(u'\n').toStdString();
  // The grid counts its heading as row 0 and the model starts with the first data row, hence the 1
  // less.
  const int row = rowOf(right(), 1) - 1;
  EXPECT_EQ(grid->model().displayText(row, right().GetColIndex(QStringLiteral("demrate"))), QStringLiteral("2.50"));
  // Expected text is built with the account's own quantity format, so the check follows its
  // decimal places. If the caption rule came last, 1234.5 would be shown as a date.
  EXPECT_EQ(grid->model().displayText(row, right().GetColIndex(QStringLiteral("qty_cksl"))),
            values::format(1234.5, account->FormatQuanDecString()));
}

}  // namespace
}  // namespace issuedesktest

namespace issuedesktest {
namespace {

// Reads single cells of both lists as text, by row id and column name, to check what loading alone
// puts there.
class SearchStockLists : public SearchFormFixture {
 protected:
  QString leftCell(int id, const char* column) {
    return left().TextMatrix(rowOf(left(), id), left().GetColIndex(QString::fromLatin1(column)));
  }
  QString rightCell(int id, const char* column) {
    return right().TextMatrix(rowOf(right(), id), right().GetColIndex(QString::fromLatin1(column)));
  }
};

TEST_F(SearchStockLists, SingleUnitItemsShowNoRateAndAStockRowHoldingAnAllocationComesTicked) {
  issuedesk::frmRefer* form = openWithItems(0);
  ASSERT_NE(form, nullptr);
  demand(1, "I0", 5, 0, 5, 0);
  demand(2, "I1", 5, 2, 5, 2);
  exec(QStringLiteral("insert into MaterialOut_SubTable_Stock (userid, id, cinvcode, qty_cksl, qty_sub) values (?, 3, "
                      "'NO-SUCH-ITEM', 1, 1)"),
       {instance()});
  // All demand rows get a rate in the table, so a blank cell in the list can only come from the
  // form's treatment of the item, not from missing data.
  exec(QStringLiteral("update MaterialOut_SubTable_Stock set iinvexchrate = 2.5 where userid = ?"), {instance()});
  // An allocation as small as 0.001 is enough for the tick; row 2 with nothing allocated stays
  // unticked.
  stockRow(1, 1, 501, "I0", 9, 0, 0, 0.001, 0, 0.001, 0);
  stockRow(2, 2, 502, "I1", 9, 3, 2.5);
  loadForm(*form);
  // The blank checks below would mean nothing if the list had no such column.
  ASSERT_GE(left().GetColIndex(QStringLiteral("iinvexchrate")), 0);
  EXPECT_EQ(leftCell(1, "iinvexchrate"), QString()) << "a single-unit item shows no rate";
  EXPECT_EQ(leftCell(3, "iinvexchrate"), QString()) << "an item the account does not know counts as single-unit";
  EXPECT_EQ(issuedesk::SearchStockForm::ToDbl(leftCell(2, "iinvexchrate")), 2.5);
  EXPECT_EQ(issuedesk::SearchStockForm::ToDbl(leftCell(1, "qty_cksl")), 5) << "columns outside the patterns stay";
  EXPECT_EQ(rightCell(1, "selcol"), QStringLiteral("Y"));
  EXPECT_EQ(rightCell(2, "selcol"), QString());
  EXPECT_EQ(issuedesk::SearchStockForm::ToDbl(QStringLiteral("12.5")), 12.5);
  // Text that is no number and empty text both give 0, so a blank cell can go into a calculation;
  // it also means that 0 does not tell a blank from a real zero.
  EXPECT_EQ(issuedesk::SearchStockForm::ToDbl(QStringLiteral("abc")), 0);
  EXPECT_EQ(issuedesk::SearchStockForm::ToDbl(QString()), 0);
}

}  // namespace
}  // namespace issuedesktest
