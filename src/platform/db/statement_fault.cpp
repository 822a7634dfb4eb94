/*
 * Defines the process-wide picker pointer, null until one is installed.
 */
#include "platform/db/statement_fault_impl.h"

namespace db::detail {

std::atomic<StatementFaultPicker> g_statementFaultPicker{nullptr};

}  // namespace db::detail
