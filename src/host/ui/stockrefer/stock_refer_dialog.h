#pragma once
// The stock reference dialog: the offered rows in a table ("rows") whose
// first column holds their ticks and whose quantity column the clerk may
// lower; OK and Cancel. A quantity the model refuses is put back as it was.
// commit() writes the ticks into the model, which the caller does only when
// the dialog was confirmed.

#include "host/services/stockrefer/stock_refer_model.h"

#include <QDialog>

class QTableWidget;

namespace host::stockrefer {

class StockReferDialog : public QDialog {
  Q_OBJECT

 public:
  explicit StockReferDialog(StockReferModel& model, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  // The table column of the model's column (after the tick column).
  static int tableColumn(int modelColumn) { return modelColumn + 1; }
  void commit();

 private:
  void quantityEdited(int row, int column);

  StockReferModel& model_;
  QTableWidget* table_ = nullptr;
  bool filling_ = false;
};

}  // namespace host::stockrefer
