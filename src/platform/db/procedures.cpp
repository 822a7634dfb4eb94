/*
 * Keeps a process-wide table of C++ procedures and runs them against a caller's parameter list. A
 * call copies the entry out under the registry's mutex, builds its own argument list in the
 * procedure's terms, runs the function, then carries outputs and the return value back to the
 * caller's parameters. Registration and lookup meet on one folded form of the name, so both have
 * to go through the same key function. Rows that a procedure wants to return can be collected from
 * a recordset first.
 */
#include "platform/db/procedures.h"

#include "platform/db/recordset.h"

#include <QHash>
#include <mutex>

namespace db {

// Reads through the recordset's own cursor, so rs stands at its end afterwards. The columns are
// copied before the rows, so a recordset with nothing left still gives a result set with its
// columns.
ResultSet resultSetOf(Recordset& rs) {
  ResultSet result;
  const int width = rs.Fields().Count();
  for (int i = 0; i < width; ++i) result.columns.push_back(rs.Fields(i).Info());
  result.rows = Rows(static_cast<std::size_t>(width));
  for (; !rs.Eof(); rs.MoveNext()) {
    std::vector<QVariant> row;
    row.reserve(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) row.push_back(rs.Fields(i).Value());
    result.rows.push_back(row);
  }
  return result;
}

namespace {

struct Registered {
  QString name;
  QStringList parameterNames;
  Procedure procedure;
};

// Built on first use, as is the table below, so a procedure can be registered from another file's
// static initializer whatever the order of initialization.
std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}

QHash<QString, Registered>& registry() {
  static QHash<QString, Registered> procedures;
  return procedures;
}

// The brackets go before the prefix is tested, or "[dbo]." would not be recognized:
// "[dbo].[GetItems]" becomes "dbo.GetItems", then "getitems". Another schema's prefix stays part
// of the key.
QString procedureKey(const QString& name) {
  QString key = name.trimmed();
  key.remove(u'[').remove(u']');
  if (key.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) key = key.mid(4);
  return key.toLower();
}

// Returns a view into the caller's string and strips a single "@".
QStringView bareName(QStringView name) {
  name = name.trimmed();
  return name.startsWith(u'@') ? name.mid(1) : name;
}

bool sameParameter(QStringView a, QStringView b) { return bareName(a).compare(bareName(b), Qt::CaseInsensitive) == 0; }

}  // namespace

// When two arguments carry the same name, the first one answers.
ParamValue* ProcedureArgs::find(const QString& name) const {
  for (ParamValue& param : params_) {
    if (sameParameter(param.name, name)) return &param;
  }
  return nullptr;
}

bool ProcedureArgs::has(const QString& name) const { return find(name) != nullptr; }

QVariant ProcedureArgs::value(const QString& name) const {
  const ParamValue* param = find(name);
  return param ? param->value : QVariant();
}

void ProcedureArgs::setValue(const QString& name, const QVariant& value) {
  if (ParamValue* param = find(name)) param->value = value;
}

// A second registration under the same key replaces the first.
void registerProcedure(const QString& name, const QStringList& parameterNames, Procedure procedure) {
  std::lock_guard<std::mutex> lock(registryMutex());
  registry().insert(procedureKey(name), Registered{name, parameterNames, std::move(procedure)});
}

void unregisterProcedure(const QString& name) {
  std::lock_guard<std::mutex> lock(registryMutex());
  registry().remove(procedureKey(name));
}

bool isProcedureRegistered(const QString& name) {
  std::lock_guard<std::mutex> lock(registryMutex());
  return registry().contains(procedureKey(name));
}

BatchResult callRegisteredProcedure(Connection& connection, const QString& name, std::vector<ParamValue>& params,
                                    bool byPosition) {
  // Worked on as a copy, so that the lock is released before the procedure runs. A procedure may
  // itself call or register others, which would deadlock on this non-recursive mutex.
  Registered entry;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    const auto it = registry().constFind(procedureKey(name));
    if (it == registry().constEnd())
      throw Error(QStringLiteral("Could not find stored procedure '%1'.").arg(name.trimmed()));
    entry = it.value();
  }

  // Name the arguments as the procedure declares them.
  std::vector<ParamValue> args;
  args.reserve(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    ParamValue arg = params[i];
    if (arg.direction == ParameterDirection::ReturnValue) continue;
    if (!entry.parameterNames.isEmpty()) {
      if (byPosition || arg.name.trimmed().isEmpty()) {
        // Counts the arguments taken so far, not i, because a return-value parameter uses up no
        // position: for (return value, 1, 'a') the 1 gets the first declared name.
        const qsizetype position = static_cast<qsizetype>(args.size());
        if (position >= entry.parameterNames.size())
          throw Error(QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(entry.name));
        arg.name = entry.parameterNames[position];
      } else {
        bool declared = false;
        for (const QString& parameter : entry.parameterNames) declared = declared || sameParameter(parameter, arg.name);
        if (!declared) throw Error(QStringLiteral("%1 is not a parameter for procedure %2.").arg(arg.name, entry.name));
      }
    }
    args.push_back(std::move(arg));
  }

  ProcedureArgs procedureArgs(args);
  QVariant returned = entry.procedure(connection, procedureArgs);

  // Output values back into the caller's parameters, in the caller's order.
  size_t next = 0;
  for (ParamValue& param : params) {
    if (param.direction == ParameterDirection::ReturnValue) continue;
    // Skipping the same parameters as the loop above keeps `next` in step with args. This relies
    // on the procedure leaving the number and order of params() alone.
    const ParamValue& arg = args[next++];
    if (param.direction == ParameterDirection::Output || param.direction == ParameterDirection::InputOutput)
      param.value = arg.value;
  }

  BatchResult result;
  result.resultSets = std::move(procedureArgs.resultSets());
  result.returnValue = returned.isNull() ? QVariant(0) : returned;
  for (ParamValue& param : params) {
    if (param.direction == ParameterDirection::ReturnValue) param.value = result.returnValue;
  }
  return result;
}

}  // namespace db
