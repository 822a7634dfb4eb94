#pragma once
// The portal's toolbar data as the components offer it: the buttons a form
// that takes its toolbar from the portal (Settoolbarfromdata, toolbar.h) is
// given, by form key and sub-system. The form's component registers them
// from its registerOffers(), as it does its functions of the portal's menu
// (portal_menu.h); the host's toolbar data source reads them and captions
// them in the clerk's language.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace hostapi {

struct ToolbarDataButton {
  QString key;
  QString captionKey;                              // the message key of its caption and tool tip
  QString group;                                   // the portal's group of the button ("ICOMMON", "ISEARCH")
  QString name;                                    // the portal's name of the button, which gives its picture
  std::vector<std::pair<QString, QString>> menus;  // a drop-down's items: key, caption key
};

struct ToolbarData {
  QString formKey;    // compared exactly
  QString subsystem;  // compared without regard to case
  std::vector<ToolbarDataButton> buttons;
};

// Offers a form's toolbar data; one registered already for the same form
// key and sub-system keeps its buttons.
void registerToolbarData(ToolbarData data);

// The toolbar data registered for the form, if any.
std::optional<ToolbarData> registeredToolbarData(const QString& formKey, const QString& subsystem);

}  // namespace hostapi
