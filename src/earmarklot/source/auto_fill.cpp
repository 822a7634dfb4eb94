// Automatic allocation of the reservation lists: every allocation is thrown
// away, then each demand row with something to reserve takes stock from its
// candidate stock rows greedily, in key order, all in one transaction.
//
// The stock rows and their pairs are read once, before the first demand:
// the pass alone changes what a row can still give, so it keeps that itself
// instead of asking the table for each demand, and writes the allocations
// as it makes them.
//
// A candidate serves a demand row only when the allocation list holds their
// pair: the save reads the allocations from that list, so a quantity moved
// without an allocation row would be shown as reserved and never saved.

#include "earmarklot/source/auto_fill.h"

#include "earmarklot/run/row_values.h"
#include "earmarklot/run/run_steps.h"
#include "earmarklot/source/cls_data_source.h"

#include "common/reservation/pe_lock_writer.h"

#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/db/text_command.h"
#include "platform/db/types.h"
#include "platform/values/account_text.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace earmarklot {

namespace alloc {

QString numberOf(const QString& quantity, const QString& base) {
  return QStringLiteral(
             "case when isnull(igrouptype,0) = 0 or convert(decimal(38,6),isnull(iinvexchrate,0))<0.000001 "
             "then null else ") +
         base + QStringLiteral("convert(decimal(38,6),convert(decimal(38,6),") + quantity +
         QStringLiteral(")/isnull(iinvexchrate,0)) end");
}

void refuse(const QString& text) { throw db::Error(text); }

}  // namespace alloc

namespace {

using rowvalues::num;
using rowvalues::text;
using rowvalues::whole;

constexpr char kNothingToAllocate[] = "Vela.ST.V870.00471";
// Statements of at most this many allocations go to the database at once.
constexpr int kAllocationsPerBatch = 10;

// A stock row whose room may follow its pieces: an item of a floating rate
// with a known number available.
QString byPiecesSql() {
  return QStringLiteral(
      "isnull(igrouptype,0) = 2 and convert(decimal(38,6),isnull(iinvexchrate,0)) >= 0.000001 "
      "and favanum is not null");
}

// What a stock row can still give: at most what the account's
// availability formula leaves of it (pending transfers and dispatches count
// against it), and an item of a floating rate no more than its available
// pieces hold at the item's rate (`byPieces`): the lock the save writes
// checks both figures and would refuse more.
QString roomSql(bool numbersChecked) {
  const QString room = QStringLiteral(
      "(case when favaqty is not null and favaqty < isnull(iquantity,0) then favaqty else isnull(iquantity,0) end"
      " - isnull(yfpqty,0))");
  if (!numbersChecked) return room;
  return QStringLiteral("(case when ") + byPiecesSql() +
         QStringLiteral(
             " and (favanum - isnull(yfpnum,0)) * iinvexchrate < %1 "
             "then (favanum - isnull(yfpnum,0)) * iinvexchrate else %1 end)")
             .arg(room);
}

// A stock row as the greedy pass keeps it: what matches it to a demand, and
// what it can still give, as the candidates' query of the table would read
// it at that moment.
struct StockRow {
  long long keyid = 0;
  QVariant partid;    // a null part matches no demand
  QVariant cinvcode;  // a null item matches no demand
  QString free[10];   // null as ""
  double left = 0;    // what it can give, at six places
  double leftQ = 0;   // the same at the account's places: a candidate while above zero
  // Its room is read from the table again once it gave, instead of worked
  // out by the pass.
  bool asked = false;
  bool stale = false;  // it gave since its room was last read
};

// The select list that reads a stock row's room: keyid, left, leftQ.
QString roomColumns(const RunContext& ctx, bool numbersChecked) {
  const QString room = roomSql(numbersChecked);
  return QStringLiteral("keyid, convert(decimal(38,6),%1) as iqty, convert(decimal(38,%2),%1) as qroom ")
      .arg(room)
      .arg(ctx.Q);
}

// Every stock row that can give something, in key order.
std::vector<StockRow> readStock(const RunContext& ctx, bool numbersChecked) {
  const QString room = roomSql(numbersChecked);
  QString sql = QStringLiteral("select ") + roomColumns(ctx, numbersChecked) + QStringLiteral(",partid,cinvcode,") +
                values::numberedList(u"cfree", 1, 10) + QLatin1Char(',');
  sql += numbersChecked ? QStringLiteral("case when ") + byPiecesSql() + QStringLiteral(" then 1 else 0 end")
                        : QStringLiteral("0");
  sql += QStringLiteral(" as bypieces from ") + ctx.ReservResult +
         QStringLiteral(" where convert(decimal(38,%1),%2) > 0 order by keyid").arg(ctx.Q).arg(room);
  std::vector<StockRow> rows;
  db::Recordset rs;
  rs.Open(sql, ctx.conn);
  for (; !rs.Eof(); rs.MoveNext()) {
    StockRow s;
    s.keyid = whole(rs.Fields(0).Value());
    s.left = num(rs.Fields(1).Value());
    s.leftQ = num(rs.Fields(2).Value());
    s.partid = rs.Fields(3).Value();
    s.cinvcode = rs.Fields(4).Value();
    for (int k = 0; k < 10; ++k) s.free[k] = rs.Fields(5 + k).Value().toString();
    // What a row has left is worked out in memory where each quantity taken
    // off lies on the six-place grid its figures are read at (the account's
    // places are six at most); a floating-rate row's pieces left follow the
    // engine's rounding of each piece's share, so the table is asked.
    s.asked = whole(rs.Fields(15).Value()) != 0 || ctx.Q > 6;
    rows.push_back(std::move(s));
  }
  return rows;
}

// The stock rows each demand to serve is paired with, as places in `stock`
// in key order: only a paired row serves a demand.
QHash<long long, std::vector<std::size_t>> readPairs(const RunContext& ctx, const std::vector<StockRow>& stock) {
  QHash<long long, std::size_t> at;
  at.reserve(static_cast<qsizetype>(stock.size()));
  for (std::size_t i = 0; i < stock.size(); ++i) at.insert(stock[i].keyid, i);
  QHash<long long, std::vector<std::size_t>> pairs;
  db::Recordset rs;
  rs.Open(QStringLiteral("select invkeyid,stockkeyid from ") + ctx.ReservDetail +
              QStringLiteral(" where stockkeyid is not null and invkeyid in (select keyid from ") + ctx.ReservInv +
              QStringLiteral(" where convert(decimal(38,%1),bcylqty) > 0)").arg(ctx.Q),
          ctx.conn);
  for (; !rs.Eof(); rs.MoveNext()) {
    const auto found = at.constFind(whole(rs.Fields(1).Value()));
    if (found != at.constEnd()) pairs[whole(rs.Fields(0).Value())].push_back(found.value());
  }
  for (auto& places : pairs) {
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
  }
  return pairs;
}

// Reads again the room of the rows of `stock` at `places` that gave since
// it was last read.
void readRoomAgain(const RunContext& ctx, bool numbersChecked, std::vector<StockRow>& stock,
                   const std::vector<std::size_t>& places) {
  constexpr std::size_t kKeysPerRead = 1000;
  QHash<long long, std::size_t> at;
  for (std::size_t i : places) at.insert(stock[i].keyid, i);
  for (std::size_t from = 0; from < places.size(); from += kKeysPerRead) {
    const std::size_t to = std::min(places.size(), from + kKeysPerRead);
    QVariantList keys;
    QStringList marks;
    for (std::size_t k = from; k < to; ++k) {
      keys << QVariant(static_cast<qlonglong>(stock[places[k]].keyid));
      marks << QStringLiteral("?");
    }
    db::Recordset rs = db::openText(
        ctx.conn,
        QStringLiteral("select ") + roomColumns(ctx, numbersChecked) + QStringLiteral(" from ") + ctx.ReservResult +
            QStringLiteral(" where keyid in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
        db::positional(keys));
    for (; !rs.Eof(); rs.MoveNext()) {
      StockRow& s = stock[at.value(whole(rs.Fields(0).Value()))];
      s.left = num(rs.Fields(1).Value());
      s.leftQ = num(rs.Fields(2).Value());
      s.stale = false;
    }
  }
}

// What a demand row asks of its candidates: LP demands of a production-order
// line or top-level sales-order lines, and every non-LP demand, match by
// item code and the demand's non-empty free items; other LP demands by part.
// Texts match as the account compares them.
struct DemandMatch {
  bool byItem = true;
  QString cinvcode;
  QString free[10];  // empty: any
  long long partid = 0;

  DemandMatch(const RunContext& ctx, const db::Recordset& d) {
    const bool lp = text(d, "csrpolicy").toLower() == QLatin1String("lp");
    byItem = ctx.profile->candidatesByItemOnly || !lp || whole(d, "modid") != 0 ||
             (whole(d, "isotype") == ctx.profile->lineDemandType && whole(d, "ibomclass") == 0);
    cinvcode = text(d, "cinvcode");
    for (int i = 0; i < 10; ++i) free[i] = d.Fields(QStringLiteral("cfree%1").arg(i + 1)).Value().toString();
    partid = whole(d, "partid");
  }

  bool matches(const StockRow& s) const {
    if (!byItem) return !s.partid.isNull() && whole(s.partid) == partid;
    if (s.cinvcode.isNull() || !values::sameAccountText(s.cinvcode.toString(), cinvcode)) return false;
    for (int i = 0; i < 10; ++i)
      if (!free[i].isEmpty() && !values::sameAccountText(s.free[i], free[i])) return false;
    return true;
  }
};

// The three statements of one allocation, each ending in CR LF: their
// markers take allocationValues in order.
QString allocationStatements(const RunContext& ctx) {
  const QString Q = QStringLiteral("?"), P = QStringLiteral("(?)");
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral(" update ") + ctx.ReservDetail + QStringLiteral(" set jyylqty = ") + Q +
         QStringLiteral(" , jyylnum = ") + alloc::numberOf(Q) + QStringLiteral(",  bcylqty = ") + Q +
         QStringLiteral(" , bcylnum = ") + alloc::numberOf(Q) + QStringLiteral("  where invkeyid= ?") +
         QStringLiteral(" and stockkeyid= ?") + crlf + QStringLiteral(" update ") + ctx.ReservResult +
         QStringLiteral(" set jyylqty = isnull(jyylqty,0) + ") + P + QStringLiteral(" , jyylnum = ") +
         alloc::numberOf(Q, QStringLiteral("isnull(jyylnum,0) + ")) +
         QStringLiteral(" ,  yfpqty = isnull(yfpqty,0) + ") + P + QStringLiteral(" , yfpnum = ") +
         alloc::numberOf(Q, QStringLiteral("isnull(yfpnum,0) + ")) + QStringLiteral("  where keyid= ?") + crlf +
         QStringLiteral(" update ") + ctx.ReservInv + QStringLiteral(" set yfpqty = isnull(yfpqty,0) + ") + P +
         QStringLiteral(" , ylcyqty = isnull(bcylqty,0)-isnull(yfpqty,0) - ") + P + QStringLiteral(" where keyid= ?") +
         crlf;
}

// The values of one allocation of `q` from stock row `s` to demand row `d`.
void allocationValues(QVariantList& values, double q, long long d, long long s) {
  const QVariant Q(q), D(static_cast<qlonglong>(d)), S(static_cast<qlonglong>(s));
  values << Q << Q << Q << Q << D << S << Q << Q << Q << Q << S << Q << Q << D;
}

}  // namespace

bool clsDataSource::autoFillReservDetail(QString& sErrMsg, db::Recordset& oBackReservInvRd,
                                         db::Recordset& oBackReservResultRd, db::Recordset& oBackReservDetailRd,
                                         bool bJGzero, bool bFPzero) {
  try {
    RunContext ctx = runContext(*this);
    db::Connection c = ctx.conn;
    {
      db::Recordset check;
      check.Open(QStringLiteral("select top 1 * from ") + ctx.ReservDetail + QStringLiteral(" with (nolock) "), c,
                 db::adOpenDynamic, db::adLockReadOnly);
      if (check.Eof()) alloc::refuse(userText(kNothingToAllocate));
    }
    const bool numbersChecked = !reservation::locksCheckQuantitiesOnly(c);
    // Called inside its caller's transaction, the pass is part of that one:
    // a failure leaves the rollback to the caller.
    db::ScopedTransaction transaction(c);
    transaction.beginOrJoin();
    // Only the rows that hold an allocation are written: most pairs and
    // many demand and stock rows hold none, and a server writes a new
    // version of every row an update names, changed or not.
    c.Execute(QStringLiteral("update ") + ctx.ReservInv + QStringLiteral(" set yfpqty = 0,ylcyqty = bcylqty ") +
              QStringLiteral(" where yfpqty is null or yfpqty <> 0 or ylcyqty is null or bcylqty is null or "
                             "ylcyqty <> bcylqty ") +
              QStringLiteral("update ") + ctx.ReservResult +
              QStringLiteral(" set jyylqty = 0 ,jyylnum = null,yfpqty= 0,yfpnum = null ") +
              QStringLiteral(" where jyylqty is null or jyylqty <> 0 or jyylnum is not null or yfpqty is null or "
                             "yfpqty <> 0 or yfpnum is not null ") +
              QStringLiteral("update ") + ctx.ReservDetail +
              QStringLiteral(" set jyylqty = 0,jyylnum =null,bcylqty = 0,bcylnum = null ") +
              QStringLiteral(" where jyylqty is null or jyylqty <> 0 or jyylnum is not null or bcylqty is null or "
                             "bcylqty <> 0 or bcylnum is not null "));

    db::Recordset demands;
    demands.Open(QStringLiteral("select * from ") + ctx.ReservInv +
                     QStringLiteral(" with (nolock) where convert(decimal(38,%1),bcylqty) > 0 order by %2  ")
                         .arg(ctx.Q)
                         .arg(QLatin1String(ctx.profile->allocationOrder)),
                 c, db::adOpenDynamic, db::adLockReadOnly);
    if (demands.Eof()) alloc::refuse(userText(kNothingToAllocate));

    // The candidates are read once, before the first allocation: the pass
    // itself is what changes what each can give, and it keeps that. A row
    // whose room follows its pieces is read again before a later demand
    // would take from it.
    std::vector<StockRow> stock = readStock(ctx, numbersChecked);
    const QHash<long long, std::vector<std::size_t>> pairs = readPairs(ctx, stock);

    // One allocation's statements, and a batch of as many as are sent at
    // once: each batch size has one text, prepared once. Nothing of the
    // pass reads the lists back but the rows read again, so a server takes
    // the statements with the next read.
    const QString oneAllocation = allocationStatements(ctx);
    db::DeferredWrites deferred(c);
    QString batch;
    QVariantList batchValues;
    int inBatch = 0;
    auto send = [&] {
      if (batch.isEmpty()) return;
      db::executeText(c, batch, db::positional(batchValues));
      batch.clear();
      batchValues.clear();
      inBatch = 0;
    };
    const std::vector<std::size_t> none;
    std::vector<std::size_t> candidates, stale;
    for (; !demands.Eof(); demands.MoveNext()) {
      double need = RQ(ctx, num(demands, "bcylqty"));
      const long long demand = whole(demands, "keyid");
      const auto paired = pairs.constFind(demand);
      const DemandMatch match(ctx, demands);
      candidates.clear();
      stale.clear();
      for (std::size_t at : paired == pairs.constEnd() ? none : paired.value()) {
        if (!match.matches(stock[at])) continue;
        candidates.push_back(at);
        if (stock[at].stale) stale.push_back(at);
      }
      if (!stale.empty()) {
        send();
        readRoomAgain(ctx, numbersChecked, stock, stale);
      }
      for (std::size_t at : candidates) {
        StockRow& s = stock[at];
        if (s.leftQ <= 0) continue;
        const double avail = RQ(ctx, s.left);
        double take = avail;
        if (RQ(ctx, need - avail) < 0) {
          take = need;
          need = 0;
        } else {
          need -= avail;
        }
        take = RQ(ctx, take);
        batch += oneAllocation;
        allocationValues(batchValues, take, demand, s.keyid);
        if (++inBatch == kAllocationsPerBatch) send();
        // What the row has left, as the table would give it: a quantity of
        // the account's places taken off lies on the grid of both figures.
        if (s.asked) {
          s.stale = true;
        } else {
          s.left = values::roundHalfAway(s.left - take, 6);
          s.leftQ = RQ(ctx, s.leftQ - take);
        }
        if (RQ(ctx, need) == 0) break;
      }
    }
    send();

    if (!getReservInvDate(sErrMsg, oBackReservInvRd, QString()) ||
        !getReservResultDate(sErrMsg, oBackReservResultRd, QString(), bJGzero) ||
        !getReservDetailDate(sErrMsg, oBackReservDetailRd, QString(), bFPzero))
      alloc::refuse(sErrMsg);
    transaction.commit();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace earmarklot
