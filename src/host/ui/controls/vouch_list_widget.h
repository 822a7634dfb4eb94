#pragma once
// The voucher-list grid as a Qt widget: a table view over VouchListModel.

#include "host/ui/controls/vouch_list_model.h"
#include "hostapi/vouch_list.h"

#include <QTableView>

class QPrinter;

namespace host {

class VouchListWidget : public QTableView, public hostapi::VouchList, private hostapi::VouchListBody {
  Q_OBJECT
 public:
  explicit VouchListWidget(QWidget* parent = nullptr);

  VouchListModel& model() { return model_; }
  // A cell editor is open.
  bool isEditing() const { return state() == QAbstractItemView::EditingState; }

  // hostapi::VouchList
  QWidget* widget() override { return this; }
  void setEvents(hostapi::VouchListEvents* events) override { model_.setEvents(events); }
  void InitHead(const QString& colSetXml) override;
  void SetListDom(const xml::DomDocument& listDocument) override;
  void SetVchLstRst(db::Recordset* recordset) override;
  xml::DomDocument GetListDom(bool bSelect) const override;
  xml::DomDocument GetBodyLine(int row) const override;
  QVariant AddLine(int row, const xml::DomDocument& rows) override;
  QVariant UpdateLine(int row, const xml::DomDocument& line) override;
  void RemoveItem(int row) override;
  int rows() const override { return model_.dataRowCount() + model_.headRows(); }
  int FixedRows() const override { return model_.headRows(); }
  int Row() const override { return row_; }
  void setRow(int row) override;
  int col() const override { return col_; }
  void setCol(int col) override;
  int TopRow() const override;
  void setTopRow(int row) override;
  int RecordCount() const override { return recordCount_; }
  void setRecordCount(int count) override { recordCount_ = count; }
  QString TextMatrix(int row, int col) const override;
  QString TextMatrix(int row, const QString& key) const override;
  void setTextMatrix(int row, int col, const QString& text) override;
  void setTextMatrix(int row, const QString& key, const QString& text) override;
  int cols() const override { return model_.columnCount(); }
  int GetColIndex(const QString& name) const override { return model_.columnOf(name); }
  int GridColIndex(const QString& name) const override { return model_.columnOf(name); }
  QString GetColName(int col) const override;
  int ColWidth(int col) const override;
  int FieldCount() const override { return model_.columnCount(); }
  QString FieldName(int field) const override { return GetColName(field - 1); }
  void DisableTextMatrix(bool disable, int col, int row) override;
  void SetFieldRevisable(int index, bool enabled) override;
  bool isCellEditable(int row, int col) const override { return model_.cellEditable(dataIndex(row), col); }
  hostapi::VouchListBody& GetGridBody() override { return *this; }
  bool Locate(bool interactive, const QString& text = QString()) override;
  bool VchLstPrintToFile(const QString& path = QString()) override;
  void SetPrintOtherInfo(const QString& footer) override { footer_ = footer; }
  QString PrintOtherInfo() const override { return footer_; }
  void SetPrintFormat(const QString& layout) override;
  QString PrintFormat() const override { return printFormat_; }
  void VchLstPreview() override;
  void VchLstPrint() override;
  QString PrintSettings() const override { return printSettings_; }
  bool browseCell(int row, int col) override;
  int SumStyle() const override { return sumStyle_; }
  void setSumStyle(int style) override;
  void CalcSum() override;
  double columnSum(int col) const override { return model_.columnSum(col); }
  void ShowBatchModify() override;
  void setLoginObj(hostapi::VelaLogin* login) override { login_ = login; }
  QString LocalID() const override { return localId_; }
  void setLocalID(const QString& languageId) override { localId_ = languageId; }
  void SetFormatString(const QString& column, const QString& format) override { model_.setFormat(column, format); }
  int ColPoint(const QString& column) const override;
  void setColPoint(const QString& column, int decimals) override { model_.setPoint(column, decimals); }
  void DoFormat() override;
  int firstVisibleRow() const override { return TopRow(); }
  int headerOffset() const override;
  void clearMarks() override { clearSelection(); }
  void setDisplayOption(int option) override { displayOption_ = option; }
  bool isTicked(int row) const override { return model_.ticked(dataIndex(row)); }
  void setTicked(int row, bool ticked) override { model_.setTicked(dataIndex(row), ticked, true); }
  void selectAll(bool selected) override { model_.setAllTicked(selected); }
  void LockCell(bool lock, const QString& colKey, int row) override;
  void setRows(int count) override;
  int RemoveRows(std::vector<int> dataRows) override;
  void SetColumnText(const QString& colKey, const QString& text) override;
  void SetCellTexts(const QString& colKey, const std::vector<int>& dataRows, const QStringList& texts) override;
  std::vector<int> RowsWhere(const QString& colKey, const QStringList& values) const override;
  QHash<QString, int> RowsByKey(const QString& colKey) const override;
  void Refresh() override;
  int LoadMode() const override { return loadMode_; }
  void setLoadMode(int mode) override { loadMode_ = mode; }
  QString SortString() const override;
  void setSortString(const QString& sort) override;
  void EndInput() override;

  // The text of the list as the export writes it: captions, then one line a
  // data row, shown columns only, tab-separated.
  QString exportText() const;
  // The list as HTML for printing: a table of the shown columns, the sum line
  // and the footer given by SetPrintOtherInfo.
  QString printHtml() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  // hostapi::VouchListBody: the same rows and columns, the header rows first.
  void AddItem(const QString& tabbedTexts, int index = -1) override;
  int rowHeight(int row) const override;
  void setRowHeight(int row, int height) override;
  bool Enabled() const override { return isEnabled(); }
  void setEnabled(bool enabled) override { QTableView::setEnabled(enabled); }
  void setCellBackColor(int row, int col, qint64 rgb) override { model_.setCellBackColor(dataIndex(row), col, rgb); }
  qint64 CellBackColor(int row, int col) const override { return model_.cellBackColor(dataIndex(row), col); }

  // A grid row's data row (0-based) and back.
  int dataIndex(int row) const { return row - model_.headRows(); }
  int gridRow(int dataIndex) const { return dataIndex + model_.headRows(); }

  class CellDelegate;
  friend class CellDelegate;

  hostapi::VouchListEvents* events() const { return model_.events(); }
  // Shows and hides the columns as the column set says and sizes them to
  // their captions and the loaded rows (fittedColumnWidth).
  void applyColumnWidths();
  // Measures the captions and the data rows first..last (0-based; the sum
  // line too when shown); `reset` starts from the captions alone, otherwise
  // a column only grows. Then sizes the columns whose needs changed.
  void fitColumns(int first, int last, bool reset);
  void placeColumn(int col);
  // The printer takes the grid's settings; after the clerk's dialog the
  // settings are read back and, when they changed, reported.
  void applyPrintSettings(QPrinter& printer) const;
  void takePrintSettings(const QPrinter& printer);
  // Makes `row` the grid's row; the clerk's moves (byClerk) to another data
  // row raise CurrentRowChanged.
  void moveRow(int row, bool byClerk);
  // The heading's sort mark as the model's order says.
  void showSortOrder();

  VouchListModel model_;
  int row_ = 0;
  int col_ = 0;
  int recordCount_ = 0;
  int sumStyle_ = 0;
  int displayOption_ = 0;
  int loadMode_ = 1;
  bool movingByCode_ = false;  // setRow and its kin move the current cell
  QString localId_ = QStringLiteral("zh-CN");
  QString footer_;
  QString colSetKey_;  // cKey of the column set given to InitHead
  QString printSettings_;
  // The print layout as set, and read: the title and the columns in order.
  QString printFormat_;
  struct PrintColumn {
    QString key;
    QString caption;
    int width = 0;
  };
  QString printTitle_;
  std::vector<PrintColumn> printColumns_;  // "orientation=...;paper=...;printer=..."
  QString lastLocate_;
  hostapi::VelaLogin* login_ = nullptr;
  std::vector<int> contentWidths_;  // per column: what caption and values need
  std::vector<int> placedWidths_;   // per column: the width last given; the clerk's own stays
};

}  // namespace host
