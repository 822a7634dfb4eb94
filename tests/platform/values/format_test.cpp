/*
 * Checks values::format, which turns numbers, dates and variants into text by a picture, along
 * with decimalPicture, which builds number pictures, and dateFromDigits, which reads typed digits.
 * A picture suits either numbers or dates; using one on a typed value of the other kind throws
 * values::Error, as does a picture the formatter doesn't support. Variants are sent on by their
 * type, and text is first read as the kind of value the picture calls for. Text that can't be read
 * that way comes back unchanged in the cases here.
 */
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

struct FormatNumberCase {
  double number;
  const char* picture;
  const char* expected;
};

TEST(FormatNumber, Pictures) {
  // Halves round away from zero by the decimal digits as written, not by the stored binary value:
  // 2.675 lies just below the half as a double, yet gives 2.68, and -2.5 gives -3. A result that
  // rounds to zero loses its minus, as -0.001 does. '0' forces a digit and '#' drops it, but the
  // point stays, so 5 with "0.##" is "5.". An empty picture gives the shortest usual form, with an
  // exponent for very large or small numbers.
  const FormatNumberCase cases[] = {
      {1234.5, "#,##0.00", "1,234.50"},
      {-1234.5, "#,##0.00", "-1,234.50"},
      {0, "#,##0.00", "0.00"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {999.995, "#,##0.00", "1,000.00"},
      {123, "#,##0.00", "123.00"},
      {0.005, "0.00", "0.01"},
      {2.675, "0.00", "2.68"},
      {123456789012.345678, "0.0000", "123456789012.3457"},
      {-123456789012.345678, "#,##0.0000", "-123,456,789,012.3457"},
      {1.005, "0.00", "1.01"},
      {2.665, "0.00", "2.67"},
      {-0.005, "0.00", "-0.01"},
      {-0.001, "0.00", "0.00"},
      {1234, "#,##0", "1,234"},
      {1234.5, "#,##0", "1,235"},
      {-1234.5, "#,##0", "-1,235"},
      {0.4, "#,##0", "0"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.1234565, "0.000000", "0.123457"},
      {12, "0.000000", "12.000000"},
      {1.5, "####0.000", "1.500"},
      {100, "#0.00", "100.00"},
      {0.5, "#.00", ".50"},
      {5, "0.##", "5."},
      {5.25, "0.0#", "5.25"},
      {5.2, "0.0#", "5.2"},
      {5, "0.0#", "5.0"},
      {123, "00000", "00123"},
      {1e15, "0", "1000000000000000"},
      {1.5, "", "1.5"},
      {0.1 + 0.2, "", "0.3"},
      {100, "", "100"},
      {-123.25, "", "-123.25"},
      {0.0001, "", "0.0001"},
      {0.00001, "", "1E-05"},
      {1e20, "", "1E+20"},
      {0, "", "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(values::format(c.number, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected))
        << c.number << " with \"" << c.picture << '"';
}

TEST(FormatNumber, RefusedPictures) {
  // Percent signs, scaling or leading commas, a second point, literals and sections are refused
  // with an error, so an unsupported picture can't quietly print a wrong amount.
  for (const char* picture : {"0.00%", "#,##0,", ",##0", "0.0.0", "$0.00", "0;(0)"})
    EXPECT_THROW(values::format(1.0, QString::fromUtf8(picture)), values::Error) << picture;
  EXPECT_THROW(values::format(1.0, QStringLiteral("yyyy")), values::Error);  // a number is no date
}

TEST(FormatNumber, DecimalPicture) {
  EXPECT_EQ(values::decimalPicture(2, true), QStringLiteral("#,##0.00"));
  EXPECT_EQ(values::decimalPicture(0, true), QStringLiteral("#,##0"));
  EXPECT_EQ(values::decimalPicture(6, false), QStringLiteral("0.000000"));
  // A negative count of decimals is taken as none.
  EXPECT_EQ(values::decimalPicture(-1, false), QStringLiteral("0"));
  EXPECT_EQ(values::format(1234.5678, values::decimalPicture(3, true)), QStringLiteral("1,234.568"));
  EXPECT_EQ(values::format(-0.00049, values::decimalPicture(3, false)), QStringLiteral("0.000"));
}

struct FormatDateCase {
  const char* picture;
  const char* expected;
};

TEST(FormatDate, Pictures) {
  // Month 1 and minute 4 differ, so a mix-up of the two meanings of mm shows, and the single
  // digits make padding visible. Hour 13 shows the 24-hour clock.
  const QDateTime when(QDate(2024, 1, 5), QTime(13, 4, 9));
  // mm means minutes next to an hour or a second and the month elsewhere: "mm:ss" gives "04:09"
  // but "yyyy-mm" gives "2024-01". nn is minutes, and upper or lower case makes no difference.
  const FormatDateCase cases[] = {
      {"YYYY-MM-DD", "2024-01-05"},
      {"yyyy-mm-dd", "2024-01-05"},
      {"yyyy-mm-dd hh:mm:ss", "2024-01-05 13:04:09"},
      {"yyyy-MM-dd HH:mm:ss", "2024-01-05 13:04:09"},
      {"yyyymmdd", "20240105"},
      {"yyyy-mm", "2024-01"},
      {"yy/m/d", "24/1/5"},
      {"hh:nn", "13:04"},
      {"h:m:s", "13:4:9"},
      {"mm:ss", "04:09"},
      {"", "2024-01-05 13:04:09"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(values::format(when, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected)) << c.picture;
  // A plain date has midnight as its time when the picture asks for one, but an empty picture
  // prints the date alone.
  EXPECT_EQ(values::format(QDate(2024, 12, 31), QStringLiteral("yyyy-mm-dd hh:mm:ss")),
            QStringLiteral("2024-12-31 00:00:00"));
  EXPECT_EQ(values::format(QDate(2024, 12, 31), QString()), QStringLiteral("2024-12-31"));
  for (const char* picture : {"mmm", "dddd", "yyy", "w", "0.00"})
    EXPECT_THROW(values::format(when, QString::fromUtf8(picture)), values::Error) << picture;
}

TEST(FormatVariant, Dispatch) {
  // Null and empty text give an empty result before the picture matters, so blank fields stay
  // blank and don't print as 0.00.
  EXPECT_EQ(values::format(QVariant(), QStringLiteral("0.00")), QString());
  EXPECT_EQ(values::format(QVariant(QString()), QStringLiteral("yyyy-mm-dd")), QString());
  EXPECT_EQ(values::format(QVariant(QStringLiteral("12.5")), QStringLiteral("0.00")), QStringLiteral("12.50"));
  // Grouping commas in the text are accepted when it is read as a number; the picture has none, so
  // they are gone from the result.
  EXPECT_EQ(values::format(QVariant(QStringLiteral("1,234.5")), QStringLiteral("0.0")), QStringLiteral("1234.5"));
  EXPECT_EQ(values::format(QVariant(QStringLiteral("abc")), QStringLiteral("0.00")), QStringLiteral("abc"));
  EXPECT_EQ(values::format(QVariant(QStringLiteral("2024-1-5")), QStringLiteral("yyyy-mm-dd")),
            QStringLiteral("2024-01-05"));
  EXPECT_EQ(values::format(QVariant(QStringLiteral("2024/01/05 08:30")), QStringLiteral("yyyy-mm-dd hh:mm")),
            QStringLiteral("2024-01-05 08:30"));
  EXPECT_EQ(values::format(QVariant(QStringLiteral("not a date")), QStringLiteral("yyyy-mm-dd")),
            QStringLiteral("not a date"));
  EXPECT_EQ(values::format(QVariant(5), QStringLiteral("0.00")), QStringLiteral("5.00"));
  EXPECT_EQ(values::format(QVariant(qlonglong(1234567)), QStringLiteral("#,##0")), QStringLiteral("1,234,567"));
  // True counts as -1, not 1, when it is formatted as a number.
  EXPECT_EQ(values::format(QVariant(true), QStringLiteral("0")), QStringLiteral("-1"));
  EXPECT_EQ(values::format(QVariant(QDate(2024, 3, 9)), QStringLiteral("YYYY-MM-DD")), QStringLiteral("2024-03-09"));
  EXPECT_THROW(values::format(QVariant(5), QStringLiteral("yyyy")), values::Error);
  EXPECT_THROW(values::format(QVariant(QDate(2024, 3, 9)), QStringLiteral("0.00")), values::Error);
  // A text that reads as a date is treated like a date and refused by a number picture, whereas
  // "abc" above is returned as it stands.
  EXPECT_THROW(values::format(QVariant(QStringLiteral("2024-01-05")), QStringLiteral("0.00")), values::Error);
  // Byte arrays are refused by type, even when their bytes spell a number.
  EXPECT_THROW(values::format(QVariant(QByteArray("12")), QStringLiteral("0.00")), values::Error);
}

TEST(DateFromDigits, CalendarCheck) {
  // Eight digits are yyyymmdd and six are yymmdd in the years 2000 to 2099, so "240229" is checked
  // as 2024-02-29 and accepted because 2024 is a leap year. Any other length, a non-digit, a day
  // outside the calendar or year 0 gives an empty text, which callers can test for.
  const std::pair<const char*, const char*> cases[] = {
      {"20240105", "2024-01-05"},
      {"240105", "2024-01-05"},
      {"20240229", "2024-02-29"},
      {"240229", "2024-02-29"},
      {"20230229", ""},
      {"20240230", ""},
      {"20241305", ""},
      {"20240100", ""},
      {"202415", ""},  // 2024-1-5 typed without zeros: read as 2020, month 24
      {"2024015", ""},
      {"202401051", ""},
      {"2024a105", ""},
      {"", ""},
      {"00000101", ""},
      {"99991231", "9999-12-31"},
  };
  for (const auto& [digits, expected] : cases)
    EXPECT_EQ(values::dateFromDigits(QString::fromUtf8(digits)), QString::fromUtf8(expected)) << digits;
}

}  // namespace
