#pragma once
// The reservation data source of one order kind: sales orders ("SO") or,
// as clsDataSource_ex, export orders ("EX"). The kinds share every step; what
// differs is the source's profile (source_profile.h). It names eleven work
// tables in the account's tempdb at creation, from a
// prefix made of generated ids only, and owns them: they are dropped when the
// object ends. Its connection is the login's (set by the entry class) or one
// it opens itself on first use; only one it opened itself is closed at the
// end.

#include "earmarklot/mod_public.h"
#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/source/source_profile.h"

#include "platform/db/connection.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace earmarklot {

struct RunContext;
struct Session;

// The work tables of a data source, in the order they are named and dropped.
enum class WorkTable {
  OrderHead,
  OrderBody,
  ReservInv,
  ReservResult,
  ReservDetail,
  Stock,
  BomSpread,
  StockFill,
  Parentid,
  peList,
  peSum,
};
inline constexpr std::size_t kWorkTableCount = 11;

class clsDataSource : public ReservationDataSource {
 public:
  // A source of the kind `profile` describes (sales orders by default).
  explicit clsDataSource(const SourceProfile& profile = salesSourceProfile());
  ~clsDataSource() override;
  clsDataSource(const clsDataSource&) = delete;
  clsDataSource& operator=(const clsDataSource&) = delete;

  std::shared_ptr<hostapi::QsLogin> Login() const override;
  void setLogin(std::shared_ptr<hostapi::QsLogin> vNewValue) override;

  QString OrderHeadCols() const override { return m_OrderHeadCols; }
  void setOrderHeadCols(const QString& vNewValue) override { m_OrderHeadCols = vNewValue; }
  QString OrderBodyCols() const override { return m_OrderBodyCols; }
  void setOrderBodyCols(const QString& vNewValue) override { m_OrderBodyCols = vNewValue; }
  QString InvListCols() const override { return m_InvListCols; }
  void setInvListCols(const QString& vNewValue) override { m_InvListCols = vNewValue; }
  QString ResultListCols() const override { return m_ResultListCols; }
  void setResultListCols(const QString& vNewValue) override { m_ResultListCols = vNewValue; }
  QString DetailListCols() const override { return m_DetailListCols; }
  void setDetailListCols(const QString& vNewValue) override { m_DetailListCols = vNewValue; }

  // Holds `vNewValue` as it is; the object will not close it.
  void setConn(const db::Connection& vNewValue) override;
  // A closed (or missing) connection is opened on the login's connection
  // text, with client cursors, no command time-out and a lock time-out of
  // 300 seconds; an open one comes back unchanged. Throws when there is no
  // login to open with, or the open fails.
  db::Connection conn() override;

  QString OrderHeadTable() const override { return table(WorkTable::OrderHead); }
  QString OrderBodyTable() const override { return table(WorkTable::OrderBody); }
  QString ReservInvTable() const override { return table(WorkTable::ReservInv); }
  QString ReservResultTable() const override { return table(WorkTable::ReservResult); }
  QString ReservDetailTable() const override { return table(WorkTable::ReservDetail); }
  // Any work table's name: "tempdb..[" + prefix + "_" + kind + the
  // profile's suffix + "]".
  QString table(WorkTable which) const { return m_tables[static_cast<std::size_t>(which)]; }

  bool OpenFilter(const QString& sFilter, QString& sErrMsg) override;
  qlonglong rowsHiddenByDataRights() const override { return m_hiddenByRights; }

  bool StockResverv(long iReservType, const QString& sBomDate, const QString& sWhInfo, QString& sErrMsg,
                    int iBomClass = 0, bool bisNl = false) override;
  bool autoFillReservDetail(QString& sErrMsg, db::Recordset& oBackReservInvRd, db::Recordset& oBackReservResultRd,
                            db::Recordset& oBackReservDetailRd, bool bJGzero, bool bFPzero) override;
  bool updateReservResultQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd,
                             db::Recordset& oBackReservResultRd, db::Recordset& oBackReservDetailRd) override;
  bool updateReservInvQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd) override;
  bool updateReservDetailQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReservInvRd,
                             db::Recordset& oBackReservResultRd, db::Recordset& oBackReservDetailRd,
                             const QString& sFldName) override;
  bool getHeadDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) override;
  bool getBodyDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) override;
  bool getReservInvDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) override;
  bool getReservResultDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString(),
                           bool bShowZero = false) override;
  bool getReleaseResultDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString()) override;
  bool getReservDetailDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo = QString(),
                           bool bShowZero = false) override;
  bool StockRelease(long iReleaseType, const QString& sWhInfo, QString& sErrMsg) override;
  bool autoFillRelease(QString& sErrMsg, db::Recordset& oBackReservResultRd) override;
  bool ReservSave(bool bStockReserv, QString& sErrMsg) override;
  bool ReleaseSave(QString& sErrMsg) override;
  bool GetOriTRackID(db::Connection& CN, long sTrackId, const QString& sVouchType, long& iOritrackId,
                     QString& sOritracktype) override;
  bool updateReleaseResultQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& oBackReleaseResultRd) override;
  QString getDefaultWhInfo() override;
  void SaveDefaultWhInfo(const QString& sWhlist) override;
  bool updateReservdvDate(long iKeyId, const QVariant& vDate, QString& sErrMsg) override;

  QString m_OrderType() const override { return m_sOrderType; }
  void setOrderType(const QString& orderType) override { m_sOrderType = orderType; }
  QString m_sGuid() const override { return m_sPrefix; }
  void setProgress(RunProgress* progress) override { m_progress = progress; }
  // The window lent by a form, or null.
  RunProgress* progress() const { return m_progress; }
  const SourceProfile& profile() const { return m_profile; }

  // Whether the open workbench is in release mode; the entry class gives the
  // question that asks it. Without one no workbench is open: reservation mode.
  void setReleaseModeQuery(std::function<bool()> isRelease) { m_isRelease = std::move(isRelease); }
  bool releaseMode() const { return m_isRelease && m_isRelease(); }

  // The session of the entry that made the source, which it reads the
  // module state of; the entry outlives it. Without one (a source made on
  // its own) the module state is empty: no module login, no show-zero
  // choice, no production-order lines.
  void setSession(const Session* session) { m_session = session; }
  // The module state the shared steps read: the module's login (its account
  // gives the decimal places; null for the source's own), the workbench's
  // show-zero choices for the stock and allocation lists, and whether the
  // run serves production-order lines a caller handed over. Earmarklot's
  // session by default; another component's source answers from its own.
  virtual std::shared_ptr<hostapi::QsLogin> moduleLogin() const;
  virtual bool showZeroResult() const;
  virtual bool showZeroDetail() const;
  virtual bool forProductionLines() const;
  // The caller's table of those production-order lines.
  QString productionLinesTable() const;

  // What this source's committed runs kept of its work tables for the next.
  KeptWorkTables& keptWorkTables() { return m_keptWorkTables; }
  // Drops the table as the module's DropTable does, and forgets what this
  // source's runs kept of it and of every table made from it: the source's
  // steps drop their tables through this one.
  void DropTable(db::Connection& connection, const QString& tableName);

  // The clerk's text of a message key, in the login's language.
  QString userText(const char* key) const;

 protected:
  // Whether the source holds a connection that is open now.
  bool hasOpenConnection() const { return m_conn && m_conn->State() == db::adStateOpen; }
  // The logged-in user's name; throws without a login.
  QString userName() const;
  // The grids: a new recordset opened on `statement`'s text, or False with
  // the text of `failureKey` (the database's own text is only logged).
  bool openGrid(const char* failureKey, QString& sErrMsg, db::Recordset& oRd,
                const std::function<QString()>& statement);
  // Whether a ticked order was changed (or deleted) since it was loaded;
  // True with the message listing their codes in `sErrMsg`. The reservation
  // save asks inside its transaction, before it writes. A check that fails
  // is told with the kind's text before the database's (a lock wait that
  // ran out passes on to the save).
  bool IsOrderChanged(db::Connection& c, QString& sErrMsg);
  // The change check itself, which each kind of order compares its own way.
  virtual bool compareOrderHeads(db::Connection& c, QString& sErrMsg);

 private:
  QString reservInvGridSql(const QString& sQueryInfo) const;
  // False with the text that `step` is not available in this build.
  bool notAvailable(const char* step, QString* sErrMsg) const;

  const SourceProfile& m_profile;
  QString m_sPrefix;
  QString m_sOrderType;
  std::array<QString, kWorkTableCount> m_tables;
  std::shared_ptr<hostapi::QsLogin> m_login;
  QString m_OrderHeadCols, m_OrderBodyCols, m_InvListCols, m_ResultListCols, m_DetailListCols;
  std::optional<db::Connection> m_conn;
  bool m_bOpenedConn = false;      // m_conn was opened here, so it is closed here
  qlonglong m_hiddenByRights = 0;  // the order lines the last filter let through and the rights hid
  std::function<bool()> m_isRelease;
  RunProgress* m_progress = nullptr;
  const Session* m_session = nullptr;
  KeptWorkTables m_keptWorkTables;
  // The language of m_login's clerk, asked once.
  mutable modsvc::ContextKeeper m_context{kMessageCaptionKey, "Earmarklot"};
};

// The context of `source`'s run: its connection, login, texts, tables and
// kept work tables, the decimal places of the module's login (else the
// source's), its profile and the module's production-order lines.
RunContext runContext(clsDataSource& source);

// The export-order data source: the same engine on the export profile.
class clsDataSource_ex final : public clsDataSource {
 public:
  clsDataSource_ex() : clsDataSource(exportSourceProfile()) {}
};

}  // namespace earmarklot
