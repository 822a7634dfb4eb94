// The workbench's save as a host task and its automatic allocation.
#include "workbench_work_support.h"

#include "earmarklot/cls_stock_reserv_batch.h"
#include "host/services/account/login.h"
#include "platform/db/recordset.h"
#include "support.h"
#include "workbench_support.h"

#include "earmarklot/workbench/frm_stock_reserv_form.h"
#include "earmarklot/session.h"
#include "hostapi/toolbar.h"
#include "hostapi/vouch_list.h"
#include "support/print_qstring.h"

#include <QCheckBox>
#include <QDate>
#include <QPushButton>

namespace earmarklottest {
namespace {

using earmarklot::session;
using earmarklot::StockReservForm;

TEST(WorkbenchSaveIds, FunctionIdBySubSystemOrderKindModeAndRun) {
  const QString sales = QStringLiteral("销售");
  const struct {
    const char* sub;
    QString orderType;
    bool reserve, forMO;
    const char* id;
  } cases[] = {
      {"SA", sales, true, false, "SA03012501"},   {"sa", sales, false, false, "SA03012502"},
      {"EX", sales, true, false, "EX051401"},     {"Ex", "出口", false, false, "EX051402"},
      {"ST", sales, true, false, "ST03080101"},   {"ST", sales, false, false, "ST03080102"},
      {"ST", "出口", true, false, "ST03080201"},  {"DP", "出口", false, false, "ST03080202"},
      {"SA", sales, true, true, "ST03080101"},    {"EX", "出口", false, true, "ST03080202"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StockReservForm::SaveFunctionId(QString::fromLatin1(c.sub), c.orderType, c.reserve, c.forMO),
              QString::fromLatin1(c.id))
        << c.sub << " " << c.reserve << " " << c.forMO;
}

constexpr char kDemand[] = "select N'' as selcol, 1 as keyid, N'A' as cinvcode, 5 as bcylqty";
constexpr char kStock[] =
    "select N'' as selcol, 11 as keyid, N'A' as cinvcode, 3 as yfpqty union all select N'', 12, N'B', 4";

class WorkbenchSave : public WorkbenchWork {
 protected:
  void withDemand() { loadGrid("ListMid", QString::fromLatin1(kDemand)); }
};

TEST_F(WorkbenchSave, SaveRunsAsAHostTaskAlwaysEnded) {
  session().g_sWhere = QStringLiteral("csocode = N'SO1'");
  struct Case {
    const char* name;
    bool demand, reserve, refuse;
    Answer save, rebuild;
    QStringList calls;
    QStringList messages;
  };
  const Case cases[] = {
      {"no demand row", false, true, false, {}, {}, {}, {text("Vela.ST.V870.00433")}},
      {"task refused", true, true, true, {}, {}, {"TaskExec ST03080101 -1"}, {"task refused"}},
      {"save refused: the task is ended", true, true, false, {false, "nothing to save", {}}, {},
       {"TaskExec ST03080101 -1", "ReservSave 1", "TaskExec ST03080101 0"}, {"nothing to save"}},
      {"release saved, rebuild failed", true, false, false, {}, {false, "rebuild failed", {}},
       {"TaskExec ST03080102 -1", "ReleaseSave", "TaskExec ST03080102 0", "OpenFilter csocode = N'SO1'"},
       {"rebuild failed"}},
      {"saved and rebuilt", true, true, false, {}, {},
       {"TaskExec ST03080101 -1", "ReservSave 1", "TaskExec ST03080101 0", "OpenFilter csocode = N'SO1'"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session().g_bReserveMode = c.reserve;
    login->refuseTasks = c.refuse;
    source->answers = {{"ReservSave", c.save}, {"ReleaseSave", c.save}, {"OpenFilter", c.rebuild}};
    if (c.demand)
      withDemand();
    else
      grid("ListMid").SetVchLstRst(nullptr);
    log->clear();
    shown();
    form->ButtonClick(QStringLiteral("tlbOK"));
    EXPECT_EQ(*log, c.calls);
    EXPECT_EQ(shown(), c.messages);
  }
  // After the rebuild the workbench shows the run afresh: no demand rows.
  EXPECT_EQ(grid("ListMid").rows(), 1);
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

TEST_F(WorkbenchSave, AnUnforeseenFaultInTheSaveStillEndsTheTask) {
  withDemand();
  source->throwsIn = QStringLiteral("ReservSave");
  form->guard([this] { form->ButtonClick(QStringLiteral("tlbok")); });
  EXPECT_EQ(*log, (QStringList{"TaskExec ST03080101 -1", "ReservSave 1", "TaskExec ST03080101 0"}));
  EXPECT_EQ(shown(), QStringList{"the source failed unforeseen"});
}

TEST_F(WorkbenchSave, ProductionOrderRunSkipsTheSubSystemIdsAndClosesAfterTheSave) {
  login->subId = QStringLiteral("SA");
  session().g_bForMO = true;
  withDemand();
  form->ButtonClick(QStringLiteral("tlbok"));
  EXPECT_EQ(*log, (QStringList{"TaskExec ST03080101 -1", "ReservSave 1", "TaskExec ST03080101 0"}));
  EXPECT_EQ(shown(), QStringList{QStringLiteral("预留成功!")});
  EXPECT_FALSE(form->window()->isVisible());
  EXPECT_EQ(session().g_frmReserv, nullptr);  // unloaded
}

// The rows of a run not yet saved are not dropped without the clerk's word:
// the exit button and the close box ask, and No keeps the window and its
// rows; with nothing to lose the window closes without a question.
TEST_F(WorkbenchSave, ClosingWithAnUnsavedRunAsksFirst) {
  const QString question = text("Wareside.Earmarklot.Workbench.AskCloseUnsaved");
  form->window()->show();
  loadGrid("ListMid", QStringLiteral("select N'' as selcol, 1 as keyid, N'A' as cinvcode, 5 as bcylqty, 0 as yfpqty "
                                     "union all select N'', 2, N'B', 5, 3"));
  script.answerMsgBox(ui::No, question);
  form->ButtonClick(QStringLiteral("tlbExit"));
  script.answerMsgBox(ui::No, question);
  EXPECT_FALSE(form->window()->close());
  EXPECT_TRUE(form->window()->isVisible());
  EXPECT_EQ(session().g_frmReserv, form);
  EXPECT_EQ(grid("ListMid").rows(), 3);

  script.answerMsgBox(ui::Yes, question);
  EXPECT_TRUE(form->window()->close());
  EXPECT_EQ(session().g_frmReserv, nullptr);  // unloaded
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

// What is lost is what a save would write: stock allocated to a demand row,
// or a quantity to release. Demand rows the run found no stock for (the
// handed-over lines of a production order with nothing free) hold nothing,
// and the window closes without a question, in either mode.
TEST_F(WorkbenchSave, ClosingAsksOnlyWhenTheRunHoldsSomethingToSave) {
  const QString question = text("Wareside.Earmarklot.Workbench.AskCloseUnsaved");
  const struct {
    const char* name;
    bool reserve;
    const char* demand;
    bool asks;
  } cases[] = {
      {"demand rows without stock", true,
       "select N'' as selcol, 1 as keyid, N'A' as cinvcode, 80 as bcylqty, 0 as yfpqty union all "
       "select N'', 2, N'B', 60, 0",
       false},
      {"a demand row with stock allocated", true,
       "select N'' as selcol, 1 as keyid, N'A' as cinvcode, 80 as bcylqty, 0 as yfpqty union all "
       "select N'', 2, N'B', 60, 23",
       true},
      {"reserved rows with nothing to release", false,
       "select N'' as selcol, 1 as keyid, N'A' as cinvcode, 0 as yfpqty", false},
      {"a reserved row with a quantity to release", false,
       "select N'Y' as selcol, 1 as keyid, N'A' as cinvcode, 2 as yfpqty", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A window of its own for each case: the last one closed.
    form = std::make_shared<StockReservForm>();
    session().g_frmReserv = form;
    session().g_oDataSource = source;
    form->ensureLoaded();
    session().g_bReserveMode = c.reserve;
    form->window()->show();
    loadGrid("ListMid", QString::fromLatin1(c.demand));
    shown();
    if (c.asks) script.answerMsgBox(ui::No, question);
    form->ButtonClick(QStringLiteral("tlbExit"));
    EXPECT_EQ(form->window()->isVisible(), c.asks);
    EXPECT_EQ(shown(), c.asks ? QStringList{question} : QStringList{});
    if (c.asks) {
      script.answerMsgBox(ui::Yes, question);
      form->ButtonClick(QStringLiteral("tlbExit"));
      shown();
    }
    EXPECT_FALSE(form->window()->isVisible());
  }
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

TEST_F(WorkbenchSave, ClosingWithoutARunAsksNothing) {
  form->window()->show();
  form->ButtonClick(QStringLiteral("tlbExit"));
  EXPECT_FALSE(form->window()->isVisible());
  EXPECT_EQ(session().g_frmReserv, nullptr);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

TEST_F(WorkbenchSave, SaveAndAutoAllocationAreBuiltCommands) {
  int built = 0;
  for (const hostapi::ToolButton& b : form->Toolbar1().buttons) {
    if (b.key == QLatin1String("tlbOK") || b.key == QLatin1String("tlbBatchPos")) {
      EXPECT_TRUE(b.enabled) << b.key.toStdString();
      ++built;
    }
  }
  EXPECT_EQ(built, 2);
}

TEST_F(WorkbenchSave, AutoAllocationRefusalsAndEmptyResults) {
  const struct {
    const char* name;
    bool demand, reserve, borrow;
    long lastStep;
    Answer answer;
    QStringList calls, messages;
  } cases[] = {
      {"no demand row: nothing", false, true, false, 0, {}, {}, {}},
      {"borrowing first", true, true, true, 3, {}, {}, {text("Vela.ST.V870.00434")}},
      {"after all levels", true, true, false, 3, {}, {}, {text("Vela.ST.V870.00435")}},
      {"refused", true, true, false, 1, {false, "cannot fill", {}}, {"autoFillReservDetail 0 0"}, {"cannot fill"}},
      {"release refused: its text shown", true, false, true, 3, {false, "nothing to release", {}}, {"autoFillRelease"},
       {"nothing to release"}},
      {"release: no rows", true, false, false, 3, {}, {"autoFillRelease"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session().g_bReserveMode = c.reserve;
    session().g_iLastStep = c.lastStep;
    // Switched with demand rows listed, the box would ask first whether to
    // drop them: the case sets it before they are listed.
    grid("ListMid").SetVchLstRst(nullptr);
    control<QCheckBox>("ChkNl")->setChecked(c.borrow);
    source->answers = {{"autoFillReservDetail", c.answer}, {"autoFillRelease", c.answer}};
    if (c.demand)
      withDemand();
    else
      grid("ListMid").SetVchLstRst(nullptr);
    log->clear();
    shown();
    form->ButtonClick(QStringLiteral("tlbBatchPos"));
    EXPECT_EQ(*log, c.calls);
    EXPECT_EQ(shown(), c.messages);
    EXPECT_EQ(grid("ListMid").rows(), c.demand ? 2 : 1);  // unchanged
  }
}

TEST_F(WorkbenchSave, AutoAllocationLoadsWhatCameBackAndKeepsAGridWhoseRowsDidNot) {
  withDemand();
  loadGrid("ListbottomLeft", QString::fromLatin1(kStock));
  hostapi::VouchList& stock = grid("ListbottomLeft");
  stock.setRow(2);
  session().g_iLastStep = 1;
  source->answers["autoFillReservDetail"] = {
      true,
      {},
      {"select N'' as selcol, 7 as keyid, N'Q' as cinvcode, 2 as bcylqty", "select N'' as selcol, 1 as keyid where 1=0",
       "select N'' as selcol, 71 as keyid, 11 as stockkeyid, 2 as bcylqty"}};
  form->ButtonClick(QStringLiteral("tlbbatchpos"));
  EXPECT_EQ(*log, QStringList{"autoFillReservDetail 0 0"});
  EXPECT_EQ(grid("ListMid").TextMatrix(1, QStringLiteral("keyid")), "7");
  EXPECT_EQ(grid("Listbottomright").TextMatrix(1, QStringLiteral("keyid")), "71");
  EXPECT_EQ(stock.rows(), 3);  // the old stock rows stay, on their current row
  EXPECT_EQ(stock.Row(), 2);

  // Stock rows that came back: the first one's allocations are shown.
  source->answers["autoFillReservDetail"].rows[1] = QString::fromLatin1(kStock);
  source->answers["getReservDetailDate"] = {true, {}, {"select N'' as selcol, 72 as keyid, 11 as stockkeyid"}};
  log->clear();
  form->ButtonClick(QStringLiteral("tlbbatchpos"));
  EXPECT_EQ(*log, (QStringList{"autoFillReservDetail 0 0", "getReservDetailDate stockkeyid = 11 0"}));
  EXPECT_EQ(stock.Row(), 1);
  EXPECT_EQ(grid("Listbottomright").TextMatrix(1, QStringLiteral("keyid")), "72");
}

TEST_F(WorkbenchSave, AutoReleaseTicksEveryLoadedRow) {
  session().g_oColSetUnReserve = std::make_shared<WorkColumnSet>();
  session().g_oColSetUnReserve->setColMode(QStringLiteral("StStockUnReserveList"), 0, 0);
  session().g_bReserveMode = false;
  withDemand();
  source->answers["autoFillRelease"] = {
      true, {}, {"select N'' as selcol, 5 as keyid, N'A' as cinvcode, 1 as yfpqty union all select N'', 6, N'B', 2"}};
  form->ButtonClick(QStringLiteral("tlbBatchPos"));
  hostapi::VouchList& mid = grid("ListMid");
  ASSERT_EQ(mid.rows(), 3);
  EXPECT_EQ(mid.TextMatrix(2, QStringLiteral("keyid")), "6");
  EXPECT_TRUE(mid.isTicked(1));
  EXPECT_TRUE(mid.isTicked(2));
}

}  // namespace
}  // namespace earmarklottest

namespace earmarklottest {
namespace {

using earmarklot::session;
using earmarklot::StockReservForm;

// The clerk's way on the demo account with the sales-order source: a pegged
// order line ticked, the all-level step run through its button, the run
// saved through the toolbar: the line's stock is locked and the workbench
// starts over on the rebuilt orders.
TEST(WorkbenchOnTheDemo, StepAndSaveThroughTheWindowLockThePeggedLine) {
  earmarklot::resetSession();
  ui::ScriptedUi script;
  script.setAcknowledgeOkOnly(true);
  ui::ScopedServices use(script);
  QString error;
  auto client = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("demo"), QString(),
                                         QDate::currentDate().toString(Qt::ISODate), QStringLiteral("zh-cn"), &error);
  ASSERT_NE(client, nullptr) << error.toStdString();
  ASSERT_TRUE(client->Login(QStringLiteral("ST")));
  QString kind = QStringLiteral("销售");
  earmarklot::clsStockReservBatch entry;
  ASSERT_TRUE(entry.Showform(nullptr, client, kind, std::make_shared<ScriptedFilter>(), false, QString(), QString()));
  auto* form = dynamic_cast<StockReservForm*>(session().g_frmReserv.get());
  ASSERT_NE(form, nullptr);
  std::shared_ptr<earmarklot::ReservationDataSource> source = session().g_oDataSource;
  db::Connection c = session().g_oLogin->AccountConnection();
  auto number = [&](const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, c);
    return rs.Eof() ? -1.0 : rs.Fields(0).Value().toDouble();
  };
  const double pegged = number(QStringLiteral("select min(keyid) from ") + source->OrderBodyTable() +
                               QStringLiteral(" where csrpolicy = N'PE'"));
  ASSERT_GT(pegged, 0);
  c.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y' where keyid = ") +
            QString::number(pegged));
  {
    QString message;
    db::Recordset lines;
    ASSERT_TRUE(source->getBodyDate(message, lines, QString())) << message.toStdString();
    form->grid(QStringLiteral("ListtopRight")).SetVchLstRst(&lines);
  }
  const QString locked = QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum");
  const double lockedBefore = number(locked);

  static_cast<QPushButton*>(form->control(QStringLiteral("AllStepButton")))->click();
  EXPECT_EQ(session().g_iLastStep, 3);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join(QLatin1Char('\n')).toStdString();
  const double allocated = number(QStringLiteral("select isnull(sum(bcylqty),0) from ") + source->ReservDetailTable());
  ASSERT_GT(allocated, 0);
  EXPECT_GT(form->grid(QStringLiteral("ListMid")).rows(), 1);
  EXPECT_GT(form->grid(QStringLiteral("ListbottomLeft")).rows(), 1);

  form->ButtonClick(QStringLiteral("tlbok"));
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_NEAR(number(locked), lockedBefore + allocated, 1e-6);
  EXPECT_EQ(form->grid(QStringLiteral("ListMid")).rows(), 1);  // rebuilt: the steps start over
  EXPECT_GT(form->grid(QStringLiteral("ListTopLeft")).rows(), 1);
  entry.CloseWin();
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
  earmarklot::resetSession();
}

}  // namespace
}  // namespace earmarklottest
