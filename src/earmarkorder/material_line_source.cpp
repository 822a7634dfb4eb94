// The material-line sources' object, selection and grids.

#include "earmarkorder/material_line_source.h"

#include "earmarkorder/session.h"

#include "common/reservation/pe_lock_writer.h"
#include "earmarklot/mod_public.h"
#include "hostapi/login.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <QLoggingCategory>
#include <QStringList>

namespace earmarkorder {

namespace {

Q_LOGGING_CATEGORY(lcSource, "wareside.earmarkorder.datasource")

constexpr char kOrdersChangedKey[] = "Vela.ST.V870.00495";
constexpr char kChangeCheckFailedKey[] = "Vela.ST.V870.00496";

earmarklot::SourceProfile makeProfile(bool production) {
  earmarklot::SourceProfile p;
  p.orderType = production ? QStringLiteral("MO") : QStringLiteral("OM");
  p.tableSuffix = production ? QStringLiteral("_MO") : QStringLiteral("_OM");
  p.lineDemandType = production ? 7 : 8;
  p.orderDemandType = p.lineDemandType;
  p.saleTypeRights = false;
  p.demandKeepTotals = false;
  p.spreadByProcedure = false;
  p.warehousesInFile = !production;
  p.candidatesByItemOnly = true;
  p.allocationOrder = "partid ,keyid";
  p.stockEditCopiesRate = false;
  p.lpVouchers = false;
  p.releaseSaveDropsList = true;
  p.openFilterFailedKey = production ? "Vela.ST.V870.00498" : "Vela.ST.V870.00499";
  p.keepQuantityProcedure = "";
  p.changeCheckFailedKey = kChangeCheckFailedKey;
  // A material line may hold what is still to issue (send): required less
  // issued plus replenished. Its pieces: an outsourcing line keeps them
  // sent and replenished; a production line keeps only those required, so
  // what is still open of them is taken at the line's own rate.
  if (production) {
    p.demandLineTable = QStringLiteral("mom_moallocate");
    p.demandLineKey = QStringLiteral("AllocateId");
    p.demandLineItem = QStringLiteral("InvCode");
    p.demandLineOpenQuantity = QStringLiteral("isnull(a.Qty,0)-isnull(a.IssQty,0)+isnull(a.ReplenishQty,0)");
    p.demandLineOpenNumber = QStringLiteral(
        "(case when convert(decimal(38,6),isnull(a.Qty,0)) = 0 then null else a.AuxQty * "
        "(isnull(a.Qty,0)-isnull(a.IssQty,0)+isnull(a.ReplenishQty,0)) / a.Qty end)");
  } else {
    p.demandLineTable = QStringLiteral("OM_MOMaterials");
    p.demandLineKey = QStringLiteral("MOMaterialsID");
    p.demandLineItem = QStringLiteral("cInvCode");
    p.demandLineOpenQuantity = QStringLiteral("isnull(a.iQuantity,0)-isnull(a.iSendQTY,0)+isnull(a.iComplementQty,0)");
    p.demandLineOpenNumber = QStringLiteral(
        "(case when a.iNum is null then null else a.iNum-isnull(a.iSendNum,0)+isnull(a.iComplementNum,0) end)");
  }
  p.demandRowGross = QStringLiteral("unQty");
  return p;
}

QString also(const QString& condition) { return condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition; }

}  // namespace

const earmarklot::SourceProfile& productionSourceProfile() {
  static const earmarklot::SourceProfile p = makeProfile(true);
  return p;
}

const earmarklot::SourceProfile& outsourcingSourceProfile() {
  static const earmarklot::SourceProfile p = makeProfile(false);
  return p;
}

MaterialLineSource::MaterialLineSource(bool production)
    : earmarklot::clsDataSource(production ? productionSourceProfile() : outsourcingSourceProfile()),
      m_production(production) {
  m_filterTable =
      QStringLiteral("tempdb..[") + m_sGuid() + QStringLiteral("_Filter") + profile().tableSuffix + QLatin1Char(']');
}

MaterialLineSource::~MaterialLineSource() {
  // The engine drops its own tables; the filter table is this kind's. A
  // connection that was never opened has made nothing.
  if (!hasOpenConnection()) return;
  try {
    db::Connection c = conn();
    DropTable(c, m_filterTable);
  } catch (const std::exception& e) {
    qCWarning(lcSource) << "dropping the filter table failed:" << e.what();
  }
}

std::shared_ptr<hostapi::QsLogin> MaterialLineSource::moduleLogin() const {
  return m_orderSession ? m_orderSession->g_oLogin : nullptr;
}
bool MaterialLineSource::showZeroResult() const { return m_orderSession && m_orderSession->g_bShowZeroResult; }
bool MaterialLineSource::showZeroDetail() const { return m_orderSession && m_orderSession->g_bShowZeroDetail; }

// The items the clerk may read, for the offered lines: production orders
// always ask the stock sub-system's rights; outsourcing orders ask the
// module's own outside it.
QString MaterialLineSource::itemReadRights() const {
  const std::shared_ptr<hostapi::QsLogin> login = Login();
  if (!login) throw db::Error(QStringLiteral("The data source has no login."));
  if (m_production || login->SubSystem() == QLatin1String("ST"))
    return login->GetAuthString(QStringLiteral("Inventory"), QString(), QStringLiteral("R"));
  return login->GetAuthStringEX(QStringLiteral("Inventory"), QString(), QStringLiteral("R"));
}

bool MaterialLineSource::OpenFilter(const QString& sFilter, QString& sErrMsg) {
  std::optional<db::Connection> c;
  try {
    c = conn();
    DropTable(*c, OrderHeadTable());
    DropTable(*c, OrderBodyTable());
    DropTable(*c, m_filterTable);
    const std::shared_ptr<hostapi::Account> account = earmarklot::AccountOf(Login());
    const QString rights = itemReadRights();

    QStringList where;
    where << (m_production ? QStringLiteral("( isnull(czjservicecode,'') ='' )") : QStringLiteral("(1=1)"));
    if (!sFilter.isEmpty()) where << QStringLiteral("(") + sFilter + QStringLiteral(")");
    if (releaseMode()) {
      // Only lines that hold a lock: a quantity, or a number of a
      // floating-rate item.
      where << QStringLiteral("(convert(decimal(38,%1),yylqty)>0 or (%2 = 2 and convert(decimal(38,%3),yylnum)>0))")
                   .arg(account->QuanDecDgt())
                   .arg(m_production ? QStringLiteral("igrouptype") : QStringLiteral("zjigrouptype"))
                   .arg(account->NumDecDgt());
    }
    if (!rights.isEmpty()) where << QStringLiteral("( zjiid IN (") + rights + QStringLiteral("))");

    const QString filter =
        m_production
            ? QStringLiteral(
                  "select mocode as ccode,moseq as isoseq,modid as mid,allocateid as zid,zjkots as kots into ") +
                  m_filterTable + QStringLiteral(" from V_ST_ReservMoOrder with (nolock) where ")
            : QStringLiteral(
                  "select moid as hid,ccode,convert(int,null) as isoseq,modetailsid as mid,momaterialsid as "
                  "zid,hkots as kots into ") +
                  m_filterTable + QStringLiteral(" from V_ST_ReservOMOrder with (nolock) where ");
    c->Execute(filter + where.join(QStringLiteral(" and ")) + QStringLiteral("\r\n"));

    const QString blank = QStringLiteral("convert(nvarchar(2),N' ') as selcol,");
    c->Execute(QStringLiteral("select distinct ") + blank +
               (m_production ? QStringLiteral("mid") : QStringLiteral("mid,hid,kots")) + QStringLiteral(" into ") +
               OrderHeadTable() + QStringLiteral(" from ") + m_filterTable + QStringLiteral("\r\n select distinct ") +
               blank +
               (m_production ? QStringLiteral("mid,zid,ccode,isoseq,kots") : QStringLiteral("mid,zid,ccode,isoseq")) +
               QStringLiteral(" into ") + OrderBodyTable() + QStringLiteral(" from ") + m_filterTable);
    return true;
  } catch (const std::exception& e) {
    qCWarning(lcSource) << "copying the offered material lines failed:" << e.what();
    // No selection is left half made: a head without its lines.
    if (c && c->State() == db::adStateOpen) {
      DropTable(*c, OrderHeadTable());
      DropTable(*c, OrderBodyTable());
      DropTable(*c, m_filterTable);
    }
    sErrMsg = userText(profile().openFilterFailedKey);
    return false;
  }
}

// What each material line holds locked already, by its key as text.
QString MaterialLineSource::lockedSums() const {
  return QStringLiteral(
             "(select isodid as zid,sum(iquantity) as yylqty from ST_PELockedSum with (nolock) where "
             "isnull(isotype,0) = %1 group by isodid) pesum ")
      .arg(profile().lineDemandType);
}

bool MaterialLineSource::getHeadDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo) {
  return openGrid(m_production ? "Vela.ST.V870.00511" : "Vela.ST.V870.00512", sErrMsg, oRd, [&] {
    if (m_production)
      return QStringLiteral("select ") + OrderHeadCols() + QStringLiteral(" from v_st_mom_orderdetail a inner join ") +
             OrderHeadTable() + QStringLiteral(" b on a.modid = b.mid where (1=1) ") + also(sQueryInfo) +
             QStringLiteral(" and isnull(a.ByproductFlag,0) = 0 order by a.modid ");
    return QStringLiteral("select ") + OrderHeadCols() +
           QStringLiteral(" from om_mohead inner join om_mobody on om_mohead.moid = om_mobody.moid inner join ") +
           OrderHeadTable() + QStringLiteral(" b on om_mobody.modetailsid = b.mid where (1=1) ") + also(sQueryInfo) +
           QStringLiteral(" and isnull(om_mobody.iproducttype,0) = 0 order by om_mobody.modetailsid ");
  });
}

bool MaterialLineSource::getBodyDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo) {
  return openGrid(m_production ? "Vela.ST.V870.00513" : "Vela.ST.V870.00514", sErrMsg, oRd, [&] {
    const QString lines = QStringLiteral(" (select distinct b.zid from ") + OrderHeadTable() +
                          QStringLiteral(" a inner join ") + OrderBodyTable() + QStringLiteral(" b on a.mid = b.mid) ");
    if (m_production)
      return QStringLiteral("select ") + OrderBodyCols() + QStringLiteral(" from v_st_moallocate left join ") +
             lockedSums() + QStringLiteral(" on convert(nvarchar(40),allocateid) = pesum.zid where allocateid in ") +
             lines + also(sQueryInfo) + QStringLiteral(" order by allocateid ");
    return QStringLiteral("select ") + OrderBodyCols() +
           QStringLiteral(
               " from om_momaterialsbody inner join om_mohead on om_momaterialsbody.moid = om_mohead.moid "
               "left join ") +
           lockedSums() +
           QStringLiteral(
               " on convert(nvarchar(40),om_momaterialsbody.momaterialsid) = pesum.zid where "
               "isnull(om_momaterialsbody.bcomsumeom,0) = 1 and om_momaterialsbody.momaterialsid in ") +
           lines + also(sQueryInfo) + QStringLiteral(" order by om_momaterialsbody.momaterialsid ");
  });
}

bool MaterialLineSource::getReservInvDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo) {
  return openGrid("Vela.ST.V870.00478", sErrMsg, oRd, [&] {
    return QStringLiteral("select ") + InvListCols() + QStringLiteral(" from ") + ReservInvTable() +
           QStringLiteral(" where 1=1 ") + also(sQueryInfo) + QStringLiteral(" order by partid,keyid ");
  });
}

// Production orders: each order once whose ticked material lines changed
// since they were loaded; outsourcing orders: each ticked order whose head
// changed. A line or head loaded without a row version is not compared; one
// deleted since counts as changed, under the code it was loaded with, since
// locks saved for it would hold stock for a demand that is gone.
//
// The save calls this inside its transaction. The compared rows (production
// material lines, outsourcing heads) are locked first, in key order, so that
// a clerk who is changing one of them makes the save wait and then see the
// change, and one who changes them later waits for the save.
bool MaterialLineSource::compareOrderHeads(db::Connection& c, QString& sErrMsg) {
  db::Recordset locked;
  c.Execute(m_production
                ? QStringLiteral("select a.AllocateId from mom_moallocate a with (updlock) where a.AllocateId in "
                                 "(select zid from ") +
                      OrderBodyTable() +
                      QStringLiteral(" where isnull(kots,'') <> '' and isnull(selcol,'') = N'Y') order by a.AllocateId")
                : QStringLiteral("select a.MOID from OM_MOMain a with (updlock) where a.MOID in (select hid from ") +
                      OrderHeadTable() +
                      QStringLiteral(" where isnull(kots,'') <> '' and isnull(selcol,'') = N'Y') order by a.MOID"),
            locked);
  db::Recordset rs;
  const QString sql =
      m_production ? QStringLiteral("select distinct isnull(h.mocode,c.ccode) as ccode from ") + OrderBodyTable() +
                         QStringLiteral(
                             " c left join v_st_moallocate b on b.allocateid = c.zid left join mom_orderdetail a on "
                             "a.modid = b.modid left join mom_order h on h.moid = a.moid where isnull(c.kots,'') <> '' "
                             "and isnull(c.selcol,'') = N'Y' and (b.allocateid is null or isnull(c.kots,'') <> "
                             "isnull(b.kots,'')) order by ccode ")
                   : QStringLiteral("select distinct isnull(a.ccode,f.ccode) as ccode from ") + OrderHeadTable() +
                         QStringLiteral(
                             " b left join om_mohead a on a.moid = b.hid left join (select distinct hid,ccode from ") +
                         m_filterTable +
                         QStringLiteral(
                             ") f on f.hid = b.hid where isnull(b.kots,'') <> '' and isnull(b.selcol,'') = N'Y' and "
                             "(a.moid is null or isnull(a.kots,'') <> isnull(b.kots,'')) order by ccode ");
  rs.Open(sql, c, db::adOpenStatic, db::adLockReadOnly);
  if (rs.Eof()) return false;
  QStringList codes;
  for (; !rs.Eof(); rs.MoveNext()) codes << values::text(rs.Fields(QStringLiteral("ccode")).Value());
  sErrMsg = userText(kOrdersChangedKey).arg(codes.join(QLatin1Char(',')));
  return true;
}

}  // namespace earmarkorder
