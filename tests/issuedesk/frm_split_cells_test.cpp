// The split list's cell rules on the demo account, one table of typed cells:
// the message of a refusal (the old value back), the canonical value and the
// companion cells of an accepted edit, the zero-out quirks and the date
// shift, the sign and rate rules and the remaining balance.

#include "frm_split_support.h"

namespace issuedesktest {
namespace {

// Types one value into the first row of a split list for each entry of a table, then checks the
// message, the edited cell and its neighbours. The fixture first puts its own items, warehouses,
// departments, classes, person and vendor into the account, since the table names them by their
// codes. The table test opens a fresh split per case and switches a shared stock option only when
// a case needs the other setting, so the order of the cases decides how often the account is
// written. A second test follows the remaining balance through a chain of edits, where each
// expected number builds on the steps before it.
class SplitCellsTest : public SplitFixture {
 protected:
  void SetUp() override {
    SplitFixture::SetUp();
    // A fatal failure inside the base SetUp ends only that function, so without this check the
    // inserts would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // Each insert travels with the delete that takes the same row out again. A new row needs both,
    // with the same code in each.
    struct Row {
      const char* insert;
      const char* undo;
    };
    // The flags make the cases work: SPT-Q has shelf life, batches and free item 1 but no
    // tracking, SPT-N has none of these, and SPT-T is tracked. SPT-1 and SPT-2 differ by the type
    // of their group, 1 fixed and 2 floating. SPT0 and SPT1 differ only in iSTConMode, and SPTP is
    // the proxy warehouse. SPE is a department that is not last level and SPI an in type, so both
    // exist and must still be refused. The vendor's full name and abbreviation differ, so a case
    // can tell which one was matched.
    const Row rows[] = {
        {"insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values (N'SPT-G1', N'fixed', 1)",
         "delete from ComputationGroup where cGroupCode = N'SPT-G1'"},
        {"insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values (N'SPT-G2', N'floating', 2)",
         "delete from ComputationGroup where cGroupCode = N'SPT-G2'"},
        {"insert into Inventory (cInvCode, cInvName, bInvQuality, bInvBatch, bTrack, bfree1, bfree10) "
         "values (N'SPT-Q', N'shelf life', 1, 1, 0, 1, 1)",
         "delete from Inventory where cInvCode = N'SPT-Q'"},
        {"insert into Inventory (cInvCode, cInvName, bInvQuality, bInvBatch, bTrack) values (N'SPT-N', N'plain', 0, 0, "
         "0)",
         "delete from Inventory where cInvCode = N'SPT-N'"},
        {"insert into Inventory (cInvCode, cInvName, bTrack) values (N'SPT-T', N'tracked', 1)",
         "delete from Inventory where cInvCode = N'SPT-T'"},
        {"insert into Inventory (cInvCode, cInvName, cGroupCode) values (N'SPT-1', N'fixed', N'SPT-G1')",
         "delete from Inventory where cInvCode = N'SPT-1'"},
        {"insert into Inventory (cInvCode, cInvName, cGroupCode) values (N'SPT-2', N'floating', N'SPT-G2')",
         "delete from Inventory where cInvCode = N'SPT-2'"},
        {"insert into Warehouse (cWhCode, cWhName, bProxyWh, iSTConMode) values (N'SPT0', N'Mode zero', 0, 0)",
         "delete from Warehouse where cWhCode = N'SPT0'"},
        {"insert into Warehouse (cWhCode, cWhName, bProxyWh, iSTConMode) values (N'SPT1', N'Mode one', 0, 1)",
         "delete from Warehouse where cWhCode = N'SPT1'"},
        {"insert into Warehouse (cWhCode, cWhName, bProxyWh, iSTConMode) values (N'SPTP', N'Proxy', 1, 1)",
         "delete from Warehouse where cWhCode = N'SPTP'"},
        {"insert into Department (cDepCode, cDepName, bDepEnd) values (N'SPD', N'SP Dept', 1)",
         "delete from Department where cDepCode = N'SPD'"},
        {"insert into Department (cDepCode, cDepName, bDepEnd) values (N'SPE', N'SP Parent', 0)",
         "delete from Department where cDepCode = N'SPE'"},
        {"insert into Rd_Style (cRdCode, cRdName, bRdFlag, bRdEnd) values (N'SPO', N'SP Out', 0, 1)",
         "delete from Rd_Style where cRdCode = N'SPO'"},
        {"insert into Rd_Style (cRdCode, cRdName, bRdFlag, bRdEnd) values (N'SPI', N'SP In', 1, 1)",
         "delete from Rd_Style where cRdCode = N'SPI'"},
        {"insert into Person (cPersonCode, cPersonName) values (N'SPK', N'SP Kim')",
         "delete from Person where cPersonCode = N'SPK'"},
        {"insert into Vendor (cVenCode, cVenName, cVenAbbName, iId) values (N'SPV', N'SP Vendor Full', N'SPAbb', 9101)",
         "delete from Vendor where cVenCode = N'SPV'"},
    };
    for (const Row& r : rows) change(QString::fromUtf8(r.insert), QString::fromUtf8(r.undo));
  }
  // Writes the option that the date rules read for a warehouse of mode zero. The undo writes false
  // whatever was set, so the fixture takes false to be the account's resting value.
  void allowZeroOut(bool on) {
    change(QStringLiteral("update accinformation set cValue = N'%1' where cSysID = N'ST' and cID = 289")
               .arg(on ? QStringLiteral("true") : QStringLiteral("false")),
           QStringLiteral("update accinformation set cValue = N'false' where cSysID = N'ST' and cID = 289"));
  }
};

// One edit and its expected outcome. A refused case is judged by its message and by the starting
// cells, an accepted one by the shown and after fields.
struct CellCase {
  const char* name;
  // In the table, modes 0 and 1 take their sign rule from the return box, while mode 2 accepts
  // positive numbers only, with a message of its own.
  int mode;
  // The return box: with it set, modes 0 and 1 want a negative quantity, so -5 passes and 0 is
  // refused.
  bool tl;
  // The stock option while the case runs. It matters to the date cases in SPT0: the same edit is
  // refused with false and shifts the other date with true.
  bool zeroOutAllowed;
  SplitCells cells;  // row 1 before the edit
  const char* column;
  // An empty string is an edit too: it clears the cell, which empties the department's code but is
  // refused for the vendor outside a proxy warehouse.
  const char* typed;
  const char* message;  // "" accepted
  // Read for accepted edits only. It holds the canonical text, which can differ from what was
  // typed: SPD typed as a department shows SP Dept.
  const char* shown;    // the edited cell afterwards
  // Left empty for refused cases, whose other cells are compared with the starting ones instead.
  SplitCells after;     // other cells afterwards
};

// Cases that share a column differ in one condition at a time, which shows which rule answers
// first. For the date shift, an imassdate of 30 turns an expiry of 2025-03-31 into a production
// date of 2025-03-01, and the other way round; an empty imassdate counts as 0 days, so both dates
// are equal. In SPT1 the date is accepted with the option off, but the other date stays at
// 2024-01-01. Keep cases with the same option value together, as each change of value costs an
// update of the account.
const CellCase kCases[] = {
    // Dates.
    {"date of an item without shelf life",
     0,
     false,
     true,
     {{"cinvcode", "SPT-N"}, {"cwhcode", "SPT0"}},
     "dvdate",
     "2025-03-31",
     "非保质期管理存货，不可修改！",
     "",
     {}},
    {"date without an item",
     0,
     false,
     true,
     {{"cwhcode", "SPT0"}},
     "dmadedate",
     "2025-03-01",
     "请先录入存货！",
     "",
     {}},
    {"date without a warehouse",
     0,
     false,
     true,
     {{"cinvcode", "SPT-Q"}},
     "dvdate",
     "2025-03-31",
     "请先录入出库仓库！",
     "",
     {}},
    {"date where zero-out is not allowed",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT0"}},
     "dvdate",
     "2025-03-31",
     "库存选项设置不允许零出库时，不可修改！",
     "",
     {}},
    {"expiry moves the production date back",
     0,
     false,
     true,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT0"}, {"imassdate", "30"}},
     "dvdate",
     "2025-03-31",
     "",
     "2025-03-31",
     {{"dmadedate", "2025-03-01"}}},
    {"production moves the expiry forward",
     0,
     false,
     true,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT0"}, {"imassdate", "30"}},
     "dmadedate",
     "2025-03-01",
     "",
     "2025-03-01",
     {{"dvdate", "2025-03-31"}}},
    {"no shelf life: the same date",
     0,
     false,
     true,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT0"}, {"imassdate", ""}},
     "dmadedate",
     "2025-03-01",
     "",
     "2025-03-01",
     {{"dvdate", "2025-03-01"}}},
    {"no date",
     0,
     false,
     true,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT0"}},
     "dvdate",
     "31st",
     "录入的日期不合法，请重新录入！",
     "",
     {}},
    {"mode-one warehouse: a date, the other stays",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT1"}, {"imassdate", "30"}, {"dmadedate", "2024-01-01"}},
     "dvdate",
     "2025-03-31",
     "",
     "2025-03-31",
     {{"dmadedate", "2024-01-01"}}},
    {"mode-one warehouse: no date refused",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT1"}},
     "dvdate",
     "soon",
     "录入的日期不合法，请重新录入！",
     "",
     {}},
    // Batch, inbound voucher, free items.
    {"batch of an item without batches",
     0,
     false,
     false,
     {{"cinvcode", "SPT-N"}, {"cwhcode", "SPT1"}},
     "cbatch",
     "B1",
     "非批次管理存货，不可以录入批号！",
     "",
     {}},
    {"batch without an item", 0, false, false, {{"cwhcode", "SPT1"}}, "cbatch", "B1", "请先录入存货！", "", {}},
    {"batch without a warehouse",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}},
     "cbatch",
     "B1",
     "请先录入出库仓库！",
     "",
     {}},
    {"batch in a mode-one warehouse: no stock check",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT1"}},
     "cbatch",
     "B1",
     "",
     "B1",
     {}},
    {"inbound voucher of an untracked item",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}},
     "cinvouchcode",
     "R1",
     "非出库跟踪入库管理存货，不可以录入对应入库单号！",
     "",
     {}},
    {"inbound voucher cleared on an untracked item",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cinvouchcode", "R0"}},
     "cinvouchcode",
     "",
     "非出库跟踪入库管理存货，不可以录入对应入库单号！",
     "R0",
     {}},
    {"inbound voucher of a tracked item", 0, false, false, {{"cinvcode", "SPT-T"}}, "cinvouchcode", "R1", "", "R1", {}},
    {"free item 1", 0, false, false, {{"cinvcode", "SPT-Q"}}, "cfree1", "red", "", "red", {}},
    {"free item 3 the item lacks",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}},
     "cfree3",
     "red",
     "该存货没有自由项3，不可以录入！",
     "",
     {}},
    {"free item 10",
     0,
     false,
     false,
     {{"cinvcode", "SPT-N"}},
     "cfree10",
     "red",
     "该存货没有自由项10，不可以录入！",
     "",
     {}},
    // Lookups.
    {"department by code", 0, false, false, {}, "cdepname", "SPD", "", "SP Dept", {{"cdepcode", "SPD"}}},
    {"department by name", 0, false, false, {}, "cdepname", "SP Dept", "", "SP Dept", {{"cdepcode", "SPD"}}},
    {"department not last level", 0, false, false, {}, "cdepname", "SPE", "录入的领料部门无效！", "", {}},
    {"department cleared",
     0,
     false,
     false,
     {{"cdepcode", "X"}, {"cdepname", "Y"}},
     "cdepname",
     "",
     "",
     "",
     {{"cdepcode", ""}}},
    {"receiving warehouse", 2, false, false, {}, "cwhname1", "SPTP", "", "Proxy", {{"cwhcode1", "SPTP"}}},
    {"receiving warehouse unknown", 2, false, false, {}, "cwhname1", "SPTX", "录入的转入仓库无效！", "", {}},
    {"issue warehouse by name, no storekeeper filled",
     0,
     false,
     false,
     {{"cwhpersoncode", "K0"}},
     "cwhname",
     "Mode one",
     "",
     "Mode one",
     {{"cwhcode", "SPT1"}, {"cwhpersoncode", "K0"}}},
    {"issue warehouse unknown", 0, false, false, {}, "cwhname", "SPTX", "录入的出库仓库无效！", "", {}},
    {"out type", 0, false, false, {}, "crdname", "SPO", "", "SP Out", {{"crdcode", "SPO"}}},
    {"an in type is no out type", 0, false, false, {}, "crdname", "SPI", "录入的出库类别无效！", "", {}},
    {"in type", 2, false, false, {}, "crdname1", "SP In", "", "SP In", {{"crdcode1", "SPI"}}},
    {"storekeeper by name", 0, false, false, {}, "cwhpersoncode", "SP Kim", "", "SPK", {{"cwhpersonname", "SP Kim"}}},
    {"storekeeper unknown", 0, false, false, {}, "cwhpersoncode", "nobody", "录入的库管员编码无效！", "", {}},
    // Vendor.
    {"vendor outside a proxy warehouse",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT0"}},
     "cvenname",
     "SPAbb",
     "非代管仓库，不可编辑！",
     "",
     {}},
    {"vendor cleared outside a proxy warehouse",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT0"}, {"cvenname", "V"}},
     "cvenname",
     "",
     "非代管仓库，不可编辑！",
     "V",
     {}},
    {"vendor by abbreviation",
     0,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPTP"}},
     "cvenname",
     "SPAbb",
     "",
     "SP Vendor Full",
     {{"cbvencode", "SPV"}}},
    {"vendor by full name",
     1,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPTP"}},
     "cvenname",
     "SP Vendor Full",
     "",
     "SP Vendor Full",
     {{"cbvencode", "SPV"}}},
    {"receiving proxy only: no full name",
     2,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT0"}, {"cwhcode1", "SPTP"}},
     "cvenname",
     "SP Vendor Full",
     "录入的供应商无效！",
     "",
     {}},
    {"receiving proxy only: by code",
     3,
     false,
     false,
     {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT0"}, {"cwhcode1", "SPTP"}},
     "cvenname",
     "SPV",
     "",
     "SP Vendor Full",
     {{"cbvencode", "SPV"}}},
    {"vendor of a tracked item",
     2,
     false,
     false,
     {{"cinvcode", "SPT-T"}, {"cwhcode", "SPTP"}},
     "cvenname",
     "SPAbb",
     "出库跟踪入库管理存货，不可编辑！",
     "",
     {}},
    // Quantities, pieces, rate and unit.
    {"pieces without a rate",
     0,
     false,
     false,
     {{"iinvexchrate", ""}, {"iquantity", "4"}},
     "inum",
     "abc",
     "无换算率存货，不可以修改！",
     "",
     {}},
    {"quantity not a number",
     0,
     false,
     false,
     {{"iinvexchrate", "2"}},
     "iquantity",
     "abc",
     "输入的值不合法，必须是数值！",
     "",
     {}},
    {"transfer quantity 0", 2, false, false, {}, "iquantity", "0", "只允许录入正数！", "", {}},
    {"return quantity 0", 0, true, false, {}, "iquantity", "0", "退料选中时，只可以录入负数！", "", {}},
    {"issue quantity 0", 0, false, false, {}, "iquantity", "0", "退料未选中时，只可以录入正数！", "", {}},
    {"return quantity -5 at rate 2",
     1,
     true,
     false,
     {{"iinvexchrate", "2"}},
     "iquantity",
     "-5",
     "",
     "-5",
     {{"inum", "-2.5"}}},
    {"quantity without a rate leaves the pieces",
     0,
     false,
     false,
     {{"iinvexchrate", ""}, {"inum", "3"}},
     "iquantity",
     "7",
     "",
     "7",
     {{"inum", "3"}}},
    {"pieces times the rate, unrounded",
     2,
     false,
     false,
     {{"iinvexchrate", "2.5"}},
     "inum",
     "4",
     "",
     "4",
     {{"iquantity", "10"}}},
    {"quantity over the rate, unrounded",
     0,
     false,
     false,
     {{"iinvexchrate", "3"}},
     "iquantity",
     "10",
     "",
     "10",
     {{"inum", "3.33333333333333"}}},
    {"rate of a fixed-rate item",
     0,
     false,
     false,
     {{"cinvcode", "SPT-1"}},
     "iinvexchrate",
     "3",
     "非浮动换算率存货不可修改！",
     "",
     {}},
    {"rate of an item without a group",
     0,
     false,
     false,
     {{"cinvcode", "SPT-N"}},
     "iinvexchrate",
     "3",
     "非浮动换算率存货不可修改！",
     "",
     {}},
    {"floating rate sets the pieces",
     0,
     false,
     false,
     {{"cinvcode", "SPT-2"}, {"iquantity", "10"}},
     "iinvexchrate",
     "4",
     "",
     "4",
     {{"inum", "2.5"}}},
    {"floating rate 0", 0, false, false, {{"cinvcode", "SPT-2"}}, "iinvexchrate", "0", "只允许录入正数！", "", {}},
    {"unit of a floating-rate item",
     0,
     false,
     false,
     {{"cinvcode", "SPT-2"}},
     "cinva_unit",
     "box",
     "非固定换算率存货不可修改！",
     "",
     {}},
    {"unit of a fixed-rate item", 0, false, false, {{"cinvcode", "SPT-1"}}, "cinva_unit", "box", "", "box", {}},
};

TEST_F(SplitCellsTest, EachRuleRefusesOrCompletesTheRow) {
  // Must match the value the account starts with, because the first update is sent only when a
  // case differs from it. With the present order the option is switched four times: on, off for
  // one case, on, and off for the rest.
  bool allowed = false;
  for (const CellCase& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.zeroOutAllowed != allowed) {
      allowZeroOut(c.zeroOutAllowed);
      allowed = c.zeroOutAllowed;
    }
    SplitCells cells = c.cells;
    // Added to the copy and not to the case, so the comparisons below, which walk the case's own
    // cells, do not look at this column.
    cells.emplace_back("cbatchproperty1", "P");
    openSplit(c.mode, cells, c.tl);
    // Counted after opening, so that only messages raised by the edit itself are judged.
    const qsizetype before = messages().size();
    type(1, c.column, QString::fromUtf8(c.typed));
    if (*c.message) {
      // Exactly one message is allowed, so a rule that refuses twice fails here. The assertion is
      // fatal and ends the whole test, which means that the remaining cases are not run.
      ASSERT_EQ(messages().size(), before + 1);
      EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
    } else {
      // The last message is printed on failure, as it names the rule that refused an edit meant to
      // pass.
      EXPECT_EQ(messages().size(), before) << lastMessage().toStdString();
    }
    // Stays empty when the case does not list the edited column. For the vendor cleared outside a
    // proxy warehouse it becomes V, the value that has to return.
    QString old;
    for (const auto& [name, value] : c.cells)
      if (QLatin1String(name) == QLatin1String(c.column)) old = QString::fromUtf8(value);
    // Read back from the list after the edit, so it is the text the rules left there and not the
    // text typed.
    const QString shown = cell(1, c.column);
    const QString expected = *c.message ? old : QString::fromUtf8(c.shown);
    // Numbers are compared by value, so 4 and 4.00 count as equal. Anything else, such as a name
    // or a code, must match as text.
    if (values::isNumeric(expected) && values::isNumeric(shown))
      EXPECT_DOUBLE_EQ(values::val(shown), values::val(expected));
    else
      EXPECT_EQ(shown, expected);
    for (const auto& [name, value] : c.after) {
      const QString text = cell(1, name);
      // The tolerance serves quotients: 10 over 3 is listed as 3.33333333333333, about 3e-15 away
      // from the full double. A result rounded to 3.33 would be off by 0.0033 and fail, so the
      // case still proves that nothing is rounded.
      if (values::isNumeric(QString::fromUtf8(value)) && values::isNumeric(text))
        EXPECT_NEAR(values::toNumber(text).value_or(0), values::val(QString::fromUtf8(value)), 1e-9) << name;
      else
        EXPECT_EQ(text, QString::fromUtf8(value)) << name;
    }
    // A refused edit leaves the other cells as they were.
    if (*c.message) {
      for (const auto& [name, value] : c.cells) {
        // The edited column has been checked against its old value above. The rest are compared as
        // plain text, so even a change of number format by a refused edit would show.
        if (QLatin1String(name) != QLatin1String(c.column)) {
          EXPECT_EQ(cell(1, name), QString::fromUtf8(value)) << name;
        }
      }
    }
  }
}

// The steps depend on each other: the list is changed at times without the rules, so that a stale
// balance and a recomputed one give different numbers. Refusals are not all alike here: a refused
// quantity leaves the balance alone, a refused rate does not.
TEST_F(SplitCellsTest, TheBalanceFollowsEveryAcceptedEditButNotARefusalOrAClearedBatch) {
  openSplit(0,
            {{"cinvcode", "SPT-Q"}, {"cwhcode", "SPT1"}, {"iquantity", "100"}, {"inum", "50"}, {"iinvexchrate", "2"}});
  // Before the first edit the balance is null and not 0 or 100; adding a row at this point would
  // find no remainder to hand out.
  EXPECT_TRUE(split_->remainingQuantity().isNull());
  type(1, "iquantity", QStringLiteral("60"));
  EXPECT_EQ(remaining(), 40);
  // The pieces follow through the rate: 60 over 2 makes 30 pieces in the row, and 50 less 30
  // leaves 20.
  EXPECT_EQ(split_->remainingNumber(), 20);
  press("tlbAdd");
  type(2, "iquantity", QStringLiteral("30"));
  // Both rows count: 100 less 60 less 30.
  EXPECT_EQ(remaining(), 10);
  type(2, "iquantity", QStringLiteral("-1"));  // refused: nothing recomputed
  // Had the refused -1 been counted, the balance would be 41.
  EXPECT_EQ(remaining(), 10);
  // The rows now add up to 100, so the true balance is 0 while the stored one still says 10. The
  // next two edits show which of them brings it up to date.
  setCell(2, "iquantity", QStringLiteral("40"));  // behind the rules' back
  type(2, "cbatch", QString());                   // cleared batch: no recomputation
  EXPECT_EQ(remaining(), 10);
  type(2, "cbatchproperty1", QStringLiteral("X"));  // a column no rule names
  // The edit of an unrelated column recomputes from all rows, 100 less 60 less 40, and so picks up
  // the quantity set without the rules.
  EXPECT_EQ(remaining(), 0);
  // A refused rate edit has recomputed the balance already.
  setCell(2, "iquantity", QStringLiteral("50"));
  // SPT-Q belongs to no group, so its rate is not a floating one and the edit is refused.
  type(2, "iinvexchrate", QStringLiteral("3"));
  EXPECT_EQ(lastMessage(), QStringLiteral("非浮动换算率存货不可修改！"));
  // 100 less 60 less 50. The balance may go below zero, and it moved from 0 although the edit was
  // refused.
  EXPECT_EQ(remaining(), -10);
}

}  // namespace
}  // namespace issuedesktest
