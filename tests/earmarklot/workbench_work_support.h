#pragma once
// Stand-ins for the tests of the workbench's steps, edits and save: a data
// source whose every member records its call and answers as scripted (its
// lists as rows of a select on the demo account), a column set with the
// columns each work grid's template has, a login that records its task
// registrations, and a fixture that opens the workbench with them.

#include "earmarklot/session.h"
#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "hostapi/colset.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_ui.h"
#include "support/forwarding_account.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace earmarklottest {

// What a member answers: its result, its error text, and for each recordset
// it hands back (in the order of its arguments) a select giving the rows,
// "" for none (the recordset stays unread).
struct Answer {
  bool ok = true;
  QString err;
  QStringList rows;
};

class ScriptedSource final : public earmarklot::ReservationDataSource {
 public:
  ScriptedSource(std::shared_ptr<QStringList> log, db::Connection conn, QString headTable, QString bodyTable,
                 QString detailTable);

  std::map<QString, Answer> answers;  // by member name; a member not named answers ok, no rows
  QString throwsIn;                   // a member that throws (as an unforeseen fault would) after its record
  // -- due date, warehouses, production-order link
  // When set, updateReservdvDate answers through it (after its record).
  std::function<bool(long, const QVariant&, QString&)> dueDateWriter;

  std::shared_ptr<hostapi::QsLogin> Login() const override { return nullptr; }
  void setLogin(std::shared_ptr<hostapi::QsLogin>) override {}
  QString OrderHeadCols() const override { return {}; }
  void setOrderHeadCols(const QString&) override {}
  QString OrderBodyCols() const override { return {}; }
  void setOrderBodyCols(const QString&) override {}
  QString InvListCols() const override { return invCols_; }
  void setInvListCols(const QString& v) override { invCols_ = v; }
  QString ResultListCols() const override { return {}; }
  void setResultListCols(const QString&) override {}
  QString DetailListCols() const override { return {}; }
  void setDetailListCols(const QString&) override {}
  void setConn(const db::Connection& c) override { conn_ = c; }
  db::Connection conn() override { return conn_; }
  QString OrderHeadTable() const override { return headTable_; }
  QString OrderBodyTable() const override { return bodyTable_; }
  QString ReservInvTable() const override { return {}; }
  QString ReservResultTable() const override { return {}; }
  QString ReservDetailTable() const override { return detailTable_; }
  bool OpenFilter(const QString& sFilter, QString& sErrMsg) override;
  bool StockResverv(long iReservType, const QString& sBomDate, const QString& sWhInfo, QString& sErrMsg, int iBomClass,
                    bool bisNl) override;
  bool autoFillReservDetail(QString& sErrMsg, db::Recordset& inv, db::Recordset& result, db::Recordset& detail,
                            bool bJGzero, bool bFPzero) override;
  bool updateReservResultQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& inv, db::Recordset& result,
                             db::Recordset& detail) override;
  bool updateReservInvQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& inv) override;
  bool updateReservDetailQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& inv, db::Recordset& result,
                             db::Recordset& detail, const QString& sFldName) override;
  bool getHeadDate(QString& sErrMsg, db::Recordset& rs, const QString& q) override;
  bool getBodyDate(QString& sErrMsg, db::Recordset& rs, const QString& q) override;
  bool getReservInvDate(QString& sErrMsg, db::Recordset& rs, const QString& q) override;
  bool getReservResultDate(QString& sErrMsg, db::Recordset& rs, const QString& q, bool bShowZero) override;
  bool getReleaseResultDate(QString& sErrMsg, db::Recordset& rs, const QString& q) override;
  bool getReservDetailDate(QString& sErrMsg, db::Recordset& rs, const QString& q, bool bShowZero) override;
  bool StockRelease(long iReleaseType, const QString& sWhInfo, QString& sErrMsg) override;
  bool autoFillRelease(QString& sErrMsg, db::Recordset& result) override;
  bool ReservSave(bool bStockReserv, QString& sErrMsg) override;
  bool ReleaseSave(QString& sErrMsg) override;
  bool GetOriTRackID(db::Connection&, long, const QString&, long&, QString&) override { return false; }
  bool updateReleaseResultQty(long iKeyId, double fQty, QString& sErrMsg, db::Recordset& result) override;
  QString getDefaultWhInfo() override { return {}; }
  void SaveDefaultWhInfo(const QString&) override {}
  bool updateReservdvDate(long iKeyId, const QVariant& vDate, QString& sErrMsg) override;
  QString m_OrderType() const override { return QStringLiteral("SO"); }
  void setOrderType(const QString&) override {}
  QString m_sGuid() const override { return {}; }

 private:
  bool answer(const QString& member, const QString& call, QString& err, std::initializer_list<db::Recordset*> outs);
  std::shared_ptr<QStringList> log_;
  db::Connection conn_;
  QString headTable_, bodyTable_, detailTable_, invCols_;
};

// The columns of each list template the workbench's grids take.
class WorkColumnSet final : public hostapi::ColumnSetService {
 public:
  void init(const QString&, const QString&) override {}
  void setColMode(const QString& key, int, int) override { key_ = key; }
  QString GetSqlString() const override { return QStringLiteral("cols of ") + key_; }
  QString GetOrderString() const override { return {}; }
  QString getColInfo() const override;
  int ShowSetting(QWidget*) override { return 0; }
  int colIndex(const QString&) const override { return -1; }
  void refresh() override {}

 private:
  QString key_;
};

// The host login of the demo account, its sub-system as given, its task
// registrations recorded ("TaskExec <id> <mode>") and refused when asked.
class TaskLogin final : public testsupport::ForwardingLogin {
 public:
  TaskLogin(std::shared_ptr<hostapi::QsLogin> inner, std::shared_ptr<QStringList> log);
  QString subId = QStringLiteral("ST");
  bool refuseTasks = false;
  std::shared_ptr<hostapi::VelaLogin> OldLogin() const override { return host_; }
  QString cSub_Id() const override { return subId; }

 private:
  std::shared_ptr<hostapi::VelaLogin> host_;
};

// The workbench loaded on the demo account with a scripted source.
class WorkbenchWork : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A table of the run in tempdb with the given columns.
  QString makeTable(const char* suffix, const QString& columns);
  // Loads a grid with the rows of a select.
  void loadGrid(const char* grid, const QString& select);
  hostapi::VouchList& grid(const char* name) { return form->grid(QString::fromLatin1(name)); }
  template <class W>
  W* control(const char* name) {
    return static_cast<W*>(form->control(QString::fromLatin1(name)));
  }
  // The clerk's edit of a cell: the row holds the new text while the
  // handler runs; answers what the grid then keeps.
  QString edit(const char* gridName, int row, const char* column, const QString& newValue);
  // The texts of a message key and of what was shown since the last call.
  static QString text(const char* key);
  QStringList shown();

  std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
  ui::ScriptedUi script;
  ui::ScopedServices useScript{script};
  com::ScopedClass columnSets{QStringLiteral("VelaColset.clsColSet"), [] { return std::make_shared<WorkColumnSet>(); }};
  std::shared_ptr<ScriptedSource> source;
  std::shared_ptr<TaskLogin> login;
  std::shared_ptr<earmarklot::StockReservForm> form;
  QStringList tables;
  int shownSoFar = 0;
};

}  // namespace earmarklottest
