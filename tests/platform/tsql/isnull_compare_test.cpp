// ISNULL(column, k) compared with the same constant k: the rows are those
// SQL Server gives, and the engine plans the test of a text column from what
// it knows of the column (its statistics, its index) instead of guessing.

#include "support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

// Texts that are one to SQL Server ('', blanks; 'x', 'X', 'x  ') and others.
const char* const kNullOrRows = R"sql(
create table NullOrCodes (id int not null primary key, c nvarchar(10), v varchar(3), n smallint, b bit,
  d decimal(4,2))
insert into NullOrCodes values (1, null, null, null, null, null), (2, '', 'abc', 0, 0, 0), (3, '   ', ' ', 7, 1, 1.5),
  (4, 'x', 'x', 0, 0, 99.99), (5, 'X', 'X', 1, 1, 0), (6, 'x  ', null, 2, null, null), (7, 'y', 'y', null, 0, 0),
  (8, N'É', 'z', 300, 1, 3)
)sql";

struct NullOrCase {
  const char* name;
  const char* where;   // the condition on NullOrCodes
  const char* expect;  // the ids it selects, comma-separated
};

void PrintTo(const NullOrCase& c, std::ostream* os) { *os << c.name; }

const NullOrCase kNullOrCases[] = {
    {"empty_equal", "isnull(c, '') = ''", "1,2,3"},
    {"empty_not_equal", "isnull(c, '') <> ''", "4,5,6,7,8"},
    {"blanks_against_empty", "isnull(c, '  ') = ''", "1,2,3"},
    {"empty_against_blanks", "isnull(c, N'') <> '    '", "4,5,6,7,8"},
    {"constant_on_the_left", "'' = isnull(c, '')", "1,2,3"},
    {"letter_other_case", "isnull(c, 'x') = 'X '", "1,4,5,6"},
    {"letter_not_equal_other_case", "'X' <> isnull(c, 'x')", "2,3,7,8"},
    {"accented_other_case", "isnull(c, N'é') = N'É'", "1,8"},
    {"narrow_column", "isnull(v, 'x') = 'x'", "1,4,5,6"},
    {"narrow_column_not_equal", "isnull(v, '') <> ''", "2,4,5,7,8"},
    {"zero", "isnull(n, 0) = 0", "1,2,4,7"},
    {"zero_not_equal", "0 <> isnull(n, 0)", "3,5,6,8"},
    {"bit_one", "isnull(b, 1) = 1", "1,3,5,6,8"},
    {"decimal_zero", "isnull(d, 0) = 0", "1,2,5,6,7"},
    {"decimal_not_equal", "isnull(d, 0) <> 0", "3,4,8"},
    {"constants_that_differ", "isnull(c, 'x') = 'y'", "7"},
    {"constants_that_differ_not_equal", "isnull(c, '') <> 'x'", "1,2,3,7,8"},
    {"ordering_left_alone", "isnull(c, 'x') < 'y'", "1,2,3,4,5,6,8"},
    {"column_against_column", "isnull(c, v) = v", "3,4,5,7"},
    {"in_an_or", "isnull(c, '') = '' or isnull(n, 0) <> 0", "1,2,3,5,6,8"},
};

class NullOrCompare : public ::testing::TestWithParam<std::tuple<NullOrCase, Engine>> {};

TEST_P(NullOrCompare, GivesSqlServerRows) {
  const NullOrCase& c = std::get<0>(GetParam());
  const Engine engine = std::get<1>(GetParam());
  if (const QString why = tsqltest::skipReason(engine); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Account account(engine);
  Session s(account);
  s.run(QString::fromUtf8(kNullOrRows));
  const QString sql = QStringLiteral("select id from NullOrCodes where %1 order by id").arg(QString::fromUtf8(c.where));
  EXPECT_EQ(s.rows(sql).join(QLatin1Char(',')).toStdString(), c.expect) << sql.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, NullOrCompare,
                         ::testing::Combine(::testing::ValuesIn(kNullOrCases),
                                            ::testing::Values(Engine::SQLite, Engine::PostgreSQL)),
                         [](const ::testing::TestParamInfo<std::tuple<NullOrCase, Engine>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  tsqltest::engineName(std::get<1>(info.param));
                         });

// 2,000 rows, a tenth with no batch and a tenth with an empty one.
void fillNullOrBatches(Session& s) {
  s.run(
      QStringLiteral("create table NullOrBatches (id int not null primary key, cBatch nvarchar(20), iQty int)"
                     " create index ix_NullOrBatches_batch on NullOrBatches (cBatch)"));
  for (int from = 0; from < 2000; from += 500) {
    QStringList rows;
    for (int i = from; i < from + 500; ++i) {
      const QString batch = i % 10 == 0   ? QStringLiteral("null")
                            : i % 10 == 1 ? QStringLiteral("''")
                                          : QStringLiteral("'B%1'").arg(i);
      rows << QStringLiteral("(%1, %2, %3)").arg(i).arg(batch).arg(i % 7);
    }
    s.run(QStringLiteral("insert into NullOrBatches values ") + rows.join(QLatin1Char(',')));
  }
}

class NullOrPlan : public ::testing::TestWithParam<Engine> {};

// The rows without a batch, 400 of them, read by the text the engine runs
// for `isnull(cBatch, '') = ''`, on the table filled and measured: that
// text, or an empty one (and a failure) when it is not one statement.
QString measuredNoBatchStatement(Session& s) {
  fillNullOrBatches(s);
  s.sqlite("ANALYZE");
  const QString text = QStringLiteral("select id from NullOrBatches where isnull(cBatch, '') = ''");
  EXPECT_EQ(s.rows(text).size(), 400);
  const QStringList statements = s.translate(text);
  EXPECT_EQ(statements.size(), 1);
  return statements.size() == 1 ? statements.front() : QString();
}

// The server estimates the rows from the column's statistics: 400 rows have
// no batch or an empty one, where a guess would say 10.
TEST_P(NullOrPlan, ServerEstimatesFromTheColumn) {
  if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "the estimate is the server's";
  if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Account account(GetParam());
  Session s(account);
  const QString statement = measuredNoBatchStatement(s);
  ASSERT_FALSE(statement.isEmpty());
  const QStringList plan = s.plainRows(QStringLiteral("EXPLAIN ") + statement);
  ASSERT_FALSE(plan.isEmpty());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(rows=(\d+))")).match(plan.front());
  ASSERT_TRUE(m.hasMatch()) << plan.front().toStdString();
  const int estimate = m.captured(1).toInt();
  EXPECT_GE(estimate, 100) << plan.join(QLatin1Char('\n')).toStdString();
  EXPECT_LE(estimate, 800) << plan.join(QLatin1Char('\n')).toStdString();
}

// SQLite finds the rows through the column's index.
TEST_P(NullOrPlan, SqliteSearchesTheIndex) {
  if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plan is SQLite's";
  Account account(GetParam());
  Session s(account);
  const QString statement = measuredNoBatchStatement(s);
  ASSERT_FALSE(statement.isEmpty());
  const QString plan = s.plainRows(QStringLiteral("EXPLAIN QUERY PLAN ") + statement).join(QLatin1Char('\n'));
  EXPECT_TRUE(plan.contains(QLatin1String("ix_NullOrBatches_batch"), Qt::CaseInsensitive)) << plan.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, NullOrPlan, tsqltest::bothEngines(), tsqltest::engineTestName);

}  // namespace
