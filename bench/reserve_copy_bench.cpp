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
// --export copies export orders instead: the account gets no more sales-order
// lines but about --lines=N more export-order lines, verified orders each
// holding a copy of every open verified export-order line of the demo (item,
// free items, quantity, demand), so that the lines find the demo's parts.

#include "bench_main.h"
#include "bench_support.h"
#include "server_database.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/source/order_filter.h"
#include "earmarklot/source/order_where.h"
#include "earmarklot/source/source_profile.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDate>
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

bool salesOrders(const earmarklot::SourceProfile& profile) { return profile.orderType == QLatin1String("SO"); }

// The filter's default items, as the clerk confirms them: lines still to
// dispatch of verified orders, any demand type, reservation state and policy.
QString defaultWhere(const earmarklot::SourceProfile& profile) {
  earmarklot::OrderWhereInput in;
  in.salesKind = salesOrders(profile);
  for (const char* key : {"ball", "cvouchstate", "isotype", "creservestate", "csrpolicy"})
    in.items.emplace_back(QString::fromLatin1(key), QString());
  QString error;
  const std::optional<QString> where = earmarklot::orderWhere(in, error);
  if (!where) throw std::runtime_error("the default filter was refused: " + error.toStdString());
  return *where;
}

// About `lines` more export-order lines: verified orders, each with a copy
// of every open verified export-order line of the demo. Returns the lines
// added.
long long addExportLines(db::Connection& conn, int lines) {
  QStringList model;
  {
    db::Recordset rs;
    rs.Open(QStringLiteral("select distinct autoid from EX_SaleOrderPreKeep_Batch "
                           "where cverifier is not null and cscloser is null"),
            conn);
    for (; !rs.Eof(); rs.MoveNext()) model << QString::number(rs.Fields(0).Value().toLongLong());
  }
  if (model.isEmpty()) throw std::runtime_error("the demo account has no open verified export-order line");
  const int orders = (lines + int(model.size()) - 1) / int(model.size());
  const QVariant customer = scalar(conn, QStringLiteral("select min(cCusCode) from Customer"));
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  conn.BeginTrans();
  try {
    db::Command head = benchsupport::command(
        conn, QStringLiteral("insert into ex_order (cCode,dDate,cCusCode,cMaker,cVerifier) values (?,?,?,N'b',N'b')"),
        3);
    for (int k = 0; k < orders; ++k) {
      head.Parameters().Item(0).setValue(QStringLiteral("BCX%1").arg(k + 1, 8, 10, QLatin1Char('0')));
      head.Parameters().Item(1).setValue(today);
      head.Parameters().Item(2).setValue(customer);
      head.Execute();
    }
    QStringList columns{QStringLiteral("iRowNo"), QStringLiteral("cInvCode")};
    for (int i = 1; i <= 10; ++i) columns << QStringLiteral("cFree%1").arg(i);
    columns << QStringLiteral("iQuantity") << QStringLiteral("dPreDate") << QStringLiteral("idemandtype")
            << QStringLiteral("cdemandcode") << QStringLiteral("cdemandmemo") << QStringLiteral("iCusBomID");
    QStringList copied;
    for (const QString& column : columns) copied << QStringLiteral("t.") + column;
    conn.Execute(QStringLiteral("insert into ex_orderdetail (id,iFHQuantity,") + columns.join(QLatin1Char(',')) +
                 QStringLiteral(") select o.id,0,") + copied.join(QLatin1Char(',')) +
                 QStringLiteral(" from ex_order o cross join ex_orderdetail t where o.cCode >= N'BCX' and "
                                "o.cCode < N'BCY' and t.autoid in (") +
                 model.join(QLatin1Char(',')) + QStringLiteral(")"));
    conn.CommitTrans();
  } catch (...) {
    conn.RollbackTrans();
    throw;
  }
  return static_cast<long long>(orders) * model.size();
}

// One account and the copy on it.
struct Copy {
  const earmarklot::SourceProfile& profile;
  benchsupport::DemoAccount account;
  db::Connection conn;
  QString head, lines, headAgain, linesAgain;
  QString where = defaultWhere(profile);

  Copy(const earmarklot::SourceProfile& p, const QString& name, const QString& server, int extraLines)
      : profile(p), account(name, 1, server, salesOrders(p) ? extraLines : 0) {
    if (!salesOrders(p)) {
      db::Connection grow;
      grow.Open(account.connectionText());
      std::printf("%lld export-order lines added\n", addExportLines(grow, extraLines));
      grow.Close();
    }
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
    return earmarklot::orderfilter::copyBatch(profile, head, lines, where, QStringLiteral("1=1 "), false);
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
  for (const QString& view : {c.profile.lineView, c.profile.headView}) {
    db::Recordset rs;
    rs.Open(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) SELECT * FROM %1").arg(view), server);
    std::printf("-- %s\n", qPrintable(view));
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
  const earmarklot::SourceProfile& profile =
      benchmain::flagOption(args, "--export") ? earmarklot::exportSourceProfile() : earmarklot::salesSourceProfile();
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  int passed = 0, failed = 0;
  try {
    double serverCopy = 0;
    {
      const double t0 = wallSeconds();
      Copy c(profile, QStringLiteral("copy"), server, extraLines);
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
      Copy c(profile, QStringLiteral("copy"), QString(), extraLines);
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
