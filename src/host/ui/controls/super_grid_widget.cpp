/*
 * Shows the model in a table view and reports clicks, keys and scrolling to the event sink, in
 * grid rows that count the header rows. Mouse and scripted clicks both pass through clickCell.
 * Scrolling is reported only when the top row differs from reportedTop_, the last one told. Widths
 * come from the model, and the view sizes or hides its columns to match.
 */
#include "host/ui/controls/super_grid_widget.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace host {

namespace {

// Packs the modifiers into bits: Shift is 1, Ctrl is 2, both together 3.
int gridShift(Qt::KeyboardModifiers m) { return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0); }

}  // namespace

SuperGridWidget::SuperGridWidget(QWidget* parent) : QTableView(parent) {
  setModel(&model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setHighlightSections(false);
  // The last shown column takes the room the grid has to its right.
  horizontalHeader()->setStretchLastSection(true);
  setWordWrap(false);
  connect(&model_, &SuperGridModel::widthChanged, this, [this](int col, int width) {
    setColumnHidden(col, width <= 0);
    if (width > 0) setColumnWidth(col, width);
  });
  // setCols ends in a reset without a widthChanged, so the widths are put on the columns here.
  connect(&model_, &QAbstractItemModel::modelReset, this, &SuperGridWidget::applyWidths);
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    clickCell(model_.gridRow(index.row()), index.column(), gridShift(QGuiApplication::keyboardModifiers()));
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // The cell is set first, so the handler can read it through Row and Col.
    row_ = model_.gridRow(index.row());
    col_ = index.column();
    if (events_) events_->DblClick();
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SuperGridWidget::reportScroll);
}

void SuperGridWidget::applyWidths() {
  for (int c = 0; c < model_.cols(); ++c) {
    const int w = model_.width(c);
    setColumnHidden(c, w <= 0);
    if (w > 0) setColumnWidth(c, w);
  }
}

void SuperGridWidget::setRows(int rows) {
  model_.setRows(rows);
  // With no rows below the heading the last report is forgotten, so a refilled grid can report the
  // same top row again.
  if (model_.rows() <= model_.fixedRows()) reportedTop_ = -1;
}

void SuperGridWidget::setCols(int cols) { model_.setCols(cols); }

void SuperGridWidget::setFixedRows(int rows) {
  model_.setFixedRows(rows);
  horizontalHeader()->setVisible(model_.fixedRows() > 0);
}

void SuperGridWidget::setFormatString(const QString& format) {
  model_.setFormatString(format);
  horizontalHeader()->setVisible(true);
}

void SuperGridWidget::fitColWidth(int col, int maxWidth) {
  if (col < 0 || col >= model_.cols() || model_.width(col) <= 0) return;
  const QFontMetrics fm = fontMetrics();
  int need = 0;
  // Starts at row 0, so the headings count towards the width as well as the texts below.
  for (int r = 0; r < model_.rows(); ++r) need = std::max(need, fm.horizontalAdvance(model_.text(r, col)));
  need += 16;  // the cell's margins
  // A column that is wide enough stays as it is. At width 80, a text of 100 pixels needs 116; with
  // a maxWidth of 110 the column becomes 110.
  if (need > model_.width(col)) model_.setWidth(col, std::min(need, maxWidth));
}

int SuperGridWidget::TopRow() const {
  // An empty grid names the row where the first one below the heading would be.
  if (model_.rowCount() == 0) return model_.fixedRows();
  const int shown = rowAt(0);
  return model_.gridRow(shown < 0 ? 0 : shown);
}

void SuperGridWidget::setTopRow(int row) {
  const int r = model_.modelRow(row);
  // Header rows do not scroll; their model row is negative, so they are turned away here.
  if (r < 0 || r >= model_.rowCount()) return;
  QTableView::scrollTo(model_.index(r, 0), QAbstractItemView::PositionAtTop);
}

void SuperGridWidget::clickCell(int row, int col, int shift) {
  if (row < 0 || row >= model_.rows() || col < 0 || col >= model_.cols()) return;
  row_ = row;
  col_ = col;
  if (events_) events_->CellClick(shift);
}

void SuperGridWidget::scrollRowToTop(int topRow) {
  setTopRow(topRow);
  // A grid that is not laid out does not scroll; it reports the asked top row.
  if (!isVisible()) {
    if (events_ && topRow != reportedTop_) {
      reportedTop_ = topRow;
      events_->Scroll(topRow);
    }
    return;
  }
  // The scroll bar's signal may have reported the move already; reportedTop_ then keeps this call
  // silent.
  reportScroll();
}

void SuperGridWidget::reportScroll() {
  const int top = TopRow();
  if (top == reportedTop_) return;
  // Stored before the call, so a handler that scrolls to the same row again does not cause a
  // second event.
  reportedTop_ = top;
  if (events_) events_->Scroll(top);
}

void SuperGridWidget::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  if (events_) events_->KeyDown(key, gridShift(event->modifiers()));
  // The sink can swallow a key by setting it to 0. Any other change to key has no effect on the
  // view, which gets the original event.
  if (key == 0) return;
  QTableView::keyPressEvent(event);
}

}  // namespace host
