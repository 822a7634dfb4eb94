#pragma once
// The splitter's rules that need no window: its layout in twips, its buttons,
// when a new row may be added, the remaining quantity and number, the column
// bounds of the Enter key, the column-set key, the hot keys and the report of
// a reference pass. The form (frm_split_form.h) runs them.

#include "platform/xml/dom.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace issuedesk::split {

// The dialog's designed size, in twips.
inline constexpr int kFormWidth = 10755;
inline constexpr int kFormHeight = 7335;
inline constexpr char kCaptionKey[] = "Wareside.Issuedesk.Refer.Menu.Split";

// Where the toolbar and the list stand, in twips, for a form of the given
// outer size and a toolbar of the height it has after taking its buttons.
struct Geometry {
  int toolbarTop = 0, toolbarLeft = 0, toolbarWidth = 0;
  int listTop = 0, listLeft = 0, listWidth = 0, listHeight = 0;
};
Geometry layout(int formWidth, int formHeight, int toolbarHeight);

// The four buttons, in their order: key, the message key of the caption,
// image key, image-list index and the host's image number.
struct Button {
  const char16_t* key;
  const char* captionKey;
  const char16_t* imageKey;
  int index;
  int hostImage;
};
const std::vector<Button>& buttons();

// The messages of the form's own commands.
inline constexpr char kFirstRowStays[] = "Wareside.Issuedesk.Split.FirstRowStays";
inline constexpr char kAskDelete[] = "Wareside.Issuedesk.Split.AskDelete";

// Whether the add command refuses, for the remaining quantity in a mode
// (0, 1 issue; 2, 3 transfer) with the return box: the issue modes refuse the
// wrong sign only (0 adds a row), the transfer modes anything not above 0.
bool addRefused(int mode, bool returnBox, double remaining);

// A number as the sums read it: the leading number of the text, 0 for none.
double leadingNumber(const QString& text);
// The same after every thousands separator is taken out ("1,200.5" -> 1200.5).
double leadingNumberWithoutSeparators(const QString& text);

// The original row's iquantity and inum less their sums over every row of
// the list document, each read by its leading number (missing counts 0).
struct Remaining {
  double quantity = 0;
  double number = 0;
};
Remaining remainingOf(const xml::DomDocument& list, const xml::Node& original);

// The argument of the column-set key: 0 in the issue modes, 1 otherwise.
int columnSetKeyArgument(int mode);

// The grid positions of the flagged columns bound the Enter key: `last` the
// greatest but at least 1, `first` the smallest but at most the column count.
struct ColumnBounds {
  int first = 0;
  int last = 1;
};
ColumnBounds columnBounds(const std::vector<std::pair<int, bool>>& positionsAndFlags);

// The hot keys (key code, modifiers: 2 Ctrl alone, 0 none).
enum class HotKey { None, BatchRow, VouchRow, BatchPass, VouchPass, Enter };
HotKey hotKeyOf(int keyCode, int shift);

// One row's information added to a pass's report: a line break and the text
// as it came, for a text that is not blank.
void addToReport(QString& report, const QString& info);

// The free-item number of a column "cfree1" to "cfree10"; nullopt for any other.
std::optional<int> freeItemNumber(const QString& column);

}  // namespace issuedesk::split
