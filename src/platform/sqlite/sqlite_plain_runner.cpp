#include "platform/sqlite/sqlite_plain_runner.h"

#include "platform/sqlite/sqlite_statement.h"

#include <mutex>

namespace db {

namespace {

std::mutex& factoryMutex() {
  static std::mutex mutex;
  return mutex;
}

SqliteRunnerFactory& installedFactory() {
  static SqliteRunnerFactory factory;
  return factory;
}

}  // namespace

void PlainSqliteRunner::connectionOpened(sqlite3*, const QString&) {}

BatchResult PlainSqliteRunner::run(RunContext& context, const QString& text, std::vector<ParamValue>& params) {
  return runSqliteBatch(context.db, text, params);
}

void setSqliteRunnerFactory(SqliteRunnerFactory factory) {
  std::lock_guard<std::mutex> lock(factoryMutex());
  installedFactory() = std::move(factory);
}

bool hasSqliteRunnerFactory() {
  std::lock_guard<std::mutex> lock(factoryMutex());
  return static_cast<bool>(installedFactory());
}

std::unique_ptr<SqliteBatchRunner> makeSqliteRunner() {
  SqliteRunnerFactory factory;
  {
    std::lock_guard<std::mutex> lock(factoryMutex());
    factory = installedFactory();
  }
  if (!factory) return std::make_unique<PlainSqliteRunner>();
  auto runner = factory();
  if (!runner) throw Error(QStringLiteral("The installed SQLite runner factory made no runner."));
  return runner;
}

}  // namespace db
