#pragma once
// Dates written as text: the one reader of them, used by Format, the
// recordset's Filter and fields, the rowset documents, the SQLite columns and
// the T-SQL conversions alike.
//
// Blanks around the text are ignored, letters are read in any case.
//
//   form                       examples                         reads as
//   yyyy-m-d, yyyy/m/d,        2024-03-05, 2024/3/5, 2024.3.5   5 March 2024
//     yyyy.m.d (one separator
//     used twice)
//   yyyymmdd                   20240305                         5 March 2024
//   m/d/y, m-d-y, m.d.y        3/5/2024, 03-05-24               5 March 2024 (month first)
//     (y: 2 or 4 digits)                                        with DayOrder::DayFirst: 3 May
//   Mon d[,] y                 Mar 5 2024, March 5, 2024        5 March 2024
//   d Mon[,] y                 5 Mar 2024, 05 March 24          5 March 2024
//   any of these, then 'T'     2024-03-05T08:30:00,             the date at that time
//     or blanks, then a time   2024-03-05 8:30, 3/5/2024 8:30 PM
//   a time alone               08:30, 8:30:15.5, 8 PM           that time, no date
//
//   A time is h:m, h:m:s or h:m:s followed by '.' or ':' and a fraction of a
//   second (any number of digits; milliseconds are its first three); hours,
//   minutes and seconds take one or two digits. AM or PM may follow (after
//   blanks or not; then the hour is 0 to 12 and 12 AM is midnight), or stand
//   after an hour alone ("8 PM"). A final 'Z' is allowed and ignored: stored
//   times are local times.
//
//   Month names: the first three letters of the English name decide (Mar,
//   March). Two-digit years 00-49 are 2000-2049, 50-99 are 1950-1999.
//
//   Not dates: an empty text, any other form ("2024-3", "5.3", "2024-03-05
//   8"), a day that is not in the calendar (2023-02-29), hours above 23,
//   minutes or seconds above 59.

#include <QDateTime>
#include <QStringView>
#include <optional>
#include <string_view>

class QVariant;

namespace values {

// What a date text gives. Fields the text does not give are 0.
struct DateText {
  bool hasDate = false;
  bool hasTime = false;
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, msec = 0;
};

// Which number comes first in the m/d/y form.
enum class DayOrder { MonthFirst, DayFirst };

// The date and time of `text`, or nullopt when it is not a date text.
std::optional<DateText> parseDateText(QStringView text, DayOrder order = DayOrder::MonthFirst);

// The same for UTF-8 text, as files and databases hold it; short ASCII text
// (what dates are) is read without a QString of its own.
std::optional<DateText> parseDateTextUtf8(std::string_view utf8, DayOrder order = DayOrder::MonthFirst);

// The local date-time a date text stands for: midnight when it gives no
// time; a time alone falls on 30 December 1899, the zero date of the
// runtime's dates. An invalid QDateTime when `text` is not a date text.
QDateTime dateTimeFromText(QStringView text, DayOrder order = DayOrder::MonthFirst);
QDateTime dateTimeFromUtf8(std::string_view utf8, DayOrder order = DayOrder::MonthFirst);

// The date of a value, with one rule for a missing one: a QDate as it is,
// the date of a QDateTime, the date of a date text (as parseDateText reads
// it); an invalid QDate for a null, an empty text or anything that is not a
// date.
QDate dateOf(const QVariant& value);

// The local date-time of a date and a time (cached: building one asks the C
// library for the time zone each time, and columns of dates repeat a few).
QDateTime localDateTime(const QDate& date, const QTime& time);

}  // namespace values
