// The workbench's step bar: which step runs with which arguments, what the
// clerk is asked and told, the step code kept, and the grids reloaded.
#include "support.h"
#include "workbench_work_support.h"

#include "earmarklot/session.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "hostapi/vouch_list.h"
#include "support/print_qstring.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace earmarklottest {
namespace {

// A list of one order line. Loaded into ListtopRight it lets a step run; without a line there, the
// step makes no call to the source.
constexpr char kLine[] = "select N'' as selcol, 1 as id, 1 as keyid, N'SO1' as csocode";

// One press of a step button: the state set up before it, then what the source, the clerk and the
// session must have seen after it. An empty calls list means that the step ended before it reached
// the source. The message keys are turned into texts before they are compared.
struct StepCase {
  const char* name;
  bool reserve;
  const char* button;
  bool borrow;        // ChkNl ticked
  const char* level;  // BomStep
  bool lines;         // order lines listed
  const char* date;   // sBomDate
  int answer;         // to the borrowing question; 0: none asked
  QStringList calls;
  QStringList messageKeys;
  long lastStep;                                         // 9: unchanged
  std::optional<ui::BoxFailure> failure = std::nullopt;  // of the borrowing question's box
};

class WorkbenchSteps : public WorkbenchWork {};

TEST_F(WorkbenchSteps, StepRunnerAsATable) {
  // What "01,0'2,,03" in tWHCode must become: each part quoted as N'...', the inner quote doubled,
  // and the empty part between two commas kept as N''.
  const QString wh = QStringLiteral("(N'01',N'0''2',N'',N'03')");
  // A call reads as its step code, the date, the warehouses, the level and the borrow flag. For "
  // 2 " with ChkNl ticked, the single-level step gives "1 2024-06-03 ... 2 1": the level loses its
  // blanks and the flag is 1. The lowest-level step passes level 0 although the box holds 5, and
  // the all-level step passes flag 0 even when the clerk accepts. The three ways of writing the
  // date reach the source in one form. Release carries only the step code and the warehouses.
  const StepCase cases[] = {
      {"all levels",
       true,
       "AllStepButton",
       false,
       "0",
       true,
       "2024/6/3",
       0,
       {"StockResverv 3 2024-06-03 " + wh + " 0 0", "getReservInvDate ", "getReservResultDate  0"},
       {},
       3},
      {"borrow declined", true, "AllStepButton", true, "0", true, "2024/6/3", 7, {}, {"Vela.ST.V870.00436"}, 9},
      // A box that fails is no leave to borrow.
      {"borrow asked, the screen service throws",
       true,
       "AllStepButton",
       true,
       "0",
       true,
       "2024/6/3",
       0,
       {},
       {"Vela.ST.V870.00436"},
       9,
       ui::BoxFailure::Throws},
      {"borrow asked, no box is shown",
       true,
       "AllStepButton",
       true,
       "0",
       true,
       "2024/6/3",
       0,
       {},
       {"Vela.ST.V870.00436"},
       9,
       ui::BoxFailure::NoBox},
      {"borrow asked, an answer of no button",
       true,
       "AllStepButton",
       true,
       "0",
       true,
       "2024/6/3",
       0,
       {},
       {"Vela.ST.V870.00436"},
       9,
       ui::BoxFailure::NoSuchButton},
      {"borrow accepted: no borrow flag at all levels",
       true,
       "AllStepButton",
       true,
       "0",
       true,
       "2024/6/3",
       6,
       {"StockResverv 3 2024-06-03 " + wh + " 0 0", "getReservInvDate ", "getReservResultDate  0"},
       {"Vela.ST.V870.00436"},
       3},
      {"single level borrows, asks nothing",
       true,
       "SigleStepButton",
       true,
       " 2 ",
       true,
       "2024-06-03",
       0,
       {"StockResverv 1 2024-06-03 " + wh + " 2 1", "getReservInvDate ", "getReservResultDate  0"},
       {},
       1},
      {"lowest level borrows",
       true,
       "EndStepButton",
       true,
       "5",
       true,
       "6/3/2024",
       0,
       {"StockResverv 2 2024-06-03 " + wh + " 0 1", "getReservInvDate ", "getReservResultDate  0"},
       {},
       2},
      {"no level", true, "SigleStepButton", false, "", true, "2024/6/3", 0, {}, {"Vela.ST.V870.00432"}, 9},
      {"negative level", true, "SigleStepButton", false, "-1", true, "2024/6/3", 0, {}, {"Vela.ST.V870.00432"}, 9},
      {"level no number", true, "SigleStepButton", false, "1a", true, "2024/6/3", 0, {}, {"Vela.ST.V870.00432"}, 9},
      {"no order lines", true, "AllStepButton", false, "0", false, "2024/6/3", 0, {}, {}, 3},
      {"no date", true, "EndStepButton", false, "0", true, "  ", 0, {}, {"Vela.ST.V870.00437"}, 2},
      {"a date that is none", true, "AllStepButton", false, "0", true, "2024-13-45", 0, {}, {}, 9},
      {"release by line",
       false,
       "AllStepButton",
       true,
       "0",
       true,
       "2024/6/3",
       0,
       {"StockRelease 4 " + wh, "getReleaseResultDate "},
       {},
       4},
      {"release by line and item",
       false,
       "SigleStepButton",
       false,
       "",
       true,
       "2024/6/3",
       0,
       {"StockRelease 5 " + wh, "getReleaseResultDate "},
       {},
       5},
  };
  // The release cases switch the mode by hand, and a load in reserve mode leaves this column set
  // null, so the test makes it before the first case.
  session().g_oColSetUnReserve = std::make_shared<WorkColumnSet>();
  session().g_oColSetUnReserve->setColMode(QStringLiteral("StStockUnReserveList"), 0, 0);
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    session().g_bReserveMode = c.reserve;
    // No step has code 9, so a 9 after the click proves that the code was not written. It is set
    // again for each case because the session lives through the whole loop.
    session().g_iLastStep = 9;
    control<QCheckBox>("ChkNl")->setChecked(c.borrow);
    control<QLineEdit>("BomStep")->setText(QString::fromUtf8(c.level));
    control<QLineEdit>("sBomDate")->setText(QString::fromUtf8(c.date));
    control<QLineEdit>("tWHCode")->setText(QStringLiteral("01,0'2,,03"));
    // The grid outlives a case, so a case without lines has to empty it, or the row loaded by an
    // earlier case would still be there.
    if (c.lines)
      loadGrid("ListtopRight", QString::fromLatin1(kLine));
    else
      grid("ListtopRight").SetVchLstRst(nullptr);
    // Only cases that expect the borrowing question script anything for it. The failure is tested
    // first because those cases carry answer 0, which would otherwise read as no question.
    if (c.failure)
      script.failMsgBox(*c.failure, text("Vela.ST.V870.00436"));
    else if (c.answer)
      script.answerMsgBox(c.answer, text("Vela.ST.V870.00436"));
    // Setting up the case may leave calls and messages behind. Clearing the log, and calling
    // shown() once for its side effect of emptying the messages, leaves only what the click
    // causes.
    log->clear();
    shown();
    control<QPushButton>(c.button)->click();
    EXPECT_EQ(*log, c.calls);
    // The cases hold keys, so the expected texts come from the same lookup as the scripted
    // question and do not depend on the wording.
    QStringList expected;
    for (const QString& key : c.messageKeys) expected << text(key.toLatin1().constData());
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(session().g_iLastStep, c.lastStep);
  }
  // Checked after the loop: an answer left over would mean that a case expected the question and
  // the step did not ask it.
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

// Setting the text from code does not end an entry, so the handler is called directly. "3" and the
// empty text pass in silence; "-1" gives the one message and leaves the box empty.
TEST_F(WorkbenchSteps, LevelBoxRefusesANegativeLevel) {
  auto* box = control<QLineEdit>("BomStep");
  for (const char* typed : {"3", "", "-1"}) {
    box->setText(QString::fromLatin1(typed));
    form->BomStep_EntryEnded();
  }
  EXPECT_EQ(shown(), QStringList{text("Vela.ST.V870.00424")});
  EXPECT_EQ(box->text(), QString());
}

// Keys 1 to 3 in rising order, so that a descending sort visibly puts key 3 in the first row.
constexpr char kDemand[] =
    "select N'' as selcol, 1 as keyid, N'A' as cinvcode, 5 as bcylqty union all "
    "select N'', 2, N'B', 6 union all select N'', 3, N'C', 7";
// Two stock rows. Key 11 comes first, and the allocation list below refers to it through
// stockkeyid.
constexpr char kStock[] =
    "select N'' as selcol, 11 as keyid, N'A' as cinvcode, 3 as yfpqty union all select N'', 12, N'B', 4";
constexpr char kAllocation[] = "select N'' as selcol, 21 as keyid, 11 as stockkeyid, 3 as bcylqty";

TEST_F(WorkbenchSteps, ReloadKeepsEachGridsSortAndShowsStockRowOnesAllocations) {
  // An answer holds the return value, the error text, and the queries whose rows fill the
  // recordsets handed back.
  source->answers["getReservInvDate"] = {true, {}, {QString::fromLatin1(kDemand)}};
  source->answers["getReservResultDate"] = {true, {}, {QString::fromLatin1(kStock)}};
  source->answers["getReservDetailDate"] = {true, {}, {QString::fromLatin1(kAllocation)}};
  loadGrid("ListtopRight", QString::fromLatin1(kLine));
  loadGrid("ListMid", QString::fromLatin1(kDemand));
  // The sort is set before the step runs, since the point is that the reload keeps it.
  grid("ListMid").setSortString(QStringLiteral("keyid desc"));
  control<QCheckBox>("ChkShowAll")->setChecked(false);
  control<QPushButton>("EndStepButton")->click();
  // The first entry is the run itself, whose arguments the table of cases covers, so it is cut
  // off. With ChkShowAll clear, the allocations are read for the current stock row only: row 1 has
  // keyid 11, hence the condition "stockkeyid = 11".
  EXPECT_EQ(log->mid(1),
            (QStringList{"getReservInvDate ", "getReservResultDate  0", "getReservDetailDate stockkeyid = 11 0"}));
  EXPECT_EQ(source->InvListCols(), "cols of StPreStockReservList");
  hostapi::VouchList& mid = grid("ListMid");
  EXPECT_EQ(mid.SortString(), "keyid desc");
  // Row 1 is the first data row. Under "keyid desc" it holds 3; had the reload lost the sort, it
  // would hold 1.
  EXPECT_EQ(mid.TextMatrix(1, QStringLiteral("keyid")), "3");
  // The heading counts as a row: one heading and two stock rows make 3.
  EXPECT_EQ(grid("ListbottomLeft").rows(), 3);
  EXPECT_EQ(grid("ListbottomLeft").Row(), 1);
  EXPECT_EQ(grid("Listbottomright").TextMatrix(1, QStringLiteral("keyid")), "21");

  // Every stock row's allocations: read once, no row change.
  control<QCheckBox>("ChkShowAll")->setChecked(true);
  // With ChkShowAll ticked, the condition of the allocation read is empty. A second read in the
  // log would mean that placing the cursor on a stock row had triggered one too.
  log->clear();
  control<QPushButton>("EndStepButton")->click();
  EXPECT_EQ(log->mid(1), (QStringList{"getReservInvDate ", "getReservResultDate  0", "getReservDetailDate  0"}));
  EXPECT_TRUE(shown().isEmpty());
}

// Both lists are read before either grid is loaded. The stock read fails here, so ListbottomLeft
// keeps its heading and two old rows, and ListMid keeps its heading alone although its own read
// succeeded.
TEST_F(WorkbenchSteps, AFailedReadShowsItsTextAndLeavesTheGridsNotYetReloaded) {
  loadGrid("ListtopRight", QString::fromLatin1(kLine));
  loadGrid("ListbottomLeft", QString::fromLatin1(kStock));
  source->answers["getReservInvDate"] = {
      true, {}, {QStringLiteral("select N'' as selcol, 9 as keyid, N'Z' as cinvcode")}};
  source->answers["getReservResultDate"] = {false, QStringLiteral("no stock list"), {}};
  control<QPushButton>("AllStepButton")->click();
  EXPECT_EQ(shown(), QStringList{"no stock list"});
  EXPECT_EQ(session().g_iLastStep, 3);  // the run was not refused
  EXPECT_EQ(grid("ListbottomLeft").rows(), 3);
  EXPECT_EQ(grid("ListMid").rows(), 1);  // read, not loaded: the failure came first

  // The run returns true but carries an error text. The text decides: it is shown, and the single
  // log entry proves that no list was read afterwards.
  source->answers["StockResverv"] = {true, QStringLiteral("run failed"), {}};
  log->clear();
  control<QPushButton>("AllStepButton")->click();
  EXPECT_EQ(shown(), QStringList{"run failed"});
  EXPECT_EQ(log->size(), 1);
}

}  // namespace
}  // namespace earmarklottest
