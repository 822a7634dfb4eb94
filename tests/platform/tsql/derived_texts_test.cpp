// A text keeps its column's comparison (case and trailing blanks passed
// over) when it comes out of a derived table, a subquery, a union, a
// grouping, an expression that keeps it as text (ISNULL, COALESCE, CONVERT to
// a text type, CASE, concatenation) or a temporary table made from one: a
// join, IN, EXISTS, a comparison, GROUP BY, DISTINCT and UNION over it answer
// as over the plain column, as SQL Server does under the account's collation.

#include "support.h"

#include <gtest/gtest.h>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

// 'AB', 'ab', 'AB  ' and 'Ab ' are one code; 'CD' and 'cd ' another; 'EFG' has no row.
// No index on the codes, and the spellings of one code differ in length from
// table to table: SQLite answers the joins through automatic indexes, where a
// shortcut that tells texts apart by their length would lose the pairs.
const char* const kDerivedRows = R"sql(
create table CodeRows (id int not null primary key, code nvarchar(20), qty int)
insert into CodeRows values (1, 'AB', 1), (2, 'ab', 2), (3, 'AB  ', 4), (4, 'CD', 8)
create table CodeLines (lid int not null primary key, code nvarchar(20))
insert into CodeLines values (10, 'Ab '), (11, 'cd '), (12, 'EFG')
)sql";

// One query over the tables of kDerivedRows with the answer it must give. The members point to
// string literals, so copying a case into a parameter tuple is cheap and there is nothing to free.
struct DerivedCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores, as googletest demands.
  const char* name;
  // May be a whole batch: the variable cases declare and set @c first, and the select that ends
  // the batch gives the rows compared.
  const char* sql;
  const char* expect;  // rows of the last result set, "a|b" per line
};

// googletest finds this function by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of DerivedCase. Without it a failure would show the raw bytes of
// the three pointers.
void PrintTo(const DerivedCase& c, std::ostream* os) { *os << c.name; }

// The answers follow from two groups in CodeRows: 'AB' in three rows with qty 1 + 2 + 4 = 7, and
// 'CD' in one row with 8. A self join on the code counts 3 * 3 + 1 * 1 = 10, where an exact
// comparison of the texts would pair each row only with itself and count 4. The cases select
// counts, sums and ids, not the code, because which spelling stands for a group is not fixed. A
// case that returns several rows needs an order by, since rows are compared in order.
const DerivedCase kDerivedCases[] = {
    // joins of derived tables
    {"join_derived_columns",
     "select count(*) from (select code as k from CodeRows) a join (select code as k from CodeRows) b on a.k = b.k",
     "10"},
    {"join_derived_isnull",
     "select count(*) from (select isnull(code, '') as k from CodeRows) a "
     "join (select isnull(code, '') as k from CodeRows) b on a.k = b.k",
     "10"},
    {"join_derived_coalesce_to_column",
     "select count(*) from (select coalesce(code, '') as k from CodeRows) a join CodeRows b on b.code = a.k", "10"},
    {"join_derived_convert",
     "select count(*) from (select convert(nvarchar(40), code) as k from CodeRows) a "
     "join (select cast(code as varchar(30)) as k from CodeRows) b on a.k = b.k",
     "10"},
    {"join_derived_case",
     "select count(*) from (select case when qty > 0 then code else '' end as k from CodeRows) a "
     "join (select code as k from CodeRows) b on a.k = b.k",
     "10"},
    {"join_derived_concatenation",
     "select count(*) from (select code + '' as k from CodeRows) a join (select '' + code as k from CodeRows) b "
     "on a.k = b.k",
     "10"},
    {"join_nested_derived",
     "select count(*) from (select k from (select isnull(code, '') as k from CodeRows) i) a "
     "join (select code as k from CodeRows) b on b.k = a.k",
     "10"},
    {"left_join_derived",
     "select l.lid, a.n from CodeLines l left join (select isnull(code, '') as k, qty as n from CodeRows) a "
     "on a.k = l.code order by l.lid, a.n",
     "10|1\n10|2\n10|4\n11|8\n12|NULL"},
    {"join_constant_derived_to_column",
     "select count(*) from (select 'ab' as k union all select 'cd  ') a join CodeRows r on a.k = r.code", "4"},
    {"join_variable_derived_to_column",
     "declare @c nvarchar(20) set @c = 'aB ' select count(*) from (select @c as k) a join CodeRows r on a.k = r.code",
     "3"},
    {"join_aggregate_derived",
     "select count(*) from (select max(code) as k from CodeRows where id < 4) a join CodeLines l on l.code = a.k", "1"},
    {"join_derived_in_both_orders",
     "select count(*) from CodeLines l, (select isnull(code, '') as k from CodeRows) a where l.code = a.k and a.k = "
     "l.code",
     "4"},
    // grouped derived tables, as a save checks what demands hold
    {"join_grouped_isnull_to_lines",
     "select l.lid, g.n from (select isnull(code, '') as k, sum(qty) as n from CodeRows group by isnull(code, '')) g "
     "join CodeLines l on l.code = g.k order by l.lid",
     "10|7\n11|8"},
    {"join_two_grouped_derived",
     "select a.n, b.n from (select isnull(code, '') as k, sum(qty) as n from CodeRows group by isnull(code, '')) a "
     "join (select isnull(code, '') as k, count(*) as n from CodeLines group by isnull(code, '')) b on b.k = a.k "
     "order by a.n",
     "7|1\n8|1"},
    {"join_grouped_columns",
     "select a.n, b.lid from (select code as k, sum(qty) as n from CodeRows group by code) a "
     "join (select code as k, lid from CodeLines) b on a.k = b.k order by b.lid",
     "7|10\n8|11"},
    {"group_by_derived_column",
     "select count(*) from (select isnull(code, '') as k from CodeRows) a group by a.k order by count(*)", "1\n3"},
    {"count_distinct_derived_column", "select count(distinct a.k) from (select isnull(code, '') as k from CodeRows) a",
     "2"},
    // a derived column against a value
    {"derived_column_equals_constant",
     "select count(*) from (select isnull(code, '') as k from CodeRows) a where a.k = 'ab'", "3"},
    {"derived_column_equals_variable",
     "declare @c nvarchar(20) set @c = 'aB ' select count(*) from (select isnull(code, '') as k from CodeRows) a "
     "where a.k = @c",
     "3"},
    {"derived_column_in_list",
     "select count(*) from (select isnull(code, '') as k from CodeRows) a where a.k in ('ab', 'zz')", "3"},
    {"derived_column_greater_than_constant",
     "select count(*) from (select isnull(code, '') as k from CodeRows) a where a.k > 'ab'", "1"},
    {"derived_column_case_operand",
     "select sum(case a.k when 'ab' then 1 else 0 end) from (select isnull(code, '') as k from CodeRows) a", "3"},
    // subqueries
    {"in_subquery_of_expressions",
     "select lid from CodeLines where code in (select isnull(code, '') from CodeRows) order by lid", "10\n11"},
    {"derived_column_in_subquery",
     "select count(*) from (select isnull(code, '') as k from CodeRows) a where a.k in (select code from CodeLines)",
     "4"},
    {"in_grouped_subquery",
     "select lid from CodeLines where isnull(code, '') in "
     "(select isnull(code, '') from CodeRows group by isnull(code, '')) order by lid",
     "10\n11"},
    {"not_in_subquery_of_expressions",
     "select lid from CodeLines where isnull(code, '') not in (select isnull(code, '') from CodeRows) order by lid",
     "12"},
    {"exists_over_derived",
     "select lid from CodeLines l where exists (select 1 from (select isnull(code, '') as k from CodeRows) a "
     "where a.k = l.code) order by lid",
     "10\n11"},
    {"not_exists_over_derived",
     "select lid from CodeLines l where not exists (select 1 from (select isnull(code, '') as k from CodeRows) a "
     "where l.code = a.k) order by lid",
     "12"},
    {"scalar_subquery_on_the_right",
     "select lid from CodeLines where isnull(code, '') = (select isnull(code, '') from CodeRows where id = 3)", "10"},
    {"scalar_subquery_on_the_left",
     "select lid from CodeLines l where (select max(isnull(code, '')) from CodeRows where id = 2) = l.code", "10"},
    {"in_subquery_of_derived_column",
     "select id from CodeRows where code in (select k from (select code + '' as k from CodeLines) x) order by id",
     "1\n2\n3\n4"},
    {"exists_concatenation",
     "select lid from CodeLines l where exists (select 1 from CodeRows r where r.code + '' = l.code + '') order by lid",
     "10\n11"},
    // unions
    {"union", "select count(*) from (select code as k from CodeRows union select code from CodeLines) u", "3"},
    {"union_of_expressions",
     "select count(*) from (select isnull(code, '') as k from CodeRows union select isnull(code, '') from CodeLines) u",
     "3"},
    {"union_all_then_group",
     "select count(*), sum(q) from (select code as k, qty as q from CodeRows union all "
     "select code, 100 from CodeLines) u group by k order by sum(q)",
     "1|100\n4|107\n2|108"},
    {"union_all_joined",
     "select count(*) from (select isnull(code, '') as k from CodeRows union all select code from CodeLines) u "
     "join CodeLines l on l.code = u.k",
     "7"},
    {"union_all_then_distinct",
     "select count(distinct k) from (select code as k from CodeRows union all select code from CodeLines) u", "3"},
    {"union_of_derived_tables",
     "select count(*) from (select k from (select isnull(code, '') as k from CodeRows) a union "
     "select k from (select code as k from CodeLines) b) u",
     "3"},
    // duplicates
    {"distinct_over_derived",
     "select count(*) from (select distinct k from (select isnull(code, '') as k from CodeRows) a) d", "2"},
    {"distinct_expression", "select count(*) from (select distinct isnull(code, '') as k from CodeRows) d", "2"},
    {"distinct_concatenation", "select count(*) from (select distinct code + '' as k from CodeRows) d", "2"},
};

// The parameter pairs a query with an engine, so both engines are held to the same expected rows.
// The fixture keeps no state: each test builds its own account, session and tables.
class DerivedTexts : public ::testing::TestWithParam<std::tuple<DerivedCase, Engine>> {};

TEST_P(DerivedTexts, CompareAsPlainColumns) {
  const DerivedCase& c = std::get<0>(GetParam());
  const Engine engine = std::get<1>(GetParam());
  // GTEST_SKIP returns from the test, so for an engine that has a reason to be skipped no Account
  // is built.
  if (const QString why = tsqltest::skipReason(engine); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Account account(engine);
  Session s(account);
  // Runs outside the try below: an error while the tables are made is a failure of the setup and
  // is not reported as one of the case's query.
  s.run(QString::fromUtf8(kDerivedRows));
  QStringList got;
  // An error from the query is caught here so that the failure can show the T-SQL beside the
  // engine's message. FAIL then returns, and the empty list is not compared with the expected
  // rows.
  try {
    got = s.rows(QString::fromUtf8(c.sql));
  } catch (const db::Error& e) {
    FAIL() << e.message().toStdString() << "\nin: " << c.sql;
  }
  // The rows are joined by line breaks to match the layout of expect, as in "7|1\n8|1". The
  // streamed part is evaluated only when the comparison fails, so translate, which adds the
  // engine's own statements to the message, costs a passing test nothing.
  EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), std::string(c.expect))
      << c.sql << "\nas: " << s.translate(QString::fromUtf8(c.sql)).join(QLatin1Char('\n')).toStdString();
}

// The engine's name is appended because each case runs once per engine and googletest refuses two
// tests of one name in a suite.
std::string derivedCaseName(const ::testing::TestParamInfo<std::tuple<DerivedCase, Engine>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + tsqltest::engineName(std::get<1>(info.param));
}

// Combine makes the full product of cases and engines, so a new row in kDerivedCases runs on both
// without any change here.
INSTANTIATE_TEST_SUITE_P(Texts, DerivedTexts,
                         ::testing::Combine(::testing::ValuesIn(kDerivedCases),
                                            ::testing::Values(Engine::SQLite, Engine::PostgreSQL)),
                         derivedCaseName);

// For tests that need several steps on one session and so don't fit the table of single queries.
// The parameter is the engine alone.
class DerivedTextsOn : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    // A skip raised in SetUp keeps googletest from running the test body, so tests of this fixture
    // need no check of their own.
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  }
};

// May stand before the tests of the fixture: googletest combines tests and parameters when it
// registers them all, not at this point.
INSTANTIATE_TEST_SUITE_P(Engines, DerivedTextsOn, tsqltest::bothEngines(), tsqltest::engineTestName);

// A temporary table made by SELECT INTO from a grouped derived table keeps the
// comparison of the texts it took: joined to the lines, each finds its group.
TEST_P(DerivedTextsOn, TableMadeFromDerivedTableJoins) {
  // One session serves the whole test, because a # table belongs to the connection that made it
  // and the two reads below must see it.
  Account account(GetParam());
  Session s(account);
  s.run(QString::fromUtf8(kDerivedRows));
  // Two steps have to keep the comparison here: the grouping of the ISNULL result and the new
  // table's column k. The groups come out as 1 + 2 + 4 = 7 for 'AB' and 8 for 'CD'.
  s.run(
      QStringLiteral("select k, sum(n) as n into #held from (select isnull(code, '') as k, qty as n from CodeRows) a "
                     "group by k"));
  // Checks the grouping by itself before the join does. Had the spellings been told apart, 'AB',
  // 'ab', 'AB  ' and 'CD' would have left four rows.
  EXPECT_EQ(s.rows(QStringLiteral("select count(*) from #held")).join(QLatin1Char(',')).toStdString(), "2");
  EXPECT_EQ(s.rows(QStringLiteral("select l.lid, h.n from CodeLines l join #held h on h.k = l.code order by l.lid"))
                .join(QLatin1Char(','))
                .toStdString(),
            "10|7,11|8");
}

}  // namespace
