/*
 * Reads ISO-style date text into local date-times and writes them back as text. The parser moves
 * one cursor from left to right through the trimmed text, and anything that does not fit ends it
 * with an invalid QDateTime. A date and time that pass both validity checks go through
 * localDateTime, which answers from a per-thread table where it can.
 */
#include "platform/db/date_text.h"

#include <QHash>

namespace db {

// Building a local date-time asks the C library for the time zone, which
// reads the zone file each time; a column of dates mostly repeats a few
// values, so the ones built are kept.
QDateTime localDateTime(const QDate& date, const QTime& time) {
  // One table per thread, so lookups need no lock.
  thread_local QHash<qint64, QDateTime> built;
  // A day has 86400000 milliseconds, so valid times on different days cannot share a key:
  // 1970-01-01 00:00:01 is 2440588 * 86400000 + 1000.
  const qint64 key = date.toJulianDay() * 86400000LL + time.msecsSinceStartOfDay();
  const auto it = built.constFind(key);
  if (it != built.constEnd()) return it.value();
  // Bounds the memory: a full table is emptied whole and fills again from this value.
  if (built.size() >= 65536) built.clear();
  QDateTime value(date, time);
  built.insert(key, value);
  return value;
}

namespace {

// Reads 1..maxDigits digits at `pos`; -1 when none.
int readNumber(QStringView text, qsizetype& pos, int maxDigits) {
  int value = 0;
  int digits = 0;
  // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII, where
  // subtracting '0' gives the digit.
  while (pos < text.size() && digits < maxDigits && text[pos].isDigit() && text[pos].unicode() < 128) {
    value = value * 10 + (text[pos].unicode() - '0');
    ++pos;
    ++digits;
  }
  return digits == 0 ? -1 : value;
}

}  // namespace

QDateTime parseDateTimeText(QStringView text) {
  text = text.trimmed();
  qsizetype pos = 0;
  const qsizetype yearStart = pos;
  const int year = readNumber(text, pos, 4);
  // The year needs exactly four digits, so "24-03-05" is refused. The size test guards the read of
  // text[pos] that follows.
  if (year < 0 || pos - yearStart != 4 || pos >= text.size()) return {};
  const QChar separator = text[pos];
  if (separator != u'-' && separator != u'/') return {};
  ++pos;
  const int month = readNumber(text, pos, 2);
  if (month < 0 || pos >= text.size() || text[pos] != separator) return {};
  ++pos;
  const int day = readNumber(text, pos, 2);
  if (day < 0) return {};
  const QDate date(year, month, day);
  if (!date.isValid()) return {};
  if (pos == text.size()) return localDateTime(date, QTime(0, 0));

  if (text[pos] != u' ' && text[pos] != u'T') return {};
  ++pos;
  while (pos < text.size() && text[pos] == u' ') ++pos;
  const int hour = readNumber(text, pos, 2);
  if (hour < 0 || pos >= text.size() || text[pos] != u':') return {};
  ++pos;
  const qsizetype minuteStart = pos;
  const int minute = readNumber(text, pos, 2);
  if (minute < 0 || pos - minuteStart != 2) return {};
  int second = 0;
  int msec = 0;
  if (pos < text.size() && text[pos] == u':') {
    ++pos;
    const qsizetype secondStart = pos;
    second = readNumber(text, pos, 2);
    if (second < 0 || pos - secondStart != 2) return {};
    if (pos < text.size() && text[pos] == u'.') {
      ++pos;
      // Milliseconds from the first three digits; further digits (SQL Server
      // keeps seven) are dropped.
      int digits = 0;
      while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        // ".1234567" gives 123; the later digits are passed over but still counted.
        if (digits < 3) msec = msec * 10 + (text[pos].unicode() - '0');
        ++digits;
        ++pos;
      }
      if (digits == 0) return {};
      // Scales a short fraction to milliseconds: ".5" is read as 5, then becomes 500.
      for (int i = digits; i < 3; ++i) msec *= 10;
    }
  }
  if (pos < text.size() && text[pos] == u'Z') ++pos;
  // Text left over after the time refuses the whole value.
  if (pos != text.size()) return {};
  const QTime time(hour, minute, second, msec);
  if (!time.isValid()) return {};
  return localDateTime(date, time);
}

QString dateTimeText(const QDateTime& value) {
  if (value.time().msec() != 0) return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
  return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace db
