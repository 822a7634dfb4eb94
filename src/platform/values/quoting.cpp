/*
 * Writes texts, numbers and lists as SQL literals, reads quoted lists back, writes XPath string
 * literals and checks names meant for SQL. The list functions build on one another: sqlLiteralList
 * quotes each text, parseSqlLiteralList undoes that, and rebuildSqlLiteralList runs both, so its
 * result holds nothing but literals written here. Input that does not fit a list, and a number
 * that is not finite, throw std::invalid_argument.
 */
#include "platform/values/quoting.h"

#include "platform/values/decimal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace values {

// Works on a copy and adds no outer quotes; sqlLiteral puts those on.
QString doubledQuotes(const QString& text) { return QString(text).replace(QLatin1Char('\''), QLatin1String("''")); }

// The text it's becomes N'it''s'; the N marks a Unicode literal in T-SQL.
QString sqlLiteral(const QString& text) { return QLatin1String("N'") + doubledQuotes(text) + QLatin1Char('\''); }

QString sqlNumber(double x) {
  if (!std::isfinite(x)) throw std::invalid_argument("No SQL number for " + std::to_string(x));
  // The shortest digits are written without an exponent, whatever the size: 0.05 has digits "5"
  // and exponent -1 and takes the first branch, 1250 has "125" and 4 and gets a zero appended,
  // 12.5 has "125" and 2 and is split by the point.
  const detail::Decimal d = detail::shortestDecimal(x);
  if (d.isZero()) return QStringLiteral("0");
  // value = 0.digits * 10^exponent
  const int n = int(d.digits.size());
  std::string out = d.negative ? "-" : "";
  if (d.exponent <= 0)
    out += "0." + std::string(std::size_t(-d.exponent), '0') + d.digits;
  else if (d.exponent >= n)
    out += d.digits + std::string(std::size_t(d.exponent - n), '0');
  else
    out += d.digits.substr(0, std::size_t(d.exponent)) + "." + d.digits.substr(std::size_t(d.exponent));
  return QString::fromStdString(out);
}

// The parentheses keep the sign of a negative number apart from a minus before it; "--" would
// begin a comment in SQL.
QString inParens(double x) { return QLatin1Char('(') + sqlNumber(x) + QLatin1Char(')'); }

QString sqlLiteralList(const QStringList& texts) {
  QStringList literals;
  literals.reserve(texts.size());
  for (const QString& text : texts) literals << sqlLiteral(text);
  return literals.join(QLatin1Char(','));
}

// Reads N'a''b', 'c' as the two texts a'b and c. A blank list gives no texts, but a comma must be
// followed by another literal, so a trailing one is refused.
QStringList parseSqlLiteralList(const QString& list) {
  QStringList texts;
  const qsizetype n = list.size();
  qsizetype i = 0;
  auto skipBlanks = [&] {
    while (i < n && list[i].isSpace()) ++i;
  };
  // This always throws, so the code after each call can rely on the condition that was tested.
  auto refuse = [&] { throw std::invalid_argument("Not a quoted list: " + list.toStdString()); };
  skipBlanks();
  if (i == n) return texts;
  for (;;) {
    skipBlanks();
    if (i < n && (list[i] == QLatin1Char('N') || list[i] == QLatin1Char('n'))) ++i;
    if (i >= n || list[i] != QLatin1Char('\'')) refuse();
    ++i;
    QString text;
    for (;;) {
      if (i >= n) refuse();
      if (list[i] == QLatin1Char('\'')) {
        // Two quotes in a row are one quote of the text; a single one ends the literal.
        if (i + 1 < n && list[i + 1] == QLatin1Char('\'')) {
          text += QLatin1Char('\'');
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      text += list[i++];
    }
    texts << text;
    skipBlanks();
    if (i == n) return texts;
    if (list[i] != QLatin1Char(',')) refuse();
    ++i;
  }
}

QString rebuildSqlLiteralList(const QString& parenthesised) {
  const QString list = parenthesised.trimmed();
  if (list.isEmpty()) return QString();
  // The size test keeps a lone parenthesis out before both ends are cut off.
  if (list.size() < 2 || !list.startsWith(QLatin1Char('(')) || !list.endsWith(QLatin1Char(')')))
    throw std::invalid_argument("Not a parenthesised list: " + list.toStdString());
  const QStringList texts = parseSqlLiteralList(list.mid(1, list.size() - 2));
  // "()" is refused, while a blank argument gave an empty result above.
  if (texts.isEmpty()) throw std::invalid_argument("An empty list");
  return QLatin1Char('(') + sqlLiteralList(texts) + QLatin1Char(')');
}

// XPath 1.0 has no escape for a quote inside a literal, so the text is put in whichever quote it
// does not contain.
QString xpathLiteral(const QString& text) {
  if (!text.contains(QLatin1Char('\''))) return QLatin1Char('\'') + text + QLatin1Char('\'');
  if (!text.contains(QLatin1Char('"'))) return QLatin1Char('"') + text + QLatin1Char('"');
  // Both quote kinds: apostrophes go in double-quoted pieces of their own.
  QStringList parts;
  const QStringList pieces = text.split(QLatin1Char('\''));
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (i > 0) parts << QStringLiteral("\"'\"");
    // Empty pieces, from an apostrophe at either end or two in a row, are left out. The text also
    // holds a double quote, so at least one piece remains beside an apostrophe and concat gets the
    // two arguments it needs.
    if (!pieces[i].isEmpty()) parts << QLatin1Char('\'') + pieces[i] + QLatin1Char('\'');
  }
  return QLatin1String("concat(") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool isSqlNameStart(QChar c) { return c == QLatin1Char('_') || c.isLetter(); }
bool isSqlNamePart(QChar c) { return c == QLatin1Char('_') || c.isLetterOrNumber(); }

bool isReservedSqlWord(QStringView word) {
  static const QStringList words = {
      QStringLiteral("select"),   QStringLiteral("from"),     QStringLiteral("where"),  QStringLiteral("union"),
      QStringLiteral("insert"),   QStringLiteral("update"),   QStringLiteral("delete"), QStringLiteral("drop"),
      QStringLiteral("exec"),     QStringLiteral("execute"),  QStringLiteral("into"),   QStringLiteral("as"),
      QStringLiteral("and"),      QStringLiteral("or"),       QStringLiteral("not"),    QStringLiteral("case"),
      QStringLiteral("when"),     QStringLiteral("then"),     QStringLiteral("else"),   QStringLiteral("end"),
      QStringLiteral("null"),     QStringLiteral("is"),       QStringLiteral("like"),   QStringLiteral("in"),
      QStringLiteral("exists"),   QStringLiteral("between"),  QStringLiteral("join"),   QStringLiteral("on"),
      QStringLiteral("order"),    QStringLiteral("group"),    QStringLiteral("by"),     QStringLiteral("having"),
      QStringLiteral("top"),      QStringLiteral("distinct"), QStringLiteral("create"), QStringLiteral("alter"),
      QStringLiteral("truncate"), QStringLiteral("declare"),  QStringLiteral("set"),    QStringLiteral("begin"),
      QStringLiteral("commit"),   QStringLiteral("rollback"), QStringLiteral("grant"),  QStringLiteral("go"),
      QStringLiteral("waitfor"),  QStringLiteral("shutdown"), QStringLiteral("table"),  QStringLiteral("values"),
      QStringLiteral("desc"),     QStringLiteral("asc"),      QStringLiteral("with"),   QStringLiteral("over")};
  // Whole words are compared, so "order" is reserved and "orders" is not.
  return words.contains(word, Qt::CaseInsensitive);
}

SqlNameProblem sqlNameProblem(QStringView name) {
  // The first problem found is the one reported: length, then form, then reserved word. The empty
  // test below must stay ahead of front(), which needs a character.
  if (name.size() > kMaxSqlNameLength) return SqlNameProblem::TooLong;
  if (name.isEmpty() || !isSqlNameStart(name.front()) || !std::all_of(name.begin(), name.end(), isSqlNamePart))
    return SqlNameProblem::NotAName;
  if (isReservedSqlWord(name)) return SqlNameProblem::Reserved;
  return SqlNameProblem::None;
}

}  // namespace values
