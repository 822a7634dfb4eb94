// Result rows in their compact form: values read back as they were given,
// and the PostgreSQL reader's cells the same values as its QVariants.

#include "platform/db/postgres_columns.h"
#include "platform/dbcore/rows.h"
#include "platform/sqlite/sqlite_columns.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Equal values of the same type; NaN equals NaN.
void expectSame(const QVariant& got, const QVariant& wanted, const std::string& what) {
  // The ASSERT lines return from this function only, so after a mismatch the calling test goes on
  // to its next value. The `what` text then tells which row and column failed.
  ASSERT_EQ(got.isValid(), wanted.isValid()) << what;
  if (!wanted.isValid()) return;
  ASSERT_EQ(got.typeId(), wanted.typeId()) << what;
  // NaN is unequal to itself, so the plain comparison at the end would fail even when the right
  // value was read.
  if (wanted.typeId() == QMetaType::Double && std::isnan(wanted.toDouble())) {
    EXPECT_TRUE(std::isnan(got.toDouble())) << what;
    return;
  }
  EXPECT_EQ(got, wanted) << what;
}

TEST(ResultRowsTest, ValuesReadBackAsGiven) {
  // -9007199254740993 is -(2^53 + 1), which a double cannot hold, so an integer kept as a double
  // would come back changed. The byte array is given its length, 3, because its first byte is a
  // NUL. The null and the empty string must stay distinct.
  const std::vector<QVariant> given{
      QVariant(),
      QVariant(qlonglong(-9007199254740993LL)),
      QVariant(2.5),
      QVariant(true),
      QVariant(QDateTime(QDate(2025, 1, 31), QTime(23, 59, 58, 120))),
      QVariant(QString(QLatin1String(""))),
      QVariant(QStringLiteral("O'Brien, \"quoted\"")),
      QVariant(QStringLiteral("原料库 物料")),
      QVariant(QByteArray("\x00\x01\xff", 3)),
      QVariant(QTime(8, 30)),
  };
  db::Rows rows;
  rows.push_back(given);
  // The second row is the first reversed, so nearly every column holds values of different types
  // in its two rows. With ten values, given[0] stands in column 0 of row 0 and in column 9 of row
  // 1.
  rows.push_back(std::vector<QVariant>(given.rbegin(), given.rend()));
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows.width(), given.size());
  for (size_t c = 0; c < given.size(); ++c) {
    expectSame(rows[0][c], given[c], "row 0, column " + std::to_string(c));
    expectSame(rows[1][given.size() - 1 - c], given[c], "row 1, column " + std::to_string(given.size() - 1 - c));
  }
  // a row read whole is the same as read value by value
  const std::vector<QVariant> whole = rows.at(0);
  ASSERT_EQ(whole.size(), given.size());
  for (size_t c = 0; c < given.size(); ++c) expectSame(whole[c], given[c], "whole row, column " + std::to_string(c));
}

TEST(ResultRowsTest, ShortRowsAreFilledWithNullsAndLongOnesRefused) {
  // The width is set to 3 before any row exists, so the first row, with one value, does not make
  // the table one column wide.
  db::Rows rows(3);
  rows.push_back({QVariant(qlonglong(1))});
  EXPECT_EQ(rows[0][0], QVariant(qlonglong(1)));
  EXPECT_FALSE(rows[0][1].isValid());
  EXPECT_FALSE(rows[0][2].isValid());
  // Four values do not fit three columns. The refused row must leave nothing behind, so the size
  // checked next is still 1.
  EXPECT_THROW(rows.push_back({QVariant(1), QVariant(2), QVariant(3), QVariant(4)}), std::invalid_argument);
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_THROW(rows.at(1), std::out_of_range);
  EXPECT_THROW(rows.at(0).at(3), std::out_of_range);
}

TEST(ResultRowsTest, ReplacedValuesKeepTheOthers) {
  db::Rows rows;
  rows.push_back({QVariant(QStringLiteral("a")), QVariant(QStringLiteral("b"))});
  rows.push_back({QVariant(QStringLiteral("c")), QVariant(QStringLiteral("d"))});
  // The new text is longer than the "b" it replaces and stands before the values of row 1, so a
  // replacement that overran or shifted its neighbours would show in the other three cells.
  rows.set(0, 1, QVariant(QStringLiteral("longer text")));
  EXPECT_EQ(rows[0][0].toString(), QStringLiteral("a"));
  EXPECT_EQ(rows[0][1].toString(), QStringLiteral("longer text"));
  EXPECT_EQ(rows[1][0].toString(), QStringLiteral("c"));
  EXPECT_EQ(rows[1][1].toString(), QStringLiteral("d"));
}

// A value in the server's text form, of server type `oid`, in a column of
// declared type `declared`.
struct ServerCase {
  const char* text;
  unsigned oid;
  const char* declared;
};

// GoogleTest finds this function by its name and argument type, and uses it to show the parameter
// in a failure.
void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.text << " as " << c.declared; }

class ServerValueTest : public ::testing::TestWithParam<ServerCase> {};

// The cell a value is read into holds what readValue() reads of it.
TEST_P(ServerValueTest, CellHoldsTheValueRead) {
  const ServerCase& c = GetParam();
  db::ColumnInfo info;
  db::applyDeclaredType(QString::fromUtf8(c.declared), info);
  const int length = static_cast<int>(std::strlen(c.text));
  const QVariant wanted = db::pg::readValue(c.text, length, c.oid, info);
  db::Rows rows(1);
  // Since C++17 the right side of an assignment is evaluated first, so the cell is read, with
  // access to the table's values, before the row that takes it is appended.
  rows.appendRow()[0] = db::pg::readCell(db::pg::cellReadOf(c.oid, info), c.text, length, c.oid, info, rows.values());
  expectSame(rows[0][0], wanted, std::string(c.text) + " as " + c.declared);
}

using namespace db::pg;
// The cases sit at the edges of each form: the smallest 64-bit integer, a numeric too large for
// one in a bigint column, a fraction in an int column, the largest double, a subnormal one
// (1e-320), a leading space or plus sign, a leading byte-order mark, and text that is no date in a
// datetime column.
INSTANTIATE_TEST_SUITE_P(
    Values, ServerValueTest,
    ::testing::Values(
        ServerCase{"42", kInt4, "int"}, ServerCase{"-9223372036854775808", kInt8, "bigint"},
        ServerCase{"99999999999999999999", kNumeric, "bigint"}, ServerCase{"12.5", kNumeric, "int"},
        ServerCase{"3.250000", kNumeric, "decimal(18,6)"}, ServerCase{"-0.000001", kNumeric, "decimal(18,6)"},
        ServerCase{"1e+20", kFloat8, "float"}, ServerCase{"1.7976931348623157e+308", kFloat8, "float"},
        ServerCase{"1e-320", kFloat8, "float"}, ServerCase{"NaN", kNumeric, "float"},
        ServerCase{"Infinity", kFloat8, "float"}, ServerCase{"-Infinity", kFloat8, "float"},
        ServerCase{" 7", kInt4, "int"}, ServerCase{"+7", kNumeric, "float"}, ServerCase{"$1,234.50", kMoney, "money"},
        ServerCase{"t", kBool, "bit"}, ServerCase{"f", kBool, "bit"}, ServerCase{"", kVarchar, "nvarchar(20)"},
        ServerCase{"原料库", kVarchar, "nvarchar(20)"}, ServerCase{"\xEF\xBB\xBFmark", kText, "nvarchar(max)"},
        ServerCase{"0.1", kFloat8, "nvarchar(20)"}, ServerCase{"2025-01-01 00:00:00", kTimestamp, "datetime"},
        ServerCase{"2024-02-29", kDate, "datetime"}, ServerCase{"not a date", kVarchar, "datetime"},
        ServerCase{"1234", kInt8, "timestamp"}));

}  // namespace
