// The voucher run at scale.
//
// On a demo account (made in a temporary folder, or with --pg in a database
// of its own on the PostgreSQL server WARESIDE_PG names, --pg=<connection
// text> on another; --scale=S) the component
// lines of production orders are listed by the refer object, ticked up to
// --rows=N lines (1,000 by default; --scale=4, the default, lists enough),
// confirmed for issue from the warehouse that holds most, given plenty of
// stock of every item in the warehouse each line issues from, and cut by the
// grouping rule (the issue warehouse and up to two more columns) that gives
// closest to N/20 vouchers. The run then goes through VoucherRun with the real material-out
// builder and the host's real save, no window: the site is filled the way
// the form fills it, the lists are the ones confirm issue made.
//
// Beside it, the writes the run left (its voucher heads and lines, the
// current-stock rows and component lines it changed) are replayed bare in one
// transaction that is rolled back (run_replay.h): prepared inserts of every
// column of the same rdrecord11 and rdrecords11 rows, and prepared updates of
// the same CurrentStock and mom_moallocate rows; on a server through libpq
// directly, one by one and pipelined, on SQLite through sqlite3 directly on
// the account connection's handle, and on either through the project's
// connection.
//
// The run changes the account, so it is timed once, first (thread CPU time;
// on a server the wall clock, so that the server's work counts); each replay
// is timed by its median of five after it. That is one trial; the program
// takes --trials=T of them (3 by default), each on an account of its own, and
// judges the median of their ratios, the first trial's among them (it pays
// what a clerk's first run pays). It fails (exit 1) when that median is more
// than 5 times its baseline, the bare writes (on a server the replay through
// libpq one by one, on SQLite the replay through sqlite3 directly), when a run showed a message other than its success,
// or made no voucher. --limit=X changes the 5; --parts prints the run's time in the builder, the save and the audit;
// --statements (SQLite) lists the run's statements by the thread's CPU time in SQLite (statement_profile.h).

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
#include "hostapi/super_grid.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_rows_save.h"
#include "issuedesk/core/material_out_builder.h"
#include "issuedesk/core/voucher_run_core.h"
#include "issuedesk/forms/frm_sys_check.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using listdoc::ListDoc;
using namespace benchrows;

// Where the run's time goes: CPU seconds in the builder, the save and the
// audit.
struct Parts {
  double build = 0, save = 0, audit = 0;
};

// The host's voucher component, its saves and audits timed.
class TimedVoucherCO final : public hostapi::VoucherCO, public hostapi::VoucherRowsSave {
 public:
  TimedVoucherCO(std::shared_ptr<hostapi::VoucherCO> real, Parts& parts)
      : real_(std::move(real)), rows_(dynamic_cast<hostapi::VoucherRowsSave*>(real_.get())), parts_(parts) {
    if (!rows_) throw std::runtime_error("the host's voucher component saves no rows");
  }
  bool IniLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override {
    return real_->IniLogin(login, error);
  }
  std::shared_ptr<hostapi::QsLogin> Login() const override { return real_->Login(); }
  bool GetVoucherTemplates(const QString& vouchType, db::Recordset& templates, QVariant& defaultId, long& count,
                           const QString& cardNumber, int templateMode) override {
    return real_->GetVoucherTemplates(vouchType, templates, defaultId, count, cardNumber, templateMode);
  }
  bool Save(const QString& vouchType, const xml::DomDocument& head, const xml::DomDocument& body, QString& error,
            db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
            bool& checkLimits, bool red, const QString& text, long number) override {
    const double start = benchsupport::cpuSeconds();
    const bool saved = real_->Save(vouchType, head, body, error, connection, voucherId, check, checkStock, checkLimits,
                                   red, text, number);
    parts_.save += benchsupport::cpuSeconds() - start;
    return saved;
  }
  bool SaveRows(const QString& vouchType, const db::ListRows& head, const db::ListRows& body, QString& error,
                db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
                bool& checkLimits, bool red, const hostapi::NumberedColumnsOf& numbered) override {
    const double start = benchsupport::cpuSeconds();
    const bool saved = rows_->SaveRows(vouchType, head, body, error, connection, voucherId, check, checkStock,
                                       checkLimits, red, numbered);
    parts_.save += benchsupport::cpuSeconds() - start;
    return saved;
  }
  bool Audit(const QString& vouchType, const QString& voucherId, QString& error, db::Connection& connection) override {
    const double start = benchsupport::cpuSeconds();
    const bool audited = real_->Audit(vouchType, voucherId, error, connection);
    parts_.audit += benchsupport::cpuSeconds() - start;
    return audited;
  }

 private:
  std::shared_ptr<hostapi::VoucherCO> real_;
  hostapi::VoucherRowsSave* rows_;
  Parts& parts_;
};

struct Bench {
  runbench::RunSetup setup;
  db::Connection& conn = setup.conn;
  bool timeParts = false;
  Parts parts;

  Bench(int scale, int rows, const QString& server)
      : setup({.mode = 0,
               .scale = scale,
               .rows = rows,
               .name = QStringLiteral("vouchers"),
               .instance = QStringLiteral("Korvane_bench_vr"),
               .resultColumnSet = QStringLiteral("ST_MOResultOut"),
               .server = server}) {
    stockUp();
    setup.chooseRule(std::max(1, rows / 20), 1);
    // The form a clerk runs from has shown its texts before the run: the
    // program's text table is read by then, not by the run's first save.
    host::textService();
  }

  // Plenty of stock of every item (with its free attributes) in the
  // warehouse each result line issues from, under the demand the line serves.
  void stockUp() {
    QHash<QString, xml::Node> lineOf;
    for (const xml::Node& row : setup.bodies.chosenRows())
      lineOf.insert(ListDoc::value(row, QStringLiteral("allocateid")).value_or(QString()), row);
    std::vector<QVariantList> keys;
    for (const xml::Node& result : setup.results.rows()) {
      const xml::Node row = lineOf.value(ListDoc::value(result, QStringLiteral("allocateid")).value_or(QString()));
      QVariantList key{ListDoc::value(result, QStringLiteral("cwhcode")).value_or(QString()),
                       ListDoc::value(result, QStringLiteral("cinvcode")).value_or(QString())};
      for (int i = 1; i <= 10; ++i) key << ListDoc::value(row, QStringLiteral("free%1").arg(i)).value_or(QString());
      key << QStringLiteral("") << ListDoc::value(result, QStringLiteral("isotype")).value_or(QString()).toInt()
          << ListDoc::value(result, QStringLiteral("isodid")).value_or(QString());
      keys.push_back(key);
    }
    setup.stockUp(keys, true);
  }

  issuedesk::VoucherRunSite site() {
    // As the form: what the builder reads of the form is read at the run's first voucher.
    auto runContext = std::make_shared<std::optional<issuedesk::materialout::MaterialOutContext>>();
    return setup.site(
        [this, runContext](issuedesk::VoucherBuild& build) {
          if (!*runContext) {
            *runContext = setup.buildContext();
            (*runContext)->box3 = false;
            (*runContext)->tickedHeads = setup.heads.document().cloneDocument();
          }
          const double start = benchsupport::cpuSeconds();
          issuedesk::materialout::buildMaterialOut(build, **runContext);
          parts.build += benchsupport::cpuSeconds() - start;
        },
        [this]() -> std::shared_ptr<hostapi::VoucherCO> {
          auto real = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
          if (!timeParts || !real) return real;
          return std::make_shared<TimedVoucherCO>(real, parts);
        });
  }
};

runreplay::Trial trial(Bench& b, benchsupport::FormBench& gui) {
  // The run ends with one message box of OK alone: acknowledged and kept.
  gui.script().setAcknowledgeOkOnly(true);
  const runreplay::ShownBefore before = runreplay::shownSoFar(gui);
  if (std::getenv("VRB_DEBUG"))
    gui.script().answerDialog([](QDialog& dialog) {
      auto& check = dynamic_cast<issuedesk::frmSysCheck&>(dialog);
      const hostapi::SuperGrid* grid = check.SuperGrid1();
      for (int r = 1; r < std::min(grid->Rows(), 6); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c)
          cells << grid->TextMatrix(0, c) + QLatin1Char('=') + grid->TextMatrix(r, c);
        std::printf("check row %d: %s\n", r - 1, qPrintable(cells.join(QLatin1Char(' '))));
      }
      check.cmdCommand2_Click();
      return check.result();
    });

  const long long lastHead = scalar(b.conn, QStringLiteral("select isnull(max(ID), 0) from rdrecord11")).toLongLong();
  const long long lastLine =
      scalar(b.conn, QStringLiteral("select isnull(max(AutoID), 0) from rdrecords11")).toLongLong();
  // What stock and issued quantities were before, to see which rows the run changed.
  const auto stockBefore = quantities(b.conn, QStringLiteral("select AutoID, iQuantity from CurrentStock"));
  const auto issuedBefore =
      quantities(b.conn, QStringLiteral("select AllocateId, isnull(IssQty, 0) from mom_moallocate"));

  double runSeconds = 0;
  statementprofile::profiled([&] {
    runSeconds = runreplay::timeOnce([&] { issuedesk::VoucherRun(b.site()).setCkDbData(); }, b.setup.onServer());
  });
  if (std::getenv("VRB_DEBUG")) std::printf("%s\n", qPrintable(b.setup.state.domCheck.xml().left(3000)));

  const TableRows heads =
      readRows(b.conn, QStringLiteral("rdrecord11"), QStringLiteral("ID"), QStringLiteral("ID > %1").arg(lastHead));
  const TableRows lines = readRows(b.conn, QStringLiteral("rdrecords11"), QStringLiteral("AutoID"),
                                   QStringLiteral("AutoID > %1").arg(lastLine));
  const Quantities stock =
      changes(stockBefore, quantities(b.conn, QStringLiteral("select AutoID, iQuantity from CurrentStock")), -1);
  const Quantities allocations = changes(
      issuedBefore, quantities(b.conn, QStringLiteral("select AllocateId, isnull(IssQty, 0) from mom_moallocate")), 1);
  const runreplay::Writes writes{
      {runreplay::inserts(heads), runreplay::inserts(lines),
       runreplay::updates(QStringLiteral("update CurrentStock set iQuantity = iQuantity - ? where AutoID = ?"),
                          QStringLiteral("update currentstock set iquantity = iquantity - $1 where autoid = $2"),
                          stock),
       runreplay::updates(
           QStringLiteral("update mom_moallocate set IssQty = isnull(IssQty, 0) + ? where AllocateId = ?"),
           QStringLiteral("update mom_moallocate set issqty = coalesce(issqty, 0) + $1 where allocateid = $2"),
           allocations)}};

  if (b.timeParts)
    std::printf("of the run: building %.2f ms, saving %.2f ms, auditing %.2f ms, the rest %.2f ms\n",
                b.parts.build * 1e3, b.parts.save * 1e3, b.parts.audit * 1e3,
                (runSeconds - b.parts.build - b.parts.save - b.parts.audit) * 1e3);
  const int made = static_cast<int>(heads.rows.size());
  std::printf("result lines %d, rule %s, groups %d; vouchers %d, lines %d, stock rows %zu, component lines %zu\n",
              b.setup.results.rowCount(), qPrintable(b.setup.iGroup), b.setup.groups, made,
              static_cast<int>(lines.rows.size()), stock.size(), allocations.size());
  return runreplay::trialOf(
      {"voucher run of " + std::to_string(b.setup.results.rowCount()) + " lines", runSeconds, made}, writes, b.conn,
      b.setup.account.connectionText(), b.setup.onServer(), gui, before);
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::FormBench gui(argv);
  std::vector<char*> args;
  const int rows = benchmain::takeRows(argc, argv, 1000, args);
  const bool statements = benchmain::flagOption(args, "--statements");
  const int scale = benchmain::intOption(args, "--scale=", 4);  // 1,000 and more component lines
  const int limit = benchmain::intOption(args, "--limit=", 5);
  const int count = std::max(1, benchmain::intOption(args, "--trials=", 3));
  const bool parts = benchmain::flagOption(args, "--parts");
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  // On SQLite the baseline writes through the account connection's handle.
  if (!onServer) rowwrites::watchConnections();
  if (statements && !onServer) statementprofile::watch();
  return runreplay::runTrials(
      count, limit,
      [&] {
        auto bench = std::make_unique<Bench>(scale, rows, server);
        bench->timeParts = parts;
        return bench;
      },
      [&](Bench& bench) { return trial(bench, gui); });
}
