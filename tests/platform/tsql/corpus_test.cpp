// The T-SQL corpus: each case a text, the rows it needs and the rows (or the
// error) SQL Server gives, run through the translator on each engine: a real
// SQLite file always, a PostgreSQL database when WARESIDE_PG names a server.
// One table of cases, one expected result: where an engine differs, the
// translation is at fault.

#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

// Host tables every case starts from (created through the translator, as the
// host schema scripts are).
const char* const kBase = R"sql(
create table Inventory (cInvCode nvarchar(60) not null primary key, cInvName nvarchar(255), cInvStd nvarchar(255),
  cComUnitCode nvarchar(35), igrouptype smallint default 0, cSRPolicy nvarchar(2), bspecialorder bit default 0,
  bInvBatch bit default 0, iid int)
insert into Inventory (cInvCode, cInvName, cInvStd, cComUnitCode, igrouptype, cSRPolicy, bspecialorder, bInvBatch, iid)
values ('A001', N'螺丝', 'M3', 'PCS', 0, 'LP', 1, 1, 1),
       ('a002', N'螺母', 'M4', 'pcs', 2, 'pe', 0, 0, 2),
       ('B001', N'Bolt', null, 'KG', 1, null, null, 0, 3)
create table Warehouse (cWhCode nvarchar(10) not null primary key, cWhName nvarchar(50), bProxyWh bit default 0)
insert into Warehouse values ('01', N'原料库', 0), ('02', N'成品库', 1), ('03', 'Spare', 0)
create table CurrentStock (autoid int identity(1,1) not null, cWhCode nvarchar(10), cInvCode nvarchar(60), itemid int,
  cBatch nvarchar(60), iQuantity decimal(28,6), iNum decimal(28,6), isotype smallint, isodid nvarchar(40),
  dVDate datetime, dMdate datetime, cFree1 nvarchar(20))
insert into CurrentStock (cWhCode, cInvCode, itemid, cBatch, iQuantity, iNum, isotype, isodid, dVDate, dMdate, cFree1)
values ('01', 'A001', 1, 'B1', 10, 1, 0, '', '2025-12-31', '2024-01-15 08:30:00', 'red'),
       ('02', 'A001', 1, 'B2', 5.5, 0, 1, '17', null, '2024-02-01', null),
       ('01', 'a002', 2, '', 0.000001, 0, null, null, '2024-06-30', null, 'Blue'),
       ('03', 'B001', 3, null, 7, 2, 0, '', null, null, '')
)sql";

// One row of a corpus table. The cases are written as aggregates, so values bind by position:
// putting a new field anywhere but at the end shifts the meaning of every row in every table. The
// struct holds plain pointers and owns nothing. gtest copies each Case into its parameter list,
// and the copies go on pointing at the same text, which works because the tables use string
// literals or file-level constants such as kReservBase and kWorkTypesBase. A pointer into a
// temporary string would dangle by the time the test runs.
struct Case {
  // Becomes the middle part of the gtest name through caseName, so it has to keep to letters,
  // digits and underscores and must not be null. It also has to be unique within its own table,
  // because gtest aborts at registration when two tests of one instantiation get the same name.
  // The same name in two different tables is no clash, since each INSTANTIATE line puts its own
  // prefix in front. It is also what PrintTo shows when a case fails.
  const char* name;
  // Sent as a text of its own after the host tables exist and in the same session as the text
  // under test, so a # table made here can still be used there, as #us is in
  // update_statistics_keeps_rows. Putting a statement here rather than in sql changes what is
  // tested: drop_if_exists_information_schema needs its table to exist before the text starts, and
  // select_into_from_view_later_text needs the work table to have been made by an earlier text.
  const char* setup;   // run before the text (nullptr: none)
  // May hold many statements, with or without semicolons or line breaks between them, but only the
  // last result set counts. In semicolons_and_line_breaks the text gives 1 and then 2, and the
  // expected value is 2 alone. A text that changes data therefore ends with a SELECT that reads
  // the changed table back, because an UPDATE or DELETE has no rows to compare. In
  // return_ends_batch the expected 1 shows the reverse: the second SELECT must not run at all, or
  // 2 would be the last result.
  const char* sql;     // the text under test
  // One text for both engines, with rows parted by a line feed and columns by a bar. A missing
  // value is spelled NULL and an empty text is nothing at all, so 01| is a row whose second column
  // is empty. An empty string means no rows, as in not_exists. Decimals stand without trailing
  // zeros: a decimal(28,6) holding 7 is written 7, while 10.000001 keeps its digits. Datetimes are
  // written in full, as in 2024-01-02 00:00:00. For errors a distinctive part of the message is
  // enough, with line and column where they matter.
  const char* expect;  // rows of its last result set ("a|b" lines), or "error: <part of the message>"
  // Left out by nearly all rows, which then get false and have their rows compared in order. It is
  // set for top_in_union_members and having_with_union, whose texts are unions without a final
  // ORDER BY, so either engine may return the rows in whatever order its plan gives. A new case
  // with several rows and no ORDER BY needs it too. It should not be set to quiet a case that does
  // sort, since the order is then part of what is checked: A001, a002, B001 shows sorting without
  // regard to case.
  bool unordered = false;
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it has to stay in
// the same namespace as Case and keep this exact signature. The parameter is a tuple, which gtest
// prints element by element, and the first element comes through here. Without it gtest would fall
// back to dumping the bytes of the struct, which are mostly pointer values: no help in finding the
// case, and liable to differ from one run to the next.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The parameter type fixes the order case first, engine second. Combine in onBothEngines produces
// tuples of that shape, and the std::get indexes in the test body and in caseName count on it. The
// fixture has no members because each test builds its own Account and Session. The tables rely on
// that: SO_T, P and #w are created by several cases, and the host tables are created anew in every
// test without being dropped first. Anything shared here between tests would make those CREATE
// TABLE statements collide.
class Corpus : public ::testing::TestWithParam<std::tuple<Case, Engine>> {};

// The single test body behind every table. It decides whether the engine can be used, opens a new
// account and one session on it, runs the host tables, then the case's setup, and last the text
// whose outcome is compared. Because the host tables go through the same translator, a fault in
// plain CREATE TABLE, IDENTITY or a multi-row INSERT fails nearly every case at once, so when
// everything turns red the base script is the first place to look. Only the last step is given an
// expected outcome.
TEST_P(Corpus, GivesSqlServerResult) {
  // A reference is enough, since gtest keeps the parameter alive for as long as the test runs.
  // Index 0 is the case because onBothEngines passes the cases as the first argument of Combine;
  // swapping the arguments there would break this line and caseName at compile time.
  const Case& c = std::get<0>(GetParam());
  // The engine is used for two things only, the skip check and opening the account. Neither the
  // session calls nor the expected text depend on it, so a case cannot carry a separate result for
  // one engine. That is what holds both translations to the same rows, and a branch on the engine
  // further down would give the rule up.
  const Engine engine = std::get<1>(GetParam());
  // An empty reason means the engine can be used. The check comes before the Account so that an
  // engine without a server to talk to is reported as skipped and not as a failed connection.
  // GTEST_SKIP returns from the enclosing function at once, so nothing below runs; this works
  // because a TEST_P body returns void, and moving the line into a helper would leave only the
  // helper. The reason is a QString and has to be converted before gtest's message stream can take
  // it.
  if (const QString why = tsqltest::skipReason(engine); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  // Made anew for each test, so rows, tables and identity counters start from the same place in
  // every case. Many expected values count on this: cases pick stock lines by autoid 1 to 4, the
  // numbers the identity column gives to the four lines in the order the base script lists them.
  // Declared before the session and therefore destroyed after it, as locals go in reverse order,
  // so the session never outlives the account it was opened on.
  Account account(engine);
  // One session carries all three texts of a case. Temporary tables depend on it: kSemantics
  // creates #a and #b in setup and joins them in the text under test. Opening a second session for
  // the last step would make such cases fail for want of their tables, while cases that use
  // ordinary tables would go on passing.
  Session s(account);
  // The text is decoded as UTF-8 because the inventory and warehouse names are Chinese; a Latin-1
  // or local conversion would store garbled names, and cases that return them would fail. The
  // source file and the compiler's execution character set both have to be UTF-8 for this to hold.
  // Adding, removing or reordering base rows reaches far: counts such as 4 stock lines, 3
  // warehouses or the 9 rows of cross_join, and the autoid values, are written into expected
  // results in several tables.
  s.run(QString::fromUtf8(kBase));
  // nullptr skips the step altogether, so no empty text is sent to the translator. The setup runs
  // after the host tables, so it may build on them, as kReservBase does when its view
  // v_reservStock_batch reads CurrentStock. It has no expected outcome of its own, which is why a
  // statement whose effect is the point of a case belongs in the text under test.
  if (c.setup) s.run(QString::fromUtf8(c.setup));
  // The text and the expected outcome are decoded in the same way, so Chinese names compare like
  // with like. Cases that expect an error take this same path, which means the message is checked
  // as part of the contract: wording such as Invalid column name 'cNoSuchColumn'. has to come out
  // the same on SQLite and PostgreSQL, whatever the engine itself would have said.
  s.expectOutcome(QString::fromUtf8(c.sql), QString::fromUtf8(c.expect), c.unordered);
}

// Name generator handed to each INSTANTIATE line; gtest fixes the signature, and its type has to
// match the fixture's parameter. Without it the tests would be numbered, and adding a case in the
// middle of a table would renumber all those after it. With it the full name of a test reads like
// Lexical/Corpus.GivesSqlServerResult/variables_ followed by the engine's name, so a gtest filter
// can pick one case on both engines, or one engine over all cases by its ending.
std::string caseName(const ::testing::TestParamInfo<std::tuple<Case, Engine>>& info) {
  // The first part is wrapped in std::string so that + joins texts; two plain character pointers
  // could not be added. The engine's name has to be part of the result, because the same case
  // appears once per engine and the two would otherwise share a name, which gtest refuses. For the
  // same reason engineName must give a different text for each engine and keep to characters that
  // gtest allows in names.
  return std::string(std::get<0>(info.param).name) + "_" + tsqltest::engineName(std::get<1>(info.param));
}

// Every case on both engines.
template <size_t N>
auto onBothEngines(const Case (&cases)[N]) {
  // Pairs each case with each engine, so a table of 13 cases such as kLexical gives 26 tests. The
  // array is taken by reference, which keeps its length N in the type; as a plain pointer the
  // length would be lost and ValuesIn could not tell where the table ends. The cases come first to
  // match the fixture's tuple. This is the one place that lists the engines, so another engine
  // added here would run the whole corpus with no change to the tables.
  return ::testing::Combine(::testing::ValuesIn(cases), ::testing::Values(Engine::SQLite, Engine::PostgreSQL));
}

// ---------------------------------------------------------------------------
const Case kLexical[] = {
    {"nstring_and_doubled_quotes", nullptr, "select N'螺丝', 'it''s', N'a''''b'", "螺丝|it's|a''b"},
    {"bracketed_names", "create table [Work Table] ([Col One] int, [select] nvarchar(10))",
     "insert into [Work Table] ([Col One], [select]) values (1, 'x') select [Col One], [select] from [Work Table]",
     "1|x"},
    {"line_and_nested_block_comments", nullptr, "select 1 -- one\n + 2 /* two /* nested */ still comment */ as total",
     "3"},
    {"comparison_written_with_blank", nullptr,
     "select count(*) from CurrentStock where iQuantity > = 7 and iNum < = 2 and cWhCode ! = '02'", "2"},
    {"keywords_and_names_any_case", nullptr, "SELECT CINVNAME FROM INVENTORY WHERE CINVCODE = 'A001'", "螺丝"},
    {"variables", nullptr, "declare @x int set @x = 4 select @x * 2 as y", "8"},
    {"statements_without_separators", nullptr, "declare @n int select @n = count(*) from Warehouse select @n + 1", "4"},
    {"semicolons_and_line_breaks", nullptr, "select 1;\r\n;select 2;", "2"},
    {"binary_literal", nullptr, "select convert(int, 0x0100)", "256"},
    {"decimal_literal_forms", nullptr, "select .5 + 1., 1e2", "1.5|100"},
    {"unterminated_string", nullptr, "select 'abc", "error: Unterminated string literal at line 1, column 8"},
    {"unterminated_bracket", nullptr, "select [abc from t", "error: Unterminated bracketed name"},
    {"unexpected_character", nullptr, "select 1 ` 2", "error: Unexpected character '`'"},
};
// Several of these cases go wrong quietly if the scanner takes a shortcut. In
// line_and_nested_block_comments the line comment ends at the line feed and the block comment only
// at its second closing mark, leaving 1 + 2 = 3; a scanner that ignores nesting would meet the
// words still comment as SQL. The operators > =, < = and ! = are single operators despite the
// blank, and two stock lines (10 and 7) pass the test. Error positions count from 1 and name where
// the token starts: the open quote in select 'abc is column 8.
INSTANTIATE_TEST_SUITE_P(Lexical, Corpus, onBothEngines(kLexical), caseName);

// ---------------------------------------------------------------------------
const Case kNames[] = {
    {"tempdb_bracketed", nullptr,
     "select cInvCode into tempdb..[w1_Stock] from Inventory where cInvCode = 'A001' "
     "select * from tempdb..w1_Stock drop table tempdb..[w1_Stock]",
     "A001"},
    {"tempdb_upper_case_and_dbo", nullptr,
     "create table TEMPDB.dbo.w2 (a int) insert into tempdb..[w2] values (3) select a from TEMPDB..W2", "3"},
    {"temp_table", nullptr,
     "create table #t (a int, b nvarchar(10)) insert into #t values (1, 'x') insert #t select 2, 'y' "
     "select a, b from #t order by a",
     "1|x\n2|y"},
    {"temp_table_not_in_account", "create table #only (a int)", "select count(*) from sysobjects where name = '#only'",
     "0"},
    {"cross_database_name",
     "create table KoSystem..Ua_Account (cAcc_Id nvarchar(3), cUnitName nvarchar(100)) "
     "insert into KoSystem..Ua_Account values ('001', N'演示账套')",
     " Select * From KoSystem..Ua_Account Where cAcc_Id =N'001'", "001|演示账套"},
    {"unknown_database", nullptr, "select * from OtherDb..Table1", "error: Database 'OtherDb' is not available"},
    {"nolock_hint", nullptr, "select cInvName from Inventory with (nolock) where cInvCode = 'A001'", "螺丝"},
    {"old_style_hint", nullptr, "select count(*) from CurrentStock (nolock)", "4"},
    {"several_hints", nullptr,
     "select i.cInvCode from Inventory i with (NOLOCK) inner join CurrentStock s with (nolock, index(ix_x)) "
     "on s.cInvCode = i.cInvCode where s.cWhCode = '03'",
     "B001"},
    {"unknown_hint", nullptr, "select * from Inventory with (fancylock)", "error: table hint fancylock"},
    {"unknown_column", nullptr, "select cNoSuchColumn from Inventory", "error: Invalid column name 'cNoSuchColumn'."},
    {"unknown_column_in_where", nullptr, "select cInvCode from Inventory where \"cNoSuch\" = 1",
     "error: Invalid column name 'cNoSuch'."},
    {"unknown_table", nullptr, "select * from NoSuchTable", "error: Invalid object name 'NoSuchTable'."},
    {"dbo_schema", nullptr, "select count(*) from dbo.Inventory", "3"},
    {"table_alias_without_as", nullptr, "select i.cInvName from Inventory i where i.cInvCode = 'B001'", "Bolt"},
};
// Bracketed, upper-cased and dbo-qualified spellings have to reach one and the same work table, so
// w2 is created as TEMPDB.dbo.w2, filled as tempdb..[w2] and read as TEMPDB..W2. Table hints may
// carry arguments of their own, as in index(ix_x), and must be consumed whole, while an unknown
// hint is an error. unknown_column_in_where quotes its name for a reason: SQLite can take an
// unknown double-quoted name as a text literal, and the query would then return no rows where SQL
// Server reports an invalid column.
INSTANTIATE_TEST_SUITE_P(Names, Corpus, onBothEngines(kNames), caseName);

// ---------------------------------------------------------------------------
const Case kQueries[] = {
    {"top_n", nullptr, "select top 2 cInvCode from Inventory order by cInvCode desc", "B001\na002"},
    {"top_in_subquery", nullptr,
     "select i.cInvCode, (select top 1 s.cWhCode from CurrentStock s where s.cInvCode = i.cInvCode "
     "order by s.iQuantity desc) from Inventory i order by i.cInvCode",
     "A001|01\na002|01\nB001|03"},
    {"top_with_variable", nullptr, "declare @n int set @n = 1 select top (@n) cWhCode from Warehouse order by cWhCode",
     "01"},
    {"alias_forms", nullptr,
     "select cInvCode code, cInvName as name, kind = igrouptype, 'x' 'lit' from Inventory where cInvCode = 'a002'",
     "a002|螺母|2|x"},
    {"comma_join", nullptr,
     "select w.cWhName, s.iQuantity from Warehouse w, CurrentStock s where w.cWhCode = s.cWhCode and s.cInvCode = "
     "'B001'",
     "Spare|7"},
    {"derived_table", nullptr,
     "select t.cWhCode, t.q from (select cWhCode, sum(iQuantity) q from CurrentStock group by cWhCode) as t "
     "where t.q > 6 order by t.cWhCode",
     "01|10.000001\n03|7"},
    {"correlated_exists", nullptr,
     "select cWhCode from Warehouse w where exists (select 1 from CurrentStock s where s.cWhCode = w.cWhCode "
     "and s.iQuantity > 6) order by cWhCode",
     "01\n03"},
    {"distinct_ignores_case", "create table P (c nvarchar(5)) insert into P values ('lp'),('LP'),('pe')",
     "select count(*) from (select distinct c from P) x", "2"},
    {"group_by_having", nullptr, "select cInvCode, count(*) from CurrentStock group by cInvCode having count(*) > 1",
     "A001|2"},
    {"group_by_ignores_case", nullptr,
     "select count(*) from (select cComUnitCode from Inventory group by cComUnitCode) g", "2"},
    {"union_removes_case_duplicates", nullptr,
     "select count(*) from (select cSRPolicy p from Inventory where cInvCode = 'A001' union select 'lp') u", "1"},
    {"top_in_union_members", nullptr,
     "select top 0 cWhCode from Warehouse union all select top 2 cInvCode from Inventory where cInvCode like 'a%'",
     "A001\na002", true},
    {"union_all_with_order_by", nullptr,
     "select cWhCode from Warehouse where cWhCode = '03' union all select cWhCode from Warehouse order by 1",
     "01\n02\n03\n03"},
    {"in_and_not_in", nullptr,
     "select cInvCode from Inventory where cInvCode in ('a001', 'B001') and cInvCode not in "
     "(select cInvCode from CurrentStock where cWhCode = '03')",
     "A001"},
    {"not_exists", nullptr,
     "select cWhCode from Warehouse w where not exists (select * from CurrentStock s where s.cWhCode = w.cWhCode)", ""},
    {"case_searched_and_simple", nullptr,
     "select case when isnull(cSRPolicy,'')= 'LP' And isnull(bspecialorder,0) =1 then 'LP' ELSE 'PE' end as bz, "
     "case igrouptype when 0 then N'无' when 2 then '浮动' else null end from Inventory order by cInvCode",
     "LP|无\nPE|浮动\nPE|NULL"},
    {"like_percent", nullptr, "select cInvCode from Inventory where cInvCode like 'a%' order by cInvCode",
     "A001\na002"},
    {"like_brackets", nullptr, "select cInvCode from Inventory where cInvCode like '[ab]00[^2]' order by cInvCode",
     "A001\nB001"},
    {"like_underscore", nullptr, "select count(*) from Inventory where cInvStd like 'M_'", "2"},
    {"like_escape", "create table #l (s nvarchar(10)) insert into #l values ('50%'), ('50x')",
     "select s from #l where s like '50!%' escape '!'", "50%"},
    {"left_join_keeps_rows", nullptr,
     "select w.cWhCode, count(s.autoid) from Warehouse w left join CurrentStock s on s.cWhCode = w.cWhCode "
     "and s.iQuantity > 6 group by w.cWhCode order by w.cWhCode",
     "01|1\n02|0\n03|1"},
    {"right_join", nullptr,
     "select w.cWhCode from CurrentStock s right join Warehouse w on w.cWhCode = s.cWhCode and s.cInvCode = 'B001' "
     "where s.autoid is null order by w.cWhCode",
     "01\n02"},
    {"nested_join", nullptr,
     "select count(*) from Inventory i inner join (CurrentStock s inner join Warehouse w on w.cWhCode = s.cWhCode) "
     "on s.cInvCode = i.cInvCode where w.bProxyWh = 1",
     "1"},
    // without parentheses each ON closes the nearest open join: A join (B join C on c2) on c1
    {"nested_join_without_parentheses", nullptr,
     "select i.cInvCode, w.cWhName from Inventory i inner join CurrentStock s inner join Warehouse w "
     "on w.cWhCode = s.cWhCode on s.cInvCode = i.cInvCode where w.bProxyWh = 1",
     "A001|成品库"},
    {"nested_join_without_parentheses_left_outer", nullptr,
     "select w.cWhCode, count(i.cInvCode) from Warehouse w left join CurrentStock s inner join Inventory i "
     "on i.cInvCode = s.cInvCode and i.bInvBatch = 1 on s.cWhCode = w.cWhCode group by w.cWhCode order by w.cWhCode",
     "01|1\n02|1\n03|0"},
    {"nested_join_chain_inside_join", nullptr,
     "select count(*) from Inventory i join CurrentStock s join Warehouse w on w.cWhCode = s.cWhCode "
     "join Warehouse w2 on w2.cWhCode = w.cWhCode on s.cInvCode = i.cInvCode",
     "4"},
    {"nested_join_missing_outer_on", nullptr,
     "select count(*) from Inventory i join CurrentStock s join Warehouse w on w.cWhCode = s.cWhCode",
     "error: Expected 'ON'"},
    {"cross_join", nullptr, "select count(*) from Warehouse cross join Inventory", "9"},
    {"template_where_one_equals_two", nullptr, "Select *,'A' as editprop From Warehouse where 1=2", ""},
    {"between", nullptr, "select count(*) from CurrentStock where iQuantity between 5 and 7", "2"},
    {"order_by_text_ignores_case", nullptr, "select cInvCode from Inventory order by cInvCode", "A001\na002\nB001"},
    {"scalar_subquery_comparison", nullptr,
     "select cWhName from Warehouse where cWhCode = (select cWhCode from CurrentStock where cInvCode = 'B001')",
     "Spare"},
    {"count_distinct", nullptr, "select count(distinct cInvCode) from CurrentStock", "3"},
    {"select_without_from", nullptr, "select 1 where 1 = 1", "1"},
    {"parenthesized_union_members", nullptr, "(select 'a' as x) union all (select 'b') order by x", "a\nb"},
    {"is_null_and_is_not_null", nullptr,
     "select count(*) from CurrentStock where isotype is null or (cFree1 is not null and cFree1 = '')", "2"},
    {"order_by_alias", nullptr, "select cWhCode as code from Warehouse order by code desc", "03\n02\n01"},
};
// Order and equality without regard to case show in the data: by byte value B001 sorts before
// a002, so top_n in descending order would give a002 first where B001 is expected. Join nesting
// shows in nested_join_without_parentheses_left_outer: stock is joined to batch-managed items
// first, then hung on the warehouses. Warehouse 01 holds A001 (batch) and a002 (not), giving 1; 02
// gives 1; 03 holds only B001 and must still appear with 0. Joining from left to right, with the
// inner join last, would lose warehouse 03.
INSTANTIATE_TEST_SUITE_P(Queries, Corpus, onBothEngines(kQueries), caseName);

// ---------------------------------------------------------------------------
const Case kFunctions[] = {
    // of the column's type, nvarchar(2): the fallback is cut
    {"isnull_text", nullptr, "select isnull(cSRPolicy, N'none') from Inventory where cInvCode = 'B001'", "no"},
    {"isnull_int_against_text_zero", nullptr, "select count(*) from CurrentStock where isnull(isotype,0) ='0'", "3"},
    {"isnull_datetime_against_empty", nullptr,
     "select cInvCode from CurrentStock where isnull(dVDate,'') = '' order by cInvCode", "A001\nB001"},
    {"isnull_datetime_value", nullptr, "select isnull(dVDate,'') from CurrentStock where cInvCode = 'B001'",
     "1900-01-01 00:00:00"},
    {"nullif_and_coalesce", nullptr,
     "select nullif(cInvStd, 'm3'), coalesce(cInvStd, cComUnitCode, 'x') from Inventory order by cInvCode",
     "NULL|M3\nM4|M4\nNULL|KG"},
    {"convert_int", nullptr, "select convert(int, '42'), convert(int, 3.99), convert(int, -3.99), cast('7' as int)",
     "42|3|-3|7"},
    {"convert_int_error", nullptr, "select convert(int, 'abc')",
     "error: Conversion failed when converting the varchar value 'abc' to data type int"},
    {"convert_float", nullptr, "select convert(float, ''), convert(float, '1.5e2'), convert(float, 3)", "0|150|3"},
    {"convert_decimal_rounds_half_away", nullptr,
     "select convert(decimal(10,2), 2.675), convert(decimal(10,2), -2.675), convert(decimal(38,4), 0.00005), "
     "convert(numeric(5,0), 2.5)",
     "2.68|-2.68|0.0001|3"},
    {"convert_decimal_overflow", nullptr, "select convert(decimal(4,2), 123.4)", "error: Arithmetic overflow"},
    {"convert_whole_number_decimal_overflow", nullptr, "select convert(decimal(4,2), 100)",
     "error: Arithmetic overflow"},
    {"convert_int_column_decimal_overflow", nullptr,
     "select convert(decimal(4,2), iid * 100) from Inventory where cInvCode = 'A001'", "error: Arithmetic overflow"},
    {"convert_money_and_bit", nullptr,
     "select convert(money, 1.23456), convert(bit, 5), convert(bit, 'true'), convert(bit, 0)", "1.2346|1|1|0"},
    {"convert_char_pads", nullptr,
     "select '[' + convert(char(5), 'ab') + ']', '[' + convert(nchar(3), N'abcdef') + ']'", "[ab   ]|[abc]"},
    {"convert_number_to_text", nullptr,
     "select convert(varchar(10), 12), convert(nvarchar(20), convert(decimal(10,3), 1.5)), "
     "convert(varchar(10), convert(float, 1.5))",
     "12|1.500|1.5"},
    {"convert_text_truncates", nullptr, "select convert(varchar(3), 'abcdef'), convert(varchar, 'a')", "abc|a"},
    {"convert_datetime_styles", nullptr,
     "select convert(varchar(10), convert(datetime, '2024-03-05 14:07:09.123'), 23), "
     "convert(varchar(8), convert(datetime,'2024-03-05'), 112), "
     "convert(varchar(19), convert(datetime,'20240305 14:07:09'), 120), "
     "convert(varchar(23), convert(datetime, '2024-03-05 14:07:09.123'), 121)",
     "2024-03-05|20240305|2024-03-05 14:07:09|2024-03-05 14:07:09.123"},
    {"convert_datetime_default_style", nullptr, "select convert(varchar(30), convert(datetime, '2024-03-05 14:07'))",
     "Mar  5 2024  2:07PM"},
    {"convert_column_style_121", nullptr,
     "select convert(nvarchar(10), dMdate, 121) from CurrentStock where autoid = 1", "2024-01-15"},
    {"convert_datetime_error", nullptr, "select convert(datetime, '2024-13-45')",
     "error: Conversion failed when converting date"},
    {"cast_forms", nullptr,
     "select N'bar' + cast(12 as nvarchar(19)), cast(1.5 as decimal(5,0)), cast('2024-01-02' as datetime)",
     "bar12|2|2024-01-02 00:00:00"},
    {"round", nullptr, "select round(2.675, 2), round(-2.5, 0), round(1234.5, -2), round(2.679, 2, 1), round(15, -1)",
     "2.68|-3|1200|2.67|20"},
    {"abs_floor_ceiling", nullptr, "select abs(-3), floor(2.7), ceiling(2.1), floor(-2.5), ceiling(-2.5)",
     "3|2|3|-3|-2"},
    {"str", nullptr,
     "select '[' + str(123.456, 10, 2) + ']', ltrim(str(1234.5678, 30, 3)), str(12345, 3), ltrim(str(2.5))",
     "[    123.46]|1234.568|***|3"},
    {"trim_left_right_substring", nullptr,
     "select '[' + ltrim('  a ') + ']', '[' + rtrim(' a  ') + ']', left('abcdef', 2), right('abcdef', 3), "
     "substring('abcdef', 2, 3), substring('abcdef', 0, 3)",
     "[a ]|[ a]|ab|def|bcd|ab"},
    // start plus length past the 64-bit range: clamped, never wrapped
    {"substring_with_huge_start_or_length", nullptr,
     "select '[' + substring('', 9999999999999999999, 3) + ']', '[' + substring('abc', 9223372036854775807, 3) + ']', "
     "substring('abc', 2, 9223372036854775807), '[' + substring('abc', -9223372036854775807, 9223372036854775807) + "
     "']', "
     "substring('abc', -1, 9223372036854775807)",
     "[]|[]|bc|[]|abc"},
    {"len_ignores_trailing_blanks", nullptr, "select len('ab  '), len('  ab'), len(''), len(N'螺丝')", "2|4|0|2"},
    {"charindex_ignores_case", nullptr,
     "select charindex('B', 'abcb'), charindex('b', 'abcb', 3), charindex('z', 'abc')", "2|4|0"},
    {"replace_ignores_case", nullptr, "select replace('Abcabc', 'B', 'x'), replace(space(3), ' ', '+')", "Axcaxc|+++"},
    {"replicate_space_upper_lower", nullptr,
     "select replicate('ab', 3), '[' + space(2) + ']', upper('abc'), lower('ABC')", "ababab|[  ]|ABC|abc"},
    {"dateadd_datediff", nullptr,
     "select datediff(day, '2024-01-31', dateadd(month, 1, '2024-01-31')), datediff(year, '2023-12-31', '2024-01-01'), "
     "convert(varchar(10), dateadd(day, -1, '2024-03-01'), 23), datediff(hour, '2024-01-01 23:59', '2024-01-02 00:01')",
     "29|1|2024-02-29|1"},
    {"getdate_is_now", nullptr,
     "select case when datediff(minute, getdate(), '2000-01-01') < 0 and year(getdate()) >= 2024 then 1 else 0 end",
     "1"},
    {"getutcdate_is_now_in_utc", nullptr,
     "select case when datediff(minute, getutcdate(), '2000-01-01') < 0 "
     "and abs(datediff(minute, getutcdate(), getdate())) <= 14 * 60 then 1 else 0 end",
     "1"},
    {"year_month_day", nullptr, "select year(dMdate), month(dMdate), day(dMdate) from CurrentStock where autoid = 1",
     "2024|1|15"},
    {"newid", nullptr, "select len(convert(nvarchar(100), newid())), case when newid() = newid() then 1 else 0 end",
     "36|0"},
    {"isnumeric", nullptr, "select isnumeric('12.5'), isnumeric('abc'), isnumeric(''), isnumeric('1e5'), isnumeric(3)",
     "1|0|0|1|1"},
    {"object_id", "create table tempdb..ow (a int) create table #ot (a int)",
     "select case when object_id('Inventory') is not null then 1 else 0 end, "
     "case when object_id('tempdb..ow') is not null then 1 else 0 end, "
     "case when object_id('tempdb..#ot') is not null then 1 else 0 end, "
     "case when object_id('NoSuch') is null then 1 else 0 end",
     "1|1|1|1"},
    {"aggregates", nullptr,
     "select sum(iQuantity), count(*), count(isotype), min(cInvCode), max(cInvCode), avg(itemid) from CurrentStock",
     "22.500001|4|3|A001|B001|1"},
    // A windowed aggregate: the lines strictly before a line within its
    // partition, the default frame (ties counted), a fixed-width frame, and
    // partitions that meet text without regard to case.
    {"window_total_of_the_rows_before", nullptr,
     "select autoid, isnull(sum(iQuantity) over (partition by cWhCode order by cInvCode, autoid "
     "rows between unbounded preceding and 1 preceding), 0) from CurrentStock order by autoid",
     "1|0\n2|0\n3|10\n4|0"},
    {"window_partitions_frames_and_case",
     "create table #w (k nvarchar(10), d int, v decimal(10,2)) "
     "insert into #w values ('a', 1, 1), ('A', 2, 2), ('b', 1, 4), ('B', 3, 8), (null, 1, 16)",
     "select k, d, sum(v) over (partition by isnull(k, '') order by d desc), count(*) over (partition by k), "
     "min(d) over (), max(v) over (partition by k order by d rows 1 preceding) from #w order by v",
     "a|1|3|2|1|1\nA|2|2|2|1|2\nb|1|12|2|1|4\nB|3|8|2|1|8\nNULL|1|16|1|1|16"},
    {"window_range_offset_refused", nullptr,
     "select sum(iQuantity) over (order by autoid range between 1 preceding and current row) from CurrentStock",
     "error: RANGE takes only UNBOUNDED and CURRENT ROW bounds"},
    {"window_distinct_refused", nullptr, "select count(distinct cInvCode) over () from CurrentStock",
     "error: DISTINCT is not allowed with the OVER clause"},
    {"unknown_function", nullptr, "select soundex('x')", "error: Unsupported function 'soundex' at line 1, column 8"},
    {"function_argument_count", nullptr, "select left('a')", "error: The left function requires 2 argument(s)"},
};
// Conversions differ by target: convert(int, -3.99) cuts to -3, while convert(decimal(10,2),
// -2.675) rounds half away from zero to -2.68, a tie that binary floating point misses. substring
// counts from its start even before the text: start 0 and length 3 cover positions 0 to 2, so only
// ab is left. datediff counts boundaries crossed, not time passed: 23:59 to 00:01 is 1 hour. avg
// over an int column stays an int, so (1 + 1 + 2 + 3) / 4 gives 1. isnull on a datetime turns the
// empty text into 1900-01-01.
INSTANTIATE_TEST_SUITE_P(Functions, Corpus, onBothEngines(kFunctions), caseName);

// ---------------------------------------------------------------------------
const Case kStatements[] = {
    {"select_into_column_types", nullptr,
     "select cInvCode, iQuantity, convert(nvarchar(2), '') as selcol, convert(int, null) as modid, "
     "convert(decimal(38,6), 0) as bcqty into #w from CurrentStock where 1=2 "
     "insert into #w (cInvCode, iQuantity, selcol, modid, bcqty) values ('x', 1.1234567, 'ab', '5', 2.0000005) "
     "select cInvCode, iQuantity, selcol, modid, bcqty from #w",
     "x|1.123457|ab|5|2.000001"},
    {"select_into_identity_follows_order_by", nullptr,
     "select identity(int,1,1) as keyid, cInvCode, iQuantity into tempdb..[w_order] from CurrentStock "
     "order by iQuantity desc select keyid, cInvCode from tempdb..w_order order by keyid",
     "1|A001\n2|B001\n3|A001\n4|a002"},
    {"select_into_template_then_insert_in_order", nullptr,
     "select identity(int,1,1) as keyid, convert(nvarchar(2), '') As selcol, cWhCode, cWhName into #wh from Warehouse "
     "where 1=2 insert into #wh (selcol, cWhCode, cWhName) select 'Y', cWhCode, cWhName from Warehouse "
     "where bProxyWh = 0 order by cWhCode desc select keyid, cWhCode from #wh order by keyid",
     "1|03\n2|01"},
    {"select_into_compares_ignoring_case", nullptr,
     "select cInvCode into #codes from Inventory select count(*) from #codes where cInvCode = 'A002'", "1"},
    {"select_into_identity_seed", nullptr,
     "select identity(int, 100, 1) as id, cWhCode into #seeded from Warehouse order by cWhCode "
     "select id from #seeded where cWhCode = '02'",
     "101"},
    {"select_into_copies_identity", nullptr,
     "select * into #ci from CurrentStock where 1=2 insert into #ci select cWhCode, cInvCode, itemid, cBatch, "
     "iQuantity, iNum, isotype, isodid, dVDate, dMdate, cFree1 from CurrentStock where autoid = 2 "
     "select autoid, cInvCode from #ci",
     "1|A001"},
    {"insert_values_rows", nullptr,
     "create table #m (a int, b nvarchar(5)) insert into #m (a, b) values (1, 'x'), (2, null) "
     "select a, isnull(b, '-') from #m order by a",
     "1|x\n2|-"},
    {"insert_select_positional_with_null_fillers", nullptr,
     "create table #p (id int identity(1,1), userid nvarchar(10), code nvarchar(60), qty decimal(28,6), extra1 int, "
     "extra2 nvarchar(10)) insert into #p select 'u1', cInvCode, iQuantity, NULL, NULL from CurrentStock "
     "where cWhCode = '01' order by cInvCode select id, userid, code, extra1 from #p order by id",
     "1|u1|A001|NULL\n2|u1|a002|NULL"},
    {"insert_converts_to_column_types", nullptr,
     "create table #cv (d datetime, n decimal(10,2), i int, t nvarchar(20)) "
     "insert into #cv values ('20240305', '1.005', '', 2.5) select d, n, i, t from #cv",
     "2024-03-05 00:00:00|1.01|0|2.5"},
    {"update_from_inner_join", nullptr,
     "create table tempdb..[u_Stock] (keyid int, cInvCode nvarchar(60), yylqty decimal(38,6)) "
     "insert into tempdb..u_Stock values (1,'A001',0),(2,'a002',0),(3,'Z999',0) "
     "update a set yylqty = b.iNum from tempdb..[u_Stock] a inner join CurrentStock b on b.cInvCode = a.cInvCode "
     "and b.cWhCode = '01' select keyid, yylqty from tempdb..u_Stock order by keyid",
     "1|1\n2|0\n3|0"},
    {"update_from_left_join", nullptr,
     "create table #r (k nvarchar(10), v decimal(10,2)) insert into #r values ('01', 9), ('02', 9), ('04', 9) "
     "update r set v = isnull(w.bProxyWh, 5) from #r r left join Warehouse w on w.cWhCode = r.k "
     "select k, v from #r order by k",
     "01|0\n02|1\n04|1"},  // of the bit column's type: 5 is 1
    {"update_with_correlated_subquery", nullptr,
     "create table #c (wh nvarchar(10), total decimal(28,6)) insert into #c values ('01', null), ('03', null) "
     "update #c set total = (select sum(iNum) from CurrentStock s where s.cWhCode = #c.wh) "
     "select wh, total from #c order by wh",
     "01|1\n03|2"},
    {"update_old_comma_join", nullptr,
     "create table #q (k nvarchar(10), n nvarchar(50)) insert into #q values ('01', ''), ('02', '') "
     "update t set n = w.cWhName from Warehouse w, #q t where w.cWhCode = t.k and w.bProxyWh = 1 "
     "select k, n from #q order by k",
     "01|\n02|成品库"},
    {"update_target_named_by_table", nullptr,
     "select identity(int,1,1) as keyid, cWhCode, convert(nvarchar(50), '') as n into tempdb..[u_named] from Warehouse "
     "order by cWhCode "
     "update tempdb..[u_named] set n = w.cWhName from tempdb..[u_named] a inner join Warehouse w "
     "on w.cWhCode = a.cWhCode where w.bProxyWh = 0 "
     "select keyid, n from tempdb..u_named order by keyid",
     "1|原料库\n2|\n3|Spare"},
    {"delete_target_named_by_table", nullptr,
     "select cWhCode into tempdb..[d_named] from CurrentStock "
     "delete tempdb..[d_named] from tempdb..[d_named] a inner join Warehouse w on w.cWhCode = a.cWhCode "
     "where w.bProxyWh = 1 select count(*) from tempdb..d_named",
     "3"},
    {"delete_alias_from_join", nullptr,
     "select cWhCode, cInvCode into #d from CurrentStock delete a from #d a inner join Warehouse w "
     "on w.cWhCode = a.cWhCode where w.bProxyWh = 1 select count(*) from #d",
     "3"},
    {"delete_without_from", nullptr,
     "select * into #e from Warehouse delete #e where cWhCode = '01' select count(*) from #e", "2"},
    {"delete_whole_table", nullptr, "select * into #e2 from Warehouse delete #e2 select count(*) from #e2", "0"},
    {"create_table_features", nullptr,
     "create table #ct (id int identity(1,1) not null, code nvarchar(20) not null default '', "
     "qty decimal(30,10) not null default 0, flag bit default 1, memo nvarchar(max), d datetime default getdate(), "
     "primary key (code)) insert into #ct (code) values ('k1') "
     "select id, code, qty, flag, memo, case when d is not null then 1 else 0 end from #ct",
     "1|k1|0|1|NULL|1"},
    {"create_index_and_drop_table", nullptr,
     "create table tempdb..ix_t (a int, b nvarchar(10)) create index ix_ix_t_a on tempdb..ix_t (a, b desc) "
     "insert into tempdb..ix_t values (1,'x') drop table tempdb..ix_t "
     "select count(*) from tempdb..sysobjects where name = 'ix_t'",
     "0"},
    // Work-table index names run past the server's 63-byte limit, and two of
    // one table can differ only past it: both are made, and dropped by name.
    {"long_index_names_stay_apart", nullptr,
     "create table tempdb..[Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread] (a int, b int) "
     "create index ix_Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread_partid "
     "on tempdb..[Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread] (a) "
     "create index ix_Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread_partid_demand "
     "on tempdb..[Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread] (a, b) "
     "drop index ix_Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread_partid "
     "on tempdb..[Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread] "
     "insert into tempdb..[Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread] values (1, 2) "
     "select count(*) from tempdb..[Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread] "
     "drop table tempdb..[Ko_0123456789ABCDEF0123456789ABCDEF_1234567890BomSpread]",
     "1"},
    {"timestamp_declared_not_null", nullptr,
     "create table #tn (id int not null, kots timestamp not null) insert into #tn (id) values (1) "
     "select count(*) from #tn where kots is not null",
     "1"},
    {"timestamp_changes_on_update", nullptr,
     "create table #ts (id int, v int, kots timestamp) insert into #ts (id, v) values (1, 1) "
     "select kots into #k1 from #ts update #ts set v = 2 "
     "select case when a.kots <> b.kots then 1 else 0 end from #ts a, #k1 b",
     "1"},
    {"if_exists_drop", "create table tempdb..old1 (a int)",
     "if exists (select name from tempdb..sysobjects where name = 'old1' and xtype = 'U') drop table tempdb..old1 "
     "select count(*) from tempdb..sysobjects where name = 'old1'",
     "0"},
    {"if_object_id_drop", "create table #x1 (a int)",
     "if object_id('tempdb..#x1') is not null drop table #x1 "
     "select case when object_id('tempdb..#x1') is null then 1 else 0 end",
     "1"},
    {"if_count_greater_than_text_zero", nullptr,
     "if (select count(*) from Warehouse where bProxyWh = 1) > '0' begin select 'some' end else begin select 'none' "
     "end",
     "some"},
    {"if_else", nullptr, "if exists (select * from Inventory where cInvCode = 'nope') select 1 else select 2", "2"},
    {"drop_if_exists_information_schema", "create table WT_Temp1 (a int)",
     "IF EXISTS (SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME =  'WT_Temp1 ' And "
     "TABLE_TYPE= 'BASE TABLE')\r\nDrop table WT_Temp1 "
     "select count(*) from INFORMATION_SCHEMA.TABLES where TABLE_NAME = 'wt_temp1'",
     "0"},
    {"create_view", nullptr,
     "create view v_stock as select s.cInvCode, i.cInvName, s.iQuantity from CurrentStock s inner join Inventory i "
     "on i.cInvCode = s.cInvCode select cInvName from v_stock where cInvCode = 'b001'",
     "Bolt"},
    {"view_computed_column_compares_ignoring_case",
     "create view v_pol as select cInvCode, isnull(cSRPolicy,'') as pol, iid * 2 as twice from Inventory",
     "select cInvCode, twice from v_pol where pol = 'lp' or (pol = '' and twice > '4')", "A001|2\nB001|6"},
    {"alter_table_add", nullptr,
     "create table #al (a int) insert into #al values (1) alter table #al add b nvarchar(10) not null default 'z', "
     "c decimal(10,2) select a, b, c from #al",
     "1|z|NULL"},
    {"truncate_table", nullptr, "select * into #tr from Warehouse truncate table #tr select count(*) from #tr", "0"},
    {"drop_missing_table", nullptr, "drop table NoSuchTable",
     "error: Cannot drop the table 'NoSuchTable', because it does not exist or you do not have permission."},
    {"drop_table_if_exists", nullptr, "drop table if exists NoSuchTable select 1", "1"},
    {"update_statistics_keeps_rows",
     "create table #us (k int identity(1,1), c nvarchar(10)) create index ix_us on #us (c) "
     "insert into #us (c) values (N'a') insert into #us (c) values (N'b')",
     "delete from #us where c = N'a' insert into #us (c) values (N'c') update statistics #us "
     "select c from #us order by k",
     "b\nc"},
    {"dbcc_dbreindex_keeps_indexes_and_rows",
     "create table #rx (c nvarchar(10) not null) create unique index ix_rx on #rx (c) "
     "insert into #rx values (N'\xef\xbc\xa1') insert into #rx values (N'b')",
     "dbcc dbreindex select c from #rx where c >= N'A' order by c", "\xef\xbc\xa1\nb"},
};
// Identity numbers must follow ORDER BY: quantities 10, 7, 5.5 and 0.000001 give keyid 1 to 4, and
// later steps read rows back by keyid. When UPDATE or DELETE names the table and FROM gives that
// table an alias, both mean the same row. In update_target_named_by_table warehouse 02 is filtered
// out and keeps its empty name; treating the target as a second, unjoined copy would change all
// three rows. delete_target_named_by_table likewise removes only the single line in warehouse 02
// and leaves 3 of 4.
INSTANTIATE_TEST_SUITE_P(Statements, Corpus, onBothEngines(kStatements), caseName);

// ---------------------------------------------------------------------------
const Case kSemantics[] = {
    {"text_equality_ignores_case", nullptr,
     "select count(*) from Inventory where cInvCode = 'A002' and cSRPolicy = 'PE'", "1"},
    {"text_equality_ignores_trailing_blanks", nullptr, "select count(*) from Warehouse where cWhCode = '01   '", "1"},
    // Two columns, each of which may end in blanks or differ in case; NULL
    // meets nothing.
    {"column_equality_passes_over_blanks_and_case",
     "create table #a (k nvarchar(10), n int) insert into #a values ('ab', 1), ('AB  ', 2), (null, 3), ('abc', 4), "
     "('a', 5), ('', 6) create table #b (k nvarchar(10), m int) insert into #b values ('Ab ', 10), (null, 20), "
     "('ab!', 30), ('   ', 50)",
     "select a.n, b.m from #a a inner join #b b on a.k = b.k order by a.n", "1|10\n2|10\n6|50"},
    {"column_order_passes_over_blanks_and_case",
     "create table #a (k nvarchar(10), n int) insert into #a values ('ab', 1), ('AB  ', 2), (null, 3), ('abc', 4), "
     "('a', 5) create table #b (k nvarchar(10), m int) insert into #b values ('Ab ', 10)",
     "select a.n, case when a.k <= b.k then 1 else 0 end, case when a.k > b.k then 1 else 0 end, "
     "case when a.k <> b.k then 1 else 0 end, case when b.k <> a.k then 1 else 0 end, "
     "case when b.k >= a.k then 1 else 0 end from #a a cross join #b b order by a.n",
     "1|1|0|0|0|1\n2|1|0|0|0|1\n3|0|0|0|0|0\n4|0|1|1|1|0\n5|1|0|1|1|1"},
    // Computed texts on both sides, a missing one made empty.
    {"computed_texts_pass_over_blanks_and_case",
     "create table #a (k nvarchar(10), n int) insert into #a values ('ab', 1), ('AB  ', 2), (null, 3), ('abc', 4) "
     "create table #b (k nvarchar(10), m int) insert into #b values ('Ab ', 10), (null, 20), ('  ', 40)",
     "select a.n, b.m, case when isnull(a.k, '') < isnull(b.k, '') then 1 else 0 end from #a a inner join #b b "
     "on isnull(a.k, '') = isnull(b.k, '') or isnull(a.k, '') < isnull(b.k, '') order by a.n, b.m",
     "1|10|0\n2|10|0\n3|10|1\n3|20|0\n3|40|0"},
    // A whole number converted to text meets the stored text of its digits
    // alone: not '007', not '+7', but '7' followed by blanks.
    {"converted_number_against_stored_text",
     "create table #l (isodid nvarchar(40), q int) insert into #l values ('7', 1), ('007', 2), ('7  ', 4), "
     "('-7', 8), (null, 16), ('70', 32), ('+7', 64) create table #d (id int, s smallint) insert into #d values "
     "(7, 7), (-7, -7), (null, null), (70, 70)",
     "select d.id, (select sum(q) from #l l where l.isodid = convert(nvarchar(40), d.id)), "
     "(select sum(q) from #l l where convert(nvarchar(6), d.s) = l.isodid), "
     "(select sum(q) from #l l where l.isodid <> convert(varchar(11), d.id)) from #d d order by case when d.id is null "
     "then 0 else 1 end, d.id",
     "NULL|NULL|NULL|NULL\n-7|8|8|103\n7|5|5|106\n70|32|32|79"},
    {"expression_and_in_list_ignore_case", nullptr,
     "select count(*) from Inventory where isnull(cSRPolicy,'') = N'lp' or lower(cComUnitCode) in ('KG')", "2"},
    {"order_by_expression_ignores_case", nullptr,
     "select isnull(cSRPolicy, 'a') p from Inventory order by isnull(cSRPolicy, 'a')", "a\nLP\npe"},
    {"group_by_expression_ignores_case", nullptr,
     "select count(*) from (select isnull(cComUnitCode,'') u from Inventory group by isnull(cComUnitCode,'')) g", "2"},
    {"plus_concatenates_texts", nullptr, "select cWhCode + '-' + cWhName from Warehouse where cWhCode = '03'",
     "03-Spare"},
    {"plus_adds_numbers", nullptr, "select '1' + 2, 1 + '2', '1' + '2', 1.5 + 1", "3|3|12|2.5"},
    {"plus_text_and_number_error", nullptr, "select 'a' + 1",
     "error: Conversion failed when converting the varchar value 'a' to data type int"},
    {"plus_text_column_and_number", nullptr, "select cWhCode + 1 from Warehouse where cWhCode = '02'", "3"},
    {"concatenation_with_null", nullptr, "select 'a' + null, cInvStd + 'x' from Inventory where cInvCode = 'B001'",
     "NULL|NULL"},
    {"decimal_conversion_rounds", nullptr,
     "select convert(decimal(38,4), 0.00001), case when convert(decimal(38,4), 0.00001) > 0 then 1 else 0 end, "
     "convert(decimal(38,0), -0.5)",
     "0|0|-1"},
    {"decimal_test_on_stock", nullptr, "select count(*) from CurrentStock where convert(decimal(38,4), iQuantity) > 0",
     "3"},
    {"decimal_addition_is_exact", nullptr,
     "select case when convert(decimal(10,1), 0.1) + convert(decimal(10,1), 0.2) = 0.3 then 1 else 0 end", "1"},
    {"decimal_sum_is_exact",
     "create table #s (q decimal(28,6)) insert into #s values (0.1), (0.1), (0.1), (0.1), (0.1), (0.1), (0.1), (0.1), "
     "(0.1), (0.1)",
     "select case when sum(q) = 1 then 1 else 0 end from #s", "1"},
    // 1.25 * 1.000003 = 1.25000375 exactly, kept to scale 6; a product that
    // ends on a tie (1.5 * 1.000001) is exact on SQL Server but not in binary floating point
    {"decimal_product_and_quotient_scales", nullptr,
     "select convert(decimal(28,6), 1.25) * convert(decimal(28,6), 1.0000025), convert(decimal(10,2), 10) / 3",
     "1.250004|3.3333333333333"},
    {"integer_division", nullptr, "select 7 / 2, -7 / 2, 7 / 2.0, 7 % 3", "3|-3|3.5|1"},
    {"integer_columns_divide_as_integers", nullptr, "select iid / 2 from Inventory where cInvCode = 'B001'", "1"},
    {"decimal_column_divides_exactly", nullptr, "select iQuantity / 4 from CurrentStock where autoid = 1", "2.5"},
    {"division_by_zero", nullptr, "select 1 / 0", "error: Divide by zero error encountered"},
    {"division_by_zero_column", nullptr, "select iQuantity / isotype from CurrentStock",
     "error: Divide by zero error encountered"},
    {"float_from_empty_text", nullptr,
     "select convert(float, ''), convert(float, isnull(cFree1, '')) from CurrentStock where autoid = 4", "0|0"},
    {"number_against_numeric_text", nullptr, "select count(*) from CurrentStock where isodid = 17", "1"},
    {"numeric_text_against_number", nullptr, "select count(*) from Inventory where iid = '2'", "1"},
    {"text_list_against_number", nullptr, "select count(*) from CurrentStock where isotype in ('0', '1')", "3"},
    {"dates_compare_as_dates", nullptr,
     "select count(*) from CurrentStock where dMdate >= '2024-01-15' and dMdate < '2024-02-02'", "2"},
    {"date_equals_date_text", nullptr, "select count(*) from CurrentStock where dVDate = '2025-12-31'", "1"},
    {"date_column_to_style_112", nullptr, "select convert(varchar(10), dVDate, 112) from CurrentStock where autoid = 3",
     "20240630"},
    {"date_plus_days", nullptr, "select convert(varchar(10), dMdate + 1, 23) from CurrentStock where autoid = 2",
     "2024-02-02"},
};
INSTANTIATE_TEST_SUITE_P(Semantics, Corpus, onBothEngines(kSemantics), caseName);

// ---------------------------------------------------------------------------
const Case kBatches[] = {
    {"declare_set_and_select_assign", nullptr,
     "declare @a int, @b nvarchar(10) = N'x' set @a = 5 select @b = @b + 'y' select @a, @b", "5|xy"},
    {"select_assign_takes_last_row", nullptr,
     "declare @c nvarchar(10) select @c = cWhCode from Warehouse order by cWhCode select @c", "03"},
    {"select_assign_without_rows_keeps_value", nullptr,
     "declare @c nvarchar(10) set @c = 'keep' select @c = cWhCode from Warehouse where 1=2 select @c", "keep"},
    {"variables_keep_their_types", nullptr,
     "declare @i int set @i = '12' declare @d decimal(10,2) set @d = 1.005 select @i + 1, @d", "13|1.01"},
    {"if_with_begin_end", nullptr,
     "declare @n int select @n = count(*) from Warehouse if @n > 2 begin select 'many' end else select 'few'", "many"},
    {"undeclared_variable", nullptr, "select @nope", "error: Must declare the scalar variable \"@nope\""},
    {"return_ends_batch", nullptr, "select 1 return select 2", "1"},
    {"set_options", nullptr, "set nocount on set lock_timeout 300000 select 1", "1"},
    {"unsupported_set_option", nullptr, "set xact_abort on", "error: Unsupported T-SQL construct 'SET XACT_ABORT'"},
    {"transaction_statements_unsupported", nullptr, "begin tran",
     "error: Unsupported T-SQL construct 'BEGIN TRANSACTION'"},
    {"while_unsupported", nullptr, "while 1=0 select 1",
     "error: Unsupported T-SQL construct 'WHILE' at line 1, column 1"},
    {"cursor_unsupported", nullptr, "declare c cursor for select 1", "error: DECLARE CURSOR"},
    {"window_function_unsupported", nullptr, "select row_number() over (order by cWhCode) from Warehouse",
     "error: OVER (window function)"},
    {"procedure_missing", nullptr, "exec NoSuchProc 1", "error: Could not find stored procedure 'NoSuchProc'"},
};
// Assigning by SELECT goes row by row: the variable ends with the value of the last row in order,
// 03, and keeps its old value when no row comes, where a scalar subquery would have made it NULL.
// Values take the declared type on assignment, so 1.005 in a decimal(10,2) becomes 1.01; held as a
// binary double it lies just below the tie and would give 1. Constructs that are not translated
// have to fail with their name, as SET XACT_ABORT and WHILE do, because dropping them silently
// would change what a batch does.
INSTANTIATE_TEST_SUITE_P(Batches, Corpus, onBothEngines(kBatches), caseName);

// ---------------------------------------------------------------------------
// Statements as the components send them.
const Case kComponents[] = {
    {"work_table_select_into_identity_order_by", nullptr,
     "select convert(int,null) as itemid, convert(nvarchar(2), '') As selcol,identity(int,1,1) as keyid,cwhcode,"
     "cinvcode,iquantity into tempdb..[Ko_g1_Stock] from currentstock with (nolock) where 1=2\r\n"
     "insert into tempdb..[Ko_g1_Stock] (itemid, selcol, cwhcode, cinvcode, iquantity) select itemid, '', cwhcode, "
     "cinvcode, iquantity from currentstock with (nolock) where convert(decimal(38,4), iquantity) > 0 "
     "order by cwhcode desc, cinvcode\r\n"
     "select keyid, cwhcode, cinvcode from tempdb..[Ko_g1_Stock] order by keyid",
     "1|03|B001\n2|02|A001\n3|01|A001"},
    {"update_from_join_over_tempdb_tables", nullptr,
     "select identity(int,1,1) as keyid, cinvcode, convert(decimal(38,6),0) as yylqty, convert(decimal(38,6),0) as "
     "yylnum into tempdb..[Ko_g2_Pool] from inventory order by cinvcode\r\n"
     "select cinvcode, sum(iquantity) as q, sum(inum) as n into tempdb..[Ko_g2_Sum] from currentstock group by "
     "cinvcode\r\n"
     "update a set yylqty = b.q ,yylnum = b.n from tempdb..[Ko_g2_Pool] a inner join tempdb..[Ko_g2_Sum] b "
     "on a.cinvcode = b.cinvcode where b.q > 1\r\n"
     "select keyid, cinvcode, yylqty, yylnum from tempdb..[Ko_g2_Pool] order by keyid",
     "1|A001|15.5|1\n2|a002|0|0\n3|B001|7|2"},
    {"drop_if_exists_with_trailing_blank_name", "create table TempViZiru_k1_Temp6 (a int)",
     " IF EXISTS (SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME =  'TempViZiru_k1_Temp6 ' And "
     "TABLE_TYPE= 'BASE TABLE')\r\nDrop table TempViZiru_k1_Temp6\r\n"
     " IF EXISTS (SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME =  'TempViZiru_k1_Temp6 ' And "
     "TABLE_TYPE= 'BASE TABLE')\r\nDrop table TempViZiru_k1_Temp6\r\n"
     "select count(*) from INFORMATION_SCHEMA.TABLES where TABLE_NAME='TempViZiru_k1_Temp6'",
     "0"},
    {"drop_work_tables_by_sysobjects_and_object_id", "create table tempdb..stsnABCinvBatch (a int)",
     "if exists(select 1 where object_id('tempdb..#STSNArcMa') is not null ) drop table #STSNArcMa\r\n"
     "if exists(select name from tempdb..sysobjects where name ='stsnABCinvBatch' and xtype ='U') "
     "drop table tempdb..stsnABCinvBatch\r\n"
     "select count(*) from tempdb..sysobjects where name = 'stsnABCinvBatch'",
     "0"},
    {"drop_table_by_sysobjects_id", "create table tempdb..[Temp_X_1_KC] (a int)",
     "if exists(select * from tempdb..sysobjects where id=object_id('tempdb..[Temp_X_1_KC]') and xtype='U') "
     "drop table tempdb..[Temp_X_1_KC] select count(*) from tempdb..sysobjects where name = 'Temp_X_1_KC'",
     "0"},
    {"upper_cased_filter_condition",
     "create table v_st_moallocate_fl (allocateid int, cinvcode nvarchar(60), isotype smallint, ball nvarchar(2)) "
     "insert into v_st_moallocate_fl values (1, 'a001', 0, N'否'), (2, 'a001', null, N'否'), (3, 'b001', 1, N'否'), "
     "(4, 'a001', 1, N'是')",
     "SELECT ALLOCATEID FROM V_ST_MOALLOCATE_FL WHERE (1=1) AND (V_ST_MOALLOCATE_FL.CINVCODE = N'A001') AND "
     "ISNULL(ISOTYPE,0) ='0' AND 1=1 ORDER BY ALLOCATEID",
     "1\n2"},
    {"row_version_as_money_text",
     "create table SO_T (ID int, iverifystate int, Kots timestamp) insert into SO_T (ID, iverifystate) values (7, 0)",
     "select '[' + rtrim(Convert(char,Convert(money,Kots),2)) + ']', len(Convert(char,Convert(money,Kots),2)), "
     "datalength_free = 1 from SO_T where ID = 7",
     "[0.2001]|6|1"},
    {"row_version_test_before_update",
     "create table SO_T (ID int, iverifystate int, Kots timestamp) insert into SO_T (ID, iverifystate) values (7, 0)",
     "declare @k nvarchar(40) select @k = Convert(char,Convert(money,Kots),2) from SO_T where ID = 7\r\n"
     "update SO_T set iverifystate=1 where Convert(char,Convert(money,Kots),2)=@k and ID=7\r\n"
     "update SO_T set iverifystate=2 where Convert(char,Convert(money,Kots),2)=@k and ID=7\r\n"
     "select iverifystate from SO_T",
     "1"},
    {"row_version_text_compared_padded",
     "create table SO_T (ID int, iverifystate int, Kots timestamp) insert into SO_T (ID, iverifystate) values (7, 0)",
     "update SO_T set iverifystate=1 where Convert(char,Convert(money,Kots),2)='0.2001                        ' and "
     "ID=7 "
     "select iverifystate from SO_T",
     "1"},
    {"tmp_result_template",
     "create table bom_parent (ParentId int, ParentScrap decimal(28,6)) "
     "create table bom_opcomponent (OpComponentId int, ComponentId int, BaseQtyN decimal(28,6), FVFlag tinyint, "
     "EffBegDate datetime, Define22 nvarchar(60)) "
     "create table bom_opcomponentopt (DrawDeptCode nvarchar(12)) "
     "create table bas_part (llc int, InvCode nvarchar(60), Free1 nvarchar(20))",
     "Select  autoid=OpComponentId,parentautoid=OpComponentId,level=i.llc,d.OpComponentId,CompId=d.ComponentId,"
     "UnitId=replicate(N' ',60),d.BaseQtyN,h.ParentScrap,FVQty=FVFlag,i.InvCode,i.Free1,Dept=d1.DrawDeptCode,"
     "DepName=replicate(N' ',20),Define4=EffBegDate,SoType=d.FVFlag,SoDId=d.Define22,BomType=1,"
     "Policy=replicate(N' ',20) into #tmp_result from bom_parent h,bom_opcomponent d,bom_opcomponentopt d1,"
     "bas_part i Where 1 = 2 \r\n"
     "insert into #tmp_result (autoid, parentautoid, UnitId, BaseQtyN, Define4, BomType) values "
     "(5, 0, N'个', 1.5, '2024-01-01', 1)\r\n"
     "select autoid, UnitId, BaseQtyN, Define4, BomType from #tmp_result",
     "5|个|1.5|2024-01-01 00:00:00|1"},
    {"ltrim_str_of_sum", nullptr,
     "select cInvCode, LTRIM(STR(sum(iQuantity),30,2)) as Qty from CurrentStock group by cInvCode order by cInvCode",
     "A001|15.50\na002|0.00\nB001|7.00"},
    {"having_with_union",
     "create table BOM_PARENT (bomid int, parentid int) "
     "create table bom_bom (bomid int, version nvarchar(10), versiondesc nvarchar(40), createdate datetime, bomtype "
     "int) "
     "create table T7 (csocode nvarchar(30), parentinvcode nvarchar(60), parentpartid int) "
     "insert into T7 values ('S1', 'P1', 10), ('S1', 'P1', 11) "
     "insert into BOM_PARENT values (1, 10), (1, 11), (2, 10) "
     "insert into bom_bom values (1, 'v1', 'first', '2024-01-01', 1), (2, 'v2', 'second', '2024-02-01', 1)",
     "SELECT distinct bom_bom.version,versiondesc,createdate From BOM_PARENT inner join bom_bom on "
     "bom_bom.bomid=BOM_PARENT.bomid where parentid in (select parentpartid from T7 T where csocode='S1' and "
     "parentinvcode='P1') and bomtype=1 group by bom_bom.version,versiondesc,createdate having "
     "count(parentid)=(select count(distinct parentpartid) num from T7 T where csocode='S1' and parentinvcode='P1' ) "
     "  union select  null as version ,' ' as versiondesc,null as  createdate ",
     "v1|first|2024-01-01 00:00:00\nNULL| |NULL", true},
    {"create_temp_table_filled_in_order", nullptr,
     "create table #temp_priority (id int not null identity(1,1), cSoCode nvarchar(30), priority int)\r\n"
     "insert into #temp_priority (cSoCode, priority) select cInvCode, iid from Inventory order by iid desc\r\n"
     "select id, cSoCode from #temp_priority order by id",
     "1|B001\n2|a002\n3|A001"},
    {"isnull_datetime_not_empty", nullptr, "select count(*) from CurrentStock where isnull(dVDate,'')<>''", "2"},
    {"template_with_star_and_derived_star",
     "create table v_st_mom_orderdetail_fl (modid int, DueDate datetime) "
     "create table v_mom_moallocate (allocateid int, modid int, ProCostFlag bit)",
     "select *,DueDate as DueDateE,DueDate as DueDateS,b.* from v_st_mom_orderdetail_fl inner join "
     " (select allocateid as m_allocateid,modid as m_modid from v_mom_moallocate where isnull(ProCostFlag,0) =1 ) as b "
     "on 1=2 where 1=2",
     ""},
    {"work_table_update_with_quoted_numbers",
     "create table MaterialOut_Current (userid nvarchar(50), id int, autoid int, dsource nvarchar(10), "
     "qty_cksl decimal(28,6), qty_ckjs decimal(28,6)) "
     "insert into MaterialOut_Current values ('U1', 5, 9, 'A', 0, 0), ('U1', 6, 9, 'A', 0, 0)",
     "update MaterialOut_Current set qty_cksl =2.5,qty_ckjs=1 where id = '5' and userid = 'U1'"
     "update MaterialOut_Current set qty_cksl = 0,qty_ckjs = 0  where id = '6' and userid ='U1' "
     "select id, qty_cksl, qty_ckjs from MaterialOut_Current order by id",
     "5|2.5|1\n6|0|0"},
    {"float_of_text_quantities",
     "create table G (id int, ZYKC nvarchar(40), XQL nvarchar(40), YLKC nvarchar(40), ZYKCZYL nvarchar(40)) "
     "insert into G (id, ZYKC, XQL, YLKC) values (1,'10','4','1'), (2,'3','8',''), (3,'',null,'')",
     "UPDATE [G] \r\nSET \r\n    ZYKCZYL = case when Convert(float,isnull(ZYKC,0))>=Convert(float,isnull(XQL,0)) then  "
     "LTRIM(STR( Convert(float,IsNull(XQL,0))-Convert(float,IsNull(YLKC,0)),30,2)) else LTRIM(STR( "
     "Convert(float,isnull(ZYKC,0))-Convert(float,isnull(YLKC,0)) ,30,2)) end \r\n"
     "select id, ZYKCZYL from G order by id",
     "1|3.00\n2|3.00\n3|0.00"},
    {"text_link_in_integer_subquery",
     "create table #A (autoid int) create table #B (ichildid nvarchar(40)) insert into #A values (1), (2) "
     "insert into #B values ('1'), ('3')",
     "select count(*) from #B where ichildid in (select autoid from #A)", "1"},
    {"lock_sums_insert_where_not_exists",
     "create table ST_PELockedSum (cwhcode nvarchar(10), cinvcode nvarchar(60), itemid int, cbatch nvarchar(60), "
     "isotype smallint, isodid nvarchar(40), iquantity decimal(28,6)) "
     "insert into ST_PELockedSum values ('01', 'A001', 1, 'B1', 0, '', 3)",
     "insert into ST_PELockedSum (cwhcode,cinvcode,itemid,cbatch,isotype,isodid,iquantity) "
     "select cwhcode ,cinvcode, itemid, isnull(cbatch,''),isnull(iSotype,0), isnull(iSoDID,''),0 from currentstock a "
     "where not exists (select * from ST_PELockedSum where itemid = a.itemid and isnull(cwhcode,'') = "
     "isnull(a.cwhcode,'') and isnull(cbatch,'') = isnull(a.cbatch,'')) "
     "select count(*) from ST_PELockedSum",
     "4"},
    {"subquery_using_outer_aggregate",
     "create table P (cSoCode nvarchar(30), cdemandcode nvarchar(40), parentpartid int, parentinvcode nvarchar(60), "
     "sotype int, sodid nvarchar(50), socode nvarchar(50), soseq int, iprtdemandqty decimal(30,10), "
     "netqty decimal(30,10), billdate datetime, bomid int, priority int) "
     "insert into P values ('S1','D1',10,'PB',1,'1','S1',1,5,5,'2024-03-01',100,2), "
     "('S1','D1',10,'PB',1,'1','S1',1,3,1,'2024-02-01',101,1), ('S2','D2',20,'PA',1,'2','S2',1,4,4,'2024-04-01',200,3) "
     "create table R (ID int identity(1,1), partid1 int, cdemandcode nvarchar(40), compopartid int, "
     "cinvcode nvarchar(60), sotype int, sodid nvarchar(50), socode nvarchar(50), soseq int, "
     "icptdemandqty decimal(30,10), netqty decimal(30,10), billdate datetime, bomid int)",
     "Insert Into R (partid1,cdemandcode,compopartid,cinvcode,sotype,sodid,socode,soseq,icptdemandqty,netqty,billdate,"
     "bomid) Select min(priority),cdemandcode,parentpartid,parentinvcode,sotype,sodid,socode,soseq,sum(iprtdemandqty),"
     "sum(netqty),min(billdate),(Select top 1 bomid from P t where t.priority=min(t7.priority)) bomid from P t7 "
     "group by cdemandcode,parentpartid,parentinvcode,sotype,sodid,socode,soseq order by parentinvcode  "
     "Update R Set partid1=ID Where partid1 is not null "
     "select ID, partid1, cinvcode, icptdemandqty, billdate, bomid from R order by ID",
     "1|1|PA|4|2024-04-01 00:00:00|200\n2|2|PB|8|2024-02-01 00:00:00|101"},
    {"outer_aggregate_without_grouping_query", nullptr,
     "update Warehouse set cWhName = (select max(i.cInvCode) from Inventory i where i.iid = count(Warehouse.cWhCode))",
     "error: Unsupported T-SQL construct 'aggregate of an outer query in a subquery'"},
    {"replace_space_level_marker", "create table #ri (ibomclass int) insert into #ri values (0), (2)",
     "select replace(space(isnull(a.ibomclass,0)),' ','+') as bomclass from #ri a order by ibomclass", "\n++"},
};
// The money cases hard-code a row version: money counts in ten-thousandths, so the text 0.2001 is
// the number 2001, and they depend on the counter standing there when SO_T's row is inserted. In
// row_version_test_before_update the first UPDATE gives the row a new version, so the second no
// longer matches @k and the state stays 1. In subquery_using_outer_aggregate min(t7.priority)
// belongs to the outer grouping: the PB group has priorities 2 and 1, so bomid comes from the row
// with priority 1, which is 101.
INSTANTIATE_TEST_SUITE_P(Components, Corpus, onBothEngines(kComponents), caseName);

// ---------------------------------------------------------------------------
// Statements of the sales-order reservation run: work tables, the stock pool,
// availability and the order-change check.
const char* const kReservBase =
    "create table bom_opcomponent (OpComponentId int, ComponentId int, BaseQtyN decimal(28,6), "
    "BaseQtyD decimal(28,6), CompScrap decimal(28,6), FVFlag tinyint, AuxUnitCode nvarchar(35)) "
    "insert into bom_opcomponent values (11, 1, 2, 3, 10, 1, null), (12, 2, 1, 8, 0, 0, 'KG') "
    "create view v_reservStock_batch as select autoid, cWhCode as cwhcode, cInvCode as cinvcode, cBatch as cbatch, "
    "iQuantity as fcurqty, iQuantity as iquantity, isnull(isotype,0) as isotype, isnull(isodid,'') as isodid "
    "from CurrentStock "
    "create table tempdb..[r1_BomSpread] (keyid int, partid int, isotype smallint, isodid nvarchar(40), "
    "ibomclass int) "
    "insert into tempdb..[r1_BomSpread] values (1, 1, 1, '17', 0), (2, 1, 1, '17', 1), (3, 2, 5, 'S9', 2)";

const Case kReservation[] = {
    {"assignment_aliases_with_round", kReservBase,
     "Select autoid=OpComponentId, cQty = round((case when d.AuxUnitCode is null then d.BaseQtyN else 0 end)"
     "/d.BaseQtyD * ( 1 + d.CompScrap/100) / (case when d.FVFlag = 1 then (1 - 0/100) *1 else 1 end) * "
     "(case when d.FVFlag = 1 then 3 else 1 end) ,4), [useqty] = d.BaseQtyN from bom_opcomponent d order by autoid",
     "11|2.2|2\n12|0|1"},
    {"replicate_and_space", nullptr,
     "select replicate(N'ab',3), '[' + replicate(N' ',3) + ']', '[' + space(2) + ']', len(space(4)), "
     "len('[' + replicate(N' ',60) + ']'), replace(space(3),' ','+'), replicate('x',0), space(-1)",
     "ababab|[   ]|[  ]|0|62|+++||NULL"},
    {"replicate_sizes_select_into_column", nullptr,
     "select UnitId=replicate(N' ',60), Policy=replicate(N' ',20), n=1 into #sized where 1 = 2 "
     "insert into #sized (UnitId, Policy, n) values (N'个', 'lp', 1) select UnitId, Policy, n from #sized",
     "个|lp|1"},
    {"view_as_outer_reference_in_not_exists", kReservBase,
     "select autoid from v_reservStock_batch where isotype <> 0 and not exists ( select isotype from "
     "tempdb..[r1_BomSpread]  where isnull(v_reservStock_batch.isotype,0) =isnull(isotype,0) and "
     "isnull(v_reservStock_batch.isodid,'') = isnull(isodid,'') ) order by autoid",
     ""},
    {"view_as_outer_reference_keeps_unknown_demands", kReservBase,
     "update tempdb..[r1_BomSpread] set isodid = '18' "
     "select autoid, cinvcode from v_reservStock_batch where isnull(isotype,0) = 0 or not exists ( select isotype from "
     "tempdb..[r1_BomSpread]  where isnull(v_reservStock_batch.isotype,0) =isnull(isotype,0) and "
     "isnull(v_reservStock_batch.isodid,'') = isnull(isodid,'') ) order by autoid",
     "1|A001\n2|A001\n3|a002\n4|B001"},
    {"indexes_on_work_tables", kReservBase,
     " create index ix_r1BomSpread_keyid on tempdb..[r1_BomSpread] (keyid)  create index ix_r1BomSpread_partid on "
     "tempdb..[r1_BomSpread] (partid)  create index ix_r1BomSpread_partid_demand on tempdb..[r1_BomSpread] "
     "(partid,isotype,isodid) \r\n"
     "select count(*) from tempdb..[r1_BomSpread] where partid = 1 and isotype = 1 and isodid = '17'",
     "2"},
    {"index_on_temp_table", nullptr,
     "create table #w (a int, b int) create index ix_w_a on #w (a) insert into #w values (2, 1), (1, 2) "
     "select b from #w where a = 1",
     "2"},
    {"select_into_three_part_name_numbered_in_order", nullptr,
     "select identity(int,1,1) as keyid ,convert(nvarchar(2), '') As selcol, cInvCode as cinvcode, iQuantity "
     "into tempdb.dbo.[r2_Pool] from CurrentStock with (nolock) where iQuantity > 1 order by iQuantity desc "
     "select keyid, cinvcode, iQuantity from tempdb..[r2_Pool] order by keyid",
     "1|A001|10\n2|B001|7\n3|A001|5.5"},
    {"comma_join_of_four_tables", kReservBase,
     "select count(*) from tempdb..[r1_BomSpread] h,bom_opcomponent d,Inventory i,Warehouse w "
     "where h.partid = d.ComponentId and i.iid = d.ComponentId and w.cWhCode = '01'",
     "3"},
    {"update_from_left_join_with_nested_case", kReservBase,
     "alter table tempdb..[r1_BomSpread] add qty decimal(38,6) "
     "update a set qty = case when b.autoid is null then -1 else case when b.fcurqty > 6 then b.fcurqty else 0 "
     "end end from tempdb..[r1_BomSpread] a left join v_reservStock_batch b on a.isotype = b.isotype and "
     "a.isodid = b.isodid and b.autoid = 2 "
     "select keyid, qty from tempdb..[r1_BomSpread] order by keyid",
     "1|0\n2|0\n3|-1"},
    {"delete_without_from_keeps_levels", kReservBase,
     "delete tempdb..[r1_BomSpread] where isnull(ibomclass,0) >1 "
     "select keyid from tempdb..[r1_BomSpread] order by keyid",
     "1\n2"},
    {"decimal_conversion_rounds_before_compare",
     "create table #q (k int, x float) insert into #q values (1, 0.0000001), (2, 0.00005), (3, -0.00004), (4, null), "
     "(5, 0.00004999)",
     "select k from #q where convert(decimal(38,4),isnull(x,0)) > 0 or convert(decimal(38,4),isnull(x,0)) < 0 "
     "order by k",
     "2"},
    {"row_version_changed_since_copied",
     "create table SaleOrderQ (id int, csocode nvarchar(30), kots timestamp) "
     "insert into SaleOrderQ (id, csocode) values (1, 'S1'), (2, 'S2'), (3, 'S3') "
     "create table tempdb..[r3_OrderHead] (id int, selcol nvarchar(2), kots binary(8)) "
     "insert into tempdb..[r3_OrderHead] (id, selcol, kots) select id, N'Y', case when id = 3 then null else kots end "
     "from SaleOrderQ "
     "update SaleOrderQ set csocode = csocode where id in (2, 3)",
     " select distinct a.csocode as ccode from SaleOrderQ a  left join tempdb..[r3_OrderHead] b on a.id= b.id "
     " where isnull(a.kots,'') <> isnull(b.kots,'') and isnull(b.kots,'')<> '' and isnull(b.selcol ,'') =N'Y' ",
     "S2"},
    {"binary_compare_pads_with_zero_bytes", nullptr,
     "select case when 0x0100 = 0x01 then 1 else 0 end, case when 0x01 < 0x0101 then 1 else 0 end, "
     "case when 0x02 > 0x0100 then 1 else 0 end, case when convert(varbinary(4), 1) = 0x00000001 then 1 else 0 end, "
     "case when isnull(convert(binary(8), null), '') = '' then 1 else 0 end",
     "1|1|1|1|1"},
    {"update_named_table_aliased_in_from", kReservBase,
     "select keyid, partid, convert(decimal(38,6),null) as favaqty into tempdb..[r4_Result] from "
     "tempdb..[r1_BomSpread] "
     " update tempdb..[r4_Result] set favaqty = case when isnull(i.iid,0) = 1  then  convert(decimal(38,6),(10)) "
     "else convert(decimal(38,6),(20)) end  from tempdb..[r4_Result] a inner join Inventory I on a.partid = I.iid "
     " where isnull(I.bInvBatch,0) = 1 or a.keyid = 3 "
     "select keyid, favaqty from tempdb..[r4_Result] order by keyid",
     "1|10\n2|10\n3|20"},
    {"demand_union_grouped_by_expressions",
     "create table #OrderBody (selcol nvarchar(2), idemandtype int, cdemandid nvarchar(40), cdemandtypecode "
     "nvarchar(40), csocode nvarchar(30), isosid int, csrpolicy nvarchar(2)) "
     "insert into #OrderBody values (N'Y', 4, 'D4', '', 'S1', 7, 'lp'), (N'Y', 1, null, 'C1', 'S1', 8, 'LP'), "
     "(N'Y', 1, null, null, 'S1', 9, 'lp'), ('', 5, 'D5', 'C2', 'S2', 10, 'lp'), (N'Y', 5, 'D6', null, 'S3', 11, 'pe')",
     "select b.isotype, b.isodid from ( select isnull(k.isotype,0) as isotype,isnull(k.isodid,'') as isodid from "
     "     ( select isnull(idemandtype,0) as isotype,isnull(cdemandid,'') as isodid from #OrderBody with (nolock) "
     "where isnull(selcol,'') =N'Y' and isnull(idemandtype,0)  in (4,5)  and isnull(csrpolicy,'')=N'lp' "
     "       union all        select 4 as isotype,isnull(cdemandtypecode,'') as isodid  from #OrderBody with (nolock) "
     "where isnull(selcol,'') =N'Y' and isnull(cdemandtypecode,'') <>'' and isnull(csrpolicy,'')=N'lp' "
     "       union all        select 5 as isotype,isnull(csocode,'') as isodid  from #OrderBody with (nolock) "
     "where isnull(selcol,'') =N'Y' and isnull(idemandtype,0) =1 and isnull(csrpolicy,'')=N'lp' "
     "      ) k  group by isnull(k.isotype,0),isnull(k.isodid,'')   ) b order by b.isotype, b.isodid",
     "4|C1\n4|D4\n5|S1"},
    {"in_subquery_of_converted_ids",
     "create table #OrderBody (selcol nvarchar(2), idemandtype int, isosid int, csrpolicy nvarchar(2))"
     "insert into #OrderBody values (N'Y', 1, 17, 'pe'), (N'Y', 1, 18, 'lp')",
     "select a.autoid from CurrentStock a with (nolock) where a.isodid in ( select convert(nvarchar(40),isosid) as "
     "isodid from #OrderBody with (nolock)  where isnull(csrpolicy,'') =N'pe' and isnull(selcol,'') =N'Y' and "
     "isnull(idemandtype,0) =1 )  and  (convert(decimal(38,2),isnull(iquantity,0)) > 0 or "
     "(convert(decimal(38,2),isnull(inum,0)) > 0 and a.isotype = 2)) and isnull(a.isotype,0) =1 ",
     "2"},
    {"nullif_coalesce_and_lock_timeout", nullptr,
     "Set lock_timeout 300000 select nullif(iNum, 0), coalesce(cBatch, cFree1, 'x'), "
     "convert(decimal(38,6),iQuantity / nullif(iNum,0)) from CurrentStock order by autoid",
     "1|B1|10\nNULL|B2|NULL\nNULL||NULL\n2||3.5"},
};
// row_version_changed_since_copied expects S2 alone: order 1 was not touched, and order 3 was, but
// its copy is NULL and the last condition drops it. Setting csocode to itself still counts as a
// change, so the version must move on any UPDATE of the row. In
// decimal_conversion_rounds_before_compare only 0.00005 survives, as 0.0001; 0.00004999 and
// -0.00004 round to zero at scale 4. demand_union_grouped_by_expressions meets S1 twice, from two
// order lines of demand type 1, and must return it once.
INSTANTIATE_TEST_SUITE_P(Reservation, Corpus, onBothEngines(kReservation), caseName);

// ---------------------------------------------------------------------------
// Work tables made at run time by SELECT ... INTO from a view keep the view's
// types: a decimal divided by a decimal is a decimal division even when the
// values are whole numbers, and a datetime column takes CONVERT's styles. The
// columns are read in the batch that makes the table and in a later text.
#define WORK_TYPES_BASE                                                                                              \
  "create table StockRate (id int, qty decimal(38,6), rate decimal(38,6), n int, d datetime) "                       \
  "insert into StockRate values (1, 43, 6, 7, '2024-04-18 09:05:00'), (2, 12, 0, 2, '2024-12-31') "                  \
  "create view v_StockRate as select id, qty as quantity, convert(decimal(38,6), case when n > 0 then rate end) "    \
  "as iinvexchrate1, n, convert(int, n) as m, d as dvdate, convert(datetime, case when n > 0 then d end) as dmdate " \
  "from StockRate "
// Tables and view only, for cases that make the work table inside the text under test. The shared
// part is a macro because adjacent string literals are joined by the compiler, which a const char*
// variable cannot take part in. The macro's last literal ends in a blank, so that a statement
// added after it does not run into the word StockRate. The macro is undefined right after its two
// uses, and the two constants are what the cases refer to.
const char* const kWorkTypesBase = WORK_TYPES_BASE;
// The same base plus the SELECT ... INTO, so tempdb..[t2_Stock] already exists when the text under
// test starts. The column types then have to be known from the table itself and not from the
// statement that made it. A translator that remembered them only while handling one text would
// pass select_into_from_view_same_batch and fail here. As setup is also the place where the view
// is read, changing the view's columns affects both constants and every case of the table below.
const char* const kWorkTypesMade = WORK_TYPES_BASE "select * into tempdb..[t2_Stock] from v_StockRate";
#undef WORK_TYPES_BASE

// The quantities are whole numbers on purpose: 43 / 6 has to give 7.166667 and 43 / 7 has to give
// 6.142857, where a division that looked at the values instead of the column types would give 7
// and 6. The second row has rate 0, which nullif turns into NULL, so the quotient is NULL and not
// a division error. Styles 120 and 112 check that the datetime columns, one plain and one computed
// by a CASE in the view, are still dates after the copy and not just text.
const Case kWorkTableTypes[] = {
    {"select_into_from_view_same_batch", kWorkTypesBase,
     "select * into tempdb..[t1_Stock] from v_StockRate "
     "select a.id, a.quantity / nullif(a.iinvexchrate1,0), a.quantity / a.n, a.n / a.m, "
     "convert(nvarchar(10), a.dvdate, 120), convert(nvarchar(10), a.dmdate, 120), convert(char(8), a.dmdate, 112) "
     "from tempdb..[t1_Stock] a order by a.id",
     "1|7.166667|6.142857|1|2024-04-18|2024-04-18|20240418\n2|NULL|6|1|2024-12-31|2024-12-31|20241231"},
    {"select_into_from_view_later_text", kWorkTypesMade,
     "select a.id, a.quantity / nullif(a.iinvexchrate1,0), a.quantity / a.n, a.n / a.m, "
     "convert(nvarchar(10), a.dvdate, 120), convert(nvarchar(10), a.dmdate, 120), convert(char(8), a.dmdate, 112) "
     "from tempdb..[t2_Stock] a order by a.id",
     "1|7.166667|6.142857|1|2024-04-18|2024-04-18|20240418\n2|NULL|6|1|2024-12-31|2024-12-31|20241231"},
    {"select_into_empty_clone_then_filled", kWorkTypesBase,
     "select identity(int,1,1) as keyid, quantity, iinvexchrate1, dmdate into tempdb..[t3_Stock] from v_StockRate "
     "with (nolock) where 1=2 "
     "insert into tempdb..[t3_Stock] (quantity, iinvexchrate1, dmdate) select quantity, iinvexchrate1, dmdate "
     "from v_StockRate order by id "
     "select keyid, quantity / nullif(iinvexchrate1,0), convert(nvarchar(10), dmdate, 120) from tempdb..[t3_Stock] "
     "order by keyid",
     "1|7.166667|2024-04-18\n2|NULL|2024-12-31"},
    {"integer_division_stays_integer", kWorkTypesMade,
     "select 7 / 2, a.n / 2, a.m / a.n, a.n % a.m from tempdb..[t2_Stock] a where a.id = 1", "3|3|1|0"},
};
// integer_division_stays_integer guards the other direction: once decimals are carried through,
// int columns must not be widened with them, so 7 / 2 stays 3 both for literals and for a.n, and
// a.n % a.m gives 0. In select_into_empty_clone_then_filled the work table is made with no rows at
// all, so its types can come only from the view's columns; the rows inserted later in order of id
// are numbered 1 and 2, and still divide as decimals, 7.166667 and NULL.
INSTANTIATE_TEST_SUITE_P(WorkTableTypes, Corpus, onBothEngines(kWorkTableTypes), caseName);

}  // namespace
