#pragma once
// Internal: how a field's type decides what its values are and what it accepts.

#include "platform/dbcore/types.h"
#include "platform/dbcore/value_kind.h"

#include <QVariant>

namespace db::detail {

// The value as `column` stores it. Throws db::Error, naming the field, when
// the column cannot hold it: text that is not a number into a number, a
// number out of the type's range, text longer than DefinedSize, something
// that is not a date into a date, a null into a column that may not be null.
// Numeric text goes into numeric columns as its number.
QVariant convertForColumn(const ColumnInfo& column, const QVariant& value);

// The value in the column's form where it converts, else unchanged (values
// read from a document or a driver). Never throws.
QVariant normalizeForColumn(const ColumnInfo& column, const QVariant& value);

// Null equals only null; numbers compare as numbers.
bool sameValue(const QVariant& a, const QVariant& b);

// A value's number for numeric comparisons; false when it has none.
bool numberOf(const QVariant& value, double& number);

}  // namespace db::detail
