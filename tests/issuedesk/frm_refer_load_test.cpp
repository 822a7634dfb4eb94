// The refer form opened from the menu commands on the demo account: what its
// load sets up in each mode, the geometry of its resize, and its unload.

#include "issuedesk/core/frm_refer_rules.h"
#include "support.h"

#include "host/services/account/account_admin.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/toolbar.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "pickgrid/toolbar_strip.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/sys/files.h"
#include "platform/sys/registry.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

#include <optional>
#include <tuple>
#include <vector>

namespace issuedesktest {
namespace {

// Opens the refer form by menu id and checks what loading, resizing, the toolbar commands and
// unloading leave behind. Tests read the form's state(), its grid and session(), whose g_oRefer,
// g_oLogin and g_bBodyMenu are shared between form and test. Rules that need no form, such as the
// page size rounding and the geometry, are called directly with fixed values. List documents are
// built in memory, so select and unselect can be checked on known rows. A form is closed, by
// closeReferForm() or the exit command, before another is opened in the same test.
class ReferFormLoadTest : public EntryFixture {
 protected:
  issuedesk::frmRefer* open(const char* menuId) { return openMenu(QString::fromLatin1(menuId)); }
};

// What one menu command must produce on load. The title is UTF-16 because it holds Chinese text;
// the other strings are plain ASCII and are read as Latin-1.
struct LoadModeCase {
  const char* menuId;
  int mode;
  const char16_t* title;
  int helpContextId;
  const char* bodyKey;
  const char* headKey;
  const char* invKey;
  const char* taskCode;
};
// Two splits run through the table. Modes 0 and 2 use the production order keys, modes 1 and 3 the
// outsourcing keys. The task code follows the other split: modes 0 and 1 issue under ASM0402,
// modes 2 and 3 transfer under ST010102.
const LoadModeCase kLoadModes[] = {
    {"ST02110301", 0, u"按生产订单发料", 15031500, "allocateid", "modid", "invcode", "ASM0402"},
    {"ST02110302", 1, u"按委外订单发料", 15031505, "momaterialsid", "modetailsid", "cinvcode", "ASM0402"},
    {"ST02110303", 2, u"按生产订单调拨", 15031510, "allocateid", "modid", "invcode", "ST010102"},
    {"ST02110304", 3, u"按委外订单调拨", 15031515, "momaterialsid", "modetailsid", "cinvcode", "ST010102"},
};

TEST_F(ReferFormLoadTest, EachModeLoadsItsCaptionKeysDateAndEmptyLists) {
  for (const LoadModeCase& c : kLoadModes) {
    SCOPED_TRACE(c.menuId);
    issuedesk::frmRefer* form = open(c.menuId);
    ASSERT_NE(form, nullptr);
    // A reference into the form's own state, to be used only until closeReferForm() at the end of
    // the pass.
    const issuedesk::ReferState& st = form->state();
    EXPECT_EQ(st.iMode, c.mode);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf16(c.title));
    EXPECT_EQ(form->captionControl()->text(), QString::fromUtf16(c.title));
    EXPECT_EQ(st.helpContextId, c.helpContextId);
    EXPECT_EQ(st.sBodyKey, QLatin1String(c.bodyKey));
    EXPECT_EQ(st.sHeadKey, QLatin1String(c.headKey));
    EXPECT_EQ(st.sInvKey, QLatin1String(c.invKey));
    EXPECT_EQ(st.sFilterCard, (c.mode == 1 || c.mode == 3) ? QStringLiteral("ST13") : QStringLiteral("ST10"));
    EXPECT_TRUE(st.g_dicGroupTypes.has_value());
    EXPECT_FALSE(st.domListFormat.selectNodes(QStringLiteral("//formats/col")).isEmpty());
    pickgrid::RefMakeVouchOfNq& grid = form->grid();
    EXPECT_EQ(grid.Getckrq()->text(), login_->CurDate()) << "the issue date is the login date";
    // The fixed date pins the login date itself; the comparison above would also pass if both
    // sides were wrong in the same way.
    EXPECT_EQ(grid.Getckrq()->text(), QStringLiteral("2024-06-03"));
    EXPECT_TRUE(grid.KoShowBody()->isChecked());
    EXPECT_FALSE(grid.KoShowBody()->isHidden());
    EXPECT_EQ(grid.HeadList().RecordCount(), 0);
    EXPECT_EQ(grid.BodyList().RecordCount(), 0);
    EXPECT_EQ(grid.ResultList().RecordCount(), 0);
    // An empty list still has its header row, so rows() is 1 while RecordCount() is 0.
    EXPECT_EQ(grid.HeadList().rows(), 1);
    EXPECT_EQ(form->statusBar()->findChildren<QLabel*>().size(), 7);
    // The layout ticks box 1, so the kitting button ends disabled.
    ASSERT_NE(grid.KoCheckBox(1), nullptr);
    EXPECT_TRUE(grid.KoCheckBox(1)->isChecked());
    const int kitting = pickgrid::buttonIndex(grid.Toolbar(), QStringLiteral("tlbQt"));
    ASSERT_GT(kitting, 0);
    EXPECT_FALSE(grid.KoToolbar().buttonEnabled(kitting));
    EXPECT_TRUE(form->isVisible());
    // Loading registers the task exactly once. Modes 0 and 1 share a task code, as do 2 and 3, so
    // the close at the end of the pass must end it or the next count would be off.
    EXPECT_EQ(registeredTasks(QString::fromLatin1(c.taskCode)), 1);
    // The script records the boxes and dialogs the program raises, so an empty list means the load
    // ran without asking or reporting anything.
    EXPECT_TRUE(script_.calls().empty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
    closeReferForm();
  }
}

// The result has three values: false disables the button, true enables it, and an empty optional
// makes no decision. The first flag overrides the second, so (true, true) gives false; with
// neither set there is nothing to decide.
TEST(ReferFormRules, KittingButtonCheckBoxOneWins) {
  EXPECT_EQ(issuedesk::kittingButtonState(true, true), std::optional<bool>(false));
  EXPECT_EQ(issuedesk::kittingButtonState(true, false), std::optional<bool>(false));
  EXPECT_EQ(issuedesk::kittingButtonState(false, true), std::optional<bool>(true));
  EXPECT_EQ(issuedesk::kittingButtonState(false, false), std::nullopt);
}

TEST_F(ReferFormLoadTest, CheckBoxThreeIsDisabledOnlyWithoutTheRightInIssueModesOrWithTheOptionInModeZero) {
  db::Connection conn;
  conn.Open(demoConnectionText());
  {
    // The clerk is granted just the two task rights that the menu commands need, so the form opens
    // in every mode while the further right that box 3 depends on is absent.
    host::admin::UserSpec clerk;
    clerk.id = QStringLiteral("no0411");
    host::admin::addUser(conn, clerk, QStringLiteral("001"));
    host::admin::grantRight(conn, QStringLiteral("001"), clerk.id, QStringLiteral("ASM0402"));
    host::admin::grantRight(conn, QStringLiteral("001"), clerk.id, QStringLiteral("ST010102"));
  }
  // Writes the account option as the text true or false, passed as a parameter for the placeholder
  // in the statement.
  auto setOption = [&](bool on) {
    db::Command c;
    c.setActiveConnection(conn);
    c.setCommandType(db::adCmdText);
    c.setCommandText(QStringLiteral(
        "update accinformation set cValue = ? where cSysID = N'ST' and cName = N'bComplementMustApply'"));
    c.Parameters().Append(c.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0,
                                            on ? QStringLiteral("true") : QStringLiteral("false")));
    c.Execute();
  };
  struct Case {
    const char* menuId;
    const char* user;
    bool option;
    bool enabled;
  };
  // Without the right, box 3 is off in modes 0 and 1 and stays on in modes 2 and 3, even with the
  // option set. With the right, only mode 0 with the option set turns it off: demo gets a disabled
  // box from ST02110301 but an enabled one from ST02110302.
  const Case cases[] = {
      {"ST02110301", "no0411", false, false}, {"ST02110302", "no0411", false, false},
      {"ST02110303", "no0411", false, true},  {"ST02110304", "no0411", true, true},
      {"ST02110301", "demo", true, false},    {"ST02110302", "demo", true, true},
      {"ST02110301", "demo", false, true},    {"ST02110303", "demo", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menuId) + " " + c.user + (c.option ? " option" : ""));
    setOption(c.option);
    // The option is written first, then a new facade is logged in as this pass's user, and the
    // form opens last. The form therefore loads under the user and option named in the case.
    facade_.reset();
    auto login = logIn(QString::fromLatin1(c.user));
    ASSERT_NE(login, nullptr);
    facade_ = com::create<issuedesk::clsProductFacade>(kEntry);
    ASSERT_TRUE(facade_->Login(login));
    issuedesk::frmRefer* form = open(c.menuId);
    ASSERT_NE(form, nullptr) << script_.messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(form->grid().KoCheckBox(3), nullptr);
    EXPECT_EQ(form->grid().KoCheckBox(3)->isEnabled(), c.enabled);
    closeReferForm();
    // The form goes before its login, because unloading ends the task that was begun under that
    // login.
    login->LogOff();
  }
  // The option lives in the account database and would outlast this test, so it is set back to
  // false.
  setOption(false);
}

TEST_F(ReferFormLoadTest, PageSizeComesFromTheRegistryRoundedHalfToEven) {
  struct Case {
    const char* text;
    int size;
  };
  // An exact half goes to the even neighbour: 44.5 gives 44 and 45.5 gives 46, while 45.6 rounds
  // up as usual. Text is read up to the first character that is no part of a number, so 12abc
  // gives 12 and abc or empty text gives 0. A negative number passes through unchanged.
  for (const Case& c : {Case{"45.6", 46}, Case{"44.5", 44}, Case{"45.5", 46}, Case{"12abc", 12}, Case{"abc", 0},
                        Case{"", 0}, Case{"-3", -3}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(issuedesk::pageSizeFromRegistry(QString::fromLatin1(c.text)), c.size);
  }
  const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
  const QString key = QString::fromUtf16(issuedesk::kPageSizeKey);
  const QString name = QString::fromUtf16(issuedesk::kPageSizeValue);
  // Written before the form opens, since the load is what reads it.
  sys::registrySetString(root, key, name, QStringLiteral("44.5"));
  issuedesk::frmRefer* form = open("ST02110301");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->grid().PageSize(), 44);
  EXPECT_EQ(form->grid().pageSizeBox()->text(), QStringLiteral("44"));
  EXPECT_EQ(form->grid().CurrentPage(), 1);
  // No query has run, so there are no pages yet, although the current page already reads 1.
  EXPECT_EQ(form->grid().PageCount(), 0);
  closeReferForm();
  // The registry value outlives the form; 30 replaces 44.5 so that later loads do not pick up this
  // test's size.
  sys::registrySetString(root, key, name, QStringLiteral("30"));
}

TEST_F(ReferFormLoadTest, ResizePutsTheGridAboveTheStatusBarAndCentresTheProgressBar) {
  struct Case {
    int w, h, status, pw, ph;
    QRect grid;
    QPoint progress;
  };
  // The grid takes the full width and the height less the status bar: 700 - 22 = 678. The bar sits
  // at half the remaining space: (1000 - 200) / 2 = 400 and (700 - 20) / 2 = 340. Odd remainders
  // are cut, so 801 / 2 is also 400. Nothing is clamped: in a 50 high form with a 60 high status
  // bar the grid height is -10, and a bar wider than the form starts at -100.
  const Case cases[] = {
      {1000, 700, 22, 200, 20, QRect(0, 0, 1000, 678), QPoint(400, 340)},
      {1001, 701, 23, 200, 21, QRect(0, 0, 1001, 678), QPoint(400, 340)},
      {100, 50, 60, 300, 10, QRect(0, 0, 100, -10), QPoint(-100, 20)},
  };
  for (const Case& c : cases) {
    const issuedesk::ReferFormGeometry g = issuedesk::referFormGeometry(c.w, c.h, c.status, c.pw, c.ph);
    EXPECT_EQ(g.grid, c.grid);
    EXPECT_EQ(g.progress, c.progress);
  }
  issuedesk::frmRefer* form = open("ST02110302");
  ASSERT_NE(form, nullptr);
  // The form opens maximized on a screen smaller than it would like to be.
  form->setWindowState(Qt::WindowNoState);
  form->resize(900, 600);
  // Lets pending window state and resize events reach the form before its geometry is read.
  QApplication::processEvents();
  // The status bar's height depends on style and font, so it is asked for here and not written as
  // a number.
  const int status = form->statusBar()->sizeHint().height();
  EXPECT_EQ(form->grid().geometry(), QRect(0, 0, 900, 600 - status));
  EXPECT_EQ(form->progressBar()->pos(),
            QPoint((900 - form->progressBar()->width()) / 2, (600 - form->progressBar()->height()) / 2));
}

TEST_F(ReferFormLoadTest, UnloadHandsTheDictionaryBackAndEndsTheTaskOnce) {
  issuedesk::frmRefer* form = open("ST02110304");
  ASSERT_NE(form, nullptr);
  // Held in a local so that the object can still be examined after the unload and compared with
  // the one in the session.
  auto refer = session().g_oRefer;
  ASSERT_EQ(refer->conn().State(), db::adStateOpen);
  ASSERT_EQ(registeredTasks(QStringLiteral("ST010102")), 1);
  // Called directly and not through a close, so the form object still exists and its state can be
  // read below.
  form->Form_Unload();
  EXPECT_FALSE(form->state().g_dicGroupTypes.has_value());
  EXPECT_FALSE(form->state().dicBodyIds.has_value());
  EXPECT_EQ(refer->conn().State(), db::adStateClosed);
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 0);
  // Loaded means registered as the open form, not that the object exists: the form is still in
  // memory at this point.
  EXPECT_FALSE(issuedesk::isReferFormLoaded());
  EXPECT_EQ(session().g_oRefer, refer) << "the refer object stays";
  // The close that follows runs no second unload: a task begun meanwhile stays.
  ASSERT_TRUE(login_->TaskExec(QStringLiteral("ST010102"), hostapi::TaskBegin, 0));
  closeReferForm();
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 1);
  // The test began this task itself, so it ends it itself.
  login_->TaskExec(QStringLiteral("ST010102"), hostapi::TaskEnd, 0);
  EXPECT_TRUE(script_.calls().empty());
}

TEST_F(ReferFormLoadTest, TheExitCommandHandsTheDictionaryBackAndCloses) {
  // A QPointer turns null when its object is destroyed, which is how the test sees the deletion
  // further down.
  QPointer<issuedesk::frmRefer> form = open("ST02110301");
  ASSERT_FALSE(form.isNull());
  // Puts an entry into the caller's dictionary so that the count of 0 after the exit proves it was
  // emptied.
  session().g_dicCaller.Add(QStringLiteral("k"), 1);
  // The key is spelled TlbExit here and tlbExit for the button below; commands are matched without
  // regard to case.
  form->ToolbarCommand(QStringLiteral("TlbExit"), QString());
  EXPECT_EQ(session().g_dicCaller.Count(), 0);
  EXPECT_EQ(session().g_oRefer->conn().State(), db::adStateClosed);
  EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")), 0);
  EXPECT_FALSE(issuedesk::isReferFormLoaded());
  // The form is deleted through a deferred delete event. No event loop runs between these lines,
  // so the event has to be sent by hand before the pointer can turn null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  // The toolbar's exit button runs the same command.
  QPointer<issuedesk::frmRefer> second = open("ST02110303");
  ASSERT_FALSE(second.isNull());
  second->grid().KoToolbar().clickButton(QStringLiteral("tlbExit"));
  EXPECT_FALSE(issuedesk::isReferFormLoaded());
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  // Unknown keys do nothing.
  ASSERT_NE(open("ST02110301"), nullptr);
  openReferForm()->ToolbarCommand(QStringLiteral("tlbnothing"), QStringLiteral("tlbhead"));
  EXPECT_TRUE(issuedesk::isReferFormLoaded());
}

// Builds a rowset document without a schema, holding a tick, an id and an item per row. The names
// of the id and item columns are parameters because production and outsourcing rows differ in
// them.
xml::DomDocument componentDoc(const QString& idColumn, const QString& itemColumn,
                              const std::vector<std::tuple<QString, QString, QString>>& rows) {
  QString xml = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data>");
  // The template has no quotes around the values because xpathLiteral supplies them, which lets a
  // value contain an apostrophe. All five texts go into one arg call, so a percent sign in a value
  // is not taken for a placeholder.
  for (const auto& [sel, id, item] : rows)
    xml +=
        QStringLiteral("<z:row selcol=%1 %2=%3 %4=%5/>")
            .arg(values::xpathLiteral(sel), idColumn, values::xpathLiteral(id), itemColumn, values::xpathLiteral(item));
  xml::DomDocument doc;
  // A fatal ASSERT cannot be used in a function that returns a value, so a parse failure is
  // recorded and the document is returned regardless.
  EXPECT_TRUE(doc.loadXML(xml + QStringLiteral("</rs:data></xml>")));
  return doc;
}

TEST_F(ReferFormLoadTest, BodyConditionQuotesTheTickedRowsKeysAndItems) {
  const xml::DomDocument production = componentDoc(QStringLiteral("allocateid"), QStringLiteral("invcode"),
                                                   {{"Y", "7", "A01"}, {"", "8", "A02"}, {"Y", "9' or '1'='1", "A01"}});
  issuedesk::BodyCondition c = issuedesk::bodyConditionOf(production, false);
  // Row 8 is not ticked and is left out. Quotes inside a value are doubled, so the third key stays
  // one literal: 9' or '1'='1 becomes N'9'' or ''1''=''1'.
  EXPECT_EQ(c.ids, QStringLiteral("N'7',N'9'' or ''1''=''1'"));
  EXPECT_EQ(c.items, QStringLiteral("N'A01',N'A01'")) << "a repeated item is listed as often as its rows";
  c = issuedesk::bodyConditionOf(production, true);
  // The flag makes the function look for momaterialsid, which these rows lack. A missing attribute
  // reads as empty text, so the two ticked rows still give two literals.
  EXPECT_EQ(c.ids, QStringLiteral("N'',N''")) << "outsourcing rows are keyed by momaterialsid";
  const xml::DomDocument outsourcing =
      componentDoc(QStringLiteral("momaterialsid"), QStringLiteral("cinvcode"), {{"Y", "31", "B'1"}});
  c = issuedesk::bodyConditionOf(outsourcing, true);
  EXPECT_EQ(c.ids, QStringLiteral("N'31'"));
  EXPECT_EQ(c.items, QStringLiteral("N'B''1'"));
  c = issuedesk::bodyConditionOf(componentDoc(QStringLiteral("allocateid"), QStringLiteral("invcode"), {}), false);
  // With no ticked row the result is a condition that never holds, since an empty list inside an
  // SQL in-clause would be a syntax error.
  EXPECT_EQ(c.ids, QStringLiteral(" 1=2 "));
  EXPECT_EQ(c.items, QStringLiteral(" 1=2 "));

  ASSERT_NE(open("ST02110301"), nullptr);
  // The same document goes through the form's own method; the check is that it raises no box.
  openReferForm()->BuildBodyCondition(production);
  EXPECT_TRUE(script_.calls().empty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
}

// A list document of rows given as attribute lists, with a schema naming
// every attribute.
xml::DomDocument listDoc(const std::vector<std::vector<std::pair<QString, QString>>>& rows) {
  // Names are collected in order of first appearance, so rows may carry different attributes and
  // the schema still covers them all. Called with no rows, the function gives an empty schema and
  // no data, which the unselect test uses for an empty result list.
  QStringList names;
  for (const auto& row : rows)
    for (const auto& [n, v] : row)
      if (!names.contains(n)) names << n;
  QString xml = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
      "<s:ElementType name='row' content='eltOnly'>");
  // Column numbers in the schema start at 1 and follow the order of the names.
  int number = 1;
  for (const QString& n : names)
    xml += QStringLiteral(
               "<s:AttributeType name='%1' rs:number='%2'><s:datatype dt:type='string' dt:maxLength='50'/>"
               "</s:AttributeType>")
               .arg(n)
               .arg(number++);
  xml += QStringLiteral("</s:ElementType></s:Schema><rs:data>");
  for (const auto& row : rows) {
    xml += QStringLiteral("<z:row");
    for (const auto& [n, v] : row) xml += QStringLiteral(" %1=%2").arg(n, values::xpathLiteral(v));
    xml += QStringLiteral("/>");
  }
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(xml + QStringLiteral("</rs:data></xml>")));
  return doc;
}

using Row = std::vector<std::pair<QString, QString>>;

TEST_F(ReferFormLoadTest, SelectAllOfTheHeadListNamesTheNewlySelectedHeads) {
  issuedesk::frmRefer* form = open("ST02110301");
  ASSERT_NE(form, nullptr);
  pickgrid::RefMakeVouchOfNq& grid = form->grid();
  // One head is ticked and two are not, and the third key contains an apostrophe, so both the
  // choice of heads and the quoting show up in the condition.
  grid.SetHeadDom(QVariant::fromValue(listDoc({Row{{"selcol", ""}, {"modid", "1"}, {"mocode", "MO1"}},
                                               Row{{"selcol", "Y"}, {"modid", "2"}, {"mocode", "MO2"}},
                                               Row{{"selcol", ""}, {"modid", "3'x"}, {"mocode", "MO3"}}})));
  ASSERT_EQ(grid.HeadList().rows(), 4);
  ASSERT_GE(grid.HeadList().GridColIndex(QStringLiteral("modid")), 0);
  // A known starting value, so that what is read afterwards must have been written by SelectAll.
  session().g_oRefer->setAppendCondition(QStringLiteral(" 1=2 "));
  bool overwrite = true;
  form->SelectAll(true, true, overwrite);  // the head list's select-all
  EXPECT_FALSE(session().g_bBodyMenu);
  // Head 2 was ticked before and is left out; 3'x is written with its quote doubled.
  EXPECT_EQ(session().g_oRefer->AppendCondition(), QStringLiteral("N'1',N'3''x'")) << "the heads not selected before";
  // Column 0 is the tick column and row 0 the header, so the three heads are rows 1 to 3.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(grid.HeadList().TextMatrix(i, 0), QStringLiteral("Y")) << i;
  // All selected already: the condition stays.
  session().g_oRefer->setAppendCondition(QStringLiteral("'kept'"));
  // The command does not say which list it is for. The flag left false by the select-all above
  // sends it to the head list.
  form->ToolbarCommand(QStringLiteral("TLBSEL"), QString());
  EXPECT_EQ(session().g_oRefer->AppendCondition(), QStringLiteral("'kept'"));
  // The first select-all went on to load the component lines of those
  // heads: the refer object refuses the made-up key that is no row id
  // before any query, and the form shows why.
  EXPECT_EQ(script_.messages(), QStringList{QStringLiteral("refer object: a head key is not a row id")});
}

TEST_F(ReferFormLoadTest, SelectAllOfTheBodyListAllotsTheIssueQuantities) {
  issuedesk::frmRefer* form = open("ST02110301");
  ASSERT_NE(form, nullptr);
  pickgrid::RefMakeVouchOfNq& grid = form->grid();
  // One line is ticked with zero quantities, the other unticked with ones. Select-all must
  // overwrite both, whatever their tick or earlier amount.
  grid.SetBodyDom(QVariant::fromValue(listDoc({Row{{"selcol", "Y"},
                                                   {"allocateid", "11"},
                                                   {"qty_cksl", "5"},
                                                   {"qty_ckjs", "2"},
                                                   {"qty_sub", "0"},
                                                   {"js_sub", "0"}},
                                               Row{{"selcol", ""},
                                                   {"allocateid", "12"},
                                                   {"qty_cksl", "7.5"},
                                                   {"qty_ckjs", "3"},
                                                   {"qty_sub", "1"},
                                                   {"js_sub", "1"}}})));
  ASSERT_EQ(grid.BodyList().rows(), 3);
  // Points the toolbar command at the component list; without it the command would act on the
  // heads.
  session().g_bBodyMenu = true;
  form->ToolbarCommand(QStringLiteral("tlbsel"), QString());
  const hostapi::VouchList& body = grid.BodyList();
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(values::val(grid.BodyTextMatrix(i, QStringLiteral("qty_sub"))),
              values::val(grid.BodyTextMatrix(i, QStringLiteral("qty_cksl"))));
    EXPECT_EQ(values::val(grid.BodyTextMatrix(i, QStringLiteral("js_sub"))),
              values::val(grid.BodyTextMatrix(i, QStringLiteral("qty_ckjs"))));
  }
  // Checked against a fixed number as well, because two columns that both read as empty would
  // satisfy the loop above.
  EXPECT_EQ(values::val(grid.BodyTextMatrix(2, QStringLiteral("qty_sub"))), 7.5);
  EXPECT_EQ(body.rows(), 3);
}

TEST_F(ReferFormLoadTest, UnselectAllAsksBeforeEmptyingListsAndANoLeavesThemAsTheyWere) {
  issuedesk::frmRefer* form = open("ST02110301");
  ASSERT_NE(form, nullptr);
  pickgrid::RefMakeVouchOfNq& grid = form->grid();
  // Refills all three lists, since a Yes empties some of them and the next case needs its rows
  // back. withResult decides whether the result list has one line or none, which selects the
  // question asked.
  auto fill = [&](bool withResult) {
    grid.SetHeadDom(QVariant::fromValue(listDoc({Row{{"selcol", "Y"}, {"modid", "1"}}})));
    grid.SetBodyDom(
        QVariant::fromValue(listDoc({Row{{"selcol", "Y"}, {"allocateid", "11"}, {"qty_sub", "5"}, {"js_sub", "2"}},
                                     Row{{"selcol", ""}, {"allocateid", "12"}, {"qty_sub", "4"}, {"js_sub", "1"}}})));
    grid.SetResultDom(withResult ? QVariant::fromValue(listDoc({Row{{"selcol", ""}, {"allocateid", "11"}}}))
                                 : QVariant::fromValue(listDoc({})));
  };
  // The answers are queued together with the text they are meant for, so these strings also fix
  // which question appears: both lists, components only or results only.
  const QString bodyAndResult = QStringLiteral("此操作将删除子件和工作结果列表所有记录，是否继续？");
  const QString bodyOnly = QStringLiteral("此操作将删除子件列表所有记录，是否继续？");
  const QString resultOnly = QStringLiteral("此操作将删除工作结果列表所有记录，是否继续？");

  // Head list, result lines present: No changes nothing, Yes empties body and result.
  fill(true);
  // Sends the toolbar's unselect command to the head list.
  session().g_bBodyMenu = false;
  // No comes first: it leaves the lists as filled, so the same rows can serve the Yes that
  // follows.
  script_.answerMsgBox(ui::No, bodyAndResult);
  form->ToolbarCommand(QStringLiteral("tlbunsel"), QString());
  EXPECT_EQ(grid.BodyList().rows(), 3);
  EXPECT_EQ(grid.ResultList().rows(), 2);
  EXPECT_EQ(grid.HeadList().TextMatrix(1, 0), QStringLiteral("Y"));
  EXPECT_EQ(script_.calls().back().style, 68);
  script_.answerMsgBox(ui::Yes, bodyAndResult);
  form->ToolbarCommand(QStringLiteral("tlbunsel"), QString());
  // One row is the header alone. Unselecting the heads removes their component lines, and the
  // result lines made from them go too.
  EXPECT_EQ(grid.BodyList().rows(), 1);
  EXPECT_EQ(grid.ResultList().rows(), 1);
  EXPECT_NE(grid.HeadList().TextMatrix(1, 0), QStringLiteral("Y"));

  // Head list without result lines: the body question.
  fill(false);
  script_.answerMsgBox(ui::No, bodyOnly);
  form->ToolbarCommand(QStringLiteral("tlbunsel"), QString());
  EXPECT_EQ(grid.BodyList().rows(), 3);
  script_.answerMsgBox(ui::Yes, bodyOnly);
  form->ToolbarCommand(QStringLiteral("tlbunsel"), QString());
  EXPECT_EQ(grid.BodyList().rows(), 1);
  EXPECT_NE(grid.HeadList().TextMatrix(1, 0), QStringLiteral("Y"));

  // Body list with a ticked line and result lines: No leaves everything.
  fill(true);
  bool overwrite = true;
  script_.answerMsgBox(ui::No, resultOnly);
  form->SelectAll(false, false, overwrite);  // the body list's unselect-all
  // SelectAll sets the flag itself from its first argument, even when the user then answers No.
  EXPECT_TRUE(session().g_bBodyMenu);
  EXPECT_EQ(grid.ResultList().rows(), 2);
  EXPECT_EQ(grid.BodyList().TextMatrix(1, 0), QStringLiteral("Y"));
  EXPECT_EQ(values::val(grid.BodyTextMatrix(1, QStringLiteral("qty_sub"))), 5);
  script_.answerMsgBox(ui::Yes, resultOnly);
  form->SelectAll(false, false, overwrite);
  // From the component list a Yes empties only the result list. The component lines stay, with
  // their ticks cleared.
  EXPECT_EQ(grid.ResultList().rows(), 1);
  EXPECT_NE(grid.BodyList().TextMatrix(1, 0), QStringLiteral("Y"));
  // Both lines go to 0, including the second, which was not ticked and held 4 and 1.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(values::val(grid.BodyTextMatrix(i, QStringLiteral("qty_sub"))), 0) << i;
    EXPECT_EQ(values::val(grid.BodyTextMatrix(i, QStringLiteral("js_sub"))), 0) << i;
  }
  // No ticked line: no question, the quantities still become 0.
  fill(false);
  // Clears the ticks without a question, so the next call finds no ticked line.
  grid.UnSelectBodyAll();
  // Earlier questions are still in the record, so the test compares the number before and after
  // and does not expect an empty list.
  const size_t asked = script_.calls().size();
  form->SelectAll(false, false, overwrite);
  EXPECT_EQ(script_.calls().size(), asked);
  // fill() had put 5 in this cell and 1 in the one checked next, so zeros here come from the call
  // itself.
  EXPECT_EQ(values::val(grid.BodyTextMatrix(1, QStringLiteral("qty_sub"))), 0);
  EXPECT_EQ(values::val(grid.BodyTextMatrix(2, QStringLiteral("js_sub"))), 0);
}

TEST_F(ReferFormLoadTest, LoginPropertyTakesOnlyALoginObject) {
  issuedesk::frmRefer* form = open("ST02110301");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->LoginObj(), session().g_oLogin);
  const QString log = sys::programFile(QStringLiteral("error.log"));
  // An older log could already contain the texts looked for below, so it is removed first.
  QFile::remove(log);
  // Kept for two uses: to show that a refused value changes nothing, and to put the session back
  // at the end.
  const auto before = session().g_oLogin;
  // A dictionary is an object without the login interface. The setter does not raise the error to
  // the caller or show a box; it writes it to the log, which is read next.
  form->setLoginObj(std::make_shared<com::Dictionary>());
  EXPECT_EQ(session().g_oLogin, before) << "a value without the login interface is not taken";
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(written.contains(QStringLiteral("LoginObj LET")));
  EXPECT_TRUE(written.contains(QStringLiteral("Type mismatch")));
  auto other = logIn();
  form->setLoginObj(other);
  EXPECT_EQ(session().g_oLogin, other);
  // Empties the session's login so that the getter has to make one.
  session().g_oLogin.reset();
  EXPECT_NE(form->LoginObj(), nullptr) << "an empty login object is made when there is none";
  EXPECT_TRUE(script_.calls().empty());
  // The original login goes back into the session before the second one logs off, so the session
  // is not left holding a login that has ended.
  session().g_oLogin = before;
  other->LogOff();
}

}  // namespace
}  // namespace issuedesktest
