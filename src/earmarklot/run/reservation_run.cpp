#include "earmarklot/run/reservation_run.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/spread_sources.h"
#include "earmarklot/run/work_tables.h"

#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/error.h"

namespace earmarklot::run {

namespace {

WorkTableFill spreadTableFill(const QString& spreadTable, const QString& lineTable, const QString& prefix) {
  WorkTableFill f;
  f.table = spreadTable;
  f.columns = QLatin1String(kNumberedKeyid) +
              QStringLiteral(
                  " ,cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,"
                  "cfree10,partid,"
                  "idemandtype as isotype,cdemandid as isodid,cdemandcode as csocode,idemandseq as isoseq,"
                  "convert(decimal(38,6),iQuantity) as mxqqty,convert(decimal(38,6),iQuantity) as xqqty,"
                  "convert(decimal(38,6),null) as fxmxqqty, convert(decimal(38,6),null) as ifhqty ,"
                  "convert(decimal(38,6),0) as yylqty,convert(decimal(38,6),0) as bcqty,convert(int,null) as ibomclass,"
                  "convert(int,null) as sequence,convert(int,0) as bend,"
                  " convert(int,null) as bfvqty,convert(decimal(38,12),null) as useqty,convert(int,null) as parentid ,"
                  "convert(smallint,null) as bcustombom, "
                  " csrpolicy,modid ,convert(int,null) as bomautoid ");
  f.source = QStringLiteral(" from  ") + lineTable + QStringLiteral(" where 1=2 ");
  f.indexes << workTableIndex(prefix, "BomSpread_keyid", spreadTable, "keyid")
            << workTableIndex(prefix, "BomSpread_partid", spreadTable, "partid")
            << workTableIndex(prefix, "BomSpread_partid_demand", spreadTable, "partid,isotype,isodid")
            // The spread and the netting read and update a row's components
            // by their parent, once per row and level: without it each is a
            // scan of the table.
            << workTableIndex(prefix, "BomSpread_parentid", spreadTable, "parentid,ibomclass");
  return f;
}

}  // namespace

QString spreadTableBatch(const QString& spreadTable, const QString& lineTable, const QString& prefix) {
  return workTableBatch(spreadTableFill(spreadTable, lineTable, prefix));
}

QString copyTickedLinesSql(const QString& spreadTable, const QString& lineTable) {
  return QStringLiteral("insert into ") + spreadTable +
         QStringLiteral(
             " (cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,partid,isotype,isodid,"
             "csocode,isoseq, mxqqty,xqqty,ifhqty,yylqty,bcqty,ibomclass,sequence,bend,bfvqty,useqty,parentid ,"
             "bcustombom,csrpolicy,modid,bomautoid) "
             " select cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,partid,"
             "idemandtype,cdemandid,cdemandcode,idemandseq,"
             " iQuantity as mxqqty,iquantity as xqqty,case when isnull(csrpolicy,'') =N'PE' then "
             "isnull(ifhquantity,0)  else 0  end, 0 as yylqty ,0 as bcqty,0 as ibomclass ,0 as sequence,0  as bend ,"
             "0 as bfvqty,0 as useqty,keyid ,bATOModel as bcustombom,csrpolicy,modid,0 "
             " from ") +
         lineTable + QStringLiteral(" where selcol =N'Y' order by  dpredate,iSOsID ");
}

QString markPeLinesEndedSql(const QString& spreadTable) {
  return QStringLiteral("update ") + spreadTable + QStringLiteral(" set bend =1 where isnull(csrpolicy,'')=N'PE'");
}

void createSpreadTable(db::Connection& c, const QString& spreadTable, const QString& lineTable, const QString& prefix) {
  c.Execute(spreadTableBatch(spreadTable, lineTable, prefix));
}

void createSpreadTable(RunContext& ctx) {
  fillWorkTable(ctx, spreadTableFill(ctx.BomSpread, ctx.OrderBody, ctx.prefix));
}

void copyTickedLines(db::Connection& c, const QString& spreadTable, const QString& lineTable) {
  c.Execute(copyTickedLinesSql(spreadTable, lineTable));
  c.Execute(markPeLinesEndedSql(spreadTable));
}

namespace {

[[noreturn]] void stepFailed(const QString& text) { throw platform::Error(text, kRunStepError); }

}  // namespace

bool StockResverv(RunContext& ctx, const RunSteps& steps, long iReservType, const QString& sBomDate,
                  const QString& sWhInfo, QString& sErrMsg, int iBomClass, bool bisNl) {
  sErrMsg.clear();
  try {
    // The whole run is one transaction, the emptying and the drops of the
    // previous run's tables included: a run that fails at any statement
    // leaves the tables of the run the workbench still shows, so that a save
    // after it writes only what the clerk saw, never a half-built run. A run
    // called inside its caller's transaction is part of it: the caller's
    // rollback undoes it.
    db::ScopedTransaction transaction(ctx.conn);
    const QStringList tables = {ctx.Stock,        ctx.BomSpread,    ctx.StockFill, ctx.ReservInv,
                                ctx.ReservResult, ctx.ReservDetail, ctx.Parentid};
    if (!ctx.conn.InTransaction()) reclaimKeptWorkTables(ctx, tables);
    const bool ownTransaction = transaction.beginOrJoin();
    // The tables a run keeps are emptied where the run fills them.
    dropUnkeptWorkTables(ctx, tables);
    if (!ctx.forMO) {
      // One ticked line is enough to go on: the check reads no more.
      db::Recordset ticked;
      ticked.Open(
          QStringLiteral("select top 1 cinvcode from ") + ctx.OrderBody + QStringLiteral(" where selcol =N'Y'  "),
          ctx.conn, db::adOpenStatic, db::adLockReadOnly);
      if (ticked.Eof()) stepFailed(ctx.userText(kNoTickedLineKey));
      ticked.Close();
      // The order lines are filled when the workbench opens and ticked by
      // the clerk since, and no step of a run fills them: the spread copies
      // the ticked ones, and the stock pool's largest statement joins them
      // to the order lines' view. A server that never measured them plans
      // those joins for a few lines, walking the view's tables once per line.
      measure(ctx, ctx.OrderBody);
    }
    reportStep(ctx, ctx.userText(ctx.forMO ? kProductionLinesPhaseKey : kPhaseKeys[0]));
    StatementCount prepared(ctx.progress, 2);
    createSpreadTable(ctx);
    prepared.next();
    QString stepError;
    if (!ctx.forMO) {
      copyTickedLines(ctx.conn, ctx.BomSpread, ctx.OrderBody);
      prepared.next();
      reportStep(ctx, ctx.userText(kPhaseKeys[1]));
      const bool byProcedure =
          ctx.profile->spreadByProcedure &&
          GetAccOption(ctx.conn, QStringLiteral("ST"), QLatin1String(kSpreadByProcedureOption)).toLower() ==
              QStringLiteral("true");
      const bool ok = byProcedure ? steps.spreadBomByCompQty(iReservType, sBomDate, stepError, iBomClass)
                                  : steps.spreadBom(iReservType, sBomDate, stepError, iBomClass);
      if (!ok) stepFailed(stepError);
    } else {
      if (!steps.addSpecialOrderLpLines(stepError)) stepFailed(stepError);
      prepared.next();
    }
    // Each kept table is measured once the step that fills it is done,
    // before the steps after it read it (run/work_tables.h). The parent
    // links are filled and read a level at a time inside the spread and the
    // netting, and are left as they are.
    measureFilled(ctx, ctx.BomSpread);
    reportStep(ctx, ctx.userText(kPhaseKeys[2]));
    if (!steps.buildStockPool(sWhInfo, stepError, bisNl)) stepFailed(stepError);
    measureFilled(ctx, ctx.Stock);
    reportStep(ctx, ctx.userText(kPhaseKeys[3]));
    if (!steps.consumeStockByLevel(iReservType, stepError, iBomClass)) stepFailed(stepError);
    measureFilled(ctx, ctx.StockFill);
    if (iReservType == 1)
      ctx.conn.Execute(QStringLiteral("delete ") + ctx.BomSpread + QStringLiteral(" where isnull(ibomclass,0) >") +
                       QString::number(iBomClass));
    reportStep(ctx, ctx.userText(kPhaseKeys[4]));
    steps.reservInv(iReservType, sWhInfo, iBomClass);
    measureFilled(ctx, ctx.ReservInv);
    reportStep(ctx, ctx.userText(kPhaseKeys[5]));
    steps.reservResult(iReservType, sWhInfo, iBomClass);
    measureFilled(ctx, ctx.ReservResult);
    reportStep(ctx, ctx.userText(kPhaseKeys[6]));
    steps.reservDetail(iReservType, sWhInfo, iBomClass);
    // Measured for the allocation and the save, which read the pairs after
    // the run, and for the next run's searches of them as it fills them.
    measureFilled(ctx, ctx.ReservDetail);
    transaction.commit();
    // Only a committed run of its own leaves tables the next run may trust:
    // a caller's transaction may still be rolled back.
    if (ownTransaction) keepRunWorkTables(ctx);
    return true;
  } catch (const platform::Error& e) {
    sErrMsg = e.message();
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
  }
  return false;
}

}  // namespace earmarklot::run
