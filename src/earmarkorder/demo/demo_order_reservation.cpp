// The demo's production and outsourcing orders to reserve material for
// (see demo_order_reservation.h).

#include "earmarkorder/demo/demo_order_reservation.h"

#include "common/demo/demo_catalog.h"
#include "common/demo/demo_sql.h"
#include "common/demo/demo_stock.h"
#include "common/sql/statements.h"
#include "platform/values/values.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace earmarkorder {
namespace {

using demo::Statement;

using demo::u;
// The text, empty (never null) for none: the stock and lock keys hold ''.
QString key(const char* text) {
  // A null pointer stands for no batch, vendor or colour and is turned into text here, so callers
  // may pass nullptr freely.
  QString s = QString::fromUtf8(text ? text : "");
  // A null QString compares equal to an empty one, so only isNull() tells them apart. The check
  // keeps a null string from reaching a column or query parameter that is matched against ''.
  return s.isNull() ? QStringLiteral("") : s;
}

// One row of the item table below. Orders, stock and locks name an item by its code alone and look
// up its unit, rate and warehouse here, so a change of a row shows in all of them.
struct Item {
  const char* code;
  const char* name;
  const char* spec;
  // Decides the flags written to Inventory: "01" is the one class not marked as consumed, and "03"
  // and "04" are the ones marked as purchased.
  const char* itemClass;
  const char* group;
  int groupKind;  // 0 single unit, 1 fixed rate, 2 floating rate
  const char* mainUnit;
  // Null for an item of a single unit; the order lines then get NULL for the unit and for the
  // pieces.
  const char* auxUnit;
  double rate;  // main units per auxiliary unit
  // The warehouse its material lines draw from. Stock rows name their warehouse themselves, so an
  // item can also lie elsewhere.
  const char* warehouse;
  const char* policy;
  bool batch;
  bool coloured;  // free item 1 is its colour, configured (one part per colour)
};

// clang-format off
constexpr Item kItems[] = {
    {"FG011", "26寸工业落地扇", "FI-65 26寸 200W 220V", "01", "03", 1, "0301", "0302", 24, "04", nullptr, false, false},
    {"SA013", "26寸外协定子组件", "绕线定子 200W", "02", "00", 0, "0001", nullptr, 0, "03", nullptr, false, false},
    {"PT036", "26寸工业扇网罩", "Φ650 镀锌铁丝", "03", "00", 0, "0001", nullptr, 0, "02", "PE", false, false},
    {"PT037", "26寸电机轴承", "6203-2RS", "03", "01", 1, "0101", "0102", 100, "02", "PE", true, false},
    {"RM013", "200W漆包线", "QZY-2 Φ0.45 H级", "04", "04", 2, "0401", "0402", 25, "01", "PE", false, false},
    {"PT038", "26寸铝扇叶", "三叶 铝合金 按颜色", "03", "02", 1, "0201", "0202", 20, "02", "PE", false, true},
    {"PT039", "26寸工业扇包装箱", "七层瓦楞", "03", "00", 0, "0001", nullptr, 0, "02", "LP", false, false},
    {"SV011", "网罩喷涂加工", "外协喷涂 黑色", "05", "00", 0, "0008", nullptr, 0, "02", "PE", false, false},
    {"RM014", "铝屑", "回收铝屑", "04", "00", 0, "0004", nullptr, 0, "01", nullptr, false, false},
};
// clang-format on

constexpr char kWhite[] = "白色";
constexpr char kBlack[] = "黑色";
// The department of every production order here. It must have a work centre in the account, or
// productionOrder() stops.
constexpr char kAssembly[] = "0202";
constexpr char kPurchasing[] = "04";
constexpr char kBuyer[] = "P005";
constexpr char kWindingVendor[] = "V006";
// Marks the guard stock held for a vendor. Since lock() searches for an empty vendor, the row with
// this code is not one it can pick.
constexpr char kGuardVendor[] = "V001";
constexpr char kVendorHeldWarehouse[] = "05";
constexpr char kServiceCode[] = "WX-PT01";

// Searches the table from the start. The reference points into a constant array of static
// lifetime, so callers may keep it.
const Item& item(const char* code) {
  for (const Item& x : kItems)
    if (std::strcmp(x.code, code) == 0) return x;
  // An unknown code is a mistake in the demo's own tables, not a gap in the account, hence
  // logic_error.
  throw std::logic_error(std::string("No demo item ") + code);
}

// A material line: its item, colour, quantity and what went out of it.
struct Material {
  // Must be a code of kItems; item() throws otherwise.
  const char* item;
  // Null for an item without colours. For a coloured item it must be one of the colours
  // writeItems() made a part for, as part() finds the part by item and colour.
  const char* colour;
  // For the whole order, in main units. The quantity per product is derived from it: 40 guards for
  // 20 fans are stored as 2 each.
  double quantity;
  double issued;
  // Null for none; written on production lines only, as is byProduct.
  const char* serviceCode;
  bool byProduct;
};

// Writes the whole case over one connection. Items come first because they fill parts_, the orders
// then leave behind the material lines to lock, and the stock must exist before lock() can find
// its row. An object is meant for a single run().
class OrderReservationWriter {
 public:
  // The year in order codes and batch numbers is the account's, read from the database, while the
  // dates count from today; the two may differ.
  OrderReservationWriter(db::Connection& c, const QDate& today) : c_(c), today_(today), year_(demo::accountYear(c)) {}

  void run() {
    // Must come first: the production lines and the stock rows take their part ids from parts_,
    // and part() throws while that is empty.
    writeItems();
    demo::setDemoItemCosts(c_);
    writeProductionOrders();
    writeOutsourcingOrders();
    // Before the locks, which look up the stock row they take from.
    writeStock();
    // The locks: part of the second production order's guard line, part of
    // the audited outsourcing order's wire line.
    lock(7, productionLine_, "PT036", "02", 8, 4);
    // Splits into movements of 3 and 2, two days and one day ago; at 25 main units a reel these
    // are 0.12 and 0.08 pieces.
    lock(8, outsourcingLine_, "RM013", "01", 5, 2);
    demo::addDemoStockReceipts(c_, today_.addDays(-21));
  }

 private:
  // ------------------------------------------------------------ items, parts
  void writeItems() {
    // On an empty table max() gives NULL, which toInt() turns into 0, so numbering starts at 1.
    // The ids are counted up here rather than assigned by the database.
    int iId = accountsql::scalar(c_, QStringLiteral("select max(iId) from Inventory")).toInt();
    int partId = accountsql::scalar(c_, QStringLiteral("select max(PartId) from bas_part")).toInt();
    // The values in the loop are matched to these columns by position, so a column added here
    // needs its value at the same place there.
    auto inv = Statement::insert(
        c_, QStringLiteral("Inventory"),
        {QStringLiteral("cInvCode"), QStringLiteral("cInvName"), QStringLiteral("cInvAddCode"),
         QStringLiteral("cInvStd"), QStringLiteral("cInvCCode"), QStringLiteral("iId"), QStringLiteral("cComUnitCode"),
         QStringLiteral("cGroupCode"), QStringLiteral("igrouptype"), QStringLiteral("cAssComUnitCode"),
         QStringLiteral("cSTComUnitCode"), QStringLiteral("cPUComUnitCode"), QStringLiteral("cSAComUnitCode"),
         QStringLiteral("cSRPolicy"), QStringLiteral("bComsume"), QStringLiteral("bPurchase"),
         QStringLiteral("bInvBatch"), QStringLiteral("bfree1"), QStringLiteral("BConfigFree1")});
    demo::NewItemRows besides(c_);
    auto part = Statement::insert(
        c_, QStringLiteral("bas_part"),
        {QStringLiteral("PartId"), QStringLiteral("InvCode"), QStringLiteral("Free1"), QStringLiteral("LLC")});
    for (const Item& x : kItems) {
      // Everything but the fan itself counts as a material; the flag sets bComsume and also the
      // LLC of the part, 1 for materials and 0 for the fan.
      const bool material = std::strcmp(x.itemClass, "01") != 0;
      // The stock, purchase and sales units are all the main unit, even for items with an
      // auxiliary one. A missing auxiliary unit or policy is stored as NULL, not as empty text.
      inv.run({u(x.code), u(x.name), QStringLiteral("QL-") + u(x.code), u(x.spec), u(x.itemClass), ++iId, u(x.mainUnit),
               u(x.group), x.groupKind, x.auxUnit ? QVariant(u(x.auxUnit)) : QVariant(), u(x.mainUnit), u(x.mainUnit),
               u(x.mainUnit), x.policy ? QVariant(u(x.policy)) : QVariant(), material,
               std::strcmp(x.itemClass, "03") == 0 || std::strcmp(x.itemClass, "04") == 0, x.batch, x.coloured,
               x.coloured});
      besides.add(x.code, x.warehouse);
      // An item without colours gets a list of one empty string, not an empty list, so the loop
      // below still makes its one part.
      const QStringList colours =
          x.coloured ? QStringList{u(kWhite), u(kBlack)} : QStringList{QString(QLatin1String(""))};
      for (const QString& colour : colours) {
        part.run({++partId, u(x.code), colour, material ? 1 : 0});
        // The key joins code and colour, as in "PT038/白色" or "PT036/" without a colour; part()
        // builds it the same way.
        parts_.insert(u(x.code) + QLatin1Char('/') + colour, partId);
      }
    }
    // Adds to the guard's own warehouse "02" the one where writeStock() puts the vendor's guards.
    besides.keepIn(kVendorHeldWarehouse, QStringLiteral("PT036"));
  }

  // A null colour is looked up as empty text, the form writeItems() stored for items without
  // colours.
  int part(const char* code, const char* colour) const {
    const auto it = parts_.constFind(u(code) + QLatin1Char('/') + u(colour ? colour : ""));
    if (it == parts_.constEnd()) throw std::logic_error(std::string("No demo part of ") + code);
    return *it;
  }

  // Pieces of a quantity in the item's auxiliary unit; none for a single unit.
  static QVariant pieces(const Item& x, double quantity) {
    // The test of the rate also keeps the division below from a zero rate.
    if (x.groupKind == 0 || x.rate <= 0) return QVariant();
    // Rounded to four decimals: 80 bearings at 100 a box give 0.8, 22.5 of wire at 25 a reel give
    // 0.9.
    return values::roundHalfAway(quantity / x.rate, 4);
  }

  // ------------------------------------------------------------ production
  QString productionCode(int n) const { return QStringLiteral("MOYL%1%2").arg(year_).arg(n, 3, 10, QLatin1Char('0')); }

  // Writes a production order of one line of the fan and its materials;
  // gives the material lines' ids in order.
  std::vector<int> productionOrder(int n, int status, double quantity, int startIn,
                                   const std::vector<Material>& materials) {
    // The code serves as the order's lot number too and as the key for reading back its id, so
    // each n may be used once per account year.
    const QString code = productionCode(n);
    accountsql::exec(
        c_, QStringLiteral("insert into mom_order (MoCode, CreateDate, CreateUser) values (@code, @day, N'demo')"),
        {{QStringLiteral("@code"), code}, {QStringLiteral("@day"), today_.addDays(startIn - 3).startOfDay()}});
    // The database assigns the id, so it is fetched by the code just written.
    const QVariant moId = accountsql::scalar(c_, QStringLiteral("select MoId from mom_order where MoCode = @code"),
                                             {{QStringLiteral("@code"), code}});
    // Only status 3 gets an audit date, the day before the start; any other status leaves it NULL.
    accountsql::exec(
        c_,
        QStringLiteral("insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, MrpQty, QualifiedInQty, Status, "
                       "MDeptCode, WhCode, MoLotCode, AuditDate, SoType) values (@mo, 1, N'FG011', @qty, @qty, 0, "
                       "@status, @dept, N'04', @lot, @audit, 0)"),
        {{QStringLiteral("@mo"), moId},
         {QStringLiteral("@qty"), quantity},
         {QStringLiteral("@status"), status},
         {QStringLiteral("@dept"), u(kAssembly)},
         {QStringLiteral("@lot"), code},
         {QStringLiteral("@audit"), status == 3 ? QVariant(today_.addDays(startIn - 1).startOfDay()) : QVariant()}});
    // Finds exactly one row because the order has a single line; a second line would need SortSeq
    // in the condition.
    const QVariant line = accountsql::scalar(c_, QStringLiteral("select MoDId from mom_orderdetail where MoId = @mo"),
                                             {{QStringLiteral("@mo"), moId}});
    accountsql::exec(c_,
                     QStringLiteral("insert into mom_morder (MoDId, StartDate, DueDate) values (@line, @start, @due)"),
                     {{QStringLiteral("@line"), line},
                      {QStringLiteral("@start"), today_.addDays(startIn).startOfDay()},
                      {QStringLiteral("@due"), today_.addDays(startIn + 12).startOfDay()}});
    // min() over no rows still returns one row holding NULL, so the check below catches a
    // department without work centres.
    const QVariant centre =
        accountsql::scalar(c_, QStringLiteral("select min(WcId) from sfc_workcenter where DeptCode = @dept"),
                           {{QStringLiteral("@dept"), u(kAssembly)}});
    if (centre.isNull()) demo::lacking(QStringLiteral("a work centre of the assembly shop"));
    // Filled by position from the list in the loop, so both must keep the same order.
    auto allocation = Statement::insert(
        c_, QStringLiteral("mom_moallocate"),
        {QStringLiteral("MoDId"),       QStringLiteral("SortSeq"),       QStringLiteral("OpSeq"),
         QStringLiteral("WcId"),        QStringLiteral("ComponentId"),   QStringLiteral("InvCode"),
         QStringLiteral("Free1"),       QStringLiteral("WIPType"),       QStringLiteral("WhCode"),
         QStringLiteral("DeptCode"),    QStringLiteral("BaseQtyN"),      QStringLiteral("BaseQtyD"),
         QStringLiteral("FVFlag"),      QStringLiteral("ByproductFlag"), QStringLiteral("ProCostFlag"),
         QStringLiteral("Qty"),         QStringLiteral("IssQty"),        QStringLiteral("ReplenishQty"),
         QStringLiteral("AuxUnitCode"), QStringLiteral("ChangeRate"),    QStringLiteral("AuxQty"),
         QStringLiteral("DemDate"),     QStringLiteral("SoType"),        QStringLiteral("cServiceCode")});
    std::vector<int> ids;
    // Runs 10, 20, 30 and so on within the order, and is what tells its material lines apart when
    // their ids are read back.
    int seq = 0;
    for (const Material& m : materials) {
      const Item& x = item(m.item);
      seq += 10;
      // The base quantity is the line's quantity per fan over a denominator of 1, so 30 of wire
      // for 20 fans become 1.5. The order quantity must therefore not be zero. A by-product line
      // has ProCostFlag off, the others have it on.
      allocation.run({line,
                      seq,
                      QStringLiteral("0010"),
                      centre,
                      part(m.item, m.colour),
                      u(m.item),
                      m.colour ? QVariant(u(m.colour)) : QVariant(),
                      3,
                      u(x.warehouse),
                      u(kAssembly),
                      values::roundStored(m.quantity / quantity),
                      1,
                      1,
                      m.byProduct,
                      !m.byProduct,
                      m.quantity,
                      m.issued,
                      0,
                      x.auxUnit ? QVariant(u(x.auxUnit)) : QVariant(),
                      x.rate > 0 ? QVariant(x.rate) : QVariant(),
                      pieces(x, m.quantity),
                      today_.addDays(startIn).startOfDay(),
                      0,
                      m.serviceCode ? QVariant(u(m.serviceCode)) : QVariant()});
      // Order line and sequence together name one row, so ids follow the order of the given
      // materials and front() is the first of them.
      ids.push_back(
          accountsql::scalar(c_,
                             QStringLiteral("select AllocateId from mom_moallocate where MoDId = @line and SortSeq = "
                                            "@seq"),
                             {{QStringLiteral("@line"), line}, {QStringLiteral("@seq"), seq}})
              .toInt());
    }
    return ids;
  }

  // The quantities keep one recipe per fan across the orders: 2 guards, 3 blades, 1.5 of wire and
  // 0.1 of chips where those lines occur. Change an order's quantity and its materials together.
  void writeProductionOrders() {
    // Released, started two days ago: every kind of material line, the guard
    // partly issued.
    productionOrder(1, 3, 20, -2,
                    {{"PT036", nullptr, 40, 10, nullptr, false},
                     {"PT037", nullptr, 80, 0, nullptr, false},
                     {"RM013", nullptr, 30, 0, nullptr, false},
                     {"PT038", kWhite, 60, 0, nullptr, false},
                     {"PT039", nullptr, 20, 0, nullptr, false},
                     {"SV011", nullptr, 20, 0, kServiceCode, false},
                     {"RM014", nullptr, 2, 0, nullptr, true}});
    // Released, starting in three days: its guard line partly locked.
    productionLine_ = productionOrder(2, 3, 10, 3,
                                      {{"PT036", nullptr, 20, 0, nullptr, false},
                                       {"PT038", kBlack, 30, 0, nullptr, false},
                                       {"RM014", nullptr, 1, 0, nullptr, true}})
                          .front();
    // Locked, not yet released.
    productionOrder(3, 2, 15, 8,
                    {{"PT036", nullptr, 30, 0, nullptr, false},
                     {"RM013", nullptr, 22.5, 0, nullptr, false},
                     {"RM014", nullptr, 1.5, 0, nullptr, true}});
  }

  // ------------------------------------------------------------ outsourcing
  QString outsourcingCode(int n) const { return QStringLiteral("OMYL%1%2").arg(year_).arg(n, 3, 10, QLatin1Char('0')); }

  // Writes an order of one stator line and its materials, and gives the material lines' ids in the
  // order of the list. The three flags are independent and only decide which of the verifier,
  // locker and closer columns are filled. Service code and by-product mark of the materials are
  // not used here.
  std::vector<int> outsourcingOrder(int n, bool audited, bool locked, bool closed, double quantity, int daysAgo,
                                    const std::vector<Material>& materials) {
    const QString code = outsourcingCode(n);
    // The other dates count from this one: audit a day later, start and material demand after 2
    // days, arrival after 16. An order of 4 days ago thus started 2 days ago.
    const QDate date = today_.addDays(-daysAgo);
    const QVariant who = QStringLiteral("demo");
    accountsql::exec(
        c_,
        QStringLiteral("insert into OM_MOMain (cCode, dDate, cBusType, cVenCode, cDepCode, cPersonCode, cMaker, "
                       "cVerifier, dVerifyDate, cLocker, cCloser, cMemo) values (@code, @date, N'普通委外', @vendor, "
                       "@dept, @person, @who, @verifier, @verified, @locker, @closer, @memo)"),
        {{QStringLiteral("@code"), code},
         {QStringLiteral("@date"), date.startOfDay()},
         {QStringLiteral("@vendor"), u(kWindingVendor)},
         {QStringLiteral("@dept"), u(kPurchasing)},
         {QStringLiteral("@person"), u(kBuyer)},
         {QStringLiteral("@who"), who},
         {QStringLiteral("@verifier"), audited ? who : QVariant()},
         {QStringLiteral("@verified"), audited ? QVariant(date.addDays(1).startOfDay()) : QVariant()},
         {QStringLiteral("@locker"), locked ? who : QVariant()},
         {QStringLiteral("@closer"), closed ? who : QVariant()},
         {QStringLiteral("@memo"), QStringLiteral("26寸工业扇定子外协绕线")}});
    // Read back by code, as for production orders; the material rows need this id besides the
    // line's.
    const QVariant moId = accountsql::scalar(c_, QStringLiteral("select MOID from OM_MOMain where cCode = @code"),
                                             {{QStringLiteral("@code"), code}});
    // A closed order counts as arrived and received in full, any other as not at all.
    accountsql::exec(
        c_,
        QStringLiteral("insert into OM_MODetails (MOID, iVouchRowNo, cInvCode, iQuantity, iReceivedQty, iArrQty, "
                       "dStartDate, dArriveDate, iproducttype, cWhCode, SoType) values (@mo, 1, N'SA013', @qty, @got, "
                       "@got, @start, @arrive, 0, N'03', 0)"),
        {{QStringLiteral("@mo"), moId},
         {QStringLiteral("@qty"), quantity},
         {QStringLiteral("@got"), closed ? quantity : 0.0},
         {QStringLiteral("@start"), date.addDays(2).startOfDay()},
         {QStringLiteral("@arrive"), date.addDays(16).startOfDay()}});
    const QVariant line = accountsql::scalar(
        c_, QStringLiteral("select MODetailsID from OM_MODetails where MOID = @mo"), {{QStringLiteral("@mo"), moId}});
    // Matched by position with the values in the loop.
    auto material =
        Statement::insert(c_, QStringLiteral("OM_MOMaterials"),
                          {QStringLiteral("MoDetailsID"), QStringLiteral("MoID"), QStringLiteral("cInvCode"),
                           QStringLiteral("cFree1"), QStringLiteral("SoType"), QStringLiteral("iQuantity"),
                           QStringLiteral("iNum"), QStringLiteral("iUnitQuantity"), QStringLiteral("iSendQTY"),
                           QStringLiteral("iSendNum"), QStringLiteral("dRequiredDate"), QStringLiteral("cWhCode"),
                           QStringLiteral("cUnitID"), QStringLiteral("iInvExchRate"), QStringLiteral("bComsumeOM")});
    std::vector<int> ids;
    for (const Material& m : materials) {
      const Item& x = item(m.item);
      // Sent pieces are derived from the sent quantity by the same rate: on the closed order 5 of
      // wire are 0.2 of a reel. The quantity per stator is 25 / 50 = 0.5 on the first order.
      material.run({line, moId, u(m.item), m.colour ? QVariant(u(m.colour)) : QVariant(), 0, m.quantity,
                    pieces(x, m.quantity), values::roundStored(m.quantity / quantity), m.issued, pieces(x, m.issued),
                    date.addDays(2).startOfDay(), u(x.warehouse), x.auxUnit ? QVariant(u(x.auxUnit)) : QVariant(),
                    x.rate > 0 ? QVariant(x.rate) : QVariant(), true});
      // These rows carry no sequence number, so the newest row of the line is taken as the one
      // just inserted. That rests on ids that grow and on reading after each insert, not after the
      // loop.
      ids.push_back(accountsql::scalar(
                        c_, QStringLiteral("select max(MOMaterialsID) from OM_MOMaterials where MoDetailsID = @line"),
                        {{QStringLiteral("@line"), line}})
                        .toInt());
    }
    return ids;
  }

  // Each stator takes 0.5 of wire and, where listed, 2 bearings. The wire must stay first in the
  // audited order, since front() is kept as the line to lock.
  void writeOutsourcingOrders() {
    // Audited: wire and bearings go to the vendor; the wire partly locked.
    outsourcingLine_ =
        outsourcingOrder(1, true, false, false, 50, 4,
                         {{"RM013", nullptr, 25, 0, nullptr, false}, {"PT037", nullptr, 100, 0, nullptr, false}})
            .front();
    // Locked, not yet audited.
    outsourcingOrder(2, false, true, false, 20, 2,
                     {{"RM013", nullptr, 10, 0, nullptr, false}, {"PT037", nullptr, 40, 0, nullptr, false}});
    // Closed: received and sent in full.
    outsourcingOrder(3, true, false, true, 10, 30, {{"RM013", nullptr, 5, 5, nullptr, false}});
  }

  // ------------------------------------------------------------ stock
  void stock(const char* code, const char* colour, const char* warehouse, const QString& batch, const char* vendor,
             double quantity, int madeDaysAgo) {
    // The insert is built at the first stock row and reused for the later ones.
    if (!stock_)
      stock_.emplace(Statement::insert(
          c_, QStringLiteral("CurrentStock"),
          {QStringLiteral("ItemId"), QStringLiteral("cWhCode"), QStringLiteral("cInvCode"), QStringLiteral("cFree1"),
           QStringLiteral("cBatch"), QStringLiteral("cvmivencode"), QStringLiteral("isotype"), QStringLiteral("isodid"),
           QStringLiteral("iQuantity"), QStringLiteral("iNum"), QStringLiteral("dMdate")}));
    // Pieces are NULL for a single-unit item on the order lines, but the stock row gets 0 instead.
    // For wire, 200 at 25 a reel are 8 pieces.
    const QVariant num = pieces(item(code), quantity);
    // Colour and vendor go through key(), so their absence is stored as '', which is what lock()
    // compares the vendor with.
    stock_->run({part(code, colour), u(warehouse), u(code), key(colour), batch, key(vendor), 0, QStringLiteral(""),
                 quantity, num.isNull() ? QVariant(0) : num, today_.addDays(-madeDaysAgo).startOfDay()});
  }

  // Guard and wire must each keep exactly one row without batch and vendor in the warehouse they
  // are locked in, "02" and "01", or lock() stops.
  void writeStock() {
    const QString none = QStringLiteral("");
    const QString lot = QString::number(year_);
    // The guard in two of the clerk's warehouses, and the vendor's in its
    // own warehouse, which the clerk may only read.
    stock("PT036", nullptr, "02", none, nullptr, 60, 20);
    stock("PT036", nullptr, "01", none, nullptr, 25, 40);
    // Differs from the other guard rows by its vendor as well as its warehouse.
    stock("PT036", nullptr, kVendorHeldWarehouse, none, kGuardVendor, 50, 30);
    // Bearings of two batches, the older first.
    stock("PT037", nullptr, "02", QStringLiteral("ZCY") + lot + QStringLiteral("01"), nullptr, 300, 60);
    // Made 25 days ago against 60 for the first batch, so batch number and production date give
    // the same order.
    stock("PT037", nullptr, "02", QStringLiteral("ZCY") + lot + QStringLiteral("02"), nullptr, 200, 25);
    // The row the outsourcing lock takes its 5 from.
    stock("RM013", nullptr, "01", none, nullptr, 200, 18);
    stock("PT038", kWhite, "02", none, nullptr, 80, 15);
    // Same item, warehouse, batch and vendor as the white blades, with only the colour apart.
    // lock() does not ask for a colour, so it would find two rows for this item and stop.
    stock("PT038", kBlack, "02", none, nullptr, 50, 15);
    stock("PT039", nullptr, "02", none, nullptr, 40, 10);
  }

  // A pegged lock of a material line on the free stock of an item without
  // batch or vendor, in two movements journalled by the demo clerk; the
  // stock row moves the locked quantity (and, for an item of a floating
  // rate, its pieces) from free to locked.
  void lock(int kind, int line, const char* code, const char* warehouse, double total, int daysAgo) {
    // The same empty batch and vendor go into the query and into the lock, so the lock's keys
    // agree with its stock row.
    const QString batch = key(nullptr);
    const QString vendor = key(nullptr);
    const Item& x = item(code);
    // The columns are read by position below: AutoID first, then ItemId.
    const auto rows =
        accountsql::rows(c_,
                         QStringLiteral("select AutoID, ItemId from CurrentStock where cInvCode = @code and "
                                        "cWhCode = @wh and cBatch = @batch and cvmivencode = @vendor and "
                                        "isotype = 0"),
                         {{QStringLiteral("@code"), u(code)},
                          {QStringLiteral("@wh"), u(warehouse)},
                          {QStringLiteral("@batch"), batch},
                          {QStringLiteral("@vendor"), vendor}});
    // No row and several rows are refused alike, as the lock needs one definite row to move its
    // quantity in.
    if (rows.size() != 1) demo::lacking(QStringLiteral("the free stock of %1 in %2").arg(u(code), u(warehouse)));
    const bool floating = x.groupKind == 2;
    // The first movement takes 60 percent and the second the remainder by subtraction, so rounding
    // can't change the total: 8 becomes 4.8 and 3.2.
    const double first = values::roundHalfAway(total * 0.6, 4);
    demo::PeggedLock lock;
    lock.stockRow = rows.front()[0];
    lock.itemId = rows.front()[1];
    lock.warehouse = u(warehouse);
    lock.item = u(code);
    lock.batch = batch;
    lock.vendor = vendor;
    lock.free1 = QString(QLatin1String(""));
    lock.orderKind = kind;
    // The demand line is held as text, so the numeric id of the material line is converted.
    lock.demandLine = QString::number(line);
    lock.until = today_.addDays(20);
    lock.countsPieces = true;
    for (double q : {first, total - first}) {
      // Only an item of a floating rate gets pieces; for the guard both movements carry 0.
      lock.movements.push_back({today_.addDays(-daysAgo), q, floating ? values::roundHalfAway(q / x.rate, 4) : 0.0});
      // Makes the second movement a day younger than the first, so a lock begun 4 days ago goes on
      // 3 days ago. With a start of 0 the second would fall on tomorrow.
      --daysAgo;
    }
    demo::writePeggedLock(c_, lock);
  }

  // Borrowed from the caller; it must outlive the writer and the statement kept in stock_.
  db::Connection& c_;
  QDate today_;
  int year_;
  // Part ids by item code and colour, filled by writeItems() and only read afterwards.
  QHash<QString, int> parts_;
  // The guard line of the second production order; 0 until writeProductionOrders() has run, so the
  // lock must come later.
  int productionLine_ = 0;
  // The wire line of the audited outsourcing order, likewise 0 until its order is written.
  int outsourcingLine_ = 0;
  // Empty until stock() is first called, since the insert isn't needed before that.
  std::optional<Statement> stock_;
};

}  // namespace

void addDemoOrderReservation(db::Connection& account, const QDate& today) {
  // The writer is created inside the transaction, so its reading of the account year belongs to it
  // as well as all the inserts.
  accountsql::inTransaction(account, [&] { OrderReservationWriter(account, today).run(); });
}

}  // namespace earmarkorder
