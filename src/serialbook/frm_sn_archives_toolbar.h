#pragma once
// The archive window's toolbar by its state, as data: browsing, everything
// but the editing buttons is enabled; editing, only those are (and the
// template, help and exit buttons in both).

#include <QString>
#include <QStringList>
#include <map>

namespace serialbook {

// The buttons of the archive's toolbar, by key.
const QStringList& archiveToolbarButtons();

// Whether each button is enabled with EditState 0 (browse) or 1 (edit).
std::map<QString, bool> archiveToolbarState(int editState);

// The command a hot key runs in the window's state (an empty text: none):
// F5 "add" and F8 "modify" while browsing, F6 "save" while editing, P
// "printsingle" while browsing.
QString archiveHotKeyCommand(int key, int editState);

// The grid that takes the focus on Alt+Right (`right`) or Alt+Left from the
// grid `active` ("VoucherTop", "VoucherLeft", "VoucherRight", or another
// control): right goes products, components, serials; left goes serials,
// components, then products to serials; from elsewhere both go to products.
QString archiveFocusAfter(const QString& active, bool right);

}  // namespace serialbook
