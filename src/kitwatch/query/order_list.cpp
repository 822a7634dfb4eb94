/*
 * Builds the listing statement of an order kind and keeps the state behind the clerk's list: the
 * rows written so far, their ticks and their priorities. orderListingSql glues one table entry of
 * SQL pieces into a grouped select and swaps the filter's close-state item for a real condition.
 * The model then pulls rows from a cursor in batches; load comes first, because it sets the cursor
 * and clears ticks and anchor. Priorities are text that starts as the row's position and is
 * exchanged or renumbered by clicks. At the end picks hands the ticked rows to the demand build.
 */
#include "kitwatch/query/order_list.h"

namespace kitwatch {

namespace {

// The pieces are spliced as they stand, so each brings its own blanks and keywords. Names that
// start with a dot are appended to a table name: key to both tables for the join, inv to the line
// table, date to the order table.
struct ListingKind {
  const char* head;
  const char* lines;
  const char* key;
  const char* inv;
  const char* date;
  const char* code;
  const char* qty;
  const char* socode;
  const char* extra;
  // Opens the where clause, so the filter and the plan condition can follow with a plain "and";
  // extra holds a join and must come before it.
  const char* fixed;
  const char* open;
  const char* closed;
  const char* group;
  const char* order;
  // A line that cannot be reserved for because it or its order is closed.
  const char* closedMark;
};

// Indexed by order type, so the entries must keep the order sales, production, forecast, export,
// outsourcing. The select is grouped, so socode is either a constant or wrapped in max.
const ListingKind kListings[] = {
    {"SO_SOMain", "SO_SODetailsQL", ".cSoCode", ".cInvCode", ".dDate", "SO_SOMain.cSoCode",
     "iquantity-isnull(iFHQuantity,0)", "''", "", " where 1=1 and Isnull(cparentcode,N'')=N'' ",
     "ISNULL(SO_SODetailsQL.cSCloser,'')=''", "ISNULL(SO_SODetailsQL.cSCloser,'')<>''",
     "  group by so_somain.csocode,SO_SODetailsQL.cinvcode,inventory.cInvName,so_somain.dDate,Inventory.cInvStd",
     "  order by so_somain.cSOCode ASC", "ISNULL(SO_SODetailsQL.cSCloser,'')<>'' or ISNULL(SO_SOMain.cCloser,'')<>''"},
    {"mom_order", "mom_orderdetail", ".MoId", ".InvCode", ".CreateDate", "mom_order.MoCode",
     "Qty-isnull(QualifiedInQty,0)", "max(isnull(mom_orderdetail.socode,''))",
     " inner join mom_morder on mom_morder.modid=mom_orderdetail.modid ", " where 1=1 ",
     "ISNULL(mom_orderdetail.CloseDate,'')=''", "ISNULL(mom_orderdetail.CloseDate,'')<>''",
     "  group by mom_order.MoCode,mom_orderdetail.InvCode,inventory.cInvName,mom_order.CreateDate,Inventory.cInvStd",
     "  order by mom_order.MoCode ASC",
     "ISNULL(mom_orderdetail.CloseDate,'')<>'' or ISNULL(mom_orderdetail.CloseUser,'')<>''"},
    {"mps_forecast", "mps_forecastdetail_invcode", ".ForecastId", ".InvCode", ".CreateDate", "mps_forecast.FoCode",
     "mps_forecastdetail_invcode.FQty", "''", "", " where 1=1 ", "ISNULL(mps_forecastdetail_invcode.Status,0)<>4",
     "ISNULL(mps_forecastdetail_invcode.Status,0)=4",
     "  group by mps_forecast.FoCode,mps_forecastdetail_invcode.InvCode,inventory.cInvName,mps_forecast.CreateDate,"
     "Inventory.cInvStd",
     "  order by mps_forecast.FoCode ASC", "ISNULL(mps_forecastdetail_invcode.Status,0)=4"},
    {"ex_order", "ex_orderdetailQL", ".id", ".cInvCode", ".dDate", "ex_order.ccode", "fquantity-isnull(fsaleqty,0)",
     "''", "", " where 1=1 ", "ISNULL(ex_orderdetailQL.clinecloser,'')=''",
     "ISNULL(ex_orderdetailQL.clinecloser,'')<>''",
     "  group by ex_order.ccode,ex_orderdetailQL.cinvcode,inventory.cInvName,ex_order.dDate,Inventory.cInvStd",
     "  order by ex_order.ccode ASC", "ISNULL(ex_orderdetailQL.clinecloser,'')<>'' or ISNULL(ex_order.cCloser,'')<>''"},
    {"OM_MOMain", "OM_MODetailsQL", ".MOID", ".cInvCode", ".dDate", "OM_MOMain.ccode",
     "iQuantity-isnull(iReceivedQTY,0)", "max(isnull(OM_MODetailsQL.socode,''))", "",
     " where 1=1 and isnull(iproducttype,0)=0 ", "ISNULL(OM_MODetailsQL.cbCloser,'')=''",
     "ISNULL(OM_MODetailsQL.cbCloser,'')<>''",
     "  group by OM_MOMain.cCode,OM_MODetailsQL.cInvCode,inventory.cInvName,OM_MOMain.dDate,Inventory.cInvStd",
     "  order by OM_MOMain.cCode ASC", "ISNULL(OM_MODetailsQL.cbCloser,'')<>'' or ISNULL(OM_MOMain.cCloser,'')<>''"},
};

// The production plans of a sales order's product, under the names the
// filter's plan terms use. They choose which orders are listed: joined to
// the listing, a plan's several lines would count an order line's quantity
// once for each of them.
const char kSalesPlanSource[] =
    " and exists (select 1 from zr_rb_product_plan inner join (select id,min(zr_rb_product_plans.dplanstartdate) as "
    "dplanstartdate,csocode,cinvcode from  zr_rb_product_plans group by id,csocode,cinvcode) Ps on "
    "zr_rb_product_plan.id=Ps.id "
    "inner join zr_rb_product_plans on zr_rb_product_plans.id=zr_rb_product_plan.id where "
    "zr_rb_product_plan.csocode=so_somain.csocode and zr_rb_product_plan.cinvcode=SO_SODetailsQL.cinvcode and ";

}  // namespace

// One row stands for an order and product: lines with 10 ordered, 4 done and 5 ordered, 0 done
// give a quantity of 11. A non-empty filter must not begin with "And", as one is put in front of
// it here.
OrderListing orderListingSql(int orderType, const QString& filter, const QString& line, int decimals,
                             const QString& openText, const QString& closedText, const QString& allText,
                             const QString& planTerms) {
  if (orderType < 0 || orderType > 4) throw std::invalid_argument("not an order kind: " + std::to_string(orderType));
  const ListingKind& k = kListings[orderType];
  const QString head = QLatin1String(k.head);
  // Forecast lines come from a derived table under the name filters use.
  const QString lines = QLatin1String(k.lines);
  // The derived table takes the plain table's name as its alias, because the other pieces address
  // the lines by that name.
  const QString linesSource = orderType == 2 ? ForecastDetailSource() + QStringLiteral(" ") + lines : lines;
  OrderListing out;
  // The first call fills %1 to %9 and leaves the two-digit markers %10 and %11 to the second one.
  QString sql = QStringLiteral(
                    "select distinct %1 as cSoCode, LTRIM(STR(sum(%2),30,%3)) as Qty, %4 as socode, %5%6 as cInvCode, "
                    "inventory.cInvName, %7%8 as dDate, Inventory.cInvStd, max(case when %11 then 1 else 0 end) as "
                    "bClosed from %7 inner join %9 on %7%10=%5%10 left outer join inventory on %5%6=inventory.cinvcode")
                    .arg(QLatin1String(k.code), QLatin1String(k.qty), QString::number(decimals),
                         QLatin1String(k.socode), lines, QLatin1String(k.inv), head, QLatin1String(k.date), linesSource)
                    .arg(QLatin1String(k.key), QLatin1String(k.closedMark));
  sql += QLatin1String(k.extra);
  sql += QLatin1String(k.fixed);
  QString w = filter;
  out.filterWhere = filter;
  if (!w.trimmed().isEmpty()) {
    // The item is matched as text, with the caption the filter shows. For sales, (bClose = N'<open
    // text>') becomes (ISNULL(SO_SODetailsQL.cSCloser,'')='') in the statement, while filterWhere
    // loses the whole term and the caption is returned as closeState.
    const std::pair<QString, QString> states[] = {
        {openText, QLatin1String(k.open)}, {closedText, QLatin1String(k.closed)}, {allText, QStringLiteral("1=1")}};
    for (const auto& [text, condition] : states) {
      const QString item = QStringLiteral("bClose = N'") + text + QLatin1Char('\'');
      if (!w.contains(item)) continue;
      w.replace(item, condition);
      out.closeState = text;
      // The close state leaves the filter also when it is its first term.
      out.filterWhere.remove(QStringLiteral(" And (bClose = N'") + text + QStringLiteral("')"));
      out.filterWhere.remove(QStringLiteral("(bClose = N'") + text + QStringLiteral("')"));
    }
    if (out.closeState.isEmpty()) out.closeState = allText;
    sql += QStringLiteral(" and ") + w;
  }
  // The plan source ends in an open parenthesis and a trailing "and", so it is added only with
  // terms to follow and is closed here.
  if (orderType == 0 && !line.isEmpty() && !planTerms.trimmed().isEmpty())
    sql += QLatin1String(kSalesPlanSource) + planTerms + QLatin1Char(')');
  out.filterWhere = joinConditionTerms({out.filterWhere});
  out.sql = sql + QLatin1String(k.group) + QLatin1String(k.order);
  return out;
}

// Anchor 0 means that no row has been clicked yet, since rows count from 1.
void OrderListModel::load(ListingCursor cursor, int count) {
  rows_.clear();
  cursor_ = std::move(cursor);
  count_ = count;
  ticked_ = 0;
  anchor_ = 0;
  write(kBatch, false);
}

// A negative limit writes everything that is left. The cursor is dropped at its end, so later
// calls do nothing and it is not called again.
void OrderListModel::write(int limit, bool tick) {
  for (int n = 0; cursor_ && (limit < 0 || n < limit); ++n) {
    std::optional<ListedOrder> next = cursor_();
    if (!next) {
      cursor_ = nullptr;
      break;
    }
    rows_.push_back({tick, QString::number(rows_.size() + 1), std::move(*next)});
  }
}

// Adds at most one batch per call. With 50 rows written, top row 23 is still covered (23 + 27 =
// 50) and top row 24 fetches the next 50.
void OrderListModel::scrolled(int top) {
  if (top + kScrollAhead > rowCount()) write(kBatch, false);
}

// Returns an index from 0, unlike the row numbers of the clicks, or -1.
int OrderListModel::findPriority(const QString& text) const {
  for (int i = 0; i < rowCount(); ++i)
    if (rows_[i].priority == text) return i;
  return -1;
}

void OrderListModel::clicked(int row, ClickKeys keys) {
  if (row < 1 || row > rowCount()) return;
  Row& r = rows_[row - 1];
  const bool was = r.tick;
  switch (keys) {
    case ClickKeys::Plain: {
      for (Row& x : rows_) x.tick = false;
      // Clicking a ticked row leaves nothing ticked; priorities and anchor stay as they were.
      if (was) {
        ticked_ = 0;
        return;
      }
      r.tick = true;
      anchor_ = row;
      ticked_ = 1;
      // The row that held the first place takes the clicked row's number.
      const int holder = findPriority(QStringLiteral("1"));
      if (holder >= 0) rows_[holder].priority = r.priority;
      r.priority = QStringLiteral("1");
      return;
    }
    case ClickKeys::Ctrl: {
      if (was) {
        r.tick = false;
        --ticked_;
        return;
      }
      r.tick = true;
      anchor_ = row;
      ++ticked_;
      // The new tick takes the number equal to the tick count, and the row that held it gets this
      // row's old one. With priorities 1 to 5 and two rows ticked, Ctrl on a row with 5 makes it
      // 3, and the former 3 becomes 5.
      const QString last = QString::number(ticked_);
      const int holder = findPriority(last);
      if (holder >= 0) rows_[holder].priority = r.priority;
      r.priority = last;
      return;
    }
    case ClickKeys::Shift: {
      // Rows already ticked keep their number; new ones go on from the count, top to bottom
      // whichever way the range was drawn.
      auto tick = [&](Row& x) {
        if (!x.tick) x.priority = QString::number(++ticked_);
        x.tick = true;
      };
      if (anchor_ >= 1 && anchor_ <= rowCount() && rows_[anchor_ - 1].tick) {
        for (int i = std::min(anchor_, row); i <= std::max(anchor_, row); ++i) tick(rows_[i - 1]);
      } else {
        tick(r);
      }
      // Unticked rows are numbered after the ticked ones. In a fresh list of five, a plain click
      // on row 4 and Shift on row 2 give rows 1 to 5 the priorities 4, 2, 3, 1, 5.
      int k = 1;
      for (Row& x : rows_)
        if (!x.tick) x.priority = QString::number(ticked_ + k++);
      anchor_ = row;
      return;
    }
  }
}

void OrderListModel::selectAll() {
  for (int i = 0; i < rowCount(); ++i) rows_[i].tick = true, rows_[i].priority = QString::number(i + 1);
  // Rows not yet fetched must be written now, because picks sees written rows only.
  if (count_ > rowCount()) write(-1, true);
  // Relies on the count given to load matching what the cursor delivers.
  ticked_ = count_;
}

void OrderListModel::selectNone() {
  for (Row& x : rows_) x.tick = false;
  ticked_ = 0;
}

std::vector<DemandPick> OrderListModel::picks() const {
  std::vector<DemandPick> out;
  for (const Row& x : rows_)
    if (x.tick) out.push_back({x.order.soCode, x.order.invCode, x.priority});
  return out;
}

}  // namespace kitwatch
