#pragma once
// A transaction on a connection that is rolled back unless it was committed:
// a step that throws between begin() and commit() leaves nothing behind. A
// failed rollback (the connection already gone) is logged, never thrown, so
// that it cannot hide the error that ended the step. A step that may be
// called inside its caller's transaction joins that one (beginOrJoin()):
// the caller then commits or rolls back the step with the rest of its work.

#include "platform/db/connection.h"

#include <QLoggingCategory>

#include <exception>

namespace db {

class ScopedTransaction {
 public:
  explicit ScopedTransaction(Connection& c) : c_(c) {}
  ~ScopedTransaction() {
    if (!begun_) return;
    try {
      c_.RollbackTrans();
    } catch (const std::exception& e) {
      qWarning("rolling back an unfinished transaction failed: %s", e.what());
    }
  }
  ScopedTransaction(const ScopedTransaction&) = delete;
  ScopedTransaction& operator=(const ScopedTransaction&) = delete;

  void begin() {
    if (begun_) return;
    c_.BeginTrans();
    begun_ = true;
  }
  // Begins a transaction of its own unless one is already open on the
  // connection, which the step then joins: commit() and the destructor leave
  // a joined transaction to its owner. Returns whether the transaction is
  // this one's own.
  bool beginOrJoin() {
    if (!begun_ && c_.InTransaction()) return false;
    begin();
    return true;
  }
  void commit() {
    if (!begun_) return;
    c_.CommitTrans();
    begun_ = false;
  }
  bool begun() const { return begun_; }

 private:
  Connection& c_;
  bool begun_ = false;
};

}  // namespace db
