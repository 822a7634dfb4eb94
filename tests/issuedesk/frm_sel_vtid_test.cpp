// The grouping-rule dialog on the demo account: box defaults per mode, a
// saved rule over them, the template choice, the refusal without templates,
// saving in one transaction, and the rule's reader of voucher generation.

#include "support.h"
#include "support/account_engine.h"
#include "support/demo_environment.h"

#include "host/services/core/host_helper_service.h"
#include "host/services/voucherco/voucher_co.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "issuedesk/core/frm_refer_state.h"
#include "issuedesk/forms/frm_sel_vtid.h"
#include "issuedesk/session.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPixmap>

namespace issuedesktest {
namespace {

using issuedesk::GroupBoxes;
using issuedesk::SelVtidContext;
using issuedesk::SelVtidEditor;

// "1" ticked / "0" not, and "e" enabled / "d" disabled, box 0 first.
QString ticks(const GroupBoxes& boxes) { return issuedesk::GroupText(boxes); }
QString enabled(const GroupBoxes& boxes) {
  QString text;
  for (const auto& b : boxes) text += b.enabled ? QLatin1Char('e') : QLatin1Char('d');
  return text;
}

// A host helper whose voucher may not mix departments.
class SingleDepartmentHelper : public host::HostHelperService {
 public:
  // Put in place through ScopedHostHelper, this gives the "no" answer without touching the
  // account's own settings.
  bool IsMultiDepartmentOut(const hostapi::QsLogin&, const QString&) const override { return false; }
};

// A voucher component whose template list fails or comes back empty.
class BrokenTemplates : public hostapi::VoucherCO {
 public:
  // The answer separates the two ways to have no templates: false is a failed call, true a
  // successful call with a count of 0. Each leads to its own message.
  explicit BrokenTemplates(bool answer) : answer_(answer) {}
  // Log-in is stubbed out because the tests replace only the context's voucherCO; its system and
  // connection still come from the real component.
  bool IniLogin(std::shared_ptr<hostapi::VelaLogin>, QString&) override { return false; }
  std::shared_ptr<hostapi::QsLogin> Login() const override { return nullptr; }
  bool GetVoucherTemplates(const QString&, db::Recordset&, QVariant&, long& count, const QString&, int) override {
    count = 0;
    return answer_;
  }
  bool Save(const QString&, const xml::DomDocument&, const xml::DomDocument&, QString&, db::Connection&, QString&,
            xml::DomDocument&, bool&, bool&, bool, const QString&, long) override {
    return false;
  }
  bool Audit(const QString&, const QString&, QString&, db::Connection&) override { return false; }

 private:
  bool answer_;
};

class SelVtidTest : public ::testing::Test {
 protected:
  // The order matters: the component has a system only after IniLogin, and conn() needs that
  // system. Emptying the rule table last makes each test start as a first use, with no saved rule
  // for any mode.
  void SetUp() override {
    login_ = logIn();
    ASSERT_NE(login_, nullptr);
    co_ = std::make_shared<host::VoucherCO>();
    QString error;
    ASSERT_TRUE(co_->IniLogin(login_, error)) << error.toStdString();
    system_ = co_->Login();
    user_ = login_->cUserName();
    conn().Execute(QStringLiteral("delete from Tblselvtid"));
  }
  void TearDown() override {
    conn().Execute(QStringLiteral("delete from Tblselvtid"));
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(u'\n').toStdString();
    // An answer left over means that an expected message box did not come up, so each test that
    // scripts an answer also proves that its message was shown.
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(u'\n').toStdString();
  }

  db::Connection conn() const { return system_->AccountConnection(); }

  // The voucher type follows the mode, 11 for modes 0 and 1 and 12 for modes 2 and 3. Tests that
  // need a mismatch or another component change the returned copy.
  SelVtidContext context(int mode) const {
    SelVtidContext c;
    c.iMode = mode;
    c.sVouchType = issuedesk::VouchTypeOfMode(mode);
    c.system = system_;
    c.voucherCO = co_;
    c.referConnection = conn();
    return c;
  }

  // Writes a row past the editor, so a test can save what the dialog itself would not, such as a
  // text whose first character is 0 or a template id that is not in the list.
  void store(const QString& user, const QString& flag, const QString& group, const QString& vtId) {
    db::Command command;
    command.setActiveConnection(conn());
    command.setCommandType(db::adCmdText);
    command.setCommandText(QStringLiteral("insert into Tblselvtid(loginuser,iGroup,flag,vt_id) values(?,?,?,?)"));
    // Parameters are bound by position, so this list follows the column order of the insert (user,
    // group, flag, id) and not the order of the function's arguments. Swapping group and flag
    // would store the rule under a wrong mode.
    for (const QString& v : {user, group, flag, vtId})
      command.Parameters().Append(
          command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, v));
    command.Execute();
  }

  // Counts the rows of one mode over all users. That is why saving twice must still give 1, while
  // two users with a rule for the same mode give 2.
  int rows(const QString& flag) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select count(*) as n from Tblselvtid where flag = '") + flag + QLatin1Char('\''), conn());
    return rs.Fields(QStringLiteral("n")).Value().toInt();
  }

  std::shared_ptr<host::ClientLogin> login_;
  std::shared_ptr<host::VoucherCO> co_;
  std::shared_ptr<hostapi::QsLogin> system_;
  QString user_;
  ui::ScriptedUi script_;
  // Declared after script_ because it refers to it: members are destroyed in reverse order, so the
  // services are released while the scripted UI still exists.
  ui::ScopedServices use_{script_};
};

TEST(GroupBoxDefaults, FollowTheModeAndTheDepartmentAnswer) {
  // Box 0 is ticked and disabled in each case. In mode 0 a "no" on mixed departments ticks and
  // disables box 5, turning 10000000 into 10000100; modes 1 to 3 give the same result for both
  // answers. Modes 2 and 3 also tick boxes 6 and 7, of which only 7 can be changed.
  struct Case {
    int mode;
    bool multiDepartment;
    const char* ticks;
    const char* enabled;
  } cases[] = {
      {0, true, "10000000", "deeeeedd"},  {0, false, "10000100", "deeeeddd"}, {1, true, "10000000", "deeeeedd"},
      {1, false, "10000000", "deeeeedd"},  // only mode 0 asks
      {2, true, "10000011", "deededde"},  {2, false, "10000011", "deededde"}, {3, true, "10000011", "deededde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " multi " << c.multiDepartment);
    const GroupBoxes boxes = issuedesk::GroupBoxDefaults(c.mode, c.multiDepartment);
    EXPECT_EQ(ticks(boxes), QString::fromLatin1(c.ticks));
    EXPECT_EQ(enabled(boxes), QString::fromLatin1(c.enabled));
  }
  EXPECT_EQ(issuedesk::VouchTypeOfMode(0), QStringLiteral("11"));
  EXPECT_EQ(issuedesk::VouchTypeOfMode(1), QStringLiteral("11"));
  EXPECT_EQ(issuedesk::VouchTypeOfMode(2), QStringLiteral("12"));
  EXPECT_EQ(issuedesk::VouchTypeOfMode(3), QStringLiteral("12"));
}

TEST(GroupingRuleText, SavedTextOverridesBoxesAndTheReaderNeedsExactlyOne) {
  // A saved text ticks box k-1 from character k = 2..8, disabled boxes too;
  // the first character is not read back.
  GroupBoxes boxes = issuedesk::GroupBoxDefaults(2, true);
  // The defaults of mode 2 are 10000011. Box 0 keeps its tick although the text starts with 0, and
  // box 6 loses its default tick because the seventh character is 0.
  issuedesk::ApplySavedGroup(boxes, QStringLiteral("00101101"));
  EXPECT_EQ(ticks(boxes), QStringLiteral("10101101"));
  EXPECT_EQ(enabled(boxes), QStringLiteral("deededde")) << "enabled states stay";
  issuedesk::ApplySavedGroup(boxes, QStringLiteral("1"));
  EXPECT_EQ(ticks(boxes), QStringLiteral("10000000")) << "a short text unticks the rest";

  // The first column is there whatever the text says, even for an empty one. A later column counts
  // only if its character is exactly '1': in 02110101 the 2 is passed over, and positions 3, 4, 6
  // and 8 give cinvcode, iopseq, cdepcode and crdcode1. Positions past the end of a short text
  // count as not set.
  struct Case {
    const char* iGroup;
    QStringList columns;
  } cases[] = {
      {"10000000", {"cwhcode"}},
      {"00000000", {"cwhcode"}},
      {"11111111", {"cwhcode", "cwhpersoncode", "cinvcode", "iopseq", "crdcode", "cdepcode", "cwhcode1", "crdcode1"}},
      {"01111111", {"cwhcode", "cwhpersoncode", "cinvcode", "iopseq", "crdcode", "cdepcode", "cwhcode1", "crdcode1"}},
      {"02110101", {"cwhcode", "cinvcode", "iopseq", "cdepcode", "crdcode1"}},
      {"0 1Y1-1\xC2\xB9", {"cwhcode", "cinvcode", "crdcode", "cwhcode1"}},
      {"01", {"cwhcode", "cwhpersoncode"}},
      {"", {"cwhcode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iGroup);
    // The text is decoded as UTF-8 because one case ends in a superscript one, a two-byte
    // character. It must arrive as a single eighth character that looks like a digit but is not
    // '1'.
    EXPECT_EQ(issuedesk::GroupingColumns(QString::fromUtf8(c.iGroup)), c.columns);
  }
}

TEST(SelectTemplate, SavedIdElseTheFirst) {
  // The result is a position in the list, not a template id: saved id 4 gives 1. Blanks around the
  // saved id are ignored. No saved id, an empty one and an unknown one all fall back to position
  // 0, and only an empty list gives -1, so a caller has to check for that before indexing.
  const std::vector<issuedesk::VoucherTemplateEntry> list{{2, QStringLiteral("a")}, {4, QStringLiteral("b")}};
  EXPECT_EQ(issuedesk::SelectTemplate(list, std::nullopt), 0);
  EXPECT_EQ(issuedesk::SelectTemplate(list, QStringLiteral("4")), 1);
  EXPECT_EQ(issuedesk::SelectTemplate(list, QStringLiteral(" 4 ")), 1);
  EXPECT_EQ(issuedesk::SelectTemplate(list, QStringLiteral("999")), 0);
  EXPECT_EQ(issuedesk::SelectTemplate(list, QString()), 0);
  EXPECT_EQ(issuedesk::SelectTemplate({}, QStringLiteral("4")), -1);
}

TEST_F(SelVtidTest, TheVoucherComponentListsEachTypesTemplatesDefaultFirst) {
  struct Case {
    const char* type;
    std::vector<int> ids;
    int defaultId;
  } cases[] = {{"11", {1, 3}, 1}, {"12", {2, 4}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    db::Recordset rs;
    QVariant def;
    // Starts at -1 so that a component that never sets the count fails the comparison below.
    long count = -1;
    ASSERT_TRUE(co_->GetVoucherTemplates(QString::fromLatin1(c.type), rs, def, count, QString(), 0));
    std::vector<int> ids;
    // Columns are read by position, id first and name second. The order of the ids is checked too,
    // because the first entry is what the dialog selects when no usable id is saved.
    for (; !rs.Eof(); rs.MoveNext()) {
      ids.push_back(rs.Fields(0).Value().toInt());
      EXPECT_FALSE(rs.Fields(1).Value().toString().isEmpty());
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(count, static_cast<long>(c.ids.size()));
    EXPECT_EQ(def.toInt(), c.defaultId);
  }
  db::Recordset rs;
  QVariant def;
  long count = 0;
  EXPECT_FALSE(co_->GetVoucherTemplates(QStringLiteral("99"), rs, def, count, QString(), 0)) << "unknown type";
  EXPECT_FALSE(host::VoucherCO().GetVoucherTemplates(QStringLiteral("11"), rs, def, count, QString(), 0))
      << "before a log-in";
}

TEST_F(SelVtidTest, TheHostHelperAllowsMixedDepartmentsUnlessTheAccountSaysNo) {
  EXPECT_TRUE(hostapi::hostHelper().IsMultiDepartmentOut(*system_, QString())) << "the demo account";
  conn().Execute(
      QStringLiteral("insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) "
                     "values (N'ST', 990, N'bMaterialOutMultiDept', N'test', N'false', N'true')"));
  // The setting is inserted before this fresh log-in, and the answer is asked for after the row is
  // gone. A false answer therefore comes from what the log-in has read, not from the table at the
  // time of the question.
  auto co = std::make_shared<host::VoucherCO>();
  QString error;
  const bool loggedIn = co->IniLogin(login_, error);
  // Removed before the assertion, which would leave the test at once on a failed log-in and keep
  // the row in the account for later tests.
  conn().Execute(QStringLiteral("delete from accinformation where cSysID = N'ST' and cID = 990"));
  ASSERT_TRUE(loggedIn) << error.toStdString();
  EXPECT_FALSE(hostapi::hostHelper().IsMultiDepartmentOut(*co->Login(), QString()));
}

TEST_F(SelVtidTest, FirstUseShowsTheModeDefaultsAndTheFirstTemplate) {
  struct Case {
    int mode;
    const char* ticks;
    int firstId;
  } cases[] = {{0, "10000000", 1}, {1, "10000000", 1}, {2, "10000011", 2}, {3, "10000011", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SelVtidEditor editor;
    ASSERT_TRUE(editor.Load(context(c.mode)));
    EXPECT_FALSE(editor.bLoadFailed());
    EXPECT_EQ(editor.iGroup(), QString::fromLatin1(c.ticks));
    ASSERT_EQ(editor.templates().size(), 2u);
    // selectedIndex() is a position in templates(), so the id has to be looked up through it;
    // position 0 means template 1 for type 11 and template 2 for type 12.
    EXPECT_EQ(editor.templates()[static_cast<std::size_t>(editor.selectedIndex())].id, c.firstId);
    EXPECT_EQ(editor.loginUser(), user_);
  }
}

TEST_F(SelVtidTest, ModeZeroForcesDepartmentsWhenAVoucherMayNotMixThem) {
  SingleDepartmentHelper helper;
  // Declared after the helper it refers to, so it goes out of scope first. The replacement must be
  // in place before Load, which works out the box defaults.
  host::ScopedHostHelper use(helper);
  SelVtidEditor editor;
  ASSERT_TRUE(editor.Load(context(0)));
  EXPECT_EQ(editor.iGroup(), QStringLiteral("10000100"));
  // setTicked() reports a refusal by returning false and leaves the boxes as they are. A disabled
  // box can be changed by a saved rule, but not through this call.
  EXPECT_FALSE(editor.setTicked(5, false)) << "the department box is disabled";
  EXPECT_EQ(editor.iGroup(), QStringLiteral("10000100"));
}

TEST_F(SelVtidTest, ASavedRowOverridesTheDefaultsAlsoOnDisabledBoxes) {
  store(user_, QStringLiteral("2"), QStringLiteral("00101101"), QStringLiteral("4"));
  store(user_, QStringLiteral("0"), QStringLiteral("11111111"), QStringLiteral("3"));
  SelVtidEditor editor;
  ASSERT_TRUE(editor.Load(context(2)));
  EXPECT_EQ(editor.iGroup(), QStringLiteral("10101101"))
      << "box 5 (disabled) ticked, box 6 (disabled) unticked, box 0 as designed";
  EXPECT_EQ(enabled(editor.boxes()), QStringLiteral("deededde"));
  EXPECT_EQ(editor.templates()[static_cast<std::size_t>(editor.selectedIndex())].id, 4);

  ASSERT_TRUE(editor.Load(context(0)));
  EXPECT_EQ(editor.iGroup(), QStringLiteral("11111111"));
  EXPECT_EQ(editor.templates()[static_cast<std::size_t>(editor.selectedIndex())].id, 3);

  // The same editor has just held modes 2 and 0. Mode 1 has no row, so it must come back to its
  // plain defaults with nothing left over from the loads before.
  ASSERT_TRUE(editor.Load(context(1)));
  EXPECT_EQ(editor.iGroup(), QStringLiteral("10000000")) << "rows are kept per mode";
}

TEST_F(SelVtidTest, AMissingSavedTemplateSelectsTheFirstAndSavingStoresIt) {
  // Type 12 offers templates 2 and 4, so 999 matches neither and position 0 is selected. The boxes
  // of the saved row still count: only the template falls back. Saving without any change then
  // replaces 999 by 2.
  store(user_, QStringLiteral("3"), QStringLiteral("10000010"), QStringLiteral("999"));
  SelVtidEditor editor;
  ASSERT_TRUE(editor.Load(context(3)));
  EXPECT_EQ(editor.selectedIndex(), 0);
  EXPECT_EQ(editor.iGroup(), QStringLiteral("10000010"));
  QString error;
  ASSERT_TRUE(editor.Save(error)) << error.toStdString();
  const auto rule = issuedesk::ReadGroupingRule(conn(), user_, 3);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->vt_id, QStringLiteral("2"));
  EXPECT_EQ(rule->iGroup, QStringLiteral("10000010"));
}

TEST_F(SelVtidTest, NoUsableTemplateListTellsTheUserAndFailsTheLoad) {
  struct Case {
    bool answer;
    const char* key;
  } cases[] = {{false, "Vela.ST.QsKCGLSQL.frmqc.01831"}, {true, "Vela.ST.QsKCGLSQL.modmain.03067"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QString text = hostapi::hostHelper().GetString(QString::fromLatin1(c.key));
    // The expected text is looked up by key, not written out here. If the lookup gave back the key
    // itself, the comparison in the message box would prove nothing, so that is ruled out first.
    ASSERT_NE(text, QString::fromLatin1(c.key)) << "the key has a text";
    // The answer has to be scripted before Load, because the message comes up while the dialog is
    // loading.
    script_.answerMsgBox(ui::Ok, text);
    SelVtidContext ctx = context(0);
    ctx.voucherCO = std::make_shared<BrokenTemplates>(c.answer);
    issuedesk::ReferState state;
    issuedesk::frmSelVTID dialog(state);
    dialog.Load(ctx);
    EXPECT_TRUE(dialog.bLoadFailed);
    ASSERT_FALSE(script_.calls().empty());
    EXPECT_EQ(script_.calls().back().style, ui::Information);
    EXPECT_EQ(script_.calls().back().title, QStringLiteral("库存管理"));
  }
  // An unknown voucher type through the real component.
  script_.answerMsgBox(ui::Ok, hostapi::hostHelper().GetString(QStringLiteral("Vela.ST.QsKCGLSQL.frmqc.01831")));
  // The real component refuses type 99, so this ends in the same message as a failed list call,
  // not in the one for an empty list.
  SelVtidContext ctx = context(0);
  ctx.sVouchType = QStringLiteral("99");
  SelVtidEditor editor;
  EXPECT_FALSE(editor.Load(ctx));
  EXPECT_TRUE(editor.bLoadFailed());
}

TEST_F(SelVtidTest, SavingReplacesTheUsersRowOfTheMode) {
  SelVtidEditor editor;
  ASSERT_TRUE(editor.Load(context(0)));
  // From 10000000, ticking boxes 2 and 4 gives 10101000. Boxes 0 and 6 are disabled and 8 lies
  // past the last box, 7; all three are refused without a trace in the saved text. Position 1 of
  // type 11 is template 3.
  EXPECT_TRUE(editor.setTicked(2, true));
  EXPECT_TRUE(editor.setTicked(4, true));
  EXPECT_FALSE(editor.setTicked(0, false)) << "box 0 is disabled";
  EXPECT_FALSE(editor.setTicked(6, true)) << "box 6 is disabled in the issue modes";
  EXPECT_FALSE(editor.setTicked(8, true));
  EXPECT_TRUE(editor.select(1));
  QString error;
  ASSERT_TRUE(editor.Save(error)) << error.toStdString();
  auto rule = issuedesk::ReadGroupingRule(conn(), user_, 0);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->iGroup, QStringLiteral("10101000"));
  EXPECT_EQ(rule->vt_id, QStringLiteral("3"));

  ASSERT_TRUE(editor.Load(context(0)));
  EXPECT_EQ(editor.iGroup(), QStringLiteral("10101000"));
  EXPECT_TRUE(editor.setTicked(2, false));
  ASSERT_TRUE(editor.Save(error)) << error.toStdString();
  // The second save replaced the row: still one for mode 0, now 10001000. Saving mode 1 afterwards
  // adds a row of its own and leaves this one alone.
  EXPECT_EQ(rows(QStringLiteral("0")), 1);
  rule = issuedesk::ReadGroupingRule(conn(), user_, 0);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->iGroup, QStringLiteral("10001000"));

  ASSERT_TRUE(editor.Load(context(1)));
  ASSERT_TRUE(editor.Save(error)) << error.toStdString();
  EXPECT_EQ(rows(QStringLiteral("0")), 1);
  EXPECT_EQ(rows(QStringLiteral("1")), 1);
}

TEST_F(SelVtidTest, ValuesReachTheTableBoundNotPasted) {
  // Pasted into a statement, the quote would end the text early and the rest would empty the
  // table. Bound as a value it is just a name: the row is found under it, and the other user's row
  // is still there, which makes two.
  const QString user = QStringLiteral("o'brien'); delete from Tblselvtid; --");
  store(user_, QStringLiteral("0"), QStringLiteral("10000000"), QStringLiteral("1"));
  issuedesk::SaveGroupingRule(conn(), user, 0, QStringLiteral("11000000"), 3);
  auto rule = issuedesk::ReadGroupingRule(conn(), user, 0);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->iGroup, QStringLiteral("11000000"));
  EXPECT_EQ(rule->vt_id, QStringLiteral("3"));
  EXPECT_TRUE(issuedesk::ReadGroupingRule(conn(), user_, 0)) << "the other user's row stays";
  EXPECT_EQ(rows(QStringLiteral("0")), 2);
}

// A trigger on the account refuses every insert into the rule table while
// it lives.
class RefusedInserts {
 public:
  // The trigger is created over a connection of its own, in the database's own dialect. PostgreSQL
  // needs a function for the trigger to call, so the function comes first; the other branch holds
  // the refusal in the trigger body. There raise(abort) undoes only the refused insert, so getting
  // back the row deleted before it depends on the save rolling back its transaction.
  RefusedInserts() : native_(testsupport::openAccountNative(testsupport::DemoEnvironment::path())) {
    if (testsupport::onPostgres()) {
      native_.Execute(
          QStringLiteral("create function test_refuse_rule() returns trigger language plpgsql as "
                         "$$begin raise exception 'rule insert refused'; end$$"));
      native_.Execute(
          QStringLiteral("create trigger test_refuse_rule before insert on tblselvtid "
                         "for each row execute function test_refuse_rule()"));
    } else {
      native_.Execute(
          QStringLiteral("create trigger test_refuse_rule before insert on Tblselvtid "
                         "begin select raise(abort, 'rule insert refused'); end"));
    }
  }
  // The trigger goes before the function, since PostgreSQL does not drop a function that a trigger
  // still uses. Left behind, the trigger would make every later save of a rule fail.
  ~RefusedInserts() {
    if (testsupport::onPostgres()) {
      native_.Execute(QStringLiteral("drop trigger if exists test_refuse_rule on tblselvtid"));
      native_.Execute(QStringLiteral("drop function if exists test_refuse_rule()"));
    } else {
      native_.Execute(QStringLiteral("drop trigger if exists test_refuse_rule"));
    }
  }

 private:
  db::Connection native_;
};

TEST_F(SelVtidTest, AFailedSaveKeepsTheOldRuleAndTheDialogStaysOpen) {
  issuedesk::ReferState state;
  state.iMode = 0;
  issuedesk::frmSelVTID dialog(state);
  dialog.Load(context(0));
  ASSERT_FALSE(dialog.bLoadFailed);
  dialog.ChkMode(1)->setChecked(true);
  dialog.CmdOk_Click();
  auto rule = issuedesk::ReadGroupingRule(conn(), user_, 0);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->iGroup, QStringLiteral("11000000"));

  // A second dialog on the same state starts from the saved 11000000 with template 1. Ticking box
  // 3 and choosing position 1 makes 11010000 with template 3, so both parts differ from the stored
  // row and a partly kept save would show.
  issuedesk::frmSelVTID second(state);
  second.Load(context(0));
  ASSERT_TRUE(second.ChkMode(1)->isChecked()) << "the saved rule shows";
  second.ChkMode(3)->setChecked(true);
  second.CmbVTID()->setCurrentIndex(1);
  EXPECT_EQ(second.editor().iGroup(), QStringLiteral("11010000"));
  {
    // The trigger lives only inside this block, so the same dialog can be confirmed again after it
    // with success.
    RefusedInserts refuse;
    script_.answerMsgBox(ui::Ok, QStringLiteral("rule insert refused"));
    // The dialog must be shown first: isVisible() is false for a dialog that was never shown, and
    // then neither "stays open" nor "has closed" could be told from it.
    second.show();
    const QImage shot = second.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The picture is written only when the variable names a directory; otherwise the test leaves
    // no file behind.
    if (const QString dir = qEnvironmentVariable("WARESIDE_SHOT_DIR"); !dir.isEmpty())
      shot.save(dir + QStringLiteral("/frm_sel_vtid.png"));
    second.CmdOk_Click();
    EXPECT_TRUE(second.isVisible()) << "the dialog stays open";
    EXPECT_EQ(second.editor().iGroup(), QStringLiteral("11010000")) << "with the clerk's choice";
    ASSERT_FALSE(script_.calls().empty());
    EXPECT_EQ(script_.calls().back().style, ui::OkOnly);
  }
  rule = issuedesk::ReadGroupingRule(conn(), user_, 0);
  ASSERT_TRUE(rule) << "the delete was rolled back";
  EXPECT_EQ(rule->iGroup, QStringLiteral("11000000"));
  EXPECT_EQ(rule->vt_id, QStringLiteral("1"));

  second.CmdOk_Click();
  EXPECT_FALSE(second.isVisible());
  rule = issuedesk::ReadGroupingRule(conn(), user_, 0);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->iGroup, QStringLiteral("11010000"));
  EXPECT_EQ(rule->vt_id, QStringLiteral("3"));
}

TEST_F(SelVtidTest, TheDialogLoadsFromTheSession) {
  issuedesk::Session s;
  s.g_oSys = system_;
  s.g_oVoucherCO = co_;
  store(user_, QStringLiteral("2"), QStringLiteral("10000001"), QStringLiteral("4"));
  issuedesk::ReferState state;
  state.session = &s;
  state.iMode = 2;
  issuedesk::frmSelVTID dialog(state);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("分单方式"));
  // Load() without a context takes the system and the component from the state's session and the
  // mode from the state. The voucher type is set on the dialog by the caller and has to be there
  // before Load, as it decides which templates are listed.
  dialog.sVouchType = QStringLiteral("12");
  dialog.Load();
  EXPECT_FALSE(dialog.bLoadFailed);
  ASSERT_EQ(dialog.CmbVTID()->count(), 2);
  // Each entry carries its template id as item data, so the saved id 4 can be checked without
  // relying on its place in the list.
  EXPECT_EQ(dialog.CmbVTID()->currentData().toInt(), 4);
  EXPECT_FALSE(dialog.ChkMode(6)->isChecked()) << "the saved rule unticks the disabled box";
  EXPECT_FALSE(dialog.ChkMode(6)->isEnabled());
  EXPECT_TRUE(dialog.ChkMode(7)->isChecked());
  EXPECT_TRUE(dialog.ChkMode(0)->isChecked());
  EXPECT_FALSE(dialog.ChkMode(0)->isEnabled());
  dialog.CmdCancel_Click();
  EXPECT_EQ(issuedesk::ReadGroupingRule(conn(), user_, 2)->iGroup, QStringLiteral("10000001")) << "nothing saved";
}

TEST_F(SelVtidTest, VoucherGenerationRefusesWithoutARule) {
  script_.answerMsgBox(ui::Ok, QStringLiteral("请先设置分单规则！"));
  // LoadGroupingRule() tells the user when there is no row and returns nothing, whereas
  // ReadGroupingRule() is used above without any message. Once a row is stored, the same call
  // returns it silently: 10100000 groups by the first and third columns, and the number of
  // messages stays at 1.
  EXPECT_FALSE(issuedesk::LoadGroupingRule(conn(), user_, 1));
  ASSERT_EQ(script_.calls().size(), 1u);
  EXPECT_EQ(script_.calls()[0].style, ui::Information);
  store(user_, QStringLiteral("1"), QStringLiteral("10100000"), QStringLiteral("1"));
  const auto rule = issuedesk::LoadGroupingRule(conn(), user_, 1);
  ASSERT_TRUE(rule);
  EXPECT_EQ(issuedesk::GroupingColumns(rule->iGroup), (QStringList{"cwhcode", "cinvcode"}));
  EXPECT_EQ(script_.calls().size(), 1u) << "no second message";
}

}  // namespace
}  // namespace issuedesktest
