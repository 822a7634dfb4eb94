// The workbench's save through its toolbar on the demo account, with each of
// its statements failed in turn: the account keeps no lock, journal row,
// voucher or number of it, the host task is ended, the failure's text is
// shown, the grids keep their rows, and once no statement is left to fail
// the save goes through. The reservation's save first, then, switched to
// release, the release of what it reserved.

#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"
#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "support.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"
#include "support/table_snapshot.h"
#include "workbench_support.h"

#include "host/services/account/login.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDialog>

#include <algorithm>

#include <gtest/gtest.h>

namespace earmarklottest {
namespace {

using earmarklot::StockReservForm;

// What a save may write: stock, locks and their journal, reservation
// vouchers, voucher numbers, and the host's running tasks.
constexpr const char* kSavedTables[] = {"CurrentStock", "ST_PELockedSum",  "ST_PELockedDetail", "rdrecord08",
                                        "rdrecords08",  "VoucherCodeSeed", "KoSystem..Ua_Task"};

class WorkbenchSaveAllOrNothing : public ::testing::Test {
 protected:
  void SetUp() override {
    earmarklottest::resetSession();
    script_.setAcknowledgeOkOnly(true);
    QString error;
    client_ = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("demo"), QString(),
                                       QDate::currentDate().toString(Qt::ISODate), QStringLiteral("zh-cn"), &error);
    ASSERT_NE(client_, nullptr) << error.toStdString();
    ASSERT_TRUE(client_->Login(QStringLiteral("ST")));
    QString kind = QStringLiteral("销售");
    ASSERT_TRUE(
        entry_.Showform(nullptr, client_, kind, std::make_shared<ScriptedFilter>(), false, QString(), QString()));
    form_ = dynamic_cast<StockReservForm*>(session().g_frmReserv.get());
    ASSERT_NE(form_, nullptr);
    c_ = session().g_oLogin->AccountConnection();
  }
  void TearDown() override {
    entry_.CloseWin();
    earmarklottest::resetSession();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }

  earmarklot::Session& session() { return entry_.session(); }
  earmarklot::ReservationDataSource& source() { return *session().g_oDataSource; }

  QStringList rows(const QString& sql) { return testsupport::queryRows(c_, sql); }
  double number(const QString& sql) { return rows(sql).value(0).toDouble(); }

  QStringList account() { return testsupport::tableSnapshot(c_, kSavedTables); }

  // Every cell of the three work grids.
  QStringList grids() {
    QStringList out;
    for (const char* name : {"ListMid", "ListbottomLeft", "Listbottomright"}) {
      hostapi::VouchList& list = form_->grid(QString::fromLatin1(name));
      QStringList cells;
      for (int r = 1; r < list.rows(); ++r)
        for (int c = 0; c < list.cols(); ++c) cells << list.TextMatrix(r, c);
      out << QLatin1String(name) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
    }
    return out;
  }

  // The lines `condition` picks ticked and listed, as ticking them does.
  void tickLines(const QString& condition) {
    c_.Execute(QStringLiteral("update ") + source().OrderBodyTable() + QStringLiteral(" set selcol = N'Y' where ") +
               condition);
    QString message;
    db::Recordset lines;
    ASSERT_TRUE(source().getBodyDate(message, lines, QString())) << message.toStdString();
    form_->grid(QStringLiteral("ListtopRight")).SetVchLstRst(&lines);
  }

  // Saves through the toolbar with each statement failed in turn (on a
  // database server every fifth); the save that finds no statement to fail
  // goes through. Each round starts with the lock work tables a previous
  // save leaves behind, so that a failed drop of one is seen too. Gives the
  // number of statements failed.
  int failEachStatement() {
    const QStringList before = account();
    const QStringList shown = grids();
    const int step = testsupport::onPostgres() ? 5 : 1;
    int failed = 0;
    for (int n = 1; n < 2000; n += step) {
      auto* data = dynamic_cast<earmarklot::clsDataSource*>(&source());
      if (!data) {
        ADD_FAILURE() << "the workbench's source is no account data source";
        return failed;
      }
      for (earmarklot::WorkTable t : {earmarklot::WorkTable::peList, earmarklot::WorkTable::peSum}) {
        earmarklot::DropTable(c_, data->table(t));
        c_.Execute(QStringLiteral("select 1 as x into ") + data->table(t));
      }
      const qsizetype messages = script_.messages().size();
      bool fired = false;
      QString statement;
      {
        db::testing::StatementFault fault(n);
        form_->ButtonClick(QStringLiteral("tlbok"));
        fired = fault.fired();
        statement = fault.failedStatement();
      }
      if (!fired) {
        EXPECT_EQ(script_.messages().size(), messages) << script_.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_NE(account(), before) << "the save went through";
        return failed;
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement.left(200)).toStdString();
      if (account() != before) {
        // The statement failed after the save's commit, in ending the host
        // task or in listing the orders again: the save stands, and the task
        // is ended all the same.
        EXPECT_EQ(number(QStringLiteral("select count(*) from KoSystem..Ua_Task")), 0) << where;
        return failed;
      }
      ++failed;
      EXPECT_EQ(script_.messages().size(), messages + 1) << where;
      if (script_.messages().size() > messages) {
        EXPECT_FALSE(script_.messages().back().trimmed().isEmpty()) << where;
      }
      EXPECT_EQ(account(), before) << where;
      EXPECT_EQ(grids(), shown) << where;
      if (HasFailure()) return failed;
    }
    ADD_FAILURE() << "the save never went through";
    return failed;
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> client_;
  earmarklot::clsStockReservBatch entry_;
  StockReservForm* form_ = nullptr;
  db::Connection c_;
};

TEST_F(WorkbenchSaveAllOrNothing, EveryFailingStatementOfAReservationAndOfAReleaseSaveLeavesNothing) {
  const QString lines = source().OrderBodyTable();
  const QString made = QStringLiteral("(select min(keyid) from ") + lines +
                       QStringLiteral(
                           " where csrpolicy = N'LP' and isnull(modid,0) = 0 and partid in (select ParentId "
                           "from bom_parent))");
  const QString pegged =
      QStringLiteral("(select min(keyid) from ") + lines + QStringLiteral(" where csrpolicy = N'PE')");
  tickLines(QStringLiteral("keyid = ") + made + QStringLiteral(" or keyid = ") + pegged);
  if (HasFatalFailure()) return;
  const QString locks = QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum");
  const QString vouchers = QStringLiteral("select count(*) from rdrecord08");
  const double locksBefore = number(locks);
  const double vouchersBefore = number(vouchers);

  static_cast<QAbstractButton*>(form_->control(QStringLiteral("AllStepButton")))->click();
  ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  ASSERT_GT(number(QStringLiteral("select isnull(sum(bcylqty),0) from ") + source().ReservDetailTable()), 0);
  ASSERT_GT(form_->grid(QStringLiteral("ListMid")).rows(), 1);

  EXPECT_GT(failEachStatement(), 10 / (testsupport::onPostgres() ? 5 : 1));
  if (HasFailure()) return;
  EXPECT_GT(number(locks), locksBefore);
  EXPECT_GT(number(vouchers), vouchersBefore);

  // Release mode on the orders holding reservations: every one of them
  // released whole.
  script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
  static_cast<QAbstractButton*>(form_->control(QStringLiteral("rFree")))->click();
  QApplication::processEvents();
  ASSERT_FALSE(session().g_bReserveMode);
  ASSERT_NE(session().g_oDataSource, nullptr);
  tickLines(QStringLiteral("1=1"));
  if (HasFatalFailure()) return;
  const qsizetype messages = script_.messages().size();
  static_cast<QAbstractButton*>(form_->control(QStringLiteral("AllStepButton")))->click();
  ASSERT_EQ(script_.messages().size(), messages) << script_.messages().join(QLatin1Char('\n')).toStdString();
  ASSERT_GT(form_->grid(QStringLiteral("ListMid")).rows(), 1);
  form_->ListSelectAll(QStringLiteral("ListMid"), true);

  const double vouchersReserved = number(vouchers);
  const double locksReserved = number(locks);
  EXPECT_GT(failEachStatement(), 10 / (testsupport::onPostgres() ? 5 : 1));
  EXPECT_LT(number(locks), locksReserved) << "the orders' locks are released";
  EXPECT_GT(number(vouchers), vouchersReserved);
}

}  // namespace
}  // namespace earmarklottest
