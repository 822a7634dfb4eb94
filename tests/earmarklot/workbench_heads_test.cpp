// The workbench's order heads and lines: a head's tick brings its lines,
// an untick takes every line of its id, the ticks reach the work tables and
// the lower grids are emptied; a key that is not a whole number is refused.
#include "support.h"
#include "workbench_ticks_support.h"

#include "support/print_qstring.h"

#include "earmarklot/session.h"
#include "hostapi/vouch_list.h"
#include "platform/db/recordset.h"

#include <QCheckBox>

namespace earmarklottest {
namespace {

// Row 0 holds the captions, so reading starts at row 1 and a grid with rows() of 1 gives an empty
// list. The texts keep the grid's row order, so a comparison checks the order of the lines too.
QStringList cells(const hostapi::VouchList& list, const char* key) {
  QStringList texts;
  for (int r = 1; r < list.rows(); ++r) texts << list.TextMatrix(r, QString::fromLatin1(key));
  return texts;
}

class WorkbenchHeads : public TickBench {
 protected:
  // Demand and stock rows as a step leaves them.
  void fillLowerGrids() {
    for (const auto& [name, table] : {std::pair{"ListMid", tables.inv}, std::pair{"ListbottomLeft", tables.result},
                                      std::pair{"Listbottomright", tables.detail}}) {
      db::Recordset rs;
      rs.Open(QStringLiteral("select * from ") + table, conn, db::adOpenStatic, db::adLockReadOnly);
      grid(name).SetVchLstRst(&rs);
    }
  }
};

// Head 2 is ticked before head 1, so the grid must show the lines in the order of the ticks: 2, 2,
// 1, 1. The body table keeps its own order, with ids 1, 2, 3, 1, 2, 3, and only head 3's lines
// stay blank.
TEST_F(WorkbenchHeads, ATickAppendsTheHeadsLinesTickedAndWritesTheTicks) {
  open();
  tick("ListTopLeft", 2, true);
  tick("ListTopLeft", 1, true);
  hostapi::VouchList& lines = grid("ListtopRight");
  EXPECT_EQ(cells(lines, "id"), (QStringList{"2", "2", "1", "1"}));
  EXPECT_EQ(cells(lines, "selcol"), (QStringList{"Y", "Y", "Y", "Y"}));
  EXPECT_EQ(column(tables.body, "selcol"), (QStringList{"Y", "Y", "", "Y", "Y", ""}));
  EXPECT_EQ(column(tables.head, "selcol"), (QStringList{"Y", "Y", ""}));

  // Ticked again after an untick, the head's lines come at the end.
  tick("ListTopLeft", 2, false);
  tick("ListTopLeft", 2, true);
  EXPECT_EQ(cells(lines, "id"), (QStringList{"1", "1", "2", "2"}));
}

// The lines of id 2 are never neighbours here. The untick has to take keyid 2, 5 and 8 from
// between the others, and what is left closes up without being reordered.
TEST_F(WorkbenchHeads, AnUntickRemovesEveryInterleavedLineOfItsIdAndKeepsTheRestInOrder) {
  fillLines(3);
  open();
  form->setActiveList(QStringLiteral("ListTopLeft"));
  form->ButtonClick(QStringLiteral("tlbSel"));  // every line, interleaved as the table holds them
  hostapi::VouchList& lines = grid("ListtopRight");
  ASSERT_EQ(cells(lines, "id"), (QStringList{"1", "2", "3", "1", "2", "3", "1", "2", "3"}));
  tick("ListTopLeft", 2, false);
  EXPECT_EQ(cells(lines, "id"), (QStringList{"1", "3", "1", "3", "1", "3"}));
  EXPECT_EQ(cells(lines, "keyid"), (QStringList{"1", "3", "4", "6", "7", "9"}));
  EXPECT_EQ(column(tables.body, "selcol"), (QStringList{"Y", "", "Y", "Y", "", "Y", "Y", "", "Y"}));
  EXPECT_EQ(column(tables.head, "selcol"), (QStringList{"Y", "", "Y"}));
}

// The tick empties the middle grid in each case, but the stock grid only when detail is shown
// outside release mode. A count of 1 is the caption row alone; 4 means three stock rows are still
// there.
TEST_F(WorkbenchHeads, ATickEmptiesTheLowerGridsOfTheBottomBand) {
  struct Case {
    const char* name;
    bool release;
    bool detailShown;
    QStringList calls;
    int stockRows;  // rows left in the stock grid
  };
  const Case cases[] = {
      {"reserve, detail shown",
       false,
       true,
       {"InvListCols = cols of StPreStockReservList", "ResultListCols = cols of StStockReservedList",
        "DetailListCols = cols of StStockReservedListFP"},
       1},
      {"reserve, detail hidden", false, false, {"InvListCols = cols of StPreStockReservList"}, 4},
      // Release mode keeps its release column list and the bottom band.
      {"release", true, true, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.release);
    static_cast<QCheckBox*>(form->control(QStringLiteral("ChkMx")))->setChecked(c.detailShown);
    fillLowerGrids();
    // Clearing after the opening, the check box and the filling leaves only the tick's own calls
    // to compare.
    script->calls.clear();
    tick("ListTopLeft", 3, true);
    EXPECT_EQ(script->calls, c.calls);
    EXPECT_EQ(grid("ListMid").rows(), 1);
    EXPECT_EQ(grid("ListbottomLeft").rows(), c.stockRows);
    // Both the fixture's form and the session's g_frmReserv are let go, so that the next open()
    // does not meet the workbench of the case before, which may be in the other mode.
    form.reset();
    earmarklottest::session().g_frmReserv.reset();
  }
}

TEST_F(WorkbenchHeads, AHeadWithoutLinesLeavesTheLineGridButWritesItsTick) {
  exec(QStringLiteral("delete from ") + tables.body + QStringLiteral(" where id = 3"));
  open();
  tick("ListTopLeft", 1, true);
  // Filled after head 1's tick, because a tick empties these grids itself; the last check then
  // shows that head 3's tick did it although it brought no lines.
  fillLowerGrids();
  tick("ListTopLeft", 3, true);
  EXPECT_EQ(cells(grid("ListtopRight"), "id"), (QStringList{"1", "1"}));
  EXPECT_EQ(column(tables.head, "selcol"), (QStringList{"Y", "", "Y"}));
  EXPECT_EQ(grid("ListMid").rows(), 1);
}

// Used as it stands in a where clause, this id would match every row. The checks therefore cover
// both tables, the line grid and the head's own tick.
TEST_F(WorkbenchHeads, AHeadIdThatIsNotAWholeNumberIsRefusedBeforeAnyStatement) {
  open();
  grid("ListTopLeft").setTextMatrix(1, QStringLiteral("id"), QStringLiteral("1 or 1=1"));
  tick("ListTopLeft", 1, true);
  ASSERT_EQ(ui.messages().size(), 1);
  EXPECT_TRUE(ui.messages().constFirst().contains(QStringLiteral("1 or 1=1")))
      << ui.messages().constFirst().toStdString();
  EXPECT_EQ(column(tables.head, "selcol"), (QStringList{"", "", ""}));
  EXPECT_EQ(column(tables.body, "selcol"), (QStringList{"", "", "", "", "", ""}));
  EXPECT_EQ(grid("ListtopRight").rows(), 1);
  EXPECT_EQ(grid("ListTopLeft").TextMatrix(1, 0), "");  // the tick back as it was
}

TEST_F(WorkbenchHeads, ColumnSetupOfTheHeadGridReloadsTheHeadsAndUnticksTheLines) {
  open();
  tick("ListTopLeft", 1, true);
  form->setActiveList(QStringLiteral("ListTopLeft"));
  // The order matters: answer 0 must leave head 1's lines and ticks in place, since answer 1 runs
  // on the same form and needs them there to be removed.
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    script->columnSetupAnswer = answer;
    script->calls.clear();
    form->ButtonClick(QStringLiteral("tlbLM"));
    if (answer == 0) {
      EXPECT_EQ(script->calls, QStringList{"column setup StStockReservHead"});
      EXPECT_EQ(grid("ListtopRight").rows(), 3);
      EXPECT_EQ(column(tables.body, "selcol"), (QStringList{"Y", "", "", "Y", "", ""}));
    } else {
      EXPECT_EQ(
          script->calls,
          (QStringList{"column setup StStockReservHead", "OrderBodyCols = cols of StStockReservBody",
                       "InvListCols = cols of StPreStockReservList", "ResultListCols = cols of StStockReservedList",
                       "DetailListCols = cols of StStockReservedListFP"}));
      EXPECT_EQ(grid("ListtopRight").rows(), 1);
      // The heads as the head table keeps their ticks (in the engine's order).
      QStringList heads;
      for (int r = 1; r < grid("ListTopLeft").rows(); ++r)
        heads << grid("ListTopLeft").TextMatrix(r, QStringLiteral("id")) + QLatin1Char(':') +
                     grid("ListTopLeft").TextMatrix(r, QStringLiteral("selcol"));
      heads.sort();
      // Head 1 keeps its tick in the head table although its lines are unticked in the body table
      // and gone from the line grid.
      EXPECT_EQ(heads, (QStringList{"1:Y", "2:", "3:"}));
      EXPECT_EQ(column(tables.body, "selcol"), (QStringList{"", "", "", "", "", ""}));
    }
  }
}

}  // namespace
}  // namespace earmarklottest
