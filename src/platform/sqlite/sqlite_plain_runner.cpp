/*
 * Runs a batch by handing its text and parameters straight to runSqliteBatch(); a newly opened
 * connection gets no set-up.
 */
#include "platform/sqlite/sqlite_plain_runner.h"

#include "platform/sqlite/sqlite_statement.h"

namespace db {

void PlainSqliteRunner::connectionOpened(sqlite3*, const QString&) {}

BatchResult PlainSqliteRunner::run(RunContext& context, const QString& text, std::vector<ParamValue>& params) {
  return runSqliteBatch(context.db, text, params);
}

}  // namespace db
