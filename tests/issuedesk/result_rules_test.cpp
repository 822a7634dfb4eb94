// The result-line rules over a line of cells, on the demo account inside a
// transaction that each test rolls back: items of every conversion group, a
// rework allocation, warehouses, styles, departments, vendors and free items
// of their own.

#include "line_cells_support.h"
#include "support.h"

#include "hostapi/def_pro.h"
#include "issuedesk/core/result_line_rules.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/values/values.h"
#include "support/clerk_language.h"

#include <QMap>

#include <map>
#include <string>

namespace issuedesktest {
namespace {

using issuedesk::resultlines::End;
using issuedesk::resultlines::Outcome;
using issuedesk::resultlines::RuleContext;

// A free-item service that refuses one value and spells another its own way.
class FakeDefPro final : public hostapi::DefPro {
 public:
  // What Init reports back. A test sets it to false to stand for a service that cannot start, in
  // which case the rules are expected to take a value without having it validated.
  bool initOk = true;
  int calls = 0;
  // The archived flag as the rules passed it in, kept so that a test can tell whether they read it
  // from the definition of the free item being edited.
  bool lastArchived = false;
  bool Init(bool, const QString&, const QString&) override { return initOk; }
  // The value goes in and out by reference: "red" comes back as "Red", "bad" gives -1 and stays as
  // it was, and other text is accepted unchanged with 0. The flag is recorded before the value is
  // looked at, so it is known for refused values too.
  int ValidateFreeArEx(const QString&, const QString&, const QString&, QString& value, bool& archived) override {
    ++calls;
    lastArchived = archived;
    if (value == QLatin1String("bad")) return -1;
    if (value == QLatin1String("red")) value = QStringLiteral("Red");
    return 0;
  }
};

// Every test gets its own connection, open transaction, seeded rows and rule context. The
// context's callbacks capture the fixture and read its members at call time, so a test can change
// rights_ or defPro_ after SetUp and the next edit sees the change.
class ResultRulesTest : public ::testing::Test {
 protected:
  // Opens the transaction before the first insert, so that the rollback in TearDown takes away the
  // seeded rows together with whatever a test adds or updates. The context is filled last because
  // several of its entries need the open connection.
  void SetUp() override {
    conn_.Open(demoConnectionText());
    conn_.BeginTrans();
    // The rows are chosen to tell rules apart. RT-0 has no conversion rate but has shelf life,
    // batches, tracking and free items 1, 2 (structural) and 10; RT-1 is fixed, RT-2 floating and
    // RT-X has no group. RTB is the one proxy warehouse, and its code is also the name of RTA. RTP
    // exists as a storekeeper in hr_hi_person, while Kim exists in Person, so a lookup in the
    // wrong table finds nothing.
    for (const char* sql : {
             "insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values (N'RT-G0', N'none', 0)",
             "insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values (N'RT-G1', N'fixed', 1)",
             "insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values (N'RT-G2', N'floating', 2)",
             "insert into Inventory (cInvCode, cInvName, cGroupCode, bInvQuality, bInvBatch, bTrack, bfree1, bfree2, "
             "bconfigfree2, bfree10) values (N'RT-0', N'none', N'RT-G0', 1, 1, 1, 1, 1, 1, 1)",
             "insert into Inventory (cInvCode, cInvName, cGroupCode) values (N'RT-1', N'fixed', N'RT-G1')",
             "insert into Inventory (cInvCode, cInvName, cGroupCode) values (N'RT-2', N'floating', N'RT-G2')",
             "insert into Inventory (cInvCode, cInvName) values (N'RT-X', N'no group')",
             "insert into Warehouse (cWhCode, cWhName, bProxyWh) values (N'RTA', N'RTB', 0)",
             "insert into Warehouse (cWhCode, cWhName, bProxyWh) values (N'RTB', N'Second', 1)",
             "insert into Warehouse (cWhCode, cWhName, bProxyWh) values (N'RTC', N'Third', 0)",
             "insert into hr_hi_person (cpsn_num, cpsn_name) values (N'RTP', N'Keeper')",
             "insert into WhInvContrapose (cWhCode, cInvCode, cWhPersonCode) values (N'RTB', N'RT-0', N'RTP')",
             "insert into Person (cPersonCode, cPersonName) values (N'RTK', N'Kim')",
             "insert into Department (cDepCode, cDepName, bDepEnd) values (N'RTD', N'Dept', 1)",
             "insert into Department (cDepCode, cDepName, bDepEnd) values (N'RTE', N'Parent', 0)",
             "insert into Rd_Style (cRdCode, cRdName, bRdFlag, bRdEnd) values (N'RTO', N'Out', 0, 1)",
             "insert into Rd_Style (cRdCode, cRdName, bRdFlag, bRdEnd) values (N'RTI', N'In', 1, 1)",
             "insert into Vendor (cVenCode, cVenName, cVenAbbName, iId) values (N'RTV', N'Vendor Full', N'VAbb', 9001)",
         })
      conn_.Execute(QString::fromUtf8(sql));
    // The rules have to query through the connection that holds the transaction, since the seeded
    // rows are never committed.
    context_.conn = conn_;
    // Two decimals for all three figures. This is the precision at which a typed value counts as
    // unchanged: 10.001 rounds to 10.00 and so equals an old value of 10.
    context_.quantityFormat = context_.piecesFormat = context_.rateFormat = QStringLiteral("#,##0.00");
    // Takes the number of decimals from the characters after the point: "#,##0.00" has 8
    // characters with the point at index 5, so 8 - 5 - 1 = 2. A format without a point rounds to
    // whole numbers.
    context_.roundByFormat = [](double value, const QString& format) {
      const int point = format.indexOf(QLatin1Char('.'));
      return values::roundHalfAway(value, point < 0 ? 0 : static_cast<int>(format.size() - point - 1));
    };
    // A kind that no test has set yields an empty string, because operator[] inserts a default
    // entry. The tests rely on an empty string meaning no restriction.
    context_.authString = [this](const QString& kind) { return rights_[kind]; };
    context_.warehouseRights = [this] { return rights_[QStringLiteral("warehouse")]; };
    // Keeps the question about the warehouse and item pair switched off, so that warehouse edits
    // run through without an answer; one test turns it on.
    context_.chkWareInv = [] { return false; };
    context_.proxyWarehouse = proxyWarehouseOn(conn_);
    // Hands out the shared fake instead of a new one, so that a test can change initOk beforehand
    // and read lastArchived afterwards on the very object the rules used.
    context_.makeDefPro = [this] { return defPro_; };
  }
  // The test framework also runs this after a failed expectation, so a failing test leaves no rows
  // behind for the next one.
  void TearDown() override { conn_.RollbackTrans(); }

  // Runs one cell edit as the grid would: value holds the typed text and may come back rewritten,
  // line may have its neighbouring cells changed, and old is the text before the edit. Because
  // value is an in-out argument, a test has to assign it again before typing the same text a
  // second time.
  Outcome edit(const QString& column, Line& line, QVariant& value, const QString& old = QString()) {
    return issuedesk::resultlines::checkCell(column, line, value, QVariant(old), context_);
  }

  db::Connection conn_;
  RuleContext context_;
  // Rights by kind, each a ready list for a query: quoted codes such as N'RTA' for warehouses and
  // departments, bare ids for vendors. The keys are case-sensitive, and "Vendor" is spelled with a
  // capital.
  std::map<QString, QString> rights_;
  // Shared with the rules through makeDefPro, and created anew for each test, so a changed initOk
  // does not reach the next one.
  std::shared_ptr<FakeDefPro> defPro_ = std::make_shared<FakeDefPro>();
};

// ---- the stock check of a typed batch ----------------------------------------

TEST_F(ResultRulesTest, ATypedBatchIsCheckedAgainstStockWhereTheWarehouseAndTheAccountWantIt) {
  // Gives RTC a mode other than that of RTA, so that the two warehouses differ in whether a typed
  // batch is looked up in stock.
  conn_.Execute(QStringLiteral("update Warehouse set iSTConMode = 1 where cWhCode = N'RTC'"));
  QStringList asked;
  // Captured by reference below, so assigning it later changes the answer of the callback that is
  // already installed. Empty means that the batch is accepted.
  QString refusal;
  // Stands in for the stock lookup: the return value is the refusal text, and shown is what the
  // cell is to display. It changes shown just when it accepts, which lets the test see that the
  // text comes back through the edit.
  context_.checkBatchStock = [&](const QString& batch, QString& shown) {
    asked << batch;
    if (refusal.isEmpty()) shown = batch.toUpper();
    return refusal;
  };
  // RT-0 is kept by batch and RTA is in mode 0, so the edit passes the item and warehouse checks
  // and gets as far as the stock lookup.
  Line line{{"cinvcode", "RT-0"}, {"cwhcode", "RTA"}};
  QVariant value = QStringLiteral("b1");
  // Mode 0 and no issues without stock: checked; the cell takes what the list shows.
  EXPECT_EQ(edit(QStringLiteral("cbatch"), line, value).end, End::Accept);
  EXPECT_EQ(value.toString(), QStringLiteral("B1"));
  // From here on the callback refuses whatever it is asked, so every later Accept in this test
  // also shows that it was not asked.
  refusal = QStringLiteral("录入的批号不存在，请重新录入！");
  value = QStringLiteral("b2");
  const Outcome out = edit(QStringLiteral("cbatch"), line, value);
  EXPECT_EQ(out.end, End::Refuse);
  EXPECT_EQ(out.message, refusal);
  // The lookup receives the batch as typed, "b1" and not "B1", and is asked once for each edit.
  EXPECT_EQ(asked, (QStringList{"b1", "b2"}));
  // A warehouse of another mode, or an account that allows issues without
  // stock on hand: the batch stands as typed, unasked.
  Line other{{"cinvcode", "RT-0"}, {"cwhcode", "RTC"}};
  value = QStringLiteral("b3");
  EXPECT_EQ(edit(QStringLiteral("cbatch"), other, value).end, End::Accept);
  // Turns on the account option that allows issues without stock. It is changed between two edits
  // on the same warehouse, so the rules must read it afresh for an edit and not keep an earlier
  // answer.
  conn_.Execute(QStringLiteral("update accinformation set cValue = N'true' where cSysID = N'ST' and cID = 289"));
  value = QStringLiteral("b4");
  EXPECT_EQ(edit(QStringLiteral("cbatch"), line, value).end, End::Accept);
  EXPECT_EQ(value.toString(), QStringLiteral("b4"));
  // Still the two questions from before: neither "b3" nor "b4" reached the lookup.
  EXPECT_EQ(asked.size(), 2);
}

// ---- quantities: one table over group, column, FloatRateRule, mode, "tl" ----

struct QuantityCase {
  const char* name;
  // Picks the conversion rule through the item's group: RT-0 has none, RT-1 is fixed and RT-2
  // floating. RT-X has no group at all and serves the sign checks, where no conversion should
  // interfere.
  const char* item;
  // The edited column, matched with its case: "IQuantity" is no known column, so even -5 passes
  // there without a check.
  const char* column;
  // For a floating item this decides which figure leads: true for the quantity, false for the
  // pieces. The leading figure is kept and the others are worked out from it. Fixed items convert
  // the same way under both settings.
  bool floatRateRule;
  // Decides how the sign is checked. Modes 0 and 1 follow the return box, while mode 2 takes
  // positive quantities whatever the box shows.
  int mode;
  // The return box. In modes 0 and 1 a ticked box refuses 5 but lets -5 and 0 pass; an unticked
  // one refuses -5.
  bool tl;
  // Typed text, not a number, since the form matters. "1,000" is read as 1000, but "1,5" is
  // refused because its comma groups no thousands. 999999999999999 is still kept, while 1e15 is
  // already too large. For a rate, "0" and "0.00" end differently.
  const char* typed;
  // The text before the edit, compared with the typed one after rounding. An old value that equals
  // the typed one ends in Restore before conversion or sign is looked at, so cases about other
  // rules need one that differs.
  const char* old;
  std::initializer_list<std::pair<const char*, const char*>> cells;  // before
  // Accept takes the value and works out the related cells. Refuse comes with a message. Restore
  // puts the old value back because nothing changed. Leave is the end for a cleared figure, or a
  // rate typed as "0", after the dependent cells have been emptied.
  End end;
  const char* message;                                               // "" for none
  // Just the listed cells are compared, so an empty list checks none of them. Refused cases may
  // list a cell with its earlier value to show that the refusal left it alone.
  std::initializer_list<std::pair<const char*, const char*>> after;  // cells after
};

const QuantityCase kQuantityCases[] = {
    {"fixed quantity sets pieces unrounded",
     "RT-1",
     "iquantity",
     false,
     1,
     false,
     "10",
     "4",
     {{"iinvexchrate", "3"}},
     End::Accept,
     "",
     {{"inum", "3.33333333333333"}}},
    {"fixed quantity with no rate leaves pieces",
     "RT-1",
     "iquantity",
     false,
     1,
     false,
     "10",
     "4",
     {{"iinvexchrate", "0"}, {"inum", "7"}},
     End::Accept,
     "",
     {{"inum", "7"}}},
    {"fixed pieces with no rate make quantity 0",
     "RT-1",
     "inum",
     false,
     1,
     false,
     "5",
     "4",
     {{"iinvexchrate", ""}, {"iquantity", "8"}},
     End::Accept,
     "",
     {{"iquantity", "0"}}},
    {"fixed pieces times rate",
     "RT-1",
     "inum",
     true,
     3,
     false,
     "5",
     "4",
     {{"iinvexchrate", "2.5"}, {"iquantity", "8"}},
     End::Accept,
     "",
     {{"iquantity", "12.5"}}},
    {"no-rate pieces refused",
     "RT-0",
     "inum",
     false,
     1,
     false,
     "5",
     "4",
     {},
     End::Refuse,
     "无换算率存货，不可以修改！",
     {}},
    {"no-rate pieces refused when cleared too",
     "RT-0",
     "inum",
     false,
     1,
     false,
     "",
     "4",
     {},
     End::Refuse,
     "无换算率存货，不可以修改！",
     {}},
    {"floating quantity, pieces lead: rate from pieces",
     "RT-2",
     "iquantity",
     false,
     1,
     false,
     "12",
     "4",
     {{"inum", "5"}, {"iinvexchrate", "2"}},
     End::Accept,
     "",
     {{"iinvexchrate", "2.4"}, {"inum", "5"}}},
    {"floating quantity, quantity leads: pieces from rate",
     "RT-2",
     "iquantity",
     true,
     1,
     false,
     "12",
     "4",
     {{"inum", "5"}, {"iinvexchrate", "8"}},
     End::Accept,
     "",
     {{"inum", "1.5"}, {"iinvexchrate", "8"}}},
    {"floating pieces, quantity leads: rate",
     "RT-2",
     "inum",
     true,
     2,
     false,
     "4",
     "5",
     {{"iquantity", "10"}, {"iinvexchrate", "2"}},
     End::Accept,
     "",
     {{"iinvexchrate", "2.5"}}},
    {"floating pieces, pieces lead: quantity",
     "RT-2",
     "inum",
     false,
     2,
     false,
     "4",
     "5",
     {{"iquantity", "10"}, {"iinvexchrate", "2"}},
     End::Accept,
     "",
     {{"iquantity", "8"}}},
    {"floating pieces need a quantity",
     "RT-2",
     "inum",
     false,
     2,
     false,
     "4",
     "5",
     {{"iquantity", ""}},
     End::Refuse,
     "请先录入出库数量！",
     {}},
    {"floating pieces 0 while quantity leads",
     "RT-2",
     "inum",
     true,
     1,
     false,
     "0",
     "5",
     {{"iquantity", "10"}, {"iinvexchrate", "2"}},
     End::Refuse,
     "以数量为主时件数不能为零！",
     {{"iinvexchrate", "2"}}},
    {"floating quantity cleared empties pieces and rate",
     "RT-2",
     "iquantity",
     false,
     1,
     false,
     "",
     "4",
     {{"inum", "5"}, {"iinvexchrate", "2"}},
     End::Leave,
     "",
     {{"inum", ""}, {"iinvexchrate", ""}}},
    {"fixed quantity cleared empties pieces only",
     "RT-1",
     "iquantity",
     false,
     3,
     false,
     "",
     "4",
     {{"inum", "5"}, {"iinvexchrate", "2"}},
     End::Leave,
     "",
     {{"inum", ""}, {"iinvexchrate", "2"}}},
    {"floating pieces cleared empties the rate",
     "RT-2",
     "inum",
     false,
     1,
     false,
     "",
     "4",
     {{"iquantity", "5"}, {"iinvexchrate", "2"}},
     End::Leave,
     "",
     {{"iquantity", "5"}, {"iinvexchrate", ""}}},
    {"not a number",
     "RT-1",
     "iquantity",
     false,
     1,
     false,
     "1x",
     "4",
     {},
     End::Refuse,
     "输入的值不合法，必须是数值！",
     {}},
    {"a comma that groups no thousands",
     "RT-1",
     "iquantity",
     false,
     1,
     false,
     "1,5",
     "4",
     {},
     End::Refuse,
     "输入的值不合法，必须是数值！",
     {}},
    {"pieces typed with a thousands comma",
     "RT-1",
     "inum",
     true,
     3,
     false,
     "1,000",
     "4",
     {{"iinvexchrate", "2.5"}, {"iquantity", "8"}},
     End::Accept,
     "",
     {{"iquantity", "2500"}}},
    {"same quantity in another form", "RT-1", "iquantity", false, 1, false, "10.00", "10", {}, End::Restore, "", {}},
    {"a change below the precision", "RT-1", "iquantity", false, 1, false, "10.001", "10", {}, End::Restore, "", {}},
    {"issue: negative refused",
     "RT-X",
     "iquantity",
     false,
     0,
     false,
     "-5",
     "4",
     {},
     End::Refuse,
     "退料未选中时，只可以录入正数！",
     {}},
    {"return: positive refused",
     "RT-X",
     "iquantity",
     false,
     1,
     true,
     "5",
     "-4",
     {},
     End::Refuse,
     "退料选中时，只可以录入负数！",
     {}},
    {"return: negative passes", "RT-X", "iquantity", false, 1, true, "-5", "-4", {}, End::Accept, "", {}},
    {"return: zero passes", "RT-X", "iquantity", false, 0, true, "0", "-4", {}, End::Accept, "", {}},
    {"transfer: negative refused whatever tl shows",
     "RT-X",
     "iquantity",
     false,
     2,
     true,
     "-5",
     "4",
     {},
     End::Refuse,
     "只允许录入正数！",
     {}},
    {"rate of a fixed item refused",
     "RT-1",
     "iinvexchrate",
     false,
     1,
     false,
     "3",
     "2",
     {},
     End::Refuse,
     "非浮动换算率存货不可修改！",
     {}},
    {"rate 0 clears pieces while quantity leads",
     "RT-2",
     "iinvexchrate",
     true,
     1,
     false,
     "0",
     "2",
     {{"inum", "5"}, {"iquantity", "10"}},
     End::Leave,
     "",
     {{"inum", ""}, {"iquantity", "10"}}},
    {"rate 0 clears quantity while pieces lead",
     "RT-2",
     "iinvexchrate",
     false,
     1,
     false,
     "",
     "2",
     {{"inum", "5"}, {"iquantity", "10"}},
     End::Leave,
     "",
     {{"inum", "5"}, {"iquantity", ""}}},
    {"rate 0.00 while pieces lead makes the quantity 0",
     "RT-2",
     "iinvexchrate",
     false,
     1,
     false,
     "0.00",
     "2",
     {{"inum", "5"}, {"iquantity", "10"}},
     End::Accept,
     "",
     {{"inum", "5"}, {"iquantity", "0"}}},
    {"rate 0.00 while quantity leads refused",
     "RT-2",
     "iinvexchrate",
     true,
     1,
     false,
     "0.00",
     "2",
     {{"inum", "5"}, {"iquantity", "10"}},
     End::Refuse,
     "以数量为主时换算率不能为零！",
     {{"inum", "5"}}},
    {"rate beyond the precision",
     "RT-2",
     "iinvexchrate",
     true,
     1,
     false,
     "1234567890123456",
     "2",
     {{"iquantity", "10"}},
     End::Refuse,
     "输入的值不合法，必须是数值！",
     {}},
    {"quantity beyond the precision",
     "RT-1",
     "iquantity",
     false,
     1,
     false,
     "99999999999999999",
     "4",
     {},
     End::Refuse,
     "输入的值不合法，必须是数值！",
     {}},
    {"pieces beyond the precision",
     "RT-1",
     "inum",
     false,
     1,
     false,
     "1e15",
     "4",
     {{"iinvexchrate", "2"}},
     End::Refuse,
     "输入的值不合法，必须是数值！",
     {}},
    {"the largest quantity kept",
     "RT-1",
     "iquantity",
     false,
     1,
     false,
     "999999999999999",
     "4",
     {},
     End::Accept,
     "",
     {}},
    {"rate negative",
     "RT-2",
     "iinvexchrate",
     true,
     1,
     false,
     "-2",
     "2",
     {{"iquantity", "10"}},
     End::Refuse,
     "只允许录入正数！",
     {}},
    {"rate needs a quantity",
     "RT-2",
     "iinvexchrate",
     true,
     1,
     false,
     "4",
     "2",
     {{"iquantity", "0"}},
     End::Refuse,
     "请先录入出库数量！",
     {}},
    {"rate, quantity leads: pieces",
     "RT-2",
     "iinvexchrate",
     true,
     1,
     false,
     "4",
     "2",
     {{"iquantity", "10"}, {"inum", "5"}},
     End::Accept,
     "",
     {{"inum", "2.5"}}},
    {"rate, pieces lead: quantity",
     "RT-2",
     "iinvexchrate",
     false,
     1,
     false,
     "4",
     "2",
     {{"iquantity", "10"}, {"inum", "5"}},
     End::Accept,
     "",
     {{"iquantity", "20"}}},
    {"unit of a floating item refused",
     "RT-2",
     "cinva_unit",
     false,
     1,
     false,
     "box",
     "",
     {},
     End::Refuse,
     "非固定换算率存货不可修改！",
     {}},
    {"unit of a fixed item", "RT-1", "cinva_unit", false, 1, false, "box", "", {}, End::Accept, "", {}},
    {"names are case-sensitive", "RT-1", "IQuantity", false, 1, false, "-5", "4", {}, End::Accept, "", {}},
};

// Runs the whole table through one fixture, so one connection, transaction and context serve every
// case. Whatever a case depends on must therefore be set inside the loop.
TEST_F(ResultRulesTest, QuantityRulesByGroupColumnFloatRateRuleModeAndReturnBox) {
  for (const QuantityCase& c : kQuantityCases) {
    // Names the case in a failure message, as all of them share the same expectation lines.
    SCOPED_TRACE(c.name);
    // These three are assigned for every case, because the context outlives the iteration and
    // would otherwise carry over the settings of the case before.
    context_.floatRateRule = c.floatRateRule;
    context_.mode = c.mode;
    context_.tl = c.tl;
    // A new line for each case, so cells worked out by one edit cannot feed the next. A cell that
    // the case does not list is simply not there.
    Line line{{"cinvcode", c.item}};
    for (const auto& [k, v] : c.cells) line.setCell(QString::fromLatin1(k), QString::fromUtf8(v));
    QVariant value(QString::fromUtf8(c.typed));
    const Outcome out = edit(QString::fromLatin1(c.column), line, value, QString::fromUtf8(c.old));
    // Compared as integers so that a mismatch prints as plain numbers.
    EXPECT_EQ(static_cast<int>(out.end), static_cast<int>(c.end));
    EXPECT_EQ(out.message, QString::fromUtf8(c.message));
    for (const auto& [k, v] : c.after) EXPECT_EQ(line.cell(QString::fromLatin1(k)), QString::fromUtf8(v)) << k;
  }
}

// The refusals that have a clerk text come in the clerk's language.
TEST_F(ResultRulesTest, RefusalsComeInTheClerksLanguage) {
  struct Refusal {
    // UTF-16 text, because it is turned into a QString with fromUtf16; the English one is plain
    // char and goes through fromUtf8.
    const char16_t* zhTW;
    const char* enUS;
  };
  // Texts by a short key, so that several cases can share one: OnlyPositive serves both a negative
  // transfer quantity and a negative rate. The simplified Chinese wording is covered by the other
  // tests, so it is not repeated here.
  const std::map<std::string, Refusal> refusals{
      {"IssuePositive",
       {u"退料未選中時，只可以錄入正數！", "While Return is not ticked, only a positive quantity can be entered!"}},
      {"ReturnNegative",
       {u"退料選中時，只可以錄入負數！", "While Return is ticked, only a negative quantity can be entered!"}},
      {"OnlyPositive", {u"只允許錄入正數！", "Only a positive number can be entered!"}},
      {"NotNumeric", {u"輸入的值不合法，必須是數值！", "The value entered is not valid: it must be a number!"}},
      {"NoRate", {u"無換算率存貨，不可以修改！", "The item has no conversion rate: this cannot be changed!"}},
      {"NotFloatingRate",
       {u"非浮動換算率存貨不可修改！", "Only an item with a floating conversion rate can be changed here!"}},
      {"NotFixedRate",
       {u"非固定換算率存貨不可修改！", "Only an item with a fixed conversion rate can be changed here!"}},
      {"BadIssueWarehouse", {u"錄入的出庫倉庫無效！", "The issuing warehouse entered is not valid!"}},
      {"BadReceivingWarehouse", {u"錄入的轉入倉庫無效！", "The receiving warehouse entered is not valid!"}},
      {"BadDepartment", {u"錄入的領料部門無效！", "The requisitioning department entered is not valid!"}},
      {"BadIssueType", {u"錄入的出庫類別無效！", "The issue type entered is not valid!"}},
      {"BadReceiptType", {u"錄入的入庫類別無效！", "The receipt type entered is not valid!"}},
      {"BadKeeper", {u"錄入的庫管員編碼無效！", "The stock keeper code entered is not valid!"}},
      {"NotProxyWarehouse", {u"非代管倉庫，不可編輯！", "Not a consignment warehouse: this cannot be edited!"}},
      {"TrackedNotEditable",
       {u"出庫跟蹤入庫管理存貨，不可編輯！",
        "The item's issues are tracked to their receipts: this cannot be edited!"}},
      {"BadVendor", {u"錄入的供應商無效！", "The vendor entered is not valid!"}},
      {"ItemFirst", {u"請先錄入存貨！", "Please enter the item first!"}},
      {"NoShelfLife", {u"非保質期管理存貨，不可修改！", "The item has no shelf life: this cannot be changed!"}},
      {"WarehouseFirst", {u"請先錄入出庫倉庫！", "Please enter the issuing warehouse first!"}},
      {"BadDate", {u"錄入的日期不合法，請重新錄入！", "The date entered is not valid; please enter it again!"}},
      {"NotTracked",
       {u"非出庫跟蹤入庫管理存貨，不可以錄入對應入庫單號！",
        "The item's issues are not tracked to receipts: no receipt number can be entered!"}},
      {"QuantityFirst", {u"請先錄入出庫數量！", "Please enter the quantity to issue first!"}},
      {"ZeroRate", {u"以數量為主時換算率不能為零！", "While the quantity leads, the conversion rate cannot be zero!"}},
      {"ZeroPieces", {u"以數量為主時件數不能為零！", "While the quantity leads, the pieces cannot be zero!"}},
      {"ExpiryBeforeMade", {u"失效日期不能小於生產日期！", "The expiry date cannot be before the production date!"}},
      {"MadeAfterExpiry", {u"生產日期不能大於失效日期！", "The production date cannot be after the expiry date!"}},
      {"NoBatch",
       {u"非批次管理存貨，不可以錄入批號！", "The item is not kept by batch: no batch number can be entered!"}},
      {"NoFreeItem3", {u"該存貨沒有自由項3", "The item has no free item 3"}},
      {"StructuralFreeItem2",
       {u"該存貨有結構性自由項2,不能修改!", "The item has the structural free item 2: it cannot be changed!"}},
      {"FreeItemFailed", {u"輸入自由項失敗!", "The free item could not be entered!"}},
  };
  struct Case {
    const char* name;
    const char* column;
    int mode;
    bool tl;
    std::initializer_list<std::pair<const char*, const char*>> cells;
    const char* typed;
    const char* old;
    // Key into refusals. A misspelled key makes at() throw, so it cannot pass unnoticed.
    const char* refusal;
  };
  // Each line carries the cells that the earlier checks need, so that the refusal under test is
  // the first one reached. For example, the tracked item stands in the proxy warehouse RTB, or it
  // would be refused as outside a proxy warehouse. The unknown vendor is the full name of an
  // existing one: in mode 3, with just the receiving warehouse a proxy, a full name does not
  // count.
  const Case cases[] = {
      {"issue: a negative quantity", "iquantity", 0, false, {{"cinvcode", "RT-X"}}, "-5", "4", "IssuePositive"},
      {"return: a positive quantity", "iquantity", 1, true, {{"cinvcode", "RT-X"}}, "5", "-4", "ReturnNegative"},
      {"transfer: a negative quantity", "iquantity", 2, false, {{"cinvcode", "RT-X"}}, "-5", "4", "OnlyPositive"},
      {"a quantity of letters", "iquantity", 1, false, {{"cinvcode", "RT-1"}}, "1x", "4", "NotNumeric"},
      {"pieces of an item without a rate", "inum", 1, false, {{"cinvcode", "RT-0"}}, "5", "4", "NoRate"},
      {"the rate of a fixed item", "iinvexchrate", 1, false, {{"cinvcode", "RT-1"}}, "3", "2", "NotFloatingRate"},
      {"a rate of letters",
       "iinvexchrate",
       1,
       false,
       {{"cinvcode", "RT-2"}, {"iquantity", "10"}},
       "1x",
       "2",
       "NotNumeric"},
      {"a negative rate",
       "iinvexchrate",
       1,
       false,
       {{"cinvcode", "RT-2"}, {"iquantity", "10"}},
       "-2",
       "2",
       "OnlyPositive"},
      {"the unit of a floating item", "cinva_unit", 1, false, {{"cinvcode", "RT-2"}}, "box", "", "NotFixedRate"},
      {"an unknown issue warehouse", "cwhname", 0, false, {{"cinvcode", "RT-1"}}, "NOPE", "", "BadIssueWarehouse"},
      {"an unknown receiving warehouse",
       "cwhname1",
       2,
       false,
       {{"cinvcode", "RT-1"}},
       "NOPE",
       "",
       "BadReceivingWarehouse"},
      {"a department that is not an end one", "cdepname", 0, false, {{"cinvcode", "RT-1"}}, "RTE", "", "BadDepartment"},
      {"a receipt class as the issue class", "crdname", 0, false, {{"cinvcode", "RT-1"}}, "RTI", "", "BadIssueType"},
      {"an issue class as the receipt class",
       "crdname1",
       2,
       false,
       {{"cinvcode", "RT-1"}},
       "RTO",
       "",
       "BadReceiptType"},
      {"an unknown storekeeper", "cwhpersoncode", 0, false, {{"cinvcode", "RT-1"}}, "NOPE", "", "BadKeeper"},
      {"a vendor outside a proxy warehouse",
       "cvenname",
       1,
       false,
       {{"cinvcode", "RT-1"}, {"cwhcode", "RTA"}},
       "VAbb",
       "",
       "NotProxyWarehouse"},
      {"a vendor of a tracked item",
       "cvenname",
       1,
       false,
       {{"cinvcode", "RT-0"}, {"cwhcode", "RTB"}},
       "VAbb",
       "",
       "TrackedNotEditable"},
      {"an unknown vendor",
       "cvenname",
       3,
       false,
       {{"cinvcode", "RT-1"}, {"cwhcode", "RTA"}, {"cwhcode1", "RTB"}},
       "Vendor Full",
       "",
       "BadVendor"},
      {"a date without an item", "dvdate", 0, false, {{"cwhcode", "RTA"}}, "2024-05-01", "", "ItemFirst"},
      {"a date of an item without shelf life",
       "dvdate",
       0,
       false,
       {{"cinvcode", "RT-1"}, {"cwhcode", "RTA"}},
       "2024-05-01",
       "",
       "NoShelfLife"},
      {"a date without a warehouse", "dvdate", 0, false, {{"cinvcode", "RT-0"}}, "2024-05-01", "", "WarehouseFirst"},
      {"a date that does not exist",
       "dvdate",
       0,
       false,
       {{"cinvcode", "RT-0"}, {"cwhcode", "RTA"}},
       "2023-02-29",
       "",
       "BadDate"},
      {"a batch without an item", "cbatch", 0, false, {{"cwhcode", "RTA"}}, "B1", "", "ItemFirst"},
      {"a batch without a warehouse", "cbatch", 0, false, {{"cinvcode", "RT-0"}}, "B1", "", "WarehouseFirst"},
      {"an inbound voucher of an untracked item",
       "cinvouchcode",
       0,
       false,
       {{"cinvcode", "RT-1"}, {"cwhcode", "RTA"}},
       "",
       "",
       "NotTracked"},
      {"a rate without a quantity", "iinvexchrate", 1, false, {{"cinvcode", "RT-2"}}, "2", "", "QuantityFirst"},
      {"pieces without a quantity", "inum", 1, false, {{"cinvcode", "RT-2"}}, "3", "2", "QuantityFirst"},
      {"a rate of 0.00 while the quantity leads",
       "iinvexchrate",
       1,
       false,
       {{"cinvcode", "RT-2"}, {"iquantity", "10"}},
       "0.00",
       "2",
       "ZeroRate"},
      {"pieces of 0 while the quantity leads",
       "inum",
       1,
       false,
       {{"cinvcode", "RT-2"}, {"iquantity", "10"}, {"iinvexchrate", "2"}},
       "0",
       "5",
       "ZeroPieces"},
      {"an expiry before the production date",
       "dvdate",
       0,
       false,
       {{"cinvcode", "RT-0"}, {"cwhcode", "RTA"}, {"dmadedate", "2024-05-01"}},
       "2024-04-30",
       "",
       "ExpiryBeforeMade"},
      {"a production date after the expiry",
       "dmadedate",
       0,
       false,
       {{"cinvcode", "RT-0"}, {"cwhcode", "RTA"}, {"dvdate", "2024-05-01"}},
       "2024-05-02",
       "",
       "MadeAfterExpiry"},
      {"a batch of an item without batches",
       "cbatch",
       0,
       false,
       {{"cinvcode", "RT-1"}, {"cwhcode", "RTA"}},
       "B1",
       "",
       "NoBatch"},
      {"a free item the item has not", "cfree3", 0, false, {{"cinvcode", "RT-0"}}, "x", "", "NoFreeItem3"},
      {"a structural free item", "cfree2", 0, false, {{"cinvcode", "RT-0"}}, "x", "", "StructuralFreeItem2"},
      {"a free item the service refuses", "cfree1", 0, false, {{"cinvcode", "RT-0"}}, "bad", "", "FreeItemFailed"},
  };
  // The two refusals of a zero lead figure hold while the quantity leads;
  // the other refusals come before the rule is looked at.
  context_.floatRateRule = true;
  testsupport::ClerkLanguage language;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context_.mode = c.mode;
    context_.tl = c.tl;
    const Refusal& refusal = refusals.at(c.refusal);
    // Both languages run on the same case, so a text that stays in one language fails at least one
    // of the two rounds.
    for (const auto& [lang, message] :
         {std::pair{"zh-tw", QString::fromUtf16(refusal.zhTW)}, std::pair{"en-us", QString::fromUtf8(refusal.enUS)}}) {
      SCOPED_TRACE(lang);
      // Set before the edit, because the message is already worded when checkCell returns.
      language.set(lang);
      // Line and value are built again for each language, since an edit may change both and the
      // second round must start from the same cells.
      Line line{};
      for (const auto& [k, v] : c.cells) line.setCell(QString::fromLatin1(k), QString::fromUtf8(v));
      QVariant value(QString::fromUtf8(c.typed));
      const Outcome out = edit(QString::fromLatin1(c.column), line, value, QString::fromUtf8(c.old));
      EXPECT_EQ(static_cast<int>(out.end), static_cast<int>(End::Refuse));
      EXPECT_EQ(out.message, message);
    }
  }
}

// ---- the rework check of mode 0 ----

TEST_F(ResultRulesTest, ReworkLinesKeepTheirRateAndLeadingFigure) {
  // A rework order line (rejected quality source) and a plain one.
  conn_.Execute(QStringLiteral(
      "insert into mom_orderdetail (MoDId, MoId, SortSeq, InvCode, Qty, SourceQCVouchType, SourceQCCode) "
      "values (990001, 990001, 1, N'RT-2', 10, 2, N'QC-9')"));
  // The allocation ties the line to the order: the line's allocateid cell holds 990011, and this
  // row leads on to order detail 990001, which carries the quality source.
  conn_.Execute(
      QStringLiteral("insert into mom_moallocate (AllocateId, MoDId, SortSeq, InvCode, Qty, qmflag) values (990011, "
                     "990001, 1, N'RT-2', 10, 1)"));
  // The rework check belongs to this mode; the end of the test shows that mode 2 does not apply
  // it.
  context_.mode = 0;
  struct Case {
    const char* column;
    // Set so that the edited figure is the one that does not lead: the quantity while the pieces
    // lead, the pieces while the quantity leads. The leading figure itself stays open to edits.
    bool floatRateRule;
    const char16_t* zhCN;
    const char16_t* zhTW;
    const char* enUS;
  } cases[] = {
      {"iinvexchrate", true, u"返工类型的生产订单生成的材料出库单不能修改换算率",
       u"返工類型的生產訂單生成的材料出庫單不能修改換算率",
       "The conversion rate of a material issue made from a rework production order cannot be changed"},
      {"iquantity", false, u"浮动换算以件数为主时返工类型的生产订单生成的材料出库单不能修改数量",
       u"浮動換算以件數為主時返工類型的生產訂單生成的材料出庫單不能修改數量",
       "While a floating rate is led by the pieces, the quantity of a material issue made from a rework production "
       "order cannot be changed"},
      {"inum", true, u"浮动换算以数量为主时返工类型的生产订单生成的材料出库单不能修改件数",
       u"浮動換算以數量為主時返工類型的生產訂單生成的材料出庫單不能修改件數",
       "While a floating rate is led by the quantity, the pieces of a material issue made from a rework production "
       "order cannot be changed"},
  };
  testsupport::ClerkLanguage language;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Must follow the case, as the quantity is refused under false and the pieces under true; with
    // the setting swapped the edit would go on to the general rule.
    context_.floatRateRule = c.floatRateRule;
    for (const auto& [lang, message] :
         {std::pair{"zh-cn", QString::fromUtf16(c.zhCN)}, std::pair{"zh-tw", QString::fromUtf16(c.zhTW)},
          std::pair{"en-us", QString::fromUtf8(c.enUS)}}) {
      SCOPED_TRACE(lang);
      language.set(lang);
      // The cells agree with each other, 5 * 2 = 10, and are built again for every language so
      // that each edit starts from the same figures.
      Line line{
          {"cinvcode", "RT-2"}, {"allocateid", "990011"}, {"iquantity", "10"}, {"inum", "5"}, {"iinvexchrate", "2"}};
      // Has to differ from the old value of 3 passed below, because an unchanged figure is
      // restored before the rework check and would give no message.
      QVariant value(QStringLiteral("4"));
      const Outcome out = edit(QString::fromLatin1(c.column), line, value, QStringLiteral("3"));
      EXPECT_EQ(out.end, End::Refuse);
      EXPECT_EQ(out.message, message);
    }
  }
  // The loop ends with English set, so the language is put back for the rest of the test.
  language.set("zh-cn");
  // The other figure of the pair passes to the general rule.
  context_.floatRateRule = true;
  Line line{{"cinvcode", "RT-2"}, {"allocateid", "990011"}, {"iquantity", "10"}, {"inum", "5"}, {"iinvexchrate", "2"}};
  // With the quantity leading, 12 at rate 2 gives 6 pieces, which shows that the edit went through
  // the normal conversion and was not just let pass.
  QVariant value(QStringLiteral("12"));
  EXPECT_EQ(edit(QStringLiteral("iquantity"), line, value, QStringLiteral("10")).end, End::Accept);
  EXPECT_EQ(line.cell(QStringLiteral("inum")), QStringLiteral("6"));
  // Unchanged at the precision: restored before the reject code is read.
  QVariant same(QStringLiteral("10.00"));
  // Unchanged is judged against the old value handed in, 10, and not against the rate cell, which
  // holds 2.
  EXPECT_EQ(edit(QStringLiteral("iinvexchrate"), line, same, QStringLiteral("10")).end, End::Restore);
  // The same refusal does not apply outside mode 0.
  context_.mode = 2;
  // The same column, item and allocation that were refused in mode 0, again with a value that
  // differs from the old one so that the edit is not merely restored.
  QVariant rate(QStringLiteral("4"));
  EXPECT_EQ(edit(QStringLiteral("iinvexchrate"), line, rate, QStringLiteral("2")).end, End::Accept);
}

// ---- reference columns ----

TEST_F(ResultRulesTest, LookupsTakeTheCodeBeforeTheNameWithinTheRights) {
  // "RTB" is a warehouse's code and another warehouse's name: the code wins.
  Line line{{"cinvcode", "RT-0"}};
  // Matching the name first would pick RTA, whose name is "RTB". The name "Second" and the code
  // RTB below prove that the row was found by its code.
  QVariant value(QStringLiteral("RTB"));
  EXPECT_EQ(edit(QStringLiteral("cwhname"), line, value).end, End::Accept);
  // The edited cell ends up showing the name, while the code goes into its own cell next to it.
  EXPECT_EQ(value.toString(), QStringLiteral("Second"));
  EXPECT_EQ(line.cell(QStringLiteral("cwhcode")), QStringLiteral("RTB"));
  // The storekeeper is filled in from the pair of warehouse RTB and item RT-0 in WhInvContrapose,
  // and the name comes from hr_hi_person.
  EXPECT_EQ(line.cell(QStringLiteral("cwhpersoncode")), QStringLiteral("RTP"));
  EXPECT_EQ(line.cell(QStringLiteral("cwhpersonname")), QStringLiteral("Keeper"));
  // A name finds its warehouse; a pair without storekeeper empties both cells.
  value = QStringLiteral("Third");
  EXPECT_EQ(edit(QStringLiteral("cwhname"), line, value).end, End::Accept);
  EXPECT_EQ(line.cell(QStringLiteral("cwhcode")), QStringLiteral("RTC"));
  // Nobody is assigned to RTC and RT-0, so the keeper of the previous warehouse must go and may
  // not stay behind on the line.
  EXPECT_EQ(line.cell(QStringLiteral("cwhpersoncode")), QString());
  // Clearing the issue warehouse keeps the storekeeper.
  line.setCell(QStringLiteral("cwhpersoncode"), QStringLiteral("RTP"));
  // A null string is how a cleared cell arrives here.
  value = QString();
  EXPECT_EQ(edit(QStringLiteral("cwhname"), line, value).end, End::Accept);
  EXPECT_EQ(line.cell(QStringLiteral("cwhcode")), QString());
  EXPECT_EQ(line.cell(QStringLiteral("cwhpersoncode")), QStringLiteral("RTP"));

  // Rights: outside them the issue warehouse is refused; the receiving one
  // only while CheckTransOut is off.
  rights_[QStringLiteral("warehouse")] = QStringLiteral("N'RTA'");
  // RTC exists and was accepted above, so a refusal now can come from nothing but the rights list,
  // which names RTA alone.
  value = QStringLiteral("RTC");
  EXPECT_EQ(edit(QStringLiteral("cwhname"), line, value).message, QStringLiteral("录入的出库仓库无效！"));
  value = QStringLiteral("RTC");
  EXPECT_EQ(edit(QStringLiteral("cwhname1"), line, value).message, QStringLiteral("录入的转入仓库无效！"));
  // Lifts the rights check for the receiving warehouse. The issuing one is tried again below and
  // must still be refused.
  context_.checkTransOut = true;
  value = QStringLiteral("RTC");
  EXPECT_EQ(edit(QStringLiteral("cwhname1"), line, value).end, End::Accept);
  EXPECT_EQ(line.cell(QStringLiteral("cwhcode1")), QStringLiteral("RTC"));
  value = QStringLiteral("RTC");
  EXPECT_EQ(edit(QStringLiteral("cwhname"), line, value).end, End::Refuse);

  // A quote typed finds nothing and breaks nothing.
  for (const char* column : {"cwhname", "cdepname", "crdname", "cwhpersoncode"}) {
    // Assigned inside the loop, so that each column gets the same text whatever the previous edit
    // did to the value.
    value = QStringLiteral("x' or '1'='1");
    EXPECT_EQ(edit(QString::fromLatin1(column), line, value).end, End::Refuse) << column;
  }

  // Departments: end departments only, by code or name, within the rights.
  value = QStringLiteral("Dept");
  EXPECT_EQ(edit(QStringLiteral("cdepname"), line, value).end, End::Accept);
  EXPECT_EQ(line.cell(QStringLiteral("cdepcode")), QStringLiteral("RTD"));
  // RTE exists but has bDepEnd 0, so it is refused for not being an end department and not for
  // being unknown.
  value = QStringLiteral("RTE");
  EXPECT_EQ(edit(QStringLiteral("cdepname"), line, value).message, QStringLiteral("录入的领料部门无效！"));
  // RTD was accepted just before through its name; this list leaves it out, so now its code is
  // refused.
  rights_[QStringLiteral("department")] = QStringLiteral("N'ZZ'");
  value = QStringLiteral("RTD");
  EXPECT_EQ(edit(QStringLiteral("cdepname"), line, value).end, End::Refuse);

  // Styles by their flag; the storekeeper's name becomes its code.
  value = QStringLiteral("RTI");
  // RTI carries bRdFlag 1, which makes it a receipt class: refused as the issue class, accepted
  // below as the receipt class.
  EXPECT_EQ(edit(QStringLiteral("crdname"), line, value).message, QStringLiteral("录入的出库类别无效！"));
  value = QStringLiteral("RTI");
  EXPECT_EQ(edit(QStringLiteral("crdname1"), line, value).end, End::Accept);
  EXPECT_EQ(value.toString(), QStringLiteral("In"));
  EXPECT_EQ(line.cell(QStringLiteral("crdcode1")), QStringLiteral("RTI"));
  // A typed storekeeper is looked up in Person, where Kim is seeded, unlike the automatic one from
  // hr_hi_person. This column also works the other way round from the warehouse: the edited cell
  // takes the code, and the name goes into the neighbouring cell.
  value = QStringLiteral("Kim");
  EXPECT_EQ(edit(QStringLiteral("cwhpersoncode"), line, value).end, End::Accept);
  EXPECT_EQ(value.toString(), QStringLiteral("RTK"));
  EXPECT_EQ(line.cell(QStringLiteral("cwhpersonname")), QStringLiteral("Kim"));
}

// With the check switched on, a warehouse that is otherwise valid still depends on the answer to a
// question, and a no must leave the line as it was.
TEST_F(ResultRulesTest, TheWarehouseItemQuestionAnsweredNoRestores) {
  context_.chkWareInv = [] { return true; };
  QStringList asked;
  // Answers no and notes what it was asked about. The warehouse arrives as a code, which the rules
  // have already looked up from the typed text.
  context_.checkWhInvContrapose = [&asked](const QString& wh, const QString& item) {
    asked << wh + QLatin1Char('/') + item;
    return false;
  };
  Line line{{"cinvcode", "RT-1"}};
  QVariant value(QStringLiteral("RTC"));
  EXPECT_EQ(edit(QStringLiteral("cwhname"), line, value).end, End::Restore);
  EXPECT_EQ(asked, QStringList{QStringLiteral("RTC/RT-1")});
  // The code cell is still empty after the no; a code left there would disagree with the restored
  // name.
  EXPECT_EQ(line.cell(QStringLiteral("cwhcode")), QString());
}

TEST_F(ResultRulesTest, TheVendorOnlyInAProxyWarehouseEvenWhenCleared) {
  // An issue mode without the return box, in which a tracked item may not take a vendor.
  context_.mode = 1;
  Line plain{{"cinvcode", "RT-1"}, {"cwhcode", "RTA"}};
  // A null value, that is a cleared cell. The warehouse is looked at before the emptiness of the
  // value, so even clearing is refused outside a proxy warehouse.
  QVariant value;
  EXPECT_EQ(edit(QStringLiteral("cvenname"), plain, value).message, QStringLiteral("非代管仓库，不可编辑！"));
  // A tracked item is refused in an issue without the return box.
  Line tracked{{"cinvcode", "RT-0"}, {"cwhcode", "RTB"}};
  // RTB is a proxy warehouse, so the first check passes and the refusal comes from the tracking
  // flag of RT-0.
  value = QStringLiteral("VAbb");
  EXPECT_EQ(edit(QStringLiteral("cvenname"), tracked, value).message,
            QStringLiteral("出库跟踪入库管理存货，不可编辑！"));
  // Proxy issue warehouse: abbreviation, code or full name.
  Line proxy{{"cinvcode", "RT-1"}, {"cwhcode", "RTB"}};
  // The full name is accepted here because the issue warehouse is itself the proxy; the same text
  // is refused further down, where just the receiving warehouse is one.
  value = QStringLiteral("Vendor Full");
  EXPECT_EQ(edit(QStringLiteral("cvenname"), proxy, value).end, End::Accept);
  EXPECT_EQ(proxy.cell(QStringLiteral("cbvencode")), QStringLiteral("RTV"));
  // Transfer with only the receiving warehouse a proxy: no full name.
  context_.mode = 3;
  // RTA is no proxy and RTB is, so it is cwhcode1 alone that opens the vendor column in this
  // transfer.
  Line receiving{{"cinvcode", "RT-1"}, {"cwhcode", "RTA"}, {"cwhcode1", "RTB"}};
  value = QStringLiteral("Vendor Full");
  EXPECT_EQ(edit(QStringLiteral("cvenname"), receiving, value).message, QStringLiteral("录入的供应商无效！"));
  value = QStringLiteral("VAbb");
  EXPECT_EQ(edit(QStringLiteral("cvenname"), receiving, value).end, End::Accept);
  // Vendor rights by iid.
  rights_[QStringLiteral("Vendor")] = QStringLiteral("1");
  // The abbreviation that was accepted a moment ago. The vendor was seeded with iId 9001 and the
  // list allows id 1, so the refusal comes from the rights.
  value = QStringLiteral("VAbb");
  EXPECT_EQ(edit(QStringLiteral("cvenname"), receiving, value).end, End::Refuse);
}

// ---- dates, batch, inbound voucher, free items ----

TEST_F(ResultRulesTest, DatesAreCheckedDerivedAndGiveTheExpiryText) {
  // The unit is months and the period 1, so either date can be worked out from the other. The last
  // cell selects the form of the expiry text, here by month.
  Line line{
      {"cinvcode", "RT-0"}, {"cwhcode", "RTA"}, {"cmassunit", "月"}, {"imassdate", "1"}, {"iexpiratdatecalcu", "按月"}};
  // One month after 31 January would be 31 February, so the day is cut back to the last one of the
  // month, 29 in the leap year 2024.
  QVariant value(QStringLiteral("2024-01-31"));
  EXPECT_EQ(edit(QStringLiteral("dmadedate"), line, value).end, End::Accept);
  EXPECT_EQ(line.cell(QStringLiteral("dvdate")), QStringLiteral("2024-02-29"));
  // In the form by month the text names the month before the expiry date: 2024-02-29 gives
  // 2024-01. The cell is read here and below under two spellings, and both must find it.
  EXPECT_EQ(line.cell(QStringLiteral("cExpirationDate")), QStringLiteral("2024-01"));
  value = QStringLiteral("2024-03-15");
  // The form by day: the text is then the day before the expiry date, so 2024-03-15 gives
  // 2024-03-14.
  line.setCell(QStringLiteral("iexpiratdatecalcu"), QStringLiteral("2"));
  EXPECT_EQ(edit(QStringLiteral("dvdate"), line, value).end, End::Accept);
  // Works backwards when the expiry is typed: 2024-03-15 less one month.
  EXPECT_EQ(line.cell(QStringLiteral("dmadedate")), QStringLiteral("2024-02-15"));
  EXPECT_EQ(line.cell(QStringLiteral("cexpirationdate")), QStringLiteral("2024-03-14"));
  EXPECT_EQ(issuedesk::resultlines::expirationText(QStringLiteral("2024-03-15"), QStringLiteral("按月")),
            QStringLiteral("2024-02"));
  // Years are cut back in the same way as months: 29 February 2024 plus one year becomes 28
  // February 2025.
  EXPECT_EQ(issuedesk::resultlines::shiftedDate(QStringLiteral("2024-02-29"), QStringLiteral("年"), 1, true),
            QStringLiteral("2025-02-28"));
  // Without a unit the dates stay in order; the same date passes.
  Line plain{{"cinvcode", "RT-0"}, {"cwhcode", "RTA"}, {"dvdate", "2024-05-01"}};
  // With no unit on the line nothing is derived, so the expiry stays at 2024-05-01 and the typed
  // date is compared with it. One day later is refused, while the same day passes below.
  value = QStringLiteral("2024-05-02");
  EXPECT_EQ(edit(QStringLiteral("dmadedate"), plain, value).message, QStringLiteral("生产日期不能大于失效日期！"));
  value = QStringLiteral("2024-05-01");
  EXPECT_EQ(edit(QStringLiteral("dmadedate"), plain, value).end, End::Accept);
  // Puts the production date on the line so that the following edit of the expiry has something to
  // be compared with.
  plain.setCell(QStringLiteral("dmadedate"), QStringLiteral("2024-05-01"));
  value = QStringLiteral("2024-04-30");
  EXPECT_EQ(edit(QStringLiteral("dvdate"), plain, value).message, QStringLiteral("失效日期不能小于生产日期！"));
  // Refusals in their order.
  Line noItem{{"cwhcode", "RTA"}};
  // A valid date, kept for the three refusals that follow, so that each of them comes from the
  // cell or item property that is lacking and not from the date.
  value = QStringLiteral("2024-05-01");
  EXPECT_EQ(edit(QStringLiteral("dvdate"), noItem, value).message, QStringLiteral("请先录入存货！"));
  Line noShelf{{"cinvcode", "RT-1"}, {"cwhcode", "RTA"}};
  EXPECT_EQ(edit(QStringLiteral("dvdate"), noShelf, value).message, QStringLiteral("非保质期管理存货，不可修改！"));
  Line noWarehouse{{"cinvcode", "RT-0"}};
  EXPECT_EQ(edit(QStringLiteral("dvdate"), noWarehouse, value).message, QStringLiteral("请先录入出库仓库！"));
  // 2023 is no leap year. The line used has item, shelf life and warehouse, so the date itself is
  // what is left to refuse.
  value = QStringLiteral("2023-02-29");
  EXPECT_EQ(edit(QStringLiteral("dvdate"), plain, value).message, QStringLiteral("录入的日期不合法，请重新录入！"));
  // Clearing derives nothing.
  const QString expiry = line.cell(QStringLiteral("dvdate"));
  // The line still has its unit and period, so a typed date would give a new expiry; a cleared one
  // must leave the existing expiry alone.
  value = QString();
  EXPECT_EQ(edit(QStringLiteral("dmadedate"), line, value).end, End::Accept);
  EXPECT_EQ(line.cell(QStringLiteral("dvdate")), expiry);
}

// Takes three kinds of column that depend on item flags. RT-1 lacks the flags and RT-0 has them,
// so the same edit can be shown refused on one and accepted on the other.
TEST_F(ResultRulesTest, BatchInboundVoucherAndFreeItems) {
  Line line{{"cinvcode", "RT-1"}, {"cwhcode", "RTA"}};
  QVariant value;
  EXPECT_EQ(edit(QStringLiteral("cbatch"), line, value).end, End::Leave);  // cleared without checks
  value = QStringLiteral("B1");
  EXPECT_EQ(edit(QStringLiteral("cbatch"), line, value).message, QStringLiteral("非批次管理存货，不可以录入批号！"));
  // No warehouse yet: RT-0 passes the batch check that stopped RT-1 and is held up at the next
  // one.
  Line batched{{"cinvcode", "RT-0"}};
  EXPECT_EQ(edit(QStringLiteral("cbatch"), batched, value).message, QStringLiteral("请先录入出库仓库！"));
  batched.setCell(QStringLiteral("cwhcode"), QStringLiteral("RTA"));
  // With item and warehouse in place the edit now reaches the stock lookup, so an answer has to be
  // installed first. This one accepts and leaves the shown text alone.
  context_.checkBatchStock = [](const QString&, QString&) { return QString(); };
  EXPECT_EQ(edit(QStringLiteral("cbatch"), batched, value).end, End::Accept);
  // Inbound voucher: refused for an untracked item, even when cleared.
  value = QString();
  EXPECT_EQ(edit(QStringLiteral("cinvouchcode"), line, value).message,
            QStringLiteral("非出库跟踪入库管理存货，不可以录入对应入库单号！"));
  // The same empty value on the tracked item passes, so the refusal above depended on the item and
  // not on the value.
  EXPECT_EQ(edit(QStringLiteral("cinvouchcode"), batched, value).end, End::Accept);

  // Free items: cfree10 is item 10; unused and structural ones are notes.
  value = QStringLiteral("x");
  Outcome out = edit(QStringLiteral("cfree3"), batched, value);
  EXPECT_EQ(out.message, QStringLiteral("该存货没有自由项3"));
  EXPECT_EQ(out.style, 0);
  // RT-0 does have free item 2, but also the flag bconfigfree2, which makes it structural and
  // closes it to edits.
  out = edit(QStringLiteral("cfree2"), batched, value);
  EXPECT_EQ(out.message, QStringLiteral("该存货有结构性自由项2,不能修改!"));
  // Removes a definition the account may already have, so that the one inserted next, with
  // barchive 1, is the one the rules find. The rollback brings the old one back.
  conn_.Execute(QStringLiteral("delete from UserDef where cdicdbname = N'cfree10'"));
  conn_.Execute(
      QString::fromUtf8("insert into UserDef (cID, cClass, cItem, cdicdbname, barchive) "
                        "values (99010, N'存货', N'自由项10', N'cfree10', 1)"));
  value = QStringLiteral("red");
  EXPECT_EQ(edit(QStringLiteral("cfree10"), batched, value).end, End::Accept);
  // The flag comes from the definition of cfree10. Reading the column as item 1 followed by a 0
  // would look up another definition.
  EXPECT_TRUE(defPro_->lastArchived);
  // The spelling given by the service is taken over both in the value handed back and in the cell
  // of the line.
  EXPECT_EQ(value.toString(), QStringLiteral("Red"));
  EXPECT_EQ(batched.cell(QStringLiteral("cfree10")), QStringLiteral("Red"));
  value = QStringLiteral("bad");
  out = edit(QStringLiteral("cfree1"), batched, value);
  EXPECT_EQ(out.message, QStringLiteral("输入自由项失败!"));
  EXPECT_EQ(out.style, 0);
  // A service that cannot start accepts any value.
  defPro_->initOk = false;
  // The very text that was refused a moment ago; its acceptance shows that the validation is
  // skipped when Init reports failure.
  value = QStringLiteral("bad");
  EXPECT_EQ(edit(QStringLiteral("cfree1"), batched, value).end, End::Accept);
}

// ---- failures ----

TEST_F(ResultRulesTest, AFailingStatementLeavesAsAnErrorAndTheCellsGoBack) {
  // Recognisable old contents, so that cells put back can be told from cells that were written or
  // emptied.
  Line line{{"cinvcode", "RT-0"}, {"cwhcode", "OLD"}, {"cwhpersoncode", "P0"}};
  // Writes made through this wrapper reach the line at once, but the earlier contents can be put
  // back with undo().
  issuedesk::resultlines::UndoableCells cells(line);
  QVariant value(QStringLiteral("RTB"));
  {
    // The storekeeper query fails after the code cell was written.
    db::testing::StatementFault fault(QStringLiteral("hr_hi_person"));
    // Called directly and not through edit(), because the cells have to go in as the undoable
    // wrapper. The pair RTB and RT-0 has a storekeeper, so the query that is made to fail is
    // really run.
    EXPECT_THROW(issuedesk::resultlines::checkCell(QStringLiteral("cwhname"), cells, value, QVariant(), context_),
                 std::exception);
    // Makes sure that the exception came from the planted fault; any other error would satisfy the
    // line above as well.
    EXPECT_TRUE(fault.fired());
  }
  // The half-finished edit is visible on the line: checkCell does not take its writes back when it
  // throws, so that is left to the caller.
  EXPECT_EQ(line.cell(QStringLiteral("cwhcode")), QStringLiteral("RTB"));
  // Brings back both the code cell that had been written and, unchanged, the storekeeper that the
  // failed step never got to replace.
  cells.undo();
  EXPECT_EQ(line.cell(QStringLiteral("cwhcode")), QStringLiteral("OLD"));
  EXPECT_EQ(line.cell(QStringLiteral("cwhpersoncode")), QStringLiteral("P0"));
}

}  // namespace
}  // namespace issuedesktest
