#pragma once
// Literals for texts that must travel inside another language's text: an SQL
// condition handed on as text (where a bound parameter cannot go) and an
// XPath predicate. A value quoted here can never end its literal early, so it
// cannot change what the condition or the path does.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace values {

// The text with every quote doubled: "O'Neil" gives "O''Neil". For a text
// that goes inside a literal written elsewhere (a condition handed on as
// text); a value that is a literal of its own takes sqlLiteral.
QString doubledQuotes(const QString& text);
// N'text' with every quote doubled: "O'Neil" gives N'O''Neil'.
QString sqlLiteral(const QString& text);
// The literals of `texts` joined by "," (for an in-list); "" for no texts.
QString sqlLiteralList(const QStringList& texts);
// The texts of such a list read back: N'a',N'b' or 'a','b' (the N in any
// case), quotes inside doubled, blanks around the commas allowed; "" or
// blanks give no texts. Anything else throws std::invalid_argument, so a
// list that was not made by sqlLiteralList never reaches a statement.
QStringList parseSqlLiteralList(const QString& list);
// An in-list handed on as text, "('01',N'02')", rebuilt from its texts so
// that only quoted literals go on: "(N'01',N'02')"; "" (or blanks) stays "".
// Anything else, "()" too, throws std::invalid_argument.
QString rebuildSqlLiteralList(const QString& parenthesised);
// A number as SQL decimal text: the shortest decimal that reads back as `x`,
// never with an exponent, so that every engine reads it as the same exact
// number: 1e-7 gives "0.0000001", 1e20 "100000000000000000000", -2.5 "-2.5",
// -0 "0". NaN and the infinities have no SQL text: std::invalid_argument.
QString sqlNumber(double x);
// sqlNumber(x) in parentheses, so that a number, a negative one too, can
// follow an operator: -3 gives "(-3)" (x - (-3), not x --3, a comment).
QString inParens(double x);
// 'text' when it holds no apostrophe, "text" when it holds no double quote,
// else concat('...', "'", '...') so that any text can be compared with.
QString xpathLiteral(const QString& text);

// Names pasted into SQL as they are, where a bound parameter cannot go (a
// column to select, order or compare by): held to a rule that leaves them no
// way out of being one name.
//
// A name: a letter or "_", then letters, digits or "_" (of any script, as
// T-SQL has them), at most kMaxSqlNameLength characters, and not a keyword
// with which a text could start another clause or statement.
inline constexpr qsizetype kMaxSqlNameLength = 100;
bool isSqlNameStart(QChar c);
bool isSqlNamePart(QChar c);
// Whether `word` (in any case) is such a keyword.
bool isReservedSqlWord(QStringView word);
enum class SqlNameProblem { None, TooLong, NotAName, Reserved };
SqlNameProblem sqlNameProblem(QStringView name);

}  // namespace values
