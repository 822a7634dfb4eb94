#include "platform/db/statement_fault.h"

namespace db::detail {

std::atomic<StatementFaultPicker> g_statementFaultPicker{nullptr};

}  // namespace db::detail
