// Row lookup and removal on the refer form's lists: documents kept or cut by
// key (keys holding quotes too), rows found across the grids, blank grid
// rows, and the removals that ask first, answered Yes and No.

#include "issuedesk/core/refer_rows.h"

#include "refer_lists_support.h"
#include "support.h"

#include "platform/ui/scripted_ui.h"
#include "support/clerk_language.h"

#include <gtest/gtest.h>

namespace issuedesktest {
namespace {

using listdoc::ListDoc;

// The questions as a simplified Chinese login reads them.
const QString kBoth = QStringLiteral("此操作将删除子件列表和工作结果列表对应的记录，是否继续？");
// Asked when none of the components about to go has a result line; as soon as one has, kBoth is
// asked instead.
const QString kBodyOnly = QStringLiteral("此操作将删除子件列表对应的记录，是否继续？");
// Belongs to the removal that touches the result list alone and leaves the component list as it
// is.
const QString kResults = QStringLiteral("此操作将删除工作结果列表对应的记录，是否继续？");

// Keys with an apostrophe, a double quote, and both.
const QString kQuoted = QStringLiteral("A'1");
// XPath 1.0 has no escape inside a string literal, so a key with one kind of quote fits between
// the other kind, while a key with both kinds fits in neither.
const QString kDoubleQuoted = QStringLiteral("B\"2");
const QString kBothQuotes = QStringLiteral("C'3\"");

// Builds a component list document from pairs of component key and head key, in the order given.
// Every row is ticked, so a tick never explains why a row is kept or dropped in the tests built on
// it.
ListDoc components(const std::vector<std::pair<QString, QString>>& bodyAndHead) {
  std::vector<Row> rows;
  for (const auto& [body, head] : bodyAndHead) rows.push_back({{"selcol", "Y"}, {"allocateid", body}, {"modid", head}});
  return listOf({"selcol", "allocateid", "modid"}, rows);
}

// Modes 0 and 2 go by modid and allocateid, modes 1 and 3 by modetailsid and momaterialsid. One
// key is checked per mode, so each of the four modes is asked once.
TEST(ReferKeysTest, ByMode) {
  EXPECT_EQ(issuedesk::referKeysOf(0).headKey, QStringLiteral("modid"));
  EXPECT_EQ(issuedesk::referKeysOf(2).bodyKey, QStringLiteral("allocateid"));
  EXPECT_EQ(issuedesk::referKeysOf(1).headKey, QStringLiteral("modetailsid"));
  EXPECT_EQ(issuedesk::referKeysOf(3).bodyKey, QStringLiteral("momaterialsid"));
}

// KeepCurrentBodyRows cuts the document in place and returns whether it ended up empty: false
// while rows remain, true once none is left. Callers must not read true as success.
TEST(KeepCurrentBodyRowsTest, KeepsTheRowsOfTheCurrentKeyWhateverQuotesItHolds) {
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  for (const QString& key : {kQuoted, kDoubleQuoted, kBothQuotes, QStringLiteral("plain")}) {
    SCOPED_TRACE(key.toStdString());
    // The key stands in rows 2 and 4 under different heads. Both must stay, in their order, which
    // leaves the heads H1 and H3; a search that stopped at the first match would leave H1 alone.
    ListDoc doc = components({{"x", "H1"}, {key, "H1"}, {"y", "H2"}, {key, "H3"}});
    EXPECT_FALSE(issuedesk::KeepCurrentBodyRows(doc, "allocateid", key));
    EXPECT_EQ(columnOf(doc, "allocateid"), (QStringList{key, key}));
    EXPECT_EQ(columnOf(doc, "modid"), (QStringList{"H1", "H3"}));
  }
  // No current line: nothing matches and the document is left without rows.
  ListDoc doc = components({{"x", "H1"}, {"y", "H2"}});
  // A null key is no wildcard: it matches neither x nor y, so both rows go and the result is true.
  EXPECT_TRUE(issuedesk::KeepCurrentBodyRows(doc, "allocateid", QString()));
  EXPECT_EQ(doc.rowCount(), 0);
  EXPECT_TRUE(script.calls().empty());
}

// RemoveRowsKeyedInOther drops from the first list each row whose key also stands in the second,
// and returns true only if at least one row went. An empty list on either side gives false.
TEST(RemoveRowsKeyedInOtherTest, Table) {
  struct Case {
    const char* name;
    std::vector<QString> first;
    std::vector<QString> second;
    bool removed;
    QStringList left;
  };
  // In the second case key 2 stands in both lists and goes, 9 matches nothing and is ignored, and
  // 1 stays. In the third, a single 1 in the second list takes both rows keyed 1 out of the first.
  const Case cases[] = {
      {"empty second", {"1", "2"}, {}, false, {"1", "2"}},
      {"one of two has result lines", {"1", "2"}, {"2", "9"}, true, {"1"}},
      {"every row", {"1", "1", "2"}, {"1", "2"}, true, {}},
      {"quoted keys", {kQuoted, kBothQuotes, "3"}, {kBothQuotes, kQuoted}, true, {"3"}},
      {"empty first", {}, {"1"}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<QString, QString>> first, second;
    // All rows share the head H, so nothing but the body key can decide which of them go.
    for (const QString& k : c.first) first.push_back({k, "H"});
    for (const QString& k : c.second) second.push_back({k, "H"});
    ListDoc a = components(first);
    const ListDoc b = components(second);
    EXPECT_EQ(issuedesk::RemoveRowsKeyedInOther(a, b, "allocateid"), c.removed);
    EXPECT_EQ(columnOf(a, "allocateid"), c.left);
    // The second list is only read: its row count must be the same after the call.
    EXPECT_EQ(b.rowCount(), static_cast<int>(c.second.size()));
  }
}

TEST(RemoveDomRowsOfHeadTest, HeadsWithoutComponentRowsGo) {
  // One mode for each pair of key columns is enough here.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const QString head = issuedesk::referKeysOf(mode).headKey;
    const QString body = issuedesk::referKeysOf(mode).bodyKey;
    // These lines carry no tick, yet they still hold their heads: what counts is that a component
    // row names the head, not that it is chosen.
    const ListDoc lines = listOf({"selcol", body, head}, {{{body, "1"}, {head, kQuoted}}, {{body, "2"}, {head, "H3"}}});
    ListDoc heads = listOf({"selcol", head}, {{{head, "H1"}}, {{head, kQuoted}}, {{head, "H2"}}, {{head, "H3"}}});
    issuedesk::RemoveDomRowsOfHead(lines, heads, mode);
    EXPECT_EQ(columnOf(heads, head), (QStringList{kQuoted, "H3"}));
    // No component row at all: no head is left.
    issuedesk::RemoveDomRowsOfHead(listOf({"selcol", body, head}, {}), heads, mode);
    EXPECT_EQ(heads.rowCount(), 0);
  }
}

// Three linked grids for the tests below. Head H1 owns components 1 and 4, the quoted head owns
// kBothQuotes and 3, and H3 owns none. Component 1 has two result lines, kBothQuotes has one, 3
// and 4 have none. Row 0 is the heading, so rows() is one more than the number of data rows: 4, 5
// and 4.
class ReferGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grids.load(*grids.lists.head,
               listOf({"selcol", "modid", "cinvcode"}, {{{"selcol", "Y"}, {"modid", "H1"}, {"cinvcode", "P1"}},
                                                        {{"selcol", "Y"}, {"modid", kQuoted}, {"cinvcode", "P2"}},
                                                        {{"selcol", ""}, {"modid", "H3"}, {"cinvcode", "P3"}}}));
    // The rows of the two heads are interleaved, so a removal by head has to pick rows from the
    // middle or from both ends, not one block.
    grids.load(*grids.lists.body,
               listOf({"selcol", "allocateid", "modid", "qty_sub"},
                      {{{"selcol", "Y"}, {"allocateid", "1"}, {"modid", "H1"}, {"qty_sub", "5"}},
                       {{"selcol", "Y"}, {"allocateid", kBothQuotes}, {"modid", kQuoted}, {"qty_sub", "6"}},
                       {{"selcol", "Y"}, {"allocateid", "3"}, {"modid", kQuoted}, {"qty_sub", "7"}},
                       {{"selcol", "Y"}, {"allocateid", "4"}, {"modid", "H1"}, {"qty_sub", "8"}}}));
    // Key 1 appears twice with another key between, so a removal that stopped at the first match
    // would leave a line behind.
    grids.load(*grids.lists.result,
               listOf({"selcol", "allocateid", "iquantity"}, {{{"allocateid", "1"}, {"iquantity", "2"}},
                                                              {{"allocateid", kBothQuotes}, {"iquantity", "3"}},
                                                              {{"allocateid", "1"}, {"iquantity", "4"}}}));
  }
  hostapi::VouchList& head() { return *grids.lists.head; }
  hostapi::VouchList& body() { return *grids.lists.body; }
  hostapi::VouchList& result() { return *grids.lists.result; }

  ReferGrids grids;
  ui::ScriptedUi script;
  // Built from script and therefore declared after it. Members are destroyed in reverse order, so
  // this one goes while script still exists.
  ui::ScopedServices use{script};
};

// Both finders start from the current row of one list and return the row number in the other, or 0
// when nothing matches. Zero is free for this because row 0 is the heading.
TEST_F(ReferGridTest, FindsTheRowsThatBelongTogether) {
  // Result row 2 holds kBothQuotes, which is component row 2. Result row 3 holds key 1 again and
  // leads back to component row 1.
  result().setRow(2);
  EXPECT_EQ(issuedesk::FindBodyRowOfResult(grids.lists, 0), 2);
  result().setRow(3);
  EXPECT_EQ(issuedesk::FindBodyRowOfResult(grids.lists, 0), 1);
  // Component row 3 names the quoted head, found in head row 2; component row 4 names H1, found in
  // head row 1.
  body().setRow(3);
  EXPECT_EQ(issuedesk::FindHeadRowOfBody(grids.lists, 0), 2);
  body().setRow(4);
  EXPECT_EQ(issuedesk::FindHeadRowOfBody(grids.lists, 0), 1);
  // The component of the current result row is not shown.
  result().setTextMatrix(3, result().GridColIndex("allocateid"), "99");
  EXPECT_EQ(issuedesk::FindBodyRowOfResult(grids.lists, 0), 0);
  // Mode 1 keys by momaterialsid and modetailsid, which these grids lack.
  EXPECT_EQ(issuedesk::FindBodyRowOfResult(grids.lists, 1), 0);
  // A grid without the key column gives 0 just as a missing key does, and the clerk is not shown
  // any message.
  EXPECT_EQ(issuedesk::FindHeadRowOfBody(grids.lists, 1), 0);
  EXPECT_TRUE(script.calls().empty());
}

TEST_F(ReferGridTest, AnyBodyCheckedLooksAtEveryRow) {
  EXPECT_TRUE(issuedesk::AnyBodyChecked(body()));
  // Starts at 1 to leave the heading alone; column 0 is selcol.
  for (int r = 1; r < body().rows(); ++r) body().setTextMatrix(r, 0, QString());
  EXPECT_FALSE(issuedesk::AnyBodyChecked(body()));
  // With the tick on the last row alone, a scan that stopped one row early would answer false.
  body().setTextMatrix(body().rows() - 1, 0, "Y");
  EXPECT_TRUE(issuedesk::AnyBodyChecked(body()));
}

// A row is blank when no cell holds more than spaces. Of the six rows loaded here four are blank,
// so 7 rows with the heading become 3.
TEST_F(ReferGridTest, RemoveGridRowsTakesBlankRowsAway) {
  grids.load(body(), listOf({"selcol", "allocateid", "modid"}, {{{"allocateid", " "}},
                                                                {{"allocateid", "1"}, {"modid", "H"}},
                                                                {{"modid", "  "}},
                                                                {{"selcol", "Y"}},
                                                                {},
                                                                {}}));
  ASSERT_EQ(body().rows(), 7);
  // The last two rows are blank neighbours: after the first is deleted the second moves into its
  // place, so a scan that then stepped forward would miss it.
  issuedesk::RemoveGridRows(body());
  EXPECT_EQ(body().rows(), 3);
  EXPECT_EQ(gridColumn(body(), "allocateid"), (QStringList{"1", ""}));
  // A tick by itself counts as content, which is why this row stays although its allocateid is
  // empty.
  EXPECT_EQ(body().TextMatrix(2, 0), QStringLiteral("Y"));
}

// The return value tells the caller to stop: true when the clerk declined, false when the removal
// went through or there was nothing to remove.
TEST_F(ReferGridTest, RemoveResultRowsOfBodyAsksAndRemoves) {
  script.answerMsgBox(ui::Yes, kResults);
  // Keys come as one comma-separated text. Key 1 takes result rows 1 and 3 and kBothQuotes takes
  // row 2, so only the heading is left.
  EXPECT_FALSE(issuedesk::RemoveResultRowsOfBody(grids.lists, "allocateid", "1," + kBothQuotes));
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].style, ui::YesNo | ui::Information);
  EXPECT_EQ(script.calls()[0].title, QStringLiteral("库存管理"));
  EXPECT_EQ(result().rows(), 1);
  EXPECT_EQ(body().rows(), 5) << "the component list stays";
}

TEST_F(ReferGridTest, RemoveResultRowsOfBodyDeclinedChangesNothing) {
  script.answerMsgBox(ui::No, kResults);
  EXPECT_TRUE(issuedesk::RemoveResultRowsOfBody(grids.lists, "allocateid", kBothQuotes));
  EXPECT_EQ(gridColumn(result(), "allocateid"), (QStringList{"1", kBothQuotes, "1"}));
  // An answer still waiting would mean the question was never asked, and the lists would be
  // unchanged for the wrong reason.
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

TEST_F(ReferGridTest, RemoveResultRowsOfBodyWithoutResultRowsAsksNothingAndReloads) {
  // The grid shares the document it was given until it is loaded again.
  const xml::DomDocument given = ListDoc(result().GetListDom(false)).document();
  // From here on a change made through the given document shows in the grid as well, which is how
  // the reload is detected below.
  result().SetListDom(given);
  // Components 3 and 4 have no result lines, so the call returns false at once, without a question
  // and with all three lines in place.
  EXPECT_FALSE(issuedesk::RemoveResultRowsOfBody(grids.lists, "allocateid", "3,4"));
  EXPECT_TRUE(script.calls().empty());
  EXPECT_EQ(result().rows(), 4);
  // The first line becomes 100 in the shared document. The grid still showing 2 proves that it now
  // holds another document.
  ListDoc(given).setValue(ListDoc(given).rows().item(0), QStringLiteral("iquantity"), QStringLiteral("100"));
  EXPECT_EQ(gridColumn(result(), "iquantity"), (QStringList{"2", "3", "4"})) << "the result list was loaded again";
}

// RemoveBodyRowsOfHead works down two levels: it finds the components of the given heads, then the
// result lines of those components, asks once for both, and removes from both lists.
TEST_F(ReferGridTest, RemoveBodyRowsOfHeadWithResultRowsAnsweredYes) {
  script.answerMsgBox(ui::Yes, kBoth);
  EXPECT_FALSE(issuedesk::RemoveBodyRowsOfHead(grids.lists, "modid", "allocateid", kQuoted));
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].prompt, kBoth);
  // 68 is 4 for the Yes and No buttons plus 64 for the information icon, the same style as in the
  // result list's question.
  EXPECT_EQ(script.calls()[0].style, 68);
  // The quoted head owns kBothQuotes and 3. Both components go, and with them the one result line
  // of kBothQuotes; the lines of component 1 belong to H1 and stay.
  EXPECT_EQ(gridColumn(body(), "allocateid"), (QStringList{"1", "4"}));
  EXPECT_EQ(gridColumn(result(), "allocateid"), (QStringList{"1", "1"}));
  EXPECT_EQ(head().rows(), 4) << "the head list is the caller's";
}

TEST_F(ReferGridTest, RemoveBodyRowsOfHeadDeclinedKeepsBothLists) {
  script.answerMsgBox(ui::No, kBoth);
  // The two heads together own all four components, so a removal carried out in spite of No would
  // empty both lists.
  EXPECT_TRUE(issuedesk::RemoveBodyRowsOfHead(grids.lists, "modid", "allocateid", "H1," + kQuoted));
  EXPECT_EQ(body().rows(), 5);
  EXPECT_EQ(result().rows(), 4);
}

// A box that fails is no leave to remove anything: both removals keep every
// row, as on No.
TEST_F(ReferGridTest, ARemovalWhoseQuestionFailsRemovesNothing) {
  // The lists are never reloaded inside the loop: each round starts from full lists only because
  // the round before removed nothing.
  for (const ui::BoxFailure how : ui::kBoxFailures) {
    SCOPED_TRACE(ui::describe(how));
    script.failMsgBox(how, kResults);
    EXPECT_TRUE(issuedesk::RemoveResultRowsOfBody(grids.lists, "allocateid", "1," + kBothQuotes));
    EXPECT_EQ(gridColumn(result(), "allocateid"), (QStringList{"1", kBothQuotes, "1"}));
    script.failMsgBox(how, kBoth);
    EXPECT_TRUE(issuedesk::RemoveBodyRowsOfHead(grids.lists, "modid", "allocateid", "H1," + kQuoted));
    EXPECT_EQ(body().rows(), 5);
    EXPECT_EQ(result().rows(), 4);
    // Checked in each round, so that a failure left over from one round cannot be taken up by the
    // next.
    EXPECT_TRUE(script.unusedAnswers().isEmpty());
  }
}

TEST_F(ReferGridTest, RemoveBodyRowsOfHeadWithoutResultRowsAsksTheShorterQuestion) {
  // The single result line hangs on component 1, which belongs to H1. Removing the quoted head
  // then touches no result line, and the shorter question applies.
  grids.load(result(), listOf({"selcol", "allocateid", "iquantity"}, {{{"allocateid", "1"}, {"iquantity", "2"}}}));
  script.answerMsgBox(ui::No, kBodyOnly);
  EXPECT_TRUE(issuedesk::RemoveBodyRowsOfHead(grids.lists, "modid", "allocateid", kQuoted));
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].prompt, kBodyOnly);
  EXPECT_EQ(body().rows(), 5);
  // The same removal is asked again after the No, which shows that declining left the lists fit
  // for another try.
  script.answerMsgBox(ui::Yes, kBodyOnly);
  EXPECT_FALSE(issuedesk::RemoveBodyRowsOfHead(grids.lists, "modid", "allocateid", kQuoted));
  EXPECT_EQ(gridColumn(body(), "allocateid"), (QStringList{"1", "4"}));
  // The heading and the line of component 1, which belongs to a head that was not removed.
  EXPECT_EQ(result().rows(), 2);
}

TEST_F(ReferGridTest, TheQuestionsComeInTheClerksLanguage) {
  // The three questions in one language, kept as UTF-16 literals and turned into QString where
  // they are used.
  struct Questions {
    const char* language;
    const char16_t* results;
    const char16_t* both;
    const char16_t* bodyOnly;
  };
  const Questions languages[] = {
      {"zh-tw", u"此操作將刪除工作結果列表對應的記錄，是否繼續？",
       u"此操作將刪除子件列表和工作結果列表對應的記錄，是否繼續？", u"此操作將刪除子件列表對應的記錄，是否繼續？"},
      {"en-us", u"This removes the matching lines of the result list. Continue?",
       u"This removes the matching lines of the component list and the result list. Continue?",
       u"This removes the matching lines of the component list. Continue?"},
  };
  testsupport::ClerkLanguage language;
  for (const Questions& q : languages) {
    SCOPED_TRACE(q.language);
    language.set(q.language);
    // Each declined: the lists stay as they are for the next question.
    script.answerMsgBox(ui::No, QString::fromUtf16(q.results));
    // kBothQuotes has a result line, without which no question would come up at all.
    EXPECT_TRUE(issuedesk::RemoveResultRowsOfBody(grids.lists, "allocateid", kBothQuotes));
    EXPECT_EQ(script.calls().back().prompt, QString::fromUtf16(q.results));
    script.answerMsgBox(ui::No, QString::fromUtf16(q.both));
    EXPECT_TRUE(issuedesk::RemoveBodyRowsOfHead(grids.lists, "modid", "allocateid", kQuoted));
    EXPECT_EQ(script.calls().back().prompt, QString::fromUtf16(q.both));
    EXPECT_EQ(result().rows(), 4);
    EXPECT_TRUE(script.faults().isEmpty());
    EXPECT_TRUE(script.unusedAnswers().isEmpty());
  }
  // Which question is asked depends on the data: only once the quoted head's components have no
  // result lines does the third text appear. That is why it needs a second pass over the
  // languages.
  grids.load(result(), listOf({"selcol", "allocateid", "iquantity"}, {{{"allocateid", "1"}, {"iquantity", "2"}}}));
  for (const Questions& q : languages) {
    SCOPED_TRACE(q.language);
    language.set(q.language);
    script.answerMsgBox(ui::No, QString::fromUtf16(q.bodyOnly));
    EXPECT_TRUE(issuedesk::RemoveBodyRowsOfHead(grids.lists, "modid", "allocateid", kQuoted));
    EXPECT_EQ(script.calls().back().prompt, QString::fromUtf16(q.bodyOnly));
    EXPECT_TRUE(script.unusedAnswers().isEmpty());
  }
}

TEST_F(ReferGridTest, RemoveBodyRowsOfHeadWithoutComponentRowsAsksNothing) {
  // H3 owns no component, so there is nothing to ask about. The answer is false, as after a Yes,
  // and the caller may go on.
  EXPECT_FALSE(issuedesk::RemoveBodyRowsOfHead(grids.lists, "modid", "allocateid", "H3"));
  EXPECT_TRUE(script.calls().empty());
  EXPECT_EQ(body().rows(), 5);
  EXPECT_EQ(result().rows(), 4);
}

// Thousands of keys in one removal: no path grows too deep to run.
TEST_F(ReferGridTest, RemovalOfManyHeadsAtOnce) {
  std::vector<Row> lines, results;
  QStringList ids;
  // Each head gets exactly one component and one result line, so the counts of all three levels
  // match.
  for (int i = 0; i < 3000; ++i) {
    const QString h = QStringLiteral("H%1").arg(i);
    lines.push_back({{"selcol", "Y"}, {"allocateid", QString::number(i)}, {"modid", h}});
    results.push_back({{"allocateid", QString::number(i)}, {"iquantity", "1"}});
    // H0, H3, H6 and so on are left out: 2000 of the 3000 heads are to be removed and 1000 stay,
    // spread over the whole list.
    if (i % 3 != 0) ids << h;
  }
  grids.load(body(), listOf({"selcol", "allocateid", "modid"}, lines));
  grids.load(result(), listOf({"selcol", "allocateid", "iquantity"}, results));
  // One answer is enough, since the question is put once for the whole removal and not once per
  // head.
  script.answerMsgBox(ui::Yes, kBoth);
  EXPECT_FALSE(issuedesk::RemoveBodyRowsOfHead(grids.lists, "modid", "allocateid", ids.join(',')));
  // The 1000 rows that stay, plus the heading.
  EXPECT_EQ(body().rows(), 1001);
  EXPECT_EQ(result().rows(), 1001);
}

}  // namespace
}  // namespace issuedesktest
