// The workbench's current-stock queries and its print, preview and export of
// the focused grid, on the demo account with the host's filter, report and
// grids.
#include "support.h"
#include "workbench_ticks_support.h"

#include "run_fixture.h"

#include "support/print_qstring.h"

#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"
#include "earmarklot/workbench/workbench_output.h"
#include "host/services/report/report_service.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/report.h"
#include "hostapi/vouch_list.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <set>

namespace earmarklottest {
namespace {

// Message box styles as the scripted UI records them. With no grid focused, print and preview are
// expected with 64 and export with 16.
constexpr int kInformation = 64;
constexpr int kCritical = 16;

// ---- window-free rules ------------------------------------------------------------

TEST(WorkbenchOutputRules, TheAllRowsConditionByCase) {
  using earmarklot::DemandKeyCells;
  // Input rows are (item, type, code, line) cells, and the expected text is compared character by
  // character, down to the space after each opening bracket.
  struct Case {
    const char* name;
    std::vector<DemandKeyCells> rows;
    QString expected;
  };
  // An empty cell drops its own term and a row of four empty cells drops its whole group, so
  // neither leaves a stray "and", "or" or pair of brackets. For example B02 with three empty cells
  // gives "( I.cInvCode=N'B02')", and a list of nothing but empty rows gives an empty string. A
  // quote inside a cell is doubled, which keeps the rest of the cell within its literal: S'O
  // becomes N'S''O'.
  const Case cases[] = {
      {"one line-level row",
       {{"A01", "1", "SO1", "2"}},
       "( I.cInvCode=N'A01' and CS.isotype=N'1' and CS.cSoCode=N'SO1' and CS.iSoSeq=N'2')"},
      {"an order-level row without a line",
       {{"A01", "5", "SO1", ""}},
       "( I.cInvCode=N'A01' and CS.isotype=N'5' and CS.cSoCode=N'SO1')"},
      {"groups joined by or",
       {{"A01", "1", "SO1", "2"}, {"B02", "", "", ""}},
       "( I.cInvCode=N'A01' and CS.isotype=N'1' and CS.cSoCode=N'SO1' and CS.iSoSeq=N'2') or ( I.cInvCode=N'B02')"},
      {"empty rows add nothing",
       {{"", "", "", ""}, {"A01", "", "", ""}, {"", "", "", ""}, {"B02", "", "", ""}},
       "( I.cInvCode=N'A01') or ( I.cInvCode=N'B02')"},
      {"only empty rows", {{"", "", "", ""}}, ""},
      {"quotes doubled in every cell",
       {{"A'1", "1", "S'O", "x' or 1=1 --"}},
       "( I.cInvCode=N'A''1' and CS.isotype=N'1' and CS.cSoCode=N'S''O' and CS.iSoSeq=N'x'' or 1=1 --')"},
      {"a row without an item code still reads", {{"", "1", "SO1", ""}}, "( CS.isotype=N'1' and CS.cSoCode=N'SO1')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The function returns the groups without an outer pair of brackets; the all-rows command of
    // the form adds that pair itself, as its own test below expects.
    EXPECT_EQ(earmarklot::stockQueryCondition(c.rows), c.expected);
  }
}

// Three label and value pairs become three fields, label directly before value, with one space
// between fields and one before the closing tag. The form tests build the same text by hand in
// footerFor.
TEST(WorkbenchOutputRules, TheFooterHoldsUnitUserAndDateInOrder) {
  earmarklot::PrintFooterFields f{"单位名称：", "Demo Ltd", "制表人：", "Ann", "打印日期：", "2026-12-15"};
  EXPECT_EQ(earmarklot::printFooter(f),
            "<表尾><字段>单位名称：Demo Ltd</字段> <字段>制表人：Ann</字段> <字段>打印日期：2026-12-15</字段> </表尾>");
}

// ---- the form ----------------------------------------------------------------------

class WorkbenchOutput : public TickBench {
 public:
  // The base set-up runs first because the demand table is created with its help. From then on a
  // report request is recorded instead of being left on screen.
  void SetUp() override {
    TickBench::SetUp();
    // The observer closes the report window at once, so a stock query returns to the test with its
    // request already in the list. It captures this fixture, so it must be taken out before the
    // fixture goes away; the one it replaces is kept for that.
    previous_ = host::report::setReportObserver([this](const host::report::ReportRequest& r, QWidget* window) {
      requests.push_back(r);
      window->close();
    });
    // An ordinary table in tempdb outlives the connection, so it needs a name of its own per test
    // and an explicit drop. Twelve characters of a fresh UUID keep parallel runs from meeting on
    // one table.
    demandTable_ = QStringLiteral("tempdb..[wo_%1_demand]").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    exec(QStringLiteral("create table ") + demandTable_ +
         QStringLiteral(" (keyid int, selcol nvarchar(2), cinvcode nvarchar(60), isotype nvarchar(4), "
                        "csocode nvarchar(30), isoseq nvarchar(10))"));
  }
  // Undoes SetUp in reverse. The base goes last, since dropping the table and deleting the layouts
  // still use the database connection.
  void TearDown() override {
    host::report::setReportObserver(previous_);
    exec(QStringLiteral("drop table ") + demandTable_);
    // Deletes just the modules that went through storeLayout; layouts the demo account brings
    // along, such as the one of the demand grid, stay.
    for (const QString& module : stored_)
      db::openText(conn, QStringLiteral("delete from prn_format where moduleid = ?"), {{QString(), module}});
    // Checked for each test of the fixture, so a fault the scripted UI noted fails a test even
    // when its own expectations hold.
    EXPECT_TRUE(ui.faults().isEmpty()) << ui.faults().join(QLatin1Char('\n')).toStdString();
    TickBench::TearDown();
  }

  // Demand rows in the middle grid, each (item, type, code, line).
  void showDemand(const std::vector<earmarklot::DemandKeyCells>& rows) {
    // Emptying the table first lets a test call this again with other rows. Keys count up from 1
    // and the grid is filled in key order, so grid row n shows the nth element of the argument;
    // tests that call setRow rely on this.
    exec(QStringLiteral("delete from ") + demandTable_);
    int key = 0;
    // The last arg call takes four strings at once and fills %3 to %6 in a single pass, so a
    // percent sign followed by a digit inside a cell is not taken for a place marker.
    for (const auto& r : rows)
      exec(QStringLiteral("insert into %1 values (%2, N'', %3, %4, %5, %6)")
               .arg(demandTable_)
               .arg(++key)
               .arg(values::sqlLiteral(r.invCode), values::sqlLiteral(r.soType), values::sqlLiteral(r.soCode),
                    values::sqlLiteral(r.soSeq)));
    hostapi::VouchList& mid = grid("ListMid");
    QString columns;
    int position = 0;
    // The grid gets its columns before its rows. Positions follow this list from 0, so selcol is
    // 0, keyid 1 and the four demand cells 2 to 5; the export test depends on the four standing
    // side by side in this order.
    for (const char* field : {"selcol", "keyid", "cinvcode", "isotype", "csocode", "isoseq"})
      columns += QStringLiteral(
                     "<ColSet cFld=\"%1\" iColPos=\"%2\" cCaption=\"%1\" iWidth=\"80\" bVisible=\"True\" "
                     "bNeedSum=\"False\" cFormat=\"\"/>")
                     .arg(QString::fromLatin1(field))
                     .arg(position++);
    mid.InitHead(QStringLiteral("<VelaColSet cKey=\"mid\" cName=\"mid\"><Data>%1</Data></VelaColSet>").arg(columns));
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from ") + demandTable_ + QStringLiteral(" order by keyid"), conn, db::adOpenStatic,
            db::adLockReadOnly);
    mid.SetVchLstRst(&rs);
  }

  // A demo stock row's demand of the type: item, type, code, line.
  earmarklot::DemandKeyCells stockedDemand(int type) {
    // Takes the matching stock row with the lowest AutoID, so repeated calls on unchanged stock
    // give the same demand. With no match the cells are all empty, which callers detect by an
    // empty item code.
    db::Recordset rs = db::openText(
        conn,
        QStringLiteral("select top 1 cInvCode, isotype, csocode, isoseq from CurrentStock where isotype = ? and "
                       "csocode is not null order by AutoID"),
        {{QString(), type, db::DataType::Integer}});
    if (rs.Eof()) return {};
    // A null becomes an empty string, the form in which the condition builder leaves a term out.
    // An order-level row without a line number therefore yields an empty line cell.
    auto f = [&](const char* n) {
      const QVariant v = rs.Fields(QString::fromLatin1(n)).Value();
      return v.isNull() ? QString() : v.toString();
    };
    return {f("cInvCode"), f("isotype"), f("csocode"), f("isoseq")};
  }
  // Counts straight from the stock table with bound values, giving a figure that does not depend
  // on the condition text under test. The values must come in the order of the question marks in
  // the condition.
  int stockRows(const QString& where, const db::BoundValues& values) {
    db::Recordset rs = db::openText(conn, QStringLiteral("select count(*) from CurrentStock where ") + where, values);
    return rs.Fields(0).Value().toInt();
  }

  // The delete before the insert leaves one layout per module, also when a test stores twice. The
  // module is noted so that TearDown can remove it.
  void storeLayout(const QString& module, const QString& layout) {
    db::openText(conn, QStringLiteral("delete from prn_format where moduleid = ?"), {{QString(), module}});
    db::openText(conn, QStringLiteral("insert into prn_format (moduleid, formatxml) values (?, ?)"),
                 {{QString(), module}, {QString(), layout}});
    stored_ << module;
  }
  // Returns an empty string when the module has no layout, which a caller cannot tell from a
  // stored empty one.
  QString storedLayout(const QString& module) {
    db::Recordset rs = db::openText(conn, QStringLiteral("select formatxml from prn_format where moduleid = ?"),
                                    {{QString(), module}});
    return rs.Eof() ? QString() : rs.Fields(0).Value().toString();
  }
  // Asks the database on each call and expects the account of the current login to exist, as it
  // reads the first row without testing for the end.
  QString unitName() {
    db::Recordset rs =
        db::openText(conn, QStringLiteral("select cUnitName from KoSystem..Ua_Account where cAcc_Id = ?"),
                     {{QString(), earmarklottest::session().g_oLogin->OldLogin()->cAcc_Id()}});
    return rs.Fields(0).Value().toString();
  }
  // Written out by hand rather than through printFooter, so a change in that function's format
  // shows up here. The unit is passed in because the print test changes it between commands; user
  // and date are those of the current login and day.
  QString footerFor(const QString& unit) {
    return QStringLiteral("<表尾><字段>单位名称：") + unit + QStringLiteral("</字段> <字段>制表人：") +
           earmarklottest::session().g_oLogin->OldLogin()->cUserName() + QStringLiteral("</字段> <字段>打印日期：") +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("</字段> </表尾>");
  }

  // Filled by the observer in the order of the commands. Tests that run several queries clear it
  // before each one, so that a size of 1 means exactly one report.
  std::vector<host::report::ReportRequest> requests;

 private:
  // The observer that was set before this fixture, put back in TearDown.
  host::report::ReportObserver previous_;
  QString demandTable_;
  // Modules whose layouts TearDown deletes.
  QStringList stored_;
};

TEST_F(WorkbenchOutput, TheRowQueryFiltersTheCurrentRowByItsDemandType) {
  open();
  const earmarklot::DemandKeyCells line = stockedDemand(1);
  const earmarklot::DemandKeyCells order = stockedDemand(5);
  ASSERT_FALSE(line.invCode.isEmpty());
  ASSERT_FALSE(order.invCode.isEmpty());
  showDemand({line, {order.invCode, order.soType, order.soCode, "7"}});
  struct Case {
    const char* name;
    int row;
    QString expected;
    QString where;
    db::BoundValues bound;
  };
  // The row query spells its condition differently from the all-rows query: spaces around the
  // equals signs, iSoType for the type and no brackets. The second text of each case is the same
  // question put to the stock table directly, with its bound values.
  const Case cases[] = {
      {"a line-level demand with its line",
       1,
       QStringLiteral("I.cInvCode = %1 and CS.iSoType = %2 and CS.cSoCode = %3 and CS.iSoSeq = %4")
           .arg(values::sqlLiteral(line.invCode), values::sqlLiteral(line.soType), values::sqlLiteral(line.soCode),
                values::sqlLiteral(line.soSeq)),
       QStringLiteral("cInvCode = ? and isotype = 1 and csocode = ? and isoseq = ?"),
       {{QString(), line.invCode}, {QString(), line.soCode}, {QString(), line.soSeq.toInt()}}},
      {"an order-level demand: the line left out",
       2,
       QStringLiteral("I.cInvCode = %1 and CS.iSoType = %2 and CS.cSoCode = %3")
           .arg(values::sqlLiteral(order.invCode), values::sqlLiteral(order.soType), values::sqlLiteral(order.soCode)),
       QStringLiteral("cInvCode = ? and isotype = 5 and csocode = ?"),
       {{QString(), order.invCode}, {QString(), order.soCode}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    requests.clear();
    // Taken before the command to tell a new object from a reused one. In the second round these
    // are the objects the first round left in the session.
    const auto filterBefore = earmarklottest::session().g_oFilter;
    const auto reportBefore = earmarklottest::session().g_oStockReport;
    // The command reads the current row of the active grid, so both are set before it is sent.
    // Rows count from 1.
    grid("ListMid").setRow(c.row);
    form->setActiveList(QStringLiteral("ListMid"));
    form->ButtonMenuClick(QStringLiteral("tlbStock"), QStringLiteral("tlbRow"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, QStringLiteral("现存量查询"));
    EXPECT_EQ(requests[0].subsystem, QStringLiteral("ST"));
    EXPECT_EQ(requests[0].condition, c.expected);
    // The report must find as many rows as the direct count; the check that follows rules out the
    // two agreeing on zero.
    EXPECT_EQ(requests[0].rows, stockRows(c.where, c.bound));
    EXPECT_GT(requests[0].rows, 0);
    // Each query makes a new filter and report object and keeps them.
    ASSERT_NE(earmarklottest::session().g_oFilter, nullptr);
    EXPECT_NE(earmarklottest::session().g_oFilter, filterBefore);
    EXPECT_EQ(earmarklottest::session().g_oFilter->FilterName(), QStringLiteral("现存量查询"));
    ASSERT_NE(earmarklottest::session().g_oStockReport, nullptr);
    EXPECT_NE(earmarklottest::session().g_oStockReport, reportBefore);
  }
}

TEST_F(WorkbenchOutput, TheRowQueryRunsOnlyFromTheDemandGrid) {
  open();
  // A real demand row is present, so a command that stays silent does so because of the active
  // grid and not for want of data.
  showDemand({stockedDemand(1)});
  for (const char* active : {"ListTopLeft", "ListbottomLeft", ""}) {
    SCOPED_TRACE(active);
    form->setActiveList(QString::fromLatin1(active));
    form->ButtonMenuClick(QStringLiteral("tlbStock"), QStringLiteral("TLBROW"));
  }
  // The reverse case: the demand grid is active, but the button key is not one of the stock
  // queries, and again nothing may start.
  form->setActiveList(QStringLiteral("listmid"));
  form->ButtonMenuClick(QStringLiteral("tlbStock"), QStringLiteral("tlbother"));
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(earmarklottest::session().g_oStockReport, nullptr);
  EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(WorkbenchOutput, TheAllRowsQueryCarriesEveryRowInOneConditionQuotesDoubled) {
  open();
  const earmarklot::DemandKeyCells line = stockedDemand(1);
  const earmarklot::DemandKeyCells order = stockedDemand(5);
  // The blank second row must vanish from the condition without a trace, and the last row carries
  // quotes in both item and code.
  showDemand({line, {"", "", "", ""}, {order.invCode, order.soType, order.soCode, ""}, {"O'Neil", "1", "SO'1", "1"}});
  form->setActiveList(QStringLiteral("ListTopLeft"));  // the last-clicked grid does not matter
  form->ButtonMenuClick(QStringLiteral("tlbStock"), QStringLiteral("tlbbatch"));
  ASSERT_EQ(requests.size(), 1u);
  // The expected text is built from the three filled rows alone and wrapped in the outer brackets
  // that the form adds around the groups.
  const QString expected = QStringLiteral("(") +
                           earmarklot::stockQueryCondition(
                               {line, {order.invCode, order.soType, order.soCode, ""}, {"O'Neil", "1", "SO'1", "1"}}) +
                           QStringLiteral(")");
  EXPECT_EQ(requests[0].condition, expected);
  EXPECT_TRUE(requests[0].condition.contains(QStringLiteral("I.cInvCode=N'O''Neil'")));
  // The O'Neil row is left out of this count, so the test also expects the demo account to hold no
  // stock for it.
  const int expectedRows = stockRows(QStringLiteral("(cInvCode = ? and isotype = 1 and csocode = ? and isoseq = ?) or "
                                                    "(cInvCode = ? and isotype = 5 and csocode = ?)"),
                                     {{QString(), line.invCode},
                                      {QString(), line.soCode},
                                      {QString(), line.soSeq.toInt()},
                                      {QString(), order.invCode},
                                      {QString(), order.soCode}});
  EXPECT_GT(expectedRows, 0);
  EXPECT_EQ(requests[0].rows, expectedRows);
}

TEST_F(WorkbenchOutput, TheAllRowsQueryOnAnEmptyDemandGridDoesNothing) {
  open();
  // The grid gets its columns but no rows, so there is no condition to build and no report is
  // opened.
  showDemand({});
  form->ButtonMenuClick(QStringLiteral("tlbStock"), QStringLiteral("tlbbatch"));
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(earmarklottest::session().g_oStockReport, nullptr);
}

TEST_F(WorkbenchOutput, PrintAndPreviewTakeTheLayoutOfTheGridAndUserAndTheFooterAnew) {
  open();
  showDemand({stockedDemand(1)});
  // A layout is kept under the grid's name in lower case, "_Print_" and the user. The text is read
  // from the table rather than written here, so the test follows whatever layout the demo account
  // holds.
  const QString midLayout = storedLayout(QStringLiteral("listmid_Print_demo"));
  ASSERT_FALSE(midLayout.isEmpty()) << "the demo keeps a layout of the demand grid";
  // A layout of the head grid kept for another user only.
  storeLayout(QStringLiteral("listtopleft_Print_other"), QStringLiteral("<PrintFormat title='other'/>"));
  // Set on the grid beforehand, since no layout is stored for this grid and user. The command must
  // leave it alone; if the key ignored the user, the other user's layout would replace it.
  const QString headLayout = QStringLiteral("<PrintFormat title='Heads'><Column key='csocode'/></PrintFormat>");
  grid("ListTopLeft").SetPrintFormat(headLayout);

  const QString unitBefore = unitName();
  struct Case {
    const char* name;
    const char* active;
    const char* command;
    const char* dialog;
    QString layout;
  };
  // The third case expects the grid's own format back, the first two the stored one. Commands and
  // grid names vary in upper and lower case, which must make no difference.
  const Case cases[] = {
      {"preview of the demand grid", "ListMid", "tlbpre", "QPrintPreviewDialog", midLayout},
      {"print of the demand grid", "listmid", "tlbprint", "QPrintDialog", midLayout},
      {"head grid: no layout of its user, its own kept", "ListTopLeft", "tlbPre", "QPrintPreviewDialog", headLayout},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unit name changes between commands: each footer reads it anew.
    const QString unit = QStringLiteral("Unit %1").arg(++n);
    db::openText(conn, QStringLiteral("update KoSystem..Ua_Account set cUnitName = ? where cAcc_Id = ?"),
                 {{QString(), unit}, {QString(), earmarklottest::session().g_oLogin->OldLogin()->cAcc_Id()}});
    // The answer is queued before the click because the dialog opens while the command runs. The
    // value 0 is what QDialog calls Rejected, so nothing is printed, yet layout and footer must
    // already be on the grid.
    ui.answerDialog(0, QString::fromLatin1(c.dialog));
    form->setActiveList(QString::fromLatin1(c.active));
    form->ButtonClick(QString::fromLatin1(c.command));
    // The fifth character tells the grids apart: "ListMid" and "listmid" have M or m there,
    // "ListTopLeft" has T.
    hostapi::VouchList& list = grid(c.active[4] == 'M' || c.active[4] == 'm' ? "ListMid" : "ListTopLeft");
    EXPECT_EQ(list.PrintFormat(), c.layout);
    EXPECT_EQ(list.PrintOtherInfo(), footerFor(unit));
    // An answer left over would mean that the dialog of that class never opened.
    EXPECT_TRUE(ui.unusedAnswers().isEmpty()) << ui.unusedAnswers().join(',').toStdString();
  }
  // The account row is not covered by TearDown, so the unit name is put back here. The loop uses
  // EXPECT, which carries on after a failure; an ASSERT in it could leave the test before this
  // restore.
  db::openText(conn, QStringLiteral("update KoSystem..Ua_Account set cUnitName = ? where cAcc_Id = ?"),
               {{QString(), unitBefore}, {QString(), earmarklottest::session().g_oLogin->OldLogin()->cAcc_Id()}});
  EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(WorkbenchOutput, ALayoutStoredForTheAllocationGridIsItsOwn) {
  open();
  const QString layout = QStringLiteral("<PrintFormat title='Allocation'><Column key='keyid'/></PrintFormat>");
  storeLayout(QStringLiteral("listbottomright_Print_demo"), layout);
  // The grid needs rows, because printing an empty one opens no dialog and loads no layout.
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from ") + tables.detail + QStringLiteral(" order by keyid"), conn, db::adOpenStatic,
          db::adLockReadOnly);
  grid("Listbottomright").SetVchLstRst(&rs);
  ASSERT_GT(grid("Listbottomright").rows(), 1);
  ui.answerDialog(0, QStringLiteral("QPrintDialog"));
  form->setActiveList(QStringLiteral("Listbottomright"));
  form->ButtonClick(QStringLiteral("tlbPrint"));
  EXPECT_EQ(grid("Listbottomright").PrintFormat(), layout);
  // The demand grid has a stored layout too, but it was not the active one and must stay without a
  // format.
  EXPECT_EQ(grid("ListMid").PrintFormat(), QString());
}

TEST_F(WorkbenchOutput, NoFocusedGridShowsItsMessageAnEmptyGridNothing) {
  open();
  struct Case {
    const char* name;
    const char* active;
    const char* command;
    QString message;
    int style;
  };
  const QString printFirst = QStringLiteral("请先选择要打印的列表！");
  const QString exportFirst = QStringLiteral("请先选择要输出的列表！");
  // An empty message stands for no UI call at all, neither message nor dialog. A control that is
  // not a grid counts as no grid, while an empty grid is a valid choice with nothing to do.
  const Case cases[] = {
      {"print, no grid", "", "tlbprint", printFirst, kInformation},
      {"preview, no grid", "", "tlbpre", printFirst, kInformation},
      {"export, no grid", "", "tlbexport", exportFirst, kCritical},
      {"export, not a grid", "KoFrmCaption1", "tlbExport", exportFirst, kCritical},
      {"print, empty grid", "ListbottomLeft", "tlbprint", QString(), 0},
      {"preview, empty grid", "listbottomleft", "tlbpre", QString(), 0},
      {"export, empty grid", "ListbottomLeft", "tlbexport", QString(), 0},
  };
  // With a layout in store for the empty grid, the empty format checked at the end shows that the
  // command stopped before loading it, and not merely that there was none to load.
  storeLayout(QStringLiteral("listbottomleft_Print_demo"), QStringLiteral("<PrintFormat title='x'/>"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call list grows over the whole test, so the length before the command marks where its
    // own calls begin: with 2 calls already noted, the slice starts at index 2.
    const std::size_t before = ui.calls().size();
    form->setActiveList(QString::fromLatin1(c.active));
    form->ButtonClick(QString::fromLatin1(c.command));
    const auto calls =
        std::vector<ui::ScriptedUi::Call>(ui.calls().begin() + static_cast<long>(before), ui.calls().end());
    if (c.message.isEmpty()) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].kind, ui::ScriptedUi::Call::MsgBox);
      EXPECT_EQ(calls[0].prompt, c.message);
      EXPECT_EQ(calls[0].style, c.style);
    }
  }
  EXPECT_EQ(grid("ListbottomLeft").PrintFormat(), QString());
  EXPECT_EQ(grid("ListbottomLeft").PrintOtherInfo(), QString());
}

TEST_F(WorkbenchOutput, ExportWritesTheFocusedGridToTheChosenFileWithoutLayoutOrFooter) {
  open();
  showDemand({{"A01", "1", "SO1", "2"}, {"B02", "5", "SO2", ""}});
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("demand.txt"));
  // Queued before the click, as the dialog runs inside the command. The class name given with the
  // handler is what makes the cast to QFileDialog valid.
  ui.answerDialog(
      [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("QFileDialog"));
  form->setActiveList(QStringLiteral("ListMid"));
  form->ButtonClick(QStringLiteral("tlbExport"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file ends up as one heading line and two demand rows. Empty parts are skipped so that a
  // final line break does not count as a fourth line.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  // Looks for part of the line, since selcol and keyid stand before the demand cells. The cells
  // are separated by tabs.
  EXPECT_TRUE(lines[1].contains(QStringLiteral("A01\t1\tSO1\t2"))) << lines[1].toStdString();
  // Unlike print and preview, export must not touch the grid's format, although a layout for this
  // grid and user is in store.
  EXPECT_EQ(grid("ListMid").PrintFormat(), QString());
  EXPECT_EQ(grid("ListMid").PrintOtherInfo(), QString());
}

// ---- what a save has just reserved -------------------------------------------------

// The lot (LP) demand rows a run allocated, as the demand grid shows them,
// with the demand id the stock is held under: item|type|code|line|id.
QStringList lotDemands(ListsRun& r) {
  // Goes from each allocation to its stock row for the policy and to its demand row for the keys.
  // Distinct folds a demand served from several lots into one line. A sixth cell follows the id:
  // the BOM class, 0 when null, by which the caller knows components.
  return r.rows(
      QStringLiteral(
          "select distinct i.cinvcode, i.isotype, isnull(i.csocode,''), isnull(convert(nvarchar(20),i.isoseq),''), "
          "i.isodid, isnull(i.ibomclass,0) from ") +
      r.detail + QStringLiteral(" a inner join ") + r.result +
      QStringLiteral(" b on a.stockkeyid = b.keyid inner join ") + r.inv +
      QStringLiteral(" i on a.invkeyid = i.keyid where lower(b.csrpolicy) = N'lp' and a.bcylqty > 0"));
}

// Adds nothing to the fixture; it gives the test below a suite name of its own, so it can be
// selected apart from the others.
class WorkbenchStockQuery : public WorkbenchOutput {};

// Sales lines and orders (types 1 and 5) and export lines with their
// components (type 3) reserved under LP and saved: the row query of each
// demand row, and the all-rows query of them all, find the stock the
// demand now holds.
TEST_F(WorkbenchStockQuery, TheQueriesFindWhatASaveHasJustReserved) {
  struct Case {
    const char* name;
    const earmarklot::SourceProfile& profile;
    long step;
  };
  const Case cases[] = {
      {"sales", earmarklot::salesSourceProfile(), 3},
      {"export", earmarklot::exportSourceProfile(), 3},
  };
  QStringList all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListsRun r(c.step, -1, c.profile);
    QString message;
    db::Recordset a, b, d;
    // The order matters: filling creates the allocations, lotDemands reads them from the run's
    // tables, and saving turns them into held stock. The demands are copied out as text because
    // the run ends with this round of the loop.
    ASSERT_TRUE(r.source->autoFillReservDetail(message, a, b, d, true, true)) << message.toStdString();
    const QStringList demands = lotDemands(r);
    ASSERT_TRUE(r.source->ReservSave(true, message)) << message.toStdString();
    all << demands;
  }
  std::vector<earmarklot::DemandKeyCells> shown;
  QStringList held;
  db::BoundValues heldBy;
  std::set<QString> kinds;  // type, and for type 3 whether a component
  for (const QString& demand : all) {
    // Splitting keeps empty parts, so the id stays at index 4 even when code or line is empty. For
    // example "A01|3|EX1|2|57|1" is shown as (A01, 3, EX1, 2), counted by item A01, type 3 and id
    // 57, and noted as "3 component".
    const QStringList cells = demand.split(QLatin1Char('|'));
    shown.push_back({cells[0], cells[1], cells[2], cells[3]});
    // Stock is counted by demand id while the form's queries go by code and line, so the two
    // figures are reached by separate routes.
    held << QStringLiteral("(cInvCode = ? and isotype = ? and isodid = ?)");
    heldBy.push_back({QString(), cells[0]});
    heldBy.push_back({QString(), cells[1].toInt()});
    heldBy.push_back({QString(), cells[4]});
    kinds.insert(cells[1] == QLatin1String("3") && cells[5] != QLatin1String("0") ? QStringLiteral("3 component")
                                                                                  : cells[1]);
  }
  // Sales lines and orders, export lines and components are among them.
  for (const char* kind : {"1", "5", "3", "3 component"}) EXPECT_TRUE(kinds.count(QLatin1String(kind))) << kind;

  // The form is opened after both saves, so its queries run against stock that already carries the
  // new reservations.
  open();
  showDemand(shown);
  form->setActiveList(QStringLiteral("ListMid"));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(all[static_cast<int>(i)].toStdString());
    requests.clear();
    grid("ListMid").setRow(static_cast<int>(i) + 1);
    form->ButtonMenuClick(QStringLiteral("tlbStock"), QStringLiteral("tlbRow"));
    ASSERT_EQ(requests.size(), 1u);
    // The bound values lie in one flat list, three to a demand: the demand at index 2 uses entries
    // 6, 7 and 8, and stands in grid row 3.
    const int rows = stockRows(held[static_cast<int>(i)], {heldBy[3 * i], heldBy[3 * i + 1], heldBy[3 * i + 2]});
    EXPECT_GT(rows, 0);
    EXPECT_EQ(requests[0].rows, rows) << requests[0].condition.toStdString();
  }
  requests.clear();
  form->ButtonMenuClick(QStringLiteral("tlbStock"), QStringLiteral("tlbBatch"));
  ASSERT_EQ(requests.size(), 1u);
  // Joined with "or", a stock row that meets several demands counts once, so the expected figure
  // is this count and not the sum of the single queries.
  EXPECT_EQ(requests[0].rows, stockRows(held.join(QStringLiteral(" or ")), heldBy));
  EXPECT_TRUE(ui.messages().isEmpty());
}

}  // namespace
}  // namespace earmarklottest
