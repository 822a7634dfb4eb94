#pragma once
// The host's popup-menu control ("cPopMenu6.PopMenu"): bound to a form, it
// shows one of the form's menus as a context menu and reports the chosen
// entry by its name. A form's menu is a QMenu child of the form named as the
// menu; its entries are the menu's actions, named as the entries.

#include "hostapi/control_factory.h"

#include <QString>

#include <functional>
#include <utility>

class QWidget;

namespace hostapi {

class PopMenu {
 public:
  virtual ~PopMenu() = default;
  // The form whose menus the control shows.
  virtual void bind(QWidget* form) = 0;
  // The per-entry switch: whether the entry is offered when its menu shows.
  virtual void setItemVisible(const QString& entry, bool visible) = 0;
  virtual bool itemVisible(const QString& entry) const = 0;
  // Shows the menu at (x, y) of `relativeTo`'s pixels and returns at once;
  // a chosen entry reaches the ItemClick handler with its name. Throws
  // std::runtime_error when the bound form has no such menu.
  virtual void Popup(const QString& menu, int x, int y, QWidget* relativeTo) = 0;
  // The ItemClick event (the key by reference, as the control raises it).
  virtual void setItemClick(std::function<void(QString& key)> handler) = 0;
};

using PopMenuFactory = ControlFactory<PopMenu>::Make;
inline void setPopMenuFactory(PopMenuFactory factory) { ControlFactory<PopMenu>::install(std::move(factory)); }
inline PopMenu* createPopMenu(QWidget* parent) { return ControlFactory<PopMenu>::create(parent, "popup-menu control"); }

}  // namespace hostapi
