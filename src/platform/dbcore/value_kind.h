#pragma once
// Internal: what kind of value each column type holds. Reading values off
// SQLite and converting values into fields both go by it.

#include "platform/dbcore/types.h"

namespace db::detail {

// What a column holds: integers as qlonglong, real numbers as double,
// Booleans as bool, dates as QDateTime, text and GUIDs ("{...}") as QString,
// binary as QByteArray; Any keeps whatever it is given.
enum class ValueKind { Integer, Real, Boolean, DateTime, Text, Guid, Binary, Any };

inline ValueKind valueKind(DataType type) {
  switch (type) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::BigInt:
      return ValueKind::Integer;
    case DataType::Single:
    case DataType::Double:
    case DataType::Currency:
    case DataType::Decimal:
    case DataType::Numeric:
      return ValueKind::Real;
    case DataType::Boolean:
      return ValueKind::Boolean;
    case DataType::Date:
    case DataType::DBDate:
    case DataType::DBTimeStamp:
      return ValueKind::DateTime;
    case DataType::BSTR:
    case DataType::Char:
    case DataType::WChar:
    case DataType::VarChar:
    case DataType::LongVarChar:
    case DataType::VarWChar:
    case DataType::LongVarWChar:
      return ValueKind::Text;
    case DataType::GUID:
      return ValueKind::Guid;
    case DataType::Binary:
    case DataType::VarBinary:
    case DataType::LongVarBinary:
      return ValueKind::Binary;
    default:
      return ValueKind::Any;
  }
}

}  // namespace db::detail
