// The reservation save and the release save of the reservation data source:
// the allocation rows (reservation) or the release rows (release) that the
// lists hold become PE locks, through the common lock writer, and LP
// vouchers, through the common voucher maker, in one transaction on the data
// source's connection. The guards before it (nothing positive, an
// over-allocation the clerk declines, an order changed by another clerk, an
// over-release) refuse before anything is written.

#include "earmarklot/cls_data_source.h"

#include "earmarklot/mod_public.h"

#include "common/reservation/lp_voucher_maker.h"
#include "common/reservation/pe_lock_writer.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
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

// Message-box flags and answers.
constexpr int kYesNoQuestion = 36;
constexpr int kNo = 7;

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

// peList summed per stock key and demand key; the same in both saves.
QString peSumSql(const QString& peList, const QString& peSum) {
  return QStringLiteral(
             " select cwhcode ,cinvcode, itemid, isnull(cbatch,'') as cbatch,isnull(cvmivencode,'') as cvmivencode,"
             "isnull(iSotype,0) as isotype, isnull(iSoDID,'') as isodid,"
             " isnull(cfree1,'') as cfree1, isnull(cfree2,'') as cfree2,isnull(cfree3,'') as cfree3,isnull(cfree4,'') as "
             "cfree4,"
             " isnull(cfree5,'') as cfree5,isnull(cfree6,'') as cfree6, isnull(cfree7,'') as cfree7,isnull(cfree8,'') as "
             "cfree8,"
             " isnull(cfree9,'') as cfree9,isnull(cfree10,'') as cfree10,max(dvdate) as dvdate,max(dmdate) as dmdate,"
             "max(imassdate) as imassdate,"
             " max(cmassunit) as cmassunit,max(iExpiratDateCalcu) as iExpiratDateCalcu,max(cExpirationdate) as "
             "cExpirationdate,"
             " max(dexpirationdate) as dexpirationdate,sum(isnull(iquantity,0)) as iquantity,sum(isnull(inum,0)) as inum "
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
  if (!reservation::PELockWriter(c, setup).SavePELockInfo(reserve, error)) throw platform::Error(error, kValidationError);
}

// The one handler of a save: the error's text, the transaction rolled back
// when it was begun.
bool failSave(const char* what, const std::exception& e, std::optional<db::Connection>& c, bool begun,
              QString& sErrMsg) {
  sErrMsg = QString::fromStdString(e.what());
  qCWarning(lcSave) << what << "failed:" << sErrMsg;
  if (begun && c && c->State() == db::adStateOpen) {
    try {
      c->RollbackTrans();
    } catch (const std::exception& r) {
      qCWarning(lcSave) << "rolling back" << what << "failed:" << r.what();
    }
  }
  return false;
}

}  // namespace

// The codes of the ticked orders whose row version differs from the one
// copied when they were loaded. An order deleted since then has no current
// row to compare: it is counted as changed too, under the code it was
// loaded with, since saving locks for its lines would reserve stock for
// demands that no longer exist. Heads loaded without a row version are not
// compared.
bool clsDataSource::IsOrderChanged(db::Connection& c, QString& sErrMsg) {
  // The heads compared are locked first, in key order: a clerk changing one
  // makes the save wait and then see the change; one changing it later
  // waits for the save.
  if (!m_profile.headTable.isEmpty()) {
    db::Recordset locked;
    c.Execute(QStringLiteral("select a.id from ") + m_profile.headTable +
                  QStringLiteral(" a with (updlock) where a.id in (select id from ") + OrderHeadTable() +
                  QStringLiteral(" where isnull(kots,'') <> '' and isnull(selcol,'') = N'Y') order by a.id"),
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
  bool begun = false;
  try {
    c = conn();
    const std::shared_ptr<hostapi::Account> account = AccountOf(m_login);
    const hostapi::Account& acc = *account;
    const QString Q = dec(acc.QuanDecDgt());
    if (!HasPositiveQty(acc, *c, ReservResultTable(), QStringLiteral("yfpqty"), QString(), sErrMsg)) return false;
    if (!bStockReserv) return ReleaseSave(sErrMsg);

    {
      db::Recordset over;
      over.Open(QStringLiteral("select cinvcode from ") + ReservInvTable() + QStringLiteral(" where ") + Q +
                    QStringLiteral(",isnull(yfpqty,0)-isnull(xylqty,0)) >0 "),
                *c, db::adOpenStatic, db::adLockReadOnly);
      if (hasRow(over) && ShowMessage(userText(kOverAllocatedKey), kYesNoQuestion) == kNo) {
        sErrMsg = userText(kSaveCancelledKey);
        return false;
      }
    }

    const QString peList = table(WorkTable::peList), peSum = table(WorkTable::peSum);
    const auto text = [this](const char* key) { return userText(key); };
    DropTable(*c, peList);
    DropTable(*c, peSum);
    c->Execute(QStringLiteral(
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
    c->Execute(peSumSql(peList, peSum));

    c->BeginTrans();
    begun = true;
    // Checked inside the save's transaction, so that an order changed by
    // another clerk before the locks are written is seen: a kind that locks
    // the rows it compares makes such a change wait for the save, or the
    // save for the change.
    if (IsOrderChanged(*c, sErrMsg)) {
      c->RollbackTrans();
      DropTable(*c, peList);
      DropTable(*c, peSum);
      return false;
    }
    writeVouchersAndLocks(
        *c, true,
        !m_profile.lpVouchers ? QString() :
        QLatin1String(kLPItemColumns) + QLatin1String(kLPStockColumns) +
            QStringLiteral("a.isotype,a.isodid,a.csocode,a.isoseq, a.bcylqty,a.bcylnum ,b.isotype as sisotype,"
                           "b.isodid as sisodid,b.csocode as scsocode ,b.isoseq as sisoseq from ") +
            ReservDetailTable() + QStringLiteral(" a inner join ") + ReservResultTable() +
            QStringLiteral(" b  on a.stockkeyid =  b.keyid  where ") + Q +
            QStringLiteral(",isnull(a.bcylqty,0)) >0  and  isnull(b.csrpolicy,'') =N'lp'"),
        m_login, lockSetup(m_profile, acc, peList, peSum, userName(), text));
    c->CommitTrans();
    return true;
  } catch (const std::exception& e) {
    return failSave("the reservation save", e, c, begun, sErrMsg);
  }
}

bool clsDataSource::ReleaseSave(QString& sErrMsg) {
  sErrMsg.clear();
  std::optional<db::Connection> c;
  bool begun = false;
  try {
    c = conn();
    const std::shared_ptr<hostapi::Account> account = AccountOf(m_login);
    const hostapi::Account& acc = *account;
    const QString Q = dec(acc.QuanDecDgt()), N = dec(acc.NumDecDgt());
    if (!HasPositiveQty(acc, *c, ReservResultTable(), QStringLiteral("yfpqty"), QStringLiteral("yfpnum"), sErrMsg))
      return false;
    {
      db::Recordset over;
      over.Open(QStringLiteral("select cinvcode from ") + ReservResultTable() + QStringLiteral(" where (") + Q +
                    QStringLiteral(",yfpqty) > ") + Q + QStringLiteral(",iquantity)  or (igrouptype= 2 and ") + N +
                    QStringLiteral(",yfpnum) > ") + N +
                    QStringLiteral(",inum))) and isnull(selcol,'') =N'Y'"),
                *c, db::adOpenStatic, db::adLockReadOnly);
      if (hasRow(over)) {
        sErrMsg = userText(kOverReleasedKey);
        return false;
      }
    }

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
    c->Execute(peSumSql(peList, peSum));

    c->BeginTrans();
    begun = true;
    writeVouchersAndLocks(
        *c, false,
        !m_profile.lpVouchers ? QString() :
        QLatin1String(kLPItemColumns) + QLatin1String(kLPStockColumns) +
            QStringLiteral("b.isotype,b.isodid,b.csocode,b.isoseq, b.yfpqty as bcylqty,b.yfpnum as bcylnum from ") +
            ReservResultTable() + QStringLiteral(" b   where isnull(b.csrpolicy,'') =N'lp' and (") + Q +
            QStringLiteral(",isnull(b.yfpqty,0)) >0 or (b.igrouptype =2 and ") + N +
            QStringLiteral(",isnull(b.yfpnum,0)) >0)) and isnull(b.selcol,'') =N'Y' "),
        m_login, lockSetup(m_profile, acc, peList, peSum, userName(), text));
    c->CommitTrans();
    // The list's amounts are saved: a second save of them would release
    // twice, so the kind that asks for it lists afresh.
    if (m_profile.releaseSaveDropsList) DropTable(*c, ReservResultTable());
    return true;
  } catch (const std::exception& e) {
    return failSave("the release save", e, c, begun, sErrMsg);
  }
}

}  // namespace earmarklot
