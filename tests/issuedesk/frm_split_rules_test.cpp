// The splitter's rules that need no window: layout, buttons, the add rule,
// the remaining balance, the Enter bounds, the hot keys and the pass report.

#include "issuedesk/core/frm_split_rules.h"
#include "issuedesk/mod_main.h"
#include "refer_lists_support.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace issuedesktest {
namespace {

namespace split = issuedesk::split;

// The three arguments are the width, the height and the toolbar's height. The list overlaps rather
// than stacks: its top is 275 twips above zero, and its height is the full height less the
// toolbar's plus 130, so 7335 - 570 + 130 = 6895, and 6565 under a toolbar of 900.
TEST(SplitRules, LayoutInTwips) {
  const split::Geometry g = split::layout(10755, 7335, 570);
  EXPECT_EQ(g.toolbarTop, 0);
  EXPECT_EQ(g.toolbarLeft, 0);
  EXPECT_EQ(g.toolbarWidth, 10755);
  EXPECT_EQ(g.listTop, -275);
  EXPECT_EQ(g.listLeft, 0);
  EXPECT_EQ(g.listWidth, 10755);
  EXPECT_EQ(g.listHeight, 7335 - 570 + 130);
  // The list follows the toolbar's height as it stands after the takeover.
  EXPECT_EQ(split::layout(10755, 7335, 900).listHeight, 7335 - 900 + 130);
}

// Each field is gathered into a list of its own and compared whole, so the order of the table
// counts as well as its content. The keys are the texts the splitter's OnCommand is given for a
// press, and the indexes count from 1.
TEST(SplitRules, FourButtonsWithTheirHostImages) {
  QStringList keys, captions, images;
  QList<int> numbers, indexes;
  for (const split::Button& b : split::buttons()) {
    keys << QString::fromUtf16(b.key);
    captions << issuedesk::ClerkText(b.captionKey);
    images << QString::fromUtf16(b.imageKey);
    numbers << b.hostImage;
    indexes << b.index;
  }
  EXPECT_EQ(keys, (QStringList{"tlbOK", "tlbAdd", "tlbDel", "tlbCancel"}));
  EXPECT_EQ(captions, (QStringList{QStringLiteral("确认"), QStringLiteral("增行"), QStringLiteral("删行"),
                                   QStringLiteral("退出")}));
  EXPECT_EQ(images, (QStringList{"ok", "tlbaddline", "tlbdelline", "close"}));
  EXPECT_EQ(numbers, (QList<int>{1, 214, 347, 1118}));
  EXPECT_EQ(indexes, (QList<int>{1, 2, 3, 4}));
}

struct AddCase {
  int mode;
  bool tl;
  double remaining;
  bool refused;
};

// What counts as used up depends on the mode. Mode 0 refuses only a negative balance; mode 1 with
// the return box set turns the sign round, so -5 is accepted and 0.5 refused. Modes 2 and 3 need a
// balance above zero, and in mode 3 the return box turns nothing round: 2 is accepted, -2 refused.
TEST(SplitRules, AddIsRefusedByModeAndReturnBox) {
  const AddCase cases[] = {
      {0, false, 5, false}, {0, false, 0, false}, {0, false, -1, true}, {1, true, -5, false},
      {1, true, 0, false},  {1, true, 0.5, true}, {2, false, 5, false}, {2, false, 0, true},
      {2, false, -3, true}, {3, true, 0, true},   {3, true, 2, false},  {3, true, -2, true},
  };
  for (const AddCase& c : cases)
    EXPECT_EQ(split::addRefused(c.mode, c.tl, c.remaining), c.refused)
        << "mode " << c.mode << " tl " << c.tl << " remaining " << c.remaining;
}

// Quantity and number are summed separately. "12abc" counts as 12, while an empty or absent cell
// counts as 0, which gives 100 - 12 = 88 and leaves the number at 10. An overshoot isn't cut off
// at zero: 70 + 50 gives -20, a sign the add rule depends on.
TEST(SplitRules, RemainingIsTheOriginalLessEveryRowReadByItsLeadingNumber) {
  const QStringList columns{"iquantity", "inum"};
  const listdoc::ListDoc original = listOf(columns, {{{"iquantity", "100"}, {"inum", "10"}}});
  const xml::Node line = original.document().selectSingleNode(QStringLiteral("//z:row"));
  struct Case {
    std::vector<Row> rows;
    double quantity, number;
  } cases[] = {
      {{{{"iquantity", "60"}, {"inum", "6"}}, {{"iquantity", "40"}, {"inum", "4"}}}, 0, 0},
      {{{{"iquantity", "60"}, {"inum", "6"}}, {{"iquantity", "30"}, {"inum", "3"}}}, 10, 1},
      {{{{"iquantity", "12abc"}}, {{"iquantity", ""}}}, 88, 10},
      {{{{"iquantity", "70"}, {"inum", "7"}}, {{"iquantity", "50"}, {"inum", "5.5"}}}, -20, -2.5},
  };
  for (const Case& c : cases) {
    const split::Remaining r = split::remainingOf(listOf(columns, c.rows).document(), line);
    EXPECT_DOUBLE_EQ(r.quantity, c.quantity);
    EXPECT_DOUBLE_EQ(r.number, c.number);
  }
}

TEST(SplitRules, EnterBoundsAreTheFlaggedColumnsPositions) {
  std::vector<std::pair<int, bool>> ten;
  // The flagged positions are met in the order 3, 7, 5, so the upper bound must be the largest
  // one, 7, and not the last one met.
  for (int p : {9, 3, 1, 7, 2, 5, 4, 6, 8, 10}) ten.emplace_back(p, p == 3 || p == 5 || p == 7);
  EXPECT_EQ(split::columnBounds(ten).first, 3);
  EXPECT_EQ(split::columnBounds(ten).last, 7);
  // With no column flagged the bounds cross, first 10 and last 1, so a walk from first to last
  // covers nothing. An empty set gives 0 and 1 instead, which do not cross that way, so a caller
  // can't take first > last as the sign of no columns.
  for (auto& [p, flag] : ten) flag = false;
  EXPECT_EQ(split::columnBounds(ten).first, 10);
  EXPECT_EQ(split::columnBounds(ten).last, 1);
  EXPECT_EQ(split::columnBounds({}).first, 0);
  EXPECT_EQ(split::columnBounds({}).last, 1);
}

// Key and shift must both match exactly: 66 is a hot key with shift 2 but not with 0 or 3, and 13
// only with 0.
TEST(SplitRules, HotKeysExactlyAsTheTable) {
  using split::HotKey;
  const struct {
    int key, shift;
    HotKey expected;
  } cases[] = {{66, 2, HotKey::BatchRow},  {81, 2, HotKey::VouchRow}, {69, 2, HotKey::BatchPass},
               {79, 2, HotKey::VouchPass}, {13, 0, HotKey::Enter},    {66, 3, HotKey::None},
               {66, 0, HotKey::None},      {13, 2, HotKey::None},     {65, 2, HotKey::None}};
  for (const auto& c : cases) EXPECT_EQ(split::hotKeyOf(c.key, c.shift), c.expected) << c.key << "/" << c.shift;
}

// A text of blanks alone is dropped and leaves no empty line. The line break goes before each text
// kept, so a filled report begins with one and an empty report means nothing was said.
TEST(SplitRules, APassReportTakesOnlyTextsThatSaySomething) {
  QString report;
  split::addToReport(report, QStringLiteral(" "));
  split::addToReport(report, QStringLiteral("   "));
  EXPECT_TRUE(report.isEmpty());
  split::addToReport(report, QStringLiteral("A1 short by 2"));
  split::addToReport(report, QStringLiteral(" "));
  split::addToReport(report, QStringLiteral("A2 none"));
  EXPECT_EQ(report, QStringLiteral("\r\nA1 short by 2\r\nA2 none"));
}

TEST(SplitRules, NumbersAndFreeItemColumns) {
  // The separator is dropped before reading here; the plain reading below stops at the comma and
  // yields 1.
  EXPECT_DOUBLE_EQ(split::leadingNumberWithoutSeparators(QStringLiteral("1,200.00")), 1200);
  EXPECT_DOUBLE_EQ(split::leadingNumber(QStringLiteral("1,200.00")), 1);
  EXPECT_DOUBLE_EQ(split::leadingNumber(QString()), 0);
  EXPECT_EQ(split::freeItemNumber(QStringLiteral("cfree1")), 1);
  EXPECT_EQ(split::freeItemNumber(QStringLiteral("cfree10")), 10);
  // Numbers beyond 10 and any other letter case give no value, so names must arrive in lower case.
  EXPECT_EQ(split::freeItemNumber(QStringLiteral("cfree11")), std::nullopt);
  EXPECT_EQ(split::freeItemNumber(QStringLiteral("cFree1")), std::nullopt);
}

}  // namespace
}  // namespace issuedesktest
