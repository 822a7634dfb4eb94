#pragma once
// The interactions as Qt dialogs: QMessageBox, QInputDialog, QProgressDialog.

#include "platform/ui/services.h"

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

class QMessageBox;
class QProgressBar;
class QProgressDialog;
class QWidget;

namespace ui {

// The message box for a prompt, style and title, not yet shown: its buttons
// in the style's order, default button, icon and title (the application name
// when the title is empty); never narrower than its title needs.
std::unique_ptr<QMessageBox> makeMessageBox(const QString& prompt, int style, const QString& title,
                                            QWidget* parent = nullptr);
// The answer (Answer) of a QMessageBox::StandardButton; 0 for any other.
int answerOfButton(int standardButton);
// The QMessageBox::StandardButton of an answer.
int buttonOfAnswer(int answer);

// The progress form of a long run keeps the window alive by running the
// event loop from the run's own calls: a new step at once, counts at most
// every pumpInterval() ms, so that a loop may report every line at the cost
// of a clock read. The run stays on the screen thread with the clerk's one
// connection and transaction (a worker would need a connection of its own,
// outside that transaction); the form is application-modal and refuses to
// close while it is up, so that no click reaches the workbench mid-run.
class DefaultServices : public Services {
 public:
  DefaultServices();
  ~DefaultServices() override;
  // Without a QApplication the box cannot be shown and the answer is 0.
  int msgBox(const QString& prompt, int style, const QString& title) override;
  std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
  void progressBegin(const QString& title, int maximum) override;
  void progressSet(int value, const QString& text) override;
  void progressEnd() override;
  void progressStep(const QString& text, int total) override;
  int runDialog(QDialog& dialog) override;

  int pumpInterval() const { return pumpInterval_; }
  void setPumpInterval(int milliseconds) { pumpInterval_ = milliseconds; }

 private:
  void pump();
  void setBarValue(int value);

  QPointer<QProgressDialog> progress_;
  QPointer<QProgressBar> bar_;
  QElapsedTimer pumped_;
  int pumpInterval_ = 100;
};

}  // namespace ui
