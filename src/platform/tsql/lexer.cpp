/*
 * Cuts a T-SQL text into tokens in one pass from left to right and closes the list with an End
 * token. run() alternates between skipping blanks and comments and letting lexOne() read one
 * token. The helpers share the cursor i_, the line counter and the line start, so code that steps
 * over a line break must call newline() first, or later positions come out wrong. Quotes are
 * removed and some operator spellings folded here, so a reader of the tokens meets one form. Text
 * that cannot be cut ends in db::Error.
 */
#include "platform/tsql/lexer.h"

#include "platform/dbcore/types.h"
#include "platform/values/text.h"

namespace tsql {

QString positionText(const Token& token) {
  return QStringLiteral("line %1, column %2").arg(token.line).arg(token.column);
}

namespace {

// Numbers are written in ASCII digits only. A digit of another script is no
// number (a name may hold one after its first letter, as T-SQL allows), so
// every branch that starts on a digit consumes the digit it started on.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiHexDigit(QChar c) {
  return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// '#' may start a name, which makes #t one identifier. '@' and '$' only continue one; lexOne()
// reads a leading '@' as a variable.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#'); }
bool isIdentPart(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('@') ||
         c == QLatin1Char('$');
}

class Lexer {
 public:
  explicit Lexer(const QString& text) : s_(text), n_(int(text.size())) {}

  // The start is recorded after blanks are skipped and the end after lexOne() has moved i_, so pos
  // to end covers the token's source with its quotes. Even an empty text gives one token, End.
  std::vector<Token> run() {
    std::vector<Token> out;
    while (true) {
      skipBlanksAndComments();
      Token t;
      t.pos = i_;
      t.line = line_;
      t.column = i_ - lineStart_ + 1;
      if (i_ >= n_) {
        t.kind = TokenKind::End;
        t.end = i_;
        out.push_back(t);
        return out;
      }
      lexOne(t);
      t.end = i_;
      out.push_back(std::move(t));
    }
  }

 private:
  // Counts line and column again from the start of the text, because line_ and lineStart_ may be
  // far past `at`: an unclosed literal is noticed only at the end of the text.
  [[noreturn]] void fail(const QString& what, int at) {
    int line = 1, col = 1;
    for (int k = 0; k < at && k < n_; ++k) {
      if (s_[k] == QLatin1Char('\n')) {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    throw db::Error(QStringLiteral("%1 at line %2, column %3").arg(what).arg(line).arg(col), s_);
  }

  // The character at `at` for a message: itself in quotes where it shows,
  // with its code beyond ASCII; a surrogate pair as the one character it is.
  QString characterName(int at) const {
    const QChar c = s_[at];
    if (c.unicode() > 0x20 && c.unicode() < 0x7F) return QStringLiteral("'%1'").arg(c);
    // A lone half of a pair cannot be combined or shown, so it is reported by its code only.
    const bool pair = c.isHighSurrogate() && at + 1 < n_ && s_[at + 1].isLowSurrogate();
    const QString code = values::characterCode(s_, at);
    if (c.isSurrogate() && !pair) return code + QStringLiteral(" (half of a surrogate pair)");
    switch (QChar::category(pair ? QChar::surrogateToUcs4(c, s_[at + 1]) : char32_t(c.unicode()))) {
      case QChar::Mark_NonSpacing:
      case QChar::Mark_SpacingCombining:
      case QChar::Mark_Enclosing:
      case QChar::Separator_Space:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Other_PrivateUse:
      case QChar::Other_NotAssigned:
        return code;  // nothing to see, or it would join the quote
      default:
        return QStringLiteral("'%1' (%2)").arg(s_.mid(at, pair ? 2 : 1), code);
    }
  }

  // Must run while i_ still stands on the '\n', since the next line starts at i_ + 1. With
  // lineStart_ 10, a token at offset 14 gets column 5.
  void newline() {
    ++line_;
    lineStart_ = i_ + 1;
  }

  // A "--" comment stops in front of its line break, so the next round of the loop counts that
  // line.
  void skipBlanksAndComments() {
    while (i_ < n_) {
      const QChar c = s_[i_];
      if (c == QLatin1Char('\n')) {
        newline();
        ++i_;
      } else if (c.isSpace()) {
        ++i_;
      } else if (c == QLatin1Char('-') && i_ + 1 < n_ && s_[i_ + 1] == QLatin1Char('-')) {
        while (i_ < n_ && s_[i_] != QLatin1Char('\n')) ++i_;
      } else if (c == QLatin1Char('/') && i_ + 1 < n_ && s_[i_ + 1] == QLatin1Char('*')) {
        const int start = i_;
        int depth = 0;
        while (true) {
          if (i_ >= n_) fail(QStringLiteral("Unterminated comment"), start);
          if (s_[i_] == QLatin1Char('/') && i_ + 1 < n_ && s_[i_ + 1] == QLatin1Char('*')) {
            ++depth;
            i_ += 2;
          } else if (s_[i_] == QLatin1Char('*') && i_ + 1 < n_ && s_[i_ + 1] == QLatin1Char('/')) {
            --depth;
            i_ += 2;
            if (depth == 0) break;
          } else {
            if (s_[i_] == QLatin1Char('\n')) newline();
            ++i_;
          }
        }
      } else {
        break;
      }
    }
  }

  // Expects i_ just past the opening quote and leaves it past the closing one. A doubled closing
  // character stands for one of itself: 'it''s' gives it's, and [a]]b] gives a]b.
  QString quoted(QChar close, int start, const QString& what) {
    QString value;
    while (true) {
      if (i_ >= n_) fail(QStringLiteral("Unterminated %1").arg(what), start);
      const QChar c = s_[i_];
      if (c == close) {
        if (i_ + 1 < n_ && s_[i_ + 1] == close) {
          value += close;
          i_ += 2;
          continue;
        }
        ++i_;
        return value;
      }
      if (c == QLatin1Char('\n')) newline();
      value += c;
      ++i_;
    }
  }

  // After '>' '<' '!': a following '=' (possibly after blanks) joins it.
  bool joinEquals() {
    // Looks ahead with k so that i_ stays put when no '=' follows. Line breaks are not crossed, so
    // line_ needs no update.
    int k = i_;
    while (k < n_ && (s_[k] == QLatin1Char(' ') || s_[k] == QLatin1Char('\t'))) ++k;
    if (k < n_ && s_[k] == QLatin1Char('=')) {
      i_ = k + 1;
      return true;
    }
    return false;
  }

  // A token quoted by its first `opening` characters and `close`: its kind
  // and the text between.
  void quotedToken(Token& t, int opening, TokenKind kind, QChar close, const QString& what) {
    const int start = i_;
    i_ += opening;
    t.kind = kind;
    t.text = quoted(close, start, what);
  }

  void lexOne(Token& t) {
    // The order of the tests matters: N'...' comes before names, or N would become an identifier,
    // and 0x before numbers, or 0x1F would split into the integer 0 and the name x1F.
    const int start = i_;
    const QChar c = s_[i_];
    // N'...'
    if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i_ + 1 < n_ && s_[i_ + 1] == QLatin1Char('\''))
      return quotedToken(t, 2, TokenKind::NString, QLatin1Char('\''), QStringLiteral("string literal"));
    if (c == QLatin1Char('\''))
      return quotedToken(t, 1, TokenKind::String, QLatin1Char('\''), QStringLiteral("string literal"));
    if (c == QLatin1Char('['))
      return quotedToken(t, 1, TokenKind::QuotedIdentifier, QLatin1Char(']'), QStringLiteral("bracketed name"));
    if (c == QLatin1Char('"'))
      return quotedToken(t, 1, TokenKind::QuotedIdentifier, QLatin1Char('"'), QStringLiteral("quoted name"));
    if (c == QLatin1Char('@')) {
      ++i_;
      while (i_ < n_ && isIdentPart(s_[i_])) ++i_;
      // '@' is itself a name part, so @@rowcount passes as one variable token.
      if (i_ == start + 1) fail(QStringLiteral("Variable name expected after '@'"), start);
      t.kind = TokenKind::Variable;
      t.text = s_.mid(start, i_ - start);
      return;
    }
    if (c == QLatin1Char('0') && i_ + 1 < n_ && (s_[i_ + 1] == QLatin1Char('x') || s_[i_ + 1] == QLatin1Char('X'))) {
      i_ += 2;
      while (i_ < n_ && isAsciiHexDigit(s_[i_])) ++i_;
      t.kind = TokenKind::Binary;
      t.text = s_.mid(start + 2, i_ - start - 2);
      return;
    }
    if (isAsciiDigit(c) || (c == QLatin1Char('.') && i_ + 1 < n_ && isAsciiDigit(s_[i_ + 1]))) {
      // Each flag lets its part occur once and then decides the kind. 1.5.2 stops after 1.5, and
      // 1e5.2 stops after 1e5.
      bool dot = false, exp = false;
      while (i_ < n_) {
        const QChar d = s_[i_];
        if (isAsciiDigit(d)) {
          ++i_;
        } else if (d == QLatin1Char('.') && !dot && !exp) {
          dot = true;
          ++i_;
        } else if ((d == QLatin1Char('e') || d == QLatin1Char('E')) && !exp) {
          // An 'e' belongs to the number only when a digit follows, directly or after a sign: 1e-3
          // is one Float, while 1em gives the Integer 1 and leaves em to be read as a name.
          int k = i_ + 1;
          if (k < n_ && (s_[k] == QLatin1Char('+') || s_[k] == QLatin1Char('-'))) ++k;
          if (k < n_ && isAsciiDigit(s_[k])) {
            exp = true;
            i_ = k;
          } else {
            break;
          }
        } else {
          break;
        }
      }
      t.kind = exp ? TokenKind::Float : (dot ? TokenKind::Decimal : TokenKind::Integer);
      t.text = s_.mid(start, i_ - start);
      return;
    }
    if (isIdentStart(c)) {
      ++i_;
      while (i_ < n_ && isIdentPart(s_[i_])) ++i_;
      t.kind = TokenKind::Identifier;
      t.text = s_.mid(start, i_ - start);
      return;
    }
    t.kind = TokenKind::Operator;
    ++i_;
    switch (c.unicode()) {
      case '(':
      case ')':
      case ',':
      case '.':
      case ';':
      case '=':
      case '+':
      case '-':
      case '*':
      case '/':
      case '%':
      case '&':
      case '|':
      case '^':
      case '~':
        t.text = QString(c);
        return;
      case '?':
        t.kind = TokenKind::Parameter;
        t.text = QStringLiteral("?");
        return;
      case '<':
        if (i_ < n_ && s_[i_] == QLatin1Char('>')) {
          ++i_;
          t.text = QStringLiteral("<>");
        } else if (joinEquals()) {
          t.text = QStringLiteral("<=");
        } else {
          t.text = QStringLiteral("<");
        }
        return;
      case '>':
        t.text = joinEquals() ? QStringLiteral(">=") : QStringLiteral(">");
        return;
      case '!':
        // Operators spelled with '!' become their plain equivalents, so the parser's comparison
        // test needs no extra spellings.
        if (joinEquals()) {
          t.text = QStringLiteral("<>");
        } else if (i_ < n_ && s_[i_] == QLatin1Char('<')) {
          ++i_;
          t.text = QStringLiteral(">=");
        } else if (i_ < n_ && s_[i_] == QLatin1Char('>')) {
          ++i_;
          t.text = QStringLiteral("<=");
        } else {
          fail(QStringLiteral("Unexpected character '!'"), start);
        }
        return;
      default:
        fail(QStringLiteral("Unexpected character %1").arg(characterName(start)), start);
    }
  }

  // A reference, not a copy: the text must outlive the Lexer, which tokenize() ensures by using it
  // within one expression.
  const QString& s_;
  const int n_;
  int i_ = 0;
  int line_ = 1;
  int lineStart_ = 0;
};

}  // namespace

std::vector<Token> tokenize(const QString& text) { return Lexer(text).run(); }

}  // namespace tsql
