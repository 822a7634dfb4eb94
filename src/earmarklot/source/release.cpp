// Release mode of the reservation data source: the release list (one row per
// reservation that the ticked order lines hold: LP stock reserved to them,
// to their demand classes or orders, and PE locks on them) and the clerk's
// quantities to release on it.
//
// The list lives in ReservResult, the table that holds the stock rows in
// reservation mode. It is dropped before the run's transaction and created
// inside it, so after a failure it is gone (never half built) and the clerk
// runs the release step again. The quantity edits each run in a transaction
// of their own that also covers the read handed back, so a failed read leaves
// the list as it was. Called inside a caller's transaction, the list and the
// edits are part of it (the drop with them): the caller's rollback undoes
// them.

#include "earmarklot/source/cls_data_source.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/run_steps.h"

#include "common/reservation/availability.h"
#include "hostapi/login.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <optional>
#include <stdexcept>

namespace earmarklot {

namespace {

constexpr char kNoTickedLine[] = "Vela.ST.V870.00462";
constexpr char kNothingToRelease[] = "Vela.ST.V870.00471";
constexpr char kNoReleaseRow[] = "Vela.ST.V870.00485";
constexpr char kAboveReserved[] = "Vela.ST.V870.00486";
constexpr char kWarehouseListMalformed[] = "Wareside.Earmarklot.WarehouseListMalformed";

// A refusal or check failure: its text reaches the clerk as it is.
[[noreturn]] void refuse(const QString& text) { throw db::Error(text); }

using Transaction = db::ScopedTransaction;

// Column groups of the list, as the statements name them.
const QString kUnitColumns = QStringLiteral(
    "cwhcode,cwhname,cinvcode,cInvAddCode,cInvName,cInvStd,cinvm_unit,cassunit,igrouptype,"
    "cinva_unit,iinvexchrate,iinvexchrate1,");
const QString kMovements = QStringLiteral(
    "fOutQuantity,fOutnum,fInQuantity,fInnum,fTransInQuantity,fTransInnum,fTransOutQuantity,fTransOutnum,");
const QString kBatchAndDates =
    QStringLiteral("cbatch,dvdate,dmdate,iexpiratdatecalcu,cexpirationdate, dexpirationdate,");
const QString kItemFields = QStringLiteral(
    "imassdate,cmassunit,cInvDefine1,cInvDefine2,cInvDefine3,cInvDefine4,cInvDefine5,"
    "cInvDefine6,cInvDefine7,cInvDefine8,cInvDefine9,cInvDefine10,cInvDefine11,cInvDefine12,cInvDefine13,"
    "cInvDefine14,cInvDefine15,cInvDefine16,");
const QString kFree = QStringLiteral("cFree1,cFree2,cFree3,cFree4,cFree5,cFree6,cFree7,cFree8,cFree9,cFree10,");
const QString kVouchers = QStringLiteral(
    "cVouchType,cVouchName,ddate,cvouchcode,cinvouchcode,cVenCode, cVenAbbName,cvenname,cvmivencode,cVmiVenName,");
const QString kProperties16 =
    QStringLiteral("cbatchproperty1,cbatchproperty2,cbatchproperty3,cbatchproperty4,cbatchproperty5,cbatchproperty6,");
const QString kProperties710 = QStringLiteral("cbatchproperty7,cbatchproperty8,cbatchproperty9,cbatchproperty10 ");

// What a release step needs of the source.
struct ReleaseContext {
  db::Connection conn;
  std::shared_ptr<hostapi::QsLogin> login;
  QString prefix, OrderBody, ReservResult;
  QString Q, N;                     // the account's quantity and number places, as SQL text
  QString line, order;              // the kind's demand types of an order line and an order, as SQL text
  RunProgress* progress = nullptr;  // where the list's statements are counted, or null
};

// The quantity test of every insert: a positive quantity, or a positive
// number of a floating-rate item.
QString positive(const ReleaseContext& x) {
  return QStringLiteral("(convert(decimal(38,") + x.Q +
         QStringLiteral("),isnull(iquantity,0)) > 0 or (convert(decimal(38,") + x.N +
         QStringLiteral("),isnull(inum,0)) > 0 and a.igrouptype = 2))");
}

// The common restrictions that end every insert, each only when not empty.
QString restrictions(const QString& whList, const QString& whRights, const QString& items, const QString& vendors) {
  QString r;
  if (!whList.isEmpty()) r += QStringLiteral(" and cwhcode in ") + whList;
  if (!whRights.isEmpty()) r += QStringLiteral(" and ") + whRights;
  if (!items.isEmpty()) r += QStringLiteral(" and cinvcode in ") + items;
  if (!vendors.isEmpty())
    r += QStringLiteral(" and  ( isnull(a.cvmivencode,'') ='' or a.viid in (") + vendors + QStringLiteral(")") +
         QStringLiteral(") ");
  return r;
}

// The ticked LP lines as the joins need them.
QString ticked(const ReleaseContext& x, const QString& select, const QString& where, const QString& groupBy) {
  return QStringLiteral("(select ") + select + QStringLiteral(" from ") + x.OrderBody +
         QStringLiteral(" with (nolock) where isnull(selcol,'') =N'Y' and ") + where +
         QStringLiteral(" and isnull(csrpolicy,'')=N'lp' group by ") + groupBy + QStringLiteral(" ) b ");
}
QString linesByPart(const ReleaseContext& x) {
  return ticked(x, QStringLiteral("partid, %1 as isotype,convert(nvarchar(40),isosid) as isodid").arg(x.line),
                QStringLiteral("isnull(idemandtype,0) = %1").arg(x.line), QStringLiteral("partid,isosid"));
}
QString demandsByPart(const ReleaseContext& x) {
  return ticked(x, QStringLiteral("partid,isnull(idemandtype,0) as isotype,isnull(cdemandid,'') as isodid"),
                QStringLiteral("isnull(idemandtype,0) in (4,%1)").arg(x.order),
                QStringLiteral("partid,isnull(cdemandid,'') ,isnull(idemandtype,0)"));
}
QString lines(const ReleaseContext& x) {
  return ticked(x, QStringLiteral("%1 as isotype,convert(nvarchar(40),isosid) as isodid").arg(x.line),
                QStringLiteral("isnull(idemandtype,0) =%1 ").arg(x.line), QStringLiteral("isosid"));
}
// The demands of ticked lines kept per demand class or order, the
// demand-class codes of all ticked lines (as type 4) and the order codes of
// ticked order lines (as the kind's order type).
QString demandUnion(const ReleaseContext& x) {
  const QString from =
      QStringLiteral(" from ") + x.OrderBody + QStringLiteral(" with (nolock) where isnull(selcol,'') =N'Y' and ");
  return QStringLiteral(
             " ( select isnull(k.isotype,0) as isotype,isnull(k.isodid,'') as isodid from "
             "     ( select isnull(idemandtype,0) as isotype,isnull(cdemandid,'') as isodid") +
         from +
         QStringLiteral(
             "isnull(idemandtype,0)  in (4,%1)  and isnull(csrpolicy,'')=N'lp' "
             "       union all "
             "       select 4 as isotype,isnull(cdemandtypecode,'') as isodid ")
             .arg(x.order) +
         from +
         QStringLiteral(
             "isnull(cdemandtypecode,'') <>'' and isnull(csrpolicy,'')=N'lp' "
             "       union all "
             "       select %1 as isotype,isnull(csocode,'') as isodid ")
             .arg(x.order) +
         from + QStringLiteral("isnull(idemandtype,0) =%1 and isnull(csrpolicy,'')=N'lp' ").arg(x.line) +
         QStringLiteral("      ) k  group by isnull(k.isotype,0),isnull(k.isodid,'')   ) b ");
}

// One LP insert: the row source with its join, then the row filters.
QString lpInsert(const ReleaseContext& x, bool tracked, bool ofPartOnly, const QString& join, const QString& filter) {
  const QString view = tracked ? QStringLiteral("v_reserv_track_rdrecords") : QStringLiteral("v_reservStock_batch");
  // A tracked row is an LP reservation whatever the item's policy says now.
  const QString policy = tracked || !ofPartOnly ? QStringLiteral("N'lp' ") : QStringLiteral("a.csrpolicy");
  return QStringLiteral("insert into ") + x.ReservResult + QStringLiteral(" (") + kUnitColumns +
         QStringLiteral("fcurqty , fcurnum,iquantity,inum,") + kMovements + QStringLiteral("fStopQuantity,fStopnum,") +
         kBatchAndDates + kItemFields + kFree + QStringLiteral("isotype,isodid,csocode,isoseq,") + kVouchers +
         kProperties16 + kProperties710 + QStringLiteral(",partid,csrpolicy) select ") + kUnitColumns +
         QStringLiteral("fcurqty , fcurnum,iquantity,inum,") + kMovements + QStringLiteral("fStopQuantity,fStopnum,") +
         kBatchAndDates + kItemFields + kFree + QStringLiteral("a.isotype,a.isodid,a.csocode,a.isoseq,") + kVouchers +
         kProperties16 + kProperties710 + QStringLiteral(",a.partid ,") + policy + QStringLiteral(" from ") + view +
         QStringLiteral(" a with (nolock) inner join ") + join + filter;
}

// Builds the release list in `x`'s open transaction. The warehouse list is
// already rebuilt from its codes.
void BuildReleaseList(ReleaseContext& x, long iReleaseType, const QString& whList) {
  hostapi::QsLogin& login = *x.login;
  // 1. The clerk's data rights.
  const QString W = login.GetWHAuthWithFactory(QString(), QStringLiteral("W"));
  const QString whRights = W.isEmpty() ? QString() : QStringLiteral(" cwhcode in (") + W + QStringLiteral(") ");
  const QString items = itemRightsCondition(login);
  const QString vendors = login.SubSystem().toUpper() == QLatin1String("ST")
                              ? login.GetAuthString(QStringLiteral("Vendor"), QString(), QStringLiteral("W"))
                              : QString();
  const QString common = restrictions(whList, whRights, items, vendors);

  // 2. The empty list in the shape of the stock view, with its indexes.
  x.conn.Execute(
      QStringLiteral(
          "select convert(int,null) as itemid, convert(nvarchar(2), '') As selcol,identity(int,1,1) as keyid,") +
      kUnitColumns +
      QStringLiteral("convert(decimal(38,6),null) as fcurqty , convert(decimal(38,6),null) as fcurnum,"
                     "convert(decimal(38,6),null) as iquantity,convert(decimal(38,6),null) as inum,"
                     "convert(decimal(38,6),0) as yfpqty, convert(decimal(38,6),0) as yfpnum ,"
                     "iquantity as fAvaQty,inum as favanum , ") +
      kMovements + QStringLiteral("fStopQuantity,fStopnum,") + kBatchAndDates + kItemFields + kFree +
      QStringLiteral("isotype,isodid,csocode,isoseq,") + kVouchers + kProperties16 + kProperties710 +
      QStringLiteral(",partid ,csrpolicy into ") + x.ReservResult +
      QStringLiteral(" from  v_reservStock_batch where 1=2 \r\n create index ix_") + x.prefix +
      QStringLiteral("ReservResult_keyid on ") + x.ReservResult + QStringLiteral(" (keyid) \r\n create index ix_") +
      x.prefix + QStringLiteral("ReservResultpartid on ") + x.ReservResult +
      QStringLiteral(" (partid,isotype,isodid) \r\n create index ix_") + x.prefix +
      QStringLiteral("ReservResult_sotype on ") + x.ReservResult + QStringLiteral("(isotype,isodid) "));

  // 3. LP rows: the single step by the lines' own part, all steps by demand.
  const QString byDemand = QStringLiteral(" on a.isotype = b.isotype and a.isodid = b.isodid ");
  const QString byPartAndDemand =
      QStringLiteral(" on a.partid = b.partid and a.isotype = b.isotype and a.isodid = b.isodid ");
  const QString lp = QStringLiteral(" and isnull(a.csrpolicy,'') =N'lp' ");
  auto rowsOf = [&](const QString& types, bool tracked) {
    return QStringLiteral(" and isnull(a.isotype,0) ") + types + QStringLiteral(" and isnull(a.btrack,0) =") +
           (tracked ? QStringLiteral("1 ") : QStringLiteral("0 "));
  };
  const QString one = QStringLiteral("=") + x.line, classOrOrder = QStringLiteral(" in (4,%1)").arg(x.order);
  QStringList inserts;
  if (iReleaseType == 5) {
    for (bool tracked : {false, true}) {
      inserts << lpInsert(
          x, tracked, true, linesByPart(x) + byPartAndDemand,
          QStringLiteral(" where (1=1)") + lp + QStringLiteral(" and ") + positive(x) + rowsOf(one, tracked));
      inserts << lpInsert(
          x, tracked, true, demandsByPart(x) + byPartAndDemand,
          QStringLiteral(" where (1=1)") + lp + QStringLiteral(" and ") + positive(x) + rowsOf(classOrOrder, tracked));
    }
  } else if (iReleaseType == 4) {
    for (bool tracked : {false, true}) {
      // Tracked rows carry no policy test: they are written as LP rows.
      const QString policy = tracked ? QString() : lp;
      inserts << lpInsert(
          x, tracked, false, lines(x) + byDemand,
          QStringLiteral(" where (1=1)") + policy + QStringLiteral(" and ") + positive(x) + rowsOf(one, tracked));
      inserts << lpInsert(x, tracked, false, demandUnion(x) + byDemand,
                          QStringLiteral(" where (1=1)") + policy + QStringLiteral(" and ") + positive(x) +
                              rowsOf(classOrOrder, tracked));
    }
  }
  // In this order: untracked rows of the lines, of their demands, then the
  // tracked ones alike.
  StatementCount counted(x.progress, static_cast<long long>(inserts.size()) + 3);  // with the three below
  for (const QString& insert : inserts) {
    x.conn.Execute(insert + common);
    counted.next();
  }

  // 4. PE locks of the ticked PE lines, by order line in every step kind. A
  // lock names its line by the line's id as text: the ticked lines' ids are
  // written out once, into a keyed table, and each lock looks its key up
  // there. Converted in the lookup itself, a server could write out every
  // ticked line's id again for each lock; asked whether the key is among a
  // list of them, a server that counts few locks (its figures for the lock
  // totals are as old as its last look at them) compares each lock with
  // every ticked line's id instead of seeking it in the table's index.
  const QString peLines = QStringLiteral("#") + x.prefix + QStringLiteral("PELines");
  x.conn.Execute(QStringLiteral("if object_id('tempdb..") + peLines + QStringLiteral("') is not null drop table ") +
                 peLines);
  x.conn.Execute(QStringLiteral("select distinct convert(nvarchar(40),isosid) as isodid into ") + peLines +
                 QStringLiteral(" from ") + x.OrderBody +
                 QStringLiteral(" with (nolock) where isnull(csrpolicy,'') =N'pe' and isnull(selcol,'') =N'Y' and "
                                "isnull(idemandtype,0) =") +
                 x.line);
  x.conn.Execute(QStringLiteral("create index ix_") + x.prefix + QStringLiteral("PELines on ") + peLines +
                 QStringLiteral(" (isodid)"));
  x.conn.Execute(
      QStringLiteral("insert into ") + x.ReservResult + QStringLiteral(" (itemid,") + kUnitColumns +
      QStringLiteral("fcurqty , fcurnum,iquantity,inum,") + kBatchAndDates + kItemFields + kFree +
      QStringLiteral("isotype,isodid,csocode,isoseq,cvmivencode,cVmiVenName,") + kProperties16 + kProperties710 +
      QStringLiteral(",partid,csrpolicy) select itemid,") + kUnitColumns +
      QStringLiteral("fcurqty , fcurnum,iquantity,inum,") + kBatchAndDates + kItemFields + kFree +
      QStringLiteral("a.isotype,a.isodid,a.csocode,a.isoseq,cvmivencode,cVmiVenName,") + kProperties16 +
      kProperties710 +
      QStringLiteral(",a.partid ,N'pe' from v_ST_PELockedSum a with (nolock)  where exists (select 1 from ") + peLines +
      QStringLiteral(" k where k.isodid = a.isodid)   and  ") + positive(x) + QStringLiteral(" and a.isotype =") +
      x.line + QStringLiteral(" ") + common);
  x.conn.Execute(QStringLiteral("drop table ") + peLines);
  counted.next();

  // The clerk tells the reservations apart by their demand code and, for an
  // order line, its line number. Stock held for a whole order or a demand
  // class is held under that code itself, and stock held for an order line
  // under the line's order and number; a position that does not carry them
  // shows them so.
  const QString lineRow = QStringLiteral("isnull(a.isotype,0) = ") + x.line;
  const QString codeMissing = QStringLiteral("isnull(a.csocode,'') = '' and isnull(a.isotype,0) in (4,") + x.line +
                              QLatin1Char(',') + x.order + QLatin1Char(')');
  const QString lineMissing = QStringLiteral("a.isoseq is null and ") + lineRow;
  x.conn.Execute(
      QStringLiteral("update a set csocode = case when ") + codeMissing + QStringLiteral(" then (case when ") +
      lineRow + QStringLiteral(" then b.csocode else a.isodid end) else a.csocode end, isoseq = case when ") +
      lineMissing + QStringLiteral(" then b.irowno else a.isoseq end from ") + x.ReservResult +
      QStringLiteral(" a left join (select convert(nvarchar(40),isosid) as isodid,max(csocode) as csocode,"
                     "max(irowno) as irowno from ") +
      x.OrderBody +
      QStringLiteral(" with (nolock) group by convert(nvarchar(40),isosid)) b on a.isodid = b.isodid where (") +
      codeMissing + QStringLiteral(") or (") + lineMissing + QStringLiteral(") "));
  counted.next();

  // 5. Available stock by the account's rules, for items that are not tracked.
  const std::shared_ptr<xml::DomDocument> document = AccountOf(x.login)->ControlFormula();
  if (!document) throw std::runtime_error("The account has no availability formula.");
  const reservation::ControlFormula formula = reservation::readControlFormula(*document);
  x.conn.Execute(
      QStringLiteral(" update a set ") +
      reservation::availabilityAssignments(formula, false, reservation::StockRow{}, QStringLiteral("I")) +
      QStringLiteral(" from ") + x.ReservResult +
      QStringLiteral(" a inner join inventory I on a.cinvcode = I.cinvcode  where isnull(I.btrack,0) = 0  "));
  counted.next();
}

}  // namespace

bool clsDataSource::StockRelease(long iReleaseType, const QString& sWhInfo, QString& sErrMsg) {
  sErrMsg.clear();
  try {
    db::Connection c = conn();
    DropTable(c, ReservResultTable());
    ReleaseContext x{c,
                     m_login,
                     m_sPrefix,
                     OrderBodyTable(),
                     ReservResultTable(),
                     QString(),
                     QString(),
                     QString::number(m_profile.lineDemandType),
                     QString::number(m_profile.orderDemandType)};
    const std::shared_ptr<hostapi::Account> account = AccountOf(m_login);
    x.Q = QString::number(account->QuanDecDgt());
    x.N = QString::number(account->NumDecDgt());
    x.progress = progress();
    // The clerk's warehouse choice reaches the statements only as quoted
    // codes.
    QString whList;
    try {
      whList = values::rebuildSqlLiteralList(sWhInfo);
    } catch (const std::invalid_argument&) {
      refuse(userText(kWarehouseListMalformed).arg(sWhInfo));
    }
    Transaction t(c);
    t.beginOrJoin();
    {
      db::Recordset lines;
      lines.Open(QStringLiteral("select cinvcode from ") + OrderBodyTable() + QStringLiteral(" where selcol =N'Y'  "),
                 c, db::adOpenDynamic, db::adLockReadOnly);
      if (lines.Eof()) refuse(userText(kNoTickedLine));
    }
    BuildReleaseList(x, iReleaseType, whList);
    t.commit();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

bool clsDataSource::autoFillRelease(QString& sErrMsg, db::Recordset& oBackReservResultRd) {
  try {
    db::Connection c = conn();
    {
      db::Recordset first;
      first.Open(QStringLiteral("select top 1 * from ") + ReservResultTable() + QStringLiteral(" with (nolock) "), c,
                 db::adOpenDynamic, db::adLockReadOnly);
      if (first.Eof()) refuse(userText(kNothingToRelease));
    }
    Transaction t(c);
    t.beginOrJoin();
    c.Execute(QStringLiteral("update ") + ReservResultTable() +
              QStringLiteral(" set selcol =N'Y',yfpqty = isnull(iquantity,0),yfpnum = inum "));
    if (!getReservResultDate(sErrMsg, oBackReservResultRd, QString(), true)) refuse(sErrMsg);
    t.commit();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

bool clsDataSource::updateReleaseResultQty(long iKeyId, double fQty, QString& sErrMsg,
                                           db::Recordset& oBackReleaseResultRd) {
  try {
    db::Connection c = conn();
    const int places = AccountOf(m_login)->QuanDecDgt();
    const double q = values::roundHalfAway(fQty, places);
    const QString key = QString::number(iKeyId);
    {
      db::Recordset row;
      row.Open(QStringLiteral("select iquantity from ") + ReservResultTable() +
                   QStringLiteral(" with (nolock) where keyid = ") + key,
               c, db::adOpenDynamic, db::adLockReadOnly);
      if (row.Eof()) refuse(userText(kNoReleaseRow));
      const QVariant held = row.Fields(QStringLiteral("iquantity")).Value();
      // Releasing exactly what is reserved is allowed.
      if (values::roundHalfAway(held.isNull() ? 0.0 : held.toDouble(), places) < q) refuse(userText(kAboveReserved));
    }
    Transaction t(c);
    t.beginOrJoin();
    const QString Q = values::inParens(q);
    c.Execute(QStringLiteral("update ") + ReservResultTable() + QStringLiteral(" set selcol = N'Y',yfpqty =") + Q +
              QStringLiteral(",yfpnum = case when igrouptype = 0 then null else (case when "
                             "convert(decimal(38,6),iinvexchrate)= 0 then null else convert(decimal(38,6),") +
              Q + QStringLiteral("/iinvexchrate) end ) end   where keyid = ") + key);
    if (!getReleaseResultDate(sErrMsg, oBackReleaseResultRd, QStringLiteral("keyid=") + key)) refuse(sErrMsg);
    t.commit();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace earmarklot
