#pragma once
// The reservation run's context and its steps after the spread: the stock
// pool, the netting of demand level by level, and the demand, stock and
// allocation lists. The run, the spreads, the netting and the lists all work
// on the data source's work tables through the one context, built once per
// run, so that the run and the tests call them alike.
//
// Table names are the data source's, made of generated ids only; texts taken
// from rows reach the statements through the quoting helper.

#include "earmarklot/mod_public.h"
#include "earmarklot/run/order_kind.h"
#include "earmarklot/run/run_progress.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/fwd.h"
namespace hostapi {
class QsLogin;
}

namespace earmarklot {

struct RunContext {
  db::Connection conn;                               // every statement runs here (in the run, inside its transaction)
  std::shared_ptr<hostapi::QsLogin> login;           // the data source's login: rights and account rules
  std::function<QString(const char* key)> userText;  // the clerk's text of a message key
  int Q = 2;                                         // the account's quantity decimal places
  bool forMO = false;  // production-order lines handed over by a caller instead of ticked order lines
  QString moLines;     // the caller's table of those lines
  const SourceProfile* profile = nullptr;  // the source's order kind: demand types, BOM source kind,
                                           // whether the account may ask for the procedure spread
  QString prefix;                          // the work tables' prefix, for index names
  QString OrderBody, BomSpread, Stock, StockFill, Parentid, ReservInv, ReservResult, ReservDetail;
  // The work tables this run made or emptied and filled, by WorkTableKey
  // (run/work_tables.h): kept for the next run once the run is committed.
  KeptWorkTables workTables;
  // What the data source's earlier runs kept of its work tables (null: the
  // run keeps nothing and finds nothing kept).
  KeptWorkTables* kept = nullptr;
  // Where the run tells its steps and counts (run/run_progress.h); null: nowhere.
  RunProgress* progress = nullptr;
};

// The run's reports, on the context's reporter when it has one.
inline void reportStep(const RunContext& ctx, const QString& label) {
  if (ctx.progress) ctx.progress->step(label);
}
inline void reportCount(const RunContext& ctx, long long done, long long total) {
  if (ctx.progress) ctx.progress->count(done, total);
}

// A quantity rounded to the account's quantity places, as the run compares it.
double RQ(const RunContext& ctx, double x);

// Builds the stock pool: what demands keep and hold, then the candidates in
// the order they are handed out. False with the pool's failure text on any
// error.
bool BuildStockPool(RunContext& ctx, const QString& sWhInfo, QString& sErrMsg, bool bisNl);

// Walks every order line of the spread down level by level, serving each row
// from its holdings and (step code 3) from candidates, and passes only what
// stays open on to its components. False with the error's text on a failure.
bool ConsumeStockByLevel(RunContext& ctx, long iReservType, QString& sErrMsg, int iBomClass);

// The demand, stock and allocation lists. Each throws on a failed statement.
void BuildReservInv(RunContext& ctx, long iReservType, int iBomClass);
void BuildReservResult(RunContext& ctx);
void BuildReservDetail(RunContext& ctx, long iReservType);

// The item data-rights condition of the lists: "(select cinvcode from
// inventory ... where iid in (...) )", or "" when the clerk may see every item.
QString itemRightsCondition(const hostapi::QsLogin& login);

}  // namespace earmarklot
