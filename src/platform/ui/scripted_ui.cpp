/*
 * Plays the user's side of the message boxes, input boxes, progress forms and dialogs from a queue
 * of prepared answers. The answers are queued beforehand in the order the interactions will come;
 * each interaction is logged in calls_ first, and those that need an answer then draw on the head
 * of the queue through take(). An interaction that does not fit the head is recorded in faults_
 * and thrown, while progress calls out of order are only recorded. Afterwards the log, the faults
 * and the answers left over show how the run went.
 */
#include "platform/ui/scripted_ui.h"

#include <QDialog>
#include <algorithm>

namespace ui {
namespace {

QString kindName(ScriptedUi::Call::Kind kind) {
  switch (kind) {
    case ScriptedUi::Call::MsgBox:
      return QStringLiteral("message box");
    case ScriptedUi::Call::InputBox:
      return QStringLiteral("input box");
    case ScriptedUi::Call::ProgressBegin:
      return QStringLiteral("progress begin");
    case ScriptedUi::Call::ProgressSet:
      return QStringLiteral("progress set");
    case ScriptedUi::Call::ProgressEnd:
      return QStringLiteral("progress end");
    case ScriptedUi::Call::ProgressStep:
      return QStringLiteral("progress step");
    case ScriptedUi::Call::Dialog:
      return QStringLiteral("dialog");
  }
  return QString();
}

// className() gives the nearest class declared with Q_OBJECT, namespace included, so a dialog
// without that macro and without an object name goes by its base class.
QString dialogName(const QDialog& dialog) {
  return dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className()) : dialog.objectName();
}

}  // namespace

// A new answer at the end of the queue, for `kind` and expecting `expect`.
ScriptedUi::Answer& ScriptedUi::queue(Call::Kind kind, const QString& expect) {
  Answer& a = answers_.emplace_back();
  a.kind = kind;
  a.expect = expect;
  return a;
}

void ScriptedUi::answerMsgBox(int answer, const QString& expectPrompt) {
  queue(Call::MsgBox, expectPrompt).number = answer;
}

const char* describe(BoxFailure how) {
  switch (how) {
    case BoxFailure::Throws:
      return "the screen service throws";
    case BoxFailure::NoBox:
      return "no box is shown";
    case BoxFailure::NoSuchButton:
      return "an answer of no button of the box";
  }
  return "";
}

// msgBox looks at the failure before the number, so no number is set here.
void ScriptedUi::failMsgBox(BoxFailure how, const QString& expectPrompt) {
  queue(Call::MsgBox, expectPrompt).failure = how;
}

// For handing the caller a number that none of the box's buttons gives; answerMsgBox would end in
// a fault for it.
void ScriptedUi::answerMsgBoxUnchecked(int answer, const QString& expectPrompt) {
  Answer& a = queue(Call::MsgBox, expectPrompt);
  a.number = answer;
  a.unchecked = true;
}

void ScriptedUi::answerInput(const QString& text, const QString& expectPrompt) {
  queue(Call::InputBox, expectPrompt).text = text;
}

void ScriptedUi::cancelInput(const QString& expectPrompt) { queue(Call::InputBox, expectPrompt).cancelled = true; }

void ScriptedUi::answerDialog(int result, const QString& expectDialog) {
  queue(Call::Dialog, expectDialog).number = result;
}

void ScriptedUi::answerDialog(DialogScript script, const QString& expectDialog) {
  queue(Call::Dialog, expectDialog).script = std::move(script);
}

std::vector<ScriptedUi::Call> ScriptedUi::calls(Call::Kind kind) const {
  std::vector<Call> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out), [kind](const Call& c) { return c.kind == kind; });
  return out;
}

// Includes boxes acknowledged without a scripted answer and those that ended in a fault, since
// msgBox logs before it answers.
QStringList ScriptedUi::messages() const {
  QStringList out;
  for (const Call& c : calls_)
    if (c.kind == Call::MsgBox) out << c.prompt;
  return out;
}

QString ScriptedUi::describe(const Answer& a) {
  QString out = kindName(a.kind);
  switch (a.kind) {
    case Call::MsgBox:
      // The ui:: is needed: inside the class the member describe hides the free function of that
      // name.
      out += a.failure ? QStringLiteral(" failing: ") + QLatin1String(ui::describe(*a.failure))
                       : QStringLiteral(" answer %1%2")
                             .arg(a.number)
                             .arg(a.unchecked ? QStringLiteral(" (unchecked)") : QString());
      break;
    case Call::InputBox:
      out += a.cancelled ? QStringLiteral(" cancelled") : QStringLiteral(" text \"%1\"").arg(a.text);
      break;
    case Call::Dialog:
      out += a.script ? QStringLiteral(" script") : QStringLiteral(" result %1").arg(a.number);
      break;
    default:
      break;
  }
  if (!a.expect.isEmpty()) out += QStringLiteral(" (expecting \"%1\")").arg(a.expect);
  return out;
}

QStringList ScriptedUi::unusedAnswers() const {
  QStringList out;
  for (const Answer& a : answers_) out << describe(a);
  return out;
}

// The fault is recorded before the throw, so it remains in faults_ even when the calling code
// catches the exception.
void ScriptedUi::fail(const QString& fault) {
  faults_ << fault;
  throw UnscriptedInteraction(fault.toStdString());
}

// The answer at the head of the queue when it is for this kind of
// interaction and its expectation holds; otherwise a fault.
const ScriptedUi::Answer& ScriptedUi::take(Call::Kind kind, const QString& what, const QString& subject,
                                           bool dialogName) {
  // fail() throws, so front() below is never reached on an empty queue. After any of the faults
  // here the queue is unchanged.
  if (answers_.empty()) fail(QStringLiteral("Unscripted %1: %2").arg(kindName(kind), what));
  const Answer& head = answers_.front();
  if (head.kind != kind)
    fail(QStringLiteral("Unscripted %1: %2 (next scripted: %3)").arg(kindName(kind), what, describe(head)));
  // A prompt need only contain the expected text, a dialog's name must equal it: "Delete" fits the
  // prompt "Delete 3 rows?", but "Edit" does not fit a dialog named "EditForm".
  const bool matches = head.expect.isEmpty() || (dialogName ? subject == head.expect : subject.contains(head.expect));
  if (!matches) fail(QStringLiteral("Unexpected %1: %2 (next scripted: %3)").arg(kindName(kind), what, describe(head)));
  // Copied before pop_front() destroys the head. The reference returned is good only until the
  // next take() overwrites current_.
  current_ = head;
  answers_.pop_front();
  return current_;
}

int ScriptedUi::msgBox(const QString& prompt, int style, const QString& title) {
  calls_.push_back(Call{Call::MsgBox, prompt, style, title, QString(), 0});
  const BoxStyle s = decodeStyle(style);
  // With the flag set, a box whose one button is OK needs no script. A queued OK without an
  // expectation stays for a later box, as nothing ties it to this one.
  if (acknowledgeOkOnly_ && s.answers.size() == 1 && s.answers.front() == Ok) {
    // Take a scripted OK meant for this box; leave every other answer queued.
    const bool scriptedHere = !answers_.empty() && answers_.front().kind == Call::MsgBox &&
                              answers_.front().number == Ok && !answers_.front().expect.isEmpty() &&
                              prompt.contains(answers_.front().expect);
    if (scriptedHere) answers_.pop_front();
    return Ok;
  }
  const QString what = QStringLiteral("\"%1\" (style %2)").arg(prompt).arg(style);
  const Answer& a = take(Call::MsgBox, what, prompt, false);
  if (a.failure == BoxFailure::Throws) throw ScreenServiceFailure("the screen service failed at " + what.toStdString());
  if (a.failure == BoxFailure::NoBox) return NoAnswer;
  if (a.failure == BoxFailure::NoSuchButton) {
    // Picks an answer the box does not offer: Yes/No gets Ok, OK/Cancel gets Yes. This relies on
    // no style offering both Ok and Yes.
    const bool hasYes = std::find(s.answers.begin(), s.answers.end(), Yes) != s.answers.end();
    return hasYes ? Ok : Yes;
  }
  if (a.unchecked) return a.number;
  if (std::find(s.answers.begin(), s.answers.end(), a.number) == s.answers.end())
    fail(QStringLiteral("Answer %1 is not a button of %2").arg(a.number).arg(what));
  return a.number;
}

// The default text is only logged; the caller gets the scripted text, even an empty one, and
// nullopt only for a scripted cancel.
std::optional<QString> ScriptedUi::inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  calls_.push_back(Call{Call::InputBox, prompt, 0, title, defaultText, 0});
  const Answer& a = take(Call::InputBox, QStringLiteral("\"%1\"").arg(prompt), prompt, false);
  if (a.cancelled) return std::nullopt;
  return a.text;
}

// A second begin is a fault but does not stop the run. There is one flag and no nesting, so a
// single end closes both.
void ScriptedUi::progressBegin(const QString& title, int maximum) {
  calls_.push_back(Call{Call::ProgressBegin, QString(), 0, title, QString(), maximum});
  if (progressOpen_) faults_ << QStringLiteral("Progress \"%1\" begun while another is open").arg(title);
  progressOpen_ = true;
}

void ScriptedUi::progressSet(int value, const QString& text) {
  calls_.push_back(Call{Call::ProgressSet, text, 0, QString(), QString(), value});
  if (!progressOpen_) faults_ << QStringLiteral("Progress set to %1 (\"%2\") without a begin").arg(value).arg(text);
}

void ScriptedUi::progressStep(const QString& text, int total) {
  calls_.push_back(Call{Call::ProgressStep, text, 0, QString(), QString(), total});
  if (!progressOpen_) faults_ << QStringLiteral("Progress step \"%1\" without a begin").arg(text);
}

// The lines a user would have read, with counts against the latest total from a begin or a step.
// Step "Read" of 3, then set 1 "Read", gives "Read 0/3" and "Read 1/3"; with a total of 0 the text
// stands alone.
QStringList ScriptedUi::progressShown() const {
  QStringList out;
  int total = 0;
  for (const Call& c : calls_) {
    QString shown;
    if (c.kind == Call::ProgressBegin) {
      total = c.value;
      continue;
    }
    if (c.kind == Call::ProgressStep) {
      total = c.value;
      shown = total > 0 ? QStringLiteral("%1 0/%2").arg(c.prompt).arg(total) : c.prompt;
    } else if (c.kind == Call::ProgressSet) {
      shown = total > 0 ? QStringLiteral("%1 %2/%3").arg(c.prompt).arg(c.value).arg(total) : c.prompt;
    } else {
      continue;
    }
    // Drops only a repeat directly after its like; a line that returns later is listed again.
    if (out.isEmpty() || out.last() != shown) out << shown;
  }
  return out;
}

void ScriptedUi::progressEnd() {
  calls_.push_back(Call{Call::ProgressEnd, QString(), 0, QString(), QString(), 0});
  if (!progressOpen_) faults_ << QStringLiteral("Progress ended without a begin");
  progressOpen_ = false;
}

int ScriptedUi::runDialog(QDialog& dialog) {
  const QString name = dialogName(dialog);
  calls_.push_back(Call{Call::Dialog, name, 0, dialog.windowTitle(), QString(), 0});
  // A copy, not a reference: the script may open further boxes through this object, and their
  // take() would overwrite current_ while the script in it is running. This answer has already
  // left the queue, so answers for those inner boxes are queued after it.
  const Answer a = take(Call::Dialog, QStringLiteral("%1 \"%2\"").arg(name, dialog.windowTitle()), name, true);
  const int result = a.script ? a.script(dialog) : a.number;
  // Finish the dialog as a real run would: accepted()/rejected()/finished()
  // are emitted and result() holds the code.
  dialog.done(result);
  return result;
}

}  // namespace ui
