#pragma once
// The account's user-defined items as the user-defined-item service serves
// them: which items a grid carries, how a value typed into one is checked,
// and the values offered for one to choose from.

#include "hostapi/def_pro.h"

#include <QString>
#include <vector>

#include "platform/db/fwd.h"

namespace host {

// The items whose columns begin with `columnPrefix` (any case), in column
// order (csndefine2 before csndefine10).
std::vector<hostapi::DefinedItem> definedItems(const db::Connection& conn, const QString& columnPrefix);

// The check of hostapi::DefPro::ValidateAr. A column no item is defined for
// takes any value.
int validateDefinedItem(const db::Connection& conn, const QString& column, int& length, QString& type,
                        QString& fixedLength, QString& value, QString& name, bool& refuse);

// The values offered for an item (see hostapi::DefPro::GetRefVal), shown to
// choose from; `typed` when none is chosen or offered.
QString chooseDefinedItemValue(const QString& connectionText, int dataSource, const QString& fieldName,
                               const QString& tableName, const QString& valueField, const QString& typed);

}  // namespace host
