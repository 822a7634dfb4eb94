// Two hook objects of each class in one process, called for two callers
// (other users, login dates and languages), side by side and after each
// other: each decision carries its own caller's name and date, and a call
// refused before it has made its login speaks the default language, never
// that of a call the other object served before it.

#include "hook_fixture.h"

#include "flowgate/cls_work_flow_srv.h"
#include "flowgate/cls_work_flow_srv_auto.h"

#include "common/module/language.h"
#include "host/services/account/account_admin.h"
#include "host/services/account/login.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"

#include <functional>

namespace flowgatetest {
namespace {

using host::workflow::Engine;
using host::workflow::HookAnswer;

// A second approver beside "demo": the clerk may not decide.
const QString kApprover = QStringLiteral("approver");

void addApprover() {
  db::Connection conn;
  conn.Open(demoConnectionText());
  db::Recordset known = db::openText(conn, QStringLiteral("select count(*) from KoSystem..Ua_User where cUser_Id = @u"),
                                     {{QStringLiteral("@u"), kApprover}});
  if (known.Fields(0).Value().toInt() > 0) return;
  host::admin::UserSpec approver;
  approver.id = kApprover;
  approver.name = QStringLiteral("审批员");
  host::admin::addUser(conn, approver, QStringLiteral("001"));
  host::admin::grantRight(conn, QStringLiteral("001"), kApprover, QLatin1String(host::workflow::kApprovalRight));
}

std::shared_ptr<hostapi::VelaLogin> logIn(const QString& user, const QString& date, const QString& language) {
  QString error;
  auto login = host::ClientLogin::logIn(demoConnectionText(), user, QString(), date, language, &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

// A caller: his login and the engine that calls on his behalf.
struct Caller {
  std::shared_ptr<hostapi::VelaLogin> login;
  std::unique_ptr<Engine> engine;
  Caller(const QString& user, const QString& date, const QString& language)
      : login(logIn(user, date, language)), engine(std::make_unique<Engine>(demoConnectionText(), login)) {}
};

// One hook class as the tests drive it: an approval through the engine, on
// the object given, and a call whose key data names no whole voucher id,
// made on the object directly, which answers its refusal's text.
struct HookClass {
  const char* name;
  const char16_t* className;
  std::function<std::shared_ptr<com::Object>()> make;
  std::function<HookAnswer(Engine&, const Voucher&)> approve;
  std::function<QString(com::Object&, const QString& keyData)> refuse;
  const char* type;      // the voucher type approved
  const char* approver;  // the column the approval writes the caller's name to
  const char* date;      // and its date to
};

const HookClass kClasses[] = {
    {"decision hooks", flowgate::kWorkFlowSrvClassName, [] { return std::make_shared<flowgate::clsWorkFlowSrv>(); },
     [](Engine& e, const Voucher& v) { return e.decide(v.type, v.id, QStringLiteral("Agree")); },
     [](com::Object& hooks, const QString& keyData) {
       QString keys = keyData, action = QStringLiteral("Action=Agree"), biz, err;
       std::shared_ptr<hostapi::WorkflowCallContext> none;
       EXPECT_FALSE(dynamic_cast<hostapi::WorkflowHooks&>(hooks).DoAudition(keys, action, biz, none, err));
       return err;
     },
     "17", "cverfier", "cHandleDate"},
    {"automatic verification", flowgate::kWorkFlowSrvAutoClassName,
     [] { return std::make_shared<flowgate::clsWorkFlowSrvAuto>(); },
     [](Engine& e, const Voucher& v) { return e.verify(v.type, v.id, QStringLiteral("1")); },
     [](com::Object& hooks, const QString& keyData) {
       QString keys = keyData, action = QStringLiteral("1");
       std::shared_ptr<hostapi::WorkflowCallContext> none;
       try {
         dynamic_cast<hostapi::WorkflowAutoHooks&>(hooks).Verify(none, action, keys);
       } catch (const hostapi::HookError& e) {
         return e.message();
       }
       ADD_FAILURE() << "the call was not refused";
       return QString();
     },
     "sa18", "CHandler", "cHandleDate"},
};

class FlowgateTwoEntries : public HookFixture {
 protected:
  void SetUp() override {
    HookFixture::SetUp();
    addApprover();
  }

  // Key data naming the voucher type of the cases and no whole voucher id.
  static QString badKeyData() {
    auto keys = com::create<hostapi::KeySet>(QString::fromUtf16(hostapi::kKeySetClassName));
    keys->SetValue(QStringLiteral("VoucherId"), QStringLiteral("x1"));
    keys->SetValue(QStringLiteral("VoucherType"), QStringLiteral("17"));
    return keys->Text();
  }
  static QString badIdText(const QString& language) {
    return hostapi::textService()
        .GetResString(QStringLiteral("Wareside.Flowgate.BadVoucherId"), language)
        .arg(QStringLiteral("x1"));
  }
  QStringList decided(const HookClass& c, const Voucher& v) {
    return headColumns(conn_, v.type, v.id, {QLatin1String(c.approver), QLatin1String(c.date)});
  }
  static QStringList decision(const HookClass& c, const QString& name, const char* date) {
    return {QLatin1String(c.approver) + QLatin1Char('=') + name,
            QLatin1String(c.date) + QLatin1Char('=') + QLatin1String(date)};
  }
};

TEST_F(FlowgateTwoEntries, EachObjectServesItsOwnCallerSideBySideAndAfterEachOther) {
  Caller first(QStringLiteral("demo"), QStringLiteral("2024-06-03"), QStringLiteral("en-us"));
  Caller second(kApprover, QStringLiteral("2024-06-05"), QStringLiteral("zh-tw"));
  const QString firstName = first.login->cUserName();
  ASSERT_NE(firstName, QStringLiteral("审批员"));
  const QString untouched = badIdText(modsvc::defaultLanguage());
  ASSERT_NE(untouched, badIdText(QStringLiteral("en-us")));
  ASSERT_NE(untouched, badIdText(QStringLiteral("zh-tw")));
  int id = 9950;
  for (const HookClass& c : kClasses) {
    SCOPED_TRACE(c.name);
    const QString className = QString::fromUtf16(c.className);
    std::shared_ptr<com::Object> one = c.make();
    std::shared_ptr<com::Object> other = c.make();
    const auto approveOn = [&](const std::shared_ptr<com::Object>& hooks, Caller& caller, const Voucher& v) {
      com::ScopedClass only(className, [hooks] { return hooks; });
      const HookAnswer a = c.approve(*caller.engine, v);
      EXPECT_TRUE(a.ok) << a.errMsg.toStdString();
    };
    const QString type = QString::fromLatin1(c.type);
    const Voucher v1{type, ++id, 1, 0, true}, v2{type, ++id, 1, 0, true}, v3{type, ++id, 1, 0, true};
    for (const Voucher& v : {v1, v2, v3}) writeVoucher(conn_, v);

    // Side by side: each object serves its caller, and a refusal before any
    // login is not in the language of the other object's caller.
    approveOn(one, first, v1);
    EXPECT_EQ(c.refuse(*other, badKeyData()), untouched);
    approveOn(other, second, v2);
    EXPECT_EQ(c.refuse(*one, badKeyData()), untouched);
    EXPECT_EQ(decided(c, v1), decision(c, firstName, "2024-06-03"));
    EXPECT_EQ(decided(c, v2), decision(c, QStringLiteral("审批员"), "2024-06-05"));

    // After each other: the first object gone, the second serves the first
    // caller, and a new one after it knows nothing of either.
    one.reset();
    approveOn(other, first, v3);
    EXPECT_EQ(decided(c, v3), decision(c, firstName, "2024-06-03"));
    other.reset();
    std::shared_ptr<com::Object> next = c.make();
    EXPECT_EQ(c.refuse(*next, badKeyData()), untouched);
  }
}

}  // namespace
}  // namespace flowgatetest
