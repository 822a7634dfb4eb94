#include "earmarklot/source/data_source_run.h"
#include "earmarklot/mod_public.h"

#include "earmarklot/source/cls_data_source.h"
#include "earmarklot/run/reservation_steps.h"
#include "earmarklot/session.h"
#include "earmarklot/run/spread_sources.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"

namespace earmarklot {

SpreadContext spreadContextOf(clsDataSource& source) {
  SpreadContext ctx;
  ctx.conn = source.conn();
  ctx.spreadTable = source.table(WorkTable::BomSpread);
  ctx.parentTable = source.table(WorkTable::Parentid);
  ctx.orderBodyTable = source.OrderBodyTable();
  const std::shared_ptr<hostapi::QsLogin> login = source.Login();
  ctx.login = login ? login->OldLogin() : nullptr;
  const std::shared_ptr<hostapi::Account> account = login ? login->GetAccount() : nullptr;
  if (account) ctx.quantityPlaces = account->QuanDecDgt();
  ctx.bomSourceKind = source.profile().bomSourceKind;
  ctx.lineDemandType = source.profile().lineDemandType;
  ctx.orderDemandType = source.profile().orderDemandType;
  ctx.noMoLinesText = UserText(login, kNoMoLinesKey);
  return ctx;
}

run::RunSite runSiteOf(clsDataSource& source) {
  run::RunSite site;
  site.conn = source.conn();
  site.prefix = source.m_sGuid();
  site.lineTable = source.OrderBodyTable();
  site.spreadTable = source.table(WorkTable::BomSpread);
  site.parentTable = source.table(WorkTable::Parentid);
  site.stockTable = source.table(WorkTable::Stock);
  site.stockFillTable = source.table(WorkTable::StockFill);
  site.reservInvTable = source.ReservInvTable();
  site.reservResultTable = source.ReservResultTable();
  site.reservDetailTable = source.ReservDetailTable();
  site.forMO = session().g_bForMO;
  site.spreadByProcedure = source.profile().spreadByProcedure;
  site.userText = [login = source.Login()](const char* key) { return UserText(login, key); };
  return site;
}

run::RunSteps runStepsOf(clsDataSource& source) {
  run::RunSteps s;
  clsDataSource* ds = &source;
  s.spreadBom = [ds](long type, const QString& date, QString& err, int cls) {
    SpreadContext ctx = spreadContextOf(*ds);
    return SpreadBom(ctx, type, date, err, cls);
  };
  s.spreadBomByCompQty = [ds](long type, const QString& date, QString& err, int cls) {
    SpreadContext ctx = spreadContextOf(*ds);
    return SpreadBomByCompQty(ctx, type, date, err, cls);
  };
  s.addSpecialOrderLpLines = [ds](QString& err) {
    SpreadContext ctx = spreadContextOf(*ds);
    return AddSpecialOrderLpLines(ctx, session().g_sTableNameForMO, err);
  };
  s.buildStockPool = [ds](const QString& wh, QString& err, bool nl) { return BuildStockPool(*ds, wh, err, nl); };
  s.consumeStockByLevel = [ds](long type, QString& err, int cls) { return ConsumeStockByLevel(*ds, type, err, cls); };
  s.reservInv = [ds](long type, const QString& wh, int cls) { ReservInv(*ds, type, wh, cls); };
  s.reservResult = [ds](long type, const QString& wh, int cls) { ReservResult(*ds, type, wh, cls); };
  s.reservDetail = [ds](long type, const QString& wh, int cls) { ReservDetail(*ds, type, wh, cls); };
  return s;
}

}  // namespace earmarklot
