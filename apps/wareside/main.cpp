// wareside: the portal. Opens an account (the demo account by default),
// logs a user in and shows the portal window with its function menu.

#include "host/account/account.h"
#include "host/account/login.h"
#include "host/demo/demo_data.h"
#include "host/portal/demo_account.h"
#include "host/portal/login_dialog.h"
#include "host/portal/portal_window.h"
#include "host/services/text_service.h"
#include "options.h"
#include "platform/ui/services.h"
#include "registration.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QThread>

#include <cstdio>
#include <exception>

namespace {

using namespace wareside;

void setApplicationNames() {
  QCoreApplication::setOrganizationName(QStringLiteral("Wareside"));
  QCoreApplication::setApplicationName(QStringLiteral("Wareside"));
}

void writeLine(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

QString text(const char* key, const QString& language) {
  return host::textService().GetResString(QString::fromLatin1(key), language);
}

// Whether a window system can be reached; without one QApplication would
// end the program instead of reporting.
bool displayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariable("DISPLAY").isEmpty() ||
         !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
#else
  return true;
#endif
}

// Errors go to stderr; on a window system a message box shows them too.
int fail(int code, const QString& message) {
  writeLine(stderr, message);
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    const QString platform = QGuiApplication::platformName();
    if (platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal"))
      ui::msgBox(message, ui::Critical, QStringLiteral("Wareside"));
  }
  return code;
}

int createDemoOnly(const Options& options, const QString& language) {
  const QString path = QFileInfo(options.newDemo).absoluteFilePath();
  if (QFileInfo::exists(path))
    return fail(ExitAccount, text("Wareside.Host.Portal.DemoCreateFailed", language)
                                 .arg(text("Wareside.Host.Portal.FileExists", language).arg(path)));
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return fail(ExitAccount, text("Wareside.Host.Portal.DemoCreateFailed", language)
                                 .arg(text("Wareside.Host.Portal.FolderFailed", language).arg(QFileInfo(path).absolutePath())));
  host::DemoOptions demo;
  demo.scale = options.scale;
  QString lastStep;
  demo.progress = [&lastStep](int percent, const QString& step) {
    if (step == lastStep) return;
    lastStep = step;
    writeLine(stdout, QStringLiteral("[%1%] %2").arg(percent, 3).arg(step));
  };
  QString error;
  if (!host::createDemoAccount(path, demo, &error))
    return fail(ExitAccount, text("Wareside.Host.Portal.DemoCreateFailed", language).arg(error));
  writeLine(stdout, text("Wareside.Host.Portal.DemoCreated", language).arg(host::sqliteConnectionText(path)));
  return ExitOk;
}

// Lets a window lay itself out and paint before it is pictured.
void settle(QWidget& window) {
  window.show();
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 400) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
}

int saveScreenshot(QWidget& window, const QString& file, const QString& language) {
  settle(window);
  const bool saved = window.grab().save(file, "PNG");
  window.close();
  if (!saved) return fail(ExitScreenshot, text("Wareside.Host.Portal.ScreenshotFailed", language).arg(file));
  writeLine(stdout, file);
  return ExitOk;
}

int runPortal(const Options& options, QApplication& app) {
  const QString language = options.language.isEmpty() ? QStringLiteral("zh-cn") : options.language;
  QString connectionText = options.account;
  QString user = options.user;
  if (connectionText.isEmpty()) {
    QString path;
    try {
      path = host::defaultDemoAccountPath();
    } catch (const std::runtime_error& e) {
      return fail(ExitAccount, text("Wareside.Host.Portal.DemoCreateFailed", language).arg(QString::fromUtf8(e.what())));
    }
    QString error;
    if (!host::ensureDemoAccount(path, 1, language, &error))
      return fail(ExitAccount, text("Wareside.Host.Portal.DemoCreateFailed", language).arg(error));
    connectionText = host::sqliteConnectionText(path);
    if (user.isEmpty()) user = QStringLiteral("demo");
  }

  // A bad connection string or a damaged file is told before any dialog.
  {
    QString error;
    std::optional<host::OpenedAccount> account = host::openAccount(connectionText, &error);
    if (!account) return fail(ExitAccount, text("Wareside.Host.Portal.AccountOpenFailed", language).arg(error));
    account->connection.Close();
  }

  std::shared_ptr<host::ClientLogin> login;
  QString refusal;  // why the command line's login was refused, when it gave a password
  const QString date = options.date.isValid() ? options.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
  if (!options.user.isEmpty()) {
    // The command line logs in when it names a user without a password, or
    // gives the password; otherwise the dialog asks.
    QString error;
    login = host::ClientLogin::logIn(connectionText, options.user, options.password, date, language, &error);
    if (!login && options.passwordGiven) refusal = error;
  }
  if (!login) {
    host::LoginFields fields;
    fields.connectionText = connectionText;
    fields.user = user;
    fields.password = options.password;
    fields.date = options.date;
    fields.language = language;
    if (!options.screenshot.isEmpty()) {
      host::LoginDialog dialog(fields);
      dialog.setErrorText(refusal);
      return saveScreenshot(dialog, options.screenshot, language);
    }
    login = host::runLoginDialog(fields, refusal);
    if (!login) return ExitNoLogin;
  }

  host::PortalWindow portal(login);
  if (!options.screenshot.isEmpty()) return saveScreenshot(portal, options.screenshot, login->LanguageRegion());
  portal.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  Options options;
  QString error;
  if (!parseOptions(arguments, &options, &error)) {
    writeLine(stderr, QStringLiteral("wareside: %1\nTry \"wareside --help\".").arg(error));
    return ExitUsage;
  }
  if (options.help) {
    writeLine(stdout, helpText());
    return ExitOk;
  }
  const QString language = options.language.isEmpty() ? QStringLiteral("zh-cn") : options.language;

  try {
    if (!options.newDemo.isEmpty()) {
      QCoreApplication app(argc, argv);
      setApplicationNames();
      registerHostClasses();
      return createDemoOnly(options, language);
    }
    if (!displayAvailable()) {
      writeLine(stderr, text("Wareside.Host.Portal.NoDisplay", language));
      return ExitNoDisplay;
    }
    QApplication app(argc, argv);
    setApplicationNames();
    registerHostClasses();
    registerDeliverableClasses();
    return runPortal(options, app);
  } catch (const std::exception& e) {
    return fail(ExitInternal, text("Wareside.Host.Portal.UnexpectedError", language).arg(QString::fromUtf8(e.what())));
  }
}
