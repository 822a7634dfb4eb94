// The material-line reservation run, the allocation-row edit and the
// release list. The run builds, in one transaction: one demand row per
// ticked material line of policy PE (a line already locked in full keeps a
// row, with nothing to reserve), the free PE stock of their items as stock
// rows in the account's batch-out order, and every pair of a demand row and
// a stock row whose item and free items fit. The tables the workbench's last
// run made are emptied and filled again rather than made anew (see
// earmarklot/run/work_tables.h); a failed run leaves none of the three.

#include "earmarkorder/material_line_source.h"

#include "common/reservation/availability.h"
#include "common/reservation/free_item_match.h"
#include "common/reservation/stock_view_columns.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/run/frm_progress.h"
#include "earmarklot/run/row_values.h"
#include "earmarklot/run/run_steps.h"
#include "earmarklot/run/work_tables.h"
#include "hostapi/login.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"
#include "platform/values/text.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QStringList>
#include <stdexcept>

namespace earmarkorder {

namespace {

constexpr char kNoTickedMo[] = "Vela.ST.V870.00500";
constexpr char kNoTickedOm[] = "Vela.ST.V870.00501";
constexpr char kNoTickedLine[] = "Vela.ST.V870.00462";
constexpr char kNoAllocationRow[] = "Vela.ST.V870.00475";
constexpr char kDemandPhase[] = "Vela.ST.V870.00467";
constexpr char kStockPhase[] = "Vela.ST.V870.00468";
constexpr char kPairPhase[] = "Vela.ST.V870.00469";
constexpr char kWarehouseListMalformed[] = "Wareside.Earmarkorder.WarehouseListMalformed";
constexpr char kOnlyQuantity[] = "Wareside.Earmarkorder.OnlyQuantityEditable";

[[noreturn]] void refuse(const QString& text) { throw db::Error(text); }

QString seq(const QString& stem, int from, int to, const QString& alias = QString()) {
  return values::numberedList(alias + stem, from, to);
}

// `from.<stem>k as <to>k` for k in 1..n.
QString renamed(const QString& alias, const QString& from, const QString& to, int n) {
  QStringList out;
  for (int i = 1; i <= n; ++i)
    out << alias + QLatin1Char('.') + from + QString::number(i) + QStringLiteral(" as ") + to + QString::number(i);
  return out.join(QLatin1Char(','));
}

// Demand free item k may be empty: then stock of every value of it fits.
QString freeFit(const QString& demand, const QString& stock) {
  return reservation::freeItemFit(demand + QStringLiteral(".cfree"), stock + QStringLiteral(".cfree"));
}

// The stock rows' columns taken from the reservable-stock view.
QString stockColumns(const QString& alias) {
  QStringList out{alias + QStringLiteral("itemid"), reservation::stockViewColumns(alias)};
  out << alias + QStringLiteral("cvmivencode") << alias + QStringLiteral("cVmiVenName")
      << seq(QStringLiteral("cbatchproperty"), 1, 10, alias) << alias + QStringLiteral("partid")
      << alias + QStringLiteral("csrpolicy");
  return out.join(QLatin1Char(','));
}

// The run's tables of the ticked lines and of the items whose lines are demand.
QString tickedLinesTable(const QString& prefix) { return QStringLiteral("#") + prefix + QStringLiteral("_mlTicked"); }
QString demandItemsTable(const QString& prefix) { return QStringLiteral("#") + prefix + QStringLiteral("_mlItems"); }

// The rows of `table` that `where` lets through.
long long rowCount(db::Connection& c, const QString& table, const QString& where) {
  db::Recordset rs;
  rs.Open(QStringLiteral("select count(*) from ") + table + where, c, db::adOpenStatic, db::adLockReadOnly);
  return rs.Eof() ? 0 : rs.Fields(0).Value().toLongLong();
}

// The edit's number: null for an item without auxiliary unit (a null group
// is not taken as one) or a zero rate, else the quantity by the rate.
QString editNumber(const QString& quantity) {
  return QStringLiteral(
             "case when igrouptype = 0 or convert(decimal(38,6),isnull(iinvexchrate,0)) = 0 then null "
             "else convert(decimal(38,6),convert(decimal(38,6),") +
         quantity + QStringLiteral(")/isnull(iinvexchrate,0)) end");
}

}  // namespace

void MaterialLineSource::buildDemandRows(earmarklot::RunContext& ctx) {
  const std::shared_ptr<hostapi::QsLogin> login = Login();
  const QString items = earmarklot::itemRightsCondition(*login);
  const QString inv = ReservInvTable(), prefix = m_sGuid();
  const int type = profile().lineDemandType;
  // The ticked lines and the items whose lines are demand (PE; for
  // outsourcing only items consumed by it), each in a table of its own
  // first: the demand rows are then made by joins alone, with no filter on
  // a computed value, so that a server plans them for all the rows they
  // have rather than for the few it would guess such a filter leaves.
  const QString ticked = tickedLinesTable(prefix);
  const QString demandItems = demandItemsTable(prefix);
  using earmarklot::run::fillWorkTable;
  using earmarklot::run::measureFilled;
  using earmarklot::run::workTableIndex;
  fillWorkTable(ctx, {ticked,
                      QStringLiteral("zid") + (m_production ? QStringLiteral(",ccode,isoseq") : QString()),
                      QStringLiteral(" from ") + OrderBodyTable() + QStringLiteral(" where isnull(selcol,'')=N'Y' "),
                      {workTableIndex(prefix, "_mlTicked_zid", ticked, "zid")}});
  measureFilled(ctx, ticked);
  fillWorkTable(ctx, {demandItems,
                      QStringLiteral("cinvcode,") + seq(QStringLiteral("bconfigfree"), 1, 10),
                      QStringLiteral(" from inventory with (nolock) where isnull(csrpolicy,'')=N'PE'") +
                          (m_production ? QString() : QStringLiteral(" and isnull(bcomsume,0) = 1")),
                      {}});
  measureFilled(ctx, demandItems);
  QString sql;
  QString unQty;
  if (m_production) {
    unQty = QStringLiteral("convert(decimal(38,6),isnull(v.qty,0)-isnull(v.IssQty,0)+isnull(v.ReplenishQty,0))");
    sql = QStringLiteral("convert(nvarchar(2),N'') as selcol,") + QLatin1String(earmarklot::run::kNumberedKeyid) +
          QStringLiteral(
              ",bas.partid as partid,"
              "v.csrpolicy as csrpolicy,v.invcode as cinvcode,v.invname as cinvname,v.invstd as cinvstd,"
              "v.invaddcode as cinvaddcode,") +
          renamed(QStringLiteral("v"), QStringLiteral("Free"), QStringLiteral("cfree"), 10) + QLatin1Char(',') +
          renamed(QStringLiteral("v"), QStringLiteral("InvDefine"), QStringLiteral("cInvDefine"), 16) +
          QStringLiteral(
              ",v.unitname as cinvm_unit,convert(nvarchar(40),v.allocateid) as isodid,%1 as isotype,"
              "a.ccode as csocode,a.isoseq as isoseq,convert(decimal(38,6),isnull(v.qty,0)) as qty,"
              "convert(decimal(38,6),isnull(v.IssQty,0)-isnull(v.ReplenishQty,0)) as IssQty,")
              .arg(type);
  } else {
    unQty =
        QStringLiteral("convert(decimal(38,6),isnull(v.iquantity,0)-isnull(v.isendqty,0)+isnull(v.icomplementqty,0))");
    sql = QStringLiteral("convert(nvarchar(2),N'') as selcol,") + QLatin1String(earmarklot::run::kNumberedKeyid) +
          QStringLiteral(
              ",bas.partid as partid,"
              "v.csrpolicy as csrpolicy,v.cinvcode as cinvcode,v.cinvname as cinvname,v.cinvstd as cinvstd,"
              "v.cinvaddcode as cinvaddcode,") +
          renamed(QStringLiteral("v"), QStringLiteral("cFree"), QStringLiteral("cfree"), 10) + QLatin1Char(',') +
          renamed(QStringLiteral("v"), QStringLiteral("cInvDefine"), QStringLiteral("cInvDefine"), 16) +
          QStringLiteral(
              ",v.cinvm_unit as cinvm_unit,convert(nvarchar(40),v.momaterialsid) as isodid,%1 as isotype,"
              "h.cCode as csocode,b.iVouchRowNo as isoseq,convert(decimal(38,6),isnull(v.iquantity,0)) as qty,"
              "convert(decimal(38,6),isnull(v.isendqty,0)-isnull(v.icomplementqty,0)) as IssQty,")
              .arg(type);
  }
  // The quantity still open, what is to be reserved of it and what is left
  // to reserve: the line's open quantity less what its PE locks hold, not
  // below zero.
  const QString locked = QStringLiteral("convert(decimal(38,6),isnull(pe.iquantity,0))");
  const QString open = QStringLiteral("convert(decimal(38,6),case when isnull(") + unQty +
                       QStringLiteral(",0)-isnull(") + locked + QStringLiteral(",0) < 0 then 0 else isnull(") + unQty +
                       QStringLiteral(",0)-isnull(") + locked + QStringLiteral(",0) end)");
  sql += unQty + QStringLiteral(" as unQty,") + locked + QStringLiteral(" as yylqty,") + open +
         QStringLiteral(" as xylqty,") + open + QStringLiteral(" as bcylqty,") + open +
         QStringLiteral(
             " as ylcyqty,convert(decimal(38,6),0) as wylqty,convert(decimal(38,6),0) as yfpqty,"
             "convert(datetime,null) as reservdvdate");
  QString from = QStringLiteral(" from ") + ticked + QStringLiteral(" a ");
  const QString key = m_production ? QStringLiteral("v.allocateid") : QStringLiteral("v.momaterialsid");
  const QString code = m_production ? QStringLiteral("v.invcode") : QStringLiteral("v.cinvcode");
  const QString free = m_production ? QStringLiteral("v.free") : QStringLiteral("v.cfree");
  if (m_production)
    from += QStringLiteral(" inner join v_st_moallocate v with (nolock) on a.zid = v.allocateid ");
  else
    from += QStringLiteral(
        " inner join om_momaterialsbody v with (nolock) on a.zid = v.momaterialsid left join OM_MODetails b "
        "with (nolock) on v.modetailsid = b.MODetailsID left join OM_MOMain h with (nolock) on b.MOID "
        "= h.MOID ");
  from += QStringLiteral(" inner join ") + demandItems + QStringLiteral(" i on ") + code +
          QStringLiteral(
              " = i.cinvcode left join (select isodid,sum(iquantity) as iquantity from ST_PELockedSum with "
              "(nolock) where isnull(isotype,0) = %1 group by isodid) pe on pe.isodid = convert(nvarchar(40),")
              .arg(type) +
          key + QStringLiteral(") left join bas_part bas with (nolock) on bas.invcode = ") + code;
  // A free item the item does not configure must be empty in its part.
  for (int k = 1; k <= 10; ++k)
    from += QStringLiteral(" and (case when isnull(i.bconfigfree%1,0)=1 then isnull(").arg(k) + free +
            QString::number(k) + QStringLiteral(",'') else '' end) = isnull(bas.free%1,'')").arg(k);
  if (!items.isEmpty()) from += QStringLiteral(" where ") + code + QStringLiteral(" in ") + items;
  // The lines' order (a.zid is the line's key): the ticked lines' index
  // gives it without a sort.
  from += QStringLiteral(" order by a.zid");
  fillWorkTable(ctx, {inv, sql, from, earmarklot::run::reservInvIndexes(prefix, inv)});
}

void MaterialLineSource::buildStockRows(earmarklot::RunContext& ctx, const QString& whList) {
  db::Connection& c = ctx.conn;
  const std::shared_ptr<hostapi::QsLogin> login = Login();
  const std::shared_ptr<hostapi::Account> account = earmarklot::AccountOf(login);
  const QString result = ReservResultTable(), prefix = m_sGuid();
  const QString W = login->GetWHAuthWithFactory(QString(), QStringLiteral("W"));
  const QString items = earmarklot::itemRightsCondition(*login);
  const QString V = login->SubSystem().toUpper() == QLatin1String("ST")
                        ? login->GetAuthString(QStringLiteral("Vendor"), QString(), QStringLiteral("W"))
                        : login->GetAuthStringEX(QStringLiteral("Vendor"), QString(), QStringLiteral("W"));

  QString order;
  const QString batchOut = account->BatchOut();
  if (batchOut == QString::fromUtf8("批号先进先出"))
    order = QStringLiteral(" order by cbatch,partid,keyorder");
  else if (batchOut == QString::fromUtf8("近效期先出"))
    order = QStringLiteral(" order by dvdate,cbatch,partid,keyorder");
  else
    order = QStringLiteral(" order by keyorder");

  QString demandItems = QStringLiteral("(select distinct cinvcode");
  for (int k = 1; k <= 10; ++k) demandItems += QStringLiteral(",isnull(cfree%1,'') as cfree%1").arg(k);
  demandItems += QStringLiteral(" from ") + ReservInvTable() + QStringLiteral(") b");

  QString where = QStringLiteral(
      " where isnull(a.isotype,0) = 0 and isnull(a.isodid,'') = '' and "
      "isnull(a.csrpolicy,'')=N'PE' and convert(decimal(38,6),a.iquantity)>0");
  if (!whList.isEmpty()) where += QStringLiteral(" and a.cwhcode in ") + whList;
  if (!W.isEmpty()) where += QStringLiteral(" and  a.cwhcode in (") + W + QStringLiteral(") ");
  if (!items.isEmpty()) where += QStringLiteral(" and a.cinvcode in ") + items;
  if (!V.isEmpty())
    where += QStringLiteral(" and  ( isnull(a.cvmivencode,'') ='' or a.viid in (") + V + QStringLiteral(")) ");

  // The empty table, then the qualifying rows in the out-rule's order; rows
  // the rule leaves equal keep the order of their stock key, so that a run
  // numbers them the same way every time.
  earmarklot::run::fillWorkTable(
      ctx,
      {result,
       QStringLiteral("convert(nvarchar(2),N'') as selcol,") + QLatin1String(earmarklot::run::kNumberedKeyid) +
           QLatin1Char(',') + stockColumns(QString()) +
           QStringLiteral(",convert(decimal(38,6),null) as yylqty,convert(decimal(38,6),null) as yylnum,"
                          "convert(decimal(38,6),null) as jyylqty,convert(decimal(38,6),null) as jyylnum,"
                          "convert(decimal(38,6),null) as yfpqty,convert(decimal(38,6),null) as yfpnum,"
                          "convert(decimal(38,6),null) as favaqty,convert(decimal(38,6),null) as favanum"),
       QStringLiteral(" from v_reservStock_batch where 1=2 "), earmarklot::run::reservResultIndexes(prefix, result)});
  c.Execute(
      QStringLiteral("insert into ") + result + QLatin1Char('(') + stockColumns(QString()) +
      QStringLiteral(") select ") + stockColumns(QString()) + QStringLiteral(" from (select distinct ") +
      stockColumns(QStringLiteral("a.")) +
      QStringLiteral(",isnull(a.cwhcode,'') + N'|' + isnull(a.cbatch,'') + N'|' + isnull(a.cvmivencode,'') + N'|' + "
                     "convert(nvarchar(20),a.itemid) as keyorder from v_reservStock_batch a inner join ") +
      demandItems + QStringLiteral(" on a.cinvcode = b.cinvcode") + freeFit(QStringLiteral("b"), QStringLiteral("a")) +
      where + QStringLiteral(") d") + order);

  // Locked on the same stock by every demand kind.
  QString key = QStringLiteral(
      "itemid,isnull(cwhcode,'') as cwhcode,isnull(cbatch,'') as cbatch,isnull(cvmivencode,'') as "
      "cvmivencode");
  c.Execute(
      QStringLiteral("update a set yylqty = isnull(l.fqty,0), yylnum = case when isnull(a.igrouptype,0) = 0 then "
                     "null when a.igrouptype = 2 then isnull(l.fnum,0) when l.fqty is null or "
                     "convert(decimal(38,6),isnull(a.iinvexchrate,0)) = 0 then null else "
                     "convert(decimal(38,6),l.fqty/a.iinvexchrate) end from ") +
      result + QStringLiteral(" a left join (select ") + key +
      QStringLiteral(",sum(iquantity) as fqty,sum(inum) as fnum from ST_PELockedSum with (nolock) group by itemid,"
                     "isnull(cwhcode,''),isnull(cbatch,''),isnull(cvmivencode,'')) l on l.itemid = a.itemid and "
                     "l.cwhcode = isnull(a.cwhcode,'') and l.cbatch = isnull(a.cbatch,'') and l.cvmivencode = "
                     "isnull(a.cvmivencode,'')"));

  // Available stock by the account's rules; inum follows the quantity for
  // a fixed rate. A zero rate leaves the number empty rather than ending the
  // run.
  const std::shared_ptr<xml::DomDocument> document = account->ControlFormula();
  if (!document) throw std::runtime_error("The account has no availability formula.");
  const reservation::ControlFormula formula = reservation::readControlFormula(*document);
  c.Execute(
      QStringLiteral("update a set ") +
      reservation::availabilityAssignments(formula, false, reservation::StockRow{}, QStringLiteral("I")) +
      QStringLiteral(", inum = case when isnull(I.igrouptype,0) = 0 then null when I.igrouptype = 1 then (case when "
                     "convert(decimal(38,6),isnull(a.iinvexchrate1,0)) = 0 then null else "
                     "convert(decimal(38,6),a.iquantity/a.iinvexchrate1) end) else a.inum end from ") +
      result + QStringLiteral(" a inner join inventory I on a.cinvcode = I.cinvcode"));
}

void MaterialLineSource::buildAllocationRows(earmarklot::RunContext& ctx) {
  const QString detail = ReservDetailTable(), prefix = m_sGuid();
  earmarklot::run::fillWorkTable(
      ctx,
      {detail,
       QLatin1String(earmarklot::run::kNumberedKeyid) +
           QStringLiteral(",convert(nvarchar(2),N'') as selcol,partid,cinvcode,"
                          "cinvaddcode,cinvname,cinvstd,cinvm_unit,cassunit,igrouptype,iinvexchrate,convert(int,0) as "
                          "isotype,convert(nvarchar(40),null) as isodid,convert(nvarchar(30),null) as csocode,"
                          "convert(int,null) as isoseq,yfpqty as bcylqty,yfpnum as bcylnum,yfpqty as jyylqty,yfpnum as "
                          "jyylnum,") +
           seq(QStringLiteral("cFree"), 1, 10) +
           QStringLiteral(",convert(int,0) as invkeyid,convert(int,0) as stockkeyid,csrpolicy"),
       QStringLiteral(" from ") + ReservResultTable() + QStringLiteral(" where 1 =2 "),
       earmarklot::run::reservDetailIndexes(prefix, detail)});
  ctx.conn.Execute(
      QStringLiteral("insert into ") + detail +
      QStringLiteral("(invkeyid,stockkeyid,cinvcode,cinvaddcode,cinvname,cinvstd,partid,isotype,isodid,csocode,"
                     "isoseq,bcylqty,jyylqty,cinvm_unit,cassunit,igrouptype,iinvexchrate,") +
      seq(QStringLiteral("cFree"), 1, 10) +
      QStringLiteral(",csrpolicy) select distinct c.keyid,b.keyid,b.cinvcode,b.cinvaddcode,b.cinvname,b.cinvstd,"
                     "b.partid,c.isotype,c.isodid,c.csocode,(case when isnull(c.isoseq,0) = 0 then null else "
                     "c.isoseq end),0,0,b.cinvm_unit,b.cassunit,b.igrouptype,b.iinvexchrate,") +
      seq(QStringLiteral("cfree"), 1, 10, QStringLiteral("c.")) + QStringLiteral(",b.csrpolicy from ") +
      ReservInvTable() + QStringLiteral(" c inner join ") + ReservResultTable() +
      QStringLiteral(" b on c.cinvcode = b.cinvcode") + freeFit(QStringLiteral("c"), QStringLiteral("b")) +
      QStringLiteral(" order by c.keyid,b.keyid"));
}

bool MaterialLineSource::StockResverv(long /*iReservType*/, const QString& /*sBomDate*/, const QString& sWhInfo,
                                      QString& sErrMsg, int /*iBomClass*/, bool /*bisNl*/) {
  earmarklot::frmProgress progress;
  bool started = false;
  try {
    db::Connection c = conn();
    // The clerk's warehouse choice reaches the statements only as quoted
    // codes.
    QString whList;
    try {
      whList = values::rebuildSqlLiteralList(sWhInfo);
    } catch (const std::invalid_argument&) {
      refuse(userText(kWarehouseListMalformed).arg(sWhInfo));
    }
    started = true;
    earmarklot::RunContext ctx = earmarklot::runContext(*this);
    // The run is one transaction. A run called inside its caller's
    // transaction is part of it: the caller's rollback undoes it. Only a
    // committed run of its own leaves tables the next run may trust, as a
    // caller's transaction may still be rolled back.
    db::ScopedTransaction t(c);
    if (!c.InTransaction())
      earmarklot::run::reclaimKeptWorkTables(ctx, {tickedLinesTable(m_sGuid()), demandItemsTable(m_sGuid()),
                                                   ReservInvTable(), ReservResultTable(), ReservDetailTable()});
    const bool ownTransaction = t.beginOrJoin();
    const long long ticked = rowCount(c, OrderBodyTable(), QStringLiteral(" where selcol = N'Y'"));
    if (ticked == 0) refuse(userText(m_production ? kNoTickedMo : kNoTickedOm));
    // Each step is one statement over all its rows: its count goes from
    // none to all of them when the statement ends.
    progress.Show(userText(kDemandPhase));
    progress.countLines(0, ticked);
    // Each list is measured once its step has filled it, before the steps
    // after it read it (earmarklot/run/work_tables.h), as the sales run's.
    buildDemandRows(ctx);
    earmarklot::run::measureFilled(ctx, ReservInvTable());
    progress.countLines(ticked, ticked);
    const long long demand = rowCount(c, ReservInvTable(), QString());
    progress.setLabel1(userText(kStockPhase));
    progress.countLines(0, demand);
    buildStockRows(ctx, whList);
    earmarklot::run::measureFilled(ctx, ReservResultTable());
    progress.countLines(demand, demand);
    progress.setLabel1(userText(kPairPhase));
    progress.countLines(0, demand);
    buildAllocationRows(ctx);
    // For the allocation and the save, which read the pairs after the run.
    earmarklot::run::measureFilled(ctx, ReservDetailTable());
    progress.countLines(demand, demand);
    t.commit();
    if (ownTransaction) earmarklot::run::keepRunWorkTables(ctx);
    progress.Unload();
    return true;
  } catch (const std::exception& e) {
    progress.Unload();
    sErrMsg = QString::fromStdString(e.what());
  }
  if (!started) return false;
  // The run's own transaction is undone (a caller's is the caller's to roll
  // back): a run that failed once it started leaves none of the three
  // tables, so that no list shows what it did not finish.
  db::Connection c = conn();
  for (const QString& table : {ReservInvTable(), ReservResultTable(), ReservDetailTable()}) DropTable(c, table);
  return false;
}

bool MaterialLineSource::updateReservDetailQty(long iKeyId, double fQty, QString& sErrMsg,
                                               db::Recordset& oBackReservInvRd, db::Recordset& oBackReservResultRd,
                                               db::Recordset& oBackReservDetailRd, const QString& sFldName) {
  try {
    if (!sFldName.isEmpty() && sFldName.toLower() != QLatin1String("bcylqty")) refuse(userText(kOnlyQuantity));
    db::Connection c = conn();
    const int places = earmarklot::AccountOf(moduleLogin() ? moduleLogin() : Login())->QuanDecDgt();
    const auto RQ = [places](double x) { return values::roundHalfAway(x, places); };
    const QString K = QString::number(iKeyId);
    const double q = RQ(fQty);
    // The edit's statements keep one text whatever the row and quantity, so
    // each is prepared once however many edits the clerk makes.
    db::Recordset row = db::openText(
        c, QStringLiteral("select * from ") + ReservDetailTable() + QStringLiteral(" with (nolock) where keyid = ?"),
        db::positional({QVariant(static_cast<long long>(iKeyId))}));
    if (row.Eof()) refuse(userText(kNoAllocationRow));
    const long long invKeyId = earmarklot::rowvalues::whole(row, "invkeyid");
    const long long stockKeyId = earmarklot::rowvalues::whole(row, "stockkeyid");
    const QString invKey = QString::number(invKeyId);
    const QString stockKey = QString::number(stockKeyId);
    const double d = RQ(q - RQ(earmarklot::rowvalues::num(row, "bcylqty")));
    row.Close();
    // The edit's three updates are one transaction; inside its caller's
    // transaction they are part of that one.
    db::ScopedTransaction t(c);
    if (d != 0) {
      t.beginOrJoin();
      const QString marker = QStringLiteral("?");
      db::executeText(c,
                      QStringLiteral("update ") + ReservDetailTable() + QStringLiteral(" set bcylqty = ?, bcylnum = ") +
                          editNumber(marker) + QStringLiteral(" where keyid = ?"),
                      db::positional({q, q, QVariant(static_cast<long long>(iKeyId))}));
      db::executeText(c,
                      QStringLiteral("update ") + ReservResultTable() +
                          QStringLiteral(" set yfpqty = isnull(yfpqty,0) + ?, yfpnum = ") +
                          editNumber(QStringLiteral("isnull(yfpqty,0) + ?")) + QStringLiteral(" where keyid = ?"),
                      db::positional({d, d, QVariant(stockKeyId)}));
      db::executeText(c,
                      QStringLiteral("update ") + ReservInvTable() +
                          QStringLiteral(" set yfpqty = isnull(yfpqty,0) + ?, ylcyqty = isnull(ylcyqty,0) - ? where "
                                         "keyid = ?"),
                      db::positional({d, d, QVariant(invKeyId)}));
    }
    if (!getReservInvDate(sErrMsg, oBackReservInvRd, QStringLiteral("keyid=") + invKey) ||
        !getReservResultDate(sErrMsg, oBackReservResultRd, QStringLiteral("keyid=") + stockKey, showZeroResult()) ||
        !getReservDetailDate(sErrMsg, oBackReservDetailRd, QStringLiteral("keyid=") + K, showZeroDetail()))
      refuse(sErrMsg);
    t.commit();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

bool MaterialLineSource::StockRelease(long /*iReleaseType*/, const QString& sWhInfo, QString& sErrMsg) {
  try {
    db::Connection c = conn();
    const std::shared_ptr<hostapi::QsLogin> login = Login();
    const std::shared_ptr<hostapi::Account> account = earmarklot::AccountOf(login);
    QString whList;
    try {
      whList = values::rebuildSqlLiteralList(sWhInfo);
    } catch (const std::invalid_argument&) {
      refuse(userText(kWarehouseListMalformed).arg(sWhInfo));
    }
    const QString result = ReservResultTable(), prefix = m_sGuid();
    DropTable(c, result);
    // The list is made in one transaction; inside its caller's transaction
    // it is part of that one, the drop above with it.
    db::ScopedTransaction t(c);
    t.beginOrJoin();
    {
      db::Recordset lines;
      lines.Open(QStringLiteral("select * from ") + OrderBodyTable() + QStringLiteral(" where selcol =N'Y'  "), c,
                 db::adOpenStatic, db::adLockReadOnly);
      if (lines.Eof()) refuse(userText(kNoTickedLine));
    }
    const QString W = login->GetWHAuthWithFactory(QString(), QStringLiteral("W"));
    const QString items = earmarklot::itemRightsCondition(*login);
    const QString V = login->SubSystem().toUpper() == QLatin1String("ST")
                          ? login->GetAuthString(QStringLiteral("Vendor"), QString(), QStringLiteral("W"))
                          : login->GetAuthStringEX(QStringLiteral("Vendor"), QString(), QStringLiteral("W"));
    const QString columns = QStringLiteral(
        "cwhcode,cwhname,cinvcode,cInvAddCode,cInvName,cInvStd,cinvm_unit,cassunit,igrouptype,cinva_unit,"
        "iinvexchrate,");
    const QString tail = QStringLiteral(
                             "cbatch,dvdate,dmdate,iexpiratdatecalcu,cexpirationdate,dexpirationdate,imassdate,"
                             "cmassunit,") +
                         seq(QStringLiteral("cInvDefine"), 1, 16) + QLatin1Char(',') +
                         seq(QStringLiteral("cFree"), 1, 10) +
                         QStringLiteral(",isotype,isodid,csocode,isoseq,cvmivencode,cvmivenname,") +
                         seq(QStringLiteral("cbatchproperty"), 1, 10) + QStringLiteral(",partid");
    c.Execute(QStringLiteral("select itemid,convert(nvarchar(2),N'') as selcol,identity(int,1,1) as keyid,") + columns +
              QStringLiteral("convert(decimal(38,6),null) as iquantity,convert(decimal(38,6),null) as inum,"
                             "convert(decimal(38,6),0) as yfpqty,convert(decimal(38,6),0) as yfpnum,") +
              tail + QStringLiteral(",convert(nvarchar(2),N'pe') as csrpolicy into ") + result +
              QStringLiteral(" from v_ST_PELockedSum with (nolock)  where 1=2 \r\n create index ix_") + prefix +
              QStringLiteral("ReservResult_keyid on ") + result + QStringLiteral(" (keyid) \r\n create index ix_") +
              prefix + QStringLiteral("ReservResultpartid on ") + result +
              QStringLiteral(" (partid,isotype,isodid) \r\n create index ix_") + prefix +
              QStringLiteral("ReservResult_sotype on ") + result + QStringLiteral(" (isotype,isodid) "));
    QString sql =
        QStringLiteral("insert into ") + result + QStringLiteral(" (itemid,") + columns +
        QStringLiteral("iquantity,inum,") + tail + QStringLiteral(",csrpolicy) select a.itemid,") + columns +
        QStringLiteral("a.iquantity,a.inum,") + tail +
        QStringLiteral(
            ",N'pe' from v_ST_PELockedSum a with (nolock) "
            "where a.isodid in (select "
            "convert(nvarchar(40),zid) from ") +
        OrderBodyTable() +
        QStringLiteral(
            " with (nolock) where isnull(selcol,'') = N'Y') and (convert(decimal(38,%1),isnull(a.iquantity,0)) > 0 "
            "or (a.igrouptype = 2 and convert(decimal(38,%2),isnull(a.inum,0)) > 0)) and "
            "isnull(a.isotype,0) = %3")
            .arg(account->QuanDecDgt())
            .arg(account->NumDecDgt())
            .arg(profile().lineDemandType);
    if (!whList.isEmpty()) sql += QStringLiteral(" and cwhcode in ") + whList;
    if (!W.isEmpty()) sql += QStringLiteral(" and  cwhcode in (") + W + QStringLiteral(") ");
    if (!items.isEmpty()) sql += QStringLiteral(" and cinvcode in ") + items;
    if (!V.isEmpty())
      sql += QStringLiteral(" and  ( isnull(a.cvmivencode,'') ='' or a.viid in (") + V + QStringLiteral(")) ");
    c.Execute(sql + QStringLiteral(" order by a.isodid,a.itemid,a.cwhcode,a.cbatch"));
    t.commit();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace earmarkorder
