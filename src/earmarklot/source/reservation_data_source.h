#pragma once
// The object through which the reservation workbench does all its work on
// one kind of order: it copies the chosen orders into its work tables, runs
// the reservation, hands the workbench its lists, takes the clerk's edits and
// saves. Sales orders and export orders each have one; the workbench, the
// export-order source and the production-order reservation see only this.
//
// Members keep the order and the names the workbench calls them by. A
// property's get and let are two members. A recordset the caller passes to
// be filled is an out parameter: on success it is replaced by a new,
// client-side, read-only recordset on the source's connection. Operations
// that answer a Boolean report failure by false and the clerk's message in
// `sErrMsg`; they throw nothing.
//
// No widget is named here: the source runs without a window.

#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db/fwd.h"

namespace hostapi {
class QsLogin;
}

namespace earmarklot {

class RunProgress;

class ReservationDataSource {
 public:
  virtual ~ReservationDataSource() = default;

  // 1, 2: the server-side login the source works for.
  virtual std::shared_ptr<hostapi::QsLogin> Login() const = 0;
  virtual void setLogin(std::shared_ptr<hostapi::QsLogin> vNewValue) = 0;

  // 3 to 12: the SQL column lists of the workbench's five grids, set by the
  // workbench from its column sets and read by the grid queries.
  virtual QString OrderHeadCols() const = 0;
  virtual void setOrderHeadCols(const QString& vNewValue) = 0;
  virtual QString OrderBodyCols() const = 0;
  virtual void setOrderBodyCols(const QString& vNewValue) = 0;
  virtual QString InvListCols() const = 0;
  virtual void setInvListCols(const QString& vNewValue) = 0;
  virtual QString ResultListCols() const = 0;
  virtual void setResultListCols(const QString& vNewValue) = 0;
  virtual QString DetailListCols() const = 0;
  virtual void setDetailListCols(const QString& vNewValue) = 0;

  // 13, 14: the connection the source works on. The get opens a closed one
  // (and throws when it cannot); an open one comes back as it is.
  virtual void setConn(const db::Connection& vNewValue) = 0;
  virtual db::Connection conn() = 0;

  // 15 to 19: the work tables the workbench reads, named at creation.
  virtual QString OrderHeadTable() const = 0;
  virtual QString OrderBodyTable() const = 0;
  virtual QString ReservInvTable() const = 0;
  virtual QString ReservResultTable() const = 0;
  virtual QString ReservDetailTable() const = 0;

  // 20: copies the orders that `sFilter` (a WHERE text) and the clerk's data
  // rights let through into the order head and line tables.
  virtual bool OpenFilter(const QString& sFilter, QString& sErrMsg) = 0;
  // The order lines the last OpenFilter's filter let through that the
  // clerk's data rights hid, counted when the rights hid every order (0 when
  // any order is shown, or the clerk is not limited): the workbench tells
  // him why its list is empty.
  virtual qlonglong rowsHiddenByDataRights() const { return 0; }

  // 21: the reservation run over the ticked lines. iReservType 1 spreads one
  // bill-of-materials level (down to iBomClass), 2 is the end step, 3 runs
  // every step; sWhInfo is the chosen warehouses as an SQL value list.
  virtual bool StockResverv(long iReservType, const QString& sBomDate, const QString& sWhInfo, QString& sErrMsg,
                            int iBomClass = 0, bool bisNl = false) = 0;

  // 22: automatic allocation; the three lists come back afresh.
  virtual bool autoFillReservDetail(QString& sErrMsg, db::Recordset& oBackReservInvRd,
                                    db::Recordset& oBackReservResultRd, db::Recordset& oBackReservDetailRd,
                                    bool bJGzero, bool bFPzero) = 0;

  // 23 to 25: the clerk's quantity edits of a stock row, a demand row and an
  // allocation row (its column `sFldName`).
  virtual bool updateReservResultQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd,
                                     db::Recordset& oBackReservResultRd, db::Recordset& oBackReservDetailRd) = 0;
  virtual bool updateReservInvQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd) = 0;
  virtual bool updateReservDetailQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd,
                                     db::Recordset& oBackReservResultRd, db::Recordset& oBackReservDetailRd,
                                     const QString& sFldName) = 0;

  // 26 to 31: the grids' rows, restricted by `sQueryInfo` when given.
  virtual bool getHeadDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) = 0;
  virtual bool getBodyDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) = 0;
  virtual bool getReservInvDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) = 0;
  virtual bool getReservResultDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString(),
                                   bool bShowZero = false) = 0;
  virtual bool getReleaseResultDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) = 0;
  virtual bool getReservDetailDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString(),
                                   bool bShowZero = false) = 0;

  // 32, 33: the release list (iReleaseType 5 one step, 4 all steps) and its
  // automatic fill.
  virtual bool StockRelease(long iReleaseType, const QString& sWhInfo, QString& sErrMsg) = 0;
  virtual bool autoFillRelease(QString& sErrMsg, db::Recordset& oBackReservResultRd) = 0;

  // 34, 35: the saves.
  virtual bool ReservSave(bool bStockReserv, QString& sErrMsg) = 0;
  virtual bool ReleaseSave(QString& sErrMsg) = 0;

  // 36: the origin of a tracked stock row: its first receipt's id and type.
  virtual bool GetOriTRackID(db::Connection& CN, long sTrackId, const QString& sVouchType, long& iOritrackId,
                             QString& sOritracktype) = 0;

  // 37: the clerk's quantity edit of a release row.
  virtual bool updateReleaseResultQty(long iKeyId, double fQty, QString& sErrMsg,
                                      db::Recordset& oBackReleaseResultRd) = 0;

  // 38 to 40: the clerk's default warehouses, and a demand row's due date.
  virtual QString getDefaultWhInfo() = 0;
  virtual void SaveDefaultWhInfo(const QString& sWhlist) = 0;
  virtual bool updateReservdvDate(long iKeyId, const QVariant& vDate, QString& sErrMsg) = 0;

  // The source's public values besides its members: the order kind ("SO"
  // sales, "EX" export), set by the entry class and read by the workbench,
  // and the prefix of its work-table and index names.
  virtual QString m_OrderType() const = 0;
  virtual void setOrderType(const QString& orderType) = 0;
  virtual QString m_sGuid() const = 0;

  // The window a form lends the source's long steps (the order copy, the run,
  // the release list and the saves) to report their steps and counts to,
  // until it takes it back with null. Without one the run shows a window of
  // its own and the other steps show none. A source that reports nothing
  // passes it by.
  virtual void setProgress(RunProgress* progress) { (void)progress; }
};

// Lends `progress` to `source` for the length of a scope.
class LentProgress {
 public:
  LentProgress(ReservationDataSource& source, RunProgress& progress) : source_(source) {
    source_.setProgress(&progress);
  }
  ~LentProgress() { source_.setProgress(nullptr); }
  LentProgress(const LentProgress&) = delete;
  LentProgress& operator=(const LentProgress&) = delete;

 private:
  ReservationDataSource& source_;
};

}  // namespace earmarklot
