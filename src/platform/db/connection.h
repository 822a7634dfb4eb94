#pragma once
// An ADO-shaped connection to the account database. The connection string's
// scheme picks the driver: "sqlite:<path of the database file>[;options]"
// (the options, such as the dialect, are described in sqlite_options.h), or
// a PostgreSQL server's "postgresql://user@host:port/database" or libpq
// keyword form (postgres_options.h).
//
// Copies of a Connection refer to the same connection, as object references
// do; the connection closes when the last copy (or a recordset or command
// still using it) goes.

#include <QString>
#include <memory>

namespace db {

class Recordset;
class ConnectionImpl;
namespace testing {
class TransactionMark;
}

enum CursorLocationEnum : int { adUseServer = 2, adUseClient = 3 };
enum ObjectStateEnum : int { adStateClosed = 0, adStateOpen = 1 };

class Connection {
 public:
  Connection();  // a new, closed connection

  QString ConnectionString() const;
  void setConnectionString(const QString& connectionString);

  // Opens with `connectionString`, or with ConnectionString when that is
  // empty. User and password are not used: a PostgreSQL server's password
  // comes from libpq's own sources or the password prompt. An unknown
  // scheme or a database that cannot be opened throws db::Error; so does
  // opening an open connection. Reopening never makes a file that has gone:
  // only a connection string in create mode makes one.
  void Open(const QString& connectionString = QString(), const QString& user = QString(),
            const QString& password = QString());
  // Rolls back a transaction that is still open, then closes. Closing a
  // closed connection does nothing.
  void Close();
  int State() const;  // adStateClosed / adStateOpen

  // Runs a statement or a batch; returns the records it affected (-1 when no
  // statement changed data). The second form also (re)opens `rows` on the
  // first result set the text returned (left closed when it returned none).
  // A write waits up to 30 seconds for another connection's lock (until the
  // connection sets its own time-out) and then fails with "Lock request time
  // out period exceeded.", on SQLite and on PostgreSQL.
  long long Execute(const QString& text);
  long long Execute(const QString& text, Recordset& rows);

  // One transaction at a time: BeginTrans inside an open transaction throws
  // "Cannot start more transactions on this session.", as ADO does on SQL
  // Server. BeginTrans returns the level, 1. CommitTrans without a
  // transaction throws; RollbackTrans without one does nothing.
  long BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const;

  // Client-side cursors are the only kind; the value is kept for callers.
  int CursorLocation() const;
  void setCursorLocation(int location);
  // Seconds; 0 = no limit. Kept for callers; lock waits are bounded by the
  // connection's lock time-out ("set lock_timeout n").
  int CommandTimeout() const;
  void setCommandTimeout(int seconds);
  int ConnectionTimeout() const;
  void setConnectionTimeout(int seconds);

  bool operator==(const Connection& other) const { return d_ == other.d_; }
  bool operator!=(const Connection& other) const { return d_ != other.d_; }

 private:
  friend class ConnectionImpl;
  friend class Command;
  friend class Recordset;
  friend class RecordsetImpl;
  friend class StatementGuard;
  friend class DeferredWrites;
  friend class testing::TransactionMark;
  explicit Connection(std::shared_ptr<ConnectionImpl> d);
  std::shared_ptr<ConnectionImpl> d_;
};

// A closed connection to a database server may be kept a while to serve the
// next open of the same connection string (nothing of its session is kept).
// Closes those kept now: the server refuses to copy or drop a database while
// a session is connected to it.
void closeIdleConnections();

// A statement that fails inside a transaction spoils the transaction on
// PostgreSQL: everything after it is refused until the rollback, and the
// commit is refused too. A caller that goes on in the transaction after a
// failed statement (it passes over the failure, or asks what caused it)
// holds a StatementGuard around those statements: while one lives, each
// statement on the connection runs under a savepoint of its own, and its
// failure leaves the transaction as it was before it. Without one,
// statements cost no more than themselves; a transaction that ends on any
// error needs none.
class StatementGuard {
 public:
  explicit StatementGuard(Connection& connection);
  ~StatementGuard();
  StatementGuard(const StatementGuard&) = delete;
  StatementGuard& operator=(const StatementGuard&) = delete;

 private:
  std::shared_ptr<ConnectionImpl> d_;
};

// A run that holds a transaction and ends on any error may let the writes
// whose answers it does not need go to a database server with the statement
// after them: while a DeferredWrites lives, such a write on a PostgreSQL
// connection waits for the next statement and goes in its round trip, and
// its failure is raised by that statement (or by send()). Its count of rows
// is unknown. A rollback drops what waits; a commit sends it first. Writes
// under a StatementGuard go at once, as on other engines every statement does.
class DeferredWrites {
 public:
  explicit DeferredWrites(Connection& connection);
  // Ends the deferral: what still waits goes with the next statement.
  ~DeferredWrites();
  DeferredWrites(const DeferredWrites&) = delete;
  DeferredWrites& operator=(const DeferredWrites&) = delete;
  // Sends what waits now; throws the first failure.
  void send();

 private:
  std::shared_ptr<ConnectionImpl> d_;
};

}  // namespace db
