// The batch reference run of the refer form's Ctrl+E at scale.
//
// On a demo account (made in a temporary folder) the refer form of mode 0 is
// opened and its result list given --rows=N lines (1,000 by default), each of
// a batch-managed item of its own with two batches in one warehouse: ten of
// the batch that expires first, a hundred of the next. Every other line asks
// for more than the first batch holds, so that about half the lines are
// split in two by the run.
//
// Ctrl+E over the lines (the result list loaded again, untimed, before each
// turn) is timed beside the same N AutoRefer calls on the host's stock
// reference service alone: the same lines, the same conditions, the batch run
// switched on around them. Best of several turns each, thread CPU time. The
// program fails (exit 1) when Ctrl+E takes more than --limit=X times as long
// (5 by default), when the run did not split the lines it should, or when a
// message was shown. Nothing here writes the account's tables.

#include "bench_main.h"
#include "bench_support.h"

#include "common/listdoc/listdoc.h"
#include "host/services/account/account.h"
#include "host/services/account/login.h"
#include "hostapi/stock_refer.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/forms/frm_main.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/forms/frm_refer_hotkeys.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"
#include "wareside/registration.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kFirstBatch = 10;
constexpr double kSecondBatch = 100;
// A line that fits in the first batch, and one that needs both.
constexpr double kSmall = 5;
constexpr double kLarge = 14;

issuedesk::frmRefer* openReferForm() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<issuedesk::frmRefer*>(w); form && !form->isUnloaded()) return form;
  return nullptr;
}

void execute(db::Command& c, const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) c.Parameters().Item(i).setValue(values[i]);
  c.Execute();
}

struct Line {
  QString item;
  QString allocation;
  double quantity = 0;
};

struct Bench {
  QTemporaryDir dir;
  db::Connection conn;
  std::shared_ptr<host::ClientLogin> login;
  std::shared_ptr<issuedesk::clsProductFacade> facade;
  issuedesk::frmRefer* form = nullptr;
  QString warehouse;
  std::vector<Line> lines;
  QStringList columns;  // the result list's own
  std::vector<hostapi::ReferLine> referLines;

  explicit Bench(int count) {
    conn = benchsupport::openDemoAccount(dir, QStringLiteral("reference.wsa"), 1);
    db::Recordset rs;
    rs.Open(QStringLiteral("select min(cWhCode) from Warehouse where isnull(bProxyWh, 0) = 0"), conn);
    warehouse = rs.Fields(0).Value().toString();
    rs.Close();
    if (warehouse.isEmpty()) throw std::runtime_error("the demo account has no warehouse");
    makeStock(count);

    QString error;
    login = host::ClientLogin::logIn(conn.ConnectionString(), QStringLiteral("demo"), QString(),
                                     QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
    if (!login) throw std::runtime_error(error.toStdString());
    facade = com::create<issuedesk::clsProductFacade>(QString::fromUtf16(issuedesk::kEntryClassName));
    if (!facade->Login(login)) throw std::runtime_error("the workbench did not log in");
    facade->CallFunction(QString::fromLatin1(issuedesk::findModeCommand(0)->menuId), QString(), QString(), QString());
    form = openReferForm();
    if (!form) throw std::runtime_error("the refer form did not open");
    const hostapi::VouchList& result = form->grid().ResultList();
    for (int c = 1; c < result.cols(); ++c)
      if (!result.GetColName(c).isEmpty()) columns << result.GetColName(c);
    makeReferLines();
  }

  // One batch item per line, each with its two batches.
  void makeStock(int count) {
    conn.BeginTrans();
    db::Command item =
        benchsupport::command(conn,
                              QStringLiteral("insert into Inventory (cInvCode, cInvName, bInvBatch, bTrack) "
                                             "values (?, N'batch item', 1, 0)"),
                              1);
    db::Command stock =
        benchsupport::command(conn,
                              QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, "
                                             "iQuantity, dVDate) values (?, ?, ?, ?, ?, ?)"),
                              6);
    long long itemId = 9000000;
    for (int i = 0; i < count; ++i) {
      const QString code = QStringLiteral("RRB-%1").arg(i, 5, 10, QLatin1Char('0'));
      execute(item, {code});
      execute(stock,
              {++itemId, warehouse, code, code + QStringLiteral("-1"), kFirstBatch, QStringLiteral("2030-01-01")});
      execute(stock,
              {++itemId, warehouse, code, code + QStringLiteral("-2"), kSecondBatch, QStringLiteral("2031-01-01")});
      lines.push_back({code, QStringLiteral("RRB-A%1").arg(i), i % 2 == 0 ? kSmall : kLarge});
    }
    conn.CommitTrans();
  }

  // What the reference asks the service about each line: an item whose stock
  // is not held per demand is referred under its component line's demand.
  void makeReferLines() {
    const std::shared_ptr<hostapi::VoucherCO>& voucher = facade->session().g_oVoucherCO;
    if (!voucher) throw std::runtime_error("the workbench has no voucher component");
    for (const Line& l : lines) {
      hostapi::ReferLine r;
      r.warehouse = warehouse;
      r.item = l.item;
      for (int i = 0; i < 10; ++i) r.free << QString();
      r.quantity = l.quantity;
      r.referKind = static_cast<int>(hostapi::ReferKind::BatchStock);
      r.returning = false;
      r.flag = true;
      r.vouchType = QStringLiteral("11");
      r.soType = 7;
      r.soDid = l.allocation;
      voucher->GetBatchReferWhere(r.where, QString(), r.warehouse, r.item, r.free, QString(), 0, r.soType, r.soDid,
                                  QString());
      referLines.push_back(r);
    }
  }

  // The lines into the result list, as the clerk's confirm leaves them.
  void loadLines() {
    QString text = benchsupport::listSchema(columns, 60);
    for (const Line& l : lines) {
      text += QStringLiteral(
                  "<z:row cinvcode=%1 cwhcode=%2 iquantity=\"%3\" isotype=\"0\" isodid=\"\" allocateid=%4 "
                  "cbatch=\"\" editprop=\"A\"/>")
                  .arg(attribute(l.item), attribute(warehouse), QString::number(l.quantity), attribute(l.allocation));
    }
    text += benchsupport::kListEnd;
    const listdoc::ListDoc doc = listdoc::ListDoc::fromXml(text);
    form->grid().SetResultDom(QVariant::fromValue(doc.document()));
    form->grid().ResultList().setRecordCount(static_cast<int>(lines.size()));
  }
  static QString attribute(const QString& value) { return QLatin1Char('"') + value.toHtmlEscaped() + QLatin1Char('"'); }

  void ctrlE() {
    int key = issuedesk::hotkeys::kKeyE;
    key = form->HotKey(key, issuedesk::hotkeys::kCtrl);
    if (key != 0) throw std::runtime_error("Ctrl+E was not consumed");
  }

  // The same AutoRefer calls on the service alone, in the same run.
  void autoReferAlone() {
    const auto service =
        com::create<hostapi::StockReferService>(QString::fromUtf16(hostapi::kStockReferServiceClassName));
    const std::shared_ptr<hostapi::VelaLogin> vela = form->LoginObj();
    service->SetBatchRun(vela, true);
    // From the last line to the first, as the run goes.
    for (auto it = referLines.rbegin(); it != referLines.rend(); ++it) {
      hostapi::ReferLine line = *it;
      line.where = service->AdjustBatchWhere(line.where);
      QString note;
      service->AutoRefer(vela, line, note);
    }
    service->SetBatchRun(vela, false);
  }

  // The result lines the run left: every large line split in two.
  bool splitAsExpected() {
    const hostapi::VouchList& result = form->grid().ResultList();
    const int batchCol = result.GridColIndex(QStringLiteral("cbatch"));
    int expected = 0;
    for (const Line& l : lines) expected += l.quantity > kFirstBatch ? 2 : 1;
    int filled = 0;
    for (int r = 1; r < result.rows(); ++r)
      if (batchCol >= 0 && !result.TextMatrix(r, batchCol).isEmpty()) ++filled;
    std::printf("result lines %zu -> %d, %d with a batch (expected %d)\n", lines.size(), result.rows() - 1, filled,
                expected);
    return result.rows() - 1 == expected && filled == expected;
  }
};

int run(Bench& b, double limit, int turns) {
  int passed = 0, failed = 0;
  double bestRun = 1e99, bestAlone = 1e99;
  for (int turn = 0; turn < turns; ++turn) {
    b.loadLines();
    double start = benchsupport::cpuSeconds();
    b.ctrlE();
    bestRun = std::min(bestRun, benchsupport::cpuSeconds() - start);
    if (turn == 0) ++(b.splitAsExpected() ? passed : failed);
    start = benchsupport::cpuSeconds();
    b.autoReferAlone();
    bestAlone = std::min(bestAlone, benchsupport::cpuSeconds() - start);
  }
  const bool ok = benchsupport::withinTimes("Ctrl+E over " + std::to_string(b.lines.size()) + " lines", bestRun,
                                            "the same AutoRefer calls alone", bestAlone, limit);
  ++(ok ? passed : failed);
  return benchsupport::summary(passed, failed);
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::FormBench gui(argv);
  std::vector<char*> args;
  const int rows = benchmain::takeRows(argc, argv, 1000, args);
  const char* limitText = benchmain::textOption(args, "--limit=");
  const double limit = limitText ? std::atof(limitText) : 5;
  const int turns = std::max(1, benchmain::intOption(args, "--turns=", 3));
  host::registerAll();
  gui.script().setAcknowledgeOkOnly(true);

  int result = 1;
  try {
    Bench bench(rows);
    result = run(bench, limit, turns);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
  }
  return gui.finish(result);
}
