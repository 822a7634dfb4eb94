#pragma once
// The reference picker: the rows in a table with the given captions and
// widths; when several rows may be chosen the first column holds their check
// boxes, else the clerk selects one row (a double click confirms it); OK and
// Cancel. commit() writes the choice into the list, which the caller does
// only when the dialog was confirmed. The table is named "rows" for tests.
// Its own texts (title, buttons, search hint, "all") are in the clerk's
// language.
// A list with classes shows their tree ("classes") beside the table, with
// "all" at the top: choosing a class shows only its rows, and the rows ticked
// before stay ticked while they are out of sight. A searchable list has a
// search box ("search") above the table that narrows the rows the same way.

#include "host/services/referclient/pick_list.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;
class QTreeWidget;

namespace host::referclient {

class PickerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PickerDialog(PickList& list, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  QTreeWidget* classTree() const { return tree_; }
  QLineEdit* searchBox() const { return search_; }
  // The list row a table row shows.
  int listRow(int tableRow) const { return shown_.at(static_cast<size_t>(tableRow)); }
  // The table's first data column (1 when a check column stands before it).
  int firstDataColumn() const { return list_.several() ? 1 : 0; }
  void commit();

 private:
  void fillRows();
  void keepTicks();

  PickList& list_;
  QTableWidget* table_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLineEdit* search_ = nullptr;
  std::vector<int> shown_;   // list rows in table order
  std::vector<bool> ticks_;  // ticks of every list row, shown or not
};

}  // namespace host::referclient
