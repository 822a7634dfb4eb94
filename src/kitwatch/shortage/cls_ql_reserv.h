#pragma once
// Kitwatch's reservation service: the pegged-lock writer and the LP voucher
// maker of src/common, given Kitwatch's reservation work tables, login and
// message keys. The view keeps one object for its lifetime; the reservation
// command calls it inside its own transaction on the session connection.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <memory>
#include <optional>

namespace hostapi {
class QsLogin;
}  // namespace hostapi

namespace kitwatch {

struct Session;

// The session's reservation work tables, in tempdb (the account's scratch
// database): the reservation list, its sums by stock key and demand, and the
// material lines of one order with their running total.
QString ReservListTable(const Session& s);
QString ReservSumTable(const Session& s);
QString ReservModTable(const Session& s);
// The ticked orders of a pegged reservation, in the list's order.
QString ReservRowsTable(const Session& s);
// The ticked grid rows of a pegged reservation.
QString ReservGridTable(const Session& s);
// The index of the material lines by grid row (named apart per session, as
// the tables are: tempdb is shared by the account's connections).
QString ReservModIndex(const Session& s);

// Kitwatch's message keys of the reservation.
inline constexpr char kNoReservDataKey[] = "Vela.Rb.Zr_Kitwatch.Msg220";

class clsQlReserv {
 public:
  std::shared_ptr<hostapi::QsLogin> Login() const { return m_login; }
  void setLogin(std::shared_ptr<hostapi::QsLogin> vNewValue) { m_login = std::move(vNewValue); }
  // Holds `vNewValue`, replacing any connection held.
  void setConn(const db::Connection& vNewValue) { m_conn = vNewValue; }
  // The held connection; a closed or missing one is opened on the login's
  // connection text with client cursors, no command time-out and a lock
  // time-out of 300 seconds. Throws when there is no login or the open fails.
  db::Connection conn();

  // The reservation stock-in vouchers of `oVouchSource` (one row per ticked
  // component), saved on `oCon` inside the caller's transaction.
  bool MakeOtherVouch(db::Connection& oCon, bool bStockReserv, db::Recordset& oVouchSource, QString& sErrMsg);
  // The origin of a stock record line; `sTrackId` must be a whole number.
  bool GetOriTRackID(db::Connection& CN, const QString& sTrackId, const QString& sVouchType, long& iOritrackId,
                     QString& sOritracktype);
  // Whether `sTableName` (a work-table name made by this component) has a
  // row; any failure, a missing table among them, answers false.
  bool IsHavePEReservData(db::Connection& conn, const QString& sTableName);
  // The pegged locks of the session's reservation list and sums, written on
  // `o_conn` inside the caller's transaction. A reservation (`bReservPE`)
  // with an empty or missing list writes nothing and answers Msg220.
  bool SavePELockInfo(Session& s, db::Connection& o_conn, bool bReservPE, QString& sErrMsg);

  // An account option's text; "" when it has none or cannot be read.
  QString GetAccOption(db::Connection& conn, const QString& sysId, const QString& name);

 private:
  QString userText(const Session& s, const char* key) const;

  std::shared_ptr<hostapi::QsLogin> m_login;
  std::optional<db::Connection> m_conn;
};

}  // namespace kitwatch
