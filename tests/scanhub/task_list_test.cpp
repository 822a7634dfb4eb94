// The task list: built from a voucher's head and body as the rule's copy
// fields say, sorted on request, and its quantities.
#include "support.h"

#include "common/listdoc/listdoc.h"

namespace scanhubtest {
namespace {

// Tests here switch on bscansort and bsmaddline in the shared account; without the reset the sort
// or the adding would carry over into tests that expect list order or replaced quantities.
class ScanTaskList : public ::testing::Test {
 protected:
  void SetUp() override { resetScanOptions(); }
  void TearDown() override { resetScanOptions(); }
};

// Holds no scanruler and no copy field but those passed in, so each attribute a test finds on a
// task line can be traced to its own fields, apart from the source and the guid that the service
// adds.
QString copyRule(const QString& fields) {
  return QStringLiteral("<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource'/><copytaskfield>") + fields +
         QStringLiteral("</copytaskfield></scanrulers></r>");
}

TEST_F(ScanTaskList, ValuesAsTheCopyFieldsSay) {
  struct Case {
    const char* what;
    QString fields;
    Row head;
    Row body;
    std::map<QString, QString> expected;  // attributes of the one task line ("" expected: absent)
  };
  // A number field tells letters from nothing: "abc" becomes 0, but an empty text sets no
  // attribute. The source attribute makes a similar difference: source='' applies to a voucher of
  // whatever source, as the override row shows, while a field without the attribute is skipped
  // like one of another source, so cfree2 stays absent. Fields run in rule order over the source
  // already set, which is why the later field wins and csource can be overridden.
  const Case cases[] = {
      {"Float in capitals takes the absolute number",
       QStringLiteral("<field source='' vouchname='q' barname='iquantity' datatype='Float'/>"),
       {},
       {{"q", "-3.5"}},
       {{"iquantity", "3.5"}}},
      {"a number field of letters is 0",
       QStringLiteral("<field source='' vouchname='q' barname='iquantity' datatype='int'/>"),
       {},
       {{"q", "abc"}},
       {{"iquantity", "0"}}},
      {"an empty number sets nothing",
       QStringLiteral("<field source='' vouchname='q' barname='iquantity' datatype='float'/>"),
       {},
       {{"q", ""}},
       {{"iquantity", ""}}},
      {"a date keeps its day",
       QStringLiteral("<field source='' vouchname='d' barname='dvdate' datatype='date'/>"),
       {},
       {{"d", "2008-03-07 14:20:00"}},
       {{"dvdate", "2008-03-07"}}},
      {"a text that is no date stays",
       QStringLiteral("<field source='' vouchname='d' barname='dvdate' datatype='date'/>"),
       {},
       {{"d", "soon"}},
       {{"dvdate", "soon"}}},
      {"a text keeps the empty text",
       QStringLiteral("<field source='' vouchname='c' barname='cfree1'/>"),
       {},
       {{"c", ""}},
       {{"cfree1", ""}}},
      {"the later field wins",
       QStringLiteral(
           "<field source='' vouchname='a' barname='cinvcode'/><field source='' vouchname='b' barname='cinvcode'/>"),
       {},
       {{"a", "A1"}, {"b", "B1"}},
       {{"cinvcode", "B1"}}},
      {"a head field",
       QStringLiteral("<field source='' vouchname='cwhcode' barname='cwhcode' ishead='1'/>"),
       {{"cwhcode", "W01"}},
       {{"cwhcode", "W99"}},
       {{"cwhcode", "W01"}}},
      {"the voucher's source on every line, a field may override it",
       QStringLiteral("<field source='' vouchname='s' barname='csource'/>"),
       {{"csource", "发货单"}},
       {{"s", "订单"}},
       {{"csource", "订单"}}},
      {"a field of another source does not apply",
       QStringLiteral("<field source='采购' vouchname='a' barname='cinvcode'/><field vouchname='a' barname='cfree2'/>"),
       {{"csource", "发货单"}},
       {{"a", "A1"}},
       {{"cinvcode", ""}, {"cfree2", ""}, {"csource", "发货单"}}},
      {"a field of the voucher's source applies",
       QStringLiteral("<field source='发货单' vouchname='a' barname='cinvcode'/>"),
       {{"csource", "发货单"}},
       {{"a", "A1"}},
       {{"cinvcode", "A1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new service per row, because the copy fields belong to the rule and are fixed at set-up.
    ScanSetUp setUp(copyRule(c.fields));
    ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
    setUp.srv.GetTaskFromBody(headOf(c.head), listOf({c.body}));
    const auto rows = rowsOf(setUp.srv.GetTaskDom());
    // Stops before rows[0] is read if the build gave no line.
    ASSERT_EQ(rows.size(), 1u);
    for (const auto& [name, value] : c.expected) {
      // An empty expectation means absent, except for cfree1: a plain text field copies the empty
      // text, so there the attribute must exist. The at call in the other branch throws when it
      // does not.
      if (value.isEmpty() && name != QLatin1String("cfree1"))
        EXPECT_EQ(rows[0].count(name), 0u) << name.toStdString();
      else
        EXPECT_EQ(rows[0].at(name), value) << name.toStdString();
    }
    // The guid is the compact form of 32 digits without hyphens, on every line whatever the fields
    // say.
    EXPECT_EQ(rows[0].at(QStringLiteral("taskguid")).size(), 32);
  }
}

TEST_F(ScanTaskList, EveryBuildGivesNewGuidsAndKeepsTheBody) {
  ScanSetUp setUp(baseRule());
  ASSERT_TRUE(setUp.ok);
  // The second line carries editprop "D" and still becomes a task line like the first; the size
  // checks below count both.
  const xml::DomDocument body = listOf({{{"cinvcode", "A"}, {"iquantity", "2"}, {"autoid", "7"}},
                                        {{"cinvcode", "B"}, {"iquantity", "3"}, {"autoid", "8"}, {"editprop", "D"}}});
  setUp.srv.GetTaskFromBody(headOf({}), body);
  const auto first = rowsOf(setUp.srv.GetTaskDom());
  // Building again replaces the list, so 2 lines are expected and not 4. The guids are new as
  // well, so one remembered from the first build no longer finds its line.
  setUp.srv.GetTaskFromBody(headOf({}), body);
  const auto second = rowsOf(setUp.srv.GetTaskDom());
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(first[0].at(QStringLiteral("taskguid")), second[0].at(QStringLiteral("taskguid")));
  EXPECT_NE(first[0].at(QStringLiteral("taskguid")), first[1].at(QStringLiteral("taskguid")));
  EXPECT_EQ(second[1].at(QStringLiteral("csrcsubid")), QStringLiteral("8"));
  ASSERT_TRUE(setUp.s().m_domOldBody.has_value());
  // The kept copy is the body as it was given, with attributes such as editprop that no copy field
  // mentions, and not the task lines made from it.
  EXPECT_EQ(rowsOf(*setUp.s().m_domOldBody), rowsOf(body));
  EXPECT_TRUE(setUp.srv.HaveUnScanTask());

  // Refresh clears the task list and the body copy together; with no lines left there is nothing
  // unscanned either.
  setUp.srv.Refresh();
  EXPECT_TRUE(rowsOf(setUp.srv.GetTaskDom()).empty());
  EXPECT_FALSE(setUp.s().m_domOldBody.has_value());
  EXPECT_FALSE(setUp.srv.HaveUnScanTask());
}

TEST_F(ScanTaskList, SortedOnRequest) {
  // Must be stored before the service is built, since the set-up reads the option into
  // m_bScanSort.
  setScanOption(QStringLiteral("bscansort"), QStringLiteral("true"));
  ScanSetUp setUp(
      copyRule(QStringLiteral("<field source='' vouchname='c' barname='cinvcode'/>"
                              "<field source='' vouchname='q' barname='iquantity' datatype='float'/>"
                              "<field source='' vouchname='s' barname='fscanqty' datatype='float'/>"
                              "<field source='' vouchname='n' barname='cmemo'/>")));
  ASSERT_TRUE(setUp.ok);
  setUp.srv.GetTaskFromBody(headOf({}), listOf({
                                            {{"c", "B"}, {"q", "5"}, {"s", "1"}, {"n", "1"}},
                                            {{"c", "A"}, {"q", "9"}, {"s", "2"}, {"n", "2"}},
                                            {{"c", "A"}, {"q", "3"}, {"s", "2"}, {"n", "3"}},
                                            {{"c", "A"}, {"q", "1"}, {"s", "10"}, {"n", "4"}},
                                        }));
  QStringList order;
  for (const auto& row : rowsOf(setUp.srv.GetTaskDom())) order << row.at(QStringLiteral("cmemo"));
  EXPECT_EQ(order, (QStringList{"4", "3", "2", "1"}));
}

TEST_F(ScanTaskList, UnscannedLinesCountAtTheAccountsDecimals) {
  struct Case {
    const char* quantity;
    const char* scanned;
    bool unscanned;
  };
  // Both numbers are compared at the account's two decimals: 4.996 rounds to 5.00 and finishes a
  // line of 5, while 4.99 leaves it open. An empty scanned quantity counts as 0, so a line of 5 is
  // open but a line of 0 is not, and a quantity of letters leaves nothing to scan.
  for (const Case& c : {Case{"5", "4.996", false}, Case{"5", "4.99", true}, Case{"5", "", true}, Case{"0", "", false},
                        Case{"abc", "", false}}) {
    // The fields have no datatype, so "abc" reaches the task list unchanged; as a number field it
    // would already have been turned into 0 while copying.
    ScanSetUp setUp(
        copyRule(QStringLiteral("<field source='' vouchname='q' barname='iquantity'/>"
                                "<field source='' vouchname='s' barname='fscanqty'/>")));
    ASSERT_TRUE(setUp.ok);
    setUp.srv.GetTaskFromBody(headOf({}), listOf({{{"q", c.quantity}, {"s", c.scanned}}}));
    EXPECT_EQ(setUp.srv.HaveUnScanTask(), c.unscanned) << c.quantity << " / " << c.scanned;
  }
}

TEST_F(ScanTaskList, QuantityChangesFromTheVoucherAsATable) {
  struct Case {
    bool addLine;
    const char* lineQty;
    const char* scanned;
    QVariant oldQty;
    QVariant newQty;
    const char* expectScanned;
    const char* errorKey;
  };
  // With adding on, the change is added to the scan: 4 + (5 - 2) = 7 fits a line of 7, but exceeds
  // a line of 6, so the scan stays at 4 and an error comes back. With adding off, the new quantity
  // replaces the scan: 8 is stored, not 4 + (8 - 2) = 10. A new quantity of 0 changes nothing, and
  // letters give the type error with the scan kept.
  const Case cases[] = {
      {true, "7", "4", QStringLiteral("2"), QStringLiteral("5"), "7", nullptr},
      {true, "6", "4", QStringLiteral("2"), QStringLiteral("5"), "4", scanhub::kOverTaskKey},
      {true, "9", "4", QString(), QStringLiteral("5"), "4", nullptr},  // old quantity empty: 0, the scan stays
      {false, "9", "4", QStringLiteral("2"), QStringLiteral("8"), "8", nullptr},
      {false, "9", "4", QStringLiteral("2"), QStringLiteral("0"), "4", nullptr},  // nothing to book
      {false, "9", "4", QStringLiteral("2"), QStringLiteral("x"), "4", "Type mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newQty.toString().toStdString() + " over " + c.oldQty.toString().toStdString());
    // Writes the value in both cases, because the option of the previous row is still in the
    // account.
    setScanOption(QStringLiteral("bsmaddline"), c.addLine ? QStringLiteral("true") : QStringLiteral("false"));
    ScanSetUp setUp(
        copyRule(QStringLiteral("<field source='' vouchname='q' barname='iquantity'/>"
                                "<field source='' vouchname='s' barname='fscanqty'/>")));
    ASSERT_TRUE(setUp.ok);
    setUp.srv.GetTaskFromBody(headOf({}), listOf({{{"q", c.lineQty}, {"s", c.scanned}}}));
    // The guid is made during the build, so it has to be read back from the list.
    const QString guid = rowsOf(setUp.srv.GetTaskDom())[0].at(QStringLiteral("taskguid"));
    QString error;
    // The old quantity is passed by reference and may be rewritten, so the call gets a copy and
    // not the constant table entry.
    QVariant old = c.oldQty;
    // The result is invalid in each row, whether the change was booked or refused, so the outcome
    // has to be read from the error text and the list.
    EXPECT_FALSE(setUp.srv.ModifyQuantityFromST(guid, c.newQty, old, error).isValid());
    EXPECT_EQ(rowsOf(setUp.srv.GetTaskDom())[0].at(QStringLiteral("fscanqty")), QLatin1String(c.expectScanned));
    const QString expected = !c.errorKey                                                   ? QString()
                             : QLatin1String(c.errorKey).startsWith(QLatin1String("Vela")) ? englishText(c.errorKey)
                                                                                           : QLatin1String(c.errorKey);
    EXPECT_EQ(error, expected);
    if (c.oldQty.toString().isEmpty()) {
      // An empty old quantity comes back to the caller as 0 through the reference.
      EXPECT_EQ(old.toString(), QStringLiteral("0"));
    }
    // No line of that guid: nothing changes, no text.
    QString none;
    // Pasted into a selection, this text would hold for every line; as a plain guid it matches
    // none, so no message is expected.
    setUp.srv.ModifyQuantityFromST(QStringLiteral("' or '1'='1"), QStringLiteral("1"), old, none);
    EXPECT_EQ(none, QString());
  }
}

TEST_F(ScanTaskList, ListsBeforeSetUpAreRefused) {
  scanhub::ScanhubSrv srv;
  EXPECT_THROW(srv.GetTaskDom(), std::exception);
  EXPECT_THROW(srv.GetTaskFromBody(headOf({}), listOf({})), std::exception);
  // Unlike the two calls above, this one answers false without a set-up instead of throwing.
  EXPECT_FALSE(srv.HaveUnScanTask());
}

}  // namespace
}  // namespace scanhubtest

namespace scanhubtest {
namespace {

// Takes a scan out as one document, sends it through text into a second service, and then puts
// back documents with fewer parts to see which lists are left alone.
TEST_F(ScanTaskList, APausedScanComesBackAsItWasTakenOut) {
  ScanSetUp setUp(baseRule());
  ASSERT_TRUE(setUp.ok);
  // The argument ends up as the ScanTaskState value, false as 0 here and true as 1 further down.
  // This document is taken while the task list is still empty, which the last part of the test
  // relies on.
  const xml::DomDocument fresh = setUp.srv.GetHaltBarScanDom(false);
  EXPECT_EQ(fresh.selectSingleNode(QStringLiteral("/barscaninfo/ScanTaskState")).getAttribute(QStringLiteral("value")),
            QStringLiteral("0"));
  EXPECT_FALSE(fresh.selectSingleNode(QStringLiteral("/barscaninfo/task/xml")).isNull());
  EXPECT_TRUE(fresh.selectSingleNode(QStringLiteral("/barscaninfo/old")).isNull());  // no body copy yet

  setUp.srv.GetTaskFromBody(headOf({}), listOf({{{"cinvcode", "A"}, {"iquantity", "2"}, {"autoid", "7"}}}));
  // With no bar document no error line is added; the next call adds the single one that is counted
  // near the end.
  setUp.srv.AddErrDetailByBar(nullptr, QStringLiteral("nothing"));
  // The apostrophe in the bar code has to survive both the error list and the way through text.
  const xml::DomDocument bad = listOf({{{"barcode", "X'1"}}});
  setUp.srv.AddErrDetailByBar(&bad, QStringLiteral("refused"));
  xml::DomDocument halt = setUp.srv.GetHaltBarScanDom(true);
  EXPECT_EQ(halt.selectSingleNode(QStringLiteral("//ScanTaskState")).getAttribute(QStringLiteral("value")),
            QStringLiteral("1"));
  // As text and back, into a service set up afresh.
  xml::DomDocument stored;
  // Parsing the written text shows that the document holds everything needed, with nothing shared
  // with the first service.
  ASSERT_TRUE(stored.loadXML(halt.xml()));
  ScanSetUp other(baseRule());
  ASSERT_TRUE(other.ok);
  bool changed = false;
  other.srv.setHaltBarScanDom(&stored, changed);
  EXPECT_TRUE(changed);
  // The comparison includes taskguid, so restoring must keep the old guids and not build new
  // lines.
  EXPECT_EQ(rowsOf(other.srv.GetTaskDom()), rowsOf(setUp.srv.GetTaskDom()));
  EXPECT_EQ(rowsOf(other.srv.GetErrDom()), rowsOf(setUp.srv.GetErrDom()));
  EXPECT_EQ(rowsOf(*other.s().m_domOldBody), rowsOf(*setUp.s().m_domOldBody));
  // Rows compared as maps say nothing about the columns a list declares, so these are checked
  // separately.
  EXPECT_EQ(listdoc::ListDoc(other.srv.GetTaskDom()).columnNames(),
            listdoc::ListDoc(setUp.srv.GetTaskDom()).columnNames());

  // Only a task list: the others stay; nothing at all: nothing changes.
  xml::DomDocument onlyTask;
  // The task list comes from the document taken before the build, so putting it back empties the
  // tasks of the second service.
  ASSERT_TRUE(onlyTask.loadXML(QStringLiteral("<barscaninfo><task>") +
                               fresh.selectSingleNode(QStringLiteral("//task/xml")).xml() +
                               QStringLiteral("</task></barscaninfo>")));
  other.srv.setHaltBarScanDom(&onlyTask, changed);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(rowsOf(other.srv.GetTaskDom()).empty());
  // The error line restored earlier is still there, because a part absent from the document leaves
  // its list as it is.
  EXPECT_EQ(rowsOf(other.srv.GetErrDom()).size(), 1u);
  xml::DomDocument empty;
  ASSERT_TRUE(empty.loadXML(QStringLiteral("<barscaninfo/>")));
  // The flag is still true from the call before, so false shows that the call sets it and does not
  // leave it as it was.
  other.srv.setHaltBarScanDom(&empty, changed);
  EXPECT_FALSE(changed);
  other.srv.setHaltBarScanDom(nullptr, changed);
  EXPECT_FALSE(changed);
}

}  // namespace
}  // namespace scanhubtest
