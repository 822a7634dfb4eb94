#pragma once
// Internal: the drivers' side of the test fault switch (fault_switch.h).
// Before a driver runs a statement it asks whether the switch picks that
// statement; when it does, the driver throws the error its database gives
// for a failed write, so that the caller sees a real failure. Only the
// switch's test library installs a picker; without one the question is one
// relaxed atomic load.

#include <QString>

#include <atomic>

namespace db::detail {

// Answers whether to fail `statement`; installed while a fault is armed.
using StatementFaultPicker = bool (*)(const QString& statement);
extern std::atomic<StatementFaultPicker> g_statementFaultPicker;

inline bool statementFaultDue(const QString& statement) {
  const StatementFaultPicker pick = g_statementFaultPicker.load(std::memory_order_relaxed);
  return pick != nullptr && pick(statement);
}

}  // namespace db::detail
