/*
 * Drives the list grid the way a form and a clerk do: a column set and a list document go in,
 * cells change through calls, keys, the mouse, editors and the batch dialog, and the document is
 * read back out. Recorders attached as the grid's events log notifications together with the
 * grid's state at that moment, so order and timing are checked by comparing strings. Two row
 * counts run side by side: grid members count the header, so data starts at row 1, or at 2 with
 * grouped columns, while the model and the document count data rows from 0.
 */
#include "host/controls/grid_support.h"
#include "host/ui/controls/register_controls.h"
#include "host/ui/controls/vouch_list_widget.h"

#include "common/listdoc/listdoc.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using host::VouchListModel;
using host::VouchListWidget;
using listdoc::ListDoc;

xml::DomDocument dom(const QString& text) { return ListDoc::fromXml(text).document(); }

// Tests lean on these details: row 2 is the one ticked from the start, the quantities add up to
// 16.5, and rows 2 and 3 carry no dDate attribute, which makes their dates null.
QString threeRows() {
  return gridtest::listDocument(
      "<z:row selcol='' modid='1' cInvCode='A01' cInvName='Bolt' iQty='2.5' dDate='2026-03-01T00:00:00'/>"
      "<z:row selcol='Y' modid='2' cInvCode='A02' cInvName='Nut' iQty='4'/>"
      "<z:row selcol='' modid='3' cInvCode='A03' cInvName='Washer' iQty='10'/>");
}

// Records the notifications in order, with scripted answers.
struct Recorder : hostapi::VouchListEvents {
  QStringList log;
  VouchListWidget* grid = nullptr;
  // When left empty, the edit is accepted as it stands. The first two arguments are the new and
  // the old text, and the third asks the grid to keep the clerk in the cell.
  std::function<void(QString&, QString&, bool&)> onCellChanged;
  bool overwrite = true;
  // The key to take away from the grid. 0 takes none.
  int swallowKey = 0;

  // The tick is read from the grid's current row, not from an argument. A test that ticks a row by
  // call has to make it the current row first, or the log describes another row.
  void SelectClick(bool selected) override {
    log << QStringLiteral("SelectClick %1 ticked=%2").arg(selected).arg(grid->isTicked(grid->Row()));
  }
  void CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& keepFocus) override {
    // The cell is read back during the notification, which shows whether the edit is already in
    // the row. The line is written before the scripted answer runs, because that answer may change
    // both texts.
    log << QStringLiteral("CellValueChanged %1,%2 %3->%4 grid=%5")
               .arg(row)
               .arg(col)
               .arg(oldValue, newValue, grid->TextMatrix(row, col));
    if (onCellChanged) onCellChanged(newValue, oldValue, keepFocus);
  }
  void SelectAll(bool selected, bool& isOverWrite) override {
    log << QStringLiteral("SelectAll %1").arg(selected);
    isOverWrite = overwrite;
  }
  void KeyDown(int& keyCode, int shift) override {
    log << QStringLiteral("KeyDown %1 %2").arg(keyCode).arg(shift);
    // Setting the code to 0 tells the grid that the form has used the key.
    if (keyCode == swallowKey) keyCode = 0;
  }
  void KeyPress(int& keyAscii) override { log << QStringLiteral("KeyPress %1").arg(keyAscii); }
  void KeyUp(int& keyCode, int /*shift*/) override { log << QStringLiteral("KeyUp %1").arg(keyCode); }
  void AllowBatchModify(bool& canModify, int row, const QString& colKey) override {
    log << QStringLiteral("AllowBatchModify %1 %2").arg(row).arg(colKey);
    // Row 3 is refused whatever the column, so batch tests can tick every row and still expect one
    // to stay unchanged.
    if (row == 3) canModify = false;
  }
  void BatchModify(QString& itemXml) override {
    log << QStringLiteral("BatchModify ") + itemXml;
    // Puts the type in front of the caption attribute: <cInvName caption="x"/> becomes <cInvName
    // reftype="3" caption="x"/>. The log line above keeps the text as the grid sent it.
    if (markDate) itemXml.replace(QStringLiteral(" caption="), QStringLiteral(" reftype=\"3\" caption="));
    if (markRef) itemXml.replace(QStringLiteral(" caption="), QStringLiteral(" reftype=\"ref\" caption="));
  }
  void BatchModifyBrowse(QString& retValue, const QString& colKey) override {
    // Logged before the answer replaces it, so the log shows the text that stood in the dialog
    // when the button was clicked.
    log << QStringLiteral("BatchModifyBrowse %1 %2").arg(colKey, retValue);
    retValue = browseAnswer;
  }
  bool markDate = false;
  bool markRef = false;
  QString browseAnswer;
};

class VouchListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.InitHead(gridtest::columnSet());
    grid.SetListDom(dom(threeRows()));
    // The callbacks read through this pointer, so it is set before the recorder is attached.
    events.grid = &grid;
    grid.setEvents(&events);
  }

  // The row counts from 0 here, so grid row 1 is row 0. A missing attribute comes back as
  // "<null>", which keeps a null apart from a value that is an empty text.
  QString attr(const xml::DomDocument& d, int row, const char* column) const {
    return ListDoc(d).rows().item(row).getAttribute(column).value_or(QStringLiteral("<null>"));
  }

  VouchListWidget grid;
  Recorder events;
};

TEST_F(VouchListTest, ColumnsComeFromTheColumnSetWithTheTickColumnFirst) {
  ASSERT_EQ(grid.cols(), 6);
  const QStringList expected = {"selcol", "cInvCode", "cInvName", "iQty", "dDate", "modid"};
  for (int c = 0; c < grid.cols(); ++c) EXPECT_EQ(grid.GetColName(c), expected[c]) << c;
  EXPECT_EQ(grid.GetColName(6), QString());
  EXPECT_EQ(grid.GetColIndex("CINVNAME"), 2);
  EXPECT_EQ(grid.GridColIndex("iqty"), 3);
  EXPECT_EQ(grid.GridColIndex("missing"), -1);
  // FieldName counts columns from 1 while GetColName counts from 0, so field 4 is the column with
  // index 3.
  EXPECT_EQ(grid.FieldName(1), "selcol");
  EXPECT_EQ(grid.FieldName(4), "iQty");
  EXPECT_EQ(grid.TextMatrix(0, 1), "存货编码");
  // modid is in the column set but not shown. It still counts as a column and its cells can be
  // read.
  EXPECT_TRUE(grid.isColumnHidden(5));
  EXPECT_EQ(grid.columnWidth(2), 160);
}

TEST_F(VouchListTest, DocumentInEditsAndDocumentOut) {
  EXPECT_EQ(grid.rows(), 4);
  EXPECT_EQ(grid.RecordCount(), 3);
  EXPECT_EQ(grid.TextMatrix(2, "cInvName"), "Nut");
  EXPECT_EQ(grid.TextMatrix(3, 3), "10");

  grid.setTextMatrix(1, "cInvName", "Hex bolt");
  // Model row 2 is grid row 3, and that is row 2 of the document again when it is checked below.
  ASSERT_TRUE(grid.model().setData(grid.model().index(2, 3), "12", Qt::EditRole));

  const xml::DomDocument out = grid.GetListDom(false);
  EXPECT_EQ(ListDoc(out).rowCount(), 3);
  EXPECT_EQ(attr(out, 0, "cInvName"), "Hex bolt");
  EXPECT_EQ(attr(out, 2, "iQty"), "12");
  EXPECT_EQ(attr(out, 1, "cInvCode"), "A02");
  // The description of the columns must survive the way through the grid, or a later reader of the
  // document would lose fields.
  EXPECT_EQ(ListDoc(out).columnNames(), ListDoc(dom(threeRows())).columnNames());
  // The document handed out is a copy: editing it leaves the grid alone.
  ListDoc(out).rows().item(0).setAttribute(u"cInvName", "changed");
  EXPECT_EQ(grid.TextMatrix(1, "cInvName"), "Hex bolt");
}

TEST_F(VouchListTest, AnEmptiedNumberOrDateCellIsNullAndTheListStillReads) {
  // Typed empty by the clerk (row 1) or written empty by the form (row 2).
  for (const char* field : {"iQty", "dDate", "cInvName"})
    ASSERT_TRUE(grid.model().setData(grid.model().index(0, grid.GetColIndex(field)), QString(), Qt::EditRole)) << field;
  // The form's write takes another way in than the clerk's edit, and both have to drop the
  // attribute.
  grid.setTextMatrix(2, "iQty", QString());
  const xml::DomDocument out = grid.GetListDom(false);
  EXPECT_EQ(attr(out, 0, "iQty"), "<null>");
  EXPECT_EQ(attr(out, 0, "dDate"), "<null>");
  EXPECT_EQ(attr(out, 0, "cInvName"), "");  // a text's empty cell is a value
  EXPECT_EQ(attr(out, 1, "iQty"), "<null>");
  db::Recordset rs;
  // Reading the list into a recordset shows what the missing attributes are for: the number and
  // the date arrive as null, while the emptied text arrives as a text of length 0.
  ASSERT_NO_THROW(ListDoc(out).toRecordset(rs));
  ASSERT_EQ(rs.RecordCount(), 3);
  rs.MoveFirst();
  EXPECT_TRUE(rs.Fields("iQty").Value().isNull());
  EXPECT_TRUE(rs.Fields("dDate").Value().isNull());
  EXPECT_FALSE(rs.Fields("cInvName").Value().isNull());
  EXPECT_EQ(rs.Fields("cInvName").Value().toString(), "");
  rs.MoveNext();
  EXPECT_TRUE(rs.Fields("iQty").Value().isNull());
  // The grid shows the emptied cells empty, and takes the list again.
  EXPECT_EQ(grid.TextMatrix(1, "iQty"), "");
  grid.SetListDom(out);
  EXPECT_EQ(grid.TextMatrix(3, "iQty"), "10");
}

TEST_F(VouchListTest, AddUpdateRemoveAndBodyLineKeepTheDocumentInGridOrder) {
  const xml::DomDocument two =
      dom(gridtest::listDocument("<z:row modid='8' cInvCode='N8'/><z:row modid='9' cInvCode='N9'/>"));
  // The result is the number of rows added. Rows 1, 2, 3 become 1, 8, 9, 2, 3: both new rows go
  // before the old row 2 and keep their own order.
  EXPECT_EQ(grid.AddLine(2, two).toInt(), 2);                                                  // before data row 2
  EXPECT_EQ(grid.AddLine(99, dom(gridtest::listDocument("<z:row modid='10'/>"))).toInt(), 1);  // appended
  QStringList ids;
  for (int r = 1; r < grid.rows(); ++r) ids << grid.TextMatrix(r, "modid");
  EXPECT_EQ(ids, QStringList({"1", "8", "9", "2", "3", "10"}));
  QStringList docIds;
  // The same order is read from the document, since cells and document have to move together.
  for (const xml::Node& r : ListDoc(grid.GetListDom(false)).rows()) docIds << *r.getAttribute(u"modid");
  EXPECT_EQ(docIds, ids);

  // Grid row 3 is now modid 9, the second of the inserted rows.
  EXPECT_TRUE(grid.UpdateLine(3, dom(gridtest::listDocument("<z:row cInvName='Nine' iQty='7'/>"))).toBool());
  EXPECT_EQ(grid.TextMatrix(3, "cInvName"), "Nine");
  EXPECT_EQ(grid.TextMatrix(3, "cInvCode"), "N9");  // attributes not in the line stay
  // UpdateLine answers false for a row outside the data, whereas GetBodyLine below throws for the
  // same rows. Callers have to treat the two differently.
  EXPECT_FALSE(grid.UpdateLine(0, two).toBool());
  EXPECT_FALSE(grid.UpdateLine(grid.rows(), two).toBool());

  const xml::DomDocument line = grid.GetBodyLine(3);
  ASSERT_EQ(ListDoc(line).rowCount(), 1);
  EXPECT_EQ(attr(line, 0, "modid"), "9");
  // A single body line still carries the full set of columns, not just those its row has values
  // for.
  EXPECT_EQ(ListDoc(line).columnNames(), ListDoc(two).columnNames());
  EXPECT_THROW(grid.GetBodyLine(0), std::out_of_range);
  EXPECT_THROW(grid.GetBodyLine(grid.rows()), std::out_of_range);

  // Takes out modid 8. The two calls after it must change nothing, which the five remaining ids
  // confirm.
  grid.RemoveItem(2);
  grid.RemoveItem(0);            // the header is no data row
  grid.RemoveItem(grid.rows());  // nor is anything past the last row
  ids.clear();
  for (const xml::Node& r : ListDoc(grid.GetListDom(false)).rows()) ids << *r.getAttribute(u"modid");
  EXPECT_EQ(ids, QStringList({"1", "9", "2", "3", "10"}));
  EXPECT_EQ(grid.RecordCount(), 5);
}

TEST_F(VouchListTest, RecordsetNullEmptiesTheGridAndKeepsTheColumns) {
  grid.SetVchLstRst(nullptr);
  EXPECT_EQ(grid.rows(), 1);
  EXPECT_EQ(grid.cols(), 6);
  EXPECT_EQ(ListDoc(grid.GetListDom(false)).rowCount(), 0);
  // The list is empty but still describes its six columns, so the document can be read or filled
  // again.
  EXPECT_EQ(ListDoc(grid.GetListDom(false)).columnNames().size(), 6);
}

TEST_F(VouchListTest, TickColumnWritesSelcolAndRaisesSelectClickAfterTheMark) {
  // The recorder reports the tick of the current row, so row 1 has to be current before its box is
  // set.
  grid.setRow(1);
  ASSERT_TRUE(grid.model().setData(grid.model().index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(grid.TextMatrix(1, "selcol"), "Y");
  EXPECT_EQ(events.log, QStringList({"SelectClick 1 ticked=1"}));
  EXPECT_EQ(grid.model().data(grid.model().index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  // The tick column can be checked but never opens a text editor.
  EXPECT_FALSE(grid.model().flags(grid.model().index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(grid.model().flags(grid.model().index(0, 0)) & Qt::ItemIsUserCheckable);

  QStringList chosen;
  for (const xml::Node& r : ListDoc(grid.GetListDom(true)).rows()) chosen << *r.getAttribute(u"modid");
  // Row 2 was ticked when the list was loaded, so the chosen rows are the first two.
  EXPECT_EQ(chosen, QStringList({"1", "2"}));

  grid.setRow(2);
  grid.setTicked(2, false);
  EXPECT_EQ(grid.TextMatrix(2, "selcol"), "");
  EXPECT_EQ(events.log.last(), "SelectClick 0 ticked=0");
  EXPECT_EQ(ListDoc(grid.GetListDom(true)).rowCount(), 1);
}

TEST_F(VouchListTest, SelectAllAsksTheFormFirst) {
  events.overwrite = false;
  grid.selectAll(true);
  // The form declined, so the one row ticked on loading is still the only one.
  EXPECT_EQ(ListDoc(grid.GetListDom(true)).rowCount(), 1);  // left as it was
  events.overwrite = true;
  grid.selectAll(true);
  EXPECT_EQ(ListDoc(grid.GetListDom(true)).rowCount(), 3);
  grid.selectAll(false);
  EXPECT_EQ(ListDoc(grid.GetListDom(true)).rowCount(), 0);
  // Ticking all rows is reported once per request, and no SelectClick is raised for the single
  // rows.
  EXPECT_EQ(events.log, QStringList({"SelectAll 1", "SelectAll 1", "SelectAll 0"}));
}

TEST_F(VouchListTest, SumLineShowsTheSummedColumnsAndIsNoDataRow) {
  grid.setSumStyle(2);
  EXPECT_EQ(grid.rows(), 4);
  // Equal to rows() only by chance: rows() counts the header and three data rows, the model counts
  // three data rows and the sum line.
  EXPECT_EQ(grid.model().rowCount(), 4);  // three data rows and the sum line
  EXPECT_DOUBLE_EQ(grid.columnSum(3), 16.5);
  const QModelIndex sum = grid.model().index(3, 3);
  EXPECT_EQ(grid.model().data(sum, Qt::DisplayRole).toString(), "16.5");
  EXPECT_EQ(grid.model().data(grid.model().index(3, 2), Qt::DisplayRole).toString(), "");
  EXPECT_FALSE(grid.model().flags(sum) & Qt::ItemIsEditable);
  EXPECT_FALSE(grid.model().setData(sum, "1", Qt::EditRole));

  grid.setTextMatrix(3, "iQty", "20");
  // 2.5 + 4 + 20 = 26.5, and without row 1 it is 24. The sum has to follow writes and removals
  // without being asked for anew.
  EXPECT_DOUBLE_EQ(grid.columnSum(3), 26.5);
  grid.RemoveItem(1);
  EXPECT_DOUBLE_EQ(grid.columnSum(3), 24);
  // Two data rows are left, so rows() is 3, one past the last data row. That is the place where
  // the sum line stands on the screen.
  grid.RemoveItem(grid.rows());  // where the sum line is shown: nothing is removed
  EXPECT_EQ(grid.rows(), 3);
  EXPECT_EQ(ListDoc(grid.GetListDom(false)).rowCount(), 2);
  grid.setColPoint("iQty", 2);
  grid.DoFormat();
  // The sum line has moved up to model row 2, and it takes the two decimals set for its column.
  EXPECT_EQ(grid.model().data(grid.model().index(2, 3), Qt::DisplayRole).toString(), "24.00");

  grid.setSumStyle(0);
  EXPECT_EQ(grid.model().rowCount(), 2);
}

TEST_F(VouchListTest, RepeatedSummedFieldInTheColumnSetTakesTheFirst) {
  QString set = gridtest::columnSet();
  // The added field differs from iQty only in case. Lookup has to stay with the first column, and
  // the sum must not count the quantities twice.
  set.replace("</Data>", "<ColSet cFld='IQTY' iColPos='6' cCaption='again' bNeedSum='True'/></Data>");
  grid.InitHead(set);
  grid.SetListDom(dom(threeRows()));
  EXPECT_EQ(grid.GetColIndex("iqty"), 3);
  grid.setSumStyle(2);
  EXPECT_DOUBLE_EQ(grid.columnSum(3), 16.5);
}

TEST_F(VouchListTest, EditIsInTheRowBeforeCellValueChangedAndTheAnswerIsStored) {
  struct Case {
    const char* name;
    std::function<void(QString&, QString&, bool&)> answer;
    const char* stored;
    bool keepFocus;
  };
  const Case cases[] = {
      {"accepted", nullptr, "7", false},
      {"changed by the form", [](QString& n, QString&, bool&) { n = "7.000"; }, "7.000", false},
      {"refused",
       [](QString& n, QString& o, bool& keep) {
         // Refusing takes two steps: the old text is handed back as the new one, and the grid is
         // asked to keep the clerk in the cell.
         n = o;
         keep = true;
       },
       "2.5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from 2.5 again, because the case before left its own value in the cell. The
    // log is cleared after this write, so only the edit itself is compared.
    grid.setTextMatrix(1, "iQty", "2.5");
    events.log.clear();
    events.onCellChanged = c.answer;
    bool keep = false;
    ASSERT_TRUE(grid.model().commitEdit(0, 3, "7", &keep));
    // The log line is the same in all three cases. At the time of the notification the cell
    // already reads 7, and the form's answer replaces it only afterwards.
    EXPECT_EQ(events.log, QStringList({"CellValueChanged 1,3 2.5->7 grid=7"}));
    EXPECT_EQ(grid.TextMatrix(1, "iQty"), c.stored);
    EXPECT_EQ(attr(grid.GetListDom(false), 0, "iQty"), c.stored);
    EXPECT_EQ(keep, c.keepFocus);
  }
}

TEST_F(VouchListTest, DisabledCellsAndFieldsRefuseEditsWithoutAnEvent) {
  grid.DisableTextMatrix(true, 2, 1);
  EXPECT_FALSE(grid.isCellEditable(1, 2));
  EXPECT_TRUE(grid.isCellEditable(2, 2));
  EXPECT_FALSE(grid.model().setData(grid.model().index(0, 2), "x", Qt::EditRole));
  grid.DisableTextMatrix(false, 2, 1);
  EXPECT_TRUE(grid.isCellEditable(1, 2));

  // Unlike DisableTextMatrix, this closes the field in every row and takes the field number that
  // counts from 1.
  grid.SetFieldRevisable(4, false);  // field 4 is column 3, iQty
  EXPECT_FALSE(grid.isCellEditable(2, 3));
  EXPECT_FALSE(grid.model().commitEdit(1, 3, "1"));
  // Row 0 stands for the whole column here, not for the header cell.
  grid.DisableTextMatrix(true, 1, 0);  // a whole column
  EXPECT_FALSE(grid.isCellEditable(3, 1));
  EXPECT_TRUE(events.log.isEmpty());
  EXPECT_EQ(grid.TextMatrix(2, "iQty"), "4");
}

// The lock belongs to the row, not to its number. Row 2 is locked, becomes row 3 when a line is
// added above, and goes back to 2 when that line is removed. Removing the locked row takes the
// lock with it, so the row that moves up is open.
TEST_F(VouchListTest, DisabledCellFollowsItsRowWhenRowsMove) {
  grid.DisableTextMatrix(true, 2, 2);
  grid.AddLine(1, dom(gridtest::listDocument("<z:row modid='0'/>")));
  EXPECT_FALSE(grid.isCellEditable(3, 2));
  EXPECT_TRUE(grid.isCellEditable(2, 2));
  grid.RemoveItem(1);
  EXPECT_FALSE(grid.isCellEditable(2, 2));
  grid.RemoveItem(2);
  EXPECT_TRUE(grid.isCellEditable(2, 2));
}

TEST_F(VouchListTest, FormatsShowValuesWithoutChangingThem) {
  grid.SetFormatString("dDate", "YYYY-MM-DD");
  grid.SetFormatString("iQty", "#,##0.000");
  grid.setColPoint("iQty", 3);
  grid.DoFormat();
  EXPECT_EQ(grid.ColPoint("iQty"), 3);
  EXPECT_EQ(grid.ColPoint("cInvName"), -1);
  EXPECT_EQ(grid.model().displayText(0, 4), "2026-03-01");
  // Only the shown text changes: 2.5 is displayed as 2.500, while TextMatrix and so the document
  // keep 2.5.
  EXPECT_EQ(grid.model().displayText(0, 3), "2.500");
  EXPECT_EQ(grid.TextMatrix(1, "iQty"), "2.5");
  // A picture that does not fit the value shows it as stored.
  grid.SetFormatString("cInvName", "YYYY-MM-DD");
  EXPECT_EQ(grid.model().displayText(0, 2), "Bolt");
}

// A column set that groups its columns: two header rows (the groups, then
// the captions), data rows from row 2 for every member that counts rows.
TEST_F(VouchListTest, GroupedColumnsGiveTwoHeaderRowsAndDataRowsFromTwo) {
  QString set = gridtest::columnSet();
  // Giving two neighbouring columns a group name is all that turns on the second header row. The
  // other columns have no group, so their cell in row 0 is empty.
  set.replace(QStringLiteral("cFld='cInvCode'"), QStringLiteral("cFld='cInvCode' cGroup='存货'"));
  set.replace(QStringLiteral("cFld='cInvName'"), QStringLiteral("cFld='cInvName' cGroup='存货'"));
  grid.InitHead(set);
  grid.SetListDom(dom(threeRows()));
  ASSERT_EQ(grid.FixedRows(), 2);
  ASSERT_EQ(grid.GetGridBody().FixedRows(), 2);
  // Two header rows and three data rows. The row numbers returned by RowsWhere and RowsByKey shift
  // in the same way: A02 is the second data row and so grid row 3.
  EXPECT_EQ(grid.rows(), 5);
  EXPECT_EQ(grid.TextMatrix(0, "cInvCode"), QStringLiteral("存货"));
  EXPECT_EQ(grid.TextMatrix(0, "iQty"), QString());
  EXPECT_EQ(grid.TextMatrix(1, "cInvCode"), QStringLiteral("存货编码"));
  EXPECT_EQ(grid.TextMatrix(2, "cInvCode"), QStringLiteral("A01"));
  EXPECT_EQ(grid.TextMatrix(4, "cInvCode"), QStringLiteral("A03"));
  EXPECT_EQ(grid.RowsWhere("cInvCode", {"A02"}), std::vector<int>{3});
  EXPECT_EQ(grid.RowsByKey("cInvCode").value("A01"), 2);
  // Grid row 3 is modid 2, the row that is ticked in the document.
  EXPECT_TRUE(grid.isTicked(3));
  EXPECT_EQ(grid.ColWidth(2), 160);
  EXPECT_EQ(grid.ColWidth(5), 0) << "a hidden column";

  // A header row takes no cell write; a data row does, and its edit is
  // reported by its grid row.
  grid.setTextMatrix(2, "cInvName", "Bolt M6");
  EXPECT_EQ(attr(grid.GetListDom(false), 0, "cInvName"), QStringLiteral("Bolt M6"));
  events.log.clear();
  // Model row 0 is reported as grid row 2. The model's own count does not change with the header
  // rows.
  ASSERT_TRUE(grid.model().commitEdit(0, 3, "7"));
  EXPECT_EQ(events.log, QStringList({"CellValueChanged 2,3 2.5->7 grid=7"}));
  EXPECT_FALSE(grid.isCellEditable(1, 3));

  // Writing the header row count empties the list and keeps both rows.
  grid.setRows(grid.FixedRows());
  EXPECT_EQ(grid.rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, "cInvCode"), QStringLiteral("存货编码"));

  // A column set without groups goes back to one header row.
  grid.InitHead(gridtest::columnSet());
  EXPECT_EQ(grid.FixedRows(), 1);
}

TEST(VouchListWidths, AColumnSetsWidthGrowsToItsContentUpToTwoFifthsOfTheView) {
  struct Case {
    int setWidth, content, view, expected;
  };
  // The bound is two fifths of the view, here 1000 * 2 / 5 = 400. Content of 900 is cut to 400,
  // but a set width of 500 already lies above the bound and wins.
  const Case cases[] = {
      {80, 50, 1000, 80},     // content narrower than the set width
      {80, 200, 1000, 200},   // wider content widens
      {80, 900, 1000, 400},   // by content, two fifths of the view at most
      {500, 900, 1000, 500},  // the set's own width is never cut
      {80, 900, 0, 900},      // a view not laid out sets no bound
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::fittedColumnWidth(c.setWidth, c.content, c.view), c.expected)
        << c.setWidth << " " << c.content << " " << c.view;
}

TEST(VouchListWidths, LoadedAndAddedValuesAndCaptionsFitTheirColumns) {
  VouchListWidget grid;
  grid.resize(1280, 400);
  grid.show();
  grid.InitHead(QStringLiteral(
      "<VelaColSet cKey='T02' cName='Wide'><Data>"
      "<ColSet cFld='selcol' iColPos='0' cCaption='Select lines' iWidth='36' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='cInvCode' iColPos='1' cCaption='批号' iWidth='60' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='cInvName' iColPos='2' cCaption='存货名称' iWidth='60' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='iQty' iColPos='3' cCaption='本次领料数量（主计量单位）' iWidth='40' bVisible='True' "
      "bNeedSum='True'/>"
      "</Data></VelaColSet>"));
  // The sum line is switched on because its text has to fit too, and it can be longer than a value
  // above it.
  grid.setSumStyle(2);
  grid.SetListDom(
      dom(gridtest::listDocument("<z:row modid='1' cInvCode='LOT-2026-12-000123456789' cInvName='精密不锈钢六角头螺栓 "
                                 "M12×80 镀锌' iQty='123456789.125'/>"
                                 "<z:row modid='2' cInvCode='L2' cInvName='Nut' iQty='4'/>")));
  // The picture is set after loading on purpose. 123456789.125 grows by two commas to
  // 123,456,789.125, so a width measured at load time would be too small once DoFormat has run.
  grid.SetFormatString("iQty", "#,##0.000");
  grid.DoFormat();
  const QFontMetrics cells = grid.fontMetrics();
  const QFontMetrics captions = grid.horizontalHeader()->fontMetrics();
  // The text with the margins the style puts around a cell's and a heading's text.
  const int cellMargin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
  const int captionMargin = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader());
  // The width a column needs: the widest of its caption and of its displayed texts, each with its
  // margin. The loop runs over the model's rows, so the sum line is included.
  const auto widest = [&](int col) {
    int need = captions.horizontalAdvance(grid.TextMatrix(0, col)) + captionMargin;
    for (int r = 0; r < grid.model().rowCount(); ++r)
      need = std::max(
          need, cells.horizontalAdvance(grid.model().data(grid.model().index(r, col), Qt::DisplayRole).toString()) +
                    cellMargin);
    return need;
  };
  ASSERT_EQ(grid.model().displayText(0, 3), "123,456,789.125");
  // These columns are set to 60 and 40 pixels, so they pass only if they have grown. The view of
  // 1280 pixels leaves room for about 500 before the bound applies.
  for (int col = 1; col <= 3; ++col)
    EXPECT_GE(grid.columnWidth(col), widest(col)) << grid.GetColName(col).toStdString();
  // The tick column holds no text, but its caption fits too.
  EXPECT_EQ(grid.TextMatrix(0, 0), "Select lines");
  EXPECT_GE(grid.columnWidth(0), captions.horizontalAdvance(grid.TextMatrix(0, 0)) + captionMargin);

  // A line added later widens its column too.
  grid.AddLine(
      3, dom(gridtest::listDocument("<z:row modid='3' cInvCode='LOT-2026-12-000123456789-RETURNED-01' iQty='1'/>")));
  EXPECT_GE(grid.columnWidth(1), widest(1));

  // A name longer than the view takes two fifths of it; narrowing the view narrows it.
  grid.UpdateLine(
      2,
      dom(gridtest::listDocument(QStringLiteral("<z:row modid='2' cInvName='%1'/>").arg(QString(300, QChar(u'螺'))))));
  EXPECT_EQ(grid.columnWidth(2), grid.viewport()->width() * 2 / 5);
  grid.resize(900, 400);
  QApplication::processEvents();
  EXPECT_EQ(grid.columnWidth(2), grid.viewport()->width() * 2 / 5);
}

TEST_F(VouchListTest, ATickBoxClickedWithTheMouseMakesItsRowTheGridsRowBeforeSelectClick) {
  grid.resize(600, 300);
  grid.show();
  // Another row is made current and left unticked. If SelectClick came before the move to the
  // clicked row, the recorder would read row 1 and log ticked=0.
  grid.setRow(1);
  grid.setTicked(1, false);
  events.log.clear();
  // The grid has to be shown before this, since the point to click comes from the laid-out
  // position of model row 2, grid row 3.
  const QRect box = grid.visualRect(grid.model().index(2, 0));
  ASSERT_TRUE(box.isValid());
  // On the tick box, which stands at the cell's left.
  const QPointF at(box.left() + 8, box.center().y());
  QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &release);
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_TRUE(grid.isTicked(3));
  EXPECT_TRUE(events.log.contains(QStringLiteral("SelectClick 1 ticked=1"))) << events.log.join(u' ').toStdString();
}

TEST_F(VouchListTest, KeyNotificationsComeBeforeTheGridActsAndMayTakeTheKey) {
  grid.setRow(1);
  grid.setCol(0);
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(&grid, &space);
  // KeyDown comes first with the key code, then KeyPress with the character, and only then does
  // the grid tick the row.
  EXPECT_EQ(events.log, QStringList({"KeyDown 32 0", "KeyPress 32", "SelectClick 1 ticked=1"}));
  events.log.clear();
  events.swallowKey = Qt::Key_Space;
  QApplication::sendEvent(&grid, &space);
  // Once KeyDown has cleared the code, neither KeyPress nor the tick follows. The row keeps the
  // tick from the first round.
  EXPECT_EQ(events.log, QStringList({"KeyDown 32 0"}));
  EXPECT_TRUE(grid.isTicked(1));
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(&grid, &up);
  EXPECT_EQ(events.log.last(), "KeyUp 32");
}

TEST_F(VouchListTest, LocateMovesToTheNextMatchingCell) {
  // The search ignores case and finds parts of a text: a0 is in A01, A02 and A03. Asked again, it
  // goes on after the current cell instead of finding row 1 once more.
  EXPECT_TRUE(grid.Locate(false, "a0"));
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.col(), 1);
  EXPECT_TRUE(grid.Locate(false, "a0"));
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_FALSE(grid.Locate(false, "nothing like it"));
  EXPECT_EQ(grid.Row(), 2);

  ui::ScriptedUi scripted;
  // The scripted services are a local object, so the ones installed before are put back before the
  // test ends. The answer has to be queued before Locate opens its question.
  ui::Services* previous = ui::install(&scripted);
  scripted.answerInput("washer");
  EXPECT_TRUE(grid.Locate(true));
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.col(), 2);
  // A cancelled question counts as nothing found.
  scripted.cancelInput();
  EXPECT_FALSE(grid.Locate(true));
  ui::install(previous);
}

TEST_F(VouchListTest, BatchModifyWritesTheTickedRowsTheFormAllows) {
  // Only ticked rows are written, so all are ticked here. Row 3 then stays unchanged solely
  // because the recorder refuses it.
  grid.selectAll(true);
  grid.setRow(1);
  // The current column decides which field the batch change writes, here cInvName.
  grid.setCol(2);
  events.log.clear();
  ui::ScriptedUi scripted;
  ui::Services* previous = ui::install(&scripted);
  scripted.answerInput("Same");
  grid.ShowBatchModify();
  ui::install(previous);
  EXPECT_EQ(grid.TextMatrix(1, "cInvName"), "Same");
  EXPECT_EQ(grid.TextMatrix(2, "cInvName"), "Same");
  EXPECT_EQ(grid.TextMatrix(3, "cInvName"), "Washer");
  // The form gets the description of the column before any row is asked about, which is its chance
  // to set a type.
  EXPECT_EQ(events.log.first(), "BatchModify <items><cInvName caption=\"" + grid.TextMatrix(0, 2) + "\"/></items>");
  EXPECT_TRUE(events.log.contains("AllowBatchModify 3 cInvName"));
}

TEST_F(VouchListTest, BatchModifyOfAColumnMarkedAsADateTakesOnlyDates) {
  grid.selectAll(true);
  grid.setRow(1);
  grid.setCol(2);
  events.markDate = true;
  ui::ScriptedUi scripted;
  ui::Services* previous = ui::install(&scripted);
  // Lets the message about the refused date close by itself. Without a scripted reply the question
  // would have none.
  scripted.setAcknowledgeOkOnly(true);
  // February 2024 has 29 days, so this text has the form of a date but names none. One message
  // appears and the cells stay as they were.
  scripted.answerInput("2024-02-30");
  grid.ShowBatchModify();
  EXPECT_EQ(scripted.messages().size(), 1);
  EXPECT_NE(grid.TextMatrix(1, "cInvName"), "2024-02-30");
  scripted.answerInput("2024/3/5");
  grid.ShowBatchModify();
  ui::install(previous);
  // A date typed in another common form is accepted and stored with dashes and two-digit parts:
  // 2024/3/5 becomes 2024-03-05.
  EXPECT_EQ(grid.TextMatrix(1, "cInvName"), "2024-03-05");
}

TEST_F(VouchListTest, BatchModifyOfAReferenceColumnTakesTheValueItsReferenceButtonChose) {
  grid.selectAll(true);
  grid.setRow(1);
  grid.setCol(2);
  events.markRef = true;
  events.browseAnswer = "Picked";
  events.log.clear();
  ui::ScriptedUi scripted;
  ui::Services* previous = ui::install(&scripted);
  QString shown;
  scripted.answerDialog(
      [&](QDialog& dialog) {
        auto* value = dialog.findChild<QLineEdit*>("value");
        auto* browse = dialog.findChild<QToolButton*>("browse");
        // If either control is missing, the dialog is rejected instead of a null pointer being
        // used, and the checks on shown and on the cells then fail.
        if (!value || !browse) return static_cast<int>(QDialog::Rejected);
        // The typed text has two uses: it must reach BatchModifyBrowse as the starting value, and
        // it must be replaced by the form's answer.
        value->setText("typed");
        browse->click();
        shown = value->text();
        return static_cast<int>(QDialog::Accepted);
      },
      "BatchModifyDialog");
  grid.ShowBatchModify();
  // Cancelled, the dialog writes nothing.
  scripted.answerDialog(QDialog::Rejected, "BatchModifyDialog");
  // The second round runs on cInvCode, so a write made in spite of the cancel would show up as a
  // changed A01.
  grid.setCol(1);
  grid.ShowBatchModify();
  ui::install(previous);
  EXPECT_TRUE(scripted.faults().isEmpty()) << scripted.faults().join('\n').toStdString();
  // No answer is left over, which shows that the dialog really opened both times.
  EXPECT_TRUE(scripted.unusedAnswers().isEmpty());
  EXPECT_TRUE(events.log.contains("BatchModifyBrowse cInvName typed"));
  EXPECT_EQ(shown, "Picked");
  EXPECT_EQ(grid.TextMatrix(1, "cInvName"), "Picked");
  EXPECT_EQ(grid.TextMatrix(2, "cInvName"), "Picked");
  EXPECT_EQ(grid.TextMatrix(3, "cInvName"), "Washer");
  EXPECT_EQ(grid.TextMatrix(1, "cInvCode"), "A01");
}

TEST_F(VouchListTest, ExportWritesTheShownColumns) {
  QTemporaryDir dir;
  const QString path = dir.filePath("list.txt");
  ASSERT_TRUE(grid.VchLstPrintToFile(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  // One line of captions and three rows.
  ASSERT_EQ(lines.size(), 4);
  // The tick column and the hidden modid are left out. The line of row 2 below still ends with a
  // tab, because its empty date keeps its place.
  EXPECT_EQ(lines[0], "存货编码\t存货名称\t数量\t日期");
  EXPECT_EQ(lines[2], "A02\tNut\t4\t");

  ui::ScriptedUi scripted;
  ui::Services* previous = ui::install(&scripted);
  // The failed write is reported in a message box, which needs an answer ready. The folders on the
  // path do not exist.
  scripted.answerMsgBox(1);
  EXPECT_FALSE(grid.VchLstPrintToFile(dir.filePath("no/such/folder/list.txt")));
  ui::install(previous);
}

TEST_F(VouchListTest, PrintTextCarriesTheFooterFields) {
  // No print layout is set here, so the footer does not depend on one.
  grid.SetPrintOtherInfo("<表尾><字段>Demo account</字段> <字段>制表人：Ann</字段> </表尾>");
  const QString html = grid.printHtml();
  EXPECT_TRUE(html.contains("<td>Washer</td>"));
  EXPECT_TRUE(html.contains("Demo account&nbsp;&nbsp;&nbsp;制表人：Ann"));
  EXPECT_FALSE(html.contains("表尾"));
}

TEST_F(VouchListTest, InnerGridIsTheSameRows) {
  hostapi::VouchListBody& body = grid.GetGridBody();
  EXPECT_EQ(body.rows(), 4);
  EXPECT_EQ(body.cols(), 6);
  EXPECT_EQ(body.FixedRows(), 1);
  // Fields are split at tabs and fill the columns from the left. The leading tab leaves the tick
  // column empty, so B01 goes to the code and 3 to the quantity.
  body.AddItem("\tB01\tPin\t3");
  EXPECT_EQ(grid.rows(), 5);
  EXPECT_EQ(grid.TextMatrix(4, "cInvName"), "Pin");
  body.setCellBackColor(4, 2, 0xff0000);
  EXPECT_EQ(body.CellBackColor(4, 2), 0xff0000);
  // -1 means that the cell has no colour of its own. Colouring row 4 must not spill over to its
  // neighbour.
  EXPECT_EQ(body.CellBackColor(3, 2), -1);
  body.setRowHeight(4, 40);
  EXPECT_EQ(body.rowHeight(4), 40);
  body.setEnabled(false);
  EXPECT_FALSE(body.Enabled());
  body.RemoveItem(4);
  EXPECT_EQ(grid.rows(), 4);
}

TEST(VouchListFactory, DeliverablesGetTheGridThroughHostapi) {
  // The factory is shared by the whole process, so it is cleared first. Otherwise a registration
  // made by another test would hide the error for a missing one.
  hostapi::setVouchListFactory({});
  EXPECT_THROW(hostapi::createVouchList(), std::logic_error);
  host::registerControls();
  QWidget parent;
  hostapi::VouchList* grid = hostapi::createVouchList(&parent);
  ASSERT_NE(grid, nullptr);
  // The grid belongs to the parent widget, which deletes it, so the test does not delete it
  // itself.
  EXPECT_EQ(grid->widget()->parentWidget(), &parent);
  grid->SetListDom(dom(threeRows()));
  EXPECT_EQ(grid->rows(), 4);
}

TEST(VouchListWithoutColumnSet, ShowsTheDocumentsColumns) {
  VouchListWidget grid;
  grid.SetListDom(dom(threeRows()));
  EXPECT_EQ(grid.cols(), 6);
  EXPECT_EQ(grid.GetColName(0), "selcol");
  // Without a column set the order is that of the document, so dDate comes last. With the set used
  // elsewhere, modid stands at this index.
  EXPECT_EQ(grid.GetColName(5), "dDate");
  // Text that does not parse and a wrong root element are refused alike.
  EXPECT_THROW(grid.InitHead("not xml"), std::runtime_error);
  EXPECT_THROW(grid.InitHead("<other/>"), std::runtime_error);
}

// The picture of a grid with demo-like rows, for a person to look at: written
// where WARESIDE_SCREENSHOT_DIR names a folder.
TEST(VouchListPicture, GridRendersItsRows) {
  VouchListWidget grid;
  grid.InitHead(gridtest::columnSet());
  grid.SetListDom(dom(gridtest::listDocument(
      "<z:row selcol='Y' modid='1' cInvCode='01019' cInvName='齿轮箱体' iQty='12' dDate='2026-12-01T00:00:00'/>"
      "<z:row selcol='' modid='2' cInvCode='02003' cInvName='轴承 6204' iQty='48.5' dDate='2026-12-03T00:00:00'/>"
      "<z:row selcol='Y' modid='3' cInvCode='02117' cInvName='密封圈 35×52' iQty='96' dDate='2026-12-05T00:00:00'/>"
      "<z:row selcol='' modid='4' cInvCode='03050' cInvName='六角螺栓 M8×30' iQty='240' "
      "dDate='2026-12-07T00:00:00'/>")));
  grid.SetFormatString("dDate", "YYYY-MM-DD");
  grid.setColPoint("iQty", 2);
  grid.setSumStyle(2);
  grid.DoFormat();
  grid.resize(560, 180);
  grid.show();
  const QImage image = grid.grab().toImage();
  ASSERT_FALSE(image.isNull());
  // grab gives device pixels, so this equality holds at a scale factor of 1.
  EXPECT_EQ(image.width(), 560);
  const QString folder = qEnvironmentVariable("WARESIDE_SCREENSHOT_DIR");
  // Without the variable the test still renders the grid and checks the picture's size, but leaves
  // no file behind.
  if (!folder.isEmpty()) {
    EXPECT_TRUE(image.save(QDir(folder).filePath("vouch_list.png")));
  }
}

}  // namespace

namespace {

struct SortLog : hostapi::VouchListEvents {
  QStringList log;
  host::VouchListWidget* grid = nullptr;
  void BeforeSort(int col, bool ascending) override {
    // The modid of the first row is taken at the moment of the call. It shows that BeforeSort
    // still sees the old order and AfterSort the new one.
    log << QStringLiteral("BeforeSort %1 %2 first=%3").arg(col).arg(ascending).arg(grid->TextMatrix(1, "modid"));
  }
  void AfterSort(int col, bool ascending) override {
    log << QStringLiteral("AfterSort %1 %2 first=%3").arg(col).arg(ascending).arg(grid->TextMatrix(1, "modid"));
  }
};

QStringList column(const host::VouchListWidget& grid, const char* key) {
  QStringList out;
  for (int r = 1; r < grid.rows(); ++r) out << grid.TextMatrix(r, key);
  return out;
}

TEST(VouchListSort, HeadingClicksOrderRowsAndDocumentWithTheirState) {
  host::VouchListWidget grid;
  grid.InitHead(gridtest::columnSet());
  grid.SetListDom(listdoc::ListDoc::fromXml(gridtest::listDocument("<z:row modid='1' cInvName='b' iQty='10'/>"
                                                                   "<z:row modid='2' cInvName='a' iQty='9'/>"
                                                                   "<z:row modid='3' cInvName='c' iQty='100'/>"
                                                                   "<z:row modid='4' cInvName='d'/>"))
                      .document());
  SortLog events;
  events.grid = &grid;
  grid.setEvents(&events);
  // Column 2 of row 3 is locked to see whether the lock travels with its row through both sorts.
  grid.DisableTextMatrix(true, 2, 3);  // the row of modid 3

  grid.horizontalHeader()->sectionClicked(3);  // iQty ascending: numbers by value, the empty one last
  // The quantities are 10, 9, 100 and none. By value the order is 9, 10, 100, empty; compared as
  // text, 10 and 100 would come before 9.
  EXPECT_EQ(column(grid, "modid"), QStringList({"2", "1", "3", "4"}));
  QStringList docOrder;
  for (const xml::Node& r : listdoc::ListDoc(grid.GetListDom(false)).rows()) docOrder << *r.getAttribute(u"modid");
  EXPECT_EQ(docOrder, column(grid, "modid"));
  EXPECT_FALSE(grid.isCellEditable(3, 2));
  EXPECT_TRUE(grid.isCellEditable(2, 2));

  grid.horizontalHeader()->sectionClicked(3);  // the same heading again: descending
  EXPECT_EQ(column(grid, "modid"), QStringList({"4", "3", "1", "2"}));
  // Descending is the exact reverse, so the empty quantity comes first. The row of modid 3 is now
  // row 2 and has brought its lock along.
  EXPECT_FALSE(grid.isCellEditable(2, 2));
  EXPECT_EQ(events.log, QStringList({"BeforeSort 3 1 first=1", "AfterSort 3 1 first=2", "BeforeSort 3 0 first=2",
                                     "AfterSort 3 0 first=4"}));
  // A different heading starts ascending again, whatever the direction of the last sort.
  grid.horizontalHeader()->sectionClicked(2);
  EXPECT_EQ(column(grid, "cInvName"), QStringList({"a", "b", "c", "d"}));
}

}  // namespace

namespace {

// The clerk's own edit: typed into the cell editor and ended with Enter.
TEST_F(VouchListTest, EditorCommitsIntoTheRowThenRaisesAndKeepsTheCellWhenAsked) {
  grid.resize(600, 200);
  grid.show();
  const QModelIndex cell = grid.model().index(1, 2);  // row 2, cInvName
  grid.setCurrentIndex(cell);
  // Refuses an empty name by giving back the old text and asking to stay in the cell. Other texts
  // pass unchanged.
  events.onCellChanged = [](QString& n, QString& o, bool& keep) {
    if (n.isEmpty()) {
      n = o;
      keep = true;
    }
  };
  // The order matters: the first round stores Lock nut, and the second hands that same text back
  // when the empty one is refused. Both rounds can therefore expect the same cell text.
  for (const QString& typed : {QStringLiteral("Lock nut"), QString()}) {
    SCOPED_TRACE(typed.toStdString());
    events.log.clear();
    grid.edit(cell);
    QApplication::processEvents();
    ASSERT_TRUE(grid.isEditing());
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The delegate commits through a queued call, the grid reopens the cell
    // through a zero timer: two rounds of the event loop.
    QApplication::processEvents();
    QApplication::processEvents();
    const QStringList changes = events.log.filter(QStringLiteral("CellValueChanged"));
    ASSERT_EQ(changes.size(), 1) << events.log.join(" / ").toStdString();
    EXPECT_TRUE(changes[0].startsWith(QStringLiteral("CellValueChanged 2,2 ")));
    // In the second round the line ends in a bare "grid=", since the cell already holds the empty
    // text while the form is being asked.
    EXPECT_TRUE(changes[0].endsWith(QStringLiteral("grid=") + typed));
    EXPECT_EQ(grid.TextMatrix(2, "cInvName"), "Lock nut");
    // A refused empty text leaves the clerk in the cell.
    EXPECT_EQ(grid.isEditing(), typed.isEmpty());
  }
}

}  // namespace
