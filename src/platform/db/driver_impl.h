#pragma once
// Internal: what a Connection needs from a database driver: the SQLite
// driver for embedded accounts, the PostgreSQL driver for accounts on a server.

#include "platform/db/postgres_options.h"
#include "platform/db/sqlite_options.h"
#include "platform/dbcore/batch.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace db {

// One column value of a row change: a value to write, or an original value
// that locates the row (a null one is matched with IS NULL).
struct ChangeValue {
  QString column;
  DataType type = DataType::Variant;
  QVariant value;
};

struct RowChange {
  enum class Kind { Insert, Update, Delete };
  Kind kind = Kind::Insert;
  std::vector<ChangeValue> values;  // insert: the columns given; update: SET
  std::vector<ChangeValue> where;   // update and delete: what locates the row
  std::vector<QString> fetchBack;   // insert: columns the database fills (identity), read back
  std::vector<QVariant> fetched;    // out: their values, in fetchBack's order
};

struct TableChanges {
  QString catalog;  // the base table's database, where the driver knows it
  QString table;
  std::vector<RowChange> rows;
};

// Runs a registered procedure for a driver that has no procedures of its own.
// byPosition: the arguments follow the procedure's parameter order (a
// command's parameters), else they bind by the names they carry.
using ProcedureDispatcher =
    std::function<BatchResult(const QString& name, std::vector<ParamValue>& params, bool byPosition)>;

class Driver {
 public:
  virtual ~Driver() = default;
  virtual BatchResult execute(const QString& text, std::vector<ParamValue>& params) = 0;
  virtual BatchResult callProcedure(const QString& name, std::vector<ParamValue>& params, bool byPosition) = 0;
  virtual void beginTransaction() = 0;
  virtual void commitTransaction() = 0;
  // Does nothing when no transaction is open.
  virtual void rollbackTransaction() = 0;
  virtual bool inTransaction() const = 0;
  // While on, a statement that fails inside the open transaction leaves the
  // transaction as it was before the statement. Engines whose failed
  // statements never spoil the transaction need nothing for it.
  virtual void guardStatements(bool) {}
  // While on, a write that answers nothing may wait to go to the engine with
  // the next statement, its failure raised there (DeferredWrites);
  // sendDeferred() sends what waits and raises its failure. Engines that
  // run every statement at once need nothing for it.
  virtual void deferWrites(bool) {}
  virtual void sendDeferred() {}
  // A named mark in the open transaction, and the way back to it: what was
  // done after the mark is undone, and the mark stays. A test aid
  // (fault_switch.h); an engine without marks refuses.
  virtual void markTransaction(const QString& name);
  virtual void rollbackToMark(const QString& name);
  // The base table's primary key columns, in key order; empty when it has none.
  virtual QStringList primaryKey(const QString& catalog, const QString& table) = 0;
  // Writes every row change or none: inside the open transaction when there
  // is one, else in a transaction of its own. An update or delete that finds
  // no row throws the row-cannot-be-located error.
  virtual void applyChanges(TableChanges& changes) = 0;

  // A closed connection's driver may be kept to serve the next open of the
  // same connection string (connection.cpp). park() makes it as a new
  // connection's: what is open is rolled back and nothing of the session is
  // left; false when the driver cannot be kept (it is then closed). resume()
  // takes a parked driver up for a new connection with that connection's
  // dispatcher; false when it no longer serves as a new open would (it is
  // then closed, and the connection opened anew).
  virtual bool park() { return false; }
  virtual bool resume(ProcedureDispatcher) { return false; }
  // Whether a parked driver is kept when no open connection of its
  // connection string is left; one that is not closes with the last of them.
  virtual bool keptWithoutPeers() const { return true; }
  // A parked driver may also serve another connection string that reaches
  // the same session (a server connection in another dialect): serves()
  // says whether it can, resumeAs() takes it up for `text` as resume() does.
  virtual bool serves(const QString&) const { return false; }
  virtual bool resumeAs(const QString&, ProcedureDispatcher) { return false; }
};

// Opens the SQLite database the options name, in the dialect they name. A
// file is created only in create mode; one that is not a database, or not
// of the application id asked for, is refused before anything in it (its
// journal mode) or beside it (a tempdb) is changed.
std::unique_ptr<Driver> openSqliteDriver(const SqliteOpenOptions& options, ProcedureDispatcher dispatcher);

// Connects to the PostgreSQL server the options name; throws db::Error with
// the server's message (never a password) when it cannot.
std::unique_ptr<Driver> openPostgresDriver(const PgOpenOptions& options, ProcedureDispatcher dispatcher);

}  // namespace db
