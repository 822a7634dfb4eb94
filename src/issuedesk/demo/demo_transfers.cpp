#include "issuedesk/demo/demo_transfers.h"

#include "common/account/account_rights.h"
#include "common/demo/demo_catalog.h"
#include "common/demo/demo_sql.h"
#include "common/sql/statements.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace issuedesk {
namespace {

using demo::Statement;

using demo::u;

using demo::lacking;
using demo::setStockOption;

constexpr struct {
  const char* code;
  const char* name;
  const char* department;
  bool proxy;
} kWarehouses[] = {{kDemoLineSideWarehouseMotor, "电机车间线边仓", "0201", false},
                   {kDemoLineSideWarehouseAssembly, "总装车间线边仓", "0202", false},
                   {kDemoVendorWarehouse, "委外加工商代管仓", "03", true}};

// iGroup: one character per grouping box, "1" ticked; the first is the
// issuing warehouse, the seventh the receiving warehouse. vt_id 2: the
// transfer template.
constexpr struct {
  const char* user;
  const char* mode;
  const char* group;
} kRules[] = {
    {"demo", "2", "10000010"}, {"demo", "3", "10000000"}, {"clerk", "2", "10000000"}, {"clerk", "3", "11000010"}};

// The send and receive types of issues and transfers.
constexpr const char* kClerkTypes[] = {"11", "21", "22", "23"};

// The keeper of the warehouses added here.
constexpr char kKeeper[] = "P012";

// The special-order part whose stock is kept for demands of every kind.
constexpr char kKeptPart[] = "PT003";
// A batch item whose stock rows of one batch carry no dates.
constexpr char kUndatedItem[] = "RM002";

void addWarehouses(db::Connection& c) {
  auto wh = Statement::insert(
      c, QStringLiteral("Warehouse"),
      {QStringLiteral("cWhCode"), QStringLiteral("cWhName"), QStringLiteral("cDepCode"), QStringLiteral("bProxyWh"),
       QStringLiteral("iSTConMode"), QStringLiteral("bInAvailCalcu"), QStringLiteral("bMRP")});
  for (const auto& w : kWarehouses) wh.run({u(w.code), u(w.name), u(w.department), w.proxy, 0, true, true});
}

// Relates the items of the component lines now drawing into `warehouse` to it.
void relate(db::Connection& c, const QString& warehouse, const QString& itemsOfLines) {
  accountsql::exec(
      c,
      QStringLiteral("insert into WhInvContrapose (cWhCode, cInvCode, cWhPersonCode) select distinct @wh, x.item, "
                     "@keeper from (") +
          itemsOfLines +
          QStringLiteral(") x where not exists (select 1 from WhInvContrapose r where r.cWhCode = @wh and "
                         "r.cInvCode = x.item)"),
      {{QStringLiteral("@wh"), warehouse}, {QStringLiteral("@keeper"), u(kKeeper)}});
}

// The open component lines of the two latest released production order
// lines draw into the two line-side warehouses.
void lineSideProduction(db::Connection& c) {
  const auto lines = accountsql::rows(
      c,
      QStringLiteral("select top 2 d.MoDId from mom_orderdetail d inner join mom_order o on o.MoId = d.MoId where "
                     "d.Status = 3 and o.MoCode not like @linkCases and exists (select 1 from mom_moallocate a where "
                     "a.MoDId = d.MoDId and a.Qty > isnull(a.IssQty, 0)) order by d.MoDId desc"),
      {{QStringLiteral("@linkCases"), QString::fromLatin1(demo::kLinkCaseProductionOrders)}});
  if (lines.size() < 2) lacking(QStringLiteral("two released production order lines with open materials"));
  const QString warehouses[] = {u(kDemoLineSideWarehouseMotor), u(kDemoLineSideWarehouseAssembly)};
  for (size_t i = 0; i < 2; ++i) {
    const QVariant line = lines[i][0];
    accountsql::exec(
        c, QStringLiteral("update mom_moallocate set WhCode = @wh where MoDId = @line and Qty > isnull(IssQty, 0)"),
        {{QStringLiteral("@wh"), warehouses[i]}, {QStringLiteral("@line"), line}});
    relate(c, warehouses[i],
           QStringLiteral("select a.InvCode as item from mom_moallocate a where a.MoDId = %1").arg(line.toLongLong()));
  }
}

// The open material lines of the latest outsourcing order line go to the
// vendors' own warehouse.
void vendorHeldOutsourcing(db::Connection& c) {
  const QVariant line = accountsql::scalar(
      c, QStringLiteral("select max(m.MoDetailsID) from OM_MOMaterials m inner join OM_MODetails d on "
                        "d.MODetailsID = m.MoDetailsID inner join OM_MOMain h on h.MOID = d.MOID where "
                        "isnull(h.cVerifier, N'') <> N'' and m.iQuantity > isnull(m.iSendQTY, 0)"));
  if (line.isNull()) lacking(QStringLiteral("an audited outsourcing order line with open materials"));
  accountsql::exec(c,
                   QStringLiteral("update OM_MOMaterials set cWhCode = @wh where MoDetailsID = @line and "
                                  "iQuantity > isnull(iSendQTY, 0)"),
                   {{QStringLiteral("@wh"), u(kDemoVendorWarehouse)}, {QStringLiteral("@line"), line}});
  relate(c, u(kDemoVendorWarehouse),
         QStringLiteral("select m.cInvCode as item from OM_MOMaterials m where m.MoDetailsID = %1")
             .arg(line.toLongLong()));
}

void addRules(db::Connection& c) {
  for (const auto& r : kRules) demo::addGroupingRule(c, u(r.user), u(r.mode), u(r.group), 2);
}

// Stock of the special-order part kept for an export-order line (type 3)
// and for a demand class (type 4), in the part's warehouse, next to what it
// keeps for sales-order lines.
void keptStock(db::Connection& c, const QDate& today) {
  const auto free = accountsql::rows(
      c,
      QStringLiteral("select top 1 ItemId, cWhCode, cBatch, dMdate, dVDate from CurrentStock where cInvCode = @item "
                     "order by AutoID"),
      {{QStringLiteral("@item"), u(kKeptPart)}});
  if (free.empty()) lacking(QStringLiteral("stock of the special-order part"));
  accountsql::exec(c,
                   QStringLiteral("insert into ex_order (cCode, dDate, cCusCode) values (N'EX0001', @date, N'C004')"),
                   {{QStringLiteral("@date"), today.addDays(-12).startOfDay()}});
  const QVariant order = accountsql::scalar(c, QStringLiteral("select id from ex_order where cCode = N'EX0001'"));
  accountsql::exec(
      c, QStringLiteral("insert into ex_orderdetail (id, iRowNo, cInvCode, iQuantity) values (@order, 1, @item, 40)"),
      {{QStringLiteral("@order"), order}, {QStringLiteral("@item"), u(kKeptPart)}});
  const QVariant exportLine = accountsql::scalar(
      c, QStringLiteral("select autoid from ex_orderdetail where id = @order"), {{QStringLiteral("@order"), order}});
  auto stock = Statement::insert(
      c, QStringLiteral("CurrentStock"),
      {QStringLiteral("ItemId"),  QStringLiteral("cWhCode"), QStringLiteral("cInvCode"),    QStringLiteral("cFree1"),
       QStringLiteral("cFree2"),  QStringLiteral("cFree3"),  QStringLiteral("cFree4"),      QStringLiteral("cFree5"),
       QStringLiteral("cFree6"),  QStringLiteral("cFree7"),  QStringLiteral("cFree8"),      QStringLiteral("cFree9"),
       QStringLiteral("cFree10"), QStringLiteral("cBatch"),  QStringLiteral("cvmivencode"), QStringLiteral("isotype"),
       QStringLiteral("isodid"),  QStringLiteral("csocode"), QStringLiteral("isoseq"),      QStringLiteral("iQuantity"),
       QStringLiteral("iNum"),    QStringLiteral("dMdate"),  QStringLiteral("dVDate")});
  const auto& f = free.front();
  const QString none = QStringLiteral("");  // stock rows hold empty texts, not nulls
  stock.run({f[0],
             f[1],
             u(kKeptPart),
             none,
             none,
             none,
             none,
             none,
             none,
             none,
             none,
             none,
             none,
             f[2],
             none,
             3,
             QString::number(exportLine.toLongLong()),
             QStringLiteral("EX0001"),
             1,
             16.0,
             0.0,
             f[3],
             f[4]});
  stock.run({f[0],
             f[1],
             u(kKeptPart),
             none,
             none,
             none,
             none,
             none,
             none,
             none,
             none,
             none,
             none,
             f[2],
             none,
             4,
             QStringLiteral("DC-FAN-24"),
             QVariant(),
             QVariant(),
             12.0,
             0.0,
             f[3],
             f[4]});
}

// One batch of a batch item loses its dates: a transfer line of it takes
// none from the stock.
void undatedStock(db::Connection& c) {
  const QVariant batch = accountsql::scalar(
      c, QStringLiteral("select min(cBatch) from CurrentStock where cInvCode = @item and cBatch <> N''"),
      {{QStringLiteral("@item"), u(kUndatedItem)}});
  if (batch.isNull()) lacking(QStringLiteral("batches of %1").arg(u(kUndatedItem)));
  accountsql::exec(
      c,
      QStringLiteral("update CurrentStock set dMdate = null, dVDate = null where cInvCode = @item and cBatch = @batch"),
      {{QStringLiteral("@item"), u(kUndatedItem)}, {QStringLiteral("@batch"), batch}});
}

// Half the free stock of the first item that the motor line side draws is
// on its way into another warehouse: what is available falls short of it.
void transferShortage(db::Connection& c) {
  const QVariant row = accountsql::scalar(
      c,
      QStringLiteral("select min(s.AutoID) from CurrentStock s inner join mom_moallocate a on a.InvCode = s.cInvCode "
                     "where a.WhCode = @wh and s.isotype = 0 and s.iQuantity > 1 and s.cWhCode <> @wh"),
      {{QStringLiteral("@wh"), u(kDemoLineSideWarehouseMotor)}});
  if (row.isNull()) lacking(QStringLiteral("stock of a line-side component"));
  accountsql::exec(
      c, QStringLiteral("update CurrentStock set fTransOutQuantity = floor(iQuantity / 2) where AutoID = @row"),
      {{QStringLiteral("@row"), row}});
}

void clerkTypes(db::Connection& c) {
  for (const char* type : kClerkTypes)
    accountrights::grantDataRight(c, QStringLiteral("clerk"), QStringLiteral("rd_style"), u(type), QStringLiteral("W"));
}

}  // namespace

void addDemoTransfers(db::Connection& account, const QDate& today) {
  accountsql::inTransaction(account, [&] {
    addWarehouses(account);
    lineSideProduction(account);
    vendorHeldOutsourcing(account);
    addRules(account);
    keptStock(account, today);
    undatedStock(account);
    transferShortage(account);
    setStockOption(account, QStringLiteral("bAutoPriceTrans"), QStringLiteral("true"));
    clerkTypes(account);
  });
}

}  // namespace issuedesk
