/*
 * Sets up, once for the whole test binary, the Qt application, the service classes and a demo
 * account in a temporary folder, and gives the tests access to them. A Google Test environment
 * registered at static initialization does the work before the first test and takes it down after
 * the last. The helpers read the folder and path it leaves in g_dir and g_path, so they work only
 * between those two points.
 */
#include "support.h"

#include "support/account_engine.h"
#include "support/demo_account.h"

#include "host/demo/demo_data.h"
#include "host/services/account/account.h"
#include "host/services/core/service_classes.h"
#include "host/services/core/text_service.h"
#include "wareside/registration.h"

#include <QApplication>
#include <QTemporaryDir>

namespace portaltest {
namespace {

QTemporaryDir* g_dir = nullptr;
QString g_path;

class PortalEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QApplication keeps references to argc and argv for its lifetime, so these must outlive
    // SetUp.
    static int argc = 1;
    static char name[] = "test_host_portal";
    static char* argv[] = {name, nullptr};
    // The platform has to be chosen before the application is constructed; a value already set
    // from outside wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = new QApplication(argc, argv);
    host::registerServiceClasses();
    // Every component's functions of the menu, though no entry class of
    // theirs is registered here: the portal shows them greyed.
    host::registerOffers();
    g_dir = new QTemporaryDir;
    ASSERT_TRUE(g_dir->isValid());
    // The accounts the login dialog remembers go to the test's own registry.
    qputenv("WARESIDE_CONFIG_DIR", g_dir->filePath(QStringLiteral("config")).toLocal8Bit());
    if (testsupport::accountServerMissing())
      GTEST_SKIP() << "WARESIDE_PG is not set: no PostgreSQL server for the accounts";
    QString error;
    g_path = testsupport::newDemoAccount(g_dir->path(), QStringLiteral("demo.wsa"), &error);
    ASSERT_FALSE(g_path.isEmpty()) << error.toStdString();
  }
  void TearDown() override {
    delete g_dir;
    g_dir = nullptr;
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

// Google Test takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PortalEnvironment);

}  // namespace

QString demoPath() { return g_path; }
QString scratchFolder() { return g_dir->path(); }
QString demoConnectionText() { return testsupport::accountConnectionText(g_path); }

std::shared_ptr<host::ClientLogin> logIn(const QString& user, const QString& password, const QString& language) {
  QString error;
  auto login =
      host::ClientLogin::logIn(demoConnectionText(), user, password, QStringLiteral("2024-06-03"), language, &error);
  // A refused login is recorded without stopping the test, so callers still assert on the returned
  // pointer.
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

QString text(const QString& key, const QString& language) { return host::textService().GetResString(key, language); }

}  // namespace portaltest
