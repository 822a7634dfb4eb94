#include "platform/ui/default_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace ui {
namespace {

bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QString titleOr(const QString& title) {
  return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

int answerOfButton(int standardButton) {
  switch (standardButton) {
    case QMessageBox::Ok: return Ok;
    case QMessageBox::Cancel: return Cancel;
    case QMessageBox::Abort: return Abort;
    case QMessageBox::Retry: return Retry;
    case QMessageBox::Ignore: return Ignore;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    default: return NoAnswer;
  }
}

int buttonOfAnswer(int answer) {
  switch (answer) {
    case Ok: return QMessageBox::Ok;
    case Cancel: return QMessageBox::Cancel;
    case Abort: return QMessageBox::Abort;
    case Retry: return QMessageBox::Retry;
    case Ignore: return QMessageBox::Ignore;
    case Yes: return QMessageBox::Yes;
    case No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

std::unique_ptr<QMessageBox> makeMessageBox(const QString& prompt, int style, const QString& title, QWidget* parent) {
  const BoxStyle s = decodeStyle(style);
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(titleOr(title));
  box->setText(prompt);
  box->setIcon(qtIcon(s.icon));
  for (int answer : s.answers) {
    QPushButton* button = box->addButton(static_cast<QMessageBox::StandardButton>(buttonOfAnswer(answer)));
    if (answer == s.defaultAnswer) box->setDefaultButton(button);
  }
  return box;
}

DefaultServices::DefaultServices() = default;

DefaultServices::~DefaultServices() { delete progress_.data(); }

int DefaultServices::msgBox(const QString& prompt, int style, const QString& title) {
  if (!haveWidgets()) return NoAnswer;
  auto box = makeMessageBox(prompt, style, title, QApplication::activeWindow());
  QPointer<QMessageBox> alive(box.get());
  box->exec();
  if (!alive) {  // destroyed with its parent while open
    (void)box.release();
    return NoAnswer;
  }
  return answerOfButton(box->standardButton(box->clickedButton()));
}

std::optional<QString> DefaultServices::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
  if (!haveWidgets()) return std::nullopt;
  bool ok = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), titleOr(title), prompt,
                                             QLineEdit::Normal, defaultText, &ok);
  if (!ok) return std::nullopt;
  return text;
}

void DefaultServices::progressBegin(const QString& title, int maximum) {
  if (!haveWidgets()) return;
  delete progress_.data();
  auto* dialog = new QProgressDialog(QApplication::activeWindow());
  dialog->setWindowTitle(titleOr(title));
  dialog->setCancelButton(nullptr);  // the runs shown here cannot be interrupted halfway
  dialog->setRange(0, maximum > 0 ? maximum : 0);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setMinimumDuration(0);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setValue(0);
  dialog->show();
  progress_ = dialog;
  QCoreApplication::processEvents();
}

void DefaultServices::progressSet(int value, const QString& text) {
  if (!progress_) return;
  progress_->setLabelText(text);
  progress_->setValue(qBound(progress_->minimum(), value, progress_->maximum()));
  // A long run calls this between its steps; let the window paint and respond.
  QCoreApplication::processEvents();
}

void DefaultServices::progressEnd() {
  if (!progress_) return;
  progress_->close();
  delete progress_.data();
}

int DefaultServices::runDialog(QDialog& dialog) { return dialog.exec(); }

}  // namespace ui
