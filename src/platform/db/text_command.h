#pragma once
// A statement text run with its values bound: every value goes to the
// engine as an input parameter, never into the text. The short form of
// building a Command, appending one parameter a value and executing it.
//
// Errors: whatever Command::Execute raises reaches the caller unchanged as
// db::Error (a closed connection, a statement the engine refuses, a marker
// without a value, a failure the test fault switch injects); nothing here
// catches, retries or reports.

#include "platform/db/connection.h"
#include "platform/dbcore/types.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace db {

class Command;

// A value of the text: bound to the marker of its name ("@id"), or, when the
// name is empty, to the next "?" marker. It is bound as the parameter type
// given, with its size, or else as boundType gives it from the value.
struct BoundValue {
  QString name;
  QVariant value;
  std::optional<DataType> type = std::nullopt;
  int size = 0;
};
using BoundValues = std::vector<BoundValue>;

// The parameter type a value is bound as, by its QVariant type: Boolean,
// Integer (int, short and their unsigned kinds), BigInt (64-bit), Double,
// DBTimeStamp (date and date-time); text (VarWChar) for every other value,
// a null one included.
DataType boundType(const QVariant& value);

// `values` bound in their order to the "?" markers, each as `type` with
// `size` (every value of one type, as text say) ...
BoundValues positional(const QVariantList& values, DataType type, int size = 0);
// ... or each as `typeOf` gives it for the value (boundType by default).
BoundValues positional(const QVariantList& values, DataType (*typeOf)(const QVariant&) = boundType);

// A number bound where a statement would carry it as its literal
// (values::sqlNumber): `sql` is the marker, typed as the engine types that
// literal (a whole number within int as int, any other as decimal(p,s) of
// its digits), and `value` the literal's own text, so that the statement's
// arithmetic rounds as it did with the literal while one prepared statement
// serves every value of a type. `sql` holds one "?"; NaN and the infinities
// throw std::invalid_argument, as sqlNumber does.
struct NumberMarker {
  QString sql;
  BoundValue value;
};
NumberMarker numberMarker(double x);

// A text command on `connection` holding `values` as input parameters, in
// their order.
Command textCommand(const Connection& connection, const QString& text, const BoundValues& values = {});

// Runs the text; the records it affected (-1 when it reports none).
long long executeText(const Connection& connection, const QString& text, const BoundValues& values = {});

// Runs the text; its first result set as an open recordset (closed when it
// returned none).
Recordset openText(const Connection& connection, const QString& text, const BoundValues& values = {});

// Writes `rows` (each a value per column of `columns`, in order) into
// `table`, `rowsPerStatement` rows to one bound insert.
void insertRows(const Connection& connection, const QString& table, const QStringList& columns,
                const std::vector<QVariantList>& rows, std::size_t rowsPerStatement = 40);
// The same, giving back the columns `returned` of the rows as written (the
// keys the engine gave them, values rounded to their columns' types): one
// recordset per statement, its rows in no particular order.
std::vector<Recordset> insertRowsReturning(const Connection& connection, const QString& table,
                                           const QStringList& columns, const std::vector<QVariantList>& rows,
                                           const QStringList& returned, std::size_t rowsPerStatement = 40);

}  // namespace db
