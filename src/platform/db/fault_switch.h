#pragma once
// A test aid for code that must keep the database consistent when a
// statement fails (transactions, rollbacks): while a StatementFault lives,
// one statement run on any connection fails as a real failure of the
// database would, with the driver's db::Error (its message for a failed
// write, the statement's text), before any of it takes effect. Statements
// before it and after it run as usual.
//
// A statement is what a driver is handed to run: a command text or batch
// (Connection::Execute, Command::Execute, Recordset::Open), a stored
// procedure called by name, or one statement of a batch update (one row
// change; on a server, several new rows may go in one statement).
// Beginning, committing and rolling back a transaction are not statements.
//
// This header and its library (ws_db_fault_switch) are for tests only: the
// product never links them, and while no StatementFault lives the drivers
// pay one relaxed atomic load per statement. One StatementFault at a time.

#include "platform/db/connection.h"

#include <QString>
#include <memory>

namespace db::testing {

class StatementFault {
 public:
  // Fails the n-th statement from now (1: the next one). n < 1 arms nothing.
  explicit StatementFault(int n);
  // Fails the first statement whose text contains `text` (in any case).
  explicit StatementFault(const QString& text);
  ~StatementFault();
  StatementFault(const StatementFault&) = delete;
  StatementFault& operator=(const StatementFault&) = delete;

  // Whether a statement has been failed, and its text.
  bool fired() const;
  QString failedStatement() const;
};

// The state of a connection's open transaction, marked so that a sweep
// starts each failing statement from it without building it again: restore()
// undoes everything done on the connection since the mark (work tables made
// or dropped included, and a transaction a failed statement spoiled on a
// server), and the mark stays for the next restore(). The mark lives as long
// as the transaction does.
class TransactionMark {
 public:
  explicit TransactionMark(Connection& connection);
  void restore();
  TransactionMark(const TransactionMark&) = delete;
  TransactionMark& operator=(const TransactionMark&) = delete;

 private:
  std::shared_ptr<ConnectionImpl> d_;
  QString name_;
};

}  // namespace db::testing
