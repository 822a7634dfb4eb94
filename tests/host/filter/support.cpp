/*
 * Registers a global googletest environment while static objects are built, so it exists before
 * the first test starts. The lambda handed to it registers the service and account classes and
 * installs the dialogs and report windows. The helpers below take their connection text and path
 * from that same environment, and logins go through that text.
 */
#include "support.h"

#include "support/demo_environment.h"

#include "host/demo/demo_data.h"
#include "host/services/account/account.h"
#include "host/services/account/register.h"
#include "host/services/core/service_classes.h"
#include "host/ui/filter/install_filter_dialogs.h"
#include "host/ui/referclient/install_picker_dialogs.h"
#include "host/ui/report/install_report_windows.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

namespace hosttest {
namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_host", [] {
      host::registerServiceClasses();
      host::registerAccountClasses();
      host::filter::installFilterDialogs();
      host::referclient::installPickerDialogs();
      host::report::installReportWindows();
    }));

}  // namespace

QString demoConnectionText() { return testsupport::DemoEnvironment::connectionText(); }

QString demoPath() { return testsupport::DemoEnvironment::path(); }

std::shared_ptr<host::ClientLogin> logIn(const QString& user) {
  QString error;
  // The date and language are constants, so callers vary only the user.
  auto login = host::ClientLogin::logIn(demoConnectionText(), user, QString(), QStringLiteral("2024-06-03"),
                                        QStringLiteral("zh-cn"), &error);
  // A fatal assertion cannot be used in a function returning a value, so callers still receive the
  // null login.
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
