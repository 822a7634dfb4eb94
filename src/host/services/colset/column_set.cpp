/*
 * Turns a column set into the select list, order list and grid document of a list, merges a user's
 * copy into the default set, and checks the texts that go into SQL. The check runs in two stages:
 * tokenize splits an expression and refuses characters outside the grammar, then ExpressionCheck
 * walks the tokens by recursive descent. Both stages report a refusal by throwing Refused, which
 * columnTextProblem turns into a message. selectList and orderList paste texts without checking
 * them, so a set must have passed checkColumnTexts before its lists are used in a query.
 */
#include "host/services/colset/column_set.h"

#include "platform/values/quoting.h"
#include "platform/xml/dom.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace host {

namespace {

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The comparison with the field is case-sensitive: for field "qty", the expression " qty " gives
// "qty", while "Qty" gives "Qty as qty".
QString selectItem(const ColumnItem& item) {
  const QString expression = item.expression.trimmed();
  if (expression.isEmpty() || expression == item.field) return item.field;
  return expression + QStringLiteral(" as ") + item.field;
}

}  // namespace

QString selectList(const ColumnSet& set) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(set.items.size()));
  for (const ColumnItem& item : set.items) items << selectItem(item);
  return items.join(QLatin1Char(','));
}

QString orderList(const ColumnSet& set) {
  std::vector<const ColumnItem*> ordered;
  for (const ColumnItem& item : set.items)
    if (item.orderPos) ordered.push_back(&item);
  // The sort is stable, so columns sharing an order position stay in grid order. With a at
  // position 2, b at 1 and c at 2 descending, none having an expression, the result is "b,a,c
  // desc".
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const ColumnItem* a, const ColumnItem* b) { return *a->orderPos < *b->orderPos; });
  QStringList parts;
  for (const ColumnItem* item : ordered) {
    const QString expression = item->expression.trimmed();
    QString part = expression.isEmpty() ? item->field : expression;
    if (item->orderDesc) part += QStringLiteral(" desc");
    parts << part;
  }
  return parts.join(QLatin1Char(','));
}

QString columnSetDocument(const ColumnSet& set) {
  xml::DomDocument doc;
  xml::Node root = doc.appendChild(doc.createElement("VelaColSet"));
  root.setAttribute("cKey", set.key);
  root.setAttribute("cName", set.name);
  xml::Node data = root.appendChild(doc.createElement("Data"));
  const bool marksEditable =
      std::any_of(set.items.begin(), set.items.end(), [](const ColumnItem& item) { return item.editable; });
  int position = 0;
  for (const ColumnItem& item : set.items) {
    xml::Node column = data.appendChild(doc.createElement("ColSet"));
    column.setAttribute("cFld", item.field);
    // Hidden columns are counted too, which keeps iColPos equal to the index that columnIndex
    // returns for the field.
    column.setAttribute("iColPos", QString::number(position++));
    column.setAttribute("cCaption", item.caption);
    column.setAttribute("iWidth", QString::number(item.width));
    column.setAttribute("bVisible", boolText(item.visible));
    column.setAttribute("bNeedSum", boolText(item.needSum));
    column.setAttribute("cFormat", item.format);
    if (marksEditable) column.setAttribute("bEditable", boolText(item.editable));
  }
  return doc.xml();
}

int columnIndex(const ColumnSet& set, const QString& field) {
  for (std::size_t i = 0; i < set.items.size(); ++i)
    if (set.items[i].field.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

// Walks the copy first to fix the order, then appends what is left of the default. With default
// columns a, b, c and a copy listing c, x, a, c, the result is c, a, b: x is unknown to the
// default and the second c is already taken.
ColumnSet overlayUserCopy(const ColumnSet& defaults, const ColumnSet& copy) {
  ColumnSet result;
  result.key = defaults.key;
  result.name = copy.name.isEmpty() ? defaults.name : copy.name;

  QHash<QString, std::size_t> inDefaults;
  // Maps the lower-case field to its index in the default. If the default repeats a field, the
  // last one is found here and the earlier ones are appended with the leftovers.
  for (std::size_t i = 0; i < defaults.items.size(); ++i) inDefaults.insert(defaults.items[i].field.toLower(), i);

  std::vector<bool> taken(defaults.items.size(), false);
  for (const ColumnItem& mine : copy.items) {
    const auto found = inDefaults.constFind(mine.field.toLower());
    if (found == inDefaults.constEnd() || taken[*found]) continue;
    taken[*found] = true;
    // Starts from the default's item and takes over just the three settings below, so an
    // expression or caption stored in the copy never reaches the query or the grid.
    ColumnItem item = defaults.items[*found];
    item.width = mine.width;
    item.visible = mine.visible;
    item.needSum = mine.needSum;
    result.items.push_back(std::move(item));
  }
  for (std::size_t i = 0; i < defaults.items.size(); ++i)
    if (!taken[i]) result.items.push_back(defaults.items[i]);
  return result;
}

// Expression, format, sort, editable mark and set name are not compared. Sets differing in those
// alone count as the same, and the editor then sees nothing to save.
bool samePresentation(const ColumnSet& a, const ColumnSet& b) {
  if (a.items.size() != b.items.size()) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const ColumnItem& x = a.items[i];
    const ColumnItem& y = b.items[i];
    if (x.field.compare(y.field, Qt::CaseInsensitive) != 0 || x.caption != y.caption || x.width != y.width ||
        x.visible != y.visible || x.needSum != y.needSum)
      return false;
  }
  return true;
}

// ---- texts pasted into SQL -------------------------------------------------

namespace {

constexpr qsizetype kMaxExpressionLength = 1000;  // AA_ColumnSetItem.cExpression
constexpr int kMaxNesting = 32;

enum class Tok { Name, Number, Text, Symbol, End };

struct Token {
  Tok kind;
  QString text;  // names in lower case; symbols as written
};

// Carries a refusal out of any depth of the parser. It is not a std::exception, so it has to be
// caught by its own type, as columnTextProblem does.
struct Refused {
  QString reason;
};

[[noreturn]] void refuse(const QString& reason) { throw Refused{reason}; }

// Splits the text into tokens and closes the list with an End token. Names are lowered here, so
// the parser can compare keywords and functions with lower-case words; literals keep their quotes
// and are not altered.
std::vector<Token> tokenize(const QString& text) {
  std::vector<Token> tokens;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto at = [&](qsizetype k) { return k < n ? text[k] : QChar(); };
  while (i < n) {
    const QChar c = text[i];
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
      ++i;
    } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
      refuse(QStringLiteral("控制字符"));
    } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && at(i + 1) == QLatin1Char('\'')) {
      ++i;  // N'…': the literal follows
    } else if (c == QLatin1Char('\'')) {
      qsizetype k = i + 1;
      // A doubled quote stands for one quote inside the literal, so both characters are skipped
      // and the scan goes on. For 'it''s' the pair in the middle does not end the literal, and the
      // token is all seven characters.
      for (;; ++k) {
        if (k >= n) refuse(QStringLiteral("引号没有闭合"));
        if (text[k].unicode() < 0x20) refuse(QStringLiteral("字符串中有控制字符"));
        if (text[k] != QLatin1Char('\'')) continue;
        if (at(k + 1) == QLatin1Char('\'')) {
          ++k;
          continue;
        }
        break;
      }
      tokens.push_back({Tok::Text, text.mid(i, k + 1 - i)});
      i = k + 1;
    } else if (c.isDigit() && c.unicode() < 0x80) {
      qsizetype k = i;
      while (k < n && text[k].unicode() < 0x80 && text[k].isDigit()) ++k;
      if (at(k) == QLatin1Char('.'))
        for (++k; k < n && text[k].unicode() < 0x80 && text[k].isDigit(); ++k) {
        }
      // Refuses texts such as "12abc" or "1e5", which would otherwise split into a number and a
      // name. "12." and "12.5" both pass as numbers.
      if (values::isSqlNamePart(at(k))) refuse(QStringLiteral("数字后紧跟字母"));
      tokens.push_back({Tok::Number, text.mid(i, k - i)});
      i = k;
    } else if (values::isSqlNameStart(c)) {
      qsizetype k = i;
      while (k < n && values::isSqlNamePart(text[k])) ++k;
      tokens.push_back({Tok::Name, text.mid(i, k - i).toLower()});
      i = k;
    } else {
      const QString two = text.mid(i, 2);
      // Must come before the single-symbol test, because "-", "*" and "/" are each allowed alone.
      // "a--1" is refused here, whereas "a - -1" gives two separate minus tokens and passes.
      if (two == QLatin1String("--") || two == QLatin1String("/*") || two == QLatin1String("*/"))
        refuse(QStringLiteral("注释"));
      // Two-character comparisons are taken whole; otherwise "<=" would become "<" and "=", and
      // condition would find no operand after the "<".
      if (two == QLatin1String("<>") || two == QLatin1String("!=") || two == QLatin1String("<=") ||
          two == QLatin1String(">=")) {
        tokens.push_back({Tok::Symbol, two});
        i += 2;
        continue;
      }
      if (!QStringLiteral("+-*/(),.=<>").contains(c)) refuse(QStringLiteral("不允许的字符“%1”").arg(c));
      tokens.push_back({Tok::Symbol, QString(c)});
      ++i;
    }
  }
  // The parser never steps past this token, so peek can index the list without a bounds check. Any
  // new code that advances pos_ must first have matched another kind of token.
  tokens.push_back({Tok::End, QString()});
  return tokens;
}

// Recursive descent over the grammar of columnTextProblem's comment; it
// only checks, the text itself is what the query gets.
class ExpressionCheck {
 public:
  explicit ExpressionCheck(const QString& text) : tokens_(tokenize(text)) {}

  void run() {
    expression(0);
    // An expression ends at the first token that cannot continue it, so leftovers have to be
    // refused here. For "a b" the operand a is read and b is reported.
    if (peek().kind != Tok::End) refuse(QStringLiteral("多余的“%1”").arg(peek().text));
  }

 private:
  const Token& peek() const { return tokens_[pos_]; }
  bool isSymbol(const char* s) const { return peek().kind == Tok::Symbol && peek().text == QLatin1String(s); }
  bool isWord(const char* s) const { return peek().kind == Tok::Name && peek().text == QLatin1String(s); }
  // Consumes the token when it is the given symbol or word and otherwise leaves the position
  // alone, which lets callers use it for optional parts. Quoted text never matches, since it has a
  // kind of its own.
  bool accept(const char* s) {
    if (!isSymbol(s) && !isWord(s)) return false;
    ++pos_;
    return true;
  }
  void expect(const char* s) {
    if (!accept(s)) refuse(QStringLiteral("缺少“%1”").arg(QLatin1String(s)));
  }

  // Operators are read in one flat loop without precedence, because the text is only checked and
  // not evaluated. The depth grows with each parenthesis, call or case, and the limit bounds the
  // recursion: 32 nested parentheses pass and a 33rd is refused.
  void expression(int depth) {
    if (depth > kMaxNesting) refuse(QStringLiteral("嵌套过深"));
    operand(depth);
    while (isSymbol("+") || isSymbol("-") || isSymbol("*") || isSymbol("/")) {
      ++pos_;
      operand(depth);
    }
  }

  // Reads one operand after any number of leading signs. A name is consumed first, and the token
  // after it decides whether it is a call, a qualified column or a plain column.
  void operand(int depth) {
    while (isSymbol("+") || isSymbol("-")) ++pos_;
    const Token token = peek();
    switch (token.kind) {
      case Tok::Number:
      case Tok::Text:
        ++pos_;
        return;
      case Tok::End:
        refuse(QStringLiteral("表达式不完整"));
      case Tok::Symbol:
        if (!accept("(")) refuse(QStringLiteral("不允许的“%1”").arg(token.text));
        expression(depth + 1);
        expect(")");
        return;
      case Tok::Name:
        break;
    }
    ++pos_;
    // null and case are tested before the reserved words, so they are accepted as operands
    // whatever that list holds.
    if (token.text == QLatin1String("null")) return;
    if (token.text == QLatin1String("case")) return caseExpression(depth + 1);
    if (values::isReservedSqlWord(token.text)) refuse(QStringLiteral("不允许的关键字“%1”").arg(token.text));
    if (accept("(")) return call(token.text, depth + 1);
    if (accept(".")) {
      // One qualifier is allowed: "t.qty" passes, but in "d.t.qty" the second dot is left over and
      // gets refused by the caller.
      if (peek().kind != Tok::Name || values::isReservedSqlWord(peek().text)) refuse(QStringLiteral("“.”后缺少列名"));
      ++pos_;
    }
  }

  // Entered with the opening parenthesis already consumed; the closing one is expected at the end
  // for all forms. convert and cast are handled apart because they take a type name, which
  // expression would treat as a column.
  void call(const QString& name, int depth) {
    if (depth > kMaxNesting) refuse(QStringLiteral("嵌套过深"));
    // argument counts: minimum, maximum
    static const QHash<QString, std::pair<int, int>> plain = {
        {QStringLiteral("isnull"), {2, 2}}, {QStringLiteral("ltrim"), {1, 1}},    {QStringLiteral("rtrim"), {1, 1}},
        {QStringLiteral("upper"), {1, 1}},  {QStringLiteral("lower"), {1, 1}},    {QStringLiteral("abs"), {1, 1}},
        {QStringLiteral("len"), {1, 1}},    {QStringLiteral("round"), {2, 3}},    {QStringLiteral("left"), {2, 2}},
        {QStringLiteral("right"), {2, 2}},  {QStringLiteral("substring"), {3, 3}}};
    if (name == QLatin1String("convert")) {
      typeName();
      expect(",");
      expression(depth);
      if (accept(",")) {
        if (peek().kind != Tok::Number) refuse(QStringLiteral("convert 的格式应是数字"));
        ++pos_;
      }
    } else if (name == QLatin1String("cast")) {
      expression(depth);
      expect("as");
      typeName();
    } else {
      const auto found = plain.constFind(name);
      if (found == plain.constEnd()) refuse(QStringLiteral("不允许的函数“%1”").arg(name));
      int count = 0;
      // At least one argument is always read, so "len()" is refused by operand at the ")" before
      // the count is tested. "round(a, 2)" counts 2 and passes its range of 2 to 3.
      do {
        expression(depth);
        ++count;
      } while (accept(","));
      if (count < found->first || count > found->second) refuse(QStringLiteral("函数“%1”的参数个数不对").arg(name));
    }
    expect(")");
  }

  void typeName() {
    static const QStringList types = {
        QStringLiteral("int"),     QStringLiteral("bigint"),   QStringLiteral("smallint"), QStringLiteral("tinyint"),
        QStringLiteral("bit"),     QStringLiteral("decimal"),  QStringLiteral("numeric"),  QStringLiteral("money"),
        QStringLiteral("float"),   QStringLiteral("real"),     QStringLiteral("char"),     QStringLiteral("nchar"),
        QStringLiteral("varchar"), QStringLiteral("nvarchar"), QStringLiteral("datetime"), QStringLiteral("date")};
    if (peek().kind != Tok::Name || !types.contains(peek().text))
      refuse(QStringLiteral("不允许的类型“%1”").arg(peek().text));
    ++pos_;
    // The length is optional. "decimal(18, 2)" and "nvarchar(max)" pass; whether the numbers suit
    // the type is not tested here.
    if (!accept("(")) return;
    if (peek().kind == Tok::Number || isWord("max"))
      ++pos_;
    else
      refuse(QStringLiteral("类型长度应是数字"));
    if (accept(",")) {
      if (peek().kind != Tok::Number) refuse(QStringLiteral("类型精度应是数字"));
      ++pos_;
    }
    expect(")");
  }

  void caseExpression(int depth) {
    if (depth > kMaxNesting) refuse(QStringLiteral("嵌套过深"));
    // With an operand right after case, each when holds a value to compare with it; without one,
    // each when holds a full condition. The two forms cannot be mixed within one case.
    const bool simple = !isWord("when");
    if (simple) expression(depth);
    if (!isWord("when")) refuse(QStringLiteral("case 缺少 when"));
    while (accept("when")) {
      if (simple)
        expression(depth);
      else
        condition(depth);
      expect("then");
      expression(depth);
    }
    if (accept("else")) expression(depth);
    expect("end");
  }

  // Reads comparisons joined by and/or as a flat chain. Parentheses may enclose an operand but not
  // a comparison: in "(a = 1)" the expression expects ")" where it meets "=".
  void condition(int depth) {
    do {
      accept("not");
      expression(depth);
      if (accept("is")) {
        accept("not");
        expect("null");
      } else if (isSymbol("=") || isSymbol("<>") || isSymbol("!=") || isSymbol("<") || isSymbol(">") ||
                 isSymbol("<=") || isSymbol(">=")) {
        ++pos_;
        expression(depth);
      } else {
        refuse(QStringLiteral("条件缺少比较"));
      }
    } while (accept("and") || accept("or"));
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
};

}  // namespace

// Format, sort and editable mark keep the defaults of ColumnItem; a caller that needs them sets
// them on the returned item.
ColumnItem defaultColumn(const char* field, const char* caption, int width, bool visible, bool summed,
                         const char* expression) {
  ColumnItem item;
  item.field = QString::fromLatin1(field);
  item.caption = QString::fromUtf8(caption);
  item.width = width;
  item.visible = visible;
  item.needSum = summed;
  if (expression) item.expression = QString::fromLatin1(expression);
  return item;
}

// Tests the field first and then the expression, and gives the first problem found. The length
// limit counts the text as stored, including surrounding blanks.
QString columnTextProblem(const ColumnItem& item) {
  switch (values::sqlNameProblem(item.field)) {
    case values::SqlNameProblem::None:
      break;
    case values::SqlNameProblem::TooLong:
      return QStringLiteral("列名过长");
    case values::SqlNameProblem::NotAName:
      return QStringLiteral("列名“%1”不是合法的名称").arg(item.field);
    case values::SqlNameProblem::Reserved:
      return QStringLiteral("列名“%1”是保留字").arg(item.field);
  }
  if (item.expression.size() > kMaxExpressionLength) return QStringLiteral("表达式过长");
  // Tested on the whole text because tokenize lets any character from 0x20 up pass inside a
  // literal, unpaired surrogates included.
  if (!QStringView(item.expression).isValidUtf16()) return QStringLiteral("表达式中有不成对的代理字符");
  if (item.expression.trimmed().isEmpty()) return QString();
  try {
    // The constructor already tokenizes and can throw Refused, so it has to stay inside the try
    // together with run.
    ExpressionCheck(item.expression).run();
  } catch (const Refused& refused) {
    return QStringLiteral("表达式“%1”不允许：%2").arg(item.expression, refused.reason);
  }
  return QString();
}

void checkColumnTexts(const ColumnSet& set) {
  // Stops at the first column with a problem, so later ones are not reported until it is
  // corrected.
  for (const ColumnItem& item : set.items) {
    const QString problem = columnTextProblem(item);
    if (!problem.isEmpty())
      throw std::runtime_error(
          QStringLiteral("栏目设置“%1”的栏目“%2”：%3").arg(set.key, item.field, problem).toStdString());
  }
}

}  // namespace host
