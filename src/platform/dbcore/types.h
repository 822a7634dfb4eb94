#pragma once
// Vocabulary of the database layer: ADO's data type codes, column descriptions
// and the one error type every driver raises.

#include <QString>
#include <QVariant>
#include <stdexcept>

#include "platform/error.h"
#include <string>
#include <vector>

namespace db {

// ADO DataTypeEnum values; the numbers are what persisted documents and callers see.
enum class DataType : int {
  Empty = 0,
  SmallInt = 2,
  Integer = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  BSTR = 8,
  Boolean = 11,
  Variant = 12,
  Decimal = 14,
  TinyInt = 16,
  UnsignedTinyInt = 17,
  BigInt = 20,
  GUID = 72,
  Binary = 128,
  Char = 129,
  WChar = 130,
  Numeric = 131,
  DBDate = 133,
  DBTime = 134,
  DBTimeStamp = 135,
  VarChar = 200,
  LongVarChar = 201,
  VarWChar = 202,
  LongVarWChar = 203,
  VarBinary = 204,
  LongVarBinary = 205,
};

// One column of a rowset, as a recordset and its persisted form describe it.
struct ColumnInfo {
  QString name;                 // field name, with the case the query gave it
  DataType type = DataType::VarWChar;
  int definedSize = 0;          // characters for text, bytes for binary, 0 = unknown
  int precision = 0;            // numeric precision (decimal, numeric, integers)
  int scale = 0;                // numeric scale
  bool nullable = true;         // the column accepts nulls (rs:nullable)
  bool maybeNull = true;        // the column may hold nulls (rs:maybenull)
  bool writeUnknown = false;    // rs:writeunknown
  bool fixedLength = false;     // rs:fixedlength (char, nchar, binary)
  bool isLong = false;          // dt:maxLength too large to hold in the row (text, image)
  bool autoIncrement = false;   // rs:autoincrement (identity)
  bool rowVersion = false;      // rs:rowver (timestamp / rowversion)
  bool keyColumn = false;       // rs:keycolumn (part of the base table's primary key)
  bool updatable = true;        // written back by UpdateBatch
  QString baseTable;            // rs:basetable
  QString baseColumn;           // rs:basecolumn
  QString baseCatalog;          // rs:basecatalog

  bool operator==(const ColumnInfo&) const = default;
};

// The database layer's one error: driver message, the statement that failed
// (empty when none) and a number (the driver's or ADO's error code).
class Error : public platform::Error {
 public:
  Error(const QString& message, const QString& statement = QString(), long number = DefaultNumber)
      : platform::Error(message, number), statement_(statement) {}

  const QString& statement() const { return statement_; }

  // E_FAIL, what ADO reports when a provider gives no number of its own.
  static constexpr long DefaultNumber = static_cast<long>(0x80004005L);

 private:
  QString statement_;
};

}  // namespace db
