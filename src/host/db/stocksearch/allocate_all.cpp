// prcMaterialOutAll: every demand row allocated from its stock rows as the
// clerk's ticks would allocate it.
#include "host/db/stocksearch/statement.h"
#include "host/db/stocksearch/stock_search_procedures.h"

#include "platform/values/values.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace host::stocksearch {
namespace {

// One offered row of MaterialOut_Current. The same physical stock line can be offered to several
// demands, so it may appear here once per demand, each time with its own id and leftid.
struct StockRow {
  int id = 0;
  int leftid = 0;
  // The separator keeps two different pairs from joining into the same text.
  QString line;  // autoid + dsource
  QVariant autoid, dsource;
  double available = 0;  // favaquantity
  double allocated = 0;  // qty_cksl
  double rate = 0;
  QString group;  // "0", "1", "2", "" without a group
};

// What is already taken from one physical stock line, shared by all rows with the same autoid and
// dsource. Because of this sharing, a quantity given to one demand is no longer free for the next.
struct Line {
  double occupied = 0;
  double occupiedPieces = 0;
  bool changed = false;
  QVariant autoid, dsource;
};

// What a demand row still needs, counted down in memory and written back once at the end, only if
// something was taken for it.
struct DemandRow {
  double open = 0;
  double openPieces = 0;
  bool changed = false;
};

}  // namespace

// Loads the user's demands and stock rows, allocates greedily in memory, then writes the results
// back. Demands are served in id order, so an earlier one can use up stock that a later one also
// wanted. With 10 available and demands of 6 and 7 on the same line, the first takes 6, the second
// min(10 - 6, 7) = 4 and stays open for 3.
void prcMaterialOutAll(db::Connection& connection, const QString& userId) {
  inOneTransaction(connection, [&] {
    QHash<int, DemandRow> demands;
    std::vector<int> demandOrder;
    {
      db::Recordset rs =
          Statement(connection, QStringLiteral("select id, qty_sub, js_sub from "
                                               "MaterialOut_SubTable_Stock where userid = ? order by id"))
              .open({userId});
      for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
        const int id = rs.Fields(0).Value().toInt();
        demands.insert(id, DemandRow{numberOf(rs.Fields(1)), numberOf(rs.Fields(2)), false});
        demandOrder.push_back(id);
      }
    }
    QHash<int, std::vector<StockRow>> byDemand;
    QHash<QString, Line> lines;
    {
      // Within a demand the rows come in id order, which is the order in which they are drawn on.
      db::Recordset rs =
          Statement(connection,
                    QStringLiteral("select c.id, c.leftid, c.autoid, c.dsource, c.favaquantity, c.qty_cksl, c.demrate, "
                                   "c.qty_yzsl, c.qty_yzjs, g.igrouptype from MaterialOut_Current c left join "
                                   "Inventory i on i.cInvCode = c.cinvcode left join ComputationGroup g on "
                                   "g.cGroupCode = i.cGroupCode where c.userid = ? order by c.leftid, c.id"))
              .open({userId});
      for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
        StockRow row;
        row.id = rs.Fields(0).Value().toInt();
        row.leftid = rs.Fields(1).Value().toInt();
        row.autoid = rs.Fields(2).Value();
        row.dsource = rs.Fields(3).Value();
        row.line = row.autoid.toString() + QLatin1Char('\x1f') + row.dsource.toString();
        row.available = numberOf(rs.Fields(4));
        row.allocated = numberOf(rs.Fields(5));
        row.rate = numberOf(rs.Fields(6));
        // The conversion group as the form's tick reads it: an item in no
        // computation group has none, and nothing of it moves.
        const QVariant group = rs.Fields(9).Value();
        row.group = group.isNull() ? QString() : QString::number(group.toInt());
        // The first row seen of a line supplies its starting occupation; later rows of that line
        // are not consulted. This relies on all of them carrying the same figures, which the
        // update at the end keeps up by writing every row of the line.
        if (!lines.contains(row.line))
          lines.insert(row.line, Line{numberOf(rs.Fields(7)), numberOf(rs.Fields(8)), false, row.autoid, row.dsource});
        byDemand[row.leftid].push_back(std::move(row));
      }
    }
    Statement allocate(connection, QStringLiteral("update MaterialOut_Current set qty_cksl = ?, qty_ckjs = ? where "
                                                  "userid = ? and id = ?"));
    for (int demandId : demandOrder) {
      DemandRow& demand = demands[demandId];
      auto rows = byDemand.find(demandId);
      if (rows == byDemand.end()) continue;
      for (StockRow& row : *rows) {
        // Its quantity is not deducted here: it counts only as far as qty_yzsl and qty_sub already
        // include it.
        if (row.allocated > 0) continue;  // a hand allocation stays
        if (row.group != QLatin1String("0") && row.group != QLatin1String("1") && row.group != QLatin1String("2"))
          continue;
        Line& line = lines[row.line];
        const double free = row.available - line.occupied;
        // An over-occupied line gives a negative free quantity, and an overfilled demand a
        // negative open one; both end as a take of 0.
        const double take = values::roundStored(std::max(0.0, std::min(free, demand.open)));
        if (take <= 0) continue;
        double pieces = 0;
        // Group 0 has no pieces, and a rate that rounds to 0 must not be divided by. A take of 12
        // at rate 5 gives 2.4 pieces.
        if (row.group != QLatin1String("0") && values::roundStored(row.rate) != 0)
          pieces = values::roundStored(take / row.rate);
        // Rounding after each step keeps binary remainders from adding up and leaving a tiny
        // quantity open or free.
        line.occupied = values::roundStored(line.occupied + take);
        line.changed = true;
        demand.open = values::roundStored(demand.open - take);
        demand.changed = true;
        if (row.group != QLatin1String("0")) {
          line.occupiedPieces = values::roundStored(line.occupiedPieces + pieces);
          demand.openPieces = values::roundStored(demand.openPieces - pieces);
        }
        row.allocated = take;
        allocate.run({take, pieces, userId, row.id});
      }
    }
    // Matches on the line, not on the row id, so rows offered to other demands show the new
    // occupation too, even where nothing was allocated to them.
    Statement occupy(connection,
                     QStringLiteral("update MaterialOut_Current set qty_yzsl = ?, qty_yzjs = ? where userid "
                                    "= ? and autoid = ? and dsource = ?"));
    for (const Line& line : std::as_const(lines))
      if (line.changed) occupy.run({line.occupied, line.occupiedPieces, userId, line.autoid, line.dsource});
    Statement open(connection, QStringLiteral("update MaterialOut_SubTable_Stock set qty_sub = ?, js_sub = ? where "
                                              "userid = ? and id = ?"));
    for (int demandId : demandOrder) {
      const DemandRow& demand = demands[demandId];
      if (demand.changed) open.run({demand.open, demand.openPieces, userId, demandId});
    }
  });
}

}  // namespace host::stocksearch
