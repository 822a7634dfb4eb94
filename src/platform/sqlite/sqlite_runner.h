#pragma once
// The seam between the SQLite driver and the SQL dialect it runs. The driver
// owns the SQLite handle, transactions and the procedure registry; a runner
// turns one command text (a statement or a batch) into work on that handle.
// The plain runner passes SQLite's own SQL through; the T-SQL runner
// translates T-SQL first. Every text the driver runs goes through a runner.

#include "platform/dbcore/batch.h"

#include <QString>
#include <functional>
#include <vector>

struct sqlite3;

namespace db {

// What a runner may call back while it runs a text.
struct RunContext {
  sqlite3* db = nullptr;
  // Runs a registered stored procedure by name (exec inside a batch); throws
  // db::Error naming the procedure when none is registered under that name.
  std::function<BatchResult(const QString& name, std::vector<ParamValue>& params)> callProcedure;
};

class SqliteBatchRunner {
 public:
  virtual ~SqliteBatchRunner() = default;

  // Called once after the driver opened a database file, before any text
  // runs (attach auxiliary databases, register SQL functions, ...).
  virtual void connectionOpened(sqlite3* db, const QString& databasePath) = 0;

  // Runs `text` (one statement or a batch) inside whatever transaction is
  // open. Named parameters bind by name, "?" markers by position. Throws
  // db::Error with the driver's message and the failing statement.
  virtual BatchResult run(RunContext& context, const QString& text, std::vector<ParamValue>& params) = 0;

  // Makes what texts set for the handle's session (kept per handle) as a new
  // connection's, so that the handle can serve another connection; false
  // when the runner cannot, and the handle is then closed instead.
  virtual bool sessionReset(sqlite3*) { return false; }

  // The driver undid part of the open transaction (back to a savepoint of
  // its own): what the runner knows of the handle's schema since then may no
  // longer hold.
  virtual void transactionRewound(sqlite3*) {}
};

}  // namespace db
