// Column descriptions from SQLite's declared types, and dates as stored text.

#include "db_fixture.h"

#include "platform/dbcore/date_text.h"
#include "platform/dbcore/types.h"
#include "platform/sqlite/sqlite_columns.h"

namespace {

using dbtest::TempDatabase;

// Checks how declared SQLite column types and query columns turn into ADO-style column
// descriptions, and how dates pass to and from stored text. Two tables of cases drive
// parameterized tests: a declaration goes through applyDeclaredType into a fresh ColumnInfo, and a
// date text goes through parseDateTimeText. A further test opens real tables through a Recordset,
// so that declared type, column origin and the conversion of the stored value are checked
// together. Nothing is shared between tests, since the database is a local of the one test that
// needs it.
struct DeclaredCase {
  const char* declared;
  db::DataType type;
  int size;
  int precision;
  int scale;
  bool isLong;
  bool fixed;
  bool rowVersion;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of DeclaredCase. Without it a failing case would be printed as raw bytes instead of its
// declaration.
void PrintTo(const DeclaredCase& c, std::ostream* os) { *os << c.declared; }

class DeclaredTypeTest : public ::testing::TestWithParam<DeclaredCase> {};

TEST_P(DeclaredTypeTest, MapsToTheAdoType) {
  const DeclaredCase& c = GetParam();
  // The description starts from its defaults, so a zero or false in the table also checks that the
  // declaration left that field alone or set it to the same value.
  db::ColumnInfo info;
  db::applyDeclaredType(QString::fromUtf8(c.declared), info);
  EXPECT_EQ(info.type, c.type) << c.declared;
  EXPECT_EQ(info.definedSize, c.size) << c.declared;
  EXPECT_EQ(info.precision, c.precision) << c.declared;
  EXPECT_EQ(info.scale, c.scale) << c.declared;
  EXPECT_EQ(info.isLong, c.isLong) << c.declared;
  EXPECT_EQ(info.fixedLength, c.fixed) << c.declared;
  EXPECT_EQ(info.rowVersion, c.rowVersion) << c.declared;
}

using T = db::DataType;
// Sizes of text types count characters: nvarchar(max) gives 1073741823, half of the 2147483647 of
// text, as a wide character takes two bytes. Case and blanks inside the declaration do not matter,
// and the numbers in "int identity(1,1)" are not taken for a size or precision. Numeric keeps size
// 19 whatever its precision, and a bare decimal means (18,0). The precision of datetime is the
// length of its text with milliseconds, 23 characters, and that of date is 10.
INSTANTIATE_TEST_SUITE_P(
    Types, DeclaredTypeTest,
    ::testing::Values(DeclaredCase{"nvarchar(20)", T::VarWChar, 20, 0, 0, false, false, false},
                      DeclaredCase{"NVARCHAR ( 60 )", T::VarWChar, 60, 0, 0, false, false, false},
                      DeclaredCase{"nvarchar(max)", T::LongVarWChar, 1073741823, 0, 0, true, false, false},
                      DeclaredCase{"varchar(100)", T::VarChar, 100, 0, 0, false, false, false},
                      DeclaredCase{"char(1)", T::Char, 1, 0, 0, false, true, false},
                      DeclaredCase{"nchar(2)", T::WChar, 2, 0, 0, false, true, false},
                      DeclaredCase{"text", T::LongVarChar, 2147483647, 0, 0, true, false, false},
                      DeclaredCase{"ntext", T::LongVarWChar, 1073741823, 0, 0, true, false, false},
                      DeclaredCase{"int", T::Integer, 4, 10, 0, false, false, false},
                      DeclaredCase{"INTEGER", T::Integer, 4, 10, 0, false, false, false},
                      DeclaredCase{"int identity(1,1)", T::Integer, 4, 10, 0, false, false, false},
                      DeclaredCase{"smallint", T::SmallInt, 2, 5, 0, false, false, false},
                      DeclaredCase{"tinyint", T::UnsignedTinyInt, 1, 3, 0, false, false, false},
                      DeclaredCase{"bigint", T::BigInt, 8, 19, 0, false, false, false},
                      DeclaredCase{"bit", T::Boolean, 2, 0, 0, false, false, false},
                      DeclaredCase{"float", T::Double, 8, 15, 0, false, false, false},
                      DeclaredCase{"real", T::Double, 8, 15, 0, false, false, false},
                      DeclaredCase{"money", T::Currency, 8, 19, 4, false, false, false},
                      DeclaredCase{"decimal(28,6)", T::Numeric, 19, 28, 6, false, false, false},
                      DeclaredCase{"numeric(20, 2)", T::Numeric, 19, 20, 2, false, false, false},
                      DeclaredCase{"decimal", T::Numeric, 19, 18, 0, false, false, false},
                      DeclaredCase{"datetime", T::DBTimeStamp, 16, 23, 3, false, false, false},
                      DeclaredCase{"date", T::DBDate, 6, 10, 0, false, false, false},
                      DeclaredCase{"uniqueidentifier", T::GUID, 16, 0, 0, false, false, false},
                      DeclaredCase{"timestamp", T::Binary, 8, 0, 0, false, true, true},
                      DeclaredCase{"rowversion", T::Binary, 8, 0, 0, false, true, true},
                      DeclaredCase{"varbinary(16)", T::VarBinary, 16, 0, 0, false, false, false},
                      DeclaredCase{"varbinary(max)", T::LongVarBinary, 2147483647, 0, 0, true, false, false},
                      DeclaredCase{"image", T::LongVarBinary, 2147483647, 0, 0, true, false, false}));

TEST(ColumnsTest, DescribesQueryColumns) {
  TempDatabase database;
  db::Connection connection = database.open();
  // The values are stored raw, the row version as the plain integer 258 and the guid as lower-case
  // text, so the checks below see the conversion done on reading.
  connection.Execute(QStringLiteral(
      "CREATE TABLE v (id integer PRIMARY KEY AUTOINCREMENT, code nvarchar(12) NOT NULL, kots timestamp, "
      "g uniqueidentifier, ok bit, d datetime, amount money);"
      "CREATE TABLE pair (a int, b int, PRIMARY KEY (a, b));"
      "INSERT INTO v (code, kots, g, ok, d, amount) VALUES ('x', 258, '6f9619ff-8b86-d011-b42d-00c04fc964ff', 1, "
      "'2024-03-05T07:08:09.120', 12.5);"
      "INSERT INTO pair VALUES (1, 2);"));
  db::Recordset rs;
  // The aggregate makes the query yield one row. v.* brings columns that have a table behind them,
  // while joined, n and r are expressions and have no declared type to go by.
  rs.Open(QStringLiteral("SELECT v.*, code || 'y' AS joined, count(*) AS n, 2.5 AS r FROM v"), connection);
  const db::ColumnInfo& id = rs.Fields(QStringLiteral("id")).Info();
  EXPECT_TRUE(id.autoIncrement);
  EXPECT_TRUE(id.keyColumn);
  // The database generates this key, so it is described as not updatable although it is an
  // ordinary column of the table.
  EXPECT_FALSE(id.updatable);
  EXPECT_EQ(id.baseColumn, QStringLiteral("id"));
  EXPECT_EQ(id.baseCatalog, QStringLiteral("main"));
  const db::ColumnInfo& code = rs.Fields(QStringLiteral("code")).Info();
  EXPECT_FALSE(code.nullable);
  EXPECT_FALSE(code.maybeNull);
  EXPECT_FALSE(code.keyColumn);
  EXPECT_TRUE(code.updatable);
  const db::ColumnInfo& kots = rs.Fields(QStringLiteral("kots")).Info();
  EXPECT_TRUE(kots.rowVersion);
  EXPECT_FALSE(kots.updatable);
  // A row version reads as eight bytes, high byte first: 258 is 1 * 256 + 2, which gives 01 02 at
  // the end.
  EXPECT_EQ(rs.Fields(QStringLiteral("kots")).Value().toByteArray(), QByteArray::fromHex("0000000000000102"));
  // Reading puts the guid into upper case and braces, so comparing it with the stored text
  // directly would fail.
  EXPECT_EQ(rs.Fields(QStringLiteral("g")).Value().toString(),
            QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
  EXPECT_EQ(rs.Fields(QStringLiteral("ok")).Value(), QVariant(true));
  EXPECT_EQ(rs.Fields(QStringLiteral("d")).Value(), QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 120))));
  EXPECT_EQ(rs.Fields(QStringLiteral("amount")).Value(), QVariant(12.5));
  // An expression has no base table, and that is also why it cannot be updated. Its type still has
  // to be usable: text gives VarWChar, the count Integer and 2.5 Double.
  const db::ColumnInfo& joined = rs.Fields(QStringLiteral("joined")).Info();
  EXPECT_EQ(joined.type, db::DataType::VarWChar);
  EXPECT_TRUE(joined.baseTable.isEmpty());
  EXPECT_FALSE(joined.updatable);
  EXPECT_EQ(rs.Fields(QStringLiteral("n")).Type(), db::DataType::Integer);
  EXPECT_EQ(rs.Fields(QStringLiteral("r")).Type(), db::DataType::Double);

  db::Recordset pair;
  pair.Open(QStringLiteral("SELECT a, b FROM pair"), connection);
  EXPECT_TRUE(pair.Fields(0).Info().keyColumn);
  EXPECT_FALSE(pair.Fields(0).Info().autoIncrement);  // one of two key columns: not the rowid
}

// Refused texts are expected as a default QDateTime. Two invalid values compare equal, so one
// EXPECT_EQ serves both outcomes.
struct DateCase {
  const char* text;
  QDateTime expected;  // invalid = not a date
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class DateTextTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTextTest, ReadsStoredDates) {
  EXPECT_EQ(db::parseDateTimeText(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}

// A blank or T may part date and time, a missing time means midnight, seconds may be left out, and
// blanks around the text are dropped. A fraction is read as a decimal part: .5 is 500 ms, and
// .1234567 is cut to 123 ms. Refused are days that do not exist (2023 is no leap year), month 13,
// hour 25, a two-digit year, mixed separators and trailing characters.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateTextTest,
    ::testing::Values(DateCase{"2024-03-05 00:00:00", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                      DateCase{"2024-03-05T08:30:15", QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15))},
                      DateCase{"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                      DateCase{"2024-3-5 8:30", QDateTime(QDate(2024, 3, 5), QTime(8, 30))},
                      DateCase{"2024/03/05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                      DateCase{" 2024-03-05 12:00:00.5 ", QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 500))},
                      DateCase{"2024-03-05T12:00:00.1234567", QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 123))},
                      DateCase{"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
                      DateCase{"2023-02-29", QDateTime()}, DateCase{"2024-13-01", QDateTime()},
                      DateCase{"2024-03-05 25:00", QDateTime()}, DateCase{"24-03-05", QDateTime()},
                      DateCase{"2024-03/05", QDateTime()}, DateCase{"2024-03-05x", QDateTime()},
                      DateCase{"", QDateTime()}, DateCase{"abc", QDateTime()}));

// A plain TEST that shares the suite name but takes no parameter. The fraction is written when
// there are milliseconds, padded to three digits, so 20 ms becomes .020 and a full second has no
// fraction.
TEST(DateTextTest, WritesIsoText) {
  EXPECT_EQ(db::dateTimeText(QDateTime(QDate(2024, 3, 5), QTime(8, 0))), QStringLiteral("2024-03-05 08:00:00"));
  EXPECT_EQ(db::dateTimeText(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1, 20))),
            QStringLiteral("2024-03-05 08:00:01.020"));
}

}  // namespace
