#pragma once
// The reference picker: the rows in a table with the given captions and
// widths; when several rows may be chosen the first column holds their check
// boxes, else the clerk selects one row (a double click confirms it); OK and
// Cancel. commit() writes the choice into the list, which the caller does
// only when the dialog was confirmed. The table is named "rows" for tests.

#include "host/referclient/pick_list.h"

#include <QDialog>

class QTableWidget;

namespace host::referclient {

class PickerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PickerDialog(PickList& list, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  // The table's first data column (1 when a check column stands before it).
  int firstDataColumn() const { return list_.several() ? 1 : 0; }
  void commit();

 private:
  PickList& list_;
  QTableWidget* table_ = nullptr;
};

}  // namespace host::referclient
