#pragma once
// What the scan service's benchmarks share: --rows=N and --pg read, a demo
// account (a file in a temporary folder, or with --pg a database of its own
// on the PostgreSQL server WARESIDE_PG names) and a connection to it, the
// scan service set up for the clerk on it once the bench has written its
// codes, and the verdict on an operation beside its bare statements.

#include "bench_main.h"
#include "bench_support.h"

#include "host/services/account/login.h"
#include "platform/db/connection.h"
#include "scanhub/scanhub_srv.h"
#include "wareside/registration.h"

#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scanbench {

class ScanBench {
 public:
  // Reads the options; then status() is 0 when the account is open, 2 for an
  // unknown option, benchmain::kSkipped for --pg without a server.
  ScanBench(int argc, char** argv, const QString& accountName, int defaultRows) {
    std::vector<char*> args(argv, argv + argc);
    rows = benchmain::intOption(args, "--rows=", defaultRows);
    pg = benchmain::flagOption(args, "--pg");
    if (!benchmain::noArgumentLeft(args)) {
      status_ = 2;
      return;
    }
    const char* server = pg ? benchmain::postgresServer() : "";
    if (!server) {
      status_ = benchmain::kSkipped;
      return;
    }
    host::registerAll();
    account = std::make_unique<benchsupport::DemoAccount>(accountName, 1, QString::fromLocal8Bit(server));
    conn.Open(account->connectionText());
  }

  int status() const { return status_; }

  // With the bench's codes written: the account's statistics gathered, the
  // clerk logged in and the service set up for vouchers of `vouchType` under
  // `rule`. False, after printing why, when it cannot be.
  bool startService(const QString& vouchType, const char* rule) {
    account->gatherStatistics();
    QString error;
    std::shared_ptr<hostapi::VelaLogin> clerk =
        host::ClientLogin::logIn(account->connectionText(), QStringLiteral("demo"), QString(),
                                 QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
    if (!clerk) {
      std::printf("no login: %s\n", qPrintable(error));
      return false;
    }
    if (!srv.Init(clerk, conn, nullptr, vouchType, QString(), error, QString::fromLatin1(rule))) {
      std::printf("the service cannot be set up: %s\n", qPrintable(error));
      return false;
    }
    return true;
  }

  // `operation` beside `bare`, in turns, best of 3 to 5 (the thread's CPU
  // time on SQLite; the wall clock on a server, whose work counts): whether
  // the operation took at most `limit` times as long.
  bool within(const std::string& what, const std::function<void()>& operation, const std::string& bareWhat,
              const std::function<void()>& bare, double limit) const {
    benchsupport::Turns turns;
    turns.least = 3;
    turns.most = 5;
    turns.cpuTime = !pg;
    const auto [timed, raw] = benchsupport::bestSeconds(operation, bare, turns);
    return benchsupport::withinTimes(what, timed, bareWhat, raw, limit);
  }

  int rows = 0;
  bool pg = false;
  std::unique_ptr<benchsupport::DemoAccount> account;
  db::Connection conn;
  scanhub::ScanhubSrv srv;

 private:
  int status_ = 0;
};

}  // namespace scanbench
