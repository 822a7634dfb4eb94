#pragma once
// The clerk's default warehouses kept in a small XML settings file in the
// program folder (root reservwhcondition, child defaultwh holding the list as
// the workbench's warehouse box gives it). Reservation sources that keep no
// list in the database share this one file.
//
// Neither call reports a failure: a file that cannot be read reads as no
// list, a list that cannot be written leaves the file as it was (failures go
// to the log).

#include <QString>

namespace reservation {

// The file's name in the program folder.
inline constexpr char kDefaultWarehouseFile[] = "STReservWHCondition.xml";

// The text of the first defaultwh element, trimmed; empty when the file is
// missing, does not parse or holds no such element.
QString readDefaultWarehouses(const QString& path);

// Writes `list` into the first defaultwh element and saves the file. A
// missing or unreadable file is replaced by a fresh one; a well-formed file
// without the element is written back unchanged.
void saveDefaultWarehouses(const QString& path, const QString& list);

// Both on the program folder's file.
QString readDefaultWarehouses();
void saveDefaultWarehouses(const QString& list);

}  // namespace reservation
