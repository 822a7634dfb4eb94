/*
 * Serves an editable grid straight from the row nodes of a list document: a cell is the attribute
 * named by its column's field, read and written in place. rows_ holds the nodes in display order,
 * and a data index is a position in it; an optional sum line follows as one extra model row. View
 * edits enter through setData, go on to commitEdit or setTicked, and reach the node through
 * storeCell, with the form's events raised on the way. Disabled cells and colours are keyed by row
 * and column number, so code that moves rows must shift or remap them too. Sums are worked out
 * only when columnSum finds them out of date.
 */
#include "host/ui/controls/vouch_list_model.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <stdexcept>

namespace host {

namespace {

const QString kYes = QStringLiteral("Y");

// Exactly "Y", as the list document's chosen rows are found.
bool isTickText(const QString& text) { return text == kYes; }

// The tick column's caption in the login's language, where the column set
// names none; a grid made before the host has installed its helper captions
// it in simplified Chinese.
QString tickCaption() {
  try {
    return hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Grid.Tick"));
  } catch (const std::logic_error&) {
    return QStringLiteral("选择");
  }
}

}  // namespace

// The set width is a floor, and content may widen the column only up to two fifths of the view.
// With a set width of 80, content of 500 and a view of 1000, the content counts as 400 and the
// result is 400; a set width of 450 would stay 450. A view width of 0 or less lifts the cap.
int fittedColumnWidth(int setWidth, int contentWidth, int viewWidth) {
  const int byContent = viewWidth > 0 ? std::min(contentWidth, viewWidth * 2 / 5) : contentWidth;
  return std::max(setWidth, byContent);
}

// The tick column is there from the start, so kTickColumn is a valid column even before setColumns
// is called.
VouchListModel::VouchListModel(QObject* parent) : QAbstractTableModel(parent) {
  GridColumn tick;
  tick.field = kTickField;
  tick.caption = tickCaption();
  tick.width = 36;
  columns_.push_back(tick);
  columnByField_.insert(kTickField, 0);
}

// Replaces the whole column set inside a model reset, while the rows stay as they are. Pointers
// handed out earlier by column() are no longer valid afterwards, because columns_ is replaced.
void VouchListModel::setColumns(std::vector<GridColumn> columns) {
  beginResetModel();
  // Column 0 is always the tick column, whatever the set puts there.
  std::vector<GridColumn> shaped;
  GridColumn tick;
  tick.field = kTickField;
  tick.caption = tickCaption();
  tick.width = 36;
  for (GridColumn& c : columns) {
    // A tick column in the incoming set gives only its caption and visibility; its width, format
    // and position are dropped, and the entry itself is not copied, so the tick column cannot
    // appear twice.
    if (c.field.compare(kTickField, Qt::CaseInsensitive) == 0) {
      tick.caption = c.caption.isEmpty() ? tick.caption : c.caption;
      tick.visible = c.visible;
      continue;
    }
    shaped.push_back(std::move(c));
  }
  shaped.insert(shaped.begin(), tick);
  columns_ = std::move(shaped);
  // Keys are lower-cased here and in columnOf, which makes the field lookup blind to case.
  columnByField_.clear();
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    const QString key = columns_[static_cast<std::size_t>(i)].field.toLower();
    if (!columnByField_.contains(key)) columnByField_.insert(key, i);  // the first of a repeated field wins
  }
  // Both tables are keyed by column number, and the same number may now mean another field, so old
  // entries cannot be kept.
  disabledCells_.clear();
  backColors_.clear();
  sortColumn_ = -1;
  sumsDirty();
  endResetModel();
}

// Returns null outside the column range, which lets setFormat and setPoint pass on the -1 that
// columnOf gives for an unknown field and quietly do nothing.
GridColumn* VouchListModel::column(int col) {
  if (col < 0 || col >= static_cast<int>(columns_.size())) return nullptr;
  return &columns_[static_cast<std::size_t>(col)];
}

int VouchListModel::columnOf(const QString& field) const { return columnByField_.value(field.toLower(), -1); }

// Changes only the column's settings and signals nothing; refreshFormats makes the views read the
// display texts again, so several formats can be set before one repaint.
void VouchListModel::setFormat(const QString& field, const QString& format) {
  if (GridColumn* c = column(columnOf(field))) c->format = format;
}

// A negative count turns fixed decimals off, and a format set on the column takes precedence over
// this one.
void VouchListModel::setPoint(const QString& field, int decimals) {
  if (GridColumn* c = column(columnOf(field))) c->point = decimals;
}

void VouchListModel::refreshFormats() {
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Takes the document and lists its row nodes in rows_, so later writes to a node are writes to the
// document. Cell state and sort order belonged to the former rows and are cleared; the columns
// stay.
void VouchListModel::setDocument(const listdoc::ListDoc& document) {
  beginResetModel();
  doc_ = document;
  rows_.clear();
  const xml::NodeList all = doc_.rows();
  rows_.reserve(static_cast<std::size_t>(all.length()));
  for (const xml::Node& r : all) rows_.push_back(r);
  disabledCells_.clear();
  backColors_.clear();
  sortColumn_ = -1;
  sumsDirty();
  endResetModel();
}

// Gives a null node for an index outside the data rows, the sum line's included; callers test for
// that instead of checking the range themselves.
xml::Node VouchListModel::rowNode(int dataIndex) const {
  if (dataIndex < 0 || dataIndex >= dataRowCount()) return {};
  return rows_[static_cast<std::size_t>(dataIndex)];
}

// Moves the disabled flags and colours of the rows from fromDataIndex on by delta. A key holds the
// row in its upper 32 bits and the column in the lower 32. Inserting 3 rows at 2 turns row 2 into
// 5 and leaves row 1 alone. New containers are filled because shifting in place could overwrite an
// entry that has not been moved yet.
void VouchListModel::shiftCellState(int fromDataIndex, int delta) {
  // Removal passes the row after the removed one and -1: the removed row's
  // state goes, the rows after it move up.
  const auto shifted = [&](quint64 key) {
    const int row = static_cast<int>(key >> 32);
    return row >= fromDataIndex ? cellKey(row + delta, static_cast<int>(key & 0xffffffffu)) : key;
  };
  QSet<quint64> cells;
  for (quint64 key : std::as_const(disabledCells_)) {
    if (delta < 0 && static_cast<int>(key >> 32) == fromDataIndex + delta) continue;
    cells.insert(shifted(key));
  }
  disabledCells_ = std::move(cells);
  QHash<quint64, qint64> colors;
  for (auto it = backColors_.cbegin(); it != backColors_.cend(); ++it) {
    if (delta < 0 && static_cast<int>(it.key() >> 32) == fromDataIndex + delta) continue;
    colors.insert(shifted(it.key()), it.value());
  }
  backColors_ = std::move(colors);
}

void VouchListModel::insertRows(int dataIndex, const std::vector<std::vector<xml::Attribute>>& values) {
  // An empty batch must stop here, since beginInsertRows needs a last row that is not before the
  // first.
  if (values.empty()) return;
  xml::DomDocument dom = doc_.document();
  xml::Node data = dom.selectSingleNode(QStringLiteral("//rs:data"));
  if (data.isNull()) {
    xml::Node root = dom.documentElement();
    // Thrown before beginInsertRows, so a failure here does not leave the views in the middle of
    // an insertion.
    if (root.isNull()) throw std::runtime_error("the grid's list document has no rs:data to add rows to");
    data = root.appendChild(dom.createElement(u"rs:data"));
  }
  // Positions out of range are pulled to the nearest end. At dataRowCount() there is no row to
  // stand before, so before is null and the new nodes are appended to rs:data. The sum line, if
  // shown, is pushed down.
  dataIndex = std::clamp(dataIndex, 0, dataRowCount());
  const xml::Node before = rowNode(dataIndex);
  const int at = dataIndex;
  beginInsertRows({}, at, at + static_cast<int>(values.size()) - 1);
  std::vector<xml::Node> added;
  added.reserve(values.size());
  for (const auto& attributes : values) {
    xml::Node row = dom.createElement(u"z:row");
    for (const xml::Attribute& a : attributes) {
      if (listdoc::ListDoc::isNamespaceDeclaration(a.name)) continue;
      row.setAttribute(a.name, a.value);
    }
    // Each new node goes in front of the same before node, so the batch keeps its given order: A
    // then B before X gives A, B, X.
    row = before.isNull() ? data.appendChild(row) : before.parentNode().insertBefore(row, before);
    added.push_back(row);
  }
  shiftCellState(at, static_cast<int>(values.size()));
  rows_.insert(rows_.begin() + at, added.begin(), added.end());
  // The new rows stand where the caller put them, so the grid can no longer be said to be sorted
  // by a column.
  sortColumn_ = -1;
  sumsDirty();
  endInsertRows();
  // Comes after endInsertRows because the sum line's row number is taken from the new row count.
  emitSumRow();
}

// Takes the row out of the document and the grid together; an index outside the data rows is
// ignored. The sort column is kept, as removing a row does not disturb the order of the others.
void VouchListModel::removeDataRow(int dataIndex) {
  const xml::Node row = rowNode(dataIndex);
  if (row.isNull()) return;
  beginRemoveRows({}, dataIndex, dataIndex);
  row.parentNode().removeChild(row);
  rows_.erase(rows_.begin() + dataIndex);
  shiftCellState(dataIndex + 1, -1);
  sumsDirty();
  endRemoveRows();
  emitSumRow();
}

// Overwrites only the attributes given and leaves the row's others as they were. It neither asks
// cellEditable nor raises an event, and returns false when there is no such row.
bool VouchListModel::replaceRow(int dataIndex, const std::vector<xml::Attribute>& values) {
  xml::Node row = rowNode(dataIndex);
  if (row.isNull()) return false;
  for (const xml::Attribute& a : values) {
    if (listdoc::ListDoc::isNamespaceDeclaration(a.name)) continue;
    row.setAttribute(a.name, a.value);
  }
  sumsDirty();
  emit dataChanged(index(dataIndex, 0), index(dataIndex, columnCount() - 1));
  emitSumRow();
  return true;
}

// The text as stored, without any format. A missing attribute and an attribute with empty text
// both come back as empty.
QString VouchListModel::cellText(int dataIndex, int col) const {
  const xml::Node row = rowNode(dataIndex);
  if (row.isNull() || col < 0 || col >= columnCount()) return {};
  return row.getAttribute(columns_[static_cast<std::size_t>(col)].field).value_or(QString());
}

namespace {

// A format picture wins over a decimal count, and the count applies only to numeric text. Only the
// display passes through here; edits, sorting and searches use the stored text.
QString formatted(const QString& text, const GridColumn& c) {
  if (text.isEmpty()) return text;
  try {
    if (!c.format.isEmpty()) return values::format(QVariant(text), c.format);
    if (c.point >= 0 && values::isNumeric(text))
      return values::format(values::readNumber(text), values::decimalPicture(c.point, false));
  } catch (const std::exception&) {
    // A picture that does not fit the value shows the value as stored.
  }
  return text;
}

// Judged by the column's settings and not by its cells: a format such as 0.00 or #,##0 makes a
// number column, while a plain column holding 00123 does not.
bool isNumberColumn(const GridColumn& c) {
  return c.needSum || c.point >= 0 || c.format.startsWith(QLatin1Char('#')) || c.format.startsWith(QLatin1Char('0'));
}

}  // namespace

QString VouchListModel::displayText(int dataIndex, int col) const {
  return formattedText(col, cellText(dataIndex, col));
}

QString VouchListModel::formattedText(int col, const QString& text) const {
  if (col < 0 || col >= columnCount()) return {};
  return formatted(text, columns_[static_cast<std::size_t>(col)]);
}

// The low-level write: it does not check cellEditable and raises no form event, so code may use it
// on locked cells. The document is asked whether the field holds text only when the text is empty.
void VouchListModel::storeCell(int dataIndex, int col, const QString& text) {
  xml::Node row = rowNode(dataIndex);
  if (row.isNull() || col < 0 || col >= columnCount()) return;
  const QString& field = columns_[static_cast<std::size_t>(col)].field;
  writeCell(row, field, text, !text.isEmpty() || doc_.holdsText(field));
  if (columns_[static_cast<std::size_t>(col)].needSum) sumsDirty();
  const QModelIndex i = index(dataIndex, col);
  emit dataChanged(i, i);
  if (!sumsValid_) emitSumRow();
}

void VouchListModel::writeCell(xml::Node& row, const QString& field, const QString& text, bool holdsText) {
  // Only a text column holds the empty text; an emptied number or date cell
  // is null (no attribute), as the list's reader takes it.
  if (text.isEmpty() && !holdsText)
    row.removeAttribute(field);
  else
    row.setAttribute(field, text);
}

// Rekeys the cell state after rows were removed or reordered; newIndex gives the new row for each
// old one, or -1 for a row that is gone. With {0, -1, 1} the state of row 1 is dropped and that of
// row 2 moves to row 1.
void VouchListModel::remapCellState(const std::vector<int>& newIndex) {
  const auto moved = [&](quint64 key) {
    const auto row = static_cast<std::size_t>(key >> 32);
    return row < newIndex.size() ? newIndex[row] : -1;
  };
  QSet<quint64> cells;
  for (quint64 key : std::as_const(disabledCells_))
    if (const int to = moved(key); to >= 0) cells.insert(cellKey(to, static_cast<int>(key & 0xffffffffu)));
  disabledCells_ = std::move(cells);
  QHash<quint64, qint64> colors;
  for (auto it = backColors_.cbegin(); it != backColors_.cend(); ++it)
    if (const int to = moved(it.key()); to >= 0)
      colors.insert(cellKey(to, static_cast<int>(it.key() & 0xffffffffu)), it.value());
  backColors_ = std::move(colors);
}

// All indexes refer to the rows as they stand before the call, in any order; repeats and indexes
// out of range are skipped. Of five rows, {3, 1, 1, 99} removes two, makes newIndex {0, -1, 1, -1,
// 2} and returns 2.
int VouchListModel::removeDataRows(std::vector<int> dataIndexes) {
  std::vector<char> going(rows_.size(), 0);
  int count = 0;
  for (int i : dataIndexes)
    if (i >= 0 && i < dataRowCount() && !going[static_cast<std::size_t>(i)])
      going[static_cast<std::size_t>(i)] = 1, ++count;
  if (count == 0) return 0;
  // One reset covers the whole batch instead of a removal signal for each row; in return, views
  // lose their selection and current cell.
  beginResetModel();
  std::vector<xml::Node> kept;
  kept.reserve(rows_.size() - static_cast<std::size_t>(count));
  std::vector<int> newIndex(rows_.size(), -1);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (going[i]) {
      rows_[i].parentNode().removeChild(rows_[i]);
      continue;
    }
    newIndex[i] = static_cast<int>(kept.size());
    kept.push_back(rows_[i]);
  }
  rows_ = std::move(kept);
  remapCellState(newIndex);
  sumsDirty();
  endResetModel();
  return count;
}

// Pairs each row index with the text at the same place and stops at the shorter list. Like
// storeCell it raises no form event, but it signals once for the whole batch.
void VouchListModel::storeColumn(int col, const std::vector<int>& dataIndexes, const QStringList& texts) {
  if (col < 0 || col >= columnCount()) return;
  const GridColumn& c = columns_[static_cast<std::size_t>(col)];
  const bool holdsText = doc_.holdsText(c.field);
  const std::size_t n = std::min(dataIndexes.size(), static_cast<std::size_t>(texts.size()));
  // Starts as an empty range, so last is still -1 if every index was out of range, and nothing is
  // signalled.
  int first = dataRowCount();
  int last = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const int r = dataIndexes[i];
    if (r < 0 || r >= dataRowCount()) continue;
    writeCell(rows_[static_cast<std::size_t>(r)], c.field, texts[static_cast<qsizetype>(i)], holdsText);
    first = std::min(first, r);
    last = std::max(last, r);
  }
  if (last < 0) return;
  if (c.needSum) sumsDirty();
  // Covers the span from the lowest to the highest row written, so writing rows 2 and 9 also
  // repaints those between.
  emit dataChanged(index(first, col), index(last, col));
  emitSumRow();
}

// Puts one text in every data row. With no rows it must return early, since the signal below would
// have no last row to name.
void VouchListModel::storeColumn(int col, const QString& text) {
  if (col < 0 || col >= columnCount() || rows_.empty()) return;
  const GridColumn& c = columns_[static_cast<std::size_t>(col)];
  const bool holdsText = !text.isEmpty() || doc_.holdsText(c.field);
  for (xml::Node& row : rows_) writeCell(row, c.field, text, holdsText);
  if (c.needSum) sumsDirty();
  emit dataChanged(index(0, col), index(dataRowCount() - 1, col));
  emitSumRow();
}

// Compares stored texts exactly, not as formatted, and returns the rows in ascending order. Asking
// for an empty text also finds rows that lack the attribute.
std::vector<int> VouchListModel::rowsWhere(int col, const QStringList& values) const {
  std::vector<int> found;
  if (col < 0 || col >= columnCount() || values.isEmpty()) return found;
  const QSet<QString> wanted(values.cbegin(), values.cend());
  const QString& field = columns_[static_cast<std::size_t>(col)].field;
  for (int i = 0; i < dataRowCount(); ++i)
    if (wanted.contains(rows_[static_cast<std::size_t>(i)].getAttribute(field).value_or(QString()))) found.push_back(i);
  return found;
}

// Builds a lookup from stored text to row for matching many values in one pass; where a text
// repeats, the topmost row is kept. The row numbers hold only until rows are next added, removed
// or sorted.
QHash<QString, int> VouchListModel::rowsByText(int col) const {
  QHash<QString, int> byText;
  if (col < 0 || col >= columnCount()) return byText;
  byText.reserve(dataRowCount());
  const QString& field = columns_[static_cast<std::size_t>(col)].field;
  for (int i = 0; i < dataRowCount(); ++i) {
    QString text = rows_[static_cast<std::size_t>(i)].getAttribute(field).value_or(QString());
    if (!byText.contains(text)) byText.insert(std::move(text), i);
  }
  return byText;
}

// The path of an edit by the user: refused with false if the cell is locked, otherwise stored,
// reported and stored again. The old text must be read before the first store, which overwrites
// it.
bool VouchListModel::commitEdit(int dataIndex, int col, const QString& text, bool* keepFocus) {
  if (!cellEditable(dataIndex, col)) return false;
  QString oldValue = cellText(dataIndex, col);
  QString newValue = text;
  // The edit is in the row before the form hears of it, so that what the
  // handler reads from the grid or its document is the edited row.
  storeCell(dataIndex, col, newValue);
  bool keep = false;
  // The form counts header rows in its row numbers, so with headRows_ at 1, data row 0 is reported
  // as row 1.
  if (events_) events_->CellValueChanged(dataIndex + headRows_, col, newValue, oldValue, keep);
  // Writes newValue as it stands once the handler has returned, so that this value is the one the
  // row ends up with, even if the handler wrote the cell meanwhile.
  storeCell(dataIndex, col, newValue);
  keepFocus_ = keep;
  if (keepFocus) *keepFocus = keep;
  return true;
}

bool VouchListModel::ticked(int dataIndex) const { return isTickText(cellText(dataIndex, kTickColumn)); }

// raise separates a click by the user, which the form hears of through SelectClick, from a tick
// set by code; setData passes true.
void VouchListModel::setTicked(int dataIndex, bool on, bool raise) {
  if (rowNode(dataIndex).isNull()) return;
  storeCell(dataIndex, kTickColumn, on ? kYes : QString());
  if (raise && events_) events_->SelectClick(on);
}

// The form is asked first and can clear overwrite to keep the ticks as they are. Otherwise the
// nodes are written directly with one signal for the column, and no SelectClick is raised for the
// single rows.
void VouchListModel::setAllTicked(bool on) {
  bool overwrite = true;
  if (events_) events_->SelectAll(on, overwrite);
  if (!overwrite) return;
  for (xml::Node& row : rows_) row.setAttribute(kTickField, on ? kYes : QString());
  if (!rows_.empty()) emit dataChanged(index(0, kTickColumn), index(dataRowCount() - 1, kTickColumn));
}

// The tick column is excluded because it changes through its check state, not through an editor.
// Elsewhere the column must be revisable and not disabled, and the cell itself not disabled.
bool VouchListModel::cellEditable(int dataIndex, int col) const {
  if (dataIndex < 0 || dataIndex >= dataRowCount() || col <= kTickColumn || col >= columnCount()) return false;
  const GridColumn& c = columns_[static_cast<std::size_t>(col)];
  return c.revisable && !c.disabled && !disabledCells_.contains(cellKey(dataIndex, col));
}

void VouchListModel::setCellDisabled(int dataIndex, int col, bool disabled) {
  if (disabled)
    disabledCells_.insert(cellKey(dataIndex, col));
  else
    disabledCells_.remove(cellKey(dataIndex, col));
}

// A negative value removes the colour, matching the -1 that cellBackColor returns for a cell
// without one; 0 is a real colour, black.
void VouchListModel::setCellBackColor(int dataIndex, int col, qint64 rgb) {
  if (dataIndex < 0 || dataIndex >= dataRowCount() || col < 0 || col >= columnCount()) return;  // header rows have none
  if (rgb < 0)
    backColors_.remove(cellKey(dataIndex, col));
  else
    backColors_.insert(cellKey(dataIndex, col), rgb);
  const QModelIndex i = index(dataIndex, col);
  emit dataChanged(i, i, {Qt::BackgroundRole});
}

qint64 VouchListModel::cellBackColor(int dataIndex, int col) const {
  return backColors_.value(cellKey(dataIndex, col), -1);
}

void VouchListModel::setSumShown(bool shown) {
  // Without this check a repeated call would announce a row being added or removed while the row
  // count stays the same.
  if (shown == sumShown_) return;
  if (shown) {
    beginInsertRows({}, dataRowCount(), dataRowCount());
    // The flag changes between the begin and end calls because rowCount depends on it, and views
    // expect the count to change exactly there.
    sumShown_ = true;
    endInsertRows();
  } else {
    beginRemoveRows({}, dataRowCount(), dataRowCount());
    sumShown_ = false;
    endRemoveRows();
  }
}

// Keeps one entry per column, so that sums_ can be indexed by column number; columns without
// needSum stay at 0. Missing or non-numeric cells are left out of the sum.
void VouchListModel::recalcSums() {
  sums_.assign(columns_.size(), 0.0);
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (!columns_[c].needSum) continue;
    const QString& field = columns_[c].field;
    double sum = 0;
    for (const xml::Node& row : rows_) {
      const std::optional<QString> v = row.getAttribute(field);
      if (v && values::isNumeric(*v)) sum += values::readNumber(*v);
    }
    sums_[c] = sum;
  }
  sumsValid_ = true;
}

// Recalculates on demand, so a run of edits costs one pass over the rows at the next read instead
// of one per edit. The cast is there because this const reader fills the cached sums.
double VouchListModel::columnSum(int col) const {
  if (!sumsValid_) const_cast<VouchListModel*>(this)->recalcSums();
  if (col < 0 || col >= static_cast<int>(sums_.size())) return 0;
  return sums_[static_cast<std::size_t>(col)];
}

void VouchListModel::emitSumRow() {
  if (!sumShown_ || columnCount() == 0) return;
  emit dataChanged(index(dataRowCount(), 0), index(dataRowCount(), columnCount() - 1));
}

// A valid parent gets 0 because a table's cells have no children; the sum line counts as a row
// here but not in dataRowCount().
int VouchListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : dataRowCount() + (sumShown_ ? 1 : 0);
}

int VouchListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

namespace {

// The sum line's caption in the login's language; a grid shown before the
// host has installed its helper captions it in simplified Chinese.
QString sumCaption() {
  try {
    return hostapi::hostHelper().GetString(QStringLiteral("Vela.ST.Default.00418"));
  } catch (const std::logic_error&) {
    return QStringLiteral("合计");
  }
}

}  // namespace

QVariant VouchListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int r = index.row();
  const int c = index.column();
  const GridColumn& column = columns_[static_cast<std::size_t>(c)];
  // Handled before the roles below, as the sum line has no node behind it and its row number lies
  // just past the end of rows_.
  if (sumShown_ && r == dataRowCount()) {
    if (role == Qt::DisplayRole) {
      if (c == kTickColumn) return sumCaption();
      if (!column.needSum) return {};
      return formatted(values::format(columnSum(c), QString()), column);
    }
    if (role == Qt::BackgroundRole) return QBrush(QColor(0xf0, 0xf0, 0xd8));
    if (role == Qt::TextAlignmentRole && c != kTickColumn) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  switch (role) {
    case Qt::DisplayRole:
      // The tick column shows a check box only; its stored text is still available through the
      // edit role.
      return c == kTickColumn ? QVariant() : QVariant(displayText(r, c));
    case Qt::EditRole:
      return cellText(r, c);
    case Qt::CheckStateRole:
      if (c == kTickColumn) return ticked(r) ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::BackgroundRole: {
      const qint64 rgb = cellBackColor(r, c);
      // The number is read as red, green, blue from the high byte down, so 0xff0000 is red.
      if (rgb >= 0) return QBrush(QColor(QRgb(rgb)));
      return {};
    }
    case Qt::TextAlignmentRole:
      // Quantities right, codes left, even where a code is all digits.
      if (isNumberColumn(column)) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

// Columns without a caption show their field name. Row headers count from 1, so data row 0 is
// labelled 1, and the sum line's label is blank.
QVariant VouchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    const GridColumn& c = columns_[static_cast<std::size_t>(section)];
    return c.caption.isEmpty() ? c.field : c.caption;
  }
  if (sumShown_ && section == dataRowCount()) return QString();
  return section + 1;
}

Qt::ItemFlags VouchListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The sum line is enabled but can be neither selected, ticked nor edited.
  if (sumShown_ && index.row() == dataRowCount()) return Qt::ItemIsEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kTickColumn) f |= Qt::ItemIsUserCheckable;
  if (cellEditable(index.row(), index.column())) f |= Qt::ItemIsEditable;
  return f;
}

// Sorts by stored text, then brings rows_, the document, the cell state and the views' persistent
// indexes into the new order together; leaving one out would tie it to the wrong rows.
void VouchListModel::sort(int col, Qt::SortOrder order) {
  if (col < 0 || col >= columnCount()) return;
  if (rows_.empty()) {
    // Rows loaded later stand as loaded; the order is still the clerk's choice.
    sortColumn_ = col;
    sortOrder_ = order;
    return;
  }
  const bool ascending = order == Qt::AscendingOrder;
  // Raised before the keys are collected, so cell values the handler changes count in this sort.
  if (events_) events_->BeforeSort(col, ascending);
  const QString& field = columns_[static_cast<std::size_t>(col)].field;
  struct Keyed {
    QString text;
    double number;
    bool numeric;
    int from;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(rows_.size());
  for (int i = 0; i < dataRowCount(); ++i) {
    QString t = rows_[static_cast<std::size_t>(i)].getAttribute(field).value_or(QString());
    // Empty cells count as texts and so come after the numbers: 10, 9, A1 and an empty cell sort
    // ascending as 9, 10, empty, A1, and descending as A1, empty, 10, 9.
    const bool numeric = !t.isEmpty() && values::isNumeric(t);
    keyed.push_back({t, numeric ? values::readNumber(t) : 0.0, numeric, i});
  }
  // Numbers before texts, numbers by value, texts by their characters.
  const auto less = [](const Keyed& a, const Keyed& b) {
    if (a.numeric != b.numeric) return a.numeric;
    if (a.numeric) return a.number < b.number;
    return a.text < b.text;
  };
  // Descending swaps the arguments instead of reversing the result, so rows with equal keys keep
  // their present order in both directions.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [&](const Keyed& a, const Keyed& b) { return ascending ? less(a, b) : less(b, a); });
  emit layoutAboutToBeChanged();
  std::vector<xml::Node> sorted;
  sorted.reserve(rows_.size());
  std::vector<int> newIndex(rows_.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    sorted.push_back(rows_[static_cast<std::size_t>(keyed[i].from)]);
    // The inverse of the sorted list: if old row 2 comes first, newIndex[2] is 0. The cell state
    // and the persistent indexes are both moved by it.
    newIndex[static_cast<std::size_t>(keyed[i].from)] = static_cast<int>(i);
  }
  // The document follows the grid's order, so that what the grid hands out
  // is in the order the clerk sees.
  for (const xml::Node& row : sorted) row.parentNode().appendChild(row);
  rows_ = std::move(sorted);
  remapCellState(newIndex);
  sortColumn_ = col;
  sortOrder_ = order;
  // Selections and the current cell are held as persistent indexes, so they must be pointed at the
  // rows' new places before layoutChanged. An index on the sum line stays, since the row count is
  // the same.
  QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  for (const QModelIndex& i : from)
    to << (i.row() < dataRowCount() ? index(newIndex[static_cast<std::size_t>(i.row())], i.column()) : i);
  changePersistentIndexList(from, to);
  emit layoutChanged();
  if (events_) events_->AfterSort(col, ascending);
}

// Where views write. The sum line is refused, a change of the tick's check state goes to setTicked
// as a user's click, and an edit goes to commitEdit, which may still refuse it. The handler's wish
// to keep the focus is then found only in keepFocus_.
bool VouchListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= dataRowCount()) return false;
  if (index.column() == kTickColumn && role == Qt::CheckStateRole) {
    setTicked(index.row(), value.toInt() == Qt::Checked, true);
    return true;
  }
  if (role != Qt::EditRole) return false;
  return commitEdit(index.row(), index.column(), value.toString());
}

}  // namespace host
