// The wareside program run as a clerk or a script runs it: creating a demo
// account, refusing bad accounts and command lines with their exit codes,
// and showing its windows (pictured, on the offscreen platform).

#include "support.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "platform/db/db_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

namespace portaltest {
namespace {

struct RunResult {
  int exitCode = -1;
  bool crashed = false;
  QString out, err;
};

// How a run differs from the plain one: variables set (an empty value
// removes the variable) and what standard input holds.
struct RunSetup {
  QList<std::pair<QString, QString>> environment;
  QByteArray input;
};

RunResult runWareside(const QStringList& arguments, const QString& dataDir = QString(), const RunSetup& setup = {},
                      int timeoutMs = 120000) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("WARESIDE_PASSWORD"));
  if (!dataDir.isEmpty()) {
    env.insert(QStringLiteral("WARESIDE_DATA_DIR"), dataDir);
    env.insert(QStringLiteral("WARESIDE_CONFIG_DIR"), dataDir + QStringLiteral("/config"));
  }
  for (const auto& [name, value] : setup.environment) {
    if (value.isEmpty())
      env.remove(name);
    else
      env.insert(name, value);
  }
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(WARESIDE_EXE), arguments);
  if (!setup.input.isEmpty()) process.write(setup.input);
  process.closeWriteChannel();
  RunResult run;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "wareside did not finish: " << arguments.join(u' ').toStdString();
    return run;
  }
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

TEST(WaresideTest, NewDemoCreatesAnAccountThatOpens) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("sub/new.wsa"));
  const RunResult run =
      runWareside({QStringLiteral("--new-demo"), path, QStringLiteral("--scale"), QStringLiteral("1")}, dir.path());
  EXPECT_FALSE(run.crashed);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("%"))) << "progress on the console: " << run.out.toStdString();
  QString error;
  auto account = host::openAccount(host::sqliteConnectionText(path), &error);
  ASSERT_TRUE(account.has_value()) << error.toStdString();
  account->connection.Close();

  // A second run on the same path refuses and leaves the account alone.
  const RunResult again = runWareside({QStringLiteral("--new-demo"), path}, dir.path());
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_FALSE(again.err.isEmpty());
  EXPECT_TRUE(host::openAccount(host::sqliteConnectionText(path), &error).has_value()) << error.toStdString();
}

TEST(WaresideTest, BadAccountsAndCommandLinesExitWithTheirCodes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString damaged = dir.filePath(QStringLiteral("damaged.wsa"));
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
  }
  struct Case {
    const char* what;
    QStringList arguments;
    int exitCode;
  };
  const Case cases[] = {
      {"not a connection string", {QStringLiteral("--account"), QStringLiteral("no such thing")}, 2},
      {"missing file",
       {QStringLiteral("--account"), QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("none.wsa"))},
       2},
      {"damaged file", {QStringLiteral("--account"), host::sqliteConnectionText(damaged)}, 2},
      {"unknown option", {QStringLiteral("--frobnicate")}, 1},
      {"option without value", {QStringLiteral("--account")}, 1},
      {"bad date", {QStringLiteral("--date"), QStringLiteral("2024-13-01")}, 1},
      {"bad language", {QStringLiteral("--lang"), QStringLiteral("fr-fr")}, 1},
      {"scale without new demo", {QStringLiteral("--scale"), QStringLiteral("2")}, 1},
      {"bad scale",
       {QStringLiteral("--new-demo"), dir.filePath(QStringLiteral("x.wsa")), QStringLiteral("--scale"),
        QStringLiteral("0")},
       1},
      {"user id longer than an account holds", {QStringLiteral("--user"), QString(21, u'u')}, 1},
      {"two passwords",
       {QStringLiteral("--user"), QStringLiteral("clerk"), QStringLiteral("--password"), QStringLiteral("a"),
        QStringLiteral("--password-stdin")},
       1},
      {"password without user", {QStringLiteral("--password-stdin")}, 1},
  };
  for (const Case& c : cases) {
    const RunResult run = runWareside(c.arguments, dir.path());
    EXPECT_FALSE(run.crashed) << c.what;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err.toStdString();
    EXPECT_FALSE(run.err.trimmed().isEmpty()) << c.what;
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.wsa"))));

  const RunResult help = runWareside({QStringLiteral("--help")});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains(QStringLiteral("Exit codes"))) << help.out.toStdString();
  for (const char* part : {"--password-stdin", "WARESIDE_PASSWORD", "for tests"})
    EXPECT_TRUE(help.out.contains(QString::fromLatin1(part))) << part;
}

TEST(WaresideTest, AnUnreachableDisplayEndsWithItsExitCode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RunSetup setup;
  // Qt's X11 platform on a display nobody serves.
  setup.environment = {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                       {QStringLiteral("DISPLAY"), QStringLiteral(":29871")},
                       {QStringLiteral("WAYLAND_DISPLAY"), QString()}};
  const RunResult run = runWareside({QStringLiteral("--lang"), QStringLiteral("en-us")}, dir.path(), setup);
  EXPECT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(text(QStringLiteral("Wareside.Host.Portal.NoDisplay")))) << run.err.toStdString();
}

TEST(WaresideTest, AccountFaultsAreToldInTheChosenLanguage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString missing = dir.filePath(QStringLiteral("none.wsa"));
  for (const QString& language : {QStringLiteral("zh-cn"), QStringLiteral("en-us")}) {
    const RunResult run = runWareside(
        {QStringLiteral("--account"), host::sqliteConnectionText(missing), QStringLiteral("--lang"), language},
        dir.path());
    EXPECT_EQ(run.exitCode, 2);
    const QString expected =
        text(QStringLiteral("Wareside.Host.Portal.AccountOpenFailed"), language)
            .arg(text(QStringLiteral("Wareside.Host.Portal.Account.Missing"), language).arg(missing));
    EXPECT_TRUE(run.err.contains(expected)) << run.err.toStdString();
  }
}

TEST(WaresideTest, DemoCreationStepsAreShownInTheChosenLanguage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const RunResult run = runWareside({QStringLiteral("--new-demo"), dir.filePath(QStringLiteral("d.wsa"))}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  for (const char* step : {"Account", "Items", "Stock", "Users", "Done"}) {
    const QString key = QStringLiteral("Wareside.Host.Demo.Step.") + QLatin1String(step);
    EXPECT_TRUE(run.out.contains(text(key, QStringLiteral("zh-cn")))) << step << ": " << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(key)) << step;
  }
}

// A picture's size tells the windows apart: the portal is wider than the
// login dialog, and a dialog with a refusal is taller than one without.
QSize shotSize(const QStringList& arguments, const QString& dataDir, const RunSetup& setup = {}) {
  const QString shot = dataDir + QStringLiteral("/shot.png");
  QFile::remove(shot);
  const RunResult run = runWareside(arguments + QStringList{QStringLiteral("--screenshot"), shot}, dataDir, setup);
  EXPECT_EQ(run.exitCode, 0) << arguments.join(u' ').toStdString() << ": " << run.err.toStdString();
  return QImage(shot).size();
}

TEST(WaresideTest, ThePasswordComesFromStandardInputOrTheEnvironment) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QSize login = shotSize({}, dir.path());
  ASSERT_TRUE(login.isValid());
  const QStringList clerk{QStringLiteral("--user"), QStringLiteral("clerk")};

  RunSetup stdinRight;
  stdinRight.input = "clerk\n";
  EXPECT_GT(shotSize(clerk + QStringList{QStringLiteral("--password-stdin")}, dir.path(), stdinRight).width(),
            login.width())
      << "the portal";
  RunSetup stdinWrong;
  stdinWrong.input = "wrong\r\n";
  const QSize refused = shotSize(clerk + QStringList{QStringLiteral("--password-stdin")}, dir.path(), stdinWrong);
  EXPECT_EQ(refused.width(), login.width()) << "the login dialog";
  EXPECT_GT(refused.height(), login.height()) << "saying why";

  RunSetup environmentRight;
  environmentRight.environment = {{QStringLiteral("WARESIDE_PASSWORD"), QStringLiteral("clerk")}};
  EXPECT_GT(shotSize(clerk, dir.path(), environmentRight).width(), login.width()) << "the portal";
  RunSetup environmentWrong;
  environmentWrong.environment = {{QStringLiteral("WARESIDE_PASSWORD"), QStringLiteral("wrong")}};
  EXPECT_EQ(shotSize(clerk, dir.path(), environmentWrong).width(), login.width()) << "the login dialog";
}

TEST(WaresideTest, AFailedAutomaticLoginSaysWhyInTheDialog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QSize login = shotSize({}, dir.path());
  ASSERT_TRUE(login.isValid());
  // No password given: before, the dialog opened without a word.
  const QSize unknown = shotSize({QStringLiteral("--user"), QStringLiteral("nobody")}, dir.path());
  EXPECT_EQ(unknown.width(), login.width());
  EXPECT_GT(unknown.height(), login.height());
}

TEST(WaresideTest, AReadOnlyAccountIsRefusedSayingSo) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write a read-only file";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath(QStringLiteral("ro"));
  const QString path = folder + QStringLiteral("/ro.wsa");
  ASSERT_EQ(runWareside({QStringLiteral("--new-demo"), path}, dir.path()).exitCode, 0);
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
    QFile::setPermissions(file.absoluteFilePath(), QFile::ReadOwner);
  const RunResult run =
      runWareside({QStringLiteral("--account"), host::sqliteConnectionText(path), QStringLiteral("--user"),
                   QStringLiteral("demo"), QStringLiteral("--lang"), QStringLiteral("en-us")},
                  dir.path());
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
    QFile::setPermissions(file.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains(text(QStringLiteral("Wareside.Host.Portal.Account.ReadOnly")).arg(path)))
      << run.err.toStdString();
}

TEST(WaresideTest, FirstRunCreatesTheDemoAccountAndShowsTheLoginThenThePortal) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // No account named: the demo account in the data folder, created now; the
  // login dialog is the first window.
  const QString loginShot = dir.filePath(QStringLiteral("login.png"));
  const RunResult first = runWareside({QStringLiteral("--screenshot"), loginShot}, dir.path());
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("demo.wsa"))));
  const QImage login(loginShot);
  ASSERT_FALSE(login.isNull());
  EXPECT_GT(login.width(), 300);

  // A user without a password named on the command line goes straight to
  // the portal; a wrong password brings the dialog back.
  const QString portalShot = dir.filePath(QStringLiteral("portal.png"));
  const RunResult second = runWareside({QStringLiteral("--user"), QStringLiteral("demo"), QStringLiteral("--lang"),
                                        QStringLiteral("en-us"), QStringLiteral("--screenshot"), portalShot},
                                       dir.path());
  ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
  const QImage portal(portalShot);
  ASSERT_FALSE(portal.isNull());
  EXPECT_GT(portal.width(), login.width());

  const QString refusedShot = dir.filePath(QStringLiteral("refused.png"));
  const RunResult refused =
      runWareside({QStringLiteral("--user"), QStringLiteral("clerk"), QStringLiteral("--password"),
                   QStringLiteral("wrong"), QStringLiteral("--screenshot"), refusedShot},
                  dir.path());
  ASSERT_EQ(refused.exitCode, 0) << refused.err.toStdString();
  const QImage refusedImage(refusedShot);
  ASSERT_FALSE(refusedImage.isNull());
  // The login dialog, not the portal, with the refusal shown under the fields.
  EXPECT_EQ(refusedImage.width(), login.width());
  EXPECT_GT(refusedImage.height(), login.height());
}

// A PostgreSQL server's account: a server out of reach, a database that
// is not an account, one in use for --new-demo: a message and exit code 2,
// the database unchanged. Runs when WARESIDE_PG names a server.
TEST(WaresideTest, PostgresAccountsThatCannotBeUsedAreRefused) {
  DBTEST_SKIP_WITHOUT_SERVER(dbtest::Engine::Postgres);
  QTemporaryDir dir;
  dbtest::TempDatabase database(dbtest::Engine::Postgres);
  db::Connection plain = database.open();
  plain.Execute(QStringLiteral("CREATE TABLE other_program (id int); INSERT INTO other_program VALUES (1)"));
  const QString text = database.connectionString().replace(QLatin1String("?dialect=postgres"), QString());
  struct Case {
    const char* what;
    QStringList arguments;
  };
  const Case cases[] = {
      {"server out of reach", {QStringLiteral("--new-demo"), QStringLiteral("postgresql://wareside@127.0.0.1:1/x")}},
      {"database in use", {QStringLiteral("--new-demo"), text}},
      {"not an account", {QStringLiteral("--account"), text, QStringLiteral("--user"), QStringLiteral("demo")}},
      {"password in the text", {QStringLiteral("--account"), QStringLiteral("postgresql://u:secret@127.0.0.1/x")}},
  };
  for (const Case& c : cases) {
    const RunResult run = runWareside(c.arguments, dir.path());
    EXPECT_FALSE(run.crashed) << c.what;
    EXPECT_EQ(run.exitCode, 2) << c.what << ": " << run.err.toStdString();
    EXPECT_FALSE(run.err.trimmed().isEmpty()) << c.what;
    EXPECT_FALSE(run.err.contains(QLatin1String("secret"))) << c.what;
  }
  EXPECT_EQ(host::sql::rows(plain, QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname NOT IN "
                                                  "('pg_catalog', 'information_schema')"))
                .size(),
            1u);
}

}  // namespace
}  // namespace portaltest
