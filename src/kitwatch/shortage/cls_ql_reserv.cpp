/*
 * Ties the shared voucher maker and pegged-lock writer to one Kitwatch session. A pegged run
 * creates and fills the work tables under the names built here, then calls SavePELockInfo, which
 * finds them again by those same names. A voucher run passes its source rows to MakeOtherVouch
 * instead. Both work on the connection the caller passes in, so their writes belong to its
 * transaction; the held connection serves conn() alone. The login must be set before conn() has to
 * open a connection.
 */
#include "kitwatch/shortage/cls_ql_reserv.h"

#include "kitwatch/session.h"

#include "common/module/account_options.h"
#include "common/module/pass_over.h"
#include "common/reservation/lp_voucher_maker.h"
#include "common/reservation/pe_lock_writer.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace kitwatch {

namespace {

Q_LOGGING_CATEGORY(lcQlReserv, "wareside.kitwatch.reserve")

QString reservTableStem(const Session& s, const QString& suffix) {
  return QStringLiteral("Rb") + s.workTableName(suffix);
}

QString reservTableName(const Session& s, const QString& suffix) {
  // The two dots leave out the schema, so the name resolves in tempdb whatever database the
  // connection is in.
  return QStringLiteral("tempdb..") + reservTableStem(s, suffix);
}

}  // namespace

QString ReservListTable(const Session& s) { return reservTableName(s, QStringLiteral("_TempReserv")); }
QString ReservSumTable(const Session& s) { return reservTableName(s, QStringLiteral("_TempReservSum")); }
QString ReservModTable(const Session& s) { return reservTableName(s, QStringLiteral("_TempMod")); }
QString ReservRowsTable(const Session& s) { return reservTableName(s, QStringLiteral("_TempRows")); }
QString ReservGridTable(const Session& s) { return reservTableName(s, QStringLiteral("_TempGrid")); }
QString ReservModIndex(const Session& s) {
  // Built from the stem, not the full table name: create index takes a bare index name, without
  // database or schema.
  return QStringLiteral("IX_") + reservTableStem(s, QStringLiteral("_TempMod")) + QStringLiteral("_GridRow");
}

QString clsQlReserv::userText(const Session& s, const char* key) const { return s.KitText(key); }

db::Connection clsQlReserv::conn() {
  if (!m_conn) m_conn = db::Connection();
  // A connection that is already open skips this block and keeps its own cursor and time-out
  // settings.
  if (m_conn->State() == db::adStateClosed) {
    const std::shared_ptr<hostapi::VelaLogin> login = m_login ? m_login->OldLogin() : nullptr;
    if (!login) throw db::Error(QStringLiteral("The reservation service has no login to open its connection with."));
    m_conn->setCursorLocation(db::adUseClient);
    m_conn->setCommandTimeout(0);
    m_conn->Open(login->ConnectionString(), QString(), QString());
    // The setting belongs to the server session, so it can only be sent after Open. It counts
    // milliseconds: 300000 / 1000 = 300 seconds.
    m_conn->Execute(QStringLiteral("Set lock_timeout 300000"));
  }
  return *m_conn;
}

bool clsQlReserv::MakeOtherVouch(db::Connection& oCon, bool bStockReserv, db::Recordset& oVouchSource,
                                 QString& sErrMsg) {
  reservation::LPVoucherSite site;
  site.login = m_login;
  site.helper = &hostapi::hostHelper();
  // The vouchers go into the caller's transaction: a command that fails
  // later leaves none of them.
  site.conn = oCon;
  return reservation::LPVoucherMaker(site).MakeOtherVouch(oCon, bStockReserv, oVouchSource, sErrMsg);
}

bool clsQlReserv::GetOriTRackID(db::Connection& CN, const QString& sTrackId, const QString& sVouchType,
                                long& iOritrackId, QString& sOritracktype) {
  const std::optional<qlonglong> id = values::wholeId(sTrackId);
  // A text that is no whole number ends here, with both output arguments left as the caller set
  // them.
  if (!id) return false;
  reservation::LPVoucherSite site;
  site.login = m_login;
  site.helper = &hostapi::hostHelper();
  site.conn = CN;
  return reservation::LPVoucherMaker(site).GetOriTRackID(CN, static_cast<long>(*id), sVouchType, iOritrackId,
                                                         sOritracktype);
}

bool clsQlReserv::IsHavePEReservData(db::Connection& conn, const QString& sTableName) {
  try {
    db::Recordset rs;
    // Whether a row is there, not what it holds: no column is read.
    rs.Open(QStringLiteral("select top 1 1 from ") + sTableName + QStringLiteral(" with (nolock) "), conn,
            db::adOpenStatic, db::adLockReadOnly);
    return !rs.Eof();
  } catch (const std::exception& e) {
    qCDebug(lcQlReserv) << "no reservation rows in" << sTableName << ":" << e.what();
    return false;
  }
}

QString clsQlReserv::GetAccOption(db::Connection& conn, const QString& sysId, const QString& name) {
  // An option the database objects refuse reads as unset; a database fault
  // is the caller's.
  QString value;
  modsvc::passOver([&] { value = modsvc::accountOption(conn, sysId, name); });
  return value;
}

// Failures come back as false with a text in sErrMsg, exceptions included. Nothing is rolled back
// here: the caller must do that on false, as the reservation command does by raising a refusal.
bool clsQlReserv::SavePELockInfo(Session& s, db::Connection& o_conn, bool bReservPE, QString& sErrMsg) {
  try {
    // Only a reservation is tested for rows; with bReservPE false the writer runs even on an empty
    // list.
    if (bReservPE && !IsHavePEReservData(o_conn, ReservListTable(s))) {
      sErrMsg = userText(s, kNoReservDataKey);
      return false;
    }
    // The session's account comes first, and the login's is asked only when the session has none.
    const std::shared_ptr<hostapi::Account> account =
        s.g_Account ? s.g_Account : (m_login ? m_login->GetAccount() : nullptr);
    // Caught below, so the caller sees this as sErrMsg rather than as an exception.
    if (!account) throw std::runtime_error("The reservation service has no account to read its rules from.");
    const std::shared_ptr<hostapi::QsLogin> sysLogin = s.g_SysLogin ? s.g_SysLogin : m_login;
    const std::shared_ptr<hostapi::VelaLogin> user = sysLogin ? sysLogin->OldLogin() : nullptr;
    const std::shared_ptr<xml::DomDocument> formula = account->ControlFormula();

    reservation::PELockSetup setup;
    setup.peList = ReservListTable(s);
    setup.peSum = ReservSumTable(s);
    // A missing user does not stop the save; the name is then empty.
    setup.userName = user ? user->cUserName() : QString();
    setup.quantityPlaces = account->QuanDecDgt();
    setup.numberPlaces = account->NumDecDgt();
    setup.controlFormulaXml = formula ? formula->xml() : QString();
    // The locks are for material lines of production and outsourcing
    // orders; the kept quantities of sales lines, which the sales procedure
    // looks after, are not touched: no procedure, and no table built for one.
    setup.keepQuantityProcedure.clear();
    // The reservation run sums its list per lock key and free items.
    setup.sumsGrouped = true;
    // The texts are matched by position: stock reserve, stock release, total reserve, total
    // release.
    setup.texts = {userText(s, reservation::kSalesStockReserveKey), userText(s, reservation::kSalesStockReleaseKey),
                   userText(s, reservation::kSalesTotalReserveKey), userText(s, reservation::kSalesTotalReleaseKey)};
    return reservation::PELockWriter(o_conn, setup).SavePELockInfo(bReservPE, sErrMsg);
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace kitwatch
