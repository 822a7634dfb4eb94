// The workbench's selection toggles, check boxes, toolbar dispatcher, the
// default order and the select-all reset, on work tables of the demo
// account with a scripted source.
#include "support.h"

#include "earmarklot/cls_stock_reserv_batch.h"
#include "workbench_support.h"
#include "workbench_ticks_support.h"

#include "support/print_qstring.h"

#include "earmarklot/session.h"
#include "hostapi/filter.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/toolbar.h"
#include "hostapi/vouch_list.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>

namespace earmarklottest {
namespace {

using earmarklottest::ScriptedFilter;

// The button codes of a Yes/No message box, equal to IDYES and IDNO on Windows. They are what
// answerMsgBox is given, so the values must be the ones the question's caller compares with.
constexpr int kYes = 6;
constexpr int kNo = 7;

// Starts at row 1 because row 0 is the heading, which rows() counts too: a grid showing three
// records has rows() == 4 and yields three texts, and an emptied grid has rows() == 1 and yields
// an empty list.
QStringList cells(const hostapi::VouchList& list, const char* key) {
  QStringList texts;
  for (int r = 1; r < list.rows(); ++r) texts << list.TextMatrix(r, QString::fromLatin1(key));
  return texts;
}

class WorkbenchCommands : public TickBench {
 public:
  // Fills a grid straight from a work table, past the scripted source, so a load leaves nothing in
  // script->calls. The order by keyid is what lets the tests name a record by its grid row: with
  // keys counting from 1, row 2 holds keyid 2.
  void load(const char* gridName, const QString& table) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from ") + table + QStringLiteral(" order by keyid"), conn, db::adOpenStatic,
            db::adLockReadOnly);
    grid(gridName).SetVchLstRst(&rs);
  }
  // The cast is not checked at run time, so the name must be that of a check box of the open form.
  QCheckBox* box(const char* name) { return static_cast<QCheckBox*>(form->control(QString::fromLatin1(name))); }
};

// ---- tick toggles ---------------------------------------------------------------

TEST_F(WorkbenchCommands, ARowsTickReachesItsWorkTableByGridAndMode) {
  // One tick on row 2 and what it leaves in each place. The expectations cover both tables in each
  // case, so a tick that lands in the wrong one is noticed as well as one that is lost.
  struct Case {
    const char* name;
    bool release;
    const char* grid;
    bool on;
    QStringList bodyTicks, resultTicks, resultQty;
    QStringList gridQty;  // yfpqty cells of the middle grid
  };
  const QStringList none6{"", "", "", "", "", ""};
  const QStringList none3{"", "", ""};
  const QStringList zero3{"0", "0", "0"};
  // The second and third cases tick the same row of the same grid filled from the same table; only
  // the mode differs. In release mode the tick also copies the row's whole quantity, 20 for record
  // 2, into yfpqty, and unticking brings that back to 0.
  const Case cases[] = {
      {"order line ticked", false, "ListtopRight", true, {"", "Y", "", "", "", ""}, none3, zero3, zero3},
      {"reserve rows untouched", false, "ListMid", true, none6, none3, zero3, zero3},
      {"release row ticked", true, "ListMid", true, none6, {"", "Y", ""}, {"0", "20", "0"}, {"0", "20", "0"}},
      {"release row unticked", true, "ListMid", false, none6, none3, zero3, zero3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The quantities are cleared together with the tick because a release tick writes both; with
    // the tick alone reset, the 20 of an earlier case would still stand in yfpqty.
    exec(QStringLiteral("update ") + tables.result + QStringLiteral(" set selcol=N'', yfpqty=0, yfpnum=0"));
    open(c.release);
    load("ListtopRight", tables.body);
    load("ListMid", tables.result);
    tick(c.grid, 2, c.on);
    EXPECT_EQ(column(tables.body, "selcol"), c.bodyTicks);
    EXPECT_EQ(column(tables.result, "selcol"), c.resultTicks);
    EXPECT_EQ(column(tables.result, "yfpqty"), c.resultQty);
    EXPECT_EQ(cells(grid("ListMid"), "yfpqty"), c.gridQty);
    // Drops this case's workbench so that the next open() builds one for its own mode.
    form.reset();
  }
}

// The three grids are filled first so that their emptying can be seen. Afterwards each holds its
// heading only, and the log shows the column list of each one being set again, in the order
// demand, stock, allocation.
TEST_F(WorkbenchCommands, AnAllocationTickEmptiesTheLowerGridsAndLeavesTheTables) {
  open();
  load("ListMid", tables.inv);
  load("ListbottomLeft", tables.result);
  load("Listbottomright", tables.detail);
  tick("Listbottomright", 1, true);
  EXPECT_EQ(grid("ListMid").rows(), 1);
  EXPECT_EQ(grid("ListbottomLeft").rows(), 1);
  EXPECT_EQ(grid("Listbottomright").rows(), 1);
  EXPECT_EQ(script->calls,
            (QStringList{"InvListCols = cols of StPreStockReservList", "ResultListCols = cols of StStockReservedList",
                         "DetailListCols = cols of StStockReservedListFP"}));
  // The clicked tick was dropped with its grid and not written: the work table still holds its
  // three records, all of them unticked.
  EXPECT_EQ(column(tables.detail, "selcol"), (QStringList{"", "", ""}));
}

TEST_F(WorkbenchCommands, AKeyCellThatIsNotAWholeNumberIsRefusedWithItsText) {
  open(true);
  load("ListMid", tables.result);
  // Changes the key in the grid only. The text begins with a digit, so a lenient number conversion
  // would take it for key 2, and as part of a condition it would match each record; hence the
  // checks below look at all three rows and not just the clicked one.
  grid("ListMid").setTextMatrix(2, QStringLiteral("keyid"), QStringLiteral("2 or 1=1"));
  tick("ListMid", 2, true);
  ASSERT_EQ(ui.messages().size(), 1);
  EXPECT_TRUE(ui.messages().constFirst().contains(QStringLiteral("2 or 1=1")));
  EXPECT_EQ(column(tables.result, "selcol"), (QStringList{"", "", ""}));
  EXPECT_EQ(cells(grid("ListMid"), "selcol"), (QStringList{"", "", ""}));
  EXPECT_EQ(cells(grid("ListMid"), "yfpqty"), (QStringList{"0", "0", "0"}));
}

// A release row's tick its work table does not take: the clerk is told, and
// the tick and the quantity to release stay as the table holds them, ticked
// or not.
TEST_F(WorkbenchCommands, AReleaseTickTheTableDoesNotTakeIsToldAndPutBack) {
  // Both directions are needed because putting the tick back means blank in one case and "Y" in
  // the other, with the quantity following it: 0 or record 2's full 20.
  struct Case {
    const char* name;
    bool on;  // the tick the clerk sets; the row holds the other one
    QString tick, qty;
  };
  const Case cases[] = {{"ticking", true, "", "0"}, {"unticking", false, "Y", "20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("update ") + tables.result + QStringLiteral(" set selcol=N'', yfpqty=0, yfpnum=0"));
    // To untick, the row must stand ticked in the table before the grid is loaded from it, with
    // yfpqty at the full quantity as a real tick would have left it.
    if (!c.on)
      exec(QStringLiteral("update ") + tables.result +
           QStringLiteral(" set selcol=N'Y', yfpqty=iquantity where keyid = 2"));
    open(true);
    load("ListMid", tables.result);
    // Read after opening and loading, so that the comparison at the end is with the state right
    // before the click and not with the set-up statements.
    const QStringList ticks = column(tables.result, "selcol"), quantities = column(tables.result, "yfpqty");
    // Messages pile up over the cases of the loop, so the new one is counted from here.
    const qsizetype shown = ui.messages().size();
    {
      // The text given to the fault is also how the set-up statements begin, so it may be armed
      // only after them. The braces end it before the tables are read again, and fired() proves
      // that the tick did reach the failing statement.
      db::testing::StatementFault fault(QStringLiteral("update ") + tables.result);
      tick("ListMid", 2, c.on);
      EXPECT_TRUE(fault.fired());
    }
    ASSERT_EQ(ui.messages().size(), shown + 1);
    // The told text is a pattern with %1 for the reason. Only the part before %1 is compared,
    // since the reason's wording comes from the database; the assertion on %1 matters because
    // section() would return the whole text if there were no %1 in it.
    const QString told =
        hostapi::hostHelper().GetString(QStringLiteral("Wareside.Earmarklot.Workbench.TickNotWritten"));
    ASSERT_TRUE(told.contains(QStringLiteral("%1")));
    EXPECT_TRUE(ui.messages().constLast().startsWith(told.section(QStringLiteral("%1"), 0, 0)))
        << ui.messages().constLast().toStdString();
    EXPECT_EQ(column(tables.result, "selcol"), ticks);
    EXPECT_EQ(column(tables.result, "yfpqty"), quantities);
    EXPECT_EQ(grid("ListMid").TextMatrix(2, QStringLiteral("selcol")), c.tick);
    EXPECT_EQ(grid("ListMid").TextMatrix(2, QStringLiteral("yfpqty")), c.qty);
    form.reset();
  }
}

// An order line's tick its work table does not take for a fault of the
// database: the run would work on other lines than the grid shows, so the
// clerk is told, and the table keeps its ticks.
TEST_F(WorkbenchCommands, AnOrderLineTickTheDatabaseFailsIsTold) {
  open();
  load("ListtopRight", tables.body);
  // The ticks as they stood before the failing click; the table must hold exactly these
  // afterwards.
  const QStringList ticks = column(tables.body, "selcol");
  const qsizetype shown = ui.messages().size();
  {
    db::testing::StatementFault fault(QStringLiteral("update ") + tables.body);
    tick("ListtopRight", 2, true);
    ASSERT_TRUE(fault.fired());
  }
  ASSERT_EQ(ui.messages().size(), shown + 1);
  EXPECT_FALSE(ui.messages().constLast().isEmpty());
  EXPECT_EQ(column(tables.body, "selcol"), ticks);
  // The next tick, which the table takes, is written as before.
  tick("ListtopRight", 2, true);
  EXPECT_EQ(column(tables.body, "selcol"), (QStringList{"", "Y", "", "", "", ""}));
  // Still only the one message of the failed tick, so the tick that was taken adds none.
  EXPECT_EQ(ui.messages().size(), shown + 1);
}

// A head's or an order line's tick its work tables do not take: the clerk is
// told why, the tick goes back in the grid, the tables keep their ticks (a
// head's lines too, when only the head's statement failed) and a head's lines
// neither come nor go.
TEST_F(WorkbenchCommands, AHeadOrLineTickTheTablesDoNotTakeIsToldAndPutBack) {
  struct Case {
    const char* name;
    const char* grid;
    bool on;         // the tick the clerk sets; the row holds the other one
    bool headTable;  // the failing statement is the head table's, else the lines'
  };
  // A head's tick touches two tables, so it can fail at either one. In the second and third head
  // cases the lines' statement is not the failing one, yet the lines must end as they began too: a
  // half-written pair would leave lines ticked under an unticked head, or the reverse.
  const Case cases[] = {
      {"line ticked", "ListtopRight", true, false},
      {"line unticked", "ListtopRight", false, false},
      {"head ticked, lines fail", "ListTopLeft", true, false},
      {"head ticked, head fails", "ListTopLeft", true, true},
      {"head unticked, head fails", "ListTopLeft", false, true},
  };
  const QString told = hostapi::hostHelper().GetString(QStringLiteral("Wareside.Earmarklot.Workbench.TickNotWritten"));
  ASSERT_TRUE(told.contains(QStringLiteral("%1")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& table : {tables.head, tables.body})
      exec(QStringLiteral("update ") + table + QStringLiteral(" set selcol=N''"));
    open();
    const bool head = QLatin1String(c.grid) == QLatin1String("ListTopLeft");
    if (!c.on) {
      // The row stands ticked, in its tables and in the grid.
      if (head) {
        // Ticked through the grid and not by a statement, so that the head's lines come into the
        // line grid as well; the failed untick must then leave them there.
        tick("ListTopLeft", 2, true);
      } else {
        exec(QStringLiteral("update ") + tables.body + QStringLiteral(" set selcol=N'Y' where keyid = 2"));
      }
    }
    if (!head) load("ListtopRight", tables.body);
    // Column 0 is the cell the check after the click reads, so it has to show the tick before the
    // clerk takes it away.
    if (!head && !c.on) grid("ListtopRight").setTextMatrix(2, 0, QStringLiteral("Y"));
    const QStringList headTicks = column(tables.head, "selcol"), bodyTicks = column(tables.body, "selcol");
    // The lines shown before the click. For a head being ticked the list must not grow, for one
    // being unticked it must not shrink; comparing keys catches a reload with other lines too.
    const QStringList lineKeys = cells(grid("ListtopRight"), "keyid");
    const qsizetype shown = ui.messages().size();
    {
      db::testing::StatementFault fault(QStringLiteral("update ") + (c.headTable ? tables.head : tables.body));
      tick(c.grid, 2, c.on);
      ASSERT_TRUE(fault.fired());
    }
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_TRUE(ui.messages().constLast().startsWith(told.section(QStringLiteral("%1"), 0, 0)))
        << ui.messages().constLast().toStdString();
    // The opposite of what the clerk set: blank after a failed ticking, "Y" after a failed
    // unticking.
    EXPECT_EQ(grid(c.grid).TextMatrix(2, 0), c.on ? QString() : QStringLiteral("Y"));
    EXPECT_EQ(column(tables.head, "selcol"), headTicks);
    EXPECT_EQ(column(tables.body, "selcol"), bodyTicks);
    EXPECT_EQ(cells(grid("ListtopRight"), "keyid"), lineKeys);
    form.reset();
  }
}

// ---- the dispatcher -------------------------------------------------------------

TEST_F(WorkbenchCommands, TheDispatcherByKeyGridAndMode) {
  // One toolbar command. The hook named before runs once the workbench is open, for states that
  // cannot be set up earlier; the calls it causes are wiped before the command, so the last field
  // lists the command's own calls only.
  struct Case {
    const char* name;
    bool release;
    const char* key;
    const char* active;
    std::function<void(WorkbenchCommands&)> before;
    QStringList headTicks, bodyTicks, resultTicks;
    QStringList calls;
  };
  const QStringList none6{"", "", "", "", "", ""};
  const QStringList all6{"Y", "Y", "Y", "Y", "Y", "Y"};
  const QStringList none3{"", "", ""};
  auto nothing = [](WorkbenchCommands&) {};
  // Leaves exactly the second head ticked. Its order owns line records 2 and 5, which is why
  // ticking all lines afterwards gives "", "Y", "", "", "Y", "".
  auto headTwoTicked = [](WorkbenchCommands& t) {
    t.tick("ListTopLeft", 2, true);
    t.script->calls.clear();
  };
  // Writes the ticks straight into the three tables, then loads the middle grid so that unticking
  // the release rows has rows to work on.
  auto everythingTicked = [](WorkbenchCommands& t) {
    for (const QString& table : {t.tables.head, t.tables.body, t.tables.result})
      t.exec(QStringLiteral("update ") + table + QStringLiteral(" set selcol=N'Y'"));
    t.load("ListMid", t.tables.result);
  };
  // Keys and grid names are spelled in differing case on purpose, as the dispatcher must take them
  // all alike. Note the asymmetry of the heads: ticking all ticks heads and lines, while unticking
  // all clears the lines' ticks and leaves the heads' in the table. In reserve mode the two lower
  // grids and the demand grid have no select-all, so nothing changes there.
  const Case cases[] = {
      {"tick all heads",
       false,
       "tlbSel",
       "ListTopLeft",
       nothing,
       {"Y", "Y", "Y"},
       all6,
       none3,
       {"InvListCols = cols of StPreStockReservList"}},
      {"untick all heads: lines only",
       false,
       "TLBUNSEL",
       "listtopleft",
       everythingTicked,
       {"Y", "Y", "Y"},
       none6,
       {"Y", "Y", "Y"},
       {}},
      {"tick all lines of the ticked heads",
       false,
       "tlbsel",
       "ListtopRight",
       headTwoTicked,
       {"", "Y", ""},
       {"", "Y", "", "", "Y", ""},
       none3,
       {}},
      {"tick all lines with no head ticked: none", false, "tlbsel", "ListtopRight", nothing, none3, none6, none3, {}},
      {"untick all lines",
       false,
       "tlbunsel",
       "ListtopRight",
       everythingTicked,
       {"Y", "Y", "Y"},
       none6,
       {"Y", "Y", "Y"},
       {}},
      {"tick all release rows",
       true,
       "tlbsel",
       "ListMid",
       [](WorkbenchCommands& t) { t.load("ListMid", t.tables.result); },
       none3,
       none6,
       {"Y", "Y", "Y"},
       {}},
      {"untick all release rows", true, "tlbunsel", "ListMid", everythingTicked, {"Y", "Y", "Y"}, all6, none3, {}},
      {"tick all in the demand grid: nothing", false, "tlbsel", "ListMid", nothing, none3, none6, none3, {}},
      {"tick all in the stock grid: nothing", false, "tlbsel", "ListbottomLeft", nothing, none3, none6, none3, {}},
      {"a key of no command", false, "tlbNone", "ListTopLeft", nothing, none3, none6, none3, {}},
      {"print of an empty grid: nothing", false, "tlbPrint", "ListbottomLeft", nothing, none3, none6, none3, {}},
      {"refresh",
       false,
       "tlbRefresh",
       "ListTopLeft",
       nothing,
       none3,
       none6,
       none3,
       {"OpenFilter where of the run", "OrderBodyCols = cols of StStockReservBody",
        "InvListCols = cols of StPreStockReservList", "ResultListCols = cols of StStockReservedList",
        "DetailListCols = cols of StStockReservedListFP"}},
      {"refresh refused",
       false,
       "tlbrefresh",
       "ListTopLeft",
       [](WorkbenchCommands& t) { t.script->failing << QStringLiteral("OpenFilter"); },
       none3,
       none6,
       none3,
       {"OpenFilter where of the run"}},
      {"column setup cancelled on the lines",
       false,
       "tlblm",
       "ListtopRight",
       nothing,
       none3,
       none6,
       none3,
       {"column setup StStockReservBody"}},
      {"column setup of the stock grid",
       false,
       "tlblm",
       "ListbottomLeft",
       [](WorkbenchCommands& t) { t.script->columnSetupAnswer = 1; },
       none3,
       none6,
       none3,
       {"column setup StStockReservedList", "getReservResultDate()"}},
      {"column setup of the demand grid",
       false,
       "tlblm",
       "ListMid",
       [](WorkbenchCommands& t) { t.script->columnSetupAnswer = 1; },
       none3,
       none6,
       none3,
       {"column setup StPreStockReservList", "getReservInvDate()"}},
      {"column setup of no grid", false, "tlblm", "", nothing, none3, none6, none3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& table : {tables.head, tables.body, tables.result})
      exec(QStringLiteral("update ") + table + QStringLiteral(" set selcol=N''"));
    // Both settings belong to the script and outlive the form, so a refusal or an accepted column
    // setup would carry over into the next case. An answer of 0 is a cancelled setup, which stops
    // after the dialog; 1 goes on to read the grid's rows again.
    script->failing.clear();
    script->columnSetupAnswer = 0;
    open(c.release);
    // Set after opening. Refresh hands this text back to OpenFilter, and it therefore turns up
    // word for word in the expected call.
    earmarklottest::session().g_sWhere = QStringLiteral("where of the run");
    c.before(*this);
    script->calls.clear();
    const qsizetype shown = ui.messages().size();
    // The command works on the grid named here, with no click needed. The empty name of the last
    // case stands for no active grid, and the column setup then does nothing.
    form->setActiveList(QString::fromLatin1(c.active));
    form->ButtonClick(QString::fromLatin1(c.key));
    EXPECT_EQ(column(tables.head, "selcol"), c.headTicks);
    EXPECT_EQ(column(tables.body, "selcol"), c.bodyTicks);
    EXPECT_EQ(column(tables.result, "selcol"), c.resultTicks);
    EXPECT_EQ(script->calls, c.calls);
    // Only the refused refresh fills the list of failing members, so it alone expects a message;
    // in the other cases the part of the list after shown has to be empty.
    EXPECT_EQ(ui.messages().mid(shown), script->failing.isEmpty() ? QStringList() : QStringList{"scripted failure"});
    form.reset();
  }
}

TEST_F(WorkbenchCommands, TickAllReleaseRowsCopiesTheirQuantitiesIntoTheGrid) {
  open(true);
  load("ListMid", tables.result);
  form->setActiveList(QStringLiteral("ListMid"));
  form->ButtonClick(QStringLiteral("tlbSel"));
  EXPECT_EQ(cells(grid("ListMid"), "selcol"), (QStringList{"Y", "Y", "Y"}));
  EXPECT_EQ(cells(grid("ListMid"), "yfpqty"), (QStringList{"10", "20", "30"}));
  EXPECT_EQ(column(tables.result, "yfpqty"), (QStringList{"10", "20", "30"}));
  // The middle grid is still the active one, so no second setActiveList is needed. Unticking puts
  // the quantities back to 0 in the grid and the table together, just as ticking filled both with
  // 10, 20, 30.
  form->ButtonClick(QStringLiteral("tlbUnsel"));
  EXPECT_EQ(cells(grid("ListMid"), "yfpqty"), (QStringList{"0", "0", "0"}));
  EXPECT_EQ(column(tables.result, "yfpqty"), (QStringList{"0", "0", "0"}));
}

TEST_F(WorkbenchCommands, ColumnSetupOfTheReleaseRowsClearsTheTicksInTheTableAndTheGrid) {
  // The rows are ticked before the workbench opens, so the blanks found at the end must come from
  // the column setup and not from a table that was never ticked.
  exec(QStringLiteral("update ") + tables.result + QStringLiteral(" set selcol=N'Y', yfpqty=iquantity"));
  open(true);
  script->columnSetupAnswer = 1;
  form->setActiveList(QStringLiteral("ListMid"));
  form->ButtonClick(QStringLiteral("tlbLM"));
  // The mode picks the list to set up: for the same middle grid the reserve mode asks for
  // StPreStockReservList. The rows below come from the read that follows, as the test loads
  // nothing into the grid itself.
  EXPECT_EQ(script->calls, (QStringList{"column setup StStockUnReserveList", "getReleaseResultDate()"}));
  EXPECT_EQ(cells(grid("ListMid"), "keyid"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(column(tables.result, "selcol"), (QStringList{"", "", ""}));
  EXPECT_EQ(cells(grid("ListMid"), "selcol"), (QStringList{"", "", ""}));
  EXPECT_EQ(cells(grid("ListMid"), "yfpqty"), (QStringList{"0", "0", "0"}));
}

TEST_F(WorkbenchCommands, SelectAllOfAGridRunsTheToolbarsCommandOnThatGrid) {
  open();
  load("ListtopRight", tables.body);
  grid("ListtopRight").selectAll(true);  // no head ticked: no line either
  // The grid's own select-all first makes that grid the active one, since the dispatcher would
  // otherwise run the command on whichever grid was active before.
  EXPECT_EQ(form->activeList(), "ListtopRight");
  EXPECT_EQ(column(tables.body, "selcol"), (QStringList{"", "", "", "", "", ""}));
  grid("ListTopLeft").selectAll(true);
  EXPECT_EQ(form->activeList(), "ListTopLeft");
  EXPECT_EQ(column(tables.body, "selcol"), (QStringList{"Y", "Y", "Y", "Y", "Y", "Y"}));
  EXPECT_EQ(cells(grid("ListtopRight"), "selcol"), (QStringList{"Y", "Y", "Y", "Y", "Y", "Y"}));
  grid("ListTopLeft").selectAll(false);
  EXPECT_EQ(grid("ListtopRight").rows(), 1);
  EXPECT_EQ(column(tables.body, "selcol"), (QStringList{"", "", "", "", "", ""}));
  // The head table keeps its ticks although the lines have lost theirs and left the grid, as in
  // the dispatcher's case of unticking all heads.
  EXPECT_EQ(column(tables.head, "selcol"), (QStringList{"Y", "Y", "Y"}));
}

TEST_F(WorkbenchCommands, TheSelectAllResetKeepsTheReleaseColumnListInReleaseMode) {
  for (bool release : {false, true}) {
    SCOPED_TRACE(release);
    open(release);
    // With this box ticked, the reserve mode resets the stock and allocation lists along with the
    // demand list. The dispatcher's case, which leaves the box alone, logs the demand list only.
    static_cast<QCheckBox*>(form->control(QStringLiteral("ChkMx")))->setChecked(true);
    load("ListMid", tables.result);
    load("ListbottomLeft", tables.result);
    // Ticking the box may have made calls of its own; only those of the command are compared.
    script->calls.clear();
    form->setActiveList(QStringLiteral("ListTopLeft"));
    form->ButtonClick(QStringLiteral("tlbsel"));
    EXPECT_EQ(grid("ListMid").rows(), 1);
    // In release mode the lower grid is left alone and keeps its heading and three rows, hence 4.
    // In reserve mode only the heading remains.
    EXPECT_EQ(grid("ListbottomLeft").rows(), release ? 4 : 1);
    EXPECT_EQ(script->calls, release ? QStringList{"InvListCols = cols of StStockUnReserveList"}
                                     : (QStringList{"InvListCols = cols of StPreStockReservList",
                                                    "ResultListCols = cols of StStockReservedList",
                                                    "DetailListCols = cols of StStockReservedListFP"}));
    form.reset();
  }
}

TEST_F(WorkbenchCommands, TheHostToolbarsButtonsReachTheDispatcher) {
  open();
  form->setActiveList(QStringLiteral("ListTopLeft"));
  form->hostToolbar().clickButton(QStringLiteral("tlbSel"));
  EXPECT_EQ(column(tables.head, "selcol"), (QStringList{"Y", "Y", "Y"}));
  // The heading and the six lines of the three heads: the command ran in full and did not just
  // write the head table.
  EXPECT_EQ(grid("ListtopRight").rows(), 7);
}

TEST_F(WorkbenchCommands, AnyCommandEndsTheInputOfTheFocusedGridFirst) {
  open();
  load("ListtopRight", tables.body);
  // The window has to be shown for the view to take the focus, and it is the focused grid whose
  // input the command ends.
  form->window()->show();
  auto* view = qobject_cast<QTableView*>(grid("ListtopRight").widget());
  ASSERT_NE(view, nullptr);
  const int col = grid("ListtopRight").GetColIndex(QStringLiteral("csocode"));
  view->setFocus();
  // The view's model does not count the heading, so its row 0 is the grid's row 1, which is the
  // row read at the end.
  view->setCurrentIndex(view->model()->index(0, col));
  view->edit(view->currentIndex());
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // Puts the text into the open editor only; the cell does not have it until the input is ended.
  editor->setText(QStringLiteral("typed"));
  // A key of no command, so the text can have reached the cell only through the step that precedes
  // the choice of a command.
  form->ButtonClick(QStringLiteral("tlbNoSuchKey"));
  EXPECT_EQ(grid("ListtopRight").TextMatrix(1, col), "typed");
}

TEST_F(WorkbenchCommands, FilterAgainAndFilterSetupOpenTheHostFilter) {
  QStringList filterLog;
  int made = 0;
  // While this object lives, a request for the host's filter class gets the scripted one, and each
  // creation is counted. The log and the counter are captured by reference and must be declared
  // before it so that they outlive it.
  com::ScopedClass filters{QString::fromUtf16(hostapi::kFilterSrvClassName), [&] {
                             ++made;
                             return std::make_shared<ScriptedFilter>(&filterLog, false);
                           }};
  open();
  // The workbench filters again through an entry on the host's objects, as
  // the entry that opens it hooks it.
  earmarklot::clsStockReservBatch(earmarklottest::sharedSession()).filterAgainThrough(*form);
  earmarklot::Session& s = earmarklottest::session();
  form->m_SubID = s.g_oLogin->cSub_Id();
  s.g_cOrderType = QStringLiteral("销售");
  // The clerk cancels the filter: the open workbench stays as it is.
  form->ButtonClick(QStringLiteral("tlbFilter"));
  EXPECT_EQ(filterLog, QStringList{"filter |订单预留过滤条件|ST"});
  // A cancelled filter must stop before the refresh: no list is read, and the session still names
  // this same form.
  EXPECT_TRUE(script->calls.isEmpty());
  EXPECT_EQ(s.g_frmReserv, form);

  filterLog.clear();
  form->ButtonClick(QStringLiteral("tlbFilterSetup"));
  form->ButtonClick(QStringLiteral("tlbfiltersetup"));
  EXPECT_EQ(filterLog,
            (QStringList{"filter setup |订单预留过滤条件|ST|login", "filter setup |订单预留过滤条件|ST|login"}));
  EXPECT_EQ(made, 1);  // the run's filter, kept in the session
}

// ---- the check boxes ------------------------------------------------------------

TEST_F(WorkbenchCommands, ADeclinedBorrowingQuestionPutsTheBoxBackWithoutASecondQuestion) {
  open();
  box("ChkNl")->setChecked(true);  // an empty demand grid: no question
  EXPECT_TRUE(ui.messages().isEmpty());
  load("ListMid", tables.inv);
  ui.answerMsgBox(kNo);
  // Putting the box back after the No changes its state again, which could raise the question
  // anew. The single message and the box found ticked show that it does not.
  box("ChkNl")->setChecked(false);
  EXPECT_EQ(ui.messages().size(), 1);
  EXPECT_TRUE(box("ChkNl")->isChecked());
  EXPECT_EQ(grid("ListMid").rows(), 4);
  // A box that fails is a No.
  for (const ui::BoxFailure how : ui::kBoxFailures) {
    SCOPED_TRACE(ui::describe(how));
    ui.failMsgBox(how);
    box("ChkNl")->setChecked(false);
    EXPECT_TRUE(box("ChkNl")->isChecked());
    EXPECT_EQ(grid("ListMid").rows(), 4);
  }
  // One message from the declined question and one from each of the three ways a box can fail.
  EXPECT_EQ(ui.messages().size(), 4);
  ui.answerMsgBox(kYes);
  box("ChkNl")->setChecked(false);
  EXPECT_EQ(ui.messages().size(), 5);
  EXPECT_FALSE(box("ChkNl")->isChecked());
  // Only the Yes lets the change through: the box stays unticked and the demand grid is emptied
  // down to its heading.
  EXPECT_EQ(grid("ListMid").rows(), 1);
  EXPECT_TRUE(ui.unusedAnswers().isEmpty());
}

TEST_F(WorkbenchCommands, TheZeroRowBoxesReloadTheirGrids) {
  open();
  box("KoCheckBoxFP")->setChecked(true);  // no stock rows: only the flag
  EXPECT_TRUE(earmarklottest::session().g_bShowZeroDetail);
  EXPECT_TRUE(script->calls.isEmpty());

  box("KoCheckBoxJG")->setChecked(true);
  EXPECT_TRUE(earmarklottest::session().g_bShowZeroResult);
  // The word zero in the log shows that the flag was already set in the session when the stock
  // rows were read; setting it after the read would return the old selection.
  EXPECT_EQ(script->calls, QStringList{"getReservResultDate() zero"});
  EXPECT_EQ(cells(grid("ListbottomLeft"), "keyid"), (QStringList{"1", "2", "3"}));

  script->calls.clear();
  // The allocations are read for the current stock row, so one must be chosen first. Row 2 has key
  // 2, and only allocation 3 draws from it; with ChkShowAll ticked the condition falls away and
  // all three come.
  grid("ListbottomLeft").setRow(2);
  box("KoCheckBoxFP")->setChecked(false);
  EXPECT_EQ(script->calls, QStringList{"getReservDetailDate(stockkeyid = 2)"});
  EXPECT_EQ(cells(grid("Listbottomright"), "keyid"), (QStringList{"3"}));
  script->calls.clear();
  box("ChkShowAll")->setChecked(true);
  EXPECT_EQ(script->calls, QStringList{"getReservDetailDate()"});
  EXPECT_EQ(cells(grid("Listbottomright"), "keyid"), (QStringList{"1", "2", "3"}));

  // A failed stock query is passed over; a failed allocation query is shown.
  script->failing << QStringLiteral("getReservResultDate") << QStringLiteral("getReservDetailDate");
  box("KoCheckBoxJG")->setChecked(false);
  EXPECT_EQ(grid("ListbottomLeft").rows(), 4);
  EXPECT_TRUE(ui.messages().isEmpty());
  box("ChkShowAll")->setChecked(false);
  EXPECT_EQ(ui.messages(), QStringList{"scripted failure"});
  EXPECT_EQ(grid("Listbottomright").rows(), 4);
}

// ---- the default order ------------------------------------------------------------

TEST_F(WorkbenchCommands, TheDefaultOrderDropsTheSortAndKeepsTheReleaseTicks) {
  open();
  auto* button = static_cast<QPushButton*>(form->control(QStringLiteral("ctlCommandButton1")));
  button->click();  // an empty middle grid: nothing
  EXPECT_TRUE(script->calls.isEmpty());
  load("ListMid", tables.inv);
  grid("ListMid").setSortString(QStringLiteral("keyid desc"));
  // Makes sure the sort took hold; otherwise the ascending keys after the click would prove
  // nothing.
  ASSERT_EQ(cells(grid("ListMid"), "keyid"), (QStringList{"3", "2", "1"}));
  button->click();
  EXPECT_EQ(cells(grid("ListMid"), "keyid"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(grid("ListMid").SortString(), "");
  EXPECT_EQ(script->calls, (QStringList{"getReservInvDate()", "InvListCols = cols of StPreStockReservList"}));
  form.reset();

  exec(QStringLiteral("update ") + tables.result + QStringLiteral(" set selcol=N'Y' where keyid = 2"));
  open(true);
  load("ListMid", tables.result);
  // A column list that selects a blank constant as selcol would bring each row back unticked. The
  // button must swap that for the real column before the read and put the list back after it,
  // which is the order of the three calls expected below.
  script->resultListCols = QStringLiteral("keyid,'' as selcol");
  script->calls.clear();
  // The former form is gone after form.reset(), and the earlier pointer with it, so the button is
  // looked up again.
  button = static_cast<QPushButton*>(form->control(QStringLiteral("ctlCommandButton1")));
  button->click();
  EXPECT_EQ(script->calls, (QStringList{"ResultListCols = keyid,selcol", "getReleaseResultDate()",
                                        "ResultListCols = cols of StStockUnReserveList"}));
  EXPECT_EQ(cells(grid("ListMid"), "selcol"), (QStringList{"", "Y", ""}));

  // A failed read is shown, the grid keeps its rows, the list is put back.
  script->failing << QStringLiteral("getReleaseResultDate");
  script->calls.clear();
  button->click();
  EXPECT_EQ(ui.messages(), QStringList{"scripted failure"});
  EXPECT_EQ(grid("ListMid").rows(), 4);
  // The changed column list must not outlast a failed read, or later reads would go on using it.
  EXPECT_EQ(script->calls.constLast(), "ResultListCols = cols of StStockUnReserveList");
}

}  // namespace
}  // namespace earmarklottest
