/*
 * Builds a tool bar from a strip of button descriptions, reports commands to the event sink and
 * squeezes the buttons when room runs short. rebuild makes one action for each strip entry,
 * separators included, so actions_ and strip_.buttons share positions, while callers count from 1.
 * measure then notes the width that the looks need, and fitLook picks the roomiest one that fits
 * on every resize. Real and scripted clicks trigger the same actions and end in command.
 */
#include "host/ui/controls/toolbar_widget.h"

#include "host/ui/controls/host_pictures.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QStyleFactory>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace host {
namespace {

// A caption of several words on two lines, broken at the blank nearest its
// middle; a caption without blanks as it is.
QString twoLines(const QString& caption) {
  int best = -1;
  // Compares doubled distances to stay in whole numbers. "Save and close" has 14 characters and
  // blanks at 4 and 8; their distances are 6 and 2, so it breaks after "and". On a tie the first
  // blank stays.
  for (int i = 0; i < caption.size(); ++i)
    if (caption[i] == QLatin1Char(' ') && (best < 0 || qAbs(2 * i - caption.size()) < qAbs(2 * best - caption.size())))
      best = i;
  if (best < 0) return caption;
  QString wrapped = caption;
  wrapped[best] = QLatin1Char('\n');
  return wrapped;
}

// The compact looks: the application's style with the buttons' padding, the
// spacing between them and the drop-down arrows narrowed. The text stays
// under the icon, so every caption can still be read; in the narrowest look
// a caption of several words takes two lines.
class CompactToolStyle final : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of base, so each look needs a style object of its own.
  CompactToolStyle(QStyle* base, bool wrapCaptions) : QProxyStyle(base), wrap_(wrapCaptions) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_ToolBarItemSpacing:
      case PM_ToolBarItemMargin:
        return 0;
      case PM_ToolBarSeparatorExtent:
        return 5;
      case PM_MenuButtonIndicator:
        // Only narrows the arrow; a base style that uses less than 10 keeps its value.
        return qMin(QProxyStyle::pixelMetric(metric, option, widget), 10);
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (type != CT_ToolButton || button == nullptr) return size;
    // The wider of caption and icon, the drop-down arrow, and three pixels on
    // each side: the button's own room of two blanks around the caption goes.
    int width = button->iconSize.width();
    const bool captioned = button->toolButtonStyle != Qt::ToolButtonIconOnly && !button->text.isEmpty();
    if (captioned) width = qMax(width, button->fontMetrics.size(Qt::TextShowMnemonic, caption(button->text)).width());
    if (button->features & (QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu))
      width += pixelMetric(PM_MenuButtonIndicator, option, widget);
    // A 40 pixel caption beside a 10 pixel arrow gives 56. A base width of 70 shrinks to that,
    // while one of 52 stays, since this must not widen a button.
    size.setWidth(qMin(size.width(), width + 6));
    // The base size has room for one caption line. The second is added for one-word captions too,
    // so that all captioned buttons stay equally high.
    if (wrap_ && captioned) size.rheight() += button->fontMetrics.lineSpacing();
    return size;
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (element == CE_ToolButtonLabel && button != nullptr && wrap_) {
      // The option belongs to the caller and is const, so the broken caption goes into a copy. It
      // must match the one measured in sizeFromContents.
      QStyleOptionToolButton wrapped = *button;
      wrapped.text = caption(button->text);
      QProxyStyle::drawControl(element, &wrapped, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  QString caption(const QString& text) const { return wrap_ ? twoLines(text) : text; }
  bool wrap_;
};

bool restyled(const QObject* child) {
  // Qt's separator widget is a private class, so it can only be recognised by its class name.
  return qobject_cast<const QToolButton*>(child) != nullptr || child->inherits("QToolBarSeparator");
}

}  // namespace

KoToolbarWidget::KoToolbarWidget(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (int look = kCompact; look < kLooks; ++look) {
    // Makes a fresh style of the same name as the base; handing over the application's own would
    // give the proxy ownership of it.
    looks_[look] = new CompactToolStyle(QStyleFactory::create(QApplication::style()->name()), look >= kWrapped);
    // setStyle does not take ownership, so the bar is made the parent that deletes the looks.
    looks_[look]->setParent(this);
  }
}

void KoToolbarWidget::setLook(int look) {
  look_ = look;
  QStyle* style = looks_[look];  // null: the application's style
  // The smallest look takes a smaller font; the others the toolbar's own.
  QFont font;
  if (look == kSmall) {
    font = this->font();
    // Taken from the bar's own font, which is never changed here, so repeated calls do not shrink
    // it further: 10 points give 8.5 each time.
    font.setPointSizeF(font.pointSizeF() * 0.85);
  }
  setStyle(style);
  // Qt does not pass a widget's style on to its children, so buttons and separators get it one by
  // one.
  for (QObject* child : children()) {
    if (!restyled(child)) continue;
    auto* widget = static_cast<QWidget*>(child);
    widget->setStyle(style);
    widget->setFont(font);
  }
}

// Puts on each look in turn and notes its width, then lets fitLook settle on one. widths_ goes
// stale when captions or the button style change, so rebuild and SetDisplayStyle end with this
// call.
void KoToolbarWidget::measure() {
  // The smallest look is the last resort, whatever it needs.
  for (int look = kOrdinary; look < kSmall; ++look) {
    setLook(look);
    widths_[look] = sizeHint().width();
  }
  fitLook();
}

void KoToolbarWidget::fitLook() {
  // If the first two looks need 600 and 480 pixels and the bar has 500, look 1 is taken.
  int look = 0;
  while (look < kSmall && widths_[look] > width()) ++look;
  // Restyling touches every button, so it is skipped while a resize stays within the same look.
  if (look != look_) setLook(look);
}

void KoToolbarWidget::resizeEvent(QResizeEvent* event) {
  fitLook();
  QToolBar::resizeEvent(event);
}

void KoToolbarWidget::SetToolbar(const hostapi::ButtonStrip& strip) {
  strip_ = strip;
  rebuild();
}

void KoToolbarWidget::SetDisplayStyle(int style) {
  setToolButtonStyle(style == 1 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  // Dropping or adding the captions changes what every look needs.
  measure();
}

void KoToolbarWidget::Refresh() { update(); }

QAction* KoToolbarWidget::actionAt(int index) const {
  // Positions start at 1. Anything outside gives null, which the callers take as "no such button".
  if (index < 1 || index > static_cast<int>(actions_.size())) return nullptr;
  return actions_[static_cast<std::size_t>(index - 1)];
}

void KoToolbarWidget::SetButtonEnable(int index, bool enabled) {
  QAction* action = actionAt(index);
  if (action == nullptr) return;
  // Keeps the strip in step with the action. The position is valid here because actionAt has
  // checked it against a list of the same length.
  strip_.buttons[static_cast<std::size_t>(index - 1)].enabled = enabled;
  action->setEnabled(enabled);
}

bool KoToolbarWidget::buttonEnabled(int index) const {
  const QAction* action = actionAt(index);
  return action != nullptr && action->isEnabled();
}

std::vector<hostapi::ButtonMenu> KoToolbarWidget::ButtonMenus(int index) const {
  const QAction* action = actionAt(index);
  if (action == nullptr || action->menu() == nullptr) return {};
  // What the menu shows, read back from its actions.
  const hostapi::ToolButton& b = strip_.buttons[static_cast<std::size_t>(index - 1)];
  const QList<QAction*> items = action->menu()->actions();
  std::vector<hostapi::ButtonMenu> out;
  // Menu actions were added in the order of b.menus, so equal positions belong together. The key
  // comes from the strip, text and state from the live action.
  for (std::size_t i = 0; i < b.menus.size() && i < static_cast<std::size_t>(items.size()); ++i) {
    const QAction* item = items[static_cast<qsizetype>(i)];
    out.push_back({b.menus[i].key, item->text(), item->isEnabled(), item->isVisible()});
  }
  return out;
}

void KoToolbarWidget::SetImage(const QString& imageKey, const QString& path) {
  // Kept for later rebuilds too, so a picture may be set before its button exists. Lower case
  // makes the lookup ignore case.
  images_.insert(imageKey.toLower(), path);
  for (std::size_t i = 0; i < strip_.buttons.size(); ++i)
    if (strip_.buttons[i].image.compare(imageKey, Qt::CaseInsensitive) == 0) actions_[i]->setIcon(QIcon(path));
}

void KoToolbarWidget::rebuild() {
  clear();
  actions_.clear();
  for (const hostapi::ToolButton& b : strip_.buttons) {
    if (b.style == hostapi::tbrSeparator) {
      // Separators take a place in actions_ as well; without it every later button would answer to
      // the wrong index.
      actions_.push_back(addSeparator());
      continue;
    }
    // The handlers capture copies of the keys, because they run long after this loop and strip_
    // may have been replaced by then.
    const QString key = b.key;
    QAction* action = addAction(b.caption);
    action->setToolTip(b.toolTip.isEmpty() ? b.caption : b.toolTip);
    action->setEnabled(b.enabled);
    // A placeholder becomes a hidden action, which shows nothing but keeps its position.
    action->setVisible(b.visible && b.style != hostapi::tbrPlaceholder);
    action->setCheckable(b.style == hostapi::tbrCheck);
    // A path given through SetImage wins over the picture of the same name in the image list.
    if (const QString path = images_.value(b.image.toLower()); !path.isEmpty())
      action->setIcon(QIcon(path));
    else if (const hostapi::ListImage* image = imageList_.find(b.image))
      action->setIcon(hostPicture(image->resource, image->format));
    connect(action, &QAction::triggered, this, [this, key] { command(0, key, QString()); });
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
        // Lowered before the sink is called, so only a cancel raised during this very call counts.
        cancelDropDown_ = false;
        if (events_) events_->OnPreCommand(0, key, QString());
        // The handler showed a choice of its own: the menu goes as soon as it
        // has opened.
        if (std::exchange(cancelDropDown_, false)) QTimer::singleShot(0, menu, &QMenu::hide);
      });
      action->setMenu(menu);
      // Splits the button: its face still triggers the action and sends command 0, and the arrow
      // opens the menu.
      if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    actions_.push_back(action);
  }
  measure();
}

hostapi::ButtonGeometry KoToolbarWidget::buttonGeometry(const QString& buttonId) const {
  const QAction* action = actionAt(strip_.indexOf(buttonId));
  const QWidget* button = action != nullptr ? widgetForAction(const_cast<QAction*>(action)) : nullptr;
  // An unknown button, or one without a widget, yields an empty geometry. Otherwise the position
  // is relative to the bar.
  if (button == nullptr) return {};
  const QRect r = button->geometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

void KoToolbarWidget::clickButton(const QString& buttonId) {
  QAction* action = actionAt(strip_.indexOf(buttonId));
  // A script can press only what a clerk could: disabled or hidden buttons do nothing.
  if (action != nullptr && action->isEnabled() && action->isVisible()) action->trigger();
}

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
      // Goes through the item's own action, so the sink gets the same command 1 as from a real
      // pick. An unknown or disabled item ends the loop without a command.
      items[static_cast<qsizetype>(i)]->trigger();
      return;
    }
}

// enumType is 0 for the button itself, with an empty menuId, and 1 for an item of its menu.
void KoToolbarWidget::command(int enumType, const QString& buttonId, const QString& menuId) {
  if (events_) events_->OnCommand(enumType, buttonId, menuId);
}

}  // namespace host
