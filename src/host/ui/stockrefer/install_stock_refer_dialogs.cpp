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
    StockReferDialog dialog(model);
    if (ui::runDialog(dialog) != QDialog::Accepted) return false;
    dialog.commit();
    return true;
  }
};

}  // namespace

void installStockReferDialogs() {
  static QtStockReferDialogs dialogs;
  installDialogs<StockReferDialogs>(&dialogs);
}

}  // namespace host::stockrefer
