/*
 * Applies T-SQL's value rules to a tagged Value that is null, integer, real, text or blob:
 * conversions, date arithmetic, operators, LIKE matching and string helpers. Numeric text goes
 * through two strict parsers, one for integers and one for decimals, and the arithmetic operators
 * bring their operands to numbers with toNumber before they calculate. Dates pass through the DT
 * struct: text, or a count of days since 1 January 1900, is split into fields, worked on, and
 * written back as sortable canonical text or in a numbered style. Conversions hand a null back as
 * null, and input that cannot be converted throws SqlError. Only constant tables and compiled
 * patterns outlive a call, so the functions need no particular order.
 */
#include "platform/tsql/values.h"

#include "platform/values/account_text.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace tsql::value {

// ---------------------------------------------------------------------------
// Collation

int collateCompare(const QString& a, const QString& b) { return values::compareAccountText(a, b); }

int collateCompare(const char* a, int na, const char* b, int nb) {
  return values::compareAccountTextUtf8(a, na, b, nb);
}

// ---------------------------------------------------------------------------
// Numbers

namespace {

QString trimmed(const QString& s) { return s.trimmed(); }

// Being noreturn, this can end a function such as numberFromText without a return value after it.
[[noreturn]] void conversionFailed(const QString& text, const QString& type) {
  throw SqlError(
      QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.").arg(text, type));
}

// Accepts an optional sign and ASCII digits, nothing else; the caller trims first. It also returns
// false when the digits overflow 64 bits, which numberFromText uses to fall back to a real.
bool parseIntegerText(const QString& t, long long& out) {
  if (t.isEmpty()) return false;
  int k = 0;
  if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) k = 1;
  // A sign with no digits after it is not a number.
  if (k == t.size()) return false;
  // The characters are checked here because toLongLong by itself tolerates surrounding whitespace.
  for (int j = k; j < t.size(); ++j)
    if (t[j] < QLatin1Char('0') || t[j] > QLatin1Char('9')) return false;
  bool ok = false;
  out = t.toLongLong(&ok);
  return ok;
}

// [sign] digits [. digits] [e [sign] digits]; at least one digit.
bool parseDecimalText(const QString& t, bool allowExponent, double& out) {
  int k = 0;
  const int n = int(t.size());
  if (k < n && (t[k] == QLatin1Char('+') || t[k] == QLatin1Char('-'))) ++k;
  // Counts the digits on both sides of the point together, so "5." and ".5" pass while "." and "+"
  // fail.
  int digits = 0;
  while (k < n && t[k].isDigit() && t[k].unicode() < 128) {
    ++k;
    ++digits;
  }
  if (k < n && t[k] == QLatin1Char('.')) {
    ++k;
    while (k < n && t[k].isDigit() && t[k].unicode() < 128) {
      ++k;
      ++digits;
    }
  }
  if (digits == 0) return false;
  // When exponents are not allowed, the "e" stays unread and the end-of-text test below refuses
  // the text.
  if (k < n && allowExponent && (t[k] == QLatin1Char('e') || t[k] == QLatin1Char('E'))) {
    ++k;
    if (k < n && (t[k] == QLatin1Char('+') || t[k] == QLatin1Char('-'))) ++k;
    int ed = 0;
    while (k < n && t[k].isDigit() && t[k].unicode() < 128) {
      ++k;
      ++ed;
    }
    // An exponent mark needs a digit of its own: "1e" and "1e+" are refused.
    if (ed == 0) return false;
  }
  if (k != n) return false;
  const QByteArray latin = t.toLatin1();
  out = std::strtod(latin.constData(), nullptr);
  // A text with the right form can still be too large for a double: "1e999" becomes infinity and
  // is refused.
  return std::isfinite(out);
}

// Reads the bytes with the most significant first, so 0x0102 gives 1 * 256 + 2 = 258. A blob
// longer than eight bytes counts only by its last eight, and an empty one gives 0.
long long blobToInteger(const QByteArray& b) {
  unsigned long long v = 0;
  const int n = int(b.size());
  // The shifting is done on an unsigned value, and each byte is made unsigned too, since a plain
  // char of 0x80 or more could be negative and would set the higher bits.
  for (int k = std::max(0, n - 8); k < n; ++k) v = (v << 8) | static_cast<unsigned char>(b[k]);
  return static_cast<long long>(v);
}

// Writes exactly `scale` decimals; a negative scale counts as 0. The value is rounded before
// printing so that ties go away from zero, as in the numeric conversions.
QString formatFixed(double v, int scale) {
  if (scale < 0) scale = 0;
  const double r = ::values::roundTo(v, scale, ::values::Rounding::HalfAway);
  QString s = QString::number(r, 'f', scale);
  // A small negative number can round to zero and keep its sign: -0.004 at scale 2 prints as
  // "-0.00". The sign is dropped when no digit other than 0 is left, giving "0.00".
  if (s.startsWith(QLatin1Char('-'))) {
    bool allZero = true;
    for (QChar c : s)
      if (c.isDigit() && c != QLatin1Char('0')) allZero = false;
    if (allZero) s.remove(0, 1);
  }
  return s;
}

// Used for reals whose source type asks for no special format. The text is the shortest that reads
// back as the same double.
QString formatShortest(double v) {
  // Whole numbers are printed as integers because the shortest form may be an exponent: 1000000
  // would come out as "1e+06". The limit keeps the cast well inside the 64-bit range.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<long long>(v));
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return QString::fromLatin1(buf, int(res.ptr - buf));
}

// SQL Server's float to text, style 0: at most 6 significant digits.
QString formatFloat(double v, int style) {
  // Styles 1 and 2 force the exponent form, with 8 and 16 significant digits. For example, 1234567
  // in style 0 is first "1.23457e+06" and leaves as "1.23457e+006".
  char buf[64];
  if (style == 1)
    std::snprintf(buf, sizeof buf, "%.7e", v);
  else if (style == 2)
    std::snprintf(buf, sizeof buf, "%.15e", v);
  else
    std::snprintf(buf, sizeof buf, "%.6g", v);
  QString s = QString::fromLatin1(buf);
  // exponent with three digits: 1e+06 -> 1e+006
  static const QRegularExpression exp(QStringLiteral("e([+-])(\\d+)$"));
  const auto m = exp.match(s);
  if (m.hasMatch()) {
    QString digits = m.captured(2);
    while (digits.size() < 3) digits.prepend(QLatin1Char('0'));
    s = s.left(m.capturedStart()) + QLatin1Char('e') + m.captured(1) + digits;
  }
  return s;
}

// Style 2 gives four decimals without commas. Other styles give two decimals, and style 1 adds
// commas between thousands.
QString formatMoney(double v, int style) {
  if (style == 2) return formatFixed(v, 4);
  QString s = formatFixed(v, 2);
  if (style == 1) {
    // The sign is set aside while commas go in; otherwise "-123.45" would become "-,123.45".
    const bool neg = s.startsWith(QLatin1Char('-'));
    if (neg) s.remove(0, 1);
    int dot = int(s.indexOf(QLatin1Char('.')));
    // Works leftwards from the point so that an insertion does not move the positions still to
    // come. In "1234567.89" the point is at 7, so commas go in at 4 and then at 1, giving
    // "1,234,567.89".
    for (int k = dot - 3; k > 0; k -= 3) s.insert(k, QLatin1Char(','));
    if (neg) s.prepend(QLatin1Char('-'));
  }
  return s;
}

}  // namespace

double roundHalfAway(double v, int scale) { return ::values::roundTo(v, scale, ::values::Rounding::HalfAway); }

double truncateTo(double v, int scale) { return ::values::roundTo(v, scale, ::values::Rounding::TowardZero); }

// Blank text is 0. The integer reading is tried first because it is exact; decimals, exponents and
// integers too long for 64 bits become reals. The error quotes the text as given, before trimming.
Value numberFromText(const QString& text, const char* targetType) {
  const QString t = trimmed(text);
  if (t.isEmpty()) return Value::integer(0);
  long long i = 0;
  if (parseIntegerText(t, i)) return Value::integer(i);
  double d = 0;
  if (parseDecimalText(t, true, d)) return Value::real(d);
  conversionFailed(text, QLatin1String(targetType));
}

// Brings an operand to an integer or a real; only null stays as it is. `targetType` serves the
// error message alone and does not affect the result.
Value toNumber(const Value& v, const char* targetType) {
  switch (v.kind) {
    case Value::Kind::Null:
    case Value::Kind::Int:
    case Value::Kind::Real:
      return v;
    case Value::Kind::Text:
      return numberFromText(v.s, targetType);
    case Value::Kind::Blob:
      return Value::integer(blobToInteger(v.b));
  }
  return v;
}

// Converts to the integer type named by `typeName` and checks its range. Reals lose their fraction
// towards zero, so 2.9 gives 2 and -2.9 gives -2, but text must be a plain integer: "12.5" throws.
Value toInt(const Value& v, const QString& typeName) {
  long long x = 0;
  switch (v.kind) {
    case Value::Kind::Null:
      return v;
    case Value::Kind::Int:
      x = v.i;
      break;
    case Value::Kind::Real:
      // The bound lies just under 2^63, about 9.223e18, since casting a double outside the 64-bit
      // range is undefined. NaN and infinity are stopped here as well.
      if (!std::isfinite(v.r) || std::fabs(v.r) >= 9.2e18)
        throw SqlError(
            QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(typeName));
      x = static_cast<long long>(std::trunc(v.r));
      break;
    case Value::Kind::Text: {
      const QString t = trimmed(v.s);
      if (t.isEmpty()) return Value::integer(0);
      if (!parseIntegerText(t, x)) conversionFailed(v.s, typeName);
      break;
    }
    case Value::Kind::Blob:
      x = blobToInteger(v.b);
      break;
  }
  // The int range holds for a type name that matches none of the tests below. The comparison is
  // case-sensitive, so callers pass lower-case names.
  long long lo = INT_MIN, hi = INT_MAX;
  if (typeName == QLatin1String("bigint")) {
    lo = LLONG_MIN;
    hi = LLONG_MAX;
  } else if (typeName == QLatin1String("smallint")) {
    lo = -32768;
    hi = 32767;
  } else if (typeName == QLatin1String("tinyint")) {
    lo = 0;
    hi = 255;
  }
  if (x < lo || x > hi)
    throw SqlError(QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(typeName));
  return Value::integer(x);
}

// Anything other than zero is 1, fractions included: 0.5 and "0.5" both give 1. Text may also be
// "true" or "false" in any case, and blank text is 0.
Value toBit(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      return v;
    case Value::Kind::Int:
      return Value::integer(v.i != 0 ? 1 : 0);
    case Value::Kind::Real:
      return Value::integer(v.r != 0 ? 1 : 0);
    case Value::Kind::Text: {
      const QString t = trimmed(v.s);
      if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Value::integer(1);
      if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Value::integer(0);
      if (t.isEmpty()) return Value::integer(0);
      double d = 0;
      if (!parseDecimalText(t, true, d)) conversionFailed(v.s, QStringLiteral("bit"));
      return Value::integer(d != 0 ? 1 : 0);
    }
    case Value::Kind::Blob:
      return Value::integer(blobToInteger(v.b) != 0 ? 1 : 0);
  }
  return v;
}

// Converts to numeric(precision, scale), which leaves precision - scale digits before the point.
// Blank text throws here, whereas toInt, toFloat and toMoney read it as zero.
Value toDecimal(const Value& v, int precision, int scale) {
  double d = 0;
  switch (v.kind) {
    case Value::Kind::Null:
      return v;
    case Value::Kind::Int:
      d = double(v.i);
      break;
    case Value::Kind::Real:
      d = v.r;
      break;
    case Value::Kind::Text: {
      const QString t = trimmed(v.s);
      // Plain decimals are tried first, then the form with an exponent; the text is refused only
      // when both fail.
      if (!parseDecimalText(t, false, d)) {
        double e = 0;
        if (!parseDecimalText(t, true, e))
          throw SqlError(QStringLiteral("Error converting data type varchar to numeric."));
        d = e;
      }
      break;
    }
    case Value::Kind::Blob:
      d = double(blobToInteger(v.b));
      break;
  }
  // An integer needs no rounding, so it is range-checked and returned as an integer. For
  // numeric(5,2) the limit is 10^3: 999 passes and 1000 throws. toText adds the missing decimals
  // later from the source scale.
  if (v.kind == Value::Kind::Int && scale >= 0) {
    const double limit = std::pow(10.0, precision - scale);
    if (std::fabs(d) >= limit)
      throw SqlError(QStringLiteral("Arithmetic overflow error converting int to data type numeric."));
    return v;
  }
  if (!std::isfinite(d))
    throw SqlError(QStringLiteral("Arithmetic overflow error converting float to data type numeric."));
  const double r = roundHalfAway(d, scale);
  // The range is tested after rounding because rounding can add a digit: for numeric(5,2), 999.996
  // becomes 1000.00 and overflows.
  if (std::fabs(r) >= std::pow(10.0, precision - scale))
    throw SqlError(QStringLiteral("Arithmetic overflow error converting numeric to data type numeric."));
  // With scale 0 the result is whole and is returned as an integer, so 12.5 gives the integer 13.
  // Magnitudes near the 64-bit limit stay real to keep the cast in range.
  if (scale == 0 && std::fabs(r) < 9e18) return Value::integer(static_cast<long long>(r));
  return Value::real(r);
}

// Money is held as a real rounded to four decimals.
Value toMoney(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      return v;
    case Value::Kind::Blob:
      // The bytes of a money value count ten-thousandths, so a blob holding 10000 is 1.0.
      return Value::real(double(blobToInteger(v.b)) / 10000.0);
    case Value::Kind::Text: {
      QString t = trimmed(v.s);
      // One leading dollar sign and all commas are dropped, so "$1,234.50" reads as 1234.5. A
      // dollar sign after a minus stays and makes the text invalid, while "$" alone ends up empty
      // and gives 0.
      if (t.startsWith(QLatin1Char('$'))) t.remove(0, 1);
      t.remove(QLatin1Char(','));
      if (t.isEmpty()) return Value::real(0);
      double d = 0;
      if (!parseDecimalText(t, false, d))
        throw SqlError(QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
      return Value::real(roundHalfAway(d, 4));
    }
    case Value::Kind::Int:
      return Value::real(double(v.i));
    case Value::Kind::Real:
      return Value::real(roundHalfAway(v.r, 4));
  }
  return v;
}

// Widens to a real. Blank text is 0, and text may carry an exponent.
Value toFloat(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      return v;
    case Value::Kind::Int:
      return Value::real(double(v.i));
    case Value::Kind::Real:
      return v;
    case Value::Kind::Text: {
      const QString t = trimmed(v.s);
      if (t.isEmpty()) return Value::real(0);
      double d = 0;
      if (!parseDecimalText(t, true, d)) throw SqlError(QStringLiteral("Error converting data type varchar to float."));
      return Value::real(d);
    }
    case Value::Kind::Blob:
      return Value::real(double(blobToInteger(v.b)));
  }
  return v;
}

// ---------------------------------------------------------------------------
// Dates

namespace {

// A date and time split into fields. The defaults are midnight on 1 January 1900, the date that
// blank text and a time alone stand for.
struct DT {
  int y = 1900, mo = 1, d = 1, h = 0, mi = 0, s = 0, ms = 0;
};

// Indexed by month - 1, so the month must already lie between 1 and 12.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// QDate rejects days that do not exist, such as 30 February; the year limits are those of
// datetime.
bool validDT(const DT& t) {
  return QDate(t.y, t.mo, t.d).isValid() && t.y >= 1753 && t.y <= 9999 && t.h >= 0 && t.h < 24 && t.mi >= 0 &&
         t.mi < 60 && t.s >= 0 && t.s < 60 && t.ms >= 0 && t.ms < 1000;
}

// Date text by the system's one date reader. SQL Server's own rules on top:
// an empty text is 1 January 1900, so is the date of a time alone, the
// dmy styles read d/m/y, and a datetime lies between 1753 and 9999.
bool parseDT(const QString& raw, int style, DT& t) {
  // Starting from the defaults lets a time without a date keep 1 January 1900. On failure `t` may
  // be partly filled, so callers must not use it.
  t = DT();
  if (raw.trimmed().isEmpty()) return true;
  const bool dayFirst = style == 3 || style == 103 || style == 4 || style == 104 || style == 5 || style == 105;
  const std::optional<::values::DateText> d =
      ::values::parseDateText(raw, dayFirst ? ::values::DayOrder::DayFirst : ::values::DayOrder::MonthFirst);
  if (!d) return false;
  if (d->hasDate) {
    t.y = d->year;
    t.mo = d->month;
    t.d = d->day;
  }
  t.h = d->hour;
  t.mi = d->minute;
  t.s = d->second;
  t.ms = d->msec;
  // The reader may accept years outside the datetime range, so its result is checked again here.
  return validDT(t);
}

// "yyyy-MM-dd HH:mm:ss", with ".zzz" when there are milliseconds: the form the
// SQLite driver writes dates in, so that dates compare as text.
QString canonical(const DT& t) {
  // Fixed widths with the largest unit first make text order equal time order. Leaving out zero
  // milliseconds keeps this true, because the shorter text is a prefix of the longer one and sorts
  // before it.
  char buf[40];
  if (t.ms)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.y, t.mo, t.d, t.h, t.mi, t.s, t.ms);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.y, t.mo, t.d, t.h, t.mi, t.s);
  return QString::fromLatin1(buf);
}

QString withMilliseconds(const DT& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.y, t.mo, t.d, t.h, t.mi, t.s, t.ms);
  return QString::fromLatin1(buf);
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Renders a date in a CONVERT style. Styles with a layout of their own are handled by the first
// switch; the short date styles come in pairs that differ by 100 and share the second one.
QString formatDT(const DT& t, int style) {
  char buf[64];
  const bool century = style >= 100;
  const int base = style % 100;
  // Applies to the paired styles only: 5 March 2024 is "03/05/24" in style 1 and "03/05/2024" in
  // style 101. The layouts in the first switch choose their year width themselves.
  const QString yy = century ? QStringLiteral("%1").arg(t.y, 4, 10, QLatin1Char('0')) : twoDigits(t.y % 100);
  // On the 12-hour clock, hours 0 and 12 both show as 12, and 13 shows as 1.
  auto hour12 = [&]() {
    int h = t.h % 12;
    if (h == 0) h = 12;
    return h;
  };
  const char* ampm = t.h < 12 ? "AM" : "PM";
  switch (style) {
    case 0:
    case 100:
      // Day and hour are padded with a space, not a zero: 14:07 on 5 March 2024 gives "Mar  5 2024
      // 2:07PM".
      std::snprintf(buf, sizeof buf, "%s %2d %04d %2d:%02d%s", kMonths[t.mo - 1], t.d, t.y, hour12(), t.mi, ampm);
      return QString::fromLatin1(buf);
    case 9:
    case 109:
      std::snprintf(buf, sizeof buf, "%s %2d %04d %2d:%02d:%02d:%03d%s", kMonths[t.mo - 1], t.d, t.y, hour12(), t.mi,
                    t.s, t.ms, ampm);
      return QString::fromLatin1(buf);
    case 13:
    case 113:
      std::snprintf(buf, sizeof buf, "%02d %s %04d %02d:%02d:%02d:%03d", t.d, kMonths[t.mo - 1], t.y, t.h, t.mi, t.s,
                    t.ms);
      return QString::fromLatin1(buf);
    case 8:
    case 108:
    case 24:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.h, t.mi, t.s);
      return QString::fromLatin1(buf);
    case 14:
    case 114:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%03d", t.h, t.mi, t.s, t.ms);
      return QString::fromLatin1(buf);
    case 20:
    case 120:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.y, t.mo, t.d, t.h, t.mi, t.s);
      return QString::fromLatin1(buf);
    case 21:
    case 121:
    case 25:
      return withMilliseconds(t);
    case 23:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.y, t.mo, t.d);
      return QString::fromLatin1(buf);
    case 126:
    case 127:
      // Milliseconds appear in the ISO form only when they are not zero.
      if (t.ms)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.y, t.mo, t.d, t.h, t.mi, t.s, t.ms);
      else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.y, t.mo, t.d, t.h, t.mi, t.s);
      return QString::fromLatin1(buf);
    default:
      break;
  }
  const QString mm = twoDigits(t.mo), dd = twoDigits(t.d);
  switch (base) {
    case 1:
      return mm + QLatin1Char('/') + dd + QLatin1Char('/') + yy;
    case 2:
      return yy + QLatin1Char('.') + mm + QLatin1Char('.') + dd;
    case 3:
      return dd + QLatin1Char('/') + mm + QLatin1Char('/') + yy;
    case 4:
      return dd + QLatin1Char('.') + mm + QLatin1Char('.') + yy;
    case 5:
      return dd + QLatin1Char('-') + mm + QLatin1Char('-') + yy;
    case 6:
      return dd + QLatin1Char(' ') + QLatin1String(kMonths[t.mo - 1]) + QLatin1Char(' ') + yy;
    case 7:
      return QLatin1String(kMonths[t.mo - 1]) + QLatin1Char(' ') + dd + QStringLiteral(", ") + yy;
    case 10:
      return mm + QLatin1Char('-') + dd + QLatin1Char('-') + yy;
    case 11:
      return yy + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
    case 12:
      return yy + mm + dd;
    default:
      break;
  }
  // Reached only when neither switch knows the style.
  throw SqlError(
      QStringLiteral("%1 is not a valid style number when converting from datetime to a character string.").arg(style));
}

// The time `ms` milliseconds (less than a day) into `date`.
DT dateTimeOf(const QDate& date, long long ms) {
  // Division peels off the units: 3723004 ms is 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds
  // and 4 ms. A full day or more would give an hour above 23.
  DT t;
  t.y = date.year();
  t.mo = date.month();
  t.d = date.day();
  t.h = int(ms / 3600000);
  t.mi = int(ms / 60000 % 60);
  t.s = int(ms / 1000 % 60);
  t.ms = int(ms % 1000);
  return t;
}

// Turns a day count, with day 0 on 1 January 1900, into a date; the fraction is the time of day,
// so 1.5 is noon on 2 January 1900.
DT fromDays(double days) {
  // floor keeps the fraction from going negative before 1900: -0.25 splits into day -1 and 0.75,
  // which is 18:00 on 31 December 1899.
  const long long whole = static_cast<long long>(std::floor(days));
  const double frac = days - double(whole);
  const QDate date = QDate(1900, 1, 1).addDays(whole);
  long long ms = std::llround(frac * 86400000.0);
  // A fraction just below 1 can round up to a whole day, which would give hour 24; it is held at
  // the last millisecond instead.
  if (ms >= 86400000) ms = 86399999;
  return dateTimeOf(date, ms);
}

[[noreturn]] void dateConversionFailed() {
  throw SqlError(QStringLiteral("Conversion failed when converting date and/or time from character string."));
}

// Reads an operand of the date functions. Text is read month first, and numbers are day counts.
// Null and blobs end in the error, so callers deal with null beforehand.
DT dateOf(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Text: {
      DT t;
      if (!parseDT(v.s, 0, t)) dateConversionFailed();
      return t;
    }
    case Value::Kind::Int:
      return fromDays(double(v.i));
    case Value::Kind::Real:
      return fromDays(v.r);
    default:
      dateConversionFailed();
  }
}

// Maps the names and abbreviations of a date part, in any case, to one spelling. An unknown name
// gives an empty string, which isDatePart tests for and which makes the date functions reach their
// closing error. Note the close ones: "m" is month, "mi" and "n" are minute, "y" is dayofyear and
// "w" is weekday.
QString canonicalPart(const QString& part) {
  const QString p = part.toLower();
  if (p == QLatin1String("year") || p == QLatin1String("yy") || p == QLatin1String("yyyy"))
    return QStringLiteral("year");
  if (p == QLatin1String("quarter") || p == QLatin1String("qq") || p == QLatin1String("q"))
    return QStringLiteral("quarter");
  if (p == QLatin1String("month") || p == QLatin1String("mm") || p == QLatin1String("m"))
    return QStringLiteral("month");
  if (p == QLatin1String("dayofyear") || p == QLatin1String("dy") || p == QLatin1String("y"))
    return QStringLiteral("dayofyear");
  if (p == QLatin1String("day") || p == QLatin1String("dd") || p == QLatin1String("d")) return QStringLiteral("day");
  if (p == QLatin1String("week") || p == QLatin1String("wk") || p == QLatin1String("ww")) return QStringLiteral("week");
  if (p == QLatin1String("weekday") || p == QLatin1String("dw") || p == QLatin1String("w"))
    return QStringLiteral("weekday");
  if (p == QLatin1String("hour") || p == QLatin1String("hh")) return QStringLiteral("hour");
  if (p == QLatin1String("minute") || p == QLatin1String("mi") || p == QLatin1String("n"))
    return QStringLiteral("minute");
  if (p == QLatin1String("second") || p == QLatin1String("ss") || p == QLatin1String("s"))
    return QStringLiteral("second");
  if (p == QLatin1String("millisecond") || p == QLatin1String("ms")) return QStringLiteral("millisecond");
  return QString();
}

// The reverse of the split in dateTimeOf: 01:02:03.004 gives 3723004.
long long msOfDay(const DT& t) { return ((t.h * 60LL + t.mi) * 60 + t.s) * 1000 + t.ms; }

}  // namespace

bool isDatePart(const QString& part) { return !canonicalPart(part).isEmpty(); }

// Formats the fields without checking them, so the caller must supply a real date and time.
QString canonicalDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  DT t;
  t.y = year;
  t.mo = month;
  t.d = day;
  t.h = hour;
  t.mi = minute;
  t.s = second;
  t.ms = msec;
  return canonical(t);
}

namespace {
QString canonicalOf(const QDateTime& n) {
  const QDate d = n.date();
  const QTime t = n.time();
  return canonicalDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}
}  // namespace

// Local time; nowUtc is its UTC counterpart. Both use the canonical form, so they compare as text
// with stored dates.
QString now() { return canonicalOf(QDateTime::currentDateTime()); }

QString nowUtc() { return canonicalOf(QDateTime::currentDateTimeUtc()); }

// Leaves `out` untouched when it returns false. Blank text succeeds and gives 1 January 1900.
bool parseDateTime(const QString& text, int style, QString& out) {
  DT t;
  if (!parseDT(text, style, t)) return false;
  out = canonical(t);
  return true;
}

// `style` affects only how text is read, in particular whether the day or the month comes first.
// Numbers are taken as day counts.
Value toDateTime(const Value& v, int style) {
  switch (v.kind) {
    case Value::Kind::Null:
      return v;
    case Value::Kind::Text: {
      DT t;
      if (!parseDT(v.s, style, t)) dateConversionFailed();
      return Value::text(canonical(t));
    }
    case Value::Kind::Int:
      return Value::text(canonical(fromDays(double(v.i))));
    case Value::Kind::Real:
      return Value::text(canonical(fromDays(v.r)));
    case Value::Kind::Blob:
      throw SqlError(QStringLiteral("Explicit conversion from data type varbinary to datetime is not allowed."));
  }
  return v;
}

// Calendar units move the date and leave the time of day alone; hours and smaller units are added
// as milliseconds and carried into the date. The result is canonical text, or null if either
// operand is null.
Value dateAdd(const QString& rawPart, const Value& number, const Value& date) {
  if (number.isNull() || date.isNull()) return Value::null();
  const QString part = canonicalPart(rawPart);
  const Value nv = toNumber(number);
  // A fractional count is cut towards zero, so adding 1.9 days adds one day.
  const long long n = nv.kind == Value::Kind::Int ? nv.i : static_cast<long long>(std::trunc(nv.r));
  DT t = dateOf(date);
  QDate d(t.y, t.mo, t.d);
  long long ms = msOfDay(t);
  // QDate moves a day that the target month lacks back to the month's last day: 31 January plus
  // one month is 28 or 29 February.
  if (part == QLatin1String("year"))
    d = d.addYears(int(n));
  else if (part == QLatin1String("quarter"))
    d = d.addMonths(int(n * 3));
  else if (part == QLatin1String("month"))
    d = d.addMonths(int(n));
  else if (part == QLatin1String("day") || part == QLatin1String("dayofyear") || part == QLatin1String("weekday"))
    d = d.addDays(n);
  else if (part == QLatin1String("week"))
    d = d.addDays(n * 7);
  else {
    long long unit = 0;
    if (part == QLatin1String("hour"))
      unit = 3600000;
    else if (part == QLatin1String("minute"))
      unit = 60000;
    else if (part == QLatin1String("second"))
      unit = 1000;
    else if (part == QLatin1String("millisecond"))
      unit = 1;
    else
      throw SqlError(QStringLiteral("'%1' is not a recognized dateadd option.").arg(rawPart));
    ms += n * unit;
    // Rounds the carry down, also below zero, so that the remainder is a valid time of day. Taking
    // one hour from 00:30 gives -1800000 ms; the carry is -1 day and the rest 84600000 ms, or
    // 23:30 on the day before.
    long long days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    ms -= days * 86400000;
    d = d.addDays(days);
  }
  const DT r = dateTimeOf(d, ms);
  // Catches results outside the datetime years, and also a date that Qt has turned invalid.
  if (!validDT(r)) throw SqlError(QStringLiteral("Adding a value to a 'datetime' column caused an overflow."));
  return Value::text(canonical(r));
}

// Counts the unit boundaries crossed, not full units elapsed: from 31 December 2023 to 1 January
// 2024 is one year. The result is negative when `to` is the earlier date.
Value dateDiff(const QString& rawPart, const Value& from, const Value& to) {
  if (from.isNull() || to.isNull()) return Value::null();
  const QString part = canonicalPart(rawPart);
  const DT a = dateOf(from), b = dateOf(to);
  // Julian day numbers turn the distance between two dates into a plain subtraction.
  const long long ja = QDate(a.y, a.mo, a.d).toJulianDay(), jb = QDate(b.y, b.mo, b.d).toJulianDay();
  const long long days = jb - ja;
  long long r = 0;
  if (part == QLatin1String("year"))
    r = b.y - a.y;
  else if (part == QLatin1String("quarter"))
    r = (b.y * 4LL + (b.mo - 1) / 3) - (a.y * 4LL + (a.mo - 1) / 3);
  else if (part == QLatin1String("month"))
    r = (b.y * 12LL + b.mo) - (a.y * 12LL + a.mo);
  else if (part == QLatin1String("day") || part == QLatin1String("dayofyear") || part == QLatin1String("weekday"))
    r = days;
  else if (part == QLatin1String("week")) {
    // Numbers the weeks so that the index steps up on Sunday. Julian day 0 is a Monday, so day 5,
    // a Saturday, gives 6 / 7 = 0 and day 6, a Sunday, gives 7 / 7 = 1. The other branch makes the
    // division round down for negative values.
    auto weekIndex = [](long long jd) { return (jd + 1) >= 0 ? (jd + 1) / 7 : -((-(jd + 1) + 6) / 7); };
    r = weekIndex(jb) - weekIndex(ja);
  } else if (part == QLatin1String("hour"))
    r = days * 24 + (b.h - a.h);
  else if (part == QLatin1String("minute"))
    r = (days * 24 + (b.h - a.h)) * 60 + (b.mi - a.mi);
  else if (part == QLatin1String("second"))
    r = ((days * 24 + (b.h - a.h)) * 60 + (b.mi - a.mi)) * 60 + (b.s - a.s);
  else if (part == QLatin1String("millisecond"))
    r = (((days * 24 + (b.h - a.h)) * 60 + (b.mi - a.mi)) * 60 + (b.s - a.s)) * 1000 + (b.ms - a.ms);
  else
    throw SqlError(QStringLiteral("'%1' is not a recognized datediff option.").arg(rawPart));
  return Value::integer(r);
}

// Extracts one field as an integer. The operand is read before the part name is judged, so an
// unreadable date is reported first.
Value datePart(const QString& rawPart, const Value& date) {
  if (date.isNull()) return Value::null();
  const QString part = canonicalPart(rawPart);
  const DT t = dateOf(date);
  const QDate d(t.y, t.mo, t.d);
  if (part == QLatin1String("year")) return Value::integer(t.y);
  if (part == QLatin1String("quarter")) return Value::integer((t.mo - 1) / 3 + 1);
  if (part == QLatin1String("month")) return Value::integer(t.mo);
  if (part == QLatin1String("dayofyear")) return Value::integer(d.dayOfYear());
  if (part == QLatin1String("day")) return Value::integer(t.d);
  // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and the addition shifts
  // Monday to 2.
  if (part == QLatin1String("weekday")) return Value::integer(d.dayOfWeek() % 7 + 1);  // Sunday = 1
  if (part == QLatin1String("week")) {
    const QDate jan1(t.y, 1, 1);
    const int offset = jan1.dayOfWeek() % 7;  // Sunday = 0
    // Week 1 starts on 1 January and later weeks start on Sunday. In 2024, 1 January is a Monday,
    // so the offset is 1: 6 January gives (5 + 1) / 7 + 1 = 1 and 7 January gives (6 + 1) / 7 + 1
    // = 2.
    return Value::integer((d.dayOfYear() - 1 + offset) / 7 + 1);
  }
  if (part == QLatin1String("hour")) return Value::integer(t.h);
  if (part == QLatin1String("minute")) return Value::integer(t.mi);
  if (part == QLatin1String("second")) return Value::integer(t.s);
  if (part == QLatin1String("millisecond")) return Value::integer(t.ms);
  throw SqlError(QStringLiteral("'%1' is not a recognized datepart option.").arg(rawPart));
}

// ---------------------------------------------------------------------------
// Text conversion

Value toText(const Value& v, int length, bool fixed, int style, int source, int sourceScale) {
  // The stored kind does not tell the SQL type, since a money or decimal value may be held as an
  // integer or a real. `source` therefore picks the format, and `style` refines it for dates,
  // money, floats and blobs.
  QString s;
  bool numeric = false;
  switch (v.kind) {
    case Value::Kind::Null:
      return v;
    case Value::Kind::Text:
      // Dates are stored as text, so a date source is parsed and written again in the requested
      // style; other text passes through as it is.
      if (source == SrcDate) {
        DT t;
        if (!parseDT(v.s, 0, t)) dateConversionFailed();
        s = formatDT(t, style);
      } else {
        s = v.s;
      }
      break;
    case Value::Kind::Int:
      numeric = true;
      // An integer can stand for a decimal because toDecimal keeps integers: 5 with source scale 2
      // must print as "5.00".
      if (source == SrcMoney)
        s = formatMoney(double(v.i), style);
      else if (source == SrcDecimal && sourceScale > 0)
        s = formatFixed(double(v.i), sourceScale);
      else if (source == SrcDate)
        s = formatDT(fromDays(double(v.i)), style);
      else
        s = QString::number(v.i);
      break;
    case Value::Kind::Real:
      numeric = true;
      if (source == SrcMoney)
        s = formatMoney(v.r, style);
      else if (source == SrcDecimal)
        s = formatFixed(v.r, sourceScale);
      else if (source == SrcFloat)
        s = formatFloat(v.r, style);
      else if (source == SrcInt || source == SrcBit)
        s = QString::number(static_cast<long long>(v.r));
      else if (source == SrcDate)
        s = formatDT(fromDays(v.r), style);
      else
        s = formatShortest(v.r);
      break;
    case Value::Kind::Blob:
      // Styles 1 and 2 write the bytes as hex digits, with and without the 0x prefix. In other
      // styles the bytes are decoded as UTF-8 text.
      if (style == 1 || style == 2) {
        s = QString::fromLatin1(v.b.toHex().toUpper());
        if (style == 1) s.prepend(QStringLiteral("0x"));
      } else {
        s = QString::fromUtf8(v.b);
      }
      break;
  }
  // A negative length means no limit. The length counts UTF-16 units, not encoded bytes.
  if (length >= 0 && s.size() > length) {
    if (numeric) {
      // A number is not cut short, because the remaining digits would read as another number. The
      // integer 12345 in a length of 3 becomes "*", while decimals, money and reals throw.
      if (v.kind == Value::Kind::Int && source != SrcDecimal && source != SrcMoney) {
        s = QStringLiteral("*");
      } else {
        throw SqlError(QStringLiteral("Arithmetic overflow error converting numeric to data type varchar."));
      }
    } else {
      s.truncate(length);
    }
  }
  // Fixed-length types are filled with spaces up to their length.
  if (fixed && length > 0 && s.size() < length) s = s.leftJustified(length, QLatin1Char(' '));
  return Value::text(s);
}

// A negative length means no limit, and `fixed` fills the result up to `length`.
Value toBinary(const Value& v, int length, bool fixed) {
  QByteArray b;
  switch (v.kind) {
    case Value::Kind::Null:
      return v;
    case Value::Kind::Blob:
      b = v.b;
      break;
    case Value::Kind::Text:
      b = v.s.toUtf8();
      break;
    case Value::Kind::Int: {
      const long long x = v.i;
      // An integer that fits in 32 bits takes four bytes and a larger one eight, with the most
      // significant byte first: 258 gives 00 00 01 02.
      const bool wide = x < INT_MIN || x > INT_MAX;
      const int n = wide ? 8 : 4;
      for (int k = n - 1; k >= 0; --k) b.append(char((static_cast<unsigned long long>(x) >> (8 * k)) & 0xff));
      break;
    }
    case Value::Kind::Real: {
      // A real loses its fraction and is written as an eight-byte integer.
      const long long x = static_cast<long long>(v.r);
      for (int k = 7; k >= 0; --k) b.append(char((static_cast<unsigned long long>(x) >> (8 * k)) & 0xff));
      break;
    }
  }
  // For example, 65537 is 00 01 00 01 and keeps 00 01 in a length of 2, whereas the text "abc"
  // keeps "ab".
  if (length >= 0 && b.size() > length) {
    // numbers keep their low-order bytes, texts their first bytes
    b = v.kind == Value::Kind::Int || v.kind == Value::Kind::Real ? b.right(length) : b.left(length);
  }
  if (fixed && length > 0 && b.size() < length) {
    // numbers are padded on the left (most significant bytes first), bytes and text on the right
    if (v.kind == Value::Kind::Int || v.kind == Value::Kind::Real)
      b.prepend(QByteArray(length - b.size(), '\0'));
    else
      b.append(QByteArray(length - b.size(), '\0'));
  }
  return Value::blob(b);
}

// ---------------------------------------------------------------------------
// Operators

int compare(const Value& a, const Value& b) {
  using K = Value::Kind;
  // Only two texts use the collation. A text against a number is compared as a number, so "10" is
  // greater than 9 although it sorts lower as text; text that is not numeric then throws.
  if (a.kind == K::Text && b.kind == K::Text) return collateCompare(a.s, b.s);
  // If either side is a blob, both are compared byte by byte: text as its UTF-8 bytes, numbers
  // widened to eight bytes. If one is a prefix of the other, the shorter is the lesser.
  if (a.kind == K::Blob || b.kind == K::Blob) {
    QByteArray x = a.kind == K::Blob ? a.b : (a.kind == K::Text ? a.s.toUtf8() : toBinary(a, 8, true).b);
    QByteArray y = b.kind == K::Blob ? b.b : (b.kind == K::Text ? b.s.toUtf8() : toBinary(b, 8, true).b);
    const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    if (c != 0) return c < 0 ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
  }
  const Value x = toNumber(a), y = toNumber(b);
  // Integers are compared as they are, because a double cannot tell neighbouring values beyond
  // 2^53 apart.
  if (x.kind == K::Int && y.kind == K::Int) return x.i < y.i ? -1 : (x.i > y.i ? 1 : 0);
  const double dx = x.asDouble(), dy = y.asDouble();
  return dx < dy ? -1 : (dx > dy ? 1 : 0);
}

// Two texts or two blobs are joined; other pairs are added as numbers. So "1" + "2" is "12", but
// "1" + 2 is 3.
Value add(const Value& a, const Value& b) {
  using K = Value::Kind;
  if (a.isNull() || b.isNull()) return Value::null();
  if (a.kind == K::Text && b.kind == K::Text) return Value::text(a.s + b.s);
  if (a.kind == K::Blob && b.kind == K::Blob) return Value::blob(a.b + b.b);
  const Value x = toNumber(a), y = toNumber(b);
  if (x.kind == K::Int && y.kind == K::Int) {
    long long r = 0;
    // A sum that overflows 64 bits falls through and is returned as a real.
    if (!__builtin_add_overflow(x.i, y.i, &r)) return Value::integer(r);
  }
  return Value::real(x.asDouble() + y.asDouble());
}

// Mode 1 divides as integers in all cases, mode 2 only when both operands are integers, and other
// modes give a real. 7 by 2 is 3 as integers and 3.5 as reals; integer results are cut towards
// zero.
Value divide(const Value& a, const Value& b, int mode) {
  using K = Value::Kind;
  if (a.isNull() || b.isNull()) return Value::null();
  const Value x = toNumber(a), y = toNumber(b);
  if ((y.kind == K::Int && y.i == 0) || (y.kind == K::Real && y.r == 0))
    throw SqlError(QStringLiteral("Divide by zero error encountered."));
  const bool intDiv = mode == 1 || (mode == 2 && x.kind == K::Int && y.kind == K::Int);
  if (intDiv) {
    const long long xi = x.kind == K::Int ? x.i : static_cast<long long>(std::trunc(x.r));
    const long long yi = y.kind == K::Int ? y.i : static_cast<long long>(std::trunc(y.r));
    // Truncation can create a zero that the first test did not see: a divisor of 0.5 becomes 0 in
    // mode 1.
    if (yi == 0) throw SqlError(QStringLiteral("Divide by zero error encountered."));
    // The quotient would be 2^63, one more than a 64-bit integer can hold, and the division itself
    // would be undefined, so a real is returned.
    if (xi == LLONG_MIN && yi == -1) return Value::real(-double(xi));
    return Value::integer(xi / yi);
  }
  return Value::real(x.asDouble() / y.asDouble());
}

// The result takes the sign of the dividend: -7 modulo 3 is -1. Reals follow the same rule through
// fmod.
Value modulo(const Value& a, const Value& b) {
  using K = Value::Kind;
  if (a.isNull() || b.isNull()) return Value::null();
  const Value x = toNumber(a), y = toNumber(b);
  if ((y.kind == K::Int && y.i == 0) || (y.kind == K::Real && y.r == 0))
    throw SqlError(QStringLiteral("Divide by zero error encountered."));
  if (x.kind == K::Int && y.kind == K::Int) {
    // The remainder by -1 is 0 in any case, and computing it for the smallest integer would be
    // undefined.
    if (y.i == -1) return Value::integer(0);
    return Value::integer(x.i % y.i);
  }
  return Value::real(std::fmod(x.asDouble(), y.asDouble()));
}

// Keeps integers as integers and reals as reals. Rounding to zero or more decimals cannot change a
// whole number, so only negative digits reach the calculation for integers.
Value round(const Value& v, int digits, bool truncate) {
  using K = Value::Kind;
  if (v.isNull()) return v;
  const Value x = toNumber(v, "float");
  if (x.kind == K::Int) {
    if (digits >= 0) return x;
    const double r = truncate ? truncateTo(double(x.i), digits) : roundHalfAway(double(x.i), digits);
    return Value::integer(static_cast<long long>(r));
  }
  return Value::real(truncate ? truncateTo(x.r, digits) : roundHalfAway(x.r, digits));
}

// Right-justifies the number in `length` characters. A length outside 1 to 8000 or negative
// decimals gives null, but text that is not numeric throws first.
Value str(const Value& v, int length, int decimals) {
  if (v.isNull()) return v;
  const Value f = toFloat(v);
  if (length <= 0 || length > 8000 || decimals < 0) return Value::null();
  decimals = std::min(decimals, 16);
  const double x = f.asDouble();
  // Gives up decimals until the number fits: 123.456 in length 5 with 2 decimals is "123.46", too
  // long, then "123.5", which fits. If the whole part alone is too long, as with 1234 in length 3,
  // the result is "***".
  for (int d = decimals; d >= 0; --d) {
    QString s = formatFixed(x, d);
    if (s.size() <= length) return Value::text(s.rightJustified(length, QLatin1Char(' ')));
  }
  return Value::text(QString(length, QLatin1Char('*')));
}

// ---------------------------------------------------------------------------
// LIKE and string helpers

namespace {

// Matches one pattern element at p[pi] against c; sets len to the element's length.
bool matchElement(const QString& p, int pi, QChar c, QChar escape, int& len) {
  // Needs `pi` inside the pattern. Letters match without regard to case. `len` has a use only
  // after a match, when the caller moves on by that amount. The "%" wildcard is left to the
  // caller.
  const int np = int(p.size());
  const QChar pc = p[pi];
  // An escaped character stands for itself, so "_" or "[" loses its special meaning. A null escape
  // means there is none, and an escape at the very end of the pattern is an ordinary character.
  if (!escape.isNull() && pc == escape && pi + 1 < np) {
    len = 2;
    return p[pi + 1].toCaseFolded() == c.toCaseFolded();
  }
  if (pc == QLatin1Char('_')) {
    len = 1;
    return true;
  }
  if (pc == QLatin1Char('[')) {
    int close = -1;
    for (int k = pi + 1; k < np; ++k) {
      // A "]" directly after the opening bracket is a member of the set and does not close it.
      if (p[k] == QLatin1Char(']') && k > pi + 1) {
        close = k;
        break;
      }
    }
    // Without a closing bracket, the "[" is compared as an ordinary character at the end of this
    // function.
    if (close > 0) {
      len = close - pi + 1;
      int k = pi + 1;
      bool negate = false;
      // The caret negates only if something follows it; "[^]" is a set holding the caret itself.
      if (p[k] == QLatin1Char('^') && close > k + 1) {
        negate = true;
        ++k;
      }
      const QChar fc = c.toCaseFolded();
      bool hit = false;
      while (k < close) {
        // A hyphen forms a range only with a character on both sides inside the brackets. In
        // "[a-]" it is an ordinary member.
        if (k + 2 < close && p[k + 1] == QLatin1Char('-')) {
          const QChar lo = p[k].toCaseFolded(), hi = p[k + 2].toCaseFolded();
          if (fc >= lo && fc <= hi) hit = true;
          k += 3;
        } else {
          if (p[k].toCaseFolded() == fc) hit = true;
          ++k;
        }
      }
      return hit != negate;
    }
  }
  len = 1;
  return pc.toCaseFolded() == c.toCaseFolded();
}

}  // namespace

// Matches from left to right and remembers only the latest "%": starP is the pattern position
// after it and starV the value position where its remainder was last tried. Going back to earlier
// ones is not needed, since the latest can absorb whatever they could. An escaped "%" is not taken
// for a wildcard, because the escape character comes first.
bool like(const QString& value, const QString& pattern, QChar escape) {
  const int nv = int(value.size()), np = int(pattern.size());
  int vi = 0, pi = 0, starP = -1, starV = -1;
  while (vi < nv) {
    if (pi < np && pattern[pi] == QLatin1Char('%')) {
      while (pi < np && pattern[pi] == QLatin1Char('%')) ++pi;
      starP = pi;
      starV = vi;
      continue;
    }
    int len = 0;
    if (pi < np && matchElement(pattern, pi, value[vi], escape, len)) {
      ++vi;
      pi += len;
      continue;
    }
    // On a mismatch the "%" takes in one more character and the rest is retried. For "abcbc" and
    // "%bc", the first "bc" matches but leaves text over, so the search resumes until the "bc" at
    // the end matches.
    if (starP >= 0) {
      pi = starP;
      vi = ++starV;
      continue;
    }
    return false;
  }
  while (pi < np && pattern[pi] == QLatin1Char('%')) ++pi;
  // The value is used up; trailing "%" match nothing, but other pattern left over means failure,
  // as with "a" against "a_".
  return pi == np;
}

// Positions count from 1, and 0 means not found: indexOf returns -1 in that case and the addition
// makes it 0. The result counts from the beginning of the text wherever the search starts, and a
// start below 1 means 1.
int charIndex(const QString& find, const QString& in, int start) {
  if (find.isEmpty()) return 0;
  const int from = start < 1 ? 0 : start - 1;
  if (from >= in.size()) return 0;
  return int(in.indexOf(find, from, Qt::CaseInsensitive)) + 1;
}

QString replaceText(const QString& in, const QString& from, const QString& to) {
  // Qt would otherwise insert the replacement around the characters when the searched text is
  // empty.
  if (from.isEmpty()) return in;
  QString out = in;
  return out.replace(from, to, Qt::CaseInsensitive);
}

// Looser than the conversions: currency signs, commas, a "d" exponent and a lone sign or point all
// count, so "$5" and "1,000" give true although toNumber refuses them. Null and blobs give false.
bool isNumeric(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Int:
    case Value::Kind::Real:
      return true;
    case Value::Kind::Text: {
      static const QRegularExpression re(
          QStringLiteral("^\\s*[$]?\\s*[+-]?\\s*[$]?(\\d[\\d,]*\\.?\\d*|\\.\\d+|\\.?)([eEdD][+-]?\\d+)?\\s*$"));
      const QString t = v.s.trimmed();
      // Tested separately because the pattern has no required part and would match an empty text.
      if (t.isEmpty()) return false;
      const auto m = re.match(t);
      if (!m.hasMatch()) return false;
      // an exponent needs digits before it
      if (!m.captured(2).isEmpty() && !m.captured(1).contains(QRegularExpression(QStringLiteral("\\d")))) return false;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tsql::value
