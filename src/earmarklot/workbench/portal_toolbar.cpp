/*
 * Turns a toolbar button's key and the kind of its window into the tag text a host toolbar is
 * built from. Two constant tables, one for action sets and one for captions, are each turned into
 * a hash on first use, and both public lookups go through the same helper with their own table and
 * fallback. The tagging loop asks both lookups for a button, joins the answers with a fresh id and
 * writes the result back through the button interface. Apart from the two hashes, which stay
 * unchanged once built, no state is kept between calls.
 */
#include "earmarklot/workbench/portal_toolbar.h"

#include "earmarklot/mod_public.h"
#include "hostapi/toolbar.h"

#include <QHash>
#include <QLatin1StringView>

namespace earmarklot {

namespace {

// One row of a lookup table: the value for the keys it lists (blank
// separated). A list window takes `listValue` instead, for every key of the
// row or, when `listKey` is named, for that key alone.
struct KeyRow {
  // Returned exactly as spelled, so its letter case matters to whoever reads the tag, while the
  // case of the incoming key does not.
  const char* value;
  // Must be written in lower case: the key looked up is lower-cased first, so a capital here would
  // make the entry unreachable.
  const char* keys;
  // Null in rows that give only two strings; such a row answers the same in list and other
  // windows.
  const char* listValue = nullptr;
  // Lower case as well, for the same reason as the keys; it narrows the list value to one key and
  // has no effect without one.
  const char* listKey = nullptr;
};

// In the order of lookup: a key listed twice is found in its first row.
constexpr KeyRow kActionSets[] = {
    {"ifile",
     "tlbprint print tlbprn vouchprint tlbpreview tlbpre tlbprnpreview preview tlbprintprev printprevi tlbsendto "
     "output tlbexport tlboutput tlbsend tlbprinttofile tlbprnout printblank"},
    {"iAssistant", "tlbrefresh b_refresh refresh tlbhelp help b_help vouchhelp"},
    {"iAssistant", "tlbclose tlbexit exit b_close cancel"},
    {"ISEARCH",
     "tlblocal tlblocate tlbloc locate vouchlocation tlbfirst first vouchfirst tlbprevious tlbper previous vouchprev "
     "tlbnext next vouchnext tlbend tbllast last tlblast vouchend tlbcheckstock tlbrequery tlbfilter b_query"},
    {"IEDIT",
     "tlbadd b_new add tlbmodify modify vouchedit tlbdel tlbbatchdel b_del delete tlbsave save vouchsave tlbsaveas "
     "tlbcancel discard vouchcancel tlbaddline addrecord tlbaddrow tlbdelline deleterecord tlbdeleterow tlbfile afile "
     "tlbsn tlbmakevouch tlbgspmakevouch tlbqmmakevouch tlbcreatevoucher tlbsimulate tlbtemplate tlbdraft tlbmatch "
     "tlbchkwh"},
    {"IDEAL", "tlbcheck tlbverify vouchcheck confirm"},
    {"iBatchDeal", "tlbcheckall"},
    {"IDEAL", "tlbcancelcheck tlbuncheck tlbunverify cancelconfirm"},
    {"iBatchDeal", "tlbuncheckall"},
    {"IDEAL", "tlbqryeas tlbinspect"},
    {"IDEAL",
     "tlbposition tlbbatchpos tlbautopos tlbdelpos batchcheck actiin tlbopen open vouchclose close tlbposcheck tlbbom "
     "splite printbill outquantity tlbsubmit tlbundosubmit tlbreceive tlbstop tlbunstop",
     "ILIstDEAL"},
    {"IDEAL", "tlbaccount"},
    {"iSelect", "tlbselect"},
    {"iSetUp", "tlbsel"},
    {"IDEAL", "ajust tlbsetting tlbsetup tlbtitle"},
    {"ifile", "tlblm"},
    {"IDEAL", "tlbfix tlbdetail tlbfet tlbgather tlbconstract tlbinput tlbok"},
    {"ifile", "tlbbatchprint"},
    {"ISEARCH", "tlbfiltersetup"},
    {"IDEAL", "b_newfold b_format tlbabs"},
    {"ifile", "tlblocprevious tlblocnext"},
    {"IEDIT", "tlbget"},
    {"iLinkQuery", "tlbshowvouch tlblink tlbshowvoucher tlblinkup tlblinkdown"},
};
// Equal to the value of several rows above, but those rows still matter where they carry a list
// value: "tlbopen" gives "ILIstDEAL" in a list window, which an unlisted key never gets.
constexpr char kOtherActionSet[] = "IDEAL";

// Separate from the action table, so a key may have a row in one and not the other: "tblfix" has
// the caption "fixation" here but takes the fallback action set. The texts may repeat between
// rows, as "back" does; only the keys decide the row.
constexpr KeyRow kEnglishCaptions[] = {
    {"Print", "tlbprint print tlbprn vouchprint"},
    {"Print Preview", "tlbpreview tlbpre tlbprnpreview preview tlbprintprev printprevi"},
    {"Output", "tlbsendto output tlbexport tlboutput tlbsend tlbprinttofile tlbprnout"},
    {"Help", "tlbhelp help b_help vouchhelp"},
    {"Exit", "tlbclose tlbexit exit b_close cancel", "close", "tlbclose"},
    {"Add", "tlbadd b_new add"},
    {"Modify", "tlbmodify modify vouchedit"},
    {"Delete", "tlbdel tlbbatchdel b_del delete"},
    {"Save", "tlbsave save vouchsave"},
    {"back", "tlbcancel discard vouchcancel"},
    {"Approve", "tlbcheck tlbverify tlbcheckall vouchcheck confirm"},
    {"Unapprove", "tlbcancelcheck tlbuncheck tlbunverify cancelconfirm tlbuncheckall"},
    {"approval query", "tlbqryeas"},
    {"report for check", "tlbinspect"},
    {"Add a row", "tlbaddline addrecord tlbaddrow"},
    {"Delete a row", "tlbdelline deleterecord tlbdeleterow"},
    {"accessories", "tlbfile afile"},
    {"list sum", "tlbsn"},
    {"assign", "tlbposition tlbbatchpos tlbautopos"},
    {"clear", "tlbdelpos"},
    {"keep business records", "tlbaccount"},
    {"create", "tlbmakevouch tlbgspmakevouch tlbqmmakevouch tlbcreatevoucher"},
    {"assort", "tlbmatch"},
    {"remove stock", "tlbchkwh"},
    {"Select", "tlbselect"},
    {"Select all", "tlbsel"},
    {"print table", "printblank"},
    {"relate query", "tlbshowvouch tlblink tlbshowvoucher"},
    {"explain", "tlbcheckstock"},
    {"simulation", "tlbsimulate"},
    {"restore", "batchcheck"},
    {"close", "vouchclose close"},
    {"extention", "tlbposcheck tlbbom"},
    {"separate voucher", "splite"},
    {"print receipt", "printbill"},
    {"Refresh", "tlbrefresh b_refresh refresh"},
    {"first page", "tlbfirst first vouchfirst"},
    {"Previous Page", "tlbprevious tlbper previous vouchprev"},
    {"Next page", "tlbnext next vouchnext"},
    {"Last page", "tlbend tbllast last tlblast vouchend"},
    {"Location", "tlblocal tlblocate tlbloc locate vouchlocation"},
    {"Query", "tlbrequery tlbfilter b_query"},
    {"open", "tlbopen open"},
    {"receive", "outquantity"},
    {"Adjust", "ajust"},
    {"sign after receiving", "actiin"},
    {"Setting", "tlbsetting"},
    {"use", "tlbreceive"},
    {"Save as", "tlbsaveas"},
    {"Column", "tlbsetup tlbtitle tlblm"},
    {"fixation", "tlbfix"},
    {"Freeze", "tlbstop"},
    {"Defreezing", "tlbunstop"},
    {"Details", "tlbdetail"},
    {"extract", "tlbfet"},
    {"consolidation", "tlbgather"},
    {"on account", "tlbconstract"},
    {"fold", "tlbinput"},
    {"Confirm", "tlbok"},
    {"batch dispose", "tlbbatchprint"},
    {"design", "tlbfiltersetup"},
    {"new create", "b_newfold"},
    {"search", "b_format"},
    {"Summary", "tlbabs"},
    {"Move up", "tlblocprevious"},
    {"Next", "tlblocnext"},
    {"Location", "tlbget"},
    {"relate query", "tlblinkup tlblinkdown"},
    {"fixation", "tblfix"},
    {"Submit", "tlbsubmit"},
    {"back", "tlbundosubmit"},
    {"search", "tlbtemplate"},
    {"new massage", "tlbdraft"},
};
constexpr char kOtherCaption[] = "ICON_NEW";

constexpr QLatin1StringView kListFormKind("frmlist");

// The row of each key of a table: its first row.
template <std::size_t N>
QHash<QString, const KeyRow*> indexOf(const KeyRow (&rows)[N]) {
  // Holds pointers into the table instead of copies, which works because both tables are constants
  // that live as long as the program.
  QHash<QString, const KeyRow*> index;
  // The check before inserting is what lets the first row win, since QHash::insert would replace
  // an earlier entry with a later one.
  for (const KeyRow& row : rows)
    for (const QString& key : QString::fromLatin1(row.keys).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      if (!index.contains(key)) index.insert(key, &row);
  return index;
}

QString lookUp(const QHash<QString, const KeyRow*>& index, const char* other, const QString& buttonKey,
               const QString& formKind) {
  const QString key = buttonKey.toLower();
  // A key that is not in the hash yields a null pointer, and so does an empty key, because
  // splitting skips empty parts and never stores one.
  const KeyRow* row = index.value(key);
  if (!row) return QLatin1String(other);
  const bool listWindow = formKind.toLower() == kListFormKind;
  // With "frmlist", "tlbclose" matches its row's list key and gives "close", while "exit" from the
  // same row falls through to "Exit".
  if (listWindow && row->listValue && (!row->listKey || key == QLatin1String(row->listKey)))
    return QLatin1String(row->listValue);
  return QLatin1String(row->value);
}

}  // namespace

QString ToolbarKeyToActionSet(const QString& buttonKey, const QString& formKind) {
  // Built once, on the first call, and reused by later ones; initialisation of a local static is
  // thread-safe in C++.
  static const QHash<QString, const KeyRow*> index = indexOf(kActionSets);
  return lookUp(index, kOtherActionSet, buttonKey, formKind);
}

QString ToolbarKeyToEnglishCaption(const QString& buttonKey, const QString& formKind) {
  static const QHash<QString, const KeyRow*> index = indexOf(kEnglishCaptions);
  return lookUp(index, kOtherCaption, buttonKey, formKind);
}

QString BuildToolbarTag(const QString& imageName, const QString& actionSet, const QString& toolbarType) {
  // The values are joined as passed, without escaping. No text in the two tables contains "&&&",
  // so the marks between the fields stay unambiguous.
  return QStringLiteral("ID:") + NewGuidString() + QStringLiteral("&&&IMAGE:") + imageName +
         QStringLiteral("&&&ACTIONSET:") + actionSet + QStringLiteral("&&&TOOLBARTYPE:") + toolbarType;
}

void InitPortalToolbar(PortalToolbarButtons& toolbar, const QString& formKind) {
  const int count = toolbar.Count();
  // Positions start at 1, as the button interface counts them; starting at 0 would make the
  // implementations that index a vector throw.
  for (int i = 1; i <= count; ++i) {
    if (toolbar.Style(i) == hostapi::tbrSeparator) continue;
    const QString key = toolbar.key(i);
    // For key "tlbSave" the tag reads "ID:", the new id, then
    // "&&&IMAGE:Save&&&ACTIONSET:IEDIT&&&TOOLBARTYPE:PortalToolbar".
    toolbar.setTag(i, BuildToolbarTag(ToolbarKeyToEnglishCaption(key, formKind), ToolbarKeyToActionSet(key, formKind),
                                      QLatin1String(kPortalToolbarType)));
    // Takes the button's own caption, not the English one looked up for the tag, so the tip stays
    // in whatever language the button shows.
    toolbar.setToolTipText(i, toolbar.Caption(i));
  }
}

}  // namespace earmarklot
