// What a form that reloads, re-sorts and rewrites its lists asks of the grid:
// one-cell locks, the sort setting as text, the row-load mode, the row
// count, the end of input, the clerk's row changes, columns editable by the
// column set, and rows removed, written and found many at a time.
#include "host/controls/grid_support.h"
#include "host/ui/controls/vouch_list_widget.h"

#include "common/listdoc/listdoc.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

namespace {

using host::VouchListWidget;
using listdoc::ListDoc;

xml::DomDocument dom(const QString& text) { return ListDoc::fromXml(text).document(); }

// Rows modid 1..5 with names e, c, a, d, b and quantities 5..1.
QString fiveRows() {
  return gridtest::listDocument(
      "<z:row selcol='' modid='1' cInvCode='K1' cInvName='e' iQty='5'/>"
      "<z:row selcol='' modid='2' cInvCode='K2' cInvName='c' iQty='4'/>"
      "<z:row selcol='' modid='3' cInvCode='K3' cInvName='a' iQty='3'/>"
      "<z:row selcol='' modid='4' cInvCode='K4' cInvName='d' iQty='2'/>"
      "<z:row selcol='' modid='5' cInvCode='K5' cInvName='b' iQty='1'/>");
}

QStringList column(const VouchListWidget& grid, const char* key) {
  QStringList texts;
  for (int r = 1; r < grid.rows(); ++r) texts << grid.TextMatrix(r, key);
  return texts;
}

struct RowLog : hostapi::VouchListEvents {
  VouchListWidget* grid = nullptr;
  QStringList log;
  void CurrentRowChanged() override { log << QStringLiteral("CurrentRowChanged %1").arg(grid->Row()); }
  void CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& /*keepFocus*/) override {
    log << QStringLiteral("CellValueChanged %1,%2 %3->%4").arg(row).arg(col).arg(oldValue, newValue);
  }
};

class GridRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.InitHead(gridtest::columnSet());
    grid.SetListDom(dom(fiveRows()));
    events.grid = &grid;
    grid.setEvents(&events);
  }

  // A recordset of the given rows, as a data source hands one over.
  std::unique_ptr<db::Recordset> recordset(const QString& rows) {
    auto rs = std::make_unique<db::Recordset>();
    rs->Open(dom(gridtest::listDocument(rows)));
    return rs;
  }

  VouchListWidget grid;
  RowLog events;
};

TEST_F(GridRowsTest, OneCellLocksAndUnlocksByColumnKeyAndNothingElse) {
  struct Case {
    bool lock;
    const char* key;
    int row;
    int lockedRow;  // the one cell of cInvName (column 2) that refuses edits afterwards; 0: none
  };
  const Case cases[] = {
      {true, "cInvName", 2, 2},   // the cell locks
      {true, "CINVNAME", 4, 4},   // keys without regard to case
      {false, "cinvname", 4, 0},  // and unlocks
      {true, "nosuch", 2, 0},     // an unknown key: nothing
      {true, "cInvName", 0, 0},   // the header row: nothing, and never the whole column
      {true, "cInvName", 6, 0},   // past the rows: nothing
      {true, "selcol", 1, 0},     // the tick column is not a cell to lock
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + std::string(" row ") + std::to_string(c.row));
    grid.LockCell(c.lock, QString::fromLatin1(c.key), c.row);
    for (int r = 1; r < grid.rows(); ++r) EXPECT_EQ(grid.isCellEditable(r, 2), r != c.lockedRow) << "row " << r;
    EXPECT_TRUE(grid.isCellEditable(c.lockedRow == 0 ? 1 : c.lockedRow, 3));  // the row's other cells stay open
    grid.LockCell(false, QStringLiteral("cInvName"), c.row);
  }
  EXPECT_TRUE(grid.isTicked(1) == false);
  grid.setTicked(1, true);  // ticking is no edit of a cell
  EXPECT_TRUE(grid.isTicked(1));
}

TEST_F(GridRowsTest, TheSortSettingIsTextAHeadingClickSetsItALoadForgetsItAndWritingItBackSorts) {
  EXPECT_EQ(grid.SortString(), "");
  grid.horizontalHeader()->sectionClicked(2);  // cInvName ascending
  EXPECT_EQ(grid.SortString(), "cInvName asc");
  EXPECT_EQ(column(grid, "cInvName"), QStringList({"a", "b", "c", "d", "e"}));
  grid.horizontalHeader()->sectionClicked(2);
  EXPECT_EQ(grid.SortString(), "cInvName desc");

  // A reload: read before, rows come as loaded, written back after.
  const QString kept = grid.SortString();
  grid.SetListDom(dom(fiveRows()));
  EXPECT_EQ(grid.SortString(), "");
  EXPECT_EQ(column(grid, "modid"), QStringList({"1", "2", "3", "4", "5"}));
  EXPECT_FALSE(grid.horizontalHeader()->isSortIndicatorShown());
  grid.setSortString(kept);
  EXPECT_EQ(column(grid, "cInvName"), QStringList({"e", "d", "c", "b", "a"}));
  EXPECT_TRUE(grid.horizontalHeader()->isSortIndicatorShown());
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 2);

  struct Case {
    const char* text;
    const char* after;       // SortString afterwards
    const char* modidOrder;  // rows afterwards, from the order "e d c b a" by name
  };
  const Case cases[] = {
      {"iqty ASC", "iQty asc", "5 4 3 2 1"},  // key and word without regard to case
      {"  cInvCode   desc ", "cInvCode desc", "5 4 3 2 1"},
      {"cInvName", "cInvName asc", "3 5 2 4 1"},  // no word: ascending
      {"", "", "3 5 2 4 1"},                      // none: rows stay, unsorted
      {"nosuch desc", "", "3 5 2 4 1"},           // a key the grid lacks: the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    grid.setSortString(QString::fromLatin1(c.text));
    EXPECT_EQ(grid.SortString(), QString::fromLatin1(c.after));
    EXPECT_EQ(column(grid, "modid").join(' '), QString::fromLatin1(c.modidOrder));
  }

  // Rows added where the form puts them leave the list unsorted.
  grid.setSortString(QStringLiteral("iQty asc"));
  ASSERT_TRUE(grid.horizontalHeader()->isSortIndicatorShown());
  grid.AddLine(1, dom(gridtest::listDocument("<z:row modid='9' cInvName='z'/>")));
  EXPECT_EQ(grid.SortString(), "");
  EXPECT_FALSE(grid.horizontalHeader()->isSortIndicatorShown());

  // Written back into an empty grid, the setting is still there to read.
  grid.SetVchLstRst(nullptr);
  grid.setSortString(QStringLiteral("iQty desc"));
  EXPECT_EQ(grid.SortString(), "iQty desc");
}

TEST_F(GridRowsTest, RowLoadModeOneReplacesZeroAddsAfterTheRowsThere) {
  EXPECT_EQ(grid.LoadMode(), 1);
  const auto more = recordset(
      "<z:row selcol='' modid='6' cInvCode='K6' cInvName='f' iQty='6'/>"
      "<z:row selcol='' modid='7' cInvCode='K7' cInvName='g' iQty='7'/>");
  grid.SetVchLstRst(more.get());
  EXPECT_EQ(column(grid, "modid"), QStringList({"6", "7"}));

  grid.setLoadMode(0);
  grid.setTicked(1, true);
  const auto again = recordset("<z:row selcol='' modid='8' cInvCode='K8' cInvName='h' iQty='8'/>");
  grid.SetVchLstRst(again.get());
  EXPECT_EQ(column(grid, "modid"), QStringList({"6", "7", "8"}));
  EXPECT_TRUE(grid.isTicked(1));  // the rows there keep their state
  EXPECT_EQ(grid.RecordCount(), 3);
  EXPECT_EQ(ListDoc(grid.GetListDom(false)).rowCount(), 3);

  grid.setRows(1);                 // empty
  grid.SetVchLstRst(again.get());  // into an empty grid, mode 0 loads
  EXPECT_EQ(column(grid, "modid"), QStringList({"8"}));
  grid.SetVchLstRst(nullptr);  // no recordset empties, whatever the mode
  EXPECT_EQ(grid.rows(), 1);
}

TEST_F(GridRowsTest, SettingTheRowCountEmptiesCutsOrAddsRows) {
  struct Case {
    int count;
    int rowsAfter;
    const char* modids;
  };
  const Case cases[] = {{4, 4, "1 2 3"}, {6, 6, "1 2 3  "}, {1, 1, ""}, {0, 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    grid.setRows(c.count);
    EXPECT_EQ(grid.rows(), c.rowsAfter);
    EXPECT_EQ(column(grid, "modid").join(' '), QString::fromLatin1(c.modids));
    EXPECT_EQ(ListDoc(grid.GetListDom(false)).rowCount(), c.rowsAfter - 1);
  }
  EXPECT_EQ(grid.cols(), 6);  // the columns stay
  EXPECT_EQ(grid.Row(), 0);
}

TEST_F(GridRowsTest, EndInputCommitsTheOpenEditorAndProtectUnloadDoesTheSame) {
  grid.resize(600, 240);
  grid.show();
  for (const bool protect : {false, true}) {
    SCOPED_TRACE(protect ? "ProtectUnload" : "EndInput");
    events.log.clear();
    const QModelIndex cell = grid.model().index(2, 2);  // row 3, cInvName
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    QApplication::processEvents();
    ASSERT_TRUE(grid.isEditing());
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    const QString typed = protect ? QStringLiteral("typed 2") : QStringLiteral("typed 1");
    editor->setText(typed);
    if (protect)
      grid.ProtectUnload();
    else
      grid.EndInput();
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.TextMatrix(3, "cInvName"), typed);
    EXPECT_EQ(events.log.filter("CellValueChanged").size(), 1) << events.log.join(" / ").toStdString();
    EXPECT_EQ(grid.rows(), 6);  // the rows stay
  }
  events.log.clear();
  grid.EndInput();  // no editor: nothing
  EXPECT_TRUE(events.log.isEmpty());
}

TEST_F(GridRowsTest, TheClerksMovesToAnotherRowRaiseCurrentRowChangedTheFormsDoNot) {
  grid.resize(600, 240);
  grid.show();
  grid.setRow(2);  // the form's own move
  EXPECT_TRUE(events.log.isEmpty());
  grid.setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&grid, &down);
  EXPECT_EQ(events.log, QStringList({"CurrentRowChanged 3"}));
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(&grid, &right);  // another column of the same row
  EXPECT_EQ(events.log.size(), 1);
  EXPECT_TRUE(grid.Locate(false, QStringLiteral("K5")));  // the clerk's search
  EXPECT_EQ(events.log.last(), "CurrentRowChanged 5");
}

TEST(GridEditableColumns, AColumnSetThatMarksEditableColumnsOpensOnlyThose) {
  const QString marked = QStringLiteral(
      "<VelaColSet cKey='T02'><Data>"
      "<ColSet cFld='cInvCode' iColPos='1' cCaption='code'/>"
      "<ColSet cFld='cInvName' iColPos='2' cCaption='name' bEditable='False'/>"
      "<ColSet cFld='iQty' iColPos='3' cCaption='qty' bEditable='True'/>"
      "</Data></VelaColSet>");
  struct Case {
    QString colSet;
    bool code, name, qty;
  };
  const Case cases[] = {
      {marked, false, false, true}, {gridtest::columnSet(), true, true, true},  // no marks: every column as before
  };
  for (const Case& c : cases) {
    VouchListWidget grid;
    grid.InitHead(c.colSet);
    grid.SetListDom(dom(fiveRows()));
    EXPECT_EQ(grid.isCellEditable(1, grid.GetColIndex("cInvCode")), c.code);
    EXPECT_EQ(grid.isCellEditable(1, grid.GetColIndex("cInvName")), c.name);
    EXPECT_EQ(grid.isCellEditable(1, grid.GetColIndex("iQty")), c.qty);
  }
}

TEST_F(GridRowsTest, RowsRemovedWrittenAndFoundManyAtATime) {
  grid.setSumStyle(2);
  grid.LockCell(true, QStringLiteral("cInvName"), 4);
  grid.setRow(4);
  // Removed in any order, repeats and rows outside passed over.
  EXPECT_EQ(grid.RemoveRows({5, 1, 3, 3, 0, 9}), 3);
  EXPECT_EQ(column(grid, "modid"), QStringList({"2", "4"}));
  EXPECT_EQ(grid.Row(), 2);                 // the current row stays on its row (modid 4)
  EXPECT_FALSE(grid.isCellEditable(2, 2));  // and its lock follows it
  EXPECT_TRUE(grid.isCellEditable(1, 2));
  EXPECT_DOUBLE_EQ(grid.columnSum(3), 6.0);
  EXPECT_EQ(ListDoc(grid.GetListDom(false)).rowCount(), 2);
  EXPECT_TRUE(events.log.isEmpty());

  grid.SetListDom(dom(fiveRows()));
  grid.SetColumnText(QStringLiteral("iqty"), QStringLiteral("7"));
  EXPECT_EQ(column(grid, "iQty"), QStringList({"7", "7", "7", "7", "7"}));
  EXPECT_DOUBLE_EQ(grid.columnSum(3), 35.0);
  grid.SetColumnText(QStringLiteral("iQty"), QString());  // emptied number cells are null
  EXPECT_FALSE(ListDoc(grid.GetListDom(false)).rows().item(0).hasAttribute(u"iQty"));
  grid.SetCellTexts(QStringLiteral("cInvName"), {5, 2, 9}, {"five", "two", "none"});
  EXPECT_EQ(column(grid, "cInvName"), QStringList({"e", "two", "a", "d", "five"}));
  EXPECT_TRUE(events.log.isEmpty());  // writes by the form raise nothing

  grid.SetCellTexts(QStringLiteral("cInvCode"), {4}, {"K2"});
  EXPECT_EQ(grid.RowsWhere(QStringLiteral("CINVCODE"), {"K2", "K5"}), std::vector<int>({2, 4, 5}));
  EXPECT_TRUE(grid.RowsWhere(QStringLiteral("nosuch"), {"K2"}).empty());
  const QHash<QString, int> byCode = grid.RowsByKey(QStringLiteral("cInvCode"));
  EXPECT_EQ(byCode.value("K2"), 2);  // the first row that holds the key
  EXPECT_EQ(byCode.value("K5"), 5);
  EXPECT_FALSE(byCode.contains("K4"));
}

}  // namespace
