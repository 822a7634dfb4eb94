#pragma once
// The interactions as Qt dialogs: QMessageBox, QInputDialog, QProgressDialog.

#include "platform/ui/services.h"

#include <QPointer>
#include <memory>

class QMessageBox;
class QProgressDialog;
class QWidget;

namespace ui {

// The message box for a prompt, style and title, not yet shown: its buttons
// in the style's order, default button, icon and title (the application name
// when the title is empty).
std::unique_ptr<QMessageBox> makeMessageBox(const QString& prompt, int style, const QString& title,
                                            QWidget* parent = nullptr);
// The answer (Answer) of a QMessageBox::StandardButton; 0 for any other.
int answerOfButton(int standardButton);
// The QMessageBox::StandardButton of an answer.
int buttonOfAnswer(int answer);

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
  int runDialog(QDialog& dialog) override;

 private:
  QPointer<QProgressDialog> progress_;
};

}  // namespace ui
