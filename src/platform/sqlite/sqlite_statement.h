#pragma once
// Running SQLite statements the way every runner needs to: errors turned into
// db::Error (a busy database into the lock time-out error), values bound and
// rows collected with their column descriptions. The plain runner is built on
// these; a dialect runner may use them for the SQLite text it produces.

#include "platform/sqlite/sqlite_runner.h"

#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// The error a writer gets when another connection holds the database longer
// than the connection's busy (lock) time-out.
QString lockTimeoutMessage();
// Whether `error` is that lock time-out (or a lock asked for without waiting
// that another connection holds).
bool isLockTimeout(const Error& error);

// Throws the db::Error for a failed SQLite call `rc` on `db`: SQLITE_BUSY (the
// busy time-out ran out) gives lockTimeoutMessage(), anything else SQLite's
// message. `statement` is the text that failed.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc, const QString& statement);

// The UTF-8 of SQL text to prepare, by values::toUtf8: a lone UTF-16
// surrogate (which Qt's own conversion would turn into '?' without a word,
// changing a literal's value) throws db::Error with `statement`, the text
// the caller reports.
QByteArray sqlUtf8(QStringView sql, const QString& statement);

// Binds one value: null, Boolean (0/1), integers, real numbers, text, binary,
// dates as ISO text ("yyyy-MM-dd hh:mm:ss"), GUIDs as upper-case text.
void bindSqliteValue(sqlite3_stmt* stmt, int index, const QVariant& value);

// Binds every parameter marker of `stmt` from `params`: "@x", ":x" and "$x"
// by name (case-insensitive, with or without the prefix in ParamValue::name),
// "?" by position: each "?" takes params[nextPositional++]. A marker without
// a value throws db::Error.
void bindSqliteParameters(sqlite3_stmt* stmt, const std::vector<ParamValue>& params, size_t& nextPositional,
                          const QString& statement);

// Steps `stmt` to its end. A statement with result columns adds a result set
// to `result`; a data-changing one adds the rows it changed to
// `result.recordsAffected`.
void runSqliteStatement(sqlite3* db, sqlite3_stmt* stmt, const QString& statement, BatchResult& result);

// Runs a text of SQLite SQL (one statement or several), statement by statement.
BatchResult runSqliteBatch(sqlite3* db, const QString& text, const std::vector<ParamValue>& params);

// Runs one statement that needs no parameters and returns no rows (PRAGMA,
// BEGIN, SAVEPOINT ...).
void execSqlite(sqlite3* db, const QString& statement);

}  // namespace db
