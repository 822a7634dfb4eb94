// The demo's export orders (see demo_export_orders.h).

#include "earmarklot/demo/demo_export_orders.h"

#include "common/demo/demo_catalog.h"
#include "common/demo/demo_sql.h"
#include "common/demo/demo_stock.h"
#include "common/sql/statements.h"
#include "platform/values/values.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace earmarklot {
namespace {

using demo::Statement;

using demo::u;

// The export line's items. merge: how the BOM spread reserves the item as a
// component (1 per order, 2 per order line, 3 per demand class, 0 not).
struct ExportItem {
  const char* code;
  const char* name;
  const char* spec;
  // Finished fans are class 01. writeItems sets bComsume on items of the other classes, so a new
  // item's class also decides whether that flag is written.
  const char* itemClass;
  const char* group;
  // 0 goes with a null auxUnit in this table. piecesOf looks for a conversion rate where
  // igrouptype is above 0, so stock rows of such items get an iNum of 0.
  int groupKind;
  const char* mainUnit;
  const char* auxUnit;
  const char* warehouse;
  // Written as is to cSRPolicy. The floor fan FG010 has PE here, and it is the item whose stock
  // writeLock pegs to an order line; the other items have LP.
  const char* policy;
  bool specialOrder;
  // Sets both bATOModel and binvmodel. The FG008 fan and its SA011 motor have it, and their
  // structure comes from kCustomerBom, not from kBom.
  bool assembleToOrder;
  bool batch;
  bool tracked;
  bool purchased;
  int merge;
  // Stored as the part's LLC and kept equal to the item's depth in the two BOM tables below. FG009
  // is 0, its motor SA012 is 1, and the motor's wire RM012 is 2. When a component moves deeper in
  // a BOM, raise its level here too, because nothing in this code derives it.
  int lowLevel;
};

// clang-format off
constexpr ExportItem kItems[] = {
    {"FG008", "24寸出口定制工业扇", "FI-60E 110V 按客户配置", "01", "03", 1, "0301", "0302", "04", "LP", true, true, false, false, false, 0, 0},
    {"FG009", "20寸出口工业壁扇", "FW-50E 20寸 120W 110V", "01", "03", 1, "0301", "0302", "04", "LP", true, false, false, false, false, 0, 0},
    {"FG010", "18寸出口落地扇", "FS-45E 18寸 60W 110V", "01", "03", 1, "0301", "0302", "04", "PE", false, false, false, false, false, 0, 0},
    {"SA011", "出口定制电机组件", "YYHS-60E 180W 110V", "02", "00", 0, "0002", nullptr, "03", "LP", true, true, false, false, false, 2, 1},
    {"SA012", "20寸出口电机组件", "YYHS-50E 120W 110V", "02", "00", 0, "0002", nullptr, "03", "LP", true, false, false, false, false, 2, 1},
    {"PT032", "24寸出口铝扇叶", "三叶 铝合金 阳极氧化", "03", "02", 1, "0201", "0202", "02", "LP", true, false, true, false, true, 1, 1},
    {"PT033", "出口防护网罩", "Φ600 不锈钢 CE认证", "03", "00", 0, "0001", nullptr, "02", "LP", true, false, false, false, true, 3, 1},
    {"PT034", "出口包装箱", "七层瓦楞 英文唛头", "03", "00", 0, "0001", nullptr, "02", "LP", false, false, false, false, true, 0, 1},
    {"PT035", "出口电机轴承", "6202-2RS", "03", "01", 1, "0101", "0102", "02", "LP", true, false, true, false, true, 1, 2},
    {"RM012", "出口级漆包线", "QZY-2 Φ0.40 H级", "04", "04", 2, "0401", "0402", "01", "LP", true, false, true, true, true, 2, 2},
};

// The wall fan's standard BOM and its motor's; quantities per parent unit.
constexpr struct {
  // Rows of one parent must stay together: writeBoms starts a new BOM whenever this value differs
  // from the row before, so a parent that came back further down would get a second BOM with the
  // same version.
  const char* parent;
  const char* component;
  double perUnit;
  double scrap;  // percent
} kBom[] = {
    {"FG009", "PT032", 3, 0}, {"FG009", "SA012", 1, 0}, {"FG009", "PT033", 1, 0}, {"FG009", "PT034", 1, 0},
    {"SA012", "RM012", 0.8, 5}, {"SA012", "PT035", 2, 0},
};

// The customer's configuration of the assemble-to-order fan: under the fan
// its motor assembly (itself assembled to order) and blades; under the
// motor (position 1) its wire and bearings.
constexpr struct {
  // Stored as Sequence, and the number by which other rows name their parent. The wire and the
  // bearings carry parentSequence 1 and so hang below SA011; 0 stands for the fan itself, which
  // has no row of its own here.
  int sequence;
  int parentSequence;
  const char* component;
  double perUnit;
  double scrap;
} kCustomerBom[] = {
    {1, 0, "SA011", 1, 0}, {2, 0, "PT032", 3, 0}, {3, 1, "RM012", 1.2, 5}, {4, 1, "PT035", 2, 0},
};
// clang-format on

constexpr char kColourWhite[] = "白色";
constexpr char kColourBlack[] = "黑色";
constexpr char kExportCustomer[] = "C006";
constexpr char kDirectCustomer[] = "C004";
constexpr char kExportSaleType[] = "02";
constexpr char kSalesDepartment[] = "05";
constexpr char kBearingVendor[] = "V005";
constexpr char kWireVendor[] = "V002";
// Goes to a warehouse column. The sales department has the same digits but goes to cDepCode, so
// the two constants are independent of each other.
constexpr char kVendorHeldWarehouse[] = "05";

// Writes the export demo in one pass and carries what later steps need from earlier ones: part ids
// by item and colour, the customer BOM's id, the demand class name and the ids of the order lines
// that stock and the lock point to. These members are plain zeros or empty until their step has
// run, so the steps cannot be reordered freely.
class ExportWriter {
 public:
  // The year comes from the account, not from today. Order codes, batch numbers and the demand
  // class use it, while dates count from today, so the two can differ when the account's year is
  // not the current one.
  ExportWriter(db::Connection& c, const QDate& today) : c_(c), today_(today), year_(demo::accountYear(c)) {}

  // The order of the calls matters. Both BOM steps look up parts that writeItems registers;
  // writeOrders puts the customer BOM's id on the FG008 line; writeStock needs the line ids and
  // the demand class from writeOrders; writeLock reads back a stock row that writeStock inserted.
  void run() {
    writeItems();
    demo::setDemoItemCosts(c_);
    writeBoms();
    writeCustomerBom();
    writeOrders();
    writeStock();
    writeLock();
    // Purchase receipts behind the stock, as behind the rest of the demo's.
    demo::addDemoStockReceipts(c_, today_.addDays(-17));
    demo::setStockOption(c_, QStringLiteral("BatchOut"), QStringLiteral("批号先进先出"));
    demo::setStockOption(c_, QStringLiteral("InOutTrace"), QStringLiteral("先进先出"));
  }

 private:
  // ------------------------------------------------------------ items, parts
  void writeItems() {
    // Ids are handed out by counting up from the highest one in use, read once before the loop.
    // This holds as long as nothing else inserts items or parts in the meantime. On an empty table
    // the maximum is null, which becomes 0, so numbering starts at 1.
    int iId = accountsql::scalar(c_, QStringLiteral("select max(iId) from Inventory")).toInt();
    int partId = accountsql::scalar(c_, QStringLiteral("select max(PartId) from bas_part")).toInt();
    // The columns are matched to the values of inv.run further down by position alone. A column
    // added here needs its value at the same place there.
    auto inv = Statement::insert(
        c_, QStringLiteral("Inventory"),
        {QStringLiteral("cInvCode"),        QStringLiteral("cInvName"),        QStringLiteral("cInvAddCode"),
         QStringLiteral("cInvStd"),         QStringLiteral("cInvCCode"),       QStringLiteral("iId"),
         QStringLiteral("cComUnitCode"),    QStringLiteral("cGroupCode"),      QStringLiteral("igrouptype"),
         QStringLiteral("cAssComUnitCode"), QStringLiteral("cSTComUnitCode"),  QStringLiteral("cPUComUnitCode"),
         QStringLiteral("cSAComUnitCode"),  QStringLiteral("cSRPolicy"),       QStringLiteral("bspecialorder"),
         QStringLiteral("bTrack"),          QStringLiteral("bComsume"),        QStringLiteral("bATOModel"),
         QStringLiteral("binvmodel"),       QStringLiteral("bPurchase"),       QStringLiteral("bInvBatch"),
         QStringLiteral("bfree1"),          QStringLiteral("iDemandMergeType")});
    demo::NewItemRows besides(c_);
    auto part = Statement::insert(
        c_, QStringLiteral("bas_part"),
        {QStringLiteral("PartId"), QStringLiteral("InvCode"), QStringLiteral("Free1"), QStringLiteral("LLC")});
    for (const ExportItem& x : kItems) {
      // FG010 is the one item with colours. The flag sets bfree1 on the item and makes the loop
      // below write two parts, one per colour, in place of one.
      const bool coloured = std::strcmp(x.code, "FG010") == 0;
      inv.run({u(x.code),
               u(x.name),
               QStringLiteral("QL-") + u(x.code),
               u(x.spec),
               u(x.itemClass),
               ++iId,
               u(x.mainUnit),
               u(x.group),
               x.groupKind,
               x.auxUnit ? QVariant(u(x.auxUnit)) : QVariant(),
               u(x.mainUnit),
               u(x.mainUnit),
               u(x.mainUnit),
               u(x.policy),
               x.specialOrder,
               x.tracked,
               std::strcmp(x.itemClass, "01") != 0,
               x.assembleToOrder,
               x.assembleToOrder,
               x.purchased,
               x.batch,
               coloured,
               x.merge});
      besides.add(x.code, x.warehouse);
      const QStringList colours =
          coloured ? QStringList{u(kColourWhite), u(kColourBlack)} : QStringList{QString(QLatin1String(""))};
      // An item without colours still passes through here once, so each item has at least one
      // part. The eleven parts of the ten items get consecutive ids.
      for (const QString& colour : colours) {
        part.run({++partId, u(x.code), colour, x.lowLevel});
        parts_.insert(u(x.code) + QLatin1Char('/') + colour, partId);
      }
    }
    // The bearings' own warehouse in kItems is 02. writeStock also puts a vendor-owned batch of
    // them into this second warehouse.
    besides.keepIn(kVendorHeldWarehouse, QStringLiteral("PT035"));
  }

  // Finds the id that writeItems stored under item, slash and colour. FG010 has to be asked for
  // with one of its two colours, since its parts are registered by them. An unknown pair throws,
  // so a misspelt code ends the run instead of writing rows with a part id of 0.
  int part(const char* item, const char* colour = "") const {
    const auto it = parts_.constFind(u(item) + QLatin1Char('/') + u(colour));
    if (it == parts_.constEnd()) throw std::logic_error(std::string("No demo part of ") + item);
    return *it;
  }

  // ------------------------------------------------------------ BOMs
  // One version of each made item's BOM, valid from a year ago on.
  void writeBoms() {
    int bomId = accountsql::scalar(c_, QStringLiteral("select max(BomId) from bom_bom")).toInt();
    int lineId = accountsql::scalar(c_, QStringLiteral("select max(OpComponentId) from bom_opcomponent")).toInt();
    const int firstOption =
        accountsql::scalar(c_, QStringLiteral("select max(OptionsId) from bom_opcomponentopt")).toInt();
    // One number serves as both OpComponentId and OptionsId of a line, so counting has to start
    // above the higher of the two maxima. With 500 in one table and 520 in the other, the first
    // line gets 521, which is free in both.
    lineId = std::max(lineId, firstOption);
    auto bom =
        Statement::insert(c_, QStringLiteral("bom_bom"),
                          {QStringLiteral("BomId"), QStringLiteral("bomtype"), QStringLiteral("status"),
                           QStringLiteral("version"), QStringLiteral("versiondesc"), QStringLiteral("createdate"),
                           QStringLiteral("VersionEffDate"), QStringLiteral("VersionEndDate")});
    auto parent =
        Statement::insert(c_, QStringLiteral("bom_parent"),
                          {QStringLiteral("BomId"), QStringLiteral("ParentId"), QStringLiteral("ParentScrap")});
    auto component = Statement::insert(
        c_, QStringLiteral("bom_opcomponent"),
        {QStringLiteral("OpComponentId"), QStringLiteral("BomId"), QStringLiteral("SortSeq"), QStringLiteral("OpSeq"),
         QStringLiteral("ComponentId"), QStringLiteral("BaseQtyN"), QStringLiteral("BaseQtyD"),
         QStringLiteral("CompScrap"), QStringLiteral("FVFlag"), QStringLiteral("ByproductFlag"),
         QStringLiteral("EffBegDate"), QStringLiteral("EffEndDate"), QStringLiteral("OptionsId")});
    auto option =
        Statement::insert(c_, QStringLiteral("bom_opcomponentopt"),
                          {QStringLiteral("OptionsId"), QStringLiteral("Offset"), QStringLiteral("WIPType"),
                           QStringLiteral("Whcode"), QStringLiteral("DrawDeptCode"), QStringLiteral("AccuCostFlag")});
    const QDate from = today_.addDays(-365);
    const QDate until(2099, 12, 31);
    const char* last = nullptr;
    int seq = 0;
    for (const auto& l : kBom) {
      if (!last || std::strcmp(last, l.parent) != 0) {
        last = l.parent;
        seq = 0;
        bom.run({++bomId, 1, 3, QStringLiteral("1.0"), QStringLiteral("现行版本"), from, from, until});
        parent.run({bomId, part(l.parent), 0});
      }
      // Quantities below one are written per thousand.
      const double denominator = l.perUnit < 1 ? 1000 : 1;
      seq += 10;
      ++lineId;
      // The quantity is stored as a fraction. The wire's 0.8 becomes 800 over 1000, and the
      // blades' 3 stays 3 over 1. Scrap is stored apart from it and is not worked into the
      // quantity.
      component.run({lineId, bomId, seq, QStringLiteral("0000"), part(l.component),
                     values::roundStored(l.perUnit * denominator), denominator, l.scrap, 1, false, from, until,
                     lineId});
      // Products are told from assemblies by the first letter of the code. FG009's components are
      // drawn by department 0202 and SA012's by 0201; a product whose code starts with another
      // letter would get the assemblies' department.
      const bool product = l.parent[0] == 'F';
      option.run(
          {lineId, 0, 3, warehouseOf(l.component), product ? QStringLiteral("0202") : QStringLiteral("0201"), true});
    }
  }

  // Searches kItems, so BOM components are drawn from the warehouse the item was created with. A
  // component missing from that table throws.
  static QString warehouseOf(const char* code) {
    for (const ExportItem& x : kItems)
      if (std::strcmp(x.code, code) == 0) return u(x.warehouse);
    throw std::logic_error(std::string("No export item ") + code);
  }

  void writeCustomerBom() {
    // Kept in a member because writeOrders puts this id on the order line of the configured fan.
    // isnull makes the first id 1 when the table is empty.
    customerBom_ = accountsql::scalar(c_, QStringLiteral("select isnull(max(CustBomId), 0) + 1 from bom_cbom")).toInt();
    Statement::insert(c_, QStringLiteral("bom_cbom"),
                      {QStringLiteral("CustBomId"), QStringLiteral("ParentId"), QStringLiteral("cCusCode"),
                       QStringLiteral("cCBomName"), QStringLiteral("createdate")})
        .run({customerBom_, part("FG008"), u(kExportCustomer), QStringLiteral("FI-60E 远洋国际 110V 配置"),
              today_.addDays(-40)});
    auto line =
        Statement::insert(c_, QStringLiteral("bom_cbomcomponent"),
                          {QStringLiteral("CustBomId"), QStringLiteral("Sequence"), QStringLiteral("psequence"),
                           QStringLiteral("ComponentId"), QStringLiteral("BaseQtyN"), QStringLiteral("BaseQtyD"),
                           QStringLiteral("CompScrap"), QStringLiteral("ParentScrap"), QStringLiteral("FVFlag")});
    for (const auto& x : kCustomerBom) {
      // Any fraction is scaled here, not just quantities below one as in writeBoms. The wire's 1.2
      // differs from its whole part 1, so it becomes 1200 over 1000; the blades' 3 equals its
      // whole part and stays 3 over 1.
      const double denominator = x.perUnit < 1 || x.perUnit != double(int(x.perUnit)) ? 1000 : 1;
      line.run({customerBom_, x.sequence, x.parentSequence, part(x.component),
                values::roundStored(x.perUnit * denominator), denominator, x.scrap, 0, 1});
    }
  }

  // ------------------------------------------------------------ orders
  struct Line {
    const char* item;
    // Null for items without colours, which leaves cFree1 null on the order line.
    const char* colour;
    double quantity;
    double shipped;
    // Says what the line's reservations are kept for: 3 the order line, 4 the demand class, 6 the
    // whole order. writeStock uses the same numbers as the type of a kept stock row, and the
    // demand stored beside it is then the line id, the class name or the order code.
    int demandType;
    // May be negative: the closed order's line has -5 and was due five days ago.
    int dueIn;  // days from today
  };
  struct Order {
    // A verified order gets the following day as its verification date, so it needs at least 1
    // here to keep that date from falling after today.
    int daysAgo;
    const char* customer;
    const char* person;
    // The orders below are filled in by position, and four flags follow each other here: verified,
    // locked, closed, drop shipment. Swapping two of them still compiles and quietly gives a
    // different order.
    bool verified;
    bool locked;
    bool closed;
    bool dropShipment;
    std::vector<Line> lines;
    // Borrowed, not copied, so the text must live until order() returns. Needed when a line has
    // demand type 4, null otherwise.
    const char* demandClass;  // of its type-4 lines
  };

  // Pads the number to six digits: in account year 2024, number 1 gives EX2024000001. writeStock
  // builds codes again from the numbers 1, 2 and 6, so renumbering an order in writeOrders means
  // changing it there as well.
  QString orderCode(int number) const {
    return QStringLiteral("EX%1%2").arg(year_).arg(number, 6, 10, QLatin1Char('0'));
  }

  // Writes the order; gives its line ids by row.
  std::vector<int> order(int number, const Order& o) {
    const QString code = orderCode(number);
    const QDate date = today_.addDays(-o.daysAgo);
    const QVariant who = QStringLiteral("demo");
    accountsql::exec(
        c_,
        QStringLiteral(
            "insert into ex_order (cCode, dDate, cBusType, cSTCode, cCusCode, cDepCode, cPersonCode, cMaker, "
            "cVerifier, dVeriDate, cLocker, cCloser) values (@code, @date, @bus, @st, @cus, @dep, @person, "
            "@maker, @verifier, @verified, @locker, @closer)"),
        {{QStringLiteral("@code"), code},
         {QStringLiteral("@date"), date.startOfDay()},
         {QStringLiteral("@bus"), o.dropShipment ? QStringLiteral("直运销售") : QStringLiteral("普通销售")},
         {QStringLiteral("@st"), u(kExportSaleType)},
         {QStringLiteral("@cus"), u(o.customer)},
         {QStringLiteral("@dep"), u(kSalesDepartment)},
         {QStringLiteral("@person"), u(o.person)},
         {QStringLiteral("@maker"), who},
         {QStringLiteral("@verifier"), o.verified ? who : QVariant()},
         {QStringLiteral("@verified"), o.verified ? QVariant(date.addDays(1).startOfDay()) : QVariant()},
         {QStringLiteral("@locker"), o.locked ? who : QVariant()},
         {QStringLiteral("@closer"), o.closed ? who : QVariant()}});
    // The insert does not supply the id, so it is read back by code. That relies on the code being
    // unique among the export orders.
    const QVariant id = accountsql::scalar(c_, QStringLiteral("select id from ex_order where cCode = @code"),
                                           {{QStringLiteral("@code"), code}});
    std::vector<int> ids;
    int row = 0;
    for (const Line& l : o.lines) {
      ++row;
      const bool byClass = l.demandType == 4;
      // Ties the customer's configuration to the line by item code. Other lines get 0 as
      // iCusBomID.
      const bool assembled = std::strcmp(l.item, "FG008") == 0;
      accountsql::exec(
          c_,
          QStringLiteral("insert into ex_orderdetail (id, iRowNo, cInvCode, cFree1, iQuantity, iFHQuantity, dPreDate, "
                         "idemandtype, cdemandcode, cdemandmemo, iCusBomID) values (@id, @row, @item, @colour, @qty, "
                         "@shipped, @due, @type, @class, @memo, @bom)"),
          {{QStringLiteral("@id"), id},
           {QStringLiteral("@row"), row},
           {QStringLiteral("@item"), u(l.item)},
           {QStringLiteral("@colour"), l.colour ? QVariant(u(l.colour)) : QVariant()},
           {QStringLiteral("@qty"), l.quantity},
           {QStringLiteral("@shipped"), l.shipped},
           {QStringLiteral("@due"), today_.addDays(l.dueIn).startOfDay()},
           {QStringLiteral("@type"), l.demandType},
           {QStringLiteral("@class"), byClass ? QVariant(u(o.demandClass)) : QVariant()},
           {QStringLiteral("@memo"), byClass ? QVariant(QStringLiteral("海外工程项目备货")) : QVariant()},
           {QStringLiteral("@bom"), assembled ? customerBom_ : 0}});
      // Read back by order and row number, and collected in row order: index 0 of the result is
      // row 1. The callers pick lines by that index.
      ids.push_back(
          accountsql::scalar(c_, QStringLiteral("select autoid from ex_orderdetail where id = @id and iRowNo = @row"),
                             {{QStringLiteral("@id"), id}, {QStringLiteral("@row"), row}})
              .toInt());
    }
    return ids;
  }

  void writeOrders() {
    // Kept in a member because writeStock reserves guards under the same name; the class on the
    // order line and the one on the stock row have to match.
    demandClass_ = QStringLiteral("XQ%1-EX01").arg(year_);
    // The order takes a plain character pointer. This local copy keeps the bytes alive until the
    // third order has been written.
    const QByteArray demandClass = demandClass_.toUtf8();
    // Verified, reserved per line: the assemble-to-order fan in the
    // customer's configuration, and wall fans (some already kept).
    const auto first = order(1, {10,
                                 kExportCustomer,
                                 "P008",
                                 true,
                                 false,
                                 false,
                                 false,
                                 {{"FG008", nullptr, 6, 0, 3, 30}, {"FG009", nullptr, 20, 0, 3, 25}},
                                 nullptr});
    // Depends on the order of the lines above: the configured fan first, the wall fan second. If
    // they were swapped, the wire kept for the configured fan would be booked to the wall fan's
    // line.
    atoLine_ = first.at(0);
    keptLine_ = first.at(1);
    // Verified, the wall fans reserved for the whole order.
    order(2, {7, kExportCustomer, "P008", true, false, false, false, {{"FG009", nullptr, 12, 0, 6, 35}}, nullptr});
    // Verified, wall fans for a project, reserved per demand class.
    order(3, {5,
              kDirectCustomer,
              "P007",
              true,
              false,
              false,
              false,
              {{"FG009", nullptr, 30, 0, 4, 40}},
              demandClass.constData()});
    // Verified, pegged floor fans in two colours, the white partly shipped.
    peLine_ = order(4, {4,
                        kExportCustomer,
                        "P008",
                        true,
                        false,
                        false,
                        false,
                        {{"FG010", kColourWhite, 40, 8, 3, 15}, {"FG010", kColourBlack, 24, 0, 3, 20}},
                        nullptr})
                  .at(0);
    // Locked, not yet verified.
    order(5, {2, kDirectCustomer, "P007", false, true, false, false, {{"FG009", nullptr, 10, 0, 3, 45}}, nullptr});
    // Closed: the stock still kept for it waits to be released.
    closedLine_ =
        order(6, {40, kExportCustomer, "P008", true, false, true, false, {{"FG009", nullptr, 8, 0, 3, -5}}, nullptr})
            .at(0);
    // A drop shipment: never reserved.
    order(7, {3, kExportCustomer, "P008", true, false, false, true, {{"FG009", nullptr, 5, 0, 3, 30}}, nullptr});
  }

  // ------------------------------------------------------------ stock
  double piecesOf(const QString& item, double quantity) {
    // The inner join finds no row for an item without an auxiliary unit, and the filter drops
    // igrouptype 0. Either way the rate becomes 0.
    const double rate =
        accountsql::scalar(
            c_,
            QStringLiteral("select u.iChangRate from Inventory i inner join ComputationUnit u on "
                           "u.cComUnitCode = i.cAssComUnitCode where i.cInvCode = @item and i.igrouptype > 0"),
            {{QStringLiteral("@item"), item}})
            .toDouble();
    // The test guards the division as well as the items without a rate. At a rate of 4, a quantity
    // of 15 would give 3.75 pieces.
    return rate > 0 ? values::roundHalfAway(quantity / rate, 2) : 0.0;
  }

  // A stock row of `part`; type and demand name the bucket (0 and '' free),
  // `code` and `seq` the order (or class) and line that carry it.
  void stock(const char* item, const char* colour, const char* warehouse, const QString& batch, const QString& vendor,
             double quantity, int type, const QString& demand, const QVariant& code, const QVariant& seq,
             const QDate& made) {
    // The insert is built on the first call and kept for the later ones. Its columns are matched
    // by position to the values passed below.
    if (!stock_)
      stock_.emplace(Statement::insert(
          c_, QStringLiteral("CurrentStock"),
          {QStringLiteral("ItemId"), QStringLiteral("cWhCode"), QStringLiteral("cInvCode"), QStringLiteral("cFree1"),
           QStringLiteral("cBatch"), QStringLiteral("cvmivencode"), QStringLiteral("isotype"), QStringLiteral("isodid"),
           QStringLiteral("csocode"), QStringLiteral("isoseq"), QStringLiteral("iQuantity"), QStringLiteral("iNum"),
           QStringLiteral("dMdate")}));
    // ItemId takes the part's id, not the item's iId, so the colour has to be one that writeItems
    // registered for this item. The same colour goes into cFree1.
    stock_->run({part(item, colour ? colour : ""), u(warehouse), u(item), u(colour ? colour : ""), batch, vendor, type,
                 demand, code, seq, quantity, piecesOf(u(item), quantity), made});
  }

  // A receipt (other in) of the traced wire's batch, partly issued; gives
  // the receipt line's id.
  int receipt(const QString& batch, double quantity, double issued, const QDate& day, int type, const QString& demand) {
    // The counter runs over the whole export demo, so each receipt gets its own code, such as
    // QTE20240001 for the first in 2024. The id is read back by that code below.
    const QString code = QStringLiteral("QTE%1%2").arg(year_).arg(++receipts_, 4, 10, QLatin1Char('0'));
    accountsql::exec(
        c_,
        QStringLiteral(
            "insert into rdrecord08 (cCode, cVouchType, bRdFlag, cBusType, dDate, cWhCode, cVenCode, cMaker, "
            "cHandler, dVeriDate) values (@code, N'08', 1, N'其他入库', @day, N'01', @vendor, N'demo', "
            "N'demo', @day)"),
        {{QStringLiteral("@code"), code},
         {QStringLiteral("@day"), day.startOfDay()},
         {QStringLiteral("@vendor"), u(kWireVendor)}});
    const QVariant id = accountsql::scalar(c_, QStringLiteral("select ID from rdrecord08 where cCode = @code"),
                                           {{QStringLiteral("@code"), code}});
    // The amount covers the full received quantity, whatever has been issued since: the first
    // receipt's 60 at 21.4 gives 1284.00. The goods are dated as made three days before they came
    // in.
    accountsql::exec(
        c_,
        QStringLiteral("insert into rdrecords08 (ID, iRowNo, cInvCode, cBatch, iQuantity, iSOutQuantity, dMadeDate, "
                       "isotype, isodid, iUnitCost, iPrice) values (@id, 1, N'RM012', @batch, @qty, @issued, @made, "
                       "@type, @demand, @cost, @price)"),
        {{QStringLiteral("@id"), id},
         {QStringLiteral("@batch"), batch},
         {QStringLiteral("@qty"), quantity},
         {QStringLiteral("@issued"), issued},
         {QStringLiteral("@made"), day.addDays(-3).startOfDay()},
         {QStringLiteral("@type"), type},
         {QStringLiteral("@demand"), demand},
         {QStringLiteral("@cost"), kWireCost},
         {QStringLiteral("@price"), values::roundHalfAway(quantity * kWireCost, 2)}});
    // The receipt's id is enough to find the line, because each receipt written here has a single
    // one.
    return accountsql::scalar(c_, QStringLiteral("select AutoID from rdrecords08 where ID = @id"),
                              {{QStringLiteral("@id"), id}})
        .toInt();
  }

  void writeStock() {
    const QString none = QStringLiteral("");
    const QString first = orderCode(1);
    const QString lot = QStringLiteral("%1").arg(year_);
    // Free stock of the fans and their parts.
    stock("FG009", nullptr, "04", none, none, 15, 0, none, QVariant(), QVariant(), today_.addDays(-20));
    // writeLock expects exactly one free row of white floor fans, this one. Splitting it over two
    // batches or warehouses would stop the lock from being written.
    stock("FG010", kColourWhite, "04", none, none, 60, 0, none, QVariant(), QVariant(), today_.addDays(-15));
    stock("FG010", kColourBlack, "04", none, none, 30, 0, none, QVariant(), QVariant(), today_.addDays(-15));
    stock("SA011", nullptr, "03", none, none, 2, 0, none, QVariant(), QVariant(), today_.addDays(-12));
    stock("SA012", nullptr, "03", none, none, 10, 0, none, QVariant(), QVariant(), today_.addDays(-12));
    stock("PT032", nullptr, "02", QStringLiteral("EXB") + lot + QStringLiteral("02"), none, 80, 0, none, QVariant(),
          QVariant(), today_.addDays(-30));
    // Thirty days older than the batch above, though inserted after it, so the age of the blades
    // and the order of their rows disagree. Picking by batch number or date can then be told from
    // picking by insertion.
    stock("PT032", nullptr, "02", QStringLiteral("EXB") + lot + QStringLiteral("01"), none, 96, 0, none, QVariant(),
          QVariant(), today_.addDays(-60));
    stock("PT033", nullptr, "02", none, none, 40, 0, none, QVariant(), QVariant(), today_.addDays(-25));
    stock("PT034", nullptr, "02", none, none, 100, 0, none, QVariant(), QVariant(), today_.addDays(-25));
    stock("PT035", nullptr, "02", QStringLiteral("ZC") + lot + QStringLiteral("02"), none, 150, 0, none, QVariant(),
          QVariant(), today_.addDays(-35));
    // Bearings the vendor keeps in its warehouse here, ours when taken.
    stock("PT035", nullptr, kVendorHeldWarehouse, QStringLiteral("ZC") + lot + QStringLiteral("01"), u(kBearingVendor),
          200, 0, none, QVariant(), QVariant(), today_.addDays(-50));

    // The wire is traced to its receipts: two of one batch, the first partly
    // issued; a third kept for the assemble-to-order fan's line.
    const QString wire = QStringLiteral("QZE") + lot + QStringLiteral("01");
    const QDate received = today_.addDays(-28);
    receipt(wire, 60, 20, received, 0, none);
    receipt(wire, 40, 0, received.addDays(6), 0, none);
    // Must equal what the two receipts of this batch have left: 60 less 20 issued, plus 40, makes
    // 80. Change a receipt and this figure has to follow.
    stock("RM012", nullptr, "01", wire, none, 80, 0, none, QVariant(), QVariant(), received);
    // A batch number of its own keeps the reserved wire apart from the free batch, so each batch's
    // stock row can be matched with its receipts.
    const QString keptWire = wire + QStringLiteral("K");
    receipt(keptWire, 6, 0, received.addDays(8), 3, QString::number(atoLine_));
    // Carries the same type and line id as the receipt just written, and 1 is the configured fan's
    // row in the first order. Six fans need 6 times 1.2, or 7.2, of wire before scrap, so the 6
    // kept here leave part of the demand open.
    stock("RM012", nullptr, "01", keptWire, none, 6, 3, QString::number(atoLine_), first, 1, received.addDays(8));

    // Kept already: wall fans for the first order's line, blades for the
    // second order, guards for the demand class, and wall fans for the
    // closed order's line.
    stock("FG009", nullptr, "04", none, none, 5, 3, QString::number(keptLine_), first, 2, today_.addDays(-9));
    // Kept for the whole order, so the order code is both demand and carrier and there is no line
    // number. Twelve fans take 36 blades, of which 24 are kept. The batch also has a free row;
    // type and demand tell the two apart.
    stock("PT032", nullptr, "02", QStringLiteral("EXB") + lot + QStringLiteral("01"), none, 24, 6, orderCode(2),
          orderCode(2), QVariant(), today_.addDays(-60));
    // The class name is both demand and carrier here. The third order's 30 fans need 30 guards, so
    // 20 remain to be reserved.
    stock("PT033", nullptr, "02", none, none, 10, 4, demandClass_, demandClass_, QVariant(), today_.addDays(-25));
    // Covers the closed line's full quantity of 8, none of which was shipped.
    stock("FG009", nullptr, "04", none, none, 8, 3, QString::number(closedLine_), orderCode(6), 1, today_.addDays(-38));
  }

  // A pegged lock of the white floor fans for their export-order line, in
  // two movements journalled by the demo clerk; the stock row moves the
  // locked quantity from free to locked. The fans convert at a fixed rate:
  // a lock counts the quantity only.
  void writeLock() {
    // The row is read back because its AutoID is not known from the insert. The type filter leaves
    // out rows that are already kept for some demand.
    const auto rows =
        accountsql::rows(c_,
                         QStringLiteral("select AutoID, ItemId, cWhCode, cInvCode, cBatch, cvmivencode, cFree1 "
                                        "from CurrentStock where cInvCode = N'FG010' and cFree1 = @colour and "
                                        "isotype = 0"),
                         {{QStringLiteral("@colour"), u(kColourWhite)}});
    if (rows.size() != 1) demo::lacking(QStringLiteral("the free stock of the white export floor fans"));
    const auto& s = rows.front();
    demo::PeggedLock lock;
    // The indices follow the column list of the select above; adding or moving a column there
    // shifts them.
    lock.stockRow = s[0];
    lock.itemId = s[1];
    lock.warehouse = s[2];
    lock.item = s[3];
    lock.batch = s[4];
    lock.vendor = s[5];
    lock.free1 = s[6];
    lock.orderKind = 3;
    lock.demandLine = QString::number(peLine_);
    // The same 15 days as the due date of the white fans' line in writeOrders, so the lock lasts
    // until the line is due.
    lock.until = today_.addDays(15);
    int daysAgo = 3;
    // Gives 6 fans three days ago and 4 one day ago, 10 in all. That fits both the 60 free and the
    // 32 still open on the line, 40 less 8 shipped. A third quantity would be dated tomorrow, as
    // the day count drops by two each time.
    for (double q : {6.0, 4.0}) {
      lock.movements.push_back({today_.addDays(-daysAgo), q, 0.0});
      daysAgo -= 2;
    }
    demo::writePeggedLock(c_, lock);
  }

  static constexpr double kWireCost = 21.4;

  db::Connection& c_;
  QDate today_;
  int year_;
  QHash<QString, int> parts_;
  int customerBom_ = 0;
  QString demandClass_;
  int atoLine_ = 0;
  int keptLine_ = 0;
  int peLine_ = 0;
  int closedLine_ = 0;
  int receipts_ = 0;
  std::optional<Statement> stock_;
};

}  // namespace

// Runs the whole export demo in one transaction with a writer made for this call. Item codes are
// fixed and order codes depend on the account's year alone, so it is meant to run once per
// account: a second run would try to insert the same codes again.
void addDemoExportOrders(db::Connection& account, const QDate& today) {
  accountsql::inTransaction(account, [&] { ExportWriter(account, today).run(); });
}

}  // namespace earmarklot
