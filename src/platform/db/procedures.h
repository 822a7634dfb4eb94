#pragma once
// Stored procedures written in C++, for drivers whose database has none of
// its own (SQLite). A Command of type stored procedure, and "exec name ..."
// inside a batch, run them on the calling connection, inside whatever
// transaction it has open. Names are case-insensitive; "dbo." and brackets
// are ignored.

#include "platform/db/connection.h"
#include "platform/dbcore/batch.h"

#include <QStringList>
#include <functional>

namespace db {

// The arguments a procedure receives. Parameter names are matched
// case-insensitively, with or without the leading "@".
class ProcedureArgs {
 public:
  explicit ProcedureArgs(std::vector<ParamValue>& params) : params_(params) {}

  bool has(const QString& name) const;
  // The argument's value; null when the caller did not pass it.
  QVariant value(const QString& name) const;
  // Sets an output (or input-output) argument; ignored when the caller did
  // not pass it, as an output the caller does not collect.
  void setValue(const QString& name, const QVariant& value);

  std::vector<ParamValue>& params() { return params_; }
  // Rows the procedure returns to its caller, in order.
  std::vector<ResultSet>& resultSets() { return resultSets_; }

 private:
  ParamValue* find(const QString& name) const;
  std::vector<ParamValue>& params_;
  std::vector<ResultSet> resultSets_;
};

class Recordset;
// Every row left in the recordset, from its position on, as a result set a
// procedure returns.
ResultSet resultSetOf(Recordset& rs);

// Returns the procedure's return value (a null value returns 0).
using Procedure = std::function<QVariant(Connection& connection, ProcedureArgs& args)>;

// `parameterNames` in declaration order ("@RemoteId", ...): arguments passed
// by position (a command's parameters, "exec p 1, 'a'") take these names. A
// procedure registered without names gets its arguments by the names they carry.
void registerProcedure(const QString& name, const QStringList& parameterNames, Procedure procedure);
void unregisterProcedure(const QString& name);
bool isProcedureRegistered(const QString& name);

// Runs the procedure `name` on `connection`. Throws db::Error "Could not find
// stored procedure 'name'." when none is registered under that name, and for
// arguments the procedure does not declare.
BatchResult callRegisteredProcedure(Connection& connection, const QString& name, std::vector<ParamValue>& params,
                                    bool byPosition);

}  // namespace db
