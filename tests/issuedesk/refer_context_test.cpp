// The refer context each menu command prepares: the refer object of its mode
// from the host's refer factory, initialised and selecting no heads, a fresh
// caller dictionary and the refer type; the refer form opens on it and hands
// the dictionary back when it unloads. A failure to make the refer object or
// to load the form shows its description and leaves no task and no form.

#include "support.h"

#include "host/services/account/qs_login.h"
#include "host/services/refer/refer_factory.h"
#include "host/services/refer/refer_modes.h"
#include "host/services/refer/refer_object.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/forms/frm_main.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/com/dictionary.h"
#include "platform/ui/scripted_ui.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <stdexcept>

namespace issuedesktest {
namespace {

// Class name the host's refer factory is registered under. record() registers the recording
// factory under it, and the "no refer factory" case looks for it in the error text shown.
const QString kFactory = QString::fromLatin1(hostapi::kReferFactoryClassName);

// Ties a menu command to the mode it passes to the refer factory and to the code its task is
// registered under. Modes 0 and 1 share one task code, modes 2 and 3 the other.
struct ModeCase {
  const char* menuId;
  long mode;
  const char* taskCode;
};
// The mode also indexes the kinds array in the order-kind test, so the values must stay 0 to 3.
constexpr ModeCase kModes[] = {{"ST02110301", 0, "ASM0402"},
                               {"ST02110302", 1, "ASM0402"},
                               {"ST02110303", 2, "ST010102"},
                               {"ST02110304", 3, "ST010102"}};

// What the recording refer objects and their factory were asked, in order.
struct Script {
  // Tests compare this list whole or by position, so it is cleared before a command whose events
  // are checked, and a new event in a recording class shifts the expected lists.
  QStringList events;
  std::shared_ptr<hostapi::QsLogin> system;  // the system object init received
  bool factoryGivesNothing = false;
  bool initFails = false;
  bool badRules = false;  // selection rules the grid control refuses
  bool orderKindFails = false;
};
// Points at the fixture's recorded_ between record() and stopRecording(), and is null otherwise.
// The recording classes use it without a null check, so their recording methods may only run while
// it is set.
Script* g_script = nullptr;

// The host's refer object of a mode, recording what the form life cycle
// asks of it around the lists (init, the conditions, the hand-back).
class RecordingRefer final : public hostapi::ReferObject {
 public:
  // The real host object does the work, so the form gets true data while the wrapper only notes
  // calls. Construction does not touch g_script, which lets the class name test build one without
  // a script.
  explicit RecordingRefer(long mode) : inner_(std::make_shared<host::refer::ReferObject>(static_cast<int>(mode))) {}
  void init(std::shared_ptr<hostapi::QsLogin> system, const QString& instanceId) override {
    g_script->system = system;
    // Noted before the scripted failure, so a failing init still appears in the events. The inner
    // object is then left uninitialised.
    g_script->events << QStringLiteral("init ") + instanceId;
    if (g_script->initFails) throw std::runtime_error("The account cannot be reached.");
    inner_->init(system, instanceId);
  }
  void ExitRefer(com::Dictionary& caller) override {
    // The count is read before the call is forwarded, so it shows the dictionary as the form
    // handed it over: "exit 0" means an empty one came back.
    g_script->events << QStringLiteral("exit %1").arg(caller.Count());
    inner_->ExitRefer(caller);
  }
  db::Connection conn() const override { return inner_->conn(); }
  std::shared_ptr<hostapi::QsLogin> moLogin() const override { return inner_->moLogin(); }
  QString Caption() const override { return inner_->Caption(); }
  QString ControlXmlString(int& mode) const override { return inner_->ControlXmlString(mode); }
  // With badRules set, the form gets an empty rules element instead of the host's rules. This
  // makes the load fail after the refer object has already been made and initialised.
  QString RulesXmlString() const override {
    return g_script->badRules ? QStringLiteral("<rules/>") : inner_->RulesXmlString();
  }
  xml::DomDocument ReferListFormat() const override { return inner_->ReferListFormat(); }
  bool IsSingleFilter() const override { return inner_->IsSingleFilter(); }
  QString ColSetKeyHead() const override { return inner_->ColSetKeyHead(); }
  QString ColSetKeyBody() const override { return inner_->ColSetKeyBody(); }
  QString ColSetKeyResult(int index) const override { return inner_->ColSetKeyResult(index); }
  QString ColSetKeyLeft() const override { return inner_->ColSetKeyLeft(); }
  QString ColSetKeyRight() const override { return inner_->ColSetKeyRight(); }
  void setColSetSqlHead(const QString& v) override { inner_->setColSetSqlHead(v); }
  void setColSetSqlBody(const QString& v) override { inner_->setColSetSqlBody(v); }
  void setColSetSqlResult(const QString& v) override { inner_->setColSetSqlResult(v); }
  QString ColSetSqlResult() const override { return inner_->ColSetSqlResult(); }
  void setColSetSqlLeft(const QString& v) override { inner_->setColSetSqlLeft(v); }
  QString ColSetSqlLeft() const override { return inner_->ColSetSqlLeft(); }
  void setColSetSqlRight(const QString& v) override { inner_->setColSetSqlRight(v); }
  QString ColSetSqlRight() const override { return inner_->ColSetSqlRight(); }
  void setColSetOrderHead(const QString& v) override { inner_->setColSetOrderHead(v); }
  void setColSetOrderBody(const QString& v) override { inner_->setColSetOrderBody(v); }
  void setColSetOrderResult(const QString& v) override { inner_->setColSetOrderResult(v); }
  void setColSetOrderLeft(const QString& v) override { inner_->setColSetOrderLeft(v); }
  void setColSetOrderRight(const QString& v) override { inner_->setColSetOrderRight(v); }
  void setWhereHead(const QString& condition) override {
    // The condition is kept exactly as passed, blanks included: " 1=2 " is recorded as "WhereHead=
    // 1=2 ".
    g_script->events << QStringLiteral("WhereHead=") + condition;
    inner_->setWhereHead(condition);
  }
  void setWhereAll(const QString& condition) override {
    g_script->events << QStringLiteral("WhereAll=") + condition;
    inner_->setWhereAll(condition);
  }
  void setWhereBody(const QString& condition) override {
    g_script->events << QStringLiteral("WhereBody=") + condition;
    inner_->setWhereBody(condition);
  }
  QString AppendCondition() const override { return inner_->AppendCondition(); }
  void setAppendCondition(const QString& v) override { inner_->setAppendCondition(v); }
  void setAppendConditionBody(const QString& v) override { inner_->setAppendConditionBody(v); }
  void setAppendCunh(const QString& v) override { inner_->setAppendCunh(v); }
  void setAppendConditionFlg(const xml::DomDocument& d) override { inner_->setAppendConditionFlg(d); }
  void setIsRed(bool v) override { inner_->setIsRed(v); }
  void setIsReqFlag(bool v) override { inner_->setIsReqFlag(v); }
  void setbIsAll(bool v) override { inner_->setbIsAll(v); }
  QString FitlerNameHead() const override { return inner_->FitlerNameHead(); }
  QString FitlerNameBody() const override { return inner_->FitlerNameBody(); }
  QString Filter(xml::DomDocument& filters) const override { return inner_->Filter(filters); }
  QString PKeyHead() const override { return inner_->PKeyHead(); }
  // The flag and the counters are references passed straight on, so whatever the inner object
  // writes to them reaches the caller.
  xml::DomDocument GetDataHead(bool& all, long size, long& count, long& page, long& rows) override {
    return inner_->GetDataHead(all, size, count, page, rows);
  }
  xml::DomDocument GetDataBody(bool all) override { return inner_->GetDataBody(all); }

 private:
  std::shared_ptr<host::refer::ReferObject> inner_;
};

class RecordingFactory final : public hostapi::ReferFactory {
 public:
  std::shared_ptr<hostapi::ReferObject> GetReferObject(long mode) override {
    // The request is noted before the mode check and the scripted empty result. A command that
    // gets nothing for mode 1 therefore still leaves "mode 1", and no init after it.
    g_script->events << QStringLiteral("mode %1").arg(mode);
    if (mode < 0 || mode > 3) throw std::invalid_argument("refer factory: mode must be 0 to 3");
    if (g_script->factoryGivesNothing) return nullptr;
    return std::make_shared<RecordingRefer>(mode);
  }
};

const QString kOrderKindFactory = QString::fromLatin1(hostapi::kOrderKindFactoryClassName);

// The host's order-kind factory, recording the kinds asked for (and failing
// when the script says so).
class RecordingOrderKindFactory final : public hostapi::OrderKindFactory {
 public:
  std::shared_ptr<hostapi::OrderKind> GetOrderKind(const QString& kind,
                                                   std::shared_ptr<hostapi::QsLogin> system) override {
    g_script->events << QStringLiteral("order kind ") + kind;
    g_script->system = system;
    if (g_script->orderKindFails) throw std::invalid_argument("The order kind is unknown to the account.");
    // The host factory is a temporary. The kind it returns is held by shared pointer and so
    // outlives it.
    return host::refer::OrderKindFactory().GetOrderKind(kind, system);
  }
};

class ReferContextTest : public EntryFixture {
 protected:
  void TearDown() override {
    // The base teardown runs first, while g_script is still set, because a recording refer object
    // that is handed its dictionary at that point writes to it. Only then are the host's factories
    // put back.
    EntryFixture::TearDown();
    stopRecording();
    orderKindFactory_.reset();
  }
  // Puts the recording factory in place of the host's.
  void record() {
    // The factory keeps no state of its own. Everything it records goes to g_script, so it does
    // not matter how many instances are created.
    factory_.emplace(kFactory, [] { return std::make_shared<RecordingFactory>(); });
    g_script = &recorded_;
  }
  // The host's factory back in place.
  void stopRecording() {
    // The order-kind factory is not touched here; TearDown() resets it. Recording refer objects
    // made earlier must not be asked to init or exit once the pointer below is null.
    factory_.reset();
    g_script = nullptr;
  }
  void run(const char* menuId) { facade_->CallFunction(QString::fromLatin1(menuId), QString(), QString(), QString()); }
  // Two codes cover all four modes, so zero means that no command of kModes has left a task
  // behind.
  int tasksLeft() { return registeredTasks(QStringLiteral("ASM0402")) + registeredTasks(QStringLiteral("ST010102")); }

  // The same for the order-kind factory (after record()).
  void recordOrderKinds() {
    // Needs g_script, which record() sets, because the order-kind factory writes its events there.
    orderKindFactory_.emplace(kOrderKindFactory, [] { return std::make_shared<RecordingOrderKindFactory>(); });
  }

  // Declared before the two registrations so that it is destroyed after them.
  Script recorded_;
  // The recording factories in the host's place while they are set.
  std::optional<com::ScopedClass> factory_;
  std::optional<com::ScopedClass> orderKindFactory_;
};

// Each command asks the host's order-kind factory for its mode's order kind,
// with the session's system object, before the refer object is made; a
// factory that refuses shows why and opens nothing.
TEST_F(ReferContextTest, EachCommandAsksTheOrderKindFactoryForItsKindBeforeTheReferObject) {
  record();
  recordOrderKinds();
  // Indexed by mode: even modes ask for scdd, odd ones for wwdd. Mode 2, for example, must record
  // "order kind scdd" and then "mode 2".
  const char* kinds[] = {"scdd", "wwdd", "scdd", "wwdd"};
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.menuId);
    recorded_.events.clear();
    run(c.menuId);
    ASSERT_NE(openReferForm(), nullptr);
    ASSERT_GE(recorded_.events.size(), 2);
    // Only the first two events matter here. The init and WhereHead events that follow are checked
    // in a later test.
    EXPECT_EQ(recorded_.events.mid(0, 2), QStringList({QStringLiteral("order kind ") + QLatin1String(kinds[c.mode]),
                                                       QStringLiteral("mode %1").arg(c.mode)}));
    EXPECT_EQ(recorded_.system, session().g_oSys);
    closeReferForm();
  }
  // The last command of the loop left its refer object in the session, so the null check below
  // also shows that a failing command drops the earlier one.
  recorded_.orderKindFails = true;
  recorded_.events.clear();
  run("ST02110301");
  EXPECT_EQ(openReferForm(), nullptr);
  EXPECT_EQ(recorded_.events, QStringList{QStringLiteral("order kind scdd")}) << "no refer object was made";
  ASSERT_FALSE(script_.calls().empty());
  EXPECT_EQ(script_.calls().back().prompt, QStringLiteral("The order kind is unknown to the account."));
  EXPECT_EQ(session().g_oRefer, nullptr);
  EXPECT_EQ(tasksLeft(), 0);
}

TEST(OrderKindFactory, KnowsTheOrderKindsOfTheModesAndRefusesOthers) {
  host::refer::OrderKindFactory factory;
  const auto system = std::make_shared<host::QsLogin>();
  struct Case {
    const char* asked;
    const char* kind;
    int mode;  // whose head view the kind's orders are listed in
  };
  // The second case asks in upper case and expects the lower-case kind back, so the lookup ignores
  // case and the result is normalised.
  for (const Case& c : {Case{"scdd", "scdd", 0}, Case{"WWDD", "wwdd", 1}}) {
    SCOPED_TRACE(c.asked);
    const auto kind = factory.GetOrderKind(QString::fromLatin1(c.asked), system);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->Kind(), QLatin1String(c.kind));
    EXPECT_FALSE(kind->Caption().isEmpty());
    EXPECT_EQ(kind->HeadView(), host::refer::modeInfo(c.mode).headView);
  }
  // Each call has one bad argument: first an unknown kind with a valid system object, then a known
  // kind with none. So each check must refuse by itself.
  EXPECT_THROW(factory.GetOrderKind(QStringLiteral("xsdd"), system), std::invalid_argument);
  EXPECT_THROW(factory.GetOrderKind(QStringLiteral("scdd"), nullptr), std::invalid_argument);
}

TEST_F(ReferContextTest, EachCommandOpensTheFormOnTheHostsReferObjectOfItsModeWhichOutlivesTheForm) {
  // Holding the earlier object keeps it alive, so the next one cannot reuse its address and
  // compare equal by chance.
  std::shared_ptr<hostapi::ReferObject> previous;
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.menuId);
    // A dictionary left from an earlier command is not carried over.
    session().g_dicCaller.Add(QStringLiteral("stale"), 1);
    run(c.menuId);
    EXPECT_TRUE(script_.calls().empty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(openReferForm(), nullptr);
    EXPECT_EQ(openReferForm()->state().iMode, c.mode);
    ASSERT_NE(session().g_oRefer, nullptr);
    EXPECT_NE(session().g_oRefer, previous) << "each command makes a refer object of its own";
    // A raw pointer that is still read after the form closes. This relies on the session keeping
    // the object past the unload.
    const auto* refer = dynamic_cast<const host::refer::ReferObject*>(session().g_oRefer.get());
    ASSERT_NE(refer, nullptr);
    EXPECT_EQ(refer->mode(), c.mode);
    // The session holds the type name in lower case, while ClassName() returns "ReferObject" with
    // its capitals.
    EXPECT_EQ(session().g_sReferType, QStringLiteral("referobject"));
    EXPECT_EQ(session().g_dicCaller.Count(), 0);
    ASSERT_NE(session().g_oSys, nullptr);
    EXPECT_EQ(refer->moLogin(), session().g_oSys) << "initialised with the session's system object";
    EXPECT_EQ(refer->conn().State(), db::adStateOpen) << "the open form works on the refer connection";
    EXPECT_EQ(registeredTasks(QString::fromLatin1(c.taskCode)), 1);
    closeReferForm();
    EXPECT_EQ(refer->conn().State(), db::adStateClosed) << "the unload gives the refer object its dictionary back";
    EXPECT_EQ(session().g_oRefer.get(), refer) << "the refer object stays until the next command";
    EXPECT_EQ(tasksLeft(), 0);
    previous = session().g_oRefer;
  }
}

TEST_F(ReferContextTest, TheReferObjectIsMadeInitialisedAndSetToNoHeadsThenGetsItsDictionaryBackAtTheUnload) {
  // The order-kind factory is not recorded here, so the events start with the mode.
  record();
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.menuId);
    recorded_.events.clear();
    run(c.menuId);
    ASSERT_FALSE(session().g_sInstanceId.isEmpty());
    ASSERT_NE(openReferForm(), nullptr);
    // The false condition " 1=2 " comes after init and matches no row, so the form opens with no
    // heads listed.
    EXPECT_EQ(recorded_.events,
              QStringList({QStringLiteral("mode %1").arg(c.mode), QStringLiteral("init ") + session().g_sInstanceId,
                           QStringLiteral("WhereHead= 1=2 ")}));
    closeReferForm();
    // Skips the three events checked above. The unload must add exactly one, with an empty
    // dictionary.
    EXPECT_EQ(recorded_.events.mid(3), QStringList({QStringLiteral("exit 0")}));
    EXPECT_EQ(recorded_.system, session().g_oSys);
    EXPECT_NE(dynamic_cast<RecordingRefer*>(session().g_oRefer.get()), nullptr);
    EXPECT_EQ(session().g_sReferType, QStringLiteral("recordingrefer"));
    EXPECT_TRUE(script_.calls().empty());
    EXPECT_EQ(tasksLeft(), 0);
  }
}

TEST_F(ReferContextTest, AFormThatCannotLoadShowsWhyEndsItsTaskAndGivesTheDictionaryBack) {
  record();
  recorded_.badRules = true;
  run("ST02110301");
  EXPECT_EQ(openReferForm(), nullptr);
  ASSERT_EQ(script_.calls().size(), 1u);
  EXPECT_EQ(script_.calls().back().style, 0);
  EXPECT_FALSE(issuedesk::isReferFormLoaded());
  ASSERT_FALSE(recorded_.events.isEmpty());
  // The refer object was already initialised when the load failed, so it must still be given its
  // dictionary, as at a normal unload.
  EXPECT_EQ(recorded_.events.back(), QStringLiteral("exit 0"));
  EXPECT_EQ(tasksLeft(), 0);
  // The next command opens the form.
  recorded_.badRules = false;
  run("ST02110301");
  EXPECT_NE(openReferForm(), nullptr);
  // The count is still the one message of the failed load, so the second command showed nothing.
  EXPECT_EQ(script_.calls().size(), 1u);
}

TEST_F(ReferContextTest, ARefusedSecondFormLeavesTheOpenFormsReferContext) {
  record();
  run("ST02110302");
  const auto open = session().g_oRefer;
  ASSERT_NE(open, nullptr);
  ASSERT_NE(openReferForm(), nullptr);
  // Cleared once the first form is open, so an empty list afterwards proves that the second
  // command was refused before the refer factory was asked.
  recorded_.events.clear();
  run("ST02110303");
  EXPECT_EQ(script_.messages().back(), kSecondForm);
  EXPECT_TRUE(recorded_.events.isEmpty()) << recorded_.events.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(session().g_oRefer, open);
  EXPECT_EQ(session().g_sReferType, QStringLiteral("recordingrefer"));
  // The two commands use different task codes, so the counts tell them apart: the open form keeps
  // its task and the refused command leaves none.
  EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")), 1);
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 0);
}

TEST_F(ReferContextTest, AReferObjectThatCannotBeMadeShowsTheErrorAndLeavesNoTaskNorReferObject) {
  struct Failure {
    const char* name;
    // Null stands for the case with no factory registered at all, where nothing can be recorded
    // and the events are not compared.
    void (*arrange)(Script&);
    const char* description;  // the text shown; empty: whatever the registry says, not empty
    QStringList events;       // what the refer object saw (recording factory only)
  };
  const Failure failures[] = {
      {"no refer factory", nullptr, "", {}},
      {"the factory gives nothing",
       [](Script& s) { s.factoryGivesNothing = true; },
       "The refer factory gave no refer object.",
       {QStringLiteral("mode 1")}},
      {"init fails",
       [](Script& s) { s.initFails = true; },
       "The account cannot be reached.",
       // what init may have opened is given back
       {QStringLiteral("mode 1"), QStringLiteral("init "), QStringLiteral("exit 0")}},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    // Each case starts from a new facade and login.
    facade_ = com::create<issuedesk::clsProductFacade>(kEntry);
    ASSERT_TRUE(facade_->Login(login_));
    stopRecording();
    // A good command first: its refer object must not outlive the failure.
    run("ST02110301");
    ASSERT_NE(session().g_oRefer, nullptr);
    closeReferForm();
    if (f.arrange) {
      record();
      // Clears the flags and events of the previous case. The object is assigned in place, so
      // g_script stays valid.
      recorded_ = Script();
      f.arrange(recorded_);
    } else {
      factory_.emplace(kFactory);  // no factory at all
    }
    // Messages add up over the cases, so the check is for exactly one more than before.
    const size_t before = script_.calls().size();
    run("ST02110302");
    ASSERT_EQ(script_.calls().size(), before + 1);
    const auto& shown = script_.calls().back();
    EXPECT_EQ(shown.style, 0);
    EXPECT_EQ(shown.title, QString::fromUtf16(issuedesk::kMessageTitle));
    // The registry's own wording is not fixed here; the text only has to name the missing class,
    // in either case.
    if (*f.description) {
      EXPECT_EQ(shown.prompt, QString::fromUtf8(f.description));
    } else {
      EXPECT_TRUE(shown.prompt.contains(kFactory, Qt::CaseInsensitive)) << shown.prompt.toStdString();
    }
    EXPECT_NE(shown.prompt, kSecondForm);
    EXPECT_EQ(openReferForm(), nullptr);
    if (f.arrange) {
      QStringList expected = f.events;
      // The instance id is known only at run time, so it is appended to the "init " entry. The
      // list with the single event "mode 1" never reached init and is left alone.
      if (expected.size() > 1) expected[1] += session().g_sInstanceId;
      EXPECT_EQ(recorded_.events, expected);
    }
    EXPECT_EQ(session().g_oRefer, nullptr);
    EXPECT_TRUE(session().g_sReferType.isEmpty());
    EXPECT_EQ(session().g_dicCaller.Count(), 0);
    EXPECT_EQ(tasksLeft(), 0) << "the task begun for the command is ended";
    // The host's factory back in place, the next command works again.
    stopRecording();
    const size_t shownBefore = script_.calls().size();
    run("ST02110303");
    EXPECT_EQ(script_.calls().size(), shownBefore);
    EXPECT_NE(openReferForm(), nullptr);
    EXPECT_NE(session().g_oRefer, nullptr);
    closeReferForm();
  }
}

// The three types sit in different namespaces, one of them unnamed, and only the last part of the
// name may remain, with its capitals kept.
TEST(ReferClassName, IsTheTypesOwnNameWithoutNamespaces) {
  EXPECT_EQ(issuedesk::ClassName(RecordingRefer(0)), QStringLiteral("RecordingRefer"));
  EXPECT_EQ(issuedesk::ClassName(host::refer::ReferObject(2)), QStringLiteral("ReferObject"));
  EXPECT_EQ(issuedesk::ClassName(com::Dictionary()), QStringLiteral("Dictionary"));
}

}  // namespace
}  // namespace issuedesktest
