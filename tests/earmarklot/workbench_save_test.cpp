// The workbench's save as a host task and its automatic allocation.
#include "workbench_work_support.h"

#include "earmarklot/cls_stock_reserv_batch.h"
#include "host/services/account/login.h"
#include "platform/db/recordset.h"
#include "support.h"
#include "workbench_support.h"

#include "earmarklot/session.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "hostapi/toolbar.h"
#include "hostapi/vouch_list.h"
#include "platform/ui/default_ui.h"
#include "support/print_qstring.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>

#include <vector>

namespace earmarklottest {
namespace {

using earmarklot::StockReservForm;

TEST(WorkbenchSaveIds, FunctionIdBySubSystemOrderKindModeAndRun) {
  const QString sales = QStringLiteral("销售");
  const struct {
    const char* sub;
    QString orderType;
    bool reserve, forMO;
    const char* id;
  } cases[] = {
      {"SA", sales, true, false, "SA03012501"},  {"sa", sales, false, false, "SA03012502"},
      {"EX", sales, true, false, "EX051401"},    {"Ex", "出口", false, false, "EX051402"},
      {"ST", sales, true, false, "ST03080101"},  {"ST", sales, false, false, "ST03080102"},
      {"ST", "出口", true, false, "ST03080201"}, {"DP", "出口", false, false, "ST03080202"},
      {"SA", sales, true, true, "ST03080101"},   {"EX", "出口", false, true, "ST03080202"},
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
      {"save refused: the task is ended",
       true,
       true,
       false,
       {false, "nothing to save", {}},
       {},
       {"TaskExec ST03080101 -1", "ReservSave 1", "TaskExec ST03080101 0"},
       {"nothing to save"}},
      {"release saved, rebuild failed",
       true,
       false,
       false,
       {},
       {false, "rebuild failed", {}},
       {"TaskExec ST03080102 -1", "ReleaseSave", "TaskExec ST03080102 0", "OpenFilter csocode = N'SO1'"},
       {"rebuild failed"}},
      {"saved and rebuilt",
       true,
       true,
       false,
       {},
       {},
       {"TaskExec ST03080101 -1", "ReservSave 1", "TaskExec ST03080101 0", "OpenFilter csocode = N'SO1'"},
       {}},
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

// Whether a progress form was open when each message box came up.
std::vector<bool> openAtMessages(const ui::ScriptedUi& script) {
  std::vector<bool> out;
  bool open = false;
  for (const ui::ScriptedUi::Call& c : script.calls()) {
    if (c.kind == ui::ScriptedUi::Call::ProgressBegin) open = true;
    if (c.kind == ui::ScriptedUi::Call::ProgressEnd) open = false;
    if (c.kind == ui::ScriptedUi::Call::MsgBox) out.push_back(open);
  }
  return out;
}

// Each save and the release list show their window under their own label,
// the copy of the orders after a save under its own, the reload of the grids
// with a count; the window is closed before any message and at the end.
TEST_F(WorkbenchSave, TheSavesAndTheReleaseListShowTheirWindowUnderTheirLabels) {
  session().g_sWhere = QStringLiteral("csocode = N'SO1'");
  session().g_oColSetUnReserve = std::make_shared<WorkColumnSet>();
  session().g_oColSetUnReserve->setColMode(QStringLiteral("StStockUnReserveList"), 0, 0);
  const QString reservSave = text("Wareside.Earmarklot.Progress.ReservSave");
  const QString releaseSave = text("Wareside.Earmarklot.Progress.ReleaseSave");
  const QString releaseList = text("Wareside.Earmarklot.Progress.ReleaseList");
  const QString copy = text("Wareside.Earmarklot.Progress.OrderCopy");
  const QString lists = text("Wareside.Earmarklot.Progress.Lists");
  struct Case {
    const char* name;
    bool reserve;
    const char* press;  // a toolbar button, or the all-steps button
    Answer answer;      // of the save or the release list
    QStringList progress;
    std::vector<bool> messages;  // a progress form open at each message
  };
  const Case cases[] = {
      {"reservation saved", true, "tlbok", {}, {reservSave, copy}, {}},
      {"reservation refused", true, "tlbok", {false, "nothing to save", {}}, {reservSave}, {false}},
      {"release saved", false, "tlbok", {}, {releaseSave, copy}, {}},
      {"release listed",
       false,
       "AllStepButton",
       {},
       {releaseList, lists, lists + " 0/2", lists + " 1/2", lists + " 2/2"},
       {}},
      {"release list refused", false, "AllStepButton", {false, "no stock", {}}, {releaseList}, {false}},
  };
  static_cast<QLineEdit*>(form->control(QStringLiteral("sBomDate")))->setText(QStringLiteral("2024-06-03"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A save starts the workbench over on the orders copied afresh.
    loadGrid("ListtopRight", QStringLiteral("select N'' as selcol, 1 as id, 1 as keyid, N'SO1' as csocode"));
    session().g_bReserveMode = c.reserve;
    source->answers = {{"ReservSave", c.answer}, {"ReleaseSave", c.answer}, {"StockRelease", c.answer}};
    withDemand();
    const std::size_t callsBefore = script.calls().size();
    const qsizetype shownBefore = script.progressShown().size();
    const std::size_t messagesBefore = openAtMessages(script).size();
    if (QString::fromLatin1(c.press).startsWith(QLatin1String("tlb")))
      form->ButtonClick(QString::fromLatin1(c.press));
    else
      static_cast<QPushButton*>(form->control(QString::fromLatin1(c.press)))->click();
    EXPECT_GT(script.calls().size(), callsBefore);
    EXPECT_EQ(script.progressShown().mid(shownBefore), c.progress);
    const std::vector<bool> open = openAtMessages(script);
    EXPECT_EQ(std::vector<bool>(open.begin() + static_cast<std::ptrdiff_t>(messagesBefore), open.end()), c.messages);
    EXPECT_FALSE(script.progressOpen());
    shown();
  }
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

// A form that has gone leaves its window until the event loop deletes it; a
// progress form shown meanwhile lets that window take events. Its controls
// then reach the gone form no more: a level box whose entry ends (focus
// lost) and a step button clicked do nothing and tell nothing.
TEST_F(WorkbenchSave, TheWindowOfAGoneFormCallsItNoMore) {
  auto* level = control<QLineEdit>("BomStep");
  auto* allSteps = control<QPushButton>("AllStepButton");
  QPointer<QWidget> window = form->window();
  level->setText(QStringLiteral("-3"));  // refused with a message while the form lives
  session().g_frmReserv.reset();
  form.reset();
  ASSERT_FALSE(window.isNull());  // its deletion waits for the event loop
  emit level->editingFinished();
  allSteps->click();
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(log->isEmpty()) << log->join(QLatin1Char('\n')).toStdString();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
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
    form = std::make_shared<StockReservForm>(std::nullopt, session());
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
      {"release refused: its text shown",
       true,
       false,
       true,
       3,
       {false, "nothing to release", {}},
       {"autoFillRelease"},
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

using earmarklot::StockReservForm;

// The counts the form showed under `label`, each "label d/n": one for each
// of 0 to n in turn (n > 0), or a failure.
void expectCountedToTheEnd(const QStringList& shown, const QString& label) {
  QStringList counts;
  for (const QString& entry : shown)
    if (entry.startsWith(label + QLatin1Char(' '))) counts << entry.mid(label.size() + 1);
  ASSERT_GE(counts.size(), 2) << label.toStdString() << ": " << shown.join(QLatin1Char('\n')).toStdString();
  const qsizetype n = counts.size() - 1;
  for (qsizetype i = 0; i <= n; ++i) EXPECT_EQ(counts[i], QStringLiteral("%1/%2").arg(i).arg(n)) << label.toStdString();
}

// The clerk's way on the demo account with the sales-order source: a pegged
// order line ticked, the all-level step run through its button, the run
// saved through the toolbar: the line's stock is locked and the workbench
// starts over on the rebuilt orders.
TEST(WorkbenchOnTheDemo, StepAndSaveThroughTheWindowLockThePeggedLine) {
  earmarklottest::resetSession();
  ui::ScriptedUi script;
  script.setAcknowledgeOkOnly(true);
  ui::ScopedServices use(script);
  QString error;
  auto client = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("demo"), QString(),
                                         QDate::currentDate().toString(Qt::ISODate), QStringLiteral("zh-cn"), &error);
  ASSERT_NE(client, nullptr) << error.toStdString();
  ASSERT_TRUE(client->Login(QStringLiteral("ST")));
  QString kind = QStringLiteral("销售");
  earmarklot::clsStockReservBatch entry(sharedSession());
  ASSERT_TRUE(entry.Showform(nullptr, client, kind, std::make_shared<ScriptedFilter>(), false, QString(), QString()));
  auto* form = dynamic_cast<StockReservForm*>(session().g_frmReserv.get());
  ASSERT_NE(form, nullptr);
  std::shared_ptr<earmarklot::ReservationDataSource> source = session().g_oDataSource;
  auto label = [](const char* key) { return earmarklot::UserText(session().g_oLogin, key); };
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
  // The run and the reload of the grids after it count in one window,
  // closed at the end.
  expectCountedToTheEnd(script.progressShown(), label("Wareside.Earmarklot.Progress.Lists"));
  EXPECT_FALSE(script.progressOpen());
  const double allocated = number(QStringLiteral("select isnull(sum(bcylqty),0) from ") + source->ReservDetailTable());
  ASSERT_GT(allocated, 0);
  EXPECT_GT(form->grid(QStringLiteral("ListMid")).rows(), 1);
  EXPECT_GT(form->grid(QStringLiteral("ListbottomLeft")).rows(), 1);

  const qsizetype shownBeforeSave = script.progressShown().size();
  form->ButtonClick(QStringLiteral("tlbok"));
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join(QLatin1Char('\n')).toStdString();
  // The save shows its window with a count that moves to its end, then the
  // copy of the orders after it.
  const QStringList shownBySave = script.progressShown().mid(shownBeforeSave);
  ASSERT_FALSE(shownBySave.isEmpty());
  EXPECT_EQ(shownBySave.front(), label("Wareside.Earmarklot.Progress.ReservSave"));
  expectCountedToTheEnd(shownBySave, label("Wareside.Earmarklot.Progress.ReservSave"));
  expectCountedToTheEnd(shownBySave, label("Wareside.Earmarklot.Progress.OrderCopy"));
  EXPECT_FALSE(script.progressOpen());
  EXPECT_NEAR(number(locked), lockedBefore + allocated, 1e-6);
  EXPECT_EQ(form->grid(QStringLiteral("ListMid")).rows(), 1);  // rebuilt: the steps start over
  EXPECT_GT(form->grid(QStringLiteral("ListTopLeft")).rows(), 1);
  entry.CloseWin();
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
  earmarklottest::resetSession();
}

// The windows on the screen: what the progress form shows under `label` each
// time it is told something, and, when `picture` names a file, the screen
// pictured there at the form's first count under the label.
class WatchedScreen final : public ui::DefaultServices {
 public:
  QString label;
  QStringList seen;  // "value/maximum" as the form showed them under the label
  QString picture;

  void progressStep(const QString& text, int total) override {
    ui::DefaultServices::progressStep(text, total);
    look();
  }
  void progressSet(int value, const QString& text) override {
    ui::DefaultServices::progressSet(value, text);
    look();
  }

 private:
  void look() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* p = qobject_cast<QProgressDialog*>(w);
      // A busy bar (no maximum yet) counts nothing.
      if (!p || !p->isVisible() || p->labelText() != label || p->maximum() == 0) continue;
      const QString shown = QStringLiteral("%1/%2").arg(p->value()).arg(p->maximum());
      if (seen.isEmpty() || seen.last() != shown) seen << shown;
      if (!picture.isEmpty() && p->value() >= 1) {
        QApplication::processEvents();
        if (QScreen* screen = QGuiApplication::primaryScreen()) screen->grabWindow(0).save(picture);
        picture.clear();
      }
    }
  }
};

// On the screen, in the clerk's language: the save of a run shows its window
// over the workbench with its own caption and a bar that counts up to its
// end. With WARESIDE_SCREENSHOT_DIR naming a folder the screen is pictured
// there mid-save (save_progress_<language>.png).
void saveOnTheScreen(const char* language) {
  {
    earmarklottest::resetSession();
    WatchedScreen screen;
    screen.setPumpInterval(0);
    ui::ScopedServices use(screen);
    QString error;
    auto client =
        host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("demo"), QString(),
                                 QDate::currentDate().toString(Qt::ISODate), QString::fromLatin1(language), &error);
    ASSERT_NE(client, nullptr) << error.toStdString();
    ASSERT_TRUE(client->Login(QStringLiteral("ST")));
    QString kind = QStringLiteral("销售");
    earmarklot::clsStockReservBatch entry(sharedSession());
    ASSERT_TRUE(entry.Showform(nullptr, client, kind, std::make_shared<ScriptedFilter>(), false, QString(), QString()));
    auto* form = dynamic_cast<StockReservForm*>(session().g_frmReserv.get());
    ASSERT_NE(form, nullptr);
    form->window()->resize(1280, 800);
    form->window()->show();
    std::shared_ptr<earmarklot::ReservationDataSource> source = session().g_oDataSource;
    db::Connection c = session().g_oLogin->AccountConnection();
    db::Recordset pegged;
    pegged.Open(QStringLiteral("select min(keyid) from ") + source->OrderBodyTable() +
                    QStringLiteral(" where csrpolicy = N'PE'"),
                c);
    const QString line = pegged.Fields(0).Value().toString();
    ASSERT_FALSE(line.isEmpty());
    c.Execute(QStringLiteral("update ") + source->OrderBodyTable() +
              QStringLiteral(" set selcol = N'Y' where keyid = ") + line);
    {
      QString message;
      db::Recordset lines;
      ASSERT_TRUE(source->getBodyDate(message, lines, QString())) << message.toStdString();
      form->grid(QStringLiteral("ListtopRight")).SetVchLstRst(&lines);
    }
    static_cast<QPushButton*>(form->control(QStringLiteral("AllStepButton")))->click();
    ASSERT_GT(form->grid(QStringLiteral("ListMid")).rows(), 1);

    screen.label = earmarklot::UserText(session().g_oLogin, "Wareside.Earmarklot.Progress.ReservSave");
    const QString folder = qEnvironmentVariable("WARESIDE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
      screen.picture = QDir(folder).filePath(QStringLiteral("save_progress_%1.png").arg(QLatin1String(language)));
    form->ButtonClick(QStringLiteral("tlbok"));
    EXPECT_EQ(form->grid(QStringLiteral("ListMid")).rows(), 1);  // saved and rebuilt
    // The caption is the clerk's own language's, not the fallback's.
    if (QLatin1String(language) == QLatin1String("en-us")) {
      EXPECT_TRUE(screen.label.startsWith(QLatin1String("Saving"))) << screen.label.toStdString();
    }
    ASSERT_GE(screen.seen.size(), 3) << screen.seen.join(QLatin1Char(' ')).toStdString();
    const QString total = screen.seen.last().section(QLatin1Char('/'), 1);
    EXPECT_EQ(screen.seen.first(), QStringLiteral("0/") + total);
    EXPECT_EQ(screen.seen.last(), total + QLatin1Char('/') + total);
    bool closed = true;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) closed = false;
    EXPECT_TRUE(closed);
    entry.CloseWin();
    earmarklottest::resetSession();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST(WorkbenchOnTheDemo, TheSaveShowsItsWindowCountingInChinese) { saveOnTheScreen("zh-cn"); }
TEST(WorkbenchOnTheDemo, TheSaveShowsItsWindowCountingInEnglish) { saveOnTheScreen("en-us"); }

}  // namespace
}  // namespace earmarklottest
