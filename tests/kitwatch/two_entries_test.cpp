// Two kitting entries in one process, each logged in as another clerk on
// another login date: each entry's runs read its own login, date, language
// and choices, and reach their own result view and shortage commands,
// whether the runs go side by side or one after the other.

#include "host/services/account/login.h"
#include "host/services/account/register.h"
#include "host/services/core/host_helper_service.h"
#include "host/services/core/service_classes.h"
#include "host/services/core/text_service.h"
#include "host/services/voucher/voucher_objects.h"
#include "host/services/voucherco/register.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "kitwatch/cls_interface.h"
#include "kitwatch/registration.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "kitwatch/view_seams.h"
#include "platform/com/object.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kittest {
namespace {

// The portal's business object as an entry sees it: the clerk's login.
class ClerkBusiness final : public hostapi::Business {
 public:
  explicit ClerkBusiness(std::shared_ptr<hostapi::VelaLogin> login) : login_(std::move(login)) {}
  std::shared_ptr<hostapi::VelaLogin> GetVBclsLogin() override { return login_; }
  QWidget* GetActiveForm() override { return nullptr; }
  bool ShowForm(QWidget*, const QString&, const QString&, bool) override { return false; }

 private:
  std::shared_ptr<hostapi::VelaLogin> login_;
};

// What one run of an entry read from its session when its selection came up.
struct Seen {
  QString user, date, language, orderKindName, choiceBefore, systemUser;
};

struct Clerk {
  const char* user;
  const char* password;
  const char* date;
  const char* language;
};

const Clerk kDemo{"demo", "", "2026-06-01", "zh-cn"};
const Clerk kClerk{"clerk", "clerk", "2026-06-05", "en-us"};

class KitTwoEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
    hostapi::setHostHelperProvider([]() -> hostapi::HostHelper& { return host::hostHelper(); });
    host::registerAccountClasses();
    host::registerVoucherCOClass();
    host::registerVoucherClasses();
    host::registerServiceClasses();
    kitwatch::registerClasses();
    ASSERT_FALSE(testsupport::demoAccount().isEmpty());
  }

  // An entry logged in as `clerk`, its selection recording each run into
  // `runs` and leaving its own choice in the session.
  std::shared_ptr<kitwatch::clsInterface> entryOf(const Clerk& clerk, std::vector<Seen>& runs,
                                                  std::function<void()> during = {}) {
    QString why;
    auto login =
        host::Login::logIn(testsupport::demoAccount(), QLatin1String(clerk.user), QLatin1String(clerk.password),
                           QLatin1String(clerk.date), QLatin1String(clerk.language), &why);
    EXPECT_NE(login, nullptr) << why.toStdString();
    if (!login) return nullptr;
    logins_.push_back(login);
    // As the portal makes it: by class name.
    auto entry = com::create<kitwatch::clsInterface>(QString::fromUtf16(kitwatch::kEntryClassName));
    entry->setBusiness(std::make_shared<ClerkBusiness>(login));
    EXPECT_TRUE(entry->Login());
    kitwatch::Session& s = entry->session();
    s.messageSink = [this, user = QLatin1String(clerk.user)](const QString& m) { messages_ << user + ": " + m; };
    s.selectionRunner = [&s, &runs, during = std::move(during)] {
      Seen seen;
      seen.user = s.g_Login ? s.g_Login->cUserId() : QString();
      seen.date = s.g_Login ? s.g_Login->CurDate() : QString();
      seen.language = s.g_sLanguage;
      seen.orderKindName = s.g_sOrderTypeName;
      seen.choiceBefore = s.g_sFilterWhere;
      seen.systemUser = s.g_SysLogin && s.g_SysLogin->OldLogin() ? s.g_SysLogin->OldLogin()->cUserId() : QString();
      s.g_sFilterWhere = QStringLiteral("chosen by ") + seen.user;
      runs.push_back(seen);
      if (during) during();
    };
    return entry;
  }

  static void run(kitwatch::clsInterface& entry) {
    entry.CallFunction(QStringLiteral("ST040599"), QString(), QStringLiteral("ST040599"), QString());
  }

  static QString kindName(const char* language) {
    return host::textService().GetResString(QStringLiteral("Vela.Rb.Zr_Kitwatch.Res140"), QLatin1String(language));
  }

  void TearDown() override {
    for (const auto& login : logins_) login->LogOff();
  }

  std::vector<std::shared_ptr<host::ClientLogin>> logins_;
  QStringList messages_;
};

// `kindName`: the order kind's name the run starts with, in the clerk's
// language from the entry's first run on.
void expectOwn(const Seen& seen, const Clerk& clerk, const QString& choiceBefore, const QString& kindName) {
  EXPECT_EQ(seen.user, QLatin1String(clerk.user));
  EXPECT_EQ(seen.systemUser, QLatin1String(clerk.user));
  EXPECT_EQ(seen.date, QLatin1String(clerk.date));
  EXPECT_EQ(seen.language, QLatin1String(clerk.language));
  EXPECT_EQ(seen.orderKindName, kindName);
  EXPECT_EQ(seen.choiceBefore, choiceBefore);
}

TEST_F(KitTwoEntries, EachEntryRunsOnItsOwnClerksSessionSideBySideAndAfterEachOther) {
  ASSERT_NE(kindName("zh-cn"), kindName("en-us"));
  std::vector<Seen> demoRuns, clerkRuns;
  std::shared_ptr<kitwatch::clsInterface> clerk = entryOf(kClerk, clerkRuns);
  ASSERT_NE(clerk, nullptr);
  // Side by side: the clerk's entry runs while the demo user's selection is open.
  std::shared_ptr<kitwatch::clsInterface> demo = entryOf(kDemo, demoRuns, [&] {
    if (clerkRuns.empty() && demoRuns.size() == 1) run(*clerk);
  });
  ASSERT_NE(demo, nullptr);
  run(*demo);
  ASSERT_EQ(demoRuns.size(), 1u) << messages_.join('\n').toStdString();
  ASSERT_EQ(clerkRuns.size(), 1u) << messages_.join('\n').toStdString();
  expectOwn(demoRuns[0], kDemo, QString(), kindName("zh-cn"));
  expectOwn(clerkRuns[0], kClerk, QString(), kindName("en-us"));
  EXPECT_EQ(demo->session().g_sFilterWhere, QStringLiteral("chosen by demo"));

  // After each other: each finds its own choice of the run before, not the other's.
  run(*clerk);
  run(*demo);
  ASSERT_EQ(demoRuns.size(), 2u) << messages_.join('\n').toStdString();
  ASSERT_EQ(clerkRuns.size(), 2u) << messages_.join('\n').toStdString();
  expectOwn(clerkRuns[1], kClerk, QStringLiteral("chosen by clerk"), kindName("en-us"));
  expectOwn(demoRuns[1], kDemo, QStringLiteral("chosen by demo"), kindName("zh-cn"));
  EXPECT_NE(&demo->session(), &clerk->session());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

// A view or shortage commands an entry's run plugs into its own session, as
// a test or another window of the entry may: each says whose it is.
class OwnView final : public kitwatch::KitResultView {
 public:
  explicit OwnView(QString owner) : owner(std::move(owner)) {}
  QWidget* Widget() override { return nullptr; }
  void ExitForm(int&, int&) override {}
  void SetCountCaptions(const QString&, const QString&) override {}
  void GETBOMID(const QString&) override {}
  const QString owner;
};

class OwnCommands final : public kitwatch::ShortageCommands {
 public:
  explicit OwnCommands(QString owner) : owner_(std::move(owner)) {}
  bool MakeReservation(kitwatch::Session&, const kitwatch::ShortageLists&, short&, QString& sErr) override {
    sErr = owner_;
    return false;
  }
  void CreatePurchaseDoc(kitwatch::Session&, const kitwatch::ShortageLists&, short&) override {}

 private:
  QString owner_;
};

// A list of the view with its header rows only: nothing ticked.
class NoRows final : public kitwatch::ViewListCells {
 public:
  explicit NoRows(int rows) : rows_(rows) {}
  int Rows() const override { return rows_; }
  QString TextMatrix(int, const QString&) const override { return {}; }

 private:
  int rows_;
};

// What one run reached through its session's seams.
struct Reached {
  QString loginBefore;  // the user the program's new commands held before their call
  QString loginAfter;   // and after it
  QString view;         // whose view the seams made, once the entry plugged its own
  QString commands;     // whose commands
};

// One run's use of the seams of `s`: the program's commands of one call,
// refused (nothing ticked); then the entry's own view and commands plugged
// in, `meanwhile` run, and both reached; then the program's put back.
Reached reach(kitwatch::Session& s, const QString& owner, std::vector<std::unique_ptr<OwnView>>& views,
              const std::function<void()>& meanwhile) {
  Reached r;
  const NoRows products(1), components(2);
  const kitwatch::ShortageLists lists{products, components};
  short kind = kitwatch::kReserveSalesOrExport;
  const auto userOf = [](kitwatch::KitShortageCommands& c) {
    const auto login = c.reserv().Login();
    return login && login->OldLogin() ? login->OldLogin()->cUserId() : QString();
  };
  std::unique_ptr<kitwatch::ShortageCommands> program = kitwatch::NewShortageCommands(s);
  auto* kit = dynamic_cast<kitwatch::KitShortageCommands*>(program.get());
  EXPECT_NE(kit, nullptr) << "an entry's session holds the program's commands";
  if (kit) {
    r.loginBefore = userOf(*kit);
    QString why;
    EXPECT_FALSE(kit->MakeReservation(s, lists, kind, why));
    r.loginAfter = userOf(*kit);
  }
  s.resultViewFactory = [owner, &views](kitwatch::Session&) {
    views.push_back(std::make_unique<OwnView>(owner));
    return views.back().get();
  };
  s.shortageCommandsFactory = [owner] { return std::make_unique<OwnCommands>(owner); };
  if (meanwhile) meanwhile();
  if (auto* view = dynamic_cast<OwnView*>(kitwatch::NewResultView(s))) r.view = view->owner;
  if (auto commands = kitwatch::NewShortageCommands(s)) commands->MakeReservation(s, lists, kind, r.commands);
  s.resultViewFactory = kitwatch::OpenResultView;
  s.shortageCommandsFactory = kitwatch::NewKitShortageCommands;
  return r;
}

TEST_F(KitTwoEntries, EachEntryReachesItsOwnViewAndShortageCommandsSideBySideAndAfterEachOther) {
  std::vector<Seen> demoRuns, clerkRuns;
  std::vector<Reached> demoReached, clerkReached;
  std::vector<std::unique_ptr<OwnView>> views;
  std::shared_ptr<kitwatch::clsInterface> clerk, demo;
  clerk = entryOf(kClerk, clerkRuns,
                  [&] { clerkReached.push_back(reach(clerk->session(), QStringLiteral("clerk"), views, {})); });
  ASSERT_NE(clerk, nullptr);
  // Side by side: the clerk's entry runs while the demo user's run has its
  // own view and commands plugged in.
  demo = entryOf(kDemo, demoRuns, [&] {
    const bool first = demoReached.empty();
    demoReached.push_back(reach(demo->session(), QStringLiteral("demo"), views, [&] {
      if (first) run(*clerk);
    }));
  });
  ASSERT_NE(demo, nullptr);
  run(*demo);
  ASSERT_EQ(clerkReached.size(), 1u) << messages_.join('\n').toStdString();
  // After each other.
  run(*clerk);
  run(*demo);
  ASSERT_EQ(demoReached.size(), 2u) << messages_.join('\n').toStdString();
  ASSERT_EQ(clerkReached.size(), 2u) << messages_.join('\n').toStdString();
  for (const auto& [reached, user] :
       {std::pair{&demoReached, QStringLiteral("demo")}, std::pair{&clerkReached, QStringLiteral("clerk")}}) {
    for (const Reached& r : *reached) {
      SCOPED_TRACE(user.toStdString());
      EXPECT_EQ(r.loginBefore, QString()) << "commands made for the call, holding no earlier caller's login";
      EXPECT_EQ(r.loginAfter, user);
      EXPECT_EQ(r.view, user);
      EXPECT_EQ(r.commands, user);
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

}  // namespace
}  // namespace kittest
