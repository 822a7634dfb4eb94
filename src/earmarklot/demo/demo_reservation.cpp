// The demo's sales orders and reservation data (see demo_reservation.h).

#include "earmarklot/demo/demo_reservation.h"

#include "common/demo/demo_catalog.h"
#include "common/demo/demo_parts.h"
#include "common/demo/demo_sql.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <QHash>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace earmarklot {

namespace {

using namespace ::demo;

// Dates in the demo data hang on today, apart from the far end date of the current BOMs, and year
// goes into order, receipt, batch and demand-class codes. The writer keeps a reference to this
// struct, so it must live until run() has returned.
struct ReservationDemoInput {
  QDate today;
  int year = 0;
  // Number of rounds writeStock makes over the batches: one round adds three guard batches and two
  // wire batches with four receipts. At 0 the loop does not run, and just the three rows of blades
  // remain.
  int scale = 1;
  // Total order lines writeBulkOrders adds, not orders: 23 gives orders of 10, 10 and 3 lines.
  // Zero or less adds none.
  int bulkOrderLines = 0;
  std::vector<DemoPart> parts;  // every part of the catalogue's items
  // The part a component takes on a parent part (the parent's free items
  // where the component uses them).
  std::function<int(const ItemDef& component, const DemoPart& parent)> componentPart;
};

// Items that only the sales side has: an assemble-to-order fan configured
// per customer, and two special-order parts of the industrial fans, one
// kept by batch, one traced back to its receipt.
struct NewItem {
  const char* code;
  const char* name;
  const char* spec;
  const char* itemClass;
  const char* group;
  // Goes to igrouptype. stockRow looks up a conversion rate only where this is above 0, so an item
  // with 0 here, like the guard, is stocked with 0 pieces.
  int groupKind;
  const char* mainUnit;
  // May be null for an item counted in one unit; writeNewItems then stores SQL null instead of
  // passing the null pointer to u().
  const char* auxUnit;
  const char* warehouse;
  bool batch;
  bool tracked;
  bool assembleToOrder;
  bool purchased;
};

// The order of the rows fixes their ids: both the item number and the part id count up from the
// highest existing one. The codes must be absent from the catalogue, since componentPart and
// warehouseOf ask the catalogue first and onlyPart refuses an item with two parts.
constexpr NewItem kNewItems[] = {
    {"FG007", "24寸定制工业扇", "FI-60C 按客户配置", "01", "03", 1, "0301", "0302", "04", false, false, true, false},
    {"PT031", "24寸加强防护网罩", "Φ600 不锈钢", "03", "00", 0, "0001", nullptr, "02", true, false, false, true},
    // Wire in kilograms and rolls, the rolls' weight read as received.
    {"RM011", "耐高温漆包线", "QZY-2 Φ0.35 180级", "04", "04", 2, "0401", "0402", "01", true, true, false, true},
};

// How the BOM spread reserves a component: 1 per order, 2 per order line,
// 3 per demand class. The industrial fan's special-order parts show each.
constexpr struct {
  // PT003 and SA003 are not among kNewItems, so the table mixes items that are there already with
  // ones writeNewItems adds. The type numbers are not those of the order lines, where 5 is per
  // order, 1 per line and 4 per demand class.
  const char* item;
  int type;
} kDemandMerge[] = {{"PT003", 1}, {"SA003", 2}, {"PT031", 3}, {"RM011", 2}};

// BOM lines beyond the catalogue's: the industrial fan's guard, and the
// assemble-to-order fan's standard configuration.
constexpr BomLineDef kMoreBom[] = {
    {"FG004", "PT031", 1}, {"FG007", "SA003", 1}, {"FG007", "PT003", 1}, {"FG007", "PT031", 1}, {"FG007", "RM011", 0.8},
    {"FG007", "PT014", 1}, {"FG007", "PT015", 1}, {"FG007", "PT013", 1}, {"FG007", "PT026", 1},
};

// The customer's configuration of the assemble-to-order fan: doubled
// guards and the heavier winding wire.
constexpr struct {
  // Not a difference list: writeCustomerBom writes these four lines as the whole customer BOM.
  // Against the standard lines of FG007 the guard goes from 1 to 2 and the wire from 0.8 to 1.2,
  // while the four small parts have no line here.
  const char* component;
  double perUnit;
} kCustomerBom[] = {{"SA003", 1}, {"PT003", 1}, {"PT031", 2}, {"RM011", 1.2}};

// Components whose quantity is fixed per parent line, not per parent unit,
// and scrap rates in percent.
bool fixedQuantity(const char* parent, const char* component) {
  // Both codes must match: PT026 is fixed under FG004 but still varies with the quantity under
  // FG007. writeBom turns true into an FVFlag of 0.
  return std::strcmp(parent, "FG004") == 0 && std::strcmp(component, "PT026") == 0;
}
// Works on the code alone: a code starting with RM loses 5 percent, three named parts 2, the rest
// nothing. So RM011 carries 5 in the standard and the customer BOM alike, as both ask here.
double scrapOf(const char* component) {
  if (component[0] == 'R' && component[1] == 'M') return 5;
  if (std::strcmp(component, "PT020") == 0 || std::strcmp(component, "PT021") == 0 ||
      std::strcmp(component, "PT022") == 0)
    return 2;
  return 0;
}

// Writes the whole demo in one pass. The steps hand results on through members: line ids and codes
// of the orders made in writeOrders are what stock, locks and production orders are later reserved
// to. Ids the database assigns are read back after the insert, while BOM, component and order ids
// are counted here. Meant for a single run() per object, as the counters and part lists are not
// reset.
class ReservationWriter {
 public:
  // Both arguments are kept by reference, not copied.
  ReservationWriter(db::Connection& c, const ReservationDemoInput& in) : c_(c), in_(in) {}

  // The order matters. New items come before the parts, merge types and BOMs that name them. The
  // heads of existing orders come before writeOrders, because they move nextOrder_ past the ids in
  // use. Stock, locks and production orders need the line ids writeOrders leaves behind, and the
  // bulk orders go last so that the cases keep the low numbers.
  void run() {
    // Parts are grouped by item so that an item with several colours or plugs gets a BOM per part.
    // Sorting by id makes the numbering of those BOMs independent of the order in which the input
    // lists the parts.
    for (const DemoPart& p : in_.parts) partsByItem_[p.item].push_back(p);
    for (auto& [item, list] : partsByItem_)
      std::sort(list.begin(), list.end(), [](const DemoPart& a, const DemoPart& b) { return a.id < b.id; });
    writeNewItems();
    writeParts();
    writeDemandMerge();
    writeStandardBoms();
    writeCustomerBom();
    writeHeadsOfSpecialOrders();
    writeOrders();
    writeLinkableProductionOrders();
    writeStock();
    writePeLocks();
    writePendingMoves();
    writeItemWeights();
    writeBulkOrders();
  }

 private:
  // ------------------------------------------------------------ items, parts
  void writeNewItems() {
    int iId = Statement(c_, QStringLiteral("select max(iId) from Inventory"), {}).scalar({}).toInt();
    // The highest part id comes from the input list and not from the database, because bas_part is
    // filled only later, by writeParts. If the catalogue ends at 40, FG007 becomes 41, PT031 42
    // and RM011 43.
    int part = 0;
    for (const DemoPart& p : in_.parts) part = std::max(part, p.id);
    auto inv = Statement::insert(
        c_, QStringLiteral("Inventory"),
        {QStringLiteral("cInvCode"),        QStringLiteral("cInvName"),       QStringLiteral("cInvAddCode"),
         QStringLiteral("cInvStd"),         QStringLiteral("cInvCCode"),      QStringLiteral("iId"),
         QStringLiteral("cComUnitCode"),    QStringLiteral("cGroupCode"),     QStringLiteral("igrouptype"),
         QStringLiteral("cAssComUnitCode"), QStringLiteral("cSTComUnitCode"), QStringLiteral("cPUComUnitCode"),
         QStringLiteral("cSAComUnitCode"),  QStringLiteral("cSRPolicy"),      QStringLiteral("bspecialorder"),
         QStringLiteral("bTrack"),          QStringLiteral("bComsume"),       QStringLiteral("bATOModel"),
         QStringLiteral("binvmodel"),       QStringLiteral("bPurchase"),      QStringLiteral("bInvBatch")});
    NewItemRows besides(c_);
    for (const NewItem& x : kNewItems) {
      const QVariant aux = x.auxUnit ? QVariant(u(x.auxUnit)) : QVariant();
      // Values go by position and must follow the column list above. The main unit is written four
      // times, as the item's own unit and as its default for stock, purchase and sales. The
      // assemble-to-order flag fills two columns, bATOModel and binvmodel.
      inv.run({u(x.code),
               u(x.name),
               QStringLiteral("QL-") + u(x.code),
               u(x.spec),
               u(x.itemClass),
               ++iId,
               u(x.mainUnit),
               u(x.group),
               x.groupKind,
               aux,
               u(x.mainUnit),
               u(x.mainUnit),
               u(x.mainUnit),
               QStringLiteral("LP"),
               true,
               x.tracked,
               std::strcmp(x.itemClass, "01") != 0,
               x.assembleToOrder,
               x.assembleToOrder,
               x.purchased,
               x.batch});
      besides.add(x.code, x.warehouse);
      // Only id and item are set, as a new item has one part without colour or plug. Adding it to
      // partsByItem_ is what makes writeParts store it and onlyPart find it; in_.parts stays as it
      // was.
      DemoPart p;
      p.id = ++part;
      p.item = u(x.code);
      partsByItem_[p.item].push_back(p);
    }
  }

  // Every BOM line: the catalogue's and the sales side's.
  static std::vector<BomLineDef> allBomLines() {
    // The catalogue's lines come first, so the guard added to FG004 sorts behind the fan's other
    // components in its BOM.
    std::vector<BomLineDef> lines(bomLines().begin(), bomLines().end());
    lines.insert(lines.end(), std::begin(kMoreBom), std::end(kMoreBom));
    return lines;
  }

  // The low-level code: the deepest level an item has in any BOM (0 for a
  // product nothing uses).
  static QHash<QString, int> lowLevelCodes() {
    // Repeats passes over the lines until none raises a level, so the lines may stand in any
    // order. With B-C listed before A-B, the first pass gives C 1 and B 1, the second lifts C to
    // 2, and the third changes nothing and ends the loop.
    const std::vector<BomLineDef> lines = allBomLines();
    QHash<QString, int> llc;
    for (bool changed = true; changed;) {
      changed = false;
      for (const BomLineDef& l : lines) {
        const int below = llc.value(u(l.parent), 0) + 1;
        // In a loop the levels would rise with each pass and the search would never end. The limit
        // turns that into an error, and it also means that a genuine BOM may be at most 32 levels
        // deep.
        if (below > 32) throw std::logic_error("The demo BOMs contain a loop.");
        // A level is only ever raised, so an item used at several depths keeps the deepest. PT031
        // sits directly under both FG004 and FG007, and the second line finds 1 already there and
        // changes nothing.
        if (llc.value(u(l.component), 0) < below) {
          llc.insert(u(l.component), below);
          changed = true;
        }
      }
    }
    return llc;
  }

  void writeParts() {
    const QHash<QString, int> llc = lowLevelCodes();
    auto part = Statement::insert(c_, QStringLiteral("bas_part"),
                                  {QStringLiteral("PartId"), QStringLiteral("InvCode"), QStringLiteral("Free1"),
                                   QStringLiteral("Free2"), QStringLiteral("LLC")});
    std::vector<DemoPart> all;
    // The map runs by item code, so the lists are joined and sorted again to insert the parts in
    // id order. An item that no BOM line uses as a component is missing from the codes and gets 0.
    for (const auto& [item, list] : partsByItem_) all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end(), [](const DemoPart& a, const DemoPart& b) { return a.id < b.id; });
    for (const DemoPart& p : all) part.run({p.id, p.item, p.colour, p.plug, llc.value(p.item, 0)});
  }

  void writeDemandMerge() {
    // An update, so the items must exist by now: PT031 and RM011 are there only once writeNewItems
    // has run.
    Statement merge(c_, QStringLiteral("update Inventory set iDemandMergeType = @type where cInvCode = @item"),
                    {QStringLiteral("@type"), QStringLiteral("@item")});
    for (const auto& m : kDemandMerge) merge.run({m.type, u(m.item)});
  }

  // For places that name an item without a colour or plug. Throwing on none or several keeps a row
  // from being tied to an arbitrary variant. The reference points into partsByItem_, whose lists
  // no longer change after writeNewItems.
  const DemoPart& onlyPart(const QString& item) const {
    const auto it = partsByItem_.find(item);
    if (it == partsByItem_.end() || it->second.size() != 1)
      throw std::logic_error(QStringLiteral("The demo item %1 has not exactly one part.").arg(item).toStdString());
    return it->second.front();
  }

  // A catalogue component may have variants, so the callback picks the one that suits the parent.
  // The items added here are unknown to findItem and have a single part, which is taken directly.
  int componentPart(const char* component, const DemoPart& parent) const {
    if (const ItemDef* item = findItem(component)) return in_.componentPart(*item, parent);
    return onlyPart(u(component)).id;
  }

  // ------------------------------------------------------------ BOMs
  // One standard BOM per made part, valid from a year ago on; the
  // industrial fan also has the version before, with fewer screws and no
  // guard. Quantities below one are written per thousand.
  void writeStandardBoms() {
    // Prepared here and used by writeBom, which does not prepare it itself; writeBom can therefore
    // be called only after this line.
    bom_ = Statement::insert(c_, QStringLiteral("bom_bom"),
                             {QStringLiteral("BomId"), QStringLiteral("bomtype"), QStringLiteral("status"),
                              QStringLiteral("version"), QStringLiteral("versiondesc"), QStringLiteral("createdate"),
                              QStringLiteral("VersionEffDate"), QStringLiteral("VersionEndDate")});
    const std::vector<BomLineDef> lines = allBomLines();
    // Collects the parents in the order of their first line, without repeats. BOM ids are handed
    // out in this order, so moving lines in the tables renumbers the BOMs.
    std::vector<QString> parents;
    for (const BomLineDef& l : lines) {
      if (std::find(parents.begin(), parents.end(), u(l.parent)) == parents.end()) parents.push_back(u(l.parent));
    }
    // The current version starts on the day the older one of FG004 ends: that one runs from 730 to
    // 365 days ago, this one from then to the end of 2099.
    const QDate current = in_.today.addDays(-365);
    const QDate older = in_.today.addDays(-730);
    for (const QString& parent : parents) {
      // One BOM for each part of the parent, since the component parts may differ by colour or
      // plug. A parent without a part makes at() throw, so a mistyped code in the BOM tables does
      // not pass unnoticed.
      for (const DemoPart& p : partsByItem_.at(parent)) {
        if (parent == QLatin1String("FG004")) {
          writeBom(p, lines, QStringLiteral("0.9"), older, current, true);
        }
        writeBom(p, lines, QStringLiteral("1.0"), current, QDate(2099, 12, 31), false);
      }
    }
  }

  void writeBom(const DemoPart& parent, const std::vector<BomLineDef>& lines, const QString& version, const QDate& from,
                const QDate& until, bool earlier) {
    // Counted from 1 by the writer and passed to the insert, so parent and component rows can
    // refer to it without reading it back.
    const int bomId = ++bomId_;
    bom_->run({bomId, 1, 3, version, earlier ? QStringLiteral("初版") : QStringLiteral("现行版本"), from, from, until});
    // The three statements are prepared together at the first BOM and kept for the following ones,
    // so testing the first is enough.
    if (!parentRow_) {
      parentRow_.emplace(
          Statement::insert(c_, QStringLiteral("bom_parent"),
                            {QStringLiteral("BomId"), QStringLiteral("ParentId"), QStringLiteral("ParentScrap")}));
      component_.emplace(Statement::insert(
          c_, QStringLiteral("bom_opcomponent"),
          {QStringLiteral("OpComponentId"), QStringLiteral("BomId"), QStringLiteral("SortSeq"), QStringLiteral("OpSeq"),
           QStringLiteral("ComponentId"), QStringLiteral("BaseQtyN"), QStringLiteral("BaseQtyD"),
           QStringLiteral("CompScrap"), QStringLiteral("FVFlag"), QStringLiteral("ByproductFlag"),
           QStringLiteral("EffBegDate"), QStringLiteral("EffEndDate"), QStringLiteral("OptionsId")}));
      option_.emplace(Statement::insert(
          c_, QStringLiteral("bom_opcomponentopt"),
          {QStringLiteral("OptionsId"), QStringLiteral("Offset"), QStringLiteral("WIPType"), QStringLiteral("Whcode"),
           QStringLiteral("DrawDeptCode"), QStringLiteral("AccuCostFlag")}));
    }
    // Told by the code's prefix. A finished fan gets a parent scrap of 1 and draws its materials
    // for department 0202; other made parts get 0 and 0201.
    const bool product = parent.item.startsWith(QLatin1String("FG"));
    parentRow_->run({bomId, parent.id, product ? 1.0 : 0.0});
    int seq = 0;
    for (const BomLineDef& l : lines) {
      if (u(l.parent) != parent.item) continue;
      double perUnit = l.perUnit;
      if (earlier) {
        // The earlier version leaves the guard out and takes 10 of PT020. The skip comes before
        // seq is raised, so the sort numbers run 10, 20, 30 without a gap.
        if (std::strcmp(l.component, "PT031") == 0) continue;
        if (std::strcmp(l.component, "PT020") == 0) perUnit = 10;
      }
      // A quantity below one is moved into the numerator: 0.8 becomes 800 over 1000, while 2 stays
      // 2 over 1. Rounding after the multiplication drops the binary remainder that a product like
      // 0.8 times 1000 may carry.
      const bool small = perUnit < 1;
      const double denominator = small ? 1000 : 1;
      seq += 10;
      // Runs on across the BOMs instead of starting again in each. The same number serves as the
      // id of the component row and of its option row, and that is the link between the two.
      const int id = ++componentId_;
      component_->run({id, bomId, seq, QStringLiteral("0000"), componentPart(l.component, parent),
                       values::roundStored(perUnit * denominator), denominator, scrapOf(l.component),
                       fixedQuantity(l.parent, l.component) ? 0 : 1, false, from, until, id});
      option_->run(
          {id, 0, 3, warehouseOf(l.component), product ? QStringLiteral("0202") : QStringLiteral("0201"), true});
    }
  }

  // Looks in the catalogue first, then among the new items. A code found in neither is an error in
  // the tables above, and it throws rather than writing a component without a warehouse.
  static QString warehouseOf(const char* code) {
    if (const ItemDef* item = findItem(code)) return u(item->warehouse);
    for (const NewItem& x : kNewItems) {
      if (std::strcmp(x.code, code) == 0) return u(x.warehouse);
    }
    throw std::logic_error(std::string("No demo item ") + code);
  }

  void writeCustomerBom() {
    // Needs FG007 to have exactly one part. The BOM belongs to the first customer, and writeOrders
    // gives its assemble-to-order fan to that same customer, index 0; the two must change
    // together.
    const DemoPart& fan = onlyPart(QStringLiteral("FG007"));
    auto head = Statement::insert(c_, QStringLiteral("bom_cbom"),
                                  {QStringLiteral("CustBomId"), QStringLiteral("ParentId"), QStringLiteral("cCusCode"),
                                   QStringLiteral("cCBomName"), QStringLiteral("createdate")});
    head.run(
        {kCustomerBomId, fan.id, u(customers()[0].code), QStringLiteral("FI-60C 双网罩配置"), in_.today.addDays(-50)});
    auto line =
        Statement::insert(c_, QStringLiteral("bom_cbomcomponent"),
                          {QStringLiteral("CustBomId"), QStringLiteral("Sequence"), QStringLiteral("psequence"),
                           QStringLiteral("ComponentId"), QStringLiteral("BaseQtyN"), QStringLiteral("BaseQtyD"),
                           QStringLiteral("CompScrap"), QStringLiteral("ParentScrap"), QStringLiteral("FVFlag")});
    int seq = 0;
    for (const auto& x : kCustomerBom) {
      // Same scaling as in writeBom. The quantities listed now are 1 or more, so they are stored
      // as they are, the wire as 1.2 over 1.
      const bool small = x.perUnit < 1;
      line.run({kCustomerBomId, ++seq, 0, componentPart(x.component, fan), x.perUnit * (small ? 1000 : 1),
                small ? 1000 : 1, scrapOf(x.component), 0, 1});
    }
  }

  // ------------------------------------------------------------ orders
  QString orderCode(int number) const {
    // The number is padded to six digits: order 7 of 2025 is SO2025000007. A longer number is not
    // cut but makes the code longer.
    return QStringLiteral("SO%1%2").arg(in_.year).arg(number, 6, 10, QLatin1Char('0'));
  }

  void head(int id, const QString& code, const QDate& date, int customer, bool verified, bool locked, bool closed) {
    if (!head_) {
      head_.emplace(
          Statement::insert(c_, QStringLiteral("SO_SOMain"),
                            {QStringLiteral("ID"), QStringLiteral("cSOCode"), QStringLiteral("dDate"),
                             QStringLiteral("cBusType"), QStringLiteral("cSTCode"), QStringLiteral("cCusCode"),
                             QStringLiteral("cDepCode"), QStringLiteral("cPersonCode"), QStringLiteral("cMaker"),
                             QStringLiteral("cVerifier"), QStringLiteral("dVeriDate"), QStringLiteral("cLocker"),
                             QStringLiteral("cCloser"), QStringLiteral("cMemo"), QStringLiteral("iverifystate")}));
    }
    // The index wraps around the customer list, so callers may pass a running number such as an
    // order id. Its parity picks one of the two salespeople.
    const auto& cus = customers()[std::size_t(customer) % customers().size()];
    const QVariant who = QStringLiteral("demo");
    // The three flags become names or nulls: a verified order has a verifier, a verifying date
    // equal to its own date, and state 2; otherwise both are null and the state is 0. Locked and
    // closed are independent of that.
    head_->run({id, code, date, QStringLiteral("普通销售"), QStringLiteral("01"), u(cus.code), QStringLiteral("05"),
                customer % 2 == 0 ? QStringLiteral("P007") : QStringLiteral("P008"), who, verified ? who : QVariant(),
                verified ? QVariant(date) : QVariant(), locked ? who : QVariant(), closed ? who : QVariant(),
                QVariant(), verified ? 2 : 0});
  }

  // The lines the generator made for the industrial fans' production
  // orders are lines of verified orders, each its own order.
  void writeHeadsOfSpecialOrders() {
    // The lines exist already but lack a head, so one is made per order id and code found. The
    // rows are ordered by id, which keeps the heads in the sequence of their orders.
    const auto lines =
        rowsOf(QStringLiteral("select ID, cSOCode, min(dPreDate) from SO_SODetails group by ID, cSOCode order by ID"));
    for (const auto& r : lines) {
      const int id = r[0].toInt();
      // The order date is the earliest delivery less 25 days, held between 60 days ago and today.
      // Delivery in 10 days gives 15 days ago; delivery in 40 days would lie 15 days ahead and
      // becomes today; delivery 50 days ago would give 75 days back and becomes 60.
      QDate date = r[2].toDate().addDays(-25);
      if (date > in_.today) date = in_.today;
      if (date < in_.today.addDays(-60)) date = in_.today.addDays(-60);
      head(id, r[1].toString(), date, id, true, false, false);
      // Keeps new orders clear of the ids already taken. Without such orders the counter stays at
      // 1.
      nextOrder_ = std::max(nextOrder_, id + 1);
    }
  }

  // Copies the result into memory and closes the recordset before returning, so the caller can
  // insert on the same connection while it goes through the rows. Values are reached by their
  // position in the select list.
  std::vector<std::vector<QVariant>> rowsOf(const QString& text) {
    db::Recordset rs;
    rs.Open(text, c_);
    std::vector<std::vector<QVariant>> out;
    for (; !rs.Eof(); rs.MoveNext()) {
      std::vector<QVariant> row;
      for (int i = 0; i < rs.Fields().Count(); ++i) row.push_back(rs.Fields(i).Value());
      out.push_back(std::move(row));
    }
    rs.Close();
    return out;
  }

  // Demand types used here: 1 keeps stock for the line, 5 for the whole order, 4 for a demand
  // class. A null colour is stored as SQL null, and a negative wantedIn puts the delivery in the
  // past.
  struct Line {
    const char* item;
    const char* colour;
    double quantity;
    double dispatched;
    int demandType;
    int wantedIn;  // days from today
  };

  // A new order with its lines; gives the line ids in order.
  std::vector<int> order(int daysAgo, int customer, bool verified, bool locked, bool closed,
                         std::initializer_list<Line> lines, const QString& demandClass = QString(),
                         int customerBom = 0) {
    // The id is taken from the counter and not from the database, so the head and its code can be
    // written before the lines.
    const int id = nextOrder_++;
    const QString code = orderCode(id);
    head(id, code, in_.today.addDays(-daysAgo), customer, verified, locked, closed);
    if (!line_) {
      line_.emplace(Statement::insert(
          c_, QStringLiteral("SO_SODetails"),
          {QStringLiteral("ID"), QStringLiteral("cSOCode"), QStringLiteral("iRowNo"), QStringLiteral("cInvCode"),
           QStringLiteral("cFree1"), QStringLiteral("iQuantity"), QStringLiteral("iFHQuantity"),
           QStringLiteral("dPreDate"), QStringLiteral("idemandtype"), QStringLiteral("cdemandcode"),
           QStringLiteral("cdemandmemo"), QStringLiteral("cSCloser"), QStringLiteral("iCusBomID")}));
      // The line id is assigned by the database; order id and row number together find it again
      // after the insert.
      lineId_.emplace(c_, QStringLiteral("select iSOsID from SO_SODetails where ID = @id and iRowNo = @row"),
                      QStringList{QStringLiteral("@id"), QStringLiteral("@row")});
    }
    std::vector<int> ids;
    int row = 0;
    for (const Line& l : lines) {
      ++row;
      // Only type 4 lines carry the demand class and its note. With other types a class passed in
      // would be ignored.
      const bool byClass = l.demandType == 4;
      // Closing an order also closes its lines, through cSCloser. The customer BOM goes to FG007
      // lines alone; a different item in the same order gets 0.
      line_->run({id, code, row, u(l.item), l.colour ? QVariant(u(l.colour)) : QVariant(), l.quantity, l.dispatched,
                  in_.today.addDays(l.wantedIn), l.demandType, byClass ? QVariant(demandClass) : QVariant(),
                  byClass ? QVariant(QStringLiteral("年度工程项目备货")) : QVariant(),
                  closed ? QVariant(QStringLiteral("demo")) : QVariant(),
                  std::strcmp(l.item, "FG007") == 0 ? customerBom : 0});
      ids.push_back(lineId_->scalar({id, row}).toInt());
    }
    // Callers that need the code read codes_.back() straight after the call, as the next order()
    // puts its own code there.
    codes_.push_back(code);
    return ids;
  }

  void writeOrders() {
    // Set before the orders because the class order uses it, and kept for the guards that
    // writeStock reserves to the same class. For 2025 it is XQ2025-01.
    demandClass_ = QStringLiteral("XQ%1-01").arg(in_.year);
    // Verified: industrial fans kept per order and per line.
    byOrder_ = order(12, 1, true, false, false, {{"FG004", nullptr, 20, 0, 5, 20}, {"FG004", nullptr, 10, 0, 1, 25}});
    byOrderCode_ = codes_.back();
    // Verified: industrial fans for a project, kept per demand class.
    order(9, 2, true, false, false, {{"FG004", nullptr, 30, 0, 4, 30}}, demandClass_);
    // Locked, not yet verified.
    order(5, 3, false, true, false, {{"FG004", nullptr, 15, 0, 1, 35}});
    // Closed: its reserved stock waits to be released.
    closedLine_ = order(40, 4, true, false, true, {{"FG004", nullptr, 10, 4, 1, -5}}).front();
    closedCode_ = codes_.back();
    // Verified, PE items: a line partly dispatched, a coloured fan.
    peLine_ =
        order(8, 5, true, false, false, {{"FG003", nullptr, 120, 24, 1, 10}, {"FG001", "白色", 48, 0, 1, 15}}).front();
    peCode_ = codes_.back();
    // Verified: the assemble-to-order fan in the customer's configuration.
    atoLine_ = order(6, 0, true, false, false, {{"FG007", nullptr, 8, 0, 1, 28}}, QString(), kCustomerBomId).front();
    atoCode_ = codes_.back();
    // Saved only: not verified, not locked.
    order(1, 1, false, false, false, {{"FG004", nullptr, 5, 0, 1, 40}, {"FG003", nullptr, 24, 0, 1, 40}});
  }

  // Production orders an order line of the per-order fans may be linked to
  // on the workbench: released lines of the special-order fan made for the
  // order line (two orders whose codes share digits) and for the whole
  // order, and what a link must never take: a line not yet released, a plain
  // fan's order, an order made for no demand.
  void writeLinkableProductionOrders() {
    // The second line of the per-order fans' order, the one with demand type 1. Its row number, 2,
    // is written out twice below, in seq and in the case expression of the materials insert, so
    // all three must change together.
    const QVariant lineDemand = QString::number(byOrder_.at(1));
    ProductionOrderHeads heads(c_);
    auto line = Statement::insert(
        c_, QStringLiteral("mom_orderdetail"),
        {QStringLiteral("MoId"), QStringLiteral("SortSeq"), QStringLiteral("InvCode"), QStringLiteral("Free2"),
         QStringLiteral("Qty"), QStringLiteral("MrpQty"), QStringLiteral("Status"), QStringLiteral("MDeptCode"),
         QStringLiteral("WhCode"), QStringLiteral("SoType"), QStringLiteral("SoDId"), QStringLiteral("SoCode"),
         QStringLiteral("SoSeq")});
    struct MoLine {
      const char* code;
      int seq;
      const char* item;
      int status;
      int soType;  // 1 the order line, 5 the order, 0 none
    };
    // Lines of one production order must stand next to each other, because a new head is made
    // whenever the code differs from the line before. The two MOSR101 lines thus share a head, and
    // MOSR1010 gets its own.
    constexpr MoLine lines[] = {
        {"MOSR101", 1, "FG004", 3, 1}, {"MOSR101", 2, "FG004", 1, 1}, {"MOSR1010", 1, "FG004", 3, 1},
        {"MOSR102", 1, "FG004", 3, 5}, {"MOSR103", 1, "FG003", 3, 1}, {"MOSR104", 1, "FG004", 3, 0},
    };
    Statement lineId(c_, QStringLiteral("select MoDId from mom_orderdetail where MoId = @moid and SortSeq = @seq"),
                     {QStringLiteral("@moid"), QStringLiteral("@seq")});
    auto schedule =
        Statement::insert(c_, QStringLiteral("mom_morder"),
                          {QStringLiteral("MoDId"), QStringLiteral("StartDate"), QStringLiteral("DueDate")});
    // Like every production-order line, each has its materials: those of the
    // first order made of the same item, for this line's quantity and
    // demand, nothing issued yet.
    Statement materials(
        c_,
        QStringLiteral(
            "insert into mom_moallocate (MoDId, SortSeq, OpSeq, OpDesc, WcId, ComponentId, InvCode, Free1, Free2, "
            "WIPType, WhCode, DeptCode, BaseQtyN, BaseQtyD, FVFlag, ProCostFlag, Qty, IssQty, AuxUnitCode, ChangeRate, "
            "AuxBaseQtyN, AuxQty, DemDate, SoType, SoDId, SoCode, SoSeq) "
            "select @line, a.SortSeq, a.OpSeq, a.OpDesc, a.WcId, a.ComponentId, a.InvCode, a.Free1, a.Free2, "
            "a.WIPType, "
            "a.WhCode, a.DeptCode, a.BaseQtyN, a.BaseQtyD, a.FVFlag, a.ProCostFlag, a.Qty * @qty / d.Qty, 0, "
            "a.AuxUnitCode, a.ChangeRate, a.AuxBaseQtyN, a.AuxQty * @qty / d.Qty, @start, @sotype, @sodid, @socode, "
            "case when @sotype = 1 then 2 end from mom_moallocate a inner join mom_orderdetail d on d.MoDId = a.MoDId "
            "where d.MoDId = (select min(MoDId) from mom_orderdetail where InvCode = @item and MoDId < @line) "
            "order by a.SortSeq"),
        {QStringLiteral("@line"), QStringLiteral("@qty"), QStringLiteral("@start"), QStringLiteral("@sotype"),
         QStringLiteral("@sodid"), QStringLiteral("@socode"), QStringLiteral("@item")});
    // Also scales the copied materials: a component needing 100 on a source line for 50 fans gets
    // 100 * 10 / 50 = 20 here.
    constexpr double kQuantity = 10;
    const QDate start = in_.today.addDays(-2);
    QString last;
    int moId = 0;
    for (const MoLine& l : lines) {
      const QString code = u(l.code);
      if (code != last) {
        moId = heads.add(code, in_.today.addDays(-3), QStringLiteral("demo"));
        last = code;
      }
      // What SoDId holds depends on the type: the sales line's id for 1, the order code for 5,
      // null for 0. The order code is given with both 1 and 5, the row number with 1 only.
      const QVariant demand = l.soType == 1 ? lineDemand : l.soType == 5 ? QVariant(byOrderCode_) : QVariant();
      const QVariant order = l.soType == 0 ? QVariant() : QVariant(byOrderCode_);
      const QVariant seq = l.soType == 1 ? QVariant(2) : QVariant();
      line.run({moId, l.seq, u(l.item), std::strcmp(l.item, "FG004") == 0 ? QVariant(u(plugs()[1])) : QVariant(),
                kQuantity, kQuantity, l.status, QStringLiteral("0201"), QStringLiteral("04"), l.soType, demand, order,
                seq});
      // The line's id comes from the database, and both the schedule and the materials hang on it,
      // so it is read back before they are written.
      const int moDId = lineId.scalar({moId, l.seq}).toInt();
      schedule.run({moDId, start, start.addDays(10)});
      // The materials are copied from the earliest line of the same item. If there is none,
      // nothing is inserted and the demo stops, rather than leaving a production line without
      // materials.
      if (materials.run({moDId, kQuantity, start, l.soType, demand, order, u(l.item)}) < 1)
        throw std::logic_error(std::string("No production order to take the materials of ") + l.item + " from");
    }
  }

  // ------------------------------------------------------------ stock
  void stockRow(const QString& item, const char* warehouse, const QString& batch, double quantity, int type,
                const QString& demand, const QString& code, const QDate& made) {
    if (!stock_) {
      stock_.emplace(Statement::insert(
          c_, QStringLiteral("CurrentStock"),
          {QStringLiteral("ItemId"), QStringLiteral("cWhCode"), QStringLiteral("cInvCode"), QStringLiteral("cBatch"),
           QStringLiteral("isotype"), QStringLiteral("isodid"), QStringLiteral("csocode"), QStringLiteral("isoseq"),
           QStringLiteral("iQuantity"), QStringLiteral("iNum"), QStringLiteral("dMdate")}));
    }
    // The filter leaves out items without an auxiliary unit group. No row then comes back, the
    // rate reads as 0 and the pieces are written as 0.
    if (!rate_) {
      rate_.emplace(c_,
                    QStringLiteral("select u.iChangRate from Inventory i inner join ComputationUnit u on "
                                   "u.cComUnitCode = i.cAssComUnitCode where i.cInvCode = @item and i.igrouptype > 0"),
                    QStringList{QStringLiteral("@item")});
    }
    // Pieces in the auxiliary unit where the item has one.
    const double rate = rate_->scalar({item}).toDouble();
    // At a rate of 25 a quantity of 70 would be 2.8 pieces. The test for a rate above 0 also keeps
    // the division from running on zero.
    const double pieces = rate > 0 ? values::roundHalfAway(quantity / rate, 2) : 0.0;
    // Row number 1 is right for type 1 because both lines stock is kept for, the closed one and
    // the assemble-to-order one, are the first of their order. Reserving to a later line needs the
    // row passed in.
    stock_->run({onlyPart(item).id, u(warehouse), item, batch, type, demand,
                 code.isEmpty() ? QVariant() : QVariant(code), type == 1 ? QVariant(1) : QVariant(), quantity, pieces,
                 made});
  }

  // A receipt of a tracked item's batch (other in), partly issued, at a
  // unit cost; `origin` the receipt line it came from first (0 none). Gives
  // the receipt line's autoid.
  int receipt(const QString& item, const char* warehouse, const QString& batch, double quantity, double issued,
              const QDate& day, int type, const QString& demand, double unitCost, int origin = 0) {
    // Gives codes such as QTX20250001. The head's id is looked up by this code, so no other
    // receipt in the account may bear it.
    const int number = ++receipts_;
    const QString code = QStringLiteral("QTX%1%2").arg(in_.year).arg(number, 4, 10, QLatin1Char('0'));
    if (!receiptHead_) {
      receiptHead_.emplace(Statement::insert(
          c_, QStringLiteral("rdrecord08"),
          {QStringLiteral("cCode"), QStringLiteral("cVouchType"), QStringLiteral("bRdFlag"), QStringLiteral("cBusType"),
           QStringLiteral("dDate"), QStringLiteral("cWhCode"), QStringLiteral("cVenCode"), QStringLiteral("cMaker"),
           QStringLiteral("cHandler"), QStringLiteral("dVeriDate")}));
      receiptId_.emplace(c_, QStringLiteral("select ID from rdrecord08 where cCode = @code"),
                         QStringList{QStringLiteral("@code")});
      receiptLineId_.emplace(c_, QStringLiteral("select AutoID from rdrecords08 where ID = @id"),
                             QStringList{QStringLiteral("@id")});
      receiptLine_.emplace(Statement::insert(
          c_, QStringLiteral("rdrecords08"),
          {QStringLiteral("ID"), QStringLiteral("iRowNo"), QStringLiteral("cInvCode"), QStringLiteral("cBatch"),
           QStringLiteral("iQuantity"), QStringLiteral("iSOutQuantity"), QStringLiteral("dMadeDate"),
           QStringLiteral("isotype"), QStringLiteral("isodid"), QStringLiteral("iUnitCost"), QStringLiteral("iPrice"),
           QStringLiteral("iOriTrackID"), QStringLiteral("cOriTrackType")}));
    }
    receiptHead_->run({code, QStringLiteral("08"), true, QStringLiteral("其他入库"), day, u(warehouse),
                       u(vendors()[1].code), QStringLiteral("demo"), QStringLiteral("demo"), day});
    // The id is read back through the code just written, as the line needs it.
    const QVariant id = receiptId_->scalar({code});
    // The batch counts as made three days before it is received. The amount is rounded to cents:
    // 40 at 19.25 is 770.00. Without an origin both origin columns stay null.
    receiptLine_->run({id, 1, item, batch, quantity, issued, day.addDays(-3), type, demand, unitCost,
                       values::roundHalfAway(quantity * unitCost, 2), origin ? QVariant(origin) : QVariant(),
                       origin ? QVariant(QStringLiteral("08")) : QVariant()});
    // Looking up the line by the head's id alone works because a receipt made here has one line.
    return receiptLineId_->scalar({id}).toInt();
  }

  void writeStock() {
    const QString guard = QStringLiteral("PT031");
    const QString wire = QStringLiteral("RM011");
    // Stock kept for a whole order (the blades) and for a demand class
    // (guards), stock still reserved to the closed order's line, blades
    // reserved to the assemble-to-order fan's line.
    stockRow(QStringLiteral("PT003"), "02", QString(), 12, 5, byOrderCode_, byOrderCode_, in_.today.addDays(-15));
    stockRow(QStringLiteral("PT003"), "02", QString(), 6, 1, QString::number(closedLine_), closedCode_,
             in_.today.addDays(-30));
    // The line is for 8 fans and the customer's BOM takes one blade per fan, so these 4 cover half
    // of the need.
    stockRow(QStringLiteral("PT003"), "02", QString(), 4, 1, QString::number(atoLine_), atoCode_,
             in_.today.addDays(-9));
    // Batches: every scale step adds its own.
    for (int k = 1; k <= in_.scale; ++k) {
      // Year and step make the batch names unique per step: step 1 of 2025 gives WZ2025001A and
      // QZY2025001.
      const QString tag = QStringLiteral("%1%2").arg(in_.year).arg(k, 3, 10, QLatin1Char('0'));
      // The remainder spreads the dates over 20 days, from 40 to 21 days ago, and keeps them in
      // the past however large the scale is.
      stockRow(guard, "02", QStringLiteral("WZ") + tag + QStringLiteral("A"), 40, 0, QString(), QString(),
               in_.today.addDays(-40 + k % 20));
      stockRow(guard, "02", QStringLiteral("WZ") + tag + QStringLiteral("B"), 25, 0, QString(), QString(),
               in_.today.addDays(-20 + k % 10));
      stockRow(guard, "02", QStringLiteral("WZ") + tag + QStringLiteral("C"), 30, 4, demandClass_, demandClass_,
               in_.today.addDays(-30 + k % 10));
      // The wire is traced back to its receipts: two receipts share a batch,
      // each at its cost; the first took in wire first received at the parts
      // store (all of it moved on since), so a reservation of it carries
      // that origin.
      const QString lot = QStringLiteral("QZY") + tag;
      // Lies 45 to 31 days back, so the receipts 10 and 12 days later are still past. On step 1 it
      // is 44 days ago, the first receipt 46, the later ones 34 and 32.
      const QDate first = in_.today.addDays(-45 + k % 15);
      // Received and issued in full, 50 of 50, so it leaves no stock row. Its line id is what the
      // next receipt names as its origin.
      const int firstIn = receipt(wire, "02", lot, 50, 50, first.addDays(-2), 0, QString(), 18.6);
      receipt(wire, "01", lot, 50, 20, first, 0, QString(), 18.6, firstIn);
      receipt(wire, "01", lot, 40, 0, first.addDays(10), 0, QString(), 19.25);
      // Must equal what the batch's receipts in this warehouse still hold: 50 less 20 issued, plus
      // 40, is 70. Changing a receipt above means changing this figure too.
      stockRow(wire, "01", lot, 70, 0, QString(), QString(), first);
      const QString kept = QStringLiteral("QZY") + tag + QStringLiteral("K");
      receipt(wire, "01", kept, 10, 0, first.addDays(12), 1, QString::number(atoLine_), 19.25);
      stockRow(wire, "01", kept, 10, 1, QString::number(atoLine_), atoCode_, first.addDays(12));
    }
  }

  // PE locks of the verified PE line: two locks on the fans' free stock in
  // the finished-goods warehouse, journalled by the demo clerk; the stock row
  // moves the locked quantity from free to locked. The fans convert at a
  // fixed rate, so their locks count the quantity only, as a lock the clerk
  // saves does (pieces are locked for floating-rate items alone).
  void writePeLocks() {
    // Takes the largest free row of at least 60, so the 48 locked leave 12 or more free. The id as
    // second sort key makes the choice the same on a tie. The positions of the selected columns
    // are used below as s[0] to s[5].
    const auto rows = rowsOf(QStringLiteral(
        "select AutoID, ItemId, cWhCode, cInvCode, cBatch, cvmivencode, iQuantity, iNum from CurrentStock "
        "where cInvCode = N'FG003' and isotype = 0 and iQuantity >= 60 order by iQuantity desc, AutoID"));
    if (rows.empty()) lacking(QStringLiteral("free stock of FG003 to lock"));
    const auto& s = rows.front();
    const double locks[] = {36, 12};
    double total = 0;
    auto journal = Statement::insert(
        c_, QStringLiteral("ST_PELockedDetail"),
        {QStringLiteral("ddate"), QStringLiteral("cmaker"), QStringLiteral("denddate"), QStringLiteral("itype"),
         QStringLiteral("cWhCode"), QStringLiteral("cInvCode"), QStringLiteral("ItemId"), QStringLiteral("cBatch"),
         QStringLiteral("cVMIVenCode"), QStringLiteral("iSoType"), QStringLiteral("isodid"),
         QStringLiteral("iQuantity"), QStringLiteral("iNum")});
    // The two journal entries fall 6 and 3 days ago, the larger lock first.
    int day = 6;
    for (double q : locks) {
      journal.run({in_.today.addDays(-day), QString::fromUtf8(kDemoClerkName), in_.today.addDays(10), 0, s[2], s[3],
                   s[1], s[4], s[5], 1, QString::number(peLine_), q, 0});
      total += q;
      day -= 3;
    }
    const double pieces = 0;
    auto sum = Statement::insert(c_, QStringLiteral("ST_PELockedSum"),
                                 {QStringLiteral("itemid"), QStringLiteral("cwhcode"), QStringLiteral("cinvcode"),
                                  QStringLiteral("cbatch"), QStringLiteral("cvmivencode"), QStringLiteral("isotype"),
                                  QStringLiteral("isodid"), QStringLiteral("iquantity"), QStringLiteral("inum")});
    // The sum row holds the total of the journal for the same stock row and order line, here 36 +
    // 12 = 48; the two must agree.
    sum.run({s[1], s[2], s[3], s[4], s[5], 1, QString::number(peLine_), total, pieces});
    Statement move(
        c_,
        QStringLiteral("update CurrentStock set iQuantity = iQuantity - @qty, iNum = iNum - @num, "
                       "ipeqty = isnull(ipeqty, 0) + @qty, ipenum = isnull(ipenum, 0) + @num where AutoID = @id"),
        {QStringLiteral("@qty"), QStringLiteral("@num"), QStringLiteral("@id")});
    // The locked 48 leave the free quantity and join ipeqty, so their sum stays the same. isnull
    // is needed because adding to a null would give null and lose the lock.
    move.run({total, pieces, s[0]});
  }

  // Finished fans on their way: a receipt still to be checked in, a
  // transfer coming in and one going out, some stopped.
  void writePendingMoves() {
    // Touches just the free row with the lowest id of an item, which need not be the row that was
    // locked. An item without free stock makes the subquery null, and then nothing is updated.
    Statement pending(
        c_,
        QStringLiteral("update CurrentStock set fInQuantity = @in, fInNum = @innum, fTransInQuantity = @tin, "
                       "fTransInNum = @tinnum, fTransOutQuantity = @tout, fTransOutNum = @toutnum, "
                       "fStopQuantity = @stop, fStopNum = @stopnum where AutoID = "
                       "(select min(AutoID) from CurrentStock where cInvCode = @item and isotype = 0)"),
        {QStringLiteral("@in"), QStringLiteral("@innum"), QStringLiteral("@tin"), QStringLiteral("@tinnum"),
         QStringLiteral("@tout"), QStringLiteral("@toutnum"), QStringLiteral("@stop"), QStringLiteral("@stopnum"),
         QStringLiteral("@item")});
    // Quantities and pieces go in pairs at 24 to the piece: 48 is 2, 24 is 1, and the stopped 12
    // is 0.5. A new figure has to keep that ratio.
    pending.run({48, 2, 0, 0, 24, 1, 12, 0.5, QStringLiteral("FG003")});
    pending.run({24, 1, 24, 1, 0, 0, 0, 0, QStringLiteral("FG001")});
  }

  // The fans' unit weight, a numeric user-defined item of the item with its
  // decimal places, so that the lists that show it format it by them.
  void writeItemWeights() {
    // The definition names cinvdefine13, the same column the weights are written to below; without
    // it the lists would have no decimal places to format by.
    Statement(
        c_,
        QStringLiteral("insert into UserDef (cID, cClass, cItem, cItemName, cdicdbname, idecimaldigits, barchive) "
                       "values (@id, @class, @item, @name, @column, @digits, 0)"),
        {QStringLiteral("@id"), QStringLiteral("@class"), QStringLiteral("@item"), QStringLiteral("@name"),
         QStringLiteral("@column"), QStringLiteral("@digits")})
        .run({kWeightDefinition, QStringLiteral("存货"), QStringLiteral("存货自定义项13"), QStringLiteral("单重(千克)"),
              QStringLiteral("cinvdefine13"), kWeightDigits});
    Statement weight(c_, QStringLiteral("update Inventory set cInvDefine13 = @kg where cInvCode = @item"),
                     {QStringLiteral("@kg"), QStringLiteral("@item")});
    // The list includes FG007, so this has to come after writeNewItems; an update for a missing
    // item would change nothing.
    for (const auto& [item, kg] : kFanWeights) weight.run({kg, u(item)});
  }

  // Orders of ten lines for work at scale, numbered after the cases'.
  void writeBulkOrders() {
    if (in_.bulkOrderLines <= 0) return;
    BatchInsert heads(c_, QStringLiteral("SO_SOMain"),
                      {QStringLiteral("ID"), QStringLiteral("cSOCode"), QStringLiteral("dDate"),
                       QStringLiteral("cBusType"), QStringLiteral("cSTCode"), QStringLiteral("cCusCode"),
                       QStringLiteral("cDepCode"), QStringLiteral("cPersonCode"), QStringLiteral("cMaker"),
                       QStringLiteral("cVerifier"), QStringLiteral("dVeriDate"), QStringLiteral("iverifystate")});
    BatchInsert lines(c_, QStringLiteral("SO_SODetails"),
                      {QStringLiteral("ID"), QStringLiteral("cSOCode"), QStringLiteral("iRowNo"),
                       QStringLiteral("cInvCode"), QStringLiteral("cFree1"), QStringLiteral("iQuantity"),
                       QStringLiteral("iFHQuantity"), QStringLiteral("dPreDate"), QStringLiteral("idemandtype")});
    const QString who = QStringLiteral("demo");
    const int fans = int(std::size(kBulkFans));
    // done counts lines over all the orders and k the orders. The inner loop checks the limit as
    // well, so the last order may be shorter than ten.
    for (int done = 0, k = 0; done < in_.bulkOrderLines; ++k) {
      const int id = nextOrder_++;
      const QString code = orderCode(id);
      const QDate date = in_.today.addDays(-(k % 60));
      const auto& cus = customers()[std::size_t(k) % customers().size()];
      heads.add({id, code, date, QStringLiteral("普通销售"), QStringLiteral("01"), u(cus.code), QStringLiteral("05"),
                 k % 2 == 0 ? QStringLiteral("P007") : QStringLiteral("P008"), who, who, date, 2});
      for (int row = 1; row <= kBulkLinesPerOrder && done < in_.bulkOrderLines; ++row, ++done) {
        // Starting one fan further with each order varies the mix: order 0 begins with FG002,
        // order 1 with FG003. The colour is chosen from the same sum, and only for fans that come
        // in colours.
        const auto& fan = kBulkFans[(k + row) % fans];
        const QVariant colour =
            fan.coloured ? QVariant(u(colours()[std::size_t(k + row) % colours().size()])) : QVariant();
        // Quantities stay between 10 and 59 and deliveries between 5 and 44 days ahead, computed
        // instead of random so that a run can be repeated. Order 3, row 2 gets 10 + (21 + 2) % 50
        // = 33.
        lines.add({id, code, row, u(fan.item), colour, double(10 + (k * 7 + row) % 50), 0.0,
                   in_.today.addDays(5 + (k + row) % 40), 1});
      }
    }
    // Heads before lines, so that the remaining lines do not go out ahead of their orders.
    heads.flush();
    lines.flush();
  }

  // Ties the customer BOM to the order line that uses it: written by writeCustomerBom as the id
  // and by writeOrders as iCusBomID.
  static constexpr int kCustomerBomId = 1;
  static constexpr int kWeightDefinition = 87;
  // Has to cover the finest weight in kFanWeights, 4.125 and 14.275 among them.
  static constexpr int kWeightDigits = 3;
  static constexpr int kBulkLinesPerOrder = 10;
  static constexpr std::pair<const char*, double> kFanWeights[] = {
      {"FG001", 6.35}, {"FG002", 4.125}, {"FG003", 3.8}, {"FG004", 14.275}, {"FG007", 15.05}};
  static constexpr struct {
    const char* item;
    bool coloured;
  } kBulkFans[] = {{"FG001", true}, {"FG002", true}, {"FG003", false}, {"FG004", false}};

  db::Connection& c_;
  const ReservationDemoInput& in_;
  std::map<QString, std::vector<DemoPart>> partsByItem_;
  // Prepared when first needed and then reused for further rows. They are bound to c_, so the
  // connection must outlive the writer.
  std::optional<Statement> bom_, parentRow_, component_, option_, head_, line_, lineId_, stock_, rate_, receiptHead_,
      receiptId_, receiptLine_, receiptLineId_;
  int bomId_ = 0;
  int componentId_ = 0;
  // The next free order id, shared by the cases and the bulk orders; writeHeadsOfSpecialOrders
  // raises it first.
  int nextOrder_ = 1;
  int receipts_ = 0;
  // Filled by order() alone: the orders that existed before and the bulk orders are not in it.
  std::vector<QString> codes_;
  QString demandClass_;
  // Line ids of the first order in row order: at(0) is the line kept per order, at(1) the one kept
  // per line.
  std::vector<int> byOrder_;
  QString byOrderCode_;
  int closedLine_ = 0;
  QString closedCode_;
  int peLine_ = 0;
  QString peCode_;
  int atoLine_ = 0;
  QString atoCode_;
};

}  // namespace

// Opens no transaction of its own, and exceptions from the writer pass through to the caller, so
// undoing a half-written demo is up to whoever holds the connection.
void addDemoSalesReservation(db::Connection& account, const QDate& today, int scale, int bulkOrderLines) {
  const DemoPartIds ids;
  ReservationDemoInput in;
  in.today = today;
  in.year = today.year();
  in.scale = scale;
  in.bulkOrderLines = bulkOrderLines;
  in.parts = demoParts();
  // Captures ids by reference, which holds because ids is declared before the input and the writer
  // finishes its run within this function.
  in.componentPart = [&ids](const ItemDef& component, const DemoPart& parent) {
    return ids.componentOf(component, parent);
  };
  ReservationWriter(account, in).run();
}

}  // namespace earmarklot
