#pragma once
// The table model behind the voucher-list grid: one list document, its data
// rows held in a vector (grid row r is vector item r - 1), so that every cell
// lookup, count and edit is O(1) whatever the size of the list. The tick
// column is `selcol`; with the sum line shown it is the model's last row and
// never a row of the document.

#include "common/listdoc/listdoc.h"
#include "hostapi/vouch_list.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

namespace host {

struct GridColumn {
  QString field;
  QString caption;
  QString group;  // the upper header row's caption (grids with two header rows)
  int width = 80;
  bool visible = true;
  bool needSum = false;
  QString format;  // picture for values::format; empty: as stored
  int point = -1;  // decimal places; -1: not set
  bool revisable = true;
  bool disabled = false;  // the whole column refuses edits
};

// The width a column is shown at: the column set's width, widened to what its
// caption and values need, but by content to no more than 40% of the view's
// width (a view not yet laid out, width 0 or less, sets no bound).
int fittedColumnWidth(int setWidth, int contentWidth, int viewWidth);

class VouchListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kTickColumn = 0;
  static inline const QString kTickField = QStringLiteral("selcol");

  explicit VouchListModel(QObject* parent = nullptr);

  void setEvents(hostapi::VouchListEvents* events) { events_ = events; }
  hostapi::VouchListEvents* events() const { return events_; }

  // Header rows above the data rows: 1, or 2 with the column groups above
  // the captions. Grid row r is data row r - headRows().
  int headRows() const { return headRows_; }
  void setHeadRows(int rows) { headRows_ = rows; }

  // Columns.
  void setColumns(std::vector<GridColumn> columns);
  const std::vector<GridColumn>& columns() const { return columns_; }
  GridColumn* column(int col);
  int columnOf(const QString& field) const;  // -1 when none
  void setFormat(const QString& field, const QString& format);
  void setPoint(const QString& field, int decimals);
  void refreshFormats();

  // Rows.
  void setDocument(const listdoc::ListDoc& document);
  const listdoc::ListDoc& document() const { return doc_; }
  int dataRowCount() const { return static_cast<int>(rows_.size()); }
  xml::Node rowNode(int dataIndex) const;  // 0-based; null outside
  void insertRows(int dataIndex, const std::vector<std::vector<xml::Attribute>>& values);
  void removeDataRow(int dataIndex);
  bool replaceRow(int dataIndex, const std::vector<xml::Attribute>& values);
  // Many rows at once, each in one pass over the rows with one notice to
  // the views (never one per row). Removes the listed data rows (0-based, any
  // order; repeats and rows outside passed over) and answers how many went.
  int removeDataRows(std::vector<int> dataIndexes);
  // Stores texts[i] into column col of data row dataIndexes[i] (items past
  // the shorter list, and rows outside, passed over), or one text into every
  // data row; as storeCell, without events.
  void storeColumn(int col, const std::vector<int>& dataIndexes, const QStringList& texts);
  void storeColumn(int col, const QString& text);
  // The data rows (0-based, in order) whose text in the column is exactly
  // one of the values; and each text of the column with the first data row
  // that holds it.
  std::vector<int> rowsWhere(int col, const QStringList& values) const;
  QHash<QString, int> rowsByText(int col) const;

  // The order the rows were last sorted in by sort(): column -1 when they
  // stand as loaded. Loading or adding rows forgets it.
  int sortColumn() const { return sortColumn_; }
  Qt::SortOrder sortOrder() const { return sortOrder_; }
  void forgetSort() { sortColumn_ = -1; }

  // Cells by data row (0-based) and grid column.
  QString cellText(int dataIndex, int col) const;               // as stored
  QString displayText(int dataIndex, int col) const;            // formatted
  QString formattedText(int col, const QString& text) const;    // how the column shows a text
  void storeCell(int dataIndex, int col, const QString& text);  // no event
  // A committed edit: stores the text, raises CellValueChanged, then stores
  // the handler's answer. False when the cell may not be edited.
  bool commitEdit(int dataIndex, int col, const QString& text, bool* keepFocus = nullptr);
  // Whether the last committed edit's handler asked to keep the cursor in
  // the cell (read once).
  bool takeKeepFocus() { return std::exchange(keepFocus_, false); }
  bool ticked(int dataIndex) const;
  void setTicked(int dataIndex, bool ticked, bool raise);
  void setAllTicked(bool ticked);
  bool cellEditable(int dataIndex, int col) const;
  void setCellDisabled(int dataIndex, int col, bool disabled);
  void setCellBackColor(int dataIndex, int col, qint64 rgb);
  qint64 cellBackColor(int dataIndex, int col) const;

  // The sum line.
  void setSumShown(bool shown);
  bool sumShown() const { return sumShown_; }
  double columnSum(int col) const;
  void recalcSums();

  // QAbstractTableModel.
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // Orders the data rows (and the document's rows with them) by a column:
  // numbers by value before texts; raises BeforeSort and AfterSort.
  void sort(int column, Qt::SortOrder order) override;

 private:
  static quint64 cellKey(int dataIndex, int col) { return (quint64(quint32(dataIndex)) << 32) | quint32(col); }
  void sumsDirty() { sumsValid_ = false; }
  void emitSumRow();
  // Column-wise keys of per-cell state follow a row when rows move.
  void shiftCellState(int fromDataIndex, int delta);
  // Per-cell state follows its row to a new index (-1: the row went).
  void remapCellState(const std::vector<int>& newIndex);
  // Writes a cell's text into its row as storeCell does; `text` says
  // whether the column holds texts (so that an emptied cell is "" rather
  // than null).
  static void writeCell(xml::Node& row, const QString& field, const QString& text, bool holdsText);

  hostapi::VouchListEvents* events_ = nullptr;
  listdoc::ListDoc doc_;
  std::vector<xml::Node> rows_;
  std::vector<GridColumn> columns_;
  QHash<QString, int> columnByField_;  // lower-case field -> column
  QSet<quint64> disabledCells_;
  QHash<quint64, qint64> backColors_;
  int headRows_ = 1;
  bool sumShown_ = false;
  bool keepFocus_ = false;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  mutable bool sumsValid_ = false;
  mutable std::vector<double> sums_;
};

}  // namespace host
