// The date window's leaving check and date texts.

#include "kitwatch/query/date_window.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

struct LeaveCase {
  const char* name;
  bool first;
  const char* box;
  const char* other;
  bool ok;
  const char* boxAfter;
  const char* otherAfter;
};

// Every row runs with 2026-12-15 as the login date. A date that breaks the order is copied into
// the other box: a first date of 12-20 against a last date of 12-15 leaves 12-20 in both. The
// login date filled into a blank last box is not carried over, so 12-15 stands there beside a
// first date of 12-20.
const LeaveCase kLeaveCases[] = {
    {"FirstAfterLastCarriesOver", true, "2026-12-20", "2026-12-15", true, "2026-12-20", "2026-12-20"},
    {"LastBeforeFirstCarriesOver", false, "2026-12-10", "2026-12-15", true, "2026-12-10", "2026-12-10"},
    {"InOrderChangesNothing", true, "2026-12-01", "2026-12-15", true, "2026-12-01", "2026-12-15"},
    {"EqualDatesChangeNothing", false, "2026-12-15", "2026-12-15", true, "2026-12-15", "2026-12-15"},
    {"OtherNoDateChangesNothing", true, "2026-12-20", "", true, "2026-12-20", ""},
    {"BlankTakesTheLoginDate", false, "  ", "2026-12-20", true, "2026-12-15", "2026-12-20"},
    {"NoDateIsEmptied", true, "31.31.2026", "2026-12-20", false, "", "2026-12-20"},
};

class DateWindow : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(DateWindow, LeavingABox) {
  const LeaveCase& c = GetParam();
  QString box = QString::fromUtf8(c.box), other = QString::fromUtf8(c.other);
  // Both texts are changed in place, so the two checks after the call read its results.
  EXPECT_EQ(kitwatch::leaveDateBox(box, other, c.first, QStringLiteral("2026-12-15")), c.ok);
  EXPECT_EQ(box, QString::fromUtf8(c.boxAfter));
  EXPECT_EQ(other, QString::fromUtf8(c.otherAfter));
}

INSTANTIATE_TEST_SUITE_P(Kitting, DateWindow, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateWindowFormat, WritesYearMonthDay) {
  // One-digit months and days are padded with a zero; text that is no date gives an empty string.
  EXPECT_EQ(kitwatch::FormatDate(QStringLiteral("2026/3/5")), QStringLiteral("2026-03-05"));
  EXPECT_EQ(kitwatch::FormatDate(QStringLiteral("x")), QString());
}

}  // namespace
