#pragma once
// The seam between the PostgreSQL driver and the SQL dialect it runs, as
// sqlite_runner.h is for SQLite. The driver owns the server connection,
// transactions and the procedure registry; a runner turns one command text
// (a statement or a batch) into statements on the session. The plain runner
// passes PostgreSQL's own SQL through; a T-SQL runner translates first.
//
// Header only: a runner implemented elsewhere needs no link to libpq.

#include "platform/dbcore/batch.h"
#include "platform/values/text.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db {

// The rows and description of one statement's result.
struct PgRows {
  // Described with the same ADO types as a SQLite column of the same declared
  // type; columns of a table carry its name, key and identity.
  std::vector<ColumnInfo> columns;
  std::vector<unsigned> typeOids;  // the server's type of each column
  Rows rows;                       // values as on SQLite (sqlite_columns.h)
  bool returnsRows = false;        // the statement had a result description
  long long affected = -1;         // rows an INSERT, UPDATE, DELETE (...) changed; -1 otherwise
  QString commandTag;              // "INSERT 0 1", "CREATE TABLE", ...
};

// Throws db::Error (with `statement`) when `text`, a text value bound to a
// statement or written into one as a literal, holds a character the server
// cannot take as the account means it (values::serverTextProblem).
inline void requireServerText(QStringView text, const QString& statement = QString()) {
  if (const std::optional<QString> problem = values::serverTextProblem(text)) throw Error(*problem, statement);
}

// Thrown by a session whose catalog check (PgSession::checkWithNext) found
// the catalog moved on: the statement it went with did not run.
struct PgCatalogMoved {};

// One connection to the server, as a runner uses it.
class PgSession {
 public:
  virtual ~PgSession() = default;

  // Runs one statement with $1, $2, ... bound to `params` (null, bool,
  // integers, double, text, bytes, QDateTime/QDate, QUuid), inside whatever
  // transaction is open. A text run more than once is prepared on the server
  // once and kept for the connection. `typeOids` may give the server type of
  // each parameter (0 or missing: the server infers it). Errors throw
  // db::Error with the server's message and `statement` (the text the caller
  // reports); a lock wait that ran out of lock_timeout throws the same lock
  // time-out error as on SQLite.
  virtual PgRows query(const QString& sql, const std::vector<QVariant>& params, const QString& statement,
                       const std::vector<unsigned>& typeOids = {}) = 0;

  // Runs a statement that reads the server's catalog alone, as query() does.
  // Its result's columns never change with the tables it reads of, so it is
  // kept prepared when the connection changes the schema, which drops every
  // other text prepared before.
  virtual PgRows catalogQuery(const QString& sql, const std::vector<QVariant>& params, const QString& statement) {
    return query(sql, params, statement);
  }

  // Runs SQL without parameters (one statement or several separated by ';'),
  // never prepared; returns each statement's result in order. Errors as
  // query(); when one statement fails, none of the text takes effect.
  virtual std::vector<PgRows> exec(const QString& sql, const QString& statement) = 0;

  // Whether a transaction is open on the connection.
  virtual bool inTransaction() const = 0;

  // Sets the connection's lock time-out in milliseconds (0: wait for ever),
  // as T-SQL's set lock_timeout does: for the session, kept when a
  // transaction around it is rolled back.
  virtual void setLockTimeout(long long milliseconds, const QString& statement) = 0;

  // The account's tempdb schema ("tempdb"), shared by every connection.
  virtual QString tempdbSchema() const = 0;

  // A number that stays the same while the open transaction keeps every
  // lock it took since and the connection changes no schema; 0 outside a
  // transaction (or in a failed one). A statement that ran under the same
  // number found its tables as they still are: the locks it took keep
  // other connections from changing them until the transaction ends.
  virtual unsigned long long lockSpan() const { return 0; }

  // Sends `check` (a statement with $1, $2 ... bound to `values`, that fails
  // when the catalog is no longer as the caller last read it) ahead of the
  // next statement query() or exec() runs, in the same round trip where the
  // server allows it, and in the same implicit transaction: when the check
  // fails, that statement does not run and the call throws PgCatalogMoved.
  // Only outside a transaction (a failed check would end it): false, and
  // nothing kept, inside one or where the session cannot.
  virtual bool checkWithNext(const QString& check, const std::vector<long long>& values) {
    (void)check;
    (void)values;
    return false;
  }
  // Forgets a check not sent yet; whether there was one.
  virtual bool dropCheck() { return false; }
};

// What a runner may call back while it runs a text.
struct PgRunContext {
  PgSession* session = nullptr;
  // Runs a registered stored procedure by name (exec inside a batch); throws
  // db::Error naming the procedure when none is registered under that name.
  std::function<BatchResult(const QString& name, std::vector<ParamValue>& params)> callProcedure;
};

class PgBatchRunner {
 public:
  virtual ~PgBatchRunner() = default;
  // Called once after the driver connected, before any text runs.
  virtual void connectionOpened(PgSession& session) = 0;
  // Runs `text` (one statement or a batch) inside whatever transaction is
  // open. Throws db::Error with the server's message and the failing statement.
  virtual BatchResult run(PgRunContext& context, const QString& text, std::vector<ParamValue>& params) = 0;
  // The driver made `session` as a new connection's again, to serve another
  // open of the same connection string: forget whatever its texts set for
  // the session. What the runner keeps of the database (its schema, the
  // translations made for it) stays as long as the database is unchanged.
  virtual void sessionReset(PgSession& session) = 0;
};

}  // namespace db
