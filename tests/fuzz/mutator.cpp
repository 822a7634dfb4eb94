#include "fuzz.h"

#include <cstdio>

namespace fuzz {

namespace {

const char* const kTokens[] = {"+",        "-",   "*",     "/",    "%",        "(",   ")",     "'",    "''",    "N'",
                               "\"",       ",",   "=",     "<>",   "<",        ">",   " and ", " or ", " not ", "$ieq$",
                               " $ieq$ '", "[",   "]",     "@",    "#",        ";",   "&",     "|",    "<a>",   "</a>",
                               "<!--",     "]]>", "&amp;", "&#0;", "&#xD800;", "=\"", "..",    "*/",   "--"};

const char* const kHugeNumbers[] = {"9999999999999999999",
                                    "-9223372036854775808",
                                    "9223372036854775807",
                                    "2147483648",
                                    "-2147483649",
                                    "1e308",
                                    "-1e309",
                                    "1.7976931348623157e308",
                                    "99999999999999999999999999999999999999",
                                    "0.0000000000000000000001",
                                    "0",
                                    "-0"};

// Characters beyond ASCII, as ranges of code points: digits and letters of
// other scripts (a digit that is not an ASCII digit must not make a number),
// full-width forms of ASCII, CJK, look-alike numbers, combining marks, and
// characters outside the BMP (a surrogate pair in UTF-16).
struct CodeRange {
  char32_t first;
  int count;
};
const CodeRange kBeyondAscii[] = {
    {0xFF10, 10},      // full-width digits
    {0xFF21, 26},      // full-width capitals
    {0xFF41, 26},      // full-width small letters
    {0xFF01, 15},      // full-width ! " # $ % & ' ( ) * + , - . /
    {0xFF1A, 7},       // full-width : ; < = > ? @
    {0x0660, 10},      // Arabic-Indic digits
    {0x0966, 10},      // Devanagari digits
    {0x1D7CE, 50},     // mathematical digits, outside the BMP
    {0x00B2, 2},       // superscript two and three
    {0x2160, 16},      // Roman numerals
    {0x2460, 20},      // circled numbers
    {0x00C0, 64},      // Latin-1 letters
    {0x3041, 86},      // hiragana
    {0x4E00, 0x5200},  // CJK ideographs
    {0x20000, 4096},   // CJK ideographs outside the BMP
    {0x1F600, 80},     // emoji, outside the BMP
    {0x0300, 112},     // combining marks
};
// Spaces and format characters that look like nothing: no-break space,
// ideographic space, zero-width space, line separator, next line,
// byte-order mark, replacement character.
const char16_t kInvisible[] = {0x00A0, 0x3000, 0x200B, 0x2028, 0x0085, 0xFEFF, 0xFFFD};

// Zeros of other scripts, for a digit in another script: full-width,
// Arabic-Indic, Extended Arabic-Indic, Devanagari, mathematical (outside the
// BMP).
const char32_t kOtherZeros[] = {0xFF10, 0x0660, 0x06F0, 0x0966, 0x1D7CE};

// Text repeated by the repetition mutation, with the counts tried: long
// binary chains, deep nesting, long texts.
const int kCounts[] = {2, 10, 100, 1000, 3000, 10000, 20000, 50000, 100000};

}  // namespace

QString Mutator::mutate(const QString& text, const QString& other, const QStringList& words) {
  QString out = text;
  const int rounds = 1 + below(3);
  for (int r = 0; r < rounds; ++r) out = mutateOnce(out, other, words);
  // keep inputs to a size every layer can be asked to handle quickly
  if (out.size() > 400000) out.truncate(400000);
  return out;
}

QString Mutator::beyondAscii() {
  if (below(8) == 0) return QString(QChar(kInvisible[below(std::size(kInvisible))]));
  const CodeRange& range = kBeyondAscii[below(std::size(kBeyondAscii))];
  const char32_t code = range.first + static_cast<char32_t>(below(range.count));
  return QString::fromUcs4(&code, 1);
}

QString Mutator::lookAlike(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
    const char32_t code = kOtherZeros[below(std::size(kOtherZeros))] + (c.unicode() - u'0');
    return QString::fromUcs4(&code, 1);
  }
  return QString(QChar(static_cast<char16_t>(c.unicode() + 0xFEE0)));  // its full-width form
}

QString Mutator::mutateOnce(const QString& text, const QString& other, const QStringList& words) {
  QString s = text;
  const int at = below(static_cast<int>(s.size()) + 1);
  switch (below(13)) {
    case 0: {  // flip a bit of one character's low byte
      if (s.isEmpty()) return s;
      const int i = below(static_cast<int>(s.size()));
      s[i] = QChar(static_cast<char16_t>(s[i].unicode() ^ (1u << below(8))));
      return s;
    }
    case 1:  // operator, parenthesis or quote, or a word of the target's language
      if (!words.isEmpty() && below(2) == 0)
        return s.insert(at, QLatin1Char(' ') + words[below(static_cast<int>(words.size()))] + QLatin1Char(' '));
      return s.insert(at, QString::fromUtf8(kTokens[below(std::size(kTokens))]));
    case 2: {  // remove a stretch
      if (s.isEmpty()) return s;
      return s.remove(at, 1 + below(8));
    }
    case 3: {  // repeat a short stretch many times: long chains
      if (s.isEmpty()) return s;
      const int from = below(static_cast<int>(s.size()));
      // mostly an operator and its operand; now and then a whole clause
      const QString piece = s.mid(from, 1 + (below(4) == 0 ? below(40) : below(6)));
      return s.insert(from, piece.repeated(kCounts[below(std::size(kCounts))]));
    }
    case 4: {  // deep nesting: "(" n times here, ")" n times further on
      const int n = kCounts[below(std::size(kCounts))];
      const int end = at + below(static_cast<int>(s.size()) - at + 1);
      const bool square = below(4) == 0;
      s.insert(end, QString(n, QLatin1Char(square ? ']' : ')')));
      return s.insert(at, QString(n, QLatin1Char(square ? '[' : '(')));
    }
    case 5: {  // a huge number in place of a number, or anywhere
      const QString number = QString::fromLatin1(kHugeNumbers[below(std::size(kHugeNumbers))]);
      for (int i = at; i < s.size(); ++i) {
        if (!s[i].isDigit()) continue;
        int j = i;
        while (j < s.size() && s[j].isDigit()) ++j;
        return s.replace(i, j - i, number);
      }
      return s.insert(at, number);
    }
    case 6:  // NUL
      return s.insert(at, QChar(0));
    case 7: {  // byte-order mark, most often at the start of a value (after a quote)
      const int quote = s.indexOf(QLatin1Char('\''), at);
      const int where = quote >= 0 && below(2) == 0 ? quote + 1 : (below(3) == 0 ? 0 : at);
      return s.insert(where, QChar(0xFEFF));
    }
    case 8:  // a lone surrogate, high or low
      return s.insert(at, QChar(static_cast<char16_t>(below(2) ? 0xD800 + below(0x400) : 0xDC00 + below(0x400))));
    case 9: {  // splice a stretch of the other seed in
      if (other.isEmpty()) return s;
      const int from = below(static_cast<int>(other.size()));
      return s.insert(at, other.mid(from, 1 + below(40)));
    }
    case 11:  // a character beyond ASCII
      return s.insert(at, beyondAscii());
    case 12: {  // a printable ASCII character from here on in a form beyond ASCII that looks like it
      for (int i = at; i < s.size(); ++i)
        if (s[i].unicode() > 0x20 && s[i].unicode() < 0x7F) return s.replace(i, 1, lookAlike(s[i]));
      return s.insert(at, beyondAscii());
    }
    default: {  // a random character, ASCII or not
      static const char16_t odd[] = {0x00A0, 0x3000, 0xFFFD, 0xFFFF, 0x0085, 0x2028, 0x00E9, 0x87BA};
      const QChar c = below(2) ? QChar(static_cast<char16_t>(0x20 + below(0x5F))) : QChar(odd[below(std::size(odd))]);
      return s.insert(at, c);
    }
  }
}

std::string escape(const QString& input) {
  std::string out;
  qsizetype i = 0;
  const qsizetype n = input.size();
  while (i < n) {
    if (out.size() > 4000) {  // enough to see what it was
      out += "...(" + std::to_string(n - i) + " more characters)";
      break;
    }
    // fold a stretch of up to 64 characters repeated at least 8 times
    bool folded = false;
    for (qsizetype len = 1; len <= 64 && i + len * 8 <= n; ++len) {
      const QStringView piece = QStringView(input).mid(i, len);
      qsizetype count = 1;
      while (i + (count + 1) * len <= n && QStringView(input).mid(i + count * len, len) == piece) ++count;
      if (count >= 8) {
        out += "<" + escape(piece.toString()) + ">{x" + std::to_string(count) + "}";
        i += count * len;
        folded = true;
        break;
      }
    }
    if (folded) continue;
    const char16_t c = input[i].unicode();
    if (c == u'\\')
      out += "\\\\";
    else if (c == u'\n')
      out += "\\n";
    else if (c == u'\t')
      out += "\\t";
    else if (c == 0)
      out += "\\0";
    else if (c >= 0x20 && c < 0x7F)
      out += static_cast<char>(c);
    else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
      out += buffer;
    }
    ++i;
  }
  return out;
}

}  // namespace fuzz
