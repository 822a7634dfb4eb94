/*
 * Shows a ButtonStrip as Qt actions and reports clicks to the events object. SetToolbar stores the
 * strip and rebuild makes one action for each position, so strip_.buttons[i] and actions_[i]
 * belong together and the index-based methods rely on that. Clicks reach OnCommand through
 * command, with 0 for a button and 1 for a menu item. Before a drop-down opens, OnPreCommand runs
 * and may call cancelDropDown.
 */
#include "host/controls/toolbar_widget.h"

#include "host/controls/host_pictures.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace host {

KoToolbarWidget::KoToolbarWidget(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void KoToolbarWidget::SetToolbar(const hostapi::ButtonStrip& strip) {
  strip_ = strip;
  rebuild();
}

void KoToolbarWidget::SetDisplayStyle(int style) {
  setToolButtonStyle(style == 1 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void KoToolbarWidget::Refresh() { update(); }

// Positions count from 1, so position 3 is actions_[2]. Zero, negative and too large positions
// give null, and callers test for that before they index strip_.buttons with the same position.
QAction* KoToolbarWidget::actionAt(int index) const {
  if (index < 1 || index > static_cast<int>(actions_.size())) return nullptr;
  return actions_[static_cast<std::size_t>(index - 1)];
}

void KoToolbarWidget::SetButtonEnable(int index, bool enabled) {
  QAction* action = actionAt(index);
  if (action == nullptr) return;
  // Keeps the stored strip in step with the action.
  strip_.buttons[static_cast<std::size_t>(index - 1)].enabled = enabled;
  action->setEnabled(enabled);
}

bool KoToolbarWidget::buttonEnabled(int index) const {
  const QAction* action = actionAt(index);
  return action != nullptr && action->isEnabled();
}

// Gives an empty list for a bad position or a button without a menu. Keys come from the strip,
// because the actions hold no key; text and state come from the actions. The two are paired by
// index, which holds because rebuild adds one action for each menu entry in order.
std::vector<hostapi::ButtonMenu> KoToolbarWidget::ButtonMenus(int index) const {
  const QAction* action = actionAt(index);
  if (action == nullptr || action->menu() == nullptr) return {};
  // What the menu shows, read back from its actions.
  const hostapi::ToolButton& b = strip_.buttons[static_cast<std::size_t>(index - 1)];
  const QList<QAction*> items = action->menu()->actions();
  std::vector<hostapi::ButtonMenu> out;
  for (std::size_t i = 0; i < b.menus.size() && i < static_cast<std::size_t>(items.size()); ++i) {
    const QAction* item = items[static_cast<qsizetype>(i)];
    out.push_back({b.menus[i].key, item->text(), item->isEnabled(), item->isVisible()});
  }
  return out;
}

void KoToolbarWidget::SetImage(const QString& imageKey, const QString& path) {
  // Kept so that a later rebuild finds the path again; the loop below updates the buttons already
  // shown.
  images_.insert(imageKey.toLower(), path);
  for (std::size_t i = 0; i < strip_.buttons.size(); ++i)
    if (strip_.buttons[i].image.compare(imageKey, Qt::CaseInsensitive) == 0) actions_[i]->setIcon(QIcon(path));
}

void KoToolbarWidget::rebuild() {
  clear();
  // The old pointers must go together with the cleared actions, or positions would no longer match
  // the strip.
  actions_.clear();
  for (const hostapi::ToolButton& b : strip_.buttons) {
    if (b.style == hostapi::tbrSeparator) {
      // A separator takes a place in actions_ too. In a strip of button, separator, button, the
      // second button is position 3.
      actions_.push_back(addSeparator());
      continue;
    }
    // Copied because the handlers below run later, when strip_ may already hold another strip.
    const QString key = b.key;
    QAction* action = addAction(b.caption);
    action->setToolTip(b.toolTip.isEmpty() ? b.caption : b.toolTip);
    action->setEnabled(b.enabled);
    // A placeholder becomes a hidden action and is not skipped, so the positions after it stay
    // right.
    action->setVisible(b.visible && b.style != hostapi::tbrPlaceholder);
    action->setCheckable(b.style == hostapi::tbrCheck);
    // A path given through SetImage wins over the image list. SetImageList does not redraw, so a
    // list set after SetToolbar shows at the next SetToolbar.
    if (const QString path = images_.value(b.image.toLower()); !path.isEmpty())
      action->setIcon(QIcon(path));
    else if (const hostapi::ListImage* image = imageList_.find(b.image))
      action->setIcon(hostPicture(image->resource, image->format));
    connect(action, &QAction::triggered, this, [this, key] { command(0, key, QString()); });
    // A drop-down without entries gets no menu and works as a plain button.
    if (b.style == hostapi::tbrDropdown && !b.menus.empty()) {
      auto* menu = new QMenu(this);
      for (const hostapi::ButtonMenu& m : b.menus) {
        QAction* item = menu->addAction(m.text);
        item->setEnabled(m.enabled);
        item->setVisible(m.visible);
        const QString menuKey = m.key;
        connect(item, &QAction::triggered, this, [this, key, menuKey] { command(1, key, menuKey); });
      }
      connect(menu, &QMenu::aboutToShow, this, [this, key, menu] {
        // Cleared before the call so that only a cancel made by this handler counts; the exchange
        // below clears it again after reading.
        cancelDropDown_ = false;
        if (events_) events_->OnPreCommand(0, key, QString());
        // The handler showed a choice of its own: the menu goes as soon as it
        // has opened.
        if (std::exchange(cancelDropDown_, false)) QTimer::singleShot(0, menu, &QMenu::hide);
      });
      action->setMenu(menu);
      if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    actions_.push_back(action);
  }
}

hostapi::ButtonGeometry KoToolbarWidget::buttonGeometry(const QString& buttonId) const {
  const QAction* action = actionAt(strip_.indexOf(buttonId));
  // widgetForAction takes a non-const pointer; the action is not changed. The rectangle returned
  // is relative to the tool bar, and an empty one means there is no such button.
  const QWidget* button = action != nullptr ? widgetForAction(const_cast<QAction*>(action)) : nullptr;
  if (button == nullptr) return {};
  const QRect r = button->geometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

// Triggers the action as a real click would, so the report goes through the same connection.
// Disabled or hidden buttons do nothing.
void KoToolbarWidget::clickButton(const QString& buttonId) {
  QAction* action = actionAt(strip_.indexOf(buttonId));
  if (action != nullptr && action->isEnabled() && action->isVisible()) action->trigger();
}

// Picks an item without opening the menu, so aboutToShow does not fire and the pre-command is sent
// by hand. If no enabled item has the key, the pre-command has been sent but no command follows.
void KoToolbarWidget::clickMenu(const QString& buttonId, const QString& menuId) {
  const QAction* action = actionAt(strip_.indexOf(buttonId));
  if (action == nullptr || !action->isEnabled() || action->menu() == nullptr) return;
  const hostapi::ToolButton& b = strip_.buttons[static_cast<std::size_t>(strip_.indexOf(buttonId) - 1)];
  QMenu* menu = action->menu();
  // A scripted pick of a menu item stands for the item the clerk chose, so a
  // cancelled drop-down does not keep it from being reported.
  if (events_) events_->OnPreCommand(0, b.key, QString());
  cancelDropDown_ = false;
  const QList<QAction*> items = menu->actions();
  for (std::size_t i = 0; i < b.menus.size() && i < static_cast<std::size_t>(items.size()); ++i)
    if (b.menus[i].key.compare(menuId, Qt::CaseInsensitive) == 0 && items[static_cast<qsizetype>(i)]->isEnabled()) {
      items[static_cast<qsizetype>(i)]->trigger();
      return;
    }
}

void KoToolbarWidget::command(int enumType, const QString& buttonId, const QString& menuId) {
  if (events_) events_->OnCommand(enumType, buttonId, menuId);
}

}  // namespace host
