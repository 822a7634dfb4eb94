#pragma once
// Column descriptions and values read off prepared SQLite statements, shared
// by every runner so that a result set looks the same whichever dialect ran it.

#include "platform/dbcore/row_cells.h"
#include "platform/dbcore/types.h"

#include <QVariant>

struct sqlite3_stmt;

namespace db {

// Describes result column `column` of a prepared statement: name, the ADO type
// and sizes from its declared type ("nvarchar(20)", "decimal(28,6)", "int",
// "datetime", "bit", "timestamp", ...), base table and column where SQLite
// knows them. Columns without a declared type are described from `sample`
// (the first non-null value seen), else as text.
ColumnInfo describeSqliteColumn(sqlite3_stmt* stmt, int column, const QVariant& sample = QVariant());

// Maps a declared SQL type to the ADO type, size, precision and scale.
void applyDeclaredType(const QString& declaredType, ColumnInfo& info);

// Reads the current row's value of `column` as the described type: integers as
// qlonglong (Boolean as bool), real numbers as double, dates as QDateTime,
// binary as QByteArray, text as QString; SQL NULL as a null QVariant.
QVariant readSqliteValue(sqlite3_stmt* stmt, int column, const ColumnInfo& info);

// Reads the same value straight into a cell whose text goes into `values`:
// a text, a number or a Boolean costs no allocation of its own.
detail::Cell readSqliteCell(sqlite3_stmt* stmt, int column, const ColumnInfo& info, detail::CellValues& values);

}  // namespace db
