// The sales-order reservation run at scale.
//
// On a demo account (made in a temporary folder, or with --pg in a database
// of its own on the PostgreSQL server WARESIDE_PG names, --pg=<connection
// text> on another) 2N sales orders of L lines each are added (--orders=N,
// 20 by default; --lines=L, 10 by default): each is a copy of an open,
// verified demo order's head with new id and code, and its lines are copies
// of the demo's reservable lines taken in turn, so that every order asks for
// the demo's items out of the demo's stock rows. Two data sources of the
// clerk open the first N of them and all 2N through the order filter and
// tick every line; each then runs the reservation in all steps (spread,
// stock pool, netting, the three lists), which touches only its own work
// tables and so can be repeated. Each timed cycle then lets the allocation
// be filled automatically, saves the reservation (PE locks, LP vouchers),
// lists what the orders hold in release mode, fills the release whole and
// saves it, which gives back all the save took: the next cycle finds the
// stock as the first did.
//
// The two runs are timed in turns after a warm run each, by their median of
// --runs=R (5 by default; the thread's CPU time, on a server the wall clock
// so that the server's work counts). The program fails (exit 1) when the run
// over 2N orders takes more than 2.2 times the run over N (--limit=X changes
// the 2.2), when a run fails or shows a message, or when the two runs did not
// draw on the same stock. After the timing one more cycle of each size is
// printed by its stages (wall clock); --parts also prints one run of each
// size step by step, with the rows each level of the spread holds.
//
// --writes instead times each size's run alone (all steps) against its
// baseline: the bare writes of the rows the run changes, every row it
// inserts, updates or deletes and every table it empties whole, not only
// the rows left at the end, into tables made before the clock with the
// run's rows of before, in one transaction, with the run's sync settings
// (the work tables' schema without syncs): on SQLite the rows the
// connection's hooks recorded, written through sqlite3 directly; with --pg
// the server's counts of them, written through libpq, prepared and
// pipelined (row_writes.h). The run and its baseline are timed in turns,
// by their medians of --runs after a warm one each (the thread's CPU time
// on SQLite, its wall clock printed beside it; on a server the wall clock,
// whose work counts); it fails
// when a run takes more than 5 times its writes (--limit=X changes the 5).
//
// --cycle-growth instead times the clerk's whole cycle over every
// reservable line of two demo accounts, of about --cycle-lines=N (2,000 by
// default) and 4N lines (scales 3 and 9 by default; stock and items grow
// with the orders), each workbench opened afresh over its orders: the
// opening (the order copy), the run, automatic allocation, save, release
// list, release fill and release save, each step timed apart over --runs
// (5 by default; the thread's CPU time, on a server the wall clock) and
// printed by its best and median runs with their ratios (on SQLite the wall
// clock is printed after them, not judged). It fails when a
// step, or the cycle, over four times the lines takes more than 4.6 times
// as long in its best run (--limit=X changes the 4.6): a step that grows
// with the square of the lines takes 16 times, and a busy neighbour on the
// machine touches the best runs least.
//
// --large instead runs over every reservable line of demo accounts of
// --scale S/10, S/5, S/2 and S (101 by default: about 10,000, 20,000,
// 50,000 and 100,000 lines; stock and items grow with the orders), one
// account at a time, each by its median of --runs (3 by default; wall
// clock): it fails when the largest takes a minute or more, or when a size
// takes more than 1.1 times its share of lines in time against the one
// before.
// --after-save instead runs over every reservable line of a demo account of
// --scale S (101 by default), --runs turns (3 by default), each on a
// workbench opened afresh: the first run, automatic allocation, the save of
// every line and the run again, then the release list, fill and save that
// give the stock back. It prints both runs by the wall clock and the
// thread's CPU time, and fails when the run after the save takes more than
// 1.2 times the first by their medians (--limit=X changes the 1.2; thread
// CPU on SQLite, wall clock on a server). Its baseline is the first run of
// the same workbench over the same stock, before anything was reserved.
// It then prints each run's steps over the turns (as the run reports them):
// wall clock, thread CPU and, on a server that loaded pg_stat_statements
// (shared_preload_libraries), the server's statement time of the step, with
// the process's resident memory after each turn, the heap it holds in use,
// the free heap the allocator keeps for reuse and the texts the runner
// parsed in the turn: memory the code keeps grows in the heap in use, memory
// the allocator only keeps in its free heap.
// --statements (SQLite) lists the last turn's two runs' statements by the
// thread's CPU time in SQLite (statement_profile.h).
// --same-workbench instead runs over every reservable line of a demo
// account of --scale S (101 by default) in one workbench kept open, --runs
// times (5 by default), nothing saved between the runs, as a clerk runs,
// looks and runs again; in each turn a workbench opened afresh over the same
// lines runs once first (its first run makes the work tables the kept one
// empties and fills again) and is closed. It prints every run by the wall
// clock and the thread's CPU time, the kept workbench's runs by their steps
// and, on a server, what its kept tables take there after each run (their
// MB and the dead rows the server counts). It fails when the kept
// workbench's later half of runs takes more than 1.2 times the first runs by
// their medians (--limit=X changes the 1.2; wall clock on a server, thread
// CPU on SQLite), or when on a server its tables after its last run take
// more than 1.25 times what they took after its second.
// CI times the run over N and 2N orders and --writes at sizes where their
// ratios hold steady on a loaded machine, --cycle-growth, --after-save and
// --same-workbench (bench/CMakeLists.txt).

#include "reserve_bench_common.h"

#include "bench_rows.h"

#include "earmarklot/source/source_profile.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QStringList>

#include <stdexcept>
#include <vector>

namespace {

using benchrows::bindAll;
using benchrows::prepared;
using benchrows::scalar;

// The columns of `table` but `skipped`, as a select list.
QString columnsBut(const db::Connection& conn, const QString& table, const QStringList& skipped) {
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2"), conn);
  QStringList kept;
  for (int i = 0; i < rs.Fields().Count(); ++i) {
    const QString name = rs.Fields(i).Name();
    if (!skipped.contains(name, Qt::CaseInsensitive)) kept << name;
  }
  rs.Close();
  return kept.join(QLatin1Char(','));
}

// `orders` new orders of `lines` lines: heads copied from open verified
// demo orders, lines from the demo's reservable lines in turn, each copy
// one set statement; one transaction.
int grow(db::Connection& conn, int orders, int lines, int& templateLines) {
  std::vector<int> sources;
  std::vector<int> heads;
  {
    db::Recordset rs;
    rs.Open(QStringLiteral("select autoid, id from SA_SaleOrderPreKeep_Batch where cverifier is not null and "
                           "ccloser is null and cscloser is null order by autoid"),
            conn);
    for (; !rs.Eof(); rs.MoveNext()) {
      sources.push_back(rs.Fields(0).Value().toInt());
      heads.push_back(rs.Fields(1).Value().toInt());
    }
  }
  if (sources.empty()) throw std::runtime_error("the demo account has no open verified order line");
  templateLines = static_cast<int>(sources.size());
  const int firstOrder = scalar(conn, QStringLiteral("select isnull(max(ID), 0) + 1 from SO_SOMain")).toInt();

  const QString headColumns = columnsBut(conn, QStringLiteral("SO_SOMain"),
                                         {QStringLiteral("ID"), QStringLiteral("cSOCode"), QStringLiteral("kots")});
  const QString lineColumns =
      columnsBut(conn, QStringLiteral("SO_SODetails"),
                 {QStringLiteral("iSOsID"), QStringLiteral("ID"), QStringLiteral("cSOCode"), QStringLiteral("iRowNo")});
  db::Command head = prepared(conn, QStringLiteral("insert into SO_SOMain (ID, cSOCode,") + headColumns +
                                        QStringLiteral(") select ?, ?,") + headColumns +
                                        QStringLiteral(" from SO_SOMain where ID = ?"));
  db::Command line = prepared(conn, QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo,") + lineColumns +
                                        QStringLiteral(") select ?, ?, ?,") + lineColumns +
                                        QStringLiteral(" from SO_SODetails where iSOsID = ?"));
  conn.BeginTrans();
  try {
    std::size_t next = 0;
    for (int k = 0; k < orders; ++k) {
      const int id = firstOrder + k;
      const QString code = QStringLiteral("BSO%1").arg(id, 8, 10, QLatin1Char('0'));
      bindAll(head, {id, code, heads[next]});
      head.Execute();
      for (int row = 1; row <= lines; ++row) {
        bindAll(line, {id, code, row, sources[next]});
        line.Execute();
        next = (next + 1) % sources.size();
      }
    }
    conn.CommitTrans();
  } catch (...) {
    conn.RollbackTrans();
    throw;
  }
  return firstOrder;
}

}  // namespace

int main(int argc, char** argv) {
  const reservebench::Kind kind{"reservations",
                                "orders",
                                "reservation cycle",
                                "run",
                                &earmarklot::salesSourceProfile(),
                                20,
                                2,
                                "twice",
                                2.2,
                                grow,
                                "select id, count(*) from SA_SaleOrderPreKeep_Batch where cverifier is not null and "
                                "ccloser is null and cscloser is null group by id",
                                nullptr};
  return reservebench::benchMain(argc, argv, kind);
}
