// Filter and Sort in ADO's syntax over the item table.

#include "db_fixture.h"

#include "platform/dbcore/types.h"

#include <random>

namespace {

using dbtest::ItemsTest;
using dbtest::visibleIds;

// Checks which rows a recordset shows, and in what order, after a filter or sort text is set on
// the six-row item table. Tables of cases pair a text with the ids expected, and visibleIds walks
// the cursor to collect them. Other tests set a valid filter or sort first and then a bad one, to
// show that a refusal throws db::Error and leaves the earlier setting in force. The last tests
// press the parser with deep nesting, cut-off texts and random ones.
struct FilterCase {
  const char* filter;
  std::vector<int> ids;
};

// Names the case by its filter text in GoogleTest's output.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.filter; }

class FilterTest : public ItemsTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, ShowsTheMatchingRows) {
  rs_.setFilter(QString::fromUtf8(GetParam().filter));
  EXPECT_EQ(visibleIds(rs_), GetParam().ids) << GetParam().filter;
  // The count must follow the filter too, not just the rows the cursor visits.
  EXPECT_EQ(rs_.RecordCount(), static_cast<long long>(GetParam().ids.size()));
}

// The expected ids follow from the fixture's rows. AND binding first shows in "code = 'A01' OR
// code = 'B01' AND flag = 0": rows 1 and 3 both have flag 1, so grouping the OR first would show
// nothing, while the right reading shows row 1. A Null matches no ordinary comparison, so "flag <>
// 0" leaves out row 5. A date without a time means midnight: "d = #2024-03-05#" finds row 1 but
// not row 6, which is at noon that day.
INSTANTIATE_TEST_SUITE_P(
    Criteria, FilterTest,
    ::testing::Values(
        FilterCase{"code = 'A01'", {1}}, FilterCase{"code = 'a01'", {1}},  // text compares without case
        FilterCase{"CODE='A02'", {2}},                                     // field names too
        FilterCase{"code <> 'A01'", {2, 3, 4, 5, 6}}, FilterCase{"code > 'B'", {3, 4, 5, 6}},
        FilterCase{"qty > 0", {1, 4, 5}}, FilterCase{"qty >= 0", {1, 2, 4, 5}}, FilterCase{"qty < 0", {6}},
        FilterCase{"qty <= 2.25", {2, 4, 6}}, FilterCase{"qty = 10.5", {1}}, FilterCase{"n <= -1", {2}},
        FilterCase{"n = '7'", {3}},  // numeric text against a number
        FilterCase{"qty = Null", {3}}, FilterCase{"qty <> NULL", {1, 2, 4, 5, 6}},
        FilterCase{"name = ''", {4}},                                                // empty text is not Null
        FilterCase{"name = Null", {5}}, FilterCase{"name <> 'Bolt'", {2, 3, 4, 6}},  // a Null never compares
        FilterCase{"name = 'O''Brien'", {6}}, FilterCase{"name LIKE 'bolt*'", {1, 2}},
        FilterCase{"name LIKE 'BOLT%'", {1, 2}}, FilterCase{"name LIKE '%washer'", {2}},
        FilterCase{"name LIKE '*OL*'", {1, 2}}, FilterCase{"name like 'nut'", {3}}, FilterCase{"[code] = 'B02'", {4}},
        FilterCase{"code LIKE 'b*' AND n > 5", {3}}, FilterCase{"code = 'A01' OR code = 'C01'", {1, 5}},
        FilterCase{"(code = 'A01' OR code = 'B01') AND flag = 1", {1, 3}},
        FilterCase{"code = 'A01' OR code = 'B01' AND flag = 0", {1}},  // AND binds first
        FilterCase{"((qty > 0) and (n >= 0)) or name = Null", {1, 5}}, FilterCase{"flag = 0", {2, 4}},
        FilterCase{"flag <> 0", {1, 3, 6}}, FilterCase{"d = #2024-03-05#", {1}},
        FilterCase{"d >= #3/5/2024#", {1, 2, 6}}, FilterCase{"d > #2024-03-05 11:59:59#", {2, 6}},
        FilterCase{"d < '2024-01-01'", {5}}, FilterCase{"d = Null", {3}},
        // Date literals in every form of the one date reader.
        FilterCase{"d = #Mar 5 2024#", {1}}, FilterCase{"d = '20240305'", {1}}, FilterCase{"d = #2024-3-5 12:00#", {6}},
        FilterCase{"d = #3/5/2024 12:00 PM#", {6}}, FilterCase{"d > #3/6/2024 8:00 AM#", {2}},
        FilterCase{"d <= '5 Mar 2024'", {1, 4, 5}}, FilterCase{"code = 'none'", {}}));

class FilterErrorTest : public ItemsTest, public ::testing::WithParamInterface<const char*> {};

// A valid filter is set first, so that the test can tell a kept filter from a cleared one: both
// the text and the rows 1, 4 and 5 must survive the refusal.
TEST_P(FilterErrorTest, IsRefusedAndTheFilterStays) {
  rs_.setFilter(QStringLiteral("qty > 0"));
  EXPECT_THROW(rs_.setFilter(QString::fromUtf8(GetParam())), db::Error) << GetParam();
  EXPECT_EQ(rs_.Filter(), QStringLiteral("qty > 0"));
  EXPECT_EQ(visibleIds(rs_), (std::vector<int>{1, 4, 5}));
}

// Besides broken syntax, these include texts that read well but make no sense for the field: a
// wildcard in the middle of a pattern, LIKE on a number, an ordering against Null, a number for a
// date, and a thirteenth month.
INSTANTIATE_TEST_SUITE_P(Malformed, FilterErrorTest,
                         ::testing::Values("code = ", "code 'A01'", "code = 'A01", "nosuch = 1", "(code = 'A01'",
                                           "code = 'A01')", "code = 'A01' AND", "AND code = 'A01'",
                                           "code = 'A01' XOR code = 'B01'", "= 'x'", "code == 'x'", "qty = 'abc'",
                                           "qty > Null", "name LIKE 'a*b'", "qty LIKE '1*'", "name LIKE 5", "d = 5",
                                           "d = #2024-13-01#", "d = #2024-03-05", "code = [x]", "code ! 'x'",
                                           "code = 'a' code = 'b'", "()", "code = 1x"));

// `levels` parentheses around one comparison, each level also joined by AND
// so that the compiled filter is as deep as the text.
QString nestedFilter(int levels) {
  // Two levels give "(code <> 'x' AND (code <> 'x' AND code = 'A01'))". The added comparison holds
  // for all six rows, so the depth changes and the result does not: row 1 is what remains.
  QString text;
  for (int i = 0; i < levels; ++i) text += QStringLiteral("(code <> 'x' AND ");
  text += QStringLiteral("code = 'A01'");
  text += QString(levels, u')');
  return text;
}

TEST_F(ItemsTest, NestingUpToTheLimitFilters) {
  // 256 is the deepest nesting accepted; the next test starts at 257.
  rs_.setFilter(nestedFilter(256));
  EXPECT_EQ(visibleIds(rs_), (std::vector<int>{1}));
}

TEST_F(ItemsTest, DeepNestingIsAClearErrorNotAStackOverflow) {
  rs_.setFilter(QStringLiteral("qty > 0"));
  for (int levels : {257, 5000, 20000}) {
    try {
      rs_.setFilter(nestedFilter(levels));
      // Unlike FAIL, this does not leave the test, so the remaining depths are still tried.
      ADD_FAILURE() << levels << " levels: no error";
    } catch (const db::Error& e) {
      // The message is cut when printed because it may quote the filter, which at 20000 levels is
      // 360,012 characters long.
      EXPECT_TRUE(e.message().contains(QStringLiteral("nested deeper than 256 levels")))
          << e.message().left(200).toStdString();
    }
  }
  // Bare parentheses without an operator between them are refused the same way.
  const QString bare = QString(20000, u'(') + QStringLiteral("code = 'A01'") + QString(20000, u')');
  EXPECT_THROW(rs_.setFilter(bare), db::Error);
  EXPECT_EQ(rs_.Filter(), QStringLiteral("qty > 0"));
}

// A filter the clerk typed is quoted as typed in its error, percent signs
// and all.
TEST_F(ItemsTest, AFilterErrorQuotesTheFilterAsTyped) {
  // The missing closing quote makes the filter an error. The %1 and %3 look like QString::arg
  // markers, so a message that called arg again after inserting the filter would replace them and
  // garble the quotation.
  const QString typed = QStringLiteral("name = '%3 and %1");
  try {
    rs_.setFilter(typed);
    FAIL() << "no error";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("filter \"") + typed + QStringLiteral("\""))) << e.what();
  }
}

TEST_F(ItemsTest, UnknownFieldInFilterIsNamed) {
  try {
    rs_.setFilter(QStringLiteral("cWhCode = '01'"));
    FAIL() << "no error";
  } catch (const db::Error& e) {
    // The message has to open with ADO's own wording and still name the field that was not found.
    EXPECT_TRUE(e.message().startsWith(
        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.")));
    EXPECT_TRUE(e.message().contains(QStringLiteral("cWhCode")));
  }
}

TEST_F(ItemsTest, FilterClearsWithEmptyTextOrNone) {
  rs_.setFilter(QStringLiteral("code = 'A01'"));
  ASSERT_EQ(rs_.RecordCount(), 1);
  rs_.setFilter(QString());
  EXPECT_EQ(rs_.RecordCount(), 6);
  EXPECT_EQ(rs_.Filter(), QString());
  // Set again so that adFilterNone has a filter to clear; the empty text has already removed the
  // first one.
  rs_.setFilter(QStringLiteral("code = 'A01'"));
  rs_.setFilter(db::adFilterNone);
  EXPECT_EQ(rs_.RecordCount(), 6);
  EXPECT_THROW(rs_.setFilter(1), db::Error);
}

TEST_F(ItemsTest, FilterMovesToTheFirstVisibleRecord) {
  // Starts from the last record, so that position 1 afterwards can only come from the filter
  // moving the cursor.
  rs_.MoveLast();
  rs_.setFilter(QStringLiteral("qty > 0"));
  EXPECT_EQ(rs_.AbsolutePosition(), 1);
  EXPECT_EQ(rs_.Fields(QStringLiteral("id")).Value().toInt(), 1);
  rs_.setFilter(QStringLiteral("code = 'none'"));
  EXPECT_TRUE(rs_.Eof());
  // With no row visible the cursor is at both ends at once, as in an empty recordset.
  EXPECT_TRUE(rs_.Bof());
}

struct SortCase {
  const char* sort;
  std::vector<int> ids;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.sort; }

class SortTest : public ItemsTest, public ::testing::WithParamInterface<SortCase> {};

// No filter is set, so all six ids are expected, and what is tested is their order.
TEST_P(SortTest, OrdersTheRows) {
  rs_.setSort(QString::fromUtf8(GetParam().sort));
  EXPECT_EQ(visibleIds(rs_), GetParam().ids) << GetParam().sort;
}

// Null sorts lowest, so it comes first ascending and last descending; empty text follows Null. For
// "flag, n DESC", row 5 leads with its Null flag. Rows 2 and 4 have flag 0, and 2 comes first
// since its n is -1 and that of row 4 is Null. Rows 6, 3 and 1 have flag 1, with n 12, 7 and 3. An
// empty sort gives the order of the query.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortTest,
    ::testing::Values(SortCase{"code", {1, 2, 3, 4, 5, 6}},  // A01 a02 B01: case does not count
                      SortCase{"code DESC", {6, 5, 4, 3, 2, 1}}, SortCase{"qty", {3, 6, 2, 4, 1, 5}},  // Null first
                      SortCase{"qty DESC", {5, 1, 4, 2, 6, 3}}, SortCase{"flag, n DESC", {5, 2, 4, 6, 3, 1}},
                      SortCase{"flag ASC, [n] desc", {5, 2, 4, 6, 3, 1}}, SortCase{"name", {5, 4, 1, 2, 3, 6}},
                      SortCase{"d ASC", {3, 5, 4, 1, 6, 2}}, SortCase{"", {1, 2, 3, 4, 5, 6}}));

TEST_F(ItemsTest, SortAppliesToTheFilteredRows) {
  rs_.setFilter(QStringLiteral("qty <> Null"));
  rs_.setSort(QStringLiteral("qty DESC"));
  EXPECT_EQ(visibleIds(rs_), (std::vector<int>{5, 1, 4, 2, 6}));
  // Clearing the sort must not clear the filter: the rows return to id order, and row 3, whose qty
  // is Null, stays hidden.
  rs_.setSort(QString());
  EXPECT_EQ(visibleIds(rs_), (std::vector<int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(rs_.Sort(), QString());
}

TEST_F(ItemsTest, BadSortIsRefusedAndTheOrderStays) {
  rs_.setSort(QStringLiteral("qty"));
  // In the last text the first key is valid and the second is not. The whole text is refused, so
  // the order by qty stays rather than half of the new one being applied.
  for (const char* text : {"nosuch", "code,,n", "code DESC,", "code, [nosuch] DESC"}) {
    EXPECT_THROW(rs_.setSort(QString::fromUtf8(text)), db::Error) << text;
    EXPECT_EQ(rs_.Sort(), QStringLiteral("qty"));
  }
  EXPECT_EQ(visibleIds(rs_), (std::vector<int>{3, 6, 2, 4, 1, 5}));
}

// Random and truncated filter texts are refused with db::Error (or accepted
// when they happen to be valid); the recordset keeps working either way.
TEST_F(ItemsTest, RandomAndTruncatedFiltersNeverCrash) {
  const std::vector<QString> valid = {QStringLiteral("(code = 'A01' OR code LIKE 'b*') AND qty >= -3.5"),
                                      QStringLiteral("name = 'O''Brien' OR d < #2024-01-01 10:00:00# AND flag <> Null"),
                                      QStringLiteral("[n] > 5 and name like '%ol%'")};
  for (const QString& text : valid) {
    // Tries each prefix from the empty text, which clears the filter, up to the whole text.
    // Refusal is an acceptable outcome, but an exception other than db::Error is not caught here
    // and fails the test.
    for (qsizetype length = 0; length <= text.size(); ++length) {
      const QString prefix = text.left(length);
      try {
        rs_.setFilter(prefix);
      } catch (const db::Error&) {
        continue;
      }
      // For an accepted prefix the expected rows are not known, so the check is that the cursor
      // walk and RecordCount agree.
      EXPECT_EQ(static_cast<long long>(visibleIds(rs_).size()), rs_.RecordCount()) << prefix.toStdString();
    }
    // A text cut right after its first operator never parses.
    qsizetype op = 0;
    while (op < text.size() && text[op] != u'=' && text[op] != u'<' && text[op] != u'>') ++op;
    // The cut leaves "(code =", "name =" and "[n] >", each with a comparison that has no value.
    EXPECT_THROW(rs_.setFilter(text.left(op + 1)), db::Error);
  }

  const QStringList pieces = {QStringLiteral("code"), QStringLiteral("qty"),
                              QStringLiteral("d"),    QStringLiteral("="),
                              QStringLiteral("<>"),   QStringLiteral("<="),
                              QStringLiteral("LIKE"), QStringLiteral("AND"),
                              QStringLiteral("OR"),   QStringLiteral("("),
                              QStringLiteral(")"),    QStringLiteral("'"),
                              QStringLiteral("''"),   QStringLiteral("#"),
                              QStringLiteral("Null"), QStringLiteral("1.5"),
                              QStringLiteral("-"),    QStringLiteral("*"),
                              QStringLiteral("["),    QStringLiteral("]"),
                              QStringLiteral("'a*'"), QStringLiteral("#2024-01-01#"),
                              QStringLiteral(" "),    QStringLiteral("\u4e2d")};
  // The seed is fixed and the standard defines this generator's sequence, so each run tries the
  // same texts and a failure can be repeated. Taking remainders keeps that true, where the
  // standard distributions may differ between libraries.
  std::mt19937 random(20240305);
  for (int round = 0; round < 3000; ++round) {
    QString text;
    // Between 0 and 8 pieces are joined without spaces of their own; the pieces include a space.
    const int count = static_cast<int>(random() % 9);
    for (int i = 0; i < count; ++i) text += pieces[static_cast<int>(random() % pieces.size())];
    // Every third round also gets four printable ASCII characters, codes 32 to 126, which reach
    // the scanner with signs that the pieces lack.
    if (round % 3 == 0) {
      // raw characters as well as tokens
      for (int i = 0; i < 4; ++i) text += QChar(static_cast<char16_t>(32 + random() % 95));
    }
    try {
      rs_.setFilter(text);
    } catch (const db::Error&) {
      continue;
    }
    // A refused text skips this check; an accepted one must leave a recordset that can still be
    // walked from end to end.
    EXPECT_EQ(static_cast<long long>(visibleIds(rs_).size()), rs_.RecordCount()) << text.toStdString();
  }
}

}  // namespace
