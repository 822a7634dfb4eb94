#pragma once
// The runner that passes SQLite's own SQL through: the "sqlite" dialect of a
// connection.

#include "platform/sqlite/sqlite_runner.h"

namespace db {

class PlainSqliteRunner : public SqliteBatchRunner {
 public:
  void connectionOpened(sqlite3* db, const QString& databasePath) override;
  BatchResult run(RunContext& context, const QString& text, std::vector<ParamValue>& params) override;
};

}  // namespace db
