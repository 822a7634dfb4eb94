/*
 * Describes the toolbar strips of two controls and turns button and menu ids into plans, without
 * carrying out any command itself. One table built by buildStrip serves both strips;
 * searchstockToolbar copies it, drops the menus and puts in its own captions and confirm button.
 * The picture name in each position is the key under which loadToolbarPictures and setOwnPictures
 * register the images. The plan functions lower-case the ids before comparing and leave a plan at
 * its defaults for ids they do not handle, so callers look at the action or command first.
 */
#include "pickgrid/toolbar_buttons.h"

#include "common/module/texts.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "platform/xml/dom.h"

#include <QFile>

namespace pickgrid {

namespace {

const QString kFs = QStringLiteral("Vela.SCM.ST.QsCONTROL.frmMakeVouchSelect.Toolbar1.");
const QString kInv = QStringLiteral("Vela.SCM.ST.QsCONTROL.frmReturnInvSet.tlbInvClass.");
// The control's own captions and menu entries, in the texts of every language.
const QString kOwn = QStringLiteral("Wareside.Pickgrid.Toolbar.");
const QString kMenu = QStringLiteral("Wareside.Pickgrid.Toolbar.Menu.");
// The stock search's captions, in the texts of every language.
const QString kSearch = QStringLiteral("Wareside.Pickgrid.SearchStock.");

// The message keys of the stock search's captions, in position order
// (separators skipped).
const std::vector<QString>& searchstockCaptionKeys() {
  // The list must hold one name for each strip position that has a key, in strip order, because
  // searchstockToolbar walks it with a counter and no bounds check. The 37 positions include 6
  // separators, which leaves the 31 names here. Help and Exit come twice, for positions 22 and 23
  // and again for 36 and 37. Adding or removing a button in buildStrip means changing this list as
  // well.
  static const std::vector<QString> keys = [] {
    std::vector<QString> k;
    for (const char* name :
         {"Print",   "Preview",     "Export",    "Auto",     "BatchPrint", "Verify", "Unverify", "Delete",
          "Bin",     "Locate",      "SelectAll", "ClearAll", "Query",      "Trial",  "Link",     "Refresh",
          "Columns", "FilterSetup", "Help",      "Exit",     "Parent",     "First",  "Previous", "Next",
          "Last",    "PageSize",    "Stock",     "Kitting",  "Confirm",    "Help",   "Exit"})
      k.push_back(kSearch + QLatin1String(name));
    return k;
  }();
  return keys;
}

std::vector<ToolbarMenuItem> headBodyResult() {
  return {{"tlbHead", kMenu + "Head"}, {"tlbBody", kMenu + "Body"}, {"tlbResult", kMenu + "Result"}};
}
std::vector<ToolbarMenuItem> headBody() { return {{"tlbHead", kMenu + "Head"}, {"tlbBody", kMenu + "Body"}}; }

// Positions count from 1 and must stay in order without gaps, since other code reaches them by
// index, position 35 being s[34]. An empty key marks a separator. The false in each row is only a
// start value that the loop at the end replaces.
std::vector<ToolbarPosition> buildStrip() {
  std::vector<ToolbarPosition> s = {
      {1, "tlbPrint", kFs + "Button1_1.Caption", false, {}, "printer"},
      {2, "tlbPre", kFs + "Button2_2.Caption", false, {}, "preview"},
      {3, "tlbExport", kFs + "Button3_3.Caption", false, {}, "export"},
      {4, "", "", false, {}, ""},
      {5, "tlbMakeVouch", "Vela.SCM.ST.KCGLSQL.frmOption.cmdOk.Caption", false, {}, "tlbmakevouch"},
      {6, "tlbBatchPrint", kFs + "Button6_6.Caption", false, {}, "batchprint"},
      {7, "tlbVerify", kFs + "Button7_7.Caption", false, {}, "verify"},
      {8, "tlbunVerify", kFs + "Button8_8.Caption", false, {}, "unverify"},
      {9, "tlbBatchDel", kFs + "Button9_9.Caption", false, {}, "tlbdelete"},
      {10, "tlbBatchPos", kFs + "Button10_10.Caption", false, {}, "position"},
      {11, "", "", false, {}, ""},
      {12, "tlbLocal", kInv + "Button2_2.Caption", false, headBodyResult(), "location"},
      {13, "tlbSel", kInv + "Button4_4.Caption", false, headBody(), "tblsel"},
      {14, "tlbUnSel", "Vela.SCM.ST.KCGLSQL.frmJHFA.SSTab1.FrameROPCK.Command2.Caption", false, headBody(), "tblunsel"},
      {15, "tlbFilter", kFs + "Button14_14.Caption", false, {}, "filter"},
      {16, "tlbTrial", kFs + "Button15_15.Caption", false, {}, "tlbtrial"},
      {17, "tlbLink", kFs + "Button16_16.Caption", false, {}, "link"},
      {18, "tlbRefresh", kFs + "Button17_17.Caption", false, {}, "refresh"},
      {19, "", "", false, {}, ""},
      {20, "tlbLM", kFs + "Button19_19.Caption", false, headBodyResult(), "format"},
      {21, "tlbFilterSetup", kFs + "Button20_20.Caption", false, {}, "tlbFilterSetup"},
      {22, "tlbHelpHide", kFs + "Button21_21.Caption", false, {}, ""},
      {23, "tlbExitHide", kInv + "Button5_5.Caption", false, {}, ""},
      {24, "", "", false, {}, ""},
      {25, "tlbSection", kFs + "Button24_24.Caption", false, {}, "link"},
      {26, "tlbFirst", "Vela.SCM.ST.KCGLSQL.FrmList.cmdFirst.Caption", false, {}, "tlbfirst"},
      {27, "tlbPrevious", "Vela.SCM.ST.KCGLSQL.FrmList.cmdPer.Caption", false, {}, "tlbprevious"},
      {28, "tlbNext", "Vela.SCM.ST.KCGLSQL.FrmList.cmdNext.Caption", false, {}, "tlbnext"},
      {29, "tlbLast", "Vela.SCM.ST.KCGLSQL.FrmList.cmdLast.Caption", false, {}, "tlblast"},
      {30, "tlbPageSize", "Vela.SCM.OM.Main.frmVoucherList.labPageSize.Caption", false, {}, "tlbpagesize"},
      {31, "", "", false, {}, ""},
      {32,
       "tlbSskc",
       kOwn + "Stock",
       false,
       {{"tlbHead", kOwn + "StockByLine"}, {"tlbBody", kOwn + "StockAll"}},
       "sskc"},
      {33,
       "tlbQt",
       kOwn + "Kitting",
       false,
       {{"tlbHead", kOwn + "KittingTrial"}, {"tlbBody", kOwn + "KittingIssue"}},
       "qtjs"},
      {34, "", "", false, {}, ""},
      {35,
       "tlbQrfl",
       kOwn + "Issue",
       false,
       {{"tlbHead", kOwn + "IssueByLine"}, {"tlbBody", kOwn + "IssueAll"}},
       "qrfl"},
      {36, "tlbHelp", kFs + "Button21_21.Caption", false, {}, "help"},
      {37, "tlbExit", kInv + "Button5_5.Caption", false, {}, "close"},
  };
  // The caption test keeps separators plain, because becomesDropDown answers true for their
  // positions, such as 4. A drop-down need not have entries: position 1 becomes one with an empty
  // menu.
  for (auto& p : s) p.dropDown = !p.captionKey.isEmpty() && becomesDropDown(p.position);
  return s;
}

// Expects an id already in lower case. An empty one means the button itself was pressed and stands
// for the head list. The Head returned for an unknown id is only a filler, so the caller must test
// known before acting on the list.
ListKind listOfMenu(const QString& m, bool& known) {
  known = true;
  if (m.isEmpty() || m == QLatin1String("tlbhead")) return ListKind::Head;
  if (m == QLatin1String("tlbbody")) return ListKind::Body;
  if (m == QLatin1String("tlbresult")) return ListKind::Result;
  known = false;
  return ListKind::Head;
}

}  // namespace

// Lists the exceptions, so a position added to the strip becomes a drop-down unless it is named
// here.
bool becomesDropDown(int position) {
  switch (position) {
    case 5:
    case 22:
    case 23:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 36:
    case 37:
      return false;
    default:
      return true;
  }
}

// The strip is built on the first call and kept until the program ends, so the returned reference
// stays valid. It holds caption keys and not texts, which leaves the language open.
const std::vector<ToolbarPosition>& refMakeVouchToolbar() {
  static const std::vector<ToolbarPosition> strip = buildStrip();
  return strip;
}

const std::vector<ToolbarPosition>& searchstockToolbar() {
  static const std::vector<ToolbarPosition> strip = [] {
    auto s = buildStrip();
    for (auto& p : s) {
      // The copied menus name head, body and result lists, which this control does not have; it
      // works with a left and a right grid.
      p.dropDown = false;
      p.menu.clear();
    }
    // This is position 35. The new key is the one planSearchstockCommand answers with Ok, and it
    // must not be empty, or the position would be skipped as a separator and every later caption
    // would move by one.
    s[34].key = QStringLiteral("tlbOk");
    s[34].captionKey.clear();
    const auto& keys = searchstockCaptionKeys();
    // Counts captions and not positions. The separator at position 4 takes none, so position 5
    // gets index 3, Auto, and position 35 gets index 28, Confirm.
    std::size_t c = 0;
    for (auto& p : s)
      if (!p.key.isEmpty()) p.captionKey = keys[c++];
    return s;
  }();
  return strip;
}

// The texts are fetched anew on every call, while the keys are built once. Separators have no
// entry, so an index here is not a strip position: entry 3 belongs to position 5.
std::vector<QString> searchstockCaptions() {
  std::vector<QString> captions;
  for (const QString& key : searchstockCaptionKeys()) captions.push_back(modsvc::hostText(key));
  return captions;
}

// The last member tells an icon from a bitmap and becomes format 1 or 0 in loadToolbarPictures.
// The keys are what must be distinct; resource numbers may repeat, as 154 does for refresh and
// qtjs.
const std::vector<ToolbarPicture>& toolbarPictures() {
  static const std::vector<ToolbarPicture> pictures = {
      {"printer", 314, true},      {"preview", 312, true},    {"export", 307, true},
      {"verify", 1100, false},     {"tlbmakevouch", 1, true}, {"unverify", 144, false},
      {"position", 160, false},    {"filter", 331, true},     {"tblsel", 216, false},
      {"tblunsel", 215, false},    {"refresh", 154, true},    {"format", 217, true},
      {"help", 396, true},         {"close", 1118, true},     {"location", 309, true},
      {"batchprint", 218, false},  {"link", 1102, false},     {"tlbFilterSetup", 375, false},
      {"tlbtrial", 1126, false},   {"tlbdelete", 326, true},  {"tlbfirst", 1174, true},
      {"tlbprevious", 1139, true}, {"tlbnext", 1133, true},   {"tlblast", 1117, true},
      {"tlbpagesize", 324, true},  {"sskc", 111, true},       {"qtjs", 154, true},
      {"qrfl", 1, true},           {"fdgz", 323, true},       {"sd", 214, true}};
  return pictures;
}

void addGraph(hostapi::ImageList& img, int iNum, const QString& ckey, int iResNum, int iFormat) {
  // A format other than 0 or 1 adds nothing and reports nothing.
  if (iFormat != 0 && iFormat != 1) return;
  img.add(iNum, ckey, iResNum, iFormat);
}

void loadToolbarPictures(hostapi::ImageList& img) {
  // Numbering continues after the pictures the list already holds: with 4 present, printer becomes
  // number 5. The increment comes before use because positions start at 1.
  int position = static_cast<int>(img.ListImages.size());
  for (const ToolbarPicture& picture : toolbarPictures())
    addGraph(img, ++position, picture.key, picture.resource, picture.icon ? 1 : 0);
}

// Resource 314 gives :/pickgrid/pictures/314.png. The empty result for a picture that is not built
// in lets setOwnPictures pass over it, so that no missing file is handed to the toolbar.
QString ownPicturePath(int resource) {
  const QString path = QStringLiteral(":/pickgrid/pictures/%1.png").arg(resource);
  return QFile::exists(path) ? path : QString();
}

void setOwnPictures(hostapi::KoToolbar& toolbar) {
  for (const ToolbarPicture& picture : toolbarPictures())
    if (const QString path = ownPicturePath(picture.resource); !path.isEmpty()) toolbar.SetImage(picture.key, path);
}

// tlbSel with tlbHead gives tlbSel&tlbHead, and without a menu id just tlbSel. Upper and lower
// case are kept as given, unlike in the plan functions.
QString buttonKey(const QString& cButtonId, const QString& cMenuId) {
  return cMenuId.isEmpty() ? cButtonId : cButtonId + QLatin1Char('&') + cMenuId;
}

// Buttons without a branch here, tlbUnSel among them, return the default plan. The same holds for
// a handled button with a menu id it does not know.
ToolbarCommandPlan planToolbarCommand(const QString& cButtonId, const QString& cMenuId, bool IsBS) {
  const QString b = cButtonId.toLower();
  const QString m = cMenuId.toLower();
  ToolbarCommandPlan plan;
  bool known = false;
  if (b == QLatin1String("tlbhelp")) {
    plan.action = ToolbarAction::PressHelpKey;
  } else if (b == QLatin1String("tlbsel")) {
    // The empty menu id has its own action, because a press on the button itself refreshes the
    // head sums only under the condition the action names, while choosing tlbHead does so
    // outright.
    if (m == QLatin1String("tlbbody"))
      plan.action = ToolbarAction::SelectBodyAll;
    else if (m == QLatin1String("tlbhead"))
      plan.action = ToolbarAction::HeadSumRefresh;
    else if (m.isEmpty())
      plan.action = ToolbarAction::HeadSumRefreshWhenHeadItemEnabled;
  } else if (b == QLatin1String("tlblocal") || b == QLatin1String("tlbexport") || b == QLatin1String("tlbpre") ||
             b == QLatin1String("tlbprint")) {
    // The list is filled in even when the menu id is unknown, and then reads Head although no
    // action is set. It means something only together with an action.
    plan.list = listOfMenu(m, known);
    if (known) {
      plan.action = b == QLatin1String("tlblocal")    ? ToolbarAction::Locate
                    : b == QLatin1String("tlbexport") ? ToolbarAction::Export
                    : b == QLatin1String("tlbpre")    ? ToolbarAction::Preview
                                                      : ToolbarAction::Print;
    }
  } else if (b == QLatin1String("tlblm") && !IsBS) {
    // Reached only when IsBS is false; otherwise tlbLM gives the default plan whatever the menu
    // id.
    plan.list = listOfMenu(m, known);
    if (known) {
      plan.action = ToolbarAction::ColumnSetting;
      // The index is the numeric value of ListKind, so reordering that enumeration changes what
      // the receiver of the index sees.
      plan.lmIndex = static_cast<int>(plan.list);
    }
  }
  return plan;
}

// Works from the button remembered when the popup opened, since the choice itself only says father
// or not. The list and menu id are set for every button, also for one that gets no action.
PopupPlan planPopupChoice(const QString& rememberedButtonId, bool father) {
  const QString b = rememberedButtonId.toLower();
  PopupPlan plan;
  plan.list = father ? ListKind::Head : ListKind::Body;
  plan.menuId = father ? QStringLiteral("tlbhead") : QStringLiteral("tlbbody");
  if (b == QLatin1String("tlbsel"))
    plan.action = father ? PopupAction::SelectHeadAll : PopupAction::SelectBodyAndResult;
  else if (b == QLatin1String("tlbunsel"))
    plan.action = father ? PopupAction::UnSelectHeadAll : PopupAction::UnSelectBodyAndResult;
  else if (b == QLatin1String("tlblocal"))
    plan.action = PopupAction::Locate;
  else if (b == QLatin1String("tlbexport"))
    plan.action = PopupAction::Export;
  else if (b == QLatin1String("tlbpre"))
    plan.action = PopupAction::Preview;
  else if (b == QLatin1String("tlbprint"))
    plan.action = PopupAction::Print;
  return plan;
}

QString previewFooter(const QString& cAccName, const QString& cUserName, const QString& operatorCaption,
                      const QString& dateCaption, const QString& today) {
  // The footer holds three fields: cAccName, the operator and the date. Captions are joined
  // directly to their values, so a colon or space between them has to be part of the caption text.
  return QStringLiteral("<表尾>") + QStringLiteral("<字段>") + cAccName + QStringLiteral("</字段> ") +
         QStringLiteral("<字段>") + operatorCaption + cUserName + QStringLiteral("</字段> ") +
         QStringLiteral("<字段>") + dateCaption + today + QStringLiteral("</字段> ") + QStringLiteral("</表尾>");
}

// The first VelaColSet at any depth is used. Unreadable text, no such element and no cKey
// attribute all give the same empty string, so a caller cannot tell them apart.
QString columnSetKey(const QString& colSetXml) {
  xml::DomDocument doc;
  if (!doc.loadXML(colSetXml)) return QString();
  const xml::Node set = doc.selectSingleNode(QStringLiteral("//VelaColSet"));
  if (set.isNull()) return QString();
  return set.getAttribute(u"cKey").value_or(QString());
}

// The strip shares button ids with the other control, but only those tested here lead to a
// command. Others, such as tlbPrint or tlbFirst, return the default plan.
SearchstockCommandPlan planSearchstockCommand(const QString& cButtonId, const QString& cMenuId) {
  const QString b = cButtonId.toLower();
  const QString m = cMenuId.toLower();
  SearchstockCommandPlan plan;
  if (b == QLatin1String("tlbexit"))
    plan.command = SearchstockCommand::Exit;
  else if (b == QLatin1String("tlbhelp"))
    plan.command = SearchstockCommand::Help;
  else if (b == QLatin1String("tlbok"))
    plan.command = SearchstockCommand::Ok;
  else if (b == QLatin1String("tlbmakevouch"))
    plan.command = SearchstockCommand::MakeVouch;
  else if (b == QLatin1String("tlbsel"))
    plan.command = SearchstockCommand::Sel;
  else if (b == QLatin1String("tlbunsel"))
    plan.command = SearchstockCommand::UnSel;
  else if (b == QLatin1String("tlblm")) {
    // Pressing the button itself counts as the left grid. The menu ids are tlbLeft and tlbRight
    // here, so tlbHead or tlbBody match nothing. Each side pairs its column-set key with the index
    // that btnLmClick expects, 0 for left and non-zero for right, and the two must be changed
    // together.
    if (m.isEmpty() || m == QLatin1String("tlbleft")) {
      plan.command = SearchstockCommand::ColumnSetting;
      plan.colSetKey = QStringLiteral("flkST10");
      plan.lmIndex = 0;
    } else if (m == QLatin1String("tlbright")) {
      plan.command = SearchstockCommand::ColumnSetting;
      plan.colSetKey = QStringLiteral("flkST11");
      plan.lmIndex = 1;
    }
  }
  return plan;
}

}  // namespace pickgrid
