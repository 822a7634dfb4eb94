#pragma once
// The rows a run writes on SQLite, recorded row by row, and the same writes
// made bare through sqlite3: the baseline of the reservation benchmarks.
//
// Every SQLite connection the program opens after watchConnections() carries
// an update hook that counts nothing until a recording starts; it tells which
// connection a run writes on. A recording then runs the run once more with
// SQLite's pre-update hook on that connection, and notes each row it
// inserts (every value), updates (the columns whose values changed, and
// their new values) or deletes (its row id), and each table it empties
// whole by one statement, in the order the run made them.
//
// The replay makes, before its clock starts, a scratch database of its own
// with the same tables and indexes (a file per schema the run wrote in,
// attached under the schema's name), holding the rows the run's tables held
// before the run, and set as the run's schema is: the work tables' schema
// (tempdb) without syncs and with its page cache, the account's own with its
// syncs. Timed, in one transaction: the recorded writes, each through a
// statement prepared once (an insert of all the row's values, an update of
// the changed columns by row id, a delete by row id, a delete of the whole
// table), then the commit. Wall clock, since the disk takes part.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace rowwrites {

// Watches every SQLite connection opened from now on. Call it before the
// account's connections open.
void watchConnections();

// One value of a row, as SQLite held it.
struct Value {
  int type = 5;  // SQLITE_NULL
  long long integer = 0;
  double real = 0;
  std::string bytes;  // text or blob
};

struct Table {
  QString schema, name;
  QStringList columns;
  bool rowidAlias = false;  // a column is the row id (INTEGER PRIMARY KEY)
  QString createSql;        // as sqlite_master holds them
  QStringList indexSql;
  int width = 0;      // columns, as the writes carry them
  bool gone = false;  // made and dropped within the run
};

struct Write {
  enum Kind { Insert, Update, Delete, Empty } kind = Insert;
  int table = 0;
  long long rowid = 0;
  std::vector<int> columns;   // an update's changed columns
  std::vector<Value> values;  // an insert's row, an update's new values
};

struct Recording {
  std::vector<Table> tables;
  std::vector<Write> writes;
  long long inserts = 0, updates = 0, deletes = 0, emptied = 0;
  sqlite3* connection = nullptr;  // the one the run wrote on
  // "4,210 inserts, 812 updates, 0 deletes, 7 tables emptied, in 9 tables"
  std::string summary() const;
};

// The one watched connection `run` writes on; throws when it wrote on none
// or on more than one.
sqlite3* writerOf(const std::function<void()>& run);

// Runs `run` twice: the first finds the connection it writes on, the second
// is recorded. Throws when the run wrote on no watched connection, or on
// more than one.
Recording recordRun(const std::function<void()>& run);

// The recorded writes made bare, as the head comment says.
class Replay {
 public:
  explicit Replay(const Recording& recording);
  ~Replay();
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;
  // Makes the scratch database anew (untimed), then times the writes and
  // the commit: seconds, wall clock; given `cpu`, the thread's CPU seconds
  // of the same span into it.
  double run(double* cpu = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace rowwrites

namespace rowwrites {

// The same baseline on a PostgreSQL server, where no hook sees the rows: the
// server's own counts of the rows each table gained, changed and lost
// (pg_stat_user_tables, read before and after a run once the run's
// connection has handed them in: some seconds' pause each), the run repeated so that what a table
// holds after a run is what it held before. A table that lost by deletes at
// least the rows it holds was emptied by one statement (as a truncate is on
// the server: a delete without a condition), the rest of its deletes by key.
// The replay
// makes, before its clock starts, a copy of each such table (its columns,
// defaults, key and indexes) beside it, holding its rows; timed, through
// libpq in one pipeline and one transaction: the emptying, the inserts (the
// table's rows in turn, the key moved past the rows it holds), the updates of
// one column by key and the deletes by key, each statement prepared once,
// then the commit. A temporary table of the run's session, whose rows no
// other session sees, is copied as a temporary table of the replay's; its
// inserts are rows of nulls beside their key, and it counts as emptied each
// run when it loses by deletes what it gains.
class PgReplay {
 public:
  // Counts the rows `run` writes on the account `connectionText` names;
  // `poke` runs a statement on the run's connection, which hands the
  // server its counts.
  PgReplay(const QString& connectionText, const std::function<void()>& run, const std::function<void()>& poke);
  ~PgReplay();
  PgReplay(const PgReplay&) = delete;
  PgReplay& operator=(const PgReplay&) = delete;
  // The tables made anew (untimed), then the writes and the commit timed:
  // seconds, wall clock.
  double run();
  std::string summary() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace rowwrites
