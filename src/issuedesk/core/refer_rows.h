#pragma once
// Row lookup and removal on the refer form's three lists: order heads, their
// component lines and the result lines planned from them. A component row
// belongs to the head row with the same head key, a result row to the
// component row with the same component key.
//
// The routines take the lists and the key columns as arguments and hold no
// state, so that every part of the refer form (and a test) can call them.
// They work either on list documents, which the grids hand out as copies and
// take back whole, or on the inner grids directly (row 0 is the title row; a
// checked row holds "Y" in column 0).

#include <QString>

#include <functional>

namespace hostapi {
class VouchList;
}
namespace listdoc {
class ListDoc;
}

namespace issuedesk {

// The key columns of a mode: head rows are keyed by `modid` (production
// orders, modes 0 and 2) or `modetailsid` (outsourcing orders, modes 1 and
// 3), component rows by `allocateid` or `momaterialsid`.
struct ReferKeys {
  QString headKey;
  QString bodyKey;
};
ReferKeys referKeysOf(int mode);

// The grids of the form's grid control. `refreshBodySum` refreshes the body
// list's sum line (the control's UpdateSumline with True); it may be empty.
struct ReferLists {
  hostapi::VouchList* head = nullptr;
  hostapi::VouchList* body = nullptr;
  hostapi::VouchList* result = nullptr;
  std::function<void()> refreshBodySum;
};

// Keeps in `doc` only the rows whose `bodyKey` equals `currentBodyId` (the
// component row clicked last), in their order. True when none matched: the
// document is then left without rows.
bool KeepCurrentBodyRows(listdoc::ListDoc& doc, const QString& bodyKey, const QString& currentBodyId);

// Removes from `first` every row whose `bodyKey` value occurs in a row of
// `second` (which is not changed). True when at least one row was removed.
bool RemoveRowsKeyedInOther(listdoc::ListDoc& first, const listdoc::ListDoc& second, const QString& bodyKey);

// Removes from `second` every row whose head key occurs in no row of
// `first`; an empty `first` empties `second`. The head key follows `mode`.
void RemoveDomRowsOfHead(const listdoc::ListDoc& first, listdoc::ListDoc& second, int mode);

// The first component-grid row with the component key of the current
// result-grid row; 0 when none (or when either grid lacks the key column).
int FindBodyRowOfResult(const ReferLists& lists, int mode);
// The first head-grid row with the head key of the current component-grid
// row; 0 when none.
int FindHeadRowOfBody(const ReferLists& lists, int mode);

// Whether a component-grid row is checked.
bool AnyBodyChecked(const hostapi::VouchList& body);

// Removes every data row whose cells are all blank. A failing cell read or
// removal is passed over.
void RemoveGridRows(hostapi::VouchList& grid);

// The result rows of the component lines named in `ids` (keys joined by ",")
// are removed after the clerk agrees (asked only when there are some); the
// result list is loaded again in any case. True when the clerk declined:
// nothing was changed then.
bool RemoveResultRowsOfBody(const ReferLists& lists, const QString& bodyKey, const QString& ids);

// The component rows of the heads named in `ids` and their result rows are
// removed after the clerk agrees (asked only when there are component rows);
// both lists are loaded again in any case. True when the clerk declined.
bool RemoveBodyRowsOfHead(const ReferLists& lists, const QString& headKey, const QString& bodyKey, const QString& ids);

// The keys of the questions.
inline constexpr char kAskRemoveResultRows[] = "Wareside.Issuedesk.Refer.AskRemoveResultRows";
inline constexpr char kAskRemoveBodyAndResultRows[] = "Wareside.Issuedesk.Refer.AskRemoveBodyAndResultRows";
inline constexpr char kAskRemoveBodyRows[] = "Wareside.Issuedesk.Refer.AskRemoveBodyRows";

}  // namespace issuedesk
