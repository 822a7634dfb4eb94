#pragma once
// Scripted interactions for tests: the test queues the answers it expects to
// give, in order; every interaction is recorded. An interaction that finds no
// matching answer at the head of the queue is recorded as a fault and throws
// UnscriptedInteraction, so a test that is asked something it did not script
// fails. Progress calls need no answers; they are recorded, and misuse (a set
// or end without a begin) is recorded as a fault. A test may also have the
// service fail at a message box as a broken one would (failMsgBox).
//
//   ui::ScriptedUi script;
//   ui::ScopedServices use(script);
//   script.answerMsgBox(ui::Yes, "continue?");
//   ... run the code ...
//   EXPECT_TRUE(script.faults().isEmpty());
//   EXPECT_TRUE(script.unusedAnswers().isEmpty());

#include "platform/ui/services.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ui {

// Derived from std::logic_error, not std::runtime_error, so that the handlers
// that turn runtime errors into messages do not swallow it.
class UnscriptedInteraction : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What a scripted screen service throws where the test has it fail: a
// runtime error, as a broken service's would be.
class ScreenServiceFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a screen service may fail at a message box: it throws
// (ScreenServiceFailure), shows no box (answers 0), or answers with a button
// the box does not have (OK to Yes and No, Yes to any box without one).
enum class BoxFailure { Throws, NoBox, NoSuchButton };
inline constexpr BoxFailure kBoxFailures[] = {BoxFailure::Throws, BoxFailure::NoBox, BoxFailure::NoSuchButton};
const char* describe(BoxFailure how);

class ScriptedUi : public Services {
 public:
  struct Call {
    enum Kind { MsgBox, InputBox, ProgressBegin, ProgressSet, ProgressEnd, Dialog, ProgressStep };
    Kind kind = MsgBox;
    QString prompt;  // message or input prompt; progress text; the dialog's object or class name
    int style = 0;   // message box style
    QString title;   // message, input or progress title; the dialog's window title
    QString text;    // input default text
    int value = 0;   // progress value (set) or maximum (begin, step)
  };
  // Gets the dialog (not shown), may fill its fields, and returns its result code.
  using DialogScript = std::function<int(QDialog&)>;

  ScriptedUi() = default;

  // Queue an answer. An expected text, when given, must be contained in the
  // prompt (message and input boxes) or equal the dialog's object name or
  // class name (dialogs).
  void answerMsgBox(int answer, const QString& expectPrompt = QString());
  // A screen service that fails at a message box as `how` says (recorded
  // as a call, not as a fault).
  void failMsgBox(BoxFailure how, const QString& expectPrompt = QString());
  // A screen service that answers what no button of the box gives: `answer`
  // is returned whatever the box's buttons (0: no box was shown).
  void answerMsgBoxUnchecked(int answer, const QString& expectPrompt = QString());
  void answerInput(const QString& text, const QString& expectPrompt = QString());
  void cancelInput(const QString& expectPrompt = QString());
  void answerDialog(int result, const QString& expectDialog = QString());
  void answerDialog(DialogScript script, const QString& expectDialog = QString());

  // When on, message boxes with only an OK button are answered OK without a
  // scripted answer (still recorded); a scripted OK at the head of the queue
  // is taken only when its expected text is in the prompt. Off by default.
  void setAcknowledgeOkOnly(bool on) { acknowledgeOkOnly_ = on; }

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> calls(Call::Kind kind) const;
  // The prompts of the message boxes shown, in order.
  QStringList messages() const;
  QStringList faults() const { return faults_; }
  // Scripted answers never asked for, described.
  QStringList unusedAnswers() const;
  bool progressOpen() const { return progressOpen_; }
  // The progress form as the clerk would have seen it change: the label,
  // followed by " done/total" while a step counts; a call that shows
  // nothing new adds nothing.
  QStringList progressShown() const;

  int msgBox(const QString& prompt, int style, const QString& title) override;
  std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
  void progressBegin(const QString& title, int maximum) override;
  void progressSet(int value, const QString& text) override;
  void progressEnd() override;
  void progressStep(const QString& text, int total) override;
  int runDialog(QDialog& dialog) override;

 private:
  struct Answer {
    Call::Kind kind = Call::MsgBox;
    int number = 0;                     // message box answer or dialog result
    std::optional<BoxFailure> failure;  // message box: how the service fails
    bool unchecked = false;             // message box: the answer is not checked against the buttons
    bool cancelled = false;             // input box cancelled
    QString text;                       // input text
    DialogScript script;                // dialog script, when given
    QString expect;                     // expected prompt part or dialog name
  };
  Answer& queue(Call::Kind kind, const QString& expect);
  const Answer& take(Call::Kind kind, const QString& what, const QString& subject, bool dialogName);
  [[noreturn]] void fail(const QString& fault);
  static QString describe(const Answer& a);

  std::deque<Answer> answers_;
  std::vector<Call> calls_;
  QStringList faults_;
  bool acknowledgeOkOnly_ = false;
  bool progressOpen_ = false;
  Answer current_;
};

}  // namespace ui
