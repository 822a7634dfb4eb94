#pragma once
// The dialog the column-set service opens, implemented by the windows' layer
// and installed at start (host/services/core/dialog_seam.h).

#include "host/services/colset/column_set_editor.h"

#include <optional>

class QWidget;

namespace host {

class ColumnSetDialogs {
 public:
  static constexpr const char* kWhat = "the column settings' dialog";

  virtual ~ColumnSetDialogs() = default;

  // The column-settings dialog on `opened` (the layout the clerk sees now),
  // `defaults` being the account's default set of the key when it has one:
  // the editor as the clerk left it when confirmed, nullopt when cancelled.
  virtual std::optional<ColumnSetEditor> editLayout(ColumnSet opened, std::optional<ColumnSet> defaults,
                                                    QWidget* parent) = 0;
};

}  // namespace host
