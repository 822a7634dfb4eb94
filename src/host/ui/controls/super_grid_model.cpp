/*
 * Stores the grid's texts, widths, alignments and colours and turns changes into the signals a Qt
 * view listens to. Grid rows count the header rows and model rows do not; the two differ by
 * fixedRows_. A change in a header row is therefore told as a header change, one below it as a
 * data change. Changes of shape keep the rows, widths and alignments in step with cols_ and drop
 * colours that fall outside the grid.
 */
#include "host/ui/controls/super_grid_model.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include <algorithm>

namespace host {

SuperGridModel::SuperGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Empties the texts only; the size of the grid, its widths, alignments and colours stay.
void SuperGridModel::clearTexts() {
  for (QStringList& row : cells_)
    for (QString& cell : row) cell.clear();
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
  if (rowCount() > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, cols_ - 1), {Qt::DisplayRole});
}

void SuperGridModel::setRows(int rows) {
  rows = std::max(0, rows);
  const int now = this->rows();
  if (rows == now) return;
  if (rows < fixedRows_) {
    // Fewer rows than header rows: the heading itself changes.
    beginResetModel();
    cells_.resize(static_cast<std::size_t>(rows), QStringList(cols_, QString()));
    // Keeps fixedRows_ from exceeding rows(): cutting a grid with 2 header rows to 1 row leaves 1
    // header row and no model rows.
    fixedRows_ = rows;
    trimColors();
    endResetModel();
    return;
  }
  if (rows > now) {
    const int first = std::max(0, modelRow(now));
    // With 1 header row, growing from 3 to 5 grid rows inserts model rows 2 to 3: modelRow(3) is 2
    // and modelRow(5) - 1 is 3. Qt needs the range announced before cells_ changes.
    beginInsertRows({}, first, modelRow(rows) - 1);
    cells_.resize(static_cast<std::size_t>(rows), QStringList(cols_, QString()));
    endInsertRows();
  } else {
    beginRemoveRows({}, modelRow(rows), modelRow(now) - 1);
    cells_.resize(static_cast<std::size_t>(rows));
    // Runs after the resize because inside judges by the new row count. A colour left behind would
    // reappear if the grid grew again.
    trimColors();
    endRemoveRows();
  }
}

void SuperGridModel::setCols(int cols) {
  cols = std::max(0, cols);
  if (cols == cols_) return;
  // Texts in the remaining columns survive the reset; new columns start empty, kDefaultWidth wide
  // and left aligned.
  beginResetModel();
  for (QStringList& row : cells_) {
    while (row.size() < cols) row << QString();
    while (row.size() > cols) row.removeLast();
  }
  cols_ = cols;
  fixedCols_ = std::min(fixedCols_, cols);
  widths_.resize(static_cast<std::size_t>(cols), kDefaultWidth);
  alignments_.resize(static_cast<std::size_t>(cols), 0);
  trimColors();
  endResetModel();
}

void SuperGridModel::setFixedRows(int rows) {
  rows = std::clamp(rows, 0, this->rows());
  if (rows == fixedRows_) return;
  // Every model row shifts when the header takes or gives up rows, so a plain data change would
  // not do.
  beginResetModel();
  fixedRows_ = rows;
  endResetModel();
}

void SuperGridModel::setFixedCols(int cols) {
  cols = std::clamp(cols, 0, cols_);
  if (cols == fixedCols_) return;
  // Fixed columns differ from the others only in their background, so the views need no reset.
  fixedCols_ = cols;
  if (rowCount() > 0 && cols_ > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, cols_ - 1), {Qt::BackgroundRole});
}

QString SuperGridModel::text(int row, int col) const {
  return inside(row, col) ? cells_[static_cast<std::size_t>(row)][col] : QString();
}

void SuperGridModel::rowsChanged(int first, int last, const QList<int>& roles) {
  // Splits a range that crosses the heading: with 1 header row, grid rows 0 to 3 become one header
  // change and model rows 0 to 2. A range wholly in the heading leaves f above l and sends no data
  // change.
  const int f = std::max(first, fixedRows_), l = last;
  if (first < fixedRows_) emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
  if (f <= l && cols_ > 0) emit dataChanged(index(modelRow(f), 0), index(modelRow(l), cols_ - 1), roles);
}

void SuperGridModel::setText(int row, int col, const QString& text) {
  if (!inside(row, col)) return;
  QString& cell = cells_[static_cast<std::size_t>(row)][col];
  if (cell == text) return;
  cell = text;
  if (row < fixedRows_) {
    emit headerDataChanged(Qt::Horizontal, col, col);
  } else {
    const QModelIndex i = index(modelRow(row), col);
    emit dataChanged(i, i, {Qt::DisplayRole});
  }
}

void SuperGridModel::setRowTexts(int row, const QStringList& texts) {
  if (row < 0 || row >= rows()) return;
  QStringList& cells = cells_[static_cast<std::size_t>(row)];
  bool changed = false;
  // Surplus texts are ignored, and columns without a text keep what they have: two texts for a row
  // of four leave columns 2 and 3 alone.
  for (int c = 0; c < cols_ && c < texts.size(); ++c)
    if (cells[c] != texts[c]) cells[c] = texts[c], changed = true;
  if (changed) rowsChanged(row, row, {Qt::DisplayRole});
}

// Returns the new row's grid index, header rows included, so it can go straight into setText or
// setBackColor.
int SuperGridModel::appendRow(const QStringList& texts) {
  const int row = rows();
  setRows(row + 1);
  QStringList& cells = cells_[static_cast<std::size_t>(row)];
  for (int c = 0; c < cols_ && c < texts.size(); ++c) cells[c] = texts[c];
  if (row < fixedRows_) emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
  return row;
}

void SuperGridModel::setFormatString(const QString& format) {
  const QStringList captions = format.split(QLatin1Char('|'));
  // The grid only grows here: "A|B|C" on a grid of five columns leaves columns 3 and 4 with their
  // headings.
  if (captions.size() > cols_) setCols(static_cast<int>(captions.size()));
  if (rows() < 1) setRows(1);
  // Needs the row made just before, since setFixedRows clamps to rows() and would stay at 0 on an
  // empty grid.
  if (fixedRows_ < 1) setFixedRows(1);
  for (int c = 0; c < captions.size(); ++c) cells_[0][c] = captions[c];
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
}

int SuperGridModel::width(int col) const {
  return col >= 0 && col < cols_ ? widths_[static_cast<std::size_t>(col)] : 0;
}

void SuperGridModel::setWidth(int col, int width) {
  if (col < 0 || col >= cols_) return;
  widths_[static_cast<std::size_t>(col)] = std::max(0, width);
  // Sent even when the width is the same. A width of 0 is how a column is hidden; SuperGridWidget
  // acts on it.
  emit widthChanged(col, std::max(0, width));
}

int SuperGridModel::alignment(int col) const {
  return col >= 0 && col < cols_ ? alignments_[static_cast<std::size_t>(col)] : 0;
}

void SuperGridModel::setAlignment(int col, int alignment) {
  if (col < 0 || col >= cols_) return;
  // data uses this value as an index into a table of three alignments, so it must stay within 0 to
  // 2.
  alignments_[static_cast<std::size_t>(col)] = std::clamp(alignment, 0, 2);
  if (rowCount() > 0) emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

// -1 stands for "no colour of its own" and cannot clash with a stored one, as stored values are
// cut to 24 bits.
qint64 SuperGridModel::backColor(int row, int col) const { return backColors_.value(cellKey(row, col), -1); }

void SuperGridModel::setBackColor(int row, int col, qint64 rgb) {
  if (!inside(row, col)) return;
  // A negative value removes the entry, which brings back the default background.
  if (rgb < 0)
    backColors_.remove(cellKey(row, col));
  else
    backColors_.insert(cellKey(row, col), rgb & 0xFFFFFF);
  rowsChanged(row, row, {Qt::BackgroundRole});
}

void SuperGridModel::setRowBackColor(int row, qint64 rgb) {
  if (row < 0 || row >= rows()) return;
  for (int c = 0; c < cols_; ++c) {
    if (rgb < 0)
      backColors_.remove(cellKey(row, c));
    else
      backColors_.insert(cellKey(row, c), rgb & 0xFFFFFF);
  }
  rowsChanged(row, row, {Qt::BackgroundRole});
}

void SuperGridModel::trimColors() {
  for (auto it = backColors_.begin(); it != backColors_.end();) {
    // Undoes cellKey: the row sits in the upper 32 bits, the column in the lower.
    const int row = static_cast<int>(it.key() >> 32), col = static_cast<int>(it.key() & 0xFFFFFFFFu);
    // erase returns the next entry, so the loop head must not advance by itself.
    it = inside(row, col) ? std::next(it) : backColors_.erase(it);
  }
}

int SuperGridModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so any valid parent gets 0.
  return parent.isValid() ? 0 : std::max(0, rows() - fixedRows_);
}

int SuperGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant SuperGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = gridRow(index.row()), col = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return text(row, col);
    case Qt::TextAlignmentRole: {
      static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
      return QVariant::fromValue(kAlign[alignment(col)] | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
      const qint64 rgb = backColor(row, col);
      // A cell's own colour wins over the shade of the fixed columns. fromRgb ignores the alpha
      // bits, so the 24-bit value paints opaque.
      if (rgb >= 0) return QColor::fromRgb(static_cast<QRgb>(rgb));
      if (col < fixedCols_) return QApplication::palette().button();
      return {};
    }
    default:
      return {};
  }
}

QVariant SuperGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= cols_) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  QStringList lines;
  for (int r = 0; r < fixedRows_; ++r) lines << text(r, section);
  return lines.join(QLatin1Char('\n'));
}

Qt::ItemFlags SuperGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace host
