#pragma once
// Internal: the runners of the PostgreSQL driver, one per dialect of the
// connection string (postgres_options.h).

#include "platform/db/postgres_session.h"

#include <memory>

namespace db {

// Passes PostgreSQL's own SQL through. A text with parameters is one
// statement whose markers are $1, $2, ... or "?" (the n-th "?" outside
// quotes and comments is $n); a text without parameters may hold several
// statements separated by ';', run as one.
std::unique_ptr<PgBatchRunner> makePlainPgRunner();

// Runs T-SQL texts.
std::unique_ptr<PgBatchRunner> makeTsqlPgRunner();

}  // namespace db
