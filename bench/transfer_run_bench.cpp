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
// that is rolled back: prepared inserts of every column of the same
// TransVouch and TransVouchs rows, of the current-stock rows it added, and
// prepared updates of the same current-stock rows and component lines.
//
// The run changes the account, so it is timed once, first (thread CPU time;
// on a server the wall clock, so that the server's work counts);
// the replay is timed best of several after it. The program fails (exit 1)
// when the run takes more than 10 times as long as the replay, when a
// message other than the run's success was shown, or when the run made no
// voucher. --limit=X changes the 10.

#include "bench_main.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "issue_run_setup.h"
#include "server_database.h"

#include "common/listdoc/listdoc.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/transfer_builder.h"
#include "issuedesk/voucher_run_core.h"
#include "platform/com/object.h"

#include <QSet>

#include <cmath>
#include <cstdio>
#include <memory>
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
    return setup.site(
        [this](issuedesk::VoucherBuild& build) {
          issuedesk::VoucherBuildContext context = setup.buildContext();
          issuedesk::transfer::buildTransfer(build, context);
        },
        [] { return com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName)); });
  }
};

// What the run wrote, read back after it, and its bare replay.
struct Writes {
  TableRows heads, lines, newStock;
  long long lastStock = 0;  // the stock rows past it are the run's own
  Quantities stock;        // AutoID, quantity moved
  Quantities allocations;  // AllocateId, quantity transferred

  int statements() const {
    return static_cast<int>(heads.rows.size() + lines.rows.size() + newStock.rows.size() + stock.size() +
                            allocations.size());
  }

  // Every write in one transaction, rolled back.
  void replay(db::Connection& conn) const {
    conn.BeginTrans();
    // The stock rows the run added hold their keys still: they make way for
    // their replay (one statement, counted with the bare writes).
    db::Command clear = prepared(conn, QStringLiteral("delete from CurrentStock where AutoID > ?"));
    bindAll(clear, {lastStock});
    clear.Execute();
    for (const TableRows* t : {&heads, &lines, &newStock}) insertAll(conn, *t);
    db::Command stockUpdate = prepared(conn, QStringLiteral("update CurrentStock set iQuantity = iQuantity + ? where AutoID = ?"));
    for (const auto& [id, qty] : stock) {
      bindAll(stockUpdate, {qty, id});
      stockUpdate.Execute();
    }
    db::Command transfer =
        prepared(conn, QStringLiteral("update mom_moallocate set TransQty = isnull(TransQty, 0) + ? where AllocateId = ?"));
    for (const auto& [id, qty] : allocations) {
      bindAll(transfer, {qty, id});
      transfer.Execute();
    }
    conn.RollbackTrans();
  }
};

int run(Bench& b, double limit, benchsupport::FormBench& gui) {
  // The run ends with one message box of OK alone: acknowledged and kept.
  gui.script().setAcknowledgeOkOnly(true);
  const long long lastHead = scalar(b.conn, QStringLiteral("select isnull(max(ID), 0) from TransVouch")).toLongLong();
  const long long lastLine = scalar(b.conn, QStringLiteral("select isnull(max(autoID), 0) from TransVouchs")).toLongLong();
  const long long lastStock = scalar(b.conn, QStringLiteral("select isnull(max(AutoID), 0) from CurrentStock")).toLongLong();
  const auto stockBefore = quantities(b.conn, QStringLiteral("select AutoID, iQuantity from CurrentStock"));
  const auto transferredBefore = quantities(b.conn, QStringLiteral("select AllocateId, isnull(TransQty, 0) from mom_moallocate"));

  const auto [ignored, runSeconds] = benchsupport::bestSeconds(
      [] {}, [&] { issuedesk::VoucherRun(b.site()).setCkDbData(); },
      {.least = 1, .most = 1, .budget = std::chrono::milliseconds(0), .warm = false, .cpuTime = !b.setup.onServer()});
  (void)ignored;

  Writes w;
  w.heads = readRows(b.conn, QStringLiteral("TransVouch"), QStringLiteral("ID"), QStringLiteral("ID > %1").arg(lastHead));
  w.lines = readRows(b.conn, QStringLiteral("TransVouchs"), QStringLiteral("autoID"), QStringLiteral("autoID > %1").arg(lastLine));
  w.lastStock = lastStock;
  w.newStock = readRows(b.conn, QStringLiteral("CurrentStock"), QStringLiteral("AutoID"), QStringLiteral("AutoID > %1").arg(lastStock));
  w.stock = changes(stockBefore, quantities(b.conn, QStringLiteral("select AutoID, iQuantity from CurrentStock where AutoID <= %1").arg(lastStock)), 1);
  w.allocations = changes(transferredBefore,
                          quantities(b.conn, QStringLiteral("select AllocateId, isnull(TransQty, 0) from mom_moallocate")), 1);
  const auto [bare, unused] = benchsupport::bestSeconds([&] { w.replay(b.conn); }, [] {},
                                                        {.least = 5, .most = 20, .budget = std::chrono::seconds(3), .cpuTime = !b.setup.onServer()});
  (void)unused;

  int passed = 0, failed = 0;
  const int made = static_cast<int>(w.heads.rows.size());
  std::printf("result lines %d, rule %s, groups %d; vouchers %d, lines %d, stock rows %zu changed and %zu added, "
              "component lines %zu\n",
              b.setup.results.rowCount(), qPrintable(b.setup.iGroup), b.setup.groups, made, static_cast<int>(w.lines.rows.size()),
              w.stock.size(), w.newStock.rows.size(), w.allocations.size());
  ++(made > 0 ? passed : failed);
  if (made == 0) std::printf("FAILED: the run made no voucher\n");
  const QStringList shown = gui.script().messages();
  if (shown.size() != 1 || !shown[0].startsWith(QString::fromUtf16(issuedesk::kRunSucceeded)) ||
      !gui.script().faults().isEmpty()) {
    std::printf("FAILED: the run showed %s%s\n", qPrintable(shown.join(QStringLiteral(" | "))),
                qPrintable(gui.script().faults().join(QStringLiteral(" | "))));
    ++failed;
  } else {
    ++passed;
  }
  const bool ok = benchsupport::withinTimes("transfer run of " + std::to_string(b.setup.results.rowCount()) + " lines",
                                            runSeconds, "its " + std::to_string(w.statements()) + " writes replayed bare",
                                            bare, limit);
  ++(ok ? passed : failed);
  return benchsupport::summary(passed, failed);
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::FormBench gui(argv);
  std::vector<char*> args;
  const int rows = benchmain::takeRows(argc, argv, 1000, args);
  const int scale = benchmain::intOption(args, "--scale=", 4);
  const int limit = benchmain::intOption(args, "--limit=", 10);
  bool onServer = false;
  const QString server = benchserver::serverOption(args, &onServer);
  if (onServer && server.isEmpty()) {
    std::printf("skipped: --pg names no PostgreSQL server (WARESIDE_PG is not set)\n");
    return benchmain::kSkipped;
  }
  int result = 1;
  try {
    Bench bench(scale, rows, server);
    std::printf("on %s\n", bench.setup.engine());
    result = run(bench, limit, gui);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
  }
  return result;
}
