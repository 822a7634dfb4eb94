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

// What F2 (`control`: Ctrl+F2) does on the grid `active` whose current
// column is `column` (lower case). Ctrl+F2 turns the product-inventory mode
// on for the one reference it opens; on the product or component grid the
// key is the window's (consumed), and on their item cells ("cinvcode",
// "cinvname") it opens that grid's item reference in that mode. Plain F2
// turns the mode off; on those item cells it opens the plain item
// reference; anywhere else it is the grid's own key (it edits the cell).
struct ArchiveReferenceKey {
  bool consumed = false;          // the grid does not see the key
  bool openReference = false;     // the item reference of the grid opens
  bool productInventory = false;  // ... as the product-inventory reference
  bool operator==(const ArchiveReferenceKey&) const = default;
};
ArchiveReferenceKey archiveReferenceKey(bool control, const QString& active, const QString& column);

}  // namespace serialbook
