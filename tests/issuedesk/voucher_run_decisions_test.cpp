// The voucher run's answer to each outcome of a save, with a scripted host
// component over three vouchers: saved, saved with limit warnings only,
// refused with a text, short of stock (the check-result question put through
// the site: go on, stop, closed without an answer, acknowledge only), short of stock with the automatic cap (everything
// rolled back and saved again, capped), and what the transfer modes ignore.

#include "voucher_run_support.h"

namespace issuedesktest {
namespace {

// The expected texts come from the constants of the code under test, so rewording a message there
// does not break these cases.
const QString kSuccess = QString::fromUtf16(issuedesk::kRunSucceeded);
const QString kGeneric = QString::fromUtf16(issuedesk::kSaveFailed);

class VoucherDecisionTest : public VoucherRunFixture {
 protected:
  // Three vouchers by warehouse: 01 (item X), 02 (items A and B), 03 (item Z).
  void threeVouchers(int mode) {
    // The lines are given out of warehouse order (03, 02, 01, 02), so a save order of X, then A
    // and B, then Z shows that the run sorted its groups and did not just follow the grid.
    rule(mode, QStringLiteral("10000000"), templateOf(mode));
    result_ = listOf(kResultColumns, {resultLine("z", "03", "Z", "1"), resultLine("a", "02", "A", "5"),
                                      resultLine("x", "01", "X", "2"), resultLine("b", "02", "B", "4")});
  }
  // With `write` true the component answers false and yet leaves a voucher head on the run's
  // connection. Only a rollback removes that head, which is what the counts of kept heads measure.
  static SaveAnswer refused(const QString& error, const QString& check = QString(), bool write = false) {
    SaveAnswer a;
    a.result = false;
    a.error = error;
    a.check = check;
    a.write = write;
    return a;
  }
  // Holds the calls of both passes in call order. A capped run of three vouchers has its first
  // pass at 0 to 2 and its second from 3 on.
  QList<QStringList> savedItems() const {
    QList<QStringList> items;
    for (const SaveCall& c : component_->saveCalls) items << c.items;
    return items;
  }
};

// What the clerk is told when a run short of stock saved nothing.
const QString kStoppedOne =
    QString::fromUtf16(u"未生成任何单据：1 行存货的可用量不足，您在零出库控制中选择了不继续，本次生单已全部撤销。");
const QString kNotAllowedOne = QString::fromUtf16(
    u"未生成任何单据：1 "
    u"行的出库数量超过现存量，而账套不允许零出库，本次生单已全部撤销。请调整这些行的数量或补足库存后重新生单。");

// The row number does not run on across vouchers: X is reported as row 1 even where it is the only
// line of the third voucher.
const QString kNoB = QString::fromUtf16(u"第2行数据:存货:B(B)无可用量,没有生成单据!\r\n");
const QString kNoX = QString::fromUtf16(u"第1行数据:存货:X(X)无可用量,没有生成单据!\r\n");

// Only the second voucher's answer varies; the first and third are saved. This shows both whether
// the run goes on to the third and whether a failure takes the first one back.
TEST_F(VoucherDecisionTest, EachSaveOutcomeOfTheSecondOfThreeVouchers) {
  enum Dialog { NoDialog, GoOn, Stop, Closed };
  struct Case {
    const char* name;
    SaveAnswer second;
    bool autoCap;
    Dialog dialog;
    QStringList messages;
    int saves;  // save calls of the first pass
    int kept;   // voucher heads left in the account
    // Whether the run empties the lists, expected once when it keeps its vouchers and not at all
    // when it rolls back.
    bool emptied;
  };
  const QString shortA = zerooutRow(QStringLiteral("A"), QStringLiteral("1"));
  // `kept` follows from which answers write a head. Going on after a shortage keeps 3, because the
  // refused save wrote its head too. Going on after a refusal without a reason keeps 2, because
  // that answer writes none: 1 + 0 + 1. A refusal text stops at 2 saves and keeps 0, so the first
  // voucher's head is rolled back as well.
  const std::vector<Case> cases = {
      {"saved", SaveAnswer(), false, NoDialog, {kSuccess}, 3, 3, true},
      {"limits only: counts as saved, no dialog", refused("", toplow(), true), false, NoDialog, {kSuccess}, 3, 3, true},
      {"limits and shortage: counts as saved",
       refused("", toplow() + zeroout(shortA), true),
       false,
       NoDialog,
       {kSuccess},
       3,
       3,
       true},
      {"limits and shortage with the cap: counts as saved",
       refused("", toplow() + zeroout(shortA), true),
       true,
       NoDialog,
       {kSuccess},
       3,
       3,
       true},
      {"a refusal text ends the run",
       refused(QStringLiteral("存货不存在")),
       false,
       NoDialog,
       {QStringLiteral("存货不存在")},
       2,
       0,
       false},
      {"a refusal text ends the run with the cap too",
       refused(QStringLiteral("存货不存在")),
       true,
       NoDialog,
       {QStringLiteral("存货不存在")},
       2,
       0,
       false},
      {"shortage, the clerk goes on", refused("", zeroout(shortA), true), false, GoOn, {kSuccess}, 3, 3, true},
      {"shortage, the clerk stops: all rolled back, and he is told",
       refused("", zeroout(shortA), true),
       false,
       Stop,
       {kStoppedOne},
       3,
       0,
       false},
      {"shortage, the question closed without an answer: as stopped",
       refused("", zeroout(shortA), true),
       false,
       Closed,
       {kStoppedOne},
       3,
       0,
       false},
      {"acknowledge only: all rolled back, also the first, and he is told",
       refused("", zeroout(shortA, "1")),
       false,
       GoOn,
       {kNotAllowedOne},
       3,
       0,
       false},
      {"refused without a reason: the dialog, go on", refused(""), false, GoOn, {kSuccess}, 3, 2, true},
      {"refused without a reason under the cap: the generic text",
       refused(""),
       true,
       NoDialog,
       {kGeneric},
       2,
       0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so what SetUp and the previous case left has to be reset by
    // hand. Assigning a fresh script also drops the acknowledge setting, hence the next call.
    script_ = ui::ScriptedUi();
    script_.setAcknowledgeOkOnly(true);
    emptied_ = 0;
    threeVouchers(0);
    boxes_.clear();
    if (c.autoCap) boxes_[6] = 1;
    // The component copies this queue when the run creates it, so the answers must be in place
    // before runIn.
    saves_ = {SaveAnswer(), c.second, SaveAnswer()};
    checkAnswers_.clear();
    asked_.clear();
    // Closed becomes an empty optional, GoOn true and Stop false. A case without a dialog queues
    // nothing, so an unexpected question fails in the site's askCheckResult.
    if (c.dialog != NoDialog) answerCheck(c.dialog == Closed ? std::nullopt : std::optional<bool>(c.dialog == GoOn));
    runIn(0);
    EXPECT_EQ(messages(), c.messages);
    ASSERT_NE(component_, nullptr);
    EXPECT_EQ(static_cast<int>(component_->saveCalls.size()), c.saves);
    EXPECT_EQ(savedHeads(), c.kept);
    EXPECT_EQ(emptied_, c.emptied ? 1 : 0);
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
    EXPECT_EQ(asked_.size(), c.dialog != NoDialog ? 1u : 0u) << "the question is put through the site, once";
    EXPECT_TRUE(checkAnswers_.empty());
    expectLentConnectionLeft(component_->saveCalls[0].connection);
    // After a question, whatever its answer, the form must still hold the check document that was
    // put.
    if (c.dialog != NoDialog) {
      EXPECT_FALSE(state_.domCheck.selectNodes(QStringLiteral("//rs:data")).isEmpty());
    }
    // Heads are counted by their code prefix over the whole table. Left in place, the 3 heads of
    // the first case would make the second count 6.
    ScriptedVoucherCO::run(refer_, QStringLiteral("delete from rdrecord11 where cCode like ?"),
                           {kScriptedCode + QLatin1Char('%')});
  }
}

// Two of three vouchers short of stock, one of them beyond what is on hand:
// every voucher is tried first, then one question lists the short lines of
// both and offers only to acknowledge; nothing is kept and the clerk is told
// why.
TEST_F(VoucherDecisionTest, TheDialogListsTheShortLinesOfEveryVoucherOfTheRun) {
  threeVouchers(0);
  // X alone could be gone on from (okonly 0), while Z only allows acknowledging (okonly 1). The
  // stricter flag has to win for the merged question, even though it comes from the last voucher.
  saves_ = {refused("", zeroout(zerooutRow(QStringLiteral("X"), QStringLiteral("1"))), true), SaveAnswer(),
            refused("", zeroout(zerooutRow(QStringLiteral("Z"), QStringLiteral("0")), QStringLiteral("1")))};
  // The clerk answers "go on", and still nothing may be kept: with acknowledge only, the answer
  // does not decide.
  answerCheck(true);
  runIn(0);
  ASSERT_EQ(asked_.size(), 1u);
  const issuedesk::SysCheckContent put = issuedesk::ReadCheckDocument(asked_[0]);
  QStringList listed;
  for (const auto& row : put.rows) listed << row.at(0).value;
  EXPECT_EQ(listed, (QStringList{"X", "Z"}));
  EXPECT_TRUE(put.okOnly) << "only acknowledging is offered";
  EXPECT_EQ(component_->saveCalls.size(), 3u);
  EXPECT_EQ(messages(), QStringList{QString::fromUtf16(
                            u"未生成任何单据：2 行的出库数量超过现存量，而账套不允许零出库，本次生单已全部撤销。"
                            u"请调整这些行的数量或补足库存后重新生单。")});
  EXPECT_EQ(savedHeads(), 0);
  EXPECT_EQ(emptied_, 0);
  // The form's document holds the rows of both vouchers, not just those of the last save.
  EXPECT_EQ(state_.domCheck.selectNodes(QStringLiteral("//rs:data/zeroout/z:row")).length(), 2);
}

TEST_F(VoucherDecisionTest, ACapInTheSecondOfThreeSavesAllThreeAgainInGroupOrder) {
  threeVouchers(0);
  boxes_[6] = 1;
  // A is capped at 3, B has nothing left.
  saves_ = {SaveAnswer(),
            refused("",
                    zeroout(zerooutRow(QStringLiteral("A"), QStringLiteral("3")) +
                            zerooutRow(QStringLiteral("B"), QStringLiteral("0"))),
                    true),
            SaveAnswer()};
  // Only three answers are scripted. Once the queue is empty the component answers each save with
  // a default success that writes a head, which serves the whole second pass.
  runIn(0);
  EXPECT_EQ(messages(), QStringList{kSuccess + QStringLiteral("\r\n") + kNoB});
  ASSERT_EQ(component_->saveCalls.size(), 6u);
  const QList<QStringList> items = savedItems();
  EXPECT_EQ(items.mid(0, 3), (QList<QStringList>{{"X"}, {"A", "B"}, {"Z"}}));
  EXPECT_EQ(items.mid(3), (QList<QStringList>{{"X"}, {"A"}, {"Z"}})) << "saved again in group order, capped";
  // Call 4 is the second voucher of the second pass: A goes from 5 down to the 3 available, and B,
  // with 0 available, is dropped from it.
  EXPECT_EQ(component_->saveCalls[4].quantities, QStringList{"3"});
  for (int i = 3; i < 6; ++i) {
    EXPECT_FALSE(component_->saveCalls[i].checkStock || component_->saveCalls[i].checkLimits) << i;
    EXPECT_TRUE(component_->saveCalls[i].inTransaction) << i;
  }
  EXPECT_EQ(savedHeads(), 3) << "the first pass was rolled back";
  // The bar is shown once, for the second pass; the first pass leaves no trace in it.
  EXPECT_EQ(progress_, (QStringList{"show 3", "1", "2", "3", "hide"}));
  EXPECT_EQ(emptied_, 1);
}

// Runs the same pair of caps in both orders, since the outcome depends on which comes last: a
// removed line yields a text, a lowered quantity yields none.
TEST_F(VoucherDecisionTest, TwoCapsKeepTheSecondCapsText) {
  threeVouchers(0);
  boxes_[6] = 1;
  saves_ = {refused("", zeroout(zerooutRow(QStringLiteral("X"), QStringLiteral("0"))), true), SaveAnswer(),
            refused("", zeroout(zerooutRow(QStringLiteral("Z"), QStringLiteral("0.5"))), true)};
  runIn(0);
  // The first cap removed X (a text), the second capped Z (no text): the
  // second's empty text replaces the first's.
  EXPECT_EQ(messages(), QStringList{kSuccess});
  // Three saves in the first pass and two in the second: X was the first voucher's only line, so
  // nothing is left of it to save.
  ASSERT_EQ(component_->saveCalls.size(), 5u) << "the emptied first voucher is not saved again";
  EXPECT_EQ(savedItems().mid(3), (QList<QStringList>{{"A", "B"}, {"Z"}}));
  EXPECT_EQ(component_->saveCalls[4].quantities, QStringList{"0.5"});

  script_ = ui::ScriptedUi();
  script_.setAcknowledgeOkOnly(true);
  ScriptedVoucherCO::run(refer_, QStringLiteral("delete from rdrecord11 where cCode like ?"),
                         {kScriptedCode + QLatin1Char('%')});
  saves_ = {refused("", zeroout(zerooutRow(QStringLiteral("Z"), QStringLiteral("0.5"))), true), SaveAnswer(),
            refused("", zeroout(zerooutRow(QStringLiteral("X"), QStringLiteral("0"))), true)};
  // The warehouses of Z and X are swapped, so the lowered quantity now comes first and the removal
  // last, and X's text survives. The cap box and the grouping rule are still those set above.
  result_ = listOf(kResultColumns,
                   {resultLine("z", "01", "Z", "1"), resultLine("a", "02", "A", "5"), resultLine("x", "03", "X", "2")});
  runIn(0);
  EXPECT_EQ(messages(), QStringList{kSuccess + QStringLiteral("\r\n") + kNoX});
}

TEST_F(VoucherDecisionTest, ARefusalWhenSavingAgainRollsEverythingBack) {
  threeVouchers(0);
  boxes_[6] = 1;
  // The first three answers serve the first pass and the last three the second, so the refusal
  // meets the second voucher when it is saved again.
  saves_ = {SaveAnswer(),
            refused("", zeroout(zerooutRow(QStringLiteral("A"), QStringLiteral("3"))), true),
            SaveAnswer(),
            SaveAnswer(),
            refused(QStringLiteral("再存失败")),
            SaveAnswer()};
  runIn(0);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("再存失败")});
  EXPECT_EQ(component_->saveCalls.size(), 6u) << "the loop saves on after a refusal";
  // The heads written before and after the refusal in the second pass are gone too.
  EXPECT_EQ(savedHeads(), 0);
  EXPECT_EQ(emptied_, 0);
  EXPECT_EQ(progress_.value(progress_.size() - 1), QStringLiteral("hide"));
}

TEST_F(VoucherDecisionTest, TransferModesIgnoreTheRedCapAndAuditBoxes) {
  for (int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    script_ = ui::ScriptedUi();
    script_.setAcknowledgeOkOnly(true);
    threeVouchers(mode);
    // Box 4 asks for red vouchers, 6 for the cap and 7 for auditing. All three are ticked, so an
    // unchanged result shows that the mode overrides them.
    boxes_ = {{4, 1}, {6, 1}, {7, 1}};
    saves_ = {SaveAnswer(), refused("", zeroout(zerooutRow(QStringLiteral("A"), QStringLiteral("3"))), true),
              SaveAnswer()};
    // Needed because the shortage leads to the question here. Were the cap applied, this answer
    // would stay unused and TearDown would report it.
    answerCheck(true);
    runIn(mode);
    EXPECT_EQ(messages(), QStringList{kSuccess}) << "the dialog, not the cap";
    ASSERT_EQ(component_->saveCalls.size(), 3u);
    for (const SaveCall& call : component_->saveCalls) {
      EXPECT_FALSE(call.red);
      EXPECT_EQ(call.type, QStringLiteral("12"));
    }
    EXPECT_TRUE(component_->auditIds.isEmpty());
    ScriptedVoucherCO::run(refer_, QStringLiteral("delete from rdrecord11 where cCode like ?"),
                           {kScriptedCode + QLatin1Char('%')});
  }
}

// All lines share warehouse 01 and differ only in cwhcode1. The rule has the same grouping text as
// the other tests, yet two vouchers result, 08 before 09.
TEST_F(VoucherDecisionTest, TransferVouchersAlwaysSplitByReceivingWarehouse) {
  rule(2, QStringLiteral("10000000"), templateOf(2));
  result_ = listOf(kResultColumns, {resultLine("a", "01", "X", "1", {{"cwhcode1", "09"}}),
                                    resultLine("b", "01", "Y", "1", {{"cwhcode1", "08"}}),
                                    resultLine("c", "01", "Z", "1", {{"cwhcode1", "09"}})});
  runIn(2);
  // The builder notes the cbatch names of each voucher's lines, so "a,c" means that a and c went
  // into one voucher although b stood between them.
  EXPECT_EQ(groups_, (QStringList{"b", "a,c"}));
}

}  // namespace
}  // namespace issuedesktest
