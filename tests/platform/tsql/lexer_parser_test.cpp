// Tokenizer and parser: token forms, statement boundaries, unsupported
// constructs with their position, and the parse-once cache.

#include "platform/dbcore/types.h"
#include "platform/tsql/lexer.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/tsql_runner.h"
#include "support.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

namespace {

using tsql::TokenKind;

// Writes a token list as "kind:text" items parted by blanks, so that a test can compare it with
// one string. The text is not quoted: a name such as [a b] appears as "qid:a b", blank included.
QString describe(const std::vector<tsql::Token>& tokens) {
  QStringList out;
  for (const tsql::Token& t : tokens) {
    // Leaves the loop, not a switch, so the closing End token never shows in the result and the
    // expected strings don't mention it.
    if (t.kind == TokenKind::End) break;
    QString kind;
    switch (t.kind) {
      // Keywords come out under this kind too: the lexer gives "id:select", and telling a keyword
      // from a name is left to the parser.
      case TokenKind::Identifier:
        kind = QStringLiteral("id");
        break;
      case TokenKind::QuotedIdentifier:
        kind = QStringLiteral("qid");
        break;
      case TokenKind::Variable:
        kind = QStringLiteral("var");
        break;
      // The token's text is the value of the literal, without its quotes and with doubled ones
      // reduced: 'it''s' gives "str:it's".
      case TokenKind::String:
        kind = QStringLiteral("str");
        break;
      case TokenKind::NString:
        kind = QStringLiteral("nstr");
        break;
      case TokenKind::Integer:
        kind = QStringLiteral("int");
        break;
      // A number with a point and no exponent, the point being allowed at either end: .5 and 1.
      // both count. With an exponent it is a Float, even without a point, as 1e3 is.
      case TokenKind::Decimal:
        kind = QStringLiteral("dec");
        break;
      case TokenKind::Float:
        kind = QStringLiteral("float");
        break;
      // The text holds the digits without their prefix, so 0x0A reads "bin:0A".
      case TokenKind::Binary:
        kind = QStringLiteral("bin");
        break;
      // The text is the operator's normal form, not its spelling in the source: "> =" gives ">="
      // and "! =" gives "<>".
      case TokenKind::Operator:
        kind = QStringLiteral("op");
        break;
      case TokenKind::Parameter:
        kind = QStringLiteral("param");
        break;
      // A kind without a case above still leaves a visible item, so an unexpected token makes the
      // comparison fail instead of vanishing from it.
      default:
        kind = QStringLiteral("?");
        break;
    }
    out << kind + QLatin1Char(':') + t.text;
  }
  return out.join(QLatin1Char(' '));
}

// A source text and the tokens it must give, written in the format of describe.
struct TokenCase {
  const char* text;
  const char* tokens;
};

class Tokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, AreRecognised) {
  EXPECT_EQ(describe(tsql::tokenize(QString::fromUtf8(GetParam().text))).toStdString(), GetParam().tokens);
}

// Some rows hold rules that are easy to break. Blanks may stand inside a two-character operator.
// Two dots in a row are two operators, which is how tempdb..#x gets its empty middle part. Block
// comments nest: in the select row the first closing mark ends only the inner comment, and without
// that "c" and the marks after it would come out as tokens.
const TokenCase kTokenCases[] = {
    {"N'库存' 'it''s'", "nstr:库存 str:it's"},
    {"[tempdb]..[a b] \"q\"", "qid:tempdb op:. op:. qid:a b qid:q"},
    {"@var @@x", "var:@var var:@@x"},
    {"a > = b < = c ! = d <> e != f", "id:a op:>= id:b op:<= id:c op:<> id:d op:<> id:e op:<> id:f"},
    {"1 1.5 .5 1. 1e3 2.5E-2 0x0A", "int:1 dec:1.5 dec:.5 dec:1. float:1e3 float:2.5E-2 bin:0A"},
    {"#tmp ##g tempdb..#x", "id:#tmp id:##g id:tempdb op:. op:. id:#x"},
    {"-- comment\nselect /* a /* b */ c */ 1", "id:select int:1"},
    {"?,?", "param:? op:, param:?"},
    {"a.b;c", "id:a op:. id:b op:; id:c"},
};
INSTANTIATE_TEST_SUITE_P(Lexer, Tokens, ::testing::ValuesIn(kTokenCases));

// Lines and columns count from 1, and the position is that of the comment's opening, not of the
// end of the text where the lexer notices the lack: two blanks on the second line put it at column
// 3.
TEST(Lexer, ReportsPositionOfUnterminatedComment) {
  try {
    tsql::tokenize(QStringLiteral("select 1\n  /* open"));
    FAIL() << "no error";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.message().toStdString(), "Unterminated comment at line 2, column 3");
  }
}

// What the lexer makes of a text: its tokens, or "error: " and its message.
std::string lexed(const QString& text) {
  // Tokens and errors share one string so that a single expected value covers both outcomes. Only
  // db::Error is turned into text; an exception of another type passes through and fails the test.
  try {
    return describe(tsql::tokenize(text)).toStdString();
  } catch (const db::Error& e) {
    return "error: " + e.message().toStdString();
  }
}

struct LexCase {
  // A QString and not a UTF-8 literal like the other tables, because two cases append half of a
  // surrogate pair, which valid UTF-8 can't express.
  QString text;
  const char* lexed;
};

// Characters beyond ASCII outside a literal: a letter or a digit of any
// script continues a name, as T-SQL has it, while only ASCII digits make a
// number; anything else is refused by name and code.
std::vector<LexCase> nonAsciiCases() {
  const auto u = [](const char* text) { return QString::fromUtf8(text); };
  // The column is that of the refused character: "select " takes seven, so a bad character right
  // after it is at 8, and in "0x０" it is at 10. An exponent needs an ASCII digit, so 1e٣ splits
  // into the integer 1 and the name e٣. A full surrogate pair is reported as one character. The
  // no-break and ideographic spaces part tokens like a plain blank.
  return {
      {u("select ０"), "error: Unexpected character '０' (U+FF10) at line 1, column 8"},
      {u("select ٣"), "error: Unexpected character '٣' (U+0663) at line 1, column 8"},
      {u("select १"), "error: Unexpected character '१' (U+0967) at line 1, column 8"},
      {u("select 1０"), "error: Unexpected character '０' (U+FF10) at line 1, column 9"},
      {u("select 0x０"), "error: Unexpected character '０' (U+FF10) at line 1, column 10"},
      {u("select .٣"), "error: Unexpected character '٣' (U+0663) at line 1, column 9"},
      {u("select 1e٣"), "id:select int:1 id:e٣"},
      {u("select a０, 数量１ from t"), "id:select id:a０ op:, id:数量１ id:from id:t"},
      {u("select ｓｅｌｅｃｔ"), "id:select id:ｓｅｌｅｃｔ"},
      {u("select N'０', [０], @０, #０"), "id:select nstr:０ op:, qid:０ op:, var:@０ op:, id:#０"},
      {u("select 0x1é"), "id:select bin:1 id:é"},
      {u("select ²"), "error: Unexpected character '²' (U+00B2) at line 1, column 8"},
      {u("select 😀"), "error: Unexpected character '😀' (U+1F600) at line 1, column 8"},
      {u("select e\u0301"), "error: Unexpected character U+0301 at line 1, column 9"},
      {u("select 1\uFEFF"), "error: Unexpected character U+FEFF at line 1, column 9"},
      {u("select\u00A01\u30001"), "id:select int:1 int:1"},
      {u("select ") + QChar(0xD800) + u("1"),
       "error: Unexpected character U+D800 (half of a surrogate pair) at line 1, column 8"},
      {u("select 1") + QChar(0xDC00),
       "error: Unexpected character U+DC00 (half of a surrogate pair) at line 1, column 9"},
  };
}

// The parameter is an index into nonAsciiCases(), and the number also serves as the test's name,
// so inserting a case in the middle renames those after it.
class NonAscii : public ::testing::TestWithParam<std::size_t> {};

TEST_P(NonAscii, EndsInTokensOrANamedError) {
  // Has to be a copy: the vector is a temporary that is gone after this statement, and a reference
  // to its element would dangle.
  const LexCase c = nonAsciiCases()[GetParam()];
  // First in a child process with an alarm, so that a lexer that never
  // ends fails the test instead of hanging it (and eating memory).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child only proves that the lexer ends; what it returns is dropped. If it runs past two
  // seconds, the alarm's signal kills the child, which is not an exit with code 0, and the
  // expectation fails. _Exit leaves at once, without running exit handlers or static destructors
  // in the child.
  EXPECT_EXIT(
      {
        alarm(2);
        lexed(c.text);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "")
      << "no tokens and no error within two seconds: " << c.lexed;
  // EXPECT_EXIT lets the test go on after a failure, so without this return a lexer that doesn't
  // end would be run again in the test process itself and hang it.
  if (::testing::Test::HasFailure()) return;
  EXPECT_EQ(lexed(c.text), c.lexed);
}

INSTANTIATE_TEST_SUITE_P(Lexer, NonAscii, ::testing::Range<std::size_t>(0, nonAsciiCases().size()));

struct BatchShape {
  const char* text;
  const char* kinds;  // kinds of the top-level statements
};

// Has no default branch: a kind without a case falls through to the empty string at the end, which
// can't match a word of the expected list.
QString kindName(tsql::StmtKind k) {
  switch (k) {
    case tsql::StmtKind::Select:
      return QStringLiteral("select");
    case tsql::StmtKind::Insert:
      return QStringLiteral("insert");
    case tsql::StmtKind::Update:
      return QStringLiteral("update");
    case tsql::StmtKind::Delete:
      return QStringLiteral("delete");
    case tsql::StmtKind::CreateTable:
      return QStringLiteral("create-table");
    case tsql::StmtKind::CreateIndex:
      return QStringLiteral("create-index");
    case tsql::StmtKind::CreateView:
      return QStringLiteral("create-view");
    case tsql::StmtKind::Drop:
      return QStringLiteral("drop");
    case tsql::StmtKind::AlterTableAdd:
      return QStringLiteral("alter");
    case tsql::StmtKind::Declare:
      return QStringLiteral("declare");
    case tsql::StmtKind::SetVariable:
      return QStringLiteral("set");
    // SET of an option, such as nocount or lock_timeout, is a kind apart from SET of a variable,
    // though both start with the same keyword.
    case tsql::StmtKind::SetOption:
      return QStringLiteral("option");
    case tsql::StmtKind::If:
      return QStringLiteral("if");
    case tsql::StmtKind::Block:
      return QStringLiteral("block");
    case tsql::StmtKind::Exec:
      return QStringLiteral("exec");
    case tsql::StmtKind::Return:
      return QStringLiteral("return");
    case tsql::StmtKind::Reindex:
      return QStringLiteral("reindex");
    case tsql::StmtKind::UpdateStatistics:
      return QStringLiteral("update-statistics");
    case tsql::StmtKind::RebuildTable:
      return QStringLiteral("rebuild-table");
  }
  return QString();
}

class Batches : public ::testing::TestWithParam<BatchShape> {};

TEST_P(Batches, SplitIntoStatements) {
  const auto batch = tsql::parseBatch(QString::fromUtf8(GetParam().text));
  QStringList kinds;
  // Visits the top level only, so statements inside an IF or a BEGIN ... END block count as part
  // of the statement that holds them.
  for (const tsql::StmtPtr& s : batch->statements) kinds << kindName(s->kind);
  EXPECT_EQ(kinds.join(QLatin1Char(' ')).toStdString(), GetParam().kinds);
}

// Mostly without semicolons, so the parser has to see from the next keyword where a statement
// ends. Both branches of the IF belong to it, and the exec after them starts a new statement. A
// name at the start of a batch is a procedure call even without EXEC. "update statistics" followed
// by SET is an ordinary update of a table called statistics.
const BatchShape kBatchShapes[] = {
    {"update t set a = 1 where b = 2 update t set a = 2 where b = 3", "update update"},
    {"select 1 select 2; select 3\r\nselect 4", "select select select select"},
    {"declare @a int set @a = 1 if @a = 1 select 1 else select 2 exec p @a output", "declare set if exec"},
    {"proc_name 'a', 1", "exec"},
    {"if exists (select 1) begin drop table t create table t (a int) end", "if"},
    {"select * into #t from x where 1=2 create index ix on #t (a) insert into #t select * from x",
     "select create-index insert"},
    {"delete a from t a inner join u on u.k = a.k delete t where x = 1 delete t", "delete delete delete"},
    {"set nocount on set lock_timeout 5 select 1 return", "option option select return"},
    {"dbcc dbreindex select 1 DBCC DBREINDEX; select 2", "reindex select reindex select"},
    {"update statistics tempdb..t select 1 UPDATE STATISTICS #w; update statistics set a = 1 update t set a = 2",
     "update-statistics select update-statistics update update"},
    {"alter table tempdb..t rebuild select 1 ALTER TABLE #w REBUILD; alter table t add b int",
     "rebuild-table select rebuild-table alter"},
};
INSTANTIATE_TEST_SUITE_P(Parser, Batches, ::testing::ValuesIn(kBatchShapes));

struct Rejected {
  const char* text;
  const char* message;
};

class Unsupported : public ::testing::TestWithParam<Rejected> {};

// A rejected text must fail while it is parsed, and the error must carry the whole batch as its
// statement, not just the part around the fault.
TEST_P(Unsupported, NamesConstructAndPosition) {
  try {
    tsql::parseBatch(QString::fromUtf8(GetParam().text));
    FAIL() << "accepted: " << GetParam().text;
  } catch (const db::Error& e) {
    EXPECT_EQ(e.message().toStdString(), GetParam().message);
    EXPECT_EQ(e.statement().toStdString(), GetParam().text);
  }
}

// The position is that of the word or sign that can't be accepted, not of the statement: in
// "select top 10 percent" it is column 15, where percent starts. When the text ends too soon it is
// one past the last character, so the 13 characters of "select 1 from" give column 14.
const Rejected kRejected[] = {
    {"select 1\nwhile 1 = 1 select 2", "Unsupported T-SQL construct 'WHILE' at line 2, column 1"},
    {"select * from t cross apply f(t.a)", "Unsupported T-SQL construct 'CROSS APPLY' at line 1, column 17"},
    {"select top 10 percent a from t", "Unsupported T-SQL construct 'TOP ... PERCENT' at line 1, column 15"},
    {"select a from t for xml auto", "Unsupported T-SQL construct 'FOR XML' at line 1, column 17"},
    {"select a collate Latin1_General_BIN from t", "Unsupported T-SQL construct 'COLLATE' at line 1, column 10"},
    {"declare @t table (a int)", "Unsupported T-SQL construct 'table variable' at line 1, column 12"},
    {"exec ('select 1')", "Unsupported T-SQL construct 'EXEC of a dynamic statement' at line 1, column 6"},
    {"create table t (a xml)", "Unsupported T-SQL construct 'data type xml' at line 1, column 19"},
    {"dbcc checkdb", "Unsupported T-SQL construct 'DBCC CHECKDB' at line 1, column 6"},
    {"dbcc dbreindex ('t')", "Unsupported T-SQL construct 'DBCC DBREINDEX of one table' at line 1, column 16"},
    {"select 1 from", "Expected a name but found end of text at line 1, column 14"},
    {"select (1", "Expected ')' but found end of text at line 1, column 10"},
    {"update t set a += 1", "Unsupported T-SQL construct 'compound assignment +=' at line 1, column 16"},
    {"merge t using u on 1=1", "Unsupported T-SQL construct 'MERGE' at line 1, column 1"},
};
INSTANTIATE_TEST_SUITE_P(Parser, Unsupported, ::testing::ValuesIn(kRejected));

TEST(ParseCache, ParsesATextOnceHoweverOftenItRuns) {
  tsqltest::Account account;
  tsqltest::Session s(account);
  // The address in the trailing comment makes the text differ from those other tests run, so it
  // can't already be in the cache, while the statement still answers 42.
  const QString text =
      QStringLiteral("select 41 + 1 as answer -- parse cache probe %1").arg(reinterpret_cast<quintptr>(&s));
  // The counter is static and other tests in the process raise it too, so only the difference from
  // this value says anything.
  const long long before = tsql::TsqlRunner::parseCount();
  for (int k = 0; k < 5; ++k) EXPECT_EQ(s.rows(text), QStringList{QStringLiteral("42")});
  EXPECT_EQ(tsql::TsqlRunner::parseCount() - before, 1);
  // another connection reuses the same tree
  tsqltest::Session other(account);
  EXPECT_EQ(other.rows(text), QStringList{QStringLiteral("42")});
  // Still 1 after a run on the second session, which shows that the cached parse is not tied to
  // the session that first ran the text.
  EXPECT_EQ(tsql::TsqlRunner::parseCount() - before, 1);
}

}  // namespace
