#include "platform/xml/xpath_rewrite.h"

#include "platform/xml/dom.h"

namespace xml {
namespace {

struct FoldTable {
  QString upper;
  QString lower;
};

void addRange(FoldTable& t, char16_t upperFirst, char16_t upperLast, char16_t lowerFirst, char16_t skip = 0) {
  for (char16_t c = upperFirst; c <= upperLast; ++c) {
    if (c == skip) continue;
    t.upper.append(QChar(c));
    t.lower.append(QChar(char16_t(lowerFirst + (c - upperFirst))));
  }
}

const FoldTable& foldTable() {
  static const FoldTable table = [] {
    FoldTable t;
    addRange(t, u'A', u'Z', u'a');
    addRange(t, 0x00C0, 0x00DE, 0x00E0, 0x00D7);   // Latin-1 letters, not the multiplication sign
    addRange(t, 0x0391, 0x03A9, 0x03B1, 0x03A2);   // Greek, no capital final sigma exists
    addRange(t, 0x0410, 0x042F, 0x0430);           // Cyrillic basic
    addRange(t, 0x0400, 0x040F, 0x0450);           // Cyrillic with marks
    addRange(t, 0xFF21, 0xFF3A, 0xFF41);           // full-width Latin
    return t;
  }();
  return table;
}

QString foldLiteral(const QString& literal) {
  const FoldTable& t = foldTable();
  QString out = literal;
  for (QChar& c : out) {
    const qsizetype i = t.upper.indexOf(c);
    if (i >= 0) c = t.lower.at(i);
  }
  return out;
}

bool isQuote(QChar c) { return c == u'\'' || c == u'"'; }

bool isOperandChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u':' || c == u'@' || c == u'/' || c == u'*' ||
         c == u'-';
}

// Position of "$ieq$" outside string literals, from `from`; -1 when none.
qsizetype findOperator(const QString& s, qsizetype from) {
  QChar quote;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (isQuote(c)) {
      quote = c;
      continue;
    }
    if (i >= from && s.mid(i, 5) == u"$ieq$") return i;
  }
  return -1;
}

struct Operand {
  qsizetype begin = 0;
  qsizetype end = 0;   // one past the last character
  bool literal = false;
};

Operand leftOperand(const QString& s, qsizetype op) {
  qsizetype i = op;
  while (i > 0 && s.at(i - 1).isSpace()) --i;
  Operand o;
  o.end = i;
  if (i > 0 && isQuote(s.at(i - 1))) {
    const QChar q = s.at(i - 1);
    const qsizetype open = s.lastIndexOf(q, i - 2);
    if (open < 0) throw Error(QStringLiteral("XPath: unterminated string before $ieq$ in \"%1\"").arg(s));
    o.begin = open;
    o.literal = true;
    return o;
  }
  int depth = 0;
  while (i > 0) {
    const QChar c = s.at(i - 1);
    if (c == u']' || c == u')') {
      ++depth;
    } else if (c == u'[' || c == u'(') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && !isOperandChar(c)) {
      break;
    }
    --i;
  }
  o.begin = i;
  if (o.begin == o.end) throw Error(QStringLiteral("XPath: $ieq$ has no left operand in \"%1\"").arg(s));
  return o;
}

Operand rightOperand(const QString& s, qsizetype afterOp) {
  qsizetype i = afterOp;
  while (i < s.size() && s.at(i).isSpace()) ++i;
  Operand o;
  o.begin = i;
  if (i < s.size() && isQuote(s.at(i))) {
    const qsizetype close = s.indexOf(s.at(i), i + 1);
    if (close < 0) throw Error(QStringLiteral("XPath: unterminated string after $ieq$ in \"%1\"").arg(s));
    o.end = close + 1;
    o.literal = true;
    return o;
  }
  int depth = 0;
  while (i < s.size()) {
    const QChar c = s.at(i);
    if (c == u'[' || c == u'(') {
      ++depth;
    } else if (c == u']' || c == u')') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && !isOperandChar(c)) {
      break;
    }
    ++i;
  }
  o.end = i;
  if (o.begin == o.end) throw Error(QStringLiteral("XPath: $ieq$ has no right operand in \"%1\"").arg(s));
  return o;
}

QString folded(const QString& s, const Operand& o) {
  const QString text = s.mid(o.begin, o.end - o.begin);
  if (o.literal) return foldLiteral(text);
  const FoldTable& t = foldTable();
  return QStringLiteral("translate(%1,'%2','%3')").arg(text, t.upper, t.lower);
}

}  // namespace

QString rewriteCaseInsensitiveEquality(const QString& xpath) {
  if (!xpath.contains(u"$ieq$")) return xpath;
  QString s = xpath;
  qsizetype from = 0;
  for (;;) {
    const qsizetype op = findOperator(s, from);
    if (op < 0) break;
    const Operand left = leftOperand(s, op);
    const Operand right = rightOperand(s, op + 5);
    const QString replacement = folded(s, left) + u'=' + folded(s, right);
    s.replace(left.begin, right.end - left.begin, replacement);
    from = left.begin + replacement.size();
  }
  return s;
}

}  // namespace xml
