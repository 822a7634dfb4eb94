#include "demo_environment.h"

#include "account_engine.h"
#include "demo_account.h"

#include "host/account/account.h"
#include "host/demo/demo_data.h"

#include <QApplication>
#include <QTemporaryDir>

namespace testsupport {
namespace {

QTemporaryDir* g_dir = nullptr;
QString g_path;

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
  QString error;
  g_path = newAccount(g_dir->path(), QStringLiteral("demo.wsa"), QStringLiteral("demo"), &makeDemoAccount, &error);
  ASSERT_FALSE(g_path.isEmpty()) << error.toStdString();
}

void DemoEnvironment::TearDown() {
  delete app_;
  app_ = nullptr;
  delete g_dir;
  g_dir = nullptr;
}

QString DemoEnvironment::path() { return g_path; }
QString DemoEnvironment::folder() { return g_dir != nullptr ? g_dir->path() : QString(); }
QString DemoEnvironment::connectionText() { return accountConnectionText(g_path); }

}  // namespace testsupport
