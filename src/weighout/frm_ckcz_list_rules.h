#pragma once
// The weighing desk's window-free rules: the toolbar by form state, the
// controls' places, the parcel count, the options, the list query and the
// waybill print's map.

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace weighout {

// The column set and toolbar key of the desk's list.
inline constexpr char kColSetKey[] = "ST20";
// The filter the list query opens.
inline constexpr char kFilterName[] = "出库称重";
// The desk's page in the help book.
inline constexpr int kDeskHelpContext = 15032100;
// The right that gates the desk's opening.
inline constexpr char kDeskRight[] = "ST021099";

// Which toolbar buttons are on in a form state (1 opened, 2 weighing, 3
// query): Print, OutPut, Clear, Location, AutoWrap, Column, Filter, in that
// order, with the keys. nullopt for any other state (the buttons stay).
struct ToolbarSwitch {
  const char* key;
  bool on;
};
std::optional<QList<ToolbarSwitch>> toolbarSwitches(int formState);

// The places of the controls for the form's inner size: caption bar, title
// (its width given), input band (its height given), list.
struct DeskLayout {
  QRect captionBar, title, band, list;
};
DeskLayout ArrangeControls(int innerWidth, int innerHeight, int captionHeight, int titleWidth, int titleHeight,
                           int bandHeight);

// A parcel count typed: a whole number of 1 to 32767 after rounding half to
// even; nullopt for anything else (empty, letters, 0, negative, too large).
std::optional<int> parcelCountOf(const QString& text);

// The account option bAutoOutAfterWeight: "true" in any case or "1",
// blanks around allowed.
bool autoOutOption(const QString& value);

// The bare identifiers tid and cExpressCode of a filter condition
// qualified with the weighing table's alias ("w."); names that merely
// contain them, qualified names and quoted texts stay as they are. A blank
// condition becomes "1=1".
QString qualifyWeighingWhere(const QString& where);

// The list query for a qualified condition: one row per waybill, or with
// `summary` one per dispatch note with the note's total weight.
QString weighListQuery(const QString& where, bool summary);

// The waybill print's map of sub-parcels: keys tid_1 ... tid_(count-1),
// each with the trade code. Empty when the print is refused: the parcel
// count is below 2, or not just the main parcel has been scanned.
QList<QPair<QString, QString>> subParcelMap(const QString& tid, const QString& tradeCode, int parcelCount, int scanned);

// Whether a list column key is a shop column ("cShopCol" and more) at a
// row inside the list (row count with the header row).
bool IsShopCell(int row, int rowCount, const QString& columnKey);

// A weight the clerk typed: a plain number. A comma is refused (nullopt)
// rather than read as a thousands separator: "1,5" is no weight of 15.
std::optional<double> typedWeightOf(const QString& text);

// The help book of the clerk's language under the install folder:
// "<folder>\Help\ST_<language>.chm" (a folder given with or without its
// closing separator names the same book).
QString deskHelpFile(const QString& installFolder, const QString& languageRegion);

}  // namespace weighout
