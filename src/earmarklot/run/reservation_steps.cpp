// The run's steps after the spread, as the run calls them on a data source:
// each takes the source's context (connection, login, work tables) and does
// its work there.
#include "earmarklot/run/reservation_steps.h"

#include "earmarklot/run/run_steps.h"

namespace earmarklot {

bool BuildStockPool(clsDataSource& source, const QString& sWhInfo, QString& sErrMsg, bool bisNl) {
  RunContext ctx = runContext(source);
  return BuildStockPool(ctx, sWhInfo, sErrMsg, bisNl);
}

bool ConsumeStockByLevel(clsDataSource& source, long iReservType, QString& sErrMsg, int iBomClass) {
  RunContext ctx = runContext(source);
  return ConsumeStockByLevel(ctx, iReservType, sErrMsg, iBomClass);
}

void ReservInv(clsDataSource& source, long iReservType, const QString& /*sWhInfo*/, int iBomClass) {
  RunContext ctx = runContext(source);
  BuildReservInv(ctx, iReservType, iBomClass);
}

// The stock list is read from the pool, which holds only the chosen
// warehouses already.
void ReservResult(clsDataSource& source, long /*iReservType*/, const QString& /*sWhInfo*/, int /*iBomClass*/) {
  RunContext ctx = runContext(source);
  BuildReservResult(ctx);
}

void ReservDetail(clsDataSource& source, long iReservType, const QString& /*sWhInfo*/, int /*iBomClass*/) {
  RunContext ctx = runContext(source);
  BuildReservDetail(ctx, iReservType);
}

}  // namespace earmarklot
