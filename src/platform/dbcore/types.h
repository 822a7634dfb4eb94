#pragma once
// Vocabulary of the database layer: ADO's data type codes, column descriptions
// and the one error type every driver raises.

#include <QString>
#include <QVariant>
#include <stdexcept>

#include <string>
#include <vector>
#include "platform/error.h"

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
  QString name;  // field name, with the case the query gave it
  DataType type = DataType::VarWChar;
  int definedSize = 0;         // characters for text, bytes for binary, 0 = unknown
  int precision = 0;           // numeric precision (decimal, numeric, integers)
  int scale = 0;               // numeric scale
  bool nullable = true;        // the column accepts nulls (rs:nullable)
  bool maybeNull = true;       // the column may hold nulls (rs:maybenull)
  bool writeUnknown = false;   // rs:writeunknown
  bool fixedLength = false;    // rs:fixedlength (char, nchar, binary)
  bool isLong = false;         // dt:maxLength too large to hold in the row (text, image)
  bool autoIncrement = false;  // rs:autoincrement (identity)
  bool rowVersion = false;     // rs:rowver (timestamp / rowversion)
  bool keyColumn = false;      // rs:keycolumn (part of the base table's primary key)
  bool updatable = true;       // written back by UpdateBatch
  QString baseTable;           // rs:basetable
  QString baseColumn;          // rs:basecolumn
  QString baseCatalog;         // rs:basecatalog

  bool operator==(const ColumnInfo&) const = default;
};

// The database layer's one error: driver message, the statement that failed
// (empty when none), a number (the driver's or ADO's error code) and its kind.
class Error : public platform::Error {
 public:
  // A database fault: the engine refused or failed (an SQL error, a broken
  // constraint, a lock time-out, a lost connection, a write that changed no
  // row). A usage refusal: the database objects refused a call on their own,
  // without the engine (a move past the last record, an unknown field or
  // parameter, a value a field cannot hold, a closed object). Callers that
  // pass over failing calls pass over usage refusals, never database faults;
  // every error is a fault unless the object that raises it says otherwise.
  enum class Kind { DatabaseFault, UsageRefusal };

  Error(const QString& message, const QString& statement = QString(), long number = DefaultNumber,
        Kind kind = Kind::DatabaseFault)
      : platform::Error(message, number), statement_(statement), kind_(kind) {}

  const QString& statement() const { return statement_; }
  Kind kind() const { return kind_; }
  bool isDatabaseFault() const { return kind_ == Kind::DatabaseFault; }

  // E_FAIL, what ADO reports when a provider gives no number of its own.
  static constexpr long DefaultNumber = static_cast<long>(0x80004005L);

 private:
  QString statement_;
  Kind kind_;
};

}  // namespace db
