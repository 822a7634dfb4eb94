// The transfer run at scale.
//
// On a demo account (made in a temporary folder, or with --pg in a database
// of its own on the PostgreSQL server WARESIDE_PG names, --pg=<connection
// text> on another; --scale=S) the component
// lines of production orders are listed by the refer object in the transfer
// mode (2), ticked up to --rows=N lines (1,000 by default; --scale=4, the
// default, lists enough), confirmed for transfer out of the warehouse that
// holds most, given plenty of stock of every item there, and cut by the
// grouping rule (the receiving warehouse always, and up to two more columns)
// that gives the fewest vouchers not below N/50 (a clerk's run of 1,000
// lines makes about 20): the demo's lines differ in only three receiving
// warehouses, three workshops and their items, so the rule by item (38
// vouchers for 1,000 lines) is the nearest, where the rules of warehouses
// and workshops give 6, fewer than a clerk's run and kinder to the run's
// cost per voucher. The run then
// goes through VoucherRun with the real transfer builder and the host's real
// save, no window: builders, voucher documents, save and barcodes.
//
// Beside it, the writes the run left are replayed bare in one transaction
// that is rolled back (run_replay.h): prepared inserts of every column of the
// same TransVouch and TransVouchs rows, of the current-stock rows it added,
// and prepared updates of the same current-stock rows and component lines;
// on a server through libpq directly, one by one and pipelined, on SQLite
// through sqlite3 directly on the account connection's handle, and on either
// through the project's connection.
//
// The run changes the account, so it is timed once, first (thread CPU time;
// on a server the wall clock, so that the server's work counts); each replay
// is timed by its median of five after it. That is one trial; the program
// takes --trials=T of them (3 by default), each on an account of its own, and
// judges the median of their ratios, the first trial's among them (it pays
// what a clerk's first run pays). It fails (exit 1) when that median is more
// than 5 times its baseline, the bare writes (on a server the replay through
// libpq one by one, on SQLite the replay through sqlite3 directly), when a run showed a message other than its success,
// or made no voucher. --limit=X changes the 5; --statements (SQLite) lists the run's statements by the thread's CPU
// time in SQLite (statement_profile.h).

#include "bench_main.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "issue_run_setup.h"
#include "row_writes.h"
#include "run_replay.h"
#include "server_database.h"
#include "statement_profile.h"

#include "common/listdoc/listdoc.h"
#include "host/services/core/text_service.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/core/transfer_builder.h"
#include "issuedesk/core/voucher_run_core.h"
#include "platform/com/object.h"

#include <QSet>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using listdoc::ListDoc;
using namespace benchrows;

constexpr int kMode = 2;

struct Bench {
  runbench::RunSetup setup;
  db::Connection& conn = setup.conn;

  Bench(int scale, int rows, const QString& server)
      : setup({.mode = kMode,
               .scale = scale,
               .rows = rows,
               .name = QStringLiteral("transfers"),
               .instance = QStringLiteral("Korvane_bench_tr"),
               .resultColumnSet = QStringLiteral("ST_MOResultTrans"),
               .server = server}) {
    stockUp();
    setup.chooseRule(std::max(1, rows / 50), 2, true);
    // The form a clerk runs from has shown its texts before the run: the
    // program's text table is read by then, not by the run's first save.
    host::textService();
  }

  // Plenty of free stock of every result line's item (with its free items)
  // in its issuing warehouse, under the demand that the line's stock serves
  // when the item keeps stock per demand.
  void stockUp() {
    db::Command perDemand = prepared(conn, QStringLiteral("select count(*) from Inventory where cInvCode = ? and "
                                                          "cSRPolicy = 'LP' and isnull(bspecialorder, 0) = 1"));
    std::vector<QVariantList> keys;
    for (const xml::Node& result : setup.results.rows()) {
      QVariantList key{ListDoc::value(result, QStringLiteral("cwhcode")).value_or(QString()),
                       ListDoc::value(result, QStringLiteral("cinvcode")).value_or(QString())};
      for (int i = 1; i <= 10; ++i) key << ListDoc::value(result, QStringLiteral("cfree%1").arg(i)).value_or(QString());
      key << ListDoc::value(result, QStringLiteral("cbatch")).value_or(QString());
      bindAll(perDemand, {key[1]});
      db::Recordset policy = perDemand.Execute();
      const bool demand = policy.Fields(0).Value().toLongLong() > 0;
      policy.Close();
      key << (demand ? ListDoc::value(result, QStringLiteral("isotype")).value_or(QString()).toInt() : 0)
          << (demand ? ListDoc::value(result, QStringLiteral("isodid")).value_or(QString()) : QStringLiteral(""));
      keys.push_back(key);
    }
    setup.stockUp(keys, false);
  }

  issuedesk::VoucherRunSite site() {
    // As the form: what the builder reads of the form is read at the run's first voucher.
    auto runContext = std::make_shared<std::optional<issuedesk::VoucherBuildContext>>();
    return setup.site(
        [this, runContext](issuedesk::VoucherBuild& build) {
          if (!*runContext) *runContext = setup.buildContext();
          issuedesk::transfer::buildTransfer(build, **runContext);
        },
        [] { return com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName)); });
  }
};

runreplay::Trial trial(Bench& b, benchsupport::FormBench& gui) {
  // The run ends with one message box of OK alone: acknowledged and kept.
  gui.script().setAcknowledgeOkOnly(true);
  const runreplay::ShownBefore before = runreplay::shownSoFar(gui);
  const long long lastHead = scalar(b.conn, QStringLiteral("select isnull(max(ID), 0) from TransVouch")).toLongLong();
  const long long lastLine =
      scalar(b.conn, QStringLiteral("select isnull(max(autoID), 0) from TransVouchs")).toLongLong();
  const long long lastStock =
      scalar(b.conn, QStringLiteral("select isnull(max(AutoID), 0) from CurrentStock")).toLongLong();
  const auto stockBefore = quantities(b.conn, QStringLiteral("select AutoID, iQuantity from CurrentStock"));
  const auto transferredBefore =
      quantities(b.conn, QStringLiteral("select AllocateId, isnull(TransQty, 0) from mom_moallocate"));

  double runSeconds = 0;
  statementprofile::profiled([&] {
    runSeconds = runreplay::timeOnce([&] { issuedesk::VoucherRun(b.site()).setCkDbData(); }, b.setup.onServer());
  });

  const TableRows heads =
      readRows(b.conn, QStringLiteral("TransVouch"), QStringLiteral("ID"), QStringLiteral("ID > %1").arg(lastHead));
  const TableRows lines = readRows(b.conn, QStringLiteral("TransVouchs"), QStringLiteral("autoID"),
                                   QStringLiteral("autoID > %1").arg(lastLine));
  const TableRows newStock = readRows(b.conn, QStringLiteral("CurrentStock"), QStringLiteral("AutoID"),
                                      QStringLiteral("AutoID > %1").arg(lastStock));
  const Quantities stock = changes(
      stockBefore,
      quantities(b.conn,
                 QStringLiteral("select AutoID, iQuantity from CurrentStock where AutoID <= %1").arg(lastStock)),
      1);
  const Quantities allocations =
      changes(transferredBefore,
              quantities(b.conn, QStringLiteral("select AllocateId, isnull(TransQty, 0) from mom_moallocate")), 1);
  // The stock rows the run added hold their keys still: they make way for
  // their replay (one statement, counted with the bare writes).
  const runreplay::Statement clear{QStringLiteral("delete from CurrentStock where AutoID > ?"),
                                   QStringLiteral("delete from currentstock where autoid > $1"),
                                   {{lastStock}}};
  const runreplay::Writes writes{
      {clear, runreplay::inserts(heads), runreplay::inserts(lines), runreplay::inserts(newStock),
       runreplay::updates(QStringLiteral("update CurrentStock set iQuantity = iQuantity + ? where AutoID = ?"),
                          QStringLiteral("update currentstock set iquantity = iquantity + $1 where autoid = $2"),
                          stock),
       runreplay::updates(
           QStringLiteral("update mom_moallocate set TransQty = isnull(TransQty, 0) + ? where AllocateId = ?"),
           QStringLiteral("update mom_moallocate set transqty = coalesce(transqty, 0) + $1 where allocateid = $2"),
           allocations)}};

  const int made = static_cast<int>(heads.rows.size());
  std::printf(
      "result lines %d, rule %s, groups %d; vouchers %d, lines %d, stock rows %zu changed and %zu added, "
      "component lines %zu\n",
      b.setup.results.rowCount(), qPrintable(b.setup.iGroup), b.setup.groups, made, static_cast<int>(lines.rows.size()),
      stock.size(), newStock.rows.size(), allocations.size());
  return runreplay::trialOf(
      {"transfer run of " + std::to_string(b.setup.results.rowCount()) + " lines", runSeconds, made}, writes, b.conn,
      b.setup.account.connectionText(), b.setup.onServer(), gui, before);
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::FormBench gui(argv);
  std::vector<char*> args;
  const int rows = benchmain::takeRows(argc, argv, 1000, args);
  const bool statements = benchmain::flagOption(args, "--statements");
  const int scale = benchmain::intOption(args, "--scale=", 4);
  const int limit = benchmain::intOption(args, "--limit=", 5);
  const int count = std::max(1, benchmain::intOption(args, "--trials=", 3));
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  // On SQLite the baseline writes through the account connection's handle.
  if (!onServer) rowwrites::watchConnections();
  if (statements && !onServer) statementprofile::watch();
  return runreplay::runTrials(
      count, limit, [&] { return std::make_unique<Bench>(scale, rows, server); },
      [&](Bench& bench) { return trial(bench, gui); });
}
