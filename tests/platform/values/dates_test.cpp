#include "platform/values/dates.h"
#include "platform/values/format.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <QVariant>

namespace {

struct DateCase {
  const char* text;
  // "y-m-d h:m:s.ms" of what is read, with "-" for no date or no time; "" when the text is no date.
  const char* expected;
};

std::string describe(const std::optional<values::DateText>& d) {
  if (!d) return "";
  char buf[64];
  std::string out = "-";
  if (d->hasDate) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d->year, d->month, d->day);
    out = buf;
  }
  if (d->hasTime) {
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d.%03d", d->hour, d->minute, d->second, d->msec);
    out += buf;
  } else {
    out += " -";
  }
  return out;
}

// Every form each former reader accepted (the stored ISO forms, the filter's
// m/d/yyyy, the T-SQL conversions' compact, named and AM/PM forms, the rowset
// documents' time alone, Format's one-digit fields), and what they give.
TEST(DateText, FormsAndResults) {
  const DateCase cases[] = {
      // ISO dates, one separator used twice, one or two digits for month and day
      {"2024-03-05", "2024-03-05 -"},
      {"2024-3-5", "2024-03-05 -"},
      {"2024/03/05", "2024-03-05 -"},
      {"2024.3.5", "2024-03-05 -"},
      {"  2024-03-05\t", "2024-03-05 -"},
      {"2024-03/05", ""},
      {"2024-3", ""},
      {"24-03-05", ""},  // a two-digit year stands last
      // ... with a time after 'T' or blanks
      {"2024-03-05 00:00:00", "2024-03-05 00:00:00.000"},
      {"2024-03-05T08:30:00", "2024-03-05 08:30:00.000"},
      {"2024-03-05T08:30:00Z", "2024-03-05 08:30:00.000"},
      {"2024-03-05 08:30:00.123", "2024-03-05 08:30:00.123"},
      {"2024-03-05 08:30:00.1234567", "2024-03-05 08:30:00.123"},
      {"2024-03-05 08:30:00.5", "2024-03-05 08:30:00.500"},
      {"2024-03-05 08:30:00:250", "2024-03-05 08:30:00.250"},
      {"2024-03-05   8:30", "2024-03-05 08:30:00.000"},
      {"2024-03-05T 9:5", "2024-03-05 09:05:00.000"},
      {"2024-3-5 9:5:7", "2024-03-05 09:05:07.000"},
      {"2024-03-05 8:30 PM", "2024-03-05 20:30:00.000"},
      {"2024-03-05 12:15am", "2024-03-05 00:15:00.000"},
      {"2024-03-05 12:15 PM", "2024-03-05 12:15:00.000"},
      {"2024-03-05 8 PM", "2024-03-05 20:00:00.000"},
      {"2024-03-05 8", ""},
      {"2024-03-05 13:00 PM", ""},
      {"2024-03-05 24:00", ""},
      {"2024-03-05 23:60", ""},
      {"2024-03-05 23:59:60", ""},
      {"2024-03-05 08:30:", ""},
      {"2024-03-05 08:30:00.", ""},
      {"2024-03-05T", ""},
      {"2024-03-05x", ""},
      {"2024-03-0508:30", ""},
      // yyyymmdd
      {"20240305", "2024-03-05 -"},
      {"20240305 10:00", "2024-03-05 10:00:00.000"},
      {"20240305T10:00:01", "2024-03-05 10:00:01.000"},
      {"2024030", ""},
      {"202403051", ""},
      // m/d/y, month first
      {"3/5/2024", "2024-03-05 -"},
      {"03/05/2024 13:45", "2024-03-05 13:45:00.000"},
      {"3-5-24", "2024-03-05 -"},
      {"3.5.99", "1999-03-05 -"},
      {"12/31/49", "2049-12-31 -"},
      {"1/1/50", "1950-01-01 -"},
      {"3/5/2024 8:30 PM", "2024-03-05 20:30:00.000"},
      {"3/5/202", ""},
      {"3/5/20245", ""},
      {"13/5/2024", ""},
      {"3/5", ""},
      // month names
      {"Mar 5 2024", "2024-03-05 -"},
      {"march 5, 2024", "2024-03-05 -"},
      {"MAR  5 2024 10:00AM", "2024-03-05 10:00:00.000"},
      {"5 Mar 2024", "2024-03-05 -"},
      {"05 December, 99", "1999-12-05 -"},
      {"5 Mar 2024 13:04:05:120", "2024-03-05 13:04:05.120"},
      {"Ma 5 2024", ""},
      {"Foo 5 2024", ""},
      // a time alone
      {"08:30", "- 08:30:00.000"},
      {"8:30:15.5", "- 08:30:15.500"},
      {"13:04:05Z", "- 13:04:05.000"},
      {"8 PM", "- 20:00:00.000"},
      {"12 AM", "- 00:00:00.000"},
      {"8", ""},
      {"8:", ""},
      // calendar
      {"2024-02-29", "2024-02-29 -"},
      {"2023-02-29", ""},
      {"2024-04-31", ""},
      {"2024-00-10", ""},
      {"0000-01-01", ""},
      // not dates at all
      {"", ""},
      {"   ", ""},
      {"abc", ""},
      {"12.5", ""},
      {"1,000", ""},
      {"２０２４-03-05", ""},  // full-width digits are not read
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(describe(values::parseDateText(QString::fromUtf8(c.text))), c.expected) << '"' << c.text << '"';
    // The UTF-8 reader (short ASCII on the stack, the rest decoded) reads the same.
    EXPECT_EQ(describe(values::parseDateTextUtf8(c.text)), c.expected) << "UTF-8 \"" << c.text << '"';
  }
}

TEST(DateText, DayFirstOnlyTurnsTheNumericForm) {
  const DateCase cases[] = {
      {"3/5/2024", "2024-05-03 -"},
      {"31.12.99 23:59", "1999-12-31 23:59:00.000"},
      {"12/31/2024", ""},
      {"2024-03-05", "2024-03-05 -"},
      {"5 Mar 2024", "2024-03-05 -"},
      {"Mar 5 2024", "2024-03-05 -"},
  };
  for (const DateCase& c : cases)
    EXPECT_EQ(describe(values::parseDateText(QString::fromUtf8(c.text), values::DayOrder::DayFirst)), c.expected)
        << '"' << c.text << '"';
}

TEST(DateText, LocalDateTimes) {
  EXPECT_EQ(values::dateTimeFromText(u"2024-03-05"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  EXPECT_EQ(values::dateTimeFromText(u"3/5/2024 8:30 PM"), QDateTime(QDate(2024, 3, 5), QTime(20, 30)));
  EXPECT_EQ(values::dateTimeFromText(u"13:04:05.120"), QDateTime(QDate(1899, 12, 30), QTime(13, 4, 5, 120)));
  EXPECT_EQ(values::dateTimeFromText(u"3/5/2024", values::DayOrder::DayFirst),
            QDateTime(QDate(2024, 5, 3), QTime(0, 0)));
  EXPECT_EQ(values::dateTimeFromText(u"2024-03-05").timeSpec(), Qt::LocalTime);
  EXPECT_FALSE(values::dateTimeFromText(u"2024-02-30").isValid());
  EXPECT_FALSE(values::dateTimeFromText(u"").isValid());
}

// Format reads date texts with the same reader: forms it did not know before
// (a month name, yyyymmdd, m/d/y) format as dates too.
TEST(DateText, FormatTakesEveryForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"2024-3-5 9:5", "2024-03-05 09:05"},
      {"2024/03/05", "2024-03-05 00:00"},
      {"2024-03-05T08:30:00.120", "2024-03-05 08:30"},
      {"Mar 5 2024 8:30 PM", "2024-03-05 20:30"},
      {"3/5/2024", "2024-03-05 00:00"},
      {"20240305", "2024-03-05 00:00"},
      {"not a date", "not a date"},
      {"2024-02-30", "2024-02-30"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(values::format(QVariant(QString::fromUtf8(text)), QStringLiteral("yyyy-mm-dd hh:nn")),
              QString::fromUtf8(expected))
        << text;
}

TEST(DateOf, OneRuleForEveryKindOfValue) {
  const QDate march5(2024, 3, 5);
  const std::pair<QVariant, QDate> cases[] = {
      {QVariant(march5), march5},
      {QVariant(QDateTime(march5, QTime(23, 59, 59))), march5},
      {QVariant(QStringLiteral("2024-03-05")), march5},
      {QVariant(QStringLiteral(" 2024-03-05 08:30:00 ")), march5},
      {QVariant(QStringLiteral("3/5/2024")), march5},
      {QVariant(QStringLiteral("20240305")), march5},
      // No date: a null of any type, an empty text, a day not in the calendar.
      {QVariant(), QDate()},
      {QVariant(QMetaType::fromType<QDateTime>()), QDate()},
      {QVariant(QMetaType::fromType<QString>()), QDate()},
      {QVariant(QString()), QDate()},
      {QVariant(QStringLiteral("  ")), QDate()},
      {QVariant(QStringLiteral("2023-02-29")), QDate()},
      {QVariant(QStringLiteral("abc")), QDate()},
      // A time alone falls on the zero date, as dateTimeFromText gives it.
      {QVariant(QStringLiteral("08:30")), QDate(1899, 12, 30)},
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(values::dateOf(value), expected) << value.typeName() << " " << value.toString().toStdString();
}

}  // namespace
