// Automatic allocation of the reservation lists: every allocation is thrown
// away, then each demand row with something to reserve takes stock from its
// candidate stock rows greedily, in key order, all in one transaction.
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
#include "platform/db/text_command.h"
#include "platform/db/types.h"

#include <QLoggingCategory>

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

Q_LOGGING_CATEGORY(lcAutoFill, "wareside.earmarklot.autofill")

constexpr char kNothingToAllocate[] = "Vela.ST.V870.00471";
// Statements of at most this many allocations go to the database at once.
constexpr int kAllocationsPerBatch = 10;

// The stock rows that may still serve demand row `d`, in the order they serve
// it: LP demands of a production-order line or top-level sales-order lines,
// and every non-LP demand, by item code and the demand's non-empty free
// items; other LP demands by part. Only rows paired with the demand. The
// demand's values are bound (into `values`): the text differs only by which
// free items the demand names. Each row is its key and what it can still
// give (iqty).
QString candidatesSql(const RunContext& ctx, const db::Recordset& d, bool numbersChecked, QVariantList& values) {
  // A row serves at most what the account's availability formula leaves of
  // it (pending transfers and dispatches count against it), and an item of
  // a floating rate no more than its available pieces hold at the item's
  // rate: the lock the save writes checks both figures and would refuse
  // more.
  QString room = QStringLiteral(
      "(case when favaqty is not null and favaqty < isnull(iquantity,0) then favaqty else isnull(iquantity,0) end"
      " - isnull(yfpqty,0))");
  if (numbersChecked)
    room = QStringLiteral(
               "(case when isnull(igrouptype,0) = 2 and convert(decimal(38,6),isnull(iinvexchrate,0)) >= 0.000001 "
               "and favanum is not null and (favanum - isnull(yfpnum,0)) * iinvexchrate < %1 "
               "then (favanum - isnull(yfpnum,0)) * iinvexchrate else %1 end)")
               .arg(room);
  // Only what the allocation reads: a part's candidates are read whole for
  // each of its demands, and its stock rows are wide.
  QString sql = QStringLiteral("select convert(decimal(38,6),%1) as iqty, keyid from ").arg(room) + ctx.ReservResult +
                QStringLiteral(" where convert(decimal(38,%1),%2) > 0 ").arg(ctx.Q).arg(room);
  const bool lp = text(d, "csrpolicy").toLower() == QLatin1String("lp");
  const bool byItem = ctx.profile->candidatesByItemOnly || !lp || whole(d, "modid") != 0 ||
                      (whole(d, "isotype") == ctx.profile->lineDemandType && whole(d, "ibomclass") == 0);
  values.clear();
  if (byItem) {
    sql += QStringLiteral(" AND cinvcode = ? ");
    values << text(d, "cinvcode");
    for (int i = 1; i <= 10; ++i) {
      const QString v = d.Fields(QStringLiteral("cfree%1").arg(i)).Value().toString();
      if (v.isEmpty()) continue;
      sql += QStringLiteral(" and isnull(cfree%1,'') = ? ").arg(i);
      values << v;
    }
  } else {
    sql += QStringLiteral(" and partid = ?");
    values << QVariant(static_cast<qlonglong>(whole(d, "partid")));
  }
  sql += QStringLiteral(" and keyid in (select stockkeyid from ") + ctx.ReservDetail +
         QStringLiteral(" where invkeyid = ?) order by keyid ");
  values << QVariant(static_cast<qlonglong>(whole(d, "keyid")));
  return sql;
}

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
  bool begun = false;
  std::optional<db::Connection> c;
  try {
    RunContext ctx = runContext(*this);
    c = ctx.conn;
    {
      db::Recordset check;
      check.Open(QStringLiteral("select top 1 * from ") + ctx.ReservDetail + QStringLiteral(" with (nolock) "), *c,
                 db::adOpenDynamic, db::adLockReadOnly);
      if (check.Eof()) alloc::refuse(userText(kNothingToAllocate));
    }
    const bool numbersChecked = !reservation::locksCheckQuantitiesOnly(*c);
    begun = true;
    c->BeginTrans();
    // Only the rows that hold an allocation are written: most pairs and
    // many demand and stock rows hold none, and a server writes a new
    // version of every row an update names, changed or not.
    c->Execute(QStringLiteral("update ") + ctx.ReservInv + QStringLiteral(" set yfpqty = 0,ylcyqty = bcylqty ") +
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
                 *c, db::adOpenDynamic, db::adLockReadOnly);
    if (demands.Eof()) alloc::refuse(userText(kNothingToAllocate));

    // One allocation's statements, and a batch of as many as are sent at
    // once: each batch size has one text, prepared once.
    const QString oneAllocation = allocationStatements(ctx);
    QVariantList candidateValues;
    for (; !demands.Eof(); demands.MoveNext()) {
      double need = RQ(ctx, num(demands, "bcylqty"));
      const QString candidatesText = candidatesSql(ctx, demands, numbersChecked, candidateValues);
      db::Recordset candidates = db::openText(*c, candidatesText, db::positional(candidateValues));
      QString batch;
      QVariantList batchValues;
      int inBatch = 0;
      for (; !candidates.Eof(); candidates.MoveNext()) {
        const double avail = RQ(ctx, num(candidates, "iqty"));
        double take = avail;
        if (RQ(ctx, need - avail) < 0) {
          take = need;
          need = 0;
        } else {
          need -= avail;
        }
        batch += oneAllocation;
        allocationValues(batchValues, RQ(ctx, take), whole(demands, "keyid"), whole(candidates, "keyid"));
        if (++inBatch == kAllocationsPerBatch) {
          db::executeText(*c, batch, db::positional(batchValues));
          batch.clear();
          batchValues.clear();
          inBatch = 0;
        }
        if (RQ(ctx, need) == 0) break;
      }
      // This demand's statements reach the database before the next demand's
      // candidates are read, so that those see what is left.
      if (!batch.isEmpty()) db::executeText(*c, batch, db::positional(batchValues));
    }

    if (!getReservInvDate(sErrMsg, oBackReservInvRd, QString()) ||
        !getReservResultDate(sErrMsg, oBackReservResultRd, QString(), bJGzero) ||
        !getReservDetailDate(sErrMsg, oBackReservDetailRd, QString(), bFPzero))
      alloc::refuse(sErrMsg);
    c->CommitTrans();
    return true;
  } catch (const std::exception& e) {
    if (begun && c) {
      try {
        c->RollbackTrans();
      } catch (const std::exception& r) {
        qCWarning(lcAutoFill) << "rolling back the allocation failed:" << r.what();
      }
    }
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace earmarklot
