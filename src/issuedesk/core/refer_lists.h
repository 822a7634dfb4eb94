#pragma once
// The refer form's head and component lists without the form: the condition
// the query button makes of the filter header, the merge of a query's rows
// into the rows already listed, the kit counts of added heads and the page
// the grid control shows.

#include "common/listdoc/listdoc.h"

#include <QString>
#include <QStringList>

namespace issuedesk {

// The working-way check boxes of the grid control.
struct WorkingWay {
  bool box1 = false;  // "ylll"
  bool box2 = false;  // "atfl"
  bool box3 = false;  // "bl"
  bool box4 = false;  // "tl"
};

// The flags the refer object takes before a head query: in the issue modes 0
// and 1 a ticked box 4 makes it a return (IsRed) and the query asks for
// requisitions when a way (box 1 or 2) and a kind (box 3 or 4) are ticked; in
// the transfer modes IsRed is left as it is and requisitions are always asked.
struct HeadQueryFlags {
  bool setIsRed = false;  // whether IsRed is handed over at all
  bool isRed = false;
  bool isReqFlag = false;
};
HeadQueryFlags HeadQueryFlagsOf(int mode, const WorkingWay& boxes);

// The head condition of the filter header's row (the first row of its
// document; none: " 1=1 "). Each field with a value adds " and " and a part:
// a date field ending in "s" of a from-to pair gives "<name without s> >=
// <value>", its partner ending in "e" "<name without e> <= <value>", any other
// field "<name> in (<values>)" with the value split at ",". Names are taken in
// lower case; values become N'' literals with doubled quotes. The kit count,
// the quantity fields and the row's bookkeeping attributes never enter it.
// The leading " and" is dropped (one blank kept); " 1=1 " when no field has a
// value. A field name that is not a plain column name (letters, digits, "_",
// ".") throws std::invalid_argument, as it cannot be written into a condition.
QString HeaderQueryCondition(const listdoc::ListDoc& header);

// Whether a list the grid handed out is empty: its document has no text, or
// no row (an emptied grid keeps the columns of what it showed, so that a list
// the form emptied, after a run or a change of working way, counts as empty
// as on a fresh form).
bool IsEmptyListDocument(const listdoc::ListDoc& list);

// Merges the rows of `fresh` into `current` by the key column: the fresh rows
// whose key no row of `current` has are checked (selcol "Y") and appended to
// current's rs:data, from the last fresh row to the first, so that they stand
// after the old rows in reverse order of the query. Rows already listed keep
// their values and check state. Returns the number of rows appended. Throws
// xml::Error when `current` has no rs:data.
int MergeListRows(listdoc::ListDoc& current, const listdoc::ListDoc& fresh, const QString& keyColumn);

// The head list after a query: the fresh rows as they came (unchecked) when
// nothing was listed, else the listed rows with the new ones merged in.
listdoc::ListDoc MergeHeadList(listdoc::ListDoc current, const listdoc::ListDoc& fresh, const QString& keyColumn);
// The component list after loading the lines of checked heads: every fresh
// row is checked; nothing listed gives the fresh rows, else they are merged in.
listdoc::ListDoc MergeBodyList(listdoc::ListDoc current, listdoc::ListDoc fresh, const QString& keyColumn);

// The kit counts (`iqty`) of the heads a query brought: with box 2 ticked and
// a kit count typed in the header (trimmed, not empty) every row takes it;
// otherwise in the issue modes 0 and 1 with box 4 (a return) ticked every
// row's count becomes its negative. A count that is no number throws
// values::Error.
struct HeadQuantityRule {
  int mode = 0;
  bool box2 = false;   // "atfl"
  bool box4 = false;   // "tl"
  QString headerIqty;  // the header's "iqty" field
};
void AdjustHeadQuantities(listdoc::ListDoc& heads, const HeadQuantityRule& rule);
// The same on the filter-dialog path, where no kit count is typed: only the
// negation of a return in modes 0 and 1.
void NegateHeadQuantities(listdoc::ListDoc& heads, int mode, bool box4);

// The page the grid control shows after a query: the refer object's page, or
// 1 when it reports none.
long PageToShow(long currentPage);

}  // namespace issuedesk
