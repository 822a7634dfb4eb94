#include "platform/db/statement_fault.h"

#include <mutex>

namespace db::detail {

std::atomic<bool> g_statementFaultArmed{false};

namespace {

std::mutex& planMutex() {
  static std::mutex m;
  return m;
}

StatementFaultPlan& plan() {
  static StatementFaultPlan p;
  return p;
}

}  // namespace

bool statementFaultPicks(const QString& statement) {
  std::lock_guard lock(planMutex());
  StatementFaultPlan& p = plan();
  if (p.fired) return false;
  const bool picked = p.countdown > 0 ? --p.countdown == 0 : statement.contains(p.containing, Qt::CaseInsensitive);
  if (!picked) return false;
  // One failure per arming: the statements after it run as usual.
  p.fired = true;
  p.failed = statement;
  g_statementFaultArmed.store(false, std::memory_order_relaxed);
  return true;
}

void armStatementFault(const StatementFaultPlan& next) {
  std::lock_guard lock(planMutex());
  plan() = next;
  plan().fired = false;
  plan().failed.clear();
  g_statementFaultArmed.store(next.countdown > 0 || !next.containing.isEmpty(), std::memory_order_relaxed);
}

StatementFaultPlan disarmStatementFault() {
  std::lock_guard lock(planMutex());
  g_statementFaultArmed.store(false, std::memory_order_relaxed);
  StatementFaultPlan last = plan();
  plan() = StatementFaultPlan();
  return last;
}

StatementFaultPlan currentStatementFault() {
  std::lock_guard lock(planMutex());
  return plan();
}

}  // namespace db::detail
