/*
 * Serves hostapi::SuperGrid from a Qt table view. Calls about texts, colours and sizes are handed
 * to the owned model, while the widget itself keeps the current cell, the event sink and the last
 * top row it reported. Row numbers in the interface are grid rows, so with a heading row 0 is its
 * first line.
 */
#pragma once
// The plain grid as a Qt widget: a table view over SuperGridModel, its header
// rows shown as the heading.

#include "host/ui/controls/super_grid_model.h"
#include "hostapi/super_grid.h"

#include <QTableView>

namespace host {

// Widget and interface are one object, so a Qt parent that deletes the widget ends the interface
// pointer too.
class SuperGridWidget : public QTableView, public hostapi::SuperGrid {
  Q_OBJECT
 public:
  explicit SuperGridWidget(QWidget* parent = nullptr);

  // Changing row counts through this skips the widget's own setters, which also adjust the
  // heading's visibility and reportedTop_.
  SuperGridModel& cells() { return model_; }

  // hostapi::SuperGrid
  QWidget* widget() override { return this; }
  // Held as a plain pointer and not owned: the sink must outlive the grid or be replaced by null,
  // which turns the events off.
  void setEvents(hostapi::SuperGridEvents* events) override { events_ = events; }
  void Clear() override { model_.clearTexts(); }
  int Rows() const override { return model_.rows(); }
  void setRows(int rows) override;
  int Cols() const override { return model_.cols(); }
  void setCols(int cols) override;
  int FixedRows() const override { return model_.fixedRows(); }
  void setFixedRows(int rows) override;
  int FixedCols() const override { return model_.fixedCols(); }
  void setFixedCols(int cols) override { model_.setFixedCols(cols); }
  QString TextMatrix(int row, int col) const override { return model_.text(row, col); }
  void setTextMatrix(int row, int col, const QString& text) override { model_.setText(row, col, text); }
  void setRowTexts(int row, const QStringList& texts) override { model_.setRowTexts(row, texts); }
  int AddRow(const QStringList& texts) override { return model_.appendRow(texts); }
  void setFormatString(const QString& format) override;
  int ColWidth(int col) const override { return model_.width(col); }
  void setColWidth(int col, int width) override { model_.setWidth(col, width); }
  void fitColWidth(int col, int maxWidth) override;
  int ColAlignment(int col) const override { return model_.alignment(col); }
  void setColAlignment(int col, int alignment) override { model_.setAlignment(col, alignment); }
  int Row() const override { return row_; }
  // Only notes the number: there is no range check, no event, and the view's selection does not
  // move.
  void setRow(int row) override { row_ = row; }
  int Col() const override { return col_; }
  void setCol(int col) override { col_ = col; }
  int TopRow() const override;
  void setTopRow(int row) override;
  qint64 CellBackColor(int row, int col) const override { return model_.backColor(row, col); }
  void setCellBackColor(int row, int col, qint64 rgb) override { model_.setBackColor(row, col, rgb); }
  void setRowBackColor(int row, qint64 rgb) override { model_.setRowBackColor(row, rgb); }
  void clickCell(int row, int col, int shift) override;
  void scrollRowToTop(int topRow) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void applyWidths();
  void reportScroll();

  SuperGridModel model_;
  hostapi::SuperGridEvents* events_ = nullptr;
  int row_ = 0;
  int col_ = 0;
  // -1 equals no real top row, so the next report is sent.
  int reportedTop_ = -1;
};

}  // namespace host
