#include "platform/db/fault_switch.h"

#include "platform/db/statement_fault.h"

namespace db::testing {

StatementFault::StatementFault(int n) {
  detail::StatementFaultPlan plan;
  plan.countdown = n < 1 ? 0 : n;
  detail::armStatementFault(plan);
}

StatementFault::StatementFault(const QString& text) {
  detail::StatementFaultPlan plan;
  plan.containing = text;
  detail::armStatementFault(plan);
}

StatementFault::~StatementFault() { detail::disarmStatementFault(); }

bool StatementFault::fired() const { return detail::currentStatementFault().fired; }

QString StatementFault::failedStatement() const { return detail::currentStatementFault().failed; }

}  // namespace db::testing
