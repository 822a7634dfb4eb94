#pragma once
// Internal: result columns and values of the PostgreSQL driver, described and
// read as the SQLite driver describes and reads a column of the same
// declared type (sqlite_columns.h), so that a recordset looks the same on
// both engines.

#include "platform/dbcore/row_cells.h"
#include "platform/dbcore/types.h"

#include <QByteArray>
#include <QVariant>

namespace db::pg {

// Type OIDs of the built-in types the driver knows.
enum TypeOid : unsigned {
  kBool = 16,
  kBytea = 17,
  kChar = 18,
  kName = 19,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kText = 25,
  kOid = 26,
  kFloat4 = 700,
  kFloat8 = 701,
  kUnknown = 705,
  kMoney = 790,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTime = 1083,
  kTimestamp = 1114,
  kTimestampTz = 1184,
  kNumeric = 1700,
  kUuid = 2950,
};

// The declared type, spelled as T-SQL, of a value of base type `oid` with
// type modifier `typmod` ("nvarchar(20)", "decimal(18,4)", "int", "datetime").
QString declaredTypeOf(unsigned oid, int typmod);

// The declared type of a column whose type is the domain `domainName` over
// base type `oid`: the domain's name when it names a T-SQL type (money, bit,
// rowversion, ...), else the base type's.
QString declaredTypeOfDomain(const QString& domainName, unsigned oid, int typmod);

// Reads a value in the server's text form as the described column holds it:
// integers as qlonglong (Boolean as bool), real numbers as double, dates as
// QDateTime, binary as QByteArray, GUIDs as "{...}" in upper case, text as
// QString. `oid` is the value's server type.
QVariant readValue(const char* data, int length, unsigned oid, const ColumnInfo& info);

// How readCell() reads the values of a result column of server type `oid`
// described by `info`: decided once per column.
enum class CellRead : unsigned char { Text, Integer, Real, Boolean, AsValue };
CellRead cellReadOf(unsigned oid, const ColumnInfo& info);

// Reads a value as readValue() does, straight into a cell whose text goes
// into `values`: a text, a number or a Boolean costs no allocation of its own.
detail::Cell readCell(CellRead how, const char* data, int length, unsigned oid, const ColumnInfo& info,
                      detail::CellValues& values);

// A parameter value in the server's text form (`binary` set for bytes, sent
// as they are). The caller tells NULL by the QVariant: an empty text may
// give a null QByteArray too.
QByteArray parameterText(const QVariant& value, bool& binary);

}  // namespace db::pg
