#pragma once
// A reservation run made on the demo account through a sales-order data
// source, every order line ticked, and what the tests of the lists after a
// run read and shape there. The lists are the source's work tables: the
// account's own tables are not touched.

#include "earmarklot/source/cls_data_source.h"
#include "support.h"

#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "support/query_rows.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace earmarklottest {

// The rows of `sql` on `c`, each as its cells joined by '|': numbers as
// numbers whatever type the engine hands back, null as "null".
QStringList rowsOf(db::Connection& c, const QString& sql);
// How rowsOf reads a cell.
testsupport::RowText rowsOfText();

struct ListsRun {
  // The test's session as the run began (support.h), which the source reads:
  // kept here, as a second run made meanwhile starts the test's afresh.
  std::shared_ptr<earmarklot::Session> session;
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<earmarklot::clsDataSource> source;
  db::Connection c;
  QString inv, result, detail;  // the three lists

  // A run with step code `type` (2: lists with empty pairs only). With
  // `floatRateRule` set, the source's login answers that rule as given. The
  // source serves the orders of `profile`'s kind, sales by default.
  explicit ListsRun(long type = 2, int floatRateRule = -1,
                    const earmarklot::SourceProfile& profile = earmarklot::salesSourceProfile());
  ~ListsRun();

  // The rows of `sql`, each as its cells joined by '|'.
  QStringList rows(const QString& sql);
  double number(const QString& sql);
  // Every column of the three lists, in key order: equal before and after a
  // call that changed nothing.
  QStringList lists();
  // The demand rows of part `partid`, by keyid.
  QList<int> demandsOf(int partid);
  // Sets every demand row's quantity to reserve this time (and what it still
  // lacks) to 0, then the listed ones to their quantities.
  void onlyDemands(const QList<QPair<int, double>>& quantities);
  // A copy of stock row `keyid` under `newKeyid` giving `quantity`, paired
  // with every demand row the original is paired with.
  void copyStockRow(int keyid, int newKeyid, double quantity);
  // Copies demand row `keyid` as `newKeyid` of part `partid`, paired as the
  // original is with stock row `stockkeyid`.
  void copyDemandRow(int keyid, int newKeyid, int partid, int stockkeyid);
};

// Every row of every table a reservation run of `source` makes (the three
// lists, the stock pool, the spread, the stock fill and the parent links),
// each table's rows sorted, a table that is not there as such: equal before
// and after a run that failed.
QStringList runTables(earmarklot::clsDataSource& source, db::Connection& c);

// Fails each statement of `call` in turn: nothing of it stays in `r`'s
// lists, one message, and the call then succeeds (`undo`, when given, puts
// the edit back for the next round). Gives the failed statements in order.
QStringList sweep(ListsRun& r, const std::function<bool(QString&)>& call, const std::function<bool(QString&)>& undo);

}  // namespace earmarklottest
