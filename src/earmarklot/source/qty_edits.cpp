// The clerk's quantity edits of the reservation lists: a stock row's
// allocated quantity, a demand row's quantity to reserve this time and an
// allocation row's quantity, number or rate. Each brings the three lists into
// line with the edit in one transaction and hands the touched rows back; an
// edit called inside its caller's transaction is part of that one.

#include "earmarklot/source/auto_fill.h"

#include "earmarklot/run/row_values.h"
#include "earmarklot/run/run_steps.h"
#include "earmarklot/source/cls_data_source.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/db/types.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <cmath>

namespace earmarklot {

namespace {

using rowvalues::num;
using rowvalues::whole;

constexpr char kNoStockRow[] = "Vela.ST.V870.00472";
constexpr char kAboveStock[] = "Vela.ST.V870.00473";
constexpr char kNoAllocationOfStock[] = "Vela.ST.V870.00474";
constexpr char kNoAllocationRow[] = "Vela.ST.V870.00475";
constexpr char kEditNotCovered[] = "Wareside.Earmarklot.AllocationEditNotCovered";

QString n(double x) { return values::sqlNumber(x); }
QString key(long long k) { return QString::number(k); }

const QString kCrLf = QStringLiteral("\r\n");

using Transaction = db::ScopedTransaction;

// The changes of one allocation-row edit; `covered` false when the unit
// group gives no rule for the edited column.
struct DetailEdit {
  // When false, the edit is refused before anything is written.
  bool covered = true;
  // The typed value equals the stored one: nothing is written, but the rows are still read back.
  bool unchanged = false;
  // Qn and Un are the new quantity and number, dQ and dU their changes against the stored row, and
  // R the rate, the quantity per one of the number.
  double Qn = 0, Un = 0, dQ = 0, dU = 0, R = 0;
};

}  // namespace

// Spreads the change of a stock row's allocated quantity over its allocations and their demand
// rows, then sets the stock row itself and reads all touched rows back. On false the recordsets
// may already hold rows read before the failure, so they are not to be used.
bool clsDataSource::updateReservResultQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd,
                                          db::Recordset& oBackReservResultRd, db::Recordset& oBackReservDetailRd) {
  try {
    RunContext ctx = runContext(*this);
    db::Connection& c = ctx.conn;
    const QString K = key(iKeyId);
    const double N = RQ(ctx, fQty);
    db::Recordset stock;
    stock.Open(
        QStringLiteral("select * from ") + ctx.ReservResult + QStringLiteral(" with (nolock) where keyid = ") + K, c,
        db::adOpenDynamic, db::adLockReadOnly);
    if (stock.Eof()) alloc::refuse(userText(kNoStockRow));
    // The change against what the stock row has allocated now: below zero it is taken from the
    // allocations, above zero it is added to them.
    const double delta = RQ(ctx, N - RQ(ctx, num(stock, "yfpqty")));
    // No change returns false with an empty message and leaves the recordsets alone; the empty
    // text is what tells this from a failure.
    if (delta == 0) {
      sErrMsg.clear();
      return false;
    }
    // The whole new quantity is held against the row's stock, not just the increase.
    if (RQ(ctx, num(stock, "iquantity")) < N) alloc::refuse(userText(kAboveStock));

    Transaction t(c);
    t.beginOrJoin();
    // The allocations get the stock row's rate before any quantity changes, so the updates below
    // meet rows that already carry it.
    if (m_profile.stockEditCopiesRate)
      c.Execute(QStringLiteral("update a set iinvexchrate = b.iinvexchrate from ") + ctx.ReservDetail +
                QStringLiteral(" a inner join ") + ctx.ReservResult +
                QStringLiteral(" b on a.stockkeyid = b.keyid where a.stockkeyid = ") + K);

    // What the stock row will show; it differs from N only when a decrease finds less in the
    // allocations than was typed off.
    double stored = N;
    // Moves `q` into or out of one allocation and its demand row. The number needs a second
    // update, because within one statement SQL would still see the old bcylqty. On the demand row
    // the two columns move against each other: adding 3 takes yfpqty from 4 to 7 and ylcyqty from
    // 6 to 3.
    auto detailBatch = [&](const db::Recordset& row, double q, bool add) {
      const QString sign = add ? QStringLiteral("+ ") : QStringLiteral("- ");
      const QString other = add ? QStringLiteral("- ") : QStringLiteral("+ ");
      // The allocation is found by its pair of keys, so this relies on one row per demand and
      // stock row.
      const QString pair = QStringLiteral(" where invkeyid=") + key(whole(row, "invkeyid")) +
                           QStringLiteral(" and stockkeyid=") + key(whole(row, "stockkeyid"));
      c.Execute(QStringLiteral(" update ") + ctx.ReservDetail + QStringLiteral(" set  bcylqty =isnull(bcylqty,0)") +
                sign + values::inParens(q) + QLatin1Char(' ') + pair + kCrLf + QStringLiteral(" update ") +
                ctx.ReservDetail + QStringLiteral(" set bcylnum = ") + alloc::numberOf(QStringLiteral("bcylqty")) +
                QLatin1Char(' ') + pair + kCrLf + QStringLiteral(" update ") + ctx.ReservInv +
                QStringLiteral(" set yfpqty = isnull(yfpqty,0) ") + sign + values::inParens(q) +
                QStringLiteral(" , ylcyqty = isnull(ylcyqty,0)") + other + values::inParens(q) +
                QStringLiteral(" where keyid=") + key(whole(row, "invkeyid")) + kCrLf);
    };

    if (delta < 0) {
      // The allocations are emptied in list order until the decrease is used up: 6 off allocations
      // of 4 and 5 takes 4 from the first and 2 from the second.
      double rest = -delta;
      db::Recordset rows;
      rows.Open(QStringLiteral(" select bcylqty,invkeyid,stockkeyid from ") + ctx.ReservDetail +
                    QStringLiteral(" where  stockkeyid =") + K + QStringLiteral(" order by partid,keyid"),
                c, db::adOpenDynamic, db::adLockReadOnly);
      if (rows.Eof()) alloc::refuse(userText(kNoAllocationOfStock));
      // Added up before the loop below, which changes these quantities.
      double held = 0;
      for (; !rows.Eof(); rows.MoveNext()) held += RQ(ctx, num(rows, "bcylqty"));
      const double wanted = rest;
      for (rows.MoveFirst(); !rows.Eof() && rest > 0; rows.MoveNext()) {
        const double b = RQ(ctx, num(rows, "bcylqty"));
        double take = b;
        if (rest < b) {
          take = rest;
          rest = 0;
        } else {
          rest = RQ(ctx, rest - b);
        }
        detailBatch(rows, RQ(ctx, take), false);
      }
      // More was typed off than the allocations held: the stock row keeps
      // what its allocations now hold, so that the two never disagree.
      if (rest > 0) stored = RQ(ctx, held - (wanted - rest));
    } else {
      double rest = delta;
      db::Recordset rows;
      // `wylqty` is worked out here as what the demand wants this time less what it has been
      // allocated; it is not the demand table's own column of that name. A demand wanting 10 with
      // 6 allocated lacks 4.
      rows.Open(QStringLiteral(" select  a.invkeyid,a.stockkeyid,convert(decimal(38,6),(isnull(b.bcylqty,0)  - "
                               "isnull(b.yfpqty,0))) as wylqty  from ") +
                    ctx.ReservDetail + QStringLiteral(" a inner join ") + ctx.ReservInv +
                    QStringLiteral(" b  on a.invkeyid= b.keyid  where  a.stockkeyid =") + K +
                    QStringLiteral(" order by a.partid,a.keyid "),
                c, db::adOpenDynamic, db::adLockReadOnly);
      if (rows.Eof()) alloc::refuse(userText(kNoAllocationOfStock));
      for (; !rows.Eof() && rest > 0; rows.MoveNext()) {
        const double w = RQ(ctx, num(rows, "wylqty"));
        // A demand that has all it wants, or more, is passed over.
        if (w <= 0) continue;
        double take = w;
        if (rest < w) {
          take = rest;
          rest = 0;
        } else {
          rest = RQ(ctx, rest - w);
        }
        detailBatch(rows, RQ(ctx, take), true);
      }
      // The whole increase is placed: what no demand lacks goes to the first.
      if (rest > 0) {
        // The loop has left the cursor at the end, so it must go back to the first row. An
        // increase of 7 over demands lacking 4 and 2 gives them 4 and 2, and the last 1 goes to
        // the first as well.
        rows.MoveFirst();
        detailBatch(rows, RQ(ctx, rest), true);
      }
    }
    // The stock row gets the final quantity itself, not a difference, and its number is worked out
    // from that same value.
    c.Execute(QStringLiteral(" update ") + ctx.ReservResult + QStringLiteral(" set yfpqty = ") +
              values::inParens(stored) + QStringLiteral(" , yfpnum = ") + alloc::numberOf(n(stored)) +
              QStringLiteral("  where keyid=") + K + kCrLf);

    // Read back inside the transaction: a failed read throws past the commit. With zero rows
    // hidden, an allocation that has just dropped to 0 is missing from the returned set.
    if (!getReservInvDate(sErrMsg, oBackReservInvRd,
                          QStringLiteral(" ( keyid in (select invkeyid from ") + ctx.ReservDetail +
                              QStringLiteral(" where stockkeyid=") + K + QStringLiteral(") )")) ||
        !getReservResultDate(sErrMsg, oBackReservResultRd, QStringLiteral("keyid=") + K, showZeroResult()) ||
        !getReservDetailDate(sErrMsg, oBackReservDetailRd, QStringLiteral("(stockkeyid=") + K + QLatin1Char(')'),
                             showZeroDetail()))
      alloc::refuse(sErrMsg);
    t.commit();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

// The update and the read of the demand row are one unit: a failed read
// leaves the row as it was, so the grid never shows other figures than the
// table holds.
bool clsDataSource::updateReservInvQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd) {
  try {
    RunContext ctx = runContext(*this);
    db::Connection& c = ctx.conn;
    const double q = RQ(ctx, fQty);
    Transaction t(c);
    t.beginOrJoin();
    // Example with xylqty 10, yfpqty 4 and a typed 7: wylqty becomes 10 - 7 = 3 and ylcyqty 7 - 4
    // = 3. Allocations and stock rows are not touched.
    c.Execute(QStringLiteral(" update ") + ctx.ReservInv + QStringLiteral(" set bcylqty =") + values::inParens(q) +
              QStringLiteral(",wylqty = convert(decimal(38,6),isnull(xylqty,0)-") + values::inParens(q) +
              QStringLiteral("), ylcyqty = convert(decimal(38,6),") + n(q) +
              QStringLiteral("-isnull(yfpqty,0) )  where keyid =") + key(iKeyId));
    if (!getReservInvDate(sErrMsg, oBackReservInvRd, QStringLiteral("keyid=") + key(iKeyId))) alloc::refuse(sErrMsg);
    t.commit();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

// Takes an edit of one column, `sFldName` in any case, and derives the other two from the item's
// unit group and the account's rate rule. The allocation row is then written as a whole, while its
// stock and demand rows are moved by the difference.
bool clsDataSource::updateReservDetailQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd,
                                          db::Recordset& oBackReservResultRd, db::Recordset& oBackReservDetailRd,
                                          const QString& sFldName) {
  try {
    RunContext ctx = runContext(*this);
    db::Connection& c = ctx.conn;
    const std::shared_ptr<hostapi::Account> account = m_login ? m_login->GetAccount() : nullptr;
    if (!account) throw std::runtime_error("The login has no account object.");
    const double N = RQ(ctx, fQty);
    db::Recordset row;
    row.Open(QStringLiteral("select * from ") + ctx.ReservDetail + QStringLiteral(" with (nolock) where keyid = ") +
                 key(iKeyId),
             c, db::adOpenDynamic, db::adLockReadOnly);
    if (row.Eof()) alloc::refuse(userText(kNoAllocationRow));

    const QString rateFormat = account->FormatExchDecString();
    auto Q = [&](double x) { return RQ(ctx, x); };
    auto Num = [&](double x) { return values::roundHalfAway(x, account->NumDecDgt()); };
    auto RR = [&](double x) { return hostapi::hostHelper().RoundByFormat(x, rateFormat); };
    // In group 1 the rate stays fixed and quantity and number follow each other. In group 2 the
    // rate itself may change. In group 0 only the quantity is written.
    const long long G = whole(row, "igrouptype");
    // Decides group 2: when true, an edit of the number or the rate leaves the quantity as it is;
    // when false, the number is what stays where it can.
    const bool quantityLeads = account->FloatRateRule();
    const double Q0 = Q(num(row, "bcylqty")), U0 = Q(num(row, "bcylnum"));

    DetailEdit e;
    e.R = RR(num(row, "iinvexchrate"));
    const QString column = sFldName.toLower();
    if (column == QLatin1String("bcylqty")) {
      e.Qn = N;
      e.dQ = Q(N - Q0);
      e.unchanged = e.dQ == 0;
      if (G == 1 || (G == 2 && quantityLeads)) {
        // Without a usable rate there is nothing to divide by, and the number becomes 0. With rate
        // 10 a quantity of 25 gives 2.5.
        const bool usable = G == 1 ? e.R > 0 : e.R != 0;
        e.Un = usable ? Num(N / e.R) : 0;
        e.dU = Num(e.Un - U0);
      } else if (G == 2) {
        // The number stays and the rate follows: 30 over a number of 3 gives rate 10. With no
        // number yet, the stored rate makes one; with neither, the number stays 0.
        if (U0 != 0) {
          e.R = RR(N / U0);
          e.Un = U0;
        } else if (e.R != 0) {
          e.Un = Num(N / e.R);
          e.dU = Num(e.Un - U0);
        }
      }
    } else if (column == QLatin1String("bcylnum") && G != 0) {
      e.Un = N;
      e.dU = Q(N - U0);
      e.unchanged = e.dU == 0;
      // The quantity stays and the rate follows: 30 over a new number of 4 gives 7.5. dQ stays 0,
      // so the quantity totals do not move. Otherwise the rate holds and makes the new quantity.
      if (G == 2 && quantityLeads) {
        e.Qn = Q0;
        e.R = N != 0 ? RR(Q0 / N) : 0;
      } else {
        e.Qn = Q(e.R * N);
        e.dQ = Q(e.Qn - Q0);
      }
    } else if (column == QLatin1String("iinvexchrate") && G == 2) {
      // Compared before R is overwritten in the next line; afterwards the two would always be
      // equal.
      e.unchanged = e.R == N;
      e.R = N;
      if (quantityLeads) {
        e.Qn = Q0;
        e.Un = N != 0 ? Num(Q0 / N) : 0;
        e.dU = Num(e.Un - U0);
      } else {
        e.Un = U0;
        e.Qn = Q(U0 * N);
        e.dQ = Q(e.Qn - Q0);
      }
    } else {
      // No rule derives the other figures: writing would leave the
      // allocation and the totals apart.
      e.covered = false;
    }
    // Reached for a number in group 0, a rate outside group 2, or an unknown column.
    if (!e.covered) alloc::refuse(userText(kEditNotCovered));

    const QString invKey = key(whole(row, "invkeyid")), stockKey = key(whole(row, "stockkeyid"));
    Transaction t(c);
    if (!e.unchanged) {
      t.beginOrJoin();
      // The allocation row takes the new values themselves. The stock and demand rows may sum
      // several allocations, so they take only the differences: from 5 to 8, yfpqty rises by 3 in
      // both and the demand's ylcyqty falls by 3.
      QString batch = QStringLiteral("update ") + ctx.ReservDetail + QStringLiteral(" set bcylqty =") + n(e.Qn);
      if (G > 0) batch += QStringLiteral(",bcylnum = ") + n(e.Un) + QStringLiteral(",iinvexchrate=") + n(e.R);
      batch += QStringLiteral(" where keyid =  ") + key(iKeyId) + kCrLf + QStringLiteral(" update ") +
               ctx.ReservResult + QStringLiteral(" set yfpqty = isnull(yfpqty,0) + ") + values::inParens(e.dQ);
      if (G > 0) batch += QStringLiteral(", yfpnum = isnull(yfpnum,0) + ") + values::inParens(e.dU);
      // The brackets matter when dQ is negative: `-(-3)` adds 3, while a bare `--3` would start an
      // SQL comment and cut off the rest of the line with its `where`.
      batch += QStringLiteral(" where keyid =") + stockKey + kCrLf + QStringLiteral(" update ") + ctx.ReservInv +
               QStringLiteral(" set yfpqty = isnull(yfpqty,0) + ") + values::inParens(e.dQ) +
               QStringLiteral(", ylcyqty = isnull(ylcyqty,0)-") + values::inParens(e.dQ) +
               QStringLiteral("  where keyid =") + invKey;
      c.Execute(batch);
    }
    // These reads also run after an unchanged edit, so the caller gets the current rows and true.
    if (!getReservInvDate(sErrMsg, oBackReservInvRd, QStringLiteral("keyid=") + invKey) ||
        !getReservResultDate(sErrMsg, oBackReservResultRd, QStringLiteral("keyid=") + stockKey, showZeroResult()) ||
        !getReservDetailDate(sErrMsg, oBackReservDetailRd, QStringLiteral("keyid=") + key(iKeyId), showZeroDetail()))
      alloc::refuse(sErrMsg);
    t.commit();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace earmarklot
