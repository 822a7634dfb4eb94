#pragma once
// The free-item reference: the values the account keeps for a free-item
// column (UserDef/UserDefine by the column's cdicdbname) in the reference
// picker, one to choose.

#include <QString>

namespace host {

// Shows the values of `column` ("cfree1".."cfree10") on the account of
// `connectionText` and returns the chosen one; `current` when the clerk
// chose none, the column has no values or they cannot be read (the picker
// tells the clerk why).
QString chooseFreeItemValue(const QString& connectionText, const QString& column, const QString& current);

// The value of the row the clerk chooses in the picker among the rows `sql`
// reads (cvalue, calias) on the account of `connectionText`, the first
// column captioned `valueCaption`; `unchanged` when the clerk chose none,
// there is no row or they cannot be read (the box tells the clerk why).
QString chooseListedValue(const QString& connectionText, const QString& sql, const char* valueCaption,
                          const QString& unchanged);

}  // namespace host
