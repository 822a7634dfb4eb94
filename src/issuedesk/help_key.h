#pragma once
// Help on a form: F1 anywhere in the form's window, and the F1 that the
// toolbar's help button sends to the active window, open the host's help
// viewer on the page of the form's help context, in the help file the entry
// class prepared (the login's language).

#include <functional>

class QWidget;

namespace issuedesk {

// The help context of the stock search form (the refer form's modes have
// theirs, referModeInfo).
inline constexpr int kSearchStockHelpContext = 15031520;

// Watches `window` for F1; `contextId` gives the form's help context when
// the key comes (a mode decides it only once the form is loaded).
void installHelpKey(QWidget* window, std::function<int()> contextId);

// Opens the help of `contextId` beside `window`. A viewer that cannot be made
// or a help file without pages is told in the workbench's message box.
void showHelp(QWidget* window, int contextId);

}  // namespace issuedesk
