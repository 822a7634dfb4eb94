#pragma once
// The archive's free items and user-defined items through the host's
// user-defined-item service: the user-defined columns the product and serial
// grids carry, the value chosen in an item's reference, and the check of a
// value typed or chosen into an item's cell.

#include "serialbook/archive_cell_checks.h"

#include "hostapi/def_pro.h"

#include <QString>
#include <vector>

#include "platform/db/fwd.h"

namespace serialbook {

struct Session;

// Each starts the service on the module connection of the archive's session
// `s`, for its login's user.

// The user-defined-item columns ("csndefine1" ...) the account defines, with
// their captions and where their values come from; none when the service
// cannot be started.
std::vector<hostapi::DefinedItem> archiveDefineColumns(const Session& s);
// The free-item columns ("cfree1" ...) the account names, with their
// captions; none when the service cannot be started.
std::vector<hostapi::DefinedItem> archiveFreeColumns(const Session& s);

// The value chosen in the reference of a user-defined column, whose state
// the grid carries (`column`); the typed text narrows it; `card` is the
// grid's card. Empty when the service cannot be started.
QString RefDefineItem(const Session& s, const hostapi::DefinedItem& column, const QString& typed, const QString& card);

// The free-item value chosen for the item `code` in the column `column`;
// empty when the service cannot be started.
QString RefFreeItem(const Session& s, const QString& code, const QString& column, const QString& typed);

// The check of a value typed or chosen into a free-item column ("cfreeN")
// or a user-defined-item column of a row of the item `code`. The cell keeps
// the check's value: the value as the service spells it, or empty with the
// message that says why.
CellCheck CheckItemValue(const Session& s, db::Connection& conn, const QString& code, const QString& column,
                         const QString& value);

}  // namespace serialbook
