#pragma once
// The host's popup-menu control: shows a bound form's QMenu (found by its
// object name) at a point of a widget and reports the chosen action's name.

#include "hostapi/popup_menu.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QMenu;

namespace host {

class PopMenuControl final : public QObject, public hostapi::PopMenu {
 public:
  explicit PopMenuControl(QWidget* parent);
  void bind(QWidget* form) override;
  void setItemVisible(const QString& entry, bool visible) override;
  bool itemVisible(const QString& entry) const override;
  void Popup(const QString& menu, int x, int y, QWidget* relativeTo) override;
  void setItemClick(std::function<void(QString& key)> handler) override { itemClick_ = std::move(handler); }

 private:
  QMenu* menuNamed(const QString& name) const;
  QPointer<QWidget> form_;
  QHash<QString, bool> visible_;  // the per-entry switches set so far
  std::function<void(QString& key)> itemClick_;
};

}  // namespace host
