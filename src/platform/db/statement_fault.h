#pragma once
// Internal: the drivers' side of the test fault switch (fault_switch.h).
// Before a driver runs a statement it asks whether the switch has picked
// that statement; when it has, the driver throws the error its database
// gives for a failed write, so that the caller sees a real failure. While
// the switch is off the question is one relaxed atomic load.

#include <QString>

#include <atomic>

namespace db::detail {

extern std::atomic<bool> g_statementFaultArmed;

// Whether the switch picks `statement` (counted as run when it does not).
bool statementFaultPicks(const QString& statement);

inline bool statementFaultDue(const QString& statement) {
  return g_statementFaultArmed.load(std::memory_order_relaxed) && statementFaultPicks(statement);
}

// What the test API sets and reads; guarded inside statement_fault.cpp.
struct StatementFaultPlan {
  int countdown = 0;        // fail the statement that brings it to 0; 0 = by text
  QString containing;       // fail the first statement containing it (any case)
  bool fired = false;
  QString failed;           // the statement failed
};
void armStatementFault(const StatementFaultPlan& plan);
// Disarms and gives what happened.
StatementFaultPlan disarmStatementFault();
StatementFaultPlan currentStatementFault();

}  // namespace db::detail
