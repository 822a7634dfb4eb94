/*
 * Turns plain values such as the order type, dates, keys and cell texts into what the kitting
 * result view shows or does next: captions, positions, commands, SQL text and report filters. The
 * functions touch no widget and keep no state beyond constant tables. The ticks and priorities of
 * the product list live in a ProductChoice that the caller owns and passes in. For a shift click,
 * rememberAnchorTick has to run before productSelectClick, which uses up the remembered tick.
 */
#include "kitwatch/view/frm_qlzw_view2_rules.h"

#include "platform/values/quoting.h"
#include "platform/xml/dom.h"

#include <algorithm>
#include <stdexcept>

namespace kitwatch {

// The comparisons are strict, so a pair goes off on the end date itself, and its text key changes
// with it. With a range of 1 to 3 May and the view on 1 May, the back pair is off and the forward
// pair on; a range of one day turns off all four.
std::array<DayButtonState, 4> dayButtonStates(const QDate& viewDate, const QDate& first, const QDate& last) {
  const bool back = viewDate > first;
  const bool forward = viewDate < last;
  return {{
      {"PageFirst", back, back ? "Res020" : "Res700"},
      {"PageUp", back, back ? "Res040" : "Res700"},
      {"PageDown", forward, forward ? "Res060" : "Res710"},
      {"PageLast", forward, forward ? "Res080" : "Res710"},
  }};
}

// The one-day steps are not held inside first and last here; dayButtonStates reports which moves
// are still open.
QDate movedViewDate(DayMove move, const QDate& viewDate, const QDate& first, const QDate& last) {
  switch (move) {
    case DayMove::First:
      return first;
    case DayMove::Previous:
      return viewDate.addDays(-1);
    case DayMove::Next:
      return viewDate.addDays(1);
    case DayMove::Last:
      return last;
  }
  return viewDate;
}

// The comparison with the full list comes first, so two empty lists also give Res220. It compares
// text: the same warehouses in another order count as a selection and show their names. A null key
// tells the caller to use the text instead.
WarehouseCaption viewWarehouseCaption(const QString& whList, const QString& allWhList, const QString& whNames) {
  if (whList == allWhList) return {"Res220", {}};
  if (!whList.isEmpty()) return {nullptr, whNames};
  return {"Res230", {}};
}

// An order type outside 0 to 4 gives null, which the caller has to check; printTitleKey falls back
// to the title of type 1 instead.
const char* productListCaptionKey(int orderType) {
  static const char* const keys[] = {"Res240", "Res250", "Res275", "Res260", "Res270"};
  return orderType >= 0 && orderType <= 4 ? keys[orderType] : nullptr;
}

const char* printTitleKey(int orderType) {
  static const char* const keys[] = {"Wareside.Kitwatch.View.PrintTitle.Sales", "Vela.Rb.Zr_Kitwatch.Res720",
                                     "Wareside.Kitwatch.View.PrintTitle.Forecast",
                                     "Wareside.Kitwatch.View.PrintTitle.Export",
                                     "Wareside.Kitwatch.View.PrintTitle.Outsourcing"};
  return orderType >= 0 && orderType <= 4 ? keys[orderType] : keys[1];
}

// Each top builds on the one above, so the order of the assignments matters. With title top 10 and
// height 20, date height 15, gap 5, list caption height 15, product list height 200 and level
// caption height 16, the tops run 30, 50, 65, then 273 for the level row and 289 for the component
// list.
HeaderGeometry viewHeaderGeometry(const HeaderInput& in) {
  HeaderGeometry g{};
  g.dateTop = in.titleTop + in.titleHeight;
  g.listCaptionTop = g.dateTop + in.dateHeight + in.gap;
  g.productListTop = g.listCaptionTop + in.listCaptionHeight;
  g.levelTop = g.productListTop + in.productListHeight + in.levelCaptionHeight / 2;
  g.levelCheckTop = g.levelTop - 2;
  g.levelTextTop = g.levelTop - 1;
  g.componentListTop = g.levelTop + in.levelCaptionHeight;
  return g;
}

// The component list takes what is left below the level row. With height 600, toolbar 40, level
// top 273 and level height 16, the panel is 560 high and the list gets 560 - 289 = 271. In a
// window too small for that, the sizes stop at 0 instead of going negative.
ResizeGeometry viewResizeGeometry(const ResizeInput& in) {
  ResizeGeometry g{};
  g.panelHeight = std::max(0, in.height - in.toolbarHeight);
  g.titleLeft = in.width / 2 - in.titleWidth / 2;
  g.listWidth = std::max(0, in.width);
  g.componentListTop = in.levelTop + in.levelHeight;
  g.componentListHeight = std::max(0, g.panelHeight - g.componentListTop);
  return g;
}

namespace {

struct KeyedViewCommand {
  const char* key;
  ViewCommand command;
};

const KeyedViewCommand kViewButtonCommands[] = {
    {"Reserv", ViewCommand::Reserve},      {"Print", ViewCommand::Print},
    {"Preview", ViewCommand::Preview},     {"Output", ViewCommand::Export},
    {"Query", ViewCommand::Query},         {"SetCatalog", ViewCommand::SetCatalog},
    {"PageFirst", ViewCommand::PageFirst}, {"PageUp", ViewCommand::PageUp},
    {"PageDown", ViewCommand::PageDown},   {"PageLast", ViewCommand::PageLast},
    {"SltAll", ViewCommand::SelectAll},    {"SltNone", ViewCommand::SelectNone},
    {"Detail", ViewCommand::Detail},       {"Outlook", ViewCommand::Outlook},
    {"Help", ViewCommand::Help},           {"CreatePO", ViewCommand::PurchaseRequisition},
    {"AutoWrap", ViewCommand::AutoWrap},
};

const KeyedViewCommand kViewMenuCommands[] = {
    {"output1", ViewCommand::Export1},
    {"output2", ViewCommand::Export2},
    {"CreatePoOrder", ViewCommand::PurchaseOrder},
    {"CreatePoApp", ViewCommand::PurchaseRequisition},
    {"Preview", ViewCommand::Preview},
    {"PrintDefault", ViewCommand::Print},
};

// Taking the table by reference lets the compiler supply its length, so a new entry needs no count
// kept in step. The comparison is case-sensitive: "Output" and "output1" are separate keys, and an
// unknown key gives None.
template <std::size_t N>
ViewCommand findViewCommand(const KeyedViewCommand (&table)[N], const QString& key) {
  for (const KeyedViewCommand& entry : table)
    if (key == QLatin1String(entry.key)) return entry.command;
  return ViewCommand::None;
}

}  // namespace

ViewCommand viewButtonCommand(const QString& key) { return findViewCommand(kViewButtonCommands, key); }
ViewCommand viewMenuCommand(const QString& key) { return findViewCommand(kViewMenuCommands, key); }

// An empty word marks a command that neither prints nor exports.
QString printActionWord(ViewCommand command) {
  switch (command) {
    case ViewCommand::Print:
      return QStringLiteral("print");
    case ViewCommand::Preview:
      return QStringLiteral("preview");
    case ViewCommand::Export:
      return QStringLiteral("export");
    case ViewCommand::Export1:
      return QStringLiteral("export1");
    case ViewCommand::Export2:
      return QStringLiteral("export2");
    default:
      return {};
  }
}

// Types 0 and 3 share one kind; 0 is the answer for type 2 and for types outside the range.
short reservationKind(int orderType) {
  switch (orderType) {
    case 0:
    case 3:
      return 1;
    case 1:
      return 7;
    case 4:
      return 8;
    default:
      return 0;
  }
}

// The button and menu keys have to match the two command tables above letter for letter, or a
// click resolves to None. The list is built on the first call and lives until the program ends, so
// the returned reference stays valid.
const std::vector<ViewToolButton>& viewToolButtons() {
  static const std::vector<ViewToolButton> buttons = {
      {"Print", "btn030", false, {}, "ICOMMON", "print"},
      {"Preview", "btn080", false, {}, "ICOMMON", "print preview"},
      {"Output", "btn090", true, {{"output1", "btn100"}, {"output2", "btn110"}}, "ICOMMON", "Output"},
      {"PageFirst", "Res010", false, {}, "ICOMMON", "first page"},
      {"PageUp", "Res030", false, {}, "ICOMMON", "previous page"},
      {"PageDown", "Res050", false, {}, "ICOMMON", "next page"},
      {"PageLast", "Res070", false, {}, "ICOMMON", "last page"},
      {"Detail", "btn120", false, {}, "ISEARCH", "details"},
      {"Query", "btn130", false, {}, "ISEARCH", "query"},
      {"SetCatalog", "btn140", false, {}, "ICOMMON", "property"},
      {"SltAll", "btn010", false, {}, "ICOMMON", "Select all"},
      {"SltNone", "btn020", false, {}, "ICOMMON", "Select none"},
      {"Outlook", "btn160", false, {}, "ICOMMON", "extention_bom extention"},
      {"Reserv", "btn170", false, {}, "ICOMMON", "reserve"},
      {"CreatePO", "btn300", true, {{"CreatePoApp", "btn320"}, {"CreatePoOrder", "btn310"}}, "ICOMMON", "create"},
      {"Help", "btn150", false, {}, "ICOMMON", "help"},
  };
  return buttons;
}

QString listTemplateKey(int orderType, int slot) {
  // Slot 2 is settled before the order type is looked at, so the component list has one template
  // for all types. For another slot, a type outside 0 to 4 gives an empty key.
  if (slot == 2) return QStringLiteral("KitwatchB_01");
  static const char* const keys[] = {"KitwatchT_01", "KitwatchT_06", "KitwatchT_05", "KitwatchT_04", "KitwatchT_03"};
  return orderType >= 0 && orderType <= 4 ? QString::fromLatin1(keys[orderType]) : QString();
}

// The constant (1=1) lets a filter follow with AND without a check for a first condition. The
// filter goes in without brackets, so one with an OR at its top level has to bring its own, as
// componentFilter does. Without an order list, slot 2 still sorts by csocode and rowno, while
// other slots get no ORDER BY.
QString listSql(int slot, const QString& selectList, const QString& orderList, const QString& table,
                const QString& filter) {
  QString sql = QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
                QStringLiteral("(1=1)");
  if (!filter.trimmed().isEmpty()) sql += QStringLiteral(" AND ") + filter;
  if (!orderList.trimmed().isEmpty())
    sql += QStringLiteral(" ORDER BY ") + orderList + QStringLiteral(" ");
  else if (slot == 2)
    sql += QStringLiteral(" ORDER BY csocode, rowno ");
  return sql;
}

const char* componentColumnGroupKey(const QString& field) {
  static const std::pair<const char*, const char*> kGroups[] = {
      {"cstype", "Wareside.Kitwatch.View.GroupDemandDoc"},
      {"csocode", "Wareside.Kitwatch.View.GroupDemandDoc"},
      {"rowno", "Wareside.Kitwatch.View.GroupDemandDoc"},
      {"cInvCode", "Wareside.Kitwatch.View.GroupMaterial"},
      {"cInvName", "Wareside.Kitwatch.View.GroupMaterial"},
      {"cInvStd", "Wareside.Kitwatch.View.GroupMaterial"},
      {"cComUnitname", "Wareside.Kitwatch.View.GroupMaterial"},
      {"YLKC", "Wareside.Kitwatch.View.GroupStock"},
      {"ZYKC", "Wareside.Kitwatch.View.GroupStock"},
      {"ZYKCZYL", "Wareside.Kitwatch.View.GroupStock"},
      {"DDZT", "Wareside.Kitwatch.View.GroupSupply"},
      {"DHDJ", "Wareside.Kitwatch.View.GroupSupply"},
      {"RKHJ", "Wareside.Kitwatch.View.GroupSupply"},
      {"KYL", "Wareside.Kitwatch.View.GroupAvailable"},
      {"SJKYL", "Wareside.Kitwatch.View.GroupAvailable"},
  };
  // Case is ignored, so "ylkc" finds the stock group too. Null means that the column belongs to no
  // group.
  for (const auto& [name, key] : kGroups)
    if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return key;
  return nullptr;
}

// Text that does not parse or holds no ColSet comes back unchanged. Otherwise the result is the
// root element written out again, and a column without cFld asks groupOf with an empty name.
QString withColumnGroups(const QString& colSetXml, const std::function<QString(const QString& field)>& groupOf) {
  xml::DomDocument dom;
  if (!dom.loadXML(colSetXml)) return colSetXml;
  const xml::NodeList columns = dom.selectNodes(QStringLiteral("//VelaColSet/Data/ColSet"));
  if (columns.isEmpty()) return colSetXml;
  for (xml::Node n : columns)
    n.setAttribute(QStringLiteral("cGroup"), groupOf(n.getAttribute(u"cFld").value_or(QString())));
  return dom.documentElement().xml();
}

// The column goes right after the one named by `after`, or to the end when that is absent. With
// positions 0, 1, 2 and `after` at 1, the new column takes 2 and the old 2 becomes 3. A set that
// already has the field is returned as it came, so calling this twice adds nothing.
QString withOwnColumn(const QString& colSetXml, const QString& field, const QString& caption, const QString& after,
                      int width) {
  xml::DomDocument dom;
  if (!dom.loadXML(colSetXml)) return colSetXml;
  xml::Node data = dom.selectSingleNode(QStringLiteral("//VelaColSet/Data"));
  if (data.isNull()) return colSetXml;
  const auto position = [](const xml::Node& n) { return n.getAttribute(u"iColPos").value_or(QString()).toInt(); };
  int place = -1;
  const xml::NodeList columns = data.selectNodes(QStringLiteral("ColSet"));
  for (const xml::Node& n : columns) {
    const QString name = n.getAttribute(u"cFld").value_or(QString());
    // This return is safe at any point of the scan because nothing in the document has been
    // changed yet.
    if (name.compare(field, Qt::CaseInsensitive) == 0) return colSetXml;
    if (name.compare(after, Qt::CaseInsensitive) == 0) place = position(n) + 1;
  }
  if (place < 0) {
    // One past the highest position is the end: 0, 1 and 4 give 5. A set without columns gives 0.
    for (const xml::Node& n : columns) place = std::max(place, position(n) + 1);
    place = std::max(place, 0);
  }
  // Places are freed before the new column is appended, so its own position is never shifted.
  for (xml::Node n : columns)
    if (position(n) >= place) n.setAttribute(QStringLiteral("iColPos"), QString::number(position(n) + 1));
  xml::Node column = data.appendChild(dom.createElement(QStringLiteral("ColSet")));
  column.setAttribute(QStringLiteral("cFld"), field);
  column.setAttribute(QStringLiteral("iColPos"), QString::number(place));
  column.setAttribute(QStringLiteral("cCaption"), caption);
  column.setAttribute(QStringLiteral("iWidth"), QString::number(width));
  column.setAttribute(QStringLiteral("bVisible"), QStringLiteral("True"));
  column.setAttribute(QStringLiteral("bNeedSum"), QStringLiteral("False"));
  // In a set that names the editable columns, this one is not.
  for (const xml::Node& n : columns)
    if (n.hasAttribute(u"bEditable")) {
      column.setAttribute(QStringLiteral("bEditable"), QStringLiteral("False"));
      break;
    }
  return dom.documentElement().xml();
}

QString componentListSql(const QString& sql) {
  QString s = sql;
  // QString::replace changes the string in place, hence the copy of the const argument. It swaps
  // every occurrence, also one inside a longer name.
  return s.replace(QStringLiteral("DHZJ"), QStringLiteral("DHDJ"));
}

// The ticked box wins before the text is read, so a bad text does no harm then. -1 stands for the
// lowest level, as does an empty box. " 3 " gives 3, while "2.5", "-1" and "abc" throw, so the
// caller has to catch.
int explosionLevel(bool lowestLevelTicked, const QString& levelText) {
  if (lowestLevelTicked || levelText.trimmed().isEmpty()) return -1;
  bool ok = false;
  const int level = levelText.trimmed().toInt(&ok);
  if (!ok || level < 0 || level > 32767) throw std::invalid_argument("The level is no whole number from 0 to 32767.");
  return level;
}

// The codes become the inside of an IN list as they are, so they must arrive quoted and separated
// by commas: 'A1','A2' gives ( T.cInvCode in ('A1','A2')).
QString componentFilter(const QString& compCodes) {
  return compCodes.isEmpty() ? QString() : QStringLiteral("( T.cInvCode in (") + compCodes + QStringLiteral("))");
}

namespace {

// Index 0 is not a product row; rows run from 1. Empty vectors give -1, so the loops over the rows
// do nothing.
int lastProductRow(const ProductChoice& c) { return static_cast<int>(c.tick.size()) - 1; }

// The clicked row takes the number of its place in the choosing order; the
// row that held that number takes the clicked row's old number.
void exchangePriority(ProductChoice& c, int row) {
  // Swapping keeps the numbers unique. With priorities 1, 2, 3 and row 1 ticked, adding row 3
  // makes the count 2: row 2 gives up its "2" for "3", and the order becomes 1, 3, 2.
  const QString countText = QString::number(c.count);
  for (int r = 1; r <= lastProductRow(c); ++r)
    if (c.priority[r] == countText) {
      c.priority[r] = c.priority[row];
      break;
    }
  if (c.count > 0) c.priority[row] = countText;
}

}  // namespace

// shiftState 0 is a plain click, 1 a click with shift and 2 one with ctrl. For 0 and 2 the clicked
// row's tick is read as the state after the click, so a ticked row counts as newly chosen. The
// priority vector has to be as long as the tick vector.
void productSelectClick(ProductChoice& c, int row, int shiftState, int selectionEnd) {
  if (row <= 0 || row > lastProductRow(c)) return;
  const QString clickedTick = c.tick[row];
  switch (shiftState) {
    case 0:
      // A plain click drops the other ticks and leaves at most this row, which then takes priority
      // 1.
      for (int r = 1; r <= lastProductRow(c); ++r) c.tick[r].clear();
      if (clickedTick == QLatin1String("Y")) {
        c.tick[row] = QStringLiteral("Y");
        c.anchor = row;
        c.count = 1;
      } else {
        c.count = 0;
      }
      if (c.tick[row] == QLatin1String("Y")) exchangePriority(c, row);
      break;
    case 2:
      if (!clickedTick.isEmpty()) {
        c.tick[row] = QStringLiteral("Y");
        c.anchor = row;
        ++c.count;
      } else {
        c.tick[row].clear();
        // Unticking lowers the count only; the priorities stay as they are until a later click
        // moves them.
        --c.count;
      }
      if (c.tick[row] == QLatin1String("Y")) exchangePriority(c, row);
      break;
    case 1: {
      // The anchor gets back the tick that rememberAnchorTick saved. If none was saved, the anchor
      // ends up unticked and the click below ticks just the target row.
      if (c.anchor >= 1 && c.anchor <= lastProductRow(c)) c.tick[c.anchor] = c.anchorTick;
      // std::clamp needs its lower bound not above the upper one; the row check at the top
      // guarantees at least one product row.
      const int target = std::clamp(selectionEnd, 1, lastProductRow(c));
      const bool anchorTicked = c.anchor >= 1 && c.anchor <= lastProductRow(c) && !c.tick[c.anchor].isEmpty();
      if (!anchorTicked) {
        if (c.tick[target].isEmpty()) {
          ++c.count;
          c.priority[target] = QString::number(c.count);
        }
        c.tick[target] = QStringLiteral("Y");
      } else {
        // The range runs from top to bottom whichever end was clicked, so new numbers rise
        // downwards. Rows already ticked keep theirs.
        for (int r = std::min(c.anchor, target); r <= std::max(c.anchor, target); ++r) {
          if (c.tick[r].isEmpty()) {
            ++c.count;
            c.priority[r] = QString::number(c.count);
          }
          c.tick[r] = QStringLiteral("Y");
        }
      }
      // The unticked rows are numbered on after the chosen ones. In five rows with only row 2
      // ticked at priority 1 and the range ending at 4, rows 3 and 4 get 2 and 3, and rows 1 and 5
      // get 4 and 5.
      int next = c.count;
      for (int r = 1; r <= lastProductRow(c); ++r)
        if (c.tick[r].isEmpty()) c.priority[r] = QString::number(++next);
      c.anchor = row;
      c.anchorTick.clear();
      break;
    }
    default:
      break;
  }
}

// Saves the tick of the row that is current before the shift click moves on. Only a ticked row is
// saved; otherwise the earlier value stays.
void rememberAnchorTick(ProductChoice& c, int currentRow, int shiftState) {
  if (currentRow < 1 || currentRow > lastProductRow(c)) return;
  if (c.tick[currentRow] == QLatin1String("Y") && shiftState == 1) c.anchorTick = c.tick[currentRow];
}

// Priorities follow the row order. The count is the caller's figure, not one counted here, so
// later clicks number on from it.
void selectAllProducts(ProductChoice& c, int countCaption) {
  for (int r = 1; r <= lastProductRow(c); ++r) {
    c.tick[r] = QStringLiteral("Y");
    c.priority[r] = QString::number(r);
  }
  c.count = countCaption;
}

// None gives an empty string, not null, so the result can go straight into a string.
const char* detailReportId(DetailReport report) {
  switch (report) {
    case DetailReport::Stock:
      return kStockDetailReport;
    case DetailReport::PurchaseInTransit:
      return kPurchaseDetailReport;
    case DetailReport::ProductionNotIssued:
      return kProductionDetailReport;
    case DetailReport::None:
      break;
  }
  return "";
}

DrillDown drillDownChoice(int row, int fixedRows, const QString& columnKey, const QString& cellText,
                          const QString& partId, const QString& viewDate, const QString& edition) {
  DrillDown d;
  // A header row is refused outright: its captions are no part id.
  if (row < fixedRows) return d;
  // Columns without a report return a fresh {} below, so this part list does not leak out with a
  // refusal.
  d.partList = QLatin1Char('\'') + partId + QLatin1Char('\'');
  QString dateTerm;
  const QString key = columnKey.toUpper();
  if (key == QLatin1String("YLKC") || key == QLatin1String("ZYKC")) {
    d.report = DetailReport::Stock;
    // The stock report uses this fixed date whatever day the view shows; the other two use the
    // view date. Stock also opens from an empty cell, which the others refuse.
    dateTerm = QStringLiteral(" dpodate='2099-01-01'  ");
  } else if (key == QLatin1String("DDZT")) {
    if (cellText.isEmpty()) return {};
    d.report = DetailReport::PurchaseInTransit;
    dateTerm = QStringLiteral(" dpodate='") + viewDate + QStringLiteral("'");
  } else if (key == QLatin1String("SCWL")) {
    // The edition is compared as a number, so "2" and "2.0" both pass, and text that is no number
    // reads as 0 and is refused.
    if (edition.trimmed().toDouble() != 2 || cellText.isEmpty()) return {};
    d.report = DetailReport::ProductionNotIssued;
    dateTerm = QStringLiteral(" dpodate='") + viewDate + QStringLiteral("' ");
  } else {
    return {};
  }
  d.filter = values::doubledQuotes(dateTerm + QStringLiteral("  and  partid=") + d.partList);
  return d;
}

// mSel is the answer of askDetailReport; a value other than 1 or 2 returns before a filter is
// built. With no part ids the condition holds the date alone.
DrillDown toolbarDetail(int mSel, const QStringList& partIds, const QString& viewDate) {
  DrillDown d;
  if (mSel == 1)
    d.report = DetailReport::PurchaseInTransit;
  else if (mSel == 2)
    d.report = DetailReport::ProductionNotIssued;
  else
    return d;
  QStringList quoted;
  for (const QString& id : partIds) quoted << QLatin1Char('\'') + id + QLatin1Char('\'');
  d.partList = quoted.join(QLatin1Char(','));
  QString condition = QStringLiteral(" dpodate='") + viewDate + QStringLiteral("' ");
  if (!d.partList.isEmpty()) condition += QStringLiteral("  and  partid=") + d.partList;
  d.filter = values::doubledQuotes(condition);
  return d;
}

// The placeholder is removed together with its AND first; taking the bare (1>0) first would leave
// that AND dangling. "(1>0) AND a=1 AND (1>0)" becomes "(1>0) AND a=1", then "AND a=1", and the
// last step cuts the leading AND to leave "a=1".
QString cleanReportCondition(QString condition) {
  while (condition.contains(QLatin1String("AND (1>0)"))) condition.remove(QStringLiteral("AND (1>0)"));
  condition.remove(QStringLiteral("(1>0)"));
  condition = condition.trimmed();
  if (condition.startsWith(QLatin1String("AND"), Qt::CaseInsensitive)) condition = condition.mid(3).trimmed();
  return condition;
}

}  // namespace kitwatch
