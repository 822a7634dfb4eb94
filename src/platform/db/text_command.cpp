/*
 * Builds commands from a text and its values, runs them, and writes rows in multi-row inserts.
 * textCommand is the common base: executeText runs its command for a count, openText for a
 * recordset. Both insert functions share eachInsert, which cuts the rows into statements and
 * passes each text with its values to a callback, so they differ only in the output clause and in
 * what they keep of the result.
 */
#include "platform/db/text_command.h"

#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <algorithm>

namespace db {

DataType boundType(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return DataType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
      return DataType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return DataType::BigInt;
    case QMetaType::Double:
      return DataType::Double;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
      return DataType::DBTimeStamp;
    default:
      return DataType::VarWChar;
  }
}

BoundValues positional(const QVariantList& values, DataType type, int size) {
  BoundValues bound;
  bound.reserve(static_cast<std::size_t>(values.size()));
  // The empty name is what ties each value to the next "?" instead of a named marker.
  for (const QVariant& value : values) bound.push_back({QString(), value, type, size});
  return bound;
}

BoundValues positional(const QVariantList& values, DataType (*typeOf)(const QVariant&)) {
  BoundValues bound;
  bound.reserve(static_cast<std::size_t>(values.size()));
  for (const QVariant& value : values) bound.push_back({QString(), value, typeOf(value), 0});
  return bound;
}

// Chooses the type from the shape of the literal: a whole number within int is bound directly,
// anything else goes as text through a convert. For the literal "2.5" the scale is 1 and the
// digits are "25", giving convert(decimal(2,1),?).
NumberMarker numberMarker(double x) {
  const QString literal = values::sqlNumber(x);
  // A negative literal is its number's negation: the number gives the type.
  const QString number = literal.startsWith(QLatin1Char('-')) ? literal.mid(1) : literal;
  bool whole = false;
  number.toInt(&whole);
  // The test uses the unsigned digits, but the bound value keeps its sign. The literal
  // "-2147483648" fails here, since 2147483648 is beyond int, and becomes decimal(19,0).
  if (whole) return {QStringLiteral("?"), {QString(), literal.toInt(), DataType::Integer, 0}};
  // The literal's type: its digits without sign, point and leading zeros
  // (one kept), at least its decimals, at most 38; a whole number beyond
  // int is decimal(19,0), or (38,0) beyond 64 bits.
  const qsizetype point = literal.indexOf(QLatin1Char('.'));
  // A minus sign moves the point and the length alike, so it does not change the scale.
  const int scale = point < 0 ? 0 : static_cast<int>(literal.size() - point - 1);
  QString digits = number;
  digits.remove(QLatin1Char('.'));
  while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  // The scale is a lower bound because leading zeros were dropped: "0.05" leaves the digit "5" but
  // has scale 2, so it becomes decimal(2,2), not a precision below its scale.
  int precision = std::min(38, std::max({1, static_cast<int>(digits.size()), scale}));
  if (point < 0) {
    bool fits = false;
    number.toLongLong(&fits);
    precision = fits ? 19 : 38;
  }
  return {QStringLiteral("convert(decimal(%1,%2),?)").arg(precision).arg(scale),
          {QString(), literal, DataType::VarWChar, 0}};
}

Command textCommand(const Connection& connection, const QString& text, const BoundValues& values) {
  Command command;
  command.setActiveConnection(connection);
  command.setCommandType(adCmdText);
  command.setCommandText(text);
  // The append order matters: "?" markers take their values by position. A type given in the
  // BoundValue wins over the one boundType finds.
  for (const BoundValue& v : values)
    command.Parameters().Append(command.CreateParameter(v.name, v.type.value_or(boundType(v.value)),
                                                        ParameterDirection::Input, v.size, v.value));
  return command;
}

long long executeText(const Connection& connection, const QString& text, const BoundValues& values) {
  Command command = textCommand(connection, text, values);
  // Stays -1 if Execute stores no count.
  long long affected = -1;
  command.Execute(&affected);
  return affected;
}

Recordset openText(const Connection& connection, const QString& text, const BoundValues& values) {
  return textCommand(connection, text, values).Execute();
}

namespace {

// The multi-row inserts of `rows`, `rowsPerStatement` to one, each run by `run`
// with its text and its values.
template <typename Run>
void eachInsert(const QString& table, const QStringList& columns, const QString& output,
                const std::vector<QVariantList>& rows, std::size_t rowsPerStatement, Run run) {
  // One row's markers, "(?,?,?)" for three columns.
  const QString marks =
      QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
  // A step of 0 would never advance the loop, so it is raised to 1.
  const std::size_t step = std::max<std::size_t>(rowsPerStatement, 1);
  for (std::size_t from = 0; from < rows.size(); from += step) {
    // The last statement takes what is left: 90 rows at 40 to a statement run as 40, 40 and 10.
    // With no rows nothing is run.
    const std::size_t to = std::min(rows.size(), from + step);
    QStringList tuples;
    QVariantList args;
    for (std::size_t i = from; i < to; ++i) {
      tuples << marks;
      // Appends the row's values one by one to a flat list that runs in step with the markers. A
      // row must hold exactly one value per column, or the values after it shift to the wrong
      // markers.
      args += rows[i];
    }
    // The output text brings its own leading space, so an empty one leaves the statement well
    // formed.
    run(QStringLiteral("insert into %1 (%2)%3 values %4")
            .arg(table, columns.join(QLatin1Char(',')), output, tuples.join(QLatin1Char(','))),
        positional(args));
  }
}

}  // namespace

void insertRows(const Connection& connection, const QString& table, const QStringList& columns,
                const std::vector<QVariantList>& rows, std::size_t rowsPerStatement) {
  // The statements run one after another and no transaction is opened here: when one throws, those
  // before it have already run and the rest are not tried.
  eachInsert(table, columns, QString(), rows, rowsPerStatement,
             [&](const QString& text, const BoundValues& values) { executeText(connection, text, values); });
}

std::vector<Recordset> insertRowsReturning(const Connection& connection, const QString& table,
                                           const QStringList& columns, const std::vector<QVariantList>& rows,
                                           const QStringList& returned, std::size_t rowsPerStatement) {
  QStringList output;
  // The output clause reads the new row through "inserted", so "id" and "qty" become
  // "inserted.id,inserted.qty".
  for (const QString& c : returned) output << QStringLiteral("inserted.") + c;
  std::vector<Recordset> out;
  // Recordsets are collected in statement order, so the first belongs to the first
  // rowsPerStatement rows.
  eachInsert(
      table, columns, QStringLiteral(" output ") + output.join(QLatin1Char(',')), rows, rowsPerStatement,
      [&](const QString& text, const BoundValues& values) { out.push_back(openText(connection, text, values)); });
  return out;
}

}  // namespace db
