// A double written to a decimal column reads back as db::StoredDecimals
// foresees it, on each engine: ties, digits past the fifteenth, signs,
// whole numbers, and the two scales the reservation's work tables use.

#include "db_fixture.h"

#include "platform/db/stored_decimal.h"
#include "platform/db/text_command.h"

#include <vector>

namespace {

using dbtest::Engine;

class StoredDecimalsTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    DBTEST_SKIP_WITHOUT_SERVER(GetParam());
    connection_ = database_.open(QStringLiteral("account.db"), db::SqlDialect::Tsql);
    connection_.Execute(QStringLiteral("create table #q (k int, six decimal(38,6), twelve decimal(38,12))"));
  }

  dbtest::TempDatabase database_{GetParam()};
  db::Connection connection_;
};

INSTANTIATE_TEST_SUITE_P(Engines, StoredDecimalsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         dbtest::engineTestName);

TEST_P(StoredDecimalsTest, ForeseesWhatTheColumnGivesBack) {
  const std::vector<double> written{0.0, 2.0, -3.0, 2.5, 1.0000005, -1.0000005, 2.675, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0,
                                    1234.5678905, 1e-7, -4.9999999999999e-7, 123456789.123456789,
                                    // past fifteen digits: the server rounds these at the fifteenth first
                                    1.0000004999999999, 0.49999999999999994, 7.0000014999999996};
  for (std::size_t k = 0; k < written.size(); ++k)
    db::executeText(connection_, QStringLiteral("insert into #q (k, six, twelve) values (?, ?, ?)"),
                    db::positional({int(k), written[k], written[k]}));
  const db::StoredDecimals stored(connection_);
  db::Recordset rs = db::openText(connection_, QStringLiteral("select k, six, twelve from #q order by k"));
  std::size_t read = 0;
  for (; !rs.Eof(); rs.MoveNext(), ++read) {
    const double x = written[static_cast<std::size_t>(rs.Fields(0).Value().toInt())];
    SCOPED_TRACE(QByteArray::number(x, 'g', 17).toStdString());
    EXPECT_EQ(rs.Fields(1).Value().toDouble(), stored(x, 6));
    EXPECT_EQ(rs.Fields(2).Value().toDouble(), stored(x, 12));
  }
  EXPECT_EQ(read, written.size());
}

// The two engines part where the fifteenth digit decides a tie: the server
// keeps 1.000001 of 1.0000004999999999, SQLite 1.
TEST_P(StoredDecimalsTest, RoundsAsItsEngineDoes) {
  const db::StoredDecimals stored(connection_);
  EXPECT_EQ(stored(1.0000004999999999, 6), GetParam() == Engine::Postgres ? 1.000001 : 1.0);
  EXPECT_EQ(stored(1.0000005, 6), 1.000001);
  EXPECT_EQ(stored(-1.0000005, 6), -1.000001);
  EXPECT_EQ(stored(2.0, 6), 2.0);
}

}  // namespace
