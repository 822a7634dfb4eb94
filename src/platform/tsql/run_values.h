#pragma once
// Values between the callers' QVariants, the batch's variables and the
// translator's types, shared by the runners of every engine.

#include "platform/dbcore/batch.h"
#include "platform/tsql/sql_type.h"
#include "platform/tsql/values.h"

#include <QVariant>

namespace tsql::runvalues {

// A value as the engine keeps it: integer, real, text, blob or null.
QVariant plainVariant(const value::Value& v);
// A caller's value as a batch value (dates as canonical text, GUIDs upper case).
value::Value fromVariant(const QVariant& v);
// The type of a caller's parameter, from its ADO type or else its value.
SqlType typeOfParam(const db::ParamValue& p);
// What a translation takes of a caller's parameter, as a number: equal
// numbers give equal typeOfParam(); kNullParamCode for a NULL whose value
// alone would have typed it (a translation made for any type serves it).
inline constexpr quint64 kNullParamCode = 0;
quint64 paramTypeCode(const db::ParamValue& p);
// A batch value of type `t` as the caller sees it.
QVariant toVariant(const value::Value& v, const SqlType& t);
// The ADO type of a translator type.
db::DataType dataTypeOf(const SqlType& t);

// An engine's error for a name it does not know, in SQL Server's words
// ("Invalid column name 'x'.", "Invalid object name 'x'.", and for DROP
// "Cannot drop the table 'x', ..."), whichever engine ran the statement;
// PostgreSQL's for a number too large for its type as SQL Server's
// arithmetic overflow; any other error as it is.
db::Error inSqlServerWords(const db::Error& e, bool dropping);
// Whether `e`, as inSqlServerWords gives it, names a column or table the
// engine does not know.
bool namesUnknown(const db::Error& e);

}  // namespace tsql::runvalues
