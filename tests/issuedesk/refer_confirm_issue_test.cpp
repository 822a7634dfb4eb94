// Confirm issue on the demo account, with items, warehouses, a keeper and
// batches the fixture writes: the result-line columns of every mode, the
// skip rule and its messages, the warehouse rule, the order of new lines,
// shelf-life units, keepers, a batch number shared by two items, and a
// component whose order line is not ticked; then the whole command on the
// refer form's grid control.

#include "issuedesk/core/refer_confirm_issue.h"

#include "refer_lists_support.h"
#include "support.h"

#include "hostapi/refer.h"
#include "issuedesk/forms/frm_main.h"
#include "issuedesk/forms/frm_refer_confirm_issue.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_ui.h"
#include "support/clerk_language.h"

#include <QCheckBox>
#include <QLineEdit>

namespace issuedesktest {
namespace {

using issuedesk::ConfirmIssueContext;
using listdoc::ListDoc;

// These names must match the Warehouse rows in kFixture letter for letter, because the codes CW1
// and CW2 are found through the name.
const QString kWh1 = QStringLiteral("确认仓一");
const QString kWh2 = QStringLiteral("确认仓二");

// The fixture's rows, written once for the binary and kept apart from the
// demo's by their codes.
const char* const kFixture[] = {
    "delete from Inventory where cInvCode like N'CI-%'",
    "delete from Inventory_sub where cInvSubCode like N'CI-%'",
    "delete from ComputationUnit where cComUnitCode = N'CIU'",
    "delete from Warehouse where cWhCode in (N'CW1', N'CW2')",
    "delete from WhInvContrapose where cWhCode in (N'CW1', N'CW2')",
    "delete from Person where cPersonCode = N'CP1'",
    "delete from CurrentStock where cInvCode like N'CI-%'",
    "insert into ComputationUnit (cComUnitCode, cComUnitName, cGroupCode, bMainUnit) values (N'CIU', N'箱', N'CIG', 1)",
    "insert into Inventory (cInvCode, cInvName, cComUnitCode, cMassUnit, iMassDate) values (N'CI-A', N'确认甲', "
    "N'CIU', 1, 12)",
    "insert into Inventory (cInvCode, cInvName, cComUnitCode, cMassUnit, iMassDate) values (N'CI-B', N'确认乙', "
    "N'CIU', 4, 30)",
    "insert into Inventory (cInvCode, cInvName, cComUnitCode, cMassUnit, iMassDate) values (N'CI-C', N'确认丙', "
    "N'CIU', 2, 6)",
    "insert into Inventory (cInvCode, cInvName, cComUnitCode, cMassUnit, iMassDate) values (N'CI-D', N'确认丁', "
    "N'CIU', 3, 90)",
    "insert into Inventory_sub (cInvSubCode, iexpiratdatecalcu) values (N'CI-A', 1)",
    "insert into Warehouse (cWhCode, cWhName) values (N'CW1', N'确认仓一')",
    "insert into Warehouse (cWhCode, cWhName) values (N'CW2', N'确认仓二')",
    "insert into Person (cPersonCode, cPersonName) values (N'CP1', N'保管甲')",
    "insert into WhInvContrapose (cWhCode, cInvCode, cWhPersonCode) values (N'CW1', N'CI-A', N'CP1')",
    "insert into WhInvContrapose (cWhCode, cInvCode, cWhPersonCode) values (N'CW1', N'CI-C', N'')",
    // One batch number, two items: each line takes its own item's dates.
    "insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, dMdate, dVDate) "
    "values (990001, N'CW1', N'CI-A', N'B-SHARED', '2024-01-01', '2025-01-01')",
    "insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, dMdate, dVDate) "
    "values (990002, N'CW1', N'CI-B', N'B-SHARED', '2024-02-02', '2025-02-02')",
    // The same item and batch in another warehouse and with a free item.
    "insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, dMdate, dVDate) "
    "values (990001, N'CW2', N'CI-A', N'B-SHARED', '2024-03-03', '2025-03-03')",
    "insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, cFree1, dMdate, dVDate) "
    "values (990003, N'CW2', N'CI-A', N'B-SHARED', N'红', '2024-04-04', '2025-04-04')",
};

// Modes 1 and 3 key their lists by modetailsid and momaterialsid, modes 0 and 2 by modid and
// allocateid. The list builders and the result checks below choose their column names through
// this.
bool outsourcing(int mode) { return mode == 1 || mode == 3; }

// One ticked component line and what it belongs to.
struct Comp {
  // Lets a test write {key, head} for a line and leave the other fields at their defaults.
  Comp(const QString& k = QString(), const QString& h = QString()) : key(k), head(h) {}
  QString key;
  QString head;
  QString item = QStringLiteral("CI-A");
  QString batch;
  QString ownWh, ownWhCode;
  // An absent warehouse and an empty one give different results: with ownWarehouse set, the absent
  // one falls back to the typed warehouse, while the empty one is taken as it is and leaves the
  // line without any.
  bool ownWhPresent = false;  // the own warehouse is written even when empty
  QString dept, deptName;
  QString qty = QStringLiteral("5");
  // Fits the rate of 10 that componentsOf writes: 5 / 10 = 0.5.
  QString pieces = QStringLiteral("0.5");
  QString free1;
};

// Builds ticked order lines whose values all derive from the key, so key 11 gives MO11 or OM11,
// P11 and D11. A result line thus shows which order line it took its values from.
ListDoc confirmHeadsOf(int mode, const QStringList& keys) {
  std::vector<Row> rows;
  for (const QString& k : keys) {
    if (outsourcing(mode))
      rows.push_back({{"selcol", "Y"},
                      {"modetailsid", k},
                      {"ccode", "OM" + k},
                      {"cvenabbname", "供应" + k},
                      {"cinvcode", "P" + k},
                      {"cinvname", "成品" + k},
                      {"cdepname", "部门" + k},
                      {"cdepcode", "D" + k}});
    else
      rows.push_back({{"selcol", "Y"},
                      {"modid", k},
                      {"mocode", "MO" + k},
                      {"moseq", "1"},
                      {"invcode", "P" + k},
                      {"invname", "成品" + k},
                      {"deptname", "部门" + k},
                      {"mdept", "D" + k}});
  }
  if (outsourcing(mode))
    return listOf({"selcol", "modetailsid", "ccode", "cvenabbname", "cinvcode", "cinvname", "cdepname", "cdepcode"},
                  rows);
  return listOf({"selcol", "modid", "mocode", "moseq", "invcode", "invname", "deptname", "mdept"}, rows);
}

// Builds ticked component lines under the column names of the mode's kind. Values a Comp leaves
// empty are not written at all, so the code under test meets a missing value there and not an
// empty one.
ListDoc componentsOf(int mode, const std::vector<Comp>& comps) {
  const bool om = outsourcing(mode);
  // The rows below pick names by position: 1 key, 2 order line, 3 item, 6 batch, 7 and 8 warehouse
  // name and code, 13 quantity, 14 pieces. Add new columns at the end, or these indexes point to
  // other columns.
  QStringList columns = {"selcol",
                         om ? "momaterialsid" : "allocateid",
                         om ? "modetailsid" : "modid",
                         om ? "cinvcode" : "invcode",
                         "cinva_unit",
                         "iinvexchrate",
                         om ? "cbatch" : "lotno",
                         om ? "cwhname" : "whname",
                         om ? "cwhcode" : "whcode",
                         "isodid",
                         "isocode",
                         "isotype",
                         "isoseq",
                         "qty_cksl",
                         "qty_ckjs"};
  // Only the lists of modes 0 and 2 carry an operation number and a department of the component's
  // own. In the other two modes a department can come from the order line alone.
  if (!om)
    columns << "opseq"
            << "deptname"
            << "dept";
  for (int i = 1; i <= 10; ++i) columns << (om ? "cfree" : "free") + QString::number(i);
  std::vector<Row> rows;
  for (const Comp& c : comps) {
    Row r = {{"selcol", "Y"},      {columns[1], c.key},    {columns[2], c.head},     {columns[3], c.item},
             {"cinva_unit", "盒"}, {"iinvexchrate", "10"}, {"isodid", "SO" + c.key}, {"isotype", "1"},
             {columns[13], c.qty}, {columns[14], c.pieces}};
    if (!c.batch.isEmpty()) r.push_back({columns[6], c.batch});
    // The flag lets an empty warehouse name be written as a present value. Without it an empty
    // name is left out like the other empty fields.
    if (!c.ownWh.isEmpty() || c.ownWhPresent) r.push_back({columns[7], c.ownWh});
    if (!c.ownWhCode.isEmpty()) r.push_back({columns[8], c.ownWhCode});
    if (!c.free1.isEmpty()) r.push_back({om ? "cfree1" : "free1", c.free1});
    if (!om) {
      // The leading zeros matter: mode 0 is expected to deliver this as 10.
      r.push_back({"opseq", "0010"});
      if (!c.dept.isEmpty()) r.push_back({"dept", c.dept});
      if (!c.deptName.isEmpty()) r.push_back({"deptname", c.deptName});
    }
    rows.push_back(r);
  }
  return listOf(columns, rows);
}

// Serves all modes, although its one column is the key of modes 0 and 2. With no rows there is
// nothing to look up in it, and the columns of a built list do not come from here.
ListDoc noResults() { return listOf({"allocateid"}, {}); }

// The value of a result line's column ("<null>" when null).
QString cell(const ListDoc& doc, const QString& key, const QString& column, int mode) {
  // The key column depends on the mode. A missing line, a null and an empty text give three
  // different answers, and several tests depend on telling the last two apart.
  const xml::Node row =
      doc.rowByKey(outsourcing(mode) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid"), key);
  if (row.isNull()) return QStringLiteral("<no line>");
  return ListDoc::value(row, column).value_or(QStringLiteral("<null>"));
}

// Tests call open(mode) first and contextOf(mode) after it, since the context takes its connection
// and column list from the refer object of the session. Tests that go through several modes close
// the form before they open the next one.
class ConfirmIssueTest : public EntryFixture {
 protected:
  // The fixture's rows, in the test's own account.
  void SetUp() override {
    db::Connection c;
    c.Open(demoConnectionText());
    // This runs before each test. The deletes at the head of kFixture clear the rows of the
    // previous run, so the inserts that follow always start from the same state.
    for (const char* sql : kFixture) c.Execute(QString::fromUtf8(sql));
    c.Close();
    // The base fixture is set up last, after the rows are written and this separate connection is
    // closed.
    EntryFixture::SetUp();
  }
  issuedesk::frmRefer* open(int mode) {
    issuedesk::frmRefer* form = openMode(mode);
    // Reads off whatever was shown while the form opened, so that later checks see only the
    // messages of the code under test.
    messages();
    return form;
  }
  ConfirmIssueContext contextOf(int mode) {
    ConfirmIssueContext c;
    c.mode = mode;
    c.conn = session().g_oRefer->conn();
    // The select list behind the result grid. BuildConfirmIssue needs it to give a new list its
    // columns, because noResults() brings none of them.
    c.resultSelectList = session().g_oRefer->ColSetSqlResult();
    c.session = &session();
    return c;
  }
  // The messages shown since the last call.
  QStringList messages() {
    const QStringList all = script_.messages();
    // The script keeps all messages of the test, so seen_ marks how far they have been read. Each
    // call uses up what it returns: a text needed twice, for a check and for its failure output,
    // has to be kept in a variable.
    const QStringList fresh = all.mid(seen_);
    seen_ = all.size();
    return fresh;
  }

  qsizetype seen_ = 0;
};

TEST_F(ConfirmIssueTest, TheResultLineColumnsOfEachMode) {
  struct Expect {
    const char* column;
    const char* value[4];  // modes 0..3
  };
  // One component in four modes. Modes 2 and 3 put the component's own warehouse into cwhname1 and
  // cwhcode1 beside the typed one, while modes 0 and 1 leave those null. The operation number
  // appears only in mode 0, and mode 3 has no department. "<null>" means the column is there
  // without a value, "<no column>" that the list does not have it.
  const Expect expects[] = {
      {"cmocode", {"MO11", "OM11", "MO11", "OM11"}},
      {"imoseq", {"1", "<null>", "1", "<null>"}},
      {"cvenabbname", {"<null>", "供应11", "<null>", "供应11"}},
      {"invcode", {"P11", "P11", "P11", "P11"}},
      {"invname", {"成品11", "成品11", "成品11", "成品11"}},
      {"cinvcode", {"CI-A", "CI-A", "CI-A", "CI-A"}},
      {"cinvname", {"确认甲", "确认甲", "确认甲", "确认甲"}},
      {"cmassunit", {"年", "年", "年", "年"}},
      {"imassdate", {"12", "12", "12", "12"}},
      {"iexpiratdatecalcu", {"1", "1", "1", "1"}},
      {"citemcname", {"箱", "箱", "箱", "箱"}},
      {"cinva_unit", {"盒", "盒", "盒", "盒"}},
      {"cfree1", {"红", "红", "红", "红"}},
      {"cdepname", {"部门11", "部门11", "部门11", "<null>"}},
      {"cdepcode", {"D11", "D11", "D11", "<null>"}},
      {"cwhname", {"确认仓二", "确认仓二", "确认仓二", "确认仓二"}},
      {"cwhcode", {"CW2", "CW2", "CW2", "CW2"}},
      {"cbatch", {"B-SHARED", "B-SHARED", "B-SHARED", "B-SHARED"}},
      {"iopseq", {"10", "<null>", "<null>", "<null>"}},
      {"iomodid", {"11", "<null>", "11", "<null>"}},
      {"modetailsid", {"<no column>", "11", "<no column>", "11"}},
      {"isodid", {"SO21", "SO21", "SO21", "SO21"}},
      {"isotype", {"1", "1", "1", "1"}},
      {"crdcode", {"<null>", "22", "<null>", "21"}},
      {"crdname", {"<null>", "委外发料", "<null>", "调拨出库"}},
      {"crdcode1", {"<null>", "<null>", "<null>", "11"}},
      {"crdname1", {"<null>", "<null>", "<null>", "调拨入库"}},
      {"cwhname1", {"<null>", "<null>", "确认仓一", "确认仓一"}},
      {"cwhcode1", {"<null>", "<null>", "CW1", "CW1"}},
  };
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_NE(open(mode), nullptr);
    ConfirmIssueContext context = contextOf(mode);
    // The blanks around the name must be trimmed, or the lookup would find no code and the CW2
    // expected above would be missing.
    context.warehouseText = QStringLiteral(" 确认仓二 ");
    Comp c{QStringLiteral("21"), QStringLiteral("11")};
    c.batch = QStringLiteral("B-SHARED");
    c.ownWh = kWh1;
    // Warehouse, batch and free item together leave one CurrentStock row. CI-A with B-SHARED lies
    // in CW1 and twice in CW2, and only the CW2 row with 红 has the made date 2024-04-04. A lookup
    // that dropped the free item could return 2024-03-03 instead.
    c.ownWhCode = QStringLiteral("CW1");
    c.free1 = QStringLiteral("红");
    const std::optional<ListDoc> out =
        issuedesk::BuildConfirmIssue(context, confirmHeadsOf(mode, {"11"}), componentsOf(mode, {c}), noResults());
    ASSERT_TRUE(out);
    ASSERT_EQ(out->rowCount(), 1);
    const QStringList columns = out->columnNames();
    for (const Expect& e : expects) {
      const QString expected = QString::fromUtf8(e.value[mode]);
      // Checked against the column names, because cell() has no answer of its own for a column
      // that does not exist.
      if (expected == QLatin1String("<no column>")) {
        EXPECT_FALSE(columns.contains(QString::fromLatin1(e.column))) << e.column;
        continue;
      }
      EXPECT_EQ(cell(*out, QStringLiteral("21"), QString::fromLatin1(e.column), mode), expected) << e.column;
    }
    // The result list's own columns, keys under their outsourcing names.
    EXPECT_EQ(cell(*out, QStringLiteral("21"), QStringLiteral("iquantity"), mode).toDouble(), 5.0);
    EXPECT_EQ(cell(*out, QStringLiteral("21"), QStringLiteral("inum"), mode).toDouble(), 0.5);
    // Only the first ten characters, the date, are compared. A time part after them is ignored.
    EXPECT_EQ(cell(*out, QStringLiteral("21"), QStringLiteral("dmadedate"), mode).left(10),
              QStringLiteral("2024-04-04"))
        << "the dates of the item's batch in the line's warehouse and with its free item";
    EXPECT_EQ(columns.contains(QStringLiteral("allocateid")), !outsourcing(mode));
    EXPECT_EQ(columns.contains(QStringLiteral("momaterialsid")), outsourcing(mode));
    {
      const QStringList shown = messages();
      EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
    }
    closeReferForm();
  }
}

// The result list of each call is passed to the next, as on the form. A component counts as
// confirmed when its key is already in that list, so calling again with the same components adds
// nothing.
TEST_F(ConfirmIssueTest, LinesConfirmedBeforeAreSkippedAndTheStopsSaySo) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_NE(open(mode), nullptr);
    const ConfirmIssueContext context = contextOf(mode);
    const ListDoc heads = confirmHeadsOf(mode, {"11"});
    const std::optional<ListDoc> first = issuedesk::BuildConfirmIssue(
        context, heads, componentsOf(mode, {{QStringLiteral("21"), QStringLiteral("11")}}), noResults());
    ASSERT_TRUE(first);
    ASSERT_EQ(first->rowCount(), 1);

    // One of two lines has its result line: only the other is added, silently.
    const std::optional<ListDoc> second = issuedesk::BuildConfirmIssue(
        context, heads,
        componentsOf(mode,
                     {{QStringLiteral("21"), QStringLiteral("11")}, {QStringLiteral("22"), QStringLiteral("11")}}),
        *first);
    ASSERT_TRUE(second);
    // The returned list holds the earlier lines as well: 21 taken over from the first call and 22
    // new.
    EXPECT_EQ(second->rowCount(), 2);
    EXPECT_NE(cell(*second, QStringLiteral("22"), QStringLiteral("cinvcode"), mode), QStringLiteral("<no line>"));
    EXPECT_TRUE(messages().isEmpty());

    // Every line confirmed before: the stop, nothing made.
    EXPECT_FALSE(issuedesk::BuildConfirmIssue(context, heads,
                                              componentsOf(mode, {{QStringLiteral("21"), QStringLiteral("11")},
                                                                  {QStringLiteral("22"), QStringLiteral("11")}}),
                                              *second));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("每条记录只允许作一次确认发料！")});

    // Only the current line: missing or not ticked gives the other stop.
    ConfirmIssueContext current = context;
    current.currentOnly = true;
    // No component has the key 99, so there is no line to work on. This stop has a text of its
    // own, different from the one for lines already confirmed.
    current.sCurBodyId = QStringLiteral("99");
    EXPECT_FALSE(issuedesk::BuildConfirmIssue(
        current, heads, componentsOf(mode, {{QStringLiteral("31"), QStringLiteral("11")}}), noResults()));
    EXPECT_EQ(messages(), QStringList{issuedesk::ClerkText(issuedesk::kNoCurrentComponent)});
    current.sCurBodyId = QStringLiteral("32");
    const std::optional<ListDoc> one = issuedesk::BuildConfirmIssue(
        current, heads,
        componentsOf(mode,
                     {{QStringLiteral("31"), QStringLiteral("11")}, {QStringLiteral("32"), QStringLiteral("11")}}),
        noResults());
    ASSERT_TRUE(one);
    // The key column is read as a whole, so a second line would fail the test too.
    EXPECT_EQ(columnOf(*one, outsourcing(mode) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid")),
              QStringList{QStringLiteral("32")});
    closeReferForm();
  }
}

// Each case is one typed text, the state of box 5 and one own warehouse. In modes 0 and 1 a ticked
// box 5 prefers the component's own warehouse if that value is present at all, and otherwise the
// typed one is used. Modes 2 and 3 ignore box 5. A typed text with a comma counts as no warehouse,
// and an unknown name is kept with an empty code.
TEST_F(ConfirmIssueTest, TheWarehouseRule) {
  struct Case {
    int mode;
    const char* box;
    bool box5;
    const char* own;   // the component's own warehouse; "" none, "<empty>" present but empty
    const char* name;  // cwhname
    const char* code;  // cwhcode
  } const cases[] = {
      {0, "确认仓一", false, "", "确认仓一", "CW1"},
      {0, " 确认仓一 ", false, "确认仓二", "确认仓一", "CW1"},
      {0, "确认仓一", true, "确认仓二", "确认仓二", "CW2"},
      {0, "确认仓一", true, "", "确认仓一", "CW1"},
      {0, "确认仓一", true, "<empty>", "", ""},
      {0, "确认仓一", false, "<empty>", "确认仓一", "CW1"},
      {0, "确认仓一 , 确认仓二", true, "确认仓二", "确认仓二", "CW2"},
      {0, "确认仓一 , 确认仓二", true, "", "", ""},
      {0, "确认仓一,", false, "", "", ""},
      {0, "", false, "", "", ""},
      {0, "没有的仓", false, "", "没有的仓", ""},
      {1, "确认仓一", true, "确认仓二", "确认仓二", "CW2"},
      {1, "确认仓一", false, "确认仓二", "确认仓一", "CW1"},
      {1, "确认仓一", true, "<empty>", "", ""},
      {2, "确认仓一", true, "确认仓二", "确认仓一", "CW1"},
      {3, "确认仓二", true, "确认仓一", "确认仓二", "CW2"},
  };
  // The mode whose form is open now, or -1 for none. The cases are grouped by mode, so the form is
  // opened again only where the mode changes.
  int openMode = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " / " + c.own + " / mode " + std::to_string(c.mode));
    if (openMode != c.mode) {
      closeReferForm();
      ASSERT_NE(open(c.mode), nullptr);
      openMode = c.mode;
    }
    ConfirmIssueContext context = contextOf(c.mode);
    context.warehouseText = QString::fromUtf8(c.box);
    context.ownWarehouse = c.box5;
    Comp comp{QStringLiteral("41"), QStringLiteral("11")};
    comp.ownWhPresent = std::string(c.own) == "<empty>";
    // The component's own code is left out, so a CW2 in the result can only have been found
    // through the warehouse name.
    comp.ownWh = comp.ownWhPresent ? QString() : QString::fromUtf8(c.own);
    const std::optional<ListDoc> out = issuedesk::BuildConfirmIssue(context, confirmHeadsOf(c.mode, {"11"}),
                                                                    componentsOf(c.mode, {comp}), noResults());
    ASSERT_TRUE(out);
    EXPECT_EQ(cell(*out, QStringLiteral("41"), QStringLiteral("cwhname"), c.mode), QString::fromUtf8(c.name));
    EXPECT_EQ(cell(*out, QStringLiteral("41"), QStringLiteral("cwhcode"), c.mode), QString::fromUtf8(c.code));
  }
  // The helper on its own: blanks are trimmed, and a comma anywhere in the text, even alone, gives
  // an empty name.
  EXPECT_EQ(issuedesk::typedWarehouse(QStringLiteral(" A ")), QStringLiteral("A"));
  EXPECT_EQ(issuedesk::typedWarehouse(QStringLiteral("A,B")), QString());
  EXPECT_EQ(issuedesk::typedWarehouse(QStringLiteral(",")), QString());
}

TEST_F(ConfirmIssueTest, NewLinesFollowTheOldOnesInTheOrderOfTheKind) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_NE(open(mode), nullptr);
    const ConfirmIssueContext context = contextOf(mode);
    const ListDoc heads = confirmHeadsOf(mode, {"11", "12"});
    const std::optional<ListDoc> old = issuedesk::BuildConfirmIssue(
        context, heads, componentsOf(mode, {{QStringLiteral("50"), QStringLiteral("12")}}), noResults());
    ASSERT_TRUE(old);
    const std::optional<ListDoc> out =
        issuedesk::BuildConfirmIssue(context, heads,
                                     componentsOf(mode, {{QStringLiteral("51"), QStringLiteral("11")},
                                                         {QStringLiteral("52"), QStringLiteral("12")},
                                                         {QStringLiteral("53"), QStringLiteral("11")}}),
                                     *old);
    ASSERT_TRUE(out);
    const QString key = outsourcing(mode) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
    const QStringList expected = mode == 0 ? QStringList{"50", "51", "52", "53"} : QStringList{"50", "53", "52", "51"};
    // The order is checked exactly, so a change in how new lines are appended shows here even if
    // their contents stay right.
    EXPECT_EQ(columnOf(*out, key), expected);
    // Each line found its own order line.
    EXPECT_EQ(columnOf(*out, QStringLiteral("cmocode")), mode == 0 ? QStringList({"MO12", "MO11", "MO12", "MO11"})
                                                                   : QStringList({"OM12", "OM11", "OM12", "OM11"}));
    closeReferForm();
  }
}

// First the unit texts alone, then five lines that differ in item, batch and own warehouse, all
// against the typed warehouse CW1.
TEST_F(ConfirmIssueTest, ShelfLifeUnitsKeepersAndBatchDates) {
  EXPECT_EQ(issuedesk::massUnitText(QVariant(1)), QStringLiteral("年"));
  EXPECT_EQ(issuedesk::massUnitText(QVariant(2)), QStringLiteral("月"));
  // The unit may also arrive as text. The number 4 and a null have no name and give an empty text,
  // which the result line of item CI-B below carries as null.
  EXPECT_EQ(issuedesk::massUnitText(QVariant(QStringLiteral("3"))), QStringLiteral("日"));
  EXPECT_EQ(issuedesk::massUnitText(QVariant(4)), QString());
  EXPECT_EQ(issuedesk::massUnitText(QVariant()), QString());

  ASSERT_NE(open(0), nullptr);
  ConfirmIssueContext context = contextOf(0);
  context.warehouseText = kWh1;
  std::vector<Comp> comps(5, Comp{});
  const char* items[] = {"CI-A", "CI-B", "CI-C", "CI-D", "CI-A"};
  for (int i = 0; i < 5; ++i) {
    // The keys run from 61 to 65 in the order of items, and the expectations below look the lines
    // up by them.
    comps[i].key = QString::number(61 + i);
    comps[i].head = QStringLiteral("11");
    comps[i].item = QString::fromLatin1(items[i]);
  }
  // Both lines carry the same batch number in the same warehouse and differ only in the item. CI-A
  // must get the dates of January and CI-B those of February, so a lookup by batch alone would
  // fail here.
  comps[0].batch = comps[1].batch = QStringLiteral("B-SHARED");
  comps[4].ownWh = kWh2;  // not preferred: box 5 is not ticked
  const std::optional<ListDoc> out =
      issuedesk::BuildConfirmIssue(context, confirmHeadsOf(0, {"11"}), componentsOf(0, comps), noResults());
  ASSERT_TRUE(out);
  struct Expect {
    const char* key;
    const char* unit;
    const char* massDate;
    const char* keeperCode;
    const char* keeperName;
    const char* made;
    const char* validUntil;
  } const expects[] = {
      {"61", "年", "12", "CP1", "保管甲", "2024-01-01", "2025-01-01"},
      {"62", "<null>", "30", "<null>", "<null>", "2024-02-02", "2025-02-02"},  // unit 4; no keeper row
      {"63", "月", "6", "", "<null>", "<null>", "<null>"},                     // an empty keeper: no name
      {"64", "日", "90", "<null>", "<null>", "<null>", "<null>"},
      {"65", "年", "12", "CP1", "保管甲", "<null>", "<null>"},  // no batch: no dates
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.key);
    const QString key = QString::fromLatin1(e.key);
    EXPECT_EQ(cell(*out, key, QStringLiteral("cmassunit"), 0), QString::fromUtf8(e.unit));
    EXPECT_EQ(cell(*out, key, QStringLiteral("imassdate"), 0), QString::fromUtf8(e.massDate));
    EXPECT_EQ(cell(*out, key, QStringLiteral("cwhpersoncode"), 0), QString::fromUtf8(e.keeperCode));
    EXPECT_EQ(cell(*out, key, QStringLiteral("cwhpersonname"), 0), QString::fromUtf8(e.keeperName));
    EXPECT_EQ(cell(*out, key, QStringLiteral("dmadedate"), 0).left(10), QString::fromUtf8(e.made));
    EXPECT_EQ(cell(*out, key, QStringLiteral("dvdate"), 0).left(10), QString::fromUtf8(e.validUntil));
  }

  // Without a warehouse there is no keeper to look for.
  context.warehouseText.clear();
  const std::optional<ListDoc> none =
      issuedesk::BuildConfirmIssue(context, confirmHeadsOf(0, {"11"}),
                                   componentsOf(0, {Comp{QStringLiteral("66"), QStringLiteral("11")}}), noResults());
  ASSERT_TRUE(none);
  // The item is CI-A by default, which does have a keeper in CW1, so the null comes from the
  // missing warehouse and not from the item.
  EXPECT_EQ(cell(*none, QStringLiteral("66"), QStringLiteral("cwhpersoncode"), 0), QStringLiteral("<null>"));
}

TEST_F(ConfirmIssueTest, AComponentOfAnUntickedOrderLineHasNoDepartmentFallback) {
  ASSERT_NE(open(0), nullptr);
  Comp first{QStringLiteral("71"), QStringLiteral("11")};
  Comp orphan{QStringLiteral("72"), QStringLiteral("19")};  // its order line is not ticked
  Comp own{QStringLiteral("73"), QStringLiteral("19")};
  own.dept = QStringLiteral("DX");
  own.deptName = QStringLiteral("自有部门");
  const std::optional<ListDoc> out = issuedesk::BuildConfirmIssue(contextOf(0), confirmHeadsOf(0, {"11"}),
                                                                  componentsOf(0, {first, orphan, own}), noResults());
  ASSERT_TRUE(out);
  EXPECT_EQ(columnOf(*out, QStringLiteral("cdepname")), QStringList({"部门11", "", "自有部门"}));
  EXPECT_EQ(columnOf(*out, QStringLiteral("cdepcode")), QStringList({"D11", "", "DX"}));
  // Without its order line a component is still added, with a null cmocode. The department of such
  // a line is an empty text instead, so the two columns must not be compared in the same way.
  EXPECT_EQ(columnOf(*out, QStringLiteral("cmocode")), QStringList({"MO11", "<null>", "<null>"}));
}

TEST_F(ConfirmIssueTest, QuotesInTypedAndListedValuesReachTheLookupsBound) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_NE(open(mode), nullptr);
    ConfirmIssueContext context = contextOf(mode);
    context.warehouseText = QStringLiteral("O'Brien");
    Comp c{QStringLiteral("85"), QStringLiteral("11")};
    // Pasted into the SQL text, this item would make the condition true for every row and some
    // other item's unit would come back. Bound as a value it matches nothing, so cmassunit has to
    // be null.
    c.item = QStringLiteral("CI-A' or '1'='1");
    c.batch = QStringLiteral("B-SHARED' --");
    const std::optional<ListDoc> out =
        issuedesk::BuildConfirmIssue(context, confirmHeadsOf(mode, {"11"}), componentsOf(mode, {c}), noResults());
    ASSERT_TRUE(out);
    // Nothing is found for the quoted texts: no row of another item or batch.
    EXPECT_EQ(cell(*out, QStringLiteral("85"), QStringLiteral("cwhname"), mode), QStringLiteral("O'Brien"));
    EXPECT_EQ(cell(*out, QStringLiteral("85"), QStringLiteral("cwhcode"), mode), QString());
    EXPECT_EQ(cell(*out, QStringLiteral("85"), QStringLiteral("cmassunit"), mode), QStringLiteral("<null>"));
    EXPECT_EQ(cell(*out, QStringLiteral("85"), QStringLiteral("dmadedate"), mode), QStringLiteral("<null>"));
    // The texts go into the result line unchanged, quotes included. Only the values that come from
    // lookups are missing.
    EXPECT_EQ(cell(*out, QStringLiteral("85"), QStringLiteral("cinvcode"), mode), c.item);
    {
      const QStringList shown = messages();
      EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
    }
    closeReferForm();
  }
}

TEST_F(ConfirmIssueTest, AColumnTheListsLackEndsTheRunWithAnError) {
  ASSERT_NE(open(0), nullptr);
  // Lacks the order line key, the item and the quantities. The one row is ticked, so it is not
  // passed over, and the missing columns must end the call with an exception and not with a
  // half-filled line.
  const ListDoc bare = listOf({"selcol", "allocateid"}, {{{"selcol", "Y"}, {"allocateid", "81"}}});
  EXPECT_THROW(issuedesk::BuildConfirmIssue(contextOf(0), confirmHeadsOf(0, {"11"}), bare, noResults()),
               std::runtime_error);
}

// Runs the command through the form's state and grids, where the tests above call
// BuildConfirmIssue directly. The lists are read from the grid and the new result list is written
// back to it, so each call sees what the previous one left.
TEST_F(ConfirmIssueTest, TheCommandOnTheReferForm) {
  issuedesk::frmRefer* form = open(1);
  ASSERT_NE(form, nullptr);
  pickgrid::RefMakeVouchOfNq& grid = form->grid();
  const ListDoc heads = confirmHeadsOf(1, {"11"});
  Comp a{QStringLiteral("91"), QStringLiteral("11")}, b{QStringLiteral("92"), QStringLiteral("11")};
  a.qty = QStringLiteral("7");
  ListDoc bodies = componentsOf(1, {a, b});
  // The body list also carries the pending quantity.
  for (const xml::Node& row : bodies.rows()) bodies.setValue(row, QStringLiteral("qty_sub"), QStringLiteral("1"));
  grid.HeadList().SetListDom(heads.document());
  grid.BodyList().SetListDom(bodies.document());
  // The result list starts without lines, so the record counts below come from the commands of
  // this test alone.
  grid.ResultList().SetVchLstRst(nullptr);
  grid.Getckck()->setText(kWh1);
  form->state().sCurBodyId = QStringLiteral("92");

  // With true only the current component is confirmed. That is 92, although 91 is ticked as well
  // and stands before it.
  issuedesk::ConfirmIssueOm(form->state(), true);
  EXPECT_EQ(grid.ResultList().RecordCount(), 1);
  // With false all ticked lines are considered. 92 already has its result line and is skipped
  // without a message, so only 91 is added, behind it.
  issuedesk::ConfirmIssueOm(form->state(), false);
  EXPECT_EQ(grid.ResultList().RecordCount(), 2);
  const ListDoc results(grid.GetResultDom(false));
  EXPECT_EQ(columnOf(results, QStringLiteral("momaterialsid")), QStringList({"92", "91"}));
  EXPECT_EQ(columnOf(results, QStringLiteral("cwhcode")), QStringList({"CW1", "CW1"}));
  // The component lines' pending quantities follow the new result lines.
  const ListDoc after(grid.GetBodyDom(false));
  EXPECT_EQ(columnOf(after, QStringLiteral("qty_sub")), QStringList({"0.00", "0.00"}));
  {
    const QStringList shown = messages();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
  }

  // Both components now have a result line, so the command stops with the message and the count
  // stays at 2. The list is still in that state when the language loop below runs the command
  // again.
  issuedesk::ConfirmIssueOm(form->state(), false);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("每条记录只允许作一次确认发料！")});
  EXPECT_EQ(grid.ResultList().RecordCount(), 2) << "nothing changed";
  // The same stop in the clerk's language.
  testsupport::ClerkLanguage language;
  // The texts are UTF-16 literals, hence fromUtf16 in the comparison. Each pass needs no
  // preparation, because a stopped command leaves the lists unchanged and the next one stops for
  // the same reason.
  for (const auto& [lang, text] : {std::pair{"zh-tw", u"每條記錄只允許作一次確認發料！"},
                                   std::pair{"en-us", u"Each line can be confirmed for issue only once!"}}) {
    SCOPED_TRACE(lang);
    language.set(lang);
    issuedesk::ConfirmIssueOm(form->state(), false);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf16(text)});
    EXPECT_EQ(grid.ResultList().RecordCount(), 2);
  }
}

}  // namespace
}  // namespace issuedesktest
