// What callers see besides the rows: column names and SQL Server types of
// result sets, declared types of tables made by SELECT INTO, and
// translations that follow schema changes.

#include "platform/tsql/dialect.h"
#include "platform/tsql/emitter.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/schema.h"
#include "support.h"

#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

// A Stock table on an engine; the columns a query's result describes.
class StockTable {
 protected:
  // Opens the session but makes no table. The fixtures call make() from SetUp, after the check
  // whether the engine is to be skipped.
  explicit StockTable(Engine engine) : account(engine) {}
  // The insert names neither autoid nor kots, so the engine supplies both: autoid is 1 in the only
  // row.
  void make() {
    s.run(QStringLiteral(
        "create table Stock (autoid int identity(1,1), cInvCode nvarchar(60) not null, iQuantity decimal(28,6), "
        "dDate datetime, bFlag bit, kots timestamp) "
        "insert into Stock (cInvCode, iQuantity, dDate, bFlag) values ('A1', 1.5, '2024-01-02', 1)"));
  }
  // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function that returns
  // void. If there is no result set it returns an empty list, so a caller that checks the size or
  // the names fails there instead of reading out of range.
  std::vector<db::ColumnInfo> columns(const QString& sql) {
    const db::BatchResult r = s.run(sql);
    EXPECT_EQ(r.resultSets.size(), 1u);
    return r.resultSets.empty() ? std::vector<db::ColumnInfo>() : r.resultSets[0].columns;
  }
  Account account;
  Session s{account};
};

// On SQLite only: what the SQLite file itself holds.
class Columns : public ::testing::Test, public StockTable {
 protected:
  Columns() : StockTable(Engine::SQLite) {}
  void SetUp() override { make(); }
};

// On each engine: SQLite always, PostgreSQL when WARESIDE_PG names a server.
class ColumnsOn : public ::testing::TestWithParam<Engine>, public StockTable {
 protected:
  ColumnsOn() : StockTable(tsqltest::usable(GetParam())) {}
  void SetUp() override {
    // The skip comes before make(), so nothing is created for an engine that cannot be tested.
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    make();
  }
};
INSTANTIATE_TEST_SUITE_P(Engines, ColumnsOn, tsqltest::bothEngines(), tsqltest::engineTestName);

TEST_P(ColumnsOn, NamesAreAsWrittenInTheQuery) {
  // A plain column keeps the letters of the query (CINVCODE, not cInvCode), each of the three
  // alias forms gives its alias, and s.dDate loses its qualifier. The sum has no name in SQL
  // Server, so the joined text ends in a comma.
  const auto cols = columns(
      QStringLiteral("select CINVCODE, iQuantity q, kind = bFlag, 'x' as [a b], s.dDate, iQuantity + 1 from Stock s"));
  QStringList names;
  for (const auto& c : cols) names << c.name;
  EXPECT_EQ(names.join(QLatin1Char(',')).toStdString(), "CINVCODE,q,kind,a b,dDate,");
}

TEST_P(ColumnsOn, StarKeepsTableColumnNames) {
  // No row matches, yet the columns must still be described. The star expands in the order of the
  // table's declaration, row version included, and the extra column follows.
  const auto cols = columns(QStringLiteral("select *, 'A' as editprop from Stock where 1=2"));
  QStringList names;
  for (const auto& c : cols) names << c.name;
  EXPECT_EQ(names.join(QLatin1Char(',')).toStdString(), "autoid,cInvCode,iQuantity,dDate,bFlag,kots,editprop");
}

// One expression over the Stock table with the column description it must give. A negative
// precision leaves the scale unchecked too, so the 0 written as the scale in such cases is only a
// filler.
struct TypeCase {
  const char* expr;
  db::DataType type;
  int definedSize;  // -1: not checked
  int precision;
  int scale;
};

// The parameter pairs a case with an engine: element 0 is the TypeCase, element 1 the engine that
// opens the session.
class ComputedTypes : public ::testing::TestWithParam<std::tuple<TypeCase, Engine>>, public StockTable {
 protected:
  ComputedTypes() : StockTable(tsqltest::usable(std::get<1>(GetParam()))) {}
  void SetUp() override {
    const Engine e = std::get<1>(GetParam());
    if (const QString why = tsqltest::skipReason(e); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    make();
  }
};

TEST_P(ComputedTypes, AreSqlServerTypes) {
  const TypeCase& c = std::get<0>(GetParam());
  // The expression becomes the only select item. Aggregates work here as well as plain
  // expressions, since the query has no other column that would need grouping.
  const auto cols = columns(QStringLiteral("select %1 as v from Stock").arg(QString::fromUtf8(c.expr)));
  ASSERT_EQ(cols.size(), 1u);
  // Cast to int so that a failure prints the number of the type on each side.
  EXPECT_EQ(int(cols[0].type), int(c.type)) << c.expr;
  if (c.definedSize >= 0) {
    EXPECT_EQ(cols[0].definedSize, c.definedSize) << c.expr;
  }
  if (c.precision >= 0) {
    EXPECT_EQ(cols[0].precision, c.precision) << c.expr;
    EXPECT_EQ(cols[0].scale, c.scale) << c.expr;
  }
}

// Sizes follow SQL Server's rules. isnull takes the type of its first argument, sum widens the
// precision to 38 and keeps the scale, and joining nvarchar(60) with 'x' gives 61. In the CASE,
// 1.5 is decimal(2,1) and the int 2 counts as decimal(10,0): ten digits before the point and one
// after give precision 11, scale 1.
const TypeCase kTypeCases[] = {
    {"convert(decimal(38,4), iQuantity)", db::DataType::Numeric, -1, 38, 4},
    {"isnull(iQuantity, 0)", db::DataType::Numeric, -1, 28, 6},
    {"sum(iQuantity)", db::DataType::Numeric, -1, 38, 6},
    {"convert(nvarchar(2), '')", db::DataType::VarWChar, 2, -1, 0},
    {"count(*)", db::DataType::Integer, -1, -1, 0},
    {"convert(int, null)", db::DataType::Integer, -1, -1, 0},
    {"getdate()", db::DataType::DBTimeStamp, -1, -1, 0},
    {"cInvCode + 'x'", db::DataType::VarWChar, 61, -1, 0},
    {"ltrim(str(iQuantity, 30, 2))", db::DataType::VarChar, 30, -1, 0},
    {"convert(money, 1)", db::DataType::Currency, -1, -1, 0},
    {"convert(float, '1')", db::DataType::Double, -1, -1, 0},
    {"convert(char(10), dDate, 121)", db::DataType::Char, 10, -1, 0},
    {"newid()", db::DataType::GUID, -1, -1, 0},
    {"case when bFlag = 1 then 1.5 else 2 end", db::DataType::Numeric, -1, 11, 1},
};
// Combine crosses each type case with each engine, so a new case needs only a line in the table
// above.
INSTANTIATE_TEST_SUITE_P(Select, ComputedTypes,
                         ::testing::Combine(::testing::ValuesIn(kTypeCases), tsqltest::bothEngines()));

// SQLite only: on PostgreSQL the base table is the driver's description (its catalog's folded name).
TEST_F(Columns, PlainColumnsKeepTheirTable) {
  // A column selected as it stands keeps what its table declares: the table's name, the identity
  // flag of autoid, the scale of iQuantity and the row version flag of kots.
  const auto cols = columns(QStringLiteral("select autoid, iQuantity, kots from Stock"));
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[0].baseTable.toStdString(), "Stock");
  EXPECT_TRUE(cols[0].autoIncrement);
  EXPECT_EQ(int(cols[1].type), int(db::DataType::Numeric));
  EXPECT_EQ(cols[1].scale, 6);
  EXPECT_TRUE(cols[2].rowVersion);
}

// Quantities written into a statement as text reach the engine as the exact
// numbers they were, tiny, huge and negative ones after an operator too.
TEST_P(ColumnsOn, NumberTextsKeepTheirValue) {
  // The first value stands directly after a minus sign, so -3 needs its parentheses: bare, it
  // would read as "--3", which starts a comment. 1.5 - (-3) gives the 4.5. The other three columns
  // test 1e-7 and 1e20 by comparing inside the engine, and each gives 1 only if the number arrived
  // exactly; 1e20 / 4 is 25000000000000000000.
  const QString sql = QStringLiteral(
                          "update Stock set iQuantity = iQuantity -%1 where autoid = 1 "
                          "select iQuantity, case when convert(decimal(38,7),%2) = 0.0000001 then 1 else 0 end, "
                          "case when convert(decimal(38,0),%3) / 4 = 25000000000000000000 then 1 else 0 end, "
                          "case when convert(decimal(38,7),%2) > 0 then 1 else 0 end from Stock")
                          .arg(values::inParens(-3), values::inParens(1e-7), values::sqlNumber(1e20));
  EXPECT_EQ(s.rows(sql), QStringList{QStringLiteral("4.5|1|1|1")});
}

TEST_P(ColumnsOn, RowVersionReadsAsEightBytes) {
  const db::BatchResult r = s.run(QStringLiteral("select kots from Stock"));
  const QByteArray v = r.resultSets[0].rows[0][0].toByteArray();
  EXPECT_EQ(v.size(), 8);
  // Hex 7d1 is 2001, written with the highest byte first and padded to eight bytes. It is the
  // version given to the first row that make() inserts.
  EXPECT_EQ(v.toHex().toStdString(), "00000000000007d1");
}

// "name type,..." of a temporary table's columns, as SQLite declares them.
std::string declaredColumns(sqlite3* db, const char* table) {
  sqlite3_stmt* st = nullptr;
  // The name is quoted because a temporary table's name starts with "#", which SQLite does not
  // accept in a bare identifier. The temp prefix keeps the lookup to the temporary schema.
  const std::string pragma = std::string("PRAGMA temp.table_info(\"") + table + "\")";
  if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &st, nullptr) != SQLITE_OK) return "(cannot read " + pragma + ")";
  QStringList decl;
  // table_info gives one row for each column in declared order, with the name in field 1 and the
  // type in field 2.
  while (sqlite3_step(st) == SQLITE_ROW)
    decl << QStringLiteral("%1 %2").arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))));
  // SQLite requires a finalize for each prepared statement; one left open would keep the
  // connection from closing cleanly.
  sqlite3_finalize(st);
  return decl.join(QLatin1Char(',')).toStdString();
}

TEST_F(Columns, SelectIntoDeclaresSqlServerTypes) {
  // With no matching row there are no values to look at, so each type has to come from the
  // expression itself.
  s.run(QStringLiteral(
      "select identity(int,1,1) as keyid, cInvCode, iQuantity, kots, convert(nvarchar(2), '') as selcol, "
      "convert(decimal(38,12), null) as useqty, replicate(N' ', 60) as UnitId, getdate() as d, 'A' as editprop "
      "into #types from Stock where 1=2"));
  // The row version becomes plain binary(8), so the copy holds the value it was loaded with. The
  // literal 'A' gives varchar(1), and one N' ' repeated 60 times gives nvarchar(60).
  EXPECT_EQ(declaredColumns(s.handle(), "#types"),
            "keyid INTEGER,cInvCode nvarchar(60),iQuantity decimal(28,6),kots binary(8),selcol nvarchar(2),"
            "useqty decimal(38,12),UnitId nvarchar(60),d datetime,editprop varchar(1)");
}

// The same SELECT INTO run again after its source was made anew with other
// types declares the new table as the source is now, not as it was.
TEST_F(Columns, SelectIntoAgainTakesTheSourceAsItIsNow) {
  // The same text is run both times, so a plan remembered from the first run could be picked up
  // again. It must not be, because its column types belong to the old #src.
  const QString copy = QStringLiteral("select code, qty into #copy from #src");
  s.run(QStringLiteral("create table #src (code nvarchar(10), qty int)"));
  s.run(copy);
  EXPECT_EQ(declaredColumns(s.handle(), "#copy"), "code nvarchar(10),qty INT");
  // Both tables go: #copy because SELECT INTO has to create it anew, and #src so that the same
  // name now stands for wider columns.
  s.run(QStringLiteral("drop table #copy drop table #src create table #src (code nvarchar(40), qty decimal(28,6))"));
  s.run(copy);
  EXPECT_EQ(declaredColumns(s.handle(), "#copy"), "code nvarchar(40),qty decimal(28,6)");
}

TEST_P(ColumnsOn, SelectIntoKeepsTheLoadedRowVersion) {
  // Copies the version as it is before the update, as a caller does that wants to notice changes
  // made by others.
  s.run(QStringLiteral("select autoid, kots into #loaded from Stock"));
  // Any update gives the row a new version, here in Stock only. The join then finds one row whose
  // version differs from the loaded one; if #loaded had a live row version of its own, or the
  // update left kots alone, the comparison would say something else.
  s.run(QStringLiteral("update Stock set bFlag = 0"));
  EXPECT_EQ(s.rows(QStringLiteral(
                "select count(*) from Stock a inner join #loaded b on b.autoid = a.autoid where isnull(a.kots,'') <> "
                "isnull(b.kots,'')")),
            QStringList{QStringLiteral("1")});
}

TEST(HostTables, PlainSqliteTypesKeepTheirValues) {
  Account account;
  Session s(account);
  // Made with SQLite's own statement instead of a translated one, so the columns have types that
  // T-SQL does not declare, such as TEXT and REAL.
  s.sqlite("create table Host (code TEXT COLLATE NOCASE, qty REAL, n NUMERIC, d DATETIME, Kots timestamp)");
  // The version is stored as the integer 2001. Money counts in ten-thousandths, so read as money
  // it is 2001 / 10000 = 0.2001, the text the last check expects.
  s.sqlite("insert into Host (code, qty, n, d, Kots) values ('a', 0, 0, null, 2001)");
  s.run(QStringLiteral("insert into Host (code, qty, n, d) values ('B', 1.23456789, 2.5, '20240101')"));
  // The search for 'b' finds 'B' because comparison ignores case, and the date written as
  // '20240101' reads back in the full form with its time.
  EXPECT_EQ(s.rows(QStringLiteral("select code, qty, n, d from Host where code = 'b'")),
            QStringList{QStringLiteral("B|1.23456789|2.5|2024-01-01 00:00:00")});
  // a row version kept as a counter reads as the same money text as eight bytes would
  EXPECT_EQ(s.rows(QStringLiteral("select rtrim(Convert(char,Convert(money,Kots),2)) from Host where code = 'A'")),
            QStringList{QStringLiteral("0.2001")});
}

// A column SQLite holds without a declared type: the translator does not know
// its type, and its whole numbers come back as integers. Divided by or into a
// decimal or a float it is a real division all the same; only between
// integers does division drop the fraction.
TEST(HostTables, DivisionByAnUntypedColumnIsRealBesideADecimalOrFloat) {
  Account account;
  Session s(account);
  // rate has no type after its name, which SQLite allows.
  s.sqlite("create table Loose (qty decimal(38,6), rate, n INTEGER)");
  s.sqlite("insert into Loose (qty, rate, n) values (43, 6, 4)");
  // The row holds 43, 6 and 4. Beside a decimal or a float the fraction stays: 43 / 6 is
  // 7.16666666666667, 6 / 4.00 is 1.5 and 3 / 6 is 0.5. Beside integers it is dropped: 6 / 4 is 1,
  // 4 / 6 is 0 and 9 / 4 is 2.
  const struct {
    const char* sql;
    const char* expect;
  } cases[] = {
      {"select qty / rate from Loose", "7.16666666666667"},
      {"select rate / convert(decimal(10,2), 4) from Loose", "1.5"},
      {"select convert(float, 3) / rate from Loose", "0.5"},
      {"select rate / n, n / rate, 9 / n from Loose", "1|0|2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(s.rows(QString::fromUtf8(c.sql)).join(QLatin1Char('\n')).toStdString(), c.expect) << c.sql;
}

TEST(Translation, FollowsSchemaChanges) {
  Account account;
  Session s(account);
  // The query's text does not change, while the type of `a` decides how it must be translated: as
  // an int, 3 / 2 is 1, and as decimal(10,2) it is 1.5. A translation kept from the first run
  // would still give 1 after the table is made anew.
  const QString query = QStringLiteral("select a / 2 from tempdb..[w_change]");
  s.run(QStringLiteral("create table tempdb..[w_change] (a int) insert into tempdb..[w_change] values (3)"));
  EXPECT_EQ(s.rows(query), QStringList{QStringLiteral("1")});
  s.run(
      QStringLiteral("drop table tempdb..[w_change] create table tempdb..[w_change] (a decimal(10,2)) "
                     "insert into tempdb..[w_change] values (3)"));
  EXPECT_EQ(s.rows(query), QStringList{QStringLiteral("1.5")});
}

TEST(Translation, EmitsSqliteForTsqlConstructs) {
  Account account;
  Session s(account);
  s.run(QStringLiteral("create table Inventory (cInvCode nvarchar(60), iid int)"));
  // translate() returns the SQL as a list, one entry here for the one statement, and the table has
  // to exist first so that the names and the type of iid can be resolved.
  const QStringList sql = s.runner().translate(
      s.handle(), QStringLiteral("select top 1 i.cInvCode from Inventory i with (nolock) where i.iid = '2' "
                                 "order by cInvCode"));
  ASSERT_EQ(sql.size(), 1);
  // TOP becomes LIMIT at the end, the NOLOCK hint disappears, and '2' is written as the number 2
  // because it is compared with an int column. Names come out quoted, in the letters of the
  // table's declaration.
  EXPECT_EQ(sql[0].toStdString(),
            "SELECT \"i\".\"cInvCode\" AS \"cInvCode\" FROM \"main\".\"Inventory\" AS \"i\" WHERE (\"i\".\"iid\" = 2) "
            "ORDER BY \"cInvCode\" LIMIT 1");
}

TEST(Translation, EmptyTextRunsNothing) {
  Account account;
  Session s(account);
  const db::BatchResult r = s.run(QStringLiteral("  -- nothing\n"));
  EXPECT_TRUE(r.resultSets.empty());
  // -1 means that no statement reported a count, as opposed to 0 for a statement that changed no
  // rows.
  EXPECT_EQ(r.recordsAffected, -1);
}

}  // namespace

namespace {

// ROUND, CONVERT to decimal and money round by the system's one rule: the
// same decimal as Format and the rowset writer (they once disagreed on
// 123456789012.345678 at four places: ...346 against ...3457).
TEST(OneRounding, SqlAgreesWithTheValueRule) {
  Account account;
  Session s{account};
  // The last two calls cover the less usual forms: a third argument other than 0 makes ROUND cut
  // off instead of round, so 2.679 gives 2.67, and a negative length rounds left of the point, so
  // 1250 at -2 gives 1300.
  const db::BatchResult r =
      s.run(QStringLiteral("select round(123456789012.345678, 4), convert(decimal(38,4), 123456789012.345678), "
                           "convert(money, 1.00005), round(-2.675, 2), round(2.679, 2, 1), round(1250, -2)"));
  ASSERT_EQ(r.resultSets.size(), 1u);
  ASSERT_EQ(r.resultSets[0].rows.size(), 1u);
  const std::vector<QVariant>& row = r.resultSets[0].rows[0];
  // Must stay in the order of the select list, since the loop compares by position.
  const double expected[] = {
      values::roundTo(123456789012.345678, 4, values::Rounding::HalfAway),
      values::roundTo(123456789012.345678, 4, values::Rounding::HalfAway),
      values::roundTo(1.00005, 4, values::Rounding::HalfAway),
      values::roundTo(-2.675, 2, values::Rounding::HalfAway),
      values::roundTo(2.679, 2, values::Rounding::TowardZero),
      values::roundTo(1250, -2, values::Rounding::HalfAway),
  };
  // A fatal check, because the loop indexes `expected` by the columns of the row.
  ASSERT_EQ(row.size(), std::size(expected));
  // Compared for exact equality, without a tolerance: both sides must arrive at the same double.
  for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i].toDouble(), expected[i]) << i;
  // These fixed numbers back up the loop, which would also pass if the engine and roundTo were
  // wrong in the same way.
  EXPECT_EQ(row[0].toDouble(), 123456789012.3457);
  EXPECT_EQ(row[2].toDouble(), 1.0001);
  EXPECT_EQ(row[5].toDouble(), 1300.0);
}

}  // namespace

namespace {

// CONVERT to datetime reads text with the system's one date reader, then
// applies SQL Server's own rules: a time alone and an empty text fall on
// 1 January 1900, the dmy styles read d/m/y, and years before 1753 fail.
TEST(OneDateReader, ConvertReadsEveryForm) {
  Account account;
  Session s{account};
  // Without a style, 3/5/2024 is read month first and gives 5 March; style 103 reads the day first
  // and gives 3 May. A fourth digit of the fraction is dropped, so .1234 reads back as .123.
  const std::pair<const char*, const char*> cases[] = {
      {"convert(datetime, '2024-03-05T08:30:00Z')", "2024-03-05 08:30:00"},
      {"convert(datetime, '2024-3-5 9:5')", "2024-03-05 09:05:00"},
      {"convert(datetime, '2024/03/05 08:30:00.1234')", "2024-03-05 08:30:00.123"},
      {"convert(datetime, '20240305 10:00')", "2024-03-05 10:00:00"},
      {"convert(datetime, '3/5/2024 8:30 PM')", "2024-03-05 20:30:00"},
      {"convert(datetime, '3/5/2024', 103)", "2024-05-03 00:00:00"},
      {"convert(datetime, 'March 5, 2024')", "2024-03-05 00:00:00"},
      {"convert(datetime, '5 Mar 24')", "2024-03-05 00:00:00"},
      {"convert(datetime, '08:30')", "1900-01-01 08:30:00"},
      {"convert(datetime, '')", "1900-01-01 00:00:00"},
  };
  for (const auto& [expression, expected] : cases) {
    const QStringList rows = s.rows(QStringLiteral("select ") + QLatin1String(expression));
    EXPECT_EQ(rows, QStringList{QString::fromUtf8(expected)}) << expression;
  }
  // In order: a year before 1753, a 29 February in a year that is no leap year, an hour without
  // minutes, and a date without a year.
  for (const char* bad : {"'1752-12-31'", "'2023-02-29'", "'2024-03-05 8'", "'3/5'"})
    EXPECT_ANY_THROW(s.run(QStringLiteral("select convert(datetime, %1)").arg(QLatin1String(bad)))) << bad;
}

}  // namespace

namespace {

// Emitter::statement gives, for each kind of statement, what the kind's own
// translation gives (the runner's translations, as translate() reports them).
TEST(Translation, EachStatementKindHasOneTranslation) {
  Account account;
  Session s(account);
  // The tables the batch reads are created beforehand, because translating does not run anything
  // and the names are looked up in the real schema.
  s.run(
      QStringLiteral("create table Inventory (cInvCode nvarchar(60), iid int) "
                     "create table #w (k nvarchar(10), n int)"));
  const QString text = QStringLiteral(
      "declare @n int "
      "set @n = 2 "
      "select cInvCode, iid + @n from Inventory where iid > 1 "
      "select cInvCode as c into #copy from Inventory "
      "insert into #w (k, n) select cInvCode, iid from Inventory "
      "update w set n = i.iid from #w w inner join Inventory i on i.cInvCode = w.k "
      "delete from #w where n is null "
      "create table #t (id int identity(5,1), v nvarchar(max) default N'') "
      "create index ix_w on #w (k) "
      "create view v_inv as select cInvCode from Inventory "
      "alter table #w add d datetime "
      "if exists (select 1 from #w) select 1 "
      "drop table #t");
  const auto batch = tsql::parseBatch(text);
  tsql::SchemaCache schema(s.handle(), QStringList{QStringLiteral("tempdb"), QStringLiteral("kosystem")});
  // The schema must be read after the tables were created and before the first statement is
  // emitted.
  schema.refresh();
  const tsql::SqlType intType = tsql::SqlType::integer();
  tsql::EmitEnv env;
  env.schema = &schema;
  // Returns the type of a declared variable, or nullptr for one that does not exist. The pointer
  // refers to intType above, so that has to live as long as the emitter is in use.
  env.variableType = [&](const QString& name) -> const tsql::SqlType* {
    return name == QLatin1String("@n") ? &intType : nullptr;
  };
  env.parameterType = [](int) { return tsql::SqlType::unknown(); };
  tsql::Emitter em(env, *batch);
  QStringList got;
  for (const tsql::StmtPtr& st : batch->statements) {
    const tsql::StatementSql out = em.statement(*st);
    // A SELECT INTO carries its query in into.select and other statements in main. DDL follows in
    // both cases, and this order has to match the one translate() reports, since the lists are
    // compared as joined text.
    if (!out.into.select.sql.isEmpty())
      got << out.into.select.sql;
    else if (!out.main.sql.isEmpty())
      got << out.main.sql;
    got << out.ddl;
    // The IF statement's own translation covers its condition only, so the branch is emitted
    // separately and added after it, as translate() lists it.
    if (st->kind == tsql::StmtKind::If) {
      const tsql::StatementSql then = em.statement(*st->thenStmt);
      got << then.main.sql;
    }
  }
  // Bypassing the cache makes the runner translate afresh, so the comparison is between two
  // translations made now.
  const QStringList want = s.runner().translate(s.handle(), text, /*bypassCache=*/true);
  EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), want.join(QLatin1Char('\n')).toStdString());
  // Two empty lists would compare equal, so a lower bound makes sure that there was something to
  // compare.
  EXPECT_GE(got.size(), 14);

  // SET of a variable that was never declared is an error naming it
  const auto undeclared = tsql::parseBatch(QStringLiteral("set @missing = 1"));
  // The environment is reused as it is. Its variableType knows only @n and answers nullptr for
  // @missing, which must lead to the error.
  tsql::Emitter em2(env, *undeclared);
  try {
    em2.statement(*undeclared->statements[0]);
    // Reached only if nothing was thrown. It records a failure without throwing, so the handler
    // below does not see it.
    ADD_FAILURE() << "no error";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QLatin1String("Must declare the scalar variable \"@missing\"")))
        << e.message().toStdString();
  }
}

// translate() reports what a batch runs, whether the translations come fresh
// or from the plans that running the text left behind, nested statements of
// IF and BEGIN ... END included.
TEST(Translation, CachedTranslationReportsNestedStatements) {
  Account account;
  Session s(account);
  s.run(QStringLiteral("create table Inventory (cInvCode nvarchar(60), iid int)"));
  const QString text = QStringLiteral(
      "if exists (select 1 from Inventory) select cInvCode from Inventory "
      "else begin select iid from Inventory select 2 end "
      "exec sp_nothing_here 1");
  // The five entries are the IF condition, the three selects in the branches and the EXEC. BEGIN
  // ... END adds no entry of its own, and both branches are reported although a run would take
  // only one.
  const QStringList fresh = s.runner().translate(s.handle(), text, /*bypassCache=*/true);
  EXPECT_EQ(fresh.size(), 5) << fresh.join(QLatin1Char('\n')).toStdString();
  // The same batch without the EXEC, since this one is really run and the procedure does not
  // exist.
  const QString ran = QStringLiteral(
      "if exists (select 1 from Inventory) select cInvCode from Inventory "
      "else begin select iid from Inventory select 2 end");
  s.run(ran);
  // The first call may use the plans the run left behind and the second may not. Equal text shows
  // that the statements inside both branches, the one not taken included, are reported from the
  // plans as well.
  EXPECT_EQ(s.runner().translate(s.handle(), ran).join(QLatin1Char('\n')).toStdString(),
            s.runner().translate(s.handle(), ran, /*bypassCache=*/true).join(QLatin1Char('\n')).toStdString());
  // and a translation reported first serves the run unchanged
  EXPECT_EQ(s.runner().translate(s.handle(), text).join(QLatin1Char('\n')).toStdString(),
            fresh.join(QLatin1Char('\n')).toStdString());
}

}  // namespace

namespace {

// A dialect that spells bound values, helpers and the case-insensitive
// collation its own way and everything else as SQLite does.
class MarkedDialect final : public tsql::TargetDialect {
 public:
  QString quoteIdentifier(const QString& name) const override { return base().quoteIdentifier(name); }
  QString textLiteral(const QString& text) const override { return base().textLiteral(text); }
  QString literal(const tsql::value::Value& v) const override { return base().literal(v); }
  // Slots are written as $1, $2 and so on, which the test can tell from SQLite's question marks.
  QString placeholder(int slot) const override { return QStringLiteral("$%1").arg(slot); }
  QString schemaName(tsql::Place place) const override { return base().schemaName(place); }
  // Puts the collation behind the expression, under a name that does not contain NOCASE, so a
  // collation written without asking the dialect is easy to find.
  QString noCase(const QString& sql) const override { return sql + QStringLiteral(" COLLATE \"ci\""); }
  QString nativeCall(const QString& name, const QStringList& args) const override {
    return base().nativeCall(name, args);
  }
  QString helperCall(const QString& name, const QStringList& args) const override {
    // The prefix marks each helper that went through this call. A helper name the translator wrote
    // by itself would lack it.
    return QStringLiteral("rt.") + name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
  }
  QString castToReal(const QString& sql) const override { return base().castToReal(sql); }
  QString castToInteger(const QString& sql) const override { return base().castToInteger(sql); }
  QString rowKey(const QString& quotedAlias) const override { return base().rowKey(quotedAlias); }
  QString rowLocks(const QStringList& quotedAliases, bool noWait) const override {
    // The leading space belongs to the text, since the clause is put after a finished select.
    return QStringLiteral(" LOCK ") + quotedAliases.join(QLatin1Char(',')) +
           (noWait ? QStringLiteral(" NOWAIT") : QString());
  }
  QString catalogObjects(const QString& schema) const override { return base().catalogObjects(schema); }
  QString objectIdLookup(const QString& schema, const QString& name, tsql::ObjectKind kind) const override {
    return base().objectIdLookup(schema, name, kind);
  }
  QString columnType(const QString& declared) const override { return base().columnType(declared); }
  QString identityColumn(const QString& quotedName) const override { return base().identityColumn(quotedName); }
  QString createIndex(bool unique, const QString& schema, const QString& index, const QString& table,
                      const QStringList& columns) const override {
    return base().createIndex(unique, schema, index, table, columns);
  }
  QStringList identitySeed(const QString& schema, const QString& table, const QString& column,
                           long long seed) const override {
    return base().identitySeed(schema, table, column, seed);
  }
  QStringList identityRestart(const QString& schema, const QString& table, const QString& column) const override {
    return base().identityRestart(schema, table, column);
  }
  QStringList rowVersionSetup(const QString& schema, const QString& table, const QString& column) const override {
    return base().rowVersionSetup(schema, table, column);
  }

 private:
  // All forwarding goes through this one accessor, so the class has no state of its own.
  static const tsql::TargetDialect& base() { return tsql::sqliteDialect(); }
};

// The translator writes its SQL only through the dialect: another dialect
// changes every bound value, helper call and collation it writes.
TEST(Translation, SpellsTheTargetOnlyThroughItsDialect) {
  Account account;
  Session s(account);
  s.run(QStringLiteral("create table Inventory (cInvCode nvarchar(60), iid int, q decimal(28,6), d datetime)"));
  // Each expression is there to need something from the dialect: the conversions, the division and
  // the date functions call helpers, LIKE and the comparisons need the collation, and each "?"
  // becomes a bound value.
  const auto batch = tsql::parseBatch(QStringLiteral(
      "select cInvCode, convert(nvarchar(20), q), isnull(d, getdate()), q / 3, left(cInvCode, 2), "
      "substring(cInvCode, 2, 3), dateadd(day, 1, d) from Inventory where cInvCode like ? and iid + ? > '1' "
      "group by cInvCode, q, d order by cInvCode "
      "update Inventory set q = convert(decimal(28,2), ?) where cInvCode = 'A' "
      "create table #t (k nvarchar(10) default 'x', n decimal(10,2))"));
  tsql::SchemaCache schema(s.handle(), QStringList{QStringLiteral("tempdb"), QStringLiteral("kosystem")});
  schema.refresh();
  // The environment keeps only the address of the dialect, so the object has to outlive the
  // emitter that uses it.
  const MarkedDialect dialect;
  tsql::EmitEnv env;
  env.schema = &schema;
  env.parameterType = [](int) { return tsql::SqlType::unknown(); };
  env.dialect = &dialect;
  tsql::Emitter em(env, *batch);
  QStringList sql;
  for (const tsql::StmtPtr& st : batch->statements) {
    const tsql::StatementSql out = em.statement(*st);
    sql << out.main.sql << out.ddl;
  }
  const std::string all = sql.join(QLatin1Char('\n')).toStdString();
  // The batch's own names and strings contain none of these three spellings, so finding one means
  // that the translator wrote it directly. The loop that follows checks the reverse: each marked
  // form did arrive in the text.
  EXPECT_EQ(all.find("ws_"), std::string::npos) << all;
  EXPECT_EQ(all.find('?'), std::string::npos) << all;
  EXPECT_EQ(all.find("NOCASE"), std::string::npos) << all;
  for (const char* mark : {"rt.to_text(", "rt.div(", "rt.getdate()", "rt.substring(", "rt.dateadd(", "$1", "$2",
                           "COLLATE \"ci\"", "rt.to_decimal("})
    EXPECT_NE(all.find(mark), std::string::npos) << mark << " in " << all;
}

}  // namespace

namespace {

// The PostgreSQL dialect, checked without a server: nothing of SQLite's
// spelling is left in what it writes.
TEST(Translation, PostgresSpellingKeepsNothingOfSqlite) {
  Account account;
  Session s(account);
  // Each part aims at one difference between the engines: the join in the update needs a row key,
  // sysobjects needs the server's catalog, and identity(5,1) needs a sequence that starts at 5.
  const auto batch = tsql::parseBatch(
      QStringLiteral("select top 2 cInvCode, @i / 2 from Inventory where @c like 'a%' and @c = 'A ' and cInvCode = ? "
                     "order by cInvCode "
                     "update i set q = 1 from Inventory i inner join #t t on t.code = i.cInvCode "
                     "select count(*) from sysobjects where name = 'Inventory' "
                     "create table #t (code nvarchar(10), n bit, id int identity(5,1))"));
  // no tables: the server's catalog is not at hand, so the names stay unresolved
  tsql::SchemaCache schema(s.handle(), QStringList{QStringLiteral("tempdb"), QStringLiteral("kosystem")});
  schema.refresh();
  const tsql::SqlType integer = tsql::SqlType::integer();
  const tsql::SqlType text = tsql::SqlType::text(10, true);
  tsql::EmitEnv env;
  env.schema = &schema;
  // Gives @i as an integer and @c as text, so @i / 2 must become an integer division and the bound
  // values can be cast to their types.
  env.variableType = [&](const QString& name) -> const tsql::SqlType* {
    return name == QLatin1String("@i") ? &integer : name == QLatin1String("@c") ? &text : nullptr;
  };
  env.parameterType = [](int) { return tsql::SqlType::unknown(); };
  env.dialect = &tsql::postgresDialect();
  tsql::Emitter em(env, *batch);
  QStringList sql;
  for (const tsql::StmtPtr& st : batch->statements) {
    const tsql::StatementSql out = em.statement(*st);
    sql << out.main.sql << out.ddl;
  }
  const std::string all = sql.join(QLatin1Char('\n')).toStdString();
  // The quoted form of Inventory with its capital is listed because names must arrive folded to
  // lower case. The plain word may remain as the string compared in the sysobjects query.
  for (const char* sqlite : {"NOCASE", "rowid", "?1", "sqlite_", "AUTOINCREMENT", "\"Inventory\""})
    EXPECT_EQ(all.find(sqlite), std::string::npos) << sqlite << " in " << all;
  // The two variables take $1 and $2 with casts, and the unnamed parameter, which has no known
  // type, follows as $3. The comparison with 'A ' goes through bpchar, where trailing spaces do
  // not count, as in SQL Server.
  for (const char* mark : {"COLLATE ws_nocase", "CAST($1 AS integer)", "CAST($2 AS text)", "$3", ".ctid", "ILIKE",
                           "ws_idiv(", "LIMIT 2", "\"inventory\"", "pg_class", "GENERATED BY DEFAULT AS IDENTITY",
                           "RESTART WITH 5", "public.\"bit\"", "= CAST(CAST('A' AS text) AS bpchar)"})
    EXPECT_NE(all.find(mark), std::string::npos) << mark << " in " << all;
}

}  // namespace

namespace {

// The PostgreSQL text of a one-statement batch, checked without a server.
QString postgresText(const QString& tsqlText) {
  // The session is there to give the schema cache a connection. It has no tables, so names are
  // written as they come from the text, without knowing their columns.
  Account account;
  Session s(account);
  const auto batch = tsql::parseBatch(tsqlText);
  tsql::SchemaCache schema(s.handle(), QStringList{QStringLiteral("tempdb"), QStringLiteral("kosystem")});
  schema.refresh();
  tsql::EmitEnv env;
  env.schema = &schema;
  // variableType is not set, so the texts passed in should use no variables.
  env.parameterType = [](int) { return tsql::SqlType::unknown(); };
  env.dialect = &tsql::postgresDialect();
  tsql::Emitter em(env, *batch);
  // Gives the main SQL of the first statement only. What a statement puts into ddl is not
  // returned.
  return em.statement(*batch->statements.at(0)).main.sql;
}

// UPDATE STATISTICS has the server measure the table again, in its schema;
// SQLite plans without measurements taken by hand, and runs nothing.
TEST(Translation, UpdateStatisticsMeasuresTheTableOnTheServerAlone) {
  Account account;
  Session s(account);
  // The two tables lie in different places: one in tempdb under an ordinary name, the other a
  // session's temporary table.
  const auto batch = tsql::parseBatch(QStringLiteral("update statistics tempdb..Work_Pairs update statistics #w"));
  tsql::SchemaCache schema(s.handle(), QStringList{QStringLiteral("tempdb"), QStringLiteral("kosystem")});
  schema.refresh();
  tsql::EmitEnv env;
  env.schema = &schema;
  env.parameterType = [](int) { return tsql::SqlType::unknown(); };
  const struct {
    const tsql::TargetDialect* dialect;
    QStringList first, second;
  } cases[] = {
      {&tsql::postgresDialect(),
       {QStringLiteral("ANALYZE \"tempdb\".\"work_pairs\"")},
       {QStringLiteral("ANALYZE \"pg_temp\".\"#w\"")}},
      {&tsql::sqliteDialect(), {}, {}},
  };
  for (const auto& c : cases) {
    // The dialect is set before the emitter is built, and each case gets an emitter of its own.
    env.dialect = c.dialect;
    tsql::Emitter em(env, *batch);
    const tsql::StatementSql first = em.statement(*batch->statements.at(0));
    const tsql::StatementSql second = em.statement(*batch->statements.at(1));
    EXPECT_EQ(first.ddl, c.first) << first.ddl.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(second.ddl, c.second) << second.ddl.join(QLatin1Char('|')).toStdString();
    // The work is in ddl alone. For SQLite, together with the empty list, this means the statement
    // leaves nothing to run.
    EXPECT_TRUE(first.main.sql.isEmpty());
  }
}

// UPDLOCK locks the rows a select reads for its transaction: on a server
// the select locks them (only the hinted table's), NOWAIT included; where
// the rows cannot be locked one by one the translation refuses the hint.
TEST(Translation, UpdateLocksBecomeRowLocksOfTheHintedTables) {
  // The clause has to be the last thing in the select, behind ORDER BY and LIMIT, so the ends of
  // the texts are compared. It names a table by its alias if it has one: only "s" is locked in the
  // join, not "i". The NOLOCK select must end with the table's name, with no lock clause. Grouped,
  // distinct, nested and united selects have no single table row behind each result row, or are
  // not the outer select, and are refused.
  const struct {
    const char* tsql;
    const char* ends;  // nullptr: refused
  } cases[] = {
      {"select AllocateId from mom_moallocate with (updlock) where AllocateId = 1 order by AllocateId",
       " FOR UPDATE OF \"mom_moallocate\""},
      {"select AllocateId from mom_moallocate with (updlock, nowait) where AllocateId = 1",
       " FOR UPDATE OF \"mom_moallocate\" NOWAIT"},
      {"select top 1 s.AutoID from CurrentStock s with (xlock) join Inventory i on i.cInvCode = s.cInvCode",
       "LIMIT 1 FOR UPDATE OF \"s\""},
      {"select AutoID from CurrentStock with (nolock)", "\"currentstock\""},
      {"select sum(iQuantity) from CurrentStock with (updlock) group by cInvCode", nullptr},
      {"select distinct cInvCode from CurrentStock with (updlock)", nullptr},
      {"select cInvCode from Inventory where cInvCode in (select cInvCode from CurrentStock with (updlock))", nullptr},
      {"select a from T with (updlock) union select a from U", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tsql);
    if (c.ends) {
      const QString sql = postgresText(QString::fromUtf8(c.tsql));
      // Letter case is ignored because the names are folded to lower case on the way.
      EXPECT_TRUE(sql.endsWith(QLatin1String(c.ends), Qt::CaseInsensitive)) << sql.toStdString();
    } else {
      try {
        const QString sql = postgresText(QString::fromUtf8(c.tsql));
        ADD_FAILURE() << "translated as " << sql.toStdString();
      } catch (const std::exception& e) {
        // The message has to name the hint, so that some other error, such as one from the parser,
        // does not pass as the refusal.
        EXPECT_NE(std::string(e.what()).find("UPDLOCK"), std::string::npos) << e.what();
      }
    }
  }
}

}  // namespace
