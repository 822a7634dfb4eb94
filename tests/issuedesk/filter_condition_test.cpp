// The order filter: the condition texts made of the clerk's choice (the body
// items over the component views, the eleven head rewrites in order), the
// filter id or name opened for the refer object, the "all" flag kept across a
// cancel, and the call-back that presets the workbench's filters.

#include "support.h"

#include "host/services/account/qs_login.h"
#include "host/services/refer/refer_object.h"

#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "issuedesk/core/cls_filter_call_back.h"
#include "issuedesk/core/filter_condition.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace issuedesktest {
namespace {

const QString kHeadName = QString::fromUtf16(issuedesk::kFilterHeadProduction);
// Also the name that FakeFilter gives itself when it is opened by id instead of by name.
const QString kBodyName = QString::fromUtf16(issuedesk::kFilterBodyProduction);
const QString kOutsourcingName = QString::fromUtf16(issuedesk::kFilterHeadOutsourcing);

// ------------------------------------------------------------------ fakes

class FakeItem final : public hostapi::FilterItem {
 public:
  FakeItem(QString key, QString value, QString sql)
      : key_(std::move(key)), value_(std::move(value)), sql_(std::move(sql)) {}
  QString Key() const override { return key_; }
  QString Caption() const override { return key_; }
  QString ValueText() const override { return value_; }
  // An item without a value gives no condition even when an SQL text was passed in, as a field the
  // clerk left blank does.
  QString SqlCondition() const override { return value_.isEmpty() ? QString() : sql_; }
  // The three setters only record what they are given, so a test can tell a preset made by the
  // code under test from the value the clerk was scripted to enter.
  void Mark(int value) override { marked = value; }
  void SetValue(const QString& text) override { presetValue = text; }
  void SetValueList(const QString& values) override { valueList = values; }

  int marked = 0;
  QString presetValue;
  QString valueList;

 private:
  QString key_, value_, sql_;
};

// A filter that answers as the clerk was scripted to: it runs the call-back,
// then "shows" itself and is confirmed or cancelled. Its SQL text leaves out
// marked and flagged items, as the host's does.
class FakeFilter final : public hostapi::FilterSrv {
 public:
  // Notes the arguments, runs the call-back, then logs the dialog, so the order in events shows
  // whether the call-back came first. The text is written only when the filter is confirmed; after
  // a cancel the caller's text is as it was.
  bool OpenFilter(std::shared_ptr<hostapi::VelaLogin> login, const QString& filterId, const QString& name,
                  const QString& subsysId, QString& text, long& reserved) override {
    opened = true;
    openedLogin = login;
    openedId = filterId;
    openedName = name;
    openedSubsys = subsysId;
    openedReserved = reserved;
    // Set before the call-back runs, because the call-back decides by FilterName what to prepare.
    name_ = filterId.isEmpty() ? name : kBodyName;  // the fixed id is the production body filter
    if (callBack_) callBack_->CallBack_FilterInit(*this);
    events << QStringLiteral("dialog");
    if (confirm) text = SqlText();
    return confirm;
  }
  void SetCallBack(std::shared_ptr<hostapi::FilterCallBack> callBack) override {
    callBack_ = std::move(callBack);
    events << QStringLiteral("callback set");
  }
  QString FilterName() const override { return name_; }
  int Count() const override { return static_cast<int>(items.size()); }
  // Positions count from 1, so Item(1) is items[0]. Position 0 or one past the end makes at()
  // throw instead of reading outside the list.
  hostapi::FilterItem& Item(int index) override { return *items.at(static_cast<size_t>(index - 1)); }
  // Joins the conditions in the order the items were added. Marking therefore takes effect at
  // once: an item marked before this call is missing from the text, which is how component items
  // stay out of the head condition.
  QString SqlText() const override {
    QStringList parts;
    for (const auto& item : items) {
      if (item->marked || flagged.contains(item->Key()) || item->SqlCondition().isEmpty()) continue;
      parts << item->SqlCondition();
    }
    return parts.join(QStringLiteral(" and "));
  }
  // Setting a flag is recorded, clearing one is ignored. SqlText later compares flagged keys with
  // their case, so a flag given in another case leaves the item in.
  void SetItemFlag(const QString& key, bool flag) override {
    if (flag) flagged << key;
  }

  // The returned reference stays valid while more items are added, because the vector holds
  // pointers and only those move when it grows.
  FakeItem& add(const QString& key, const QString& value = QString(), const QString& sql = QString()) {
    items.push_back(std::make_unique<FakeItem>(key, value, sql));
    return *items.back();
  }

  bool confirm = true;
  bool opened = false;
  std::shared_ptr<hostapi::VelaLogin> openedLogin;
  QString openedId, openedName, openedSubsys;
  // Starts at -1 so that a 0 handed over by the caller can be told from a filter that was not
  // opened.
  long openedReserved = -1;
  QStringList flagged;
  QStringList events;
  std::vector<std::unique_ptr<FakeItem>> items;
  std::shared_ptr<hostapi::FilterCallBack> callBack_;

 private:
  QString name_;
};

// Answers nearly everything with empty values. What counts here are the two filter names, the text
// from Filter, the "all" flags received and the log of condition setters; the rest only satisfies
// the interface.
class FakeRefer final : public hostapi::ReferObject {
 public:
  void init(std::shared_ptr<hostapi::QsLogin>, const QString&) override {}
  void ExitRefer(com::Dictionary&) override {}
  db::Connection conn() const override { return {}; }
  std::shared_ptr<hostapi::QsLogin> moLogin() const override { return {}; }
  QString Caption() const override { return {}; }
  QString ControlXmlString(int&) const override { return {}; }
  QString RulesXmlString() const override { return {}; }
  xml::DomDocument ReferListFormat() const override { return {}; }
  bool IsSingleFilter() const override { return false; }
  QString ColSetKeyHead() const override { return {}; }
  QString ColSetKeyBody() const override { return {}; }
  QString ColSetKeyResult(int) const override { return {}; }
  QString ColSetKeyLeft() const override { return {}; }
  QString ColSetKeyRight() const override { return {}; }
  void setColSetSqlHead(const QString&) override {}
  void setColSetSqlBody(const QString&) override {}
  void setColSetSqlResult(const QString&) override {}
  QString ColSetSqlResult() const override { return {}; }
  void setColSetSqlLeft(const QString&) override {}
  QString ColSetSqlLeft() const override { return {}; }
  void setColSetSqlRight(const QString&) override {}
  QString ColSetSqlRight() const override { return {}; }
  void setColSetOrderHead(const QString&) override {}
  void setColSetOrderBody(const QString&) override {}
  void setColSetOrderResult(const QString&) override {}
  void setColSetOrderLeft(const QString&) override {}
  void setColSetOrderRight(const QString&) override {}
  // The three condition setters log their calls instead of storing a value, so a test can demand
  // that the list stays empty: building a condition must not also apply it.
  void setWhereHead(const QString& c) override { conditionCalls << QStringLiteral("WhereHead=") + c; }
  void setWhereAll(const QString& c) override { conditionCalls << QStringLiteral("WhereAll=") + c; }
  void setWhereBody(const QString& c) override { conditionCalls << QStringLiteral("WhereBody=") + c; }
  QString AppendCondition() const override { return {}; }
  void setAppendCondition(const QString&) override {}
  void setAppendConditionBody(const QString&) override {}
  void setAppendCunh(const QString&) override {}
  void setAppendConditionFlg(const xml::DomDocument&) override {}
  void setIsRed(bool) override {}
  void setIsReqFlag(bool) override {}
  // Keeps every value in order rather than the last one, which lets a test count the hand-overs as
  // well as check them.
  void setbIsAll(bool value) override { bIsAll.push_back(value); }
  QString FitlerNameHead() const override { return nameHead; }
  QString FitlerNameBody() const override { return nameBody; }
  QString Filter(xml::DomDocument& filters) const override {
    const xml::Node root = filters.documentElement();
    filterRoot = root ? root.nodeName() : QStringLiteral("<none>");
    filterRootChildren = root ? root.childNodes().length() : -1;
    return filterText;
  }
  QString PKeyHead() const override { return {}; }
  xml::DomDocument GetDataHead(bool&, long, long&, long&, long&) override { return {}; }
  xml::DomDocument GetDataBody(bool) override { return {}; }

  QString nameHead = kHeadName;
  QString nameBody = kBodyName;
  // The spaces around this default matter: the code under test appends " AND (" to it, which
  // explains the two spaces in expected texts such as " 1=1  AND (1=1)".
  QString filterText = QStringLiteral(" 1=1 ");
  std::vector<bool> bIsAll;
  QStringList conditionCalls;
  mutable QString filterRoot;
  mutable int filterRootChildren = -1;
};

class FakeAccount final : public hostapi::Account {
 public:
  int QuanDecDgt() const override { return 2; }
  int NumDecDgt() const override { return 2; }
  int ExchRateDecDgt() const override { return 2; }
  int PriceDecDgt() const override { return 2; }
  QString FormatQuanDecString() const override { return {}; }
  QString FormatNumDecString() const override { return {}; }
  QString FormatExchDecString() const override { return {}; }
  QString FormatPriceDecString() const override { return {}; }
  QString SysVersion() const override { return {}; }
  // Only "IsRedComplement" has an answer; another name gives an invalid QVariant.
  QVariant AccountInfo(const QString& name) const override {
    ++reads;
    return name == QLatin1String("IsRedComplement") ? QVariant(redComplement) : QVariant();
  }
  QVariant AutoPriceMatout() const override { return {}; }
  QVariant AutoPriceTrans() const override { return {}; }
  QString OutPrice() const override { return {}; }
  QVariant ValueStyle() const override { return {}; }
  // With "n" the call-back leaves "ball" alone, so tests that script the clerk's choice for it are
  // not disturbed by a preset.
  QString redComplement = QStringLiteral("n");
  mutable int reads = 0;
};

class FakeSystem final : public hostapi::QsLogin {
 public:
  bool Load(std::shared_ptr<hostapi::VelaLogin> l) override {
    login = l;
    return true;
  }
  std::shared_ptr<hostapi::VelaLogin> OldLogin() const override { return login; }
  std::shared_ptr<hostapi::Account> GetAccount() const override { return account; }
  db::Connection AccountConnection() const override { return {}; }
  QString SubSystem() const override { return QStringLiteral("ST"); }
  QString cSub_Id() const override { return QStringLiteral("ST"); }
  QString cUserId() const override { return QStringLiteral("demo"); }
  QString cAcc_Id() const override { return QStringLiteral("001"); }
  QString GetAuthString(const QString&, const QString&, const QString&) const override { return {}; }
  QString GetAuthStringEX(const QString&, const QString&, const QString&) const override { return {}; }
  QString GetWHAuthWithFactory(const QString&, const QString&) const override { return {}; }

  std::shared_ptr<hostapi::VelaLogin> login;
  // Held by its concrete type so that a test can change the option between runs, while GetAccount
  // hands out the interface.
  std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
};

// Gives each test its own session with a fake system and refer object. The fixture shares
// ownership of both, so a test can take one out of the session and still use or inspect it.
class FilterConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system_ = std::make_shared<FakeSystem>();
    system_->login = logIn();
    refer_ = std::make_shared<FakeRefer>();
    session().g_oSys = system_;
    session().g_oRefer = refer_;
  }
  // One run of the filter; the head condition or "<null>" when cancelled.
  QString run(FakeFilter& filter, QString& body, int& result) {
    // The empty optional of a cancelled filter becomes "<null>", so it cannot be mistaken for a
    // confirmed filter with an empty condition.
    const std::optional<QString> head = issuedesk::GetFilterCondition(session(), filter, body, result);
    return head ? *head : QStringLiteral("<null>");
  }

  issuedesk::Session& session() { return session_; }

  issuedesk::Session session_;
  std::shared_ptr<FakeSystem> system_;
  std::shared_ptr<FakeRefer> refer_;
};

// ------------------------------------------------------------------ head rewrites

struct RewriteCase {
  const char* name;
  const char16_t* condition;
  const char16_t* expected;
  // The value the flag must have after the call, true as soon as the text contains the "是" form of
  // BALL.
  bool isAll;
};

// Texts are upper-cased first, then known conditions are replaced and the rest, spaces included,
// is kept. Kind 10 becomes 1>0 and so restricts nothing; kind 0 becomes ISNULL(...,0) ='0' and so
// also finds rows without a kind. The closing quote belongs to the match: N'10' is replaced but
// N'100' stays.
const RewriteCase kRewrites[] = {
    {"kind 10 as equality", u" 1=1  and (isotype = N'10')", u" 1=1  AND (1>0)", false},
    {"kind 10 of the production view", u"sotype = N'10' and x = 1", u"1>0 AND X = 1", false},
    {"kind 10 as in-list", u"isotype in ('10') and sotype in ('10')", u"1>0 AND 1>0", false},
    {"kind 0 keeps empty kinds", u"isotype = N'0'", u"ISNULL(ISOTYPE,0) ='0'", false},
    // Were the production kind rewritten first, "isotype" would end as "IISNULL(SOTYPE…".
    {"isotype before sotype", u"isotype = N'0' or sotype = N'0'", u"ISNULL(ISOTYPE,0) ='0' OR ISNULL(SOTYPE,0) ='0'",
     false},
    {"kind 0 as in-lists", u"isotype in ('0') and sotype in ('0')", u"ISNULL(ISOTYPE,0) ='0' AND ISNULL(SOTYPE,0) ='0'",
     false},
    {"mixed case is upper-cased first", u"IsoType = n'10' and SoType In ('0')", u"1>0 AND ISNULL(SOTYPE,0) ='0'",
     false},
    {"other kinds stay", u"sotype = N'100' and isotype = N'1'", u"SOTYPE = N'100' AND ISOTYPE = N'1'", false},
    {"all orders asked", u"ball = N'是'", u"1=1", true},
    {"not all orders", u"Ball = N'否'", u"1=1", false},
    {"both BALL parts", u"(ball = N'是') and (ball = N'否')", u"(1=1) AND (1=1)", true},
    {"literals are upper-cased too", u"cinvcode = N'abc'", u"CINVCODE = N'ABC'", false},
    {"empty text", u"", u"", false},
};

TEST(FilterHeadRewrite, TheElevenRewritesInOrder) {
  for (const RewriteCase& c : kRewrites) {
    SCOPED_TRACE(c.name);
    // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
    // fails, for the empty text too.
    bool isAll = !c.isAll;
    EXPECT_EQ(issuedesk::RewriteHeadCondition(QString::fromUtf16(c.condition), isAll), QString::fromUtf16(c.expected));
    EXPECT_EQ(isAll, c.isAll);
  }
}

// ------------------------------------------------------------------ body condition

TEST(FilterBodyCondition, ComponentItemsAreMarkedAndRenamed) {
  FakeFilter filter;
  // The key is in upper case and its SQL text in lower case, so the component view must be
  // recognised without regard to case.
  FakeItem& production = filter.add(QStringLiteral("V_ST_MOALLOCATE.InvCode"), QStringLiteral("a1"),
                                    QStringLiteral("v_st_moallocate.invcode = N'a1'"));
  FakeItem& outsourcing = filter.add(QStringLiteral("om_momaterialsbody.cwhcode"), QStringLiteral("01,02"),
                                     QStringLiteral("om_momaterialsbody.cwhcode in (N'01',N'02')"));
  FakeItem& empty = filter.add(QStringLiteral("v_st_moallocate.whcode"));
  // Belongs to no component view, so it must stay unmarked and remain in the filter's own text.
  FakeItem& head = filter.add(QStringLiteral("sotype"), QStringLiteral("1"), QStringLiteral("sotype = N'1'"));

  // Starts from " (1=1) " and adds " AND (...)" for each component item with a value. The text is
  // upper-cased and the view gets the suffix _FL: v_st_moallocate.invcode = N'a1' becomes
  // V_ST_MOALLOCATE_FL.INVCODE = N'A1'.
  EXPECT_EQ(issuedesk::FilterBodyCondition(filter),
            QStringLiteral(" (1=1)  AND (V_ST_MOALLOCATE_FL.INVCODE = N'A1') AND "
                           "(OM_MOMATERIALSBODY_FL.CWHCODE IN (N'01',N'02'))"));
  EXPECT_EQ(production.marked, 1);
  EXPECT_EQ(outsourcing.marked, 1);
  EXPECT_EQ(empty.marked, 1);  // marked although it adds nothing
  EXPECT_EQ(head.marked, 0);
  // Only the head item is left, still in lower case: marking removes the component items here, and
  // the head's rewriting is a separate step.
  EXPECT_EQ(filter.SqlText(), QStringLiteral("sotype = N'1'"));
}

TEST(FilterBodyCondition, NoValueLeavesTheStart) {
  FakeFilter filter;
  filter.add(QStringLiteral("v_st_moallocate.invcode"));
  // The start is a complete condition by itself, so a caller can use the body text even when the
  // clerk chose no component.
  EXPECT_EQ(issuedesk::FilterBodyCondition(filter), QStringLiteral(" (1=1) "));
}

// ------------------------------------------------------------------ GetFilterCondition

TEST_F(FilterConditionTest, ReferObjectWithoutFilterNamesOpensTheFixedId) {
  // Both names must be empty for this case. The filter is then opened by id alone, with no name
  // and no subsystem.
  refer_->nameHead.clear();
  refer_->nameBody.clear();
  FakeFilter filter;
  QString body;
  // Neither 0 nor 1, the values for cancelled and confirmed, so the check below proves that the
  // result was written.
  int result = -1;
  run(filter, body, result);
  EXPECT_EQ(filter.openedId, QString::fromUtf16(issuedesk::kFixedFilterId));
  EXPECT_EQ(filter.openedName, QString());
  EXPECT_EQ(filter.openedSubsys, QString());
  EXPECT_EQ(filter.openedReserved, 0);
  EXPECT_EQ(filter.openedLogin, system_->login);
  EXPECT_EQ(result, 1);
  ASSERT_TRUE(session().g_oFilterCallBack);
  EXPECT_EQ(session().g_oFilterCallBack->ReportName(), QString());
}

TEST_F(FilterConditionTest, HeadOrBodyFilterByTheMenu) {
  // Both rounds use one session and thus one call-back object. Its ReportName must therefore be
  // set anew on each run, or the second round would still report the head filter.
  for (const bool bodyMenu : {false, true}) {
    SCOPED_TRACE(bodyMenu ? "body menu" : "head menu");
    session().g_bBodyMenu = bodyMenu;
    FakeFilter filter;
    QString body;
    int result = -1;
    run(filter, body, result);
    const QString expected = bodyMenu ? kBodyName : kHeadName;
    EXPECT_EQ(filter.openedId, QString());
    EXPECT_EQ(filter.openedName, expected);
    EXPECT_EQ(filter.openedSubsys, QStringLiteral("ST"));
    EXPECT_EQ(session().g_oFilterCallBack->ReportName(), expected);
    // The call-back is handed over before the filter opens, and runs before its dialog.
    EXPECT_EQ(filter.events, (QStringList{QStringLiteral("callback set"), QStringLiteral("dialog")}));
    EXPECT_EQ(filter.callBack_, session().g_oFilterCallBack);
  }
}

TEST_F(FilterConditionTest, ScriptedFilterGivesHeadAndBodyConditions) {
  refer_->filterText = QStringLiteral(" cmocode like 'mo%' ");
  FakeFilter filter;
  // This kind restricts nothing and becomes 1>0 in the head, and the "ball" item after it becomes
  // 1=1 and sets the "all" flag.
  filter.add(QStringLiteral("sotype"), QStringLiteral("10"), QStringLiteral("sotype = N'10'"));
  filter.add(QStringLiteral("ball"), QStringLiteral("是"), QStringLiteral("ball = N'是'"));
  // The doubled quote of the SQL literal must survive the rewriting; only the letters change case.
  filter.add(QStringLiteral("cmocode"), QStringLiteral("mo'1"), QStringLiteral("cmocode = N'mo''1'"));
  filter.add(QStringLiteral("v_st_moallocate.invcode"), QStringLiteral("x1"),
             QStringLiteral("v_st_moallocate.invcode = N'x1'"));
  QString body;
  int result = -1;
  // The refer object's text comes first, upper-cased with its outer spaces, then the rewritten
  // filter text in brackets. The component item is absent because the body step marked it before
  // the head text was read, and it appears in the body condition instead.
  EXPECT_EQ(run(filter, body, result), QStringLiteral(" CMOCODE LIKE 'MO%'  AND (1>0 AND 1=1 AND CMOCODE = N'MO''1')"));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(body, QStringLiteral(" (1=1)  AND (V_ST_MOALLOCATE_FL.INVCODE = N'X1')"));
  EXPECT_TRUE(session().g_bIsAll);
  EXPECT_EQ(refer_->bIsAll, std::vector<bool>{true});
  // The refer object is handed a document that already has an empty root element named "filters",
  // not a blank document.
  EXPECT_EQ(refer_->filterRoot, QStringLiteral("filters"));
  EXPECT_EQ(refer_->filterRootChildren, 0);
  EXPECT_TRUE(refer_->conditionCalls.isEmpty());  // the caller hands the conditions over
}

TEST_F(FilterConditionTest, EmptySqlTextGivesOneGreaterThanNought) {
  refer_->filterText = QStringLiteral(" 1=1 and cdepcode is not null");
  FakeFilter filter;
  QString body;
  int result = -1;
  // With no items the filter's text is empty, and plain brackets around it would give the invalid
  // "AND ()". The condition 1>0 fills them and restricts nothing.
  EXPECT_EQ(run(filter, body, result), QStringLiteral(" 1=1 AND CDEPCODE IS NOT NULL AND ( 1>0 )"));
  EXPECT_EQ(body, QStringLiteral(" (1=1) "));
}

TEST_F(FilterConditionTest, CancelKeepsTheLastConfirmedAllFlag) {
  // One run of the filter: what the clerk does, then the head text and the flag that must result.
  struct Step {
    bool confirm;
    bool askAll;
    const char16_t* head;
    bool handedOver;  // what the refer object's bIsAll gets
  };
  // The steps depend on each other through the session's flag. The first cancel asks for all
  // orders yet gives false, the session's starting value; the third gives true because the second
  // was confirmed with it.
  const Step steps[] = {
      {false, true, u"<null>", false},  // nothing confirmed yet
      {true, true, u" 1=1  AND (1=1)", true},
      {false, false, u"<null>", true},  // a cancel keeps the last confirmed value
      {true, false, u" 1=1  AND (1=1)", false},
      {false, true, u"<null>", false},
  };
  std::vector<bool> expectedHandOver;
  // The filter is new in each round but the session is the same, so only the session can carry the
  // flag from one step to the next.
  for (const Step& step : steps) {
    FakeFilter filter;
    filter.confirm = step.confirm;
    filter.add(QStringLiteral("ball"), step.askAll ? QStringLiteral("是") : QStringLiteral("否"),
               step.askAll ? QStringLiteral("ball = N'是'") : QStringLiteral("ball = N'否'"));
    filter.add(QStringLiteral("v_st_moallocate.invcode"), QStringLiteral("x1"),
               QStringLiteral("v_st_moallocate.invcode = N'x1'"));
    // A marker that must disappear: a cancelled run still overwrites the body with its start "
    // (1=1) ", although the component item has a value.
    QString body = QStringLiteral("unchanged?");
    int result = -1;
    EXPECT_EQ(run(filter, body, result), QString::fromUtf16(step.head));
    EXPECT_EQ(result, step.confirm ? 1 : 0);
    if (!step.confirm) {
      EXPECT_EQ(body, QStringLiteral(" (1=1) "));
    }
    EXPECT_EQ(session().g_bIsAll, step.handedOver);
    expectedHandOver.push_back(step.handedOver);
  }
  // The flag is handed over on every run, cancelled ones included, which gives false, true, true,
  // false, false for the five steps.
  EXPECT_EQ(refer_->bIsAll, expectedHandOver);
  EXPECT_TRUE(refer_->conditionCalls.isEmpty());
}

TEST_F(FilterConditionTest, TheCallBackIsMadeOnceAndKept) {
  FakeFilter first, second;
  QString body;
  int result = 0;
  run(first, body, result);
  const auto made = session().g_oFilterCallBack;
  run(second, body, result);
  EXPECT_EQ(session().g_oFilterCallBack, made);
  // The second filter must get the very same object as the first, not an equal new one; the
  // session owns it between runs.
  EXPECT_EQ(second.callBack_, made);
}

TEST_F(FilterConditionTest, WithoutAReferObjectNothingOpens) {
  // The missing refer object is noticed before the filter opens, so the clerk is not asked for a
  // choice that cannot be used.
  session().g_oRefer.reset();
  FakeFilter filter;
  QString body;
  int result = -1;
  EXPECT_THROW(issuedesk::GetFilterCondition(session(), filter, body, result), std::runtime_error);
  EXPECT_FALSE(filter.opened);
}

TEST_F(FilterConditionTest, TheFilterIsMadeByClassName) {
  // Static so that the lambda can write it without a capture. It is only compared with null
  // afterwards, because the filter it points to may already be destroyed.
  static FakeFilter* made = nullptr;
  const com::ScopedClass fake(QString::fromUtf16(hostapi::kFilterSrvClassName), [] {
    auto filter = std::make_shared<FakeFilter>();
    filter->confirm = false;
    made = filter.get();
    return filter;
  });
  QString body;
  int result = -1;
  // This form takes no filter and has to create one by class name. The fake is scripted to cancel,
  // hence no condition and result 0.
  const std::optional<QString> head = issuedesk::GetFilterCondition(session(), body, result);
  EXPECT_NE(made, nullptr);
  EXPECT_FALSE(head.has_value());
  EXPECT_EQ(result, 0);
}

// ------------------------------------------------------------------ call-back

struct CallBackCase {
  const char* name;
  // The name the filter is opened under, by which the call-back recognises it.
  QString filterName;
  QString option;
  bool prepared;    // the kinds' value lists set
  bool ballPreset;  // "ball" preset to "是"
};

TEST_F(FilterConditionTest, CallBackPreparesTheWorkbenchFilters) {
  // The kinds depend on the filter's name and the preset of "ball" on the option as well. Both are
  // compared without regard to case, so "Y" acts like "y". The unrelated filter has option "y" and
  // still gets neither, and a missing option counts as not set.
  const CallBackCase cases[] = {
      {"production heads, option n", kHeadName, QStringLiteral("n"), true, false},
      {"production lines, option y", kBodyName, QStringLiteral("y"), true, true},
      {"outsourcing heads, option Y", kOutsourcingName, QStringLiteral("Y"), true, true},
      {"name in another case", kHeadName.toLower(), QStringLiteral("y"), true, true},
      {"another filter", QStringLiteral("ST[__]其他过滤"), QStringLiteral("y"), false, false},
      {"option missing", kHeadName, QString(), true, false},
  };
  for (const CallBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    system_->account->redComplement = c.option;
    FakeFilter filter;
    // The keys are in mixed case on purpose, "BALL" and "SoType" beside "isotype": the call-back
    // must find its items whatever their case.
    FakeItem& ball = filter.add(QStringLiteral("BALL"));
    FakeItem& isotype = filter.add(QStringLiteral("isotype"));
    FakeItem& sotype = filter.add(QStringLiteral("SoType"));
    FakeItem& other = filter.add(QStringLiteral("cmocode"));
    QString text;
    long reserved = 0;
    // Made directly and not handed to the filter, so opening the filter only gives it a name. The
    // call-back then runs once, by the explicit call, and its return value can be checked.
    issuedesk::clsFilterCallBack callBack(session());
    filter.OpenFilter(system_->login, QString(), c.filterName, QStringLiteral("ST"), text, reserved);  // names it
    EXPECT_EQ(callBack.CallBack_FilterInit(filter), QVariant());
    // Expected in every case, the unrelated filter included: this flag does not depend on the name
    // or the option.
    EXPECT_EQ(filter.flagged, QStringList{QStringLiteral("creatvouchstyle")});
    const QString kinds = c.prepared ? QStringLiteral("0,1,3,4,5,6,10") : QString();
    EXPECT_EQ(isotype.valueList, kinds);
    EXPECT_EQ(sotype.valueList, kinds);
    EXPECT_EQ(ball.presetValue, c.ballPreset ? QStringLiteral("是") : QString());
    EXPECT_EQ(ball.valueList, QString());
    EXPECT_EQ(other.presetValue, QString());
    // The order code is not one of the items to prepare, so it must come through without a preset
    // or a list.
    EXPECT_EQ(other.valueList, QString());
  }
}

TEST_F(FilterConditionTest, CallBackWithoutSystemObjectFails) {
  // Only the session loses the system object; the fixture's own pointer still supplies the login
  // for OpenFilter below.
  session().g_oSys.reset();
  FakeFilter filter;
  filter.add(QStringLiteral("ball"));
  QString text;
  long reserved = 0;
  // Opened under a name the call-back prepares, so it has work to do when it finds no system
  // object; it must then throw rather than pass over the preset silently.
  filter.OpenFilter(system_->login, QString(), kHeadName, QStringLiteral("ST"), text, reserved);
  issuedesk::clsFilterCallBack callBack(session());
  EXPECT_THROW(callBack.CallBack_FilterInit(filter), std::runtime_error);
}

// ------------------------------------------------------------------ on the demo account

TEST(FilterConditionOnDemo, TheHostReferObjectAndAccount) {
  // Uses its own session with the host's real login and refer objects; only the filter dialog
  // remains a fake. This checks that the fakes' assumptions about names and texts hold for the
  // host.
  issuedesk::Session s;
  auto system = std::make_shared<host::QsLogin>();
  ASSERT_TRUE(system->Load(logIn())) << system->lastError().toStdString();
  s.g_oSys = system;
  // The two modes differ in the kind's column: 0 filters on "sotype", 1 on "isotype". A fresh
  // refer object for each mode replaces the previous one in the session.
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    auto refer = std::make_shared<host::refer::ReferObject>(mode);
    refer->init(system, QStringLiteral("Korvane_test_1"));
    s.g_oRefer = refer;
    FakeFilter filter;
    // Added before the kind, so its 1=1 stands first in the expected brackets.
    FakeItem& ball = filter.add(QStringLiteral("ball"), QStringLiteral("否"), QStringLiteral("ball = N'否'"));
    FakeItem& kind = filter.add(mode == 0 ? QStringLiteral("sotype") : QStringLiteral("isotype"), QStringLiteral("0"),
                                mode == 0 ? QStringLiteral("sotype = N'0'") : QStringLiteral("isotype = N'0'"));
    QString body;
    int result = -1;
    const std::optional<QString> head = issuedesk::GetFilterCondition(s, filter, body, result);
    EXPECT_EQ(filter.openedName, refer->FitlerNameHead());
    EXPECT_EQ(filter.openedSubsys, QStringLiteral("ST"));
    EXPECT_EQ(filter.openedLogin, system->OldLogin());
    // The demo account's "IsRedComplement" is "n": "ball" keeps the clerk's value.
    EXPECT_EQ(ball.presetValue, QString());
    // The list can only come from the call-back, so this shows that it ran and recognised the name
    // given by the host's refer object.
    EXPECT_EQ(kind.valueList, QStringLiteral("0,1,3,4,5,6,10"));
    ASSERT_TRUE(head.has_value());
    const QString kindColumn = mode == 0 ? QStringLiteral("SOTYPE") : QStringLiteral("ISOTYPE");
    xml::DomDocument filters;
    // Asks the refer object again for its own text and adds the rewritten choice. For mode 0 that
    // is the text followed by " AND (1=1 AND ISNULL(SOTYPE,0) ='0')". The whole is upper-cased
    // because the result is, the host's part included.
    EXPECT_EQ(*head, (refer->Filter(filters) + QStringLiteral(" AND (1=1 AND ISNULL(") + kindColumn +
                      QStringLiteral(",0) ='0')"))
                         .toUpper());
  }
}

}  // namespace
}  // namespace issuedesktest
