// The refer form's lists without the form: the query button's head
// condition, the merge of query results into the listed rows, the kit counts
// of added heads and the page shown.

#include "support.h"

#include "host/services/account/qs_login.h"
#include "host/services/refer/refer_object.h"

#include "common/listdoc/listdoc.h"
#include "issuedesk/core/refer_lists.h"
#include "platform/values/values.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace issuedesktest {
namespace {

using listdoc::ListDoc;
using ListRow = std::vector<std::pair<const char*, QString>>;

// A list document with string columns and the given rows (a pair per value).
ListDoc listFrom(const QStringList& columns, const std::vector<ListRow>& rows) {
  // Only the schema is written as text, with an empty rs:data. The rows are added through the
  // document below, so values with quotes or other special characters need no escaping here.
  QString text = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>");
  // Raised before use, so column numbers start at 1.
  int number = 0;
  for (const QString& column : columns) {
    text += QStringLiteral(
                "<s:AttributeType name='%1' rs:number='%2' rs:nullable='true' rs:writeunknown='true'>"
                "<s:datatype dt:type='string' dt:maxLength='255'/></s:AttributeType>")
                .arg(column)
                .arg(++number);
  }
  text += QStringLiteral("<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data/></xml>");
  ListDoc list = ListDoc::fromXml(text);
  xml::Node data = list.document().selectSingleNode(QStringLiteral("//rs:data"));
  for (const ListRow& values : rows) {
    // Values become attributes of a z:row element. A column the test leaves out has no attribute
    // and reads as null, which differs from a value given as "".
    xml::Node row = list.document().createElement(u"z:row");
    for (const auto& [name, value] : values) row.setAttribute(QString::fromLatin1(name), value);
    data.appendChild(row);
  }
  return list;
}

// Reads one column in document order and keeps null apart from empty, since several tests depend
// on whether selcol is absent or was cleared.
QStringList column(const ListDoc& list, const char* name) {
  QStringList out;
  for (const xml::Node& row : list.rows())
    out << ListDoc::value(row, QString::fromLatin1(name)).value_or(QStringLiteral("<null>"));
  return out;
}

// ------------------------------------------------------------------ query-button condition

struct ConditionCase {
  const char* name;
  // Serves as both the columns and the single row of the header, in the order in which the
  // conditions are expected.
  ListRow fields;
  const char16_t* expected;
};

// A plain field becomes an "in" list split at commas, and a known date field ending in s or e
// becomes a lower or upper bound without that letter. Thus "01,02" gives in (N'01',N'02') and
// DueDateS gives duedate>=. Empty values add nothing, and if no condition remains the result is "
// 1=1 ".
TEST(HeaderQueryCondition, FieldsBecomeConditions) {
  const ConditionCase cases[] = {
      {"empty header", {}, u" 1=1 "},
      {"fields without values", {{"m_whcode", ""}, {"cmocode", ""}}, u" 1=1 "},
      {"a code list and a single code",
       {{"m_whcode", "01,02"}, {"m_invcode", "A1"}},
       u" m_whcode in (N'01',N'02') and m_invcode in (N'A1')"},
      {"production date pairs",
       {{"DueDateS", "2024-01-01"},
        {"DueDateE", "2024-01-31"},
        {"StartdateS", "2024-02-01"},
        {"startdatee", "2024-02-02"},
        {"m_Demdates", "2024-03-01"},
        {"m_demdatee", "2024-03-09"}},
       u" duedate>=N'2024-01-01' and duedate<=N'2024-01-31' and startdate>=N'2024-02-01' and "
       u"startdate<=N'2024-02-02' and m_demdate>=N'2024-03-01' and m_demdate<=N'2024-03-09'"},
      {"outsourcing date pairs",
       {{"darrivedates", "2024-01-01"},
        {"ddatee", "2024-01-02"},
        {"dstartdates", "2024-01-03"},
        {"m_drequireddatee", "2024-01-04"}},
       u" darrivedate>=N'2024-01-01' and ddate<=N'2024-01-02' and dstartdate>=N'2024-01-03' and "
       u"m_drequireddate<=N'2024-01-04'"},
      {"a name ending in s that is no date pair", {{"cstatus", "3"}}, u" cstatus in (N'3')"},
      {"a quote in a value",
       {{"cmocode", "MO'1,x"}, {"DueDateS", "2024'"}},
       u" cmocode in (N'MO''1',N'x') and duedate>=N'2024'''"},
      {"names are lower-cased", {{"M_WhCode", "01"}}, u" m_whcode in (N'01')"},
      {"skipped fields", {{"iqty", "5"}, {"qty_xy", "1"}, {"QTY_XYJS", "2"}, {"editprop", "A"}}, u" 1=1 "},
      {"skipped among others", {{"iqty", "5"}, {"cmocode", "M1"}, {"qty_xy", "1"}}, u" cmocode in (N'M1')"},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList columns;
    for (const auto& field : c.fields) columns << QString::fromLatin1(field.first);
    // The empty header has no row at all, which is a different input from a row whose values are
    // empty. Both must give " 1=1 ".
    const ListDoc header = c.fields.empty() ? listFrom(columns, {}) : listFrom(columns, {c.fields});
    EXPECT_EQ(issuedesk::HeaderQueryCondition(header), QString::fromUtf16(c.expected));
  }
}

TEST(HeaderQueryCondition, OnlyTheFirstRowCounts) {
  // The second row's M2 must not show up in the condition.
  const ListDoc header = listFrom({QStringLiteral("cmocode")}, {{{"cmocode", "M1"}}, {{"cmocode", "M2"}}});
  EXPECT_EQ(issuedesk::HeaderQueryCondition(header), QStringLiteral(" cmocode in (N'M1')"));
}

TEST(HeaderQueryCondition, AnEmptyDocumentQueriesEverything) {
  // A default-constructed document has neither schema nor rows, and has to be accepted like an
  // empty header.
  EXPECT_EQ(issuedesk::HeaderQueryCondition(ListDoc()), QStringLiteral(" 1=1 "));
}

TEST(HeaderQueryCondition, AFieldNameThatIsNoColumnIsRefused) {
  // Field names go into the condition unquoted, so a name that cannot be a column is refused with
  // an exception instead of being written into the SQL.
  const ListDoc header = listFrom({QStringLiteral("a-b")}, {{{"a-b", "1"}}});
  EXPECT_THROW(issuedesk::HeaderQueryCondition(header), std::invalid_argument);
}

// ------------------------------------------------------------------ merge

const QStringList kListHeadColumns{QStringLiteral("selcol"), QStringLiteral("modid"), QStringLiteral("iqty")};

// With nothing listed, the fresh rows are taken over in their own order and stay unticked. Heads
// added to an existing list behave differently, as the next test shows.
TEST(MergeLists, AFirstHeadLoadComesUnchecked) {
  const ListDoc fresh = listFrom(kListHeadColumns, {{{"modid", "1"}, {"iqty", "2"}}, {{"modid", "2"}, {"iqty", "3"}}});
  // Nothing listed yet, and a list the grid emptied (its columns kept, no row).
  for (const ListDoc& listed : {ListDoc(), listFrom(kListHeadColumns, {})}) {
    // Both forms of "nothing listed" must count as empty, or the second would go down the merge
    // path and come out reversed and ticked.
    EXPECT_TRUE(issuedesk::IsEmptyListDocument(listed));
    const ListDoc merged = issuedesk::MergeHeadList(listed, fresh, QStringLiteral("modid"));
    EXPECT_EQ(column(merged, "modid"), (QStringList{"1", "2"}));
    EXPECT_EQ(merged.chosenCount(), 0);
  }
  EXPECT_FALSE(issuedesk::IsEmptyListDocument(fresh));
}

// Rows already listed win over fresh ones with the same key, and only new keys are appended. The
// list keeps the clerk's ticks and values from query to query.
TEST(MergeLists, TwoMergedQueries) {
  // First query: heads 1, 2 (unchecked); the clerk checks head 2.
  ListDoc listed = issuedesk::MergeHeadList(
      ListDoc(), listFrom(kListHeadColumns, {{{"modid", "1"}, {"iqty", "2"}}, {{"modid", "2"}, {"iqty", "3"}}}),
      QStringLiteral("modid"));
  // The clerk's tick on head 2 has to survive the merge below.
  listed.setValue(listed.rowByKey(u"modid", QStringLiteral("2")), u"selcol", QStringLiteral("Y"));

  // Second query: 3, 2 (changed), 4; then a third: 5, 1, 3.
  listed = issuedesk::MergeHeadList(
      listed,
      listFrom(kListHeadColumns,
               {{{"modid", "3"}, {"iqty", "7"}}, {{"modid", "2"}, {"iqty", "99"}}, {{"modid", "4"}, {"iqty", "8"}}}),
      QStringLiteral("modid"));
  // The fresh rows 3, 2, 4 are walked from the end: 4 is appended, 2 is already listed, then 3 is
  // appended.
  EXPECT_EQ(column(listed, "modid"), (QStringList{"1", "2", "4", "3"}));  // added last to first
  // Head 2 keeps its 3, and the 99 from the second query is dropped.
  EXPECT_EQ(column(listed, "iqty"), (QStringList{"2", "3", "8", "7"}));   // listed rows keep their values
  // Head 1 keeps its null from the first load, while the rows added by the merge arrive ticked.
  EXPECT_EQ(column(listed, "selcol"), (QStringList{"<null>", "Y", "Y", "Y"}));

  // Unticking writes an empty value and does not remove the attribute, so head 4 reads as "" and
  // not as null further down.
  listed.setValue(listed.rowByKey(u"modid", QStringLiteral("4")), u"selcol", QString());
  const ListDoc third =
      listFrom(kListHeadColumns, {{{"modid", "5"}, {"iqty", "1"}}, {{"modid", "1"}}, {{"modid", "3"}}});
  // The result is the number of rows added. Of 5, 1 and 3 only 5 is new.
  EXPECT_EQ(issuedesk::MergeListRows(listed, third, QStringLiteral("modid")), 1);
  EXPECT_EQ(column(listed, "modid"), (QStringList{"1", "2", "4", "3", "5"}));
  EXPECT_EQ(column(listed, "selcol"), (QStringList{"<null>", "Y", "", "Y", "Y"}));
  // The fresh document is left as it was.
  EXPECT_EQ(column(third, "modid"), (QStringList{"5", "1", "3"}));
  // The merge ticks its own copy of row 5, so the tick must not appear in the source document.
  EXPECT_EQ(third.chosenCount(), 0);
  // Lookups by key see the appended rows.
  EXPECT_FALSE(listed.rowByKey(u"modid", QStringLiteral("5")).isNull());
}

TEST(MergeLists, AKeyTwiceInOneQueryIsAddedOnce) {
  ListDoc listed = listFrom(kListHeadColumns, {{{"modid", "1"}}});
  const ListDoc fresh =
      listFrom(kListHeadColumns, {{{"modid", "7"}, {"iqty", "first"}}, {{"modid", "7"}, {"iqty", "second"}}});
  // Going backwards, "second" is met first and added. Its key then counts as listed, so "first" is
  // skipped and the result is 1.
  EXPECT_EQ(issuedesk::MergeListRows(listed, fresh, QStringLiteral("modid")), 1);
  EXPECT_EQ(column(listed, "iqty"), (QStringList{"<null>", "second"}));  // the last comes first
}

// Body lines arrive ticked even on the first load, unlike heads.
TEST(MergeLists, BodiesComeChecked) {
  const QStringList columns{QStringLiteral("selcol"), QStringLiteral("allocateid"), QStringLiteral("modid")};
  ListDoc body = issuedesk::MergeBodyList(
      ListDoc(), listFrom(columns, {{{"allocateid", "11"}, {"modid", "1"}}, {{"allocateid", "12"}, {"selcol", ""}}}),
      QStringLiteral("allocateid"));
  // The first line had no selcol and the second an empty one. Both are set to "Y".
  EXPECT_EQ(column(body, "selcol"), (QStringList{"Y", "Y"}));

  body.setValue(body.rowByKey(u"allocateid", QStringLiteral("12")), u"selcol", QString());
  body = issuedesk::MergeBodyList(
      body, listFrom(columns, {{{"allocateid", "12"}}, {{"allocateid", "13"}}, {{"allocateid", "14"}}}),
      QStringLiteral("allocateid"));
  EXPECT_EQ(column(body, "allocateid"), (QStringList{"11", "12", "14", "13"}));
  EXPECT_EQ(column(body, "selcol"), (QStringList{"Y", "", "Y", "Y"}));
}

TEST(MergeLists, AListWithoutDataIsRefused) {
  // This document has no rs:data element to append rows to, so the merge must throw.
  ListDoc broken = ListDoc::fromXml(QStringLiteral("<xml/>"));
  EXPECT_THROW(
      issuedesk::MergeListRows(broken, listFrom(kListHeadColumns, {{{"modid", "1"}}}), QStringLiteral("modid")),
      xml::Error);
}

TEST(MergeLists, ALongListMergesWithoutSlowingPerRow) {
  std::vector<ListRow> old, fresh;
  // The lists overlap in keys 4000 to 4999, so 4000 of the 5000 fresh rows are new and the total
  // is 9000. Position 5000 is the first appended row, which is the last fresh one, 8999.
  for (int i = 0; i < 5000; ++i) old.push_back({{"modid", QString::number(i)}});
  for (int i = 4000; i < 9000; ++i) fresh.push_back({{"modid", QString::number(i)}});
  ListDoc listed = listFrom(kListHeadColumns, old);
  EXPECT_EQ(issuedesk::MergeListRows(listed, listFrom(kListHeadColumns, fresh), QStringLiteral("modid")), 4000);
  EXPECT_EQ(listed.rowCount(), 9000);
  EXPECT_EQ(column(listed, "modid").at(5000), QStringLiteral("8999"));
}

// ------------------------------------------------------------------ kit counts and page

struct QuantityCase {
  const char* name;
  // The values are, in order, the mode, box 2, box 4 and the typed count.
  issuedesk::HeadQuantityRule rule;
  QStringList expected;
};

// A typed count replaces each count when box 2 is ticked. Otherwise box 4 turns the signs round,
// but only in modes 0 and 1: 2 becomes -2, -1.5 becomes 1.5, and 0 stays "0" without a sign. A
// typed count of spaces counts as none, so box 4 then applies.
TEST(HeadQuantities, OverrideOrNegation) {
  const QuantityCase cases[] = {
      {"nothing ticked", {0, false, false, QStringLiteral("9")}, {"2", "-1.5", "0"}},
      {"box 2 with a typed count", {0, true, false, QStringLiteral(" 9 ")}, {"9", "9", "9"}},
      {"box 2 wins over box 4", {1, true, true, QStringLiteral("4")}, {"4", "4", "4"}},
      {"box 2 without a typed count, box 4", {0, true, true, QStringLiteral("  ")}, {"-2", "1.5", "0"}},
      {"box 4 in mode 1", {1, false, true, QString()}, {"-2", "1.5", "0"}},
      {"box 4 in mode 2 does nothing", {2, false, true, QString()}, {"2", "-1.5", "0"}},
      {"box 4 in mode 3 does nothing", {3, false, true, QString()}, {"2", "-1.5", "0"}},
      {"box 2 in mode 3 overrides", {3, true, false, QStringLiteral("1")}, {"1", "1", "1"}},
  };
  for (const QuantityCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, since the call changes the document in place.
    ListDoc heads = listFrom(
        kListHeadColumns,
        {{{"modid", "1"}, {"iqty", "2"}}, {{"modid", "2"}, {"iqty", "-1.5"}}, {{"modid", "3"}, {"iqty", "0"}}});
    issuedesk::AdjustHeadQuantities(heads, c.rule);
    EXPECT_EQ(column(heads, "iqty"), c.expected);
  }
}

TEST(HeadQuantities, TheFilterPathOnlyNegates) {
  // Takes no typed count, only the mode and box 4. The second call uses mode 2, so the value stays
  // at -2.25 and is not turned back.
  ListDoc heads = listFrom(kListHeadColumns, {{{"modid", "1"}, {"iqty", "2.25"}}});
  issuedesk::NegateHeadQuantities(heads, 0, true);
  EXPECT_EQ(column(heads, "iqty"), QStringList{"-2.25"});
  issuedesk::NegateHeadQuantities(heads, 2, true);
  EXPECT_EQ(column(heads, "iqty"), QStringList{"-2.25"});
}

TEST(HeadQuantities, ACountThatIsNoNumberIsAnError) {
  // Text that is no number and a missing value both raise the same error, so a null count is not
  // taken as 0.
  ListDoc text = listFrom(kListHeadColumns, {{{"modid", "1"}, {"iqty", "x"}}});
  EXPECT_THROW(issuedesk::NegateHeadQuantities(text, 0, true), values::Error);
  ListDoc missing = listFrom(kListHeadColumns, {{{"modid", "1"}}});
  EXPECT_THROW(issuedesk::NegateHeadQuantities(missing, 1, true), values::Error);
}

// In modes 0 and 1 setIsRed is on and isRed follows box 4. In modes 2 and 3 both are off and
// isReqFlag is on, whatever the boxes. In mode 0 box 3 with box 1 turns isReqFlag on, while in
// mode 1 box 3 alone leaves it off.
TEST(HeadQueryFlags, ByModeAndBoxes) {
  const struct {
    int mode;
    issuedesk::WorkingWay boxes;
    bool setIsRed, isRed, isReqFlag;
  } cases[] = {
      {0, {true, false, false, false}, true, false, false},  {0, {true, false, true, false}, true, false, true},
      {0, {false, true, false, true}, true, true, true},     {0, {false, false, false, true}, true, true, false},
      {1, {false, false, true, false}, true, false, false},  {1, {true, false, false, true}, true, true, true},
      {2, {false, false, false, false}, false, false, true}, {2, {true, false, false, true}, false, false, true},
      {3, {false, true, true, false}, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " boxes " << c.boxes.box1 << c.boxes.box2 << c.boxes.box3
                                    << c.boxes.box4);
    const issuedesk::HeadQueryFlags flags = issuedesk::HeadQueryFlagsOf(c.mode, c.boxes);
    EXPECT_EQ(flags.setIsRed, c.setIsRed);
    EXPECT_EQ(flags.isRed, c.isRed);
    EXPECT_EQ(flags.isReqFlag, c.isReqFlag);
  }
}

// Anything below 1 becomes page 1, and other pages pass through. No upper limit is applied, since
// the function is not given the page count.
TEST(PageToShow, PageNoughtGivesOne) {
  EXPECT_EQ(issuedesk::PageToShow(0), 1);
  EXPECT_EQ(issuedesk::PageToShow(-3), 1);
  EXPECT_EQ(issuedesk::PageToShow(1), 1);
  EXPECT_EQ(issuedesk::PageToShow(7), 7);
}

// ------------------------------------------------------------------ on the demo account

TEST(HeaderQueryConditionOnDemo, TheHostReferObjectRunsIt) {
  // From here on the conditions run against the demo account, which shows that the host accepts
  // the text built above.
  auto system = std::make_shared<host::QsLogin>();
  ASSERT_TRUE(system->Load(logIn())) << system->lastError().toStdString();
  host::refer::ReferObject refer(0);
  refer.init(system, QStringLiteral("Korvane_test_2"));
  auto heads = [&](const QString& condition) {
    // The condition must be set before the data is fetched. It stays on the refer object, so each
    // call replaces the one before.
    refer.setWhereHead(condition);
    bool all = true;
    long pageCount = 0, currentPage = 1, recordCount = 0;
    return ListDoc(refer.GetDataHead(all, 0, pageCount, currentPage, recordCount));
  };
  const ListDoc every = heads(QStringLiteral(" 1=1 "));
  // Stops here when the account has no heads, because the first row is read next and the later
  // comparisons would prove nothing.
  ASSERT_GT(every.rowCount(), 0);
  const QString code = ListDoc::value(every.rows().item(0), u"mocode").value_or(QString());
  ASSERT_FALSE(code.isEmpty());

  // Combines the risky parts in one header: a mixed-case name, a list of two codes, a quote inside
  // a value, and iqty, which must be skipped. If iqty were used, the condition would narrow the
  // result.
  const ListDoc header =
      listFrom({QStringLiteral("MoCode"), QStringLiteral("iqty")}, {{{"MoCode", code + ",x'y"}, {"iqty", "3"}}});
  const ListDoc found = heads(issuedesk::HeaderQueryCondition(header));
  ASSERT_GT(found.rowCount(), 0);
  // The second code, x'y, is there only to test the quoting, so each row found must carry the real
  // code.
  for (const xml::Node& row : found.rows()) EXPECT_EQ(ListDoc::value(row, u"mocode"), code);

  // A date pair wide enough for every head, and one that excludes them all.
  const QStringList dates{QStringLiteral("DueDateS"), QStringLiteral("DueDateE")};
  // Equal counts mean that the bounds dropped no head.
  EXPECT_EQ(heads(issuedesk::HeaderQueryCondition(
                      listFrom(dates, {{{"DueDateS", "1900-01-01"}, {"DueDateE", "2999-12-31"}}})))
                .rowCount(),
            every.rowCount());
  // Only the lower bound is given here, so one half of a date pair has to work alone.
  EXPECT_EQ(heads(issuedesk::HeaderQueryCondition(listFrom(dates, {{{"DueDateS", "2999-01-01"}}}))).rowCount(), 0);
}

}  // namespace
}  // namespace issuedesktest
