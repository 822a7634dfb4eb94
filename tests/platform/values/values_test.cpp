/*
 * Checks how loosely typed values, as text or QVariant, become numbers, ids, booleans and strings,
 * and how numbers are rounded and texts matched against wildcards. Two ways of reading text run
 * side by side: the strict one accepts or refuses the whole text, the lenient one takes the number
 * it starts with and falls back to 0. Nearly every test walks a table of inputs and expected
 * results. Bad input shows as an empty optional, a false or a thrown values::Error, depending on
 * the function, and the tables fix which one applies.
 */
#include "platform/values/values.h"

#include <gtest/gtest.h>

#include <QDate>
#include <cmath>
#include <optional>

namespace {

struct NumericCase {
  const char* text;
  bool numeric;
};

TEST(IsNumeric, Texts) {
  // Blanks may surround the number or follow its sign, but "1 2" is refused. A d works as an
  // exponent mark like e, a point needs a digit on at least one side, and an exponent mark needs
  // digits after it. 1e400 has valid syntax but exceeds a double's range, so it isn't numeric.
  // Full-width digits don't count as digits.
  const NumericCase cases[] = {
      {"", false},      {" ", false},       {"\t ", false},        {"0", true},     {"12", true},   {" 12 ", true},
      {"\t-7\t", true}, {"+1", true},       {"-1", true},          {"- 1", true},   {"1.5", true},  {".5", true},
      {"5.", true},     {"-.5", true},      {".", false},          {"-", false},    {"+", false},   {"1e5", true},
      {"1E-5", true},   {"2.5e+3", true},   {"1d3", true},         {"1e", false},   {"e5", false},  {"1e5.5", false},
      {"1,000", true},  {"1,000.25", true}, {"-12,345,678", true}, {",1", false},   {"1,", false},  {"1.5,0", false},
      {"1.2.3", false}, {"12abc", false},   {"abc", false},        {"1 2", false},  {"--1", false}, {"1-", false},
      {"1e400", false}, {"0x10", false},    {"&H10", false},       {"１２", false},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(values::isNumeric(text), c.numeric) << '"' << c.text << '"';
    // isNumeric and toNumber must agree on each text, so a caller may test with the one and then
    // read with the other.
    EXPECT_EQ(values::toNumber(text).has_value(), c.numeric) << '"' << c.text << '"';
  }
}

TEST(IsNumeric, Variants) {
  EXPECT_FALSE(values::isNumeric(QVariant()));
  EXPECT_FALSE(values::isNumeric(QVariant(QMetaType::fromType<QString>())));  // a typed null
  // In Qt 6 a variant holding a null string is not itself null, so this case is decided by the
  // empty text, unlike the typed null above.
  EXPECT_FALSE(values::isNumeric(QVariant(QString())));
  EXPECT_FALSE(values::isNumeric(QVariant(QStringLiteral("  "))));
  EXPECT_TRUE(values::isNumeric(QVariant(QStringLiteral(" 3.5 "))));
  EXPECT_TRUE(values::isNumeric(QVariant(5)));
  EXPECT_TRUE(values::isNumeric(QVariant(qlonglong(-5))));
  EXPECT_TRUE(values::isNumeric(QVariant(2.5)));
  EXPECT_TRUE(values::isNumeric(QVariant(true)));
  // A date is refused, while the bool above counts as a number.
  EXPECT_FALSE(values::isNumeric(QVariant(QDate(2024, 1, 5))));
}

TEST(ToNumber, Values) {
  // A result too small for a double is accepted as 0 (1e-400), whereas one too large is refused
  // (1e400 in the table of IsNumeric).
  const std::pair<const char*, double> cases[] = {
      {"1,234.5", 1234.5}, {" -2e3 ", -2000}, {"1d2", 100}, {".25", 0.25}, {"- 4", -4}, {"1e-400", 0},
  };
  for (const auto& [text, expected] : cases) {
    const auto n = values::toNumber(QString::fromUtf8(text));
    ASSERT_TRUE(n.has_value()) << text;
    EXPECT_DOUBLE_EQ(*n, expected) << text;
  }
  // -0.0 compares equal to 0, so the sign bit has to be looked at to see that "-0" gives plain
  // zero.
  EXPECT_FALSE(std::signbit(*values::toNumber(QStringLiteral("-0"))));
}

// A comma is read only as the thousands separator, between groups of three
// digits after a first group of one to three; anywhere else it makes the text
// no number, so that a quantity typed as "1,5" is refused rather than read as 15.
TEST(ToNumber, CommaOnlyGroupsThousands) {
  // The first group may have one to three digits and each later group exactly three: "12,345"
  // passes, "12,34" and "1234,567" don't. Commas may not follow the decimal point, but an exponent
  // may follow grouped digits, so "1,234e2" is 123400. A blank next to a comma is refused, though
  // one after the sign is accepted.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"1,234", 1234},
      {"1,234,567.5", 1234567.5},
      {"-12,345", -12345},
      {"+ 999,999", 999999},
      {"1,000,000", 1e6},
      {" 12,345.25 ", 12345.25},
      {"1,234e2", 123400},
      {"123,456,789", 123456789},
      {"1,5", std::nullopt},
      {"12,34", std::nullopt},
      {",5", std::nullopt},
      {"1,,234", std::nullopt},
      {"1234,567", std::nullopt},
      {"1,2345", std::nullopt},
      {"1,234,56", std::nullopt},
      {"1,234,", std::nullopt},
      {"0,5", std::nullopt},
      {"-1,5", std::nullopt},
      {"1.234,5", std::nullopt},
      {"1,234.5,6", std::nullopt},
      {",", std::nullopt},
      {"1,23,456", std::nullopt},
      {"1 ,234", std::nullopt},
      {"1, 234", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const QString t = QString::fromUtf8(text);
    EXPECT_EQ(values::toNumber(t), expected) << '"' << text << '"';
    EXPECT_EQ(values::isNumeric(t), expected.has_value()) << '"' << text << '"';
  }
}

TEST(Val, LeadingNumber) {
  // Blanks, tabs and line feeds are skipped even between digits, so " 1 2 3" is 123. Reading stops
  // at the first character that can't continue the number: "1,000" gives 1, "1.2.3" gives 1.2, and
  // "1e" gives 1 because no digits follow the mark. Where no number starts, as in "abc" or "--3",
  // the result is 0.
  const std::pair<const char*, double> cases[] = {
      {"", 0},     {"12abc", 12}, {"-3.5x", -3.5}, {" 1 2 3", 123}, {"1,000", 1},   {"abc", 0},
      {".5", 0.5}, {"-.5", -0.5}, {"1e3", 1000},   {"1e", 1},       {"1e+2x", 100}, {"1D2", 100},
      {"+7", 7},   {"--3", 0},    {"1.2.3", 1.2},  {"\t\n42", 42},  {"&H10", 0},    {"30", 30},
      {"-", 0},    {"1.e2", 100}, {"2e-1", 0.2},   {"- 8", -8},     {"7-", 7},      {"1e-400", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(values::val(QString::fromUtf8(text)), expected) << text;
  // Overflow is the one input here that throws; returning 0 or infinity would pass for a real
  // value.
  EXPECT_THROW(values::val(QStringLiteral("1e400")), values::Error);
}

// A typed number reads thousands commas where the text is numeric, and is
// val's leading number where it is not.
TEST(ReadNumber, NumericTextWholeElseLeadingNumber) {
  // "1,000" is numeric as a whole and gives 1000, but the x in "1,000x" makes it not numeric, so
  // the leading number counts and stops at the comma: 1. "1,5" ends up as 1 in the same way.
  const std::pair<const char*, double> cases[] = {
      {"1,000", 1000}, {"-12,345.5", -12345.5}, {"1,5", 1}, {"12abc", 12}, {"", 0}, {" 7 ", 7}, {"1,000x", 1},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_DOUBLE_EQ(values::readNumber(QString::fromUtf8(text)), expected) << text;
}

// One input with its result under both tie rules; the two columns differ just where the decimal
// lies exactly halfway.
struct RoundCase {
  double x;
  int decimals;
  double halfEven;
  double halfAway;
};

TEST(Rounding, HalfEvenAndHalfAway) {
  // Ties are judged on the decimal a double shows, not on its binary value. 1.005 is stored
  // slightly below 1.005, yet it counts as a tie at two places: half-even gives 1.00, half-away
  // 1.01. 4.35 * 100 is stored just under 435 and rounds to 435.
  const RoundCase cases[] = {
      {2.5, 0, 2, 3},
      {3.5, 0, 4, 4},
      {-2.5, 0, -2, -3},
      {-3.5, 0, -4, -4},
      {0.5, 0, 0, 1},
      {1.5, 0, 2, 2},
      {1.4999, 0, 1, 1},
      {0.125, 2, 0.12, 0.13},
      {0.135, 2, 0.14, 0.14},
      {-0.125, 2, -0.12, -0.13},
      {2.675, 2, 2.68, 2.68},
      {2.665, 2, 2.66, 2.67},
      {1.005, 2, 1.0, 1.01},
      {1.015, 2, 1.02, 1.02},
      {-1.005, 2, -1.0, -1.01},
      {0.285, 2, 0.28, 0.29},
      {99.995, 2, 100, 100},
      {0.0049, 2, 0, 0},
      {1234.5678, 2, 1234.57, 1234.57},
      {12345, 0, 12345, 12345},
      {0.1 + 0.2, 1, 0.3, 0.3},
      {4.35 * 100, 0, 435, 435},
      {-0.0001, 2, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(values::roundHalfEven(c.x, c.decimals), c.halfEven) << c.x << " at " << c.decimals;
    EXPECT_DOUBLE_EQ(values::roundHalfAway(c.x, c.decimals), c.halfAway) << c.x << " at " << c.decimals;
  }
  // The table can't see a negative zero, since -0.0 equals 0; a tiny negative must round to zero
  // without a sign.
  EXPECT_FALSE(std::signbit(values::roundHalfAway(-0.0001, 2)));
  // These two functions refuse negative places, whereas roundTo takes a negative scale to round
  // left of the decimal point.
  EXPECT_THROW(values::roundHalfEven(1.5, -1), values::Error);
  EXPECT_THROW(values::roundHalfAway(1.5, -1), values::Error);
}

TEST(Rounding, StoredQuantitiesAndAmountsRoundHalfAwayAtSixPlaces) {
  // 0.0000005 is half of the sixth place and moves away from zero to 0.000001, with the sign kept
  // for its negative. 0.0000004 is below half and becomes 0. In 2.0000025 the tie goes up to
  // 2.000003, where half-even would have stayed at 2.000002.
  const struct {
    double x;
    double stored;
  } cases[] = {{0.0000005, 0.000001}, {-0.0000005, -0.000001}, {0.0000004, 0},          {1.0000005, 1.000001},
               {2.0000025, 2.000003}, {0.0000015, 0.000002},   {12.3456785, 12.345679}, {1e-9, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(values::roundStored(c.x), c.stored) << c.x;
  EXPECT_FALSE(std::signbit(values::roundStored(-0.0000004)));
}

// One input at one scale with its result in the three modes; a negative scale counts places to the
// left of the decimal point.
struct RoundToCase {
  double x;
  int scale;
  double halfEven;
  double halfAway;
  double towardZero;
};

// The one rounding, at every scale its callers use: the decimal the double
// shows is rounded, not its binary fraction, and not a 15-digit rounding of
// it (which would round twice: 123456789012.345678 shows ...34568 and is
// ...3457 at four places, not ...346).
TEST(Rounding, OneRuleAtAnyScale) {
  // Scale -2 rounds to hundreds: 1250 is 12.5 hundreds, so half-even gives 1200, half-away 1300
  // and toward-zero 1200. 50 is half a hundred and gives 0, 100 and 0. 0.1 + 0.2 shows seventeen
  // decimals, so scale 16 trims it to 0.3 and scale 17 leaves it alone.
  const RoundToCase cases[] = {
      {123456789012.345678, 4, 123456789012.3457, 123456789012.3457, 123456789012.3456},
      {-123456789012.345678, 4, -123456789012.3457, -123456789012.3457, -123456789012.3456},
      {2.675, 2, 2.68, 2.68, 2.67},
      {1.00005, 4, 1.0, 1.0001, 1.0},
      {2.5, 0, 2, 3, 2},
      {-2.5, 0, -2, -3, -2},
      {1234.5, -2, 1200, 1200, 1200},
      {1250, -2, 1200, 1300, 1200},
      {-1250, -2, -1200, -1300, -1200},
      {50, -2, 0, 100, 0},
      {49, -2, 0, 0, 0},
      {999.5, 0, 1000, 1000, 999},
      {2.679, 2, 2.68, 2.68, 2.67},
      {0.1 + 0.2, 16, 0.3, 0.3, 0.3},
      {0.1 + 0.2, 17, 0.30000000000000004, 0.30000000000000004, 0.30000000000000004},
      {1e300, 2, 1e300, 1e300, 1e300},
      {0.0, 3, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(values::roundTo(c.x, c.scale, values::Rounding::HalfEven), c.halfEven) << c.x << " at " << c.scale;
    EXPECT_DOUBLE_EQ(values::roundTo(c.x, c.scale, values::Rounding::HalfAway), c.halfAway) << c.x << " at " << c.scale;
    EXPECT_DOUBLE_EQ(values::roundTo(c.x, c.scale, values::Rounding::TowardZero), c.towardZero)
        << c.x << " at " << c.scale;
    // The two shorthand functions throw below 0, so they are compared with roundTo from scale 0
    // on, and exactly, not within a tolerance.
    if (c.scale >= 0) {
      EXPECT_EQ(values::roundHalfAway(c.x, c.scale), values::roundTo(c.x, c.scale, values::Rounding::HalfAway));
      EXPECT_EQ(values::roundHalfEven(c.x, c.scale), values::roundTo(c.x, c.scale, values::Rounding::HalfEven));
    }
  }
  EXPECT_FALSE(std::signbit(values::roundTo(-0.4, 0, values::Rounding::HalfAway)));
  // Infinity and NaN have no digits to round; they pass through instead of throwing.
  EXPECT_TRUE(std::isinf(values::roundTo(HUGE_VAL, 2, values::Rounding::HalfAway)));
  EXPECT_TRUE(std::isnan(values::roundTo(NAN, 2, values::Rounding::HalfAway)));
}

// A whole number is itself at any scale from 0 on, however large, in every
// mode; below 0 it rounds like any other.
TEST(Rounding, WholeNumbersStayAtScalesFromZero) {
  // From 2^53 on, neighbouring doubles lie more than 1 apart, so multiplying by a power of ten and
  // dividing again could land on a neighbour. That is why the loop below compares with EXPECT_EQ.
  // 9007199254740993 is 2^53 + 1, which no double holds; the literal itself already becomes 2^53.
  const double whole[] = {1, -1, 7, 435, -12345, 9007199254740993.0, -9007199254740992.0, 1e22, 123456789012345678.0};
  for (const double x : whole)
    for (const int scale : {0, 2, 6, 17})
      for (const values::Rounding mode :
           {values::Rounding::HalfEven, values::Rounding::HalfAway, values::Rounding::TowardZero})
        EXPECT_EQ(values::roundTo(x, scale, mode), x) << x << " at " << scale;
  // 435 is 43.5 tens, a tie that goes away from zero to 44 tens. Below, -123.45 hundreds loses its
  // fraction and gives -12300.
  EXPECT_EQ(values::roundTo(435, -1, values::Rounding::HalfAway), 440);
  EXPECT_EQ(values::roundTo(-12345, -2, values::Rounding::TowardZero), -12300);
}

TEST(Int, TowardMinusInfinity) {
  // 4.35 * 100 is stored just below 435, and floorInt goes by that stored value: 434, where
  // rounding to 0 places gives 435. Negative values move away from zero, so -0.5 becomes -1.
  const std::pair<double, double> cases[] = {
      {2.7, 2}, {-2.3, -3}, {-2.0, -2}, {0.0, 0}, {-0.5, -1}, {1e10 + 0.5, 1e10}, {4.35 * 100, 434},
  };
  for (const auto& [x, expected] : cases) EXPECT_DOUBLE_EQ(values::floorInt(x), expected) << x;
}

TEST(Text, NullIsEmptyElseTheValuesText) {
  // Null variants give empty text whatever their type, so a null int is "" while a real 0 is "0".
  // Blanks are kept: " A01 " isn't trimmed.
  const std::pair<QVariant, const char*> cases[] = {
      {QVariant(), ""},
      {QVariant(QMetaType::fromType<QString>()), ""},
      {QVariant(QMetaType::fromType<int>()), ""},
      {QVariant(QString()), ""},
      {QVariant(QStringLiteral(" A01 ")), " A01 "},
      {QVariant(12), "12"},
      {QVariant(0), "0"},
      {QVariant(2.5), "2.5"},
      {QVariant(true), "true"},
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(values::text(value), QString::fromUtf8(expected)) << value.typeName() << " " << expected;
}

TEST(WholeId, OnlyAWholeNumberText) {
  // Blanks around the number and a sign are accepted; a point, an exponent or a comma is refused
  // even where the value would be whole, as in "12.0" or "1e3". The largest qlonglong passes, and
  // a longer number gives no value instead of wrapping round.
  const std::pair<const char*, std::optional<qlonglong>> cases[] = {
      {"12", 12},
      {" 7 ", 7},
      {"-3", -3},
      {"+4", 4},
      {"0", 0},
      {"", {}},
      {"  ", {}},
      {"12.5", {}},
      {"12.0", {}},
      {"1e3", {}},
      {"12abc", {}},
      {"abc", {}},
      {"1,000", {}},
      {"1 2", {}},
      {"99999999999999999999", {}},
      {"9223372036854775807", 9223372036854775807LL},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(values::wholeId(QString::fromUtf8(text)), expected) << '"' << text << '"';
    // The variant overload must read a text just as the string overload does.
    EXPECT_EQ(values::wholeId(QVariant(QString::fromUtf8(text))), expected) << '"' << text << '"';
  }
  EXPECT_EQ(values::wholeId(QVariant()), std::nullopt);
  EXPECT_EQ(values::wholeId(QVariant(QMetaType::fromType<qlonglong>())), std::nullopt) << "a typed null";
  EXPECT_EQ(values::wholeId(QVariant(42)), 42);
  EXPECT_EQ(values::wholeId(QVariant(42LL)), 42);
}

TEST(WholeNumber, LeadingNumberRoundedHalfToEven) {
  // The text is read as by val and then rounded, so "1,000" is 1 and "3.5x" is first 3.5 and then
  // 4. Ties go to the even neighbour: "2.5" gives 2. The smallest int is written as -2147483647 -
  // 1 because 2147483648 doesn't fit an int before the minus applies.
  const std::pair<const char*, int> cases[] = {
      {"2", 2},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"2.51", 3},
      {" 1 2 ", 12},
      {"3.5x", 4},
      {"", 0},
      {"abc", 0},
      {"1,000", 1},
      {"0.4999", 0},
      {"-0.6", -1},
      {"1e3", 1000},
      {"12abc", 12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483647.4", 2147483647},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(values::wholeNumber(QString::fromUtf8(text)), expected) << '"' << text << '"';
  // The range is checked on the rounded value: 2147483647.4 in the table still rounds down to the
  // largest int, while 2147483647.5 is a tie that goes up to the even 2147483648 and is out of
  // range.
  for (const char* beyond : {"2147483648", "-2147483649", "2147483647.5", "1e300"})
    EXPECT_THROW(values::wholeNumber(QString::fromUtf8(beyond)), values::Error) << beyond;
}

TEST(ToBool, Texts) {
  // The words true and false count in any letter case and with blanks around them; a number is
  // true when it isn't zero, so "-1" is true and "0.0" is false.
  const std::pair<const char*, bool> cases[] = {
      {"True", true}, {"FALSE", false}, {"true", true}, {" false ", false}, {"1", true},
      {"0", false},   {"-1", true},     {"0.0", false}, {"2.5", true},      {" 0 ", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(values::toBool(QString::fromUtf8(text)), expected) << text;
  // Text that is neither word nor number throws, the empty text included, so a missing value can't
  // pass for false.
  for (const char* bad : {"", "yes", "abc", "T", "1a"})
    EXPECT_THROW(values::toBool(QString::fromUtf8(bad)), values::Error) << bad;
}

TEST(ToBool, Variants) {
  EXPECT_TRUE(values::toBool(QVariant(true)));
  EXPECT_FALSE(values::toBool(QVariant(0)));
  EXPECT_TRUE(values::toBool(QVariant(-3)));
  EXPECT_TRUE(values::toBool(QVariant(0.5)));
  EXPECT_TRUE(values::toBool(QVariant(QStringLiteral("True"))));
  EXPECT_FALSE(values::toBool(QVariant(QStringLiteral("0"))));
  // A null variant throws here too, although text() turns one into an empty string.
  EXPECT_THROW(values::toBool(QVariant()), values::Error);
  EXPECT_THROW(values::toBool(QVariant(QDate(2024, 1, 5))), values::Error);
}

// A text, a pattern and the expected match with and without regard to letter case.
struct LikeCase {
  const char* text;
  const char* pattern;
  bool sensitive;
  bool insensitive;
};

TEST(Like, Wildcards) {
  // A star stands for any run of characters, even an empty one, and a question mark for exactly
  // one; the pattern has to cover the whole text. "abcbxd" against "*b?d" needs a second try: the
  // first b is followed by c and b, not by one character and d, but the second b fits. In "abcbd"
  // neither b does.
  const LikeCase cases[] = {
      {"v_st_moallocate.x", "*v_st_moallocate.*", true, true},
      {"ddate", "*date", true, true},
      {"dDATE", "*date", false, true},
      {"cdefine22", "*define*", true, true},
      {"inum", "*num", true, true},
      {"inumber", "*num", false, false},
      {"inumber", "*number", true, true},
      {"cexchrate", "*exchrate", true, true},
      {"fchangrate", "*chang*rate", true, true},
      {"fchangratex", "*chang*rate", false, false},
      {"计划数量", "*数量*", true, true},
      {"金额", "*额", true, true},
      {"abc", "a?c", true, true},
      {"ac", "a?c", false, false},
      {"", "*", true, true},
      {"", "", true, true},
      {"a", "", false, false},
      {"aaa", "a*a*a", true, true},
      {"aa", "a*a*a", false, false},
      {"abcbxd", "*b?d", true, true},
      {"abcbd", "*b?d", false, false},
      {"a*c", "a*c", true, true},
      {"ABC", "a*", false, true},
      {"xyz", "x**z", true, true},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const QString pattern = QString::fromUtf8(c.pattern);
    EXPECT_EQ(values::like(text, pattern, Qt::CaseSensitive), c.sensitive) << c.text << " like " << c.pattern;
    EXPECT_EQ(values::like(text, pattern, Qt::CaseInsensitive), c.insensitive) << c.text << " like " << c.pattern;
  }
}

}  // namespace
