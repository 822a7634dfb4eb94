/*
 * Checks the scripted screen service that lets code calling ui::msgBox, ui::inputBox,
 * ui::runDialog and ui::Progress run without a user. Each test queues answers, makes the calls,
 * and compares both the value returned and what the script recorded. Message boxes, input boxes
 * and dialogs draw on one queue in order, and a call that doesn't fit its head throws and leaves a
 * fault. Progress needs no answers and is only recorded. A script fitted the run when faults() and
 * unusedAnswers() are both empty at the end.
 */
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

namespace {

class Scripted : public ::testing::Test {
 protected:
  // Must stand before use_: members are built in declaration order and destroyed in reverse, so
  // the scope ends while the script it was given still exists.
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
};

TEST_F(Scripted, AnswersInOrderAndRecords) {
  // The text given with an answer needs to be only part of the prompt: "继续" fits "是否继续?". The
  // third answer below names no text, so it isn't tied to a particular box.
  script_.answerMsgBox(ui::Yes, QStringLiteral("继续"));
  script_.answerInput(QStringLiteral("42"));
  script_.answerMsgBox(ui::Ok);
  EXPECT_EQ(ui::msgBox(QStringLiteral("是否继续?"), 68, QStringLiteral("库存管理")), ui::Yes);
  EXPECT_EQ(ui::inputBox(QStringLiteral("数量"), QStringLiteral("t"), QStringLiteral("1")), QStringLiteral("42"));
  EXPECT_EQ(ui::msgBox(QStringLiteral("完成"), 64), ui::Ok);

  ASSERT_EQ(script_.calls().size(), 3u);
  const auto& first = script_.calls()[0];
  EXPECT_EQ(first.kind, ui::ScriptedUi::Call::MsgBox);
  EXPECT_EQ(first.prompt, QStringLiteral("是否继续?"));
  EXPECT_EQ(first.style, 68);
  EXPECT_EQ(first.title, QStringLiteral("库存管理"));
  // For an input box, text is the default offered to the user ("1"), not the scripted reply
  // ("42").
  EXPECT_EQ(script_.calls()[1].text, QStringLiteral("1"));
  // Only message boxes count as messages, so three calls leave two entries and the input box's
  // "数量" is absent.
  EXPECT_EQ(script_.messages(), QStringList({QStringLiteral("是否继续?"), QStringLiteral("完成")}));
  EXPECT_TRUE(script_.faults().isEmpty());
  EXPECT_TRUE(script_.unusedAnswers().isEmpty());
}

TEST_F(Scripted, UnscriptedQuestionThrowsAndIsRecorded) {
  EXPECT_THROW(ui::msgBox(QStringLiteral("删除吗?"), 4), ui::UnscriptedInteraction);
  ASSERT_EQ(script_.faults().size(), 1);
  EXPECT_TRUE(script_.faults()[0].contains(QStringLiteral("删除吗?")));
  EXPECT_EQ(script_.calls().size(), 1u);  // the question is recorded too
}

// The exception must not be a std::runtime_error. Code under test often catches those to report a
// failure, and would then hide a missing answer; here the catch has to be passed by.
TEST_F(Scripted, UnscriptedInteractionPassesRuntimeErrorHandlers) {
  bool swallowed = false;
  auto handler = [&] {
    try {
      ui::msgBox(QStringLiteral("?"), 4);
    } catch (const std::runtime_error&) {
      swallowed = true;
    }
  };
  EXPECT_THROW(handler(), ui::UnscriptedInteraction);
  EXPECT_FALSE(swallowed);
}

TEST_F(Scripted, MismatchesAreFaults) {
  script_.answerInput(QStringLiteral("x"));
  EXPECT_THROW(ui::msgBox(QStringLiteral("a"), 0), ui::UnscriptedInteraction);  // wrong kind at the head
  // A mismatch doesn't use up the answer, so the queued input is still there to be reported as
  // left over.
  EXPECT_EQ(script_.unusedAnswers().size(), 1);

  // The scope opened last decides which script the ui functions reach. Each further case therefore
  // starts with an empty queue and its own fault list, untouched by the answer left in script_.
  ui::ScriptedUi other;
  ui::ScopedServices useOther(other);
  other.answerMsgBox(ui::Yes, QStringLiteral("保存"));
  EXPECT_THROW(ui::msgBox(QStringLiteral("删除?"), 4), ui::UnscriptedInteraction);  // another question
  ui::ScriptedUi third;
  ui::ScopedServices useThird(third);
  third.answerMsgBox(ui::Yes);
  EXPECT_THROW(ui::msgBox(QStringLiteral("只有确定"), 64), ui::UnscriptedInteraction);  // no Yes button on OK only
  EXPECT_EQ(third.faults().size(), 1);
}

// A screen service that fails: the box throws a runtime error (no fault of
// the script), or answers what the box has no button for, 0 among them.
TEST_F(Scripted, ABrokenScreenServiceThrowsOrAnswersWhatNoButtonGives) {
  // Failures wait in the same queue as answers and are matched by prompt in the same way, so the
  // five entries must stand in the order of the five calls below.
  script_.failMsgBox(ui::BoxFailure::Throws, QStringLiteral("删除吗"));
  script_.failMsgBox(ui::BoxFailure::NoBox, QStringLiteral("保存吗"));
  script_.failMsgBox(ui::BoxFailure::NoSuchButton, QStringLiteral("保存吗"));
  script_.failMsgBox(ui::BoxFailure::NoSuchButton, QStringLiteral("保存吗"));
  script_.answerMsgBoxUnchecked(99, QStringLiteral("保存吗"));
  EXPECT_THROW(ui::msgBox(QStringLiteral("删除吗?"), ui::YesNo), ui::ScreenServiceFailure);
  EXPECT_EQ(ui::msgBox(QStringLiteral("保存吗?"), ui::YesNo), ui::NoAnswer);
  // NoSuchButton chooses its answer from the box's style: Ok for Yes/No/Cancel, which has no OK
  // button, and Yes for OK/Cancel, which has no Yes button.
  EXPECT_EQ(ui::msgBox(QStringLiteral("保存吗?"), ui::YesNoCancel), ui::Ok);
  EXPECT_EQ(ui::msgBox(QStringLiteral("保存吗?"), ui::OkCancel), ui::Yes);
  // The unchecked variant skips the test that the box has such a button, which makes an ordinary
  // answer throw, so 99 comes through as it is.
  EXPECT_EQ(ui::msgBox(QStringLiteral("保存吗?"), ui::YesNo), 99);
  // The box that threw counts too: its prompt is recorded as well as the other four.
  EXPECT_EQ(script_.messages().size(), 5);
  EXPECT_TRUE(script_.faults().isEmpty());
  EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  // Scripted for another question, a failing box is a mismatch as any answer is.
  script_.failMsgBox(ui::BoxFailure::Throws, QStringLiteral("删除吗"));
  EXPECT_THROW(ui::msgBox(QStringLiteral("保存吗?"), ui::YesNo), ui::UnscriptedInteraction);
  EXPECT_EQ(script_.faults().size(), 1);
  EXPECT_TRUE(script_.unusedAnswers().join(QString()).contains(QStringLiteral("failing")));
}

TEST_F(Scripted, InputCancelAndLeftovers) {
  script_.cancelInput(QStringLiteral("批号"));
  script_.answerMsgBox(ui::No);
  // Cancelling gives nullopt, which a caller can tell from an empty text that was confirmed.
  EXPECT_EQ(ui::inputBox(QStringLiteral("请输入批号")), std::nullopt);
  const QStringList left = script_.unusedAnswers();
  ASSERT_EQ(left.size(), 1);
  // A leftover is described by its number, 7 for No, so the message shows which answer was not
  // used.
  EXPECT_TRUE(left[0].contains(QStringLiteral("answer 7"))) << left[0].toStdString();
}

TEST_F(Scripted, DialogsAreFinishedWithTheScriptedResult) {
  QDialog plain;
  plain.setObjectName(QStringLiteral("frmSelVTID"));
  int accepted = 0;
  QObject::connect(&plain, &QDialog::accepted, [&accepted] { ++accepted; });
  script_.answerDialog(QDialog::Accepted, QStringLiteral("frmSelVTID"));
  // The dialog is finished as Qt does it: result() is set and accepted is emitted once, so slots
  // connected by the code under test run.
  EXPECT_EQ(ui::runDialog(plain), QDialog::Accepted);
  EXPECT_EQ(plain.result(), QDialog::Accepted);
  EXPECT_EQ(accepted, 1);
  EXPECT_FALSE(plain.isVisible());

  QDialog withField;
  withField.setWindowTitle(QStringLiteral("拆分"));
  auto* edit = new QLineEdit(&withField);
  edit->setObjectName(QStringLiteral("qty"));
  // The callback form gets the dialog before it is finished, so it can fill in fields as a user
  // would, and its return value becomes the result. The int() makes the lambda return a plain int
  // instead of Qt's enum.
  script_.answerDialog([](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("qty"))->setText(QStringLiteral("3"));
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(ui::runDialog(withField), QDialog::Rejected);
  EXPECT_EQ(edit->text(), QStringLiteral("3"));
  EXPECT_EQ(script_.calls().back().prompt, QStringLiteral("QDialog"));  // no object name: the class name
  EXPECT_EQ(script_.calls().back().title, QStringLiteral("拆分"));

  QDialog unexpected;
  unexpected.setObjectName(QStringLiteral("frmOther"));
  script_.answerDialog(QDialog::Accepted, QStringLiteral("frmSelVTID"));
  // The object name is matched against the answer's name, so an answer for frmSelVTID is not given
  // to frmOther.
  EXPECT_THROW(ui::runDialog(unexpected), ui::UnscriptedInteraction);
}

TEST_F(Scripted, AcknowledgeOkOnlyBoxes) {
  script_.setAcknowledgeOkOnly(true);
  script_.answerMsgBox(ui::Yes, QStringLiteral("继续"));
  // The head of the queue is for another prompt, so the box is acknowledged without touching it.
  // Had it taken the Yes, the next question would find nothing.
  EXPECT_EQ(ui::msgBox(QStringLiteral("提示"), 64), ui::Ok);  // leaves the Yes queued
  EXPECT_EQ(ui::msgBox(QStringLiteral("继续?"), 68), ui::Yes);
  script_.answerMsgBox(ui::Ok, QStringLiteral("完成"));
  EXPECT_EQ(ui::msgBox(QStringLiteral("完成"), 0), ui::Ok);  // a scripted OK for this box is used up
  EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  EXPECT_THROW(ui::msgBox(QStringLiteral("?"), 4), ui::UnscriptedInteraction);  // questions still need answers
}

TEST_F(Scripted, ProgressIsRecordedAndMisuseIsAFault) {
  {
    // The inner block matters: leaving it destroys the Progress, and that is what closes the form
    // before progressOpen() is checked again.
    ui::Progress progress(QStringLiteral("生成"), 3);
    EXPECT_TRUE(script_.progressOpen());
    progress.set(1, QStringLiteral("1/3"));
  }
  EXPECT_FALSE(script_.progressOpen());
  const auto sets = script_.calls(ui::ScriptedUi::Call::ProgressSet);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].value, 1);
  EXPECT_EQ(sets[0].prompt, QStringLiteral("1/3"));
  EXPECT_EQ(script_.calls(ui::ScriptedUi::Call::ProgressBegin)[0].value, 3);
  EXPECT_TRUE(script_.faults().isEmpty());
  // These calls go straight to the service with no progress open. Each one is a fault but doesn't
  // throw, so both are reached and two faults are counted.
  ui::services().progressSet(2, QStringLiteral("late"));
  ui::services().progressEnd();
  EXPECT_EQ(script_.faults().size(), 2);
}

// What the form showed, step by step: a label, then its count while it counts.
TEST_F(Scripted, ProgressShownFollowsStepsAndCounts) {
  {
    // The total starts at 0, so no count is shown until a step gives one. "B" with total 2 shows
    // "B 0/2", then set(1) shows "B 1/2"; the repeated set(1) adds no entry. "C" goes back to
    // total 0, so set(7) changes nothing on the form. That leaves six entries.
    ui::Progress progress(QString(), 0);
    ui::services().progressStep(QStringLiteral("A"), 0);
    ui::services().progressStep(QStringLiteral("B"), 0);
    ui::services().progressStep(QStringLiteral("B"), 2);
    progress.set(1, QStringLiteral("B"));
    progress.set(1, QStringLiteral("B"));
    progress.set(2, QStringLiteral("B"));
    ui::services().progressStep(QStringLiteral("C"), 0);
    progress.set(7, QStringLiteral("C"));
  }
  EXPECT_EQ(script_.progressShown(),
            (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B 0/2"), QStringLiteral("B 1/2"),
                         QStringLiteral("B 2/2"), QStringLiteral("C")}));
  EXPECT_TRUE(script_.faults().isEmpty());
  ui::services().progressStep(QStringLiteral("late"), 1);
  EXPECT_EQ(script_.faults().size(), 1);
}

}  // namespace
