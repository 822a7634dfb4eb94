#pragma once
// The filter's set-up dialog: one row per item with its caption, a "shown"
// box and the editor of its default value (the same editors as the filter's
// dialog); OK saves, Cancel leaves the saved defaults alone. A failed save
// is told and the dialog stays open with what the clerk gave.
//
// Widgets are named for tests: "shown<n>" (the box) and the item's editors
// as the filter's dialog names them ("item<n>", "item<n>from", ...), n from 1.

#include "host/services/filter/filter_setup.h"

#include <QDialog>

#include "platform/db/fwd.h"

namespace host::filter {

class FilterSetupDialog : public QDialog {
  Q_OBJECT

 public:
  FilterSetupDialog(FilterSetup& setup, db::Connection& connection, QWidget* parent = nullptr);

  // Refuses a date line that holds no date; otherwise takes the editors into
  // the set-up and saves it, closing only when the save went through.
  void accept() override;

  bool saved() const { return saved_; }

 private:
  FilterSetup& setup_;
  db::Connection& connection_;
  bool saved_ = false;
};

}  // namespace host::filter
