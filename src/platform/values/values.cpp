/*
 * Reads numbers, Booleans and ids out of texts and QVariants, rounds doubles as decimals and
 * matches wildcard patterns. Two number readers share parseC: toNumber accepts a text only as a
 * whole, through numericCore, while val takes the number at its front. Both first rewrite their
 * input into the plain form that std::from_chars reads. A number too small for a double becomes 0
 * in both, but one too large gives nullopt from toNumber and throws from val. Rounding to decimal
 * places goes through roundTo.
 */
#include "platform/values/values.h"

#include "platform/values/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace values {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isExponentMark(QChar c) { return c == u'e' || c == u'E' || c == u'd' || c == u'D'; }

// The two ways of leaving a double's range are kept apart because callers turn Underflow into 0
// but treat Overflow as a failure.
enum class Parse { Ok, Overflow, Underflow };

// Reads a number written in C form ("-12.5e3", no '+') without locale.
Parse parseC(const std::string& text, double& out) {
  double v = 0.0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone when out of range; tell which way.
    const auto e = text.find('e');
    // The sign of the exponent decides: "1e-400" is an underflow, "1e400" an overflow.
    if (e != std::string::npos && e + 1 < text.size() && text[e + 1] == '-') return Parse::Underflow;
    return Parse::Overflow;
  }
  out = v;
  return std::isfinite(v) ? Parse::Ok : Parse::Overflow;
}

// The text of a numeric string in C form, or nullopt when it is not numeric.
std::optional<std::string> numericCore(const QString& text) {
  int i = 0;
  int n = text.size();
  while (i < n && isBlank(text[i])) ++i;
  while (n > i && isBlank(text[n - 1])) --n;
  std::string out;
  // A plus sign is dropped rather than copied, because from_chars does not accept one in front of
  // the number.
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') out.push_back('-');
    ++i;
    while (i < n && isBlank(text[i])) ++i;
  }
  int digits = 0;
  // Whole part: digits, a comma only as the thousands separator: it stands
  // between groups of three digits, after a first group of one to three
  // ("1,234", "12,345,678"). A comma anywhere else ("1,5", "12,34",
  // "1234,567") makes the text no number: read as nothing, "1,5" would be 15.
  int group = 0;         // digits since the last comma
  bool grouped = false;  // whether a comma was read
  // For "1,234" the comma comes after a group of 1 and the text ends with a group of 3, so it
  // passes as 1234. "1234,567" fails at its comma with a group of 4; "12,34" passes its comma and
  // fails after the loop with a last group of 2.
  while (i < n) {
    if (isDigit(text[i])) {
      out.push_back(static_cast<char>(text[i].unicode()));
      ++digits;
      ++group;
      ++i;
    } else if (text[i] == u',') {
      if (grouped ? group != 3 : (group < 1 || group > 3)) return std::nullopt;
      grouped = true;
      group = 0;
      ++i;
    } else {
      break;
    }
  }
  if (grouped && group != 3) return std::nullopt;
  if (i < n && text[i] == u'.') {
    out.push_back('.');
    ++i;
    while (i < n && isDigit(text[i])) {
      out.push_back(static_cast<char>(text[i].unicode()));
      ++digits;
      ++i;
    }
  }
  // Digits on either side of the point count, so ".5" and "5." are numeric and "." alone is not.
  if (digits == 0) return std::nullopt;
  if (i < n && isExponentMark(text[i])) {
    ++i;
    // E and D in either case all become 'e', the only one of these marks that parseC looks for.
    out.push_back('e');
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
      if (text[i] == u'-') out.push_back('-');
      ++i;
    }
    int expDigits = 0;
    while (i < n && isDigit(text[i])) {
      out.push_back(static_cast<char>(text[i].unicode()));
      ++expDigits;
      ++i;
    }
    // An exponent mark without digits makes the whole text not numeric, where val would drop the
    // mark and keep the number before it.
    if (expDigits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  return out;
}

void checkDecimals(int decimals) {
  if (decimals < 0) throw Error(QStringLiteral("Invalid procedure call or argument"));
}

}  // namespace

bool isNumberType(int typeId) {
  switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

std::optional<double> toNumber(const QString& text) {
  const auto core = numericCore(text);
  if (!core) return std::nullopt;
  double v = 0.0;
  // A well-formed text whose number is too large ends as nullopt, so isNumeric is false for
  // "1e400" as well.
  switch (parseC(*core, v)) {
    case Parse::Ok:
      return v == 0.0 ? 0.0 : v;  // no negative zero
    case Parse::Underflow:
      return 0.0;
    case Parse::Overflow:
      break;
  }
  return std::nullopt;
}

bool isNumeric(const QString& text) { return toNumber(text).has_value(); }

bool isNumeric(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  if (isNumberType(value.metaType().id()) || value.metaType().id() == QMetaType::Bool) return true;
  switch (value.metaType().id()) {
    case QMetaType::QString:
      return isNumeric(value.toString());
    case QMetaType::QChar:
      return isNumeric(QString(value.toChar()));
    default:
      return false;
  }
}

double val(const QString& text) {
  std::string out;
  // The state says what may come next. A sign is taken only at the very start or right after an
  // exponent mark, a point only before any other point or exponent, so "1-2" stops at the minus
  // and "1.2.3" at the second point.
  enum { Start, Whole, Fraction, ExpStart, ExpSign, ExpDigits } state = Start;
  std::size_t mantissaEnd = 0;  // length of `out` before an exponent
  for (QChar c : text) {
    // Blanks are skipped even between digits: "1 2" reads as 12.
    if (c == u' ' || c == u'\t' || c == u'\n') continue;
    if (state == Start && (c == u'+' || c == u'-')) {
      if (c == u'-') out.push_back('-');
      state = Whole;
      continue;
    }
    if (isDigit(c)) {
      if (state == Start) state = Whole;
      if (state == ExpStart || state == ExpSign) state = ExpDigits;
      out.push_back(static_cast<char>(c.unicode()));
      continue;
    }
    if (c == u'.' && (state == Start || state == Whole)) {
      out.push_back('.');
      state = Fraction;
      continue;
    }
    if (isExponentMark(c) && (state == Whole || state == Fraction)) {
      mantissaEnd = out.size();
      out.push_back('e');
      state = ExpStart;
      continue;
    }
    if ((c == u'+' || c == u'-') && state == ExpStart) {
      if (c == u'-') out.push_back('-');
      state = ExpSign;
      continue;
    }
    break;
  }
  if (state == ExpStart || state == ExpSign) out.resize(mantissaEnd);  // "1e" reads as 1
  // Keep only what forms a number: at least one digit before any exponent.
  bool anyDigit = false;
  for (char ch : out) {
    if (ch == 'e') break;
    if (ch >= '0' && ch <= '9') anyDigit = true;
  }
  // Texts such as "", "-", "." and ".e5" end here, before parseC could see a form it cannot read.
  if (!anyDigit) return 0.0;
  // Give a bare point a digit on each side (".5", "5.", "5.e2").
  std::string number;
  // "-.5" becomes "-0.5" and "5.e2" becomes "5.0e2".
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (out[k] == '.') {
      if (k == 0 || out[k - 1] == '-') number.push_back('0');
      number.push_back('.');
      if (k + 1 == out.size() || out[k + 1] == 'e') number.push_back('0');
    } else {
      number.push_back(out[k]);
    }
  }
  double v = 0.0;
  switch (parseC(number, v)) {
    case Parse::Ok:
      return v == 0.0 ? 0.0 : v;
    case Parse::Underflow:
      return 0.0;
    case Parse::Overflow:
      break;
  }
  throw Error(QStringLiteral("Overflow"));
}

double readNumber(const QString& text) {
  // toNumber also gives nullopt for a number that is too large; val then reads the same text again
  // and throws Overflow, so "1e400" is reported and not taken for 0.
  if (const std::optional<double> number = toNumber(text)) return *number;
  return val(text);
}

double roundTo(double x, int scale, Rounding mode) {
  if (!std::isfinite(x) || x == 0.0) return x;
  // A whole number shows no decimals to round: it is itself at any scale
  // from 0 on (quantities mostly are whole, and the decimal way is slow).
  if (scale >= 0 && std::trunc(x) == x) return x;
  const detail::Tie tie = mode == Rounding::HalfEven   ? detail::Tie::HalfEven
                          : mode == Rounding::HalfAway ? detail::Tie::HalfAway
                                                       : detail::Tie::TowardZero;
  const double r = detail::toDouble(detail::roundDecimal(detail::shortestDecimal(x), scale, tie));
  return r == 0.0 ? 0.0 : r;  // no negative zero
}

double roundHalfEven(double x, int decimals) {
  // The check stands here because roundTo itself accepts a negative scale and rounds before the
  // point.
  checkDecimals(decimals);
  return roundTo(x, decimals, Rounding::HalfEven);
}

double roundHalfAway(double x, int decimals) {
  checkDecimals(decimals);
  return roundTo(x, decimals, Rounding::HalfAway);
}

double roundStored(double x) { return roundTo(x, kStoredDecimals, Rounding::HalfAway); }

double floorInt(double x) {
  const double f = std::floor(x);
  // std::floor keeps the sign of -0.0; the comparison replaces it with plain zero.
  return f == 0.0 ? 0.0 : f;
}

bool toBool(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  // An empty text or a word is neither literal nor a number and falls through to the exception.
  if (const auto n = toNumber(text)) return *n != 0.0;
  throw Error(QStringLiteral("Type mismatch"));
}

bool toBool(const QVariant& value) {
  if (!value.isValid() || value.isNull()) throw Error(QStringLiteral("Invalid use of Null"));
  if (value.metaType().id() == QMetaType::Bool) return value.toBool();
  if (isNumberType(value.metaType().id())) return value.toDouble() != 0.0;
  if (value.metaType().id() == QMetaType::QString) return toBool(value.toString());
  throw Error(QStringLiteral("Type mismatch"));
}

// `starP` is the place of the last '*' in the pattern and `starT` the place in the text up to
// which it reaches. With "abcabd" and "*abd" the match fails at "c", so the star takes one
// character more at a time until "abd" lines up at index 3.
bool like(const QString& text, const QString& pattern, Qt::CaseSensitivity cs) {
  const QString t = cs == Qt::CaseSensitive ? text : text.toCaseFolded();
  const QString p = cs == Qt::CaseSensitive ? pattern : pattern.toCaseFolded();
  const qsizetype n = t.size();
  const qsizetype m = p.size();
  qsizetype ti = 0, pi = 0;
  qsizetype starP = -1, starT = 0;
  // Greedy match that backtracks only to the last '*': linear in practice,
  // never worse than text length times pattern length.
  while (ti < n) {
    if (pi < m && p[pi] == u'*') {
      starP = pi++;
      starT = ti;
    } else if (pi < m && (p[pi] == u'?' || p[pi] == t[ti])) {
      ++ti;
      ++pi;
    } else if (starP >= 0) {
      // On a mismatch the last star swallows one more character and matching resumes just behind
      // it. Earlier stars need no second try, since the last one can absorb whatever they could.
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < m && p[pi] == u'*') ++pi;
  // Only trailing stars may be left once the text is used up, as they match nothing at all;
  // anything else in the pattern still wants a character.
  return pi == m;
}

QString text(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

std::optional<qlonglong> wholeId(const QString& text) {
  bool ok = false;
  // toLongLong fails on an empty text, on a fraction and on a number outside 64 bits, and `ok` is
  // what tells such a failure from a real 0.
  const qlonglong id = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

std::optional<qlonglong> wholeId(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  return wholeId(value.toString());
}

int wholeNumber(const QString& text) {
  const double n = roundHalfEven(val(text));
  // The range is tested after rounding: 2147483647.4 fits, while 2147483647.5 rounds to 2147483648
  // and throws. The test must come before the cast, because casting a double that does not fit an
  // int is undefined behaviour.
  if (!(n >= double(std::numeric_limits<int>::min()) && n <= double(std::numeric_limits<int>::max())))
    throw Error(QStringLiteral("Overflow"));
  return static_cast<int>(n);
}

}  // namespace values
