/*
 * Checks the paging and sum-row decisions of a list, which are plain functions that take values
 * and return what is to be done. The paging tests go from button states and page moves to the page
 * size, read from stored text or typed in a box. Reading and writing that size also runs against
 * the registry, which the fixture points at a temporary directory. The sum tests settle which
 * columns are totalled, how a sum row is recognised and which step a list needs under the two
 * flags.
 */
#include "pickgrid/sum_paging.h"

#include "platform/sys/registry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

using namespace pickgrid;

TEST(Paging, PageButtons) {
  struct Case {
    int count, current;
    PageButtons expected;
  };
  // The first two flags are for moving back, the last two for moving forward. A current page
  // beyond the count, as 5 of 3, is treated as the last page; with one page or none the flags keep
  // their defaults.
  const Case cases[] = {
      {3, 1, {false, false, true, true}},
      {3, 2, {true, true, true, true}},
      {3, 3, {true, true, false, false}},
      {3, 5, {true, true, false, false}},
      {1, 1, {}},
      {1, 4, {}},
      {0, 1, {}},
      {0, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pageButtonStates(c.count, c.current), c.expected) << c.count << "/" << c.current;
}

TEST(Paging, APageButtonMovesThePageWithinItsBounds) {
  struct Case {
    const char* button;
    int current, count;
    std::optional<int> expected;
  };
  // The page is moved first and then held within bounds: previous from 9 of 5 gives 8, held to 5.
  // A count of 0 still yields page 1. Button names are matched without regard to case, and nullopt
  // marks a button that does not page.
  const Case cases[] = {
      {"tlbFirst", 3, 5, 1},
      {"tlbPrevious", 3, 5, 2},
      {"tlbNext", 3, 5, 4},
      {"tlbLast", 3, 5, 5},
      {"TLBNEXT", 1, 2, 2},
      {"tlbnext", 5, 5, 5},
      {"tlbPrevious", 1, 5, 1},
      {"tlbNext", 7, 5, 5},
      {"tlbPrevious", 9, 5, 5},
      {"tlbNext", 1, 1, 1},
      {"tlbLast", 1, 0, 1},
      {"tlbFirst", 0, 0, 1},
      {"tlbPrevious", 0, 3, 1},
      {"tlbPageSize", 2, 3, std::nullopt},
      {"tlbExit", 2, 3, std::nullopt},
      {"", 2, 3, std::nullopt},
  };
  // Here the current page comes before the count, the reverse of pageButtonStates.
  for (const Case& c : cases)
    EXPECT_EQ(pageAfterButton(QString::fromLatin1(c.button), c.current, c.count), c.expected)
        << c.button << " " << c.current << "/" << c.count;
}

TEST(Paging, PageSizeFromStoredText) {
  struct Case {
    QString text;
    int size;
    bool writeBack;
  };
  // Leading digits are enough, and halves round to even, so 44.5 gives 44. Zero, negative,
  // unreadable or too large for an int gives 30 together with the request to write it back.
  const Case cases[] = {
      {"45", 45, false}, {"45.6", 46, false}, {"44.5", 44, false}, {"12abc", 12, false}, {"0", 30, true},
      {"-5", 30, true},  {"abc", 30, true},   {"", 30, true},      {"1e300", 30, true},  {"99999999999", 30, true},
  };
  for (const Case& c : cases) {
    const StoredPageSize s = pageSizeFromText(c.text);
    EXPECT_EQ(s.size, c.size) << c.text.toStdString();
    EXPECT_EQ(s.writeBack, c.writeBack) << c.text.toStdString();
  }
}

// Each test gets a fresh fixture and so an empty directory, which means no page size is stored at
// the start.
class PageSizeRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Has to be set before the first registry call of a test, or that call would not go to the
    // temporary directory.
    qputenv("WARESIDE_CONFIG_DIR", dir_.path().toUtf8());
  }
  void TearDown() override { qunsetenv("WARESIDE_CONFIG_DIR"); }
  // Reads the raw text past readPageSize, so a test can tell a stored "45.6" from the 46 made of
  // it.
  static QString stored() { return sys::registryGetString(kPageSizeRoot, kPageSizeKey, kPageSizeValue); }
  QTemporaryDir dir_;
};

TEST_F(PageSizeRegistry, MissingOrUnusableValueGives30AndWritesItBack) {
  // The null string stands for no stored value and must come first, because each round leaves "30"
  // behind.
  for (const QString& text : {QString(), QString("0"), QString("-5"), QString("abc")}) {
    if (!text.isNull()) sys::registrySetString(kPageSizeRoot, kPageSizeKey, kPageSizeValue, text);
    EXPECT_EQ(readPageSize(), 30) << text.toStdString();
    EXPECT_EQ(stored(), "30");
  }
}

TEST_F(PageSizeRegistry, StoredValueIsReadAndWritten) {
  sys::registrySetString(kPageSizeRoot, kPageSizeKey, kPageSizeValue, "45.6");
  EXPECT_EQ(readPageSize(), 46);
  EXPECT_EQ(stored(), "45.6");  // a usable value is not rewritten on reading
  writePageSize(60);
  EXPECT_EQ(stored(), "60");
  EXPECT_EQ(readPageSize(), 60);
}

TEST(Paging, PageSizeBox) {
  struct Case {
    QString text;
    int current;
    std::optional<int> accepted;
  };
  // nullopt means the current size stays: for the same number, zero, a negative, unreadable text
  // or a value too large. Surrounding blanks are ignored and 20.4 is rounded to 20.
  const Case cases[] = {
      {"50", 30, 50},          {" 50 ", 30, 50},         {"30", 30, std::nullopt},
      {"0", 30, std::nullopt}, {"-1", 30, std::nullopt}, {"abc", 30, std::nullopt},
      {"", 30, std::nullopt},  {"20.4", 30, 20},         {"1e12", 30, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(acceptPageSize(c.text, c.current), c.accepted) << c.text.toStdString();
}

TEST(Sums, SumColumnDictionary) {
  // Maps the field name to its position, kept as text, for columns flagged for summing; cinvcode
  // is left out.
  const auto columns = sumColumns(
      "<VelaColSet><ColSet cFld='iquantity' iColPos='3' bNeedSum='True'/>"
      "<ColSet cFld='cinvcode' iColPos='1' bNeedSum='False'/><ColSet cFld='inum' iColPos='4' "
      "bNeedSum='True'/></VelaColSet>");
  EXPECT_EQ(columns, (std::map<QString, QString>{{"iquantity", "3"}, {"inum", "4"}}));
  // A field flagged twice would have two positions under one key, so it throws instead of picking
  // one.
  EXPECT_THROW(sumColumns("<VelaColSet><ColSet cFld='a' iColPos='1' bNeedSum='True'/>"
                          "<ColSet cFld='a' iColPos='2' bNeedSum='True'/></VelaColSet>"),
               std::runtime_error);
}

TEST(Sums, OnlyTheSumRowIsRemoved) {
  EXPECT_TRUE(lastRowIsSumRow(5, "合计", "合计"));
  EXPECT_FALSE(lastRowIsSumRow(5, "Y", "合计"));
  // With a first argument of 0 there is no last row, even if the two texts match.
  EXPECT_FALSE(lastRowIsSumRow(0, "合计", "合计"));
  // Without a caption text an unchosen data row (empty first cell) is no sum row.
  EXPECT_FALSE(lastRowIsSumRow(5, "", ""));
}

TEST(DisplayStyle, EntriesByLanguage) {
  EXPECT_EQ(displayStyleEntries("en-US")[2], "Display only the current line");
  EXPECT_EQ(displayStyleEntries("zh-TW")[1], "表體追加顯示模式");
  EXPECT_EQ(displayStyleEntries("zh-CN")[0], "表体全部显示模式");
  // An unrecognised language falls back to the Simplified Chinese entries, and "en-us" is
  // unrecognised because of its case.
  EXPECT_EQ(displayStyleEntries("en-us"), displayStyleEntries("zh-CN"));  // exact comparison
  EXPECT_EQ(displayStyleEntries("").size(), 3u);
}

TEST(Sums, FlagsDecideTheSumSteps) {
  EXPECT_TRUE(gridsSumThemselves(false, false, false));
  EXPECT_FALSE(gridsSumThemselves(false, false, true));
  struct Case {
    ListKind list;
    bool isSum, isSumB;
    SumStep step;
    bool sort;
  };
  // The first flag governs the head list and the second the result list. With both off, head and
  // body are just refreshed; with one on, its own list removes and adds the sum row and other
  // lists get no step. Sorting has to mind the sum row exactly where that row is removed and
  // added.
  const Case cases[] = {
      {ListKind::Head, false, false, SumStep::Refresh, false},
      {ListKind::Body, false, false, SumStep::Refresh, false},
      {ListKind::Head, true, false, SumStep::RemoveAndAdd, true},
      {ListKind::Body, true, false, SumStep::None, false},
      {ListKind::Result, false, true, SumStep::RemoveAndAdd, true},
      {ListKind::Head, false, true, SumStep::None, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sumHandling(c.list, c.isSum, c.isSumB), c.step) << static_cast<int>(c.list) << c.isSum << c.isSumB;
    EXPECT_EQ(sortTouchesSumRow(c.list, c.isSum, c.isSumB), c.sort);
  }
}
