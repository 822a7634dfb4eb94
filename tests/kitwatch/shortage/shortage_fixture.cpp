/*
 * Puts known orders, stock and view rows in front of the reservation code, so that a test can
 * predict what a save locks or moves. Setup rewrites the test orders in the database, then gives
 * the shared session its login, account and warehouse. A run of the engine turns one demand of 10
 * P1 into the grid body, and the helpers then adjust that body, the stock row and the two
 * in-memory lists before the reservation reads them. The engine has to run first, because
 * component rows are found by their autoid in the grid body.
 */
#include "shortage_fixture.h"

#include "host/db/account/account_object.h"
#include "host/db/account/sql_util.h"
#include "host/db/lock/lock_procedures.h"
#include "host/services/account/login.h"
#include "host/services/account/register.h"
#include "host/services/core/service_classes.h"
#include "host/services/purchase/purchasing.h"
#include "host/services/voucher/voucher_objects.h"
#include "host/services/voucherco/register.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "hostapi/voucher_co.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "platform/com/object.h"
#include "support/demo_account.h"

namespace kittest {

namespace {

// Run from top to bottom. The deletes come first so that setup also works over rows already there,
// and details go before their headers. Headers are inserted before details, because the production
// and outsourcing details select their parent's id from them.
const char* const kOrderStatements[] = {
    "delete from ST_PELockedDetail where cInvCode like 'KW34%'",
    "delete from ST_PELockedSum where cinvcode like 'KW34%'",
    "delete from mom_moallocate where InvCode like 'KW34%'",
    "delete from mom_orderdetail where InvCode like 'KW34%'",
    "delete from mom_order where MoCode like 'KWMO%'",
    "delete from OM_MOMaterials where cInvCode like 'KW34%'",
    "delete from OM_MODetails where cInvCode like 'KW34%'",
    "delete from OM_MOMain where cCode like 'KWOM%'",
    "delete from SO_SODetails where cInvCode like 'KW34%'",
    "delete from SO_SOMain where ID = 934101",
    "update Inventory set bComsume = 1, cComUnitCode = (select min(cComUnitCode) from ComputationUnit) where "
    "cInvCode like 'KW34%'",
    // Two production orders of P1 and one outsourcing order.
    "insert into mom_order (MoCode, CreateDate) values ('KWMO1', '2026-05-01'), ('KWMO2', '2026-05-02')",
    "insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, SoType) select MoId, 1, 'KW34P1', 10, 0 from mom_order "
    "where MoCode like 'KWMO%'",
    "insert into OM_MOMain (cCode, dDate) values ('KWOM1', '2026-05-01')",
    "insert into OM_MODetails (MOID, iVouchRowNo, cInvCode, iQuantity, SoType) select MOID, 1, 'KW34P1', 10, 0 from "
    "OM_MOMain where cCode = 'KWOM1'",
    // The sales order of the LP runs.
    "insert into SO_SOMain (ID, cSOCode, dDate, cVerifier) values (934101, 'KWSO1', '2026-05-01', 'v')",
    "insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity) values (934101, 'KWSO1', 1, 'KW34P1', 10)",
};

}  // namespace

void ShortageFixture::SetUp() {
  KitFixture::SetUp();
  // A fatal failure in the base SetUp returns only from that function, so it has to be checked
  // before statements run here.
  if (HasFatalFailure()) return;
  host::registerAccountClasses();
  host::registerVoucherCOClass();
  host::registerVoucherClasses();
  host::registerServiceClasses();
  host::reservation::registerLockProcedures();
  host::purchase::registerPurchasingClasses();
  for (const char* sql : kOrderStatements) exec(QString::fromUtf8(sql));
  QString why;
  auto client = host::Login::logIn(testsupport::demoAccount(), QStringLiteral("demo"), QString(),
                                   QStringLiteral("2026-06-01"), QStringLiteral("zh-cn"), &why);
  ASSERT_NE(client, nullptr) << why.toStdString();
  auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  ASSERT_TRUE(co->IniLogin(client, why)) << why.toStdString();
  login_ = co->Login();
  // Texts are their keys, also after the host's classes are registered.
  static KeyTextService texts;
  // The provider hands out a reference, so the texts are static and outlive SetUp. A derived
  // fixture that wants other texts sets its provider after this call.
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return texts; });
  kitwatch::Session& s = session();
  s.g_SysLogin = login_;
  s.g_Account = host::Account::load(conn_);
  s.g_SelWarehouse = QStringLiteral("KW1");
  soLine_ = first(QStringLiteral("select iSOsID from SO_SODetails where ID = 934101"));
  moLine_ = first(QStringLiteral("select min(d.MoDId) from mom_orderdetail d inner join mom_order m on d.MoId = m.MoId "
                                 "where m.MoCode = 'KWMO1'"))
                .toInt();
}

void ShortageFixture::TearDown() {
  login_.reset();
  KitFixture::TearDown();
}

// Only type 0 uses the sales line. Every other type, 4 included, takes the first line of KWMO1 as
// its demand, and g_iOrderType alone tells them apart.
void ShortageFixture::runEngine(int orderType) {
  session().g_iOrderType = orderType;
  if (orderType == 0)
    addDemand(1, kP1, QStringLiteral("KW34P1"), 10, soLine_.toInt(), 1, soLine_);
  else {
    // Orders of the shop floor explode by the BOM version the view chose.
    addDemand(1, kP1, QStringLiteral("KW34P1"), 10, moLine_, 0, QString());
    // Sets every row of the demand table, so it must follow addDemand and precede insertDB.
    exec(QStringLiteral("update %1 set bomid = ?, parentScrap = 0").arg(session().ProductDemandTable()), {kBomP1});
  }
  QString error;
  // A failed assertion leaves only this helper; the calling test goes on unless it checks for the
  // failure.
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  QString lp;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp,
                                                             QStringLiteral("2026-06-01"), error, true,
                                                             session().sPartIdList))
      << error.toStdString();
}

// A component may have several rows in the grid body; the lowest autoid stands for it.
QString ShortageFixture::gridRow(int partId) {
  return first(QStringLiteral("select min(autoid) from %1 where compopartId = ?").arg(kitwatch::ResultTable(session())),
               {partId});
}

void ShortageFixture::setFree(int partId, double free) {
  exec(QStringLiteral("update %1 set ZYKCZYL = ? where compopartId = ?").arg(kitwatch::ResultTable(session())),
       {QString::number(free, 'f', 2), partId});
}

// Rows add up over the calls of a test. The first product lands in row 1, below one header row,
// and the first component in row 2, below two.
void ShortageFixture::product(const QString& order, const QString& invCode, bool tick) {
  products_.add({{QStringLiteral("selcol"), tick ? QStringLiteral("Y") : QString()},
                 {QStringLiteral("cSoCode"), order},
                 {QStringLiteral("cInvCode"), invCode}});
}

void ShortageFixture::component(const QString& autoId, const QString& cstype, bool tick) {
  components_.add({{QStringLiteral("selcol"), tick ? QStringLiteral("Y") : QString()},
                   {QStringLiteral("cstype"), cstype},
                   {QStringLiteral("AutoID"), autoId}});
}

// Each call has a reservation object of its own, but session and lists carry over from the call
// before.
bool ShortageFixture::reserve(short kind, QString& error) {
  kitwatch::clsQlReserv reserv;
  reserv.setLogin(login_);
  return kitwatch::MakeReservation(session(), reserv, kitwatch::ShortageLists{products_, components_}, kind, error);
}

// Updates an existing row and creates none. Zeroing ipeqty gives locks a known start: from 1000,
// pegging 30, 50 and 40 leaves 880 free and 120 locked.
void ShortageFixture::setStock(double qty, double stopped) {
  exec(QStringLiteral("update CurrentStock set iQuantity = ?, fStopQuantity = ?, ipeqty = 0 where ItemId = ? and "
                      "cWhCode = 'KW1' and isotype = 0"),
       {qty, stopped, kA});
}

}  // namespace kittest
