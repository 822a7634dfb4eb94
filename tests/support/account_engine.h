#pragma once
// Where the accounts of a test binary live. Every binary that makes accounts
// runs twice (cmake/Wareside.cmake): on SQLite, the default, and with
// WARESIDE_TEST_ENGINE=postgres on the PostgreSQL server that WARESIDE_PG
// names (scripts/with-postgres sets it). There each account is a database of
// its own, dropped when the binary ends; without a server every test of the
// binary skips.

#include "platform/db/connection.h"

#include <QString>
#include <functional>

namespace testsupport {

enum class AccountEngine { Sqlite, Postgres };

AccountEngine accountEngine();
inline bool onPostgres() { return accountEngine() == AccountEngine::Postgres; }

// True when the accounts belong on PostgreSQL but no server was given: the
// binary's tests skip (an environment that makes an account returns early).
bool accountServerMissing();

// The message the accounts' driver gives for a write the database could not
// make: what a db::testing::StatementFault throws on this engine.
QString failedWriteMessage();

// Where a new account goes: on SQLite the file `name` in `folder`, on
// PostgreSQL the connection text of a new, empty database of the server. The
// result is what createAccount and createDemoAccount take.
QString newAccountTarget(const QString& folder, const QString& name);

// Removes the account made at `target` (newAccountTarget, newAccount and
// the rest): on SQLite its files (with their journals), on PostgreSQL its
// database, whose sessions the server ends. For an account no test will
// open again: a binary whose tests each take a copy of a template keeps no
// more than the copies its running test holds.
void removeAccount(const QString& target);

// The connection text of the account made at `target` (newAccountTarget).
QString accountConnectionText(const QString& target);

// The account made at `target` opened in its engine's own SQL, past the
// translator: for what T-SQL cannot say (a trigger that refuses writes).
db::Connection openAccountNative(const QString& target);

// Makes an account with `make` (createAccount, createDemoAccount ... at the
// target it is given) at a new target and returns that target; empty, with
// `error` set, when it cannot be made. The first account of a `kind` that a
// build of the test binary asks for on a day is made once into a template,
// and every account of that kind is a copy of it: making a demo account anew
// for each test would cost most of the test's time. On PostgreSQL the
// template is a database of the server (its name starts "wstpl_"), on SQLite
// the account's files in a folder "account-templates" beside the binary
// (there the file name is part of the kind: an account registers it); the
// templates of earlier builds of the binary are removed. `make` must give
// the same account each time it is called on the same day: it is not
// called for every account.
using AccountMaker = std::function<bool(const QString& target, QString* error)>;
QString newAccount(const QString& folder, const QString& name, const QString& kind, const AccountMaker& make,
                   QString* error);

// The same for a `make` built of the program's libraries alone, none of the
// test binary's own code: every test binary of the build tree copies one
// template of `kind`, named by `stamp`, which must change whenever those
// libraries are built anew.
QString newSharedAccount(const QString& folder, const QString& name, const QString& kind, const QString& stamp,
                         const AccountMaker& make, QString* error);

// The same on the PostgreSQL server whichever engine the binary's accounts
// are on, for a test that compares the engines: the connection text of the
// new database; empty, with `error` set, when it cannot be made or no
// server was given.
QString newServerAccount(const QString& name, const QString& kind, const AccountMaker& make, QString* error);

}  // namespace testsupport
