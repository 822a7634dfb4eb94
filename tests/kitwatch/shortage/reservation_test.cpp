// The reservation command of the kitting view over a real grid body: the
// spread of free stock over an order's material lines (a table of cases),
// two ordered products sharing one free stock, outsourcing lines with free
// items, the refusals of the LP path in their order, a reservation stock-in
// voucher, and the empty list's refusal.

#include "shortage_fixture.h"

#include "host/services/account/login.h"
#include "host/services/core/text_service.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "platform/com/object.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

namespace kittest {
namespace {

using kitwatch::ReservListTable;
using kitwatch::ResultTable;

class KitReservation : public ShortageFixture {
 protected:
  // Material lines of production order `mo` for A, in line order.
  void moLines(const char* mo, std::initializer_list<double> open) {
    int seq = 1;
    for (double q : open) {
      exec(QStringLiteral(
               "insert into mom_moallocate (MoDId, SortSeq, ComponentId, InvCode, Qty, IssQty, SoType) select "
               "d.MoDId, ?, ?, 'KW34A', ?, 0, 0 from mom_orderdetail d inner join mom_order m on d.MoId = "
               "m.MoId where m.MoCode = ?"),
           {seq++, kA, q, QString::fromLatin1(mo)});
    }
  }
  // The locks of A: quantity per material line, in line order.
  QString locks() {
    return rows(
        QStringLiteral("select iSoType, iQuantity from ST_PELockedDetail where cInvCode = 'KW34A' order by "
                       "convert(int, isodid)"));
  }
  QString stockOfA() {
    return rows(QStringLiteral("select iQuantity, ipeqty from CurrentStock where ItemId = ? and cWhCode = 'KW1' and "
                               "isotype = 0")
                    .replace(QStringLiteral("?"), QString::number(kA)));
  }
  QString freeShown(int partId) {
    return first(
        QStringLiteral("select Convert(float, ZYKCZYL) from %1 where compopartId = ?").arg(ResultTable(session())),
        {partId});
  }
};

struct SpreadCase {
  double free;
  const char* locks;
  const char* stock;  // free, locked afterwards (of 200)
  const char* left;   // the free stock the grid shows afterwards
};

TEST_F(KitReservation, FreeStockSpreadsOverTheOrdersMaterialLinesInLineOrder) {
  const SpreadCase cases[] = {
      {60, "7|30\n7|30", "140|60", "0"},
      {100, "7|30\n7|50", "120|80", "20"},
      {20, "7|20", "180|20", "0"},
  };
  runEngine(1);
  moLines("KWMO1", {30, 50});
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.free);
    exec(QStringLiteral("delete from ST_PELockedDetail where cInvCode = 'KW34A'"));
    exec(QStringLiteral("delete from ST_PELockedSum where cinvcode = 'KW34A'"));
    setStock(200);
    setFree(kA, c.free);
    QString error;
    ASSERT_TRUE(reserve(kitwatch::kReserveProduction, error)) << error.toStdString();
    EXPECT_EQ(locks(), QString::fromUtf8(c.locks));
    EXPECT_EQ(stockOfA(), QString::fromUtf8(c.stock));
    EXPECT_EQ(freeShown(kA).toDouble(), QString::fromUtf8(c.left).toDouble());
    // The lock total of each line holds what its detail holds.
    EXPECT_EQ(rows(QStringLiteral("select iquantity from ST_PELockedSum where cinvcode = 'KW34A' and isotype = 7 order "
                                  "by convert(int, isodid)")),
              rows(QStringLiteral("select iQuantity from ST_PELockedDetail where cInvCode = 'KW34A' order by "
                                  "convert(int, isodid)")));
  }
}

TEST_F(KitReservation, TheNextOrderSpreadsOnlyWhatTheOneBeforeLeft) {
  runEngine(1);
  moLines("KWMO1", {30, 50});
  moLines("KWMO2", {40});
  // The material lines of both orders are for the grid's one row of A.
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  product(QStringLiteral("KWMO2"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  setStock(100);
  setFree(kA, 100);
  QString error;
  ASSERT_TRUE(reserve(kitwatch::kReserveProduction, error)) << error.toStdString();
  EXPECT_EQ(locks(), QStringLiteral("7|30\n7|50\n7|20"));
  EXPECT_EQ(stockOfA(), QStringLiteral("0|100"));
  EXPECT_EQ(freeShown(kA).toDouble(), 0.0);
}

// An order with two lines of the product shows a row for each; ticked
// twice, it is one demand: each material line is locked once, and the grid
// row is lowered by what was locked from it.
TEST_F(KitReservation, AnOrderTickedInTwoRowsLocksEachLineOnce) {
  runEngine(1);
  moLines("KWMO1", {30, 50});
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  setStock(200);
  setFree(kA, 200);
  QString error;
  ASSERT_TRUE(reserve(kitwatch::kReserveProduction, error)) << error.toStdString();
  EXPECT_EQ(locks(), QStringLiteral("7|30\n7|50"));
  EXPECT_EQ(stockOfA(), QStringLiteral("120|80"));
  EXPECT_EQ(freeShown(kA).toDouble(), 120.0);
}

// A line locked in part before takes only its rest, whatever free stock the
// grid shows; a line locked in full takes nothing, and an order locked in
// full is told there is nothing to reserve.
TEST_F(KitReservation, ALineLockedBeforeTakesOnlyItsRest) {
  runEngine(1);
  moLines("KWMO1", {30, 50});
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  setStock(200);
  const QString lineLocks = QStringLiteral(
      "select iquantity from ST_PELockedSum where cinvcode = 'KW34A' and isotype = 7 order by convert(int, isodid)");
  struct Step {
    double free;
    bool saved;
    const char* locks;
  } const steps[] = {{20, true, "20"}, {100, true, "30\n50"}, {100, false, "30\n50"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.locks);
    setFree(kA, step.free);
    QString error;
    EXPECT_EQ(reserve(kitwatch::kReserveProduction, error), step.saved) << error.toStdString();
    if (!step.saved) {
      EXPECT_EQ(error, session().KitText(kitwatch::kNoReservDataKey));
    }
    EXPECT_EQ(rows(lineLocks), QString::fromUtf8(step.locks));
  }
  EXPECT_EQ(stockOfA(), QStringLiteral("120|80"));
}

// The save brings the lock totals of the lines it locks in line with their
// journal and leaves the others as they stand: another order's total of A,
// though it strays from its journal, is not the save's to set.
TEST_F(KitReservation, TheSaveLeavesOtherOrdersLockTotalsAsTheyStand) {
  runEngine(1);
  moLines("KWMO1", {30, 50});
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  setStock(200);
  setFree(kA, 200);
  exec(QStringLiteral("insert into ST_PELockedDetail (ItemId, cWhCode, cInvCode, cBatch, iSoType, isodid, iQuantity, "
                      "iNum, itype) values (?, 'KW1', 'KW34A', '', 1, 'KWOTHER', 4, 0, 0)"),
       {kA});
  exec(QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, isotype, isodid, iquantity, "
                      "inum) values (?, 'KW1', 'KW34A', '', 1, 'KWOTHER', 9, 0)"),
       {kA});
  QString error;
  ASSERT_TRUE(reserve(kitwatch::kReserveProduction, error)) << error.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select iquantity from ST_PELockedSum where cinvcode = 'KW34A' and isotype = 7 order "
                                "by convert(int, isodid)")),
            QStringLiteral("30\n50"));
  EXPECT_EQ(first(QStringLiteral("select iquantity from ST_PELockedSum where isodid = 'KWOTHER'")).toDouble(), 9.0);
}

TEST_F(KitReservation, OutsourcingLinesMatchTheGridRowsFreeItems) {
  runEngine(4);
  exec(
      QStringLiteral("insert into OM_MOMaterials (MoDetailsID, MoID, cInvCode, cFree1, iQuantity, iSendQTY, SoType) "
                     "select d.MODetailsID, d.MOID, 'KW34A', f.free1, f.qty, f.sent, 0 from OM_MODetails d cross join "
                     "(select convert(nvarchar(20), null) as free1, 30 as qty, 5 as sent, 1 as seq union all select "
                     "N'RED', 50, 0, 2 union all select null, 20, 0, 3) f where d.cInvCode = 'KW34P1' order by f.seq"));
  product(QStringLiteral("KWOM1"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  setStock(200);
  setFree(kA, 40);
  QString error;
  ASSERT_TRUE(reserve(kitwatch::kReserveOutsourcing, error)) << error.toStdString();
  // The red line is another item variant: it takes nothing; the open 25 of
  // the first line and the rest 15 for the third.
  EXPECT_EQ(locks(), QStringLiteral("8|25\n8|15"));
  EXPECT_EQ(freeShown(kA).toDouble(), 0.0);
}

TEST_F(KitReservation, PeggedRunsWithoutATickedProductRowWriteNothing) {
  runEngine(1);
  moLines("KWMO1", {30});
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"), false);
  component(gridRow(kA), QStringLiteral("无"));
  setStock(200);
  setFree(kA, 60);
  QString error;
  EXPECT_TRUE(reserve(kitwatch::kReserveProduction, error)) << error.toStdString();
  EXPECT_EQ(locks(), QString());
}

TEST_F(KitReservation, ARunOverSeveralWarehousesReservesNothing) {
  runEngine(1);
  moLines("KWMO1", {30});
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  setStock(200);
  setFree(kA, 60);
  session().g_SelWarehouse.clear();
  QString error;
  EXPECT_FALSE(reserve(kitwatch::kReserveProduction, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(locks(), QString());
}

struct PeggedRefusal {
  const char* name;
  const char* setup;  // a statement run before, or ""
  double free;
  bool tickComponent;
  const char* error;
};

TEST_F(KitReservation, PeggedRefusalsLeaveNothing) {
  const PeggedRefusal cases[] = {
      {"closed line", "update mom_orderdetail set CloseUser = 'x' where InvCode = 'KW34P1'", 60, true,
       "Vela.Rb.Zr_Kitwatch.Msg260"},
      {"no component ticked", "", 60, false, "Vela.Rb.Zr_Kitwatch.Msg200"},
      {"closed line and no component ticked", "update mom_orderdetail set CloseUser = 'x' where InvCode = 'KW34P1'", 60,
       false, "Vela.Rb.Zr_Kitwatch.Msg260"},
      {"no free stock shown", "", 0, true, "Vela.Rb.Zr_Kitwatch.Msg220"},
      {"more than the stock holds", "", 80, true, "Vela.ST.V870.00490"},
  };
  runEngine(1);
  moLines("KWMO1", {30, 50});
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  for (const PeggedRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    setStock(60);
    setFree(kA, c.free);
    components_ = ListCells(2);
    component(gridRow(kA), QStringLiteral("无"), c.tickComponent);
    if (*c.setup) exec(QString::fromUtf8(c.setup));
    const QString gridBefore =
        rows(QStringLiteral("select autoid, ZYKCZYL from %1 order by autoid").arg(ResultTable(session())));
    QString error;
    EXPECT_FALSE(reserve(kitwatch::kReserveProduction, error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    EXPECT_EQ(locks(), QString());
    EXPECT_EQ(stockOfA(), QStringLiteral("60|0"));
    EXPECT_EQ(rows(QStringLiteral("select autoid, ZYKCZYL from %1 order by autoid").arg(ResultTable(session()))),
              gridBefore);
    exec(QStringLiteral("update mom_orderdetail set CloseUser = null where InvCode = 'KW34P1'"));
  }
}

// A refusal for closed orders names every closed order ticked, in the
// clerk's words, so that he knows which to untick.
TEST_F(KitReservation, AClosedOrderRefusalNamesTheClosedOrders) {
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
  const QString language = session().g_sLanguage;
  session().g_sLanguage = QStringLiteral("zh-cn");
  runEngine(1);
  moLines("KWMO1", {30});
  moLines("KWMO2", {20});
  exec(QStringLiteral("update mom_orderdetail set CloseUser = 'x' where InvCode = 'KW34P1'"));
  setStock(60);
  setFree(kA, 60);
  product(QStringLiteral("KWMO1"), QStringLiteral("KW34P1"));
  product(QStringLiteral("KWMO2"), QStringLiteral("KW34P1"));
  component(gridRow(kA), QStringLiteral("无"));
  QString error;
  EXPECT_FALSE(reserve(kitwatch::kReserveProduction, error));
  EXPECT_EQ(error, QString::fromUtf8("勾选的订单已关闭，不能预留：KWMO1, KWMO2"));
  EXPECT_EQ(locks(), QString());
  exec(QStringLiteral("update mom_orderdetail set CloseUser = null where InvCode = 'KW34P1'"));

  runEngine(0);
  setFree(kB, 10);
  exec(QStringLiteral("update SO_SOMain set cCloser = 'x' where ID = 934101"));
  products_ = ListCells(1);
  components_ = ListCells(2);
  product(QStringLiteral("KWSO1"), QStringLiteral("KW34P1"));
  component(gridRow(kB), QString());
  EXPECT_FALSE(reserve(kitwatch::kReserveSalesOrExport, error));
  EXPECT_EQ(error, QString::fromUtf8("勾选的订单已关闭，不能预留：KWSO1"));
  exec(QStringLiteral("update SO_SOMain set cCloser = null where ID = 934101"));
  session().g_sLanguage = language;
}

struct LPRefusal {
  const char* name;
  const char* productCode;
  bool closed;
  bool tick;
  int part;
  const char* cstype;
  const char* error;
};

TEST_F(KitReservation, SalesRefusalsComeInTheirOrder) {
  const LPRefusal cases[] = {
      {"pegged product first", "KW34A", true, true, kB, "", "Vela.Rb.Zr_Kitwatch.Msg250"},
      {"closed order next", "KW34P1", true, true, kB, "", "Vela.Rb.Zr_Kitwatch.Msg260"},
      {"no demand type", "KW34P1", false, true, kB, "", "Vela.Rb.Zr_Kitwatch.Msg230"},
      {"the account's no-demand name", "KW34P1", false, true, kB, "无", "Vela.Rb.Zr_Kitwatch.Msg230"},
      {"nothing ticked", "KW34P1", false, false, kB, "", "Vela.Rb.Zr_Kitwatch.Msg200"},
      {"only pegged components", "KW34P1", false, true, kA, "销售订单行",
       "Vela.ST.V870.00433,Vela.Rb.Zr_Kitwatch.Msg240"},
  };
  // The voucher lines of an earlier test's reservation are not this run's.
  exec(QStringLiteral("delete from rdrecords08 where cInvCode like 'KW34%'"));
  runEngine(0);
  setFree(kA, 10);
  setFree(kB, 10);
  for (const LPRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("update SO_SOMain set cCloser = ? where ID = 934101"),
         {c.closed ? QVariant(QStringLiteral("x")) : QVariant()});
    products_ = ListCells(1);
    components_ = ListCells(2);
    product(QStringLiteral("KWSO1"), QString::fromUtf8(c.productCode));
    component(gridRow(c.part), QString::fromUtf8(c.cstype), c.tick);
    QString error;
    EXPECT_FALSE(reserve(kitwatch::kReserveSalesOrExport, error));
    EXPECT_EQ(error, QString::fromUtf8(c.error));
  }
  EXPECT_EQ(first(QStringLiteral("select count(*) from rdrecords08 where cInvCode like 'KW34%'")), QStringLiteral("0"));
}

TEST_F(KitReservation, SalesOrdersReserveByAStockInVoucher) {
  runEngine(0);
  setFree(kB, 12);
  product(QStringLiteral("KWSO1"), QStringLiteral("KW34P1"));
  component(gridRow(kB), QStringLiteral("销售订单行"));
  QString error;
  ASSERT_TRUE(reserve(kitwatch::kReserveSalesOrExport, error)) << error.toStdString();
  // One voucher: 12 in under the order line, 12 out of the free stock.
  EXPECT_EQ(rows(QStringLiteral("select isotype, isodid, iQuantity from rdrecords08 where cInvCode = 'KW34B' order by "
                                "iQuantity")),
            QStringLiteral("0||-12\n1|%1|12").arg(soLine_));
}

// The view's commands live as long as the process: each call reserves with
// the login of its session, not with the one of the first call, whose clerk
// may have logged off since.
TEST_F(KitReservation, TheCommandsReserveWithTheLoginOfEachCall) {
  runEngine(0);
  setFree(kB, 12);
  kitwatch::KitShortageCommands commands;
  kitwatch::Session& s = session();
  {
    // An earlier clerk's call, refused: he ticked nothing. Then he logs off.
    QString why;
    auto earlier = host::Login::logIn(testsupport::demoAccount(), QStringLiteral("demo"), QString(),
                                      QStringLiteral("2026-06-01"), QStringLiteral("zh-cn"), &why);
    ASSERT_NE(earlier, nullptr) << why.toStdString();
    auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    ASSERT_TRUE(co->IniLogin(earlier, why)) << why.toStdString();
    s.g_SysLogin = co->Login();
    ListCells noProducts(1), noComponents(2);
    short kind = kitwatch::kReserveSalesOrExport;
    EXPECT_FALSE(commands.MakeReservation(s, kitwatch::ShortageLists{noProducts, noComponents}, kind, why));
    EXPECT_EQ(why, QStringLiteral("Vela.Rb.Zr_Kitwatch.Msg200"));
    earlier->LogOff();
  }
  s.g_SysLogin = login_;
  product(QStringLiteral("KWSO1"), QStringLiteral("KW34P1"));
  component(gridRow(kB), QStringLiteral("销售订单行"));
  QString error;
  short kind = kitwatch::kReserveSalesOrExport;
  ASSERT_TRUE(commands.MakeReservation(s, kitwatch::ShortageLists{products_, components_}, kind, error))
      << error.toStdString();
  EXPECT_EQ(commands.reserv().Login(), login_);
  EXPECT_EQ(rows(QStringLiteral("select isotype, isodid, iQuantity from rdrecords08 where cInvCode = 'KW34B' order by "
                                "iQuantity")),
            QStringLiteral("0||-12\n1|%1|12").arg(soLine_));
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

// The reservation service's own members: its connection opened on the
// login, the emptiness test, the option reader, and the origin of a stock
// record asked with a key that is no whole number.
TEST_F(KitReservation, TheReservationServiceOpensItsOwnConnectionAndReadsSafely) {
  kitwatch::clsQlReserv reserv;
  EXPECT_THROW(reserv.conn(), std::exception) << "no login, no connection";
  reserv.setLogin(login_);
  db::Connection own = reserv.conn();
  EXPECT_EQ(own.State(), db::adStateOpen);
  const QString table = kitwatch::ReservListTable(session());
  exec(kitwatch::dropTableSql(table));
  EXPECT_FALSE(reserv.IsHavePEReservData(own, table)) << "a missing table";
  exec(QStringLiteral("create table %1 (cInvCode nvarchar(60))").arg(table));
  EXPECT_FALSE(reserv.IsHavePEReservData(own, table)) << "an empty table";
  exec(QStringLiteral("insert into %1 (cInvCode) values ('KW34A')").arg(table));
  EXPECT_TRUE(reserv.IsHavePEReservData(own, table));
  exec(kitwatch::dropTableSql(table));
  EXPECT_EQ(reserv.GetAccOption(own, QStringLiteral("ST"), QStringLiteral("no such option")), QString());
  EXPECT_EQ(
      reserv.GetAccOption(own, QStringLiteral("PU"), QStringLiteral("iDefaultZHBVRate")),
      first(QStringLiteral("select cValue from accinformation where cSysID = 'PU' and cName = 'iDefaultZHBVRate'")));
  long origin = -1;
  QString originType = QStringLiteral("kept");
  for (const char* key : {"", "1 or 1=1", "12;drop table x", "1.5"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(reserv.GetOriTRackID(own, QString::fromUtf8(key), QStringLiteral("08"), origin, originType));
    EXPECT_EQ(origin, -1);
    EXPECT_EQ(originType, QStringLiteral("kept"));
  }
  QString error;
  EXPECT_FALSE(reserv.SavePELockInfo(session(), own, true, error));
  EXPECT_EQ(error, QStringLiteral("Vela.Rb.Zr_Kitwatch.Msg220")) << "no reservation list";
  own.Close();
}

}  // namespace
}  // namespace kittest
