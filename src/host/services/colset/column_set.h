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
  QString field;       // the column's name in the list's rows (cFld)
  QString expression;  // what the query selects for it; empty: the field itself
  QString caption;     // heading shown by the grid
  int width = 80;      // grid width in pixels
  bool visible = true;
  bool needSum = false;         // summed in the list's sum row
  bool editable = false;        // the clerk edits it in the grid (see columnSetDocument)
  QString format;               // display format text for the grid; empty: the grid's own
  std::optional<int> orderPos;  // place in the order list; none: not ordered by it
  bool orderDesc = false;
};

struct ColumnSet {
  QString key;
  QString name;                   // list title; empty lets the list give its own
  std::vector<ColumnItem> items;  // in grid order
};

// Field names and expressions are pasted into the list's query (selectList,
// orderList), so whoever can write the column-set tables could otherwise put
// any SQL there. They are held to a small grammar, checked when a set is
// stored and when it is read:
//   field       a column name: a letter or "_", then letters, digits or "_"
//               (at most 100 characters, not an SQL keyword);
//   expression  empty, or operands joined by + - * / with parentheses, where
//               an operand is a column name (optionally "alias.name"), a
//               number, a quoted literal ('it''s', N'…'), null, a call of
//               isnull(a, b), convert(type, a [, style]), cast(a as type),
//               ltrim/rtrim/upper/lower/abs/round/len/left/right/substring,
//               or case [a] when … then … [else …] end whose conditions
//               compare two operands (= <> != < > <= >=, is [not] null)
//               joined by and/or; at most 1000 characters.
// Comments, statement separators, brackets, control characters and anything
// else are refused.
//
// The reason a column's texts are refused ("" when both are acceptable).
// A default set's column: its field and caption (UTF-8), width, whether it
// shows and is summed, and what the query selects for it (null: the field).
ColumnItem defaultColumn(const char* field, const char* caption, int width, bool visible = true, bool summed = false,
                         const char* expression = nullptr);

QString columnTextProblem(const ColumnItem& item);
// Throws std::runtime_error naming the set's key, the column and the reason
// when a column's texts are refused.
void checkColumnTexts(const ColumnSet& set);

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
// iWidth, bVisible, bNeedSum ("True"/"False") and cFormat. A set that marks
// some column editable gives every column bEditable, so that the grid lets
// the clerk edit those columns alone; a set that marks none gives no
// bEditable at all and leaves editing to the grid's own rule.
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
