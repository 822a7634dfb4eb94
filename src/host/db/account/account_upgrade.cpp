#include "host/db/account/account_upgrade.h"

#include "host/db/account/sql_util.h"
#include "platform/db/types.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/translator_version.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <algorithm>
#include <map>
#include <mutex>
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

QString stepScriptPath(const StepScript& script) {
  return QStringLiteral(":/steps/%1/%2").arg(script.owner, script.file);
}

// A step that runs one script of a schema folder (":/steps/<owner>/<file>").
SchemaStep scriptStep(const StepScript& script) {
  const QString path = stepScriptPath(script);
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
      throw std::logic_error(
          "The schema steps must be numbered from 1 and be in the order of their numbers, each with its work.");
    numbered.push_back({steps[i].version, steps[i].name});
  }
  checkRuns(numbered);
}

int lastVersion(const std::vector<SchemaStep>& steps) { return steps.empty() ? 0 : steps.back().version; }

bool recordsSteps(db::Connection& connection) {
  return sql::scalar(connection,
                     QStringLiteral("select case when object_id(N'WS_SchemaStep') is null then 0 else 1 end"))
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

// The views a script makes and drops, in its order: a CREATE VIEW anywhere
// in a batch (inside IF and BEGIN ... END too) defines the view anew, a DROP
// VIEW removes it. `views` is keyed by the lower-case name; `defined` keeps
// the order of the last definitions.
struct ViewsSoFar {
  std::map<QString, ViewScript> views;
  std::map<QString, int> defined;  // lower-case name -> when last defined
  int next = 0;
};

void readViewStatements(const tsql::Batch& batch, const std::vector<tsql::StmtPtr>& statements, ViewsSoFar& out) {
  for (const tsql::StmtPtr& s : statements) {
    if (!s) continue;
    switch (s->kind) {
      case tsql::StmtKind::CreateView: {
        const QString key = s->target.name.toLower();
        QString text = batch.statementText(*s).trimmed();
        while (text.endsWith(QLatin1Char(';'))) text = text.chopped(1).trimmed();
        out.views[key] = {s->target.name, text};
        out.defined[key] = out.next++;
        break;
      }
      case tsql::StmtKind::Drop:
        if (s->dropKind == QLatin1String("VIEW")) {
          for (const tsql::ObjectName& n : s->names) {
            out.views.erase(n.name.toLower());
            out.defined.erase(n.name.toLower());
          }
        }
        break;
      case tsql::StmtKind::If:
        readViewStatements(batch, {s->thenStmt, s->elseStmt}, out);
        break;
      case tsql::StmtKind::Block:
        readViewStatements(batch, s->body, out);
        break;
      default:
        break;
    }
  }
}

void readViews(const QString& resourcePath, ViewsSoFar& out) {
  QFile file(resourcePath);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("The script %1 cannot be read.").arg(resourcePath).toStdString());
  const QString text = sql::expandScript(QString::fromUtf8(file.readAll()));
  for (const QString& batch : sql::batches(text)) {
    const std::shared_ptr<const tsql::Batch> parsed = tsql::cachedBatch(batch);
    readViewStatements(*parsed, parsed->statements, out);
  }
}

// The lower-case names a T-SQL text mentions, bracketed or plain: a view
// that names another is made after it (a name in a comment or a literal only
// orders two views that did not need it).
std::set<QString> namesIn(const QString& sqlText) {
  static const QRegularExpression name(QStringLiteral("\\[([^\\]]+)\\]|([A-Za-z_#@][A-Za-z0-9_#@$]*)"));
  std::set<QString> out;
  for (auto it = name.globalMatch(sqlText); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out.insert((m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toLower());
  }
  return out;
}

bool recordsTranslation(db::Connection& connection) {
  return sql::scalar(connection,
                     QStringLiteral("select case when object_id(N'WS_TranslatorVersion') is null then 0 else 1 end"))
             .toInt() == 1;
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
    return scripts[a].version != scripts[b].version ? scripts[a].version < scripts[b].version : shown[a] < shown[b];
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
namespace {

// The program's step scripts, in the order of their numbers.
const std::vector<StepScript>& stepScripts() {
  static const std::vector<StepScript> scripts = [] {
    ensureAccountResources();
    QStringList files;
    const QDir root(QStringLiteral(":/steps"));
    for (QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << root.relativeFilePath(it.next());
    return orderStepScripts(files);
  }();
  return scripts;
}

// The script `step` runs when it is one of the program's; empty otherwise.
QString scriptOf(const SchemaStep& step) {
  for (const StepScript& script : stepScripts()) {
    if (script.version == step.version && script.file == step.name) return stepScriptPath(script);
  }
  return QString();
}

}  // namespace

const std::vector<SchemaStep>& schemaSteps() {
  static const std::vector<SchemaStep> steps = [] {
    std::vector<SchemaStep> s;
    for (const StepScript& script : stepScripts()) s.push_back(scriptStep(script));
    checkOrder(s);
    return s;
  }();
  return steps;
}

int programSchemaVersion() { return lastVersion(schemaSteps()); }

QStringList accountBaseScripts() {
  ensureAccountResources();
  QStringList out;
  const auto addFolder = [&](const QString& folder, bool skipSystem) {
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
      if (skipSystem && name.startsWith(QLatin1Char('s'), Qt::CaseInsensitive)) continue;
      out << folder + QLatin1Char('/') + name;
    }
  };
  addFolder(QStringLiteral(":/schema"), true);
  addFolder(QStringLiteral(":/account"), false);
  return out;
}

std::vector<ViewScript> accountViews(const std::vector<SchemaStep>& steps, int upTo) {
  ViewsSoFar found;
  for (const QString& script : accountBaseScripts()) readViews(script, found);
  for (const SchemaStep& step : steps) {
    if (upTo >= 0 && step.version > upTo) break;
    if (const QString script = scriptOf(step); !script.isEmpty()) readViews(script, found);
  }
  // In the order of their last definitions, each view moved after the views
  // it names: the first view whose named views are all placed goes next.
  std::map<int, QString> whenDefined;
  for (const auto& [key, when] : found.defined) whenDefined[when] = key;
  std::vector<QString> byDefinition;
  for (const auto& entry : whenDefined) byDefinition.push_back(entry.second);
  std::map<QString, std::set<QString>> needs;
  for (const QString& key : byDefinition) {
    for (const QString& named : namesIn(found.views[key].sql)) {
      if (named != key && found.views.count(named)) needs[key].insert(named);
    }
  }
  std::vector<ViewScript> ordered;
  std::set<QString> placed;
  std::vector<QString> waiting = byDefinition;
  while (!waiting.empty()) {
    auto ready = std::find_if(waiting.begin(), waiting.end(), [&](const QString& key) {
      return std::all_of(needs[key].begin(), needs[key].end(), [&](const QString& n) { return placed.count(n) > 0; });
    });
    if (ready == waiting.end()) ready = waiting.begin();  // views that name each other: in their scripts' order
    placed.insert(*ready);
    ordered.push_back(found.views[*ready]);
    waiting.erase(ready);
  }
  return ordered;
}

int accountTranslatorVersion(db::Connection& connection) {
  if (!recordsTranslation(connection)) return 0;
  return sql::scalar(connection, QStringLiteral("select isnull(max(iVersion), 0) from WS_TranslatorVersion")).toInt();
}

void writeViewsAnew(db::Connection& connection, const std::vector<SchemaStep>& steps, int upTo) {
  const std::vector<ViewScript> views = accountViews(steps, upTo);
  // Two batches, one of drops and one of the views in order: the views that
  // read others are dropped first, so that no view is dropped under another,
  // and each view is translated when the views it reads are made.
  QStringList drops;
  QStringList makes;
  for (auto v = views.rbegin(); v != views.rend(); ++v)
    drops << QStringLiteral("drop view if exists [%1]").arg(v->name);
  for (const ViewScript& v : views) makes << v.sql;
  try {
    if (!views.empty()) {
      connection.Execute(drops.join(QStringLiteral(";\n")));
      connection.Execute(makes.join(QStringLiteral("\n;\n")));
    }
  } catch (const db::Error& e) {
    throw std::runtime_error(QStringLiteral("The views could not be written anew: %1").arg(e.message()).toStdString());
  }
  if (!recordsTranslation(connection)) return;
  sql::exec(connection, QStringLiteral("delete from WS_TranslatorVersion"));
  sql::exec(connection, QStringLiteral("insert into WS_TranslatorVersion (iVersion) values (@version)"),
            {{QStringLiteral("@version"), tsql::kTranslatorVersion}});
}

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

SchemaUpgrade upgradeAccount(db::Connection& connection, const QString& accountId,
                             const std::vector<SchemaStep>& steps) {
  checkOrder(steps);
  std::set<int> known;
  for (const SchemaStep& step : steps) known.insert(step.version);
  SchemaUpgrade result;
  std::set<int> taken;
  bool missing = false;
  bool staleViews = false;
  bool otherOrder = false;  // its indexes may have been written by a build that ordered texts otherwise
  // What the account has: its version, whether it has a step this program
  // does not know, whether it lacks one this program has, and whether its
  // views were written by another translator. An account that does not
  // record the translator yet takes the step that makes its table.
  const auto look = [&] {
    taken = takenSteps(connection);
    result.from = result.to = taken.empty() ? 0 : *taken.rbegin();
    result.newer = std::any_of(taken.begin(), taken.end(), [&](int v) { return !known.count(v); });
    missing = std::any_of(known.begin(), known.end(), [&](int v) { return !taken.count(v); });
    const int translation = recordsTranslation(connection) ? accountTranslatorVersion(connection) : -1;
    if (translation > tsql::kTranslatorVersion) result.newer = true;
    staleViews = translation >= 0 && translation != tsql::kTranslatorVersion;
    otherOrder = translation != tsql::kTranslatorVersion;
  };
  look();
  if (result.newer || (!missing && !staleViews)) return result;
  sql::inTransaction(connection, [&] {
    // The account's registration row is the upgrade's lock: a second program
    // opening the account waits here (on SQLite the transaction itself
    // waits), then reads the steps the first one left.
    sql::rows(connection,
              QStringLiteral("select cAcc_Id from KoSystem..Ua_Account with (updlock) where cAcc_Id = @acc"),
              {{QStringLiteral("@acc"), accountId}});
    look();
    if (result.newer || (!missing && !staleViews)) return;
    for (const SchemaStep& step : steps) {
      if (!taken.count(step.version)) takeStep(connection, step);
    }
    // a step may change a table a view reads, and the views the account
    // kept were written by the translator of the build that made them
    writeViewsAnew(connection, steps);
    // another translator may have ordered texts otherwise: an index on a
    // text column kept in that order would miss rows or take duplicates
    if (otherOrder) sql::exec(connection, QStringLiteral("dbcc dbreindex"));
    result.viewsWritten = true;
    result.to = std::max(result.from, lastVersion(steps));
  });
  return result;
}

}  // namespace host
