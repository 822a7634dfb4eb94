/*
 * Writes numbers and dates as text after a picture. The QVariant overload picks the kind by the
 * value's type and, for texts, by the picture and by what the text reads as, then hands over to
 * the typed overloads. Those check that picture and value are of the same kind before formatNumber
 * or formatDateTime does the work. Numbers pass through decimal digits, so rounding goes by the
 * number as shown; a date picture is first split into tokens, which are then written in turn.
 */
#include "platform/values/format.h"

#include "platform/values/dates.h"
#include "platform/values/decimal.h"
#include "platform/values/values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <string>

namespace values {
namespace {

Error typeMismatch() { return Error(QStringLiteral("Type mismatch")); }

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// One ASCII letter makes a picture a date picture. An empty picture is therefore not one, which is
// why the date overloads test for it separately.
bool isDatePicture(const QString& picture) {
  for (QChar c : picture)
    if (isAsciiLetter(c)) return true;
  return false;
}

// --- numbers ---------------------------------------------------------------

struct NumberPicture {
  int minWhole = 0;      // '0' places before the point
  bool grouped = false;  // ',' between digit places
  bool point = false;    // the picture has a decimal point
  int minFraction = 0;   // places up to the last '0' after the point
  int maxFraction = 0;   // all places after the point
};

NumberPicture parseNumberPicture(const QString& picture) {
  auto unsupported = [&picture]() { return Error(QStringLiteral("Unsupported number format: \"%1\"").arg(picture)); };
  NumberPicture p;
  bool afterPoint = false;
  // At least one digit place is required, so a picture of "." alone or an empty one is refused;
  // formatNumber deals with the empty picture before it gets here.
  bool seenPlace = false;
  for (qsizetype i = 0; i < picture.size(); ++i) {
    const QChar c = picture[i];
    if (c == u'.') {
      if (afterPoint) throw unsupported();
      afterPoint = true;
      p.point = true;
    } else if (c == u'0' || c == u'#') {
      seenPlace = true;
      if (afterPoint) {
        ++p.maxFraction;
        // Every place up to the last '0' is fixed, even a '#' before it: "0.0#" has a minimum of 1
        // and a maximum of 2, "0.#0" has 2 for both.
        if (c == u'0') p.minFraction = p.maxFraction;
      } else if (c == u'0') {
        ++p.minWhole;
      }
    } else if (c == u',' && !afterPoint) {
      // Grouping only: a comma that does not stand between digit places
      // would scale the number by thousands, which no picture here uses.
      const bool placeAfter = i + 1 < picture.size() && (picture[i + 1] == u'0' || picture[i + 1] == u'#');
      if (!seenPlace || !placeAfter) throw unsupported();
      p.grouped = true;
    } else {
      throw unsupported();
    }
  }
  if (!seenPlace) throw unsupported();
  return p;
}

QString generalNumber(double number) {
  const detail::Decimal d = detail::toDecimal(number);
  if (d.isZero()) return QStringLiteral("0");
  const int exp10 = d.exponent - 1;  // number = d.ddd x 10^exp10
  std::string out = d.negative ? "-" : "";
  // Fixed notation serves exponents from -4 to 14: 0.0001 stays as it is, while 0.00001 becomes
  // 1E-05 and 10^15 becomes 1E+15.
  if (exp10 >= 15 || exp10 < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    const int a = std::abs(exp10);
    out += exp10 < 0 ? "E-" : "E+";
    // The exponent is written with at least two digits.
    if (a < 10) out += '0';
    out += std::to_string(a);
  } else {
    std::string whole, fraction;
    // The digits that lie after the point: "12345" with exponent 2 has 3 places and gives 12.345.
    // For 1500, digits "15" with exponent 4, the difference is negative and no place is shown.
    const int places = std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
    detail::splitDecimal(d, places, whole, fraction);
    out += whole;
    if (!fraction.empty()) out += "." + fraction;
  }
  return QString::fromStdString(out);
}

QString formatNumber(double number, const QString& picture) {
  if (!std::isfinite(number)) throw Error(QStringLiteral("Overflow"));
  if (picture.isEmpty()) return generalNumber(number);
  const NumberPicture p = parseNumberPicture(picture);
  // Rounding starts from the shortest decimal, so 2.675 with "0.00" gives 2.68 although the double
  // itself lies slightly below that tie.
  const detail::Decimal rounded =
      detail::roundDecimal(detail::shortestDecimal(number), p.maxFraction, detail::Tie::HalfAway);
  std::string whole, fraction;
  detail::splitDecimal(rounded, p.maxFraction, whole, fraction);

  // splitDecimal gives "0" for an empty whole part. It is dropped so that the '0' places alone
  // decide: 0.5 is ".5" with "#.0" and "0.5" with "0.0".
  if (whole == "0") whole.clear();
  while (static_cast<int>(whole.size()) < p.minWhole) whole.insert(whole.begin(), '0');
  if (p.grouped && whole.size() > 3) {
    std::string g;
    const int n = static_cast<int>(whole.size());
    for (int i = 0; i < n; ++i) {
      // A comma goes where the digits left are a multiple of three: in "1234" that is at i = 1,
      // giving "1,234". Grouping comes after the padding, so padded zeros are grouped too.
      if (i > 0 && (n - i) % 3 == 0) g.push_back(',');
      g.push_back(whole[i]);
    }
    whole = g;
  }
  while (static_cast<int>(fraction.size()) > p.minFraction && fraction.back() == '0') fraction.pop_back();

  // The sign is taken after rounding, so -0.001 with "0.00" gives "0.00" and not "-0.00".
  std::string out = rounded.negative ? "-" : "";
  out += whole;
  // The point follows the picture and not the digits: 5 with "0.#" gives "5.".
  if (p.point) out += "." + fraction;
  return QString::fromStdString(out);
}

// --- dates -----------------------------------------------------------------

enum class Tok { Literal, Year4, Year2, Month, Month2, Day, Day2, Hour, Hour2, Minute, Minute2, Second, Second2 };

struct DateToken {
  Tok kind;
  QString literal;
};

std::vector<DateToken> parseDatePicture(const QString& picture) {
  auto unsupported = [&picture]() { return Error(QStringLiteral("Unsupported date format: \"%1\"").arg(picture)); };
  std::vector<DateToken> tokens;
  qsizetype i = 0;
  while (i < picture.size()) {
    const QChar c = picture[i].toLower();
    if (!isAsciiLetter(c)) {
      // Neighbouring characters that are not letters are collected in one literal token.
      if (!tokens.empty() && tokens.back().kind == Tok::Literal)
        tokens.back().literal += picture[i];
      else
        tokens.push_back({Tok::Literal, QString(picture[i])});
      ++i;
      continue;
    }
    // A run of the same letter, in either case, is one token. Its length picks the kind, and a
    // length with no kind of its own, such as "yyy" or "mmm", is refused.
    qsizetype run = 1;
    while (i + run < picture.size() && picture[i + run].toLower() == c) ++run;
    Tok kind;
    if (c == u'y' && run == 4)
      kind = Tok::Year4;
    else if (c == u'y' && run == 2)
      kind = Tok::Year2;
    else if (c == u'm' && run <= 2)
      kind = run == 1 ? Tok::Month : Tok::Month2;
    else if (c == u'd' && run <= 2)
      kind = run == 1 ? Tok::Day : Tok::Day2;
    else if (c == u'h' && run <= 2)
      kind = run == 1 ? Tok::Hour : Tok::Hour2;
    else if (c == u'n' && run <= 2)
      kind = run == 1 ? Tok::Minute : Tok::Minute2;
    else if (c == u's' && run <= 2)
      kind = run == 1 ? Tok::Second : Tok::Second2;
    else
      throw unsupported();
    tokens.push_back({kind, QString()});
    i += run;
  }
  // 'm' means minutes right after an hour or right before seconds (literals
  // such as ':' in between do not count as separating them).
  auto neighbour = [&tokens](std::size_t from, int step) -> const DateToken* {
    // j is signed because the walk to the left ends at -1.
    for (long j = static_cast<long>(from) + step; j >= 0 && j < static_cast<long>(tokens.size()); j += step)
      if (tokens[j].kind != Tok::Literal) return &tokens[j];
    return nullptr;
  };
  for (std::size_t j = 0; j < tokens.size(); ++j) {
    if (tokens[j].kind != Tok::Month && tokens[j].kind != Tok::Month2) continue;
    const DateToken* before = neighbour(j, -1);
    const DateToken* after = neighbour(j, +1);
    // In "yyyy-mm-dd hh:mm" the first mm has a year before it and a day after it and stays the
    // month; the second follows the hour and becomes minutes.
    const bool minute = (before && (before->kind == Tok::Hour || before->kind == Tok::Hour2)) ||
                        (after && (after->kind == Tok::Second || after->kind == Tok::Second2));
    if (minute) tokens[j].kind = tokens[j].kind == Tok::Month ? Tok::Minute : Tok::Minute2;
  }
  return tokens;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString formatDateTime(const QDate& date, const QTime& time, const QString& picture) {
  if (picture.isEmpty()) {
    QString out = date.toString(QStringLiteral("yyyy-MM-dd"));
    // Midnight counts as no time, so a QDateTime at 00:00:00 shows its date only.
    if (time.isValid() && time != QTime(0, 0)) out += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    return out;
  }
  // A plain QDate arrives with an invalid time; any hours, minutes and seconds in the picture are
  // then written as zeros.
  const QTime t = time.isValid() ? time : QTime(0, 0);
  QString out;
  for (const DateToken& tok : parseDatePicture(picture)) {
    switch (tok.kind) {
      case Tok::Literal:
        out += tok.literal;
        break;
      case Tok::Year4:
        out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        break;
      case Tok::Year2:
        out += two(date.year() % 100);
        break;
      case Tok::Month:
        out += QString::number(date.month());
        break;
      case Tok::Month2:
        out += two(date.month());
        break;
      case Tok::Day:
        out += QString::number(date.day());
        break;
      case Tok::Day2:
        out += two(date.day());
        break;
      case Tok::Hour:
        out += QString::number(t.hour());
        break;
      case Tok::Hour2:
        out += two(t.hour());
        break;
      case Tok::Minute:
        out += QString::number(t.minute());
        break;
      case Tok::Minute2:
        out += two(t.minute());
        break;
      case Tok::Second:
        out += QString::number(t.second());
        break;
      case Tok::Second2:
        out += two(t.second());
        break;
    }
  }
  return out;
}

}  // namespace

QString format(double number, const QString& picture) {
  // The picture is checked before the number, so a date picture gives "Type mismatch" even for a
  // number that is not finite.
  if (isDatePicture(picture)) throw typeMismatch();
  return formatNumber(number, picture);
}

QString format(const QDateTime& dateTime, const QString& picture) {
  if (!dateTime.isValid()) throw typeMismatch();
  if (!picture.isEmpty() && !isDatePicture(picture)) throw typeMismatch();
  return formatDateTime(dateTime.date(), dateTime.time(), picture);
}

QString format(const QDate& date, const QString& picture) {
  if (!date.isValid()) throw typeMismatch();
  if (!picture.isEmpty() && !isDatePicture(picture)) throw typeMismatch();
  return formatDateTime(date, QTime(), picture);
}

QString format(const QVariant& value, const QString& picture) {
  // This comes first, so a null gives the empty text whatever the picture, even one that would
  // throw.
  if (!value.isValid() || value.isNull()) return QString();
  switch (value.metaType().id()) {
    case QMetaType::QDate:
      return format(value.toDate(), picture);
    case QMetaType::QDateTime:
      return format(value.toDateTime(), picture);
    case QMetaType::Bool:
      // True counts as -1, so with the picture "0" it shows as "-1".
      return format(value.toBool() ? -1.0 : 0.0, picture);
    case QMetaType::QString: {
      const QString text = value.toString();
      if (text.isEmpty()) return text;
      // The picture decides how a text is read: with a date picture only a date reading is tried,
      // and a text that is no date comes back as it is.
      if (isDatePicture(picture)) {
        const QDateTime dt = dateTimeFromText(text);
        return dt.isValid() ? format(dt, picture) : text;
      }
      if (const auto n = toNumber(text)) return format(*n, picture);
      // A date text under a number picture is an error, as a real date would be. With an empty
      // picture it falls through and comes back unchanged.
      if (!picture.isEmpty() && dateTimeFromText(text).isValid()) throw typeMismatch();
      return text;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return format(value.toDouble(), picture);
    default:
      break;
  }
  throw typeMismatch();
}

QString decimalPicture(int decimals, bool grouped) {
  QString out = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
  if (decimals > 0) out += u'.' + QString(decimals, u'0');
  return out;
}

QString dateFromDigits(const QString& digits) {
  if (digits.size() != 8 && digits.size() != 6) return QString();
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return QString();
  // "240305" becomes "20240305", which gives 2024-03-05.
  const QString full = digits.size() == 8 ? digits : QStringLiteral("20") + digits;
  const int y = full.left(4).toInt();
  const int m = full.mid(4, 2).toInt();
  const int d = full.mid(6, 2).toInt();
  // QDate accepts the years 1 to 99 as well, so they are refused separately.
  if (y < 100 || !QDate::isValid(y, m, d)) return QString();
  return full.left(4) + u'-' + full.mid(4, 2) + u'-' + full.mid(6, 2);
}

}  // namespace values
