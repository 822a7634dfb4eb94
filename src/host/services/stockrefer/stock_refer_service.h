#pragma once
// The host's stock reference service (hostapi/stock_refer.h), created by
// class name. Its rows come from refer_rows.h, its own choice from
// refer_choice.h, the clerk's from the installed dialog of
// stock_refer_dialogs.h, and the runs of a login from refer_runs.h.

#include "hostapi/stock_refer.h"

namespace host::stockrefer {

std::shared_ptr<hostapi::StockReferService> makeStockReferService();

// Registers the service's class name (once; calling it again does nothing).
void registerStockReferClass();

}  // namespace host::stockrefer
