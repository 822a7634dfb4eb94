#pragma once
// Stand-ins for the tests of the workbench's ticks and commands: a data
// source over real work tables of the demo account (its grid queries read
// them, each answer scriptable to fail), column sets with the columns those
// tables have, and a fixture that opens the workbench on them.

#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "hostapi/colset.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/services.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace earmarklottest {

// What the fakes record and how they answer, shared by the fakes of a test.
struct TickScript {
  QStringList calls;
  QSet<QString> failing;      // members that answer false with "scripted failure"
  int columnSetupAnswer = 0;  // what the column setup dialog answers
  QString resultListCols = QStringLiteral("'' as selcol,keyid");
};

// The work tables of one run, in tempdb.
struct TickTables {
  QString head, body, inv, result, detail;
};

class TickSource final : public earmarklot::ReservationDataSource {
 public:
  TickSource(std::shared_ptr<TickScript> script, db::Connection conn, TickTables tables);
  ~TickSource() override;
  std::shared_ptr<hostapi::QsLogin> Login() const override { return nullptr; }
  void setLogin(std::shared_ptr<hostapi::QsLogin>) override {}
  QString OrderHeadCols() const override { return headCols_; }
  void setOrderHeadCols(const QString& v) override { headCols_ = v; }
  QString OrderBodyCols() const override { return QStringLiteral("*"); }
  void setOrderBodyCols(const QString& v) override;
  QString InvListCols() const override { return {}; }
  void setInvListCols(const QString& v) override;
  QString ResultListCols() const override { return script_->resultListCols; }
  void setResultListCols(const QString& v) override;
  QString DetailListCols() const override { return {}; }
  void setDetailListCols(const QString& v) override;
  void setConn(const db::Connection& c) override { conn_ = c; }
  db::Connection conn() override { return conn_; }
  QString OrderHeadTable() const override { return tables_.head; }
  QString OrderBodyTable() const override { return tables_.body; }
  QString ReservInvTable() const override { return tables_.inv; }
  QString ReservResultTable() const override { return tables_.result; }
  QString ReservDetailTable() const override { return tables_.detail; }
  bool OpenFilter(const QString& sFilter, QString& sErrMsg) override;
  bool StockResverv(long, const QString&, const QString&, QString&, int, bool) override {
    return unexpected("StockResverv");
  }
  bool autoFillReservDetail(QString&, db::Recordset&, db::Recordset&, db::Recordset&, bool, bool) override {
    return unexpected("autoFillReservDetail");
  }
  bool updateReservResultQty(long, double, QString&, db::Recordset&, db::Recordset&, db::Recordset&) override {
    return unexpected("updateReservResultQty");
  }
  bool updateReservInvQty(long, double, QString&, db::Recordset&) override { return unexpected("updateReservInvQty"); }
  bool updateReservDetailQty(long, double, QString&, db::Recordset&, db::Recordset&, db::Recordset&,
                             const QString&) override {
    return unexpected("updateReservDetailQty");
  }
  bool getHeadDate(QString&, db::Recordset&, const QString&) override { return unexpected("getHeadDate"); }
  bool getBodyDate(QString&, db::Recordset&, const QString&) override { return unexpected("getBodyDate"); }
  bool getReservInvDate(QString& e, db::Recordset& rs, const QString& q) override;
  bool getReservResultDate(QString& e, db::Recordset& rs, const QString& q, bool showZero) override;
  bool getReleaseResultDate(QString& e, db::Recordset& rs, const QString& q) override;
  bool getReservDetailDate(QString& e, db::Recordset& rs, const QString& q, bool showZero) override;
  bool StockRelease(long, const QString&, QString&) override { return unexpected("StockRelease"); }
  bool autoFillRelease(QString&, db::Recordset&) override { return unexpected("autoFillRelease"); }
  bool ReservSave(bool, QString&) override { return unexpected("ReservSave"); }
  bool ReleaseSave(QString&) override { return unexpected("ReleaseSave"); }
  bool GetOriTRackID(db::Connection&, long, const QString&, long&, QString&) override {
    return unexpected("GetOriTRackID");
  }
  bool updateReleaseResultQty(long, double, QString&, db::Recordset&) override {
    return unexpected("updateReleaseResultQty");
  }
  QString getDefaultWhInfo() override { return {}; }
  void SaveDefaultWhInfo(const QString&) override {}
  bool updateReservdvDate(long, const QVariant&, QString&) override { return unexpected("updateReservdvDate"); }
  QString m_OrderType() const override { return QStringLiteral("SO"); }
  void setOrderType(const QString&) override {}
  QString m_sGuid() const override { return {}; }

 private:
  bool unexpected(const char* member);
  bool read(const char* member, const QString& table, const QString& query, QString& error, db::Recordset& rs,
            const QString& extra = QString());
  std::shared_ptr<TickScript> script_;
  db::Connection conn_;
  TickTables tables_;
  QString headCols_;
};

// Every template with the columns of the work tables.
class TickColumnSet final : public hostapi::ColumnSetService {
 public:
  explicit TickColumnSet(std::shared_ptr<TickScript> script) : script_(std::move(script)) {}
  void init(const QString&, const QString&) override {}
  void setColMode(const QString& key, int, int) override { key_ = key; }
  QString GetSqlString() const override { return QStringLiteral("cols of ") + key_; }
  QString GetOrderString() const override { return {}; }
  QString getColInfo() const override;
  int ShowSetting(QWidget*) override;
  int colIndex(const QString&) const override { return -1; }
  void refresh() override {}

 private:
  std::shared_ptr<TickScript> script_;
  QString key_;
};

// The workbench opened on fresh work tables of the demo account: three
// order heads (ids 1, 2, 3), their lines, release rows and stock rows.
class TickBench : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;
  // The lines of each head: `perHead` lines, interleaved by keyid.
  void fillLines(int perHead);
  // Opens the workbench in reserve mode (release: the mode as the switch
  // leaves it, with the release column set).
  void open(bool release = false);
  hostapi::VouchList& grid(const char* name) const;
  // One column of a work table, ordered by keyid, as text.
  QStringList column(const QString& table, const char* field, const QString& where = QString());
  void exec(const QString& sql);
  // A row's tick as the clerk sets it.
  void tick(const char* gridName, int row, bool on);

  ui::ScriptedUi ui;
  ui::ScopedServices useUi{ui};
  std::shared_ptr<TickScript> script = std::make_shared<TickScript>();
  com::ScopedClass columnSets{QStringLiteral("VelaColset.clsColSet"),
                              [this] { return std::make_shared<TickColumnSet>(script); }};
  TickTables tables;
  db::Connection conn;
  std::shared_ptr<earmarklot::StockReservForm> form;
};

}  // namespace earmarklottest
