// The refer form's selection handlers on the demo account, as scripted
// sequences: unchecking a head or a component line answered Yes and No, the
// working-way boxes changed with and without listed heads, and the checked
// component ids.

#include "frm_refer_lists_support.h"
#include "refer_lists_support.h"

#include "hostapi/toolbar.h"
#include "issuedesk/core/refer_rows.h"
#include "pickgrid/toolbar_strip.h"
#include "platform/values/values.h"

namespace issuedesktest {
namespace {

const QString kAskClearAll =
    QStringLiteral("此操作将清空父件选择列表、所属子件列表以及工作结果列表中的所有记录,是否继续?");

class ReferSelectionTest : public ReferFormListsTest {
 protected:
  // Mode 0 with the first two orders queried: the heads of the second come
  // checked with their component lines.
  void openWithLines() {
    ASSERT_NE(open(0), nullptr);
    const QStringList codes = firstColumn(
        QStringLiteral("select distinct mocode from v_st_mom_orderdetail_fl where iqty > 0 order by mocode"));
    ASSERT_GE(codes.size(), 2);
    query({{QStringLiteral("mocode"), codes[0]}});
    query({{QStringLiteral("mocode"), codes[1]}});
    ASSERT_GT(grid().BodyList().rows(), 1);
  }
  int firstTickedHead() {
    const QStringList t = ticks(grid().HeadList());
    return static_cast<int>(t.indexOf(QStringLiteral("Y"))) + 1;
  }
  // Result lines for the given component lines (one each, quantity 1).
  void planResultLines(const QStringList& allocateIds) {
    std::vector<Row> rows;
    for (const QString& id : allocateIds)
      rows.push_back({{QStringLiteral("allocateid"), id}, {QStringLiteral("iquantity"), QStringLiteral("1")}});
    grid().SetResultDom(
        QVariant::fromValue(listOf({QStringLiteral("allocateid"), QStringLiteral("iquantity")}, rows).document()));
  }
};

TEST_F(ReferSelectionTest, UncheckingAHeadAnsweredNoKeepsItsLinesYesTakesThemAway) {
  openWithLines();
  const int row = firstTickedHead();
  ASSERT_GT(row, 0);
  const QString key = column(grid().HeadList(), QStringLiteral("modid"))[row - 1];
  const QStringList owners = column(grid().BodyList(), QStringLiteral("modid"));
  const qsizetype own = owners.count(key);
  ASSERT_GT(own, 0);
  grid().setHeadTextMatrix(row, QStringLiteral("yxj"), QStringLiteral("3"));

  script_.answerMsgBox(ui::No, QStringLiteral("此操作将删除子件列表对应的记录，是否继续？"));
  tick(grid().HeadList(), row, false);
  EXPECT_EQ(grid().HeadList().TextMatrix(row, 0), QStringLiteral("Y")) << "declined: checked again";
  EXPECT_EQ(grid().HeadTextMatrix(row, QStringLiteral("yxj")), QStringLiteral("0")) << "the priority is reset anyway";
  EXPECT_EQ(column(grid().BodyList(), QStringLiteral("modid")), owners);

  // With result lines of its components the question names both lists.
  const QString line = column(grid().BodyList(), QStringLiteral("allocateid"))[owners.indexOf(key)];
  planResultLines({line});
  script_.answerMsgBox(ui::Yes, QStringLiteral("此操作将删除子件列表和工作结果列表对应的记录，是否继续？"));
  tick(grid().HeadList(), row, false);
  EXPECT_EQ(grid().HeadList().TextMatrix(row, 0), QString());
  EXPECT_FALSE(column(grid().BodyList(), QStringLiteral("modid")).contains(key));
  EXPECT_EQ(grid().BodyList().rows() - 1, owners.size() - own);
  EXPECT_EQ(grid().ResultList().rows(), 1);
}

TEST_F(ReferSelectionTest, UncheckingALineAsksOnlyWithResultLinesAndNoChecksItAgain) {
  openWithLines();
  hostapi::VouchList& body = grid().BodyList();
  const QStringList ids = column(body, QStringLiteral("allocateid"));
  ASSERT_GE(ids.size(), 2);
  // No result lines: nothing asked, the allotted quantities go back to 0.
  grid().setBodyTextMatrix(1, QStringLiteral("qty_sub"), QStringLiteral("5"));
  tick(body, 1, false);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(body.TextMatrix(1, 0), QString());
  EXPECT_EQ(grid().BodyTextMatrix(1, QStringLiteral("qty_sub")), QStringLiteral("0.00"));
  EXPECT_EQ(grid().BodyTextMatrix(1, QStringLiteral("js_sub")), QStringLiteral("0.00"));

  planResultLines({ids[1], ids[0]});
  script_.answerMsgBox(ui::No, QStringLiteral("此操作将删除工作结果列表对应的记录，是否继续？"));
  tick(body, 2, false);
  EXPECT_EQ(body.TextMatrix(2, 0), QStringLiteral("Y"));
  EXPECT_EQ(grid().ResultList().rows(), 3);
  script_.answerMsgBox(ui::Yes, QStringLiteral("此操作将删除工作结果列表对应的记录，是否继续？"));
  tick(body, 2, false);
  EXPECT_EQ(body.TextMatrix(2, 0), QString());
  EXPECT_EQ(grid().BodyTextMatrix(2, QStringLiteral("qty_sub")), QStringLiteral("0.00"));
  EXPECT_EQ(column(grid().ResultList(), QStringLiteral("allocateid")), QStringList{ids[0]});

  // The clicked line and the checked ids.
  form_->GetBodyListClickedRow(3);
  EXPECT_EQ(form_->state().sCurBodyId, ids[2 % ids.size()]);
  form_->GetCheckedBodyIds();
  ASSERT_TRUE(form_->state().dicBodyIds.has_value());
  EXPECT_EQ(form_->state().dicBodyIds->Count(), ids.size() - 2);
  EXPECT_FALSE(form_->state().dicBodyIds->Exists(ids[0].toLongLong()));
  EXPECT_TRUE(form_->state().dicBodyIds->Exists(ids.last().toLongLong()));
  EXPECT_EQ(form_->state().dicBodyIdsOm->Count(), 0) << "production lines only";
}

TEST_F(ReferSelectionTest, BoxChangesWithoutHeadsAskNothingAndRetemplateTheHeader) {
  ASSERT_NE(open(0), nullptr);
  EXPECT_EQ(form_->state().sFilterCard, QStringLiteral("ST10"));
  tickBox(4, true);  // "tl" with box 1: the return card
  EXPECT_EQ(form_->state().sFilterCard, QStringLiteral("ST11"));
  tickBox(3, true);  // "bl" clears "tl" first
  EXPECT_FALSE(grid().KoCheckBox(4)->isChecked());
  EXPECT_TRUE(grid().KoCheckBox(3)->isChecked());
  EXPECT_EQ(form_->state().sFilterCard, QStringLiteral("ST11"));
  tickBox(3, false);
  EXPECT_EQ(form_->state().sFilterCard, QStringLiteral("ST10"));
  tickBox(2, true);  // the other way: box 1 follows, the kitting button is enabled
  EXPECT_FALSE(grid().KoCheckBox(1)->isChecked());
  const int kitting = pickgrid::buttonIndex(grid().Toolbar(), QStringLiteral("tlbQt"));
  ASSERT_GT(kitting, 0);
  EXPECT_TRUE(grid().KoToolbar().buttonEnabled(kitting));
  EXPECT_EQ(form_->state().sFilterCard, QStringLiteral("ST12"));
  EXPECT_FALSE(session().g_bBodyMenu);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferSelectionTest, BoxChangesWithHeadsAskAndNoRestoresOnlyTheChangedBox) {
  openWithLines();
  const QStringList heads = column(grid().HeadList(), QStringLiteral("modid"));
  const QStringList lines = column(grid().BodyList(), QStringLiteral("allocateid"));
  // "bl" re-templates the header and keeps every list, without a question.
  tickBox(3, true);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(form_->state().sFilterCard, QStringLiteral("ST11"));
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), heads);
  EXPECT_EQ(column(grid().BodyList(), QStringLiteral("allocateid")), lines);

  // "tl" clears "bl" before it asks; No restores "tl" only.
  script_.answerMsgBox(ui::No, kAskClearAll);
  tickBox(4, true);
  EXPECT_EQ(messages().size(), 1);
  EXPECT_FALSE(grid().KoCheckBox(4)->isChecked());
  EXPECT_FALSE(grid().KoCheckBox(3)->isChecked());
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), heads);
  EXPECT_EQ(column(grid().BodyList(), QStringLiteral("allocateid")), lines);

  // Yes empties the three lists.
  planResultLines({lines.first()});
  script_.answerMsgBox(ui::Yes, kAskClearAll);
  tickBox(4, true);
  EXPECT_TRUE(grid().KoCheckBox(4)->isChecked());
  EXPECT_EQ(grid().HeadList().rows(), 1);
  EXPECT_EQ(grid().BodyList().rows(), 1);
  EXPECT_EQ(grid().ResultList().rows(), 1);
  EXPECT_EQ(form_->state().sFilterCard, QStringLiteral("ST11"));
  // Box 1 still ticked: the kitting button stays disabled.
  const int kitting = pickgrid::buttonIndex(grid().Toolbar(), QStringLiteral("tlbQt"));
  ASSERT_GT(kitting, 0);
  EXPECT_FALSE(grid().KoToolbar().buttonEnabled(kitting));

  // The lists are empty now: the next change of way asks nothing.
  const qsizetype asked = messages().size();
  tickBox(2, true);
  EXPECT_EQ(messages().size(), asked) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(form_->state().sFilterCard, QStringLiteral("ST12"));
}

TEST_F(ReferSelectionTest, BodySelectAllLeavesWhatResultLinesCoverOutOfTheOpenQuantity) {
  openWithLines();
  const QStringList ids = column(grid().BodyList(), QStringLiteral("allocateid"));
  planResultLines({ids[0]});
  bool overwrite = true;
  form_->SelectAll(false, true, overwrite);
  EXPECT_EQ(values::val(grid().BodyTextMatrix(1, QStringLiteral("qty_sub"))),
            values::val(grid().BodyTextMatrix(1, QStringLiteral("qty_cksl"))) - 1);
  for (int r = 2; r < grid().BodyList().rows(); ++r)
    EXPECT_EQ(grid().BodyTextMatrix(r, QStringLiteral("qty_sub")),
              grid().BodyTextMatrix(r, QStringLiteral("qty_cksl")));
  // Unselect-all asks first because of the result line; No changes nothing.
  script_.answerMsgBox(ui::No, QStringLiteral("此操作将删除工作结果列表所有记录，是否继续？"));
  form_->SelectAll(false, false, overwrite);
  EXPECT_EQ(grid().ResultList().rows(), 2);
  EXPECT_EQ(grid().BodyList().TextMatrix(1, 0), QStringLiteral("Y"));
}

// A question that fails (the screen service throws, shows no box or answers
// with no button of it) is a No: whatever it asked leave to take away stays.
TEST_F(ReferSelectionTest, AQuestionThatFailsTakesNothingAway) {
  openWithLines();
  hostapi::VouchList& body = grid().BodyList();
  const QStringList ids = column(body, QStringLiteral("allocateid"));
  const QStringList heads = column(grid().HeadList(), QStringLiteral("modid"));
  const int head = firstTickedHead();
  ASSERT_GT(head, 0);
  ASSERT_GE(ids.size(), 2);
  planResultLines({ids[1], ids[0]});
  bool overwrite = true;
  for (const ui::BoxFailure how : ui::kBoxFailures) {
    SCOPED_TRACE(ui::describe(how));
    script_.failMsgBox(how, QStringLiteral("此操作将删除工作结果列表对应的记录，是否继续？"));
    tick(body, 2, false);
    EXPECT_EQ(body.TextMatrix(2, 0), QStringLiteral("Y"));
    // Asked about its component lines, with or without result lines.
    script_.failMsgBox(how);
    tick(grid().HeadList(), head, false);
    EXPECT_EQ(grid().HeadList().TextMatrix(head, 0), QStringLiteral("Y"));
    script_.failMsgBox(how, QStringLiteral("此操作将删除工作结果列表所有记录，是否继续？"));
    form_->SelectAll(false, false, overwrite);
    EXPECT_EQ(body.TextMatrix(1, 0), QStringLiteral("Y"));
    script_.failMsgBox(how, kAskClearAll);
    tickBox(4, true);
    EXPECT_FALSE(grid().KoCheckBox(4)->isChecked());

    EXPECT_EQ(column(body, QStringLiteral("allocateid")), ids);
    EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), heads);
    EXPECT_EQ(column(grid().ResultList(), QStringLiteral("allocateid")), (QStringList{ids[1], ids[0]}));
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
}

TEST_F(ReferSelectionTest, TheQueryHotKeyRunsTheQueryButton) {
  ASSERT_NE(open(1), nullptr);
  form_->HotKey(119, 0);
  EXPECT_GT(grid().HeadList().rows(), 1);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace issuedesktest
