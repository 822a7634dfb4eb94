#include "platform/db/fault_switch.h"

#include "platform/db/connection_impl.h"
#include "platform/db/statement_fault_impl.h"

#include <atomic>
#include <mutex>

namespace db::testing {

namespace {

struct Plan {
  int countdown = 0;   // fail the statement that brings it to 0; 0: by text
  QString containing;  // else the first statement containing it (any case)
  bool fired = false;
  QString failed;
};

std::mutex& planMutex() {
  static std::mutex m;
  return m;
}

Plan& plan() {
  static Plan p;
  return p;
}

bool pick(const QString& statement) {
  std::lock_guard lock(planMutex());
  Plan& p = plan();
  if (p.fired) return false;
  const bool picked = p.countdown > 0 ? --p.countdown == 0 : statement.contains(p.containing, Qt::CaseInsensitive);
  if (!picked) return false;
  // One failure per arming: the statements after it run as usual.
  p.fired = true;
  p.failed = statement;
  detail::g_statementFaultPicker.store(nullptr, std::memory_order_relaxed);
  return true;
}

void arm(Plan next) {
  std::lock_guard lock(planMutex());
  const bool armed = next.countdown > 0 || !next.containing.isEmpty();
  plan() = std::move(next);
  detail::g_statementFaultPicker.store(armed ? &pick : nullptr, std::memory_order_relaxed);
}

}  // namespace

StatementFault::StatementFault(int n) {
  Plan p;
  p.countdown = n < 1 ? 0 : n;
  arm(std::move(p));
}

StatementFault::StatementFault(const QString& text) {
  Plan p;
  p.containing = text;
  arm(std::move(p));
}

StatementFault::~StatementFault() { arm(Plan()); }

bool StatementFault::fired() const {
  std::lock_guard lock(planMutex());
  return plan().fired;
}

QString StatementFault::failedStatement() const {
  std::lock_guard lock(planMutex());
  return plan().failed;
}

TransactionMark::TransactionMark(Connection& connection) : d_(connection.d_) {
  // Marks may nest (a mark per step of a sweep): each has a name of its own.
  static std::atomic<int> marks{0};
  name_ = QStringLiteral("ws_mark_%1").arg(++marks);
  d_->openDriver().markTransaction(name_);
}

void TransactionMark::restore() { d_->openDriver().rollbackToMark(name_); }

}  // namespace db::testing
