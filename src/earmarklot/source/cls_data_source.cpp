#include "earmarklot/source/cls_data_source.h"

#include "earmarklot/mod_public.h"

#include "earmarklot/run/frm_progress.h"
#include "earmarklot/session.h"
#include "earmarklot/source/data_source_run.h"
#include "earmarklot/source/default_wh.h"

#include "common/module/error_log.h"
#include "common/reservation/default_wh_file.h"
#include "common/reservation/lp_voucher_maker.h"
#include "common/sql/statements.h"
#include "earmarklot/source/order_filter.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/types.h"

#include <QLoggingCategory>

namespace earmarklot {

namespace {

Q_LOGGING_CATEGORY(lcDataSource, "wareside.earmarklot.datasource")

constexpr char kNotInThisBuild[] = "Wareside.Earmarklot.NotInThisBuild";

// Kinds of the work tables, in WorkTable order.
constexpr const char* kSuffixes[kWorkTableCount] = {
    "_OrderHead", "_OrderBody", "_ReservInv", "_ReservResult", "_ReservDetail", "_Stock",
    "_BomSpread", "_StockFill", "_Parentid",  "_peList",       "_peSum",
};

}  // namespace

clsDataSource::clsDataSource(const SourceProfile& profile)
    : m_profile(profile), m_sPrefix(NewTempTablePrefix()), m_sOrderType(profile.orderType) {
  for (std::size_t i = 0; i < kWorkTableCount; ++i)
    m_tables[i] =
        QStringLiteral("tempdb..[") + m_sPrefix + QLatin1String(kSuffixes[i]) + profile.tableSuffix + QLatin1Char(']');
}

clsDataSource::~clsDataSource() {
  if (!m_conn || m_conn->State() != db::adStateOpen) return;
  for (const QString& table : m_tables) DropTable(*m_conn, table);
  // The login's connection serves others after this object: only one
  // opened here is closed.
  if (m_bOpenedConn) {
    try {
      m_conn->Close();
    } catch (const std::exception& e) {
      qCWarning(lcDataSource) << "closing the data source's connection failed:" << e.what();
    }
  }
}

std::shared_ptr<hostapi::QsLogin> clsDataSource::Login() const { return m_login; }
void clsDataSource::setLogin(std::shared_ptr<hostapi::QsLogin> vNewValue) { m_login = std::move(vNewValue); }

void clsDataSource::setConn(const db::Connection& vNewValue) {
  m_conn = vNewValue;
  m_bOpenedConn = false;
}

db::Connection clsDataSource::conn() {
  if (!m_conn) {
    m_conn = db::Connection();
    m_bOpenedConn = false;
  }
  if (m_conn->State() == db::adStateClosed) {
    const std::shared_ptr<hostapi::VelaLogin> login = m_login ? m_login->OldLogin() : nullptr;
    if (!login) throw db::Error(QStringLiteral("The data source has no login to open its connection with."));
    m_conn->setCursorLocation(db::adUseClient);
    m_conn->setCommandTimeout(0);
    m_conn->Open(login->ConnectionString(), QString(), QString());
    m_bOpenedConn = true;
    m_conn->Execute(QStringLiteral("Set lock_timeout 300000"));
  }
  return *m_conn;
}

QString clsDataSource::userText(const char* key) const { return UserText(m_context, m_login, key); }

std::shared_ptr<hostapi::QsLogin> clsDataSource::moduleLogin() const {
  return m_session ? m_session->g_oLogin : nullptr;
}
bool clsDataSource::showZeroResult() const { return m_session && m_session->g_bShowZeroResult; }
bool clsDataSource::showZeroDetail() const { return m_session && m_session->g_bShowZeroDetail; }
bool clsDataSource::forProductionLines() const { return m_session && m_session->g_bForMO; }
QString clsDataSource::productionLinesTable() const { return m_session ? m_session->g_sTableNameForMO : QString(); }

void clsDataSource::DropTable(db::Connection& connection, const QString& tableName) {
  earmarklot::DropTable(connection, tableName);
  ForgetWorkTableIn(m_keptWorkTables, tableName);
}

bool clsDataSource::notAvailable(const char* step, QString* sErrMsg) const {
  *sErrMsg = userText(kNotInThisBuild).arg(QLatin1String(step));
  return false;
}

bool clsDataSource::OpenFilter(const QString& sFilter, QString& sErrMsg) {
  std::optional<db::Connection> c;
  m_hiddenByRights = 0;
  try {
    c = conn();
    const bool release = releaseMode();
    // Counted as they end: the drops, the released demands, the copy.
    StatementCount counted(m_progress, release ? 3 : 2);
    DropTable(*c, OrderHeadTable());
    DropTable(*c, OrderBodyTable());
    counted.next();
    if (!m_login) throw db::Error(QStringLiteral("The data source has no login."));
    const QString rights = orderfilter::rightsCondition(orderfilter::readRights(*m_login, m_profile.saleTypeRights));
    if (release) {
      const std::shared_ptr<hostapi::Account> account = m_login->GetAccount();
      if (!account) throw db::Error(QStringLiteral("The login has no account object."));
      DropTable(*c, QStringLiteral("#releasedid"));
      c->Execute(orderfilter::releasedIdBatch(m_profile, account->QuanDecDgt(), account->NumDecDgt()));
      counted.next();
    }
    c->Execute(orderfilter::copyBatch(m_profile, OrderHeadTable(), OrderBodyTable(), sFilter, rights, release));
    counted.next();
    // No order shown to a clerk the rights limit: were there any to hide?
    if (rights != orderfilter::kNoRights &&
        accountsql::scalar(*c, QStringLiteral("select count(*) from ") + OrderHeadTable()).toLongLong() == 0)
      m_hiddenByRights = accountsql::scalar(*c, orderfilter::linesCountSql(m_profile, sFilter, release)).toLongLong();
    if (release) DropTable(*c, QStringLiteral("#releasedid"));
    return true;
  } catch (const std::exception& e) {
    qCWarning(lcDataSource) << "copying the chosen orders failed:" << e.what();
    // No order table is left half made: the workbench would show a head
    // without its lines.
    if (c && c->State() == db::adStateOpen) {
      DropTable(*c, OrderHeadTable());
      DropTable(*c, OrderBodyTable());
    }
    sErrMsg = userText(m_profile.openFilterFailedKey);
    return false;
  }
}

// The steps below come with the reservation run, the lists, the allocations
// and the saves; until then each refuses plainly.

bool clsDataSource::StockResverv(long iReservType, const QString& sBomDate, const QString& sWhInfo, QString& sErrMsg,
                                 int iBomClass, bool bisNl) {
  try {
    RunContext ctx = runContext(*this);
    frmProgress own;  // shown when no form lends its window
    ctx.progress = m_progress ? m_progress : &own;
    return run::StockResverv(ctx, runStepsOf(ctx), iReservType, sBomDate, sWhInfo, sErrMsg, iBomClass, bisNl);
  } catch (const std::exception& e) {
    // Only the connection can fail before the run's own handler.
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}
// The voucher maker's rule: a record without an origin of its own is its
// own origin. False when the record is not there (or its type has no
// record table); a failed read gives False as well, with the ids cleared.
bool clsDataSource::GetOriTRackID(db::Connection& CN, long sTrackId, const QString& sVouchType, long& iOritrackId,
                                  QString& sOritracktype) {
  iOritrackId = 0;
  sOritracktype.clear();
  try {
    reservation::LPVoucherSite site;
    site.login = m_login;
    site.helper = &hostapi::hostHelper();
    site.conn = CN;
    return reservation::LPVoucherMaker(site).GetOriTRackID(CN, sTrackId, sVouchType, iOritrackId, sOritracktype);
  } catch (const std::exception& e) {
    qCWarning(lcDataSource) << "reading the origin of a tracked record failed:" << e.what();
    iOritrackId = 0;
    sOritracktype.clear();
    return false;
  }
}

QString clsDataSource::userName() const {
  const std::shared_ptr<hostapi::VelaLogin> login = m_login ? m_login->OldLogin() : nullptr;
  if (!login) throw db::Error(QStringLiteral("The data source has no login."));
  return login->cUserName();
}

// Errors of the account's table reach the caller: the workbench fills its
// warehouse box from here. The settings file reads as empty when it fails.
QString clsDataSource::getDefaultWhInfo() {
  if (m_profile.warehousesInFile) return reservation::readDefaultWarehouses();
  db::Connection c = conn();
  return defaultwh::read(c, userName(), m_sOrderType);
}

// The workbench stores its box as it closes and has no one to tell of a
// failure: the old list stays (the save is one transaction) and the failure
// goes to the error log.
void clsDataSource::SaveDefaultWhInfo(const QString& sWhlist) {
  if (m_profile.warehousesInFile) {
    reservation::saveDefaultWarehouses(sWhlist);
    return;
  }
  try {
    db::Connection c = conn();
    defaultwh::save(c, userName(), m_sOrderType, sWhlist);
  } catch (const std::exception& e) {
    const QString description = QString::fromStdString(e.what());
    qCWarning(lcDataSource) << "storing the default warehouses failed:" << description;
    modsvc::writeErrorLog(QStringLiteral("Earmarklot"), QStringLiteral("clsDataSource.SaveDefaultWhInfo"),
                          modsvc::ErrorInfo{QString(), db::Error::DefaultNumber, description});
  }
}

bool clsDataSource::updateReservdvDate(long iKeyId, const QVariant& vDate, QString& sErrMsg) {
  try {
    db::Connection c = conn();
    if (const char* refusal = defaultwh::setReservDueDate(c, ReservInvTable(), iKeyId, vDate)) {
      sErrMsg = userText(refusal);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace earmarklot
