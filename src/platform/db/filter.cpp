/*
 * Turns the text of a row filter, a single criterion or a sort list into compiled form and applies
 * it to rows. A filter's text is cut into tokens, and a recursive descent parser builds from them
 * a tree of RowFilter nodes whose leaves hold a column number and a constant converted to suit
 * that column. Faults in the text are thrown while compiling, so matching only walks the tree over
 * one row's values. Sorting goes another way: compileSort yields keys, and sortRows reads each
 * key's column into arrays before comparing, with compareValues as the fallback for columns of
 * mixed values.
 */
#include "platform/db/filter.h"

#include "platform/db/errors.h"
#include "platform/dbcore/date_text.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <QDateTime>

#include <algorithm>

namespace db::detail {

namespace {

// Token::op starts as Eq, so the value means something only on a token of type Operator.
enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// One lexical unit. The tokenizer converts dates at once and keeps the result in date, while a
// number stays as text until the parser knows the kind of the column it is compared with.
struct Token {
  enum Type { Name, String, Number, Date, Operator, LParen, RParen, End };
  Type type = End;
  // The content without its delimiters: a name without brackets, a string with doubled quotes
  // already joined, a date without its # signs. Operators and parentheses leave it empty.
  QString text;
  // Counted from zero; syntaxError adds one for the reader.
  qsizetype pos = 0;
  Op op = Op::Eq;
  QDateTime date;
};

// The three values go into one arg() call, which replaces all places in a single pass. With
// chained calls a filter such as name like '%2' would have its own text taken for a place to fill.
[[noreturn]] void syntaxError(const QString& text, qsizetype pos, const QString& what) {
  errors::badArguments(QStringLiteral("filter \"%1\": %2 at position %3").arg(text, what, QString::number(pos + 1)));
}

// The tokenizer tries numbers and dates first, so a bare name may contain a digit or # but not
// begin with one: order#2 is one name, while 2nd has to be written [2nd].
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@'; }

// "#3/5/2024#" (month first, as ADO reads it), an ISO date, or any other
// form of the one date reader.
QDateTime parseDateLiteral(const QString& text) { return values::dateTimeFromText(text); }

// Cuts the whole text before any parsing, so a malformed literal near the end is reported ahead of
// a grammar error near the start. The list ends with an End token even for blank text, which
// peek() and next() rely on.
std::vector<Token> tokenize(const QString& text) {
  std::vector<Token> tokens;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Token token;
    token.pos = i;
    if (c == u'(') {
      token.type = Token::LParen;
      ++i;
    } else if (c == u')') {
      token.type = Token::RParen;
      ++i;
    } else if (c == u'[') {
      // The name runs to the first closing bracket, so it may hold spaces, commas or operators but
      // no ] of its own. Blanks inside the brackets stay here and are trimmed before the lookup.
      const qsizetype close = text.indexOf(u']', i + 1);
      if (close < 0) syntaxError(text, i, QStringLiteral("unclosed ["));
      token.type = Token::Name;
      token.text = text.mid(i + 1, close - i - 1);
      if (token.text.trimmed().isEmpty()) syntaxError(text, i, QStringLiteral("empty field name"));
      i = close + 1;
    } else if (c == u'\'') {
      token.type = Token::String;
      ++i;
      // The loop also stops when the text runs out, so the flag is what tells 'abc' from 'abc with
      // no end.
      bool closed = false;
      while (i < n) {
        if (text[i] == u'\'') {
          // Two quotes in a row stand for one and do not end the string: 'O''Brien' gives O'Brien.
          // The index moves past both, or the second would be taken for the closing quote.
          if (i + 1 < n && text[i + 1] == u'\'') {
            token.text += u'\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        token.text += text[i++];
      }
      if (!closed) syntaxError(text, token.pos, QStringLiteral("unclosed quote"));
    } else if (c == u'#') {
      const qsizetype close = text.indexOf(u'#', i + 1);
      if (close < 0) syntaxError(text, i, QStringLiteral("unclosed #date#"));
      token.type = Token::Date;
      token.text = text.mid(i + 1, close - i - 1);
      token.date = parseDateLiteral(token.text);
      if (!token.date.isValid()) syntaxError(text, i, QStringLiteral("invalid date"));
      i = close + 1;
    } else if (c.isDigit() ||
               ((c == u'-' || c == u'+' || c == u'.') && i + 1 < n &&
                (text[i + 1].isDigit() || (text[i + 1] == u'.' && i + 2 < n && text[i + 2].isDigit())))) {
      // A sign belongs to the number, since the grammar has no arithmetic. The test above looks
      // one or two characters ahead, so 5, -5, .5 and -.5 all start a number, while a lone minus
      // ends up as an unexpected character.
      token.type = Token::Number;
      qsizetype j = i;
      if (text[j] == u'-' || text[j] == u'+') ++j;
      while (j < n && text[j].isDigit()) ++j;
      if (j < n && text[j] == u'.') {
        ++j;
        while (j < n && text[j].isDigit()) ++j;
      }
      if (j < n && (text[j] == u'e' || text[j] == u'E')) {
        // The exponent is tried with a second index and accepted only if a digit follows: 1e5 and
        // 1e-5 are taken whole. For 5e the first index stays on the e, which the check for a name
        // character below then rejects.
        qsizetype k = j + 1;
        if (k < n && (text[k] == u'-' || text[k] == u'+')) ++k;
        if (k < n && text[k].isDigit()) {
          while (k < n && text[k].isDigit()) ++k;
          j = k;
        }
      }
      token.text = text.mid(i, j - i);
      bool ok = false;
      // Checks more than the shape: 1e999 is well formed but overflows a double, and is refused
      // here, so later conversions of the same text need no check.
      token.text.toDouble(&ok);
      if (!ok) syntaxError(text, i, QStringLiteral("invalid number"));
      // Without this 12abc would split into the number 12 and the name abc, and the error would be
      // reported as something less clear further on.
      if (j < n && isNameChar(text[j])) syntaxError(text, j, QStringLiteral("invalid number"));
      i = j;
    } else if (c == u'=' || c == u'<' || c == u'>') {
      token.type = Token::Operator;
      // A null character when nothing follows, which matches neither > nor =, so a < at the very
      // end is read as Lt. Two-character operators must be tried before the single ones, or <=
      // would become < and a stray =.
      const QChar next = i + 1 < n ? text[i + 1] : QChar();
      if (c == u'=') {
        token.op = Op::Eq;
        i += 1;
      } else if (c == u'<' && next == u'>') {
        token.op = Op::Ne;
        i += 2;
      } else if (c == u'<' && next == u'=') {
        token.op = Op::Le;
        i += 2;
      } else if (c == u'>' && next == u'=') {
        token.op = Op::Ge;
        i += 2;
      } else {
        token.op = c == u'<' ? Op::Lt : Op::Gt;
        i += 1;
      }
    } else if (isNameChar(c)) {
      token.type = Token::Name;
      qsizetype j = i;
      while (j < n && isNameChar(text[j])) ++j;
      token.text = text.mid(i, j - i);
      i = j;
    } else {
      syntaxError(text, i, QStringLiteral("unexpected '%1'").arg(c));
    }
    tokens.push_back(std::move(token));
  }
  Token end;
  end.type = Token::End;
  // Points just past the last character, so a text that stops too early is reported at its end.
  end.pos = n;
  tokens.push_back(end);
  return tokens;
}

// Keywords are plain Name tokens told apart by their text, in any case of letters; the parser
// decides where one is expected.
bool isKeyword(const Token& token, const char* word) {
  return token.type == Token::Name && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Reads only the sign of cmp, so it takes results of threeWay and of QString::compare alike,
// whatever their size. The return after the switch satisfies paths the enum does not produce.
bool applyOp(Op op, int cmp) {
  switch (op) {
    case Op::Eq:
      return cmp == 0;
    case Op::Ne:
      return cmp != 0;
    case Op::Lt:
      return cmp < 0;
    case Op::Gt:
      return cmp > 0;
    case Op::Le:
      return cmp <= 0;
    case Op::Ge:
      return cmp >= 0;
  }
  return false;
}

// Needs nothing but operator<, which lets one function serve numbers, dates, bools and byte
// arrays. Two values of which neither is less count as equal.
template <typename T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Covers both an empty QVariant and one that has a type but a null content.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Stops at the first part that fails. The parser creates this node only for two or more parts.
class AndFilter : public RowFilter {
 public:
  std::vector<std::unique_ptr<RowFilter>> parts;
  bool matches(const std::vector<QVariant>& values) const override {
    for (const auto& part : parts) {
      if (!part->matches(values)) return false;
    }
    return true;
  }
};

// Stops at the first part that matches, so with the parts in text order a cheap and likely
// condition written first saves work.
class OrFilter : public RowFilter {
 public:
  std::vector<std::unique_ptr<RowFilter>> parts;
  bool matches(const std::vector<QVariant>& values) const override {
    for (const auto& part : parts) {
      if (part->matches(values)) return true;
    }
    return false;
  }
};

// The only leaf that can match a null. The other leaves return false for it whatever the operator,
// so amount <> 5 leaves out rows without an amount, and amount = null is needed to find them.
class NullTest : public RowFilter {
 public:
  // As in the other leaves, the column indexes the row's values without a check, so a row must
  // have as many values as the columns the filter was compiled against.
  NullTest(int column, bool wantNull) : column_(column), wantNull_(wantNull) {}
  bool matches(const std::vector<QVariant>& values) const override { return isNull(values[column_]) == wantNull_; }

 private:
  int column_;
  bool wantNull_;
};

class NumberCompare : public RowFilter {
 public:
  NumberCompare(int column, Op op, double constant) : column_(column), op_(op), constant_(constant) {}
  bool matches(const std::vector<QVariant>& values) const override {
    const QVariant& v = values[column_];
    if (isNull(v)) return false;
    double number = 0;
    // A value that cannot be read as a number matches no operator, not even <>.
    if (!numberOf(v, number)) return false;
    return applyOp(op_, threeWay(number, constant_));
  }

 private:
  int column_;
  Op op_;
  double constant_;
};

class TextCompare : public RowFilter {
 public:
  TextCompare(int column, Op op, QString constant) : column_(column), op_(op), constant_(std::move(constant)) {}
  bool matches(const std::vector<QVariant>& values) const override {
    const QVariant& v = values[column_];
    if (isNull(v)) return false;
    // A value already held as QString is compared in place, without making a QString object for
    // each row tested; other types go through toString().
    const int cmp = v.typeId() == QMetaType::QString
                        ? QString::compare(*static_cast<const QString*>(v.constData()), constant_, Qt::CaseInsensitive)
                        : QString::compare(v.toString(), constant_, Qt::CaseInsensitive);
    return applyOp(op_, cmp);
  }

 private:
  int column_;
  Op op_;
  QString constant_;
};

// Compares dates as dates even when a row holds its date as text, which is parsed for each test.
// Text that is no date matches nothing.
class DateCompare : public RowFilter {
 public:
  DateCompare(int column, Op op, QDateTime constant) : column_(column), op_(op), constant_(std::move(constant)) {}
  bool matches(const std::vector<QVariant>& values) const override {
    const QVariant& v = values[column_];
    if (isNull(v)) return false;
    QDateTime date;
    if (v.typeId() == QMetaType::QDateTime)
      date = v.toDateTime();
    else if (v.typeId() == QMetaType::QString)
      date = parseDateTimeText(v.toString());
    if (!date.isValid()) return false;
    return applyOp(op_, threeWay(date, constant_));
  }

 private:
  int column_;
  Op op_;
  QDateTime constant_;
};

class BoolCompare : public RowFilter {
 public:
  BoolCompare(int column, Op op, bool constant) : column_(column), op_(op), constant_(constant) {}
  bool matches(const std::vector<QVariant>& values) const override {
    const QVariant& v = values[column_];
    if (isNull(v)) return false;
    // False sorts before true, so flag < 1 finds the false rows.
    return applyOp(op_, threeWay(v.toBool(), constant_));
  }

 private:
  int column_;
  Op op_;
  bool constant_;
};

// A column of no fixed type: compares as its values are.
class AnyCompare : public RowFilter {
 public:
  // The column's values may differ from row to row, so the literal is prepared in as many forms as
  // it allows. The string '10' is kept as text and, if it reads as a number, as 10 too; a date
  // literal is kept as a date and as its text.
  AnyCompare(int column, Op op, const Token& literal) : column_(column), op_(op), text_(literal.text) {
    if (literal.type == Token::Number) {
      hasNumber_ = true;
      number_ = literal.text.toDouble();
    } else if (literal.type == Token::Date) {
      date_ = literal.date;
      text_ = dateTimeText(literal.date);
    } else if (literal.type == Token::String) {
      const std::optional<double> parsed = values::toNumber(literal.text);
      if (parsed) {
        hasNumber_ = true;
        number_ = *parsed;
      }
      date_ = parseDateTimeText(literal.text);
    }
  }
  bool matches(const std::vector<QVariant>& values) const override {
    const QVariant& v = values[column_];
    if (isNull(v)) return false;
    const int typeId = v.typeId();
    // The order of the tests decides the comparison: date with date first, then number with
    // number, then text. With the literal '10', a stored integer 10 is equal by number, but a
    // stored string 10.0 is compared as text and differs.
    if (typeId == QMetaType::QDateTime && date_.isValid()) return applyOp(op_, threeWay(v.toDateTime(), date_));
    if (hasNumber_ && typeId != QMetaType::QString && typeId != QMetaType::QDateTime) {
      double number = 0;
      if (numberOf(v, number)) return applyOp(op_, threeWay(number, number_));
    }
    return applyOp(op_, QString::compare(v.toString(), text_, Qt::CaseInsensitive));
  }

 private:
  int column_;
  Op op_;
  QString text_;
  bool hasNumber_ = false;
  double number_ = 0;
  QDateTime date_;
};

// Needs no pattern matching, since wildcards are allowed only at the ends: makeLike removes them
// and passes what is left as plain text with a mode.
class LikeMatch : public RowFilter {
 public:
  enum class Mode { Whole, Prefix, Suffix, Contains };
  LikeMatch(int column, Mode mode, QString text) : column_(column), mode_(mode), text_(std::move(text)) {}
  bool matches(const std::vector<QVariant>& values) const override {
    const QVariant& v = values[column_];
    if (isNull(v)) return false;
    const QString value = v.toString();
    switch (mode_) {
      case Mode::Whole:
        return QString::compare(value, text_, Qt::CaseInsensitive) == 0;
      case Mode::Prefix:
        return value.startsWith(text_, Qt::CaseInsensitive);
      case Mode::Suffix:
        return value.endsWith(text_, Qt::CaseInsensitive);
      case Mode::Contains:
        return value.contains(text_, Qt::CaseInsensitive);
    }
    return false;
  }

 private:
  int column_;
  Mode mode_;
  QString text_;
};

// Recursive descent over the token list, one method for each level of precedence. An object serves
// one parse, as the position is not reset, and errors leave by exception.
class Parser {
 public:
  static constexpr int kMaxFilterDepth = 256;

  Parser(const QString& text, const std::vector<ColumnInfo>& columns, const FieldLookup& lookup)
      : text_(text), tokens_(tokenize(text)), columns_(columns), lookup_(lookup) {}

  // The check for End matters because the methods below stop at the first token they cannot use:
  // in a=1 b=2 they return after a=1, and the rest would be dropped silently.
  std::unique_ptr<RowFilter> parseAll() {
    auto result = parseOr();
    if (peek().type != Token::End) syntaxError(text_, peek().pos, QStringLiteral("unexpected text"));
    return result;
  }

  // Enters at the lowest level, so parentheses, AND and OR are not understood here: a=1 and b=2
  // fails at the word and.
  std::unique_ptr<RowFilter> parseSingle() {
    auto result = parseComparison();
    if (peek().type != Token::End) syntaxError(text_, peek().pos, QStringLiteral("one comparison expected"));
    return result;
  }

 private:
  const Token& peek() const { return tokens_[index_]; }
  // Does not move beyond End, so a text that breaks off, such as a =, meets End where a value
  // should be and gets the usual error instead of an index out of range.
  const Token& next() { return tokens_[index_ < tokens_.size() - 1 ? index_++ : index_]; }

  // AND binds tighter because each part of an OR is a whole AND chain: a=1 or b=2 and c=3 becomes
  // Or(a=1, And(b=2, c=3)).
  std::unique_ptr<RowFilter> parseOr() { return parseJoined<OrFilter>("or", &Parser::parseAnd); }

  std::unique_ptr<RowFilter> parseAnd() { return parseJoined<AndFilter>("and", &Parser::parseFactor); }

  // One or more `part`s joined by `keyword`: a single part as it is, several
  // as the parts of a Joined node.
  template <class Joined>
  std::unique_ptr<RowFilter> parseJoined(const char* keyword, std::unique_ptr<RowFilter> (Parser::*part)()) {
    auto first = (this->*part)();
    if (!isKeyword(peek(), keyword)) return first;
    auto node = std::make_unique<Joined>();
    node->parts.push_back(std::move(first));
    while (isKeyword(peek(), keyword)) {
      next();
      node->parts.push_back((this->*part)());
    }
    return node;
  }

  std::unique_ptr<RowFilter> parseFactor() {
    if (peek().type == Token::LParen) {
      // Each level of parentheses is a level of recursion here, in matching
      // and in freeing the compiled filter; a bound keeps a pathological
      // text from overflowing the stack.
      if (depth_ >= kMaxFilterDepth)
        syntaxError(text_, peek().pos, QStringLiteral("parentheses nested deeper than %1 levels").arg(kMaxFilterDepth));
      // Counts open levels, not parentheses in total: (a=1) or (b=2) does not go above one, as the
      // count drops again after each closing parenthesis.
      ++depth_;
      next();
      // Starts again at the loosest level, which is how parentheses override the precedence of
      // AND.
      auto inner = parseOr();
      if (peek().type != Token::RParen) syntaxError(text_, peek().pos, QStringLiteral("')' expected"));
      next();
      --depth_;
      return inner;
    }
    return parseComparison();
  }

  std::unique_ptr<RowFilter> parseComparison() {
    // Takes exactly three tokens: field, operator, value. Keywords are refused as field names so
    // that a doubled and or a missing field is reported where it stands, not as an unknown field.
    const Token field = next();
    if (field.type != Token::Name || isKeyword(field, "and") || isKeyword(field, "or") || isKeyword(field, "like") ||
        isKeyword(field, "null"))
      syntaxError(text_, field.pos, QStringLiteral("field name expected"));
    const int column = lookup_(field.text.trimmed());
    if (column < 0) errors::itemNotFound(field.text.trimmed());

    const Token op = next();
    const bool like = isKeyword(op, "like");
    if (!like && op.type != Token::Operator) syntaxError(text_, op.pos, QStringLiteral("comparison operator expected"));
    const Token value = next();
    if (value.type != Token::String && value.type != Token::Number && value.type != Token::Date &&
        !isKeyword(value, "null"))
      syntaxError(text_, value.pos, QStringLiteral("value expected"));

    const ColumnInfo& info = columns_[static_cast<size_t>(column)];
    const ValueKind kind = valueKind(info.type);
    if (like) return makeLike(column, kind, value);
    // Handled before the column's kind is looked at, so a null test works for every kind,
    // including binary columns that allow no other comparison.
    if (isKeyword(value, "null")) {
      if (op.op != Op::Eq && op.op != Op::Ne)
        syntaxError(text_, op.pos, QStringLiteral("Null compares with = or <> only"));
      return std::make_unique<NullTest>(column, op.op == Op::Eq);
    }
    return makeCompare(column, info, kind, op.op, value);
  }

  // Declared noreturn, so the cases of makeCompare that end with this call do not run on into the
  // next case.
  [[noreturn]] void wrongValue(const ColumnInfo& info, const Token& value) const {
    errors::badArguments(
        QStringLiteral("filter \"%1\": the value %2 does not compare with field %3").arg(text_, value.text, info.name));
  }

  std::unique_ptr<RowFilter> makeLike(int column, ValueKind kind, const Token& value) {
    if (value.type != Token::String) syntaxError(text_, value.pos, QStringLiteral("LIKE needs a quoted text"));
    if (kind != ValueKind::Text && kind != ValueKind::Guid && kind != ValueKind::Any)
      errors::badArguments(QStringLiteral("filter \"%1\": LIKE on a field that is not text").arg(text_));
    // Works on a copy, stripping one wildcard from each end: *son becomes Suffix with son, and
    // *an* becomes Contains with an. A lone * is used up as the leading one and leaves Suffix with
    // empty text, which every value that is not null satisfies.
    QString pattern = value.text;
    auto isWild = [](QChar c) { return c == u'*' || c == u'%'; };
    bool leading = false;
    bool trailing = false;
    if (!pattern.isEmpty() && isWild(pattern.front())) {
      leading = true;
      pattern.remove(0, 1);
    }
    if (!pattern.isEmpty() && isWild(pattern.back())) {
      trailing = true;
      pattern.chop(1);
    }
    // Whatever wildcard remains is inside the text, as in a*b, or doubled at an end, as in ab**.
    // Both are refused, since LikeMatch would look for the character itself.
    for (QChar c : pattern) {
      if (isWild(c)) syntaxError(text_, value.pos, QStringLiteral("wildcards stand only at the start or the end"));
    }
    using Mode = LikeMatch::Mode;
    const Mode mode = leading && trailing ? Mode::Contains
                      : leading           ? Mode::Suffix
                      : trailing          ? Mode::Prefix
                                          : Mode::Whole;
    return std::make_unique<LikeMatch>(column, mode, pattern);
  }

  // Converts the literal once to the type the column compares in, and picks the leaf for it. A
  // quoted value is accepted for numbers, booleans and dates if it can be read as one.
  std::unique_ptr<RowFilter> makeCompare(int column, const ColumnInfo& info, ValueKind kind, Op op,
                                         const Token& value) {
    switch (kind) {
      case ValueKind::Integer:
      case ValueKind::Real: {
        if (value.type == Token::Number) return std::make_unique<NumberCompare>(column, op, value.text.toDouble());
        if (value.type == Token::String) {
          const std::optional<double> number = values::toNumber(value.text);
          if (number) return std::make_unique<NumberCompare>(column, op, *number);
        }
        wrongValue(info, value);
      }
      case ValueKind::Boolean: {
        // Any number but zero means true, so 1, -1 and 2 are the same constant.
        if (value.type == Token::Number) return std::make_unique<BoolCompare>(column, op, value.text.toDouble() != 0);
        if (value.type == Token::String) {
          try {
            // The exception for unreadable text is swallowed only to reach wrongValue below, which
            // names the filter and the field.
            return std::make_unique<BoolCompare>(column, op, values::toBool(value.text));
          } catch (const values::Error&) {
          }
        }
        wrongValue(info, value);
      }
      case ValueKind::DateTime: {
        if (value.type == Token::Date) return std::make_unique<DateCompare>(column, op, value.date);
        if (value.type == Token::String) {
          const QDateTime date = parseDateLiteral(value.text);
          if (date.isValid()) return std::make_unique<DateCompare>(column, op, date);
        }
        wrongValue(info, value);
      }
      // An unquoted number is compared by its spelling: code = 007 looks for the text 007, not for
      // 7.
      case ValueKind::Text:
      case ValueKind::Guid:
        if (value.type == Token::String || value.type == Token::Number)
          return std::make_unique<TextCompare>(column, op, value.text);
        wrongValue(info, value);
      case ValueKind::Any:
        return std::make_unique<AnyCompare>(column, op, value);
      case ValueKind::Binary:
        break;
    }
    errors::badArguments(QStringLiteral("filter \"%1\": field %2 cannot be compared").arg(text_, info.name));
  }

  // Text, columns and lookup are held by reference and must outlive the parser. The compiled nodes
  // own their constants and keep none of these references.
  const QString& text_;
  std::vector<Token> tokens_;
  size_t index_ = 0;
  int depth_ = 0;
  const std::vector<ColumnInfo>& columns_;
  const FieldLookup& lookup_;
};

}  // namespace

std::unique_ptr<RowFilter> compileFilter(const QString& text, const std::vector<ColumnInfo>& columns,
                                         const FieldLookup& lookup) {
  if (text.trimmed().isEmpty()) errors::badArguments(QStringLiteral("empty filter"));
  return Parser(text, columns, lookup).parseAll();
}

std::unique_ptr<RowFilter> compileCriterion(const QString& text, const std::vector<ColumnInfo>& columns,
                                            const FieldLookup& lookup) {
  if (text.trimmed().isEmpty()) errors::badArguments(QStringLiteral("empty criterion"));
  return Parser(text, columns, lookup).parseSingle();
}

std::vector<SortKey> compileSort(const QString& text, const std::vector<ColumnInfo>& columns,
                                 const FieldLookup& lookup) {
  std::vector<SortKey> keys;
  if (text.trimmed().isEmpty()) return keys;
  // Split at commas outside brackets.
  QStringList parts;
  QString current;
  // Commas inside brackets belong to the name: [a,b] desc, c gives the two parts [a,b] desc and c.
  bool inBracket = false;
  for (QChar c : text) {
    if (c == u'[') inBracket = true;
    if (c == u']') inBracket = false;
    if (c == u',' && !inBracket) {
      parts << current;
      current.clear();
    } else {
      current += c;
    }
  }
  // The last part has no comma after it. A trailing comma therefore leaves an empty part here,
  // which is reported below as a missing field name.
  parts << current;
  for (QString part : parts) {
    part = part.trimmed();
    SortKey key;
    const qsizetype space = part.lastIndexOf(u' ');
    // Only the last word can be a direction, so first name desc sorts by the field first name. A
    // part ending in ] has none, which keeps [order desc] a field name, and a part that is just
    // desc has no space and is a field too.
    if (space > 0 && !part.endsWith(u']')) {
      const QString word = part.mid(space + 1);
      if (word.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0) {
        key.descending = true;
        part = part.left(space).trimmed();
      } else if (word.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0) {
        part = part.left(space).trimmed();
      }
    }
    if (part.startsWith(u'[') && part.endsWith(u']')) part = part.mid(1, part.size() - 2).trimmed();
    if (part.isEmpty()) errors::badArguments(QStringLiteral("sort \"%1\": field name expected").arg(text));
    key.column = lookup(part);
    if (key.column < 0) errors::itemNotFound(part);
    key.kind = valueKind(columns[static_cast<size_t>(key.column)].type);
    keys.push_back(key);
  }
  return keys;
}

// Compares by the column's kind where both values have the expected type; otherwise it leaves the
// switch and compares their text. Only the sign of the result has a meaning.
int compareValues(const QVariant& a, const QVariant& b, ValueKind kind) {
  const bool aNull = isNull(a);
  const bool bNull = isNull(b);
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  switch (kind) {
    case ValueKind::Integer:
      // Two 64-bit integers are compared directly, as a double cannot tell all of them apart above
      // 2^53. Any other pair falls through to the comparison as real numbers.
      if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
        return threeWay(a.toLongLong(), b.toLongLong());
      [[fallthrough]];
    case ValueKind::Real: {
      double x = 0, y = 0;
      if (numberOf(a, x) && numberOf(b, y)) return threeWay(x, y);
      break;
    }
    case ValueKind::Boolean:
      return threeWay(a.toBool(), b.toBool());
    case ValueKind::DateTime:
      if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return threeWay(a.toDateTime(), b.toDateTime());
      break;
    case ValueKind::Binary:
      return threeWay(a.toByteArray(), b.toByteArray());
    case ValueKind::Any: {
      const int ta = a.typeId();
      const int tb = b.typeId();
      // A string on either side sends the pair to the text comparison, so a number next to a
      // string is ordered by its digits as text.
      if (ta != QMetaType::QString && tb != QMetaType::QString) {
        if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime) return threeWay(a.toDateTime(), b.toDateTime());
        double x = 0, y = 0;
        if (numberOf(a, x) && numberOf(b, y)) return threeWay(x, y);
      }
      break;
    }
    case ValueKind::Text:
    case ValueKind::Guid:
      if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(*static_cast<const QString*>(a.constData()),
                                *static_cast<const QString*>(b.constData()), Qt::CaseInsensitive);
      break;
  }
  const int cmp = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
  return cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
}

namespace {

// One sort key's values, read once: numbers, dates (as milliseconds) or
// case-folded text; the values themselves when the column holds a mixture.
struct PreparedKey {
  enum class Form { Number, Date, Text, Value };
  // Value is the form that works for any content, so prepareKey can return early at any point and
  // leave a usable key.
  Form form = Form::Value;
  bool descending = false;
  ValueKind kind = ValueKind::Any;
  std::vector<char> nulls;
  std::vector<double> numbers;
  std::vector<qint64> dates;
  std::vector<QString> texts;
  // Points into the caller's rows, so the references valuesOf returns have to stay valid until the
  // sort is done.
  std::vector<const QVariant*> values;

  int compare(size_t a, size_t b) const {
    // Has to come first: the arrays hold only a filler, zero or an empty string, at the place of a
    // null.
    if (nulls[a] || nulls[b]) return nulls[a] == nulls[b] ? 0 : (nulls[a] ? -1 : 1);
    switch (form) {
      case Form::Number:
        return threeWay(numbers[a], numbers[b]);
      case Form::Date:
        return threeWay(dates[a], dates[b]);
      case Form::Text: {
        // The texts are case-folded already, so the exact comparison ignores case without folding
        // again at every step of the sort.
        const int cmp = QString::compare(texts[a], texts[b], Qt::CaseSensitive);
        return cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
      }
      case Form::Value:
        break;
    }
    return compareValues(*values[a], *values[b], kind);
  }
};

PreparedKey prepareKey(const std::vector<int>& rows, const std::function<const std::vector<QVariant>&(int)>& valuesOf,
                       const SortKey& key) {
  PreparedKey prepared;
  prepared.descending = key.descending;
  prepared.kind = key.kind;
  const size_t n = rows.size();
  prepared.nulls.assign(n, 0);
  prepared.values.resize(n);
  for (size_t i = 0; i < n; ++i) {
    prepared.values[i] = &valuesOf(rows[i])[static_cast<size_t>(key.column)];
    prepared.nulls[i] = isNull(*prepared.values[i]) ? 1 : 0;
  }
  switch (key.kind) {
    case ValueKind::Integer:
    case ValueKind::Real: {
      // Filled aside and moved in only when every value was readable. One value that is no number
      // gives up the fast form for the whole key, since all rows must be compared in the same way.
      std::vector<double> numbers(n, 0.0);
      for (size_t i = 0; i < n; ++i) {
        if (!prepared.nulls[i] && !numberOf(*prepared.values[i], numbers[i])) return prepared;
      }
      prepared.numbers = std::move(numbers);
      prepared.form = PreparedKey::Form::Number;
      break;
    }
    case ValueKind::DateTime: {
      std::vector<qint64> dates(n, 0);
      for (size_t i = 0; i < n; ++i) {
        if (prepared.nulls[i]) continue;
        if (prepared.values[i]->typeId() != QMetaType::QDateTime) return prepared;
        dates[i] = prepared.values[i]->toDateTime().toMSecsSinceEpoch();
      }
      prepared.dates = std::move(dates);
      prepared.form = PreparedKey::Form::Date;
      break;
    }
    case ValueKind::Text:
    case ValueKind::Guid: {
      prepared.texts.resize(n);
      for (size_t i = 0; i < n; ++i) {
        if (!prepared.nulls[i]) prepared.texts[i] = prepared.values[i]->toString().toCaseFolded();
      }
      prepared.form = PreparedKey::Form::Text;
      break;
    }
    default:
      break;
  }
  return prepared;
}

}  // namespace

// Sorts positions, not rows, because the prepared arrays are indexed by a row's place in the
// original list. The first key that differs decides, and later keys only break ties.
void sortRows(std::vector<int>& rows, const std::function<const std::vector<QVariant>&(int)>& valuesOf,
              const std::vector<SortKey>& keys) {
  if (keys.empty() || rows.size() < 2) return;
  std::vector<PreparedKey> prepared;
  prepared.reserve(keys.size());
  for (const SortKey& key : keys) prepared.push_back(prepareKey(rows, valuesOf, key));
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&prepared](size_t a, size_t b) {
    for (const PreparedKey& key : prepared) {
      const int cmp = key.compare(a, b);
      // Descending turns the comparison round instead of reversing the result, so equal rows keep
      // their order; nulls then come last. Equal rows must give false, as std::stable_sort
      // requires.
      if (cmp != 0) return key.descending ? cmp > 0 : cmp < 0;
    }
    return false;
  });
  std::vector<int> sorted(rows.size());
  // Maps positions back to row numbers: rows 7, 3, 9 with order 2, 0, 1 become 9, 7, 3.
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = rows[order[i]];
  rows = std::move(sorted);
}

}  // namespace db::detail
