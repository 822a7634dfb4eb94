// Bound values going into a table's columns: what SQL Server's implicit
// conversion makes of each, on both engines, and on PostgreSQL whether the
// statement still calls a conversion function of the translator's or leaves
// it to the server's own assignment or cast (a NULL, a value of the column's
// own type, an integer into a smallint, a number into a decimal) where that
// gives the same.

#include "support.h"

#include <gtest/gtest.h>
#include <cmath>

#include <QDateTime>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

struct AssignCase {
  const char* name;
  const char* column;  // the column's declared type
  QVariant value;
  db::DataType type;   // as the caller binds it
  const char* expect;  // the value read back, or "error: <part of the message>"
  bool converts;       // on PostgreSQL the statement calls a conversion function of its own
};

void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }

const QVariant kNull;
constexpr db::DataType kVariant = db::DataType::Variant;

const AssignCase kAssignments[] = {
    // NULL goes in as NULL whatever the column
    {"null_into_int", "int", kNull, kVariant, "NULL", false},
    {"null_into_nvarchar", "nvarchar(10)", kNull, kVariant, "NULL", false},
    {"null_into_decimal", "decimal(28,6)", kNull, kVariant, "NULL", false},
    {"null_into_datetime", "datetime", kNull, kVariant, "NULL", false},
    {"null_into_bit", "bit", kNull, kVariant, "NULL", false},
    {"null_into_char", "char(4)", kNull, kVariant, "NULL", false},
    {"typed_null_into_int", "int", kNull, db::DataType::Integer, "NULL", false},
    // a value of the column's own type
    {"int_into_int", "int", QVariant(7), kVariant, "7", false},
    {"text_into_nvarchar", "nvarchar(20)", QVariant(QStringLiteral("abc")), kVariant, "abc", false},
    {"datetime_into_datetime", "datetime", QVariant(QDateTime(QDate(2024, 1, 15), QTime(8, 30))), kVariant,
     "2024-01-15 08:30:00", false},
    {"int_into_decimal", "decimal(10,2)", QVariant(12), kVariant, "12", false},
    // an integer into a smallint: the server's own range check, in SQL Server's words
    {"int_into_smallint", "smallint", QVariant(qlonglong(300)), kVariant, "300", false},
    {"int_over_smallint", "smallint", QVariant(qlonglong(40000)), kVariant,
     "error: Arithmetic overflow error converting expression to data type smallint", false},
    // conversions that stay the translator's
    {"int_over_tinyint", "tinyint", QVariant(256), kVariant,
     "error: Arithmetic overflow error converting expression to data type tinyint", true},
    // a number into a decimal rounds half away from zero and refuses what does
    // not fit; from a float through the translator's conversion, which also refuses a NaN
    {"float_rounded_to_scale", "decimal(10,2)", QVariant(12.3456), kVariant, "12.35", true},
    {"float_half_away_from_zero", "decimal(10,0)", QVariant(-2.5), kVariant, "-3", true},
    {"float_over_decimal", "decimal(4,2)", QVariant(123.4), kVariant,
     "error: Arithmetic overflow error converting numeric to data type numeric", true},
    {"float_truncated_into_int", "int", QVariant(2.7), kVariant, "2", true},
    {"text_trimmed_into_int", "int", QVariant(QStringLiteral(" 12 ")), kVariant, "12", true},
    {"empty_text_into_int", "int", QVariant(QString(QLatin1String(""))), kVariant, "0", true},
    {"letters_into_int", "int", QVariant(QStringLiteral("12a")), kVariant, "error: Conversion failed", true},
    {"text_into_datetime", "datetime", QVariant(QStringLiteral("2024-01-15")), kVariant, "2024-01-15 00:00:00", true},
    {"int_into_bit", "bit", QVariant(5), kVariant, "1", true},
};

class Assignment : public ::testing::TestWithParam<std::tuple<AssignCase, Engine>> {};

// The same value into the column by INSERT and by UPDATE, each run twice so
// that the server keeps the statement prepared and shows its SQL.
TEST_P(Assignment, GivesSqlServerValue) {
  const AssignCase& c = std::get<0>(GetParam());
  const Engine engine = std::get<1>(GetParam());
  if (const QString why = tsqltest::skipReason(engine); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Account account(engine);
  Session s(account);
  s.run(QStringLiteral("create table B (k int, c %1)").arg(QLatin1String(c.column)));
  const QString expect = QString::fromUtf8(c.expect);
  const QStringList texts = {QStringLiteral("insert into B (k, c) values (1, ?)"),
                             QStringLiteral("update B set c = ? where k = 1")};
  for (const QString& text : texts) {
    for (int round = 0; round < 2; ++round) {
      s.run(text.startsWith(QLatin1String("insert")) ? QStringLiteral("delete from B")
                                                     : QStringLiteral("delete from B insert into B (k) values (1)"));
      try {
        s.run(text, {tsqltest::param(QString(), c.value, c.type)});
      } catch (const db::Error& e) {
        ASSERT_TRUE(expect.startsWith(QLatin1String("error: ")))
            << text.toStdString() << ": " << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(expect.mid(7))) << e.message().toStdString();
        continue;
      }
      ASSERT_FALSE(expect.startsWith(QLatin1String("error: "))) << "no error for " << text.toStdString();
      const QStringList got = s.rows(QStringLiteral("select c from B where k = 1"));
      EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), expect.toStdString()) << text.toStdString();
    }
  }
  if (engine != Engine::PostgreSQL) return;
  int seen = 0;
  for (const QString& sql : s.preparedStatements()) {
    if (!sql.contains(QLatin1String("$1"))) continue;
    if (!sql.startsWith(QLatin1String("INSERT INTO \"public\".\"b\"")) && !sql.startsWith(QLatin1String("UPDATE")))
      continue;
    ++seen;
    EXPECT_EQ(sql.contains(QLatin1String("ws_to_")), c.converts) << sql.toStdString();
  }
  if (!expect.startsWith(QLatin1String("error: "))) {
    EXPECT_EQ(seen, 2);
  }
}

std::string assignCaseName(const ::testing::TestParamInfo<std::tuple<AssignCase, Engine>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + tsqltest::engineName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Columns, Assignment,
                         ::testing::Combine(::testing::ValuesIn(kAssignments),
                                            ::testing::Values(Engine::SQLite, Engine::PostgreSQL)),
                         assignCaseName);

class ParameterTypes : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    s.run(QStringLiteral("create table V (k int identity(1,1), code nvarchar(20), qty decimal(10,2), d datetime)"));
  }
  Account account{tsqltest::usable(GetParam())};
  Session s{account};
};

// One text bound with values of changing types, NULLs among them: each value
// goes in as its own type gives it, whichever came before.
TEST_P(ParameterTypes, EachRunTakesItsValuesTypes) {
  const QString insert = QStringLiteral("insert into V (code, qty, d) values (?, ?, ?)");
  const QVariant day(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
  const std::vector<QVariantList> rows = {
      {kNull, kNull, kNull},
      {QVariant(5), QVariant(2), day},
      {QVariant(QStringLiteral("abc")), QVariant(2.375), QVariant(QStringLiteral("2024-03-02"))},
      {kNull, QVariant(QStringLiteral(" 7.5 ")), kNull},
      {QVariant(QStringLiteral("x")), QVariant(3), day},
      {QVariant(6), kNull, QVariant(QStringLiteral("2024-03-03"))},
  };
  for (const QVariantList& row : rows) {
    std::vector<db::ParamValue> params;
    for (const QVariant& v : row) params.push_back(tsqltest::param(QString(), v));
    s.run(insert, params);
  }
  EXPECT_EQ(s.rows(QStringLiteral("select code, qty, d from V order by k")),
            (QStringList{QStringLiteral("NULL|NULL|NULL"), QStringLiteral("5|2|2024-03-01 00:00:00"),
                         QStringLiteral("abc|2.38|2024-03-02 00:00:00"), QStringLiteral("NULL|7.5|NULL"),
                         QStringLiteral("x|3|2024-03-01 00:00:00"), QStringLiteral("6|NULL|2024-03-03 00:00:00")}));
}

// The decimal conversion rounds half away from zero and refuses a number too
// large for the type; on the server it is plain SQL put into the statement
// that calls it, rather than a function called for every value.
TEST_P(ParameterTypes, DecimalConversionRoundsAndRefusesOverflow) {
  s.run(
      QStringLiteral("create table #q (k int, qty decimal(10,3)) "
                     "insert into #q values (1, 12.345), (2, -0.005), (3, 123.456)"));
  EXPECT_EQ(s.rows(QStringLiteral("select convert(decimal(10,2), qty) from #q where k < 3 order by k")),
            (QStringList{QStringLiteral("12.35"), QStringLiteral("-0.01")}));
  EXPECT_TRUE(s.error(QStringLiteral("select convert(decimal(4,2), qty) from #q"))
                  .contains(QLatin1String("Arithmetic overflow error converting numeric to data type numeric")));
  if (GetParam() != Engine::PostgreSQL) return;
  // The server's numeric holds a NaN, which SQL Server has no value for: a
  // float that is not a number is refused, not stored.
  try {
    s.run(QStringLiteral("insert into #q (k, qty) values (4, ?)"),
          {tsqltest::param(QString(), QVariant(std::nan("")), db::DataType::Variant)});
    ADD_FAILURE() << "a NaN was stored";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QLatin1String("Arithmetic overflow"))) << e.message().toStdString();
  }
  s.plainRows(QStringLiteral("CREATE TEMP TABLE ws_probe (x numeric, f double precision)"));
  for (const char* call : {"public.ws_to_decimal(x, 10, 2)", "public.ws_to_decimal(f, 10, 2)"}) {
    const QString plan =
        s.plainRows(QStringLiteral("EXPLAIN (VERBOSE) SELECT %1 FROM ws_probe").arg(QLatin1String(call)))
            .join(QLatin1Char(' '));
    EXPECT_FALSE(plan.contains(QLatin1String("ws_to_decimal"))) << plan.toStdString();
    EXPECT_TRUE(plan.contains(QLatin1String("round("))) << plan.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ParameterTypes, tsqltest::bothEngines(), tsqltest::engineTestName);

}  // namespace
