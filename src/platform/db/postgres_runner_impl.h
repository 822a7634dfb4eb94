#pragma once
// Internal: the runners of the PostgreSQL driver, one per dialect of the
// connection string (postgres_options.h).

#include "platform/tsql/postgres_session.h"

#include <memory>

namespace db {

// Passes PostgreSQL's own SQL through, binding parameters as the SQLite
// plain runner does: "?" by position, "@name" and ":name" by name, "$n" the
// n-th. A text may hold several statements separated by ';'.
std::unique_ptr<PgBatchRunner> makePlainPgRunner();

// Runs T-SQL texts (the translator's runner, tsql/pg_runner.h).
std::unique_ptr<PgBatchRunner> makeTsqlPgRunner();

}  // namespace db
