// Confirm issue at scale.
//
// On a demo account (made in a temporary folder; --scale=S, 1 by default)
// with N materials more (--rows=N, 2,000 by default), each kept by a keeper
// of the first warehouse and held there in a batch: N ticked component lines
// of production orders, 10 to an order line, one per material with its
// batch, and that warehouse typed, so that every line looks its item, keeper
// and batch dates up. Beside it, the lookups that the run makes (one
// per key: item, warehouse code, keeper, keeper name, batch dates, and the
// empty result list's columns) run bare, as plain bound statements.
//
// --ratio-check runs both in turns (best of several runs each) and fails
// when confirm issue takes more than 4 times as long as its lookups alone.

#include "bench_main.h"

#include "common/listdoc/listdoc.h"
#include "host/account/account.h"
#include "host/colset/column_set.h"
#include "host/colset/demo_column_sets.h"
#include "host/demo/demo_data.h"
#include "host/refer/refer_object.h"
#include "hostapi/login.h"
#include "issuedesk/refer_confirm_issue.h"
#include "issuedesk/session.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using listdoc::ListDoc;

class System final : public hostapi::QsLogin {
 public:
  explicit System(db::Connection c) : c_(std::move(c)) {}
  bool Load(std::shared_ptr<hostapi::VelaLogin>) override { return true; }
  std::shared_ptr<hostapi::VelaLogin> OldLogin() const override { return nullptr; }
  std::shared_ptr<hostapi::Account> GetAccount() const override { return nullptr; }
  db::Connection AccountConnection() const override { return c_; }
  QString SubSystem() const override { return QStringLiteral("ST"); }
  QString cSub_Id() const override { return QStringLiteral("ST"); }
  QString cUserId() const override { return QStringLiteral("demo"); }
  QString cAcc_Id() const override { return QStringLiteral("001"); }
  QString GetAuthString(const QString&, const QString&, const QString&) const override { return {}; }
  QString GetAuthStringEX(const QString&, const QString&, const QString&) const override { return {}; }
  QString GetWHAuthWithFactory(const QString&, const QString&) const override { return {}; }

 private:
  db::Connection c_;
};

QString schemaOf(const QStringList& columns) {
  QString t = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
      "<s:ElementType name='row' content='eltOnly' rs:updatable='true'>");
  int n = 1;
  for (const QString& c : columns)
    t += QStringLiteral("<s:AttributeType name='%1' rs:number='%2' rs:nullable='true'><s:datatype dt:type='string' "
                        "dt:maxLength='60'/></s:AttributeType>")
             .arg(c)
             .arg(n++);
  return t + QStringLiteral("<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>");
}

struct Line {
  QString item, batch;
};

struct Account {
  QTemporaryDir dir;
  db::Connection conn;
  std::shared_ptr<host::refer::ReferObject> refer;
  QString warehouseName, warehouseCode;
  std::vector<Line> lines;
  ListDoc heads, bodies, results;

  Account(int scale, int rows) {
    const QString path = dir.filePath(QStringLiteral("confirm.wsa"));
    QString error;
    host::DemoOptions options;
    options.scale = scale;
    if (!host::createDemoAccount(path, options, &error)) throw std::runtime_error(error.toStdString());
    conn.Open(host::sqliteConnectionText(path));
    refer = std::make_shared<host::refer::ReferObject>(0);
    refer->init(std::make_shared<System>(conn), QStringLiteral("Korvane_bench_ci"));
    for (const host::ColumnSet& set : host::demoColumnSets())
      if (set.key == QLatin1String("ST_MOResultOut")) refer->setColSetSqlResult(host::selectList(set));
    issuedesk::session().g_Conn = conn;
    issuedesk::session().g_oRefer = refer;

    db::Recordset wh;
    wh.Open(QStringLiteral("select top 1 cWhCode, cWhName from Warehouse order by cWhCode"), conn);
    warehouseCode = wh.Fields(0).Value().toString();
    warehouseName = wh.Fields(1).Value().toString();
    db::Recordset person;
    person.Open(QStringLiteral("select top 1 cPersonCode from Person order by cPersonCode"), conn);
    const QString keeper = person.Fields(0).Value().toString();
    db::Recordset unit;
    unit.Open(QStringLiteral("select top 1 cComUnitCode from ComputationUnit order by cComUnitCode"), conn);
    const QString unitCode = unit.Fields(0).Value().toString();
    // Every line issues a material of its own, kept by a keeper of the
    // warehouse and held in a batch, so that each line looks all its data up.
    conn.BeginTrans();
    for (int i = 0; i < rows; ++i) {
      const Line l{QStringLiteral("BI-%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("BB-%1").arg(i)};
      exec(QStringLiteral("insert into Inventory (cInvCode, cInvName, cComUnitCode, cMassUnit, iMassDate) "
                          "values (?, ?, ?, 2, 12)"),
           {l.item, l.item, unitCode});
      exec(QStringLiteral("insert into WhInvContrapose (cWhCode, cInvCode, cWhPersonCode) values (?, ?, ?)"),
           {warehouseCode, l.item, keeper});
      exec(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, dMdate, dVDate) "
                          "values (?, ?, ?, ?, '2024-01-01', '2025-01-01')"),
           {900000 + i, warehouseCode, l.item, l.batch});
      lines.push_back(l);
    }
    conn.CommitTrans();

    QString h = schemaOf({"selcol", "modid", "mocode", "moseq", "invcode", "invname", "deptname", "mdept"});
    for (int i = 0; i < (rows + 9) / 10; ++i)
      h += QStringLiteral("<z:row selcol='Y' modid='%1' mocode='MO%1' moseq='1' invcode='P' invname='P' deptname='D' "
                          "mdept='D'/>")
               .arg(1000 + i);
    heads = ListDoc::fromXml(h + QStringLiteral("</rs:data></xml>"));
    QStringList columns = {"selcol", "allocateid", "modid",  "invcode", "cinva_unit", "iinvexchrate", "lotno",
                           "whname", "whcode",     "isodid", "isocode", "isotype",    "isoseq",       "qty_cksl",
                           "qty_ckjs", "opseq",    "deptname", "dept"};
    for (int i = 1; i <= 10; ++i) columns << QStringLiteral("free%1").arg(i);
    QString b = schemaOf(columns);
    for (int i = 0; i < rows; ++i) {
      const Line& l = lines[static_cast<std::size_t>(i)];
      b += QStringLiteral("<z:row selcol='Y' allocateid='%1' modid='%2' invcode='%3' iinvexchrate='1' %4qty_cksl='%5' "
                          "qty_ckjs='0' opseq='0010'/>")
               .arg(100000 + i)
               .arg(1000 + i / 10)
               .arg(l.item.toHtmlEscaped(),
                    l.batch.isEmpty() ? QString() : QStringLiteral("lotno='%1' ").arg(l.batch.toHtmlEscaped()))
               .arg(i % 7 + 1);
    }
    bodies = ListDoc::fromXml(b + QStringLiteral("</rs:data></xml>"));
    results = ListDoc::fromXml(schemaOf({"allocateid"}) + QStringLiteral("</rs:data></xml>"));
  }

  void exec(const QString& sql, const QVariantList& values) {
    db::Command command;
    command.setActiveConnection(conn);
    command.setCommandType(db::adCmdText);
    command.setCommandText(sql);
    for (const QVariant& v : values)
      command.Parameters().Append(command.CreateParameter(
          QString(), v.typeId() == QMetaType::Int ? db::DataType::Integer : db::DataType::VarWChar,
          db::ParameterDirection::Input, 0, v));
    command.Execute();
  }

  issuedesk::ConfirmIssueContext context() const {
    issuedesk::ConfirmIssueContext c;
    c.mode = 0;
    c.warehouseText = warehouseName;
    c.conn = conn;
    c.resultSelectList = refer->ColSetSqlResult();
    return c;
  }
};

Account* g_account = nullptr;

int confirmIssue() {
  const std::optional<ListDoc> out =
      issuedesk::BuildConfirmIssue(g_account->context(), g_account->heads, g_account->bodies, g_account->results);
  if (!out) throw std::runtime_error("confirm issue stopped");
  return out->rowCount();
}

// The first value of a bound statement.
QVariant first(const QString& sql, const QVariantList& values) {
  db::Command command;
  command.setActiveConnection(g_account->conn);
  command.setCommandType(db::adCmdText);
  command.setCommandText(sql);
  for (const QVariant& v : values)
    command.Parameters().Append(command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, v));
  db::Recordset rs = command.Execute();
  return rs.State() == db::adStateOpen && !rs.Eof() ? rs.Fields(0).Value() : QVariant();
}

// The statements the run makes, once per key, without the run.
int lookupsBare() {
  Account& a = *g_account;
  int statements = 0;
  db::Recordset empty;
  empty.Open(QStringLiteral("select ") + a.refer->ColSetSqlResult() +
                 QStringLiteral(" from MaterialRecordOutList where 1=2 "),
             a.conn);
  ++statements;
  const QString code = first(QStringLiteral("select cWhCode as name from Warehouse where cWhName=?"), {a.warehouseName}).toString();
  ++statements;
  QSet<QString> items, batches, persons;
  for (const Line& l : a.lines) {
    if (!items.contains(l.item)) {
      items.insert(l.item);
      first(QStringLiteral(
                "select i.cinvname ,i.cMassUnit,i.iMassDate,cComUnitName,b.iexpiratdatecalcu  from Inventory i LEFT JOIN "
                "Inventory_sub b  on i.cinvcode = b.cinvsubcode  left join ComputationUnit on ComputationUnit.cComunitCode = "
                "i.cComUnitCode   where i.cinvcode = ?"),
            {l.item});
      const QVariant keeper = first(
          QStringLiteral("select cWhPersonCode from WhInvContrapose where cwhcode =? and cinvcode=?"), {code, l.item});
      statements += 2;
      if (!keeper.isNull() && !keeper.toString().isEmpty() && !persons.contains(keeper.toString())) {
        persons.insert(keeper.toString());
        first(QStringLiteral("select cPersonName from Person  where cPersonCode =?"), {keeper});
        ++statements;
      }
    }
    if (!l.batch.isEmpty() && !batches.contains(l.item + QChar(0x1f) + l.batch)) {
      batches.insert(l.item + QChar(0x1f) + l.batch);
      first(QStringLiteral("select dVDate,dMdate from CurrentStock where cInvCode = ? and cBatch = ? and cWhCode = ? "
                           "order by AutoID"),
            {l.item, l.batch, code});
      ++statements;
    }
  }
  return statements;
}

void benchConfirmIssue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(confirmIssue());
}

void benchLookupsBare(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(lookupsBare());
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int ratioCheck() {
  confirmIssue();   // warm
  lookupsBare();
  double bestRun = 1e9, bestBare = 1e9;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int run = 0; run < 5 || (run < 30 && std::chrono::steady_clock::now() < end); ++run) {
    double t0 = cpuSeconds();
    confirmIssue();
    bestRun = std::min(bestRun, cpuSeconds() - t0);
    t0 = cpuSeconds();
    lookupsBare();
    bestBare = std::min(bestBare, cpuSeconds() - t0);
  }
  const double ratio = bestRun / bestBare;
  const bool ok = ratio <= 4.0;
  std::printf("confirm issue of %zu lines %.1f ms, its %d lookups bare %.1f ms, %.2f times: %s\n",
              g_account->lines.size(), bestRun * 1e3, lookupsBare(), bestBare * 1e3, ratio,
              ok ? "within 4 times" : "FAILED (more than 4 times)");
  return ok ? 0 : 1;
}

bool flagOption(std::vector<char*>& args, const char* name) {
  const auto it = std::find_if(args.begin(), args.end(), [&](char* a) { return std::strcmp(a, name) == 0; });
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

int intOption(std::vector<char*>& args, const char* name, int fallback) {
  const std::size_t length = std::strlen(name);
  int value = fallback;
  for (auto it = args.begin(); it != args.end();) {
    if (std::strncmp(*it, name, length) == 0) {
      value = std::atoi(*it + length);
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // Any message box would be an error the benchmark has to see.
  ui::ScriptedUi script;
  ui::ScopedServices use(script);

  std::vector<char*> args;
  const int rows = benchmain::takeRows(argc, argv, 2000, args);
  const int scale = intOption(args, "--scale=", 1);
  const bool check = flagOption(args, "--ratio-check");
  static Account account(scale, rows);
  g_account = &account;
  int result = 0;
  if (check) {
    result = ratioCheck();
  } else {
    const std::string size = "/lines:" + std::to_string(rows);
    benchmark::RegisterBenchmark(("ConfirmIssue" + size).c_str(), benchConfirmIssue)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LookupsBare" + size).c_str(), benchLookupsBare)->Unit(benchmark::kMillisecond);
    result = benchmain::runBenchmarks(args);
  }
  if (!script.calls().empty()) {
    std::printf("a message was shown: %s\n", script.calls().front().prompt.toStdString().c_str());
    return 1;
  }
  issuedesk::session().g_oRefer.reset();
  return result;
}
