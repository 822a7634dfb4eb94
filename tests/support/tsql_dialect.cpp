/*
 * Gives the SQLite driver a factory that makes a new T-SQL runner at each call, and withdraws it
 * afterwards.
 */
#include "tsql_dialect.h"

#include "platform/db/sqlite_plain_runner.h"
#include "platform/tsql/tsql_runner.h"

#include <memory>

namespace testsupport {

void TsqlDialect::SetUp() {
  db::setSqliteRunnerFactory([] { return std::make_unique<tsql::TsqlRunner>(); });
}

void TsqlDialect::TearDown() { db::setSqliteRunnerFactory(nullptr); }

}  // namespace testsupport
