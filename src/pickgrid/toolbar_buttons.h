#pragma once
// The grid toolbar of RefMakeVouchOfNq and searchstock: the 37 positions of
// the button strip, its pictures, and what the control does for each command
// before it hands the command to the host.

#include "hostapi/toolbar.h"
#include "pickgrid/ref_make_vouch_events.h"

#include <QString>

#include <vector>

namespace pickgrid {

struct ToolbarMenuItem {
  QString key;
  QString caption;
};

struct ToolbarPosition {
  int position = 0;       // 1 .. 37
  QString key;            // empty for a separator
  QString captionKey;     // message key of the caption; empty for a separator
  bool dropDown = false;  // the style after the language step
  std::vector<ToolbarMenuItem> menu;
  QString picture;  // image-list key of its picture; empty when it has none
};

// RefMakeVouchOfNq's strip, by position.
const std::vector<ToolbarPosition>& refMakeVouchToolbar();
// searchstock's strip: the same keys and separators, position 35 is tlbOk
// (picture qrfl); its captions are keys of its own, and there is no language
// step (no drop-down buttons, no menus).
const std::vector<ToolbarPosition>& searchstockToolbar();
// The captions of searchstock's buttons in the clerk's language, in position
// order (separators skipped).
std::vector<QString> searchstockCaptions();

// Whether the language step turns position i into a drop-down button.
bool becomesDropDown(int position);

struct ToolbarPicture {
  QString key;
  int resource = 0;
  bool icon = true;  // false: bitmap
};
// The image list in its final order.
const std::vector<ToolbarPicture>& toolbarPictures();

// AddGraph: picture iResNum of the host's pictures into img at position iNum
// under ckey, as a bitmap (iFormat 0) or an icon (1); any other iFormat adds
// nothing.
void addGraph(hostapi::ImageList& img, int iNum, const QString& ckey, int iResNum, int iFormat = 0);
// The toolbar's pictures, in the order of toolbarPictures(), added to img.
void loadToolbarPictures(hostapi::ImageList& img);
// The picture numbers are those of the control's own picture file. Most of
// its pictures look as the host's pictures of the same number do and are
// shown from the host's store; the ones whose number the host's store gives
// to another picture (214: the host's "add a row", the control's "make the
// vouchers") travel with the control. The path of such a picture ("" for
// the others), and the toolbar given each of them under its image key.
QString ownPicturePath(int resource);
void setOwnPictures(hostapi::KoToolbar& toolbar);

// The key handed to onButtonClick: button id & "&" & menu id, or the button id
// alone when there is no menu id.
QString buttonKey(const QString& cButtonId, const QString& cMenuId);

// What the control does itself for a command (before ButtonOnCommand and
// onButtonClick, which follow every command).
enum class ToolbarAction {
  None,
  PressHelpKey,                       // {F1} to the active window
  SelectBodyAll,                      // SelectBodyAll, then the body sum refresh
  HeadSumRefresh,                     // the head sum refresh only
  HeadSumRefreshWhenHeadItemEnabled,  // the same, only when tlbSel's tlbHead item is enabled
  Locate,
  Export,   // VchLstPrintToFile, or message 00639 when the list has no data row
  Preview,  // footer + VchLstPreview, or message 00627 when the list has no data row
  Print,
  ColumnSetting,  // column-set dialog for the list; answer 1 raises btnLmClick(lmIndex)
};
struct ToolbarCommandPlan {
  ToolbarAction action = ToolbarAction::None;
  ListKind list = ListKind::Head;
  int lmIndex = 0;  // 0 head, 1 body, 2 result
};
// Button and menu ids are compared in lower case.
ToolbarCommandPlan planToolbarCommand(const QString& cButtonId, const QString& cMenuId, bool IsBS);

// The pop-up menu of the pre-command notification when IsBS is True: what a
// choice of father (head) or sun (body) does for the remembered button, and
// the menu id ButtonOnCommand then carries.
enum class PopupAction {
  None,
  SelectHeadAll,          // SelectHeadAll and the head sum refresh
  UnSelectHeadAll,        // the head list's UnSelectAll and the head sum refresh
  SelectBodyAndResult,    // SelectBodyAll, body sum, SelectResultAll, result sum
  UnSelectBodyAndResult,  // the body list's and then the result list's UnSelectAll, each with its sum refresh
  Locate,
  Export,
  Preview,
  Print,
};
struct PopupPlan {
  PopupAction action = PopupAction::None;
  ListKind list = ListKind::Head;
  QString menuId;  // "tlbhead" or "tlbbody"
};
PopupPlan planPopupChoice(const QString& rememberedButtonId, bool father);

// The preview footer of a list.
QString previewFooter(const QString& cAccName, const QString& cUserName, const QString& operatorCaption,
                      const QString& dateCaption, const QString& today);

// The column-set key of a list's column-set document: the cKey attribute of
// its VelaColSet element; empty when the document has none.
QString columnSetKey(const QString& colSetXml);

// searchstock's commands.
enum class SearchstockCommand { None, Exit, Help, Ok, MakeVouch, Sel, UnSel, ColumnSetting };
struct SearchstockCommandPlan {
  SearchstockCommand command = SearchstockCommand::None;
  QString colSetKey;  // for ColumnSetting: "flkST10" (left) or "flkST11" (right)
  int lmIndex = 0;    // for ColumnSetting: 0 left, 1 right
};
SearchstockCommandPlan planSearchstockCommand(const QString& cButtonId, const QString& cMenuId);

}  // namespace pickgrid
