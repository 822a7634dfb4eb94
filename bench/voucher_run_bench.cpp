// The voucher run at scale.
//
// On a demo account (made in a temporary folder; --scale=S) the component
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
// transaction that is rolled back: prepared inserts of every column of the
// same rdrecord11 and rdrecords11 rows, and prepared updates of the same
// CurrentStock and mom_moallocate rows.
//
// The run changes the account, so it is timed once, first (thread CPU time);
// the replay is timed best of several after it. The program fails (exit 1)
// when the run takes more than 5 times as long as the replay, when a message
// other than the run's success was shown, or when the run made no voucher.
// --limit=X changes the 5; --parts prints the run's time in the builder, the
// save and the audit.

#include "bench_main.h"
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
#include "issuedesk/frm_sys_check.h"
#include "issuedesk/material_out_builder.h"
#include "issuedesk/refer_confirm_issue.h"
#include "issuedesk/session.h"
#include "issuedesk/voucher_run_core.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <QHash>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using listdoc::ListDoc;

template <class T>
std::function<std::shared_ptr<T>()> factory(const char16_t* className) {
  return [name = QString::fromUtf16(className)] { return com::create<T>(name); };
}

db::Command prepared(const db::Connection& conn, const QString& sql) {
  db::Command command;
  command.setActiveConnection(conn);
  command.setCommandType(db::adCmdText);
  command.setCommandText(sql);
  return command;
}

void bindAll(db::Command& command, const QVariantList& values) {
  if (command.Parameters().Count() == values.size()) {
    for (int i = 0; i < values.size(); ++i) command.Parameters().Item(i).setValue(values[i]);
    return;
  }
  for (const QVariant& v : values)
    command.Parameters().Append(command.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, v));
}

QVariant scalar(const db::Connection& conn, const QString& sql) {
  db::Recordset rs;
  rs.Open(sql, conn);
  return rs.State() == db::adStateOpen && !rs.Eof() ? rs.Fields(0).Value() : QVariant();
}

// One table's rows, every column but the key, as the replay inserts them.
struct TableRows {
  QString table;
  QStringList columns;
  std::vector<QVariantList> rows;
};

TableRows readRows(const db::Connection& conn, const QString& table, const QString& key, const QString& where) {
  TableRows t{table, {}, {}};
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from %1 where %2").arg(table, where), conn);
  const auto fields = rs.Fields();
  std::vector<int> kept;
  for (int i = 0; i < fields.Count(); ++i) {
    const QString name = fields.Item(i).Name();
    if (name.compare(key, Qt::CaseInsensitive) == 0) continue;
    t.columns << name;
    kept.push_back(i);
  }
  for (; !rs.Eof(); rs.MoveNext()) {
    QVariantList row;
    for (int i : kept) row << rs.Fields(i).Value();
    t.rows.push_back(row);
  }
  return t;
}

// Where the run's time goes: CPU seconds in the builder, the save and the
// audit.
struct Parts {
  double build = 0, save = 0, audit = 0;
};

// The host's voucher component, its saves and audits timed.
class TimedVoucherCO final : public hostapi::VoucherCO {
 public:
  TimedVoucherCO(std::shared_ptr<hostapi::VoucherCO> real, Parts& parts) : real_(std::move(real)), parts_(parts) {}
  bool IniLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override { return real_->IniLogin(login, error); }
  std::shared_ptr<hostapi::QsLogin> Login() const override { return real_->Login(); }
  bool GetVoucherTemplates(const QString& vouchType, db::Recordset& templates, QVariant& defaultId, long& count,
                           const QString& cardNumber, int templateMode) override {
    return real_->GetVoucherTemplates(vouchType, templates, defaultId, count, cardNumber, templateMode);
  }
  bool Save(const QString& vouchType, const xml::DomDocument& head, const xml::DomDocument& body, QString& error,
            db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
            bool& checkLimits, bool red, const QString& text, long number) override {
    const double start = benchsupport::cpuSeconds();
    const bool saved =
        real_->Save(vouchType, head, body, error, connection, voucherId, check, checkStock, checkLimits, red, text, number);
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
  Parts& parts_;
};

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
  bool timeParts = false;
  Parts parts;

  Bench(int scale, int rows) {
    host::registerServiceClasses();
    host::registerAccountClasses();
    host::refer::registerReferClasses();
    host::registerColumnSetClass();
    host::registerControls();
    host::stocksearch::registerStockSearchProcedures();
    issuedesk::registerIssuedeskClasses();

    path = dir.filePath(QStringLiteral("vouchers.wsa"));
    conn = benchsupport::openDemoAccount(dir, QStringLiteral("vouchers.wsa"), scale);
    QString error;
    login = host::ClientLogin::logIn(host::sqliteConnectionText(path), QStringLiteral("demo"), QString(),
                                     QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
    if (!login) throw std::runtime_error("login: " + error.toStdString());
    system = std::make_shared<host::QsLogin>();
    if (!system->Load(login)) throw std::runtime_error("the server-side login did not load");
    refer = std::make_shared<host::refer::ReferObject>(0);
    refer->init(system, QStringLiteral("Korvane_bench_vr"));
    for (const host::ColumnSet& set : host::demoColumnSets())
      if (set.key == QLatin1String("ST_MOResultOut")) refer->setColSetSqlResult(host::selectList(set));
    issuedesk::Session& s = issuedesk::session();
    s.g_Conn = conn;
    s.g_oRefer = refer;
    s.g_oSys = system;
    s.g_oLogin = login;

    listLines(rows);
    confirm();
    stockUp();
    chooseRule(std::max(1, rows / 20));
  }

  // Ticked order lines and their component lines, up to `rows` lines.
  void listLines(int rows) {
    bool all = true;
    long pageCount = 0, page = 1, records = 0;
    heads = ListDoc(refer->GetDataHead(all, 0, pageCount, page, records));
    QStringList keys;
    for (const xml::Node& row : heads.rows()) {
      keys << values::sqlLiteral(ListDoc::value(row, QStringLiteral("modid")).value_or(QString()));
    }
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
    state.iMode = 0;
    state.dicBodyIds.emplace();
    state.dicBodyIdsOm.emplace();
    for (const xml::Node& row : bodies.chosenRows()) {
      const QVariant key(ListDoc::value(row, QStringLiteral("allocateid")).value_or(QString()).toLongLong());
      if (!state.dicBodyIds->Exists(key)) state.dicBodyIds->Add(key, ListDoc::value(row, QStringLiteral("kots")).value_or(QString()));
    }
  }

  // Plenty of stock of every item (with its free attributes) in the
  // warehouse each result line issues from.
  void stockUp() {
    QHash<QString, xml::Node> lineOf;
    for (const xml::Node& row : bodies.chosenRows()) lineOf.insert(ListDoc::value(row, QStringLiteral("allocateid")).value_or(QString()), row);
    QSet<QString> seen;
    std::vector<QVariantList> keys;   // warehouse, item, free 1 to 10, demand type and id
    for (const xml::Node& result : results.rows()) {
      const xml::Node row = lineOf.value(ListDoc::value(result, QStringLiteral("allocateid")).value_or(QString()));
      QVariantList key{ListDoc::value(result, QStringLiteral("cwhcode")).value_or(QString()),
                       ListDoc::value(result, QStringLiteral("cinvcode")).value_or(QString())};
      for (int i = 1; i <= 10; ++i) key << ListDoc::value(row, QStringLiteral("free%1").arg(i)).value_or(QString());
      // The demand the line serves keys its stock too.
      key << ListDoc::value(result, QStringLiteral("isotype")).value_or(QString()).toInt()
          << ListDoc::value(result, QStringLiteral("isodid")).value_or(QString());
      QStringList text;
      for (const QVariant& v : key) text << v.toString();
      if (seen.contains(text.join(QChar(0x1f)))) continue;
      seen.insert(text.join(QChar(0x1f)));
      keys.push_back(key);
    }
    QString frees;
    for (int i = 1; i <= 10; ++i) frees += QStringLiteral(" and cFree%1 = ?").arg(i);
    conn.BeginTrans();
    long long id = scalar(conn, QStringLiteral("select isnull(max(ItemId), 0) from CurrentStock")).toLongLong() + 1000;
    db::Command more = prepared(conn, QStringLiteral("update CurrentStock set iQuantity = isnull(iQuantity, 0) + 1000000, iNum = isnull(iNum, 0) + 1000000 "
                                                     "where cWhCode = ? and cInvCode = ?") + frees +
                                          QStringLiteral(" and cBatch = '' and cvmivencode = '' and isotype = ? and isodid = ?"));
    db::Command insert = prepared(conn, QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cFree1, cFree2, "
                                                       "cFree3, cFree4, cFree5, cFree6, cFree7, cFree8, cFree9, cFree10, isotype, isodid, "
                                                       "iQuantity, iNum) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1000000, "
                                                       "1000000)"));
    // Stock far above an item's top limit would stop the run with the
    // limits dialog; the limits stay read and checked, only the top goes.
    db::Command noTop = prepared(conn, QStringLiteral("update Inventory set iTopSum = null where cInvCode = ?"));
    db::Command held = prepared(conn, QStringLiteral("select count(*) from CurrentStock where cWhCode = ? and cInvCode = ?") +
                                          frees +
                                          QStringLiteral(" and cBatch = '' and cvmivencode = '' and isotype = ? and isodid = ?"));
    for (const QVariantList& key : keys) {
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

  // Issue from the warehouse that holds most, typed as the clerk would.
  void confirm() {
    warehouseCode = scalar(conn, QStringLiteral("select cWhCode from CurrentStock group by cWhCode order by sum(iQuantity) desc"))
                        .toString();
    issuedesk::ConfirmIssueContext c;
    c.mode = 0;
    c.warehouseText = scalar(conn, QStringLiteral("select cWhName from Warehouse where cWhCode = %1").arg(values::sqlLiteral(warehouseCode)))
                          .toString();
    c.conn = conn;
    c.resultSelectList = refer->ColSetSqlResult();
    const ListDoc empty = ListDoc(issuedesk::BuildConfirmIssue(c, heads, bodies, ListDoc::fromXml(benchsupport::listSchema({"allocateid"}, 60) +
                                                                                                   benchsupport::kListEnd))
                                      .value_or(ListDoc()));
    results = empty;
    if (std::getenv("VRB_DEBUG")) std::printf("%s\n", qPrintable(results.rows().item(0).xml()));
    if (results.rowCount() == 0) throw std::runtime_error("confirm issue made no result line");
  }

  // The rule (the warehouse and at most two more columns) whose groups
  // come closest to `wanted`. Boxes 1 to 7 of the rule's text; 0 stands for
  // no box.
  void chooseRule(int wanted) {
    bool first = true;
    for (int one = 0; one < issuedesk::kGroupBoxCount; ++one) {
      for (int two = one; two < issuedesk::kGroupBoxCount; ++two) {
        QString text(issuedesk::kGroupBoxCount, QLatin1Char('0'));
        if (one > 0) text[one] = QLatin1Char('1');
        if (two > 0) text[two] = QLatin1Char('1');
        const QStringList columns = issuedesk::VoucherGroupColumns(text, 0);
        const xml::DomDocument sorted = issuedesk::SortResultLines(results.document(), columns);
        const int n = static_cast<int>(issuedesk::CutGroups(sorted.selectNodes(QStringLiteral("//z:row")), columns).size());
        if (first || std::abs(n - wanted) < std::abs(groups - wanted)) {
          first = false;
          groups = n;
          iGroup = text;
        }
      }
    }
    issuedesk::SaveGroupingRule(refer->conn(), login->cUserName(), 0, iGroup, 1);
  }

  issuedesk::VoucherRunSite site() {
    issuedesk::VoucherRunSite s;
    s.iMode = 0;
    s.state = &state;
    s.system = system;
    s.referConnection = refer->conn();
    s.newVoucherCO = [this]() -> std::shared_ptr<hostapi::VoucherCO> {
      auto real = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
      if (!timeParts || !real) return real;
      return std::make_shared<TimedVoucherCO>(real, parts);
    };
    s.resultDom = [this] { return results.document().cloneDocument(); };
    s.headDom = [this] { return heads.document().cloneDocument(); };
    s.bodyDom = [this] { return bodies.document().cloneDocument(); };
    s.checkBox = [](int) { return 0; };
    s.build = [this](issuedesk::VoucherBuild& build) {
      issuedesk::materialout::MaterialOutContext context;
      context.iMode = 0;
      context.issueDate = QStringLiteral("2024-06-03");
      context.box3 = false;
      context.tickedHeads = heads.document().cloneDocument();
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
      const double start = benchsupport::cpuSeconds();
      issuedesk::materialout::buildMaterialOut(build, context);
      parts.build += benchsupport::cpuSeconds() - start;
    };
    s.emptyLists = [] {};
    s.progressShow = [](int) {};
    s.progressValue = [](int) {};
    s.progressHide = [] {};
    return s;
  }
};

// What the run wrote, read back after it, and its bare replay.
struct Writes {
  TableRows heads, lines;
  std::vector<std::pair<long long, double>> stock;       // AutoID, quantity taken
  std::vector<std::pair<long long, double>> allocations;  // AllocateId, quantity issued

  int statements() const {
    return static_cast<int>(heads.rows.size() + lines.rows.size() + stock.size() + allocations.size());
  }

  // Every write in one transaction, rolled back.
  void replay(db::Connection& conn) const {
    conn.BeginTrans();
    for (const TableRows* t : {&heads, &lines}) {
      QStringList marks;
      for (qsizetype i = 0; i < t->columns.size(); ++i) marks << QStringLiteral("?");
      db::Command insert = prepared(conn, QStringLiteral("insert into %1 (%2) values (%3)")
                                              .arg(t->table, t->columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
      for (const QVariantList& row : t->rows) {
        bindAll(insert, row);
        insert.Execute();
      }
    }
    db::Command stockUpdate = prepared(conn, QStringLiteral("update CurrentStock set iQuantity = iQuantity - ? where AutoID = ?"));
    for (const auto& [id, qty] : stock) {
      bindAll(stockUpdate, {qty, id});
      stockUpdate.Execute();
    }
    db::Command issue =
        prepared(conn, QStringLiteral("update mom_moallocate set IssQty = isnull(IssQty, 0) + ? where AllocateId = ?"));
    for (const auto& [id, qty] : allocations) {
      bindAll(issue, {qty, id});
      issue.Execute();
    }
    conn.RollbackTrans();
  }
};

std::vector<std::pair<long long, double>> quantities(const db::Connection& conn, const QString& sql) {
  std::vector<std::pair<long long, double>> out;
  db::Recordset rs;
  rs.Open(sql, conn);
  for (; !rs.Eof(); rs.MoveNext()) out.push_back({rs.Fields(0).Value().toLongLong(), rs.Fields(1).Value().toDouble()});
  return out;
}

// The rows whose quantity differs from before, with the difference times `sign`.
std::vector<std::pair<long long, double>> changes(const std::vector<std::pair<long long, double>>& before,
                                                  const std::vector<std::pair<long long, double>>& after, int sign) {
  QHash<long long, double> old;
  for (const auto& [id, q] : before) old.insert(id, q);
  std::vector<std::pair<long long, double>> out;
  for (const auto& [id, q] : after) {
    const double was = old.value(id, 0.0);
    if (q != was) out.push_back({id, sign * (q - was)});
  }
  return out;
}

int run(Bench& b, double limit, benchsupport::FormBench& gui) {
  // The run ends with one message box of OK alone: acknowledged and kept.
  gui.script().setAcknowledgeOkOnly(true);
  if (std::getenv("VRB_DEBUG"))
    gui.script().answerDialog([](QDialog& dialog) {
      auto& check = dynamic_cast<issuedesk::frmSysCheck&>(dialog);
      QTableWidget* grid = check.SuperGrid1();
      for (int r = 0; r < std::min(grid->rowCount(), 5); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) {
          const QTableWidgetItem* item = grid->item(r, c);
          cells << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString()) + QLatin1Char('=') +
                       (item ? item->text() : QString());
        }
        std::printf("check row %d: %s\n", r, qPrintable(cells.join(QLatin1Char(' '))));
      }
      check.cmdCommand2_Click();
      return check.result();
    });

  const long long lastHead = scalar(b.conn, QStringLiteral("select isnull(max(ID), 0) from rdrecord11")).toLongLong();
  const long long lastLine = scalar(b.conn, QStringLiteral("select isnull(max(AutoID), 0) from rdrecords11")).toLongLong();
  // What stock and issued quantities were before, to see which rows the run changed.
  const auto stockBefore = quantities(b.conn, QStringLiteral("select AutoID, iQuantity from CurrentStock"));
  const auto issuedBefore = quantities(b.conn, QStringLiteral("select AllocateId, isnull(IssQty, 0) from mom_moallocate"));

  double runSeconds = 0;
  const auto [ignored, seconds] = benchsupport::bestSeconds(
      [] {}, [&] { issuedesk::VoucherRun(b.site()).setCkDbData(); },
      {.least = 1, .most = 1, .budget = std::chrono::milliseconds(0), .warm = false});
  (void)ignored;
  runSeconds = seconds;
  if (std::getenv("VRB_DEBUG")) std::printf("%s\n", qPrintable(b.state.domCheck.xml().left(3000)));

  Writes w;
  w.heads = readRows(b.conn, QStringLiteral("rdrecord11"), QStringLiteral("ID"), QStringLiteral("ID > %1").arg(lastHead));
  w.lines = readRows(b.conn, QStringLiteral("rdrecords11"), QStringLiteral("AutoID"), QStringLiteral("AutoID > %1").arg(lastLine));
  w.stock = changes(stockBefore, quantities(b.conn, QStringLiteral("select AutoID, iQuantity from CurrentStock")), -1);
  w.allocations =
      changes(issuedBefore, quantities(b.conn, QStringLiteral("select AllocateId, isnull(IssQty, 0) from mom_moallocate")), 1);
  const auto [bare, unused] = benchsupport::bestSeconds([&] { w.replay(b.conn); }, [] {},
                                                        {.least = 5, .most = 20, .budget = std::chrono::seconds(3)});
  (void)unused;

  if (b.timeParts)
    std::printf("of the run: building %.2f ms, saving %.2f ms, auditing %.2f ms, the rest %.2f ms\n", b.parts.build * 1e3,
                b.parts.save * 1e3, b.parts.audit * 1e3,
                (runSeconds - b.parts.build - b.parts.save - b.parts.audit) * 1e3);
  int passed = 0, failed = 0;
  const int made = static_cast<int>(w.heads.rows.size());
  std::printf("result lines %d, rule %s, groups %d; vouchers %d, lines %d, stock rows %zu, component lines %zu\n",
              b.results.rowCount(), qPrintable(b.iGroup), b.groups, made, static_cast<int>(w.lines.rows.size()),
              w.stock.size(), w.allocations.size());
  if (made == 0) {
    std::printf("FAILED: the run made no voucher\n");
    ++failed;
  } else {
    ++passed;
  }
  const QStringList shown = gui.script().messages();
  if (shown.size() != 1 || !shown[0].startsWith(QString::fromUtf16(issuedesk::kRunSucceeded)) ||
      !gui.script().faults().isEmpty()) {
    std::printf("FAILED: the run showed %s%s\n", qPrintable(shown.join(QStringLiteral(" | "))),
                qPrintable(gui.script().faults().join(QStringLiteral(" | "))));
    ++failed;
  } else {
    ++passed;
  }
  const bool ok = benchsupport::withinTimes("voucher run of " + std::to_string(b.results.rowCount()) + " lines", runSeconds,
                                            "its " + std::to_string(w.statements()) + " writes replayed bare", bare, limit);
  ++(ok ? passed : failed);
  return benchsupport::summary(passed, failed);
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::FormBench gui(argv);
  std::vector<char*> args;
  const int rows = benchmain::takeRows(argc, argv, 1000, args);
  const int scale = benchmain::intOption(args, "--scale=", 4);   // 1,000 and more component lines
  const int limit = benchmain::intOption(args, "--limit=", 5);
  const bool parts = benchmain::flagOption(args, "--parts");
  int result = 1;
  try {
    Bench bench(scale, rows);
    bench.timeParts = parts;
    result = run(bench, limit, gui);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
  }
  issuedesk::session().g_oRefer.reset();
  issuedesk::session().g_oSys.reset();
  issuedesk::session().g_oLogin.reset();
  return result;
}
