#pragma once
// Internal: a recordset's Filter, Find criterion and Sort, compiled once
// against the columns so that testing a row reads no text.

#include "platform/db/field_value.h"

#include <functional>
#include <memory>
#include <vector>

namespace db::detail {

// The column index of a field name (case-insensitive); -1 when unknown.
using FieldLookup = std::function<int(const QString& name)>;

class RowFilter {
 public:
  virtual ~RowFilter() = default;
  virtual bool matches(const std::vector<QVariant>& values) const = 0;
};

// Filter criteria in ADO's form: `field op value` with op = <> < > <= >= or
// LIKE, joined by AND and OR (AND binds first), grouped with parentheses.
// Values: 'text' ('' for a quote), numbers, #dates#, Null (with = and <>
// only). LIKE takes '*' or '%' at the start and/or end of its text. Text
// compares without regard to case. Throws db::Error for a text that does not
// parse, an unknown field, or a value the field's type cannot compare with;
// also for parentheses nested more than 256 levels deep.
std::unique_ptr<RowFilter> compileFilter(const QString& text, const std::vector<ColumnInfo>& columns,
                                         const FieldLookup& lookup);

// Find's criterion: a single `field op value`.
std::unique_ptr<RowFilter> compileCriterion(const QString& text, const std::vector<ColumnInfo>& columns,
                                            const FieldLookup& lookup);

struct SortKey {
  int column = 0;
  bool descending = false;
  ValueKind kind = ValueKind::Any;
};

// "a, b DESC, [c d] ASC"; an empty text gives no keys. Unknown fields and
// malformed parts throw db::Error.
std::vector<SortKey> compileSort(const QString& text, const std::vector<ColumnInfo>& columns,
                                 const FieldLookup& lookup);

// Sort order of two values of one column: nulls first, text without regard to case.
int compareValues(const QVariant& a, const QVariant& b, ValueKind kind);

// Sorts `rows` stably by `keys`; valuesOf(row) gives a row's values. Each
// key's values are read once into a form that compares fast.
void sortRows(std::vector<int>& rows, const std::function<const std::vector<QVariant>&(int)>& valuesOf,
              const std::vector<SortKey>& keys);

}  // namespace db::detail
