// wareside: the portal. Opens an account (the demo account by default),
// logs a user in and shows the portal window with its function menu.

#include "common/module/language.h"
#include "host/demo/demo_data.h"
#include "host/registration.h"
#include "host/services/account/account.h"
#include "host/services/account/login.h"
#include "host/services/core/text_service.h"
#include "host/ui/controls/qt_language.h"
#include "host/ui/portal/account_choice.h"
#include "host/ui/portal/demo_account.h"
#include "host/ui/portal/login_dialog.h"
#include "host/ui/portal/portal_window.h"
#include "options.h"
#include "platform/db/postgres_options.h"
#include "platform/ui/services.h"
#include "registration.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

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

// Whether a window system is named at all; without one there is nothing to
// try.
bool displayNamed() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariable("DISPLAY").isEmpty() ||
         !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
#else
  return true;
#endif
}

// While QApplication starts, a window system that is named but cannot be
// reached (a DISPLAY nobody serves) makes Qt end the program with a fatal
// message, which would abort it. This handler turns that into the
// documented exit code with the program's own message.
QString g_noDisplayText;
QtMessageHandler g_previousHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    writeLine(stderr, message);
    writeLine(stderr, g_noDisplayText);
    std::_Exit(ExitNoDisplay);
  }
  if (g_previousHandler) g_previousHandler(type, context, message);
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
  const bool onServer = db::isPostgresConnectionString(options.newDemo);
  const QString path = onServer ? options.newDemo : QFileInfo(options.newDemo).absoluteFilePath();
  if (!onServer) {
    if (QFileInfo::exists(path))
      return fail(ExitAccount, text("Wareside.Host.Portal.DemoCreateFailed", language)
                                   .arg(text("Wareside.Host.Portal.FileExists", language).arg(path)));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
      return fail(ExitAccount,
                  text("Wareside.Host.Portal.DemoCreateFailed", language)
                      .arg(text("Wareside.Host.Portal.FolderFailed", language).arg(QFileInfo(path).absolutePath())));
  }
  host::DemoOptions demo;
  demo.scale = options.scale;
  QString lastStep;
  demo.progress = [&lastStep, &language](int percent, const QString& step) {
    if (step == lastStep) return;
    lastStep = step;
    writeLine(stdout, QStringLiteral("[%1%] %2").arg(percent, 3).arg(host::textService().GetResString(step, language)));
  };
  QString error;
  if (!host::createDemoAccount(path, demo, &error))
    return fail(ExitAccount, text("Wareside.Host.Portal.DemoCreateFailed", language).arg(error));
  writeLine(stdout,
            text("Wareside.Host.Portal.DemoCreated", language).arg(onServer ? path : host::sqliteConnectionText(path)));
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

// When a database server asks for a password that libpq's own sources
// (PGPASSWORD, ~/.pgpass) did not give, the clerk types it, hidden.
void askServerPasswords(const QString& language) {
  db::setPasswordPrompt([language](const QString& target) -> std::optional<QString> {
    QInputDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Wareside"));
    dialog.setLabelText(text("Wareside.Host.Portal.ServerPassword", language).arg(target));
    dialog.setTextEchoMode(QLineEdit::Password);
    if (ui::runDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
  });
}

int runPortal(const Options& options, QApplication& app) {
  const QString language = modsvc::languageOr(options.language);
  askServerPasswords(language);
  QString connectionText = options.account;
  QString user = options.user;
  // The demo account is offered first in the login dialog whenever it exists.
  QString demoConnectionText;
  if (connectionText.isEmpty()) {
    QString path;
    try {
      path = host::defaultDemoAccountPath();
    } catch (const std::runtime_error& e) {
      return fail(ExitAccount,
                  text("Wareside.Host.Portal.DemoCreateFailed", language).arg(QString::fromUtf8(e.what())));
    }
    QString error;
    if (!host::ensureDemoAccount(path, 1, language, &error))
      return fail(ExitAccount, text("Wareside.Host.Portal.DemoCreateFailed", language).arg(error));
    connectionText = host::sqliteConnectionText(path);
    demoConnectionText = connectionText;
    if (user.isEmpty()) user = QStringLiteral("demo");
  } else {
    try {
      const QString path = host::defaultDemoAccountPath();
      if (QFileInfo::exists(path)) demoConnectionText = host::sqliteConnectionText(path);
    } catch (const std::runtime_error&) {
      // No data folder: no demo account to offer.
    }
  }

  // A bad connection string, a missing, read-only or damaged file is told,
  // in the user's language, before any dialog.
  if (const QString problem = host::accountProblem(connectionText, language); !problem.isEmpty())
    return fail(ExitAccount, text("Wareside.Host.Portal.AccountOpenFailed", language).arg(problem));

  std::shared_ptr<host::ClientLogin> login;
  QString refusal;  // why the command line's login was refused
  const QString date = options.date.isValid() ? options.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
  if (!options.user.isEmpty()) {
    // The command line logs in when it names a user without a password, or
    // gives the password; otherwise the dialog asks, saying why.
    QString error;
    login = host::ClientLogin::logIn(connectionText, options.user, options.password, date, language, &error);
    if (!login) refusal = text("Wareside.Host.Login.CommandLineRefused", language).arg(error);
  }
  if (!login) {
    host::LoginFields fields;
    fields.connectionText = connectionText;
    fields.demoConnectionText = demoConnectionText;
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
  } else {
    host::rememberAccount({login->ConnectionString(), login->cAcc_Id(), login->cAccName()});
  }

  // Qt's own texts and dates in the language the user logged in with.
  host::useLanguageInQt(login->LanguageRegion());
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
  // The password variable is read once and not handed on to anything the
  // program starts.
  const QString environmentPassword =
      qEnvironmentVariableIsSet(kPasswordVariable) ? qEnvironmentVariable(kPasswordVariable) : QString();
  qunsetenv(kPasswordVariable);
  if (!parseOptions(arguments, &options, &error, environmentPassword)) {
    writeLine(stderr, QStringLiteral("wareside: %1\nTry \"wareside --help\".").arg(error));
    return ExitUsage;
  }
  if (options.help) {
    writeLine(stdout, helpText());
    return ExitOk;
  }
  const QString language = modsvc::languageOr(options.language);
  if (options.passwordFromStdin) {
    // One line: a clerk typing it ends it with Enter, not with end of file.
    std::string input;
    if (!std::getline(std::cin, input) && !std::cin.eof()) {
      writeLine(stderr, QStringLiteral("wareside: %1").arg(text("Wareside.Host.Portal.PasswordStdinFailed", language)));
      return ExitUsage;
    }
    options.password = passwordFromInput(QByteArray::fromStdString(input));
  }

  try {
    if (!options.newDemo.isEmpty()) {
      QCoreApplication app(argc, argv);
      setApplicationNames();
      host::registerClasses();
      host::registerDemos();
      return createDemoOnly(options, language);
    }
    g_noDisplayText = text("Wareside.Host.Portal.NoDisplay", language);
    if (!displayNamed()) {
      writeLine(stderr, g_noDisplayText);
      return ExitNoDisplay;
    }
    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    setApplicationNames();
    host::useLanguageInQt(language);
    host::registerAll();
    return runPortal(options, app);
  } catch (const std::exception& e) {
    return fail(ExitInternal, text("Wareside.Host.Portal.UnexpectedError", language).arg(QString::fromUtf8(e.what())));
  }
}
