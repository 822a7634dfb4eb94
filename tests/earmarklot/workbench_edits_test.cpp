// The clerk's edits of the work grids: which update member takes which
// edit, what comes back into which cells, what the clerk is told; and the
// cell locks and allocation reload of the row changes.
#include "support.h"
#include "workbench_work_support.h"

#include "earmarklot/session.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/print_qstring.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalBlocker>

namespace earmarklottest {
namespace {

// Each row stands for one rule: row 1 has an item and a pegging policy, row 2 a policy in small
// letters, row 3 no item, and row 4 a key that is not a whole number. The keys are texts so that
// "4x" fits into the same column.
constexpr char kDemand[] =
    "select N'' as selcol, N'1' as keyid, N'A' as cinvcode, 5 as bcylqty, 0 as ylcyqty, 5 as wylqty, 0 as yfpqty, "
    "N'' as reservdvdate, N'Pe' as csrpolicy union all "
    "select N'', N'2', N'B', 6, 0, 6, 0, N'', N'lp' union all "
    "select N'', N'3', N'', 7, 0, 7, 0, N'', N'' union all "
    "select N'', N'4x', N'D', 1, 0, 1, 0, N'', N''";
// The second row has no item and so takes no edit; its 4 also shows whether a write-back meant for
// the first row spills over.
constexpr char kStock[] =
    "select N'' as selcol, N'11' as keyid, N'A' as cinvcode, 3 as yfpqty, 0 as yfpnum union all "
    "select N'', N'12', N'', 4, 1";
// All four rows draw from stock row 11. Their number serves the unit group test, which needs one
// row for each group type and one without a stored type. Row 1 has a rate of 2, so a null written
// over it would be seen.
constexpr char kAllocation[] =
    "select N'' as selcol, N'21' as keyid, 11 as stockkeyid, 3 as bcylqty, 1 as bcylnum, 2 as iinvexchrate union all "
    "select N'', N'22', 11, 1, 1, 1 union all select N'', N'23', 11, 1, 1, 1 union all "
    "select N'', N'24', 11, 1, 1, 1";
constexpr char kRelease[] = "select N'' as selcol, N'1' as keyid, N'A' as cinvcode, 2 as yfpqty, 0 as yfpnum";

struct Cell {
  const char* grid;
  int row;
  const char* column;
  QString text;
};

// One edit with everything it may cause. If member is "" while call is not, the update is still
// expected, and the source's default answer takes it; if both are "", the edit has to be turned
// down before it reaches the source.
struct EditCase {
  const char* name;
  bool reserve;
  const char* grid;
  int row;
  const char* column;
  QString value;
  const char* member;  // the member answered (none: "")
  Answer answer;
  QString call;  // the update member's call, "" for none
  QString kept;  // what the cell keeps
  QStringList messages;
  std::vector<Cell> cells;
};

class WorkbenchEdits : public WorkbenchWork {
 protected:
  // Sets the mode before anything is loaded, because the middle grid has another heading in each
  // mode: the demand columns when reserving, the release columns otherwise. The two lower grids
  // are filled alike in both, and rows left by an earlier case are replaced.
  void fill(bool reserve) {
    session().g_bReserveMode = reserve;
    if (reserve) {
      grid("ListMid").InitHead(session().g_oColSetPreReserv->getColInfo());
      loadGrid("ListMid", QString::fromLatin1(kDemand));
    } else {
      grid("ListMid").InitHead(unreserve->getColInfo());
      loadGrid("ListMid", QString::fromLatin1(kRelease));
    }
    loadGrid("ListbottomLeft", QString::fromLatin1(kStock));
    loadGrid("Listbottomright", QString::fromLatin1(kAllocation));
  }
  // The heading of the release rows, kept by the fixture and built once for each test.
  std::shared_ptr<WorkColumnSet> unreserve = [] {
    auto set = std::make_shared<WorkColumnSet>();
    set->setColMode(QStringLiteral("StStockUnReserveList"), 0, 0);
    return set;
  }();
};

TEST_F(WorkbenchEdits, EditsAsATable) {
  const QString negative = text("Vela.ST.V870.00426");
  const QString notNumber = text("Wareside.Earmarklot.Workbench.NotANumber");
  // In the first case key 1 comes back twice, with 4 and then 7, and the grid ends at 7; key 99
  // has no row and is passed over. The stock list also names key 12, yet row 2 keeps its 4, as a
  // stock edit writes back to its own row only. The allocations are replaced as a whole. A null in
  // a returned record, as for the rate, leaves the cell as it was.
  const EditCase cases[] = {
      {"stock quantity: three lists written back, the last record of a key wins",
       true,
       "ListbottomLeft",
       1,
       "yfpqty",
       "4",
       "updateReservResultQty",
       {true,
        {},
        {"select 1 as keyid, 4 as yfpqty, 4 as ylcyqty union all select 1, 7, 7 union all select 99, 1, 1",
         "select 11 as keyid, 4 as yfpqty, 2 as yfpnum union all select 12, 9, 9",
         "select N'' as selcol, 31 as keyid, 11 as stockkeyid, 4 as bcylqty"}},
       "updateReservResultQty 11 4",
       "4",
       {},
       {{"ListMid", 1, "yfpqty", "7"},
        {"ListMid", 1, "ylcyqty", "7"},
        {"ListMid", 2, "ylcyqty", "0"},
        {"ListbottomLeft", 1, "yfpnum", "2"},
        {"ListbottomLeft", 2, "yfpqty", "4"},
        {"Listbottomright", 1, "keyid", "31"}}},
      {"stock: negative", true, "ListbottomLeft", 1, "yfpqty", "-1", "", {}, "", "3", {negative}, {}},
      {"stock: no number", true, "ListbottomLeft", 1, "yfpqty", "x1", "", {}, "", "3", {notNumber.arg("x1")}, {}},
      {"stock: another column", true, "ListbottomLeft", 1, "yfpnum", "5", "", {}, "", "0", {}, {}},
      {"stock: row without item", true, "ListbottomLeft", 2, "yfpqty", "1", "", {}, "", "4", {}, {}},
      {"stock: refused, blank text",
       true,
       "ListbottomLeft",
       1,
       "yfpqty",
       "2",
       "updateReservResultQty",
       {false, " ", {}},
       "updateReservResultQty 11 2",
       "3",
       {},
       {}},
      {"stock: refused",
       true,
       "ListbottomLeft",
       1,
       "yfpqty",
       "2",
       "updateReservResultQty",
       {false, "too much", {}},
       "updateReservResultQty 11 2",
       "3",
       {"too much"},
       {{"Listbottomright", 1, "keyid", "21"}}},
      {"allocation number: a null rate stays",
       true,
       "Listbottomright",
       1,
       "bcylnum",
       "2",
       "updateReservDetailQty",
       {true,
        {},
        {"select 2 as keyid, 1 as yfpqty, 1 as ylcyqty", "select 12 as keyid, 1 as yfpqty, 1 as yfpnum",
         "select 21 as keyid, 3 as bcylqty, 2 as bcylnum, cast(null as float) as iinvexchrate"}},
       "updateReservDetailQty 21 2 bcylnum",
       "2",
       {},
       {{"ListMid", 2, "yfpqty", "1"},
        {"ListbottomLeft", 2, "yfpnum", "1"},
        {"Listbottomright", 1, "iinvexchrate", "2"},
        {"Listbottomright", 1, "bcylqty", "3"}}},
      {"allocation: negative rate", true, "Listbottomright", 1, "iinvexchrate", "-2", "", {}, "", "2", {negative}, {}},
      {"allocation: refused, blank text",
       true,
       "Listbottomright",
       1,
       "bcylqty",
       "1",
       "updateReservDetailQty",
       {false, "", {}},
       "updateReservDetailQty 21 1 bcylqty",
       "3",
       {},
       {}},
      {"demand quantity",
       true,
       "ListMid",
       1,
       "bcylqty",
       "2",
       "updateReservInvQty",
       {true, {}, {"select 1 as keyid, 2 as ylcyqty, N'3.000' as wylqty"}},
       "updateReservInvQty 1 2",
       "2",
       {},
       {{"ListMid", 1, "ylcyqty", "2"}, {"ListMid", 1, "wylqty", "3.000"}}},
      {"demand quantity empty is 0", true, "ListMid", 2, "bcylqty", "", "", {}, "updateReservInvQty 2 0", "0", {}, {}},
      {"demand: refused, blank text shown",
       true,
       "ListMid",
       1,
       "bcylqty",
       "2",
       "updateReservInvQty",
       {false, " ", {}},
       "updateReservInvQty 1 2",
       "5",
       {" "},
       {}},
      {"demand: negative", true, "ListMid", 1, "bcylqty", "-3", "", {}, "", "5", {negative}, {}},
      {"demand: a column of no edit", true, "ListMid", 1, "wylqty", "3", "", {}, "", "5", {}, {}},
      {"demand: row without item", true, "ListMid", 3, "bcylqty", "1", "", {}, "", "7", {}, {}},
      {"demand: a key that is no whole number",
       true,
       "ListMid",
       4,
       "bcylqty",
       "1",
       "",
       {},
       "",
       "1",
       {text("Wareside.Earmarklot.Workbench.RowKeyNotWhole").arg("4x")},
       {}},
      {"due date",
       true,
       "ListMid",
       1,
       "reservdvdate",
       "2024-07-01",
       "",
       {},
       "updateReservdvDate 1 2024-07-01",
       "2024-07-01",
       {},
       {}},
      {"due date refused",
       true,
       "ListMid",
       1,
       "reservdvdate",
       "x",
       "updateReservdvDate",
       {false, " ", {}},
       "updateReservdvDate 1 x",
       "",
       {" "},
       {}},
      {"release quantity",
       false,
       "ListMid",
       1,
       "yfpqty",
       "1",
       "updateReleaseResultQty",
       {true, {}, {"select 1 as keyid, 3 as yfpnum"}},
       "updateReleaseResultQty 1 1",
       "1",
       {},
       {{"ListMid", 1, "yfpnum", "3"}}},
      {"release: negative", false, "ListMid", 1, "yfpqty", "-1", "", {}, "", "2", {text("Vela.ST.V870.00427")}, {}},
      {"release: refused, blank text",
       false,
       "ListMid",
       1,
       "yfpqty",
       "1",
       "updateReleaseResultQty",
       {false, " ", {}},
       "updateReleaseResultQty 1 1",
       "2",
       {},
       {}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    fill(c.reserve);
    source->answers.clear();
    // Without an entry the source gives its default answer, so the cases that name no member need
    // no answer of their own.
    if (*c.member) source->answers[QString::fromLatin1(c.member)] = c.answer;
    log->clear();
    // Called for its effect: it takes the messages collected so far, so that the next call returns
    // those of this edit alone.
    shown();
    // The kept text is the cell after the update has answered. A refused edit has the former text
    // back, and an empty demand quantity has become 0.
    EXPECT_EQ(edit(c.grid, c.row, c.column, c.value), c.kept);
    EXPECT_EQ(*log, c.call.isEmpty() ? QStringList{} : QStringList{c.call});
    // A refusal with blank text is treated in two ways. Stock, allocation and release edits say
    // nothing, while demand quantities and due dates show the blank text as it is.
    EXPECT_EQ(shown(), c.messages);
    for (const Cell& cell : c.cells)
      EXPECT_EQ(grid(cell.grid).TextMatrix(cell.row, QString::fromLatin1(cell.column)), cell.text)
          << cell.grid << " " << cell.row << " " << cell.column;
  }
  // A release row whose quantity was taken is ticked.
  fill(false);
  // With no answers set the update is taken by default, so the tick checked next follows from the
  // accepted quantity and not from a returned record.
  source->answers.clear();
  edit("ListMid", 1, "yfpqty", "1");
  EXPECT_TRUE(grid("ListMid").isTicked(1));
}

bool editable(hostapi::VouchList& list, int row, const char* column) {
  return list.isCellEditable(row, list.GetColIndex(QString::fromLatin1(column)));
}

// The item card's "LP" on level-0 rows and the runs' "lp" on component rows
// show as one spelling once a grid is formatted; the rules that read the
// column still see a pegged row as pegged.
TEST_F(WorkbenchEdits, TheReservationPolicyShowsInOneSpelling) {
  const auto policies = [&] {
    QStringList shown;
    hostapi::VouchList& mid = grid("ListMid");
    for (int r = 1; r < mid.rows(); ++r) shown << mid.TextMatrix(r, QStringLiteral("csrpolicy"));
    return shown;
  };
  fill(true);
  form->SetGridFormats(grid("ListMid"));
  // Only the display changes, "Pe" to "PE" and "lp" to "LP"; rows without a policy stay empty.
  EXPECT_EQ(policies(), (QStringList{"PE", "LP", "", ""}));
  grid("ListMid").setRow(1);
  // The handler is called directly. It sets the locks for the current row, so setRow has to come
  // first.
  form->ListMid_RowChanged();
  EXPECT_TRUE(grid("ListMid").isCellEditable(1, grid("ListMid").GetColIndex(QStringLiteral("reservdvdate"))))
      << "a pegged row still takes a due date";
}

TEST_F(WorkbenchEdits, RowChangesLockByStepPolicyAndUnitGroup) {
  fill(true);
  hostapi::VouchList& mid = grid("ListMid");
  hostapi::VouchList& stock = grid("ListbottomLeft");
  // Step 3 comes first so that the pass with step 1 also shows the locks being lifted again, not
  // merely never set.
  for (long step : {3L, 1L}) {
    SCOPED_TRACE(step);
    session().g_iLastStep = step;
    for (int row : {1, 2, 3}) {
      mid.setRow(row);
      form->ListMid_RowChanged();
      // After step 3 the quantities are closed. Row 3 counts as open at step 1 although it has no
      // item: the lock does not look at that, and the edit itself is turned down later.
      EXPECT_EQ(editable(mid, row, "bcylqty"), step != 3) << row;
      EXPECT_EQ(editable(mid, row, "reservdvdate"), row == 1) << row;  // "Pe" only
    }
    stock.setRow(2);
    form->ListbottomLeft_RowChanged();
    EXPECT_EQ(editable(stock, 2, "yfpqty"), step != 3);
  }

  // The unit group is read from the detail table by allocation key, not from the grid. Type 0
  // leaves only the quantity open, type 1 adds the number, type 2 the rate as well; key 24 gets no
  // record and must behave like type 0.
  db::Connection conn = session().g_oLogin->AccountConnection();
  conn.Execute(QStringLiteral("insert into ") + source->ReservDetailTable() +
               QStringLiteral(" (keyid, igrouptype) values (21, 0), (22, 1), (23, 2)"));
  loadGrid("Listbottomright", QString::fromLatin1(kAllocation));  // the stock row change emptied it
  hostapi::VouchList& allocation = grid("Listbottomright");
  const struct {
    int row;
    bool number, rate;
  } groups[] = {{1, false, false}, {2, true, false}, {3, true, true}, {4, false, false}};  // row 4: no type stored
  session().g_iLastStep = 3;  // the allocation grid is not locked by the step
  for (const auto& g : groups) {
    allocation.setRow(g.row);
    form->Listbottomright_RowChanged();
    EXPECT_TRUE(editable(allocation, g.row, "bcylqty")) << g.row;
    EXPECT_EQ(editable(allocation, g.row, "bcylnum"), g.number) << g.row;
    EXPECT_EQ(editable(allocation, g.row, "iinvexchrate"), g.rate) << g.row;
  }
}

TEST_F(WorkbenchEdits, StockRowChangeShowsItsAllocationsInReserveModeOnly) {
  fill(true);
  hostapi::VouchList& stock = grid("ListbottomLeft");
  source->answers["getReservDetailDate"] = {
      true, {}, {"select N'' as selcol, 41 as keyid, 11 as stockkeyid, 1 as bcylqty"}};
  stock.setRow(1);
  form->ListbottomLeft_RowChanged();
  EXPECT_EQ(*log, QStringList{"getReservDetailDate stockkeyid = 11 0"});
  EXPECT_EQ(grid("Listbottomright").rows(), 2);
  // The answer's one row has replaced the four rows loaded before.
  EXPECT_EQ(grid("Listbottomright").TextMatrix(1, QStringLiteral("keyid")), "41");

  // The sum row, every stock row's allocations shown, release mode: not read.
  stock.setTextMatrix(2, QStringLiteral("keyid"), text("Vela.ST.KoStKcView.00087"));
  stock.setRow(2);
  log->clear();
  form->ListbottomLeft_RowChanged();
  {
    // The box's own click reloads the allocations; only the row change is
    // looked at here.
    const QSignalBlocker quiet(control<QCheckBox>("ChkShowAll"));
    control<QCheckBox>("ChkShowAll")->setChecked(true);
  }
  stock.setRow(1);
  form->ListbottomLeft_RowChanged();
  {
    // The box's own click reloads the allocations; only the row change is
    // looked at here.
    const QSignalBlocker quiet(control<QCheckBox>("ChkShowAll"));
    control<QCheckBox>("ChkShowAll")->setChecked(false);
  }
  session().g_bReserveMode = false;
  form->ListbottomLeft_RowChanged();
  // The log was cleared before the first of the three row changes, so this one check covers the
  // sum row, the ticked box and the release mode together.
  EXPECT_TRUE(log->isEmpty()) << log->join(QLatin1Char('\n')).toStdString();

  session().g_bReserveMode = true;
  source->answers["getReservDetailDate"] = {false, QStringLiteral("no allocations"), {}};
  form->ListbottomLeft_RowChanged();
  EXPECT_EQ(shown(), QStringList{"no allocations"});
  // A refused read is told, and the allocations shown before it stay.
  EXPECT_EQ(grid("Listbottomright").TextMatrix(1, QStringLiteral("keyid")), "41");
}

TEST_F(WorkbenchEdits, AClickNamesTheActiveGridAndAnOrderLineMovesTheHeadsToItsOrder) {
  // Order 2 stands in two rows, 2 and 3, so the test can tell which of them the click picks; order
  // 9 of the second line has no head.
  loadGrid("ListTopLeft", QStringLiteral("select N'' as selcol, 1 as id union all select N'', 2 union all "
                                         "select N'', 2 union all select N'', 3"));
  loadGrid("ListtopRight", QStringLiteral("select N'' as selcol, 2 as id union all select N'', 9"));
  hostapi::VouchList& heads = grid("ListTopLeft");
  hostapi::VouchList& lines = grid("ListtopRight");
  heads.setRow(1);
  lines.setRow(1);
  form->GridClicked(QStringLiteral("ListtopRight"));
  EXPECT_EQ(form->activeList(), "ListtopRight");
  EXPECT_EQ(heads.Row(), 3);  // the last head of the order
  lines.setRow(2);            // an order not among the heads
  form->GridClicked(QStringLiteral("ListtopRight"));
  // With no head to go to, the heads stay where the former click left them.
  EXPECT_EQ(heads.Row(), 3);
  form->GridClicked(QStringLiteral("Listbottomright"));
  EXPECT_EQ(form->activeList(), "Listbottomright");
}

// The order workbench's allocation click moves the stock grid onto the
// stock row the clicked allocation draws from, as the work table says; the
// same row clicked again leaves the stock grid alone, an allocation whose
// stock row is not listed takes the stock grid off its marked row, and a run
// of the steps forgets the mark. The sales workbench's click only names the
// grid.
TEST_F(WorkbenchEdits, AnAllocationClickMovesTheStockGridToItsStockRow) {
  db::Connection conn = session().g_oLogin->AccountConnection();
  const QString detail = source->ReservDetailTable();
  // The table is made anew with a stockkeyid column, because the click looks there for the stock
  // row an allocation draws from; the allocation grid loaded below has no such column.
  conn.Execute(QStringLiteral("drop table ") + detail);
  conn.Execute(QStringLiteral("create table ") + detail +
               QStringLiteral(" (keyid int, igrouptype int, stockkeyid int)"));
  // Allocations 21 and 22 draw from stock keys 12 and 13, which stand in rows 2 and 3 of the stock
  // grid, and 23 draws from 99, which is not listed. Clicks on rows 1, 2 and 3 should thus give 2,
  // 3 and 0.
  conn.Execute(QStringLiteral("insert into ") + detail +
               QStringLiteral(" (keyid, igrouptype, stockkeyid) values (21, 0, 12), (22, 0, 13), (23, 0, 99)"));
  loadGrid("ListbottomLeft", QStringLiteral("select N'' as selcol, 11 as keyid, N'A' as cinvcode union all "
                                            "select N'', 12, N'A' union all select N'', 13, N'B'"));
  loadGrid("Listbottomright", QStringLiteral("select N'' as selcol, 21 as keyid union all select N'', 22 union all "
                                             "select N'', 23"));
  hostapi::VouchList& stock = grid("ListbottomLeft");
  hostapi::VouchList& allocation = grid("Listbottomright");
  // Returns the stock grid's row after the click, so each check reads as allocation row in, stock
  // row out.
  const auto click = [&](int row) {
    allocation.setRow(row);
    form->GridClicked(QStringLiteral("Listbottomright"));
    return stock.Row();
  };

  stock.setRow(1);
  EXPECT_EQ(click(1), 1) << "the sales workbench's click moves nothing";
  EXPECT_EQ(form->activeList(), "Listbottomright");

  form->setAllocationClickMovesStock(true);
  EXPECT_EQ(click(1), 2);
  EXPECT_EQ(click(2), 3);
  // Moves the stock grid away by hand while the mark still names the row of key 13. That is the
  // only way to tell a click that is ignored from one that moves to the same place.
  stock.setRow(1);
  EXPECT_EQ(click(2), 1) << "the marked row clicked again leaves the stock grid alone";
  EXPECT_EQ(click(3), 0) << "a stock row not listed takes the grid off the marked row";
  EXPECT_EQ(form->activeList(), "Listbottomright");

  // The unlisted stock row has replaced the mark, so allocation 22 moves the grid again.
  EXPECT_EQ(click(2), 3);
  static_cast<QPushButton*>(form->control(QStringLiteral("AllStepButton")))->click();
  loadGrid("ListbottomLeft", QStringLiteral("select N'' as selcol, 11 as keyid, N'A' as cinvcode union all "
                                            "select N'', 12, N'A' union all select N'', 13, N'B'"));
  loadGrid("Listbottomright", QStringLiteral("select N'' as selcol, 21 as keyid union all select N'', 22"));
  // The same position as before the ignored click, and the same allocation is clicked next. If the
  // run had kept the mark, the grid would stay at 1 and not go to 3.
  stock.setRow(1);
  EXPECT_EQ(click(2), 3) << "after a run no row is marked";
}

// A stock edit writes its returned demand rows into a long demand grid in
// about the time the update member takes to hand them back: one pass, no
// search of the grid per returned row.
TEST_F(WorkbenchEdits, WriteBackIntoALongDemandGridCostsAboutTheUpdate) {
  fill(true);
  const QString digits = makeTable("Digits", QStringLiteral("d int"));
  const QString keys = makeTable("Keys", QStringLiteral("keyid int"));
  db::Connection conn = session().g_oLogin->AccountConnection();
  conn.Execute(QStringLiteral("insert into ") + digits +
               QStringLiteral(" (d) values (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)"));
  // Joins the ten digits with themselves five times, one copy for each decimal place, and adds 1:
  // all zeros give key 1 and all nines give 99999 + 1 = 100000, each key once.
  conn.Execute(QStringLiteral("insert into %1 (keyid) select a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d + 1 "
                              "from %2 a, %2 b, %2 c, %2 e, %2 f")
                   .arg(keys, digits));
  loadGrid("ListMid", QStringLiteral("select N'' as selcol, keyid, N'A' as cinvcode, 5 as bcylqty, 0 as ylcyqty, "
                                     "0 as yfpqty from ") +
                          keys + QStringLiteral(" order by keyid"));
  // 100000 rows and the heading. A shorter grid would make the time limit below meaningless.
  ASSERT_EQ(grid("ListMid").rows(), 100001);
  // The demand list returns every key, so the edit has to find and write each of the 100000 rows,
  // two columns in each.
  source->answers["updateReservResultQty"] = {
      true,
      {},
      {QStringLiteral("select keyid, 2 as yfpqty, 3 as ylcyqty from ") + keys,
       QStringLiteral("select 11 as keyid, 4 as yfpqty, 2 as yfpnum"),
       QStringLiteral("select N'' as selcol, 31 as keyid, 11 as stockkeyid, 4 as bcylqty")}};

  QElapsedTimer clock;
  clock.start();
  {
    QString err;
    db::Recordset inv, result, detail;
    // Calls the update member alone, with the same key and quantity as the edit, to learn its
    // share of the time. restart() then returns that time and begins the next measurement.
    ASSERT_TRUE(source->updateReservResultQty(11, 4, err, inv, result, detail));
  }
  const qint64 update = clock.restart();
  EXPECT_EQ(edit("ListbottomLeft", 1, "yfpqty", "4"), "4");
  const qint64 edited = clock.restart();
  // The last and the first row are looked at, in different columns, so that a write-back that
  // stopped early does not pass as a fast one.
  EXPECT_EQ(grid("ListMid").TextMatrix(100000, QStringLiteral("ylcyqty")), "3");
  EXPECT_EQ(grid("ListMid").TextMatrix(1, QStringLiteral("yfpqty")), "2");
  // What the grid itself takes to find its rows by key and write two whole
  // columns once.
  hostapi::VouchList& mid = grid("ListMid");
  clock.restart();
  const QHash<QString, int> byKey = mid.RowsByKey(QStringLiteral("keyid"));
  std::vector<int> all;
  QStringList texts;
  // Row numbers and texts are added in pairs, since SetCellTexts is given them as two lists that
  // must match place by place.
  for (int r = 1; r < mid.rows(); ++r) all.push_back(r), texts << QStringLiteral("5");
  mid.SetCellTexts(QStringLiteral("yfpqty"), all, texts);
  mid.SetCellTexts(QStringLiteral("ylcyqty"), all, texts);
  mid.Refresh();
  // From here on the name grid is this time and hides the fixture's grid(), which is why the
  // demand grid was taken by reference beforehand.
  const qint64 grid = clock.elapsed();
  EXPECT_EQ(byKey.size(), 100000);
  // The edit is the update's call, one such pass and the walk over the
  // returned rows (with room for a machine loaded by parallel tests); a
  // search of the grid per returned row would take minutes.
  EXPECT_LT(edited, 8 * (update + grid) + 2000)
      << "update " << update << " ms, grid " << grid << " ms, edit " << edited << " ms";
}

}  // namespace
}  // namespace earmarklottest
