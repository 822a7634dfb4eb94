#pragma once
// Accounts on the embedded database: creating one and opening one.
//
// An embedded account is an SQLite file with two companions, named after it,
// that every connection of the account attaches: its tempdb and its system
// database (KoSystem..). The connection text of an account names all three
// and the application id that marks them, and opens without creating
// anything: only createAccount makes files.

#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace host {

struct AccountOptions {
  QString accountId = QStringLiteral("001");  // 1 to 3 characters
  QString accountName;                        // empty: the file's base name
  int year = 0;                               // 0: the current year
  QString unitName;                           // the company the account is kept for
  // The account's first user, holding every right; without a password when
  // adminPassword is empty.
  QString adminUserId = QStringLiteral("demo");
  QString adminUserName = QStringLiteral("demo");
  QString adminPassword;
  // The schema steps the account takes (account_upgrade.h): every one when
  // negative; fewer only to make, in tests, an account as an earlier build
  // made it (0: before versions were recorded).
  int schemaVersion = -1;
};

// What an account is, as its system database registers it.
struct AccountRecord {
  QString connectionText;  // "sqlite:<absolute path>;..." (sqliteConnectionText), or a server's
  QString path;            // absolute path of the account file; empty on a server
  QString accountId;
  QString accountName;
  QString databaseName;
  int year = 0;
};

struct OpenedAccount {
  AccountRecord record;
  db::Connection connection;  // open, on the account
};

// The connection text of the account file at `path`: the file and its
// companions, opened without create and refused unless they are an account's.
QString sqliteConnectionText(const QString& path);

// The companions of the account file at `path`.
QString accountTempdbPath(const QString& path);
QString accountSystemDatabasePath(const QString& path);

// Creates a new account at `path`: the file, its tempdb and its system
// database with every schema script run, the account registered with its
// year and first user. Refuses a path where a file (or a companion of one)
// already exists. On failure nothing is left behind and `error` says why.
// The files are readable by their owner only (restrictAccountFiles), and so
// is the folder when it is made for the account.
//
// Given a PostgreSQL connection text instead of a path, makes the account in
// that database, which must hold no table or view yet (else it is refused
// unchanged): the account's tables, the system database's in schema
// kosystem; on failure the database is left empty again.
bool createAccount(const QString& path, const AccountOptions& options, QString* error = nullptr);

// Empties the PostgreSQL database of the account the connection text names:
// every table and view, and the schemas kosystem and tempdb. For a creation
// that failed after createAccount; throws db::Error when the server cannot.
void removeServerAccount(const QString& connectionText);

// Why openAccount gave no account, for a message in the user's language.
struct OpenProblem {
  // UpgradeFailed: the account is one, but bringing it up to this program's
  // schema failed and it was left as it was; the error says why.
  enum Kind { Unusable, Newer, UpgradeFailed } kind = Unusable;
  // Newer: the account's schema version, and the newest this program knows.
  int accountVersion = 0;
  int programVersion = 0;
};

// Opens an existing account: an embedded one by its "sqlite:" text, or one
// on a PostgreSQL server by its "postgresql://user@host:port/database" text
// (record.path stays empty). A missing, damaged or foreign file or database,
// a server that cannot be reached, or a connection text of another kind,
// gives no value and a clear `error`; a foreign database is left unchanged.
// An account made by an earlier build is brought up to this program's schema
// first (upgradeAccount); one made by a later build is refused unchanged
// (problem: Newer), as is one whose upgrade fails (problem: UpgradeFailed).
std::optional<OpenedAccount> openAccount(const QString& connectionText, QString* error = nullptr,
                                         OpenProblem* problem = nullptr);

// The account file named by a connection text ("sqlite:<path>[;options]");
// empty when the text names none.
QString accountPathOf(const QString& connectionText);

}  // namespace host
