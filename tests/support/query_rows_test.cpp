// How the shared row text reads a cell, mode by mode: each test folder's
// expected texts rest on one of these readings.

#include "support/query_rows.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using testsupport::RowText;
using Numbers = RowText::Numbers;

// The null text defaults to "null", so that a null cell is told from an empty one; a case that is
// about nulls passes its own.
RowText reading(Numbers numbers, int digits = 6, std::optional<QString> null = QStringLiteral("null")) {
  RowText how;
  how.numbers = numbers;
  how.digits = digits;
  how.null = std::move(null);
  return how;
}

struct Case {
  const char* what;
  QVariant value;
  RowText how;
  const char* expected;
};

// The text "01" tells the modes apart: it stays "01" where the cell's type decides and becomes "1"
// where its text is parsed. A third shows the digits, 0.3333333333 at 10 and 0.333333 at 6.
// 1234567 at 6 digits turns to 1.23457e+06, because 'g' uses an exponent once it reaches the
// precision.
TEST(QueryRowsCell, EachReadingOfNullsAndNumbers) {
  // A null that still has the string type; its own text is empty, which the first case expects.
  const QVariant nullText = QVariant(QMetaType::fromType<QString>());
  const Case cases[] = {
      {"null, own text", nullText, RowText{}, ""},
      {"null as given", nullText, reading(Numbers::AsText, 6, QStringLiteral("<null>")), "<null>"},
      {"text as it stands", QStringLiteral("01"), RowText{}, "01"},
      {"double as text", 2.5, RowText{}, "2.5"},
      {"typed: a double", 1.0 / 3.0, reading(Numbers::OfNumberType, 15), "0.333333333333333"},
      {"typed: a large integer", QVariant(qlonglong(1234567)), reading(Numbers::OfNumberType, 6), "1.23457e+06"},
      {"typed: numeric text stays text", QStringLiteral("01"), reading(Numbers::OfNumberType, 15), "01"},
      {"typed: a Boolean stays text", QVariant(true), reading(Numbers::OfNumberType, 15), "true"},
      {"not text: a Boolean is a number", QVariant(true), reading(Numbers::NotText, 10), "1"},
      {"not text: a double", 1.0 / 3.0, reading(Numbers::NotText, 10), "0.3333333333"},
      {"not text: numeric text stays text", QStringLiteral("01"), reading(Numbers::NotText, 10), "01"},
      {"numeric text: read", QStringLiteral("1,234.50"), reading(Numbers::NumericText, 15), "1234.5"},
      {"numeric text: a code", QStringLiteral("01"), reading(Numbers::NumericText, 15), "1"},
      {"numeric text: a word stays", QStringLiteral("FG001"), reading(Numbers::NumericText, 15), "FG001"},
      {"reads as number: a code", QStringLiteral("01"), reading(Numbers::ReadsAsNumber), "1"},
      {"reads as number: thousands stay text", QStringLiteral("1,234"), reading(Numbers::ReadsAsNumber), "1,234"},
      {"reads as number: six digits", 1.0 / 3.0, reading(Numbers::ReadsAsNumber), "0.333333"},
      {"a date is no number", QDateTime(QDate(2026, 6, 1), QTime(0, 0)), reading(Numbers::NotText, 10),
       "2026-06-01T00:00:00.000"},
  };
  // EXPECT lets the remaining cases run after a failure, and `what` names the one that failed. The
  // std::string on the left makes this a comparison of contents, not of pointers.
  for (const Case& c : cases) EXPECT_EQ(testsupport::cellText(c.value, c.how).toStdString(), c.expected) << c.what;
}

}  // namespace
