/*
 * Runs parameterised texts for the stock procedures: a statement creates one untyped input
 * parameter per marker when it is built, and each run or open refills them before executing, so
 * one object can serve a whole loop.
 */
#include "host/db/stocksearch/statement.h"

#include "platform/values/values.h"

#include <stdexcept>

namespace host::stocksearch {

// Every question mark in the text counts as a marker, even one inside a quoted literal.
Statement::Statement(db::Connection& connection, const QString& text) : markers_(int(text.count(u'?'))) {
  command_.setActiveConnection(connection);
  command_.setCommandType(db::adCmdText);
  command_.setCommandTimeout(0);
  command_.setCommandText(text);
  for (int i = 0; i < markers_; ++i)
    command_.Parameters().Append(
        command_.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, QVariant()));
}

// A wrong number of values throws before any parameter is changed, so values of an earlier run
// cannot slip into this one.
void Statement::bind(const QVariantList& values) {
  if (values.size() != markers_)
    throw std::logic_error(QStringLiteral("%1 values given for the %2 markers of \"%3\".")
                               .arg(values.size())
                               .arg(markers_)
                               .arg(command_.CommandText())
                               .toStdString());
  for (int i = 0; i < markers_; ++i) command_.Parameters().Item(i).setValue(values[i]);
}

long long Statement::run(const QVariantList& values) {
  bind(values);
  // Stays -1 if the execution reports no count.
  long long affected = -1;
  command_.Execute(&affected);
  return affected;
}

db::Recordset Statement::open(const QVariantList& values) {
  bind(values);
  return command_.Execute();
}

// Booleans become 1 or 0, so flag columns can be tested against 0.
double numberOf(const db::Field& field) {
  const QVariant v = field.Value();
  if (!v.isValid() || v.isNull()) return 0;
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  if (values::isNumberType(v.typeId())) return v.toDouble();
  return values::toNumber(v.toString()).value_or(0);
}

QString textOf(const db::Field& field) {
  const QVariant v = field.Value();
  return (!v.isValid() || v.isNull()) ? QString() : v.toString();
}

// Zero or less gives an empty text.
QString markers(int n) {
  QString out;
  for (int i = 0; i < n; ++i) out += i ? QStringLiteral(", ?") : QStringLiteral("?");
  return out;
}

}  // namespace host::stocksearch
