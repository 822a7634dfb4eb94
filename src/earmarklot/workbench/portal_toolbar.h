#pragma once
// The tags the host portal reads from a work window's toolbar to build its
// own toolbar for the window: each button's tag names a fresh id, the
// button's picture (its English caption), its action set and the toolbar
// type, and its tool tip repeats its caption.
//
// The picture and the action set are found from the button's key, lower-cased
// and compared exactly, in two fixed tables where the first row that lists a
// key wins. A list window (form kind "frmlist", in any case) sorts the
// positioning and open/close buttons into the list actions and calls its
// close button "close"; other windows call it "Exit".

#include "hostapi/toolbar.h"

#include <QString>

#include <vector>

namespace earmarklot {

// The buttons of a toolbar as the tagging reads and writes them, by position
// from 1 to Count().
class PortalToolbarButtons {
 public:
  virtual ~PortalToolbarButtons() = default;
  virtual int Count() const = 0;
  virtual QString key(int index) const = 0;
  virtual QString Caption(int index) const = 0;
  virtual int Style(int index) const = 0;  // hostapi::ButtonStyle; 3 a separator
  virtual void setTag(int index, const QString& tag) = 0;
  virtual void setToolTipText(int index, const QString& text) = 0;
};

// A button with a free text tag, and a toolbar made of such buttons.
struct TaggedButton {
  QString key;
  QString caption;
  int style = 0;
  QString tag;
  QString toolTipText;
};

class TaggedButtonList final : public PortalToolbarButtons {
 public:
  TaggedButtonList() = default;
  explicit TaggedButtonList(std::vector<TaggedButton> buttons) : buttons_(std::move(buttons)) {}

  int Count() const override { return static_cast<int>(buttons_.size()); }
  QString key(int index) const override { return at(index).key; }
  QString Caption(int index) const override { return at(index).caption; }
  int Style(int index) const override { return at(index).style; }
  void setTag(int index, const QString& tag) override { at(index).tag = tag; }
  void setToolTipText(int index, const QString& text) override { at(index).toolTipText = text; }

  const std::vector<TaggedButton>& buttons() const { return buttons_; }

 private:
  // Throws std::out_of_range outside 1 to Count().
  TaggedButton& at(int index) { return buttons_.at(static_cast<std::size_t>(index - 1)); }
  const TaggedButton& at(int index) const { return buttons_.at(static_cast<std::size_t>(index - 1)); }

  std::vector<TaggedButton> buttons_;
};

// A form's own button strip, tagged in place: each tag and tool tip goes
// onto the strip's button itself.
class CommonToolbarButtons final : public PortalToolbarButtons {
 public:
  explicit CommonToolbarButtons(hostapi::CommonToolbar& toolbar) : toolbar_(toolbar) {}

  int Count() const override { return static_cast<int>(toolbar_.Buttons.buttons.size()); }
  QString key(int index) const override { return at(index).key; }
  QString Caption(int index) const override { return at(index).caption; }
  int Style(int index) const override { return at(index).style; }
  void setTag(int index, const QString& tag) override { at(index).tag = tag; }
  void setToolTipText(int index, const QString& text) override { at(index).toolTip = text; }

 private:
  // Throws std::out_of_range outside 1 to Count().
  hostapi::ToolButton& at(int index) { return toolbar_.Buttons.buttons.at(static_cast<std::size_t>(index - 1)); }
  const hostapi::ToolButton& at(int index) const {
    return toolbar_.Buttons.buttons.at(static_cast<std::size_t>(index - 1));
  }

  hostapi::CommonToolbar& toolbar_;
};

// The toolbar type every tag names.
inline constexpr char kPortalToolbarType[] = "PortalToolbar";

// Tags every button but the separators and copies its caption into its tool
// tip; separators keep theirs. Each call gives each button a new id.
void InitPortalToolbar(PortalToolbarButtons& toolbar, const QString& formKind);

// The action set of a button key ("IDEAL" for a key of no row).
QString ToolbarKeyToActionSet(const QString& buttonKey, const QString& formKind);
// The English caption of a button key, the picture's name ("ICON_NEW" for a
// key of no row).
QString ToolbarKeyToEnglishCaption(const QString& buttonKey, const QString& formKind);
// "ID:" + a new 32-digit GUID + "&&&IMAGE:" + image + "&&&ACTIONSET:" +
// action set + "&&&TOOLBARTYPE:" + toolbar type.
QString BuildToolbarTag(const QString& imageName, const QString& actionSet, const QString& toolbarType);

}  // namespace earmarklot
