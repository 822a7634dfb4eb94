#include "earmarklot/source/data_source_run.h"

#include "earmarklot/session.h"

namespace earmarklot {

run::RunSteps runStepsOf(RunContext& ctx) {
  run::RunSteps s;
  RunContext* c = &ctx;
  s.spreadBom = [c](long type, const QString& date, QString& err, int cls) {
    return SpreadBom(*c, type, date, err, cls);
  };
  s.spreadBomByCompQty = [c](long type, const QString& date, QString& err, int cls) {
    return SpreadBomByCompQty(*c, type, date, err, cls);
  };
  s.addSpecialOrderLpLines = [c](QString& err) {
    return AddSpecialOrderLpLines(*c, session().g_sTableNameForMO, err);
  };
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
