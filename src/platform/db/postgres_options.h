#pragma once
// What a PostgreSQL connection string says, and where a password comes from.
//
// The connection string is libpq's own, in either form:
//   postgresql://user@host:port/dbname[?param=value&...]
//   host=... port=... dbname=... user=...
// plus one option of ours, "dialect=tsql|postgres" (a URI query parameter or
// a keyword): tsql (the default) runs T-SQL texts through the translator,
// postgres passes PostgreSQL's own SQL through.
//
// A password is never part of the connection string: it comes from libpq's
// own sources (PGPASSWORD, the password file ~/.pgpass) or, when the server
// asks for one that they did not give, from the password prompt below.

#include <QString>
#include <functional>
#include <optional>

namespace db {

enum class PgDialect { Tsql, Postgres };

struct PgOpenOptions {
  QString conninfo;  // the connection string for libpq, our options taken out
  PgDialect dialect = PgDialect::Tsql;
};

// Whether `text` is a PostgreSQL connection string (a postgresql:// or
// postgres:// URI, or libpq's keyword form).
bool isPostgresConnectionString(const QString& text);

// Takes our options out of `text`; throws db::Error for a malformed string,
// an unknown dialect or a password written into it.
PgOpenOptions parsePostgresConnectionString(const QString& text);

// Asks for the password of `target` ("user@host:port/dbname"); nullopt when
// the clerk cancels. Called only when the server asks for a password that
// libpq's own sources did not give.
using PasswordPrompt = std::function<std::optional<QString>(const QString& target)>;

// Installs the prompt (an empty one: no prompt, the connection fails with the
// server's message); returns the one installed before.
PasswordPrompt setPasswordPrompt(PasswordPrompt prompt);

}  // namespace db
