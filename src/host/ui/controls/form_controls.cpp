#include "host/ui/controls/form_controls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace host {

KoCheckBoxWidget::KoCheckBoxWidget(QWidget* parent) : QCheckBox(parent) {
  // Every change of the value, the clerk's or the form's, is a click.
  connect(this, &QCheckBox::stateChanged, this, [this] {
    if (events_) events_->Click();
  });
}

KoRadioWidget::KoRadioWidget(QWidget* parent) : QRadioButton(parent) {
  // Only becoming chosen is a click; the radio that gives way hears nothing.
  connect(this, &QRadioButton::toggled, this, [this](bool chosen) {
    if (chosen && events_) events_->Click();
  });
}

void KoRadioWidget::setValue(bool chosen) {
  if (chosen == isChecked()) return;
  if (chosen) {
    setChecked(true);
    return;
  }
  // An exclusive radio cannot be unchosen by itself: its group is left
  // with none chosen.
  setAutoExclusive(false);
  setChecked(false);
  setAutoExclusive(true);
}

RefEditWidget::RefEditWidget(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::editingFinished, this, [this] {
    if (events_) events_->EntryEnded();
  });
}

namespace {

QString clipboardText() { return QApplication::clipboard() ? QApplication::clipboard()->text() : QString(); }

}  // namespace

void RefEditWidget::keyPressEvent(QKeyEvent* event) {
  // A refused character typed, or a paste holding one, changes nothing.
  if (event->matches(QKeySequence::Paste) && !acceptable(clipboardText())) {
    event->accept();
    return;
  }
  if (!event->text().isEmpty() && !acceptable(event->text())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void RefEditWidget::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  if (!acceptable(clipboardText()))
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) paste->setEnabled(false);
  menu->exec(event->globalPos());
}

void RefEditWidget::dropEvent(QDropEvent* event) {
  if (event->mimeData() && !acceptable(event->mimeData()->text())) {
    event->ignore();
    return;
  }
  QLineEdit::dropEvent(event);
}

void HostWindowLook::SetHostLook(QWidget* window, bool isForm) {
  if (!window) return;
  // The portal's palette and font; a background colour of the window's own
  // stays (it was set on the window's palette before).
  const bool ownBackground =
      window->palette().isBrushSet(QPalette::Active, QPalette::Window) &&
      window->palette().color(QPalette::Window) != QApplication::palette().color(QPalette::Window);
  const QColor background = window->palette().color(QPalette::Window);
  QPalette palette = QApplication::palette();
  if (ownBackground) palette.setColor(QPalette::Window, background);
  window->setPalette(palette);
  window->setFont(QApplication::font());
  window->setAutoFillBackground(true);
  window->setProperty("hostLook", true);
  if (isForm && !QApplication::windowIcon().isNull()) window->setWindowIcon(QApplication::windowIcon());
}

void HostWindowLook::SetCaption(QWidget* window, const QString& caption) {
  if (window) window->setWindowTitle(caption);
}

void HostWindowLook::SetStyleName(QWidget* button, const QString& styleName) {
  if (!button || styleName.compare(QLatin1String("btn.content.titlebar"), Qt::CaseInsensitive) != 0) return;
  button->setProperty("hostStyle", styleName);
  if (auto* push = qobject_cast<QPushButton*>(button)) push->setFlat(true);
  if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setAutoRaise(true);
}

}  // namespace host
