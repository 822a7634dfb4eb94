#pragma once
// The host's voucher-list grid ("VelaVouchList.VouchList"): a list of rows of
// one list document shown as a grid. Its first FixedRows() rows are header
// rows, data rows are FixedRows() to rows() - 1: one header row (the
// captions) as a rule, two when its column set groups the columns (the
// groups above, the captions below). Where a member below speaks of data
// rows from 1, it means from FixedRows(). Column 0 is the tick column that
// shows and sets `selcol`. With
// SumStyle 2 the grid shows a sum line of its own under the data rows; that
// line is never a data row (rows() does not count it, GetListDom leaves it out).
//
// Events whose arguments carry the hosting form's answer are calls on a
// VouchListEvents listener with references. A component creates a grid with
// hostapi::createVouchList(); the host installs the factory at start.

#include "hostapi/control_factory.h"
#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <QHash>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace hostapi {

class VelaLogin;

// The notifications of the grid. Every member has an empty default, so a form
// overrides only what it listens to.
class VouchListEvents {
 public:
  virtual ~VouchListEvents() = default;
  virtual void Click() {}
  virtual void DblClick() {}
  virtual void MouseDown(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseUp(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}
  virtual void KeyDown(int& /*keyCode*/, int /*shift*/) {}
  virtual void KeyPress(int& /*keyAscii*/) {}
  virtual void KeyUp(int& /*keyCode*/, int /*shift*/) {}
  virtual void Scroll() {}
  virtual void Resize() {}
  virtual void GotFocus() {}
  virtual void LostFocus() {}
  // Something was dropped on the grid at (x, y), in the grid's pixels;
  // source is the widget it was dragged from (nullptr when it came from
  // outside the program). The handler may replace it; the grid keeps nothing.
  virtual void DragDrop(QObject*& /*source*/, int /*x*/, int /*y*/) {}
  // The grid is about to lose the focus; Cancel = true keeps it.
  virtual void Validate(bool& /*cancel*/) {}
  // A row's tick changed (raised after `selcol` was written).
  virtual void SelectClick(bool /*selected*/) {}
  // A cell edit was committed: the row already holds the edited text while
  // this runs; afterwards the grid stores newValue (the handler may change
  // it, or set it back to oldValue to refuse the edit). keepFocus = true
  // leaves the cursor in the cell.
  virtual void CellValueChanged(int /*row*/, int /*col*/, QString& /*newValue*/, QString& /*oldValue*/,
                                bool& /*keepFocus*/) {}
  // The clerk asked for a reference on an editable cell (the "..." of its
  // editor, or F4 on the cell): retValue starts empty; a non-empty answer is
  // committed into the cell at (row, col) as answered, as a typed edit is
  // (CellValueChanged follows).
  virtual void Browse(QString& /*retValue*/, int& /*row*/, int& /*col*/) {}
  // An editor opens on a cell: choices the handler fills make it a drop-down
  // list of them (the clerk may still type); none leave it a text box.
  virtual void FillList(int /*row*/, int /*col*/, QStringList& /*choices*/) {}
  // The clerk changed the print settings in the grid's print or preview
  // dialog: local is the grid's new settings as "name=value;" text
  // (orientation, paper, printer), module the key of the column set the grid
  // was set up with, under which the settings are kept.
  virtual void PrintSettingsChanged(const QString& /*local*/, const QString& /*module*/) {}
  virtual void BeforeSort(int /*col*/, bool /*ascending*/) {}
  virtual void AfterSort(int /*col*/, bool /*ascending*/) {}
  // Batch modification: the item XML may be rewritten by the handler.
  virtual void BatchModify(QString& /*itemXml*/) {}
  virtual void AllowBatchModify(bool& /*canModify*/, int /*row*/, const QString& /*colKey*/) {}
  // The reference button of the batch-modify dialog, offered for a column
  // the handler marked with reftype "ref": retValue starts as the dialog's
  // value and takes what the clerk chose (left as it is when nothing was).
  // No row is touched: the dialog's value reaches the rows as their edits.
  virtual void BatchModifyBrowse(QString& /*retValue*/, const QString& /*colKey*/) {}
  // The tick of every row is about to be set to `selected`; isOverWrite =
  // false leaves the rows as they are.
  virtual void SelectAll(bool /*selected*/, bool& /*isOverWrite*/) {}
  // The clerk moved the current cell to another data row (a click, a key, a
  // tick box): raised after Row() tells the new row. A form that sets Row()
  // itself hears nothing, and runs its own handling when it wants it.
  virtual void CurrentRowChanged() {}
};

// Several listeners of one grid, each told of every event in the order they
// were added (a grid reports to one listener). Not owned.
class VouchListEventFan final : public VouchListEvents {
 public:
  void add(VouchListEvents* events) { listeners_.push_back(events); }

  void Click() override {
    each([](VouchListEvents& e) { e.Click(); });
  }
  void DblClick() override {
    each([](VouchListEvents& e) { e.DblClick(); });
  }
  void MouseDown(int b, int s, int x, int y) override {
    each([&](VouchListEvents& e) { e.MouseDown(b, s, x, y); });
  }
  void MouseUp(int b, int s, int x, int y) override {
    each([&](VouchListEvents& e) { e.MouseUp(b, s, x, y); });
  }
  void KeyDown(int& keyCode, int shift) override {
    each([&](VouchListEvents& e) { e.KeyDown(keyCode, shift); });
  }
  void KeyPress(int& keyAscii) override {
    each([&](VouchListEvents& e) { e.KeyPress(keyAscii); });
  }
  void KeyUp(int& keyCode, int shift) override {
    each([&](VouchListEvents& e) { e.KeyUp(keyCode, shift); });
  }
  void Scroll() override {
    each([](VouchListEvents& e) { e.Scroll(); });
  }
  void Resize() override {
    each([](VouchListEvents& e) { e.Resize(); });
  }
  void GotFocus() override {
    each([](VouchListEvents& e) { e.GotFocus(); });
  }
  void LostFocus() override {
    each([](VouchListEvents& e) { e.LostFocus(); });
  }
  void DragDrop(QObject*& source, int x, int y) override {
    each([&](VouchListEvents& e) { e.DragDrop(source, x, y); });
  }
  void Validate(bool& cancel) override {
    each([&](VouchListEvents& e) { e.Validate(cancel); });
  }
  void SelectClick(bool selected) override {
    each([&](VouchListEvents& e) { e.SelectClick(selected); });
  }
  void CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& keepFocus) override {
    each([&](VouchListEvents& e) { e.CellValueChanged(row, col, newValue, oldValue, keepFocus); });
  }
  void Browse(QString& retValue, int& row, int& col) override {
    each([&](VouchListEvents& e) { e.Browse(retValue, row, col); });
  }
  void FillList(int row, int col, QStringList& choices) override {
    each([&](VouchListEvents& e) { e.FillList(row, col, choices); });
  }
  void PrintSettingsChanged(const QString& local, const QString& module) override {
    each([&](VouchListEvents& e) { e.PrintSettingsChanged(local, module); });
  }
  void BeforeSort(int col, bool ascending) override {
    each([&](VouchListEvents& e) { e.BeforeSort(col, ascending); });
  }
  void AfterSort(int col, bool ascending) override {
    each([&](VouchListEvents& e) { e.AfterSort(col, ascending); });
  }
  void BatchModify(QString& itemXml) override {
    each([&](VouchListEvents& e) { e.BatchModify(itemXml); });
  }
  void AllowBatchModify(bool& canModify, int row, const QString& colKey) override {
    each([&](VouchListEvents& e) { e.AllowBatchModify(canModify, row, colKey); });
  }
  void BatchModifyBrowse(QString& retValue, const QString& colKey) override {
    each([&](VouchListEvents& e) { e.BatchModifyBrowse(retValue, colKey); });
  }
  void SelectAll(bool selected, bool& isOverWrite) override {
    each([&](VouchListEvents& e) { e.SelectAll(selected, isOverWrite); });
  }
  void CurrentRowChanged() override {
    each([](VouchListEvents& e) { e.CurrentRowChanged(); });
  }

 private:
  template <class F>
  void each(F&& f) {
    for (VouchListEvents* e : listeners_) f(*e);
  }
  std::vector<VouchListEvents*> listeners_;
};

// The inner grid (GetGridBody): the same rows as the grid, header rows first;
// the sum line is not a row.
class VouchListBody {
 public:
  virtual ~VouchListBody() = default;
  virtual int rows() const = 0;
  virtual int cols() const = 0;
  virtual int FixedRows() const = 0;
  virtual QString TextMatrix(int row, int col) const = 0;
  virtual void setTextMatrix(int row, int col, const QString& text) = 0;
  // Adds a row from tab-separated cell texts (column 0 first) before `index`
  // (at the end when index is -1).
  virtual void AddItem(const QString& tabbedTexts, int index = -1) = 0;
  virtual void RemoveItem(int row) = 0;
  virtual int rowHeight(int row) const = 0;
  virtual void setRowHeight(int row, int height) = 0;
  virtual bool Enabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  // Background of one cell as 0xRRGGBB; -1 restores the default.
  virtual void setCellBackColor(int row, int col, qint64 rgb) = 0;
  virtual qint64 CellBackColor(int row, int col) const = 0;
};

class VouchList {
 public:
  virtual ~VouchList() = default;

  virtual QWidget* widget() = 0;
  virtual void setEvents(VouchListEvents* events) = 0;  // not owned; nullptr: none

  // Columns from a column-set document (VelaColSet/Data/ColSet with cFld,
  // iColPos, cCaption, iWidth, bVisible, bNeedSum, cFormat, and cGroup).
  // A document in which a column carries cGroup gives the grid two header
  // rows: row 0 the groups (cGroup, "" where a column has none), row 1 the
  // captions; neighbouring columns of one group share its heading. Throws
  // std::runtime_error when the text is not such a document.
  virtual void InitHead(const QString& colSetXml) = 0;

  // Rows. SetListDom shares the document (edits in the grid are edits of it);
  // SetVchLstRst(nullptr) empties the grid.
  virtual void SetListDom(const xml::DomDocument& listDocument) = 0;
  virtual void SetVchLstRst(db::Recordset* recordset) = 0;
  // A new document of all rows, or of the ticked rows when bSelect is true.
  virtual xml::DomDocument GetListDom(bool bSelect) const = 0;
  // One data row as a list document; throws std::out_of_range outside 1..rows()-1.
  virtual xml::DomDocument GetBodyLine(int row) const = 0;
  // Inserts the rows of `rows` before data row `row` (appends when row is
  // rows() or beyond); answers the number of rows added.
  virtual QVariant AddLine(int row, const xml::DomDocument& rows) = 0;
  // Writes the first row of `line` over data row `row`: its attributes
  // replace the row's. Answers true, or false outside the data rows.
  virtual QVariant UpdateLine(int row, const xml::DomDocument& line) = 0;
  virtual void RemoveItem(int row) = 0;

  virtual int rows() const = 0;
  // The header rows above the data rows (1, or 2 with column groups).
  virtual int FixedRows() const { return 1; }
  virtual int Row() const = 0;
  virtual void setRow(int row) = 0;
  virtual int col() const = 0;
  virtual void setCol(int col) = 0;
  virtual int TopRow() const = 0;
  virtual void setTopRow(int row) = 0;
  virtual int RecordCount() const = 0;
  virtual void setRecordCount(int count) = 0;
  virtual QString TextMatrix(int row, int col) const = 0;
  virtual QString TextMatrix(int row, const QString& key) const = 0;
  virtual void setTextMatrix(int row, int col, const QString& text) = 0;
  virtual void setTextMatrix(int row, const QString& key, const QString& text) = 0;

  virtual int cols() const = 0;
  // Column number of a field (without regard to case); GetColIndex and
  // GridColIndex answer -1 when the grid has no such column.
  virtual int GetColIndex(const QString& name) const = 0;
  virtual int GridColIndex(const QString& name) const = 0;
  virtual QString GetColName(int col) const = 0;  // "" outside the columns
  // The width the column set gives a column in pixels; 0 for a hidden
  // column and outside the columns.
  virtual int ColWidth(int /*col*/) const { return 0; }
  virtual int FieldCount() const = 0;
  virtual QString FieldName(int field) const = 0;  // FieldItem(field).FieldName, fields from 1
  // A cell (row > 0) or a whole column (row <= 0) refuses edits while disabled.
  virtual void DisableTextMatrix(bool disable, int col, int row) = 0;
  // Field `index` (from 1) may be edited or not.
  virtual void SetFieldRevisable(int index, bool enabled) = 0;
  virtual bool isCellEditable(int row, int col) const = 0;

  virtual VouchListBody& GetGridBody() = 0;

  // Moves to the next cell whose text contains the text asked for (with
  // interactive = true the clerk is asked through the host's input box).
  virtual bool Locate(bool interactive, const QString& text = QString()) = 0;
  // The shown columns as tab-separated text to a file the clerk chooses (or
  // `path`); false when nothing was written.
  virtual bool VchLstPrintToFile(const QString& path = QString()) = 0;
  // The print footer: "<表尾>" then "<字段>text</字段>" items, "</表尾>";
  // printed as one line under the rows.
  virtual void SetPrintOtherInfo(const QString& footer) = 0;
  // The print layout, the grid's own text: <PrintFormat title="..."> with
  // <Column key="field" caption="..." width="pixels"/> in print order. A
  // print or preview then shows the title and those columns (fields the
  // grid does not have passed over); "" prints the shown columns. Throws
  // std::runtime_error for a text that is no such layout, leaving the one
  // there was.
  virtual void SetPrintFormat(const QString& /*layout*/) {
    throw std::runtime_error("This grid takes no print layout.");
  }
  virtual QString PrintFormat() const { return {}; }
  virtual QString PrintOtherInfo() const { return {}; }
  virtual void VchLstPreview() = 0;
  virtual void VchLstPrint() = 0;
  // The grid's print settings as PrintSettingsChanged reports them (empty
  // before the first print or preview, and in a grid that keeps none).
  virtual QString PrintSettings() const { return {}; }

  // What the clerk does: asks for a reference on a data cell (as F4 or the
  // "..." of the cell's editor do). False when the cell is not an editable
  // data cell, or the grid offers no references; otherwise Browse was raised.
  virtual bool browseCell(int /*row*/, int /*col*/) { return false; }

  virtual int SumStyle() const = 0;
  virtual void setSumStyle(int style) = 0;  // 2: the grid shows its sum line
  virtual void CalcSum() = 0;
  // The sum of a column over the data rows, as the sum line shows it.
  virtual double columnSum(int col) const = 0;
  virtual void ShowBatchModify() = 0;
  virtual void setLoginObj(VelaLogin* login) = 0;
  virtual QString LocalID() const = 0;
  virtual void setLocalID(const QString& languageId) = 0;

  virtual void SetFormatString(const QString& column, const QString& format) = 0;
  virtual int ColPoint(const QString& column) const = 0;  // -1 when not set
  virtual void setColPoint(const QString& column, int decimals) = 0;
  virtual void DoFormat() = 0;

  // The members reached by number.
  virtual int firstVisibleRow() const = 0;
  virtual int headerOffset() const = 0;
  virtual void clearMarks() = 0;
  virtual void setDisplayOption(int option) = 0;

  // The tick of a row as the tick column shows it, and selecting or
  // clearing every row (SelectAll is raised first).
  virtual bool isTicked(int row) const = 0;
  virtual void setTicked(int row, bool ticked) = 0;
  virtual void selectAll(bool selected) = 0;

  // --- Whole lists in one pass ---
  // The grid's own implementation does each of these in one pass over the
  // rows with one refresh, whatever the length of the list; the defaults,
  // built from the members above, serve test doubles.

  // Locks (true) or unlocks one data cell, its column by key: a locked cell
  // refuses edits. An unknown key or a row outside the data rows is passed
  // over (the whole-column lock is DisableTextMatrix's).
  virtual void LockCell(bool lock, const QString& colKey, int row) {
    const int col = GetColIndex(colKey);
    if (col > 0 && row >= FixedRows() && row < rows()) DisableTextMatrix(lock, col, row);
  }
  // The row count as Rows is written: FixedRows() empties the grid (its
  // columns stay), fewer rows than now drop the last ones, more add empty rows.
  virtual void setRows(int count) {
    for (int r = rows() - 1; r >= std::max(count, FixedRows()); --r) RemoveItem(r);
  }
  // Removes the listed data rows (any order; repeats and rows outside the
  // data rows passed over); answers how many went. The current row stays on
  // its row where that row stays.
  virtual int RemoveRows(std::vector<int> dataRows) {
    std::sort(dataRows.begin(), dataRows.end());
    dataRows.erase(std::unique(dataRows.begin(), dataRows.end()), dataRows.end());
    int removed = 0;
    for (auto it = dataRows.rbegin(); it != dataRows.rend(); ++it)
      if (*it >= FixedRows() && *it < rows()) RemoveItem(*it), ++removed;
    return removed;
  }
  // Writes one text into a column of every data row, as setTextMatrix
  // does (no CellValueChanged).
  virtual void SetColumnText(const QString& colKey, const QString& text) {
    const int col = GetColIndex(colKey);
    for (int r = FixedRows(); col >= 0 && r < rows(); ++r) setTextMatrix(r, col, text);
  }
  // Writes texts[i] into the column at dataRows[i], as setTextMatrix does;
  // rows outside the data rows and items past the shorter list are passed over.
  virtual void SetCellTexts(const QString& colKey, const std::vector<int>& dataRows, const QStringList& texts) {
    const int col = GetColIndex(colKey);
    const std::size_t n = std::min(dataRows.size(), static_cast<std::size_t>(texts.size()));
    for (std::size_t i = 0; col >= 0 && i < n; ++i)
      if (dataRows[i] >= FixedRows() && dataRows[i] < rows())
        setTextMatrix(dataRows[i], col, texts[static_cast<qsizetype>(i)]);
  }
  // The data rows, in order, whose cell in the column is exactly one of the
  // values; none for an unknown key.
  virtual std::vector<int> RowsWhere(const QString& colKey, const QStringList& values) const {
    std::vector<int> found;
    const int col = GetColIndex(colKey);
    for (int r = FixedRows(); col >= 0 && r < rows(); ++r)
      if (values.contains(TextMatrix(r, col))) found.push_back(r);
    return found;
  }
  // Cell text of the column -> the first data row holding it (rows are
  // matched by a key column such as "keyid"); empty for an unknown key.
  virtual QHash<QString, int> RowsByKey(const QString& colKey) const {
    QHash<QString, int> byKey;
    const int col = GetColIndex(colKey);
    for (int r = FixedRows(); col >= 0 && r < rows(); ++r) {
      const QString key = TextMatrix(r, col);
      if (!byKey.contains(key)) byKey.insert(key, r);
    }
    return byKey;
  }
  // Shows again what cell writes changed (sums, formats, widths).
  virtual void Refresh() {}

  // --- Loading, sorting, input ---
  // Row-load mode: 1 (the grid's start) a load replaces the rows; 0 a load
  // adds its rows after the rows there are (into an empty grid it loads).
  virtual int LoadMode() const { return 1; }
  virtual void setLoadMode(int /*mode*/) {}
  // The clerk's order as text: "<column key> asc" or "<column key> desc",
  // "" when the rows stand as loaded. A load forgets it; writing it back
  // orders the rows again (a key the grid does not have, or "", leaves the
  // rows as they stand and the grid unsorted). A heading click sorts.
  virtual QString SortString() const { return {}; }
  virtual void setSortString(const QString& /*sort*/) {}
  // Ends input: a cell editor that is open commits its text (with its
  // CellValueChanged) and closes. The rows stay.
  virtual void EndInput() {}
  // Before a command that may close or reload the grid's form: input ends,
  // so that nothing typed is lost and no editor outlives the rows.
  virtual void ProtectUnload() { EndInput(); }
};

// Created through the host's factory: see control_factory.h.
using VouchListFactory = ControlFactory<VouchList>::Make;
inline void setVouchListFactory(VouchListFactory factory) { ControlFactory<VouchList>::install(std::move(factory)); }
inline VouchList* createVouchList(QWidget* parent = nullptr) {
  return ControlFactory<VouchList>::create(parent, "voucher-list grid");
}

}  // namespace hostapi
