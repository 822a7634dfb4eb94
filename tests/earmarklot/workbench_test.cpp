// The reservation workbench's life cycle, profiles, registry values, number
// formats and unload, with a scripted data source on the demo account.
#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "earmarklot/workbench/frm_stock_reserv_rules.h"
#include "earmarklot/workbench/workbench_profile.h"

#include "support.h"
#include "support/print_qstring.h"
#include "workbench_support.h"

#include "host/services/account/login.h"
#include "hostapi/filter.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/ui/scripted_ui.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QUuid>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;
using earmarklottest::sharedSession;

using earmarklottest::CallLog;
using earmarklottest::FakeColumnSet;
using earmarklottest::FakeReservationSource;
using earmarklottest::ScriptedFilter;

// These two go through the key path of the workbench's layout values, so a test can plant what the
// load will read and look at what the unload wrote.
QString layoutValue(const char* name) {
  return GetRegString(QString::fromLatin1(kLayoutKeyPath), QString::fromLatin1(name));
}
void setLayoutValue(const char* name, const QString& value) {
  SaveRegString(QString::fromLatin1(kLayoutKeyPath), QString::fromLatin1(name), value);
}

// Runs the workbench on a real demo login, with the source, the column sets and the clerk's
// answers scripted. A test calls openRun, then loads the form itself through ensureLoaded or
// Showform, so it can still change the session or the source in between.
class Workbench : public ::testing::Test {
 protected:
  // Registry values outlast a test, so both are blanked here, or a height written by one unload
  // would shape the next load. Boxes with only an OK button are acknowledged by themselves; a test
  // has to script just the real questions.
  void SetUp() override {
    resetSession();
    script.setAcknowledgeOkOnly(true);
    setLayoutValue("midheight", QString());
    setLayoutValue("showbottom", QString());
  }
  // The form and the session go first, since both hold on to the run, and the tables are dropped
  // after that on a fresh connection. A handed-over table may be gone already, dropped by the
  // unload under test.
  void TearDown() override {
    form.reset();
    resetSession();
    for (const QString& table : tables) {
      db::Connection conn;
      conn.Open(earmarklottest::demoConnectionText());
      DropTable(conn, table);
    }
  }

  // A work table of the run in tempdb, made on its own connection.
  QString makeTable(const char* suffix) {
    // Twelve hex digits of a new UUID keep parallel or repeated runs apart. It is an ordinary
    // table in tempdb and not a # table, so other connections see it and it stays when this
    // connection closes; hence the list that TearDown works through.
    const QString name = QStringLiteral("tempdb..[wb_%1_%2]")
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12), QString::fromLatin1(suffix));
    db::Connection conn;
    conn.Open(earmarklottest::demoConnectionText());
    conn.Execute(QStringLiteral("create table ") + name + QStringLiteral(" (keyid int, id int, selcol nvarchar(2))"));
    tables << name;
    return name;
  }

  // The run as the entry class leaves it: the clerk's login, a scripted
  // source of `orderType`, optionally production-order lines handed over.
  void openRun(const QString& orderType, const QString& language = QStringLiteral("zh-cn"),
               const QString& handedOver = QString(), bool oneConnection = false) {
    // Prepares the session but does not load the form. The function has to stay void, because
    // ASSERT_NE returns from it without a value.
    Session& s = session();
    s.g_oLogin = earmarklottest::serverLogin(QStringLiteral("demo"), language);
    ASSERT_NE(s.g_oLogin, nullptr);
    // The wrapping has to come before the source is made, so that the source receives the very
    // connection which the session's login keeps handing out.
    if (oneConnection) s.g_oLogin = std::make_shared<earmarklottest::OneConnectionLogin>(s.g_oLogin);
    auto fake = std::make_shared<FakeReservationSource>(log, s.g_oLogin->AccountConnection(), orderType,
                                                        makeTable("OrderHead"), makeTable("OrderBody"));
    // The test keeps only a weak reference. The session's pointer owns the source, so
    // source.expired() tells whether the unload really let go of it.
    source = fake;
    s.g_oDataSource = fake;
    // A table name alone makes this a production-order run; without one, both the flag and the
    // name are cleared.
    s.g_bForMO = !handedOver.isEmpty();
    s.g_sTableNameForMO = handedOver;
    // The form has two owners, this fixture and the session, so a test can still look at it after
    // the unload has cleared the session's pointer.
    form = std::make_shared<StockReservForm>(std::nullopt, session());
    s.g_frmReserv = form;
  }

  template <class W>
  W* control(const char* name) {
    // The cast is not checked, so W has to be the control's own class or a base of it.
    return static_cast<W*>(form->control(QString::fromLatin1(name)));
  }

  // Members are destroyed in reverse order, so the scoped services end before the script they
  // refer to. The column-set factory reads the log when a set is created, so each set shares the
  // log with the source.
  ui::ScriptedUi script;
  ui::ScopedServices useScript{script};
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  com::ScopedClass columnSets{QStringLiteral("VelaColset.clsColSet"),
                              [this] { return std::make_shared<FakeColumnSet>(log); }};
  std::weak_ptr<FakeReservationSource> source;
  std::shared_ptr<StockReservForm> form;
  QStringList tables;
};

// Nothing is handed over here, so this is the plain load in reserve mode.
TEST_F(Workbench, LoadSetsUpTheGridsAndControlsInOrder) {
  openRun(QStringLiteral("SO"));
  form->ensureLoaded();
  // One list covers both fakes, which fixes how their calls interleave. For the order head and
  // body the column set is chosen, the table asked for, and the columns then handed to the source;
  // the other three lists need no table name. The default warehouses are read last.
  EXPECT_EQ(log->calls,
            (QStringList{"column set StStockReservHead", "OrderHeadTable", "OrderHeadCols = cols of StStockReservHead",
                         "column set StStockReservBody", "OrderBodyTable", "OrderBodyCols = cols of StStockReservBody",
                         "column set StPreStockReservList", "InvListCols = cols of StPreStockReservList",
                         "column set StStockReservedList", "ResultListCols = cols of StStockReservedList",
                         "column set StStockReservedListFP", "DetailListCols = cols of StStockReservedListFP",
                         "getDefaultWhInfo"}));
  const Session& s = session();
  EXPECT_TRUE(s.g_bReserveMode);
  EXPECT_FALSE(form->IsRelease());
  EXPECT_EQ(control<QLineEdit>("tWHCode")->text(), "N'01',N'02'");
  EXPECT_EQ(control<QLineEdit>("BomStep")->text(), "0");
  EXPECT_EQ(control<QLineEdit>("sBomDate")->text(), s.g_oLogin->OldLogin()->CurDate());
  EXPECT_EQ(control<QLineEdit>("EdtDvDate")->text(), s.g_oLogin->OldLogin()->CurDate());
  EXPECT_EQ(form->activeList(), "listtopleft");
  // isVisibleTo tells whether a control would show if the window did, so this works although the
  // window has not been opened.
  EXPECT_FALSE(control<QWidget>("cmdmidtopdown")->isVisibleTo(form->window()));
  EXPECT_FALSE(control<QWidget>("cmdPicbottomDown")->isVisibleTo(form->window()));
  EXPECT_TRUE(form->hostToolbar().widget()->isVisibleTo(form->window()));
  EXPECT_NE(s.g_oColSetReservedFP, nullptr);
  EXPECT_EQ(s.g_oColSetUnReserve, nullptr);  // the other mode's set is not made
  EXPECT_EQ(control<QCheckBox>("ChkMx")->text(), hostapi::hostHelper().GetString(QStringLiteral("Vela.ST.V870.00712")));
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Workbench, ProductionOrderRunLoadsInsideItsStepAndLocksTheConditions) {
  openRun(QStringLiteral("SO"), QStringLiteral("zh-cn"), makeTable("MOLines"));
  // Has to be set before Showform: the load runs the all-level step itself, and its list reads
  // would otherwise fail the test as unexpected calls.
  source.lock()->stepListsEmpty = true;
  // The modal window opens within the screen's free area, as the others do.
  script.answerDialog(
      [](QDialog& dialog) {
        // Runs while the dialog is open. Its geometry has to lie wholly within the screen's free
        // area; the numbers are printed on failure because they depend on the machine.
        const QRect available = dialog.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(dialog.geometry()))
            << dialog.geometry().width() << "x" << dialog.geometry().height() << " in " << available.width() << "x"
            << available.height();
        return 0;
      },
      QStringLiteral("frmStockReserv"));
  // Shows a modal dialog in this run. The scripted answer above runs inside the call, and its 0
  // ends the dialog, so the checks below see the state after closing.
  form->Showform();
  EXPECT_TRUE(form->isLoaded());
  EXPECT_TRUE(log->calls.contains(QStringLiteral("StockResverv 3")));  // the all-level step ran
  EXPECT_EQ(session().g_iLastStep, 3);
  // The conditions are locked in this run, so the clerk's default warehouses are not asked for and
  // the box stays empty.
  EXPECT_FALSE(log->calls.contains(QStringLiteral("getDefaultWhInfo")));
  EXPECT_EQ(control<QLineEdit>("tWHCode")->text(), QString());
  EXPECT_EQ(form->activeList(), "listmid");
  for (const char* name : {"sBomDate", "BomStep", "rReserve", "ChkNl", "rFree", "tWHCode", "AllStepButton"})
    EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
  // Collects the visible buttons in toolbar order without the separators, so the comparison also
  // notices a changed order or an extra button.
  QStringList shown;
  for (const hostapi::ToolButton& b : form->Toolbar1().buttons)
    if (b.visible && b.style != hostapi::tbrSeparator) shown << b.key;
  EXPECT_EQ(shown, (QStringList{"tlbPrint", "tlbPre", "tlbOK", "tlbLM", "tlbHelp", "tlbExit"}));
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

// An order kind and a language, with the caption, help topic and help file they must lead to.
struct ProfileCase {
  const char* orderType;
  const char* language;
  const char* captionKey;
  int helpContext;
  const char* helpFile;
};

TEST_F(Workbench, CaptionAndHelpFollowTheOrderKindAndLanguage) {
  // The last case shows two different rules: "so" is not "SO" and gets the export caption and
  // topic, while "ZH-TW" is matched without regard to case and still finds the zh-TW help file.
  const ProfileCase cases[] = {
      {"SO", "zh-cn", kSalesCaptionKey, 15660534, "\\Help\\ST_zh-CN.chm"},
      {"EX", "en-us", kExportCaptionKey, 15660532, "\\Help\\ST_en-US.chm"},
      {"so", "ZH-TW", kExportCaptionKey, 15660532, "\\Help\\ST_zh-TW.chm"},  // the kind is compared exactly
  };
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.orderType);
    openRun(QString::fromLatin1(c.orderType), QString::fromLatin1(c.language));
    form->ensureLoaded();
    EXPECT_EQ(form->caption(), hostapi::hostHelper().GetString(QString::fromLatin1(c.captionKey)));
    EXPECT_EQ(form->helpContextId(), c.helpContext);
    // Only the end of the path is compared, as the folder before it depends on the installation.
    EXPECT_TRUE(form->helpFile().endsWith(QString::fromLatin1(c.helpFile))) << form->helpFile().toStdString();
    EXPECT_EQ(form->profile().helpContext, c.helpContext);
    // Ends this run, so that the next pass opens its own source and form on a session that no
    // longer holds the old ones.
    form->Unload();
  }
  // The profile can also be asked without a form; the lock on production-order links differs
  // between the two kinds.
  EXPECT_EQ(workbenchProfile(QStringLiteral("EX")).captionKey, kExportCaptionKey);
  EXPECT_TRUE(workbenchProfile(QStringLiteral("EX")).productionOrderLinksLocked);
  EXPECT_FALSE(workbenchProfile(QStringLiteral("SO")).productionOrderLinksLocked);
}

TEST_F(Workbench, SalesCaptionIsTheDesignCaptionInChinese) {
  openRun(QStringLiteral("SO"));
  form->ensureLoaded();
  EXPECT_EQ(form->caption(), QStringLiteral("整单预留"));
  EXPECT_EQ(control<QWidget>("KoLabel1")->property("text").toString(), QStringLiteral("bom基准日期"));
}

TEST(WorkbenchRules, MiddleBandHeightAndDetailBoxFromTheRegistry) {
  // A text that reads as 0, such as "0", "" or "abc", stands for the current height. A height
  // below 2590 then becomes 3090, so "2589" and "-10" give 3090, and so does "" with a current
  // height of 2000. A half is rounded to the even number: 4000.5 gives 4000 and 4001.5 gives 4002.
  const struct {
    const char* stored;
    double current;
    long height;
  } heights[] = {{"2589", 5000, 3090}, {"2590", 5000, 2590}, {"4000.5", 5000, 4000}, {"4001.5", 5000, 4002},
                 {"0", 5000, 5000},    {"", 2000, 3090},     {"abc", 2600, 2600},    {"-10", 5000, 3090}};
  for (const auto& c : heights)
    EXPECT_EQ(midHeightFromRegistry(QString::fromLatin1(c.stored), c.current), c.height) << c.stored;
  // Any number other than 0 ticks the box. "0.5" is the telling case: rounding it to a whole
  // number first could turn it into 0.
  const struct {
    const char* stored;
    bool ticked;
  } boxes[] = {{"0.5", true}, {"1", true}, {"0", false}, {"abc", false}, {"", false}};
  for (const auto& c : boxes) EXPECT_EQ(showBottomFromRegistry(QString::fromLatin1(c.stored)), c.ticked) << c.stored;
}

TEST_F(Workbench, RegistryValuesAreReadAtLoadAndWrittenAtUnload) {
  // 2589 lies just under the limit of 2590, so it tells a raised height from one taken as it is.
  // "0.5" ticks the box but must come back as a plain 1.
  setLayoutValue("midheight", QStringLiteral("2589"));
  setLayoutValue("showbottom", QStringLiteral("0.5"));
  openRun(QStringLiteral("SO"));
  form->ensureLoaded();
  // The load raises the stored height; ticking the show-detail box then
  // runs the box's click, which takes the stored height as it is.
  EXPECT_EQ(form->midHeight(), 2589);
  EXPECT_TRUE(form->showBottom());
  EXPECT_TRUE(control<QCheckBox>("ChkMx")->isChecked());
  // Taken before the unload, to compare with what the unload writes while the detail box is
  // ticked.
  const double band = form->layoutState()[layout::Ctl::picMid].rect.height;
  form->Unload();
  EXPECT_EQ(layoutValue("midheight"), QString::number(band));
  EXPECT_EQ(layoutValue("showbottom"), "1");

  // The first unload has overwritten both values, so they are planted again. "abc" leaves the box
  // clear; no click takes the stored height over, and the raised 3090 is kept.
  setLayoutValue("midheight", QStringLiteral("2589"));
  setLayoutValue("showbottom", QStringLiteral("abc"));
  openRun(QStringLiteral("SO"));
  form->ensureLoaded();
  EXPECT_FALSE(control<QCheckBox>("ChkMx")->isChecked());
  form->Unload();
  EXPECT_EQ(layoutValue("midheight"), "3090");  // the kept height, not the band's
  EXPECT_EQ(layoutValue("showbottom"), "0");
}

TEST(WorkbenchRules, ColumnFormatsTestFiveWaysInOrderTheLastWins) {
  // Each kind has its own letter and digit count, so a mix-up between quantity, number and rate
  // shows at once.
  const AccountFormats account{QStringLiteral("Q"), 2, QStringLiteral("N"), 3, QStringLiteral("R"), 5};
  // Stands in for the digits kept for user-defined columns, looked up under "def" and the column's
  // key. It knows two of them; the empty answer for others, such as cdefine23, means that no
  // format is set.
  auto digits = [](const QString& key) {
    return key == QLatin1String("defcdefine22") || key == QLatin1String("defcdefinenum") ? QStringLiteral("4")
                                                                                         : QString();
  };
  const struct {
    const char* key;
    ColumnFormat format;
  } cases[] = {
      {"iQuantity", {QStringLiteral("Q"), 2}},
      {"bcylqty", {QStringLiteral("Q"), 2}},
      {"inum", {QStringLiteral("N"), 3}},
      {"yfpnum", {QStringLiteral("N"), 3}},
      {"iinvexchrate", {QStringLiteral("R"), 5}},
      {"dDate", {QStringLiteral("YYYY-MM-DD"), std::nullopt}},
      {"reservdvdate", {QStringLiteral("YYYY-MM-DD"), std::nullopt}},
      {"cexpirationdate", {}},
      {"imassdate", {}},
      {"qtydate", {QStringLiteral("YYYY-MM-DD"), std::nullopt}},  // the endings are tested
      {"cdefine22", {QStringLiteral("####0.0000"), std::nullopt}},
      {"cdefinenum", {QStringLiteral("####0.0000"), 3}},  // number first, then its own digits
      {"cdefine23", {}},                                  // no digits kept for it
      {"cinvcode", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(columnFormat(QString::fromLatin1(c.key), &account, digits), c.format) << c.key;
  // Without the account's settings only the date and user-defined formats are set.
  EXPECT_EQ(columnFormat(QStringLiteral("iquantity"), nullptr, digits), ColumnFormat{});
  EXPECT_EQ(columnFormat(QStringLiteral("ddate"), nullptr, digits).format, QStringLiteral("YYYY-MM-DD"));
}

TEST(WorkbenchRules, DecimalFormatOfDigits) {
  // Digits may come as a number or as text. Zero and negative values give no decimal point, and a
  // half goes to the even number: 2.5 gives two places and "3.5" gives four.
  const struct {
    QVariant digits;
    const char* format;
  } cases[] = {{-1, "####0"},
               {0, "####0"},
               {QStringLiteral("0"), "####0"},
               {3, "####0.000"},
               {QStringLiteral("2"), "####0.00"},
               {2.5, "####0.00"},
               {QStringLiteral("3.5"), "####0.0000"}};
  for (const auto& c : cases)
    EXPECT_EQ(GetDecFormat(c.digits), QString::fromLatin1(c.format)) << c.digits.toString().toStdString();
}

TEST_F(Workbench, GridFormatsComeFromTheAccountAndUserDefOnce) {
  openRun(QStringLiteral("SO"));
  form->ensureLoaded();
  hostapi::VouchList& mid = form->grid(QStringLiteral("ListMid"));
  const auto account = session().g_oLogin->GetAccount();
  form->SetGridFormats(mid);
  // The expected digits are read from the account and not written out, so the test holds whatever
  // the demo account is set to.
  EXPECT_EQ(mid.ColPoint(QStringLiteral("iquantity")), account->QuanDecDgt());
  EXPECT_EQ(mid.ColPoint(QStringLiteral("inum")), account->NumDecDgt());
  EXPECT_EQ(mid.ColPoint(QStringLiteral("iinvexchrate")), account->ExchRateDecDgt());
  // A user-defined column gets a format text but no digit count, and the grid reports that as -1.
  EXPECT_EQ(mid.ColPoint(QStringLiteral("cdefine22")), -1);
  // The load formatted the head grid, and with it read UserDef: not again.
  db::testing::StatementFault never(QStringLiteral("From UserDef"));
  form->SetGridFormats(mid);
  form->SetGridFormats(form->grid(QStringLiteral("ListtopRight")));
  // The fault is armed for a statement containing this text. That it has not fired proves that no
  // such statement ran for either grid.
  EXPECT_FALSE(never.fired());
}

TEST_F(Workbench, UserDefIsNotReadAgainAfterAFailedRead) {
  openRun(QStringLiteral("SO"));
  {
    // The block ends this fault before the second is armed, so the two do not overlap. That it
    // fired proves that the load did try the read, without which the rest of the test would show
    // nothing.
    db::testing::StatementFault fail(QStringLiteral("From UserDef"));
    form->ensureLoaded();  // the head grid's formats meet the first user-defined column
    EXPECT_TRUE(fail.fired());
  }
  db::testing::StatementFault never(QStringLiteral("From UserDef"));
  // The failed read counts as done: it is not tried again, and the formats that come from the
  // account are still set.
  form->SetGridFormats(form->grid(QStringLiteral("ListMid")));
  EXPECT_FALSE(never.fired());
  EXPECT_EQ(form->grid(QStringLiteral("ListMid")).ColPoint(QStringLiteral("iquantity")),
            session().g_oLogin->GetAccount()->QuanDecDgt());
}

TEST_F(Workbench, UnloadDropsTheHandedOverTableBeforeTheSourceEnds) {
  const QString handedOver = makeTable("MOLines");
  // The source ends by closing the connection the login handed it; this
  // login does not open it again.
  openRun(QStringLiteral("SO"), QStringLiteral("zh-cn"), handedOver, true);
  form->ensureLoaded();
  form->Unload();
  // Together these two fix the order. The source is gone and has closed the only connection this
  // login hands out, yet the table has been dropped, so the drop must have come first.
  EXPECT_TRUE(source.expired());
  EXPECT_FALSE(earmarklottest::tableExists(handedOver));
  EXPECT_EQ(session().g_frmReserv, nullptr);
  // The defaults were not read for a production-order run, so the unload must not write the
  // clerk's saved list either.
  EXPECT_FALSE(log->calls.filter(QStringLiteral("SaveDefaultWhInfo")).size());
}

TEST_F(Workbench, UnloadReleasesOnlyWhatItsLoadOpened) {
  openRun(QStringLiteral("SO"));
  form->ensureLoaded();
  // The blanks around the text are there to show that the list is trimmed before it is saved.
  control<QLineEdit>("tWHCode")->setText(QStringLiteral("  N'03'  "));
  // By the time the window closes a new run has its own source.
  auto newer = std::make_shared<FakeReservationSource>(std::make_shared<CallLog>(), db::Connection(),
                                                       QStringLiteral("SO"), QString(), QString());
  // The newer source has a log of its own, so a call that reached it by mistake could not pass for
  // one made to the first.
  session().g_oDataSource = newer;
  session().g_sTableNameForMO = QStringLiteral("tempdb..[not_this_windows]");
  // Taken before the unload, so that the saved warehouses can still be read afterwards. This
  // reference is also why "end source" must not be in the log yet.
  const auto loaded = source.lock();
  ASSERT_NE(loaded, nullptr);
  form->Unload();
  EXPECT_EQ(loaded->savedWarehouses, "N'03'");
  EXPECT_EQ(session().g_oDataSource, newer);
  EXPECT_FALSE(log->calls.contains(QStringLiteral("end source")));  // still held here
  EXPECT_TRUE(newer->savedWarehouses.isEmpty());
}

// The only test here that goes through the entry class, which makes the source itself, so the work
// tables are real ones.
TEST_F(Workbench, EntryOpensTheWorkbenchOnTheDemoAccount) {
  QString error;
  auto client = host::ClientLogin::logIn(earmarklottest::demoConnectionText(), QStringLiteral("demo"), QString(),
                                         QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  ASSERT_NE(client, nullptr) << error.toStdString();
  ASSERT_TRUE(client->Login(QStringLiteral("ST")));
  QString kind = QStringLiteral("销售");
  clsStockReservBatch entry(sharedSession());
  // The filter is confirmed without any condition. The kind handed in is the sales one, which is
  // why the sales caption is expected below.
  ASSERT_TRUE(entry.Showform(nullptr, client, kind, std::make_shared<ScriptedFilter>(), false, QString(), QString()));
  auto* opened = dynamic_cast<StockReservForm*>(session().g_frmReserv.get());
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->isLoaded());
  EXPECT_TRUE(opened->window()->isVisible());
  EXPECT_EQ(opened->caption(), QStringLiteral("整单预留"));
  // The heading row counts, so more than 1 means that at least one order was listed.
  EXPECT_GT(opened->grid(QStringLiteral("ListTopLeft")).rows(), 1);  // the demo's sales orders
  // The name has to be fetched now: closing the window clears the session's source, and the check
  // that the table is gone needs it.
  const QString heads = session().g_oDataSource->OrderHeadTable();
  EXPECT_TRUE(earmarklottest::tableExists(heads));
  entry.CloseWin();
  EXPECT_EQ(session().g_frmReserv, nullptr);
  EXPECT_EQ(session().g_oDataSource, nullptr);
  EXPECT_FALSE(earmarklottest::tableExists(heads));  // the source ended with the window
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace earmarklot
