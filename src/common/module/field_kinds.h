#pragma once
// What a field's type makes of its value where a module procedure writes it
// into a statement or shows it: a number, a text, a truth value or none of
// these. The type codes are the recordset's (db::DataType), the unsigned and
// variable-length numbers among them that the enumeration does not name.

#include "platform/dbcore/types.h"

namespace modsvc {

enum class FieldKind { Number, Text, Boolean, Other };

// The integer, floating, currency, decimal and numeric types are numbers;
// the date and time types and the character types texts; Boolean a truth
// value; any other type (binary, GUID, variant) none of these.
FieldKind fieldKind(db::DataType type);

}  // namespace modsvc
