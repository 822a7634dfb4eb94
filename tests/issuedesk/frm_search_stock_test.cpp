// The stock search form's seam and the hand-back of its result lines: the
// conversion kind of an item, the form driven through the refer form's side
// (shown over the prepared run; the silent run stops when nothing was
// prepared, else hands its result lines over), and setResultData appending
// the instance's result lines after the existing ones.

#include "stock_search_support.h"

#include "host/ui/help/help_viewer.h"
#include "issuedesk/forms/frm_refer_stock_search.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "pickgrid/searchstock.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace issuedesktest {
namespace {

class SearchStockSeamTest : public StockSearchFixture {
 protected:
  void TearDown() override {
    if (session().g_oRefer) {
      exec(QStringLiteral("delete from MaterialRecordOutList where userid = ?"), {instance()});
      for (int mode : {0, 1})
        exec(QStringLiteral("delete from %1 where userid = ?").arg(workTable(mode)), {instance()});
    }
    StockSearchFixture::TearDown();
  }

  // Component rows in the form's body list: the keys given, checked or not,
  // qty_cksl and qty_sub as given.
  void loadBody(issuedesk::frmRefer& form, const std::vector<std::tuple<QString, bool, QString, QString>>& rows) {
    const int mode = form.state().iMode;
    std::vector<Row> data;
    for (const auto& [key, checked, cksl, sub] : rows)
      data.push_back({{QStringLiteral("selcol"), checked ? QStringLiteral("Y") : QString()},
                      {keyColumn(mode), key},
                      {QStringLiteral("qty_cksl"), cksl},
                      {QStringLiteral("qty_ckjs"), QStringLiteral("0.00")},
                      {QStringLiteral("qty_sub"), sub},
                      {QStringLiteral("js_sub"), QStringLiteral("0.00")}});
    form.grid().SetBodyDom(QVariant::fromValue(components(mode, data).document()));
  }
  void addResultLines(const QStringList& items, const QStringList& keys, const QStringList& quantities) {
    for (int i = 0; i < items.size(); ++i)
      exec(QStringLiteral("insert into MaterialRecordOutList (userid, cinvcode, allocateid, iomodid, iquantity) "
                          "values (?, ?, ?, 7, ?)"),
           {instance(), items[i], keys[i].toLongLong(), quantities[i].toDouble()});
  }
};

TEST_F(SearchStockSeamTest, GetRateFlgGivesTheKindOfTheItemsUnitGroup) {
  ASSERT_NE(open(0), nullptr);
  int kinds = 0;
  for (int kind : {0, 1, 2}) {
    db::Recordset rs = query(QStringLiteral("select top 1 i.cInvCode from Inventory i inner join ComputationGroup g on "
                                            "g.cGroupCode = i.cGroupCode where g.igrouptype = ? order by i.cInvCode"),
                             {kind});
    if (rs.Eof()) continue;
    ++kinds;
    const QString item = rs.Fields(0).Value().toString();
    SCOPED_TRACE(item.toStdString());
    EXPECT_EQ(issuedesk::GetRateFlg(conn(), item), QString::number(kind));
    // The stand-in form answers the same on the refer object's connection.
    issuedesk::ReferStockSearch search(openReferForm()->state());
    EXPECT_EQ(search.form().GetRateFlg(item), QString::number(kind));
  }
  EXPECT_GE(kinds, 2) << "the demo account has items of several kinds";
  db::Recordset none = query(QStringLiteral("select top 1 cInvCode from Inventory where cGroupCode is null"));
  if (!none.Eof()) {
    EXPECT_EQ(issuedesk::GetRateFlg(conn(), none.Fields(0).Value().toString()), QString());
  }
  EXPECT_EQ(issuedesk::GetRateFlg(conn(), QStringLiteral("NO-SUCH-ITEM")), QString());
  EXPECT_EQ(issuedesk::GetRateFlg(conn(), QStringLiteral("x') or 1=1 or cinvcode in ('x")), QString())
      << "a typed code stays one value";
  EXPECT_TRUE(script_.calls().empty());

  db::Connection closed;
  EXPECT_EQ(issuedesk::GetRateFlg(closed, QStringLiteral("A")), QString());
  ASSERT_EQ(script_.calls().size(), 1u);
  EXPECT_EQ(script_.calls().back().style, 0);
}

TEST_F(SearchStockSeamTest, TheSearchOpensOverThePreparedRunAndTheSilentRunHandsItsLinesOver) {
  for (int mode : {0, 3}) {
    SCOPED_TRACE(mode);
    issuedesk::frmRefer* form = open(mode);
    ASSERT_NE(form, nullptr);
    const QStringList keys = demoKeys(mode, 2);
    form->grid().Getckck()->setText(QStringLiteral("01"));
    form->state().sCkck = QString();
    session().g_oRefer->setAppendCondition(QStringLiteral("N'1'"));
    issuedesk::ReferStockSearch search(form->state());
    EXPECT_EQ(search.mode(), mode);
    if (QCheckBox* box5 = form->grid().KoCheckBox(5)) {
      box5->setChecked(true);
      EXPECT_TRUE(search.ownWarehouseBox());
      box5->setChecked(false);
    }
    EXPECT_FALSE(search.ownWarehouseBox());
    search.setSearchOk(0);

    // The silent run of the kitting command stops at a refusal: nothing is
    // allocated from whatever the work table held before.
    exec(QStringLiteral("insert into %1 (userid, %2, qty_cksl) values (?, 999999, 5)")
             .arg(workTable(mode), keyColumn(mode)),
         {instance()});
    loadBody(*form, {{keys[0], false, "5", "5"}, {keys[1], false, "6", "6"}});
    const qsizetype before = script_.messages().size();
    search.form().qtjs();
    EXPECT_EQ(script_.messages().mid(before), QStringList{QStringLiteral("子件列表没有选中的数据！")});
    EXPECT_EQ(workRows(mode, instance()), QStringList{"999999:5:0:0:0"});
    EXPECT_EQ(form->state().iSearchOk, 0);

    // The batch search shows the form over the run: one demand row per line.
    loadBody(*form, {{keys[0], true, "5", "5"}, {keys[1], true, "6", "4"}});
    int demandRows = -1;
    QString helpPage;
    script_.answerDialog(
        [&](QDialog& dialog) {
          auto* control = dialog.findChild<pickgrid::searchstock*>();
          demandRows = control ? control->VouchListLeft().rows() - 1 : -1;
          // F1 opens the form's help page beside it.
          QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
          QApplication::sendEvent(&dialog, &f1);
          if (auto* help = dialog.findChild<host::HelpWindow*>()) helpPage = help->page();
          return int(QDialog::Rejected);
        },
        QStringLiteral("frmSearchStock"));
    EXPECT_TRUE(search.plss(false));
    EXPECT_EQ(demandRows, 2);
    EXPECT_EQ(helpPage, QStringLiteral(":/help/st_zh-cn/15031520.html"));
    EXPECT_EQ(workRows(mode, instance()), (QStringList{keys[0] + ":5:0:5:0", keys[1] + ":6:0:4:0"}));
    EXPECT_EQ(form->state().iSearchOk, 0) << "exit hands nothing over";

    // The silent run: allocate all, result lines, hand-off, never shown.
    const int resultsBefore = form->grid().ResultList().rows();
    const std::size_t windows = script_.calls(ui::ScriptedUi::Call::Dialog).size();
    search.form().qtjs();
    db::Recordset rs =
        query(QStringLiteral("select count(*) from MaterialRecordOutList where userid = ?"), {instance()});
    const int made = rs.Fields(0).Value().toInt();
    EXPECT_EQ(form->grid().ResultList().rows(), resultsBefore + made);
    EXPECT_EQ(form->state().iSearchOk, 1);
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
    EXPECT_EQ(script_.calls(ui::ScriptedUi::Call::Dialog).size(), windows) << "the silent run shows no window";
  }
}

TEST_F(SearchStockSeamTest, SetResultDataAppendsTheNewLinesAfterTheExistingOnes) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    issuedesk::frmRefer* form = open(mode);
    ASSERT_NE(form, nullptr);
    loadBody(*form, {{"1", true, "10", "10"}, {"2", true, "5", "5"}, {"3", true, "8", "1"}});
    hostapi::VouchList& results = form->grid().ResultList();

    // An empty result list shows exactly the new lines.
    addResultLines({"A1", "A2"}, {"1", "2"}, {"4", "5"});
    issuedesk::setResultData(form->state());
    listdoc::ListDoc shown(form->grid().GetResultDom(false));
    EXPECT_EQ(columnOf(shown, "cinvcode"), (QStringList{"A1", "A2"}));
    EXPECT_EQ(columnOf(shown, keyColumn(mode)), (QStringList{"1", "2"})) << "the outsourcing lines keep their keys";
    EXPECT_EQ(results.RecordCount(), 2);
    EXPECT_EQ(gridColumn(form->grid().BodyList(), "qty_sub"), (QStringList{"6", "0.00", "1"}));

    // The next search's lines come after them; the existing ones stay.
    exec(QStringLiteral("delete from MaterialRecordOutList where userid = ?"), {instance()});
    addResultLines({"B1", "B2", "B3"}, {"1", "3", "3"}, {"3", "2", "2.5"});
    issuedesk::setResultData(form->state());
    shown = listdoc::ListDoc(form->grid().GetResultDom(false));
    EXPECT_EQ(columnOf(shown, "cinvcode"), (QStringList{"A1", "A2", "B1", "B2", "B3"}));
    EXPECT_EQ(results.RecordCount(), 5);
    EXPECT_EQ(gridColumn(form->grid().BodyList(), "qty_sub"), (QStringList{"3", "0.00", "3.5"}))
        << "the open quantities follow all result lines";
    EXPECT_TRUE(script_.calls().empty());
    exec(QStringLiteral("delete from MaterialRecordOutList where userid = ?"), {instance()});
  }
}

}  // namespace
}  // namespace issuedesktest
