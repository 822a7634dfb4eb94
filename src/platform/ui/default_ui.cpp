#include "platform/ui/default_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpacerItem>

namespace ui {
namespace {

bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// What a window frame takes of a title bar's width besides the title: the
// window's icon and its buttons.
constexpr int kTitleBarRoom = 160;

QString titleOr(const QString& title) { return title.isEmpty() ? QCoreApplication::applicationName() : title; }

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Critical:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Exclamation:
      return QMessageBox::Warning;
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Keeps a run's progress form up until the run ends it: neither Escape nor
// the window's close button takes it away, which would leave the workbench
// open to clicks while the run still holds the screen thread.
class StayOpen final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int answerOfButton(int standardButton) {
  switch (standardButton) {
    case QMessageBox::Ok:
      return Ok;
    case QMessageBox::Cancel:
      return Cancel;
    case QMessageBox::Abort:
      return Abort;
    case QMessageBox::Retry:
      return Retry;
    case QMessageBox::Ignore:
      return Ignore;
    case QMessageBox::Yes:
      return Yes;
    case QMessageBox::No:
      return No;
    default:
      return NoAnswer;
  }
}

int buttonOfAnswer(int answer) {
  switch (answer) {
    case Ok:
      return QMessageBox::Ok;
    case Cancel:
      return QMessageBox::Cancel;
    case Abort:
      return QMessageBox::Abort;
    case Retry:
      return QMessageBox::Retry;
    case Ignore:
      return QMessageBox::Ignore;
    case Yes:
      return QMessageBox::Yes;
    case No:
      return QMessageBox::No;
    default:
      return QMessageBox::NoButton;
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
  // A box sizes itself by its prompt and buttons, and the window frame does
  // not widen it for its title: a short prompt under a long title would show
  // the title cut off. A strut as wide as the title and the frame's buttons
  // holds it open.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const int titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle()) + kTitleBarRoom;
    grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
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
  const QString text =
      QInputDialog::getText(QApplication::activeWindow(), titleOr(title), prompt, QLineEdit::Normal, defaultText, &ok);
  if (!ok) return std::nullopt;
  return text;
}

void DefaultServices::progressBegin(const QString& title, int maximum) {
  if (!haveWidgets()) return;
  delete progress_.data();
  auto* dialog = new QProgressDialog(QApplication::activeWindow());
  dialog->setWindowTitle(titleOr(title));
  dialog->setCancelButton(nullptr);  // the runs shown here cannot be interrupted halfway
  bar_ = new QProgressBar(dialog);
  dialog->setBar(bar_);
  dialog->setRange(0, maximum > 0 ? maximum : 0);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setMinimumDuration(0);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->installEventFilter(new StayOpen(dialog));
  dialog->setValue(0);
  dialog->show();
  progress_ = dialog;
  pump();
}

void DefaultServices::progressSet(int value, const QString& text) {
  if (!progress_) return;
  // A loop calls this for every line: between pumps only the clock is read.
  const bool newText = text != progress_->labelText();
  if (!newText && pumped_.isValid() && pumped_.elapsed() < pumpInterval_) return;
  if (newText) progress_->setLabelText(text);
  setBarValue(value);
  pump();
}

void DefaultServices::progressStep(const QString& text, int total) {
  if (!progress_) return;
  progress_->setLabelText(text);
  // A counting bar says how many of how many; a busy one has nothing to say.
  if (bar_) bar_->setFormat(total > 0 ? QStringLiteral("%v / %m") : QStringLiteral("%p%"));
  progress_->setRange(0, total > 0 ? total : 0);
  setBarValue(0);
  pump();
}

void DefaultServices::progressEnd() {
  if (!progress_) return;
  // Not close(): the form refuses that while it is up.
  progress_->hide();
  delete progress_.data();
}

// On the bar itself: the form's own setValue runs the whole event loop, timers
// and all, whenever a modal form's value changes.
void DefaultServices::setBarValue(int value) {
  if (bar_) bar_->setValue(qBound(bar_->minimum(), value, bar_->maximum()));
}

// Lets the windows paint and answer the window system; input to the windows
// under the modal form is refused by Qt. Timers wait for the run's end: what
// they start (a session heartbeat, a refresh) would run inside the run, and a
// write of another connection would wait out its lock time-out on the run's
// transaction with the window frozen meanwhile.
void DefaultServices::pump() {
  QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
  pumped_.restart();
}

int DefaultServices::runDialog(QDialog& dialog) { return dialog.exec(); }

}  // namespace ui
