// Two planners, each with the kitting view made before either saves, reserve
// for the same demand with free stock enough for both: for production
// orders' material lines (pegged locks) and for a sales order line (stock-in
// vouchers), one after the other and at once. The demand never holds more
// than it needs, and the planner who comes second is told why. A save that
// waits for another user's lock ends by the lock time-out with the clerk's
// text and writes nothing.

#include "shortage_fixture.h"

#include "host/db/account/account_object.h"
#include "host/services/account/login.h"
#include "host/services/core/text_service.h"
#include "hostapi/login.h"
#include "hostapi/text.h"
#include "hostapi/voucher_co.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "platform/com/object.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"
#include "support/two_saves_race.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

namespace kittest {
namespace {

using kitwatch::ResultTable;

// The reservation's own texts with what they are given, others as their keys.
class TextsWithArguments final : public hostapi::TextService {
 public:
  QString GetResString(const QString& key, const QString&) const override {
    return key.startsWith(QLatin1String("Wareside.Kitwatch.Reserve.")) ? key + QStringLiteral(" [%1|%2|%3|%4|%5|%6]")
                                                                       : key;
  }
};

// The second planner's view: the same grid under his own session key.
const QString kSecondKey = QStringLiteral("T34B");

class KitTwoPlanners : public ShortageFixture {
 protected:
  void SetUp() override {
    ShortageFixture::SetUp();
    static TextsWithArguments texts;
    hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return texts; });
  }
  void TearDown() override {
    if (conn_.State() != 0) exec(kitwatch::dropTableSql(QStringLiteral("TempViZiru_%1_Temp_GridBody").arg(kSecondKey)));
    ShortageFixture::TearDown();
  }

  // Production orders KWMO1 (lines of 30 and 50) and KWMO2 (40) for A, with
  // 1,000 free and the view showing all of it; both orders ticked.
  void productionOrders() {
    runEngine(1);
    for (const auto& [mo, seq, qty] :
         {std::tuple{"KWMO1", 1, 30}, std::tuple{"KWMO1", 2, 50}, std::tuple{"KWMO2", 1, 40}})
      exec(QStringLiteral(
               "insert into mom_moallocate (MoDId, SortSeq, ComponentId, InvCode, Qty, IssQty, SoType) select "
               "d.MoDId, ?, ?, 'KW34A', ?, 0, 0 from mom_orderdetail d inner join mom_order m on d.MoId = "
               "m.MoId where m.MoCode = ?"),
           {seq, kA, qty, QString::fromLatin1(mo)});
    setStock(1000);
    setFree(kA, 1000);
    product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
    product(QStringLiteral("KWMO2"), QStringLiteral("KW34P1"));
    component(gridRow(kA), QStringLiteral("无"));
  }

  // The sales order line KWSO1/1 needs 30 of B (P1 10 × S1 1 × B 3); the
  // free stock of B is 1,000, and the view offers the line's whole need.
  void salesOrder() {
    line_ = soLine_;
    lineType_ = 1;
    exec(
        QStringLiteral("update CurrentStock set iQuantity = 1000 where ItemId = ? and cWhCode = 'KW1' and isotype = 0"),
        {kB});
    runEngine(0);
    viewOffersTheLinesNeed(QStringLiteral("KWSO1"));
  }

  // The same for the export order KWEX1's one line of 10 P1.
  void exportOrder() {
    exec(QStringLiteral("delete from ex_orderdetail where cInvCode like 'KW34%'"));
    exec(QStringLiteral("delete from ex_order where cCode = 'KWEX1'"));
    exec(
        QStringLiteral("insert into ex_order (cCode, dDate, cCusCode, cMaker, cVerifier) select 'KWEX1', '2026-05-01', "
                       "min(cCusCode), N'demo', N'demo' from Customer"));
    exec(
        QStringLiteral("insert into ex_orderdetail (id, iRowNo, cInvCode, iQuantity, iFHQuantity) select id, 1, "
                       "'KW34P1', 10, 0 from ex_order where cCode = 'KWEX1'"));
    line_ =
        first(QStringLiteral("select d.autoid from ex_orderdetail d inner join ex_order m on m.id = d.id where "
                             "m.cCode = 'KWEX1'"));
    lineType_ = 3;
    exec(
        QStringLiteral("update CurrentStock set iQuantity = 1000 where ItemId = ? and cWhCode = 'KW1' and isotype = 0"),
        {kB});
    session().g_iOrderType = 3;
    addDemand(1, kP1, QStringLiteral("KW34P1"), 10, line_.toInt(), 3, line_);
    QString error;
    ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
    QString lp;
    ASSERT_TRUE(kitwatch::clsViZiru(session()).ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp,
                                                               QStringLiteral("2026-06-01"), error, true,
                                                               session().sPartIdList))
        << error.toStdString();
    viewOffersTheLinesNeed(QStringLiteral("KWEX1"));
  }

  void viewOffersTheLinesNeed(const QString& order) {
    product(order, QStringLiteral("KW34P1"));
    component(gridRow(kB), lineType_ == 1 ? QStringLiteral("销售订单行") : QStringLiteral("出口订单行"));
    ASSERT_EQ(first(QStringLiteral("select XQL from %1 where autoid = ?").arg(ResultTable(session())), {gridRow(kB)})
                  .toDouble(),
              30.0);
    setFree(kB, 30);
  }

  // Two planners save the line's whole need one after the other: the second
  // is told what the line holds, and the line holds its need once.
  void lineTakesItsNeedOnceOneAfterTheOther() {
    secondView();
    QString error;
    ASSERT_TRUE(onItsOwnThread(planner(QStringLiteral("T34"), kitwatch::kReserveSalesOrExport), error))
        << error.toStdString();
    EXPECT_FALSE(onItsOwnThread(planner(kSecondKey, kitwatch::kReserveSalesOrExport), error));
    // The item, the order and line, what the line holds, its need, what is open.
    EXPECT_EQ(error, QStringLiteral("Wareside.Kitwatch.Reserve.LineHoldsItsNeed [KW34B|SO%1|1|30|30|0]").arg(line_));
    EXPECT_EQ(heldForTheLine(), QStringLiteral("30"));
    EXPECT_EQ(freeOfB(), QStringLiteral("970"));
    EXPECT_EQ(vouchersForTheLine(), QStringLiteral("1"));
  }

  // The second planner's copy of the view, made now: before either saves.
  void secondView() {
    exec(kitwatch::dropTableSql(QStringLiteral("TempViZiru_%1_Temp_GridBody").arg(kSecondKey)));
    exec(QStringLiteral("select * into TempViZiru_%1_Temp_GridBody from %2").arg(kSecondKey, ResultTable(session())));
  }

  // A planner's save of `kind` from the view under `key`, on a connection and
  // login of his own, waiting at most `lockTimeoutMs` for another's lock. He
  // logs in now, on the test's thread, before anyone holds the account.
  std::function<bool(QString&)> planner(const QString& key, short kind, int lockTimeoutMs = 20000) {
    const QString account = testsupport::demoAccount();
    const int orderType = session().g_iOrderType;
    QString why;
    auto client = host::Login::logIn(account, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                                     QStringLiteral("zh-cn"), &why);
    auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    EXPECT_TRUE(client && co->IniLogin(client, why)) << why.toStdString();
    const std::shared_ptr<hostapi::QsLogin> login = co->Login();
    return [this, key, kind, account, orderType, lockTimeoutMs, login](QString& error) {
      // Each planner's own session, as his entry's.
      const auto own = std::make_shared<kitwatch::Session>();
      kitwatch::Session& s = *own;
      s.g_SysLogin = login;
      s.g_Conn = std::make_shared<db::Connection>();
      s.g_Conn->Open(account);
      s.g_Conn->Execute(QStringLiteral("set lock_timeout %1").arg(lockTimeoutMs));
      s.g_sSessionKey = key;
      s.g_SelWarehouse = QStringLiteral("KW1");
      s.g_iOrderType = orderType;
      s.g_Account = host::Account::load(*s.g_Conn);
      kitwatch::clsQlReserv reserv;
      reserv.setLogin(login);
      short k = kind;
      const bool ok = kitwatch::MakeReservation(s, reserv, kitwatch::ShortageLists{products_, components_}, k, error);
      s.g_Conn->Close();
      return ok;
    };
  }

  // Runs `save` on a thread of its own, as a second client would.
  static bool onItsOwnThread(const std::function<bool(QString&)>& save, QString& error) {
    bool ok = false;
    std::thread t([&] { ok = save(error); });
    t.join();
    return ok;
  }

  // A third connection holding `sql`'s rows in an open transaction.
  db::Connection blocking(const QString& sql) {
    db::Connection blocker;
    blocker.Open(testsupport::demoAccount());
    blocker.BeginTrans();
    blocker.Execute(sql);
    return blocker;
  }

  // The locks of A for the material lines of demand type `type`, by line.
  QString lockedFor(int type) {
    return rows(
        QStringLiteral("select isodid, sum(iquantity) from ST_PELockedSum where cinvcode = 'KW34A' and isotype = %1 "
                       "group by isodid order by convert(int, isodid)")
            .arg(type));
  }

  // Both planners save pegged locks of `kind` at once, past a third
  // connection holding the free stock of A: one saves, the other finds
  // nothing left to reserve, and the journal holds what the totals hold.
  void raceAtOnce(short kind) {
    const auto firstPlanner = planner(QStringLiteral("T34"), kind);
    const auto secondPlanner = planner(kSecondKey, kind);
    db::Connection blocker = blocking(
        QStringLiteral("update CurrentStock set iQuantity = iQuantity where ItemId = %1 and cWhCode = 'KW1'").arg(kA));
    const dbtest::TwoSaves r = dbtest::raceTwoSavesPastBlocker(blocker, firstPlanner, secondPlanner);
    EXPECT_NE(r.okA, r.okB) << r.msgA.toStdString() << " / " << r.msgB.toStdString();
    EXPECT_EQ(r.okA ? r.msgB : r.msgA, session().KitText(kitwatch::kNoReservDataKey));
    EXPECT_EQ(rows(QStringLiteral("select sum(iQuantity) from ST_PELockedDetail where cInvCode = 'KW34A'")),
              rows(QStringLiteral("select sum(iquantity) from ST_PELockedSum where cinvcode = 'KW34A'")));
  }
  QString stockOfA() {
    return rows(QStringLiteral("select iQuantity, ipeqty from CurrentStock where ItemId = %1 and cWhCode = 'KW1' and "
                               "isotype = 0")
                    .arg(kA));
  }
  // What the sales line holds of B, and the free stock of B.
  QString heldForTheLine() {
    return rows(
        QStringLiteral("select sum(iQuantity) from CurrentStock where ItemId = %1 and isotype = %2 and isodid = "
                       "'%3'")
            .arg(kB)
            .arg(lineType_)
            .arg(line_));
  }
  QString freeOfB() {
    return rows(
        QStringLiteral("select iQuantity from CurrentStock where ItemId = %1 and cWhCode = 'KW1' and isotype = 0")
            .arg(kB));
  }
  // What a reservation may change, as text.
  QString state() {
    QStringList out;
    out << rows(
        QStringLiteral("select cWhCode, cInvCode, isotype, isodid, iQuantity, ipeqty from CurrentStock where "
                       "cInvCode like 'KW34%' order by cWhCode, cInvCode, isotype, isodid"));
    out << rows(QStringLiteral("select itemid, isotype, isodid, iquantity from ST_PELockedSum order by autoid"));
    out << rows(QStringLiteral("select count(*) from ST_PELockedDetail"));
    out << rows(QStringLiteral("select count(*) from rdrecords08"));
    out << rows(QStringLiteral("select autoid, ZYKCZYL from %1 order by autoid").arg(ResultTable(session())));
    return out.join(QStringLiteral("\n--\n"));
  }

  // While a third connection holds `hold`'s rows in a transaction it keeps
  // open, a planner whose lock time-out is a second saves `kind`: he is told
  // in his own words, well before the test gives up on him, and nothing is
  // written.
  void expectEndByTheLockTimeOut(const QString& hold, short kind) {
    const QString before = state();
    const std::function<bool(QString&)> save = planner(QStringLiteral("T34"), kind, 1000);
    db::Connection blocker = blocking(hold);
    QString error;
    bool ok = true;
    std::atomic<bool> done{false};
    const auto started = std::chrono::steady_clock::now();
    std::thread t([&] {
      ok = save(error);
      done = true;
    });
    while (!done && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto waited = std::chrono::steady_clock::now() - started;
    // A save that never ended goes on once the rows are let go.
    blocker.RollbackTrans();
    t.join();
    blocker.Close();
    EXPECT_LT(waited, std::chrono::seconds(20)) << "the save did not end by its lock time-out";
    EXPECT_FALSE(ok);
    // A voucher's save names the row it waited for in its own text.
    const QString voucherWaited =
        host::textService()
            .GetResString(QStringLiteral("Wareside.Host.Voucher.LockTimeOut"), QStringLiteral("zh-cn"))
            .section(QStringLiteral("%2"), 1);
    EXPECT_TRUE(error == session().KitText(kitwatch::kReserveLockTimeOutKey) ||
                (!voucherWaited.isEmpty() && error.endsWith(voucherWaited)))
        << error.toStdString();
    EXPECT_EQ(state(), before);
  }

  // The reservation vouchers that moved B to the line.
  QString vouchersForTheLine() {
    return first(
        QStringLiteral("select count(distinct ID) from rdrecords08 where cInvCode = 'KW34B' and isotype = ? and "
                       "isodid = ?"),
        {lineType_, line_});
  }

  // The sales or export line the planners reserve for, and its demand type.
  QString line_;
  int lineType_ = 1;
};

// ---- pegged locks ----------------------------------------------------------------

TEST_F(KitTwoPlanners, PeggedLinesTakeTheirNeedOnceWhenTwoPlannersSaveOneAfterTheOther) {
  productionOrders();
  secondView();
  QString error;
  ASSERT_TRUE(onItsOwnThread(planner(QStringLiteral("T34"), kitwatch::kReserveProduction), error))
      << error.toStdString();
  EXPECT_FALSE(onItsOwnThread(planner(kSecondKey, kitwatch::kReserveProduction), error));
  EXPECT_EQ(error, session().KitText(kitwatch::kNoReservDataKey));
  EXPECT_EQ(rows(QStringLiteral("select sum(iquantity) from ST_PELockedSum where cinvcode = 'KW34A'")),
            QStringLiteral("120"));
  EXPECT_EQ(stockOfA(), QStringLiteral("880|120"));
}

// Both read their views before either saves; a third connection holds the
// free stock both lock, so that both are under way when it lets go.
TEST_F(KitTwoPlanners, PeggedLinesTakeTheirNeedOnceWhenTwoPlannersSaveAtOnce) {
  productionOrders();
  secondView();
  const QStringList lines =
      rows(QStringLiteral("select AllocateId from mom_moallocate where InvCode = 'KW34A' order by AllocateId"))
          .split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  raceAtOnce(kitwatch::kReserveProduction);
  EXPECT_EQ(lockedFor(7), QStringLiteral("%1|30\n%2|50\n%3|40").arg(lines[0], lines[1], lines[2]));
  EXPECT_EQ(stockOfA(), QStringLiteral("880|120"));
}

TEST_F(KitTwoPlanners, OutsourcingLinesTakeTheirNeedOnceWhenTwoPlannersSaveAtOnce) {
  runEngine(4);
  exec(QStringLiteral(
      "insert into OM_MOMaterials (MoDetailsID, MoID, cInvCode, iQuantity, iSendQTY, SoType) select "
      "d.MODetailsID, d.MOID, 'KW34A', f.qty, f.sent, 0 from OM_MODetails d cross join (select 30 as "
      "qty, 5 as sent, 1 as seq union all select 50, 0, 2) f where d.cInvCode = 'KW34P1' order by f.seq"));
  setStock(1000);
  setFree(kA, 1000);
  product(QStringLiteral("KWOM1"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  secondView();
  const QStringList lines =
      rows(QStringLiteral("select MOMaterialsID from OM_MOMaterials where cInvCode = 'KW34A' order by MOMaterialsID"))
          .split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  raceAtOnce(kitwatch::kReserveOutsourcing);
  // What is open of each line: 25 of the first, 50 of the second.
  EXPECT_EQ(lockedFor(8), QStringLiteral("%1|25\n%2|50").arg(lines[0], lines[1]));
  EXPECT_EQ(stockOfA(), QStringLiteral("925|75"));
}

// ---- the sales line --------------------------------------------------------------

TEST_F(KitTwoPlanners, TheSalesLineTakesItsNeedOnceWhenTwoPlannersSaveOneAfterTheOther) {
  salesOrder();
  lineTakesItsNeedOnceOneAfterTheOther();
}

TEST_F(KitTwoPlanners, TheExportLineTakesItsNeedOnceWhenTwoPlannersSaveOneAfterTheOther) {
  exportOrder();
  lineTakesItsNeedOnceOneAfterTheOther();
}

struct HeldBefore {
  double held;          // what the line holds of B in another warehouse before the save
  double offered;       // what the view offers it
  const char* refusal;  // "" when the save goes through
};

// What the line may still take is its need less what it holds, wherever it
// holds it; the view's figure may be older than that.
TEST_F(KitTwoPlanners, ASalesLineTakesNoMoreThanItsNeedLessWhatItHolds) {
  const HeldBefore cases[] = {
      {0, 30, ""},
      {10, 20, ""},
      {10, 30, "Wareside.Kitwatch.Reserve.LineHoldsItsNeed [KW34B|SO%1|1|10|30|20]"},
      {30, 1, "Wareside.Kitwatch.Reserve.LineHoldsItsNeed [KW34B|SO%1|1|30|30|0]"},
  };
  salesOrder();
  for (const HeldBefore& c : cases) {
    SCOPED_TRACE(c.offered);
    exec(QStringLiteral("delete from CurrentStock where ItemId = ? and isotype = 1 and isodid = ?"), {kB, soLine_});
    exec(
        QStringLiteral("update CurrentStock set iQuantity = 1000 where ItemId = ? and cWhCode = 'KW1' and isotype = 0"),
        {kB});
    if (c.held > 0)
      exec(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity) values (?, "
                          "'KW2', 'KW34B', 1, ?, ?)"),
           {kB, soLine_, c.held});
    setFree(kB, c.offered);
    QString error;
    const bool saved = reserve(kitwatch::kReserveSalesOrExport, error);
    EXPECT_EQ(saved, !*c.refusal) << error.toStdString();
    if (*c.refusal) {
      EXPECT_EQ(error, QString::fromUtf8(c.refusal).arg(soLine_));
    }
    EXPECT_EQ(heldForTheLine().toDouble(), c.held + (saved ? c.offered : 0));
  }
}

TEST_F(KitTwoPlanners, TheSalesLineTakesItsNeedOnceWhenTwoPlannersSaveAtOnce) {
  salesOrder();
  secondView();
  const auto firstPlanner = planner(QStringLiteral("T34"), kitwatch::kReserveSalesOrExport);
  const auto secondPlanner = planner(kSecondKey, kitwatch::kReserveSalesOrExport);
  db::Connection blocker = blocking(
      QStringLiteral("update CurrentStock set iQuantity = iQuantity where ItemId = %1 and cWhCode = 'KW1'").arg(kB));
  const dbtest::TwoSaves r = dbtest::raceTwoSavesPastBlocker(blocker, firstPlanner, secondPlanner);
  EXPECT_NE(r.okA, r.okB) << r.msgA.toStdString() << " / " << r.msgB.toStdString();
  EXPECT_TRUE((r.okA ? r.msgB : r.msgA).startsWith(QStringLiteral("Wareside.Kitwatch.Reserve.LineHoldsItsNeed")))
      << r.msgA.toStdString() << " / " << r.msgB.toStdString();
  EXPECT_EQ(heldForTheLine(), QStringLiteral("30"));
  EXPECT_EQ(freeOfB(), QStringLiteral("970"));
  EXPECT_EQ(vouchersForTheLine(), QStringLiteral("1"));
}

// ---- the lock time-out -----------------------------------------------------------

struct HeldRows {
  const char* name;
  const char* hold;  // run by the third connection, its transaction left open
};

TEST_F(KitTwoPlanners, ASalesReservationWaitingForAnotherUsersLockEndsByTheLockTimeOut) {
  const HeldRows cases[] = {
      {"the order line", "update SO_SODetails set iQuantity = iQuantity where ID = 934101"},
      {"the free stock", "update CurrentStock set iQuantity = iQuantity where cInvCode = 'KW34B' and isotype = 0"},
      {"the voucher numbers", "update VoucherCodeSeed set iNextNumber = iNextNumber"},
  };
  salesOrder();
  // The month's series of the reservation vouchers has its seed row, as after
  // any earlier voucher of the month: the third connection holds that row.
  exec(
      QStringLiteral("insert into VoucherCodeSeed (cCardNumber, cPrefix, iNextNumber) select cCardNumber, cPrefix + "
                     "'202606', 1 from VoucherCodeRule where cCardNumber = '0301'"));
  for (const HeldRows& c : cases) {
    SCOPED_TRACE(c.name);
    expectEndByTheLockTimeOut(QString::fromUtf8(c.hold), kitwatch::kReserveSalesOrExport);
  }
}

TEST_F(KitTwoPlanners, APeggedReservationWaitingForAnotherUsersLockEndsByTheLockTimeOut) {
  const HeldRows cases[] = {
      {"a material line", "update mom_moallocate set Qty = Qty where InvCode = 'KW34A'"},
      {"the free stock", "update CurrentStock set iQuantity = iQuantity where cInvCode = 'KW34A' and isotype = 0"},
  };
  productionOrders();
  for (const HeldRows& c : cases) {
    SCOPED_TRACE(c.name);
    expectEndByTheLockTimeOut(QString::fromUtf8(c.hold), kitwatch::kReserveProduction);
  }
}

}  // namespace
}  // namespace kittest
