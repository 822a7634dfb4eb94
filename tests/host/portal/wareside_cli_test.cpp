// The wareside program run as a clerk or a script runs it: creating a demo
// account, refusing bad accounts and command lines with their exit codes,
// and showing its windows (pictured, on the offscreen platform).

#include "support.h"

#include "host/account/account.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace portaltest {
namespace {

struct RunResult {
  int exitCode = -1;
  bool crashed = false;
  QString out, err;
};

RunResult runWareside(const QStringList& arguments, const QString& dataDir = QString(), int timeoutMs = 120000) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (!dataDir.isEmpty()) env.insert(QStringLiteral("WARESIDE_DATA_DIR"), dataDir);
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(WARESIDE_EXE), arguments);
  RunResult run;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "wareside did not finish: " << arguments.join(u' ').toStdString();
    return run;
  }
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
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
      {"missing file", {QStringLiteral("--account"), QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("none.wsa"))}, 2},
      {"damaged file", {QStringLiteral("--account"), host::sqliteConnectionText(damaged)}, 2},
      {"unknown option", {QStringLiteral("--frobnicate")}, 1},
      {"option without value", {QStringLiteral("--account")}, 1},
      {"bad date", {QStringLiteral("--date"), QStringLiteral("2024-13-01")}, 1},
      {"bad language", {QStringLiteral("--lang"), QStringLiteral("fr-fr")}, 1},
      {"scale without new demo", {QStringLiteral("--scale"), QStringLiteral("2")}, 1},
      {"bad scale", {QStringLiteral("--new-demo"), dir.filePath(QStringLiteral("x.wsa")), QStringLiteral("--scale"), QStringLiteral("0")}, 1},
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
  const RunResult refused = runWareside({QStringLiteral("--user"), QStringLiteral("clerk"), QStringLiteral("--password"),
                                   QStringLiteral("wrong"), QStringLiteral("--screenshot"), refusedShot},
                                  dir.path());
  ASSERT_EQ(refused.exitCode, 0) << refused.err.toStdString();
  const QImage refusedImage(refusedShot);
  ASSERT_FALSE(refusedImage.isNull());
  // The login dialog, not the portal, with the refusal shown under the fields.
  EXPECT_EQ(refusedImage.width(), login.width());
  EXPECT_GT(refusedImage.height(), login.height());
}

}  // namespace
}  // namespace portaltest
