// The reservation command of the kitting result view. Sales and export
// orders reserve by reservation stock-in vouchers (policy LP): one source
// row per ticked component with usable free stock, handed to the voucher
// maker. Production and outsourcing orders reserve by pegged locks (policy
// PE): the free stock shown in the grid body is spread over the ticked
// orders' material lines, order by order in the list's order and line by
// line within an order, each taking what the lines before it left; the
// locks are written once, and each grid row is lowered by what was placed
// from it.
//
// Everything runs in one transaction on the session connection: a refusal
// or a failed statement anywhere leaves nothing behind.
//
// Two planners may reserve from views made before either saved. What a
// demand may still take is therefore worked out inside the transaction,
// after the rows that decide it are locked: a second planner waits for the
// first and then sees what the first saved. A wait for another user's lock
// ends by the connection's lock time-out, with the clerk's text.

#include "kitwatch/shortage/shortage_commands.h"

#include "kitwatch/shortage/purchase_docs.h"

#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/values/account_text.h"
#include "platform/values/quoting.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace kitwatch {

namespace {

Q_LOGGING_CATEGORY(lcReservation, "wareside.kitwatch.reservation")

const QString kSelCol = QStringLiteral("selcol");

bool ticked(const ViewListCells& list, int row) { return list.TextMatrix(row, kSelCol) == QLatin1String("Y"); }

// A refusal of the command: its text goes to the clerk as it stands.
class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  QString text() const { return text_; }

 private:
  QString text_;
};

[[noreturn]] void refuse(const Session& s, const char* key) { throw Refusal(s.KitText(key)); }

// A ticked order is closed: the refusal names the closed orders ticked.
[[noreturn]] void refuseClosed(const Session& s, const QStringList& orders) {
  throw Refusal(s.KitText(kOrderClosedKey, {orders.join(QStringLiteral(", "))}));
}

bool anyRow(db::Connection& c, const QString& sql, const QVariantList& values) {
  db::Recordset rs = db::openText(c, sql, db::positional(values));
  return !rs.Eof();
}

QString freeItems(const QString& a, const QString& aPrefix, const QString& b, const QString& bPrefix) {
  QStringList out;
  for (int i = 1; i <= 10; ++i)
    out << QStringLiteral("isnull(") + a + QLatin1Char('.') + aPrefix + QString::number(i) +
               QStringLiteral(",'')=isnull(") + b + QLatin1Char('.') + bPrefix + QString::number(i) +
               QStringLiteral(",'')");
  return out.join(QStringLiteral(" and "));
}

QString columnList(const QString& alias, const QString& prefix, const QString& asPrefix = QString()) {
  QStringList out;
  for (int i = 1; i <= 10; ++i) {
    QString c = alias + QLatin1Char('.') + prefix + QString::number(i);
    if (!asPrefix.isEmpty()) c += QStringLiteral(" as ") + asPrefix + QString::number(i);
    out << c;
  }
  return out.join(QLatin1Char(','));
}

// The ten columns `prefix`1 ... `prefix`10, each followed by `after`.
QString numbered(const QString& prefix, const QString& after = QString()) {
  return values::numberedList(prefix, 1, 10, after, u", ");
}

// The bare names of a list of b's columns ("b.MoDId, b.ComponentId").
QStringList bareColumns(const QString& columns) {
  QStringList out;
  for (const QString& column : columns.split(QStringLiteral(", ")))
    out << column.mid(column.indexOf(QLatin1Char('.')) + 1);
  return out;
}

// What differs between production and outsourcing orders: the material
// lines, their order lines and heads, and how a line's open quantity, key
// and free items are named.
struct PeggedOrderKind {
  short demandType;
  QString lines, orderLines, heads;
  QString lineJoin;      // order line to material line b
  QString headJoin;      // head mom to order line mod
  QString lineItem;      // b's item column
  QString lineFree;      // b's free-item prefix
  QString lineKey;       // b's key
  QString openQuantity;  // b's open quantity
  QString orderCode;     // mom's code column
  QString lineSeq;       // mod's row number
  QString productCode;   // mod's product column
  QString lineLinks;     // b's columns that join its order line and the grid
  QString gridJoin;      // grid body a to material line b, null-tolerant
  QString gridKeys;      // the grid body g's columns gridJoin reads
  QString orderLineKey;  // mod's key, which b names
};

// Stored quantities compared as the account keeps them.
QString quantityText(double x) { return QString::number(values::roundStored(x), 'g', 15); }

PeggedOrderKind peggedKind(short kind) {
  if (kind == kReserveProduction) {
    return {7,
            QStringLiteral("mom_moallocate"),
            QStringLiteral("mom_orderdetail"),
            QStringLiteral("mom_order"),
            QStringLiteral("mod.MoDId=b.MoDId"),
            QStringLiteral("mom.MoId=mod.MoId"),
            QStringLiteral("InvCode"),
            QStringLiteral("Free"),
            QStringLiteral("AllocateId"),
            QStringLiteral("(b.Qty-isnull(b.IssQty,0))"),
            QStringLiteral("MoCode"),
            QStringLiteral("SortSeq"),
            QStringLiteral("InvCode"),
            QStringLiteral("b.MoDId, b.ComponentId"),
            QStringLiteral("a.compopartId=b.ComponentId and a.PegType=isnull(b.SoType,0) and "
                           "a.PegLine=isnull(b.SoDId,'')"),
            QStringLiteral("g.compopartId"),
            QStringLiteral("MoDId")};
  }
  return {8,
          QStringLiteral("OM_MOMaterials"),
          QStringLiteral("OM_MODetails"),
          QStringLiteral("OM_MOMain"),
          QStringLiteral("mod.MODetailsID=b.MODetailsID"),
          QStringLiteral("mom.MoId=mod.MoId"),
          QStringLiteral("cInvCode"),
          QStringLiteral("cFree"),
          QStringLiteral("MOMaterialsID"),
          QStringLiteral("(b.iQuantity-isnull(b.iSendQTY,0))"),
          QStringLiteral("cCode"),
          QStringLiteral("iVouchRowNo"),
          QStringLiteral("cInvCode"),
          QStringLiteral("b.MODetailsID"),
          QStringLiteral("a.cInvCode=b.cInvCode and ") +
              freeItems(QStringLiteral("a"), QStringLiteral("cfree"), QStringLiteral("b"), QStringLiteral("cfree")) +
              QStringLiteral(" and a.PegType=isnull(b.SoType,0) and a.PegLine=isnull(b.SoDId,'')"),
          QStringLiteral("g.cInvCode, ") + columnList(QStringLiteral("g"), QStringLiteral("cfree")),
          QStringLiteral("MODetailsID")};
}

class ReservationRun {
 public:
  ReservationRun(Session& session, clsQlReserv& reserv, const ShortageLists& lists, db::Connection& conn)
      : s(session), reserv_(reserv), lists_(lists), c_(conn), grid_(ResultTable(s)) {}

  void lp();
  void pegged(short kind);

 private:
  QStringList ids(bool checkDemand);
  QString idList(bool checkDemand) { return ids(checkDemand).join(QLatin1Char(',')); }
  void lockOrderLines(bool sales, const QString& idList);
  void checkLineNeeds(const QString& idList);
  void lockMaterialLines(const PeggedOrderKind& k);
  void dropScratch();
  void createScratch(const PeggedOrderKind& k);
  void spread(const PeggedOrderKind& k);
  void insertRows(const QString& table, const QString& columns, const QList<QVariantList>& rows);
  // The number in the first field of the first row; 0 for none.
  int firstRow(const QString& sql);
  QString noDemandName();

  Session& s;
  clsQlReserv& reserv_;
  const ShortageLists& lists_;
  db::Connection& c_;
  QString grid_;
};

QString ReservationRun::noDemandName() {
  db::Recordset rs =
      db::openText(c_, QStringLiteral("select enumname from v_aa_enum where enumtype = N'ST.Sotype' and enumcode = 0"));
  return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
}

QStringList ReservationRun::ids(bool checkDemand) {
  const char* refusal = nullptr;
  const QStringList out =
      TickedComponentIds(s, lists_.components, checkDemand, checkDemand ? noDemandName() : QString(), refusal);
  if (refusal) refuse(s, refusal);
  if (out.isEmpty()) refuse(s, kNoComponentTickedKey);
  return out;
}

void ReservationRun::lp() {
  const bool sales = s.g_iOrderType == 0;
  const QString t1 = sales ? QStringLiteral("SO_SOMain") : QStringLiteral("ex_order");
  const QString t2 = sales ? QStringLiteral("SO_SODetails") : QStringLiteral("ex_orderdetail");
  const QString code = sales ? QStringLiteral("cSoCode") : QStringLiteral("cCode");
  const QString closer = sales ? QStringLiteral("cSCloser") : QStringLiteral("clinecloser");
  const ViewListCells& products = lists_.products;
  // The first ticked row that fails decides; once it is a closed order,
  // every closed order ticked is named, so that the clerk can untick them
  // all at once.
  QStringList closedOrders;
  for (int row = 1; row < products.Rows(); ++row) {
    if (!ticked(products, row)) continue;
    const QString product = products.TextMatrix(row, QStringLiteral("cInvCode"));
    const QString order = products.TextMatrix(row, QStringLiteral("cSoCode"));
    if (closedOrders.isEmpty()) {
      db::Recordset policy = db::openText(c_, QStringLiteral("select cSRPolicy from inventory where cinvcode=?"),
                                          db::positional({product}));
      if (!policy.Eof() &&
          values::text(policy.Fields(0).Value()).trimmed().compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0)
        refuse(s, kPeggedProductKey);
    }
    if (!closedOrders.contains(order) &&
        anyRow(c_,
               QStringLiteral("select top 1 1 from %1 t1 inner join %2 t2 on t1.ID=t2.ID where t1.%3=? and "
                              "t2.cInvCode=? and (isnull(t2.%4,'')<>'' or isnull(t1.cCloser,'')<>'')")
                   .arg(t1, t2, code, closer),
               {order, product}))
      closedOrders << order;
  }
  if (!closedOrders.isEmpty()) refuseClosed(s, closedOrders);
  const QString idText = idList(true);
  lockOrderLines(sales, idText);
  checkLineNeeds(idText);

  QStringList nulls;
  for (const char* c : {"cvouchtype", "cvouchcode", "cinvouchcode", "cVenCode", "cVenAbbName", "cvenname",
                        "cvmivencode", "cVmiVenName"})
    nulls << QStringLiteral("convert(nvarchar(60),null) as %1").arg(QLatin1String(c));
  for (int i = 1; i <= 10; ++i) nulls << QStringLiteral("convert(nvarchar(120),null) as cbatchproperty%1").arg(i);
  const QString sql =
      QStringLiteral(
          "select %1 as cWhCode, N'' as cWhName, b.cinvcode, b.cInvAddCode, b.cInvName, b.cInvStd, "
          "inv.cSTComUnitCode as cassunit, ComG.igrouptype, Com.cComUnitName as cinva_unit, "
          "Com.iChangRate as iinvexchrate, convert(nvarchar(60),null) as cbatch, convert(datetime,null) as "
          "dvdate, convert(datetime,null) as dmdate, 0 as iexpiratdatecalcu, convert(nvarchar(10),null) as "
          "cexpirationdate, convert(datetime,null) as dexpirationdate, convert(int,null) as imassdate, "
          "convert(smallint,null) as cmassunit, %2, %3, b.isotype, b.isodid, b.csocode, b.rowno as isoseq, "
          "Convert(float,b.ZYKCZYL) as bcylqty, case when isnull(Com.iChangRate,0)=0 then null else "
          "Convert(float,b.ZYKCZYL)/Com.iChangRate end as bcylnum, N'0' as sisotype, N'' as sisodid, N'' as "
          "scsocode, N'' as sisoseq from [%4] b inner join Inventory inv on b.cInvCode=inv.cInvCode left join "
          "ComputationUnit Com on Com.cComunitCode=inv.cSTComUnitCode left join ComputationGroup ComG on "
          "ComG.cGroupCode=Com.cGroupCode where Convert(float,isnull(ZYKCZYL,0))>0 and autoid in(%5) and "
          "inv.cSRPolicy<>'PE'")
          .arg(values::sqlLiteral(s.g_SelWarehouse), columnList(QStringLiteral("b"), QStringLiteral("cFree")),
               nulls.join(QLatin1Char(',')), grid_, idText);
  db::Recordset source;
  source.Open(sql, c_, db::adOpenStatic, db::adLockReadOnly);
  if (source.Eof()) throw Refusal(s.KitText(kNoDemandRowsKey) + QLatin1Char(',') + s.KitText(kNothingToReserveKey));
  source.MoveFirst();
  QString error;
  if (!reserv_.MakeOtherVouch(c_, true, source, error)) throw Refusal(error);
}

// The orders and order lines whose demand the ticked grid rows reserve
// for, heads first and each in key order, as the reservation workbench locks
// the heads it saves for: a second planner reserving for the same demand
// waits here until the first has saved. A demand of a whole order or of a
// demand class locks every line that makes it.
void ReservationRun::lockOrderLines(bool sales, const QString& idText) {
  const QString demandLines =
      QStringLiteral(
          "%1 q inner join [%2] g on q.sotype=isnull(g.isotype,0) and q.sodid=g.isodid where g.autoid in(%3)")
          .arg(sales ? QStringLiteral("SO_SODetailsQL") : QStringLiteral("ex_orderdetailQL"), grid_, idText);
  db::Recordset rows;
  c_.Execute(QStringLiteral("select h.ID from %1 h with (updlock) where h.ID in (select q.id from %2) order by h.ID")
                 .arg(sales ? QStringLiteral("SO_SOMain") : QStringLiteral("ex_order"), demandLines),
             rows);
  c_.Execute(sales ? QStringLiteral("select d.iSOsID from SO_SODetails d with (updlock) where d.iSOsID in (select "
                                    "q.isodid from %1) order by d.iSOsID")
                         .arg(demandLines)
                   : QStringLiteral("select d.autoid from ex_orderdetail d with (updlock) where d.autoid in (select "
                                    "q.autoid from %1) order by d.autoid")
                         .arg(demandLines),
             rows);
}

// What each ticked row offers its demand may not take the demand past its
// need: the view's requirement of the item for the demand (XQL) less the
// stock the demand holds of the item now, in any warehouse.
void ReservationRun::checkLineNeeds(const QString& idText) {
  QStringList frees;
  for (int i = 1; i <= 10; ++i) frees << QStringLiteral("isnull(c.cFree%1,'')=isnull(g.cFree%1,'')").arg(i);
  db::Recordset rs = db::openText(
      c_, QStringLiteral("select g.cInvCode, g.csocode, g.rowno, g.XQL, Convert(float,g.ZYKCZYL) as offered, (select "
                         "sum(isnull(c.iQuantity,0)) from currentstock c where c.cInvCode=g.cInvCode and %1 and "
                         "isnull(c.isotype,0)=isnull(g.isotype,0) and isnull(c.isodid,'')=isnull(g.isodid,'')) as held "
                         "from [%2] g inner join Inventory inv on g.cInvCode=inv.cInvCode where "
                         "Convert(float,isnull(g.ZYKCZYL,0))>0 and g.autoid in(%3) and inv.cSRPolicy<>'PE' order by "
                         "g.autoid")
              .arg(frees.join(QStringLiteral(" and ")), grid_, idText));
  for (; !rs.Eof(); rs.MoveNext()) {
    const double need = values::toNumber(values::text(rs.Fields(QStringLiteral("XQL")).Value())).value_or(0);
    const QVariant heldValue = rs.Fields(QStringLiteral("held")).Value();
    const double held = heldValue.isNull() ? 0 : heldValue.toDouble();
    const double offered = rs.Fields(QStringLiteral("offered")).Value().toDouble();
    const double open = std::max(0.0, values::roundStored(need - held));
    if (values::roundStored(offered) <= open) continue;
    throw Refusal(s.KitText(kLineHoldsItsNeedKey)
                      .arg(values::text(rs.Fields(QStringLiteral("cInvCode")).Value()),
                           values::text(rs.Fields(QStringLiteral("csocode")).Value()),
                           values::text(rs.Fields(QStringLiteral("rowno")).Value()), quantityText(held),
                           quantityText(need), quantityText(open)));
  }
}

// The material lines of the ticked orders' products and their lock totals,
// in this order and each in key order, before the spread reads what is
// locked for the lines: a second planner waits here until the first has
// saved, and then spreads only what the first left open. The reservation
// workbench takes the material lines of a production order, and the heads
// of an outsourcing order, before the stock and the lock totals: so does
// this save, so that neither waits for the other in turn.
void ReservationRun::lockMaterialLines(const PeggedOrderKind& k) {
  const QString orderLines =
      QStringLiteral(
          "select mod.%1 from %2 mod inner join %3 mom on %4 inner join %5 r on mom.%6=r.cCode and "
          "mod.%7=r.cInvCode")
          .arg(k.orderLineKey, k.orderLines, k.heads, k.headJoin, ReservRowsTable(s), k.orderCode, k.productCode);
  db::Recordset rows;
  if (k.demandType == 8)
    c_.Execute(QStringLiteral("select h.MoId from OM_MOMain h with (updlock) where h.cCode in (select cCode from %1) "
                              "order by h.MoId")
                   .arg(ReservRowsTable(s)),
               rows);
  c_.Execute(QStringLiteral("select b.%1 from %2 b with (updlock) where b.%3 in (%4) order by b.%1")
                 .arg(k.lineKey, k.lines, k.orderLineKey, orderLines),
             rows);
  c_.Execute(QStringLiteral("select a.autoid from ST_PELockedSum a with (updlock) where a.isotype=%1 and a.isodid in "
                            "(select convert(nvarchar(40),b.%2) from %3 b where b.%4 in (%5)) order by a.autoid")
                 .arg(k.demandType)
                 .arg(k.lineKey, k.lines, k.orderLineKey, orderLines),
             rows);
}

// The work tables are the run's own and live inside its transaction: one
// statement drops them all, without a catalog query per table.
void ReservationRun::dropScratch() {
  c_.Execute(QStringLiteral("drop table if exists ") + QStringList{ReservListTable(s), ReservSumTable(s),
                                                                   ReservModTable(s), ReservRowsTable(s),
                                                                   ReservGridTable(s)}
                                                           .join(QStringLiteral(", ")));
}

// The run's work tables, made in one batch before anything reads the
// account's tables. They live in tempdb, the scratch database of the
// account's connections: making and dropping them leaves the account's own
// schema and file as they were, so that no statement after them reads the
// account's table descriptions again and the commit writes the account's
// changed rows alone.
// Their columns are typed as the statements that fill them type them.
void ReservationRun::createScratch(const PeggedOrderKind& k) {
  const QString freeText = QStringLiteral(" nvarchar(20) null");
  const QString stockColumns = QStringLiteral(
      "dvdate datetime null, dmdate datetime null, imassdate int null, cmassunit smallint null, "
      "iexpiratdatecalcu int null, cexpirationdate nvarchar(10) null, dexpirationdate datetime null");
  const QString m = ReservModTable(s);
  c_.Execute(
      QStringLiteral("create table %1 (RowSeq int not null, cCode nvarchar(60) null, cInvCode nvarchar(60) null)\n"
                     "create table %2 (GridRow int not null)\n")
          .arg(ReservRowsTable(s), ReservGridTable(s)) +
      QStringLiteral(
          "create table %1 (RowSeq int null, %2 int null, %3 nvarchar(60) null, %4, %5, SoType smallint null, "
          "SoDId nvarchar(40) null, OpenQty decimal(38,6) null, LJQty float null, GridRow int null, "
          "GridFree float null, PegKey nvarchar(40) null)\n"
          "create index %6 on %1 (GridRow, RowSeq)\n")
          .arg(m, k.lineKey, k.lineItem,
               bareColumns(k.lineLinks).join(QStringLiteral(" int null, ")) + QStringLiteral(" int null"),
               numbered(k.lineFree, freeText), ReservModIndex(s)) +
      QStringLiteral(
          "create table %1 (cWhCode nvarchar(10) null, itype int null, itemid int null, cInvCode nvarchar(60) "
          "null, cbatch nvarchar(60) null, %2, %3, cvmivencode nvarchar(20) null, isotype int null, isodid "
          "nvarchar(40) null, csocode nvarchar(30) null, isoseq int null, iquantity float null, inum float "
          "null, denddate datetime null, RowSeq int null, GridRow int null, RowNo int identity(1,1) not null)\n")
          .arg(ReservListTable(s), stockColumns, numbered(QStringLiteral("cFree"), freeText)) +
      QStringLiteral(
          "create table %1 (cwhcode nvarchar(10) null, cinvcode nvarchar(60) null, itemid int null, cbatch "
          "nvarchar(60) null, cvmivencode nvarchar(20) null, isotype int null, isodid nvarchar(40) null, %2, "
          "%3, iquantity float null, inum float null)")
          .arg(ReservSumTable(s), numbered(QStringLiteral("cfree"), freeText), stockColumns));
}

// The values bound, a few dozen rows a statement: the statements of a list
// share their text, so that it is translated and compiled once, where a
// statement holding every row was translated anew for each list.
void ReservationRun::insertRows(const QString& table, const QString& columns, const QList<QVariantList>& rows) {
  db::insertRows(c_, table, columns.split(QStringLiteral(", ")), std::vector<QVariantList>(rows.begin(), rows.end()));
}

// The ticked orders are taken in the list's order, each from the free
// stock the ones before it left: a line's running total counts the open
// quantity of every line drawing on the same grid row before it (lines of
// earlier ticked rows, then the row's own lines in line order). The whole
// spread is a handful of statements over all orders, and the locks are
// written once.
void ReservationRun::pegged(short kind) {
  const PeggedOrderKind k = peggedKind(kind);
  dropScratch();
  const ViewListCells& products = lists_.products;
  // An order's row names all its lines of the product: an order with two
  // lines of it shows two rows, and ticked twice it is still one demand,
  // taken in the place of its first row. Spread once per row, each of its
  // material lines was locked once for every row.
  QList<QVariantList> orders;
  QSet<QString> ordersTaken;
  for (int row = 1; row < products.Rows(); ++row) {
    if (!ticked(products, row)) continue;
    const QString order = products.TextMatrix(row, QStringLiteral("cSoCode"));
    const QString product = products.TextMatrix(row, QStringLiteral("cInvCode"));
    const QString key = values::accountTextKey(order) + QChar(0) + values::accountTextKey(product);
    if (ordersTaken.contains(key)) continue;
    ordersTaken.insert(key);
    orders << QVariantList{static_cast<int>(orders.size()) + 1, order, product};
  }
  if (orders.isEmpty()) return;
  const QString rowsTable = ReservRowsTable(s);
  createScratch(k);
  insertRows(rowsTable, QStringLiteral("RowSeq, cCode, cInvCode"), orders);
  const QString closedOrder =
      kind == kReserveOutsourcing
          ? QStringLiteral("select 1 from OM_MOMain where cCode=r.cCode and isnull(cCloser,'')<>''")
          : QStringLiteral(
                "select 1 from mom_orderdetail mod inner join mom_order mom on mod.MoId=mom.MoId where "
                "isnull(mod.CloseUser,'')<>'' and mom.MoCode=r.cCode");
  // The closed orders ticked, in the list's order: a refusal names them.
  QStringList closedOrders;
  int closedRow = 0;
  {
    db::Recordset closed =
        db::openText(c_, QStringLiteral("select r.RowSeq, r.cCode from %1 r where exists (%2) order by r.RowSeq")
                             .arg(rowsTable, closedOrder));
    for (; !closed.Eof(); closed.MoveNext()) {
      if (closedRow == 0) closedRow = static_cast<int>(values::wholeId(closed.Fields(0).Value()).value_or(0));
      const QString order = values::text(closed.Fields(1).Value());
      if (!closedOrders.contains(order)) closedOrders << order;
    }
  }
  // No component row ticked is the first ticked order's refusal, after its
  // closed test: a closed first order is named before the empty list.
  // The list is read once: its ticked rows are the grid rows spread from.
  const char* notTicked = nullptr;
  const QStringList tickedRows = TickedComponentIds(s, lists_.components, false, QString(), notTicked);
  if (tickedRows.isEmpty()) {
    if (closedRow == 1) refuseClosed(s, closedOrders);
    refuse(s, kNoComponentTickedKey);
  }
  QList<QVariantList> gridRows;
  for (const QString& id : tickedRows) gridRows << QVariantList{id.toLongLong()};
  insertRows(ReservGridTable(s), QStringLiteral("GridRow"), gridRows);
  lockMaterialLines(k);
  spread(k);
  // The orders given something are found once, not per order.
  const int emptyRow =
      firstRow(QStringLiteral("select min(r.RowSeq) from %1 r where r.RowSeq not in (select l.RowSeq from %2 l)")
                   .arg(rowsTable, ReservListTable(s)));
  // The first ticked order that fails decides: closed, or given nothing.
  if (closedRow > 0 && (emptyRow == 0 || closedRow <= emptyRow)) refuseClosed(s, closedOrders);
  if (emptyRow > 0) refuse(s, kNoReservDataKey);
  QString error;
  if (!reserv_.SavePELockInfo(s, c_, true, error)) throw Refusal(error);
  // The grid rows show what is left: each is lowered by everything the list
  // placed from it.
  c_.Execute(QStringLiteral("update g set ZYKCZYL=Convert(float,g.ZYKCZYL)-p.placed from [%1] g inner join (select "
                            "l.GridRow, sum(l.iquantity) as placed from %2 l group by l.GridRow) p on "
                            "g.autoid=p.GridRow")
                 .arg(grid_, ReservListTable(s)));
  dropScratch();
}

int ReservationRun::firstRow(const QString& sql) {
  db::Recordset rs = db::openText(c_, sql);
  return rs.Eof() ? 0 : static_cast<int>(values::wholeId(rs.Fields(0).Value()).value_or(0));
}

void ReservationRun::spread(const PeggedOrderKind& k) {
  const QString m = ReservModTable(s);
  const QString l = ReservListTable(s);
  // The material lines of the ticked orders' products that the ticked grid
  // rows with free stock show, each with its order's place in the list, its
  // grid row and that row's free stock, and its demand key as the locks
  // name it (each converted once here rather than in every statement after).
  // A line takes what is open of it less what is locked for it already (in
  // any warehouse): reserving the same rows twice locks nothing more.
  // The locked total is read per line through the lock totals' demand index
  // (isotype, isodid); grouping the whole table first and joining on the
  // converted key read every lock of the kind for each spread.
  // The ticked grid rows are taken apart once, and the lines find theirs by
  // the join's keys; of a grid row only what the spread reads is taken (its
  // key, free stock and join columns, not the forty columns the view shows).
  const QString locked = QStringLiteral(
                             "isnull((select sum(isnull(pl.iquantity,0)) from ST_PELockedSum pl where "
                             "pl.isotype=%1 and pl.isodid=convert(nvarchar(40),b.%2)),0)")
                             .arg(k.demandType)
                             .arg(k.lineKey);
  // What is left of it is worked out once in a row of its own, so that the
  // locked total is read once per line rather than once for the test and
  // again for the value.
  const QString unlocked = QStringLiteral("(select case when x.v>0 then x.v else 0 end from (select %1-%2 as v) x)")
                               .arg(k.openQuantity, locked);
  c_.Execute(
      QStringLiteral(
          "insert into %1 (RowSeq, %2, %3, %4, %5, SoType, SoDId, OpenQty, LJQty, GridRow, GridFree, PegKey) ")
          .arg(m, k.lineKey, k.lineItem, bareColumns(k.lineLinks).join(QStringLiteral(", ")), numbered(k.lineFree)) +
      QStringLiteral(
          "select r.RowSeq, b.%1, b.%2, %3, %4, b.SoType, b.SoDId, %5 as OpenQty, Convert(float,0) as LJQty, "
          "a.autoid as GridRow, Convert(float,a.ZYKCZYL) as GridFree, convert(nvarchar(40),b.%1) as PegKey "
          "from %7 r cross join %8 mom cross join %10 mod cross join %13 b ")
          .arg(k.lineKey, k.lineItem, k.lineLinks, columnList(QStringLiteral("b"), k.lineFree), unlocked,
               ReservRowsTable(s), k.heads)
          .arg(k.orderLines, k.lines) +
      QStringLiteral(
          "inner join Inventory inv on b.%1=inv.cInvCode inner join (select distinct g.autoid, g.ZYKCZYL, %9, "
          "isnull(g.isotype,0) as PegType, isnull(g.isodid,'') as PegLine from [%2] g where g.autoid in (select "
          "GridRow from %4)) a on %3 where "
          "mom.%5=r.cCode and %6 and mod.%7=r.cInvCode and %8 and "
          "Convert(float,isnull(a.ZYKCZYL,0))>0 and inv.cSRPolicy='PE'")
          .arg(k.lineItem, grid_, k.gridJoin, ReservGridTable(s), k.orderCode, k.headJoin, k.productCode, k.lineJoin,
               k.gridKeys));
  // The running total: the open quantity of the lines before it on the same
  // grid row. Indexed by grid row, each line reads its grid row's lines only
  // rather than the whole spread (which made the spread grow with its square).
  c_.Execute(
      QStringLiteral("update %1 set LJQty=isnull((select sum(c.OpenQty) from %1 c where c.GridRow=%1.GridRow and "
                     "(c.RowSeq<%1.RowSeq or (c.RowSeq=%1.RowSeq and c.%2<%1.%2))),0)")
          .arg(m, k.lineKey));
  QStringList frees;
  for (int i = 1; i <= 10; ++i)
    frees << QStringLiteral("isnull(cur.cFree%1,'')=isnull(b.").arg(i) + k.lineFree + QString::number(i) +
                 QStringLiteral(",'')");
  // Each line takes its whole open quantity while the free stock left after
  // the earlier lines covers it, else what is left, never below 0; a line
  // that takes nothing has no row.
  const QString free = QStringLiteral("b.GridFree");
  const QString share = QStringLiteral(
                            "(CASE WHEN %1-b.LJQty-b.OpenQty>=0 then b.OpenQty when %1<b.LJQty then 0 else "
                            "%1-b.LJQty end)")
                            .arg(free);
  // The warehouse is the session's, the same in every run: quoted into the text.
  // Each row keeps its order's place in the list and the grid row it was
  // placed from, so that what each order was given and what each grid row
  // gave are read from the list alone.
  c_.Execute(
      QStringLiteral(
          "insert into %1 (cWhCode, itype, itemid, cInvCode, cbatch, dvdate, dmdate, iexpiratdatecalcu, "
          "cexpirationdate, dexpirationdate, imassdate, cmassunit, %2, cvmivencode, isotype, isodid, csocode, isoseq, "
          "iquantity, inum, denddate, RowSeq, GridRow) ")
          .arg(l, numbered(QStringLiteral("cFree"))) +
      QStringLiteral(
          "select %9 as cWhCode, 0 as itype, cur.ItemId as itemid, b.%1 as cInvCode, convert(nvarchar(60),null) as "
          "cbatch, "
          "convert(datetime,null) as dvdate, convert(datetime,null) as dmdate, 0 as iexpiratdatecalcu, "
          "convert(nvarchar(10),null) as cexpirationdate, convert(datetime,null) as dexpirationdate, convert(int,null) "
          "as imassdate, convert(smallint,null) as cmassunit, %2, convert(nvarchar(20),null) as cvmivencode, %3 as "
          "isotype, b.PegKey as isodid, mom.%4 as csocode, mod.%5 as isoseq, %6 as iquantity, case "
          "when isnull(ComG.igrouptype,0)=2 and isnull(Com.iChangRate,0)<>0 then %6/Com.iChangRate else null end as "
          "inum, convert(datetime,null) as denddate, b.RowSeq, b.GridRow from %8 b inner join Inventory inv on "
          "b.%1=inv.cInvCode "
          "left join ComputationUnit Com on Com.cComunitCode=inv.cSTComUnitCode left join ComputationGroup ComG on "
          "ComG.cGroupCode=Com.cGroupCode ")
          .arg(k.lineItem, columnList(QStringLiteral("b"), k.lineFree, QStringLiteral("cFree")),
               QString::number(k.demandType), k.orderCode, k.lineSeq, share, m, values::sqlLiteral(s.g_SelWarehouse)) +
      QStringLiteral(
          "left join %1 mod on %2 left join %3 mom on %4 inner join (select distinct ItemId,cinvcode,%5 "
          "from currentstock where cinvcode in (select %6 from %8)) cur on cur.cInvCode=b.%6 and %7 where %9<>0")
          .arg(k.orderLines, k.lineJoin, k.heads, k.headJoin,
               columnList(QStringLiteral("currentstock"), QStringLiteral("cFree"), QStringLiteral("cFree")), k.lineItem,
               frees.join(QStringLiteral(" and ")), m, share));
  // The sums hold one row per lock key (warehouse, item, stock row, batch,
  // vendor, demand and free items) with its quantities. Every row of the
  // list above is in the session's warehouse, without batch or vendor, for
  // the kind's demand type, and its demand is one material line, which
  // alone names the item and the free items: the stock row and the demand
  // make the whole key. So the list is grouped on those two, and each
  // group's first row gives the key's other columns, rather than grouping
  // and aggregating every column of the key.
  QStringList sumFrees;
  for (int i = 1; i <= 10; ++i) sumFrees << QStringLiteral("isnull(l.cfree%1,'')").arg(i);
  c_.Execute(
      QStringLiteral(
          "insert into %1 (cwhcode,cinvcode,itemid,cbatch,cvmivencode,isotype,isodid,%2,dvdate,dmdate,imassdate,"
          "cmassunit,iExpiratDateCalcu,cExpirationdate,dexpirationdate,iquantity,inum) select l.cwhcode,l.cinvcode,"
          "l.itemid,isnull(l.cbatch,''),isnull(l.cvmivencode,''),isnull(l.iSotype,0),isnull(l.iSoDID,''),%3,l.dvdate,"
          "l.dmdate,l.imassdate,l.cmassunit,l.iExpiratDateCalcu,l.cExpirationdate,l.dexpirationdate,g.iquantity,g.inum "
          "from (select min(RowNo) as RowNo,sum(isnull(iquantity,0)) as iquantity,sum(isnull(inum,0)) as inum from %4 "
          "group by itemid,isnull(iSoDID,'')) g inner join %4 l on l.RowNo=g.RowNo")
          .arg(ReservSumTable(s), numbered(QStringLiteral("cfree")), sumFrees.join(QLatin1Char(',')), l));
}

}  // namespace

QStringList TickedComponentIds(Session& s, const ViewListCells& components, bool checkDemand,
                               const QString& noDemandName, const char*& refusalKey) {
  refusalKey = nullptr;
  QStringList out;
  const QString noDemandText = s.KitText(kNoDemandNameKey);
  for (int row = 2; row < components.Rows(); ++row) {
    if (!ticked(components, row)) continue;
    if (checkDemand) {
      const QString type = components.TextMatrix(row, QStringLiteral("cstype")).trimmed();
      if (type.isEmpty() || type == noDemandText || (!noDemandName.isEmpty() && type == noDemandName)) {
        refusalKey = kNoDemandTypeKey;
        return {};
      }
    }
    const QString cell = components.TextMatrix(row, QStringLiteral("AutoID"));
    const std::optional<qlonglong> id = values::wholeId(cell);
    if (!id) throw std::runtime_error("The component list's row " + std::to_string(row) + " has no row key.");
    out << QString::number(*id);
  }
  return out;
}

bool MakeReservation(Session& s, clsQlReserv& reserv, const ShortageLists& lists, short& kind, QString& sErr) {
  if (!s.g_Conn) {
    sErr = QStringLiteral("The kitting session has no connection.");
    return false;
  }
  if (s.g_SelWarehouse.trimmed().isEmpty()) {
    // The view offers the command only for a run over one warehouse.
    sErr = QStringLiteral("The reservation needs the one warehouse the kitting run was made for.");
    return false;
  }
  db::Connection& c = *s.g_Conn;
  bool begun = false;
  try {
    c.BeginTrans();
    begun = true;
    ReservationRun run(s, reserv, lists, c);
    if (kind == kReserveProduction || kind == kReserveOutsourcing)
      run.pegged(kind);
    else
      run.lp();
    c.CommitTrans();
    return true;
  } catch (const Refusal& r) {
    // A callee that ran out of the lock time-out says so in the database's words.
    sErr = r.text() == db::lockTimeoutMessage() ? s.KitText(kReserveLockTimeOutKey) : r.text();
  } catch (const db::Error& e) {
    sErr = db::isLockTimeout(e) ? s.KitText(kReserveLockTimeOutKey) : e.message();
    if (!db::isLockTimeout(e)) qCWarning(lcReservation) << "the reservation failed:" << sErr;
  } catch (const std::exception& e) {
    sErr = QString::fromStdString(e.what());
    qCWarning(lcReservation) << "the reservation failed:" << sErr;
  }
  if (begun) {
    try {
      c.RollbackTrans();
    } catch (const std::exception& e) {
      qCWarning(lcReservation) << "rolling the reservation back failed:" << e.what();
    }
  }
  return false;
}

bool KitShortageCommands::MakeReservation(Session& s, const ShortageLists& lists, short& kind, QString& sErr) {
  // The login of this call's session, whoever called these commands before.
  reserv_.setLogin(s.g_SysLogin);
  return kitwatch::MakeReservation(s, reserv_, lists, kind, sErr);
}

void KitShortageCommands::CreatePurchaseDoc(Session& s, const ShortageLists& lists, short& kind) {
  kitwatch::CreatePurchaseDoc(s, lists.components, kind);
}

std::unique_ptr<ShortageCommands> NewKitShortageCommands() { return std::make_unique<KitShortageCommands>(); }

}  // namespace kitwatch
