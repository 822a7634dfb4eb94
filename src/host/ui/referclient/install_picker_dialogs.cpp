/*
 * Puts the Qt picker dialog behind the PickerDialogs interface, so that code asking for a pick
 * needs no widgets; installPickerDialogs must run before such a pick can reach this dialog.
 */
#include "host/ui/referclient/install_picker_dialogs.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/referclient/picker_dialogs.h"
#include "host/ui/referclient/picker_dialog.h"
#include "platform/ui/services.h"

#include <QTableWidget>

namespace host::referclient {
namespace {

class QtPickerDialogs final : public PickerDialogs {
 public:
  bool pick(PickList& list) override {
    PickerDialog dialog(list);
    return ui::runAndCommit(dialog);
  }

  bool pickNamed(PickList& list, const QString& name) override {
    PickerDialog dialog(list);
    dialog.setObjectName(name);
    // Marks the rows already chosen in the list before the dialog runs; table row r must stand for
    // list row r.
    for (int r = 0; r < list.rowCount(); ++r)
      if (list.chosen(r)) dialog.table()->selectRow(r);
    return ui::runAndCommit(dialog);
  }
};

}  // namespace

void installPickerDialogs() { installDialogs<PickerDialogs, QtPickerDialogs>(); }

}  // namespace host::referclient
