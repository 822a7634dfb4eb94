#include "demo_environment.h"

#include "account_engine.h"
#include "demo_account.h"

#include "host/demo/demo_data.h"
#include "host/services/account/account.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace testsupport {
namespace {

QTemporaryDir* g_dir = nullptr;
QString g_path;  // the account of the running test; empty until it asks
int g_made = 0;  // the accounts made, each in a folder of its own

// Each account in a folder of its own under the same file name (an account
// registers its file's name); empty, with a failure added, when it cannot
// be made.
QString makeAccount() {
  if (g_dir == nullptr || accountServerMissing()) return QString();
  const QString folder = g_dir->filePath(QStringLiteral("account-%1").arg(++g_made));
  QString error;
  const QString path = QDir().mkpath(folder) ? newDemoAccount(folder, QStringLiteral("demo.wsa"), &error) : QString();
  if (path.isEmpty()) ADD_FAILURE() << "demo account: " << error.toStdString();
  return path;
}

// The account of the test that ended goes with its folder; on PostgreSQL
// its database is dropped.
void removeTestAccount() {
  if (g_path.isEmpty()) return;
  if (onPostgres())
    removeAccount(g_path);
  else
    QFileInfo(g_path).dir().removeRecursively();
  g_path.clear();
}

// Each test starts without an account and gets a fresh copy of the template
// when it asks: what an earlier test wrote is never there, whatever order
// the tests run in. An account asked for outside a test (a suite's set-up)
// is not handed on to the tests.
class FreshAccountPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { removeTestAccount(); }
  void OnTestEnd(const ::testing::TestInfo&) override { removeTestAccount(); }
};

}  // namespace

DemoEnvironment::DemoEnvironment(const char* programName, std::function<void()> registerClasses)
    : programName_(programName), registerClasses_(std::move(registerClasses)) {}

void DemoEnvironment::SetUp() {
  argv_[0] = const_cast<char*>(programName_);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  g_dir = new QTemporaryDir;
  ASSERT_TRUE(g_dir->isValid());
  qputenv("WARESIDE_CONFIG_DIR", g_dir->filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("WARESIDE_DATA_DIR", g_dir->filePath(QStringLiteral("data")).toLocal8Bit());
  app_ = new QApplication(argc_, argv_);
  if (registerClasses_) registerClasses_();
  if (accountServerMissing()) GTEST_SKIP() << "WARESIDE_PG is not set: no PostgreSQL server for the accounts";
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshAccountPerTest);
}

void DemoEnvironment::TearDown() {
  delete app_;
  app_ = nullptr;
  delete g_dir;
  g_dir = nullptr;
}

QString DemoEnvironment::path() {
  if (g_path.isEmpty()) g_path = makeAccount();
  return g_path;
}
QString DemoEnvironment::folder() { return g_dir != nullptr ? g_dir->path() : QString(); }
QString DemoEnvironment::connectionText() {
  const QString account = path();
  return account.isEmpty() ? QString() : accountConnectionText(account);
}

}  // namespace testsupport
