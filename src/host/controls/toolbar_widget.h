#pragma once
// The host toolbar as a Qt tool bar: one action a strip position.

#include "hostapi/toolbar.h"

#include <QHash>
#include <QToolBar>

#include <vector>

class QAction;
class QMenu;

namespace host {

class KoToolbarWidget : public QToolBar, public hostapi::KoToolbar {
  Q_OBJECT
 public:
  explicit KoToolbarWidget(QWidget* parent = nullptr);

  QWidget* widget() override { return this; }
  void setEvents(hostapi::KoToolbarEvents* events) override { events_ = events; }
  void SetToolbar(const hostapi::ButtonStrip& strip) override;
  void SetDisplayStyle(int style) override;
  void Refresh() override;
  void SetButtonEnable(int index, bool enabled) override;
  bool buttonEnabled(int index) const override;
  std::vector<hostapi::ButtonMenu> ButtonMenus(int index) const override;
  void SetImage(const QString& imageKey, const QString& path) override;
  void SetImageList(const hostapi::ImageList& images) override { imageList_ = images; }
  hostapi::ButtonGeometry buttonGeometry(const QString& buttonId) const override;
  void cancelDropDown() override { cancelDropDown_ = true; }
  void clickButton(const QString& buttonId) override;
  void clickMenu(const QString& buttonId, const QString& menuId) override;

  // The action at a strip position (from 1); null outside the strip.
  QAction* actionAt(int index) const;

 private:
  void rebuild();
  void command(int enumType, const QString& buttonId, const QString& menuId);

  hostapi::KoToolbarEvents* events_ = nullptr;
  bool cancelDropDown_ = false;   // set by the pre-command's handler
  hostapi::ButtonStrip strip_;
  std::vector<QAction*> actions_;   // by strip position - 1
  QHash<QString, QString> images_;  // image key -> path
  hostapi::ImageList imageList_;    // image key -> the host's picture number
};

}  // namespace host
