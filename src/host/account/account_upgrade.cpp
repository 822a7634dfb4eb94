#include "host/account/account_upgrade.h"

#include "host/account/account.h"
#include "host/account/sql_util.h"
#include "platform/db/types.h"

#include <QDir>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <algorithm>
#include <stdexcept>

namespace host {

namespace {

// A step that runs one script of src/host/db/schema/steps (":/steps/<file>").
SchemaStep scriptStep(const StepScript& script) {
  const QString path = QStringLiteral(":/steps/") + script.file;
  return {script.version, script.file, [path](db::Connection& c) { sql::runScript(c, path); }};
}

void checkOrder(const std::vector<SchemaStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].version != int(i) + 1 || !steps[i].apply)
      throw std::logic_error("The schema steps must be numbered 1, 2, 3 ... in order, each with its work.");
  }
}

int lastVersion(const std::vector<SchemaStep>& steps) { return steps.empty() ? 0 : steps.back().version; }

}  // namespace

std::vector<StepScript> orderStepScripts(const QStringList& files) {
  static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})_[A-Za-z0-9_]+\\.sql$"));
  std::vector<StepScript> scripts;
  QStringList badNames;
  for (const QString& file : files) {
    const QRegularExpressionMatch m = pattern.match(file);
    if (!m.hasMatch() || m.captured(1).toInt() < 1) {
      badNames << file;
      continue;
    }
    scripts.push_back({m.captured(1).toInt(), file});
  }
  if (!badNames.isEmpty())
    throw std::logic_error(QStringLiteral("A schema step's file must be named NNNN_name.sql (numbered from 0001): %1")
                               .arg(badNames.join(QStringLiteral(", ")))
                               .toStdString());
  std::sort(scripts.begin(), scripts.end(), [](const StepScript& a, const StepScript& b) {
    return a.version != b.version ? a.version < b.version : a.file < b.file;
  });
  for (size_t i = 0; i < scripts.size(); ++i) {
    const int expected = int(i) + 1;
    if (i > 0 && scripts[i].version == scripts[i - 1].version)
      throw std::logic_error(QStringLiteral("Two schema steps have the number %1: %2 and %3")
                                 .arg(scripts[i].version)
                                 .arg(scripts[i - 1].file, scripts[i].file)
                                 .toStdString());
    if (scripts[i].version != expected)
      throw std::logic_error(QStringLiteral("The schema steps skip the number %1: the next is %2")
                                 .arg(expected)
                                 .arg(scripts[i].file)
                                 .toStdString());
  }
  return scripts;
}

// The steps of the account schema, oldest first.
//
// To add one (a component's new tables, views, columns or rows): write its
// T-SQL as src/host/db/schema/steps/<next number>_<what>.sql (it runs on both
// engines through the translator; system tables are KoSystem..<name>). The
// build lists the folder's files in the steps' resources and the file's
// number is the step's, so nothing else is edited. Never edit a step that
// has been released, nor the base scripts: accounts made before already
// have them and would not take the change. A step runs once in every
// account, inside the transaction of the whole upgrade, so a step that fails
// leaves the account as it was. A step that also changes the system
// database (KoSystem..) should do so in a way that may run twice ("if
// object_id(...) is null create table ..."): an embedded account's two files
// are committed one after the other, and a crash between them could keep
// that part without the recorded version.
const std::vector<SchemaStep>& schemaSteps() {
  static const std::vector<SchemaStep> steps = [] {
    ensureAccountResources();
    const QStringList files = QDir(QStringLiteral(":/steps")).entryList(QDir::Files, QDir::Name);
    std::vector<SchemaStep> s;
    for (const StepScript& script : orderStepScripts(files)) s.push_back(scriptStep(script));
    checkOrder(s);
    return s;
  }();
  return steps;
}

int programSchemaVersion() { return lastVersion(schemaSteps()); }

int accountSchemaVersion(db::Connection& connection) {
  const bool recorded =
      sql::scalar(connection, QStringLiteral("select case when object_id(N'WS_SchemaStep') is null then 0 else 1 end"))
          .toInt() == 1;
  if (!recorded) return 0;
  return sql::scalar(connection, QStringLiteral("select isnull(max(iVersion), 0) from WS_SchemaStep")).toInt();
}

void applySchemaSteps(db::Connection& connection, int from, int upTo, const std::vector<SchemaStep>& steps) {
  checkOrder(steps);
  for (const SchemaStep& step : steps) {
    if (step.version <= from || (upTo >= 0 && step.version > upTo)) continue;
    try {
      step.apply(connection);
      sql::exec(connection, QStringLiteral("insert into WS_SchemaStep (iVersion, cName) values (@version, @name)"),
                {{QStringLiteral("@version"), step.version}, {QStringLiteral("@name"), step.name}});
    } catch (const std::exception& e) {
      throw std::runtime_error(QStringLiteral("The schema step %1 (%2) failed: %3")
                                   .arg(step.version)
                                   .arg(step.name, QString::fromStdString(e.what()))
                                   .toStdString());
    }
  }
}

SchemaUpgrade upgradeAccount(db::Connection& connection, const QString& accountId, const std::vector<SchemaStep>& steps) {
  checkOrder(steps);
  const int target = lastVersion(steps);
  SchemaUpgrade result;
  result.from = result.to = accountSchemaVersion(connection);
  if (result.from > target) result.newer = true;
  if (result.from >= target) return result;
  sql::inTransaction(connection, [&] {
    // The account's registration row is the upgrade's lock: a second program
    // opening the account waits here (on SQLite the transaction itself
    // waits), then reads the version the first one left.
    sql::rows(connection, QStringLiteral("select cAcc_Id from KoSystem..Ua_Account with (updlock) where cAcc_Id = @acc"),
              {{QStringLiteral("@acc"), accountId}});
    result.from = accountSchemaVersion(connection);
    if (result.from > target) result.newer = true;
    if (result.from >= target) return;
    applySchemaSteps(connection, result.from, target, steps);
  });
  result.to = result.newer ? result.from : std::max(result.from, target);
  return result;
}

}  // namespace host
