#pragma once
// A step of the kitting run (the demand, the explosion, the load) writes its
// work tables in one transaction on its connection: committed statement by
// statement, each write waited for a flush of the account's log to disk,
// thousands of them in a run over some thousand orders. A step that fails
// leaves the tables as the step before it left them. Called inside its
// caller's transaction, a step is part of that one, and the caller decides.

#include "platform/db/connection.h"
#include "platform/db/scoped_transaction.h"

namespace kitwatch {

class StepTransaction {
 public:
  explicit StepTransaction(db::Connection& conn) : transaction_(conn) { transaction_.beginOrJoin(); }
  // Commits the step's own transaction; nothing inside a caller's.
  void commit() { transaction_.commit(); }

 private:
  db::ScopedTransaction transaction_;
};

}  // namespace kitwatch
