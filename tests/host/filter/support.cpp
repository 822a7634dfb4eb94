#include "support.h"

#include "host/account/account.h"
#include "host/account/register.h"
#include "host/demo/demo_data.h"
#include "host/services/service_classes.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

namespace hosttest {
namespace {

QTemporaryDir* g_dir = nullptr;
QString g_path;

class DemoEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_host";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_dir = new QTemporaryDir;
    ASSERT_TRUE(g_dir->isValid());
    qputenv("WARESIDE_CONFIG_DIR", g_dir->filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("WARESIDE_DATA_DIR", g_dir->filePath(QStringLiteral("data")).toLocal8Bit());
    app_ = new QApplication(argc, argv);
    host::registerServiceClasses();
    host::registerAccountClasses();
    g_path = g_dir->filePath(QStringLiteral("demo.wsa"));
    QString error;
    ASSERT_TRUE(host::createDemoAccount(g_path, host::DemoOptions{}, &error)) << error.toStdString();
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
    delete g_dir;
    g_dir = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new DemoEnvironment);

}  // namespace

QString demoConnectionText() { return host::sqliteConnectionText(g_path); }

QString demoPath() { return g_path; }

std::shared_ptr<host::ClientLogin> logIn(const QString& user) {
  QString error;
  auto login = host::ClientLogin::logIn(demoConnectionText(), user, QString(),
                                        QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

void screenshot(QWidget& widget, const QString& name) {
  const QString folder = qEnvironmentVariable("WARESIDE_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  widget.show();
  QApplication::processEvents();
  widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
  widget.hide();
}

}  // namespace hosttest
