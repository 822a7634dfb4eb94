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

// ISNULL(a, b) is of a's type: where a is NULL, b converted to that type, as
// an implicit conversion does it:
// - bit: 0 stays 0, any other number becomes 1;
// - decimal(p,s): rounded half away from zero to s decimals; a value that
//   needs more than p - s digits before the point fails with an arithmetic
//   overflow error;
// - tinyint, smallint, int: a decimal loses its fraction (cut toward zero); a
//   value outside the type's range fails with an arithmetic overflow error;
// - money: rounded to four decimals;
// - varchar(n), nvarchar(n): cut to n characters.
// Row 1 has none of the typed columns, row 2 has them all; the s* columns
// are the fallbacks taken from a column.
const char* const kFallbackRows = R"sql(
create table NullTypes (id int not null primary key, b bit, d decimal(4,2), v varchar(3), nv nvarchar(4),
  s smallint, t tinyint, i int, m money, sd decimal(10,3), st nvarchar(10), si int)
insert into NullTypes values (1, null, null, null, null, null, null, null, null, 2.789, N'abcdefgh', 70000),
  (2, 0, 1.5, 'xy', N'wxyz', 7, 7, 7, 1.5, -2.789, N'', 0)
create view NullTypesView as select id, b as vb, v as vv from NullTypes
)sql";

struct FallbackCase {
  const char* name;
  const char* select;  // the statement: its rows in order of id
  const char* expect;  // the rows, one a line, or "error: <part of the message>"
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

const FallbackCase kFallbackCases[] = {
    {"bit_from_five", "select isnull(b, 5) from NullTypes order by id", "1\n0"},
    {"bit_from_a_negative_fraction", "select isnull(b, -0.5) from NullTypes order by id", "1\n0"},
    {"bit_compared_with_five", "select id from NullTypes where isnull(b, 5) = 5", ""},
    {"bit_compared_with_one", "select id from NullTypes where isnull(b, 5) = 1", "1"},
    {"bit_from_an_int_column", "select isnull(b, si) from NullTypes order by id", "1\n0"},
    {"bit_of_a_view", "select isnull(vb, 5) from NullTypesView order by id", "1\n0"},
    {"decimal_rounded", "select isnull(d, 1.235) from NullTypes order by id", "1.24\n1.5"},
    {"decimal_rounded_down", "select isnull(d, -1.234) from NullTypes order by id", "-1.23\n1.5"},
    {"decimal_compared_with_more_decimals", "select id from NullTypes where isnull(d, 1.234) = 1.234", ""},
    {"decimal_overflow", "select isnull(d, 100) from NullTypes order by id", "error: Arithmetic overflow"},
    {"decimal_overflow_of_a_fraction", "select isnull(d, 99.999) from NullTypes order by id",
     "error: Arithmetic overflow"},
    {"decimal_from_a_decimal_column", "select isnull(d, sd) from NullTypes order by id", "2.79\n1.5"},
    {"int_cuts_a_fraction", "select isnull(i, 2.7), isnull(i, -2.7) from NullTypes order by id", "2|-2\n7|7"},
    {"int_from_a_decimal_column", "select isnull(i, sd) from NullTypes order by id", "2\n7"},
    {"smallint_overflow", "select isnull(s, 70000) from NullTypes order by id", "error: Arithmetic overflow"},
    {"smallint_overflow_from_an_int_column", "select isnull(s, si) from NullTypes order by id",
     "error: Arithmetic overflow"},
    {"tinyint_below_zero", "select isnull(t, -1) from NullTypes order by id", "error: Arithmetic overflow"},
    {"money_rounded", "select isnull(m, 1.23456) from NullTypes order by id", "1.2346\n1.5"},
    {"varchar_cut", "select isnull(v, 'abcdef') from NullTypes order by id", "abc\nxy"},
    {"varchar_compared_with_the_long_text", "select id from NullTypes where isnull(v, 'abcdef') = 'abcdef'", ""},
    {"varchar_compared_with_the_cut_text", "select id from NullTypes where isnull(v, 'abcdef') = 'abc'", "1"},
    {"varchar_of_a_view_cut", "select isnull(vv, 'abcdef') from NullTypesView order by id", "abc\nxy"},
    {"nvarchar_cut_from_a_column", "select isnull(nv, st) from NullTypes order by id", "abcd\nwxyz"},
    {"fallbacks_of_the_columns_type",
     "select isnull(b, 1), isnull(d, 0), isnull(d, 1.5), isnull(i, 0), isnull(v, ''), isnull(nv, N'') "
     "from NullTypes order by id",
     "1|0|1.5|0||\n0|1.5|1.5|7|xy|wxyz"},
};

class IsnullFallback : public ::testing::TestWithParam<std::tuple<FallbackCase, Engine>> {};

TEST_P(IsnullFallback, TakesTheFirstArgumentsType) {
  const FallbackCase& c = std::get<0>(GetParam());
  const Engine engine = std::get<1>(GetParam());
  if (const QString why = tsqltest::skipReason(engine); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Account account(engine);
  Session s(account);
  s.run(QString::fromUtf8(kFallbackRows));
  s.expectOutcome(QString::fromUtf8(c.select), QString::fromUtf8(c.expect));
}

INSTANTIATE_TEST_SUITE_P(Cases, IsnullFallback,
                         ::testing::Combine(::testing::ValuesIn(kFallbackCases),
                                            ::testing::Values(Engine::SQLite, Engine::PostgreSQL)),
                         [](const ::testing::TestParamInfo<std::tuple<FallbackCase, Engine>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  tsqltest::engineName(std::get<1>(info.param));
                         });

// A fallback that is already of the column's type, or a constant its type
// holds as it is, is written as it stands: the statements of the common case
// (isnull(col, 0), isnull(col, '')) stay as they were, and so do their plans.
struct KeptFallback {
  const char* call;      // ISNULL(column, fallback) in a select of NullTypes
  const char* sqlite;    // what the engine's statement holds of it
  const char* postgres;  // the same on PostgreSQL
};

const KeptFallback kKeptFallbacks[] = {
    {"isnull(i, 0)", R"(ifnull("i", 0))", R"(coalesce("i", 0))"},
    {"isnull(d, 0)", R"(ifnull("d", 0))", R"(coalesce("d", 0))"},
    {"isnull(d, 1.5)", R"(ifnull("d", 1.5))", R"(coalesce("d", 1.5))"},
    {"isnull(b, 1)", R"(ifnull("b", 1))", R"(coalesce("b", 1))"},
    {"isnull(t, 255)", R"(ifnull("t", 255))", R"(coalesce("t", 255))"},
    {"isnull(m, 0)", R"(ifnull("m", 0))", R"(coalesce("m", 0))"},
    {"isnull(v, '')", R"(ifnull("v", ''))", R"(coalesce("v", CAST('' AS text)))"},
    {"isnull(nv, N'')", R"(ifnull("nv", ''))", R"(coalesce("nv", CAST('' AS text)))"},
    {"isnull(v, 'abc')", R"(ifnull("v", 'abc'))", R"(coalesce("v", CAST('abc' AS text)))"},
    {"isnull(sd, d)", R"(ifnull("sd", "d"))", R"(coalesce("sd", "d"))"},
    {"isnull(i, s)", R"(ifnull("i", "s"))", R"(coalesce("i", "s"))"},
    {"isnull(st, nv)", R"(ifnull("st", "nv"))", R"(coalesce("st", "nv"))"},
};

class IsnullFallbackText : public ::testing::TestWithParam<Engine> {};

TEST_P(IsnullFallbackText, OfTheColumnsTypeIsWrittenAsItStands) {
  if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Account account(GetParam());
  Session s(account);
  s.run(QString::fromUtf8(kFallbackRows));
  for (const KeptFallback& k : kKeptFallbacks) {
    const QStringList statements =
        s.translate(QStringLiteral("select %1 from NullTypes").arg(QString::fromUtf8(k.call)));
    ASSERT_EQ(statements.size(), 1) << k.call;
    const char* want = GetParam() == Engine::PostgreSQL ? k.postgres : k.sqlite;
    EXPECT_TRUE(statements.front().contains(QString::fromUtf8(want)))
        << k.call << ": " << statements.front().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, IsnullFallbackText, tsqltest::bothEngines(), tsqltest::engineTestName);

}  // namespace
