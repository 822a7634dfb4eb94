#include "demo_account.h"

#include "account_engine.h"

#include "host/demo/demo_data.h"
#include "host/services/account/account.h"
#include "wareside/registration.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace testsupport {

bool makeDemoAccount(const QString& target, QString* error) {
  // The program's demo: its registration's builders, whatever classes the
  // binary registers.
  host::registerDemos();
  // The tests read the demo on a day of their own: the demo is dated around
  // June 1st, whatever day they run.
  host::DemoOptions options;
  options.today = QDate(QDate::currentDate().year(), 6, 1);
  return host::createDemoAccount(target, options, error);
}

// Written by the build whenever one of the program's libraries is built anew.
extern const char kDemoTemplateStamp[];

QString newDemoAccount(const QString& folder, const QString& name, QString* error) {
  // What the components register with their demo is there whether this
  // process makes the template or copies one; and what they offer the
  // host's windows (the portal's menu, the forms' toolbar data) is there for
  // the windows the tests open on the account, as in the program.
  host::registerDemos();
  host::registerOffers();
  return newSharedAccount(folder, name, QStringLiteral("demo"), QString::fromLatin1(kDemoTemplateStamp),
                          &makeDemoAccount, error);
}

namespace {

// The running test's account: made when the test first asks, removed when
// it ends. Each is the same file in a folder of its own (an account
// registers its file's name, and the template is made per name).
struct TestAccount {
  QString target, text;
};
TestAccount g_account;
int g_made = 0;

void removeTestAccount() {
  if (g_account.target.isEmpty()) return;
  if (onPostgres())
    removeAccount(g_account.target);
  else
    QFileInfo(g_account.target).dir().removeRecursively();
  g_account = {};
}

// Each test starts without an account, so that none sees what another
// wrote, whatever order they run in; one asked for outside a test (a
// suite's set-up) is not handed on to the tests.
class AccountPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { removeTestAccount(); }
  void OnTestEnd(const ::testing::TestInfo&) override { removeTestAccount(); }
};

}  // namespace

QString demoAccount() {
  static QTemporaryDir dir;
  static const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AccountPerTest);
    return true;
  }();
  (void)listening;
  if (!g_account.text.isEmpty() || accountServerMissing()) return g_account.text;
  const QString folder = dir.filePath(QStringLiteral("account-%1").arg(++g_made));
  QString error;
  const QString target = QDir().mkpath(folder) ? newDemoAccount(folder, QStringLiteral("demo.wsa"), &error) : QString();
  if (target.isEmpty()) {
    ADD_FAILURE() << "demo account: " << error.toStdString();
    return QString();
  }
  g_account = {target, accountConnectionText(target)};
  return g_account.text;
}

}  // namespace testsupport
