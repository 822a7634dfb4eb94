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
    addRange(t, 0x00C0, 0x00DE, 0x00E0, 0x00D7);  // Latin-1 letters, not the multiplication sign
    addRange(t, 0x0391, 0x03A9, 0x03B1, 0x03A2);  // Greek, no capital final sigma exists
    addRange(t, 0x0410, 0x042F, 0x0430);          // Cyrillic basic
    addRange(t, 0x0400, 0x040F, 0x0450);          // Cyrillic with marks
    addRange(t, 0xFF21, 0xFF3A, 0xFF41);          // full-width Latin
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

constexpr QStringView kOperator = u"$ieq$";

struct Operand {
  qsizetype begin = 0;
  qsizetype end = 0;  // one past the last character
  bool literal = false;
};

// The left operand of the operator at `op`, not reaching back before `limit`
// (text before it has been rewritten already). `literal` is the last string
// literal closed before the operator. An empty operand (begin == end) means
// that nothing stands between `limit` and the operator but blanks.
Operand leftOperand(const QString& s, qsizetype op, qsizetype limit, const Operand& literal) {
  qsizetype i = op;
  while (i > limit && s.at(i - 1).isSpace()) --i;
  Operand o;
  o.begin = o.end = i;
  if (i > limit && isQuote(s.at(i - 1))) {
    // The scan that found the operator has seen that literal close here.
    if (literal.end != i || literal.begin < limit)
      throw Error(QStringLiteral("XPath: unterminated string before $ieq$ in \"%1\"").arg(s));
    o.begin = literal.begin;
    o.literal = true;
    return o;
  }
  int depth = 0;
  while (i > limit) {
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

void appendFolded(QString& out, const QString& s, const Operand& o) {
  const QStringView text = QStringView(s).mid(o.begin, o.end - o.begin);
  if (o.literal) {
    out += foldLiteral(text.toString());
    return;
  }
  static const QString tail = [] {
    const FoldTable& t = foldTable();
    return QStringLiteral(",'%1','%2')").arg(t.upper, t.lower);
  }();
  out += u"translate(";
  out += text;
  out += tail;
}

}  // namespace

// One pass from left to right: the text is copied to the result up to each
// operator's left operand, and each operator with its operands is written
// folded, so that the time grows with the length of the text alone.
QString rewriteCaseInsensitiveEquality(const QString& xpath) {
  if (!xpath.contains(kOperator)) return xpath;
  const QString& s = xpath;
  QString out;
  out.reserve(s.size() * 2);
  qsizetype copied = 0;         // s before this is in `out`
  qsizetype lastRightEnd = -1;  // where the previous operator's right operand ended
  Operand literal{-1, -1, true};
  QChar quote;
  qsizetype quoteBegin = 0;
  qsizetype i = 0;
  while (i < s.size()) {
    const QChar c = s.at(i);
    if (!quote.isNull()) {
      if (c == quote) {
        quote = QChar();
        literal = Operand{quoteBegin, i + 1, true};
      }
      ++i;
      continue;
    }
    if (isQuote(c)) {
      quote = c;
      quoteBegin = i;
      ++i;
      continue;
    }
    if (c != u'$' || QStringView(s).mid(i, kOperator.size()) != kOperator) {
      ++i;
      continue;
    }
    const Operand left = leftOperand(s, i, copied, literal);
    const Operand right = rightOperand(s, i + kOperator.size());
    if (left.begin == left.end) {
      // "a $ieq$ b $ieq$ c": the previous right operand, already written
      // folded, is this operator's left operand too.
      if (left.end != lastRightEnd) throw Error(QStringLiteral("XPath: $ieq$ has no left operand in \"%1\"").arg(s));
    } else {
      out += QStringView(s).mid(copied, left.begin - copied);
      appendFolded(out, s, left);
    }
    out += u'=';
    appendFolded(out, s, right);
    copied = lastRightEnd = right.end;
    i = right.end;
  }
  out += QStringView(s).mid(copied);
  return out;
}

}  // namespace xml
