#pragma once
// The hidden button strip as data: the buttons in their current order with
// caption, style and menu, and the steps that change them (the language step,
// the layout document's buttons, SetFilterOne, SetIsList). The host toolbar
// shows whatever the strip holds after each step.

#include "pickgrid/filter_header.h"
#include "pickgrid/toolbar_buttons.h"

#include <QString>

#include <functional>
#include <vector>

namespace pickgrid {

struct StripButton {
  QString key;  // empty for a separator
  QString caption;
  QString toolTip;
  bool dropDown = false;
  std::vector<ToolbarMenuItem> menu;
  QString picture;
};

// The strip as designed (keys and pictures of the 37 positions, no captions yet).
std::vector<StripButton> designStrip();

// Text of a resource key in the current language.
using ResourceText = std::function<QString(const QString& key)>;

// The language step: captions, styles and menus go by position (positions 1
// to 37 of the table), whatever button now stands there; every button's
// tool-tip becomes its caption.
void applyLanguageStep(std::vector<StripButton>& strip, const ResourceText& text);

// The layout document's toolbar rows, each inserted at its `index` (1-based;
// an index that is not a usable position appends the button). Returns whether
// any was inserted (the strip is then bound to the host toolbar again).
bool insertLayoutButtons(std::vector<StripButton>& strip, const std::vector<LayoutRow>& toolbarRows);

// SetFilterOne: tlbFilter and tlbFilterSetup become plain buttons without menu items.
void setFilterOne(std::vector<StripButton>& strip);
// SetIsList: every captioned button becomes a plain button without menu items.
void setIsList(std::vector<StripButton>& strip);

// Whether the host toolbar shows a button: tlbHelpHide and tlbExitHide stay
// in the strip (so positions and indices do not move) but are not shown;
// tlbHelp and tlbExit are the help and exit buttons the clerk sees.
bool shownOnHostToolbar(const StripButton& button);

// The index (1-based) of a button by key, ignoring case; 0 when there is none.
int buttonIndex(const std::vector<StripButton>& strip, const QString& key);

}  // namespace pickgrid
