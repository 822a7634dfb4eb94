// The reservation workbench's order copy at scale.
//
// A reservation-scale demo account (--lines=N more sales-order lines, 100,000
// by default; made in a temporary folder, or with --pg in a database of its
// own on the PostgreSQL server WARESIDE_PG names, --pg=<connection text> on
// another) is asked for the orders the order filter lists on its default
// items, as the data source copies them into its two work tables: the order
// heads and the listed lines (one batch of two SELECT ... INTO). The copy is
// timed beside its bare statements: the same rows written again into two new
// tables, their identity columns included, so that what the copy adds is
// what reading the order views costs.
//
// The copy and its baseline are timed in turns by their medians of --runs=R
// (3 by default) on the wall clock, so that a server's work counts. The
// program fails (exit 1) when the copy takes more than --limit=X times its
// baseline (12 by default: the baseline only writes, the copy also reads five
// tables and looks up what each line keeps), or when it lists no line. With --pg and
// --beside-sqlite the same account is made on SQLite too and the server's
// copy must also stay within --engine-limit=Y times SQLite's (3 by default).
// --explain prints, on a server, the copy's batch and the plans of reading
// the two views it copies from.

#include "bench_main.h"
#include "bench_support.h"
#include "server_database.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/source/order_filter.h"
#include "earmarklot/source/order_where.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using benchsupport::scalar;
using benchsupport::wallSeconds;

// The filter's default items, as the clerk confirms them: lines still to
// dispatch of verified orders, any demand type, reservation state and policy.
QString defaultWhere() {
  earmarklot::OrderWhereInput in;
  for (const char* key : {"ball", "cvouchstate", "isotype", "creservestate", "csrpolicy"})
    in.items.emplace_back(QString::fromLatin1(key), QString());
  QString error;
  const std::optional<QString> where = earmarklot::orderWhere(in, error);
  if (!where) throw std::runtime_error("the default filter was refused: " + error.toStdString());
  return *where;
}

// One account and the copy on it.
struct Copy {
  benchsupport::DemoAccount account;
  db::Connection conn;
  QString head, lines, headAgain, linesAgain;
  QString where = defaultWhere();

  Copy(const QString& name, const QString& server, int extraLines) : account(name, 1, server, extraLines) {
    account.gatherStatistics();
    conn.Open(account.connectionText());
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    head = QStringLiteral("tempdb..[cb_%1_head]").arg(id);
    lines = QStringLiteral("tempdb..[cb_%1_lines]").arg(id);
    headAgain = QStringLiteral("tempdb..[cb_%1_head2]").arg(id);
    linesAgain = QStringLiteral("tempdb..[cb_%1_lines2]").arg(id);
  }
  ~Copy() {
    try {
      drop({head, lines, headAgain, linesAgain});
    } catch (const std::exception& e) {
      std::printf("note: the work tables were not dropped: %s\n", e.what());
    }
  }

  void drop(const QStringList& tables) {
    for (const QString& t : tables) earmarklot::DropTable(conn, t);
  }

  QString batch() const {
    return earmarklot::orderfilter::copyBatch(head, lines, where, QStringLiteral("1=1 "), false);
  }

  void copy() {
    drop({head, lines});
    conn.Execute(batch());
  }
  void copyAgain() {
    drop({headAgain, linesAgain});
    // Both keep their identity column keyid, as the copy makes it.
    conn.Execute(QStringLiteral("select * into ") + headAgain + QStringLiteral(" from ") + head +
                 QStringLiteral(" \r\n") + QStringLiteral("select * into ") + linesAgain + QStringLiteral(" from ") +
                 lines);
  }

  long long listed() { return scalar(conn, QStringLiteral("select count(*) from ") + lines).toLongLong(); }
  long long heads() { return scalar(conn, QStringLiteral("select count(*) from ") + head).toLongLong(); }

  // The medians of the copy and of its baseline, in seconds.
  std::pair<double, double> time(int runs) {
    std::vector<double> op, base;
    for (int r = 0; r <= runs; ++r) {  // the first turn warms and is not counted
      double t0 = wallSeconds();
      copy();
      const double c = wallSeconds() - t0;
      t0 = wallSeconds();
      copyAgain();
      const double b = wallSeconds() - t0;
      if (r > 0) op.push_back(c), base.push_back(b);
    }
    return {benchsupport::median(op), benchsupport::median(base)};
  }
};

// The copy's batch, and the server's plans (with ANALYZE) of reading each of
// the views it copies from whole.
void explain(Copy& c) {
  QUrl native(c.account.connectionText());
  native.setQuery(QStringLiteral("dialect=postgres"));
  std::printf("-- the copy's batch:\n%s\n", qPrintable(c.batch()));
  db::Connection server;
  server.Open(native.toString());
  for (const char* view : {"SA_SaleOrderPreKeep_Batch", "SaleOrderQ"}) {
    db::Recordset rs;
    rs.Open(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) SELECT * FROM %1").arg(QLatin1String(view)), server);
    std::printf("-- %s\n", view);
    for (; !rs.Eof(); rs.MoveNext()) std::printf("%s\n", qPrintable(rs.Fields(0).Value().toString()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<char*> args(argv, argv + argc);
  const int extraLines = std::max(0, benchmain::intOption(args, "--lines=", 100000));
  const int runs = std::max(1, benchmain::intOption(args, "--runs=", 3));
  const double limit = std::max(1, benchmain::intOption(args, "--limit=", 12));
  const double engineLimit = std::max(1, benchmain::intOption(args, "--engine-limit=", 3));
  const bool besideSqlite = benchmain::flagOption(args, "--beside-sqlite");
  const bool showPlans = benchmain::flagOption(args, "--explain");
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  int passed = 0, failed = 0;
  try {
    double serverCopy = 0;
    {
      const double t0 = wallSeconds();
      Copy c(QStringLiteral("copy"), server, extraLines);
      std::printf("on %s: account made in %.1f s\n", c.account.engine(), wallSeconds() - t0);
      const auto [copy, base] = c.time(runs);
      const long long listed = c.listed();
      std::printf("%lld lines under %lld heads\n", listed, c.heads());
      if (listed == 0) {
        std::printf("FAILED: the copy listed no line\n");
        ++failed;
      }
      const bool ok = benchsupport::withinTimes("the order copy of " + std::to_string(listed) + " lines", copy,
                                                "the same rows written again", base, limit);
      (ok ? passed : failed)++;
      serverCopy = copy;
      if (showPlans && onServer) explain(c);
    }
    if (onServer && besideSqlite) {
      Copy c(QStringLiteral("copy"), QString(), extraLines);
      const auto [copy, base] = c.time(runs);
      std::printf("on SQLite: %lld lines, its bare statements %.1f ms\n", c.listed(), base * 1000);
      const bool ok =
          benchsupport::withinTimes("the copy on PostgreSQL", serverCopy, "the copy on SQLite", copy, engineLimit);
      (ok ? passed : failed)++;
    }
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    return 1;
  }
  std::printf("(medians of %d, wall clock)\n", runs);
  return benchsupport::summary(passed, failed);
}
