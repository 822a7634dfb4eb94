#pragma once
// Stand-ins for the reservation workbench's tests: a data source that
// records the members the workbench calls and answers as scripted, and a
// column-set service that hands out a small template for any key.

#include "earmarklot/source/reservation_data_source.h"
#include "hostapi/colset.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "support/forwarding_account.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace earmarklottest {

// One record of every call, shared by the fakes of a test.
struct CallLog {
  QStringList calls;
};

class FakeReservationSource final : public earmarklot::ReservationDataSource {
 public:
  FakeReservationSource(std::shared_ptr<CallLog> log, db::Connection conn, QString orderType, QString headTable,
                        QString bodyTable);
  // Ends as a source does: it closes the connection it was given.
  ~FakeReservationSource() override;

  QString defaultWarehouses = QStringLiteral("N'01',N'02'");
  QString savedWarehouses;       // what SaveDefaultWhInfo was given
  qlonglong hiddenByRights = 0;  // what rowsHiddenByDataRights answers

  std::shared_ptr<hostapi::QsLogin> Login() const override { return nullptr; }
  void setLogin(std::shared_ptr<hostapi::QsLogin>) override {}
  QString OrderHeadCols() const override { return headCols_; }
  void setOrderHeadCols(const QString& v) override;
  QString OrderBodyCols() const override { return bodyCols_; }
  void setOrderBodyCols(const QString& v) override;
  QString InvListCols() const override { return {}; }
  void setInvListCols(const QString& v) override;
  QString ResultListCols() const override { return {}; }
  void setResultListCols(const QString& v) override;
  QString DetailListCols() const override { return {}; }
  void setDetailListCols(const QString& v) override;
  void setConn(const db::Connection& c) override { conn_ = c; }
  db::Connection conn() override;
  QString OrderHeadTable() const override;
  QString OrderBodyTable() const override;
  QString ReservInvTable() const override { return {}; }
  QString ReservResultTable() const override { return {}; }
  QString ReservDetailTable() const override { return {}; }
  bool OpenFilter(const QString&, QString&) override;
  qlonglong rowsHiddenByDataRights() const override { return hiddenByRights; }
  bool StockResverv(long iReservType, const QString&, const QString&, QString&, int, bool) override;
  bool autoFillReservDetail(QString&, db::Recordset&, db::Recordset&, db::Recordset&, bool, bool) override;
  bool updateReservResultQty(long, double, QString&, db::Recordset&, db::Recordset&, db::Recordset&) override;
  bool updateReservInvQty(long, double, QString&, db::Recordset&) override;
  bool updateReservDetailQty(long, double, QString&, db::Recordset&, db::Recordset&, db::Recordset&,
                             const QString&) override;
  bool getHeadDate(QString&, db::Recordset&, const QString&) override;
  bool getBodyDate(QString&, db::Recordset&, const QString&) override;
  bool getReservInvDate(QString&, db::Recordset&, const QString&) override;
  bool getReservResultDate(QString&, db::Recordset&, const QString&, bool) override;
  bool getReleaseResultDate(QString&, db::Recordset&, const QString&) override;
  bool getReservDetailDate(QString&, db::Recordset&, const QString&, bool) override;
  bool StockRelease(long, const QString&, QString&) override;
  bool autoFillRelease(QString&, db::Recordset&) override;
  bool ReservSave(bool, QString&) override;
  bool ReleaseSave(QString&) override;
  bool GetOriTRackID(db::Connection&, long, const QString&, long&, QString&) override;
  bool updateReleaseResultQty(long, double, QString&, db::Recordset&) override;
  QString getDefaultWhInfo() override;
  void SaveDefaultWhInfo(const QString& sWhlist) override;
  bool updateReservdvDate(long, const QVariant&, QString&) override;
  QString m_OrderType() const override;
  void setOrderType(const QString& orderType) override { orderType_ = orderType; }
  QString m_sGuid() const override { return {}; }

  // The lists of a reservation step: with this set, the demand and stock
  // lists are answered with no rows (left unread) instead of failing.
  bool stepListsEmpty = false;

 private:
  bool unexpected(const char* member) const;
  bool listed(const char* member) const;
  std::shared_ptr<CallLog> log_;
  db::Connection conn_;
  QString orderType_, headTable_, bodyTable_, headCols_, bodyCols_;
};

// Hands out, for any key, a template of the columns the workbench's grids
// show: ticks, keys, a quantity, a number, a rate, a date and a
// user-defined column.
class FakeColumnSet final : public hostapi::ColumnSetService {
 public:
  explicit FakeColumnSet(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  void init(const QString&, const QString&) override {}
  void setColMode(const QString& key, int, int) override;
  QString GetSqlString() const override { return QStringLiteral("cols of ") + key_; }
  QString GetOrderString() const override { return {}; }
  QString getColInfo() const override;
  int ShowSetting(QWidget*) override { return 0; }
  int colIndex(const QString&) const override { return -1; }
  void refresh() override {}

 private:
  std::shared_ptr<CallLog> log_;
  QString key_;
};

// A login that hands out one account connection as it is, never opening it
// again once closed (as a host login may do); the rest is the inner login's.
class OneConnectionLogin final : public testsupport::ForwardingLogin {
 public:
  explicit OneConnectionLogin(std::shared_ptr<hostapi::QsLogin> inner)
      : ForwardingLogin(inner), conn_(inner->AccountConnection()) {}
  db::Connection AccountConnection() const override { return conn_; }

 private:
  db::Connection conn_;
};

// A filter the clerk has confirmed with no condition of his own.
// The host's order filter as a clerk answers it: confirmed unless told
// otherwise, each opening counted and, given a log, recorded (the filter's
// id, name and sub-system; the set-up also whether a login came with it).
class ScriptedFilter final : public hostapi::FilterSrv {
 public:
  ScriptedFilter() = default;
  explicit ScriptedFilter(QStringList* log, bool confirmed = true) : confirm(confirmed), log_(log) {}
  bool OpenFilter(std::shared_ptr<hostapi::VelaLogin>, const QString& filterId, const QString& name,
                  const QString& subsysId, QString&, long&) override {
    ++opened;
    if (log_) *log_ << QStringLiteral("filter %1|%2|%3").arg(filterId, name, subsysId);
    return confirm;
  }
  bool OpenFilterConfig(std::shared_ptr<hostapi::VelaLogin> login, const QString& filterId, const QString& name,
                        QString& subsysId, QVariant&, QVariant&) override {
    if (log_)
      *log_ << QStringLiteral("filter setup %1|%2|%3|%4").arg(filterId, name, subsysId, login ? "login" : "none");
    return true;
  }
  void SetCallBack(std::shared_ptr<hostapi::FilterCallBack>) override {}
  QString FilterName() const override { return {}; }
  int Count() const override { return 0; }
  hostapi::FilterItem& Item(int) override { throw std::out_of_range("no items"); }
  QString SqlText() const override { return {}; }
  void SetItemFlag(const QString&, bool) override {}

  bool confirm = true;
  int opened = 0;

 private:
  QStringList* log_ = nullptr;
};

}  // namespace earmarklottest
