// Random, truncated and garbled texts end in db::Error or a result, never in
// a crash or another kind of exception.

#include "platform/tsql/parser.h"
#include "support.h"

#include <gtest/gtest.h>

#include <QThread>
#include <functional>
#include <random>

namespace {

using tsqltest::Account;
using tsqltest::Session;

// The second row has null for q and d, so expressions over those columns meet nulls too, and the
// first row's name holds characters outside ASCII, which is why the text is read with fromUtf8.
// The prefix test later expects exactly these two rows.
const char* const kSetup =
    "create table Inventory (cInvCode nvarchar(60), cInvName nvarchar(255), iid int, q decimal(28,6), d datetime) "
    "insert into Inventory values ('A', N'螺丝', 1, 1.5, '2024-01-01'), ('b', 'x', 2, null, null)";

// Statements whose every prefix is run.
const char* const kLong[] = {
    "select identity(int,1,1) as keyid, convert(nvarchar(2), '') As selcol, cInvCode, isnull(q,0) as q "
    "into tempdb..[Ko_r_Pool] from Inventory with (nolock) where convert(decimal(38,4), isnull(q,0)) > 0 "
    "order by cInvCode desc",
    "update a set q = b.iid from Inventory a inner join (select iid, cInvCode from Inventory where iid > 0) b "
    "on b.cInvCode = a.cInvCode where isnull(a.d,'') = '' and a.cInvName like N'%螺%'",
    "declare @n int, @s nvarchar(40) = N'x' select @n = count(*) from Inventory if (select count(*) from Inventory) "
    "> '0' begin set @s = @s + ltrim(str(@n, 30, 2)) select @s end else select case when @n = 0 then 1 end",
    "IF EXISTS (SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'Tx ' And TABLE_TYPE= 'BASE TABLE')"
    " DROP TABLE Tx create table Tx (id int identity(1,1), k timestamp, v nvarchar(max) default N'', "
    "primary key (id)) insert into Tx (v) select cInvName from Inventory union all select 'z'",
};

// One session serves all prefixes, so a prefix can meet tables that a shorter one left behind. An
// error about that is a db::Error and counts as a clean failure.
TEST(Robustness, TruncatedStatementsFailCleanly) {
  Account account;
  Session s(account);
  s.run(QString::fromUtf8(kSetup));
  for (const char* statement : kLong) {
    const QString text = QString::fromUtf8(statement);
    // The bound is inclusive: n = 0 runs the empty text and n = text.size() the whole statement.
    // Lengths count UTF-16 units, as QString does.
    for (int n = 0; n <= text.size(); ++n) {
      try {
        // Handlers are tried from the top, so the one for db::Error has to stay first: it takes
        // the allowed failure and lets the loop go on, while another std::exception ends the test
        // with the length that caused it.
        s.run(text.left(n));
      } catch (const db::Error&) {
      } catch (const std::exception& e) {
        FAIL() << "not a db::Error at length " << n << ": " << e.what();
      }
    }
    // The prefixes that ran through create these tables, so they are dropped before the next
    // statement starts. None of the statements adds or removes Inventory rows, which is why the
    // count after the loop is still 2.
    s.run(QStringLiteral("drop table if exists tempdb..[Ko_r_Pool] drop table if exists Tx"));
  }
  // the connection still works afterwards
  EXPECT_EQ(s.rows(QStringLiteral("select count(*) from Inventory")), QStringList{QStringLiteral("2")});
}

TEST(Robustness, RandomTokenSoupFailsCleanly) {
  static const char* const vocabulary[] = {"select",
                                           "from",
                                           "where",
                                           "into",
                                           "tempdb..[w]",
                                           "#t",
                                           "Inventory",
                                           "cInvCode",
                                           "q",
                                           "iid",
                                           "(",
                                           ")",
                                           ",",
                                           "=",
                                           "<>",
                                           "> =",
                                           "+",
                                           "-",
                                           "*",
                                           "/",
                                           "%",
                                           "'a'",
                                           "N'螺'",
                                           "1",
                                           "0",
                                           "1.5",
                                           "null",
                                           "and",
                                           "or",
                                           "not",
                                           "in",
                                           "exists",
                                           "case",
                                           "when",
                                           "then",
                                           "else",
                                           "end",
                                           "isnull(",
                                           "convert(int,",
                                           "convert(decimal(38,4),",
                                           "top 1",
                                           "order by",
                                           "group by",
                                           "having",
                                           "union",
                                           "all",
                                           "insert",
                                           "values",
                                           "update",
                                           "set",
                                           "delete",
                                           "create table",
                                           "drop table",
                                           "declare",
                                           "@v",
                                           "int",
                                           "if",
                                           "begin",
                                           "exec",
                                           "output",
                                           "?",
                                           ";",
                                           "[x]",
                                           "/*",
                                           "*/",
                                           "--",
                                           "\n",
                                           "like",
                                           "between",
                                           "identity(int,1,1)",
                                           "with (nolock)",
                                           "left join",
                                           "on",
                                           "as",
                                           "distinct",
                                           "count(*)",
                                           "sum(",
                                           "object_id('x')",
                                           "str(",
                                           "replicate(",
                                           "dateadd(day,",
                                           "getdate()",
                                           "newid()"};
  const int n = int(sizeof vocabulary / sizeof vocabulary[0]);
  // The seed is fixed and the C++ standard defines the numbers mt19937 gives, so each run builds
  // the same texts and a failure can be repeated. Changing the seed, the vocabulary or the order
  // of the draws changes every text after it.
  std::mt19937 rng(20240501);
  Account account;
  Session s(account);
  s.run(QString::fromUtf8(kSetup));
  for (int k = 0; k < 3000; ++k) {
    const int len = 1 + int(rng() % 18);
    QString text;
    for (int j = 0; j < len; ++j) text += QString::fromUtf8(vocabulary[rng() % n]) + QLatin1Char(' ');
    try {
      // Two parameters are passed whatever the number of "?" pieces in the text, so texts with too
      // few or too many marks are tried as well.
      std::vector<db::ParamValue> params(2);
      s.run(text, params, true);
    } catch (const db::Error&) {
    } catch (const std::exception& e) {
      FAIL() << "not a db::Error for " << text.toStdString() << ": " << e.what();
    }
  }
  // Only the number of result rows is checked, not the count itself, because the random statements
  // may have changed Inventory. count(*) without GROUP BY gives one row even for an empty table.
  EXPECT_EQ(s.rows(QStringLiteral("select count(*) from Inventory where 1 = 1")).size(), 1);
}

TEST(Robustness, RandomCharactersFailCleanly) {
  std::mt19937 rng(7);
  // Quotes, brackets and comment signs are among the characters, so many texts end inside a
  // literal, a quoted name or a comment. This test only parses and needs no database.
  const QString alphabet = QStringLiteral("sElEct frOm ()[]'\"@#.,;=<>!+-*/%N0123456789\n\t螺丝_x");
  for (int k = 0; k < 3000; ++k) {
    QString text;
    // The length runs from 0 to 59, so the empty text is tried too.
    const int len = int(rng() % 60);
    for (int j = 0; j < len; ++j) text += alphabet[int(rng() % alphabet.size())];
    try {
      tsql::parseBatch(text);
    } catch (const db::Error&) {
    } catch (const std::exception& e) {
      FAIL() << "not a db::Error for " << text.toStdString() << ": " << e.what();
    }
  }
}

TEST(Robustness, DeepNestingIsAnErrorNotACrash) {
  // The statement is well formed, with 20000 opening and 20000 closing parentheses around the 1,
  // so it is the depth alone that the parser has to refuse.
  const QString deep = QStringLiteral("select ") + QString(20000, QLatin1Char('(')) + QStringLiteral("1") +
                       QString(20000, QLatin1Char(')'));
  EXPECT_THROW(tsql::parseBatch(deep), db::Error);
  const QString minus = QStringLiteral("select ") + QString(20000, QLatin1Char('-')) + QStringLiteral("1");
  EXPECT_THROW(tsql::parseBatch(minus), db::Error);
}

// Runs `f` on a thread with the stack size a platform gives a process by
// default, so that a recursion the tree's shape drives shows as a crash here.
void onDefaultStack(const std::function<void()>& f, unsigned stackBytes = 8u * 1024u * 1024u) {
  // `f` must catch its own exceptions, since Qt does not carry them over to the waiting thread and
  // one that escapes ends the process.
  std::unique_ptr<QThread> t(QThread::create(f));
  // The size has to be set before start(): it has no effect on a thread that already runs.
  t->setStackSize(stackBytes);
  t->start();
  // Waiting makes the call synchronous. The callers' lambdas write to local variables by
  // reference, and these may be read safely only once the thread is done.
  t->wait();
}

// "head t0 op t1 op t2 ..." with `terms` terms.
QString chain(const QString& head, const QString& term, const QString& op, int terms) {
  // The first term carries no operator, so n terms give n - 1 operators: "select ", "1", "-" and 3
  // give "select 1-1-1". With fewer than two terms the result is head and term alone.
  QString text = head + term;
  for (int k = 1; k < terms; ++k) text += op + term;
  return text;
}

// Long chains of binary operators, joins and conditions build trees as deep as
// they are long: every pass over the tree (parser, translator, the tree's own
// destruction) either gives the result or a clear error, never a stack overflow.
TEST(Robustness, LongChainsAreAResultOrAnErrorNotACrash) {
  struct ChainCase {
    const char* name;
    QString text;
  };
  const QString joins = chain(QStringLiteral("select count(*) from Inventory a0"),
                              QStringLiteral(" join Inventory ax on 1 = 1"), QString(), 10000);
  // each chain short, but each one's first term holds the next: as deep as all of them together
  QString nested = QStringLiteral("1");
  // Here the previous text is the head, the term is empty and "-1" is the operator, so each round
  // appends kMaxChainLength - 1 times "-1" and wraps the whole in a subquery. Each chain stays
  // within the length limit by itself, and the depth of the 20 rounds adds up along the leftmost
  // operands.
  for (int k = 0; k < 20; ++k)
    nested = QStringLiteral("(select ") + chain(nested, QString(), QStringLiteral("-1"), tsql::kMaxChainLength) +
             QLatin1Char(')');
  nested.prepend(QStringLiteral("select "));
  const std::vector<ChainCase> cases = {
      {"minus", chain(QStringLiteral("select "), QStringLiteral("1"), QStringLiteral("-"), 10000)},
      {"times", chain(QStringLiteral("select "), QStringLiteral("1"), QStringLiteral("*"), 10000)},
      {"concatenation", chain(QStringLiteral("select "), QStringLiteral("cInvCode"), QStringLiteral("+"), 10000) +
                            QStringLiteral(" from Inventory")},
      {"and", chain(QStringLiteral("select 1 where "), QStringLiteral("1 = 1"), QStringLiteral(" and "), 10000)},
      {"joins", joins},
      {"nested_joins",
       chain(QStringLiteral("select 1 from Inventory a0"), QStringLiteral(" join Inventory ax"), QString(), 10000) +
           chain(QString(), QStringLiteral(" on 1 = 1"), QString(), 9999)},
      {"minus_in_subqueries", chain(QStringLiteral("select "), QStringLiteral("(select 1-1-1-1-1-1-1-1-1-1-1-1)"),
                                    QStringLiteral("-"), 10000)},
      {"chains_nested_in_leftmost_operands", nested},
      {"million_terms", chain(QStringLiteral("select "), QStringLiteral("1"), QStringLiteral("-"), 1000000)},
  };
  for (const ChainCase& c : cases) {
    QString outcome;
    // The session is made inside the thread, so parsing, translating, running and freeing the tree
    // all use the limited stack. The outcome goes out as text because it is checked on the test's
    // own thread.
    onDefaultStack([&] {
      Account account;
      Session s(account);
      s.run(QString::fromUtf8(kSetup));
      try {
        outcome = s.rows(c.text).join(QLatin1Char(';'));
      } catch (const db::Error& e) {
        outcome = QStringLiteral("error: ") + e.message();
      } catch (const std::exception& e) {
        outcome = QStringLiteral("not a db::Error: ") + QString::fromUtf8(e.what());
      }
    });
    SCOPED_TRACE(c.name);
    // All these cases are long enough to be refused, so only the messages about size or depth
    // pass. A computed value would fail here: the 10000 term "minus" case would give -9998.
    EXPECT_TRUE(outcome.contains(QLatin1String("too deeply")) || outcome.contains(QLatin1String("too large")) ||
                outcome.contains(QLatin1String("too long")))
        << outcome.toStdString();
  }
}

// The tallest tree the parser accepts (chains of the longest length, each in
// the first term of the next) is freed without recursion, even on a small stack.
TEST(Robustness, TallTreesAreFreedWithoutRecursion) {
  QString nested = QStringLiteral("1");
  // Built as in the test above but 25 rounds deep, and only parsed, so no limit of the translator
  // comes into play.
  for (int k = 0; k < 25; ++k)
    nested = QStringLiteral("(select ") + chain(nested, QString(), QStringLiteral("-1"), tsql::kMaxChainLength) +
             QLatin1Char(')');
  nested.prepend(QStringLiteral("select "));
  bool parsed = false;
  onDefaultStack(
      [&] {
        auto batch = tsql::parseBatch(nested);
        // The flag is set while the batch is alive. The tree is freed when the lambda returns,
        // still on the thread of 1 MiB, so a destructor that recursed along the chain would crash
        // the test there.
        parsed = batch->statements.size() == 1;
      },
      1024u * 1024u);
  EXPECT_TRUE(parsed);
}

// A chain short enough to translate gives SQL Server's result.
TEST(Robustness, ChainsWithinTheLimitGiveTheirResult) {
  Account account;
  Session s(account);
  // The chain is read from the left: 1 minus 49 further ones is -48. Grouped from the right it
  // would give 0.
  EXPECT_EQ(s.rows(chain(QStringLiteral("select "), QStringLiteral("1"), QStringLiteral("-"), 50)),
            QStringList{QStringLiteral("-48")});
  // The 50 letters are first stored by SELECT INTO, so the length is that of the value in the
  // table. The SELECT INTO itself adds no rows to what rows() returns.
  EXPECT_EQ(s.rows(chain(QStringLiteral("select "), QStringLiteral("'a'"), QStringLiteral("+"), 50) +
                   QStringLiteral(" as s into #c select len(s) from #c")),
            QStringList{QStringLiteral("50")});
}

// A NUL inside a string literal is a character of the value, not the end of
// the statement.
TEST(Robustness, NulInAStringLiteralIsPartOfTheValue) {
  Account account;
  Session s(account);
  // Built from a QChar, so the string has length 1. A C string holding the same character would
  // count as empty.
  const QString nul(QChar(0));
  s.run(QStringLiteral("create table #n (s nvarchar(10))"));
  s.run(QStringLiteral("insert into #n values ('a") + nul + QStringLiteral("b') insert into #n values (N'") + nul +
        QStringLiteral("')"));
  // The value with only the NUL sorts before the one that starts with "a", and both come back
  // whole.
  EXPECT_EQ(s.rows(QStringLiteral("select s from #n order by s")),
            (QStringList{nul, QStringLiteral("a") + nul + QStringLiteral("b")}));
  // The second column stands behind the NUL, so getting its 2 shows that the rest of the statement
  // was read as well.
  const QStringList rows = s.rows(QStringLiteral("select 'x") + nul + QStringLiteral("y' as v, 2 as w"));
  EXPECT_EQ(rows, QStringList{QStringLiteral("x") + nul + QStringLiteral("y|2")});
}

}  // namespace
