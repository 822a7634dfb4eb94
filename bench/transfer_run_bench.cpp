// The transfer run at scale.
//
// On a demo account (made in a temporary folder; --scale=S) the component
// lines of production orders are listed by the refer object in the transfer
// mode (2), ticked up to --rows=N lines (1,000 by default; --scale=4, the
// default, lists enough), confirmed for transfer out of the warehouse that
// holds most, given plenty of stock of every item there, and cut by the
// grouping rule (the receiving warehouse always, and up to two more columns)
// that gives closest to N/50 vouchers (20 for 1,000 lines). The run then
// goes through VoucherRun with the real transfer builder and the host's real
// save, no window: builders, voucher documents, save and barcodes.
//
// Beside it, the writes the run left are replayed bare in one transaction
// that is rolled back: prepared inserts of every column of the same
// TransVouch and TransVouchs rows, of the current-stock rows it added, and
// prepared updates of the same current-stock rows and component lines.
//
// The run changes the account, so it is timed once, first (thread CPU time);
// the replay is timed best of several after it. The program fails (exit 1)
// when the run takes more than 10 times as long as the replay, when a
// message other than the run's success was shown, or when the run made no
// voucher. --limit=X changes the 10.

#include "bench_main.h"
#include "bench_rows.h"
#include "bench_support.h"

#include "common/listdoc/listdoc.h"
#include "host/account/account.h"
#include "host/account/login.h"
#include "host/account/qs_login.h"
#include "host/account/register.h"
#include "host/colset/colset_service.h"
#include "host/colset/column_set.h"
#include "host/colset/demo_column_sets.h"
#include "host/controls/register_controls.h"
#include "host/refer/refer_factory.h"
#include "host/refer/refer_object.h"
#include "host/services/service_classes.h"
#include "host/stocksearch/stock_search_procedures.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/frm_refer.h"
#include "issuedesk/frm_refer_state.h"
#include "issuedesk/frm_sel_vtid.h"
#include "issuedesk/refer_confirm_issue.h"
#include "issuedesk/session.h"
#include "issuedesk/transfer_builder.h"
#include "issuedesk/voucher_build_context.h"
#include "issuedesk/voucher_run_core.h"
#include "platform/com/object.h"
#include "platform/values/quoting.h"

#include <QSet>
#include <QTemporaryDir>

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

template <class T>
std::function<std::shared_ptr<T>()> factory(const char16_t* className) {
  return [name = QString::fromUtf16(className)] { return com::create<T>(name); };
}

struct Bench {
  QTemporaryDir dir;
  QString path;
  db::Connection conn;
  std::shared_ptr<host::ClientLogin> login;
  std::shared_ptr<host::QsLogin> system;
  std::shared_ptr<host::refer::ReferObject> refer;
  issuedesk::ReferState state;
  ListDoc heads, bodies, results;
  QString warehouseCode, iGroup;
  int groups = 0;

  Bench(int scale, int rows) {
    host::registerServiceClasses();
    host::registerAccountClasses();
    host::refer::registerReferClasses();
    host::registerColumnSetClass();
    host::registerControls();
    host::stocksearch::registerStockSearchProcedures();
    issuedesk::registerIssuedeskClasses();

    path = dir.filePath(QStringLiteral("transfers.wsa"));
    conn = benchsupport::openDemoAccount(dir, QStringLiteral("transfers.wsa"), scale);
    QString error;
    login = host::ClientLogin::logIn(host::sqliteConnectionText(path), QStringLiteral("demo"), QString(),
                                     QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
    if (!login) throw std::runtime_error("login: " + error.toStdString());
    system = std::make_shared<host::QsLogin>();
    if (!system->Load(login)) throw std::runtime_error("the server-side login did not load");
    refer = std::make_shared<host::refer::ReferObject>(kMode);
    refer->init(system, QStringLiteral("Korvane_bench_tr"));
    for (const host::ColumnSet& set : host::demoColumnSets())
      if (set.key == QLatin1String("ST_MOResultTrans")) refer->setColSetSqlResult(host::selectList(set));
    issuedesk::Session& s = issuedesk::session();
    s.g_Conn = conn;
    s.g_oRefer = refer;
    s.g_oSys = system;
    s.g_oLogin = login;

    listLines(rows);
    confirm();
    stockUp();
    chooseRule(std::max(1, rows / 50));
  }

  // Ticked order lines and their component lines, up to `rows` lines.
  void listLines(int rows) {
    bool all = true;
    long pageCount = 0, page = 1, records = 0;
    heads = ListDoc(refer->GetDataHead(all, 0, pageCount, page, records));
    QStringList keys;
    for (const xml::Node& row : heads.rows())
      keys << values::sqlLiteral(ListDoc::value(row, QStringLiteral("modid")).value_or(QString()));
    refer->setAppendCondition(keys.join(QLatin1Char(',')));
    bodies = ListDoc(refer->GetDataBody(true));
    int kept = 0;
    QSet<QString> tickedHeads;
    for (xml::Node row : bodies.rows()) {
      if (kept >= rows) {
        row.parentNode().removeChild(row);
        continue;
      }
      bodies.setValue(row, QStringLiteral("selcol"), QStringLiteral("Y"));
      tickedHeads.insert(ListDoc::value(row, QStringLiteral("modid")).value_or(QString()));
      ++kept;
    }
    bodies = ListDoc(bodies.document());
    for (xml::Node row : heads.rows()) {
      if (tickedHeads.contains(ListDoc::value(row, QStringLiteral("modid")).value_or(QString())))
        heads.setValue(row, QStringLiteral("selcol"), QStringLiteral("Y"));
      else
        row.parentNode().removeChild(row);
    }
    heads = ListDoc(heads.document());
    if (kept < rows)
      std::printf("note: the account lists %d component lines of the %d asked; use a larger --scale\n", kept, rows);
    state.iMode = kMode;
    state.dicBodyIds.emplace();
    state.dicBodyIdsOm.emplace();
    for (const xml::Node& row : bodies.chosenRows()) {
      const QVariant key(ListDoc::value(row, QStringLiteral("allocateid")).value_or(QString()).toLongLong());
      if (!state.dicBodyIds->Exists(key)) state.dicBodyIds->Add(key, ListDoc::value(row, QStringLiteral("kots")).value_or(QString()));
    }
  }

  // Transfer out of the warehouse that holds most, typed as the clerk would.
  void confirm() {
    warehouseCode = scalar(conn, QStringLiteral("select cWhCode from CurrentStock group by cWhCode order by sum(iQuantity) desc"))
                        .toString();
    issuedesk::ConfirmIssueContext c;
    c.mode = kMode;
    c.warehouseText = scalar(conn, QStringLiteral("select cWhName from Warehouse where cWhCode = %1").arg(values::sqlLiteral(warehouseCode)))
                          .toString();
    c.conn = conn;
    c.resultSelectList = refer->ColSetSqlResult();
    results = ListDoc(issuedesk::BuildConfirmIssue(c, heads, bodies,
                                                   ListDoc::fromXml(benchsupport::listSchema({"allocateid"}, 60) +
                                                                    benchsupport::kListEnd))
                          .value_or(ListDoc()));
    if (results.rowCount() == 0) throw std::runtime_error("confirm issue made no result line");
  }

  // Plenty of free stock of every result line's item (with its free items)
  // in its issuing warehouse, under the demand that the line's stock serves
  // when the item keeps stock per demand, and no top limit that the stock
  // would pass.
  void stockUp() {
    QSet<QString> seen;
    QString frees;
    for (int i = 1; i <= 10; ++i) frees += QStringLiteral(" and cFree%1 = ?").arg(i);
    conn.BeginTrans();
    long long id = scalar(conn, QStringLiteral("select isnull(max(ItemId), 0) from CurrentStock")).toLongLong() + 1000;
    db::Command more = prepared(conn, QStringLiteral("update CurrentStock set iQuantity = isnull(iQuantity, 0) + 1000000 "
                                                     "where cWhCode = ? and cInvCode = ?") + frees +
                                          QStringLiteral(" and cBatch = ? and cvmivencode = '' and isotype = ? and isodid = ?"));
    db::Command held = prepared(conn, QStringLiteral("select count(*) from CurrentStock where cWhCode = ? and cInvCode = ?") +
                                          frees + QStringLiteral(" and cBatch = ? and cvmivencode = '' and isotype = ? and isodid = ?"));
    db::Command insert = prepared(conn, QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cFree1, cFree2, "
                                                       "cFree3, cFree4, cFree5, cFree6, cFree7, cFree8, cFree9, cFree10, cBatch, "
                                                       "cvmivencode, isotype, isodid, iQuantity, iNum) values (?, ?, ?, ?, ?, ?, ?, "
                                                       "?, ?, ?, ?, ?, ?, ?, '', ?, ?, 1000000, 0)"));
    db::Command perDemand = prepared(conn, QStringLiteral("select count(*) from Inventory where cInvCode = ? and "
                                                          "cSRPolicy = 'LP' and isnull(bspecialorder, 0) = 1"));
    db::Command noTop = prepared(conn, QStringLiteral("update Inventory set iTopSum = null where cInvCode = ?"));
    for (const xml::Node& result : results.rows()) {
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
      QStringList text;
      for (const QVariant& v : key) text << v.toString();
      if (seen.contains(text.join(QChar(0x1f)))) continue;
      seen.insert(text.join(QChar(0x1f)));
      bindAll(held, key);
      db::Recordset count = held.Execute();
      const bool there = count.Fields(0).Value().toLongLong() > 0;
      count.Close();
      bindAll(more, key);
      more.Execute();
      if (!there) {
        bindAll(insert, QVariantList{++id} + key);
        insert.Execute();
      }
      bindAll(noTop, {key[1]});
      noTop.Execute();
    }
    conn.CommitTrans();
  }

  // The rule (up to two columns beside the issuing and receiving warehouse)
  // whose groups come closest to `wanted`.
  void chooseRule(int wanted) {
    bool first = true;
    for (int one = 0; one < issuedesk::kGroupBoxCount; ++one) {
      for (int two = one; two < issuedesk::kGroupBoxCount; ++two) {
        QString text(issuedesk::kGroupBoxCount, QLatin1Char('0'));
        if (one > 0) text[one] = QLatin1Char('1');
        if (two > 0) text[two] = QLatin1Char('1');
        const QStringList columns = issuedesk::VoucherGroupColumns(text, kMode);
        const xml::DomDocument sorted = issuedesk::SortResultLines(results.document(), columns);
        const int n = static_cast<int>(issuedesk::CutGroups(sorted.selectNodes(QStringLiteral("//z:row")), columns).size());
        if (first || std::abs(n - wanted) < std::abs(groups - wanted)) {
          first = false;
          groups = n;
          iGroup = text;
        }
      }
    }
    issuedesk::SaveGroupingRule(refer->conn(), login->cUserName(), kMode, iGroup, 2);
  }

  issuedesk::VoucherRunSite site() {
    issuedesk::VoucherRunSite s;
    s.iMode = kMode;
    s.state = &state;
    s.system = system;
    s.referConnection = refer->conn();
    s.newVoucherCO = [] { return com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName)); };
    s.resultDom = [this] { return results.document().cloneDocument(); };
    s.headDom = [this] { return heads.document().cloneDocument(); };
    s.bodyDom = [this] { return bodies.document().cloneDocument(); };
    s.checkBox = [](int) { return 0; };
    s.build = [this](issuedesk::VoucherBuild& build) { buildTransfer(build); };
    s.emptyLists = [] {};
    s.progressShow = [](int) {};
    s.progressValue = [](int) {};
    s.progressHide = [] {};
    return s;
  }

  void buildTransfer(issuedesk::VoucherBuild& build);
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
      {.least = 1, .most = 1, .budget = std::chrono::milliseconds(0), .warm = false});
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
                                                        {.least = 5, .most = 20, .budget = std::chrono::seconds(3)});
  (void)unused;

  int passed = 0, failed = 0;
  const int made = static_cast<int>(w.heads.rows.size());
  std::printf("result lines %d, rule %s, groups %d; vouchers %d, lines %d, stock rows %zu changed and %zu added, "
              "component lines %zu\n",
              b.results.rowCount(), qPrintable(b.iGroup), b.groups, made, static_cast<int>(w.lines.rows.size()),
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
  const bool ok = benchsupport::withinTimes("transfer run of " + std::to_string(b.results.rowCount()) + " lines",
                                            runSeconds, "its " + std::to_string(w.statements()) + " writes replayed bare",
                                            bare, limit);
  ++(ok ? passed : failed);
  return benchsupport::summary(passed, failed);
}

void Bench::buildTransfer(issuedesk::VoucherBuild& build) {
  issuedesk::VoucherBuildContext context;
  context.iMode = kMode;
  context.issueDate = QStringLiteral("2024-06-03");
  context.bodyKots = &*state.dicBodyIds;
  context.bodyMaterialIds = &*state.dicBodyIdsOm;
  context.system = system;
  context.login = system->OldLogin();
  context.account = system->GetAccount();
  context.referConnection = refer->conn();
  context.isProxyWarehouse = [](const QString& code) { return issuedesk::lookups::ProxyWarehouse(code); };
  context.helper = &hostapi::hostHelper();
  context.makeItemLoader = factory<hostapi::InventoryPst>(hostapi::kInventoryPstClassName);
  context.makeWarehouseLoader = factory<hostapi::WarehouseService>(hostapi::kWarehouseServiceClassName);
  context.makeRdType = factory<hostapi::VouchRdType>(hostapi::kVouchRdTypeClassName);
  context.makeVoucherHelper = factory<hostapi::VoucherHelper>(hostapi::kVoucherHelperClassName);
  issuedesk::transfer::buildTransfer(build, context);
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::FormBench gui(argv);
  std::vector<char*> args;
  const int rows = benchmain::takeRows(argc, argv, 1000, args);
  const int scale = benchmain::intOption(args, "--scale=", 4);
  const int limit = benchmain::intOption(args, "--limit=", 10);
  int result = 1;
  try {
    Bench bench(scale, rows);
    result = run(bench, limit, gui);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
  }
  issuedesk::session().g_oRefer.reset();
  issuedesk::session().g_oSys.reset();
  issuedesk::session().g_oLogin.reset();
  return result;
}
