// The reservation command is one transaction: every statement of a pegged
// run over two orders and of a sales run making a stock-in voucher is failed
// in turn, and each time the command answers false with a text while the
// stock, the locks, the vouchers and the free stock the view shows are as
// before. Two clerks reserving the same free stock at once: one gets it, the
// other is refused whole.

#include "shortage_fixture.h"

#include "host/db/account/account_object.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "platform/db/fault_switch.h"
#include "support/account_engine.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"
#include "support/two_saves_race.h"

namespace kittest {
namespace {

using kitwatch::ResultTable;

class KitReservationSweep : public ShortageFixture {
 protected:
  void productionOrders() {
    runEngine(1);
    for (const auto& [mo, seq, qty] :
         {std::tuple{"KWMO1", 1, 30}, std::tuple{"KWMO1", 2, 50}, std::tuple{"KWMO2", 1, 40}})
      exec(QStringLiteral(
               "insert into mom_moallocate (MoDId, SortSeq, ComponentId, InvCode, Qty, IssQty, SoType) select "
               "d.MoDId, ?, ?, 'KW34A', ?, 0, 0 from mom_orderdetail d inner join mom_order m on d.MoId = "
               "m.MoId where m.MoCode = ?"),
           {seq, kA, qty, QString::fromLatin1(mo)});
    setStock(100);
    setFree(kA, 100);
  }
  // What a reservation may change, as text.
  QString state() {
    QStringList out;
    out << rows(
        QStringLiteral("select cWhCode, isotype, isodid, iQuantity, ipeqty from CurrentStock where cInvCode like "
                       "'KW34%' order by cWhCode, cInvCode, isotype, isodid"));
    out << rows(QStringLiteral("select itemid, isotype, isodid, iquantity from ST_PELockedSum order by autoid"));
    out << rows(QStringLiteral("select itemid, isotype, isodid, iQuantity from ST_PELockedDetail order by autoid"));
    out << rows(QStringLiteral("select ID, cCode from rdrecord08 order by ID"));
    out << rows(QStringLiteral("select AutoID, cInvCode, iQuantity from rdrecords08 order by AutoID"));
    out << rows(QStringLiteral("select autoid, ZYKCZYL from %1 order by autoid").arg(ResultTable(session())));
    return out.join(QStringLiteral("\n--\n"));
  }
  // Fails each statement of `kind`'s run in turn; the run that no fault
  // reaches must go through. Returns the number of statements failed.
  int sweep(short kind) {
    const QString before = state();
    int failed = 0;
    for (int n = 1; n < 400; ++n) {
      QString error;
      bool ok = false, fired = false;
      QString statement;
      {
        db::testing::StatementFault fault(n);
        ok = reserve(kind, error);
        fired = fault.fired();
        statement = fault.failedStatement();
      }
      if (!fired) {
        EXPECT_TRUE(ok) << error.toStdString();
        EXPECT_NE(state(), before) << "the run reserved nothing";
        return failed;
      }
      ++failed;
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement).toStdString();
      EXPECT_FALSE(ok) << where;
      EXPECT_FALSE(error.isEmpty()) << where;
      EXPECT_EQ(state(), before) << where;
      if (HasFailure()) return failed;
    }
    ADD_FAILURE() << "the run never went through";
    return failed;
  }
};

TEST_F(KitReservationSweep, EveryFailingStatementOfAPeggedRunLeavesNothing) {
  productionOrders();
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  product(QStringLiteral("KWMO2"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  EXPECT_GT(sweep(kitwatch::kReserveProduction), 20);
}

TEST_F(KitReservationSweep, EveryFailingStatementOfASalesRunLeavesNothing) {
  runEngine(0);
  setFree(kB, 12);
  product(QStringLiteral("KWSO1"), QStringLiteral("KW34P1"));
  component(gridRow(kB), QStringLiteral("销售订单行"));
  EXPECT_GT(sweep(kitwatch::kReserveSalesOrExport), 5);
}

// Two clerks, each with a view of the same two orders, reserve at once
// while a third connection holds the free stock: after it lets go, one has
// locked 100 and the other is refused whole.
TEST_F(KitReservationSweep, TwoClerksNeverReserveTheSameFreeStockTwice) {
  productionOrders();
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  product(QStringLiteral("KWMO2"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  // The second clerk's view: the same grid under another session key.
  exec(QStringLiteral("select * into TempViZiru_T34B_Temp_GridBody from %1").arg(ResultTable(session())));
  const QString account = testsupport::demoAccount();
  const auto clerk = [&](const QString& key) {
    return [this, key, account](QString& error) {
      // Each planner's own session, as his entry's.
      const auto own = std::make_shared<kitwatch::Session>();
      kitwatch::Session& s = *own;
      s.g_Conn = std::make_shared<db::Connection>();
      s.g_Conn->Open(account);
      s.g_Conn->Execute(QStringLiteral("set lock_timeout 20000"));
      s.g_sSessionKey = key;
      s.g_SelWarehouse = QStringLiteral("KW1");
      s.g_SysLogin = login_;
      s.g_Account = host::Account::load(*s.g_Conn);
      kitwatch::clsQlReserv reserv;
      reserv.setLogin(login_);
      short kind = kitwatch::kReserveProduction;
      const bool ok =
          kitwatch::MakeReservation(s, reserv, kitwatch::ShortageLists{products_, components_}, kind, error);
      s.g_Conn->Close();
      return ok;
    };
  };
  db::Connection blocker;
  blocker.Open(account);
  blocker.BeginTrans();
  blocker.Execute(
      QStringLiteral("update CurrentStock set iQuantity = iQuantity where ItemId = %1 and cWhCode = 'KW1'").arg(kA));
  const dbtest::TwoSaves r =
      dbtest::raceTwoSavesPastBlocker(blocker, clerk(QStringLiteral("T34")), clerk(QStringLiteral("T34B")));
  EXPECT_NE(r.okA, r.okB) << r.msgA.toStdString() << " / " << r.msgB.toStdString();
  const QString refusal = r.okA ? r.msgB : r.msgA;
  // The second finds the lines locked already (nothing left to reserve), or,
  // having read them before the first committed, the stock gone.
  EXPECT_TRUE(refusal == session().KitText(kitwatch::kNoReservDataKey) ||
              refusal.contains(QStringLiteral("Vela.ST.V870.00490")) ||
              refusal.contains(QStringLiteral("time out"), Qt::CaseInsensitive))
      << refusal.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select iQuantity, ipeqty from CurrentStock where ItemId = %1 and cWhCode = 'KW1' and "
                                "isotype = 0")
                     .arg(kA)),
            QStringLiteral("0|100"));
  EXPECT_EQ(rows(QStringLiteral("select sum(iQuantity) from ST_PELockedDetail where cInvCode = 'KW34A'")),
            QStringLiteral("100"));
  exec(kitwatch::dropTableSql(QStringLiteral("TempViZiru_T34B_Temp_GridBody")));
}

}  // namespace
}  // namespace kittest
