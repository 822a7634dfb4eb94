/*
 * Plugs a Qt dialog into the stock reference service: each request builds a fresh dialog over the
 * caller's model and returns what the modal run reports.
 */
#include "host/ui/stockrefer/install_stock_refer_dialogs.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/stockrefer/stock_refer_dialogs.h"
#include "host/ui/stockrefer/stock_refer_dialog.h"
#include "platform/ui/services.h"

namespace host::stockrefer {
namespace {

class QtStockReferDialogs final : public StockReferDialogs {
 public:
  bool chooseRows(StockReferModel& model) override {
    // The dialog only references the model, so it must not outlive this call.
    StockReferDialog dialog(model);
    return ui::runAndCommit(dialog);
  }
};

}  // namespace

void installStockReferDialogs() { installDialogs<StockReferDialogs, QtStockReferDialogs>(); }

}  // namespace host::stockrefer
