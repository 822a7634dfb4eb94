// Two kitting entries in one process, each logged in as another clerk on
// another login date: each entry's runs read its own login, date, language
// and choices, whether the runs go side by side or one after the other.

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
#include "kitwatch/session.h"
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
    auto entry = std::make_shared<kitwatch::clsInterface>();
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

}  // namespace
}  // namespace kittest
