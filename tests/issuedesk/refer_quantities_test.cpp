// Issue quantities of the component lines: the recomputation of both order
// kinds over a table of cases, its error path, the pending quantities against
// the result list, kit counts, the copy into the body list and the key lists.

#include "issuedesk/core/refer_quantities.h"

#include "refer_lists_support.h"
#include "support.h"

#include "platform/com/dictionary.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace issuedesktest {
namespace {

using issuedesk::GroupTypeCache;
using issuedesk::ItemRule;
using issuedesk::QuantityContext;
using listdoc::ListDoc;

// Appended to each component table by linesOf. Rows get a starting value only in qty_cksl and
// js_sub; the other four columns exist but are null, so a test can tell a column that was written
// from one that was left alone.
const QStringList kQuantityColumns = {QStringLiteral("qty_xy"),   QStringLiteral("qty_xyjs"),
                                      QStringLiteral("qty_cksl"), QStringLiteral("qty_ckjs"),
                                      QStringLiteral("qty_sub"),  QStringLiteral("js_sub")};

// One component line and its head row, in the columns of one order kind.
struct Line {
  QString orderQty = QStringLiteral("100");
  // Goes into the head row's iqty column, not into the component line; a negative count describes
  // a return.
  QString kits = QStringLiteral("10");
  QString requirement = QStringLiteral("250");
  // Stored in a different column per order kind and read with opposite meaning: True follows the
  // kits on a production line but marks a fixed quantity on an outsourcing line.
  QString flag;  // usage flag as stored; empty: null
  QString outstanding = QStringLiteral("40");
  QString issued = QStringLiteral("25");
  QString replenished;  // empty: null
  // Pieces are the issue quantity divided by this rate; 0 means there is no conversion, so pieces
  // stay 0.00.
  QString rate = QStringLiteral("0");
};

// One row of the table: the inputs of a run over a single line and the two texts expected
// afterwards. Entries are initialised by position, so a new field in the middle shifts the meaning
// of the values after it in all entries.
struct Case {
  const char* name;
  // 0 and 2 run the production recomputation, 1 and 3 the outsourcing one. 2 and 3 are the
  // transfer modes, where tl and bl have no effect.
  int mode;
  Line line;
  // ylll takes the outstanding quantity even for a kit line. tl turns the line into a return of
  // the issued quantity, and bl together with tl returns the replenished quantity instead.
  bool ylll = false, bl = false, tl = false;
  // Left null, the header does not override anything. A quantity beats pieces when both are given.
  QString headerQty, headerPieces;
  // Switches of the account. A rule takes effect only when its switch here and the matching value
  // of the item below are both set.
  bool batchOn = false, roundUpOn = false;
  // Batch size of the item; 0 means that it has none, so the quantity stays as computed.
  double drawBatch = 0;
  bool itemRoundUp = false;
  // Pieces are computed for kinds 1 and 2 when the rate is not 0. Kind 0 gets none, except where
  // the order quantity is 0 and the header supplies the quantity.
  int kind = 0;
  // Compared as text, so the format counts as well: zero has to read 0.00 while 25 has no
  // decimals.
  const char* issue;   // qty_cksl = qty_sub = qty_xy
  const char* pieces;  // qty_ckjs = js_sub = qty_xyjs
};

// Builds the head list in the column names of the given mode. The caller picks the keys, because
// linesOf links line n to head "H<n>" and a key left out here makes a line without a head.
ListDoc headsOf(int mode, const std::vector<std::pair<QString, Line>>& lines) {
  const issuedesk::OrderColumns& c = issuedesk::orderColumnsOf(mode);
  std::vector<Row> rows;
  for (const auto& [key, line] : lines)
    rows.push_back({{c.headKey, key}, {c.orderQty, line.orderQty}, {QStringLiteral("iqty"), line.kits}});
  return listOf({c.headKey, c.orderQty, QStringLiteral("iqty")}, rows);
}

// Component rows: key "L<n>" under head "H<n>", item "Item<n>", checked
// unless `unchecked` holds its index.
ListDoc linesOf(int mode, const std::vector<Line>& lines, const std::vector<int>& unchecked = {}) {
  // Column names come from the same table as in headsOf, so the head key of a line and that of its
  // head agree in each mode.
  const issuedesk::OrderColumns& c = issuedesk::orderColumnsOf(mode);
  std::vector<Row> rows;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    // The index is compared as int because `unchecked` holds ints; an empty list leaves all rows
    // checked.
    const bool checked = std::find(unchecked.begin(), unchecked.end(), static_cast<int>(i)) == unchecked.end();
    Row r = {{QStringLiteral("selcol"), checked ? QStringLiteral("Y") : QString()},
             {c.bodyKey, QStringLiteral("L%1").arg(i)},
             {c.headKey, QStringLiteral("H%1").arg(i)},
             {c.invKey, QStringLiteral("Item%1").arg(i)},
             {c.requirement, l.requirement},
             {c.outstanding, l.outstanding},
             {c.issued, l.issued},
             {c.rate, l.rate},
             {QStringLiteral("qty_cksl"), QStringLiteral("99")},
             {QStringLiteral("js_sub"), QStringLiteral("99")}};
    // An empty flag is left out of the row instead of being written as an empty text, which makes
    // the cell null. The case with a null outsourcing flag depends on this.
    if (!l.flag.isEmpty()) r.push_back({c.usageFlag, l.flag});
    // Same rule as for the flag: a return with bl and a null here has to come out as 0.00.
    if (!l.replenished.isEmpty()) r.push_back({c.replenished, l.replenished});
    rows.push_back(r);
  }
  // The columns are declared even if no row fills them, so that an unset cell reads as null and
  // the recomputation finds the columns it writes.
  QStringList columns = {QStringLiteral("selcol"),
                         c.bodyKey,
                         c.headKey,
                         c.invKey,
                         c.requirement,
                         c.outstanding,
                         c.issued,
                         c.rate,
                         c.usageFlag,
                         c.replenished};
  columns << kQuantityColumns;
  return listOf(columns, rows);
}

// Sets the flag and leaves the other defaults. The outsourcing cases use it too, since linesOf
// stores the flag in the column that belongs to the mode.
Line production(const QString& fvflag) {
  Line l;
  l.flag = fvflag;
  return l;
}

// Batches round up to the next multiple: 25 / 10 = 2.5 becomes 3 batches, so 30. For a return the
// same step goes towards zero: -25 / 10 = -2.5 becomes -2 batches, so -20. Entries that need more
// than the flag build their line in a lambda that is called on the spot.
const Case kCases[] = {
    // Production lines (fvflag True follows the kit count): 250 x 10 / 100.
    {"follows kits", 0, production("True"), false, false, false, {}, {}, false, false, 0, false, 0, "25", "0.00"},
    {"batch 10", 0, production("True"), false, false, false, {}, {}, true, false, 10, false, 0, "30", "0.00"},
    {"batch 10 and round-up, 24.5",
     0,
     [] {
       // 245 x 10 / 100 = 24.5. With both rules in force the result is still a whole number of
       // batches, 30, and not the rounded-up 25.
       Line l = production("True");
       l.requirement = "245";
       return l;
     }(),
     false,
     false,
     false,
     {},
     {},
     true,
     true,
     10,
     true,
     0,
     "30",
     "0.00"},
    {"round-up only, 24.2",
     0,
     [] {
       // 242 x 10 / 100 = 24.2, which lies below the half, so 25 shows that the rule rounds up and
       // not to the nearest number.
       Line l = production("True");
       l.requirement = "242";
       return l;
     }(),
     false,
     false,
     false,
     {},
     {},
     false,
     true,
     0,
     true,
     0,
     "25",
     "0.00"},
    // 2.1 / 0.3 is 7.000000000000001 in binary: still whole batches.
    {"batch 0.3, 2.1 is whole batches",
     0,
     [] {
       // 21 x 10 / 100 = 2.1. A plain ceiling of the quotient would count 8 batches and issue 2.4,
       // so the batch rule needs a tolerance.
       Line l = production("True");
       l.requirement = "21";
       return l;
     }(),
     false,
     false,
     false,
     {},
     {},
     true,
     false,
     0.3,
     false,
     0,
     "2.1",
     "0.00"},
    {"batch switched off for the account",
     0,
     production("True"),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     10,
     true,
     0,
     "25",
     "0.00"},
    {"batch in force, item without one",
     0,
     production("True"),
     false,
     false,
     false,
     {},
     {},
     true,
     true,
     0,
     false,
     0,
     "25",
     "0.00"},
    {"fixed line: outstanding",
     0,
     production("False"),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "40",
     "0.00"},
    {"ylll: outstanding whatever the kits",
     0,
     production("True"),
     true,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "40",
     "0.00"},
    // Returns ("tl", read in mode 0 only).
    {"return: -issued", 0, production("False"), false, false, true, {}, {}, false, false, 0, false, 0, "-25", "0.00"},
    {"return -25 with batch 10",
     0,
     production("False"),
     false,
     false,
     true,
     {},
     {},
     true,
     false,
     10,
     false,
     0,
     "-20",
     "0.00"},
    {"return -0.3 rounded up stays",
     0,
     [] {
       // A ceiling of -0.3 would be zero and the return would vanish; the quantity has to stay as
       // it is.
       Line l = production("False");
       l.issued = "0.3";
       return l;
     }(),
     false,
     false,
     true,
     {},
     {},
     false,
     true,
     0,
     true,
     0,
     "-0.3",
     "0.00"},
    {"return with bl: -replenished",
     0,
     [] {
       // The issued quantity is still 25 here, so -7 proves that bl switches the source of the
       // return.
       Line l = production("False");
       l.replenished = "7";
       return l;
     }(),
     false,
     true,
     true,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "-7",
     "0.00"},
    {"return with bl, nothing replenished",
     0,
     production("False"),
     false,
     true,
     true,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "0.00",
     "0.00"},
    {"return of a kit line: negative kits",
     0,
     [] {
       // 250 x -5 / 100 = -12.5. A kit line takes its sign from the kit count even with tl set;
       // negating the result once more would turn the return into an issue.
       Line l = production("True");
       l.kits = "-5";
       return l;
     }(),
     false,
     false,
     true,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "-12.5",
     "0.00"},
    {"transfer ignores tl and bl",
     2,
     production("False"),
     false,
     true,
     true,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "40",
     "0.00"},
    // Header overrides: no batch or round-up rule applies.
    {"header Qty_xy", 0, production("True"), false, false, false, "5", {}, true, true, 10, true, 0, "5", "0.00"},
    {"header Qty_xyjs x rate",
     0,
     [] {
       // The header gives pieces, so the quantity is derived from them: 2 x 12 = 24. The 25 from
       // the kits is not used.
       Line l = production("True");
       l.rate = "12";
       return l;
     }(),
     false,
     false,
     false,
     {},
     "2",
     false,
     false,
     0,
     false,
     1,
     "24",
     "2"},
    {"header Qty_xy wins over Qty_xyjs", 0,
     [] {
       // The header's 2 pieces are dropped altogether: the quantity 6 is taken and the pieces
       // follow from it, 6 / 12 = 0.5.
       Line l = production("True");
       l.rate = "12";
       return l;
     }(),
     false, false, false, "6", "2", false, false, 0, false, 1, "6", "0.5"},
    // Pieces by item kind.
    {"kind 0: no pieces",
     0,
     [] {
       // 300 x 10 / 100 = 30. The rate of 12 would allow 2.5 pieces, so the 0.00 comes from the
       // item kind alone.
       Line l = production("True");
       l.requirement = "300";
       l.rate = "12";
       return l;
     }(),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "30",
     "0.00"},
    {"kind 1 rate 12: pieces",
     0,
     [] {
       // Same line as before with kind 1: 30 / 12 = 2.5 pieces.
       Line l = production("True");
       l.requirement = "300";
       l.rate = "12";
       return l;
     }(),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     1,
     "30",
     "2.5"},
    {"kind 2 rate 0: no pieces",
     0,
     [] {
       // The rate keeps its default of 0. The kind asks for pieces, but there is nothing to divide
       // by, so the result is 0.00 and not an error or infinity.
       Line l = production("True");
       l.requirement = "300";
       return l;
     }(),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     2,
     "30",
     "0.00"},
    // Nothing required: the header alone decides.
    {"order quantity 0",
     0,
     [] {
       // The order quantity is the divisor of the kit formula, so 0 has to be caught before the
       // division. Without a header value both results are 0.00.
       Line l = production("True");
       l.orderQty = "0";
       return l;
     }(),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "0.00",
     "0.00"},
    {"order quantity 0 with header",
     0,
     [] {
       // The header's 3 is taken and converted by the rate, 3 / 4 = 0.75. Pieces appear although
       // the kind is 0, unlike on a line with an order quantity.
       Line l = production("True");
       l.orderQty = "0";
       l.rate = "4";
       return l;
     }(),
     false,
     false,
     false,
     "3",
     {},
     false,
     false,
     0,
     false,
     0,
     "3",
     "0.75"},
    {"no kits",
     0,
     [] {
       // Here the divisor is fine and the numerator is zero; the 40 outstanding must not step in
       // for the missing kits.
       Line l = production("True");
       l.kits = "0";
       return l;
     }(),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "0.00",
     "0.00"},
    // Outsourcing lines: bfvqty True is a fixed line. 250 x 10 / 100.
    {"outsourcing fixed: outstanding",
     1,
     production("True"),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "40",
     "0.00"},
    {"outsourcing by kits",
     1,
     production("False"),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "25",
     "0.00"},
    {"outsourcing null flag: by kits",
     3,
     production(QString()),
     false,
     false,
     false,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "25",
     "0.00"},
    {"outsourcing ylll", 1, production("False"), true, false, false, {}, {}, false, false, 0, false, 0, "40", "0.00"},
    {"outsourcing return: -isendqty",
     1,
     production("True"),
     false,
     false,
     true,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "-25",
     "0.00"},
    {"outsourcing return with bl",
     1,
     [] {
       // The flag marks a fixed line, yet the return takes precedence: -3 from the replenished
       // quantity, neither 40 outstanding nor -25 issued.
       Line l = production("True");
       l.replenished = "3";
       return l;
     }(),
     false,
     true,
     true,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "-3",
     "0.00"},
    {"outsourcing transfer ignores tl",
     3,
     production("True"),
     false,
     false,
     true,
     {},
     {},
     false,
     false,
     0,
     false,
     0,
     "40",
     "0.00"},
    {"outsourcing batch 10",
     1,
     production("False"),
     false,
     false,
     false,
     {},
     {},
     true,
     false,
     10,
     false,
     0,
     "30",
     "0.00"},
};

// Runs each entry on a fresh head, line, kind cache and context, so no entry depends on another.
// SCOPED_TRACE puts the entry's name into a failure message.
TEST(RefreshQuantitiesTest, CaseTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ui::ScriptedUi script;
    ui::ScopedServices use(script);
    const ListDoc heads = headsOf(c.mode, {{QStringLiteral("H0"), c.line}});
    ListDoc body = linesOf(c.mode, {c.line});
    GroupTypeCache kinds;
    // Set in upper case on purpose: the line carries "Item0", so the kind is found only if case is
    // ignored on both sides.
    kinds.set(QStringLiteral("ITEM0"), c.kind);  // the cache is keyed by the code in lower case
    QuantityContext context;
    context.mode = c.mode;
    context.ylll = c.ylll;
    context.bl = c.bl;
    context.tl = c.tl;
    context.headerQty = c.headerQty;
    context.headerPieces = c.headerPieces;
    // Positional: batch first, then round-up.
    context.options = {c.batchOn, c.roundUpOn};
    context.itemRules = [&](const QString& code) -> std::optional<ItemRule> {
      // The rule lookup gets the code as the line spells it, without the change of case that the
      // kind cache applies.
      EXPECT_EQ(code, QStringLiteral("Item0"));
      return ItemRule{c.drawBatch, c.itemRoundUp};
    };
    context.groupTypes = &kinds;
    // Hides the function of the same name inside the loop; the lines of the table are already
    // built by then.
    const bool production = c.mode == 0 || c.mode == 2;
    EXPECT_TRUE(production ? issuedesk::RefreshSczj(context, heads, body)
                           : issuedesk::RefreshWwzj(context, heads, body));
    // A successful run shows no message box.
    EXPECT_TRUE(script.calls().empty());
    const QString issue = QString::fromUtf8(c.issue), pieces = QString::fromUtf8(c.pieces);
    // The body has one row, so each column is a list of one text. The 99 that linesOf puts into
    // qty_cksl and js_sub would show up here if the run skipped a column.
    EXPECT_EQ(columnOf(body, QStringLiteral("qty_cksl")), QStringList{issue});
    EXPECT_EQ(columnOf(body, QStringLiteral("qty_sub")), QStringList{issue});
    EXPECT_EQ(columnOf(body, QStringLiteral("qty_xy")), QStringList{issue});
    EXPECT_EQ(columnOf(body, QStringLiteral("qty_ckjs")), QStringList{pieces});
    EXPECT_EQ(columnOf(body, QStringLiteral("js_sub")), QStringList{pieces});
    EXPECT_EQ(columnOf(body, QStringLiteral("qty_xyjs")), QStringList{pieces});
  }
}

// Checked rows only, in place; a row without its head keeps its values; an
// order quantity of 0 does not stop the rows after it.
TEST(RefreshQuantitiesTest, OnlyCheckedRowsWithAHeadAndTheRunGoesOnPastOrderQuantityZero) {
  // Five lines against three heads: two normal rows, one with an order quantity of 0 between them,
  // one whose head is missing and one unchecked.
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  Line zero = production("True");
  zero.orderQty = QStringLiteral("0");
  const Line normal = production("True");
  const ListDoc heads =
      headsOf(0, {{QStringLiteral("H0"), normal}, {QStringLiteral("H1"), zero}, {QStringLiteral("H2"), normal}});
  // H3 is missing from the heads; row 4 is not checked.
  ListDoc body = linesOf(0, {normal, zero, normal, normal, normal}, {4});
  // A default context has mode 0, no rule lookup and no kind cache. That is enough while no option
  // is on; pieces then come out as 0.00.
  QuantityContext context;
  // A line without its head is passed over silently: the run still returns true and shows no
  // message.
  EXPECT_TRUE(issuedesk::RefreshSczj(context, heads, body));
  EXPECT_TRUE(script.calls().empty());
  EXPECT_EQ(columnOf(body, QStringLiteral("qty_cksl")), (QStringList{"25", "0.00", "25", "99", "99"}));
  // The skipped rows had no qty_sub to begin with, so null here means that nothing was written,
  // not even a zero.
  EXPECT_EQ(columnOf(body, QStringLiteral("qty_sub")), (QStringList{"25", "0.00", "25", "<null>", "<null>"}));
  EXPECT_EQ(columnOf(body, QStringLiteral("js_sub")), (QStringList{"0.00", "0.00", "0.00", "99", "99"}));
}

// An error ends the run with its description; the failing row is not half
// written and the rows after it keep their old quantities.
TEST(RefreshQuantitiesTest, ErrorStopsTheRunWithoutAHalfWrittenRow) {
  // The rate is read for pieces, so a bad one shows up only while the second row is being worked
  // out. This makes the case fit to catch a row whose quantity was stored before its pieces
  // failed.
  const Line normal = production("True");
  Line broken = normal;
  broken.rate = QStringLiteral("twelve");
  const ListDoc heads =
      headsOf(0, {{QStringLiteral("H0"), normal}, {QStringLiteral("H1"), broken}, {QStringLiteral("H2"), normal}});
  ListDoc body = linesOf(0, {normal, broken, normal});
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  // Queues the reply to the one message box the run is expected to raise; the check for unused
  // answers at the end makes sure that it was consumed.
  script.answerMsgBox(ui::Ok, QStringLiteral("twelve"));
  EXPECT_FALSE(issuedesk::RefreshSczj(QuantityContext{}, heads, body));
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].style, 0);
  EXPECT_EQ(script.calls()[0].title, QStringLiteral("库存管理"));
  // Row 0 was finished before the error and keeps its 25: the run stops but does not undo earlier
  // rows.
  EXPECT_EQ(columnOf(body, QStringLiteral("qty_cksl")), (QStringList{"25", "99", "99"}));
  EXPECT_EQ(columnOf(body, QStringLiteral("qty_xy")), (QStringList{"25", "<null>", "<null>"}));

  // A header value that is not a number stops the run before any row.
  ListDoc again = linesOf(0, {normal});
  QuantityContext context;
  // Starts with a digit on purpose: the text has to be refused as a whole and not read as 5.
  context.headerQty = QStringLiteral("5x");
  script.answerMsgBox(ui::Ok, QStringLiteral("Qty_xy"));
  EXPECT_FALSE(issuedesk::RefreshSczj(context, heads, again));
  // The line itself is valid and would give 25, so the old 99 shows that the header is checked
  // first.
  EXPECT_EQ(columnOf(again, QStringLiteral("qty_cksl")), QStringList{"99"});
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
  EXPECT_TRUE(script.faults().isEmpty());
}

// Items are looked up only while an option is in force, once per item and run.
TEST(RefreshQuantitiesTest, ItemRulesAreLookedUpOncePerItemAndOnlyWhenAnOptionIsOn) {
  // Two lines under different heads share one item code, so a second question for the same code
  // would be visible in `asked`.
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  const Line normal = production("True");
  const ListDoc heads = headsOf(0, {{QStringLiteral("H0"), normal}, {QStringLiteral("H1"), normal}});
  ListDoc body = linesOf(0, {normal, normal});
  // Both lines of one item.
  for (const xml::Node& row : body.rows()) body.setValue(row, QStringLiteral("invcode"), QStringLiteral("Same"));
  // Collects the codes in the order of the calls; the lambda holds it by reference, so it must
  // outlive the runs.
  QStringList asked;
  QuantityContext context;
  context.itemRules = [&](const QString& code) -> std::optional<ItemRule> {
    asked << code;
    return std::nullopt;  // an unknown item has no rule
  };
  EXPECT_TRUE(issuedesk::RefreshSczj(context, heads, body));
  EXPECT_TRUE(asked.isEmpty());
  // Same context and body as before, only the switch differs. The missing rule has to be
  // remembered like a found one, or the second row would ask again; without a rule the quantity
  // stays 25, not a multiple of some batch.
  context.options.batch = true;
  EXPECT_TRUE(issuedesk::RefreshSczj(context, heads, body));
  EXPECT_EQ(asked, QStringList{"Same"});
  EXPECT_EQ(columnOf(body, QStringLiteral("qty_cksl")), (QStringList{"25", "25"}));
}

// The lookup sees the spelling of the first request, "P1" and "unknown"; later spellings are
// answered from the cache. An unknown code is stored as kind 0, which is why contains() is true
// for it and the lookup is not repeated.
TEST(GroupTypeCacheTest, LooksUpOnDemandOncePerCodeInAnyCase) {
  QStringList asked;
  GroupTypeCache cache([&](const QString& code) -> std::optional<int> {
    asked << code;
    if (code.compare(QStringLiteral("p1"), Qt::CaseInsensitive) == 0) return 1;
    return std::nullopt;
  });
  EXPECT_EQ(cache.kind(QStringLiteral("P1")), 1);
  EXPECT_EQ(cache.kind(QStringLiteral("p1")), 1);
  EXPECT_EQ(cache.kind(QStringLiteral("unknown")), 0);
  EXPECT_EQ(cache.kind(QStringLiteral("UNKNOWN")), 0);
  EXPECT_EQ(asked, (QStringList{"P1", "unknown"}));
  EXPECT_TRUE(cache.contains(QStringLiteral("Unknown")));
  // Without a lookup function an unset code is simply kind 0.
  GroupTypeCache none;
  EXPECT_EQ(none.kind(QStringLiteral("P1")), 0);
}

// The account lookups bind their values: a code with a quote is just an
// unknown item.
TEST(AccountLookupTest, OptionsItemRulesAndKindsComeFromTheAccount) {
  db::Connection conn;
  conn.Open(demoConnectionText());
  db::Recordset rs;
  // Takes a real item from the database, so the test does not depend on a particular code.
  rs.Open(QStringLiteral("select cInvCode, igrouptype from Inventory where igrouptype = 1 order by cInvCode"), conn);
  ASSERT_FALSE(rs.Eof()) << "the demo account has items with pieces";
  const QString code = rs.Fields(QStringLiteral("cInvCode")).Value().toString();
  rs.Close();

  // The settings below are changed only inside this transaction and read back over the same
  // connection, which sees its own uncommitted updates. The rollback restores the account.
  conn.BeginTrans();
  // The four settings form opposite pairs: batch on and round-up off for issues, the reverse for
  // transfers. Reading the wrong pair or swapping the two names therefore fails. The mixed
  // spelling of True and true checks that case does not matter.
  conn.Execute(QStringLiteral(
      "update accinformation set cValue = N'True' where cSysID = N'ST' and cName = N'bBatchMaterialOut'"));
  conn.Execute(QStringLiteral(
      "update accinformation set cValue = N'false' where cSysID = N'ST' and cName = N'bCutMaterialOut'"));
  conn.Execute(QStringLiteral(
      "update accinformation set cValue = N'false' where cSysID = N'ST' and cName = N'bBatchTransVouch'"));
  conn.Execute(
      QStringLiteral("update accinformation set cValue = N'true' where cSysID = N'ST' and cName = N'bCutTransVouch'"));
  conn.Execute(QStringLiteral("update Inventory set iDrawBatch = 12.5, bKCCutMantissa = 1 where cInvCode = N'") + code +
               QLatin1Char('\''));
  const issuedesk::QuantityOptions issue = issuedesk::ReadQuantityOptions(conn, 1);
  EXPECT_TRUE(issue.batch);
  EXPECT_FALSE(issue.roundUp);
  // Mode 2 is a transfer and has to use the bBatchTransVouch and bCutTransVouch settings; mode 1
  // above uses the material-issue pair.
  const issuedesk::QuantityOptions transfer = issuedesk::ReadQuantityOptions(conn, 2);
  EXPECT_FALSE(transfer.batch);
  EXPECT_TRUE(transfer.roundUp);

  const issuedesk::ItemRuleLookup rules = issuedesk::InventoryRuleLookup(conn);
  const std::optional<ItemRule> rule = rules(code);
  ASSERT_TRUE(rule.has_value());
  EXPECT_DOUBLE_EQ(rule->drawBatch, 12.5);
  EXPECT_TRUE(rule->roundUp);
  // If the text were pasted into the statement, the condition would hold for other items and a
  // rule would come back.
  EXPECT_FALSE(rules(code + QStringLiteral("' or '1'='1")).has_value());
  conn.RollbackTrans();

  // Runs after the rollback, which is fine because igrouptype was not among the updated columns.
  GroupTypeCache kinds(issuedesk::GroupTypeLookup(conn));
  EXPECT_EQ(kinds.kind(code.toLower()), 1);
  // Pasted into the statement, this text would match the items of kind 1 and yield 1; bound as a
  // value it matches none.
  EXPECT_EQ(kinds.kind(QStringLiteral("x' or igrouptype = 1 or 'a'='a")), 0);
}

// Fixture for the functions that work on the grids. `use` is declared after `script` and is
// therefore destroyed first, so the scripted services do not go away while still in use.
class BodyListTest : public ::testing::Test {
 protected:
  // Body rows L1..L3 (L3 unchecked) with issue 25 / 8 / 6; results as given.
  void loadLists(int mode, const std::vector<Row>& results) {
    // The key column depends on the mode, so the same rows serve both order kinds.
    const QString key = issuedesk::referKeysOf(mode).bodyKey;
    // qty_sub 1 and js_sub 2 are markers that match none of the computed values; if they are still
    // there afterwards, the cell was not touched.
    grids.load(*grids.lists.body,
               listOf({"selcol", key, "qty_cksl", "qty_sub", "js_sub"},
                      {{{"selcol", "Y"}, {key, "L1"}, {"qty_cksl", "25"}, {"qty_sub", "1"}, {"js_sub", "2"}},
                       {{"selcol", "Y"}, {key, "L2"}, {"qty_cksl", "8"}, {"qty_sub", "1"}, {"js_sub", "2"}},
                       {{"selcol", ""}, {key, "L3"}, {"qty_cksl", "6"}, {"qty_sub", "1"}, {"js_sub", "2"}}}));
    grids.load(*grids.lists.result, listOf({"selcol", key, "iquantity"}, results));
  }

  ReferGrids grids;
  ui::ScriptedUi script;
  ui::ScopedServices use{script};
};

// Result lines are summed per key before they are subtracted: L1 has 10 + 5, so 25 - 15 = 10
// remain, and L3 has 6 - 6 = 0. L9 has no body row and is ignored.
TEST_F(BodyListTest, PendingQuantityIsTheIssueLessTheResultLines) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const QString key = issuedesk::referKeysOf(mode).bodyKey;
    loadLists(mode, {{{key, "L1"}, {"iquantity", "10"}},
                     {{key, "L1"}, {"iquantity", "5"}},
                     {{key, "L3"}, {"iquantity", "6"}},
                     {{key, "L9"}, {"iquantity", "1"}}});
    // Compared after the call: the totals are refreshed once per update and not once per row.
    const int before = grids.sumRefreshes;
    issuedesk::setdataBodyUpdate(grids.lists, mode);
    // L2 has no result line and keeps its value; unchecked L3 is covered.
    EXPECT_EQ(gridColumn(*grids.lists.body, "qty_sub"), (QStringList{"10", "1", "0.00"}));
    EXPECT_EQ(gridColumn(*grids.lists.body, "js_sub"), (QStringList{"2", "2", "2"}));
    EXPECT_EQ(grids.sumRefreshes, before + 1);
  }
}

// With an empty result list the rule changes: checked rows take qty_cksl as pending, while the
// unchecked L3 keeps its marker 1. As soon as one result line exists, rows without one are left
// alone instead.
TEST_F(BodyListTest, WithoutResultLinesCheckedRowsTakeTheirIssueQuantity) {
  loadLists(0, {});
  issuedesk::setdataBodyUpdate(grids.lists, 0);
  EXPECT_EQ(gridColumn(*grids.lists.body, "qty_sub"), (QStringList{"25", "8", "1"}));
  EXPECT_EQ(gridColumn(*grids.lists.body, "js_sub"), (QStringList{"2", "2", "2"}));
  // The grid's own document holds the values: what it hands out next.
  EXPECT_EQ(columnOf(ListDoc(grids.lists.body->GetListDom(false)), "qty_sub"), (QStringList{"25", "8", "1"}));
}

// In binary, 0.1 + 0.2 is slightly more than 0.3, so the plain difference is a tiny negative
// number. It has to be cleaned up to zero, or a fully covered line would still look pending.
TEST_F(BodyListTest, ExactlyCoveredDecimalsLeaveZero) {
  grids.load(*grids.lists.body,
             listOf({"selcol", "allocateid", "qty_cksl", "qty_sub"},
                    {{{"selcol", "Y"}, {"allocateid", "1"}, {"qty_cksl", "0.3"}, {"qty_sub", "0.3"}}}));
  grids.load(*grids.lists.result,
             listOf({"selcol", "allocateid", "iquantity"},
                    {{{"allocateid", "1"}, {"iquantity", "0.1"}}, {{"allocateid", "1"}, {"iquantity", "0.2"}}}));
  issuedesk::setdataBodyUpdate(grids.lists, 0);
  EXPECT_EQ(gridColumn(*grids.lists.body, "qty_sub"), QStringList{"0.00"});
}

// Covers four points at once: row A is missing from the computed list and keeps its values, a key
// with an apostrophe is matched, the second B'1 row with 7 is ignored, and C is copied although it
// is unchecked. The computed rows are in another order than the body, so matching by position
// would fail.
TEST_F(BodyListTest, CopyBodyQuantitiesByKeyFirstRowWins) {
  grids.load(*grids.lists.body,
             listOf({"selcol", "allocateid", "cinv", "qty_xy", "qty_xyjs", "qty_cksl", "qty_ckjs", "qty_sub", "js_sub"},
                    {{{"selcol", "Y"}, {"allocateid", "A"}, {"cinv", "a"}, {"qty_cksl", "1"}, {"js_sub", "1"}},
                     {{"selcol", "Y"}, {"allocateid", "B'1"}, {"cinv", "b"}, {"qty_cksl", "1"}, {"js_sub", "1"}},
                     {{"selcol", ""}, {"allocateid", "C"}, {"cinv", "c"}, {"qty_cksl", "1"}, {"js_sub", "1"}}}));
  const ListDoc computed =
      listOf({"selcol", "allocateid", "qty_xy", "qty_xyjs", "qty_cksl", "qty_ckjs", "qty_sub", "js_sub"},
             {{{"allocateid", "C"},
               {"qty_xy", "3"},
               {"qty_xyjs", "0.00"},
               {"qty_cksl", "3"},
               {"qty_ckjs", "0.00"},
               {"qty_sub", "3"}},
              {{"allocateid", "B'1"},
               {"qty_xy", "2"},
               {"qty_xyjs", "1"},
               {"qty_cksl", "2"},
               {"qty_ckjs", "1"},
               {"qty_sub", "2"},
               {"js_sub", "1"}},
              {{"allocateid", "B'1"}, {"qty_xy", "7"}, {"qty_cksl", "7"}}});
  issuedesk::CopyBodyQuantities(grids.lists, "allocateid", computed);
  const ListDoc body(grids.lists.body->GetListDom(false));
  EXPECT_EQ(columnOf(body, "qty_cksl"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(columnOf(body, "qty_xy"), (QStringList{"<null>", "2", "3"}));
  EXPECT_EQ(columnOf(body, "qty_ckjs"), (QStringList{"<null>", "1", "0.00"}));
  // A null in the computed row is copied as a null.
  EXPECT_EQ(columnOf(body, "js_sub"), (QStringList{"1", "1", "<null>"}));
  EXPECT_EQ(columnOf(body, "cinv"), (QStringList{"a", "b", "c"}));
  // The grid shows a null cell as an empty text, whereas columnOf reports it as <null>.
  EXPECT_EQ(gridColumn(*grids.lists.body, "qty_sub"), (QStringList{"", "2", "3"}));
  EXPECT_TRUE(script.calls().empty());
}

// Mode 0 and mode 1 have a function each with the same contract: find heads by key, write the
// count into iqty, add no rows.
TEST_F(BodyListTest, KitCountsGoIntoTheHeadListAndTheDocument) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const QString key = issuedesk::referKeysOf(mode).headKey;
    grids.load(*grids.lists.head, listOf({"selcol", key, "iqty"},
                                         {{{key, "1"}, {"iqty", "0"}}, {{key, "2"}, {"iqty", "0"}}, {{key, "3"}}}));
    // Holds fewer rows than the grid and in part other values, so both targets have to be updated
    // by key and independently of each other.
    ListDoc domHead = listOf({"selcol", key, "iqty"}, {{{key, "2"}, {"iqty", "0"}}, {{key, "3"}, {"iqty", "4"}}});
    com::Dictionary kits;
    // Counts may arrive as a number or as text; both end up as text in the cell.
    kits.Add(QStringLiteral("2"), 7);
    kits.Add(QStringLiteral("3"), QStringLiteral("1.5"));
    kits.Add(QStringLiteral("9"), 5);  // no such head
    if (mode == 0)
      issuedesk::updateIqty(grids.lists, kits, domHead);
    else
      issuedesk::updateMoDetailsID(grids.lists, kits, domHead);
    // Head 1 has no count and keeps its 0; head 3 had a null, which is replaced by 1.5.
    EXPECT_EQ(gridColumn(*grids.lists.head, "iqty"), (QStringList{"0", "7", "1.5"}));
    EXPECT_EQ(columnOf(domHead, "iqty"), (QStringList{"7", "1.5"}));
  }
}

// Both list functions return quoted SQL literals for an IN list and double an apostrophe, so P'1
// becomes N'P''1'. They also remove rows from the documents passed in, which is why the later
// steps see the effect of the earlier ones.
TEST_F(BodyListTest, KeyListsSkipLinesWithResultLines) {
  // Factories instead of constants, because the calls strip rows and the last step needs complete
  // documents again.
  const auto heads = [] { return listOf({"selcol", "modid"}, {{{"modid", "H1"}}, {{"modid", "H2"}}}); };
  const auto lines = [] {
    return listOf({"selcol", "allocateid", "modid", "invcode"},
                  {{{"allocateid", "1"}, {"modid", "H1"}, {"invcode", "P'1"}},
                   {{"allocateid", "2"}, {"modid", "H2"}, {"invcode", "P2"}},
                   {{"allocateid", "3"}, {"modid", "H2"}, {"invcode", "P3"}}});
  };
  grids.load(*grids.lists.result, listOf({"selcol", "allocateid", "iquantity"}, {}));
  ListDoc domHead = heads(), domBody = lines();
  EXPECT_EQ(issuedesk::GetBodyIdList(grids.lists, 0, domHead, domBody), QStringLiteral("N'1',N'2',N'3'"));
  EXPECT_EQ(issuedesk::GetInvCodeList(grids.lists, 0, domHead, domBody), QStringLiteral("N'P''1',N'P2',N'P3'"));

  // Line 1 has a result line: it goes, and so does its head H1.
  grids.load(*grids.lists.result,
             listOf({"selcol", "allocateid", "iquantity"}, {{{"allocateid", "1"}, {"iquantity", "2"}}}));
  EXPECT_EQ(issuedesk::GetBodyIdList(grids.lists, 0, domHead, domBody), QStringLiteral("N'2',N'3'"));
  EXPECT_EQ(columnOf(domHead, "modid"), QStringList{"H2"});
  EXPECT_EQ(issuedesk::GetInvCodeList(grids.lists, 0, domHead, domBody), QStringLiteral("N'P2',N'P3'"));

  // Every line has result lines: nothing, and no head is left.
  grids.load(*grids.lists.result, listOf({"selcol", "allocateid", "iquantity"},
                                         {{{"allocateid", "1"}}, {{"allocateid", "2"}}, {{"allocateid", "3"}}}));
  // These result lines carry no quantity: a line counts as covered because its key occurs,
  // whatever iquantity holds.
  domHead = heads();
  domBody = lines();
  EXPECT_EQ(issuedesk::GetBodyIdList(grids.lists, 0, domHead, domBody), QString());
  EXPECT_EQ(domHead.rowCount(), 0);
  EXPECT_EQ(domBody.rowCount(), 0);
  EXPECT_TRUE(script.calls().empty());
}

// Negative zero must not leave a minus sign in the text. Other values are written without trailing
// zeros and with at most 15 significant digits, so 250 / 3 ends after thirteen decimals and binary
// noise in the last digits stays hidden.
TEST(QuantityTextTest, ZeroIsWrittenWithTwoPlaces) {
  EXPECT_EQ(issuedesk::quantityText(0), QStringLiteral("0.00"));
  EXPECT_EQ(issuedesk::quantityText(-0.0), QStringLiteral("0.00"));
  EXPECT_EQ(issuedesk::quantityText(25), QStringLiteral("25"));
  EXPECT_EQ(issuedesk::quantityText(-12.5), QStringLiteral("-12.5"));
  EXPECT_EQ(issuedesk::quantityText(250.0 / 3), QStringLiteral("83.3333333333333"));
}

}  // namespace
}  // namespace issuedesktest
