// The export-order reservation at scale.
//
// On a demo account (made in a temporary folder, or with --pg in a database
// of its own on the PostgreSQL server WARESIDE_PG names, --pg=<connection
// text> on another) 4N export orders of L lines each are added (--orders=N,
// 10 by default; --lines=L, 10 by default): each is a new verified order of
// the demo's first customer, and its lines are copies in turn of the demo's
// reservable export-order lines (item, free items, quantity, demand kind,
// customer BOM), so that the orders draw on the demo's stock rows and
// spread through the same bills of materials (an assembled-to-order fan two
// levels deep among them). Two
// export sources of the clerk open the first N of them and all 4N through
// the order filter and tick every line. Each timed cycle runs the
// reservation in all steps (spread, stock pool, netting, the three lists),
// fills the allocation automatically, saves it (PE locks, LP vouchers),
// lists what the orders hold in release mode, fills the release whole and
// saves it, which gives back all the save took: the next cycle finds the
// stock as the first did.
//
// The two cycles are timed in turns after a warm one each, by their median
// of --runs=R (5 by default; the thread's CPU time, on a server the wall
// clock so that the server's work counts). The program fails (exit 1) when
// the cycle over 4N orders takes more than 5 times the cycle over N
// (--limit=X changes the 5), when a step fails or shows a message, or when
// the lists did not grow with the orders. One more cycle of each size is
// then printed by its stages (wall clock).
// --writes (the run against the bare writes of the rows it changes) as the
// sales-order reservation's benchmark has it (reservation_run_bench.cpp),
// over export orders. --cycle-growth and --large are the sales orders'
// alone: a demo account's scale adds no export orders.

#include "reserve_bench_common.h"

#include "bench_rows.h"

#include "earmarklot/source/cls_data_source.h"
#include "earmarklot/source/source_profile.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDate>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using benchrows::bindAll;
using benchrows::prepared;
using benchrows::scalar;

// `orders` new export orders of `lines` lines, the lines taken in turn
// from the demo's reservable export-order lines (item, free items,
// quantity, demand kind, customer BOM); one transaction. A line the demo
// keeps per demand class is kept per line here: the cycle's release gives
// back all its lines' demands hold, and the demo's class holds stock of its
// own that the cycle did not reserve.
int grow(db::Connection& conn, int orders, int lines, int& templateLines) {
  struct Item {
    QVariant code, free[10], quantity, demandType, demandCode, demandMemo, customerBom;
  };
  std::vector<Item> items;
  {
    db::Recordset rs;
    rs.Open(QStringLiteral("select d.cInvCode,d.cFree1,d.cFree2,d.cFree3,d.cFree4,d.cFree5,d.cFree6,d.cFree7,d.cFree8,"
                           "d.cFree9,d.cFree10,d.iQuantity,(case when d.idemandtype = 4 then null else "
                           "d.idemandtype end),null,null,d.iCusBomID "
                           "from ex_orderdetail d inner join EX_SaleOrderPreKeep_Batch v on v.autoid = d.autoid "
                           "where v.cverifier is not null and v.cscloser is null order by d.autoid"),
            conn);
    for (; !rs.Eof(); rs.MoveNext()) {
      Item item;
      item.code = rs.Fields(0).Value();
      for (int i = 0; i < 10; ++i) item.free[i] = rs.Fields(1 + i).Value();
      item.quantity = rs.Fields(11).Value();
      item.demandType = rs.Fields(12).Value();
      item.demandCode = rs.Fields(13).Value();
      item.demandMemo = rs.Fields(14).Value();
      item.customerBom = rs.Fields(15).Value();
      items.push_back(item);
    }
  }
  if (items.empty()) throw std::runtime_error("the demo account has no open verified export-order line");
  templateLines = static_cast<int>(items.size());
  const QVariant customer = scalar(conn, QStringLiteral("select min(cCusCode) from Customer"));
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  db::Command head = prepared(conn, QStringLiteral("insert into ex_order (cCode,dDate,cCusCode,cMaker,cVerifier) "
                                                   "values (?,?,?,N'demo',N'demo')"));
  db::Command line = prepared(conn, QStringLiteral("insert into ex_orderdetail (id,iRowNo,cInvCode,cFree1,cFree2,"
                                                   "cFree3,cFree4,cFree5,cFree6,cFree7,cFree8,cFree9,cFree10,"
                                                   "iQuantity,iFHQuantity,dPreDate,idemandtype,cdemandcode,"
                                                   "cdemandmemo,iCusBomID) values "
                                                   "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?)"));
  int firstOrder = 0;
  conn.BeginTrans();
  try {
    std::size_t next = 0;
    for (int k = 0; k < orders; ++k) {
      const QString code = QStringLiteral("BEX%1").arg(k + 1, 8, 10, QLatin1Char('0'));
      bindAll(head, {code, today, customer});
      head.Execute();
      const int id =
          scalar(conn, QStringLiteral("select id from ex_order where cCode = N'") + code + QStringLiteral("'")).toInt();
      if (k == 0) firstOrder = id;
      for (int row = 1; row <= lines; ++row) {
        const Item& item = items[next];
        QVariantList values{id, row, item.code};
        for (const QVariant& f : item.free) values.push_back(f);
        values.push_back(item.quantity);
        values.push_back(today);
        values.push_back(item.demandType);
        values.push_back(item.demandCode);
        values.push_back(item.demandMemo);
        values.push_back(item.customerBom);
        bindAll(line, values);
        line.Execute();
        next = (next + 1) % items.size();
      }
    }
    conn.CommitTrans();
  } catch (...) {
    conn.RollbackTrans();
    throw;
  }
  return firstOrder;
}

// The spread reaches the components, two levels deep.
void spreadChecks(const reservebench::Size& small, const reservebench::Size& large,
                  const std::function<void(bool, const std::string&)>& check) {
  check(small.left().spread > small.ticked, "the spread added no component rows");
  check(scalar(large.conn, QStringLiteral("select max(isnull(ibomclass,0)) from ") +
                               large.source->table(earmarklot::WorkTable::BomSpread))
                .toInt() >= 2,
        "the spread did not reach the second level");
}

}  // namespace

int main(int argc, char** argv) {
  const reservebench::Kind kind{"export_reservations",
                                "export orders",
                                "export reservation cycle",
                                "cycle",
                                &earmarklot::exportSourceProfile(),
                                10,
                                4,
                                "four times",
                                5,
                                grow,
                                nullptr,
                                spreadChecks};
  return reservebench::benchMain(argc, argv, kind);
}
