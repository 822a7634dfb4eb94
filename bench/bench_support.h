#pragma once
// What the benchmarks on a demo account share: the account made in a
// temporary folder (the tests' system object hands out its connection), the Qt
// application of the form benchmarks with their message boxes scripted,
// rowset lists written by hand, and the timing of their ctest checks (two
// operations timed in turns, best of several runs, judged by a limit on how
// many times longer one takes than the other).

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/services.h"
#include "support/fake_system.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QTemporaryDir;

namespace benchserver {
class ServerDatabase;
}

namespace benchsupport {

// Makes a demo account of `scale` as `fileName` in `dir` and opens it; throws
// std::runtime_error with the reason when it cannot be made.
db::Connection openDemoAccount(const QTemporaryDir& dir, const QString& fileName, int scale = 1);

// A benchmark's demo account of `scale`: the file `name` in a temporary
// folder or, given a PostgreSQL `server` (server_database.h), a database of
// its own there, dropped with the object; `extraOrderLines` more sales-order
// lines to reserve (the reservation-scale account, at scale 1). Throws
// std::runtime_error with the reason when it cannot be made.
class DemoAccount {
 public:
  DemoAccount(const QString& name, int scale, const QString& server = QString(), int extraOrderLines = 0);
  ~DemoAccount();
  DemoAccount(const DemoAccount&) = delete;
  DemoAccount& operator=(const DemoAccount&) = delete;

  // What a login and a connection open.
  QString connectionText() const { return text_; }
  // "SQLite" or "PostgreSQL", for the report.
  const char* engine() const { return database_ ? "PostgreSQL" : "SQLite"; }
  // On a server, has it gather its statistics (ANALYZE), as the server's
  // own maintenance would have before a clerk works on the account, so that
  // runs are planned on the grown tables; nothing on SQLite.
  void gatherStatistics() const;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<benchserver::ServerDatabase> database_;
  QString text_;
};

// The head of a list document whose rows have `columns`, all strings of at
// most `maxLength` characters; the rows follow, then kListEnd.
QString listSchema(const QStringList& columns, int maxLength);
inline const QString kListEnd = QStringLiteral("</rs:data></xml>");

// The application of a benchmark that drives forms: on the offscreen
// platform unless QT_QPA_PLATFORM names another, with every message box
// scripted, so that a message shown is an error the benchmark reports.
class FormBench {
 public:
  explicit FormBench(char** argv);
  FormBench(const FormBench&) = delete;
  FormBench& operator=(const FormBench&) = delete;

  // `result`, or 1 after printing the first message when one was shown.
  int finish(int result) const;

  // The message boxes' script, for a benchmark that answers a dialog itself.
  ui::ScriptedUi& script() { return script_; }

 private:
  int argc_;
  QApplication app_;
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
};

// How two operations are timed: each run once to warm (or not), then in
// turns at least `least` times and, while `budget` lasts, up to `most` times.
struct Turns {
  int least = 5;
  int most = 30;
  std::chrono::milliseconds budget{0};
  bool warm = true;
  // The thread's CPU time, so that time spent waiting for a core while other
  // programs run does not count; else the wall clock. A benchmark whose
  // statements a database server runs times the wall clock: the thread's CPU
  // leaves out the server's work, and the round trips.
  bool cpuTime = true;
};

// The best times, in seconds, of `a` and `b` run in turns, so that a busy
// moment of the machine falls on both alike.
std::pair<double, double> bestSeconds(const std::function<void()>& a, const std::function<void()>& b,
                                      const Turns& turns);

// The median times, in seconds, of each of `operations` run `runs` times in
// turns after one warm run each (not counted), so that a busy moment of the
// machine falls on all alike. `cpuTime` as in Turns.
std::vector<double> medianSeconds(const std::vector<std::function<void()>>& operations, int runs, bool cpuTime);
// The median of `times`; 0 for none.
double median(std::vector<double> times);

// Whether `slow` seconds are at most `limit` times `fast` seconds; prints
// both, in milliseconds after their descriptions, with the ratio and the
// verdict.
bool withinTimes(const std::string& slowWhat, double slow, const std::string& fastWhat, double fast, double limit);

// The thread's CPU time so far, in seconds: for timing the parts of an
// operation.
double cpuSeconds();
// A steady clock in seconds: for timing what a server does as well.
double wallSeconds();

// The first field of the first row `sql` gives on `conn`; null for no row.
QVariant scalar(db::Connection& conn, const QString& sql);

// A text command on `conn` with `markers` input parameters, to be given
// values and executed again and again.
db::Command command(db::Connection& conn, const QString& text, int markers);

// Prints how many checks passed and failed; the exit code: 0 when none failed.
int summary(int passed, int failed);

}  // namespace benchsupport
