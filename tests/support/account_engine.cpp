#include "account_engine.h"

#include "host/account/account.h"
#include "platform/db/db_fixture.h"
#include "platform/db/postgres_options.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {
namespace {

// The databases the binary made on the server, dropped after its last test.
std::unique_ptr<dbtest::PostgresDatabases>& serverDatabases() {
  static std::unique_ptr<dbtest::PostgresDatabases> databases;
  return databases;
}

class AccountEngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (accountServerMissing()) GTEST_SKIP() << "WARESIDE_PG is not set: no PostgreSQL server for the accounts";
  }
  // Drops them while the binary's own objects may still hold connections:
  // the server ends those first.
  void TearDown() override { serverDatabases().reset(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AccountEngineEnvironment);

}  // namespace

AccountEngine accountEngine() {
  static const AccountEngine engine =
      qEnvironmentVariable("WARESIDE_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
          ? AccountEngine::Postgres
          : AccountEngine::Sqlite;
  return engine;
}

QString failedWriteMessage() {
  return onPostgres() ? QStringLiteral("could not extend file: No space left on device")
                      : QStringLiteral("disk I/O error");
}

bool accountServerMissing() { return onPostgres() && dbtest::postgresServer().isEmpty(); }

QString newAccountTarget(const QString& folder, const QString& name) {
  if (!onPostgres()) return QDir(folder).filePath(name);
  if (accountServerMissing()) {
    ADD_FAILURE() << "an account on PostgreSQL was asked for, but WARESIDE_PG is not set";
    return QString();
  }
  static int made = 0;
  if (!serverDatabases()) serverDatabases() = std::make_unique<dbtest::PostgresDatabases>();
  const QString database = serverDatabases()->database(QStringLiteral("%1_%2").arg(++made).arg(name));
  return dbtest::postgresConnectionString(database, QStringLiteral("tsql"));
}

namespace {

// The template of `kind` for this build of the binary, made when missing;
// other binaries' processes and this binary's other tests wait while one of
// them makes it.
QString accountTemplate(const QString& kind, const AccountMaker& make, QString* error) {
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  const QString binary = exe.canonicalFilePath() + u'\n' + kind;
  const QByteArray key = QCryptographicHash::hash(binary.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  const QString family = QStringLiteral("wstpl_") + QString::fromLatin1(key);
  const QString name = family + QStringLiteral("_%1").arg(exe.lastModified().toMSecsSinceEpoch());
  db::Connection admin;
  admin.Open(dbtest::postgresConnectionString(QStringLiteral("postgres"), QStringLiteral("postgres")));
  const QString lockKey = QStringLiteral("hashtext('%1')").arg(family);  // a hex name: no quote in it
  admin.Execute(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(lockKey));
  QString made;
  try {
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE '%1\\_%%'").arg(family), admin);
    bool exists = false;
    QStringList stale;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString found = rs.Fields(0).Value().toString();
      if (found == name) exists = true;
      else stale << found;
    }
    rs.Close();
    for (const QString& old : stale) admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(old));
    if (!exists) {
      admin.Execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
      const QString text = dbtest::postgresConnectionString(name, QStringLiteral("tsql"));
      if (make(text, error)) {
        made = name;
      } else {
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
      }
    } else {
      made = name;
    }
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    made.clear();
  }
  admin.Execute(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(lockKey));
  return made;
}

}  // namespace

QString newAccount(const QString& folder, const QString& name, const QString& kind, const AccountMaker& make,
                   QString* error) {
  if (!onPostgres()) {
    const QString path = newAccountTarget(folder, name);
    return make(path, error) ? path : QString();
  }
  if (accountServerMissing()) {
    if (error) *error = QStringLiteral("WARESIDE_PG is not set");
    return QString();
  }
  const QString source = accountTemplate(kind, make, error);
  if (source.isEmpty()) return QString();
  static int made = 0;
  if (!serverDatabases()) serverDatabases() = std::make_unique<dbtest::PostgresDatabases>();
  try {
    const QString database = serverDatabases()->copy(QStringLiteral("%1_%2").arg(++made).arg(name), source);
    return dbtest::postgresConnectionString(database, QStringLiteral("tsql"));
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return QString();
  }
}

QString accountConnectionText(const QString& target) {
  return onPostgres() ? target : host::sqliteConnectionText(target);
}

db::Connection openAccountNative(const QString& target) {
  QString text;
  if (onPostgres()) {
    db::PgOpenOptions options = db::parsePostgresConnectionString(target);
    options.dialect = db::PgDialect::Postgres;
    text = db::postgresConnectionString(options);
  } else {
    text = host::sqliteConnectionText(target) + QStringLiteral(";dialect=sqlite");
  }
  db::Connection connection;
  connection.Open(text);
  return connection;
}

}  // namespace testsupport
