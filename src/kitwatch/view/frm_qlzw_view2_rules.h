#pragma once
// The kitting result view's window-free rules: the day buttons, the header
// and resize geometry, the command tables of its toolbar, the list
// templates and statements, the explosion level, the product list's
// choosing order and the drill-down's report choice. The form
// (frm_qlzw_view2.cpp) only applies what these answer.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace kitwatch {

// --- Day buttons -------------------------------------------------------

struct DayButtonState {
  const char* key;  // toolbar key
  bool enabled;
  const char* tipKey;  // message key of the tool tip
};

// "PageFirst", "PageUp", "PageDown", "PageLast": back while the view date is
// after the first date, forward while it is before the last.
std::array<DayButtonState, 4> dayButtonStates(const QDate& viewDate, const QDate& first, const QDate& last);

enum class DayMove { First, Previous, Next, Last };
// The view date after a day command (the window does not hold a called
// command back: a disabled "PageUp" called anyway still moves).
QDate movedViewDate(DayMove move, const QDate& viewDate, const QDate& first, const QDate& last);

// --- Header ------------------------------------------------------------

// What the warehouse line shows: every warehouse (key Res220), the chosen
// names, or none chosen (key Res230). `key` is null when names are shown.
struct WarehouseCaption {
  const char* key = nullptr;
  QString names;
};
WarehouseCaption viewWarehouseCaption(const QString& whList, const QString& allWhList, const QString& whNames);

// Message key of the product list's caption by order type; null for a type
// outside 0 to 4 (the caption stays as it was).
const char* productListCaptionKey(int orderType);

// The full message key of the printed and previewed outlook's title by
// order type: the outlook says which orders it was made for; the title of
// a production-order outlook for a type outside 0 to 4.
const char* printTitleKey(int orderType);

// The header's vertical layout, in pixels.
struct HeaderInput {
  int titleTop = 0, titleHeight = 0;  // Label1
  int dateHeight = 0;                 // LabDateView
  int listCaptionHeight = 0;          // Label3
  int productListHeight = 0;          // VouchList1(0), as designed
  int levelCaptionHeight = 0;         // Label4
  int gap = 13;                       // between the date line and the list caption
};
struct HeaderGeometry {
  int dateTop, listCaptionTop, productListTop, levelTop, levelCheckTop, levelTextTop, componentListTop;
};
HeaderGeometry viewHeaderGeometry(const HeaderInput& in);

// The resize layout, in pixels. The component list keeps its top under the
// level row and reaches the bottom of the panel, never below 0 high.
struct ResizeInput {
  int width = 0, height = 0;  // the form's inner size
  int toolbarHeight = 0;
  int titleWidth = 0;
  int levelTop = 0, levelHeight = 0;
};
struct ResizeGeometry {
  int panelHeight;
  int titleLeft;
  int listWidth;
  int componentListTop;
  int componentListHeight;
};
ResizeGeometry viewResizeGeometry(const ResizeInput& in);

// --- Toolbar commands --------------------------------------------------

enum class ViewCommand {
  None,
  Reserve,
  Print,
  Preview,
  Export,   // the drop-down button itself: documents loaded, nothing output
  Export1,  // the product list to a file
  Export2,  // the component list to a file
  Query,
  SetCatalog,
  PageFirst,
  PageUp,
  PageDown,
  PageLast,
  SelectAll,
  SelectNone,
  Detail,
  Outlook,
  Help,
  PurchaseRequisition,
  PurchaseOrder,
  AutoWrap,
};

// The command of a button key and of a menu key; keys compare exactly, case
// included; an unknown key is None.
ViewCommand viewButtonCommand(const QString& key);
ViewCommand viewMenuCommand(const QString& key);

// The print action word of a print command ("print", "preview", "export",
// "export1", "export2"); "" for another command.
QString printActionWord(ViewCommand command);

// The reservation kind of an order type: 1 sales and export, 7 production,
// 8 outsourcing; 0 (nothing to do) for forecasts and anything else.
short reservationKind(int orderType);

// The toolbar keys the portal gives the view, with their caption keys, the
// drop-down menus and the portal tag (group, name).
struct ViewToolButton {
  const char* key;
  const char* captionKey;
  bool dropDown;
  std::vector<std::pair<const char*, const char*>> menus;  // key, caption key
  const char* tagGroup;
  const char* tagName;
};
const std::vector<ViewToolButton>& viewToolButtons();

// --- Lists -------------------------------------------------------------

// "KitwatchB_01" for slot 2; else the product template of the order type;
// "" for a type outside 0 to 4.
QString listTemplateKey(int orderType, int slot);

// "SELECT <select> FROM <table> WHERE (1=1)[ AND filter]<order>": the order
// list when there is one, else " ORDER BY csocode, rowno " for the
// component list (slot 2) and nothing for the product list.
QString listSql(int slot, const QString& selectList, const QString& orderList, const QString& table,
                const QString& filter);

// The message key of the heading that groups a component-list column
// above its caption (demand document, material, stock, supply, available),
// or nullptr for a column shown without a group.
const char* componentColumnGroupKey(const QString& field);

// The column-set document with every column's group (cGroup) as `groupOf`
// names it for the column's field ("" for none), so that the list shows
// two header rows. A text that is no column-set document comes back as it is.
QString withColumnGroups(const QString& colSetXml, const std::function<QString(const QString& field)>& groupOf);

// The column-set document with one more column the list fills itself (no
// field of the statement): `field` with `caption`, shown right after the
// column of `after` (at the end when the set has no such column), the
// columns behind it moved one place on. A set that has `field` already, or
// a text that is no column-set document, comes back as it is.
QString withOwnColumn(const QString& colSetXml, const QString& field, const QString& caption, const QString& after,
                      int width);

// The component list's statement as it is sent: every "DHZJ" as "DHDJ".
QString componentListSql(const QString& sql);

// -1 (the lowest level) when the box is ticked or the text empty; else the
// typed whole number. A text that is no whole number from 0 to 32767 throws
// std::invalid_argument.
int explosionLevel(bool lowestLevelTicked, const QString& levelText);

// "( T.cInvCode in (<codes>))", or "" when the explosion found none.
QString componentFilter(const QString& compCodes);

// --- Product list: choosing order ----------------------------------------

// The product list's tick and priority cells by row; row 0 is the header.
struct ProductChoice {
  std::vector<QString> tick;      // "Y" or ""
  std::vector<QString> priority;  // whole-number text
  int count = 0;                  // LblSelCount
  int anchor = 1;                 // the row a Shift-click extends from
  QString anchorTick;             // the anchor row's tick remembered before a Shift-click
};

// A click on a row's tick, raised after the grid switched it. shiftState 0
// plain, 1 Shift (to selectionEnd), 2 Ctrl; anything else does nothing, as
// does row 0.
void productSelectClick(ProductChoice& c, int row, int shiftState, int selectionEnd);
// Before a Shift-click: the current row's tick is remembered when it is "Y".
void rememberAnchorTick(ProductChoice& c, int currentRow, int shiftState);
// Select all: every row ticked and numbered in list order; the count is
// the count caption's number.
void selectAllProducts(ProductChoice& c, int countCaption);

// --- Drill-down --------------------------------------------------------

enum class DetailReport { None, Stock, PurchaseInTransit, ProductionNotIssued };

inline constexpr char kStockDetailReport[] = "SA[__]a6a03cbc-f76a-4d87-bd73-f4cc29bf4900";
inline constexpr char kPurchaseDetailReport[] = "SA[__]62cff67b-0644-47b2-97b5-5b06273f4c86";
inline constexpr char kProductionDetailReport[] = "SA[__]cd13d013-7fe1-4ba9-b3a9-fb8f65619efb";
inline constexpr char kLevelReport[] = "ST[__]6500e3fc-d9f3-4e04-98ac-d1586b770339";

const char* detailReportId(DetailReport report);

struct DrillDown {
  DetailReport report = DetailReport::None;
  QString partList;  // "'id'"
  QString filter;    // the condition, quotes doubled
};

// The report a double click on a component cell opens: the stock columns
// (YLKC, ZYKC) always, with the fixed date 2099-01-01; DDZT when its cell is
// not empty; SCWL when the edition is 2 and its cell is not empty. Header
// rows (row below fixedRows) open nothing.
DrillDown drillDownChoice(int row, int fixedRows, const QString& columnKey, const QString& cellText,
                          const QString& partId, const QString& viewDate, const QString& edition);

// The Detail command over every component row: the quoted part ids and the
// condition with the view date, quotes doubled.
DrillDown toolbarDetail(int mSel, const QStringList& partIds, const QString& viewDate);

// The report condition of a filter, cleaned: "AND (1>0)" and "(1>0)" gone,
// trimmed, a leading "AND" (any case) dropped.
QString cleanReportCondition(QString condition);

}  // namespace kitwatch
