// The stock pool: one table of what the run's demands keep, what is already
// reserved to them and the stock that may be reserved now. The order in which
// candidates are inserted is the order in which they are handed out (keyid is
// an identity): LP before PE; within LP untracked stock without batches, then
// batch stock by the account's batch rule, then tracked stock by its rule.
// Where the account gives no rule, rows come by their stock key, so that both
// engines hand out the same stock.

#include "earmarklot/mod_public.h"
#include "earmarklot/run/run_steps.h"
#include "earmarklot/run/work_tables.h"

#include "common/reservation/availability.h"
#include "common/reservation/free_item_match.h"
#include "common/reservation/stock_view_columns.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/values/quoting.h"
#include "platform/values/text.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <stdexcept>

namespace earmarklot {

namespace {

Q_LOGGING_CATEGORY(lcPool, "wareside.earmarklot.pool")

constexpr char kPoolFailed[] = "Vela.ST.V870.00470";
constexpr char kWarehouseListMalformed[] = "Wareside.Earmarklot.WarehouseListMalformed";

// The stock key of a row of the views: part (item and free items), warehouse,
// batch, vendor, demand.
constexpr char kStockKeyOrder[] = " order by partid,cwhcode,cbatch,cvmivencode,isotype,isodid ";

QString seq(const char* stem, int from, int to, const QString& alias = QString()) {
  return values::numberedList(alias + QLatin1String(stem), from, to);
}

// The view's columns a candidate takes as they are, without its demand
// columns (isotype, isodid, csocode), which each step reads its own way.
QString viewColumns(const QString& alias = QString()) {
  QStringList tail = {QStringLiteral("cVouchType"),  QStringLiteral("cVouchName"),   QStringLiteral("ddate"),
                      QStringLiteral("cvouchcode"),  QStringLiteral("cinvouchcode"), QStringLiteral("cVenCode"),
                      QStringLiteral("cVenAbbName"), QStringLiteral("cvenname"),     QStringLiteral("cvmivencode"),
                      QStringLiteral("cVmiVenName")};
  QStringList out{reservation::stockViewColumns(alias)};
  for (const QString& n : tail) out << alias + n;
  out << seq("cbatchproperty", 1, 10, alias) << alias + QStringLiteral("isoseq") << alias + QStringLiteral("partid");
  return out.join(QLatin1Char(','));
}

run::WorkTableFill stockTableFill(const RunContext& ctx) {
  run::WorkTableFill f;
  f.table = ctx.Stock;
  f.columns =
      QLatin1String(run::kNumberedKeyid) +
      QStringLiteral(
          ",convert(int,null) as ItemId,cwhcode,cwhname,cinvcode,cInvAddCode,cInvName,"
          "cInvStd,cinvm_unit,cassunit,convert(tinyint,null) as igrouptype,cinva_unit,iinvexchrate,iinvexchrate1,"
          "convert(decimal(38,6),null) as fcurqty,convert(decimal(38,6),null) as fcurnum,"
          "convert(decimal(38,6),null) as iquantity,convert(decimal(38,6),null) as inum,"
          "convert(decimal(38,6),0) as yfpqty,convert(decimal(38,6),0) as yfpnum,"
          "convert(decimal(38,6),null) as yylqty,convert(decimal(38,6),null) as yylnum,"
          "iquantity as fAvaQty,inum as favanum,fOutQuantity,fOutnum,fInQuantity,fInnum,fTransInQuantity,fTransInnum,"
          "fTransOutQuantity,fTransOutnum,fStopQuantity,fStopnum,cbatch,dvdate,dmdate,iexpiratdatecalcu,"
          "cexpirationdate,dexpirationdate,imassdate,cmassunit,");
  f.columns += seq("cInvDefine", 1, 16) + QLatin1Char(',') + seq("cFree", 1, 10) +
               QStringLiteral(
                   ",cVouchType,cVouchName,ddate,cvouchcode,cinvouchcode,cVenCode,cVenAbbName,cvenname,"
                   "cvmivencode,cVmiVenName,") +
               seq("cbatchproperty", 1, 10) +
               QStringLiteral(",isodid,isotype,csocode,isoseq,partid,convert(int,0) as bz,csrpolicy");
  f.source = QStringLiteral(" from v_reservStock_batch with (nolock) where 1=2 ");
  f.indexes << run::workTableIndex(ctx.prefix, "Stock_keyid", ctx.Stock, "keyid")
            << run::workTableIndex(ctx.prefix, "Stock_partid", ctx.Stock, "partid")
            // The lists match a demand's holding by part, demand and kind:
            // without it each demand row reads every pool row of its part.
            << run::workTableIndex(ctx.prefix, "Stock_demand", ctx.Stock, "partid,isotype,isodid,bz");
  return f;
}

// The column list of the rows of what demands keep or hold.
QString holdingColumns() {
  return QStringLiteral(
      "(cwhcode,cbatch,cvmivencode,csocode,yfpqty,yfpnum,bz,csrpolicy,partid,isotype,isodid,iquantity");
}

QString holdingValues(int bz, const char* policy) {
  return QStringLiteral("N'',N'',N'',N'',0,0,%1,N'%2',").arg(bz).arg(QLatin1String(policy));
}

}  // namespace

double RQ(const RunContext& ctx, double x) { return values::roundHalfAway(x, ctx.Q); }

bool BuildStockPool(RunContext& ctx, const QString& sWhInfo, QString& sErrMsg, bool bisNl) {
  try {
    if (!ctx.login) throw std::runtime_error("The data source has no login.");
    const QString positive = QStringLiteral(" convert(decimal(38,%1),isnull(iquantity,0)) > 0 ").arg(ctx.Q);
    // The spread holds a part once for each demand row that asks for it. A
    // server that knows nothing of the freshly filled spread may look its
    // parts up again for each stock row, each time through every spread row
    // of the part; asked for the distinct parts, it reads the spread once.
    const QString inSpread =
        QStringLiteral(" partid in (select distinct partid from ") + ctx.BomSpread + QStringLiteral(" ) ");

    // 1. Rights.
    QString whRights;
    const QString W = ctx.login->GetWHAuthWithFactory(QString(), QStringLiteral("W"));
    if (!W.isEmpty()) whRights = QStringLiteral(" and ( cwhcode in (") + W + QStringLiteral(") ) ");
    QString V;
    if (ctx.login->SubSystem().toUpper() == QLatin1String("ST"))
      V = ctx.login->GetAuthString(QStringLiteral("Vendor"), QString(), QStringLiteral("W"));
    QString venRights, venRightsA;
    if (!V.isEmpty()) {
      venRights = QStringLiteral(" and  ( isnull(cvmivencode,'') ='' or viid in (") + V + QStringLiteral(")) ");
      venRightsA = QStringLiteral(" and  ( isnull(a.cvmivencode,'') ='' or a.viid in (") + V + QStringLiteral(")) ");
    }
    // The clerk's warehouse choice reaches the statements only as quoted
    // codes.
    QString whList;
    try {
      const QString codes = values::rebuildSqlLiteralList(sWhInfo);
      if (!codes.isEmpty()) whList = QStringLiteral(" and cwhcode in ") + codes;
    } catch (const std::invalid_argument&) {
      sErrMsg = UserText(ctx.login, kWarehouseListMalformed).arg(sWhInfo);
      return false;
    }

    // Each statement below is counted as it ends: the table, what demands
    // keep and hold, three lot and two pegged candidate reads, the update.
    StatementCount counted(ctx.progress, 9 + (ctx.forMO ? 0 : 2 + (ctx.profile->demandKeepTotals ? 1 : 0)));
    // 2. The table and its indexes.
    run::fillWorkTable(ctx, stockTableFill(ctx));
    counted.next();

    // 3. What the run's demands keep and hold. What an order line keeps is
    // known only of ticked lines; the stock reserved to a demand is held
    // for it also when a caller hands production-order lines over: their
    // demands are sales-order lines and demand classes too, and stock held
    // under them is neither free for the run nor to be reserved again.
    const SourceProfile& kind = *ctx.profile;
    const QString line = QString::number(kind.lineDemandType);
    // Lot-reserved totals count as held at the kind's places.
    const QString reservedPositive =
        kind.reservedTotalPlaces < 0
            ? positive
            : QStringLiteral(" convert(decimal(38,%1),isnull(iquantity,0)) > 0 ").arg(kind.reservedTotalPlaces);
    if (!ctx.forMO) {
      const QString freeCols = QLatin1Char(',') + seq("cfree", 1, 10) + QStringLiteral(",cinvcode) ");
      // What each ticked line keeps is read from the order lines' view in
      // two statements: the ticked lines' rows of the view, as they are,
      // into a table of the connection, and from there those of LP items
      // and of the kind's line demands. Asked in one statement, a server
      // weighs the policy and demand-type tests inside the view (on the
      // item master and the line table) as passing almost no row, and then
      // walks every line of the account, and the parts for each line, once
      // per item; over the copied lines alone it reaches each line's item
      // and part by their keys, a time in proportion to the lines ticked.
      const QString kept = QStringLiteral("#") + ctx.prefix + QStringLiteral("Kept");
      DropTable(ctx.conn, kept);
      ctx.conn.Execute(
          QStringLiteral("select b.keyid,a.partid,a.idemandtype,a.cdemandid,a.iPreKeepQuantity,a.csrpolicy,") +
          seq("cfree", 1, 10, QStringLiteral("a.")) + QStringLiteral(",a.cinvcode into ") + kept +
          QStringLiteral(" from ") + kind.lineView + QStringLiteral(" a with (nolock) inner join ") + ctx.OrderBody +
          QStringLiteral(" b on a.isosid = b.isosid where isnull(b.selcol,'') =N'Y' "));
      ctx.conn.Execute(QStringLiteral("insert into ") + ctx.Stock + holdingColumns() + freeCols +
                       QStringLiteral(" select ") + holdingValues(0, "lp") +
                       QStringLiteral("partid,idemandtype,cdemandid,isnull(iPreKeepQuantity,0),") +
                       seq("cfree", 1, 10) + QStringLiteral(",cinvcode from ") + kept +
                       QStringLiteral(" where isnull(csrpolicy,'')=N'lp' and  isnull(idemandtype,0) = ") + line +
                       QStringLiteral(" order by keyid "));
      DropTable(ctx.conn, kept);
      counted.next();
      if (kind.demandKeepTotals) {
        ctx.conn.Execute(QStringLiteral("insert into ") + ctx.Stock + holdingColumns() + freeCols +
                         QStringLiteral(" select ") + holdingValues(0, "lp") +
                         QStringLiteral("partid,idemandtype,cdemandid,isnull(iquantity,0),") + seq("cfree", 1, 10) +
                         QStringLiteral(",cinvcode from v_ST_reserv_DemandKeepInfo with (nolock) where "
                                        "isnull(idemandtype,0) in (4, ") +
                         QString::number(kind.orderDemandType) + QStringLiteral(") and ") + inSpread +
                         QStringLiteral(" order by partid,idemandtype,cdemandid "));
        counted.next();
      }
      ctx.conn.Execute(QStringLiteral("insert into ") + ctx.Stock + holdingColumns() + QStringLiteral(") select ") +
                       holdingValues(0, "pe") +
                       QStringLiteral("partid,isotype,isodid,sum(isnull(iquantity,0)) from v_ST_PELockedSum with "
                                      "(nolock) where isnull(isotype,0) = ") +
                       line + QStringLiteral(" and ") + inSpread +
                       QStringLiteral(" group by partid,isotype,isodid order by partid,isotype,isodid "));
      counted.next();
    }
    ctx.conn.Execute(QStringLiteral("insert into ") + ctx.Stock + holdingColumns() + QStringLiteral(") select ") +
                     holdingValues(1, "lp") +
                     QStringLiteral("partid,isotype,isodid,sum(isnull(iquantity,0)) from v_reservStock_batch with "
                                    "(nolock) where ") +
                     reservedPositive + QStringLiteral(" and isnull(isotype,0) in (") + line + QStringLiteral(",4,") +
                     QString::number(kind.orderDemandType) + QStringLiteral(" ) and ") + inSpread +
                     QStringLiteral(" and isnull(csrpolicy,'')=N'lp'  group by partid,isotype,isodid "
                                    "order by partid,isotype,isodid "));
    counted.next();
    ctx.conn.Execute(QStringLiteral("insert into ") + ctx.Stock + holdingColumns() + QStringLiteral(") select ") +
                     holdingValues(1, "PE") +
                     QStringLiteral("partid,isotype,isodid,sum(isnull(iquantity,0)) from v_ST_PELockedSum with "
                                    "(nolock) where ") +
                     positive + QStringLiteral(" and isnull(isotype,0) =") + line + QStringLiteral(" and ") + inSpread +
                     QStringLiteral(" group by partid,isotype,isodid order by partid,isotype,isodid "));
    counted.next();

    // 4-6. LP candidates.
    // Free stock is stock of no demand. Said as a test of the column itself,
    // not of isnull(isotype,0): a server then knows from the stock table's
    // statistics that most stock rows pass, instead of guessing that almost
    // none does and rebuilding the tracked view's running totals for each
    // stock row.
    auto reservable = [&](const char* view) {
      if (!bisNl) return QStringLiteral(" and (isotype = 0 or isotype is null) ");
      return QStringLiteral(" and not exists ( select isotype from ") + ctx.BomSpread +
             QStringLiteral(
                 "  where isnull(%1.isotype,0) =isnull(isotype,0) and isnull(%1.isodid,'') = "
                 "isnull(isodid,'') )")
                 .arg(QLatin1String(view));
    };
    const std::shared_ptr<hostapi::Account> acc = ctx.login->GetAccount();
    if (!acc) throw std::runtime_error("The login has no account object.");
    const QString batchOut = acc->BatchOut();
    QString batchOrder = QLatin1String(kStockKeyOrder);
    if (batchOut == QString::fromUtf8("批号先进先出"))
      batchOrder = QStringLiteral(" order by  cbatch,partid,cwhcode,cvmivencode,isotype,isodid");
    else if (batchOut == QString::fromUtf8("近效期先出"))
      batchOrder = QStringLiteral("order by  dvdate,cbatch,partid,cwhcode,cvmivencode,isotype,isodid ");
    const QString trace = acc->InOutTrace();
    QString traceOrder = QStringLiteral(" order by autoid,partid,cwhcode,cbatch,cvmivencode ");
    if (trace == QString::fromUtf8("先进先出"))
      traceOrder = QStringLiteral("order by  ddate,autoid,iquantity desc  ");
    else if (trace == QString::fromUtf8("后进先出"))
      traceOrder = QStringLiteral("order by ddate Desc ,autoid Desc,iquantity desc ");

    const QString lpInsert =
        QStringLiteral("insert into ") + ctx.Stock + QLatin1Char('(') + viewColumns() +
        QStringLiteral(",isotype,isodid,csocode,bz,yfpqty,yfpnum,csrpolicy) select ") + viewColumns() +
        QStringLiteral(",isnull(isotype,0),isnull(isodid,N''),isnull(csocode,N''),2,0,0,N'lp' from ");
    const QString rights = whList + whRights + venRights;
    ctx.conn.Execute(lpInsert +
                     QStringLiteral("v_reservStock_batch with (nolock) where isnull(csrpolicy,'') =N'lp' and ") +
                     positive + QStringLiteral(" and isnull(btrack,0) =0 and isnull(binvbatch,0)=0 and ") + inSpread +
                     reservable("v_reservStock_batch") + rights + QLatin1String(kStockKeyOrder));
    counted.next();
    ctx.conn.Execute(lpInsert +
                     QStringLiteral("v_reservStock_batch with (nolock) where isnull(csrpolicy,'') =N'lp' and ") +
                     positive + QStringLiteral(" and isnull(btrack,0) =0 and isnull(binvbatch,0)= 1 and ") + inSpread +
                     reservable("v_reservStock_batch") + rights + batchOrder);
    counted.next();
    ctx.conn.Execute(lpInsert + QStringLiteral("v_reserv_track_rdrecords with (nolock) where ") + positive +
                     QStringLiteral(" and partid in (select distinct partid from ") + ctx.BomSpread +
                     QStringLiteral("  where isnull(csrpolicy,'')=N'lp') ") + reservable("v_reserv_track_rdrecords") +
                     rights + traceOrder);
    counted.next();

    // 7-8. PE candidates, matched by item and free items: a free item the
    // demand leaves empty matches any.
    const QString freeMatch = reservation::freeItemFit(QStringLiteral("b.cfree"), QStringLiteral("a.cfree"));
    QString spreadItems = QStringLiteral("(select distinct cinvcode");
    for (int k = 1; k <= 10; ++k) spreadItems += QStringLiteral(",isnull(cfree%1,N'') as cfree%1").arg(k);
    spreadItems += QStringLiteral(" from ") + ctx.BomSpread + QStringLiteral(") b");
    const QString peInsert = QStringLiteral("insert into ") + ctx.Stock + QStringLiteral("(itemid,") + viewColumns() +
                             QStringLiteral(
                                 ",yylqty,yylnum,isotype,isodid,csocode,bz,yfpqty,yfpnum,csrpolicy) "
                                 "select distinct a.itemid,") +
                             viewColumns(QStringLiteral("a.")) +
                             QStringLiteral(
                                 ",a.ipeqty,a.ipenum,0,N'',isnull(a.csocode,N''),2,0,0,N'pe' from "
                                 "v_reservStock_batch a with (nolock) inner join ") +
                             spreadItems + QStringLiteral(" on a.cinvcode = b.cinvcode") + freeMatch +
                             QStringLiteral(
                                 " where isnull(a.csrpolicy,'') =N'pe' and convert(decimal(38,%1),"
                                 "isnull(a.iquantity,0)) > 0 and isnull(a.isotype,0) = 0 ")
                                 .arg(ctx.Q);
    QString peRights = whList + whRights + venRightsA;
    peRights.replace(QStringLiteral(" cwhcode in"), QStringLiteral(" a.cwhcode in"));
    // PE candidates are free stock: their key ends at the vendor. A distinct
    // selection orders only by what it selects.
    QString peBatchOrder = batchOrder;
    peBatchOrder.replace(QStringLiteral(",isotype,isodid"), QString());
    for (const char* c : {"cbatch", "dvdate", "partid", "cwhcode", "cvmivencode"})
      peBatchOrder.replace(QRegularExpression(QStringLiteral("\\b") + QLatin1String(c) + QStringLiteral("\\b")),
                           QStringLiteral("a.") + QLatin1String(c));
    QString peKeyOrder = QStringLiteral(" order by a.partid,a.cwhcode,a.cbatch,a.cvmivencode ");
    ctx.conn.Execute(peInsert + QStringLiteral(" and isnull(a.binvbatch,0)=0 ") + peRights + peKeyOrder);
    counted.next();
    ctx.conn.Execute(peInsert + QStringLiteral(" and isnull(a.binvbatch,0)= 1 ") + peRights + peBatchOrder);
    counted.next();

    // 9. Available stock of the PE candidates, by the item master's batch
    // control and unit group.
    const std::shared_ptr<xml::DomDocument> document = acc->ControlFormula();
    if (!document) throw std::runtime_error("The account has no availability formula.");
    const reservation::ControlFormula formula = reservation::readControlFormula(*document);
    reservation::StockRow row;
    ctx.conn.Execute(QStringLiteral("update a set favaqty = ") + reservation::availableQuantityByItem(formula, row) +
                     QStringLiteral(", favanum = ") + reservation::availableNumberByItem(formula, row) +
                     QStringLiteral(" from ") + ctx.Stock +
                     QStringLiteral(" a inner join inventory i on a.cinvcode = i.cinvcode where a.bz = 2 and "
                                    "a.csrpolicy =N'pe' "));
    counted.next();
    return true;
  } catch (const std::exception& e) {
    qCWarning(lcPool) << "building the stock pool failed:" << e.what();
    sErrMsg = UserText(ctx.login, kPoolFailed);
    return false;
  }
}

}  // namespace earmarklot
