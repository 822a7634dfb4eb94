#pragma once
// The host toolbar ("KoToolBarCtrl.KoToolbar") and the button strip it shows.
//
// A component describes its buttons as a ButtonStrip (positions from 1,
// separators included, as a standard button strip counts them) and hands it
// to SetToolbar; the toolbar shows it and reports clicks as commands with
// (enum type, button key, menu key): enum type 0 for a button, 1 for an item
// of a button's menu. Before a drop-down menu opens it reports a
// pre-command with the button's key and an empty menu key.

#include "hostapi/control_factory.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

class QWidget;

namespace hostapi {

// The styles of a standard button strip.
enum ButtonStyle : int {
  tbrDefault = 0,
  tbrCheck = 1,
  tbrButtonGroup = 2,
  tbrSeparator = 3,
  tbrPlaceholder = 4,
  tbrDropdown = 5
};

struct ButtonMenu {
  QString key;
  QString text;
  bool enabled = true;
  bool visible = true;
};

struct ToolButton {
  QString key;
  QString caption;
  QString toolTip;
  QString image;  // key of the picture (see KoToolbar::SetImageList and SetImage)
  int style = tbrDefault;
  bool enabled = true;
  bool visible = true;
  std::vector<ButtonMenu> menus;
  QString tag = {};  // free text the form or the portal keeps on the button
};

struct ButtonStrip {
  std::vector<ToolButton> buttons;

  // Position (from 1) of the button with this key, compared without regard
  // to case; 0 when the strip has none.
  int indexOf(const QString& key) const {
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (!key.isEmpty() && buttons[i].key.compare(key, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
    return 0;
  }
  ToolButton* button(const QString& key) {
    const int i = indexOf(key);
    return i == 0 ? nullptr : &buttons[static_cast<std::size_t>(i - 1)];
  }
};

// An image list: pictures by position (from 1) and key. A picture is one of
// the host's numbered pictures, taken as a bitmap (format 0) or an icon (1).
struct ListImage {
  QString key;
  int resource = 0;
  int format = 1;
};

struct ImageList {
  std::vector<ListImage> ListImages;

  // Inserts a picture at a position (from 1); a position outside 1 to the
  // count + 1 appends it.
  void add(int index, const QString& key, int resource, int format) {
    const auto at = index >= 1 && static_cast<std::size_t>(index) <= ListImages.size() + 1
                        ? ListImages.begin() + (index - 1)
                        : ListImages.end();
    ListImages.insert(at, ListImage{key, resource, format});
  }
  // The picture under a key (compared without regard to case); nullptr when
  // the list has none.
  const ListImage* find(const QString& key) const {
    for (const ListImage& image : ListImages)
      if (!key.isEmpty() && image.key.compare(key, Qt::CaseInsensitive) == 0) return &image;
    return nullptr;
  }
};

class KoToolbarEvents {
 public:
  virtual ~KoToolbarEvents() = default;
  virtual void OnCommand(int /*enumType*/, const QString& /*buttonId*/, const QString& /*menuId*/) {}
  virtual void OnPreCommand(int /*enumType*/, const QString& /*buttonId*/, const QString& /*menuId*/) {}
};

// Where a button is on the toolbar, in the toolbar's pixels.
struct ButtonGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class KoToolbar {
 public:
  virtual ~KoToolbar() = default;
  virtual QWidget* widget() = 0;
  virtual void setEvents(KoToolbarEvents* events) = 0;  // not owned

  // Shows the strip (a copy: change the strip and call SetToolbar again, then
  // Refresh, to show changes).
  virtual void SetToolbar(const ButtonStrip& strip) = 0;
  // 0: pictures only; 1: captions under the pictures.
  virtual void SetDisplayStyle(int style) = 0;
  virtual void Refresh() = 0;
  // Enables or disables the button at a position (from 1) of the strip;
  // other positions are ignored.
  virtual void SetButtonEnable(int index, bool enabled) = 0;
  virtual bool buttonEnabled(int index) const = 0;
  // The menu items the button at a position (from 1) shows, in order; none
  // for other positions and for buttons without a drop-down menu.
  virtual std::vector<ButtonMenu> ButtonMenus(int index) const = 0;
  // A picture for an image key: a file or Qt resource path.
  virtual void SetImage(const QString& imageKey, const QString& path) = 0;
  // The image list the buttons' image keys are looked up in (a copy; keys
  // given a path by SetImage take that path). Shown from the next SetToolbar.
  virtual void SetImageList(const ImageList& images) = 0;
  // Geometry of a button by key; all zero when the toolbar has none.
  virtual ButtonGeometry buttonGeometry(const QString& buttonId) const = 0;
  // Called by the pre-command's handler when it offers its own choice in
  // place of the button's drop-down menu: the menu that was about to open
  // closes again.
  virtual void cancelDropDown() = 0;

  // What a click on a button or a menu item does: the command, as the
  // toolbar reports it (also for a drop-down before it opens: pre-command).
  virtual void clickButton(const QString& buttonId) = 0;
  virtual void clickMenu(const QString& buttonId, const QString& menuId) = 0;
};

// The events of a form's own button strip (CommonToolbar).
class CommonToolbarEvents {
 public:
  virtual ~CommonToolbarEvents() = default;
  virtual void ButtonClick(const ToolButton& /*button*/) {}
  virtual void ButtonMenuClick(const ToolButton& /*button*/, const ButtonMenu& /*menu*/) {}
};

// The button strip a form designs and keeps hidden (the common-controls
// toolbar "Toolbar1"): buttons by key with captions, tags, tool tips,
// styles, visibility and drop-down menus. It has no window: once bound to a
// host toolbar (HostHelper::InitToolbar), the host toolbar shows a copy of
// its buttons and hands every command back to it, so that the form's one
// dispatcher hears the commands as this strip's clicks, by button key.
class CommonToolbar {
 public:
  CommonToolbar() = default;
  CommonToolbar(const CommonToolbar&) = delete;
  CommonToolbar& operator=(const CommonToolbar&) = delete;
  // The host toolbar no longer reports here. A bound host toolbar must live
  // as long as the binding (a widget of the same form does).
  ~CommonToolbar() { unbind(); }

  ButtonStrip Buttons;
  bool Visible = true;

  void setEvents(CommonToolbarEvents* events) { events_ = events; }  // not owned

  // Raises ButtonClick with the button of the key (compared without regard
  // to case); false, raising nothing, when the strip has no such button.
  bool ButtonClick(const QString& buttonKey) {
    const ToolButton* button = Buttons.button(buttonKey);
    if (!button) return false;
    if (events_) events_->ButtonClick(*button);
    return true;
  }
  // Raises ButtonMenuClick with the menu entry of the key under the button
  // of the key (both without regard to case); false when there is none.
  bool ButtonMenuClick(const QString& buttonKey, const QString& menuKey) {
    const ToolButton* button = Buttons.button(buttonKey);
    if (!button || menuKey.isEmpty()) return false;
    for (const ButtonMenu& menu : button->menus)
      if (menu.key.compare(menuKey, Qt::CaseInsensitive) == 0) {
        if (events_) events_->ButtonMenuClick(*button, menu);
        return true;
      }
    return false;
  }

  // Binds the host toolbar: it shows these buttons from now on, and its
  // commands come back here (a button, type 0, as ButtonClick; a menu
  // entry, type 1, as ButtonMenuClick; any other type does nothing). A
  // strip is bound to one host toolbar at a time.
  void bind(KoToolbar& host, const QString& listId) {
    unbind();
    host_ = &host;
    listId_ = listId;
    host.setEvents(&forward_);
    RefreshHost();
  }
  void unbind() {
    if (host_) host_->setEvents(nullptr);
    host_ = nullptr;
  }
  KoToolbar* host() const { return host_; }
  // The list the host toolbar was set up for.
  const QString& listId() const { return listId_; }
  // The bound host toolbar shows the buttons as they now stand (captions,
  // visibility, menus); nothing when unbound.
  void RefreshHost() {
    if (!host_) return;
    host_->SetToolbar(Buttons);
    host_->Refresh();
  }

 private:
  struct Forward final : KoToolbarEvents {
    explicit Forward(CommonToolbar& strip) : strip_(strip) {}
    void OnCommand(int enumType, const QString& buttonId, const QString& menuId) override {
      if (enumType == 0)
        strip_.ButtonClick(buttonId);
      else if (enumType == 1)
        strip_.ButtonMenuClick(buttonId, menuId);
    }
    CommonToolbar& strip_;
  };

  CommonToolbarEvents* events_ = nullptr;
  KoToolbar* host_ = nullptr;
  QString listId_;
  Forward forward_{*this};
};

// The portal's toolbar data: the buttons the host keeps for a form (by form
// key and sub-system), with captions in the clerk's language. The host
// installs the source at start.
using ToolbarDataSource = std::function<bool(const QString& formKey, const QString& subsystem, ButtonStrip& strip)>;
inline ToolbarDataSource& installedToolbarDataSource() {
  static ToolbarDataSource source;
  return source;
}
inline void setToolbarDataSource(ToolbarDataSource source) { installedToolbarDataSource() = std::move(source); }
// Fills the form's strip with the buttons of the host's toolbar data for
// the form; false, leaving the strip as it is, when the host keeps none.
inline bool Settoolbarfromdata(CommonToolbar& toolbar, const QString& formKey, const QString& subsystem) {
  const ToolbarDataSource& source = installedToolbarDataSource();
  ButtonStrip strip;
  if (!source || !source(formKey, subsystem, strip) || strip.buttons.empty()) return false;
  toolbar.Buttons = std::move(strip);
  return true;
}

// Created through the host's factory: see control_factory.h.
using KoToolbarFactory = ControlFactory<KoToolbar>::Make;
inline void setKoToolbarFactory(KoToolbarFactory factory) { ControlFactory<KoToolbar>::install(std::move(factory)); }
inline KoToolbar* createKoToolbar(QWidget* parent = nullptr) {
  return ControlFactory<KoToolbar>::create(parent, "toolbar");
}

}  // namespace hostapi
