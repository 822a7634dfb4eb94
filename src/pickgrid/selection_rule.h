#pragma once
// VchLstForRefofNq's row-selection rule: the chosen rows of a list must agree
// in the rule's columns (and, when the rule says so, in the sign of their
// quantity) with the first chosen row. Select-all, unselect-all, the select
// click and the shift-click range work over a small view of the list grid, so
// that they run without the widget.

#include <QString>
#include <QStringList>

#include <functional>

namespace pickgrid {

// What the rule needs of the list grid. Row 0 is the header; column 0 holds
// the selection mark ("Y" chosen, empty not; more than one character marks a
// sum row).
class SelectionGrid {
 public:
  virtual ~SelectionGrid() = default;
  virtual int rows() const = 0;
  virtual int cols() const = 0;
  virtual QString text(int row, int col) const = 0;
  virtual void setText(int row, int col, const QString& text) = 0;
  virtual int colIndex(const QString& name) const = 0;  // -1 when the list has no such column
  virtual void clearMarks() = 0;                        // every row's mark cleared
};

// Shows a rule's error text (ui::Information, OK only).
using ShowRuleMessage = std::function<void(const QString& text)>;

class SelectionRule {
 public:
  SelectionRule();  // the empty rule "<rule></rule>"
  // Writing the rule: the text is kept; error and sign texts come from the
  // document element's attributes, each left as it was when it cannot be read.
  void setRule(const QString& text);
  const QString& rule() const { return text_; }
  const QString& errorText() const { return error_; }
  const QString& signText() const { return sign_; }
  QStringList columns() const;  // the name of every child of the rule element, in order

  // RowRuleCheck: whether `row` may stay chosen beside the first other chosen row.
  bool rowRuleCheck(const SelectionGrid& grid, int row, bool bSilent, const ShowRuleMessage& show) const;

 private:
  QString text_;
  QString error_;
  QString sign_;
};

// The head and body rules from the host's rules document. An empty text gives
// "<rule></rule>" for both; otherwise rules/rule/head and rules/rule/body are
// turned into rule elements. Throws std::runtime_error when the text is not a
// document or lacks either element.
struct ListRules {
  QString head;
  QString body;
};
ListRules splitRulesString(const QString& rules);

// Select-all and unselect-all (nothing when the list has no data row or its
// row 1 is blank in every column; sum rows are never touched).
void selectAll(const SelectionRule& rule, SelectionGrid& grid, const ShowRuleMessage& show);
void unSelectAll(SelectionGrid& grid);

// The select click after the mark changed: a tick that breaks the rule shows
// the error, clears all marks and leaves only `row` chosen. Unticking never
// runs the rule.
void enforceRuleOnSelectClick(const SelectionRule& rule, SelectionGrid& grid, int row, bool Selected,
                              const ShowRuleMessage& show);

// Mouse down over the list: which row the pointer is on and, with the shift
// key alone, the range it selects from the anchor row.
struct MouseDownInput {
  double y = 0;           // pointer y in twips
  double topOffset = 0;   // the grid's header offset for hit-testing
  int rows = 0;           // the grid's row count (header included)
  double row1Height = 0;  // height of row 1 of the inner grid
  int firstVisibleRow = 1;
  int shift = 0;
  int anchorRow = 0;
};
struct MouseDownResult {
  bool hit = false;          // the grid has data rows and a row was computed
  int row = 0;               // r, the row under the pointer
  bool shiftSelect = false;  // ListShiftSelect is raised
  int fromRow = 0, toRow = 0, currentRow = 0;
  int anchorRow = 0;  // the anchor after the click
};
MouseDownResult mouseDownRow(const MouseDownInput& in);

}  // namespace pickgrid
