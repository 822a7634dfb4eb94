/*
 * Reads dates and times from text and turns them into local QDateTime values. A Cursor walks the
 * trimmed text; the date and time readers work on a copy of it and hand the copy back only on a
 * full match, so the next form starts from the same place. After a date form matches, the calendar
 * is checked and timeToEnd must consume whatever follows. The QDateTime functions share this
 * parser and a cache per thread.
 */
#include "platform/values/dates.h"

#include "platform/values/text.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <iterator>

namespace values {
namespace {

// A position in the text being read; every reader leaves it unchanged when it
// does not match.
struct Cursor {
  QStringView s;
  qsizetype i = 0;

  bool atEnd() const { return i >= s.size(); }
  // Past the end this gives a null QChar, which is no digit, letter or separator, so the readers
  // can look ahead without checking the length.
  QChar peek(qsizetype ahead = 0) const { return i + ahead < s.size() ? s[i + ahead] : QChar(); }
  static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
  bool atDigit() const { return isDigit(peek()); }

  // Up to `most` digits, at least `least`; their value, or -1 (nothing read).
  int number(int least, int most, int* count = nullptr) {
    int value = 0;
    int n = 0;
    // Digits are only looked at here; i moves once there are enough of them, so a run that is too
    // short leaves the cursor alone. With number(1, 2) the text "305" gives 30 and leaves the 5,
    // which is why several readers test atDigit() afterwards.
    while (n < most && isDigit(peek(n))) {
      value = value * 10 + (peek(n).unicode() - u'0');
      ++n;
    }
    if (n < least) return -1;
    i += n;
    if (count) *count = n;
    return value;
  }
  bool take(QChar c) {
    if (peek() != c) return false;
    ++i;
    return true;
  }
  bool blanks() {
    const qsizetype from = i;
    while (!atEnd() && s[i].isSpace()) ++i;
    return i > from;
  }
};

bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// A month name: three letters or more, the first three naming the month.
int monthName(Cursor& c) {
  static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
  qsizetype n = 0;
  while (isLetter(c.peek(n))) ++n;
  if (n < 3) return 0;
  const QStringView first = c.s.mid(c.i, 3);
  for (int m = 0; m < 12; ++m) {
    if (first.compare(QLatin1StringView(names[m], 3), Qt::CaseInsensitive) == 0) {
      c.i += n;
      return m + 1;
    }
  }
  return 0;
}

// A year of two or four digits (not three, not five).
int year(Cursor& c) {
  Cursor t = c;
  int count = 0;
  const int y = t.number(2, 4, &count);
  // The count refuses three digits and atDigit() a fifth, since number() stops after four.
  if (y < 0 || count == 3 || t.atDigit()) return -1;
  c = t;
  return count == 2 ? (y < 50 ? 2000 + y : 1900 + y) : y;
}

// yyyy-m-d, yyyy/m/d, yyyy.m.d
bool isoDate(Cursor& c, DateText& r) {
  Cursor t = c;
  r.year = t.number(4, 4);
  if (r.year < 0) return false;
  const QChar sep = t.peek();
  if (sep != u'-' && sep != u'/' && sep != u'.') return false;
  t.take(sep);
  r.month = t.number(1, 2);
  if (r.month < 0 || !t.take(sep)) return false;
  r.day = t.number(1, 2);
  if (r.day < 0 || t.atDigit()) return false;
  c = t;
  return true;
}

// yyyymmdd
bool compactDate(Cursor& c, DateText& r) {
  Cursor t = c;
  if (t.number(8, 8) < 0 || t.atDigit()) return false;
  // c has not moved yet, so c.i still marks the first of the eight digits: 20240305 splits into
  // 2024, 03 and 05.
  r.year = (t.s.mid(c.i, 4)).toInt();
  r.month = (t.s.mid(c.i + 4, 2)).toInt();
  r.day = (t.s.mid(c.i + 6, 2)).toInt();
  c = t;
  return true;
}

// m/d/y, m-d-y, m.d.y (or d/m/y)
bool numericDate(Cursor& c, DateText& r, DayOrder order) {
  Cursor t = c;
  const int a = t.number(1, 2);
  if (a < 0 || t.atDigit()) return false;
  const QChar sep = t.peek();
  if (sep != u'-' && sep != u'/' && sep != u'.') return false;
  t.take(sep);
  const int b = t.number(1, 2);
  if (b < 0 || !t.take(sep)) return false;
  r.year = year(t);
  if (r.year < 0) return false;
  r.month = order == DayOrder::MonthFirst ? a : b;
  r.day = order == DayOrder::MonthFirst ? b : a;
  c = t;
  return true;
}

// Mon d[,] y
bool namedDate(Cursor& c, DateText& r) {
  Cursor t = c;
  r.month = monthName(t);
  if (r.month == 0 || !t.blanks()) return false;
  r.day = t.number(1, 2);
  if (r.day < 0) return false;
  // The comma is optional but the blanks after it are not: "Mar 5,2024" is refused.
  t.take(u',');
  if (!t.blanks()) return false;
  r.year = year(t);
  if (r.year < 0) return false;
  c = t;
  return true;
}

// d Mon[,] y
bool dayNamedDate(Cursor& c, DateText& r) {
  Cursor t = c;
  r.day = t.number(1, 2);
  if (r.day < 0 || !t.blanks()) return false;
  r.month = monthName(t);
  if (r.month == 0) return false;
  t.take(u',');
  if (!t.blanks()) return false;
  r.year = year(t);
  if (r.year < 0) return false;
  c = t;
  return true;
}

// AM or PM, in any case; 0 when neither, 1 for AM, 2 for PM.
int meridiem(Cursor& c) {
  const QChar a = c.peek().toLower();
  // A third letter means a longer word, so "pmx" is not taken for PM.
  if ((a != u'a' && a != u'p') || c.peek(1).toLower() != u'm' || isLetter(c.peek(2))) return 0;
  c.i += 2;
  return a == u'a' ? 1 : 2;
}

// A time that runs to the end of the text.
bool timeToEnd(Cursor& c, DateText& r) {
  Cursor t = c;
  r.hour = t.number(1, 2);
  if (r.hour < 0) return false;
  bool clock = false;
  if (t.take(u':')) {
    clock = true;
    r.minute = t.number(1, 2);
    if (r.minute < 0) return false;
    if (t.peek() == u':' && Cursor::isDigit(t.peek(1))) {
      t.take(u':');
      r.second = t.number(1, 2);
      if ((t.peek() == u'.' || t.peek() == u':') && Cursor::isDigit(t.peek(1))) {
        t.i += 1;
        int digits = 0;
        while (t.atDigit()) {
          // Only the first three digits count; a shorter fraction is padded below, so .5 becomes
          // 500 and .12345 becomes 123. The sum starts from the msec already in r, so r must come
          // in with 0.
          if (digits < 3) r.msec = r.msec * 10 + (t.peek().unicode() - u'0');
          ++digits;
          ++t.i;
        }
        for (; digits < 3; ++digits) r.msec *= 10;
      }
    }
  }
  if (t.atDigit()) return false;
  t.blanks();
  const int half = meridiem(t);
  if (!clock && half == 0) return false;  // an hour alone needs AM or PM
  if (half != 0) {
    if (r.hour > 12) return false;
    // 12 becomes 0 before PM adds its 12 hours: 12 AM is 0, 12 PM is 12 and 8 PM is 20.
    if (r.hour == 12) r.hour = 0;
    if (half == 2) r.hour += 12;
  }
  t.take(u'Z');
  t.blanks();
  if (!t.atEnd()) return false;
  if (r.hour > 23 || r.minute > 59 || r.second > 59) return false;
  r.hasTime = true;
  c = t;
  return true;
}

}  // namespace

std::optional<DateText> parseDateText(QStringView text, DayOrder order) {
  Cursor c{text.trimmed()};
  if (c.atEnd()) return std::nullopt;
  DateText r;
  {
    DateText d;
    Cursor t = c;
    // A reader that fails may leave some fields of d set; the one that matches writes year, month
    // and day, so nothing of the failed tries remains.
    if (isoDate(t, d) || compactDate(t, d) || numericDate(t, d, order) || namedDate(t, d) || dayNamedDate(t, d)) {
      // Once a date form matches, a day that does not exist ends the reading: the text is not
      // tried again as a time.
      if (!QDate::isValid(d.year, d.month, d.day)) return std::nullopt;
      d.hasDate = true;
      if (t.atEnd()) return d;
      const bool afterT = t.take(u'T');
      // blanks() is called first so that blanks after a 'T' are skipped too.
      if (!t.blanks() && !afterT) return std::nullopt;
      if (!timeToEnd(t, d)) return std::nullopt;
      return d;
    }
  }
  if (timeToEnd(c, r)) return r;
  return std::nullopt;
}

std::optional<DateText> parseDateTextUtf8(std::string_view utf8, DayOrder order) {
  char16_t wide[64];
  // Below 0x80 a UTF-8 byte equals its UTF-16 unit, so the bytes can be widened one by one. The
  // result holds numbers and no view of the stack buffer.
  if (utf8.size() <= std::size(wide) &&
      std::all_of(utf8.begin(), utf8.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
    std::copy(utf8.begin(), utf8.end(), wide);
    return parseDateText(QStringView(wide, static_cast<qsizetype>(utf8.size())), order);
  }
  return parseDateText(fromUtf8(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size()))), order);
}

QDateTime localDateTime(const QDate& date, const QTime& time) {
  thread_local QHash<qint64, QDateTime> built;
  // A time of day stays below 86400000 milliseconds, so two different pairs of valid date and time
  // never share a key.
  const qint64 key = date.toJulianDay() * 86400000LL + time.msecsSinceStartOfDay();
  const auto it = built.constFind(key);
  if (it != built.constEnd()) return it.value();
  if (built.size() >= 65536) built.clear();
  QDateTime value(date, time);
  built.insert(key, value);
  return value;
}

namespace {

QDateTime localDateTimeOf(const std::optional<DateText>& d) {
  if (!d) return {};
  const QDate date = d->hasDate ? QDate(d->year, d->month, d->day) : QDate(1899, 12, 30);
  return localDateTime(date, QTime(d->hour, d->minute, d->second, d->msec));
}

}  // namespace

QDateTime dateTimeFromText(QStringView text, DayOrder order) { return localDateTimeOf(parseDateText(text, order)); }

QDateTime dateTimeFromUtf8(std::string_view utf8, DayOrder order) {
  return localDateTimeOf(parseDateTextUtf8(utf8, order));
}

QDate dateOf(const QVariant& value) {
  if (value.isNull()) return QDate();
  switch (value.typeId()) {
    case QMetaType::QDate:
      return value.toDate();
    case QMetaType::QDateTime:
      return value.toDateTime().date();
    default:
      // Other types are read through their text, so the number 20240305 gives 5 March 2024, and a
      // time alone gives 30 December 1899.
      return dateTimeFromText(value.toString()).date();
  }
}

}  // namespace values
