// The refer form's result list on the demo account, driven as the clerk
// drives it: a typed cell raises the grid's cell event, a right click opens
// the context menu, a chosen entry runs the split hand-off (with a fake
// splitter), batch modify or the quota command.

#include "frm_refer_lists_support.h"
#include "refer_lists_support.h"

#include "host/ui/referclient/picker_dialog.h"
#include "hostapi/popup_menu.h"
#include "issuedesk/core/refer_cell_edits.h"
#include "issuedesk/core/result_line_rules.h"
#include "issuedesk/forms/frm_split.h"
#include "platform/db/fault_switch.h"
#include "platform/values/values.h"
#include "support/clerk_language.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

namespace issuedesktest {
namespace {

using Cells = std::vector<xml::Attribute>;

// A splitter that records what it was given and, when told to, confirms
// with rows of its own.
class FakeSplit final : public issuedesk::frmSplit {
 public:
  // Lives outside the splitter because the form owns the splitter it gets from the maker; the test
  // can still read the log once that splitter is gone. It must outlive the splitter, which holds a
  // reference to it.
  struct Log {
    QStringList calls;
    xml::DomDocument split;
    std::optional<xml::DomDocument> confirm;
  };
  explicit FakeSplit(Log& log) : log_(log) {}
  // Logs whether the formats hold at least one column, so "formats 1" means that usable formats
  // arrived and "formats 0" that they were empty.
  void setDomListFormat(const xml::DomDocument& formats) override {
    log_.calls << QStringLiteral("formats %1").arg(formats.selectNodes(QStringLiteral("//formats/col")).length() > 0);
  }
  void init(xml::DomDocument& split) override {
    log_.calls << QStringLiteral("init");
    log_.split = split;
  }
  // Confirming hands the rows back to the refer form before the modal call returns. With no rows
  // set it just returns, which to the form is a cancelled split.
  void showModal(issuedesk::frmRefer& refer) override {
    log_.calls << QStringLiteral("show");
    if (log_.confirm) refer.SetResultDataHcf(*log_.confirm);
  }

 private:
  Log& log_;
};

class ResultListTest : public ReferFormListsTest {
 protected:
  void SetUp() override { ReferFormListsTest::SetUp(); }
  // The maker a test installs captures that test's local log by reference, so it is taken out of
  // the session before it could be called for a later test.
  void TearDown() override {
    session().splitFormMaker = nullptr;
    ReferFormListsTest::TearDown();
  }
  hostapi::VouchList& result() { return grid().ResultList(); }
  // Loads result lines (each a set of cells) into the list of mode `mode`.
  void loadLines(int mode, const std::vector<Cells>& lines) {
    // A failed assertion here leaves this helper only; the calling test runs on, with no lines
    // loaded.
    ASSERT_NE(open(mode), nullptr);
    loadResultLines(lines);
  }
  QString cell(int row, const char* name) {
    return grid().ResultTextMatrix(row, result().GetColIndex(QLatin1String(name)));
  }
  // The clerk types into a result cell.
  void typeInto(int row, const char* key, const QString& text) {
    // Writes through the view's model as an editor would, so the grid's cell event and the cell
    // rules run; setResultTextMatrix is used where a test just wants a text in place. Grid rows
    // count from 1 below the heading and model rows from 0, hence row - 1.
    auto* view = qobject_cast<QTableView*>(result().widget());
    ASSERT_NE(view, nullptr);
    const int col = result().GridColIndex(QLatin1String(key));
    ASSERT_GE(col, 0) << key;
    QAbstractItemModel& model = *view->model();
    model.setData(model.index(row - 1, col), text, Qt::EditRole);
  }
  QMenu* menu() { return form_->resultMenu(); }
  // Finds an entry by its object name, since the visible text is Chinese. Returns null for an
  // unknown name, and the tests trigger the result without a check.
  QAction* entry(const char* name) {
    for (QAction* a : menu()->actions())
      if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
  }
  // With no messages yet the index is -1, for which value gives an empty text.
  QString lastMessage() const { return messages().value(messages().size() - 1); }
  QStringList column(const char* name) { return ReferFormListsTest::column(result(), QLatin1String(name)); }
};

// The key goes into allocateid, the column by which a result line is tied to its component line.
// Two lines may share it, as the split test needs.
Cells listedLine(const char* item, const char* quantity, const char* key) {
  return {{QStringLiteral("cinvcode"), QString::fromLatin1(item)},
          {QStringLiteral("iquantity"), QString::fromLatin1(quantity)},
          {QStringLiteral("allocateid"), QString::fromLatin1(key)}};
}

// A refused entry must leave the old quantity: after -5 the cell reads 4 again. Typing 4.00 over 4
// is no change, so it brings neither a message nor a new value.
TEST_F(ResultListTest, ATypedQuantityFollowsTheSignRuleThroughTheGridsCellEvent) {
  loadLines(0, {listedLine("FG001", "4", "1"), listedLine("FG001", "6", "2")});
  typeInto(1, "iquantity", QStringLiteral("-5"));
  EXPECT_EQ(lastMessage(), QStringLiteral("退料未选中时，只可以录入正数！"));
  EXPECT_EQ(values::val(cell(1, "iquantity")), 4);
  const qsizetype before = messages().size();
  typeInto(1, "iquantity", QStringLiteral("4.00"));  // no change at the precision: silent
  EXPECT_EQ(messages().size(), before);
  EXPECT_EQ(values::val(cell(1, "iquantity")), 4);
}

TEST_F(ResultListTest, AFailingStatementInACellRulePutsTheCellsBackAndShowsTheError) {
  loadLines(0, {listedLine("FG001", "4", "1")});
  ASSERT_GE(result().GetColIndex(QStringLiteral("cwhcode")), 0);
  ASSERT_GE(result().GetColIndex(QStringLiteral("cwhname")), 0);
  // A warehouse listed for the item, so that no question of the pair comes up.
  const QString warehouse =
      firstColumn(QStringLiteral("select cWhCode from WhInvContrapose where cInvCode = N'FG001' order by cWhCode"))
          .value(0);
  ASSERT_FALSE(warehouse.isEmpty());
  // Recognisable old texts in both cells show that the whole pair is put back, not just the cell
  // that was typed into.
  grid().setResultTextMatrix(1, result().GetColIndex(QStringLiteral("cwhcode")), QStringLiteral("OLD"));
  grid().setResultTextMatrix(1, result().GetColIndex(QStringLiteral("cwhname")), QStringLiteral("Old name"));
  const qsizetype before = messages().size();
  {
    // The storekeeper's query fails after the warehouse code was written.
    db::testing::StatementFault fault(QStringLiteral("hr_hi_person"));
    // The clerk types the code into the name column, and the rule fills the code column from it.
    // That is why a failure halfway could leave the two cells apart.
    typeInto(1, "cwhname", warehouse);
    EXPECT_TRUE(fault.fired());
  }
  EXPECT_EQ(messages().size(), before + 1);
  EXPECT_EQ(cell(1, "cwhcode"), QStringLiteral("OLD"));
  EXPECT_EQ(cell(1, "cwhname"), QStringLiteral("Old name"));
  // Without the fault the warehouse is taken.
  typeInto(1, "cwhname", warehouse);
  EXPECT_EQ(cell(1, "cwhcode"), warehouse);
}

// Button 2 opens the menu, while 1 and 4 leave it closed. Only visible entries are compared, so
// the menu may hold hidden ones besides the three.
TEST_F(ResultListTest, TheRightButtonOnlyOpensTheMenuWithItsThreeEntries) {
  loadLines(1, {listedLine("FG001", "4", "1")});
  form_->ResultMouseDown(1, 0, 5, 5);
  EXPECT_FALSE(menu()->isVisible());
  form_->ResultMouseDown(4, 0, 5, 5);
  EXPECT_FALSE(menu()->isVisible());
  form_->ResultMouseDown(2, 0, 5, 5);
  EXPECT_TRUE(menu()->isVisible());
  QStringList shown;
  for (QAction* a : menu()->actions())
    if (a->isVisible()) shown << a->text();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("拆分行"), QStringLiteral("批改"), QStringLiteral("配额")}));
  menu()->hide();
  // An unknown key does nothing.
  QString key = QStringLiteral("mnubatchgenerate");
  // The key differs from the split entry's name just in its case, so this also shows that keys are
  // matched exactly.
  form_->PopMenuItemClick(key);
  EXPECT_TRUE(script_.messages().isEmpty());
}

TEST_F(ResultListTest, ASplitHandsOverTheCurrentLineAndItsRowsComeBackLastInReverse) {
  loadLines(0, {listedLine("FG001", "1", "7"), listedLine("FG001", "2", "7"), listedLine("FG001", "3", "8")});
  FakeSplit::Log log;
  session().splitFormMaker = [&log] { return std::make_unique<FakeSplit>(log); };
  // The splitter gives back the edited line A, a new line B and a line of 0.
  xml::DomDocument back = grid().GetResultDom(false);
  {
    listdoc::ListDoc doc(back);
    // The list's own document is emptied and refilled, so the rows given back sit in a document
    // laid out like the one the form works with.
    for (const xml::Node& r : doc.rows()) doc.removeRow(r);
    doc.addRow({{QStringLiteral("cinvcode"), QStringLiteral("A")}, {QStringLiteral("iquantity"), QStringLiteral("4")}});
    // A negative quantity counts as a real line. The rows with 0 and with no quantity at all, C
    // and D, are dropped.
    doc.addRow(
        {{QStringLiteral("cinvcode"), QStringLiteral("B")}, {QStringLiteral("iquantity"), QStringLiteral("-6")}});
    doc.addRow({{QStringLiteral("cinvcode"), QStringLiteral("C")}, {QStringLiteral("iquantity"), QStringLiteral("0")}});
    doc.addRow({{QStringLiteral("cinvcode"), QStringLiteral("D")}});
  }
  log.confirm = back;
  // Rows 1 and 2 share key 7, and quantity 2 marks the second. A split that picked its line by key
  // would hand over two rows or the wrong one.
  result().setRow(2);
  form_->ResultMouseDown(2, 0, 5, 5);
  entry("mnuBatchGenerate")->trigger();
  EXPECT_EQ(log.calls, (QStringList{QStringLiteral("formats 1"), QStringLiteral("init"), QStringLiteral("show")}));
  // Exactly the current line, though another line shares its key.
  const listdoc::ListDoc split(log.split);
  ASSERT_EQ(split.rowCount(), 1);
  EXPECT_EQ(values::val(listdoc::ListDoc::value(split.rows().item(0), QStringLiteral("iquantity")).value_or("")), 2);
  // Row 2 has gone, the other two lines keep their places, and the rows given back follow in
  // reverse, B before A.
  EXPECT_EQ(column("cinvcode"), (QStringList{"FG001", "FG001", "B", "A"}));
  EXPECT_EQ(result().RecordCount(), 4);

  // Cancel: nothing changes; an empty list opens no splitter.
  log.confirm.reset();
  log.calls.clear();
  form_->ResultMouseDown(2, 0, 5, 5);
  entry("mnuBatchGenerate")->trigger();
  // The count of rows includes the heading, so 5 here is the same four lines that RecordCount gave
  // above.
  EXPECT_EQ(result().rows(), 5);
  loadLines(0, {});
  log.calls.clear();
  form_->mnuBatchGenerate_Click();
  EXPECT_TRUE(log.calls.isEmpty());
}

// No maker is installed, so the form opens its own splitter and the scripted answer closes it. The
// empty list of unused answers proves that the dialog really came up.
TEST_F(ResultListTest, TheSplitterClosedWithoutConfirmingChangesNothing) {
  loadLines(0, {listedLine("FG001", "1", "7")});
  result().setRow(1);
  script_.answerDialog(static_cast<int>(QDialog::Rejected), QStringLiteral("frmSplit"));
  form_->mnuBatchGenerate_Click();
  EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  EXPECT_EQ(result().rows(), 2);
  EXPECT_EQ(column("iquantity").size(), 1);
}

// The warehouse column cwhname follows the warehouse switch alone. The column cwhname1 needs that
// switch on and the transfer switch not "True", so Null behaves there like "False". A warehouse
// switch that is Null counts as off.
TEST_F(ResultListTest, BatchModifyMarksTheFirstItemOfEachColumnByTheAccountsSwitches) {
  using issuedesk::resultlines::BatchModifyChecks;
  struct Case {
    QVariant warehouse, transOut;
    const char* cwhname;
    const char* cwhname1;
  } cases[] = {
      {true, QStringLiteral("True"), "1", "0"},
      {true, QStringLiteral("False"), "1", "1"},
      {true, QVariant(), "1", "1"},
      {false, QStringLiteral("True"), "0", "0"},
      {QVariant(), QStringLiteral("False"), "0", "0"},
  };
  for (const Case& c : cases) {
    // The column stands twice: the first item is marked and has its old reftype "x" replaced, the
    // second must stay without bAuth.
    QString xml = QStringLiteral("<items><cwhname reftype=\"x\"/><cwhname1/><cwhname caption=\"second\"/></items>");
    ASSERT_TRUE(issuedesk::resultlines::markBatchModifyItems(xml, BatchModifyChecks{c.warehouse, c.transOut, {}, {}}));
    xml::DomDocument doc;
    ASSERT_TRUE(doc.loadXML(xml));
    const xml::NodeList warehouses = doc.selectNodes(QStringLiteral("//cwhname"));
    EXPECT_EQ(warehouses.item(0).getAttribute(QStringLiteral("bAuth")), QString::fromLatin1(c.cwhname));
    EXPECT_EQ(warehouses.item(0).getAttribute(QStringLiteral("reftype")), QStringLiteral("ref"));
    EXPECT_FALSE(warehouses.item(1).hasAttribute(QStringLiteral("bAuth")));
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//cwhname1")).getAttribute(QStringLiteral("bAuth")),
              QString::fromLatin1(c.cwhname1));
  }
  QString xml = QStringLiteral("<items><dvdate/><crdname1/><cdepname/></items>");
  // The third switch governs the department and the fourth the receipt style, as their bAuth
  // values 1 and 0 show. The whole text is compared, so the order of the attributes is part of
  // what is expected.
  ASSERT_TRUE(issuedesk::resultlines::markBatchModifyItems(xml, BatchModifyChecks{{}, {}, true, false}));
  EXPECT_EQ(xml, QStringLiteral("<items><dvdate reftype=\"3\"/><crdname1 cRefID=\"Rd_Style_AA\" reftype=\"ref\" "
                                "cuserfiltersql=\"bRdFlag = 1\" bAuth=\"0\" authFunID=\"W\"/><cdepname "
                                "cRefID=\"Department_AA\" reftype=\"ref\" bAuth=\"1\" authFunID=\"W\"/></items>"));
  // An item of a column without a rule comes back exactly as it went in, and that still counts as
  // success.
  QString none = QStringLiteral("<items><cinvname caption=\"x\"/></items>");
  ASSERT_TRUE(issuedesk::resultlines::markBatchModifyItems(none, BatchModifyChecks{}));
  EXPECT_EQ(none, QStringLiteral("<items><cinvname caption=\"x\"/></items>"));
  // Through the form: bad XML is refused once and handed back.
  loadLines(2, {});
  QString bad = QStringLiteral("<items><cwhname>");
  form_->BatchModify(bad);
  EXPECT_EQ(bad, QStringLiteral("<items><cwhname>"));
  EXPECT_EQ(lastMessage(), QStringLiteral("批量修改的条目XML非法！"));
}

TEST_F(ResultListTest, QuotaColumnsByMode) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral(
      "<r cinvcode=\"I\" iquantity=\"10\" allocateid=\"11\" momaterialsid=\"22\" iomodid=\"33\" modetailsid=\"44\" "
      "iopseq=\"5\" cwhcode1=\"W1\" cvenabbname=\"V\" cbvencode=\"VC\" isocode=\"SO\" cfree2=\"f\"/>")));
  const xml::Node row = doc.documentElement();
  // Tells a column that was never set from one that was set to Null: the first gives "<unset>",
  // the second a Null value.
  auto valueOf = [](const issuedesk::resultlines::ColumnValues& values, const char* name) -> QVariant {
    for (const auto& [column, value] : values)
      if (column == QLatin1String(name)) return value;
    return QStringLiteral("<unset>");
  };
  // Modes 0 and 2 take the order keys from iomodid and allocateid, modes 1 and 3 from modetailsid
  // and momaterialsid. Demand type and id are set in modes 0 and 1 alone, and perDemand drops
  // both. The operation goes with modes 0 and 1, cwhcode1 with 2 and 3, and the vendor name with 1
  // and 3.
  struct Case {
    int mode;
    bool perDemand;
    const char *pesotype, *pesodid, *iomodid, *allocateid, *iopseq, *cwhcode1, *cvenabbname;
  } cases[] = {
      {0, false, "7", "11", "33", "11", "5", "<unset>", "<unset>"},
      {0, true, "<unset>", "<unset>", "33", "11", "5", "<unset>", "<unset>"},
      {1, false, "8", "22", "44", "22", "5", "<unset>", "V"},
      {2, false, "<unset>", "<unset>", "33", "11", "<unset>", "W1", "<unset>"},
      {3, false, "<unset>", "<unset>", "44", "22", "<unset>", "W1", "V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const auto body = issuedesk::resultlines::quotaBodyRow(row, c.mode, c.perDemand);
    EXPECT_EQ(valueOf(body, "ipesotype").toString(), QString::fromLatin1(c.pesotype));
    EXPECT_EQ(valueOf(body, "ipesodid").toString(), QString::fromLatin1(c.pesodid));
    EXPECT_EQ(valueOf(body, "iomodid").toString(), QString::fromLatin1(c.iomodid));
    EXPECT_EQ(valueOf(body, "allocateid").toString(), QString::fromLatin1(c.allocateid));
    EXPECT_EQ(valueOf(body, "iopseq").toString(), QString::fromLatin1(c.iopseq));
    EXPECT_EQ(valueOf(body, "cwhcode1").toString(), QString::fromLatin1(c.cwhcode1));
    EXPECT_EQ(valueOf(body, "cvenabbname").toString(), QString::fromLatin1(c.cvenabbname));
    EXPECT_EQ(valueOf(body, "cvmivencode").toString(), QStringLiteral("VC"));
    EXPECT_EQ(valueOf(body, "csocode").toString(), QStringLiteral("SO"));
    EXPECT_EQ(valueOf(body, "editprop").toString(), QStringLiteral("A"));
    // Missing free items and batch are empty texts, not Null.
    EXPECT_FALSE(valueOf(body, "cfree1").isNull());
    // This fails as well if the column is left out, because the text "<unset>" is not Null.
    EXPECT_TRUE(valueOf(body, "cinvname").isNull());
  }
  // Back: the order line and material line under their own names in modes 1 and 3.
  ASSERT_TRUE(doc.loadXML(QStringLiteral(
      "<r iquantity=\"10\" iinvexchrate=\"2\" iomodid=\"33\" allocateid=\"11\" cvmivencode=\"VC\" csocode=\"SO\"/>")));
  const xml::Node back = doc.documentElement();
  auto listedLine = issuedesk::resultlines::quotaResultLine(back, 3);
  EXPECT_EQ(valueOf(listedLine, "modetailsid").toString(), QStringLiteral("33"));
  EXPECT_EQ(valueOf(listedLine, "momaterialsid").toString(), QStringLiteral("11"));
  // The pieces are worked out anew from quantity and rate, 10 / 2 = 5; the row read here has no
  // pieces of its own.
  EXPECT_EQ(valueOf(listedLine, "inum").toDouble(), 5);
  EXPECT_EQ(valueOf(listedLine, "cbvencode").toString(), QStringLiteral("VC"));
  EXPECT_EQ(valueOf(listedLine, "isocode").toString(), QStringLiteral("SO"));
  // A rate this close to zero is treated as none. Dividing by 0.00001 would turn a quantity of 10
  // into 1000000 pieces, so the column is left unset instead.
  for (const char* rate : {"0", "0.00001", ""}) {
    xml::DomDocument r;
    ASSERT_TRUE(r.loadXML(QStringLiteral("<r iquantity=\"10\" iinvexchrate=\"%1\"/>").arg(QLatin1String(rate))));
    EXPECT_EQ(valueOf(issuedesk::resultlines::quotaResultLine(r.documentElement(), 0), "inum").toString(),
              QStringLiteral("<unset>"))
        << rate;
  }
}

TEST_F(ResultListTest, TheQuotaCommandRebuildsTheListFromTheServicesRows) {
  // With a draw batch of 5 and the fraction switch on, the 3 of FG001 is raised to 5, while FG005
  // keeps its 2. So a changed quantity can only come from the service's rows.
  account_.Execute(QStringLiteral("update Inventory set iDrawBatch = 5, bKCCutMantissa = 1 where cInvCode = N'FG001'"));
  loadLines(0, {listedLine("FG001", "3", "1"), listedLine("FG005", "2", "2")});
  form_->mnuPeie_Click();
  // Both switches are cleared as soon as the command has run, before anything is checked, so the
  // later steps no longer see the draw batch.
  account_.Execute(
      QStringLiteral("update Inventory set iDrawBatch = null, bKCCutMantissa = 0 where cInvCode = N'FG001'"));
  EXPECT_EQ(column("cinvcode"), (QStringList{"FG001", "FG005"}));
  EXPECT_EQ(values::val(cell(1, "iquantity")), 5);
  EXPECT_EQ(values::val(cell(2, "iquantity")), 2);
  EXPECT_EQ(result().RecordCount(), 2);
  // An empty list is refused by the service: its message, nothing changes.
  loadLines(0, {});
  form_->mnuPeie_Click();
  EXPECT_EQ(lastMessage(), QStringLiteral("没有需要配额的记录！"));
  // A line whose item cannot be loaded stops the command before the service,
  // and says so in the clerk's language.
  loadLines(0, {listedLine("NO-SUCH", "3", "1")});
  struct Case {
    const char* language;
    const char16_t* message;
  };
  testsupport::ClerkLanguage language;
  for (const Case& c :
       {Case{"zh-cn", u"存货NO-SUCH不存在，不能配额！"}, Case{"zh-tw", u"存貨NO-SUCH不存在，不能配額！"},
        Case{"en-us", u"The item NO-SUCH does not exist; no quota can be made for it!"}}) {
    SCOPED_TRACE(c.language);
    language.set(c.language);
    form_->mnuPeie_Click();
    EXPECT_EQ(lastMessage(), QString::fromUtf16(c.message));
    // The refused command leaves the line in the list, which is why the next language can run on
    // the same list without loading it again.
    EXPECT_EQ(column("cinvcode"), QStringList{"NO-SUCH"});
  }
}

TEST_F(ResultListTest, AClickMarksTheComponentLineOfTheResultLine) {
  ASSERT_NE(open(0), nullptr);
  query();
  const QStringList heads = ReferFormListsTest::column(grid().HeadList(), QStringLiteral("modid"));
  // Ticks heads one after another until the component list has its heading and at least two lines,
  // since the demo data decides how many lines one head brings.
  for (int r = 1; r <= heads.size() && grid().BodyList().rows() <= 2; ++r) tick(grid().HeadList(), r, true);
  hostapi::VouchList& body = grid().BodyList();
  ASSERT_GT(body.rows(), 2);
  const QStringList keys = ReferFormListsTest::column(body, QStringLiteral("allocateid"));
  // Result lines of the second component line and of no component line.
  listdoc::ListDoc doc =
      listOf({QStringLiteral("cinvcode"), QStringLiteral("iquantity"), QStringLiteral("allocateid")},
             {{{QStringLiteral("allocateid"), keys[1]}}, {{QStringLiteral("allocateid"), QStringLiteral("-1")}}});
  grid().SetResultDom(QVariant::fromValue(doc.document()));
  result().setRow(1);
  form_->ResultClick();
  EXPECT_EQ(body.GetGridBody().CellBackColor(2, 0), issuedesk::kMarkedHeadColor);
  result().setRow(2);
  form_->ResultClick();
  // The key -1 matches no component line, and the click must still take the mark off the line
  // marked before.
  EXPECT_EQ(body.GetGridBody().CellBackColor(2, 0), issuedesk::kNormalHeadColor);
}

TEST_F(ResultListTest, BatchModifyOfADateColumnRefusesWhatIsNoDate) {
  loadLines(0, {listedLine("FG001", "4", "1"), listedLine("FG001", "6", "2")});
  const int col = result().GridColIndex(QStringLiteral("dvdate"));
  ASSERT_GE(col, 0);
  result().setRow(1);
  result().setCol(col);
  // The text has the form of a date, but February 2024 ends on the 29th, so a check of the form
  // alone would let it through. The answer is queued first because the input box opens while the
  // menu entry is still being carried out.
  script_.answerInput(QStringLiteral("2024-02-30"));
  const qsizetype before = messages().size();
  form_->ResultMouseDown(2, 0, 5, 5);
  entry("mnuPiGai")->trigger();
  EXPECT_EQ(messages().size(), before + 1);
  EXPECT_EQ(lastMessage(), QStringLiteral("录入的日期不合法，请重新录入！"));
  // Neither line may be touched by a refused date. A null text equals an empty one in this
  // comparison.
  EXPECT_EQ(cell(1, "dvdate"), QString());
  EXPECT_EQ(cell(2, "dvdate"), QString());
}

// The dialog's reference button opens the picker the column's cells open;
// the chosen department goes through each ticked line's cell rule.
TEST_F(ResultListTest, BatchModifyOfAReferenceColumnOffersItsPickerAndFillsTheTickedLines) {
  // Read in the order in which the picker should list them, since the offered codes are later
  // compared as a whole list.
  const QStringList departments =
      firstColumn(QStringLiteral("select cDepCode from Department where bDepEnd = 1 order by cDepCode"));
  ASSERT_GE(departments.size(), 2);
  // Takes the second department, so a picker that handed back its first row whatever was selected
  // would be noticed.
  const QString code = departments.at(1);
  const QString name =
      firstColumn(QStringLiteral("select cDepName from Department where cDepCode = %1").arg(values::sqlLiteral(code)))
          .value(0);
  // Gives a line both department cells, empty, so that the line left unticked has something to
  // compare with afterwards.
  auto withDepartment = [](Cells cells) {
    cells.push_back({QStringLiteral("cdepname"), QString()});
    cells.push_back({QStringLiteral("cdepcode"), QString()});
    return cells;
  };
  loadLines(0, {withDepartment(listedLine("FG001", "4", "1")), withDepartment(listedLine("FG001", "6", "2")),
                withDepartment(listedLine("FG001", "3", "3"))});
  tick(result(), 1, true);
  tick(result(), 3, true);
  const int col = result().GridColIndex(QStringLiteral("cdepname"));
  ASSERT_GE(col, 0);
  result().setRow(1);
  result().setCol(col);
  QStringList offered;
  QString shown;
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto* browse = dialog.findChild<QToolButton*>(QStringLiteral("browse"));
        auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("value"));
        // If a widget is missing the dialog is rejected instead of a null pointer being used; the
        // picker's answer then stays unused and is reported below.
        if (!browse || !value) return static_cast<int>(QDialog::Rejected);
        // The click runs the picker's dialog to its end, so the chosen department already stands
        // in the value field on the next line.
        browse->click();
        shown = value->text();
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("BatchModifyDialog"));
  script_.answerDialog(
      [&](QDialog& dialog) {
        // Casting to a reference throws if another kind of dialog came up under this name.
        auto& picker = dynamic_cast<host::referclient::PickerDialog&>(dialog);
        QTableWidget* table = picker.table();
        const int first = picker.firstDataColumn();
        for (int r = 0; r < table->rowCount(); ++r) {
          offered << table->item(r, first)->text();
          if (table->item(r, first)->text() == code) table->selectRow(r);
        }
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  const qsizetype before = messages().size();
  form_->ResultMouseDown(2, 0, 5, 5);
  entry("mnuPiGai")->trigger();
  EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(messages().size(), before) << lastMessage().toStdString();
  EXPECT_EQ(offered, departments);
  // The dialog shows the name of the department, though the picker's row was chosen by its code.
  EXPECT_EQ(shown, name);
  EXPECT_EQ(column("cdepcode"), (QStringList{code, QString(), code}));
  EXPECT_EQ(column("cdepname"), (QStringList{name, QString(), name}));
}

}  // namespace
}  // namespace issuedesktest
