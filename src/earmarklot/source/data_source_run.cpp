/*
 * Gathers what a reservation run needs from a data source into one context, then wraps the run's
 * step functions as callbacks on that context. The context comes first, since the callbacks are
 * made from it. They all work through that one object, so what one step changes in it the later
 * ones see.
 */
#include "earmarklot/source/data_source_run.h"

#include "earmarklot/source/cls_data_source.h"

#include "hostapi/login.h"
#include "hostapi/services.h"

namespace earmarklot {

RunContext runContext(clsDataSource& source) {
  RunContext ctx;
  // May open the connection, and throws when there is no login to open it with, so a run can fail
  // here before its first step.
  ctx.conn = source.conn();
  ctx.login = source.Login();
  clsDataSource* texts = &source;
  // This callback, the profile and the kept tables point into the source, which must outlive the
  // context.
  ctx.userText = [texts](const char* key) { return texts->userText(key); };
  const std::shared_ptr<hostapi::QsLogin> moduleLogin = source.moduleLogin();
  const std::shared_ptr<hostapi::QsLogin>& module = moduleLogin ? moduleLogin : ctx.login;
  const std::shared_ptr<hostapi::Account> account = module ? module->GetAccount() : nullptr;
  // Without an account, Q keeps the value RunContext starts with.
  if (account) ctx.Q = account->QuanDecDgt();
  ctx.forMO = source.forProductionLines();
  ctx.moLines = source.productionLinesTable();
  ctx.profile = &source.profile();
  ctx.prefix = source.m_sGuid();
  ctx.OrderBody = source.table(WorkTable::OrderBody);
  ctx.BomSpread = source.table(WorkTable::BomSpread);
  ctx.Stock = source.table(WorkTable::Stock);
  ctx.StockFill = source.table(WorkTable::StockFill);
  ctx.Parentid = source.table(WorkTable::Parentid);
  ctx.ReservInv = source.table(WorkTable::ReservInv);
  ctx.ReservResult = source.table(WorkTable::ReservResult);
  ctx.ReservDetail = source.table(WorkTable::ReservDetail);
  ctx.kept = &source.keptWorkTables();
  return ctx;
}

run::RunSteps runStepsOf(RunContext& ctx) {
  run::RunSteps s;
  // The steps hold this address, not a copy: fields set later still reach them, but a context
  // returned or moved elsewhere would leave them dangling.
  RunContext* c = &ctx;
  s.spreadBom = [c](long type, const QString& date, QString& err, int cls) {
    return SpreadBom(*c, type, date, err, cls);
  };
  s.spreadBomByCompQty = [c](long type, const QString& date, QString& err, int cls) {
    return SpreadBomByCompQty(*c, type, date, err, cls);
  };
  s.addSpecialOrderLpLines = [c](QString& err) { return AddSpecialOrderLpLines(*c, c->moLines, err); };
  s.buildStockPool = [c](const QString& wh, QString& err, bool nl) { return BuildStockPool(*c, wh, err, nl); };
  s.consumeStockByLevel = [c](long type, QString& err, int cls) { return ConsumeStockByLevel(*c, type, err, cls); };
  // The stock list is read from the pool, which holds only the chosen
  // warehouses already.
  s.reservInv = [c](long type, const QString& /*wh*/, int cls) { BuildReservInv(*c, type, cls); };
  s.reservResult = [c](long /*type*/, const QString& /*wh*/, int /*cls*/) { BuildReservResult(*c); };
  s.reservDetail = [c](long type, const QString& /*wh*/, int /*cls*/) { BuildReservDetail(*c, type); };
  return s;
}

}  // namespace earmarklot
