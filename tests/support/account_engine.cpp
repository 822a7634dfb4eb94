#include "account_engine.h"

#include "host/account/account.h"
#include "platform/db/db_fixture.h"

#include <QDir>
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

QString accountConnectionText(const QString& target) {
  return onPostgres() ? target : host::sqliteConnectionText(target);
}

}  // namespace testsupport
