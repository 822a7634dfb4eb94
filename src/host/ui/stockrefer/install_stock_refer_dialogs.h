#pragma once
// The stock reference service's dialog as the Qt StockReferDialog, run
// through the program's modal services.

namespace host::stockrefer {

// Installs it as the stock reference service's StockReferDialogs (once is
// enough; a second call changes nothing).
void installStockReferDialogs();

}  // namespace host::stockrefer
