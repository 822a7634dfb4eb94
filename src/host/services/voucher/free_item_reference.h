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

}  // namespace host
