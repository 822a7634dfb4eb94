// Numbers written into SQL texts: exact decimal text without an exponent,
// read back to the same double.

#include "platform/values/quoting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// A double paired with the text it must be written as; that text also labels the case in the
// failure trace.
struct NumberCase {
  double value;
  const char* text;
};

// Both zeros must give "0", so the sign of -0.0 is dropped. 0.1 + 0.2 needs seventeen decimals to
// be told from 0.3, while 2.675 is done with three.
const NumberCase kNumbers[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {3.0, "3"},
    {-3.0, "-3"},
    {2.5, "2.5"},
    {-0.125, "-0.125"},
    {1e-7, "0.0000001"},
    {-1.5e-9, "-0.0000000015"},
    {1e20, "100000000000000000000"},
    {1.25e21, "1250000000000000000000"},
    {123456.789, "123456.789"},
    {0.1 + 0.2, "0.30000000000000004"},
    {2.675, "2.675"},
    {1234567890123456.0, "1234567890123456"},
};

TEST(SqlNumberTest, WritesTheShortestDecimalWithoutExponent) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.text);
    const QString text = values::sqlNumber(c.value);
    EXPECT_EQ(text.toStdString(), c.text);
    EXPECT_FALSE(text.contains(QLatin1Char('e'), Qt::CaseInsensitive));
    bool ok = false;
    // The exact comparison shows that no digit was lost: 0.3 in place of 0.30000000000000004 would
    // read back as another double. The -0.0 row passes because the two zeros compare equal.
    EXPECT_EQ(text.toDouble(&ok), c.value);
    EXPECT_TRUE(ok);
  }
}

TEST(SqlNumberTest, RefusesWhatNoNumberStandsFor) {
  EXPECT_THROW(values::sqlNumber(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
  EXPECT_THROW(values::sqlNumber(std::numeric_limits<double>::infinity()), std::invalid_argument);
  EXPECT_THROW(values::inParens(-std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST(SqlNumberTest, InParensEnclosesTheNumberText) {
  // In SQL a bare -3 right after a minus sign would form --, which starts a comment; the
  // parentheses keep the two signs apart.
  EXPECT_EQ(values::inParens(-3).toStdString(), "(-3)");
  EXPECT_EQ(values::inParens(1e-7).toStdString(), "(0.0000001)");
  EXPECT_EQ(values::inParens(0).toStdString(), "(0)");
}

TEST(SqlLiteralTest, DoublesQuotesBehindAnN) {
  EXPECT_EQ(values::sqlLiteral(QStringLiteral("O'Neil")).toStdString(), "N'O''Neil'");
  // A null string becomes an empty literal, not the keyword NULL.
  EXPECT_EQ(values::sqlLiteral(QString()).toStdString(), "N''");
  // Two quotes are doubled to four and enclosed by two more, which makes six in a row behind the
  // N.
  EXPECT_EQ(values::sqlLiteral(QStringLiteral("''")).toStdString(), "N''''''");
}

}  // namespace
