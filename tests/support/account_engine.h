#pragma once
// Where the accounts of a test binary live. Every binary that makes accounts
// runs twice (cmake/Wareside.cmake): on SQLite, the default, and with
// WARESIDE_TEST_ENGINE=postgres on the PostgreSQL server that WARESIDE_PG
// names (scripts/with-postgres sets it). There each account is a database of
// its own, dropped when the binary ends; without a server every test of the
// binary skips.

#include <QString>

namespace testsupport {

enum class AccountEngine { Sqlite, Postgres };

AccountEngine accountEngine();
inline bool onPostgres() { return accountEngine() == AccountEngine::Postgres; }

// True when the accounts belong on PostgreSQL but no server was given: the
// binary's tests skip (an environment that makes an account returns early).
bool accountServerMissing();

// Where a new account goes: on SQLite the file `name` in `folder`, on
// PostgreSQL the connection text of a new, empty database of the server. The
// result is what createAccount and createDemoAccount take.
QString newAccountTarget(const QString& folder, const QString& name);

// The connection text of the account made at `target` (newAccountTarget).
QString accountConnectionText(const QString& target);

}  // namespace testsupport
