/*
 * Supplies the column-set service with a dialog implementation that runs ColumnSetDialog modally
 * and returns the edited layout, or nothing when the clerk cancels.
 */
#include "host/ui/colset/install_column_set_dialogs.h"

#include "host/services/colset/column_set_dialogs.h"
#include "host/services/core/dialog_seam.h"
#include "host/ui/colset/column_set_dialog.h"
#include "platform/ui/services.h"

namespace host {
namespace {

class QtColumnSetDialogs final : public ColumnSetDialogs {
 public:
  std::optional<ColumnSetEditor> editLayout(ColumnSet opened, std::optional<ColumnSet> defaults,
                                            QWidget* parent) override {
    ColumnSetDialog dialog(std::move(opened), std::move(defaults), parent);
    if (ui::runDialog(dialog) != QDialog::Accepted) return std::nullopt;
    // The editor belongs to the local dialog, so the result must be a copy made before the dialog
    // is destroyed.
    return dialog.editor();
  }
};

}  // namespace

void installColumnSetDialogs() { installDialogs<ColumnSetDialogs, QtColumnSetDialogs>(); }

}  // namespace host
