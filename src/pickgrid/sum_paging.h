#pragma once
// Sums, paging and the display-style box of RefMakeVouchOfNq: the page-button
// rule, the page size kept in the registry value mvPageSize, the page-size
// box's accept rule, the sum-column dictionaries and the style box's entries.

#include "pickgrid/ref_make_vouch_events.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace pickgrid {

// Enabled states of the four page buttons.
struct PageButtons {
  bool previous = false, first = false, next = false, last = false;
  bool operator==(const PageButtons&) const = default;
};
PageButtons pageButtonStates(int PageCount, int CurrentPage);

// The page a page button moves to: tlbFirst 1, tlbPrevious CurrentPage - 1,
// tlbNext CurrentPage + 1, tlbLast PageCount (keys compared in lower case),
// kept within 1..PageCount (1 when there is no page); nullopt for any other
// button.
std::optional<int> pageAfterButton(const QString& cButtonId, int CurrentPage, int PageCount);

// Where the page size lives.
inline constexpr const char* kPageSizeRoot = "HKEY_LOCAL_MACHINE";
inline constexpr const char* kPageSizeKey = "SOFTWARE\\KoSoft\\Lq\\V8.700\\KCGL";
inline constexpr const char* kPageSizeValue = "mvPageSize";
inline constexpr int kDefaultPageSize = 30;

// The page size a stored text stands for: the number at its start, rounded
// (halves to the even one); 30 when that is 0 or less, or too large for a
// 32-bit size. `writeBack` says the default must be written back.
struct StoredPageSize {
  int size = kDefaultPageSize;
  bool writeBack = false;
};
StoredPageSize pageSizeFromText(const QString& text);

// Reads the page size from the registry (writing "30" back when the value is
// missing or unusable); registry failures are silent and give 30.
int readPageSize();
// Writes the page size when the control ends; a store that cannot be written
// is passed over.
void writePageSize(int PageSize);

// The page-size box lost focus (or reported code 2): the new size when its
// text is numeric, differs from PageSize and is greater than 0 (the control
// then sets CurrentPage to 1 and raises EdtAccepted); nullopt when the box is
// to show PageSize again.
std::optional<int> acceptPageSize(const QString& boxText, int PageSize);

// A list's sum-column dictionary from its column-set document: field name
// (cFld) to column position (iColPos) of every ColSet with bNeedSum='True'.
// Throws std::runtime_error on a field named twice (the dictionary refuses a
// key it already holds) and when the text is not a document.
std::map<QString, QString> sumColumns(const QString& colSetXml);

// RemoveSumLine's test: the last row is the control's sum row when the grid
// has a row and that row's first cell is the sum caption.
bool lastRowIsSumRow(int rows, const QString& lastRowFirstCell, const QString& sumCaption);

// At Init: with none of IsSum, IsSumB, IsSumR set the inner grids sum by
// themselves (sum style 2); otherwise the lists' sum-style boxes are hidden.
bool gridsSumThemselves(bool IsSum, bool IsSumB, bool IsSumR);

// The sum handling of a list (after select clicks, select-all, unselect-all,
// UpdateSumline, sorting and the select commands). The flag of the head list
// is IsSum, of the body and result lists IsSumB. The control's own sum row is
// added and refreshed by no code, so the one step with an effect is the
// removal of a sum row the grid holds (lastRowIsSumRow).
enum class SumStep {
  None,
  RemoveAndAdd,  // RemoveSumLine, then AddSumLine
  Refresh,       // RefreshSumLine
};
SumStep sumHandling(ListKind list, bool IsSum, bool IsSumB);
// Before a sort RemoveSumLine runs, and after it AddSumLine, only when the list's flag is set.
bool sortTouchesSumRow(ListKind list, bool IsSum, bool IsSumB);

// The style box's three entries (item data 0, 1, 2) for a language.
std::vector<QString> displayStyleEntries(const QString& LanguageID);
inline constexpr int kDefaultDisplayStyle = 1;

}  // namespace pickgrid
