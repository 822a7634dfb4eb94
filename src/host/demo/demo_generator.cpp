// The demo data generator: master data from the catalogue, then orders and
// stock drawn from fixed-seed random numbers; with the builders that come
// right after it (the sales side's, the serial archive's), all inside one
// transaction.

#include "common/demo/demo_catalog.h"
#include "common/demo/demo_parts.h"
#include "common/demo/demo_random.h"
#include "common/demo/demo_sql.h"
#include "host/demo/demo_builders.h"
#include "host/demo/demo_data.h"

#include "platform/db/connection.h"
#include "platform/values/values.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace host {

namespace {

using namespace demo;

// Checked once, in generateDemoData; the writers multiply by the scale without testing it again.
// At 1000 there are 40,000 production orders, which still fit the six digits of documentCode.
constexpr int kMaxScale = 1000;
// Enough orders at scale 1 that every mode of the issue workbench lists more
// than one page (30 heads) of order lines with something left to issue.
constexpr int kProductionOrders = 40;
constexpr int kOutsourcingOrders = 40;
// A component the warehouse-inventory relation leaves out of its home
// warehouse, so that issuing it from there asks first. It has no stock.
constexpr const char* kUnrelatedComponent = "PT019";
// The account's year when it has no periods (a year fixes every date).
constexpr int kFallbackYear = 2026;
// The maker and auditor of the demo documents.
const char* const kDemoUser = "demo";

using demo::u;
// A null pointer becomes a database null while an empty C string stays an empty text. The QString
// overload below turns an empty text into null as well, which is why writeItems wraps `spec` in a
// QString first.
QVariant textOrNull(const char* text) { return text ? QVariant(QString::fromUtf8(text)) : QVariant(); }
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
// For numbers that C++ holds even when there is nothing to say: `present` decides, so a real zero
// is still written as zero.
QVariant numberOrNull(double value, bool present) { return present ? QVariant(value) : QVariant(); }

double round2(double v) { return values::roundHalfAway(v, 2); }

bool has(const ItemDef& item, unsigned flag) { return (item.flags & flag) != 0; }

// Compares the texts, because two pointers to equal codes need not be the same pointer. A miss
// throws instead of giving a default, since the group's kind decides how quantities and pieces are
// worked out in fill.
const UnitGroupDef& groupOf(const ItemDef& item) {
  for (const UnitGroupDef& g : unitGroups()) {
    if (std::strcmp(g.code, item.group) == 0) return g;
  }
  throw std::logic_error(std::string("The demo item ") + item.code + " names no unit group.");
}

// Quantities in kilograms or metres take decimals; everything else counts.
bool countsPieces(const ItemDef& item) {
  // Goes by the unit's name, not its code, so a new unit with decimals has to be added to this
  // test or its quantities will be rounded to whole numbers. The main unit must be listed in
  // units().
  const QString unit = u(findUnit(item.mainUnit)->name);
  return unit != QStringLiteral("千克") && unit != QStringLiteral("米");
}

double quantityIn(const ItemDef& item, double q) { return countsPieces(item) ? std::ceil(q - 1e-9) : round2(q); }

// The auxiliary unit's rate of an item in a fixed- or floating-rate group.
double auxRate(const ItemDef& item) {
  const UnitDef* aux = findUnit(item.auxUnit);
  // Zero stands for "no auxiliary unit"; materialLine tests for it before a rate is used.
  return aux ? aux->rate : 0;
}

// Products made in house, taken in turn by the production orders.
constexpr const char* kMadeProducts[] = {"FG001", "FG002", "FG003", "FG004", "FG005", "FG006", "SA001",
                                         "SA002", "SA003", "SA004", "SA005", "SA008", "SA010"};

// Products made by vendors, with the vendor that makes each.
struct OutsourcedProduct {
  const char* product;
  const char* vendor;
};
constexpr OutsourcedProduct kVendorMade[] = {{"SA007", "V006"}, {"SA009", "V007"}, {"SA006", "V008"}};

// Tells how far the issue of an order's material has got: nothing, some lines or parts of lines,
// or all of it. What has been received of the product follows from it in receivedFor.
enum class OrderState { Open, Partial, Full };

// Of every ten orders: four open (one of them not yet released), three
// partly and two fully issued.
struct StateOfOrder {
  OrderState state;
  // A production line gets status 3 and an audit date when true, status 1 and no date when false.
  // An outsourcing order gets its verifier and verify date only when true.
  bool released;
};
// The last digit of the index decides: 0 to 3 open, 4 to 6 partial, 7 and 8 full, 9 open but not
// released. Index 27 has the digit 7 and is fully issued. As nothing is drawn here, a larger scale
// repeats the same mix.
StateOfOrder stateOfOrder(int index) {
  const int r = index % 10;
  if (r <= 3) return {OrderState::Open, true};
  if (r <= 6) return {OrderState::Partial, true};
  if (r <= 8) return {OrderState::Full, true};
  return {OrderState::Open, false};
}

// A line's issued quantity for the order's state. `forcePartial` makes the
// line partly issued in a partly issued order.
double issuedFor(OrderState state, const ItemDef& item, double required, Random& rng, bool forcePartial) {
  switch (state) {
    case OrderState::Open:
      return 0;
    case OrderState::Full:
      return required;
    case OrderState::Partial:
      break;
  }
  // 0 leaves the line unissued, 1 issues a part, 2 all of it. A forced line is set to 1 without a
  // draw, so chance does not settle that line.
  const int kind = forcePartial ? 1 : rng.between(0, 2);
  if (kind == 0) return 0;
  if (kind == 2) return required;
  // Pieces round down here, where the need was rounded up: 25 pieces at a factor of 0.5 give 12. A
  // need of a single piece therefore comes out as 0 issued even on this path.
  const double part = required * rng.factor(30, 80);
  const double issued = countsPieces(item) ? std::floor(part) : round2(part);
  return std::min(issued, required);
}

// What an order line has received so far: part of it in a fully issued
// order, all of it in a complete one (nothing left to issue kits for: the
// issue workbench lists such lines only for returns or when asked for all
// orders), nothing otherwise. The draw is made either way, so that the data
// after it does not depend on it.
double receivedFor(OrderState state, double quantity, Random& rng, bool complete) {
  // Open and partial orders leave before the draw, so only the two kinds of fully issued order use
  // the same count of random numbers. Changing the cycle in stateOfOrder thus shifts what later
  // orders draw.
  if (state != OrderState::Full) return 0;
  const double part = std::floor(quantity * rng.factor(0, 60));
  return complete ? quantity : part;
}

// Of the two fully issued orders in every ten, the second is complete.
bool isComplete(int index) { return index % 10 == 8; }

// A component line of an order line: the component with the free items it
// takes, the quantity needed and the quantity issued, and the rate of its
// auxiliary unit (aux: it has one).
struct MaterialLine {
  // Refers to the catalogue's own entry and copies nothing, so a line must not outlive the
  // catalogue it was made from.
  const ItemDef& item;
  FreeValues free;
  double required;
  double issued;
  // Zero when `aux` is false. inAux and perUnitInAux divide by 1 in that case and then drop the
  // result for null. With a rate of 12, a quantity of 24 gives 2.
  double rate;
  bool aux;

  // The auxiliary unit and its rate; null without one.
  QVariant auxUnit() const { return aux ? QVariant(u(item.auxUnit)) : QVariant(); }
  QVariant auxRate() const { return numberOrNull(rate, aux); }
  // A main-unit quantity in the auxiliary unit; null without one.
  QVariant inAux(double quantity) const { return numberOrNull(round2(quantity / (aux ? rate : 1)), aux); }
  // The quantity per parent unit in the auxiliary unit; null without one.
  QVariant perUnitInAux(double perUnit) const {
    // Uses roundStored where inAux rounds to two places, since an amount for one unit can be tiny:
    // 0.05 at a rate of 25 is 0.002, which two places would turn into zero.
    return numberOrNull(values::roundStored(perUnit / (aux ? rate : 1)), aux);
  }
};

// One sales-order line made for a production line of a special-order product. Its id and code are
// copied into the production line, the material lines and the stock kept for it, which is how
// these rows find each other.
struct Demand {
  QString orderCode;
  int lineId = 0;
  double quantity = 0;
};

// Writes the rows in steps that feed each other through members: writeReference fills
// workCentreIds_ for the production orders, these fill demands_ for the reserved stock, and
// partIds_ gives material lines and stock the same part ids. Production orders, outsourcing orders
// and stock each start a Random with its own fixed seed.
class Generator {
 public:
  // Keeps references to the context and its connection, so both have to outlive the generator.
  explicit Generator(const DemoBuildContext& x) : c_(x.account), x_(x), scale_(x.scale) {}

  void run() {
    // Has to run first: document codes, the dates in the options and the order and batch dates are
    // all worked out from year_ and today_.
    readAccountYear();
    report(0, QStringLiteral("Wareside.Host.Demo.Step.Items"));
    writeUnits();
    writeItems();
    report(5, QStringLiteral("Wareside.Host.Demo.Step.Partners"));
    writeWarehouses();
    writeReference();
    writeOptions();
    writeColumnDictionary();
    report(10, QStringLiteral("Wareside.Host.Demo.Step.ProductionOrders"));
    // The percent spans meet end to end, so this generator's own progress does not run backwards.
    // The last one stops at 99, as generateDemoData reports 100 only after the commit.
    writeProductionOrders(10, 55);
    report(55, QStringLiteral("Wareside.Host.Demo.Step.OutsourcingOrders"));
    writeOutsourcingOrders(55, 75);
    report(75, QStringLiteral("Wareside.Host.Demo.Step.Stock"));
    // Comes after the production orders, because specialOrderStock reads the demands they leave
    // behind; run earlier, it would find the list empty and write no reserved rows.
    writeStock(75, 99);
  }

 private:
  void report(int percent, const QString& step) {
    if (x_.report) x_.report(percent, step);
  }
  // Progress within a step running from `from` to `to` percent.
  void reportPart(int from, int to, int done, int total, const QString& step) {
    if (total <= 0) return;
    // Limits a step to at most nineteen reports however many rows it has. With 40 orders `every`
    // is 4, giving ten reports; at order 20 of a span from 10 to 55 the percent is 10 + 45 * 20 /
    // 40, cut to 32.
    const int every = std::max(1, total / 10);
    if (done % every != 0) return;
    report(from + int((long long)(to - from) * done / total), step);
  }

  void readAccountYear() {
    Statement year(c_, QStringLiteral("select max(iYear) from KoSystem..Ua_Period"), {});
    // max over no rows gives null, which leads to the fallback year. generateDemoData asks the
    // same question for the context's day; the two must keep the same rule, or the generator would
    // date its rows by another day than the builders that follow it.
    const QVariant y = year.scalar({});
    year_ = y.isNull() ? kFallbackYear : y.toInt();
    today_ = demoDay(x_.today, year_);
  }

  // ---------------------------------------------------------------- master data
  void writeUnits() {
    auto group =
        Statement::insert(c_, QStringLiteral("ComputationGroup"),
                          {QStringLiteral("cGroupCode"), QStringLiteral("cGroupName"), QStringLiteral("igrouptype")});
    for (const UnitGroupDef& g : unitGroups()) group.run({u(g.code), u(g.name), g.kind});
    auto unit =
        Statement::insert(c_, QStringLiteral("ComputationUnit"),
                          {QStringLiteral("cComUnitCode"), QStringLiteral("cComUnitName"), QStringLiteral("cGroupCode"),
                           QStringLiteral("bMainUnit"), QStringLiteral("iChangRate"), QStringLiteral("iNumber")});
    int number = 0;
    QString lastGroup;
    for (const UnitDef& x : units()) {
      // Numbers start again at 1 with each group. This holds only while units() lists the units of
      // one group together: groups A, A, B give 1, 2, 1, but a group that came back later would
      // start at 1 a second time.
      if (u(x.group) != lastGroup) {
        lastGroup = u(x.group);
        number = 0;
      }
      unit.run({u(x.code), u(x.name), u(x.group), x.main, x.rate, ++number});
    }
  }

  void writeItems() {
    auto cls = Statement::insert(c_, QStringLiteral("InventoryClass"),
                                 {QStringLiteral("cInvCCode"), QStringLiteral("cInvCName"),
                                  QStringLiteral("iInvCGrade"), QStringLiteral("bInvCEnd")});
    for (const ClassDef& x : itemClasses()) cls.run({u(x.code), u(x.name), 1, true});

    // Values are matched to columns by position, so a column added here needs its value at the
    // same place in the run call below.
    auto inv = Statement::insert(
        c_, QStringLiteral("Inventory"),
        {QStringLiteral("cInvCode"),        QStringLiteral("cInvName"),       QStringLiteral("cInvAddCode"),
         QStringLiteral("cInvStd"),         QStringLiteral("cInvCCode"),      QStringLiteral("iId"),
         QStringLiteral("cComUnitCode"),    QStringLiteral("cGroupCode"),     QStringLiteral("igrouptype"),
         QStringLiteral("cAssComUnitCode"), QStringLiteral("cSTComUnitCode"), QStringLiteral("cPUComUnitCode"),
         QStringLiteral("cSAComUnitCode"),  QStringLiteral("cSRPolicy"),      QStringLiteral("bspecialorder"),
         QStringLiteral("bTrack"),          QStringLiteral("bComsume"),       QStringLiteral("bService"),
         QStringLiteral("bPurchase"),       QStringLiteral("bInvBatch"),      QStringLiteral("bInvQuality"),
         QStringLiteral("bSerial"),         QStringLiteral("cMassUnit"),      QStringLiteral("iMassDate"),
         QStringLiteral("iDrawBatch"),      QStringLiteral("bKCCutMantissa"), QStringLiteral("bfree1"),
         QStringLiteral("bfree2"),          QStringLiteral("BConfigFree1"),   QStringLiteral("iSafeNum"),
         QStringLiteral("iInvAdvance")});
    auto sub = Statement::insert(
        c_, QStringLiteral("Inventory_sub"),
        {QStringLiteral("cInvSubCode"), QStringLiteral("iexpiratdatecalcu"), QStringLiteral("iRequireTrackStyle")});
    int id = 0;
    for (const ItemDef& item : items()) {
      const UnitGroupDef& group = groupOf(item);
      const bool service = has(item, kService);
      const bool purchased = has(item, kPurchased);
      // Stays null for a service, which has no policy. Special-order items take "LP" even without
      // kLpPolicy.
      QVariant policy;
      if (!service)
        policy = has(item, kSpecialOrder) || has(item, kLpPolicy) ? QStringLiteral("LP") : QStringLiteral("PE");
      // Bought is tested before outsourced, so an item with both flags gets 7 and not 10. What is
      // neither bought nor outsourced gets 3, and a service null.
      const QVariant lead = service ? QVariant() : QVariant(purchased ? 7 : has(item, kOutsourced) ? 10 : 3);
      // Drives the lot of 100 and the flag written next to it, so an item cannot end up with one
      // and not the other.
      const bool lotSized = has(item, kLotSized);
      // The last but one value is a fifth of the catalogue's stock, given only to bought items
      // that have stock. quantityIn rounds it up for pieces, so a stock of 12 gives 3, not 2.4.
      // The purchase unit is the auxiliary one if a bought item has it, the main unit otherwise.
      inv.run({u(item.code),
               u(item.name),
               QStringLiteral("QL-") + u(item.code),
               textOrNull(QString::fromUtf8(item.spec)),
               u(item.itemClass),
               ++id,
               u(item.mainUnit),
               u(item.group),
               group.kind,
               textOrNull(item.auxUnit),
               u(item.mainUnit),
               purchased && item.auxUnit ? u(item.auxUnit) : u(item.mainUnit),
               u(item.mainUnit),
               policy,
               has(item, kSpecialOrder),
               has(item, kTracked),
               !service && std::strcmp(item.itemClass, "01") != 0,
               service,
               purchased,
               has(item, kBatch),
               has(item, kQuality),
               has(item, kSerial),
               item.massUnit ? QVariant(item.massUnit) : QVariant(),
               item.massUnit ? QVariant(item.massDate) : QVariant(),
               lotSized ? QVariant(100.0) : QVariant(),
               lotSized,
               has(item, kColor),
               has(item, kPlug),
               has(item, kColorConfig),
               numberOrNull(quantityIn(item, item.stock * 0.2), purchased && item.stock > 0),
               lead});
      sub.run({u(item.code), item.expiryRule, 0});
    }

    // The free items' names and values.
    auto def =
        Statement::insert(c_, QStringLiteral("UserDef"),
                          {QStringLiteral("cID"), QStringLiteral("cClass"), QStringLiteral("cItem"),
                           QStringLiteral("cItemName"), QStringLiteral("cdicdbname"), QStringLiteral("barchive")});
    auto value = Statement::insert(c_, QStringLiteral("UserDefine"),
                                   {QStringLiteral("cId"), QStringLiteral("cValue"), QStringLiteral("cAlias")});
    // The id ties the name of a free item to its list of values: the colours below repeat 101 and
    // the plugs 102, so an id changed in one place has to change in the other.
    def.run({101, QStringLiteral("存货"), QStringLiteral("自由项1"), QStringLiteral("颜色"), QStringLiteral("cfree1"),
             false});
    for (const char* colour : colours()) value.run({101, u(colour), QVariant()});
    def.run({102, QStringLiteral("存货"), QStringLiteral("自由项2"), QStringLiteral("插头规格"),
             QStringLiteral("cfree2"), false});
    for (const char* plug : plugs()) value.run({102, u(plug), QVariant()});

    // User-defined items of the outsourcing order head: a text, a whole
    // number and a number with places (the decimal places of a numeric item
    // say how lists show it).
    auto numeric = Statement::insert(
        c_, QStringLiteral("UserDef"),
        {QStringLiteral("cID"), QStringLiteral("cClass"), QStringLiteral("cItem"), QStringLiteral("cItemName"),
         QStringLiteral("cdicdbname"), QStringLiteral("idecimaldigits"), QStringLiteral("barchive")});
    numeric.run({201, QStringLiteral("委外订单"), QStringLiteral("表头自定义项1"), QStringLiteral("合同号"),
                 QStringLiteral("cdefine1"), QVariant(), false});
    numeric.run({205, QStringLiteral("委外订单"), QStringLiteral("表头自定义项5"), QStringLiteral("包装箱数"),
                 QStringLiteral("cdefine5"), 0, false});
    numeric.run({207, QStringLiteral("委外订单"), QStringLiteral("表头自定义项7"), QStringLiteral("加工单价"),
                 QStringLiteral("cdefine7"), 4, false});
  }

  void writeWarehouses() {
    auto wh = Statement::insert(
        c_, QStringLiteral("Warehouse"),
        {QStringLiteral("cWhCode"), QStringLiteral("cWhName"), QStringLiteral("cDepCode"), QStringLiteral("bProxyWh"),
         QStringLiteral("iSTConMode"), QStringLiteral("bInAvailCalcu"), QStringLiteral("bMRP")});
    for (const WarehouseDef& w : warehouses())
      wh.run({u(w.code), u(w.name), QStringLiteral("03"), w.proxy, w.conMode, true, true});

    auto relation =
        Statement::insert(c_, QStringLiteral("WhInvContrapose"),
                          {QStringLiteral("cWhCode"), QStringLiteral("cInvCode"), QStringLiteral("cWhPersonCode")});
    // Gives an item one row, for its home warehouse. Items without a warehouse get none, as does
    // the component named at the top.
    for (const ItemDef& item : items()) {
      if (item.warehouse && std::strcmp(item.code, kUnrelatedComponent) != 0)
        relation.run({u(item.warehouse), u(item.code), warehouseKeeper(item.warehouse)});
    }
    // Proxy warehouses need a pass of their own, as the loop above knows only an item's home
    // warehouse. Each consigned item is related to each proxy warehouse, under that warehouse's
    // keeper.
    for (const WarehouseDef& w : warehouses()) {
      if (!w.proxy) continue;
      for (const ConsignmentDef& x : consignments()) relation.run({u(w.code), u(x.item), u(w.keeper)});
    }
  }

  void writeReference() {
    auto dep = Statement::insert(c_, QStringLiteral("Department"),
                                 {QStringLiteral("cDepCode"), QStringLiteral("cDepName"), QStringLiteral("iDepGrade"),
                                  QStringLiteral("bDepEnd")});
    for (const DepartmentDef& d : departments()) dep.run({u(d.code), u(d.name), d.grade, d.leaf});

    auto person =
        Statement::insert(c_, QStringLiteral("Person"),
                          {QStringLiteral("cPersonCode"), QStringLiteral("cPersonName"), QStringLiteral("cDepCode")});
    auto staff =
        Statement::insert(c_, QStringLiteral("hr_hi_person"),
                          {QStringLiteral("cpsn_num"), QStringLiteral("cpsn_name"), QStringLiteral("cdept_num")});
    // The same people go into both tables under the same codes, so that a lookup in either finds
    // the same name and department.
    for (const PersonDef& p : persons()) {
      person.run({u(p.code), u(p.name), u(p.department)});
      staff.run({u(p.code), u(p.name), u(p.department)});
    }

    auto vendor = Statement::insert(c_, QStringLiteral("Vendor"),
                                    {QStringLiteral("cVenCode"), QStringLiteral("cVenName"),
                                     QStringLiteral("cVenAbbName"), QStringLiteral("cVCCode"), QStringLiteral("iId")});
    // Ids are counted here from 1 in the order of the catalogue, and start again for the
    // customers, so a new partner in the middle shifts the ids behind it.
    int id = 0;
    for (const PartnerDef& v : vendors()) vendor.run({u(v.code), u(v.name), u(v.shortName), u(v.partnerClass), ++id});
    auto customer =
        Statement::insert(c_, QStringLiteral("Customer"),
                          {QStringLiteral("cCusCode"), QStringLiteral("cCusName"), QStringLiteral("cCusAbbName"),
                           QStringLiteral("cCCCode"), QStringLiteral("iId")});
    id = 0;
    for (const PartnerDef& x : customers())
      customer.run({u(x.code), u(x.name), u(x.shortName), u(x.partnerClass), ++id});

    // One statement per archive table, made when the table first comes up.
    std::map<QString, Statement> archiveInserts;
    for (const ArchiveDef& a : archives()) {
      // Looked up before emplace so that an insert statement is made only for a table not met yet.
      // Rows of different tables may therefore be mixed in archives() without a new statement for
      // each change.
      auto it = archiveInserts.find(u(a.table));
      if (it == archiveInserts.end())
        it = archiveInserts.emplace(u(a.table), Statement::insert(c_, u(a.table), {u(a.codeColumn), u(a.nameColumn)}))
                 .first;
      it->second.run({u(a.code), u(a.name)});
    }

    auto centre =
        Statement::insert(c_, QStringLiteral("sfc_workcenter"),
                          {QStringLiteral("WcCode"), QStringLiteral("Description"), QStringLiteral("DeptCode")});
    // The id is given out by the database at the insert, so it has to be read back by code before
    // material lines can name the work centre.
    Statement centreId(c_, QStringLiteral("select WcId from sfc_workcenter where WcCode = @code"),
                       {QStringLiteral("@code")});
    for (const WorkCentreDef& w : workCentres()) {
      centre.run({u(w.code), u(w.name), u(w.department)});
      // Keyed by department, since orders know their department and not their centre. Of two
      // centres in one department the later one stays. A department without a centre would give
      // material lines the id 0.
      workCentreIds_[u(w.department)] = centreId.scalar({u(w.code)}).toInt();
    }
  }

  void writeOptions() {
    // Only updates, so the account must already hold the options from its creation; none is added
    // here.
    Statement option(c_,
                     QStringLiteral("update accinformation set cValue = @value where cSysID = @sys and cName = @name"),
                     {QStringLiteral("@value"), QStringLiteral("@sys"), QStringLiteral("@name")});
    const QString yearStart = QDate(year_, 1, 1).toString(QStringLiteral("yyyy-MM-dd"));
    const struct {
      const char* sys;
      const char* name;
      QString value;
    } values[] = {
        {"AA", "iStrsQuanDecDgt", QStringLiteral("2")},
        {"AA", "iNumDecDgt", QStringLiteral("2")},
        {"AA", "iExchRateDecDgt", QStringLiteral("2")},
        {"ST", "dSTFirstDate", yearStart},
        {"KC", "dKCPeriodDate", yearStart},
        {"QM", "dQMNatureDate", yearStart},
        {"PU", "iDefaultZHBVRate", QStringLiteral("13")},
        // Issue only what the warehouse-inventory relation allows, and issue
        // lot-sized materials in whole lots.
        {"ST", "bCheckWhInv", QStringLiteral("true")},
        {"ST", "bBatchMaterialOut", QStringLiteral("true")},
        // A scale on the first serial port sending "=" and seven weight
        // characters ("=0012.50") in reading order.
        {"KC", "port", QStringLiteral("1")},
        {"KC", "portag", QStringLiteral("9600,n,8,1")},
        {"KC", "iSigle", QStringLiteral("=")},
        {"KC", "iBegin", QStringLiteral("1")},
        {"KC", "iLength", QStringLiteral("7")},
        {"KC", "sReadDir", QStringLiteral("1")},
    };
    // Anything but exactly one changed row stops the run, so a missing option does not pass
    // unnoticed. The exception reaches generateDemoData, which rolls back what was written before
    // it.
    for (const auto& v : values) {
      if (option.run({v.value, u(v.sys), u(v.name)}) != 1)
        throw std::runtime_error(
            QStringLiteral("The account has no option %1 of system %2.").arg(u(v.name), u(v.sys)).toStdString());
    }
  }

  // Captions of the issue workbench's list columns by mode ("0" to "3"): the
  // lists take number and date formats from the kind of caption (quantity,
  // pieces, unit price, rate, amount or fee, date); an item code's caption
  // is of no such kind.
  void writeColumnDictionary() {
    auto caption = Statement::insert(
        c_, QStringLiteral("aa_columndic_base"),
        {QStringLiteral("ckey"), QStringLiteral("cfld"), QStringLiteral("LocaleID"), QStringLiteral("ccaption")});
    struct Caption {
      const char* field;
      const char* text;
    };
    static const Caption production[] = {
        {"qty", "生产数量"},       {"qty_xy", "应领数量"},  {"qty_xyjs", "应领件数"},  {"iinvexchrate", "换算率"},
        {"iunitcost", "计划单价"}, {"imoney", "计划金额"},  {"iprocessfee", "加工费"}, {"startdate", "开工日期"},
        {"duedate", "完工日期"},   {"demdate", "需求日期"}, {"invcode", "子件编码"},
    };
    static const Caption outsourcing[] = {
        {"iquantity", "订单数量"},     {"qty_xy", "应领数量"},    {"qty_xyjs", "应领件数"},
        {"iinvexchrate", "换算率"},    {"iunitcost", "计划单价"}, {"imoney", "计划金额"},
        {"iprocessfee", "加工费"},     {"ddate", "订单日期"},     {"darrivedate", "到货日期"},
        {"drequireddate", "需求日期"}, {"cinvcode", "存货编码"},
    };
    auto write = [&](int mode, const auto& captions) {
      for (const Caption& x : captions)
        caption.run({QString::number(mode), u(x.field), QStringLiteral("zh-CN"), u(x.text)});
    };
    // The mode itself is the dictionary key. Modes 0 and 2 read production fields, 1 and 3
    // outsourcing fields. The lists cannot be merged, as the same kind of value has different
    // field names: "qty" in one, "iquantity" in the other.
    for (int mode = 0; mode <= 3; ++mode) {
      if (mode == 1 || mode == 3)
        write(mode, outsourcing);
      else
        write(mode, production);
    }
  }

  // ---------------------------------------------------------------- orders
  // The components of `parent`, in the order of the bill.
  static std::vector<const BomLineDef*> componentsOf(const char* parent) {
    // The pointers lead into bomLines() itself. The order counts for callers: the first component
    // is the one forced to be partly issued, and production orders number the lines by it. A
    // product without a bill gives an empty list and so no material lines.
    std::vector<const BomLineDef*> out;
    for (const BomLineDef& line : bomLines()) {
      if (std::strcmp(line.parent, parent) == 0) out.push_back(&line);
    }
    return out;
  }

  static const ItemDef& item(const char* code) {
    // Turns a mistyped code in the tables above into an error that names it, instead of a null
    // pointer further on.
    const ItemDef* found = findItem(code);
    if (!found) throw std::logic_error(std::string("No demo item ") + code);
    return *found;
  }

  // A document's code: its prefix, the year and its number in six digits.
  QString documentCode(const char* prefix, int number) const {
    // Prefix "MO", year 2026 and number 7 give "MO2026000007". The padding makes codes of one year
    // sort as text in the order of their numbers.
    return QString::fromLatin1(prefix) + QStringLiteral("%1%2").arg(year_).arg(number, 6, 10, QLatin1Char('0'));
  }

  // The component line of `bomLine` on an order line of `quantity` with the
  // free items `values`, issued as the order's state says (`first`: the
  // first component, partly issued in a partly issued order).
  MaterialLine materialLine(const BomLineDef& bomLine, const FreeValues& values, double quantity, OrderState state,
                            Random& rng, bool first) const {
    const ItemDef& comp = item(bomLine.component);
    // The need is rounded to the component's unit before the issued part is taken from it, so a
    // fully issued line carries exactly the same number in both. 0.35 kg for each of 150 units
    // makes 52.5.
    const double required = quantityIn(comp, bomLine.perUnit * quantity);
    // Draws from `rng` in some states, so the order in which components are handled is part of the
    // repeatable result.
    const double issued = issuedFor(state, comp, required, rng, first);
    const double rate = auxRate(comp);
    return MaterialLine{comp, freeOf(comp, values), required, issued, rate, rate > 0};
  }

  // A new sales-order line for an order line of a special-order product.
  Demand newDemand(double quantity, const QDate& wanted) {
    // Both statements are made at the first special-order line and kept for the later ones.
    if (!soLine_) {
      soLine_.emplace(
          Statement::insert(c_, QStringLiteral("SO_SODetails"),
                            {QStringLiteral("ID"), QStringLiteral("cSOCode"), QStringLiteral("iRowNo"),
                             QStringLiteral("cInvCode"), QStringLiteral("iQuantity"), QStringLiteral("iFHQuantity"),
                             QStringLiteral("dPreDate"), QStringLiteral("idemandtype")}));
      soLineId_.emplace(c_, QStringLiteral("select iSOsID from SO_SODetails where cSOCode = @code and iRowNo = 1"),
                        QStringList{QStringLiteral("@code")});
    }
    // Numbers follow the size of the list, so sales orders count from 1 without gaps in the order
    // their production lines are made. Each order has a single row, which is why the lookup of its
    // id asks for row 1.
    const int number = int(demands_.size()) + 1;
    Demand d;
    d.orderCode = documentCode("SO", number);
    d.quantity = quantity;
    soLine_->run({number, d.orderCode, 1, QStringLiteral("FG004"), quantity, 0.0, wanted, 1});
    d.lineId = soLineId_->scalar({d.orderCode}).toInt();
    demands_.push_back(d);
    return d;
  }

  static const char* departmentOf(const ItemDef& product) {
    // The code returned is also the key into workCentreIds_, and "0203" selects the operation's
    // text in writeProductionOrders. A department added here therefore needs a work centre in the
    // catalogue.
    if (std::strcmp(product.code, "SA004") == 0) return "0203";
    if (std::strcmp(product.itemClass, "01") == 0 || std::strcmp(product.code, "SA005") == 0) return "0202";
    return "0201";
  }

  double productionQuantity(const ItemDef& product, Random& rng) {
    // These two are tested first so that their small lots, 20 to 100 in tens, win over the rules
    // below. Then come serial-numbered items with 100 to 400, other items of class "01" with 200
    // to 1000 and the rest with 300 to 1500, all in steps of 50.
    if (std::strcmp(product.code, "FG004") == 0 || std::strcmp(product.code, "SA003") == 0)
      return rng.between(2, 10) * 10;
    if (has(product, kSerial)) return rng.between(2, 8) * 50;
    if (std::strcmp(product.itemClass, "01") == 0) return rng.between(4, 20) * 50;
    return rng.between(6, 30) * 50;
  }

  void writeProductionOrders(int fromPercent, int toPercent) {
    // The fixed seed makes the orders repeat from run to run. A draw added, dropped or moved in
    // the loop below changes the values drawn after it, including the size of the demands that
    // stock is later kept for.
    Random rng(20240601u);
    ProductionOrderHeads heads(c_);
    auto line = Statement::insert(
        c_, QStringLiteral("mom_orderdetail"),
        {QStringLiteral("MoId"), QStringLiteral("SortSeq"), QStringLiteral("InvCode"), QStringLiteral("Free1"),
         QStringLiteral("Free2"), QStringLiteral("Qty"), QStringLiteral("MrpQty"), QStringLiteral("QualifiedInQty"),
         QStringLiteral("DeclaredQty"), QStringLiteral("Status"), QStringLiteral("MDeptCode"), QStringLiteral("WhCode"),
         QStringLiteral("MoLotCode"), QStringLiteral("AuditDate"), QStringLiteral("SoType"), QStringLiteral("SoDId"),
         QStringLiteral("SoCode"), QStringLiteral("SoSeq")});
    Statement lineId(c_, QStringLiteral("select MoDId from mom_orderdetail where MoId = @moid and SortSeq = @seq"),
                     {QStringLiteral("@moid"), QStringLiteral("@seq")});
    auto schedule =
        Statement::insert(c_, QStringLiteral("mom_morder"),
                          {QStringLiteral("MoDId"), QStringLiteral("StartDate"), QStringLiteral("DueDate")});
    auto material =
        Statement::insert(c_, QStringLiteral("mom_moallocate"),
                          {QStringLiteral("MoDId"),       QStringLiteral("SortSeq"),    QStringLiteral("OpSeq"),
                           QStringLiteral("OpDesc"),      QStringLiteral("WcId"),       QStringLiteral("ComponentId"),
                           QStringLiteral("InvCode"),     QStringLiteral("Free1"),      QStringLiteral("Free2"),
                           QStringLiteral("WIPType"),     QStringLiteral("WhCode"),     QStringLiteral("DeptCode"),
                           QStringLiteral("BaseQtyN"),    QStringLiteral("BaseQtyD"),   QStringLiteral("FVFlag"),
                           QStringLiteral("ProCostFlag"), QStringLiteral("Qty"),        QStringLiteral("IssQty"),
                           QStringLiteral("AuxUnitCode"), QStringLiteral("ChangeRate"), QStringLiteral("AuxBaseQtyN"),
                           QStringLiteral("AuxQty"),      QStringLiteral("DemDate"),    QStringLiteral("SoType"),
                           QStringLiteral("SoDId"),       QStringLiteral("SoCode"),     QStringLiteral("SoSeq")});

    const int count = kProductionOrders * scale_;
    const int products = int(std::size(kMadeProducts));
    const QString step = QStringLiteral("Wareside.Host.Demo.Step.ProductionOrders");
    for (int i = 0; i < count; ++i) {
      reportPart(fromPercent, toPercent, i, count, step);
      const StateOfOrder st = stateOfOrder(i);
      const QString code = documentCode("MO", i + 1);
      // Spreads the orders evenly over the 60 days before today: of 40 orders, number 0 lies 60
      // days back, number 20 lies 30 and number 39 two. Integer division keeps the last one before
      // today.
      const QDate created = today_.addDays(-60 + (i * 60) / count);
      const int moId = heads.add(code, created, u(kDemoUser));

      const int lines = rng.chance(30) ? 2 : 1;
      for (int seq = 1; seq <= lines; ++seq) {
        // The first line walks through the 13 products in turn; the second jumps by 7 from an
        // offset of 3, so the pairs vary. Order index 0 gets FG001 and FG004, index 1 gets FG002
        // and SA005. At some indexes, such as 6, both lines come to the same product.
        const ItemDef& product = item(kMadeProducts[(seq == 1 ? i : i * 7 + 3) % products]);
        const double qty = productionQuantity(product, rng);
        const QDate start = created.addDays(rng.between(1, 5));
        const QDate due = start.addDays(rng.between(5, 15));
        FreeValues free;
        if (has(product, kColor)) free.colour = u(colours()[size_t(rng.between(0, int(colours().size()) - 1))]);
        const bool special = has(product, kSpecialOrder);
        if (special) free.plug = u(plugs()[1]);  // the industrial fans go abroad
        Demand demand;
        // Made before the production line, which stores the sales line's id and code. The customer
        // wants the goods a week after the line is due.
        if (special) demand = newDemand(qty, due.addDays(7));

        const double received = receivedFor(st.state, qty, rng, isComplete(i));
        const char* dept = departmentOf(product);
        // The link to the sales order is a type of 1, the line id as text, the order code and the
        // row 1. Material lines and specialOrderStock write it in the same form, so all of them
        // can be matched; other products get type 0 and nulls.
        line.run({moId, seq, u(product.code), textOrNull(free.colour), QVariant(), qty, qty, received, received,
                  st.released ? 3 : 1, u(dept), u(product.warehouse), QStringLiteral("%1-%2").arg(code).arg(seq),
                  st.released ? QVariant(created.addDays(1)) : QVariant(), special ? 1 : 0,
                  special ? QVariant(QString::number(demand.lineId)) : QVariant(),
                  special ? QVariant(demand.orderCode) : QVariant(), special ? QVariant(1) : QVariant()});
        // The schedule and the material lines hang on the id the database gave this line, so it is
        // fetched by order and sequence before either is written.
        const int moDId = lineId.scalar({moId, seq}).toInt();
        schedule.run({moDId, start, due});

        const auto bill = componentsOf(product.code);
        int k = 0;
        for (const BomLineDef* b : bill) {
          const MaterialLine m = materialLine(*b, free, qty, st.state, rng, k == 0);
          // Raised after materialLine has compared it with 0 and before the row is written, so the
          // first component is recognised and the sequence still counts from 1.
          ++k;
          // The component id comes from the same partIds_ that addStock uses for its item id.
          // Item, colour and plug together make the part, so a need for a red part does not point
          // to stock of a blue one.
          material.run({moDId,
                        k,
                        10,
                        std::strcmp(dept, "0203") == 0 ? QStringLiteral("注塑") : QStringLiteral("装配"),
                        workCentreIds_.value(u(dept)),
                        partIds_.of(m.item, m.free.colour, m.free.plug),
                        u(m.item.code),
                        textOrNull(m.free.colour),
                        textOrNull(m.free.plug),
                        3,
                        u(m.item.warehouse),
                        u(dept),
                        b->perUnit,
                        1.0,
                        true,
                        true,
                        m.required,
                        m.issued,
                        m.auxUnit(),
                        m.auxRate(),
                        m.perUnitInAux(b->perUnit),
                        m.inAux(m.required),
                        start,
                        special ? 1 : 0,
                        special ? QVariant(QString::number(demand.lineId)) : QVariant(),
                        special ? QVariant(demand.orderCode) : QVariant(),
                        special ? QVariant(1) : QVariant()});
        }
      }
    }
  }

  void writeOutsourcingOrders(int fromPercent, int toPercent) {
    // A seed apart from the production orders' keeps these orders unchanged when draws are added
    // or removed there.
    Random rng(20240602u);
    auto head =
        Statement::insert(c_, QStringLiteral("OM_MOMain"),
                          {QStringLiteral("cCode"), QStringLiteral("dDate"), QStringLiteral("cBusType"),
                           QStringLiteral("cVenCode"), QStringLiteral("cDepCode"), QStringLiteral("cPersonCode"),
                           QStringLiteral("cMaker"), QStringLiteral("cVerifier"), QStringLiteral("dVerifyDate")});
    Statement headId(c_, QStringLiteral("select MOID from OM_MOMain where cCode = @code"), {QStringLiteral("@code")});
    auto line =
        Statement::insert(c_, QStringLiteral("OM_MODetails"),
                          {QStringLiteral("MOID"), QStringLiteral("iVouchRowNo"), QStringLiteral("cInvCode"),
                           QStringLiteral("iQuantity"), QStringLiteral("iReceivedQty"), QStringLiteral("iArrQty"),
                           QStringLiteral("dStartDate"), QStringLiteral("dArriveDate"), QStringLiteral("iproducttype"),
                           QStringLiteral("cWhCode"), QStringLiteral("SoType")});
    Statement lineId(c_,
                     QStringLiteral("select MODetailsID from OM_MODetails where MOID = @moid and iVouchRowNo = @row"),
                     {QStringLiteral("@moid"), QStringLiteral("@row")});
    auto material = Statement::insert(
        c_, QStringLiteral("OM_MOMaterials"),
        {QStringLiteral("MoDetailsID"),   QStringLiteral("MoID"),         QStringLiteral("cInvCode"),
         QStringLiteral("cFree1"),        QStringLiteral("cFree2"),       QStringLiteral("SoType"),
         QStringLiteral("iQuantity"),     QStringLiteral("iNum"),         QStringLiteral("iUnitQuantity"),
         QStringLiteral("fBaseQtyN"),     QStringLiteral("fBaseQtyD"),    QStringLiteral("fBaseNumN"),
         QStringLiteral("bFVQty"),        QStringLiteral("iSendQTY"),     QStringLiteral("iSendNum"),
         QStringLiteral("dRequiredDate"), QStringLiteral("cWhCode"),      QStringLiteral("iWIPType"),
         QStringLiteral("cUnitID"),       QStringLiteral("iInvExchRate"), QStringLiteral("bComsumeOM"),
         QStringLiteral("iproducttype")});

    const int count = kOutsourcingOrders * scale_;
    const int kinds = int(std::size(kVendorMade));
    const QString step = QStringLiteral("Wareside.Host.Demo.Step.OutsourcingOrders");
    for (int i = 0; i < count; ++i) {
      reportPart(fromPercent, toPercent, i, count, step);
      const StateOfOrder st = stateOfOrder(i);
      // Product and vendor come as a pair and rotate by index, so an order's lines all go to the
      // vendor that makes the product.
      const auto& kind = kVendorMade[i % kinds];
      const ItemDef& product = item(kind.product);
      const QString code = documentCode("OM", i + 1);
      const QDate ordered = today_.addDays(-60 + (i * 60) / count);
      head.run({code, ordered, QStringLiteral("普通委外"), u(kind.vendor), QStringLiteral("04"),
                i % 2 == 0 ? QStringLiteral("P005") : QStringLiteral("P006"), u(kDemoUser),
                st.released ? QVariant(u(kDemoUser)) : QVariant(),
                st.released ? QVariant(ordered.addDays(1)) : QVariant()});
      const int moId = headId.scalar({code}).toInt();

      // A second line delivers the same product later.
      const int lines = rng.chance(30) ? 2 : 1;
      for (int row = 1; row <= lines; ++row) {
        // SA009 comes in lots of 100 to 500 in steps of 25, the other two in 500 to 2000 in steps
        // of 50.
        const double qty = std::strcmp(product.code, "SA009") == 0 ? rng.between(4, 20) * 25 : rng.between(10, 40) * 50;
        // The first line starts 1 to 3 days after the order, the second 11 to 13, so their starts
        // never fall on one day.
        const QDate start = ordered.addDays(rng.between(1, 3) + (row - 1) * 10);
        const QDate arrive = start.addDays(rng.between(7, 20));
        const double received = receivedFor(st.state, qty, rng, isComplete(i));
        line.run({moId, row, u(product.code), qty, received, received, start, arrive, 0, u(product.warehouse), 0});
        // Each material row names both its line and its order, and the line's id exists only after
        // the insert, hence the lookup by order and row number.
        const int detailId = lineId.scalar({moId, row}).toInt();

        int k = 0;
        for (const BomLineDef* b : componentsOf(product.code)) {
          const MaterialLine m = materialLine(*b, FreeValues{}, qty, st.state, rng, k == 0);
          ++k;
          // The amount per unit goes in twice: as a plain quantity and as the numerator over a
          // base of 1.0. The issued quantity also appears in the auxiliary unit, which the
          // production material lines do not hold.
          material.run({detailId,
                        moId,
                        u(m.item.code),
                        textOrNull(m.free.colour),
                        textOrNull(m.free.plug),
                        0,
                        m.required,
                        m.inAux(m.required),
                        b->perUnit,
                        b->perUnit,
                        1.0,
                        m.perUnitInAux(b->perUnit),
                        false,
                        m.issued,
                        m.inAux(m.issued),
                        start,
                        u(m.item.warehouse),
                        3,
                        m.auxUnit(),
                        m.auxRate(),
                        true,
                        0});
        }
      }
    }
  }

  // ---------------------------------------------------------------- stock
  struct StockRow {
    // A pointer, so that a row can be made empty, filled step by step and copied for each batch.
    // It has to be set before fill or addStock, which both read through it.
    const ItemDef* item = nullptr;
    QString warehouse;
    QString colour;
    QString plug;
    QString batch;
    QString vendor;  // consignment owner
    // 0 is stock tied to no order, with the three fields below left empty. Only specialOrderStock
    // sets 1, and then it fills the other three as well.
    int soType = 0;
    QString soDId;
    QString soCode;
    QVariant soSeq;
    double quantity = 0;
    // The quantity in the auxiliary unit as fill works it out; it stays 0 for an item whose group
    // has neither a fixed nor a floating rate.
    double pieces = 0;
    QVariant made;
    QVariant validUntil;
  };

  void addStock(const StockRow& r) {
    // Made with the first stock row and used for all later ones. The run call below follows this
    // column list by position.
    if (!stockInsert_) {
      stockInsert_.emplace(Statement::insert(c_, QStringLiteral("CurrentStock"),
                                             {QStringLiteral("ItemId"),
                                              QStringLiteral("cWhCode"),
                                              QStringLiteral("cInvCode"),
                                              QStringLiteral("cFree1"),
                                              QStringLiteral("cFree2"),
                                              QStringLiteral("cBatch"),
                                              QStringLiteral("cvmivencode"),
                                              QStringLiteral("isotype"),
                                              QStringLiteral("isodid"),
                                              QStringLiteral("csocode"),
                                              QStringLiteral("isoseq"),
                                              QStringLiteral("iQuantity"),
                                              QStringLiteral("iNum"),
                                              QStringLiteral("dVDate"),
                                              QStringLiteral("dMdate"),
                                              QStringLiteral("iMassDate"),
                                              QStringLiteral("cMassUnit"),
                                              QStringLiteral("iExpiratDateCalcu"),
                                              QStringLiteral("cExpirationdate"),
                                              QStringLiteral("dExpirationdate")}));
    }
    const ItemDef& item = *r.item;
    // A mass unit of 0 marks an item that does not expire. Its columns for shelf life, rule and
    // last day are then all written as null, while the day it was made is kept.
    const bool shelfLife = item.massUnit != 0;
    QVariant expiryText;
    if (shelfLife && r.validUntil.isValid()) {
      const QDate until = r.validUntil.toDate();
      // Under rule 1 the text names only the month, so 15 March 2026 reads "2026-03"; other rules
      // give the full day. The date columns hold the full day in both cases.
      expiryText = until.toString(item.expiryRule == 1 ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd"));
    }
    stockInsert_->run({partIds_.of(item, r.colour, r.plug),
                       r.warehouse,
                       u(item.code),
                       r.colour,
                       r.plug,
                       r.batch,
                       r.vendor,
                       r.soType,
                       r.soDId,
                       textOrNull(r.soCode),
                       r.soSeq,
                       r.quantity,
                       r.pieces,
                       shelfLife ? r.validUntil : QVariant(),
                       r.made,
                       shelfLife ? QVariant(item.massDate) : QVariant(),
                       shelfLife ? QVariant(item.massUnit) : QVariant(),
                       shelfLife ? QVariant(item.expiryRule) : QVariant(),
                       expiryText,
                       shelfLife ? r.validUntil : QVariant()});
  }

  // Every other item with a shelf life, in the catalogue's order, from the
  // first.
  static bool expiredOnPurpose(const ItemDef& item) {
    // Counts only items with a shelf life, so the first, third and fifth of those are expired,
    // whatever stands between them. Entries are compared by address: the argument has to be an
    // element of items() itself, as a copy would not be found and gives false.
    int seen = 0;
    for (const ItemDef& other : items()) {
      if (other.massUnit == 0) continue;
      if (&other == &item) return seen % 2 == 0;
      ++seen;
    }
    return false;
  }

  // The unit is 1 for years, 2 for months and 3 for days; others give an invalid date. QDate stays
  // within the target month, so 31 January plus one month is the last day of February.
  static QDate plusShelfLife(const ItemDef& item, const QDate& made) {
    switch (item.massUnit) {
      case 1:
        return made.addYears(item.massDate);
      case 2:
        return made.addMonths(item.massDate);
      case 3:
        return made.addDays(item.massDate);
      default:
        return QDate();
    }
  }

  // Sets the quantity (rounded to the item's unit, at least one unit) and
  // the pieces of a stock row; a floating-rate item comes in whole rolls or
  // bags whose weights differ a little.
  void fill(StockRow& r, double wanted, Random& rng) {
    const ItemDef& item = *r.item;
    const int kind = groupOf(item).kind;
    const double rate = auxRate(item);
    // Kind 2 is the floating rate: whole packs first, then a weight for them. A wish of 130 at a
    // rate of 25 is 5.2 and becomes 5 packs; with a factor of 1.02 they weigh 127.5. The rate must
    // be above zero here, as it divides.
    if (kind == 2) {
      const double packs = std::max(1.0, values::roundHalfAway(wanted / rate));
      r.pieces = packs;
      r.quantity = round2(packs * rate * rng.factor(96, 104));
      return;
    }
    // Rounds down, unlike quantityIn, but not below one piece or 0.01, so a tiny share still
    // leaves a row with stock in it.
    r.quantity = countsPieces(item) ? std::max(1.0, std::floor(wanted)) : std::max(0.01, round2(wanted));
    // With a fixed rate the pieces follow from the quantity already rounded, so the two agree: 250
    // at a rate of 12 gives 20.83.
    r.pieces = kind == 1 ? round2(r.quantity / rate) : 0;
  }

  // Stock of one item in one warehouse: `total` spread over batches (batch
  // items) and free-item values.
  void stockOf(const ItemDef& item, const QString& warehouse, const QString& vendor, double total, Random& rng,
               const QString& batchPrefix) {
    struct Share {
      QString colour;
      QString plug;
      double part;
    };
    std::vector<Share> shares;
    if (has(item, kColor)) {
      // With three colours the parts add up to 1 and the total is kept. The index wraps after the
      // third, so a fourth colour would again take 0.5 and lift the sum above the total.
      const double parts[] = {0.5, 0.3, 0.2};
      for (size_t k = 0; k < colours().size(); ++k) shares.push_back({u(colours()[k]), QString(), parts[k % 3]});
    } else if (has(item, kPlug)) {
      shares.push_back({QString(), u(plugs()[0]), 0.8});
      shares.push_back({QString(), u(plugs()[1]), 0.2});
    } else {
      shares.push_back({QString(), QString(), 1.0});
    }
    for (const Share& s : shares) {
      StockRow share;
      share.item = &item;
      share.warehouse = warehouse;
      share.colour = s.colour;
      share.plug = s.plug;
      share.vendor = vendor;
      // Without batches a share is one row, with no date and no batch code.
      if (!has(item, kBatch)) {
        fill(share, total * s.part, rng);
        addStock(share);
        continue;
      }
      const int batches = 3 * scale_;
      // Spaces the receipts over about 120 days: three batches at scale 1 lie 40 days apart. From
      // 120 batches on, at scale 40, the distance stays at one day, so that larger scales reach
      // further back.
      const int spacing = std::max(1, 120 / batches);
      for (int k = 0; k < batches; ++k) {
        StockRow r = share;
        // With three batches the receipts lie 140, 100 and 60 days before today, the oldest at k =
        // 0, which is the one whose dates are replaced below.
        QDate received = today_.addDays(-(20 + (batches - k) * spacing));
        QDate made = received.addDays(-rng.between(0, 10));
        if (item.massUnit != 0 && k == 0) {
          // The oldest batch runs out of shelf life three weeks from today;
          // of every other item with a shelf life it ran out ten days ago,
          // kept so that the clerk meets an expired batch.
          const int left = expiredOnPurpose(item) ? -10 : 20;
          // daysTo gives the shelf life as a negative count of days. With 365 days and `left` 20
          // the batch was made 345 days ago and has about 20 days to go. The length is measured
          // from today, so months or years of another length can move the end a little.
          made = today_.addDays(left + plusShelfLife(item, today_).daysTo(today_));
          received = std::min(made.addDays(rng.between(0, 10)), received);
        }
        // Counted from the day it was made, after the oldest batch has had that day replaced, so
        // each batch's last day fits the date written beside it.
        if (item.massUnit != 0) r.validUntil = plusShelfLife(item, made);
        r.made = made;
        // A first batch received on 15 January 2026 reads "B260115-001". The number keeps batches
        // received on one day apart; it starts again for each share, so two colours of an item may
        // carry the same code.
        r.batch = QStringLiteral("%1%2-%3")
                      .arg(batchPrefix, received.toString(QStringLiteral("yyMMdd")))
                      .arg(k + 1, 3, 10, QLatin1Char('0'));
        // An even part varied by 30 percent either way: 900 over three batches gives between 210
        // and 390 each. The sum only comes near the total.
        fill(r, total * s.part / batches * rng.factor(70, 130), rng);
        addStock(r);
      }
    }
  }

  void writeStock(int fromPercent, int toPercent) {
    // specialOrderStock draws from this generator too, once or more for each reserved row, so the
    // number of demands influences the stock of items that follow.
    Random rng(20240603u);
    const QString step = QStringLiteral("Wareside.Host.Demo.Step.Stock");
    const int total = int(items().size());
    int done = 0;
    for (const ItemDef& item : items()) {
      // Counted before services and items without a warehouse are skipped, so `done` keeps pace
      // with `total`.
      reportPart(fromPercent, toPercent, done++, total, step);
      if (has(item, kService) || !item.warehouse) continue;
      // Drawn even for an item whose stock is 0, so giving it stock later does not take this
      // number from another item. A stock of 500 at scale 2 comes to between 600 and 1400.
      const double typical = item.stock * rng.factor(60, 140) * scale_;
      if (typical > 0) stockOf(item, u(item.warehouse), QString(), typical, rng, QStringLiteral("B"));
      // Stands outside the test above: stock kept for orders is written even when the item has no
      // free stock.
      if (has(item, kSpecialOrder)) specialOrderStock(item, rng);
    }
    // Vendors' goods go to proxy warehouses only, with the vendor as owner and "V" in front of the
    // batch code. They come on top of the item's own stock: a share of 0.25 of 400 is 100 before
    // the factor.
    for (const ConsignmentDef& x : consignments()) {
      const ItemDef& it = item(x.item);
      for (const WarehouseDef& w : warehouses()) {
        if (w.proxy)
          stockOf(it, u(w.code), u(x.vendor), it.stock * x.share * rng.factor(60, 140) * scale_, rng,
                  QStringLiteral("V"));
      }
    }
  }

  // Stock kept for sales-order lines: blades bought for every other
  // industrial-fan order, a motor for every fourth, finished fans waiting
  // for every fifth.
  void specialOrderStock(const ItemDef& item, Random& rng) {
    // The step through demands_; 0 means that nothing is kept for this item.
    int every = 0;
    int first = 0;
    if (std::strcmp(item.code, "PT003") == 0)
      every = 2;
    else if (std::strcmp(item.code, "SA003") == 0)
      every = 4;
    else if (std::strcmp(item.code, "FG004") == 0) {
      every = 5;
      // Blades take demands 0, 2, 4 and motors 0, 4, 8. Starting the fans at 1 gives 1, 6, 11, so
      // the first demand has parts waiting and the second a finished fan.
      first = 1;
    }
    if (every == 0) return;
    // Goes by position in demands_, the order in which the production orders made them. With no
    // demands the loop does not run.
    for (size_t n = size_t(first); n < demands_.size(); n += size_t(every)) {
      const Demand& d = demands_[n];
      StockRow r;
      r.item = &item;
      r.warehouse = u(item.warehouse);
      r.soType = 1;
      r.soDId = QString::number(d.lineId);
      r.soCode = d.orderCode;
      r.soSeq = 1;
      // 40 to 100 percent of the ordered quantity before fill rounds it, so many orders are
      // covered only in part.
      fill(r, d.quantity * rng.factor(40, 100), rng);
      addStock(r);
    }
  }

  db::Connection& c_;
  const DemoBuildContext& x_;
  const int scale_;
  int year_ = kFallbackYear;
  QDate today_;
  // Every item with each combination of its free items is a part: the stock
  // item id of current stock and the component id of material lines.
  const DemoPartIds partIds_;
  // Department code to work centre id, filled by writeReference and read by the production orders.
  QHash<QString, int> workCentreIds_;
  // Only ever added to, since both the numbers of the sales orders and the choice of reserved
  // stock go by position.
  std::vector<Demand> demands_;
  // These three stay empty until the first row of their kind is written.
  std::optional<Statement> soLine_;
  std::optional<Statement> soLineId_;
  std::optional<Statement> stockInsert_;
};

}  // namespace

void writeGeneratedDemoData(const DemoBuildContext& x) { Generator(x).run(); }

void generateDemoData(db::Connection& account, const DemoOptions& options) {
  // All refusals stand before BeginTrans, so a rejected call has written nothing and has nothing
  // to roll back.
  if (options.scale < 1 || options.scale > kMaxScale)
    throw std::runtime_error(
        QStringLiteral("The demo scale %1 is outside 1 to %2.").arg(options.scale).arg(kMaxScale).toStdString());
  // The commit and the rollback below must cover this run and nothing else, which holds only if
  // the transaction is started here.
  if (account.InTransaction())
    throw std::runtime_error("Demo data is written in a transaction of its own; the connection is already in one.");
  Statement itemCount(account, QStringLiteral("select count(*) from Inventory"), {});
  if (itemCount.scalar({}).toLongLong() > 0)
    throw std::runtime_error("The account already holds items: demo data goes only into an empty account.");

  Statement year(account, QStringLiteral("select max(iYear) from KoSystem..Ua_Period"), {});
  const QVariant y = year.scalar({});
  // Wraps the callback so that builders can call report without a test even when no progress
  // function was given. It holds `options` by reference, so a builder must not keep the context
  // beyond this call.
  const auto report = [&options](int percent, const QString& step) {
    if (options.progress) options.progress(percent, step);
  };
  // The day and the extra sales lines are settled here, so the builders share one answer and do
  // not see the null day or negative count that options may hold. A negative count at scale 3
  // becomes 2000 lines.
  const DemoBuildContext context{.account = account,
                                 .accountId = QString(),
                                 .today = demoDay(options.today, y.isNull() ? kFallbackYear : y.toInt()),
                                 .report = report,
                                 .scale = options.scale,
                                 .extraSalesOrderLines = extraSalesOrderLinesOf(options)};
  account.BeginTrans();
  try {
    // The list is put in order inside the try, so a wrong builder name ends in a rollback too and
    // not in an open transaction.
    for (const DemoBuilder& builder : generatorDemoBuilders()) builder.build(context);
    account.CommitTrans();
  } catch (...) {
    // An error from the rollback is dropped so that the exception rethrown below is still the one
    // that made the run fail.
    try {
      account.RollbackTrans();
    } catch (...) {
    }
    throw;
  }
  // Reported after the commit and outside the try: 100 means the data is kept, and an exception
  // from the callback at this point no longer undoes it.
  if (options.progress) options.progress(100, QStringLiteral("Wareside.Host.Demo.Step.DataDone"));
}

}  // namespace host
