// Kitting by priority at scale.
//
// On a demo account (made in a temporary folder) the benchmark adds --heads=H
// production order lines (200 by default) of 10 component lines each, over
// 500 items with stock in three warehouses, two of them accepted. It times
// the kitting service's KitByPriorityMo for all heads beside reading the
// stock rows of their items once (one query, every row stepped through).
//
// --ratio-check runs both several times at 200 heads and fails when the
// kitting takes more than 5 times as long as the bare stock read.

#include "bench_main.h"

#include "host/account/account.h"
#include "host/demo/demo_data.h"
#include "host/kitting/kitting_service.h"
#include "host/refer/refer_object.h"
#include "hostapi/kitting.h"
#include "hostapi/login.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kLinesPerHead = 10;
constexpr int kItems = 500;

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

class Warehouses final : public hostapi::KittingForm {
 public:
  QStringList AcceptedWarehouses() const override { return {QStringLiteral("KB1"), QStringLiteral("KB2")}; }
};

QString literal(const QString& text) { return QStringLiteral("N'") + text + QLatin1Char('\''); }

struct Account {
  QTemporaryDir dir;
  db::Connection conn;
  std::unique_ptr<host::refer::ReferObject> refer;
  db::Recordset priorities;   // the heads with their priorities, as the refer form hands them over
  QString bodyKeys, invCodes;
  QStringList codes;
  Warehouses form;
  std::shared_ptr<hostapi::KittingService> service = host::kitting::makeKittingService();

  explicit Account(int headCount) {
    const QString path = dir.filePath(QStringLiteral("kitting.wsa"));
    QString error;
    if (!host::createDemoAccount(path, host::DemoOptions{}, &error)) throw std::runtime_error(error.toStdString());
    conn.Open(host::sqliteConnectionText(path));
    conn.BeginTrans();
    for (int i = 0; i < kItems; ++i) {
      const QString code = QStringLiteral("KB-I%1").arg(i);
      codes << literal(code);
      int w = 0;
      for (const char* wh : {"KB1", "KB2", "KB3"})
        conn.Execute(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, iQuantity, ipeqty, "
                                    "fOutQuantity) values (%1, N'%2', N'%3', %4, 1, 2)")
                         .arg(800000 + i * 3 + w++)
                         .arg(QLatin1String(wh), code)
                         .arg(100 + i % 37));
    }
    conn.Execute(QStringLiteral("insert into mom_order (MoCode) values (N'KB-MO')"));
    const long long moId = last(QStringLiteral("select max(MoId) from mom_order"));
    QStringList heads, keys, items;
    for (int h = 0; h < headCount; ++h) {
      conn.Execute(QStringLiteral("insert into mom_orderdetail (MoId, InvCode, Qty) values (%1, N'KB-P', 20)").arg(moId));
      const long long modid = last(QStringLiteral("select max(MoDId) from mom_orderdetail"));
      heads << QStringLiteral("select %1 as modid, %2 as yxj").arg(modid).arg(headCount - h);
      for (int l = 0; l < kLinesPerHead; ++l) {
        const QString code = QStringLiteral("KB-I%1").arg((h * 7 + l * 31) % kItems);
        conn.Execute(QStringLiteral("insert into mom_moallocate (MoDId, InvCode, Qty, FVFlag) values (%1, N'%2', %3, 1)")
                         .arg(modid)
                         .arg(code)
                         .arg(20 * (1 + l % 3)));
        keys << literal(QString::number(last(QStringLiteral("select max(AllocateId) from mom_moallocate"))));
        items << literal(code);
      }
    }
    conn.CommitTrans();
    priorities.Open(heads.join(QStringLiteral(" union all ")), conn, db::adOpenStatic);
    bodyKeys = keys.join(QLatin1Char(','));
    items.removeDuplicates();
    invCodes = items.join(QLatin1Char(','));
    refer = std::make_unique<host::refer::ReferObject>(0);
    refer->init(std::make_shared<System>(conn), QStringLiteral("Korvane_bench_kitting"));
  }

  long long last(const QString& query) {
    db::Recordset rs;
    rs.Open(query, conn);
    return rs.Fields(0).Value().toLongLong();
  }

  // The kit counts of every head; how many heads got one.
  int kit() {
    QString keys = bodyKeys, items = invCodes;
    int mode = 0;
    return service->KitByPriorityMo(priorities, keys, *refer, form, mode, items).Count();
  }

  // The stock rows of the heads' items read once, bare.
  double readStock() {
    const QStringList distinct = [&] {
      QStringList d = invCodes.split(QLatin1Char(','));
      for (QString& c : d) c = c.mid(2, c.size() - 3);
      return d;
    }();
    db::Command command;
    command.setActiveConnection(conn);
    command.setCommandType(db::adCmdText);
    QString markers;
    for (qsizetype i = 0; i < distinct.size(); ++i) markers += i ? QStringLiteral(",?") : QStringLiteral("?");
    command.setCommandText(QStringLiteral("select cInvCode, cWhCode, iQuantity, ipeqty, fStopQuantity, fOutQuantity, "
                                          "fTransOutQuantity from CurrentStock where cInvCode in (") +
                           markers + QStringLiteral(")"));
    for (const QString& code : distinct)
      command.Parameters().Append(
          command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 60, code));
    db::Recordset rs = command.Execute();
    double sum = 0;
    for (; !rs.Eof(); rs.MoveNext()) sum += rs.Fields(2).Value().toDouble();
    return sum;
  }
};

Account* g_account = nullptr;

void kitting(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_account->kit());
}

void stockRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_account->readStock());
}

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int ratioCheck(Account& account) {
  double bestKit = 1e9, bestRead = 1e9;
  int counted = 0;
  for (int run = 0; run < 7; ++run) {
    double t0 = seconds();
    benchmark::DoNotOptimize(account.readStock());
    bestRead = std::min(bestRead, seconds() - t0);
    t0 = seconds();
    counted = account.kit();
    bestKit = std::min(bestKit, seconds() - t0);
  }
  const double ratio = bestKit / bestRead;
  const bool ok = ratio <= 5.0 && counted > 0;
  std::printf("kitting %d heads: %.2f ms; their stock rows read once: %.2f ms; %.1f times: %s\n", counted,
              bestKit * 1e3, bestRead * 1e3, ratio, ok ? "within 5 times" : "FAILED (more than 5 times)");
  std::printf("%d passed, %d failed\n", ok ? 1 : 0, ok ? 0 : 1);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<char*> args;
  int heads = 200;
  bool check = false;
  for (char* a : [&] {
         std::vector<char*> all;
         benchmain::takeRows(argc, argv, 1, all);
         return all;
       }()) {
    if (std::strncmp(a, "--heads=", 8) == 0)
      heads = std::max(1, std::atoi(a + 8));
    else if (std::strcmp(a, "--ratio-check") == 0)
      check = true;
    else
      args.push_back(a);
  }
  static Account account(heads);
  g_account = &account;
  if (check) return ratioCheck(account);
  const std::string size = "/heads:" + std::to_string(heads) + "/lines:" + std::to_string(heads * kLinesPerHead);
  benchmark::RegisterBenchmark(("KitByPriority" + size).c_str(), kitting)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("StockRowsReadOnce" + size).c_str(), stockRead)->Unit(benchmark::kMillisecond);
  return benchmain::runBenchmarks(args);
}
