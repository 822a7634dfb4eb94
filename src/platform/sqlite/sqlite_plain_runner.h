#pragma once
// The runner that passes SQLite's own SQL through, and the choice of runner
// for new SQLite connections.

#include "platform/sqlite/sqlite_runner.h"

#include <functional>
#include <memory>

namespace db {

class PlainSqliteRunner : public SqliteBatchRunner {
 public:
  void connectionOpened(sqlite3* db, const QString& databasePath) override;
  BatchResult run(RunContext& context, const QString& text, std::vector<ParamValue>& params) override;
};

using SqliteRunnerFactory = std::function<std::unique_ptr<SqliteBatchRunner>()>;

// Installs the factory that makes the runner of every SQLite connection opened
// from now on; an empty factory restores the driver's default, the T-SQL
// runner (accounts speak T-SQL).
void setSqliteRunnerFactory(SqliteRunnerFactory factory);
bool hasSqliteRunnerFactory();

// A runner from the installed factory (the plain runner when none is installed).
std::unique_ptr<SqliteBatchRunner> makeSqliteRunner();

}  // namespace db
