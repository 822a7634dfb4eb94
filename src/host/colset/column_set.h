#pragma once
// A column set: the template of one list, kept by key in the account. It
// gives the list's select list, its order list and the column-set document
// that the list grids build their columns from.

#include <QString>
#include <optional>
#include <vector>

namespace host {

// One list column.
struct ColumnItem {
  QString field;        // the column's name in the list's rows (cFld)
  QString expression;   // what the query selects for it; empty: the field itself
  QString caption;      // heading shown by the grid
  int width = 80;       // grid width in pixels
  bool visible = true;
  bool needSum = false;  // summed in the list's sum row
  QString format;       // display format text for the grid; empty: the grid's own
  std::optional<int> orderPos;   // place in the order list; none: not ordered by it
  bool orderDesc = false;
};

struct ColumnSet {
  QString key;
  QString name;                   // list title; empty lets the list give its own
  std::vector<ColumnItem> items;  // in grid order
};

// Widths the grid and the settings dialog accept.
inline constexpr int kMinColumnWidth = 20;
inline constexpr int kMaxColumnWidth = 1000;

// The select list: every column, in grid order, separated by ",". A column
// without an expression is its bare field name; one whose expression differs
// from the field is "expression as field". Hidden columns are selected too:
// hiding is the clerk's view of the list, while the code working on the rows
// reads its columns by name whether they are shown or not.
QString selectList(const ColumnSet& set);

// The order list: the ordered columns by order position (their expression,
// else their field), "desc" where descending, separated by ",". Empty when
// no column is ordered.
QString orderList(const ColumnSet& set);

// The column-set document: root VelaColSet (cKey, cName), Data/ColSet per
// column in grid order with cFld, iColPos (0-based grid column), cCaption,
// iWidth, bVisible, bNeedSum ("True"/"False") and cFormat.
QString columnSetDocument(const ColumnSet& set);

// Grid column of a field (compared without regard to case); -1 when the set
// has no such column.
int columnIndex(const ColumnSet& set, const QString& field);

// The effective set of a user who keeps his own copy of a default set: the
// columns with their expressions, captions, formats and sort are the
// default's (so that a column added to the default later still reaches the
// list), while the copy's column order, widths, visibility and sum flags are
// kept. Columns the default no longer has are dropped; columns the copy lacks
// follow the copy's columns in the default's order. The name is the copy's
// when it has one.
ColumnSet overlayUserCopy(const ColumnSet& defaults, const ColumnSet& copy);

// Whether two sets look the same to the clerk: the same columns in the same
// order with the same captions, widths, visibility and sum flags.
bool samePresentation(const ColumnSet& a, const ColumnSet& b);

}  // namespace host
