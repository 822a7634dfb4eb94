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

}  // namespace serialbook
