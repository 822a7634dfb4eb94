#pragma once
// Reading and writing a rowset in ADO's XML persistence form (the list document).
// The recordset's Save and Open go through these two functions.

#include "platform/dbcore/row_cells.h"
#include "platform/dbcore/types.h"

#include <QVariant>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xml {
class DomDocument;
}

namespace db {
class Recordset;
}

namespace db {

// Pending changes travel with the rows, as ADO writes them: inserts inside
// rs:insert, changed rows inside rs:update with their original values, and
// deleted rows inside rs:delete.
enum class RowState { Unchanged, Inserted, Modified, Deleted };

struct PersistedRow {
  std::vector<QVariant> values;  // one per column; a null QVariant is a null value
  RowState state = RowState::Unchanged;
  std::vector<QVariant> original;  // Modified rows: the values as read (same order)
};

struct PersistedRowset {
  std::vector<ColumnInfo> columns;
  std::vector<PersistedRow> rows;
};

// The same rows in the recordset's compact form: each row's values are
// columns.size() cells of `cells`, row after row; a changed row's original
// values are the block `original` of `originals` (same size).
struct CellRowset {
  struct Row {
    RowState state = RowState::Unchanged;
    std::int32_t original = -1;
  };
  std::vector<ColumnInfo> columns;
  std::vector<Row> rows;
  std::vector<detail::Cell> cells;
  std::vector<detail::Cell> originals;
  detail::CellValues values;
};

// A row to write: its cells, and for a changed row its original's (null:
// the values are the original).
struct CellRow {
  const detail::Cell* values = nullptr;
  const detail::Cell* original = nullptr;
  RowState state = RowState::Unchanged;
};

// Replaces the document's content with the rowset in ADO's persistence form.
void writeRowsetXml(const PersistedRowset& rowset, xml::DomDocument& doc);
void writeRowsetXml(const std::vector<ColumnInfo>& columns, const std::vector<CellRow>& rows,
                    const detail::CellValues& values, xml::DomDocument& doc);

// The rows of a list document as a reader of it gets them, without the
// document: each row's columns whose value is not null, in column order, as
// attribute name and value text, both UTF-8 without NUL (a value is the text
// of the attribute writeRowsetXml writes, as read back). Only rows that stand
// as plain z:row elements (unchanged rows and pending inserts) are held.
struct ListRows {
  struct Value {
    std::uint32_t name = 0;  // in names
    std::uint32_t at = 0;    // where the NUL-terminated text starts in text
  };
  std::vector<std::string> names;
  std::vector<std::vector<Value>> rows;
  std::string text;

  const char* nameOf(const Value& v) const { return names[v.name].c_str(); }
  const char* textOf(const Value& v) const { return text.data() + v.at; }
  // Gives every row the attribute `name` with `value` (UTF-8), in place of
  // its value where it has one, else after its last (a new name is added).
  void setEveryRow(std::string_view name, std::string_view value);
};

// The rows of `rows` (of `columns`) as ListRows; false when one of them is
// changed or deleted (its document would hold more than its plain row).
// Throws db::Error for a value writeRowsetXml refuses.
bool writeListRows(const std::vector<ColumnInfo>& columns, const std::vector<CellRow>& rows,
                   const detail::CellValues& values, ListRows& out);

// A recordset's rows in the order and form Recordset::Save writes them (a
// record being edited is updated first, as Save does), as ListRows; false,
// with `out` undefined, when Save would write a changed or deleted row.
bool listRowsOf(Recordset& recordset, ListRows& out);

// Reads a document in ADO's persistence form (written by us or by ADO itself).
// Values come back typed by their column (numbers as double or qlonglong,
// dates as QDateTime, Booleans as bool, text as QString). Throws db::Error on
// a document that is not a rowset.
PersistedRowset readRowsetXml(const xml::DomDocument& doc);
// The same into the compact form, with dates as local date-times.
void readRowsetXml(const xml::DomDocument& doc, CellRowset& out);

}  // namespace db
