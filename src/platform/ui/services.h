#pragma once
// The modal interactions of the program, behind one process-wide service that
// tests replace (see scripted_ui.h). Call them from the user-interface thread.

#include <QString>
#include <optional>
#include <vector>

class QDialog;

namespace ui {

// Message box styles: buttons + icon + default button, added together as the
// components write them (68 = YesNo + Information).
enum Style : int {
  OkOnly = 0,
  OkCancel = 1,
  AbortRetryIgnore = 2,
  YesNoCancel = 3,
  YesNo = 4,
  RetryCancel = 5,
  Critical = 16,
  Question = 32,
  Exclamation = 48,
  Information = 64,
  DefaultButton1 = 0,
  DefaultButton2 = 256,
  DefaultButton3 = 512,
  DefaultButton4 = 768,
};

// Message box answers; 0 when no box could be shown.
enum Answer : int { NoAnswer = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

enum class Icon { None, Critical, Question, Exclamation, Information };

// A style taken apart: the answers of its buttons in the order they are shown,
// the answer of the default button, and the icon. Bits beyond buttons, icon and
// default button (modality, help button, alignment) are ignored; an unknown
// button group shows OK only.
struct BoxStyle {
  std::vector<int> answers;
  int defaultAnswer = Ok;
  Icon icon = Icon::None;
};
BoxStyle decodeStyle(int style);

class Services {
 public:
  virtual ~Services() = default;
  // The answer of the button pressed (Answer).
  virtual int msgBox(const QString& prompt, int style, const QString& title) = 0;
  // The text entered, or nullopt when cancelled.
  virtual std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
  // The progress form: shown by progressBegin, updated by progressSet (which
  // also lets the window repaint and respond, at most every so often, so
  // that a loop may call it for every line it does), closed by progressEnd.
  virtual void progressBegin(const QString& title, int maximum) = 0;
  virtual void progressSet(int value, const QString& text) = 0;
  virtual void progressEnd() = 0;
  // A new step of a long run on the open form: its own label, and a bar that
  // counts `total` units from 0 (0: a busy bar without a count). Shown at
  // once. A form without a bar of its own shows the label only.
  virtual void progressStep(const QString& text, int total) {
    (void)total;
    progressSet(0, text);
  }
  // Runs the dialog modally; its result code (QDialog::Accepted/Rejected or
  // what the dialog passed to done()).
  virtual int runDialog(QDialog& dialog) = 0;
};

// The current implementation (the Qt dialogs unless another is installed).
Services& services();
// Makes `replacement` current (nullptr: the Qt dialogs); returns the one that
// was installed before (nullptr when it was the Qt dialogs).
Services* install(Services* replacement);

// Installs an implementation for its lifetime and then restores the previous one.
class ScopedServices {
 public:
  explicit ScopedServices(Services& replacement) : previous_(install(&replacement)) {}
  ~ScopedServices() { install(previous_); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  Services* previous_;
};

// Shorthands for the current implementation.
int msgBox(const QString& prompt, int style = OkOnly, const QString& title = QString());
std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                const QString& defaultText = QString());
int runDialog(QDialog& dialog);
// Runs a dialog that keeps the clerk's choice until told to commit it, and
// commits it when the clerk answers OK; true then.
template <class Dialog>
bool runAndCommit(Dialog& dialog) {
  if (runDialog(dialog) != Dialog::Accepted) return false;
  dialog.commit();
  return true;
}

// The progress form for the length of a scope: begun on construction, ended on
// destruction, so that an error in a long run does not leave it open.
class Progress {
 public:
  Progress(const QString& title, int maximum) { services().progressBegin(title, maximum); }
  ~Progress() { services().progressEnd(); }
  void set(int value, const QString& text) { services().progressSet(value, text); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
};

}  // namespace ui
