/*
 * Shows a menu of the bound form by object name and passes the chosen action's object name to the
 * click handler. Menus and actions are looked up in the form's children at each call, so bind has
 * to come before Popup.
 */
#include "host/ui/controls/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <stdexcept>

namespace host {

PopMenuControl::PopMenuControl(QWidget* parent) : QObject(parent) { setObjectName(QStringLiteral("PopMenuMgr")); }

void PopMenuControl::bind(QWidget* form) { form_ = form; }

QMenu* PopMenuControl::menuNamed(const QString& name) const {
  if (!form_) return nullptr;
  for (QMenu* menu : form_->findChildren<QMenu*>())
    if (menu->objectName() == name) return menu;
  return nullptr;
}

void PopMenuControl::setItemVisible(const QString& entry, bool visible) {
  visible_.insert(entry, visible);
  if (!form_) return;
  for (QAction* action : form_->findChildren<QAction*>())
    if (action->objectName() == entry) action->setVisible(visible);
}

bool PopMenuControl::itemVisible(const QString& entry) const {
  if (form_)
    for (QAction* action : form_->findChildren<QAction*>())
      if (action->objectName() == entry) return action->isVisible();
  // Without a matching action the last switch set for the entry answers, or false if there was
  // none.
  return visible_.value(entry, false);
}

void PopMenuControl::Popup(const QString& menu, int x, int y, QWidget* relativeTo) {
  QMenu* shown = menuNamed(menu);
  if (!shown) throw std::runtime_error(QStringLiteral("The form has no menu %1.").arg(menu).toStdString());
  // One connection per showing: the choice of this showing only.
  auto* guard = new QObject(shown);
  QObject::connect(shown, &QMenu::triggered, guard, [this, guard](QAction* action) {
    guard->deleteLater();
    QString key = action->objectName();
    if (itemClick_) itemClick_(key);
  });
  // QMenu hides before it emits triggered. The queued connection keeps the guard alive until the
  // choice has been delivered, and still removes it when the menu closes without one.
  QObject::connect(
      shown, &QMenu::aboutToHide, guard, [guard] { guard->deleteLater(); }, Qt::QueuedConnection);
  const QPoint at = relativeTo ? relativeTo->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  shown->popup(at);
}

}  // namespace host
