#pragma once
// What a T-SQL runner needs of the engine under one connection: running the
// SQL the translator wrote for it and reading what comes back. Everything
// else a batch does (plans, variables, IF/ELSE, EXEC, errors in SQL Server's
// words) is the same on every engine and lives in runner_connection.h.

#include "platform/dbcore/batch.h"
#include "platform/tsql/emitter.h"
#include "platform/tsql/values.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tsql {

class TargetDialect;

// The values bound to the placeholders of one statement, in order.
using BoundValues = std::vector<value::Value>;

// Thrown by an engine whose schema check (RunEngine::checkSchemaWithNext)
// found the schema changed: the statement it went with did not run.
struct SchemaMoved {};

class RunEngine {
 public:
  virtual ~RunEngine() = default;

  // The SQL the translator writes for this engine.
  virtual const TargetDialect& dialect() const = 0;

  // Runs a statement that returns no rows; the rows it changed.
  virtual long long change(const QString& sql, const BoundValues& values, const QString& statement) = 0;

  // The row of a select that gives one (a SET's, IF's or DECLARE's value,
  // EXEC's arguments); empty when it gave none.
  virtual std::vector<value::Value> row(const QString& sql, const BoundValues& values, const QString& statement) = 0;

  // The row whose values a SELECT @v = ... leaves in its variables: its
  // last; empty when it gave none.
  virtual std::vector<value::Value> lastRow(const QString& sql, const BoundValues& values,
                                            const QString& statement) = 0;

  // The rows of a select as the caller receives them, the columns named and
  // typed by the translator where it knows more than the engine.
  virtual db::ResultSet resultSet(const EmittedSql& select, const BoundValues& values, const QString& statement) = 0;

  // Runs the statements of one definition (CREATE, DROP, ALTER): all or none.
  virtual void define(const QStringList& ddl, const QString& statement) = 0;

  // ---- SELECT ... INTO ------------------------------------------------------
  // The declared type of each result column of `sql`, in T-SQL's words, as
  // the engine describes it ("" where it cannot tell).
  virtual QStringList resultTypes(const QString& sql, const BoundValues& values, const QString& statement) = 0;
  // Whether those types follow from the descriptions of the tables the
  // translation read alone (not from the values bound): a translation that
  // still serves may then keep them.
  virtual bool resultTypesFollowTables() const { return false; }
  // Whether a copied column of type `t` takes the translator's type even when
  // it copies a table's column (the engine's description loses the type).
  virtual bool keepsTranslatorType(const SqlType& t) const {
    (void)t;
    return false;
  }
  // The declared type of a new column that neither side can tell.
  virtual QString untypedColumn() const { return {}; }
  // Makes the new table `schema`.`table` with `create` and fills it with
  // `insert`; the rows it inserted. A failure leaves no table behind.
  virtual long long createAndFill(const QStringList& create, const QString& insert, const BoundValues& values,
                                  const QString& schema, const QString& table, const QString& statement) = 0;

  // SET LOCK_TIMEOUT: how long a statement waits for a lock (-1 for ever).
  virtual void setLockTimeout(long long milliseconds, const QString& statement) = 0;

  // sp_getapplock of the open transaction: the lock of the name `resource`
  // (compared byte for byte, as SQL Server compares it), exclusive or
  // shared, held until the transaction ends. A wait for another
  // connection's lock on the name ends by the lock time-out, with the lock
  // time-out error. Outside a transaction it fails.
  virtual void lockName(const QString& resource, bool exclusive, const QString& statement) = 0;

  // The connection's lock span (postgres_session.h), or 0 where reading the
  // schema's versions costs next to nothing and is always done.
  virtual unsigned long long lockSpan() const { return 0; }

  // Whether the schema's versions, read once in a lock span, serve every
  // statement of that span: where the span moves with every change this
  // connection makes to a schema, whatever makes it, and reading the versions
  // costs a round trip and a scan of a server's catalog. Another connection's
  // change to a table the transaction has not used yet, made after the read,
  // is then seen from the next span on (the next definition of this
  // connection, a failed statement, the next transaction).
  virtual bool versionsHoldForLockSpan() const { return false; }

  // Sends `check` (SchemaSource::unchangedCheck, bound to `versions`) with
  // the next statement, in the same round trip: when it fails, that
  // statement does not run and the engine throws SchemaMoved. False where
  // the engine cannot (inside a transaction, or on an engine where reading
  // the versions costs next to nothing).
  virtual bool checkSchemaWithNext(const QString& check, const std::vector<long long>& versions) {
    (void)check;
    (void)versions;
    return false;
  }
  // Forgets a check not sent yet; whether there was one.
  virtual bool dropSchemaCheck() { return false; }
  // Whether a statement that just failed left the connection able to run it
  // again as if it had never run: outside a transaction, or in one the
  // failure did not spoil.
  virtual bool canRunAgain() const { return false; }
};

}  // namespace tsql
