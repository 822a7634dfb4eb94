#pragma once
// The column-settings dialog: one row per column of the set with its shown
// flag, caption, field, width and sum flag; buttons to move the chosen
// column up or down and to go back to the default layout; OK and Cancel.
// The dialog changes only its editor; the caller stores the outcome.

#include "host/services/colset/column_set_editor.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableView;

namespace host {

class ColumnSetDialog : public QDialog {
  Q_OBJECT

 public:
  // Table columns.
  enum Column { ShownColumn = 0, CaptionColumn, FieldColumn, WidthColumn, SumColumn, ColumnCount };

  ColumnSetDialog(ColumnSet opened, std::optional<ColumnSet> defaults, QWidget* parent = nullptr);
  ~ColumnSetDialog() override;

  const ColumnSetEditor& editor() const { return *editor_; }
  QTableView* table() const { return table_; }

  // The chosen row, -1 when none; choosing moves the selection.
  int currentRow() const;
  void selectRow(int row);

  // The actions of the buttons.
  void moveUp();
  void moveDown();
  void restoreDefaults();

 private:
  class Model;
  void move(bool up);
  void updateButtons();

  std::unique_ptr<ColumnSetEditor> editor_;
  Model* model_ = nullptr;
  QTableView* table_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QPushButton* restore_ = nullptr;
};

}  // namespace host
