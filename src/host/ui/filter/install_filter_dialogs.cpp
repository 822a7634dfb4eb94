/*
 * Answers the filter service's requests for values and for set-up changes by building a Qt dialog
 * for each call and running it modally.
 */
#include "host/ui/filter/install_filter_dialogs.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/filter/filter_dialogs.h"
#include "host/ui/filter/filter_dialog.h"
#include "host/ui/filter/filter_setup_dialog.h"
#include "platform/ui/services.h"

namespace host::filter {
namespace {

class QtFilterDialogs final : public FilterDialogs {
 public:
  bool askValues(Items& items) override {
    FilterDialog dialog(items, items.name);
    return ui::runAndCommit(dialog);
  }

  bool editSetup(FilterSetup& setup, db::Connection& connection) override {
    FilterSetupDialog dialog(setup, connection);
    // Accepted alone is not enough: saved() must also confirm that the set-up's save returned
    // without an error.
    return ui::runDialog(dialog) == QDialog::Accepted && dialog.saved();
  }
};

}  // namespace

void installFilterDialogs() { installDialogs<FilterDialogs, QtFilterDialogs>(); }

}  // namespace host::filter
