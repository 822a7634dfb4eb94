#pragma once
// The host toolbar as a Qt tool bar: one action a strip position. When the
// buttons do not fit its width in the ordinary look, it takes a compact look
// (narrower padding, spacing and drop-down arrows, text still under the
// icon), then one with captions of several words on two lines, and last
// that in a smaller font, before any button goes into the overflow menu.

#include "hostapi/toolbar.h"

#include <QHash>
#include <QToolBar>

#include <vector>

class QAction;
class QMenu;
class QStyle;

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
  // The looks, from the widest: ordinary, compact, compact with captions of
  // several words on two lines, and that in a smaller font.
  enum Look { kOrdinary = 0, kCompact = 1, kWrapped = 2, kSmall = 3, kLooks = 4 };
  int look() const { return look_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  // Measures the width the buttons need in each look and takes the widest
  // look that fits the toolbar's width.
  void measure();
  void fitLook();
  void setLook(int look);
  void command(int enumType, const QString& buttonId, const QString& menuId);

  hostapi::KoToolbarEvents* events_ = nullptr;
  bool cancelDropDown_ = false;  // set by the pre-command's handler
  hostapi::ButtonStrip strip_;
  std::vector<QAction*> actions_;   // by strip position - 1
  QHash<QString, QString> images_;  // image key -> path
  hostapi::ImageList imageList_;    // image key -> the host's picture number
  QStyle* looks_[kLooks] = {};      // by look; null for the application's style; owned by the toolbar
  int look_ = kOrdinary;
  int widths_[kLooks] = {};  // what the buttons need in each look
};

}  // namespace host
