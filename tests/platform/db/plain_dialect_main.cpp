// The database tests run in SQLite's own dialect unless a test says otherwise.

#include "db_fixture.h"

namespace {

class PlainDialect : public ::testing::Environment {
 public:
  void SetUp() override { dbtest::usePlainSqlite(); }
  void TearDown() override { db::setSqliteRunnerFactory(nullptr); }
};

const auto* const kPlainDialect = ::testing::AddGlobalTestEnvironment(new PlainDialect);

}  // namespace
