// Texts compare as SQL Server compares them: trailing blanks do not count in
// =, <>, <, >, IN, joins, GROUP BY, DISTINCT and UNION, whether they are on a
// constant, a bound value or the stored text; LIKE keeps them. A stored text
// keeps its blanks. On PostgreSQL, equality on an indexed text column is still
// answered from the index.

#include "support.h"

#include <gtest/gtest.h>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

// 'AB  ' and 'ab' are one code to SQL Server; 'A B' and 'ABC' are others.
const char* const kCodes = R"sql(
create table BlankCodes (id int not null primary key, code nvarchar(20), note nvarchar(20))
create index ix_BlankCodes_code on BlankCodes (code)
insert into BlankCodes values (1, 'AB  ', 'x'), (2, 'ab', 'y'), (3, 'A B', 'z'), (4, 'ABC', 'w')
create table BlankRefs (rid int not null primary key, code nvarchar(20))
insert into BlankRefs values (10, 'AB'), (11, 'abc  '), (12, 'AB-')
create table BlankVouchers (cCode nvarchar(30) not null, cMaker nvarchar(20),
  constraint PK_BlankVouchers primary key (cCode))
insert into BlankVouchers values ('V-1 ', 'x'), ('V-2', 'y')
)sql";

// One batch and the answer it must give on either engine. The members are plain C strings, so the
// table of cases can hold them as literals and GoogleTest can copy a case freely.
struct BlankCase {
  const char* name;
  const char* sql;
  const char* expect;  // rows of the last result set, "a|b" per line
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it, the listing and
// the failure messages would show the bytes of the struct, which are mere pointers.
void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.name; }

// The expected ids follow from the four codes of kCodes. 'AB  ' (1) and 'ab' (2) are equal to
// 'AB'; 'A B' (3) sorts below it, as a blank comes before B; 'ABC' (4) sorts above it. So <= 'AB'
// gives 1, 2, 3 and > 'AB' gives 4, while BETWEEN 'AA' AND 'AB' leaves out 3, which is below 'AA'
// too. GROUP BY makes three groups, the first with two rows and max(id) 2. LIKE 'AB' finds only 2,
// because the blanks of 1 count there.
const BlankCase kCases[] = {
    {"equal_constant", "select id from BlankCodes where code = N'AB' order by id", "1\n2"},
    {"equal_padded_constant", "select id from BlankCodes where code = 'AB  ' order by id", "1\n2"},
    {"constant_on_the_left", "select id from BlankCodes where 'ab' = code order by id", "1\n2"},
    {"equal_variable", "declare @c nvarchar(20) set @c = N'Ab' select id from BlankCodes where code = @c order by id",
     "1\n2"},
    {"equal_padded_variable",
     "declare @c nvarchar(20) set @c = 'AB   ' select id from BlankCodes where code = @c order by id", "1\n2"},
    {"equal_expression", "select id from BlankCodes where code = left('ABCD', 2) order by id", "1\n2"},
    {"equal_subquery", "select id from BlankCodes where code = (select code from BlankRefs where rid = 10) order by id",
     "1\n2"},
    {"not_equal", "select id from BlankCodes where code <> 'AB' order by id", "3\n4"},
    {"less_or_equal", "select id from BlankCodes where code <= 'AB' order by id", "1\n2\n3"},
    {"greater", "select id from BlankCodes where code > 'AB' order by id", "4"},
    {"greater_or_equal", "select id from BlankCodes where code >= 'AB' order by id", "1\n2\n4"},
    {"less", "select id from BlankCodes where code < 'AB' order by id", "3"},
    {"between", "select id from BlankCodes where code between 'AA' and 'AB' order by id", "1\n2"},
    {"in_list", "select id from BlankCodes where code in ('AB', 'zz') order by id", "1\n2"},
    {"not_in_list", "select id from BlankCodes where code not in ('AB', 'zz') order by id", "3\n4"},
    {"join_column_to_column",
     "select r.rid, c.id from BlankRefs r join BlankCodes c on c.code = r.code order by r.rid, c.id",
     "10|1\n10|2\n11|4"},
    {"column_to_column_in_where", "select count(*) from BlankRefs r, BlankCodes c where r.code = c.code", "3"},
    {"in_subquery", "select rid from BlankRefs where code in (select code from BlankCodes) order by rid", "10\n11"},
    {"exists_subquery",
     "select rid from BlankRefs r where exists (select 1 from BlankCodes c where c.code = r.code) order by rid",
     "10\n11"},
    {"group_by", "select count(*), max(id) from BlankCodes group by code order by max(id)", "2|2\n1|3\n1|4"},
    {"group_by_counted", "select count(*) from (select code from BlankCodes group by code) g", "3"},
    {"group_by_having", "select max(id) from BlankCodes group by code having count(*) = 2", "2"},
    {"group_by_sorted_by_column", "select count(*) from BlankCodes c group by c.code order by c.code", "1\n2\n1"},
    {"group_by_sorted_by_name", "select count(*) from BlankCodes group by code order by code", "1\n2\n1"},
    // a grouped column used otherwise than as itself (codes without blanks here)
    {"grouped_column_in_expression",
     "select left(code, 1), count(*) from BlankCodes where id > 2 group by code order by left(code, 1)", "A|1\nA|1"},
    {"grouped_column_aggregated_too", "select count(code) from BlankCodes where id > 2 group by code", "1\n1"},
    {"distinct_sorted_by_column", "select distinct c.code from BlankCodes c where c.id in (2, 3) order by c.code",
     "A B\nab"},
    {"distinct", "select count(*) from (select distinct code from BlankCodes) d", "3"},
    {"count_distinct", "select count(distinct code) from BlankCodes", "3"},
    {"union",
     "select count(*) from (select code from BlankCodes where id = 1 union select code from BlankCodes "
     "where id = 2) u",
     "1"},
    {"case_operand", "select case code when 'AB' then 1 else 0 end from BlankCodes order by id", "1\n1\n0\n0"},
    {"stored_text_keeps_its_blanks", "select '[' + code + ']', len(code + '|') from BlankCodes where id = 1",
     "[AB  ]|5"},
    {"like_keeps_blanks", "select id from BlankCodes where code like 'AB' order by id", "2"},
    {"like_sees_stored_blanks", "select id from BlankCodes where code like 'AB %' order by id", "1"},
};

// Has no account of its own: the test body creates one once it knows that the engine can run.
class TrailingBlanks : public ::testing::TestWithParam<std::tuple<BlankCase, Engine>> {};

// Each case gets a new account filled from kCodes, so no case sees what another left behind and
// the cases may run in any order or alone.
TEST_P(TrailingBlanks, CompareAsSqlServer) {
  const BlankCase& c = std::get<0>(GetParam());
  const Engine engine = std::get<1>(GetParam());
  // Must come before the account is created, which for PostgreSQL needs the server. GTEST_SKIP
  // returns from the test body at once.
  if (const QString why = tsqltest::skipReason(engine); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Account account(engine);
  Session s(account);
  s.run(QString::fromUtf8(kCodes));
  QStringList got;
  // An engine that refuses the statement fails the case with its message and the SQL beside it,
  // rather than as an unexplained exception.
  try {
    got = s.rows(QString::fromUtf8(c.sql));
  } catch (const db::Error& e) {
    FAIL() << e.message().toStdString() << "\nin: " << c.sql;
  }
  // Joining with line breaks compares the number of rows, their order and their values in one go,
  // which is why cases with several rows carry an ORDER BY.
  EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), std::string(c.expect)) << c.sql;
}

// A test name must be unique and may hold only letters, digits and underscores, so each case name
// is written that way and the engine is appended: "in_list" becomes "in_list_sqlite" and
// "in_list_postgresql".
std::string blankCaseName(const ::testing::TestParamInfo<std::tuple<BlankCase, Engine>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + tsqltest::engineName(std::get<1>(info.param));
}

// Combine pairs each case with each engine, so a case added to kCases runs on both without further
// work.
INSTANTIATE_TEST_SUITE_P(Texts, TrailingBlanks,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Engine::SQLite, Engine::PostgreSQL)),
                         blankCaseName);

class TrailingBlanksOn : public ::testing::TestWithParam<Engine> {
 protected:
  // A skip in SetUp keeps the test body from running, so the tests below may create their account
  // without asking again.
  void SetUp() override {
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, TrailingBlanksOn, tsqltest::bothEngines(), tsqltest::engineTestName);

// A caller's bound value, with and without blanks, finds the stored padded text.
TEST_P(TrailingBlanksOn, BoundValueFindsPaddedText) {
  Account account(GetParam());
  Session s(account);
  s.run(QString::fromUtf8(kCodes));
  // The parameter has no name and is matched to the ? marker. All three spellings must find both
  // rows, the stored 'AB  ' and the stored 'ab'.
  for (const char* value : {"AB", "AB  ", "ab "}) {
    const db::BatchResult r = s.run(QStringLiteral("select id from BlankCodes where code = ? order by id"),
                                    {tsqltest::param(QString(), QString::fromUtf8(value))});
    // back() on an empty vector is undefined, so the test has to stop here when no result set
    // came.
    ASSERT_FALSE(r.resultSets.empty());
    EXPECT_EQ(tsqltest::lines(r.resultSets.back()).join(QLatin1Char(',')).toStdString(), "1,2") << value;
  }
}

// The server answers an equality on an indexed text column from the index,
// for a constant and for a bound value.
TEST_P(TrailingBlanksOn, EqualityOnIndexedColumnUsesTheIndex) {
  if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "the plan is the server's";
  Account account(GetParam());
  Session s(account);
  s.run(QString::fromUtf8(kCodes));
  // With four rows in the table, reading it whole is cheaper than any index. Off makes that very
  // costly without forbidding it: a condition the index cannot serve may still be planned as a
  // sequential scan, and then the index name is absent from the plan.
  s.sqlite("SET enable_seqscan = off");
  s.sqlite("ANALYZE blankcodes");
  s.sqlite("ANALYZE blankvouchers");
  // Index names are in lower case, as PostgreSQL folds unquoted names. The key of BlankVouchers is
  // expected as blankvouchers_pkey, the name the server gives a primary key by default, not as the
  // PK_BlankVouchers written in kCodes.
  struct Lookup {
    const char* text;
    const char* index;
  };
  // Besides the constant and the plain bound value, these cover a value wrapped in isnull, a join
  // that looks up by the other table's column, and a read with a lock hint.
  for (const Lookup& l :
       {Lookup{"select id from BlankCodes where code = N'AB'", "ix_blankcodes_code"},
        Lookup{"select id from BlankCodes where code = ?", "ix_blankcodes_code"},
        Lookup{"select id from BlankCodes where code = isnull(?, '')", "ix_blankcodes_code"},
        Lookup{"select c.id from BlankRefs r join BlankCodes c on c.code = r.code where r.rid = 10",
               "ix_blankcodes_code"},
        Lookup{"select cMaker from BlankVouchers with (updlock) where cCode = ?", "blankvouchers_pkey"}}) {
    const QStringList statements = s.translate(QString::fromUtf8(l.text));
    // EXPLAIN takes one statement, and only the first is looked at below.
    ASSERT_EQ(statements.size(), 1) << l.text;
    QString sql = statements.front();
    // The statement is explained as plain text with no values bound, so the placeholder needs a
    // literal, typed as text. Which value it is does not matter to the check, which reads only the
    // index name; the same one serves the BlankCodes lookups.
    sql.replace(QStringLiteral("$1"), QStringLiteral("'V-1'::text"));
    // EXPLAIN without ANALYZE plans the statement but does not execute it. The plan comes as one
    // row per line, joined so that the index name is found on whichever line it stands.
    const QString plan = s.plainRows(QStringLiteral("EXPLAIN ") + sql).join(QLatin1Char('\n'));
    EXPECT_TRUE(plan.contains(QLatin1String(l.index))) << l.text << "\n" << plan.toStdString();
  }
  // and the lookup finds the voucher whose code was stored with a blank
  const db::BatchResult r = s.run(QStringLiteral("select cMaker from BlankVouchers with (updlock) where cCode = ?"),
                                  {tsqltest::param(QString(), QStringLiteral("V-1"))});
  ASSERT_FALSE(r.resultSets.empty());
  EXPECT_EQ(tsqltest::lines(r.resultSets.back()).join(QLatin1Char(',')).toStdString(), "x");
}

// A join of two text columns is hashed on the columns as they are stored,
// each text's blanks passed over by the comparison instead of cut from a copy
// of it per row; a whole-number column converted to compare with a text is
// its digits, which need no cutting either.
TEST_P(TrailingBlanksOn, JoinOfTwoColumnsCutsNeitherText) {
  if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "the plan is the server's";
  Account account(GetParam());
  Session s(account);
  s.run(QString::fromUtf8(kCodes));
  // With nested loops and merge joins discouraged, the hash join is what remains, and its "Hash
  // Cond" line shows the expressions that are hashed. On tables this small the planner could well
  // choose another join.
  s.sqlite("SET enable_nestloop = off");
  s.sqlite("SET enable_mergejoin = off");
  const char* const join =
      "select r.rid, c.id from BlankRefs r join BlankCodes c on c.code = r.code order by r.rid, c.id";
  const QStringList statements = s.translate(QString::fromUtf8(join));
  ASSERT_EQ(statements.size(), 1);
  const QStringList plan = s.plainRows(QStringLiteral("EXPLAIN ") + statements.front());
  const QStringList hashed = plan.filter(QStringLiteral("Hash Cond"));
  // One join gives one condition; none would mean that the join was not hashed and the next check
  // had nothing to read.
  ASSERT_EQ(hashed.size(), 1) << plan.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(hashed.front().contains(QLatin1String("rtrim"))) << hashed.front().toStdString();
  // The plan alone does not prove the answer. In a hash join two texts meet only if they hash
  // alike, so 'AB' must fall together with 'AB  ' and 'ab', and 'abc  ' with 'ABC', while 'AB-'
  // finds no partner.
  const db::BatchResult r = s.run(QString::fromUtf8(join));
  ASSERT_FALSE(r.resultSets.empty());
  EXPECT_EQ(tsqltest::lines(r.resultSets.back()).join(QLatin1Char(',')).toStdString(), "10|1,10|2,11|4");

  // Here the translated SQL itself is searched, not a plan, so neither side of the comparison may
  // contain the conversion helper or a trim: not the note column, and not the converted id.
  const QStringList converted =
      s.translate(QStringLiteral("select id from BlankCodes where note = convert(nvarchar(20), id)"));
  ASSERT_EQ(converted.size(), 1);
  EXPECT_FALSE(converted.front().contains(QLatin1String("ws_to_text"))) << converted.front().toStdString();
  EXPECT_FALSE(converted.front().contains(QLatin1String("rtrim"))) << converted.front().toStdString();
}

}  // namespace
