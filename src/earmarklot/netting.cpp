// Demand netting by BOM level: each spread row first uses what its demand
// already holds in the pool, then (all steps only) takes candidate stock in
// pool order; only what stays open is passed on to its components.

#include "earmarklot/run_steps.h"
#include "earmarklot/frm_progress.h"

#include "earmarklot/row_values.h"
#include "earmarklot/mod_public.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <QLoggingCategory>
#include <stdexcept>

namespace earmarklot {

namespace {

using rowvalues::num;
using rowvalues::whole;
using rowvalues::text;

// Nets demand against the stock pool with SQL work tables that one run shares through its context.
// The outer loop takes the order lines in key order and walks each line's tree level by level, so
// an earlier line has first call on the pool. For each row the stock step runs first and yields
// the open quantity, which the child step then writes as the demand of the next level before that
// level is read. Amounts used are added to yfpqty in the pool at once, so each later row finds
// only what is left.
Q_LOGGING_CATEGORY(lcNetting, "wareside.earmarklot.netting")

constexpr char kNothingToProcess[] = "Vela.ST.V870.00503";

QString lit(const db::Recordset& r, const char* name) { return values::sqlLiteral(text(r, name)); }
QString n(double x) { return values::sqlNumber(x); }
// An int fits neither overload exactly and the call would be ambiguous, so int values such as the
// level go through QString::number.
QString n(long long x) { return QString::number(x); }

}  // namespace

// Sets `open` to demand less ifhqty less the row's own holding, then less the candidates taken
// when iReservType is 3. The result can be zero or below, and then no candidate is read.
void ConsumeRowStock(RunContext& ctx, const db::Recordset& R, long iReservType, int level, double& open) {
  const long long isotype = whole(R, "isotype");
  const long long lineType = ctx.profile->lineDemandType;
  // K picks the bz mark of the holding to look for: 0 only for a level 0 row of the profile's line
  // type outside a forMO run, 1 otherwise. A component at level 1 therefore searches under 1 even
  // if its order kind matches.
  const int K = (!ctx.forMO && isotype == lineType && level == 0) ? 0 : 1;
  const double XQ = RQ(ctx, num(R, "xqqty"));
  const double SH = RQ(ctx, num(R, "ifhqty"));
  double held = 0;
  double taken = 0;
  const QString policy = text(R, "csrpolicy");
  // The rest is compared at the account's scale: with Q = 2, 5.004 less 5 rounds to 0.00 and the
  // row no longer counts as having stock.
  const QString pending = QStringLiteral(" convert(decimal(38,%1),isnull(iquantity,0) -isnull(yfpqty,0)) >0 ").arg(ctx.Q);

  if (RQ(ctx, XQ) > 0) {
    db::Recordset h;
    h.Open(QStringLiteral("select * from ") + ctx.Stock + QStringLiteral(" with (nolock) where partid=") +
               n(whole(R, "partid")) + QStringLiteral(" and  isotype =") + n(isotype) +
               QStringLiteral(" and isnull(isodid,'')=") + lit(R, "isodid") + QStringLiteral(" and isnull(bz,0)=") +
               QString::number(K) + QStringLiteral(" and ") + pending + QStringLiteral(" order by keyid "),
           ctx.conn);
    // Only the first matching row by key is used.
    if (!h.Eof()) {
      held = RQ(ctx, num(h, "iquantity") - num(h, "yfpqty"));
      // An LP holding covers at most the demand; a PE lock covers all it holds.
      if (RQ(ctx, XQ - held) < 0 && policy.toUpper() == QLatin1String("LP")) held = XQ;
      // The use is booked right away, because the next row of the same demand and part reads
      // yfpqty afresh.
      ctx.conn.Execute(QStringLiteral(" update ") + ctx.Stock + QStringLiteral("  set yfpqty  =isnull(yfpqty,0)+") +
                       values::inParens(held) + QStringLiteral(" where keyid =") + n(whole(h, "keyid")));
    }
  }
  open = RQ(ctx, XQ - SH - held);

  if (open > 0 && iReservType == 3) {
    QString freeItems;
    auto addFree = [&] {
      for (int k = 1; k <= 10; ++k) {
        const QString v = R.Fields(QStringLiteral("cfree%1").arg(k)).Value().toString();
        if (!v.isEmpty())
          freeItems += QStringLiteral(" and isnull(cfree%1,'') = ").arg(k) + values::sqlLiteral(v) + QLatin1Char(' ');
      }
    };
    // Candidates are the pool rows marked bz 2, never the holdings marked 0 or 1 that the search
    // above reads.
    QString sql = QStringLiteral("select * from ") + ctx.Stock + QStringLiteral(" with (nolock)  where isnull(bz,0) =2  ");
    if (policy.toLower() == QLatin1String("lp")) {
      sql += QStringLiteral(" and partid = ") + n(whole(R, "partid"));
      // The part id alone selects LP candidates unless the order kind is 1 or 3 or the row has a
      // modid; other policies go by inventory code and always compare the free items. An empty
      // free item sets no condition, so it matches every value.
      if (isotype == 1 || isotype == 3 || whole(R, "modid") != 0) addFree();
    } else {
      sql += QStringLiteral(" and cinvcode = ") + lit(R, "cinvcode") + QStringLiteral("  And ( 1=1)");
      addFree();
    }
    // arg() applies to this literal alone, so a percent sign inside a free item's text is not
    // taken for a placeholder.
    sql += freeItems + QStringLiteral(" and convert(decimal(38,%1),isnull(iquantity,0) -isnull(yfpqty,0)) > 0 order by  keyid ")
                           .arg(ctx.Q);
    db::Recordset c;
    c.Open(sql, ctx.conn);
    for (; !c.Eof(); c.MoveNext()) {
      double base = num(c, "iquantity");
      // A PE candidate gives no more than its fAvaQty. With iquantity 100, fAvaQty 60 and yfpqty
      // 20 it offers 40, not 80; the query tested iquantity only, so the offer can still be zero
      // or less and is skipped.
      if (text(c, "csrpolicy").toLower() == QLatin1String("pe") && RQ(ctx, base - num(c, "fAvaQty")) > 0)
        base = num(c, "fAvaQty");
      double a = RQ(ctx, base - num(c, "yfpqty"));
      if (a <= 0) continue;
      // With 30 open and 40 offered, 30 is taken and the search ends; with 50 open, all 40 are
      // taken and 10 goes on to the next candidate.
      if (RQ(ctx, open - a) < 0) {
        a = open;
        open = 0;
      } else {
        open = RQ(ctx, open - a);
      }
      taken += a;
      ctx.conn.Execute(QStringLiteral(" update ") + ctx.Stock + QStringLiteral("  set yfpqty  =isnull(yfpqty,0)+") +
                       values::inParens(a) + QStringLiteral(" where keyid =") + n(whole(c, "keyid")));
      // One row is kept per take, with stockkeyid naming the pool row it came from. The values
      // must stay in the order of the insert's column list, the ten free items before modid.
      QString values = n(whole(R, "partid")) + QLatin1Char(',') + n(isotype) + QLatin1Char(',') + lit(R, "isodid") +
                       QLatin1Char(',') + lit(R, "csocode") + QLatin1Char(',') +
                       (isotype == lineType ? n(whole(R, "isoseq")) : QStringLiteral("NULL")) + QLatin1Char(',') +
                       n(whole(R, "ibomclass")) + QLatin1Char(',') + n(a) + QLatin1Char(',') + n(whole(c, "keyid")) +
                       QLatin1Char(',') + lit(R, "cinvcode");
      for (int k = 1; k <= 10; ++k)
        values += QLatin1Char(',') + values::sqlLiteral(R.Fields(QStringLiteral("cfree%1").arg(k)).Value().toString());
      values += QLatin1Char(',') + n(whole(R, "modid"));
      ctx.conn.Execute(QStringLiteral(" insert into ") + ctx.StockFill +
                       QStringLiteral("(partid,isotype,isodid,csocode,isoseq,ibomclass,bcqty,stockkeyid,cinvcode,cfree1,"
                                      "cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10 ,modid) values (") +
                       values + QLatin1Char(')'));
      if (RQ(ctx, open) == 0) break;
    }
  }
  // Written for every row, zeros included, so that no figures of an earlier pass remain.
  ctx.conn.Execute(QStringLiteral("update ") + ctx.BomSpread + QStringLiteral(" set yylqty=") + n(held) +
                   QStringLiteral(",bcqty=") + n(RQ(ctx, taken)) + QStringLiteral(" where keyid =") +
                   n(whole(R, "keyid")));
}

// Sets the demand of the row's direct components from its open quantity. With 30 open, mxqqty 200
// and fxmxqqty 100, a component gets 60; one with bfvqty 0 gets its whole useqty however little is
// open. With nothing open, both kinds get 0.
void SetChildDemand(RunContext& ctx, const db::Recordset& R, long, int level, double open) {
  QString sql = QStringLiteral("update ") + ctx.BomSpread;
  if (open != 0)
    // A parent without gross demand gives a varying component no demand
    // rather than ending the run on a division by zero.
    sql += QStringLiteral(" set xqqty = case when isnull(bfvqty,0) = 0 then useqty when isnull(fxmxqqty,0) = 0 then 0 "
                          "else convert(decimal(38,6), ") +
           values::inParens(open) + QStringLiteral(" * mxqqty/fxmxqqty ) end ");
  else
    sql += QStringLiteral(" set xqqty = 0 ");
  sql += QStringLiteral(" where isnull(ibomclass,0)= ") + QString::number(level + 1) + QStringLiteral(" and parentid=") +
         n(whole(R, "keyid"));
  ctx.conn.Execute(sql);
}

// Returns false with the error's text in sErrMsg, which success leaves untouched. Nothing is
// undone here: updates made before a failure are the caller's to roll back.
bool ConsumeStockByLevel(RunContext& ctx, long iReservType, QString& sErrMsg, int iBomClass) {
  try {
    DropTable(ctx.conn, ctx.Parentid);
    ctx.conn.Execute(QStringLiteral("select parentid,ibomclass into ") + ctx.Parentid + QStringLiteral(" from ") +
                     ctx.BomSpread + QStringLiteral(" where 1=2 "));
    DropTable(ctx.conn, ctx.StockFill);
    // The false condition copies column types without rows. The convert makes stockkeyid a plain
    // int, since a bare column can bring its identity property along and a table may have only
    // one.
    ctx.conn.Execute(QStringLiteral(" select identity(int,1,1) as keyid,partid,isotype,isodid,csocode,isoseq,ibomclass,"
                                    "bcqty,convert(int,keyid ) as stockkeyid,cinvcode,cfree1,cfree2,cfree3,cfree4,"
                                    "cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,modid  Into ") +
                     ctx.StockFill + QStringLiteral(" from  ") + ctx.BomSpread + QStringLiteral(" with (nolock) where 1=2  "));
    db::Recordset lines;
    lines.Open(QStringLiteral("select * from ") + ctx.BomSpread +
                   QStringLiteral(" with (nolock) where isnull(ibomclass,0) = 0  order by keyid "),
               ctx.conn);
    if (lines.Eof()) {
      throw std::runtime_error(UserText(ctx.login, kNothingToProcess).toStdString());
    }
    // The form counts the demand rows served, of every row of the spread:
    // one order line may have thousands below it.
    long long rowCount = 0, rowsDone = 0;
    {
      db::Recordset all;
      all.Open(QStringLiteral("select count(*) from ") + ctx.BomSpread, ctx.conn);
      rowCount = all.Fields(0).Value().toLongLong();
    }
    for (; !lines.Eof(); lines.MoveNext()) {
      // Emptied for each line; a seed left from the line before would have its rows served twice.
      // For the same reason no two level 0 rows may share a parentid.
      ctx.conn.Execute(QStringLiteral("delete ") + ctx.Parentid);
      ctx.conn.Execute(QStringLiteral("insert into  ") + ctx.Parentid + QStringLiteral("(parentid,ibomclass ) values (") +
                       n(whole(lines, "parentid")) + QStringLiteral(",-1 )"));
      // Level 0 hangs on the seed marked -1, and level L on the rows exploded at L - 1. The loop
      // ends at the first level without rows.
      for (int L = 0;; ++L) {
        // The rows of one level come by key, so both engines serve them alike.
        db::Recordset rows;
        rows.Open(QStringLiteral(" select * from ") + ctx.BomSpread + QStringLiteral(" with (nolock) where  parentid in (select parentid from ") +
                      ctx.Parentid + QStringLiteral(" where ibomclass =") + QString::number(L - 1) +
                      QStringLiteral(" )  and isnull(ibomclass,0) = ") + QString::number(L) + QStringLiteral(" order by keyid "),
                  ctx.conn);
        if (rows.Eof()) break;
        for (; !rows.Eof(); rows.MoveNext()) {
          double open = 0;
          ConsumeRowStock(ctx, rows, iReservType, L, open);
          frmProgress::countLine(++rowsDone, rowCount);
          // A row with bend 1 has nothing below it to serve, and a run of type 1 stops at
          // iBomClass: with 1, levels 0 and 1 are netted and level 2 finds no parents. The
          // progress count then ends short of its total.
          const bool exploded = whole(rows, "bend") != 1 && !(iReservType == 1 && L == iBomClass);
          if (!exploded) continue;
          SetChildDemand(ctx, rows, iReservType, L, open);
          ctx.conn.Execute(QStringLiteral("insert into  ") + ctx.Parentid + QStringLiteral("(parentid,ibomclass ) values (") +
                           n(whole(rows, "keyid")) + QLatin1Char(',') + QString::number(L) + QLatin1Char(')'));
        }
      }
    }
    return true;
  } catch (const std::exception& e) {
    qCWarning(lcNetting) << "netting the demand failed:" << e.what();
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace earmarklot
