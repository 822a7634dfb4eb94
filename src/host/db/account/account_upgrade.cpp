#include "host/db/account/account_upgrade.h"

#include "host/db/account/sql_util.h"
#include "platform/db/types.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <algorithm>
#include <mutex>
#include <map>
#include <set>
#include <stdexcept>

// Resources are registered from the global namespace, as Qt requires.
static void initAccountResources() {
  Q_INIT_RESOURCE(schema);
  Q_INIT_RESOURCE(account_sql);
  Q_INIT_RESOURCE(steps);
}

namespace host {

void ensureAccountResources() {
  static std::once_flag once;
  std::call_once(once, initAccountResources);
}

namespace {

// A step that runs one script of a schema folder (":/steps/<owner>/<file>").
SchemaStep scriptStep(const StepScript& script) {
  const QString path = QStringLiteral(":/steps/%1/%2").arg(script.owner, script.file);
  return {script.version, script.file, [path](db::Connection& c) { sql::runScript(c, path); }};
}

// The first number of the run `version` is in: 1 for the host's numbers,
// the block's first from kFirstStepBlock on.
int runStart(int version) { return version < kFirstStepBlock ? 1 : version - version % kStepBlockSize; }

struct NumberedStep {
  int version = 0;
  QString shown;  // how a message names it
};

// Refuses the steps `sorted` (in the order of their numbers) when a number
// is taken twice or a run (the host's, a block's) skips a number.
void checkRuns(const std::vector<NumberedStep>& sorted) {
  for (size_t i = 0; i < sorted.size(); ++i) {
    const NumberedStep& step = sorted[i];
    const bool sameRun = i > 0 && runStart(sorted[i - 1].version) == runStart(step.version);
    if (sameRun && step.version == sorted[i - 1].version)
      throw std::logic_error(QStringLiteral("Two schema steps have the number %1: %2 and %3")
                                 .arg(step.version)
                                 .arg(sorted[i - 1].shown, step.shown)
                                 .toStdString());
    const int expected = sameRun ? sorted[i - 1].version + 1 : runStart(step.version);
    if (step.version != expected)
      throw std::logic_error(QStringLiteral("The schema steps skip the number %1: the next is %2")
                                 .arg(expected)
                                 .arg(step.shown)
                                 .toStdString());
  }
}

void checkOrder(const std::vector<SchemaStep>& steps) {
  std::vector<NumberedStep> numbered;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].version < 1 || !steps[i].apply || (i > 0 && steps[i].version < steps[i - 1].version))
      throw std::logic_error("The schema steps must be numbered from 1 and be in the order of their numbers, each with its work.");
    numbered.push_back({steps[i].version, steps[i].name});
  }
  checkRuns(numbered);
}

int lastVersion(const std::vector<SchemaStep>& steps) { return steps.empty() ? 0 : steps.back().version; }

bool recordsSteps(db::Connection& connection) {
  return sql::scalar(connection, QStringLiteral("select case when object_id(N'WS_SchemaStep') is null then 0 else 1 end"))
             .toInt() == 1;
}

// The numbers of the steps the account has taken.
std::set<int> takenSteps(db::Connection& connection) {
  std::set<int> taken;
  if (!recordsSteps(connection)) return taken;
  for (const auto& row : sql::rows(connection, QStringLiteral("select iVersion from WS_SchemaStep")))
    taken.insert(row[0].toInt());
  return taken;
}

// Takes one step and records it; throws std::runtime_error naming it.
void takeStep(db::Connection& connection, const SchemaStep& step) {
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

}  // namespace

std::vector<StepScript> orderStepScripts(const QStringList& files) {
  static const QRegularExpression pattern(QStringLiteral("^([0-9]{4,})_[A-Za-z0-9_]+\\.sql$"));
  std::vector<StepScript> scripts;
  std::vector<QString> shown;
  QStringList badNames;
  for (const QString& entry : files) {
    const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
    const QString owner = slash < 0 ? QString::fromLatin1(kHostStepOwner) : entry.left(slash);
    const QString file = entry.mid(slash + 1);
    const QRegularExpressionMatch m = pattern.match(file);
    if (owner.isEmpty() || !m.hasMatch() || m.captured(1).toInt() < 1) {
      badNames << entry;
      continue;
    }
    scripts.push_back({m.captured(1).toInt(), file, owner});
    shown.push_back(entry);
  }
  if (!badNames.isEmpty())
    throw std::logic_error(QStringLiteral("A schema step's file must be named NNNN_name.sql (numbered from 0001): %1")
                               .arg(badNames.join(QStringLiteral(", ")))
                               .toStdString());
  std::vector<size_t> order(scripts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return scripts[a].version != scripts[b].version ? scripts[a].version < scripts[b].version
                                                    : shown[a] < shown[b];
  });
  std::vector<StepScript> sorted;
  std::vector<NumberedStep> numbered;
  std::map<int, size_t> blockOwner;  // a block's first number -> the step that took it first
  for (size_t i : order) {
    const StepScript& script = scripts[i];
    if (script.owner != QLatin1String(kHostStepOwner) && script.version > kSharedStepsLast &&
        script.version < kFirstStepBlock)
      throw std::logic_error(QStringLiteral("A component's schema steps are numbered in a block of its own from %1: %2")
                                 .arg(kFirstStepBlock)
                                 .arg(shown[i])
                                 .toStdString());
    if (script.version >= kFirstStepBlock) {
      const int first = runStart(script.version);
      const auto taken = blockOwner.emplace(first, i).first;
      if (scripts[taken->second].owner != script.owner)
        throw std::logic_error(QStringLiteral("The numbers %1-%2 are one folder's block; %3 and %4 are of two")
                                   .arg(first)
                                   .arg(first + kStepBlockSize - 1)
                                   .arg(shown[taken->second], shown[i])
                                   .toStdString());
    }
    sorted.push_back(script);
    numbered.push_back({script.version, shown[i]});
  }
  checkRuns(numbered);
  return sorted;
}

// The steps of the account schema, oldest first.
//
// To add one: write its T-SQL (it runs on both engines through the
// translator; system tables are KoSystem..<name>) as <number>_<what>.sql in
// the folder of whoever owns the tables it changes: the host's in
// src/host/db/schema/steps with the host's next number, a component's in
// src/<component>/schema with the next number of its block (a new
// component takes the next free block of kStepBlockSize from
// kFirstStepBlock). The build lists the folders' files in the steps'
// resources and the file's number is the step's, so nothing else is
// edited. Never edit a step that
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
    QStringList files;
    const QDir root(QStringLiteral(":/steps"));
    for (QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << root.relativeFilePath(it.next());
    std::vector<SchemaStep> s;
    for (const StepScript& script : orderStepScripts(files)) s.push_back(scriptStep(script));
    checkOrder(s);
    return s;
  }();
  return steps;
}

int programSchemaVersion() { return lastVersion(schemaSteps()); }

int accountSchemaVersion(db::Connection& connection) {
  if (!recordsSteps(connection)) return 0;
  return sql::scalar(connection, QStringLiteral("select isnull(max(iVersion), 0) from WS_SchemaStep")).toInt();
}

void applySchemaSteps(db::Connection& connection, int from, int upTo, const std::vector<SchemaStep>& steps) {
  checkOrder(steps);
  for (const SchemaStep& step : steps) {
    if (step.version <= from || (upTo >= 0 && step.version > upTo)) continue;
    takeStep(connection, step);
  }
}

SchemaUpgrade upgradeAccount(db::Connection& connection, const QString& accountId, const std::vector<SchemaStep>& steps) {
  checkOrder(steps);
  std::set<int> known;
  for (const SchemaStep& step : steps) known.insert(step.version);
  SchemaUpgrade result;
  std::set<int> taken;
  bool missing = false;
  // What the account has: its version, whether it has a step this program
  // does not know, and whether it lacks one this program has.
  const auto look = [&] {
    taken = takenSteps(connection);
    result.from = result.to = taken.empty() ? 0 : *taken.rbegin();
    result.newer = std::any_of(taken.begin(), taken.end(), [&](int v) { return !known.count(v); });
    missing = std::any_of(known.begin(), known.end(), [&](int v) { return !taken.count(v); });
  };
  look();
  if (result.newer || !missing) return result;
  sql::inTransaction(connection, [&] {
    // The account's registration row is the upgrade's lock: a second program
    // opening the account waits here (on SQLite the transaction itself
    // waits), then reads the steps the first one left.
    sql::rows(connection, QStringLiteral("select cAcc_Id from KoSystem..Ua_Account with (updlock) where cAcc_Id = @acc"),
              {{QStringLiteral("@acc"), accountId}});
    look();
    if (result.newer || !missing) return;
    for (const SchemaStep& step : steps) {
      if (!taken.count(step.version)) takeStep(connection, step);
    }
    result.to = std::max(result.from, lastVersion(steps));
  });
  return result;
}

}  // namespace host
