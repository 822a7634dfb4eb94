/*
 * Runs a command by copying its parameters into driver values, handing them to the connection's
 * driver and copying the results back. Both copies go by index, so the parameter collection and
 * the value vector must stay in the same order. Parameter lookup by name or index serves callers
 * and this code alike.
 */
#include "platform/db/command.h"

#include "platform/db/connection_impl.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"

namespace db {

namespace {

// Spaces around the names and one leading "@" are ignored, so "@Id" matches " id ", but "@@id"
// does not match "id".
bool sameName(const QString& a, const QString& b) {
  const QStringView x = QStringView(a).trimmed();
  const QStringView y = QStringView(b).trimmed();
  return (x.startsWith(u'@') ? x.mid(1) : x).compare(y.startsWith(u'@') ? y.mid(1) : y, Qt::CaseInsensitive) == 0;
}

}  // namespace

Parameter& ParameterCollection::Item(int index) {
  if (index < 0 || index >= Count()) errors::itemNotFound(QString::number(index));
  return items_[static_cast<size_t>(index)];
}

// Searches in append order, so the first of several parameters with the same name is the one
// returned.
Parameter& ParameterCollection::Item(const QString& name) {
  for (Parameter& parameter : items_) {
    if (sameName(parameter.Name(), name)) return parameter;
  }
  errors::itemNotFound(name);
}

const Parameter& ParameterCollection::Item(int index) const {
  return const_cast<ParameterCollection*>(this)->Item(index);
}

const Parameter& ParameterCollection::Item(const QString& name) const {
  return const_cast<ParameterCollection*>(this)->Item(name);
}

void Command::setActiveConnection(const Connection& connection) {
  connection_ = connection;
  hasConnection_ = true;
}

Recordset Command::Execute(long long* recordsAffected) {
  if (!hasConnection_) errors::objectClosed();
  Driver& driver = connection_.d_->openDriver();

  std::vector<ParamValue> params;
  params.reserve(static_cast<size_t>(parameters_.Count()));
  for (int i = 0; i < parameters_.Count(); ++i) {
    const Parameter& p = parameters_.Item(i);
    ParamValue value;
    value.name = p.Name();
    value.type = p.Type();
    value.direction = p.Direction();
    value.size = p.Size();
    // A value left in a return-value parameter by an earlier run is not sent; the driver gets a
    // null there.
    if (p.Direction() != ParameterDirection::ReturnValue) value.value = p.Value();
    params.push_back(std::move(value));
  }

  // Any type other than adCmdStoredProc, including the default adCmdUnknown, runs as text.
  BatchResult result =
      type_ == adCmdStoredProc ? driver.callProcedure(text_, params, true) : driver.execute(text_, params);

  // With return value, input and output parameters in that order, 0 takes result.returnValue, 1
  // keeps its value and 2 takes params[2].value.
  for (int i = 0; i < parameters_.Count(); ++i) {
    Parameter& p = parameters_.Item(i);
    if (p.Direction() == ParameterDirection::ReturnValue)
      p.setValue(result.returnValue);
    else if (p.Direction() != ParameterDirection::Input)
      p.setValue(params[static_cast<size_t>(i)].value);
  }
  if (recordsAffected) *recordsAffected = result.recordsAffected;

  Recordset rows;
  // Further result sets are dropped with result.
  if (!result.resultSets.empty()) rows.openResult(std::move(result.resultSets.front()), &connection_);
  return rows;
}

}  // namespace db
