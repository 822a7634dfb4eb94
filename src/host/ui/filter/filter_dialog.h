#pragma once
// The general filter's dialog: one row per shown item with its caption and an
// editor by kind (a line, a choice of the offered values, a from-to pair of
// date lines, or check boxes of the offered values); OK and Cancel. The
// editors start from the items' values; commit() writes them back, which the
// caller does only when the dialog was confirmed. An item the user's set-up
// hides has no row and keeps its default value.
//
// Editors are named for tests: "item<n>" (a line or a choice), "item<n>from"
// and "item<n>to" (dates), "item<n>:<value>" (a check box), n from 1.

#include "host/services/filter/filter_items.h"

#include <QDialog>

namespace host::filter {

class FilterDialog : public QDialog {
  Q_OBJECT

 public:
  FilterDialog(Items& items, const QString& caption, QWidget* parent = nullptr);

  // Writes the editors' values into the items.
  void commit();

  // Refuses OK while a date line holds something that is no date.
  void accept() override;

 private:
  Items& items_;
};

}  // namespace host::filter
