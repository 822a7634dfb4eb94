// The demand, stock and allocation lists that the workbench shows: demand
// rows grouped from the spread, the candidate stock that may serve them, and
// one allocation row per pair of a demand row and a stock row.

#include "earmarklot/run/run_steps.h"
#include "earmarklot/run/work_tables.h"

#include "common/reservation/availability.h"
#include "common/reservation/stock_view_columns.h"
#include "hostapi/login.h"
#include "platform/values/text.h"
#include "platform/xml/dom.h"

#include <stdexcept>

namespace earmarklot {

namespace {

QString seq(const char* stem, int from, int to, const QString& alias = QString()) {
  return values::numberedList(alias + QLatin1String(stem), from, to);
}

// max(isnull(cfreeN,'')) or isnull(cfreeN,'') for each free item.
QString freeItems(bool aggregate, const QString& alias = QString()) {
  QStringList out;
  for (int i = 1; i <= 10; ++i) {
    const QString e = QStringLiteral("isnull(%1cfree%2,N'')").arg(alias).arg(i);
    out << (aggregate ? QStringLiteral("max(%1) as cfree%2").arg(e).arg(i) : e + QStringLiteral(" as cfree%1").arg(i));
  }
  return out.join(QLatin1Char(','));
}

QString freeGroup() {
  QStringList out;
  for (int i = 1; i <= 10; ++i) out << QStringLiteral("isnull(cfree%1,N'')").arg(i);
  return out.join(QLatin1Char(','));
}

// An empty free item of `demand` matches any value of `stock`'s.
QString freeWildcard(const QString& demand, const QString& stock) {
  QString s;
  for (int k = 1; k <= 10; ++k)
    s += QStringLiteral(
             " and case when %1.cfree%3<>'' then %1.cfree%3 else isnull(%2.cfree%3,'') end  = "
             "isnull(%2.cfree%3,'')")
             .arg(demand, stock)
             .arg(k);
  return s;
}

// The stock list's columns, in their order, as taken from the pool.
QString resultColumns(const QString& a, bool intoTable) {
  QString s = (intoTable ? QStringLiteral("convert(nvarchar(2),N'') as selcol,") : QStringLiteral("N'',")) + a +
              QStringLiteral("itemid,") +
              (intoTable ? QStringLiteral("convert(int,%1keyid) as keyid,").arg(a) : a + QStringLiteral("keyid,"));
  s += reservation::stockPlaceColumns(a) + QLatin1Char(',');
  s += a + QStringLiteral("yfpqty") + (intoTable ? QStringLiteral(" as jyylqty,") : QStringLiteral(",")) + a +
       QStringLiteral("yfpnum") + (intoTable ? QStringLiteral(" as jyylnum,") : QStringLiteral(","));
  for (const char* n : {"yfpqty", "yfpnum", "yylqty", "yylnum", "favaqty", "favanum"})
    s += a + QLatin1String(n) + QLatin1Char(',');
  s += reservation::stockBatchColumns(a) + QLatin1Char(',');
  const char* tail[] = {"cVouchType", "cVouchName",  "ddate",    "cvouchcode",  "cinvouchcode",
                        "cVenCode",   "cVenAbbName", "cvenname", "cvmivencode", "cVmiVenName"};
  for (const char* n : tail) s += a + QLatin1String(n) + QLatin1Char(',');
  s += seq("cbatchproperty", 1, 10, a) + QLatin1Char(',');
  for (const char* n : {"isotype", "isodid", "csocode", "isoseq", "partid"})
    s += a + QLatin1String(n) + QLatin1Char(',');
  s += a + QStringLiteral("csrpolicy");
  return s;
}

QString resultColumnNames() {
  QString s = resultColumns(QString(), false);
  s.replace(QStringLiteral("N'',"), QStringLiteral("selcol,"));
  // The pool's yfpqty and yfpnum fill jyylqty and jyylnum first.
  s.replace(QStringLiteral("inum,yfpqty,yfpnum,yfpqty,yfpnum,"), QStringLiteral("inum,jyylqty,jyylnum,yfpqty,yfpnum,"));
  return s;
}

// The number of a quantity: null without an auxiliary unit or rate.
QString numberOf(const QString& quantity) {
  return QStringLiteral(
             "(case when isnull(igrouptype,0) = 0 then null else (case when convert(decimal(38,6),"
             "iinvexchrate ) = 0 then null else convert(decimal(38,6),%1 /iinvexchrate) end)  end)")
      .arg(quantity);
}

}  // namespace

QString itemRightsCondition(const hostapi::QsLogin& login) {
  const QString answer = login.SubSystem() == QLatin1String("ST")
                             ? login.GetAuthString(QStringLiteral("inventory"), QString(), QStringLiteral("W"))
                             : login.GetAuthStringEX(QStringLiteral("inventory"), QString(), QStringLiteral("W"));
  if (answer.isEmpty()) return QString();
  return QStringLiteral("(select cinvcode from inventory with (nolock)  where iid in (") + answer +
         QStringLiteral(") )");
}

void BuildReservInv(RunContext& ctx, long iReservType, int iBomClass) {
  if (!ctx.login) throw std::runtime_error("The data source has no login.");
  StatementCount counted(ctx.progress, 3);  // the insert, the two updates
  const QString items = itemRightsCondition(*ctx.login);
  const QString rights = items.isEmpty() ? QString() : QStringLiteral(" and cinvcode in ") + items;
  const bool perLevel = iReservType != 1 && iReservType != 2;
  QString where;
  if (iReservType == 1)
    where = QStringLiteral(" where (isnull(ibomclass,0) =") + QString::number(iBomClass) +
            QStringLiteral(" or isnull(csrpolicy,'')=N'pe') ");
  else if (iReservType == 2)
    where = QStringLiteral(" where (isnull(bend,0) =1 or isnull(csrpolicy,'') =N'pe') ");
  else
    where = QStringLiteral(" where 1=1 ");
  const QString level =
      perLevel ? QStringLiteral("convert(int,isnull(ibomclass,0))") : QStringLiteral("convert(int,0)");
  const QString taken = QStringLiteral("convert(decimal(38,6),sum(isnull(bcqty,0)))");
  const QString nul = QStringLiteral("convert(decimal(38,6),null)");
  const QString sums = QStringLiteral(
      "convert(decimal(38,6),sum(isnull(mxqqty,0))) as mxqqty,convert(decimal(38,6),sum(isnull(xqqty,0))) as xqqty,"
      "convert(decimal(38,6),sum(isnull(yylqty,0))) as yylqty,convert(decimal(38,6),sum(isnull(ifhqty,0))) as ifhqty,");
  const QString derived = perLevel ? nul + QStringLiteral(" as xylqty,") + taken + QStringLiteral(" as bcylqty,") +
                                         nul + QStringLiteral(" as wylqty,") + taken + QStringLiteral(" as yfpqty,") +
                                         QStringLiteral("convert(decimal(38,6),0) as ylcyqty,") + nul +
                                         QStringLiteral(" as xcqty,")
                                   : nul + QStringLiteral(" as xylqty,") + nul + QStringLiteral(" as bcylqty,") + nul +
                                         QStringLiteral(" as wylqty,") + nul + QStringLiteral(" as yfpqty,") + nul +
                                         QStringLiteral(" as ylcyqty,") + nul + QStringLiteral(" as xcqty,");
  const QString groupLevel = perLevel ? QStringLiteral("ibomclass,") : QString();
  const QString orderLevel = perLevel ? QStringLiteral("ibomclass,") : QString();
  // Rows without a production-order line: one per (level,) demand and part.
  // The rows are numbered in the order the later steps serve them, which
  // decides who of a part's demands is given its stock first: the whole
  // group key orders them, so that no plan of the server's (more data,
  // fresh statistics) can hand a part's stock to another demand.
  run::WorkTableFill inv;
  inv.table = ctx.ReservInv;
  inv.columns = QStringLiteral("convert(nvarchar(2),N'') as selcol,") + QLatin1String(run::kNumberedKeyid) +
                QLatin1Char(',') + level +
                QStringLiteral(
                    " as ibomclass,max(cinvcode) as cinvcode,partid,isodid,isotype,max(csocode) as "
                    "csocode,max(isoseq) as isoseq,") +
                sums + derived + QStringLiteral("max(csrpolicy) as csrpolicy,convert(datetime,null) as reservdvdate,") +
                freeItems(true) + QStringLiteral(",max(modid) as modid");
  inv.source = QStringLiteral(" from ") + ctx.BomSpread + where + QStringLiteral(" and isnull(modid,0) = 0 ") + rights +
               QStringLiteral(" group by ") + groupLevel + QStringLiteral("partid,isotype,isodid order by ") +
               orderLevel + QStringLiteral("partid,isotype,isodid ");
  inv.indexes = run::reservInvIndexes(ctx.prefix, ctx.ReservInv);
  run::fillWorkTable(ctx, inv);
  // Rows with a production-order line: also one per free-item combination.
  QString derivedInsert = perLevel ? taken + QLatin1Char(',') + taken : QString();
  ctx.conn.Execute(QStringLiteral("insert into ") + ctx.ReservInv +
                   QStringLiteral("(selcol,ibomclass,cinvcode,partid,isodid,isotype,csocode,isoseq,mxqqty,xqqty,yylqty,"
                                  "ifhqty,") +
                   (perLevel ? QStringLiteral("bcylqty,yfpqty,") : QString()) + QStringLiteral("csrpolicy,") +
                   seq("cfree", 1, 10) + QStringLiteral(",modid) select N'',") + level +
                   QStringLiteral(",max(cinvcode),partid,isodid,isotype,max(csocode),max(isoseq),sum(isnull(mxqqty,0)),"
                                  "sum(isnull(xqqty,0)),sum(isnull(yylqty,0)),sum(isnull(ifhqty,0)),") +
                   (perLevel ? derivedInsert + QLatin1Char(',') : QString()) + QStringLiteral("max(csrpolicy),") +
                   freeGroup() + QStringLiteral(",max(modid) from ") + ctx.BomSpread + where +
                   QStringLiteral(" and isnull(modid,0) <> 0 ") + rights + QStringLiteral(" group by ") + groupLevel +
                   QStringLiteral("partid,isotype,isodid,") + freeGroup() + QStringLiteral(" order by ") + orderLevel +
                   QStringLiteral("partid,isotype,isodid,") + freeGroup());
  counted.next();
  // Derived quantities; of the open ones a value negative after rounding is
  // cleared and a Null is 0. One pass over the rows: each row is written
  // once, with nothing held for it yet.
  const auto cleared = [&](const QString& value) {
    return QStringLiteral("case when convert(decimal(38,%2),isnull(%1,0))<0 then 0  else isnull(%1,0) end")
        .arg(value)
        .arg(ctx.Q);
  };
  const QString open = QStringLiteral("(a.xqqty - a.yylqty-isnull(a.ifhqty,0))");
  const QString set = perLevel ? QStringLiteral(" set xylqty =") + cleared(open) + QStringLiteral(" ,wylqty = ") +
                                     cleared(QStringLiteral("(a.xqqty - a.yylqty-a.bcylqty-isnull(a.ifhqty,0))")) +
                                     QStringLiteral(",xcqty = 0, bcylqty = ") + cleared(QStringLiteral("a.bcylqty")) +
                                     QStringLiteral(", ylcyqty = ") + cleared(QStringLiteral("a.ylcyqty"))
                               : QStringLiteral(" set xylqty =") + cleared(open) + QStringLiteral(" ,bcylqty = ") +
                                     cleared(open) + QStringLiteral(",wylqty = 0,yfpqty = 0,ylcyqty=") + cleared(open) +
                                     QStringLiteral(",xcqty = 0 ");
  ctx.conn.Execute(QStringLiteral("update a ") + set + QStringLiteral(" from ") + ctx.ReservInv +
                   QStringLiteral(" a "));
  counted.next();
  // What the pool already holds for the demand (its rows marked 1), to the
  // rows that have some: an inner join, which a server pairs on part, kind
  // and demand id at once. As a left join of every demand row, PostgreSQL
  // merged the rows on part and kind alone and compared the demand ids pair
  // by pair: after a save of every line the pool holds a row for each
  // line's demand, and a reopened workbench's run spent most of its time
  // here.
  ctx.conn.Execute(QStringLiteral("update a set xcqty = isnull(b.iquantity,0) from ") + ctx.ReservInv +
                   QStringLiteral(" a inner join ") + ctx.Stock +
                   QStringLiteral(" b on a.partid  = b.partid and a.isotype = b.isotype and a.isodid = b.isodid and "
                                  "b.bz =1 "));
  counted.next();
}

void BuildReservResult(RunContext& ctx) {
  if (!ctx.login) throw std::runtime_error("The data source has no login.");
  StatementCount counted(ctx.progress, 6);  // five statements, then the availability updates
  const QString items = itemRightsCondition(*ctx.login);
  const QString rights = items.isEmpty() ? QString() : QStringLiteral(" and cinvcode in ") + items;
  const QString rightsA = items.isEmpty() ? QString() : QStringLiteral(" and a.cinvcode in ") + items;
  run::WorkTableFill result;
  result.table = ctx.ReservResult;
  result.columns = resultColumns(QString(), true);
  result.source = QStringLiteral(" from ") + ctx.Stock +
                  QStringLiteral(" where isnull(bz,0) = 2 and partid in (select partid from ") + ctx.ReservInv +
                  QStringLiteral(") and isnull(csrpolicy,'') =N'lp'") + rights +
                  QStringLiteral(" order by partid,keyid");
  result.indexes = run::reservResultIndexes(ctx.prefix, ctx.ReservResult);
  run::fillWorkTable(ctx, result);
  QString demandItems = QStringLiteral("(select distinct cinvcode,") + freeItems(false) + QStringLiteral(" from ") +
                        ctx.ReservInv + QStringLiteral(") b");
  ctx.conn.Execute(QStringLiteral("insert into ") + ctx.ReservResult + QLatin1Char('(') + resultColumnNames() +
                   QStringLiteral(") select distinct ") + resultColumns(QStringLiteral("a."), false) +
                   QStringLiteral(" from ") + ctx.Stock + QStringLiteral(" a inner join ") + demandItems +
                   QStringLiteral(" on a.cinvcode = b.cinvcode") +
                   freeWildcard(QStringLiteral("b"), QStringLiteral("a")) +
                   QStringLiteral(" where isnull(a.bz,0) = 2  and isnull(a.csrpolicy,'') =N'pe'") + rightsA +
                   QStringLiteral(" order by a.partid,a.keyid"));
  counted.next();
  ctx.conn.Execute(QStringLiteral("update ") + ctx.ReservResult + QStringLiteral(" set jyylnum = ") +
                   numberOf(QStringLiteral("yfpqty")) + QStringLiteral(", yfpnum = ") +
                   numberOf(QStringLiteral("yfpqty")));
  counted.next();
  ctx.conn.Execute(QStringLiteral("update a set yylqty = a.fcurqty ,yylnum = a.fcurnum from ") + ctx.ReservResult +
                   QStringLiteral(" a  where  isnull(a.isotype,0) <> 0 "));
  counted.next();
  // What of the same free stock is already reserved to demands.
  auto reservedNumber = QStringLiteral(
      "case when isnull(a.igrouptype,0) = 0 then null when isnull(a.igrouptype,0) = 1 then (case when "
      "convert(decimal(38,6),isnull(a.iinvexchrate,0)) = 0 then null else convert(decimal(38,6),b.fqty/a.iinvexchrate) "
      "end) else b.fnum end");
  QString keyGroup = QStringLiteral("isnull(cwhcode,N'') as cwhcode,isnull(cinvcode,N'') as cinvcode,") +
                     freeItems(false) +
                     QStringLiteral(",isnull(cbatch,N'') as cbatch,isnull(cvmivencode,N'') as cvmivencode");
  QString keyGroupBy = QStringLiteral("isnull(cwhcode,N''),isnull(cinvcode,N''),") + freeGroup() +
                       QStringLiteral(",isnull(cbatch,N''),isnull(cvmivencode,N'')");
  QString keyJoin = QStringLiteral(
      " isnull(a.cwhcode,N'') = b.cwhcode and isnull(a.cinvcode,N'') = b.cinvcode and "
      "isnull(a.cbatch,N'') = b.cbatch and isnull(a.cvmivencode,N'') = b.cvmivencode");
  for (int k = 1; k <= 10; ++k) keyJoin += QStringLiteral(" and isnull(a.cfree%1,N'') = b.cfree%1").arg(k);
  ctx.conn.Execute(QStringLiteral("update a set yylqty = b.fqty, yylnum = ") + reservedNumber +
                   QStringLiteral(" from ") + ctx.ReservResult +
                   QStringLiteral(" a inner join inventory i on a.cinvcode = i.cinvcode left join (select ") +
                   keyGroup +
                   QStringLiteral(",sum(iquantity) as fqty,sum(inum) as fnum from v_reservStock_batch with (nolock) "
                                  "where isnull(isotype,0)<> 0 group by ") +
                   keyGroupBy + QStringLiteral(") b on ") + keyJoin +
                   QStringLiteral(" where isnull(a.csrpolicy,'') <>N'PE' and isnull(a.isotype,0) = 0  and "
                                  "isnull(i.btrack,0) = 0 "));
  counted.next();
  // What of a tracked receipt is already reserved: the totals are written
  // once into a keyed table, and each stock row looks its receipt up there.
  // Joined as a derived table, an engine could read all totals again for
  // every stock row, and both grow with the account's stock.
  const QString tracks = QStringLiteral("#") + ctx.prefix + QStringLiteral("TrackReserved");
  DropTable(ctx.conn, tracks);
  ctx.conn.Execute(QStringLiteral("select cvouchcode,cvouchtype,sum(iquantity) as fqty,sum(inum) as fnum into ") +
                   tracks +
                   QStringLiteral(" from v_reserv_track_rdrecords with (nolock) where isnull(isotype,0)<> 0 "
                                  "group by cvouchcode,cvouchtype"));
  ctx.conn.Execute(QStringLiteral("create index ix_") + ctx.prefix + QStringLiteral("TrackReserved on ") + tracks +
                   QStringLiteral(" (cvouchcode,cvouchtype)"));
  ctx.conn.Execute(
      QStringLiteral("update a set yylqty = b.fqty, yylnum = ") + reservedNumber + QStringLiteral(" from ") +
      ctx.ReservResult + QStringLiteral(" a inner join inventory i on a.cinvcode = i.cinvcode left join ") + tracks +
      QStringLiteral(" b on a.cvouchcode = b.cvouchcode  and a.cvouchtype = b.cvouchtype  where "
                     "isnull(a.csrpolicy,'') <>N'PE' and isnull(a.isotype,0) = 0  and isnull(i.btrack,0) = 1 "));
  DropTable(ctx.conn, tracks);
  counted.next();
  // Available stock by the account's rules; a tracked item's is its stock.
  const std::shared_ptr<hostapi::Account> acc = ctx.login->GetAccount();
  const std::shared_ptr<xml::DomDocument> document = acc ? acc->ControlFormula() : nullptr;
  if (!document) throw std::runtime_error("The account has no availability formula.");
  const reservation::ControlFormula formula = reservation::readControlFormula(*document);
  for (bool tracked : {false, true})
    ctx.conn.Execute(
        QStringLiteral("update a set ") + reservation::availabilityAssignments(formula, tracked) +
        QStringLiteral(" from ") + ctx.ReservResult +
        QStringLiteral(" a inner join inventory i on a.cinvcode = i.cinvcode where isnull(i.btrack,0) = ") +
        (tracked ? QStringLiteral("1") : QStringLiteral("0")));
  counted.next();
}

void BuildReservDetail(RunContext& ctx, long iReservType) {
  if (!ctx.login) throw std::runtime_error("The data source has no login.");
  StatementCount counted(ctx.progress, iReservType == 3 ? 7 : 3);  // the fill's four, then the pairs' three
  const QString items = itemRightsCondition(*ctx.login);
  const QString rightsB = items.isEmpty() ? QString() : QStringLiteral("  and  b.cinvcode in ") + items;
  const QString rightsA = items.isEmpty() ? QString() : QStringLiteral("  and a.cinvcode in ") + items;
  run::WorkTableFill detail;
  detail.table = ctx.ReservDetail;
  detail.columns =
      QLatin1String(run::kNumberedKeyid) +
      QStringLiteral(
          ",convert(nvarchar(2),N'') as selcol,partid,cinvcode,cinvaddcode,"
          "cinvname,cinvstd,cinvm_unit,cassunit,igrouptype,iinvexchrate,convert(int,0) as isotype,"
          "convert(nvarchar(40),null) as isodid,convert(nvarchar(30),null) as csocode,convert(int,null) as "
          "isoseq,yfpqty as bcylqty,yfpnum as bcylnum,yfpqty as jyylqty,yfpnum as jyylnum,") +
      seq("cFree", 1, 10) +
      QStringLiteral(",convert(int,0) as ibomclass,convert(int,0) as invkeyid,convert(int,0) as stockkeyid,csrpolicy ");
  detail.source = QStringLiteral(" from ") + ctx.ReservResult + QStringLiteral(" where 1 =2 ");
  detail.indexes = run::reservDetailIndexes(ctx.prefix, ctx.ReservDetail);
  run::fillWorkTable(ctx, detail);
  const QString cols =
      QStringLiteral(
          "(invkeyid,stockkeyid,cinvcode,cinvaddcode,cinvname,cinvstd,partid,isotype,isodid,csocode,isoseq,ibomclass,"
          "bcylqty,jyylqty,cinvm_unit,cassunit,igrouptype,iinvexchrate,") +
      seq("cFree", 1, 10) + QStringLiteral(",csrpolicy)");
  if (iReservType == 3) {
    // The level walk's automatic allocations.
    QString partFree;
    for (int k = 1; k <= 10; ++k) partFree += QStringLiteral(",bas.free%1").arg(k);
    const QString sumTaken = QStringLiteral("convert(decimal(38,6),sum(isnull(bcqty,0)))");
    const QString lpHead = QStringLiteral("insert into ") + ctx.ReservDetail + cols +
                           QStringLiteral(
                               " select c.keyid,b.keyid,b.cinvcode,b.cinvaddcode,b.cinvname,b.cinvstd,a.partid,"
                               "a.isotype,a.isodid,c.csocode,nullif(c.isoseq,0),a.ibomclass,a.qty,a.qty,"
                               "b.cinvm_unit,b.cassunit,b.igrouptype,b.iinvexchrate") +
                           partFree +
                           QStringLiteral(
                               ",c.csrpolicy from (select isnull(ibomclass,0) as ibomclass,partid,"
                               "isotype,isodid,stockkeyid,isnull(modid,0) as modid,");
    // The stock taken holds no null key (the netting writes a null level,
    // production line or free item as 0 or ''), nor do the demand rows a
    // level or a free item: the rows meet on their columns as stored, which
    // the demand rows' index serves. The demand row's columns stand on the
    // left: a server whose text comparison passes over trailing blanks by
    // trimming the other side seeks the stored side in its index, and with
    // the grouped stock on the left it trimmed the demand rows' demand id
    // and read every demand row of the part for each stock row taken.
    // `production` is what more the rows meet on, " and ..." or nothing.
    const auto lpJoin = [&](const QString& production) {
      return QStringLiteral(" a inner join ") + ctx.ReservInv +
             QStringLiteral(
                 " c on  c.partid = a.partid and c.isotype = a.isotype and c.isodid = a.isodid and "
                 "c.ibomclass = a.ibomclass") +
             production + QStringLiteral(" inner join ") + ctx.ReservResult +
             QStringLiteral(
                 " b on a.stockkeyid = b.keyid inner join bas_part bas with (nolock) on a.partid = "
                 "bas.partid");
    };
    ctx.conn.Execute(lpHead + sumTaken + QStringLiteral(" as qty from ") + ctx.StockFill +
                     QStringLiteral(" where modid = 0 group by ibomclass,partid,isotype,isodid,stockkeyid,modid)") +
                     // Every stock row taken here is of no production line
                     // already: a second test of it, through the isnull()
                     // the grouping reads it by, is one a server cannot
                     // weigh, and with the taken rows measured it guessed
                     // them 200 times fewer than they are and walked every
                     // demand row of the part for each of them.
                     lpJoin(QString()) +
                     // The demand rows' production line is tested on the
                     // column itself, which the server weighs from what it
                     // measured: through isnull() it guessed 1 row in 200
                     // for each test, took the lot rows for a handful and
                     // read them all again for every stock row taken.
                     QStringLiteral(" where isnull(c.csrpolicy,'') =N'lp' and (c.modid = 0 or c.modid is null) ") +
                     rightsB + QStringLiteral(" order by c.keyid,b.keyid"));
    counted.next();
    QString freeJoin;
    for (int k = 1; k <= 10; ++k) freeJoin += QStringLiteral(" and a.cfree%1 = c.cfree%1").arg(k);
    ctx.conn.Execute(lpHead + seq("cfree", 1, 10) + QLatin1Char(',') + sumTaken + QStringLiteral(" as qty from ") +
                     ctx.StockFill +
                     QStringLiteral(" where modid <> 0 group by ibomclass,partid,isotype,isodid,"
                                    "stockkeyid,modid,") +
                     seq("cfree", 1, 10) + QLatin1Char(')') + lpJoin(QStringLiteral(" and a.modid = c.modid")) +
                     freeJoin + QStringLiteral(" where isnull(c.csrpolicy,'') =N'lp' and c.modid <> 0 ") + rightsB +
                     QStringLiteral(" order by c.keyid,b.keyid"));
    counted.next();
    QString peJoin;
    for (int k = 1; k <= 10; ++k) peJoin += QStringLiteral(" and a.cfree%1 = c.cfree%1").arg(k);
    ctx.conn.Execute(
        QStringLiteral("insert into ") + ctx.ReservDetail + cols +
        QStringLiteral(" select c.keyid,b.keyid,a.cinvcode,b.cinvaddcode,b.cinvname,b.cinvstd,a.partid,"
                       "a.isotype,a.isodid,a.csocode,nullif(a.isoseq,0),a.ibomclass,convert(decimal(38,6),"
                       "isnull(a.bcqty,0)),convert(decimal(38,6),isnull(a.bcqty,0)),b.cinvm_unit,b.cassunit,"
                       "b.igrouptype,b.iinvexchrate,") +
        seq("cfree", 1, 10, QStringLiteral("a.")) + QStringLiteral(",c.csrpolicy from ") + ctx.StockFill +
        QStringLiteral(" a inner join ") + ctx.ReservInv +
        QStringLiteral(" c on  a.ibomclass = c.ibomclass and a.isotype = c.isotype and "
                       "a.isodid = c.isodid and a.cinvcode = c.cinvcode") +
        peJoin + QStringLiteral(" inner join ") + ctx.ReservResult +
        QStringLiteral(" b on a.stockkeyid = b.keyid where isnull(c.csrpolicy,'') =N'pe' ") + rightsA +
        QStringLiteral(" order by a.keyid"));
    counted.next();
    ctx.conn.Execute(
        QStringLiteral("update ") + ctx.ReservDetail +
        QStringLiteral(" set bcylnum = case when igrouptype = 0 then null else (case when convert(decimal(38,6),"
                       "iinvexchrate) =0 then null else convert(decimal(38,6),bcylqty/iinvexchrate) end ) end, "
                       "jyylnum = case when igrouptype = 0 then null else (case when convert(decimal(38,6),"
                       "iinvexchrate) =0 then null else convert(decimal(38,6),bcylqty/iinvexchrate) end ) end"));
    counted.next();
  }
  // Empty pairs for the clerk, where the pair is not there yet. Each insert
  // looks for the pairs the ones before it wrote, by both keys.
  const QString notThere = QStringLiteral(" and not exists (select invkeyid,stockkeyid from ") + ctx.ReservDetail +
                           QStringLiteral(" a  where a.invkeyid = c.keyid  and a.stockkeyid= b.keyid )");
  QString partFree;
  for (int k = 1; k <= 10; ++k) partFree += QStringLiteral(",bas.free%1").arg(k);
  const QString pairHead = QStringLiteral("insert into ") + ctx.ReservDetail + cols +
                           QStringLiteral(
                               " select %1convert(int,c.keyid),convert(int,b.keyid),b.cinvcode,b.cinvaddcode,"
                               "b.cinvname,b.cinvstd,b.partid,c.isotype,c.isodid,c.csocode,nullif(c.isoseq,0),"
                               "c.ibomclass,0,0,b.cinvm_unit,b.cassunit,b.igrouptype,b.iinvexchrate");
  ctx.conn.Execute(
      pairHead.arg(QString()) + partFree + QStringLiteral(",b.csrpolicy from ") + ctx.ReservResult +
      QStringLiteral(" b inner join ") + ctx.ReservInv +
      QStringLiteral(" c on  b.partid = c.partid  inner join bas_part bas with (nolock) on b.partid = bas.partid "
                     "where 1=1 and isnull(b.csrpolicy,'')=N'lp' and isnull(c.modid,0)=0 ") +
      rightsB + notThere + QStringLiteral(" order by c.keyid,b.keyid"));
  counted.next();
  QString lpFree;
  for (int k = 1; k <= 10; ++k)
    lpFree += QStringLiteral(
                  " and case when isnull(c.cfree%1,'') ='' then  isnull(b.cfree%1,'') else isnull(c.cfree%1,'') "
                  "end = isnull(b.cfree%1,'')")
                  .arg(k);
  ctx.conn.Execute(pairHead.arg(QString()) + partFree + QStringLiteral(",b.csrpolicy from ") + ctx.ReservResult +
                   QStringLiteral(" b inner join ") + ctx.ReservInv + QStringLiteral(" c on  b.partid = c.partid ") +
                   lpFree +
                   QStringLiteral(" inner join bas_part bas with (nolock) on b.partid = bas.partid where 1=1 and "
                                  "isnull(b.csrpolicy,'')=N'lp' and isnull(c.modid,0) <> 0 ") +
                   rightsB + notThere + QStringLiteral(" order by c.keyid,b.keyid"));
  counted.next();
  ctx.conn.Execute(
      pairHead.arg(QStringLiteral("distinct ")) + QLatin1Char(',') + seq("cfree", 1, 10, QStringLiteral("c.")) +
      QStringLiteral(",b.csrpolicy from ") + ctx.ReservResult + QStringLiteral(" b inner join ") + ctx.ReservInv +
      QStringLiteral(" c on  b.cinvcode = c.cinvcode ") + freeWildcard(QStringLiteral("c"), QStringLiteral("b")) +
      QStringLiteral(" where 1=1 and isnull(b.csrpolicy,'')=N'pe'") + rightsB + notThere);
  counted.next();
}

}  // namespace earmarklot
