// The reservation save and the release save of the reservation data source:
// the allocation rows (reservation) or the release rows (release) that the
// lists hold become PE locks, through the common lock writer, and LP
// vouchers, through the common voucher maker, in one transaction on the data
// source's connection. The guards before it (nothing positive, an
// over-allocation the clerk declines, an order changed by another clerk, an
// over-release) refuse before anything is written. Inside its transaction a
// reservation judges again what its demands hold by then, since another
// clerk may have saved for them after the lists were made.
//
// How a save locks, in its transaction, in this order:
//  1. the demands kept by a code alone (a demand class, a whole order, any
//     demand not of the kind's line type), by their key (type, code, item)
//     as the account compares texts, each once, in the order of their lock
//     names (common/reservation/demand_locks.h): a named lock of the
//     transaction, on PostgreSQL an advisory lock; on SQLite the
//     transaction holds the database from its start;
//  2. the order heads the change check compares, and the heads of the
//     whole orders reserved for (reservation only), in id order;
//  3. the demands' own rows (order lines, material lines; their components
//     are the line's), in key order;
//  4. the demands' lock totals (reservation only), in id order;
//  5. what the lock writer and the voucher maker lock and write: free stock,
//     then lock totals, each in key order.
// The reservation judges what its demands hold after 4, so that what a
// second save for one of them reads is what the first committed: both wait
// at 1 (a demand without a row) or 3 (a line) before either reads.
// Why two saves cannot wait for each other in a circle: the demand locks
// are taken first, before any row is locked, in one global order (their
// names) that every save follows. A save waiting for one of them holds
// nothing but demand locks of names below it, and the save it waits for
// either is still taking demand locks, in the same ascending order, or
// has taken its last one and never asks for another: no circle runs
// through a demand lock. The row locks after them are taken as they were
// before these locks, and a release, which takes the same demand locks,
// now meets a reservation for the same demand at 1 (or at its line, 3)
// before it touches stock. Every wait, at 1 as at the rows, ends by the
// connection's lock time-out with the clerk's text.

#include "earmarklot/source/cls_data_source.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/run_progress.h"

#include "common/reservation/demand_line_match.h"
#include "common/reservation/demand_locks.h"
#include "common/reservation/lp_voucher_maker.h"
#include "common/reservation/pe_lock_writer.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/error.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QLoggingCategory>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace earmarklot {

namespace {

Q_LOGGING_CATEGORY(lcSave, "wareside.earmarklot.save")

constexpr char kOverAllocatedKey[] = "Vela.ST.V870.00482";
constexpr char kSaveCancelledKey[] = "Vela.ST.V870.00483";
constexpr char kOverReleasedKey[] = "Vela.ST.V870.00484";
constexpr char kOrdersChangedKey[] = "Vela.ST.V870.00495";
// A save that waited for another clerk's locks longer than the lock
// time-out allows.
constexpr char kReservationLockTimeOutKey[] = "Wareside.Earmarklot.ReservationLockTimeOut";
constexpr char kReleaseLockTimeOutKey[] = "Wareside.Earmarklot.ReleaseLockTimeOut";

// Message-box flags and answers.

// The error a failed voucher or lock write raises into the save's handler.
constexpr long kValidationError = 0x80040064;

QString dec(int places) { return QStringLiteral("convert(decimal(38,") + QString::number(places) + QLatin1Char(')'); }

bool hasRow(const db::Recordset& rs) { return rs.State() == db::adStateOpen && !rs.Eof(); }

// The stock columns of both saves' LP rows after the item columns: batch and
// dates, free items, voucher and vendor, batch properties.
constexpr char kLPStockColumns[] =
    "b.cbatch,b.dvdate,b.dmdate,b.iexpiratdatecalcu,b.cexpirationdate, b.dexpirationdate,b.imassdate,b.cmassunit,"
    "b.cFree1,b.cFree2,b.cFree3,b.cFree4,b.cFree5,b.cFree6,b.cFree7,b.cFree8,b.cFree9,b.cFree10,"
    "b.cvouchtype,b.cvouchcode,b.cinvouchcode,b.cVenCode, b.cVenAbbName,b.cvenname,b.cvmivencode,b.cVmiVenName,"
    "b.cbatchproperty1,b.cbatchproperty2,b.cbatchproperty3,b.cbatchproperty4,b.cbatchproperty5,b.cbatchproperty6,"
    "b.cbatchproperty7,b.cbatchproperty8,b.cbatchproperty9,b.cbatchproperty10, ";

constexpr char kLPItemColumns[] =
    "select b.cwhcode,b.cwhname,b.cinvcode,b.cInvAddCode,b.cInvName,b.cInvStd, b.cassunit,b.igrouptype,b.cinva_unit,"
    "b.iinvexchrate, ";

// The rows a save makes LP vouchers of: the stock's item and stock columns,
// then `demandAndSource` (the demand's columns and the rows they come from);
// nothing when the kind reserves by lock only.
QString lpRowsSql(const SourceProfile& profile, const QString& demandAndSource) {
  if (!profile.lpVouchers) return QString();
  return QLatin1String(kLPItemColumns) + QLatin1String(kLPStockColumns) + demandAndSource;
}

// peList summed per stock key and demand key; the same in both saves.
QString peSumSql(const QString& peList, const QString& peSum) {
  return QStringLiteral(
             " select cwhcode ,cinvcode, itemid, isnull(cbatch,'') as cbatch,isnull(cvmivencode,'') as cvmivencode,"
             "isnull(iSotype,0) as isotype, isnull(iSoDID,'') as isodid,"
             " isnull(cfree1,'') as cfree1, isnull(cfree2,'') as cfree2,isnull(cfree3,'') as cfree3,isnull(cfree4,'') "
             "as "
             "cfree4,"
             " isnull(cfree5,'') as cfree5,isnull(cfree6,'') as cfree6, isnull(cfree7,'') as cfree7,isnull(cfree8,'') "
             "as "
             "cfree8,"
             " isnull(cfree9,'') as cfree9,isnull(cfree10,'') as cfree10,max(dvdate) as dvdate,max(dmdate) as dmdate,"
             "max(imassdate) as imassdate,"
             " max(cmassunit) as cmassunit,max(iExpiratDateCalcu) as iExpiratDateCalcu,max(cExpirationdate) as "
             "cExpirationdate,"
             " max(dexpirationdate) as dexpirationdate,sum(isnull(iquantity,0)) as iquantity,sum(isnull(inum,0)) as "
             "inum "
             " into ") +
         peSum + QStringLiteral(" from ") + peList +
         QStringLiteral(
             " group by cwhcode ,cinvcode,itemid,isnull(cbatch,''),isnull(cvmivencode,''),isnull(iSotype,0), "
             "isnull(iSoDID,''),"
             " isnull(cfree1,''), isnull(cfree2,''),isnull(cfree3,''),isnull(cfree4,''),isnull(cfree5,''),"
             "isnull(cfree6,''), "
             " isnull(cfree7,''),isnull(cfree8,''),isnull(cfree9,''),isnull(cfree10,'') ");
}

// What the lock writer needs of a save of the kind `profile` describes.
reservation::PELockSetup lockSetup(const SourceProfile& profile, const hostapi::Account& acc, const QString& peList,
                                   const QString& peSum, const QString& user,
                                   const std::function<QString(const char*)>& text) {
  const std::shared_ptr<xml::DomDocument> formula = acc.ControlFormula();
  reservation::PELockSetup setup;
  setup.peList = peList;
  setup.peSum = peSum;
  setup.userName = user;
  setup.quantityPlaces = acc.QuanDecDgt();
  setup.numberPlaces = acc.NumDecDgt();
  setup.controlFormulaXml = formula ? formula->xml() : QString();
  setup.keepQuantityProcedure = QString::fromLatin1(profile.keepQuantityProcedure);
  setup.quantitiesOnlyByOption = profile.locksMayCheckQuantitiesOnly;
  // peSum is made by peSumSql, one row per lock key and free items.
  setup.sumsGrouped = true;
  setup.texts = {text(reservation::kSalesStockReserveKey), text(reservation::kSalesStockReleaseKey),
                 text(reservation::kSalesTotalReserveKey), text(reservation::kSalesTotalReleaseKey)};
  return setup;
}

// Inside the save's transaction: the LP vouchers of `lpRowsSql`'s rows
// first (none when it is empty: the kind reserves by lock only), then the PE
// locks of peList and peSum (also when peList is empty). Either failing
// raises its own text.
void writeVouchersAndLocks(db::Connection& c, bool reserve, const QString& lpRowsSql,
                           const std::shared_ptr<hostapi::QsLogin>& login, const reservation::PELockSetup& setup) {
  QString error;
  if (!lpRowsSql.isEmpty()) {
    db::Recordset lp;
    lp.Open(lpRowsSql, c, db::adOpenStatic, db::adLockReadOnly);
    if (hasRow(lp)) {
      lp.MoveFirst();
      reservation::LPVoucherSite site;
      site.login = login;
      site.helper = &hostapi::hostHelper();
      site.conn = c;
      if (!reservation::LPVoucherMaker(site).MakeOtherVouch(c, reserve, lp, error))
        throw platform::Error(error, kValidationError);
    }
  }
  if (!reservation::PELockWriter(c, setup).SavePELockInfo(reserve, error))
    throw platform::Error(error, kValidationError);
}

// Whether `e` is the wait for another clerk's lock that ran out (also when
// a step passed on its text alone).
bool isLockWait(const std::exception& e) { return QString::fromStdString(e.what()) == db::lockTimeoutMessage(); }

// The one handler of a save: the error's text (a lock wait that ran out as
// `lockTimeOutText`). The save's own transaction is rolled back by then; a
// caller's is left to the caller, who decides (on PostgreSQL the failed
// statement has ended what it could still do in it).
bool failSave(const char* what, const std::exception& e, QString& sErrMsg, const QString& lockTimeOutText) {
  sErrMsg = isLockWait(e) ? lockTimeOutText : QString::fromStdString(e.what());
  qCWarning(lcSave) << what << "failed:" << sErrMsg;
  return false;
}

// ---- what the demands may hold ----------------------------------------------
//
// Two clerks may list the same orders before either saves: each list then
// shows every demand still needing what neither has reserved yet. A
// reservation save therefore judges, inside its transaction, what each of
// its demands holds by then. The rows that decide are locked first, in a
// fixed order that every save shares: the demands' own rows (order lines,
// material lines; a release locks them too, so that it never waits for a
// reservation while holding what that reservation waits for), then the
// demands' lock totals; the lock writer locks the free stock and the lock
// totals it writes afterwards.

// The demand rows of the kind's line type named in `demandIds` (a select
// of demand ids as text, in a column isodid), locked in key order. Each id
// finds its row by the row's key.
void lockDemandLines(db::Connection& c, const SourceProfile& kind, const QString& demandIds) {
  if (kind.demandLineTable.isEmpty()) return;
  const QString key = QStringLiteral("a.") + kind.demandLineKey;
  db::Recordset locked;
  c.Execute(QStringLiteral("select ") + key + QStringLiteral(" from ") + kind.demandLineTable +
                QStringLiteral(" a with (updlock) where ") + key + QStringLiteral(" in (select l.") +
                kind.demandLineKey + QStringLiteral(" from (") + demandIds + QStringLiteral(") q inner join ") +
                kind.demandLineTable + QStringLiteral(" l on ") +
                reservation::demandNamesLine(QStringLiteral("l.") + kind.demandLineKey, QStringLiteral("q.isodid")) +
                QStringLiteral(") order by ") + key,
            locked);
}

// The allocation rows of a reservation save: positive quantities.
QString allocated(const QString& Q, const QString& alias) {
  return Q + QStringLiteral(",isnull(") + alias + QStringLiteral(".bcylqty,0)) >0 ");
}

// Locks, first in the save's transaction, the demands of `rows` (a work
// table with isotype, isodid and cinvcode, as alias r) that `condition`
// picks and that have no row of their own: every demand but those of the
// kind's line type, which lockDemandLines locks by their rows.
void lockDemandsWithoutRows(db::Connection& c, const SourceProfile& kind, const QString& rows,
                            const QString& condition) {
  reservation::lockDemandsByKey(
      c,
      QStringLiteral("select distinct isnull(r.isotype,0) as isotype,isnull(r.isodid,'') as isodid,r.cinvcode from ") +
          rows + QStringLiteral(" r where isnull(r.isotype,0) <> ") + QString::number(kind.lineDemandType) +
          QStringLiteral(" and (") + condition + QLatin1Char(')'));
}

// The demand keys of the rows of `rows` (a work table with isotype and
// isodid, as alias d) that `condition` picks, each once, as a derived table
// with the columns isotype and isodid. The lock totals and the stock are
// found from it by their demand index; asked per total or stock row whether
// a row of the save names its demand, every total read the whole save.
QString demandKeysOf(const QString& rows, const QString& condition) {
  return QStringLiteral("(select distinct isnull(d.isotype,0) as isotype,isnull(d.isodid,'') as isodid from ") + rows +
         QStringLiteral(" d where ") + condition + QLatin1Char(')');
}

// Drops the table of the connection `table` (a #name) when there is one;
// a failure fails the caller.
void dropIfThere(db::Connection& c, const QString& table) {
  c.Execute(QStringLiteral("if object_id('tempdb..") + table + QStringLiteral("') is not null drop table ") + table);
}

// Locks what decides what the demands of the save's allocations (the
// allocation list `detail`) may hold: their own rows, then their lock
// totals.
void lockDemands(db::Connection& c, const SourceProfile& kind, const QString& detail, const QString& Q) {
  lockDemandLines(c, kind,
                  QStringLiteral("select d.isodid from ") + detail + QStringLiteral(" d where isnull(d.isotype,0) = ") +
                      QString::number(kind.lineDemandType) + QStringLiteral(" and ") +
                      allocated(Q, QStringLiteral("d")));
  db::Recordset locked;
  c.Execute(QStringLiteral("select a.autoid from ST_PELockedSum a with (updlock) where a.autoid in (select s.autoid "
                           "from ") +
                demandKeysOf(detail, allocated(Q, QStringLiteral("d"))) +
                QStringLiteral(" k inner join ST_PELockedSum s on s.isotype = k.isotype and s.isodid = k.isodid) "
                               "order by a.autoid"),
            locked);
}

// Whether a demand of the save would hold more than it may: per demand and
// item, what it holds now (its lock totals, and the stock lying under its
// key) and what the save allocates to it, against what it may hold in all.
// A demand with a row of its own (an order line, a material line) may hold
// that row's open quantity; any other what the run found it to need (what
// it still lacked then and what it held then, as the run counted it). With
// `pieces`, an item kept in two units is judged by its pieces as well,
// where the demand's row keeps them. Read after lockDemands, so what other
// clerks committed meanwhile counts. With `agreedInList`, the clerk agreed
// to the over-allocations his own list showed: a demand may then hold that
// much beyond its need as well, and no more (what others saved for it since
// counts against it as for any other).
//
// What the demands hold and what the list found them to need are summed per
// demand and item first, each into a keyed table of the connection (named
// from `prefix`), and the allocations look their demand up there: joined to
// the sums as subqueries, a server that counts few of them compares every
// allocated demand with every demand of the list and every holding.
bool demandsHoldTooMuch(db::Connection& c, const SourceProfile& kind, const QString& prefix, const QString& detail,
                        const QString& inv, int quantityPlaces, int numberPlaces, bool pieces, bool agreedInList) {
  const QString Q = dec(quantityPlaces), N = dec(numberPlaces);
  // The rows of `table` (ST_PELockedSum or CurrentStock, as alias %1;
  // both keep their demand key not null) of the save's demands.
  const auto ofSave = [&](const QString& table) {
    return QStringLiteral(" where %1.autoid in (select o.autoid from ") + demandKeysOf(detail, QStringLiteral("1=1")) +
           QStringLiteral(" k inner join ") + table +
           QStringLiteral(" o on o.isotype = k.isotype and o.isodid = k.isodid) ");
  };
  const bool ownRows = !kind.demandLineTable.isEmpty();
  const QString lineKey = QStringLiteral("a.") + kind.demandLineKey;
  // Stock moved to a demand without a row of its own counts, as the run
  // counted it, for no more than the demand's rows needed in all.
  const QString rowHeld = QStringLiteral(
      "isnull(h.peqty,0) + (case when isnull(h.lpqty,0) > isnull(r.gross,0) then isnull(r.gross,0) else "
      "isnull(h.lpqty,0) end)");
  const QString heldQty = QStringLiteral("isnull(h.peqty,0) + isnull(h.lpqty,0)");
  const QString agreedExcess = agreedInList ? QStringLiteral("isnull(r.agreed,0)") : QStringLiteral("0");
  const QString rowTooMuch = Q + QStringLiteral(",g.qty + ") + rowHeld + QStringLiteral(") > ") + Q +
                             QStringLiteral(",isnull(r.qty,0) + ") + agreedExcess + QStringLiteral(") ");
  const QString tooMuch = ownRows ? QStringLiteral("((") + lineKey + QStringLiteral(" is null and ") + rowTooMuch +
                                        QStringLiteral(") or (") + lineKey + QStringLiteral(" is not null and ") + Q +
                                        QStringLiteral(",g.qty + ") + heldQty + QStringLiteral(") > ") + Q +
                                        QLatin1Char(',') + kind.demandLineOpenQuantity + QStringLiteral(" + ") +
                                        agreedExcess + QStringLiteral(")))")
                                  : rowTooMuch;
  const QString heldNum = QStringLiteral("isnull(h.penum,0) + isnull(h.lpnum,0)");
  // What the demands hold: their lock totals (PE) and the stock lying under
  // their keys (LP).
  const QString held = QStringLiteral("#") + prefix + QStringLiteral("Held");
  dropIfThere(c, held);
  c.Execute(
      QStringLiteral("select isotype,isodid,cinvcode,sum(peqty) as peqty,sum(penum) as penum,sum(lpqty) as lpqty,"
                     "sum(lpnum) as lpnum into ") +
      held +
      QStringLiteral(" from (select s.isotype,s.isodid,s.cinvcode,isnull(s.iquantity,0) as peqty,isnull(s.inum,0) "
                     "as penum,0 as lpqty,0 as lpnum from ST_PELockedSum s") +
      ofSave(QStringLiteral("ST_PELockedSum")).arg(QStringLiteral("s")) +
      QStringLiteral(" union all select isnull(t.isotype,0),isnull(t.isodid,''),t.cInvCode,0,0,"
                     "isnull(t.iQuantity,0),isnull(t.iNum,0) from CurrentStock t") +
      ofSave(QStringLiteral("CurrentStock")).arg(QStringLiteral("t")) +
      QStringLiteral(" and isnull(t.isotype,0) <> 0) u group by isotype,isodid,cinvcode"));
  c.Execute(QStringLiteral("create index ix_") + prefix + QStringLiteral("Held on ") + held +
            QStringLiteral(" (isodid)"));
  // What the list found each demand to need, and what it showed beyond.
  const QString needs = QStringLiteral("#") + prefix + QStringLiteral("Needs");
  dropIfThere(c, needs);
  c.Execute(QStringLiteral("select isnull(v.isotype,0) as isotype,isnull(v.isodid,'') as isodid,v.cinvcode,"
                           "sum(isnull(v.xylqty,0)+isnull(v.yylqty,0)) as qty,sum(isnull(v.") +
            kind.demandRowGross + QStringLiteral(",0)) as gross,sum(case when ") + Q +
            QStringLiteral(",isnull(v.yfpqty,0)-isnull(v.xylqty,0)) > 0 then isnull(v.yfpqty,0)-isnull(v.xylqty,0) "
                           "else 0 end) as agreed into ") +
            needs + QStringLiteral(" from ") + inv +
            QStringLiteral(" v group by isnull(v.isotype,0),isnull(v.isodid,''),v.cinvcode"));
  c.Execute(QStringLiteral("create index ix_") + prefix + QStringLiteral("Needs on ") + needs +
            QStringLiteral(" (isodid)"));
  QString sql = QStringLiteral(
                    "select top 1 g.cinvcode from (select isnull(d.isotype,0) as isotype,isnull(d.isodid,'') as isodid,"
                    "d.cinvcode,sum(isnull(d.bcylqty,0)) as qty,sum(case when isnull(d.igrouptype,0) = 2 then "
                    "isnull(d.bcylnum,0) else 0 end) as num from ") +
                detail + QStringLiteral(" d where ") + allocated(Q, QStringLiteral("d")) +
                QStringLiteral(
                    " group by isnull(d.isotype,0),isnull(d.isodid,''),d.cinvcode) g inner join inventory i on "
                    "i.cinvcode = g.cinvcode ");
  if (ownRows)
    sql += QStringLiteral(" left join ") + kind.demandLineTable + QStringLiteral(" a on g.isotype = ") +
           QString::number(kind.lineDemandType) + QStringLiteral(" and ") +
           reservation::demandNamesLine(lineKey, QStringLiteral("g.isodid")) + QStringLiteral(" and a.") +
           kind.demandLineItem + QStringLiteral(" = g.cinvcode ");
  sql += QStringLiteral(" left join ") + held +
         QStringLiteral(" h on h.isotype = g.isotype and h.isodid = g.isodid and h.cinvcode = g.cinvcode left join ") +
         needs + QStringLiteral(" r on r.isotype = g.isotype and r.isodid = g.isodid and r.cinvcode = g.cinvcode ");
  sql += QStringLiteral(" where (") + tooMuch;
  if (ownRows && pieces && !kind.demandLineOpenNumber.isEmpty()) {
    const QString open = kind.demandLineOpenNumber;
    // A demand whose over-allocation the clerk agreed to is judged by its
    // quantity alone.
    sql += QStringLiteral(" or (isnull(i.igrouptype,0) = 2 and ") + agreedExcess + QStringLiteral(" = 0 and ") +
           lineKey + QStringLiteral(" is not null and ") + open + QStringLiteral(" is not null and ") + N +
           QStringLiteral(",g.num) > 0 and ") + N + QStringLiteral(",g.num + ") + heldNum + QStringLiteral(") > ") + N +
           QLatin1Char(',') + open + QStringLiteral(")) ");
  }
  sql += QStringLiteral(") order by g.cinvcode");
  db::Recordset rs;
  c.Execute(sql, rs);
  const bool tooMuchHeld = hasRow(rs);
  rs.Close();
  c.Execute(QStringLiteral("drop table ") + held);
  c.Execute(QStringLiteral("drop table ") + needs);
  return tooMuchHeld;
}

}  // namespace

bool clsDataSource::IsOrderChanged(db::Connection& c, QString& sErrMsg) {
  if (!*m_profile.changeCheckFailedKey) return compareOrderHeads(c, sErrMsg);
  // The kind tells the clerk that the check itself failed, and why. A wait
  // for another clerk's lock that ran out is the save's, not the check's.
  try {
    return compareOrderHeads(c, sErrMsg);
  } catch (const std::exception& e) {
    if (isLockWait(e)) throw;
    sErrMsg = userText(m_profile.changeCheckFailedKey) + QString::fromStdString(e.what());
    return true;
  }
}

// Sales and export orders: the codes of the ticked orders whose row version
// differs from the one copied when they were loaded. An order deleted since
// then has no current row to compare: it is counted as changed too, under
// the code it was loaded with, since saving locks for its lines would
// reserve stock for demands that no longer exist. Heads loaded without a
// row version are not compared.
bool clsDataSource::compareOrderHeads(db::Connection& c, QString& sErrMsg) {
  // The heads compared are locked first, in key order: a clerk changing one
  // makes the save wait and then see the change; one changing it later
  // waits for the save. The same statement locks the heads of the orders
  // the save reserves for as a whole: such a demand has no line of its
  // own, and its head is what two saves for it meet on.
  if (!m_profile.headTable.isEmpty()) {
    db::Recordset locked;
    c.Execute(QStringLiteral("select a.id from ") + m_profile.headTable +
                  QStringLiteral(" a with (updlock) where a.id in (select id from ") + OrderHeadTable() +
                  QStringLiteral(" where isnull(kots,'') <> '' and isnull(selcol,'') = N'Y') or a.") +
                  m_profile.headCodeColumn + QStringLiteral(" in (select d.isodid from ") + ReservDetailTable() +
                  QStringLiteral(" d where isnull(d.isotype,0) = ") + QString::number(m_profile.orderDemandType) +
                  QStringLiteral(" and isnull(d.bcylqty,0) > 0) order by a.id"),
              locked);
  }
  db::Recordset rs;
  rs.Open(QStringLiteral(" select distinct isnull(a.") + m_profile.headCodeColumn +
              QStringLiteral(",b.csocode) as ccode from ") + OrderHeadTable() + QStringLiteral(" b left join ") +
              m_profile.headView +
              QStringLiteral(" a on a.id= b.id "
                             " where isnull(b.kots,'')<> '' and isnull(b.selcol ,'') =N'Y' "
                             " and (a.id is null or isnull(a.kots,'') <> isnull(b.kots,'')) order by ccode "),
          c, db::adOpenStatic, db::adLockReadOnly);
  if (!hasRow(rs)) return false;
  QStringList codes;
  for (; !rs.Eof(); rs.MoveNext()) codes << values::text(rs.Fields(QStringLiteral("ccode")).Value());
  sErrMsg = userText(kOrdersChangedKey).arg(codes.join(QLatin1Char(',')));
  return true;
}

bool clsDataSource::ReservSave(bool bStockReserv, QString& sErrMsg) {
  sErrMsg.clear();
  std::optional<db::Connection> c;
  try {
    c = conn();
    const std::shared_ptr<hostapi::Account> account = AccountOf(m_login);
    const hostapi::Account& acc = *account;
    const QString Q = dec(acc.QuanDecDgt());
    // The save's statements, counted as they end: the two checks, the
    // pegged lists, the locks, the change and over-allocation checks, the
    // writes and the commit.
    StatementCount counted(progress(), 10);
    if (!HasPositiveQty(acc, *c, ReservResultTable(), QStringLiteral("yfpqty"), QString(), sErrMsg)) return false;
    if (!bStockReserv) return ReleaseSave(sErrMsg);
    counted.next();
    // The clerk agreed to save the over-allocations his list shows; a demand
    // that others filled since the list was made is asked about again.
    bool agreedInList = false;
    // The clerk agreed to the question asked with the fresh figures: it is
    // not asked a second time.
    bool agreed = false;

    {
      db::Recordset over;
      over.Open(QStringLiteral("select cinvcode from ") + ReservInvTable() + QStringLiteral(" where ") + Q +
                    QStringLiteral(",isnull(yfpqty,0)-isnull(xylqty,0)) >0 "),
                *c, db::adOpenStatic, db::adLockReadOnly);
      if (hasRow(over)) {
        if (!AskYes(userText(kOverAllocatedKey), ui::YesNo | ui::Question)) {
          sErrMsg = userText(kSaveCancelledKey);
          return false;
        }
        agreedInList = true;
      }
    }
    counted.next();

    const QString peList = table(WorkTable::peList), peSum = table(WorkTable::peSum);
    const auto text = [this](const char* key) { return userText(key); };
    DropTable(*c, peList);
    DropTable(*c, peSum);
    c->Execute(
        QStringLiteral(
            "select 0 as itype ,b.itemid,b.cwhcode,b.cinvcode,"
            "b.cbatch,b.dvdate,b.dmdate,b.iexpiratdatecalcu,b.cexpirationdate, b.dexpirationdate,b.imassdate,"
            "b.cmassunit,"
            "b.cFree1,b.cFree2,b.cFree3,b.cFree4,b.cFree5,b.cFree6,b.cFree7,b.cFree8,b.cFree9,b.cFree10,"
            "b.cvmivencode,"
            "a.isotype,a.isodid,a.csocode,a.isoseq, isnull(a.bcylqty,0) as iquantity,(case when "
            "isnull(b.igrouptype,0) = 2 then isnull(a.bcylnum,0)  else 0 end) as inum ,c.reservdvdate as denddate "
            "into ") +
        peList + QStringLiteral(" from ") + ReservDetailTable() + QStringLiteral(" a inner join ") +
        ReservResultTable() + QStringLiteral(" b  on a.stockkeyid =  b.keyid  inner join ") + ReservInvTable() +
        QStringLiteral(" c on c.keyid =a.invkeyid  where ") + Q +
        QStringLiteral(",isnull(a.bcylqty,0)) >0  and  isnull(b.csrpolicy,'') =N'pe'"));
    counted.next();
    c->Execute(peSumSql(peList, peSum));
    counted.next();

    const bool pieces = !(m_profile.locksMayCheckQuantitiesOnly && reservation::locksCheckQuantitiesOnly(*c));
    // What one attempt in the save's transaction ended with.
    enum class Attempt { saved, refused, ask };
    for (;;) {
      Attempt attempt = Attempt::refused;
      {
        // Not committed, the save's own transaction is rolled back as the
        // block ends; a caller's stays open for the caller to end.
        db::ScopedTransaction transaction(*c);
        const bool own = transaction.beginOrJoin();
        attempt = [&] {
          lockDemandsWithoutRows(*c, m_profile, ReservDetailTable(), allocated(Q, QStringLiteral("r")));
          counted.next();
          // Checked inside the save's transaction, so that an order changed
          // by another clerk before the locks are written is seen: a kind
          // that locks the rows it compares makes such a change wait for the
          // save, or the save for the change.
          if (IsOrderChanged(*c, sErrMsg)) return Attempt::refused;
          counted.next();
          lockDemands(*c, m_profile, ReservDetailTable(), Q);
          counted.next();
          // What another clerk reserved for the same demands since the lists
          // were made counts now: the question of an over-allocation is
          // asked again with it, outside the save's own transaction, so that
          // nobody waits for the answer, and the save starts afresh. A
          // caller's transaction cannot be ended here: the question is asked
          // inside it and the save goes on with the demands it has locked.
          if (!agreed && demandsHoldTooMuch(*c, m_profile, m_sPrefix, ReservDetailTable(), ReservInvTable(),
                                            acc.QuanDecDgt(), acc.NumDecDgt(), pieces, agreedInList)) {
            if (own) return Attempt::ask;
            if (!AskYes(userText(kOverAllocatedKey), ui::YesNo | ui::Question)) {
              sErrMsg = userText(kSaveCancelledKey);
              return Attempt::refused;
            }
            agreed = true;
          }
          counted.next();
          writeVouchersAndLocks(
              *c, true,
              lpRowsSql(
                  m_profile,
                  QStringLiteral("a.isotype,a.isodid,a.csocode,a.isoseq, a.bcylqty,a.bcylnum ,b.isotype as sisotype,"
                                 "b.isodid as sisodid,b.csocode as scsocode ,b.isoseq as sisoseq from ") +
                      ReservDetailTable() + QStringLiteral(" a inner join ") + ReservResultTable() +
                      QStringLiteral(" b  on a.stockkeyid =  b.keyid  where ") + Q +
                      QStringLiteral(",isnull(a.bcylqty,0)) >0  and  isnull(b.csrpolicy,'') =N'lp'")),
              m_login, lockSetup(m_profile, acc, peList, peSum, userName(), text));
          counted.next();
          transaction.commit();
          counted.next();
          return Attempt::saved;
        }();
      }
      if (attempt == Attempt::saved) return true;
      if (attempt == Attempt::ask) {
        if (AskYes(userText(kOverAllocatedKey), ui::YesNo | ui::Question)) {
          agreed = true;
          continue;
        }
        sErrMsg = userText(kSaveCancelledKey);
      }
      DropTable(*c, peList);
      DropTable(*c, peSum);
      return false;
    }
  } catch (const std::exception& e) {
    return failSave("the reservation save", e, sErrMsg, userText(kReservationLockTimeOutKey));
  }
}

bool clsDataSource::ReleaseSave(QString& sErrMsg) {
  sErrMsg.clear();
  std::optional<db::Connection> c;
  try {
    c = conn();
    const std::shared_ptr<hostapi::Account> account = AccountOf(m_login);
    const hostapi::Account& acc = *account;
    const QString Q = dec(acc.QuanDecDgt()), N = dec(acc.NumDecDgt());
    // The save's statements, counted as they end: the two checks, the
    // pegged lists, the locks, the writes and the commit.
    StatementCount counted(progress(), 8);
    if (!HasPositiveQty(acc, *c, ReservResultTable(), QStringLiteral("yfpqty"), QStringLiteral("yfpnum"), sErrMsg))
      return false;
    counted.next();
    {
      db::Recordset over;
      over.Open(QStringLiteral("select cinvcode from ") + ReservResultTable() + QStringLiteral(" where (") + Q +
                    QStringLiteral(",yfpqty) > ") + Q + QStringLiteral(",iquantity)  or (igrouptype= 2 and ") + N +
                    QStringLiteral(",yfpnum) > ") + N + QStringLiteral(",inum))) and isnull(selcol,'') =N'Y'"),
                *c, db::adOpenStatic, db::adLockReadOnly);
      if (hasRow(over)) {
        sErrMsg = userText(kOverReleasedKey);
        return false;
      }
    }
    counted.next();

    const QString peList = table(WorkTable::peList), peSum = table(WorkTable::peSum);
    const auto text = [this](const char* key) { return userText(key); };
    DropTable(*c, peList);
    DropTable(*c, peSum);
    c->Execute(QStringLiteral(
                   "select 1 as itype ,a.itemid,a.cwhcode,a.cinvcode,a.cbatch,a.dvdate,a.dmdate,a.iexpiratdatecalcu,"
                   "a.cexpirationdate, a.dexpirationdate,"
                   " a.imassdate,a.cmassunit,a.cFree1,a.cFree2,a.cFree3,a.cFree4,a.cFree5,a.cFree6,a.cFree7,a.cFree8,"
                   "a.cFree9,a.cFree10,"
                   " a.cvmivencode,a.isotype,a.isodid,-1* isnull(a.yfpqty,0) as iquantity,(case when "
                   "isnull(a.igrouptype,0) = 2 then -1* isnull(a.yfpnum,0) else 0 end) as inum ,"
                   " null as denddate into ") +
               peList + QStringLiteral("  from ") + ReservResultTable() + QStringLiteral(" a  where (") + Q +
               QStringLiteral(",isnull(a.yfpqty,0)) >0  or (igrouptype =2 and ") + N +
               QStringLiteral(",isnull(a.yfpnum,0)) >0)) and  isnull(a.csrpolicy,'') =N'pe'"));
    counted.next();
    c->Execute(peSumSql(peList, peSum));
    counted.next();

    // Not committed, the save's own transaction is rolled back before the
    // handler below; a caller's stays open for the caller to end.
    db::ScopedTransaction transaction(*c);
    transaction.beginOrJoin();
    lockDemandsWithoutRows(
        *c, m_profile, ReservResultTable(),
        Q + QStringLiteral(",isnull(r.yfpqty,0)) >0 or ") + N + QStringLiteral(",isnull(r.yfpnum,0)) >0"));
    counted.next();
    lockDemandLines(*c, m_profile,
                    QStringLiteral("select r.isodid from ") + ReservResultTable() +
                        QStringLiteral(" r where isnull(r.isotype,0) = ") + QString::number(m_profile.lineDemandType) +
                        QStringLiteral(" and (") + Q + QStringLiteral(",isnull(r.yfpqty,0)) >0 or ") + N +
                        QStringLiteral(",isnull(r.yfpnum,0)) >0)"));
    counted.next();
    writeVouchersAndLocks(
        *c, false,
        lpRowsSql(
            m_profile,
            QStringLiteral("b.isotype,b.isodid,b.csocode,b.isoseq, b.yfpqty as bcylqty,b.yfpnum as bcylnum from ") +
                ReservResultTable() + QStringLiteral(" b   where isnull(b.csrpolicy,'') =N'lp' and (") + Q +
                QStringLiteral(",isnull(b.yfpqty,0)) >0 or (b.igrouptype =2 and ") + N +
                QStringLiteral(",isnull(b.yfpnum,0)) >0)) and isnull(b.selcol,'') =N'Y' ")),
        m_login, lockSetup(m_profile, acc, peList, peSum, userName(), text));
    counted.next();
    transaction.commit();
    counted.next();
    // The list's amounts are saved: a second save of them would release
    // twice, so the kind that asks for it lists afresh.
    if (m_profile.releaseSaveDropsList) DropTable(*c, ReservResultTable());
    return true;
  } catch (const std::exception& e) {
    return failSave("the release save", e, sErrMsg, userText(kReleaseLockTimeOutKey));
  }
}

}  // namespace earmarklot
