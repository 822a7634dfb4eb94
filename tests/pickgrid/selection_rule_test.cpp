/*
 * Checks how ticking rows in a list is held to a rule, on an in-memory table without widgets. A
 * rule is parsed from XML and names the columns in which chosen rows must agree, with an optional
 * error text and sign flag. The rule functions read and mark the grid through the SelectionGrid
 * interface, and the error text goes to a callback whose calls the tests collect. The last two
 * tests need no grid: they cover splitting a combined rule string and turning a mouse position
 * into a row.
 */
#include "pickgrid/selection_rule.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pickgrid;

namespace {

// A list grid as a table: row 0 the header (column names), column 0 selcol.
class TableGrid : public SelectionGrid {
 public:
  explicit TableGrid(std::vector<QStringList> cells) : cells_(std::move(cells)) {}
  int rows() const override { return static_cast<int>(cells_.size()); }
  // Taken from the header row. Cells are read and written without a bounds check, so each data row
  // has to be as wide as the header.
  int cols() const override { return cells_.empty() ? 0 : static_cast<int>(cells_[0].size()); }
  QString text(int row, int col) const override { return cells_[row][col]; }
  void setText(int row, int col, const QString& t) override { cells_[row][col] = t; }
  // An exact, case-sensitive search in the header; an unknown name gives -1.
  int colIndex(const QString& name) const override { return static_cast<int>(cells_[0].indexOf(name)); }
  // Starts at row 1, since row 0 holds the column name "selcol" that colIndex searches.
  void clearMarks() override {
    for (int r = 1; r < rows(); ++r) cells_[r][0].clear();
  }
  QStringList marks() const {
    QStringList m;
    for (int r = 1; r < rows(); ++r) m << cells_[r][0];
    return m;
  }

 private:
  std::vector<QStringList> cells_;
};

// Row 1 is ticked, row 2 agrees with it in warehouse and batch, and row 3 differs in the warehouse
// only.
TableGrid warehouses() {
  return TableGrid({{"selcol", "cwhcode", "cbatch", "iquantity"},
                    {"Y", "01", "B1", "3"},
                    {"", "01", "B1", "4"},
                    {"", "02", "B1", "5"}});
}

SelectionRule ruleOf(const QString& text) {
  SelectionRule r;
  r.setRule(text);
  return r;
}

}  // namespace

TEST(SelectionRule, ParsesErrorSignAndColumns) {
  // The differing element names show that a column is taken from the name attribute, whatever the
  // element is called.
  const SelectionRule r = ruleOf("<rule error='不同仓库' sign='TRUE'><a name='cwhcode'/><b name='cbatch'/></rule>");
  EXPECT_EQ(r.errorText(), "不同仓库");
  EXPECT_EQ(r.signText(), "TRUE");
  EXPECT_EQ(r.columns(), QStringList({"cwhcode", "cbatch"}));
  // The copy holds two columns beforehand, so the empty list afterwards shows that the failed
  // parse drops them.
  SelectionRule kept = r;
  kept.setRule("not a document");  // unreadable: error and sign stay
  EXPECT_EQ(kept.errorText(), "不同仓库");
  EXPECT_TRUE(kept.columns().isEmpty());
}

TEST(SelectionRule, TickingAnIncompatibleRowStartsANewSelection) {
  const SelectionRule r = ruleOf("<rule error='E'><c name='cwhcode'/><c name='cbatch'/></rule>");
  TableGrid g = warehouses();
  QStringList shown;
  auto show = [&](const QString& t) { shown << t; };
  // The tick is already in the grid when the rule runs. Row 3 has warehouse 02 against 01 in row
  // 1, so the old mark goes, the new one stays and the error is shown.
  g.setText(3, 0, "Y");
  enforceRuleOnSelectClick(r, g, 3, true, show);
  EXPECT_EQ(g.marks(), QStringList({"", "", "Y"}));
  EXPECT_EQ(shown, QStringList({"E"}));

  TableGrid g2 = warehouses();
  g2.setText(2, 0, "Y");
  enforceRuleOnSelectClick(r, g2, 2, true, show);
  EXPECT_EQ(g2.marks(), QStringList({"Y", "Y", ""}));
  // Still the one message from the first half: a matching row shows nothing.
  EXPECT_EQ(shown.size(), 1);
}

TEST(SelectionRule, UntickingNeverRunsTheRule) {
  const SelectionRule r = ruleOf("<rule error='E'><c name='cwhcode'/></rule>");
  TableGrid g = warehouses();
  int shown = 0;
  // Row 3 conflicts with the ticked row 1, yet with the selected flag false no mark is cleared and
  // no text shown.
  enforceRuleOnSelectClick(r, g, 3, false, [&](const QString&) { ++shown; });
  EXPECT_EQ(g.marks(), QStringList({"Y", "", ""}));
  EXPECT_EQ(shown, 0);
}

TEST(SelectionRule, SignTest) {
  struct Case {
    QString sign;
    QString q1;
    QString q2;
    bool accepted;
  };
  // The sign value is read without regard to case. With it on, 3 rejects -5 and also 0, while
  // "7abc" counts as 7 and passes; empty or "false" turns the test off. Both rows have warehouse
  // 01, so the column comparison never decides a case.
  const Case cases[] = {
      {"TRUE", "3", "-5", false}, {"true", "3", "0", false},  {"TRUE", "3", "7abc", true},
      {"", "3", "-5", true},      {"false", "3", "-5", true},
  };
  for (const Case& c : cases) {
    const SelectionRule r = ruleOf("<rule sign='" + c.sign + "'><c name='cwhcode'/></rule>");
    TableGrid g({{"selcol", "cwhcode", "iquantity"}, {"Y", "01", c.q1}, {"", "01", c.q2}});
    EXPECT_EQ(r.rowRuleCheck(g, 2, true, {}), c.accepted) << c.sign.toStdString() << c.q2.toStdString();
  }
}

TEST(SelectionRule, EmptyRuleAcceptsEveryRowAndSelectAllMarksAll) {
  for (const QString& text : {QString("<rule></rule>"), QString("<rule error='E' sign='true'/>")}) {
    TableGrid g = warehouses();
    selectAll(ruleOf(text), g, {});
    EXPECT_EQ(g.marks(), QStringList({"Y", "Y", "Y"}));
  }
}

TEST(SelectionRule, SelectAllKeepsToTheFirstChosenRowAndShowsOnce) {
  // Row 2 is already ticked and becomes the reference with warehouse 01. Row 4 joins it; rows 1
  // and 3 are both refused, but the text is shown once.
  TableGrid g(
      {{"selcol", "cwhcode", "iquantity"}, {"", "02", "1"}, {"Y", "01", "1"}, {"", "02", "1"}, {"", "01", "1"}});
  QStringList shown;
  selectAll(ruleOf("<rule error='E'><c name='cwhcode'/></rule>"), g, [&](const QString& t) { shown << t; });
  EXPECT_EQ(g.marks(), QStringList({"", "Y", "", "Y"}));
  EXPECT_EQ(shown, QStringList({"E"}));
}

TEST(SelectionRule, SelectAllSkipsBlankListsAndSumRows) {
  // A single data row with nothing in it counts as an empty list and gets no mark.
  TableGrid blank({{"selcol", "cwhcode"}, {"", ""}});
  selectAll(SelectionRule(), blank, {});
  EXPECT_EQ(blank.marks(), QStringList({""}));

  // The sum row carries its caption in the mark column, so marking or clearing it would wipe out
  // the caption.
  TableGrid withSum({{"selcol", "cwhcode"}, {"", "01"}, {"合计", ""}});
  selectAll(SelectionRule(), withSum, {});
  EXPECT_EQ(withSum.marks(), QStringList({"Y", "合计"}));
  unSelectAll(withSum);
  EXPECT_EQ(withSum.marks(), QStringList({"", "合计"}));
}

TEST(SelectionRule, SplitRulesString) {
  // No rules at all become two rules without columns, which accept whatever row is ticked.
  const ListRules empty = splitRulesString("");
  EXPECT_EQ(empty.head, "<rule></rule>");
  EXPECT_EQ(empty.body, "<rule></rule>");
  const ListRules r = splitRulesString(
      "<rules><rule><head error='h'><c name='cwhcode'/></head><body sign='true'><c "
      "name='cbatch'/></body></rule></rules>");
  EXPECT_EQ(ruleOf(r.head).columns(), QStringList({"cwhcode"}));
  EXPECT_EQ(ruleOf(r.head).errorText(), "h");
  EXPECT_EQ(ruleOf(r.body).columns(), QStringList({"cbatch"}));
  EXPECT_EQ(ruleOf(r.body).signText(), "true");
  // Head without body throws just as unreadable XML does, so a caller never gets half a pair.
  EXPECT_THROW(splitRulesString("<rules><rule><head/></rule></rules>"), std::runtime_error);
  EXPECT_THROW(splitRulesString("<rules"), std::runtime_error);
}

TEST(SelectionRule, MouseDownRows) {
  // Row height 300, header offset 0: y = 120 + d with d / 300 + 0.5 rounded.
  MouseDownInput in;
  in.rows = 10;
  in.row1Height = 300;
  in.firstVisibleRow = 1;
  in.y = 120 + 900;  // n = round(3.5) = 4 (halves to even) -> r = 3
  MouseDownResult plain = mouseDownRow(in);
  EXPECT_TRUE(plain.hit);
  EXPECT_EQ(plain.row, 3);
  EXPECT_EQ(plain.anchorRow, 3);
  EXPECT_FALSE(plain.shiftSelect);

  // With shift the range always runs from the smaller row to the larger, and the anchor stays at 5
  // so that a further shift click extends from the same row.
  in.shift = 1;
  in.anchorRow = 5;
  in.y = 120 + 600;  // n = round(2.5) = 2 -> r = 1, above the anchor
  MouseDownResult up = mouseDownRow(in);
  EXPECT_TRUE(up.shiftSelect);
  EXPECT_EQ(up.fromRow, 1);
  EXPECT_EQ(up.toRow, 5);
  EXPECT_EQ(up.anchorRow, 5);

  // 30000 / 300 would lead to row 99; the result is held to the last row, 10 - 1 = 9.
  in.y = 120 + 30000;  // below the last row
  MouseDownResult below = mouseDownRow(in);
  EXPECT_EQ(below.fromRow, 5);
  EXPECT_EQ(below.toRow, 9);
  EXPECT_EQ(below.currentRow, 9);

  in.row1Height = 0;  // below 1: 375
  in.shift = 0;
  in.y = 120 + 375 * 2;  // n = round(2.5) = 2 -> r = 1
  EXPECT_EQ(mouseDownRow(in).row, 1);

  in.rows = 1;  // header only: no row
  EXPECT_FALSE(mouseDownRow(in).hit);
}
