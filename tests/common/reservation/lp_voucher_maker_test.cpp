// LP reservation vouchers on the demo account: the rules of a line as
// tables (conversion rate by unit group, prices from the source record,
// voucher type code, group filter and sort); a reservation over two
// warehouses making one voucher per warehouse in code order with its lines,
// origin and stock moves; a release moving the stock back; the texts of an
// empty source, a silent refusal and stock that changed; and a sweep that
// fails every statement of one run in turn inside the caller's transaction.
// On both engines.

#include "common/reservation/lp_voucher_maker.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/login.h"
#include "host/services/account/register.h"
#include "host/services/core/host_helper_service.h"
#include "host/services/core/service_classes.h"
#include "host/services/voucher/voucher_objects.h"
#include "host/services/voucherco/register.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "support/account_engine.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

namespace {

using host::sql::rows;
using host::sql::scalar;
using reservation::LPVoucherMaker;

// The rule tests call plain functions and need no account; the others run the maker against the
// demo account. There SetUp logs in, opens run_ with a transaction and looks up a batch, a demand
// and a source record, which source() and add() turn into the recordset a run takes. The checks
// read through run_ as well, so they see what the run wrote before any commit, and TearDown rolls
// it back. Tests that need transactions of their own end the one from SetUp first, and the one
// that commits has to clean up by itself.
const QString kGuard = QStringLiteral("PT031");  // LP, free stock of 40 per batch in warehouse 02
const QString kWire = QStringLiteral("RM011");   // LP, received in 01 by other-in records

// ------------------------------------------------------------ line rules

TEST(LPVoucherRules, TheConversionRateFollowsTheItemsUnitGroup) {
  struct Case {
    int group;
    double quantity, number;
    // Three outcomes are kept apart: nullopt means that there is no rate at all, a null QVariant
    // is a rate that is null, and otherwise it is a number.
    std::optional<QVariant> rate;
  };
  // Group 1 keeps the given 3.0 whatever the amounts are, and group 2 divides, 10 / 4 = 2.5. With
  // a number of 0 the group 2 rate is null instead of a division by zero.
  const Case cases[] = {
      {1, 10, 4, QVariant(3.0)}, {2, 10, 4, QVariant(2.5)}, {2, 10, 0, QVariant()}, {0, 10, 4, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const std::optional<QVariant> rate = reservation::exchangeRateOf(c.group, QVariant(3.0), c.quantity, c.number);
    ASSERT_EQ(rate.has_value(), c.rate.has_value());
    // The assertion above has shown that both sides lack a rate, so there is nothing more to
    // compare.
    if (!rate) continue;
    EXPECT_EQ(rate->isNull(), c.rate->isNull());
    if (!rate->isNull()) {
      EXPECT_DOUBLE_EQ(rate->toDouble(), c.rate->toDouble());
    }
  }
}

TEST(LPVoucherRules, TheInLinesPricesComeFromTheSourceRecord) {
  // Rounds to two places, halves away from zero; it is handed in for both rounding arguments.
  const auto two = [](double v) { return std::round(v * 100) / 100; };
  struct Case {
    const char* what;
    bool found;
    QVariant unitCost;
    double recordQuantity;
    QVariant recordPrice;
    double lineQuantity;
    QVariant price;
  };
  // For part of the record, 4 of 10 at 123.45 give 49.38, which is also 4 * 12.345. The negative
  // record gives a positive price, as -100 / -10 * 10 = 100. Without a record price the result
  // stays null although the unit cost of 10 is known.
  const Case cases[] = {
      {"all of the record", true, 10.0, 10, 100.0, 10, 100.0},
      {"part of the record", true, 12.345, 10, 123.45, 4, 49.38},
      {"a negative record price", true, 10.0, -10, -100.0, 10, 100.0},
      {"a record without price", true, 10.0, 10, QVariant(), 10, QVariant()},
      {"no record, no line cost", false, QVariant(), 0, QVariant(), 5, QVariant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const reservation::LinePrices p = reservation::inLinePrices(c.found, c.unitCost, c.recordQuantity, c.recordPrice,
                                                                c.lineQuantity, QVariant(), QVariant(), two, two);
    EXPECT_EQ(p.costsSet, c.found);
    EXPECT_EQ(p.price.isNull(), c.price.isNull());
    if (!c.price.isNull()) {
      EXPECT_DOUBLE_EQ(p.price.toDouble(), c.price.toDouble());
    }
    // The two prices are either both null or both set.
    EXPECT_EQ(p.pPrice.isNull(), p.price.isNull());
    if (c.found) {
      EXPECT_EQ(p.pUnitCost, c.unitCost);
    }
  }
}

TEST(LPVoucherRules, VoucherTypeCodesHaveTwoDigits) {
  // One digit gets a leading zero; this is the form in which the voucher tests below find the code
  // in cVouchType.
  EXPECT_EQ(LPVoucherMaker::GetVouchTypeCode(8), QStringLiteral("08"));
  EXPECT_EQ(LPVoucherMaker::GetVouchTypeCode(1), QStringLiteral("01"));
  EXPECT_EQ(LPVoucherMaker::GetVouchTypeCode(32), QStringLiteral("32"));
}

// ------------------------------------------------------------ on the demo account

class LPVoucherMakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    account_ = testsupport::demoAccount();
    ASSERT_FALSE(account_.isEmpty());
    // The classes are registered first because the voucher component is created by its class name
    // further down.
    host::registerAccountClasses();
    host::registerVoucherCOClass();
    host::registerVoucherClasses();
    host::registerServiceClasses();
    QString why;
    // The login date comes back as the date of the vouchers, which the two-warehouse test checks.
    login_ = host::Login::logIn(account_, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                                QStringLiteral("en-us"), &why);
    ASSERT_NE(login_, nullptr) << why.toStdString();
    co_ = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    ASSERT_TRUE(co_->IniLogin(login_, why)) << why.toStdString();
    // The helper is shared by the whole process, and the failure test compares an English text, so
    // the language is set here and put back in TearDown.
    host::defaultHostHelper().setLanguageRegion(QStringLiteral("en-us"));
    run_.Open(account_);
    run_.BeginTrans();

    // Only a batch with exactly 40 in free stock will do, since later tests count on it: 5 taken
    // leaves 35, and 41 is too much. The smallest code makes the choice the same on each run.
    batch_ = scalar(run_,
                    QStringLiteral("select min(cBatch) from CurrentStock where cInvCode = @inv and cWhCode = N'02' "
                                   "and isotype = 0 and iQuantity = 40"),
                    {{QStringLiteral("@inv"), kGuard}})
                 .toString();
    ASSERT_FALSE(batch_.isEmpty());
    // Demand type 1 matches the type that the tests pass to add() along with this id.
    demandId_ =
        scalar(run_, QStringLiteral("select min(cdemandid) from SA_SaleOrderPreKeep_Batch where idemandtype = 1"))
            .toString();
    ASSERT_FALSE(demandId_.isEmpty());
    // The record needs at least 10 not yet taken out, enough for the 4 that twoWarehouses() takes.
    // It must also name no earlier origin, because a test expects the new line to give this very
    // record as its origin.
    const auto record = rows(run_,
                             QStringLiteral("select l.AutoID, l.cBatch from rdrecords08 l where l.cInvCode = @inv "
                                            "and isnull(l.isotype, 0) = 0 and isnull(l.iOriTrackID, 0) = 0 and "
                                            "l.iQuantity - isnull(l.iSOutQuantity, 0) >= 10 order by l.AutoID"),
                             {{QStringLiteral("@inv"), kWire}});
    ASSERT_FALSE(record.empty());
    recordId_ = record[0][0].toLongLong();
    lot_ = record[0][1].toString();
  }
  void TearDown() override {
    // This comes before the early return so that the language is restored even when SetUp failed
    // before it opened the connection.
    host::defaultHostHelper().setLanguageRegion(QStringLiteral("zh-cn"));
    if (run_.State() != db::adStateOpen) return;
    // A test may have ended its transaction itself, so the rollback depends on one being open.
    if (run_.InTransaction()) run_.RollbackTrans();
    run_.Close();
  }

  LPVoucherMaker maker(std::function<std::shared_ptr<hostapi::VoucherCO>()> makeCO = {}) {
    return makerOn(run_, co_, std::move(makeCO));
  }
  LPVoucherMaker makerOn(db::Connection& conn, const std::shared_ptr<hostapi::VoucherCO>& co,
                         std::function<std::shared_ptr<hostapi::VoucherCO>()> makeCO = {}) {
    reservation::LPVoucherSite site;
    // The login is taken from the component, so a maker built on a second clerk's component works
    // under that clerk's login.
    site.login = co->Login();
    site.helper = &host::hostHelper();
    site.conn = conn;
    // Left empty by most tests; the failure test fills it to put a component of its own in place.
    site.makeVoucherCO = std::move(makeCO);
    return LPVoucherMaker(site);
  }

  // A source of the columns a save hands over; `withSourceKey` adds the
  // stock's own key (a reservation's).
  db::Recordset source(bool withSourceKey) {
    // Many columns appear under another name, such as cvmivencode as cassunit. No row is ever
    // read, so the stock column only lends its type to the new one.
    QString columns = QStringLiteral(
        "cWhCode, cInvCode, cFree1 as cfree1, cFree2 as cfree2, cFree3 as cfree3, cFree4 as cfree4, cFree5 as cfree5, "
        "cFree6 as cfree6, cFree7 as cfree7, cFree8 as cfree8, cFree9 as cfree9, cFree10 as cfree10, cBatch, "
        "cvmivencode as cassunit, dMdate as dmdate, cMassUnit as cmassunit, iMassDate, dVDate as dvDate, "
        "dExpirationdate as dexpirationdate, iExpiratDateCalcu as iexpiratdatecalcu, cExpirationdate as "
        "cexpirationdate, "
        "cBatchProperty1 as cbatchproperty1, cBatchProperty2 as cbatchproperty2, cBatchProperty3 as cbatchproperty3, "
        "cBatchProperty4 as cbatchproperty4, cBatchProperty5 as cbatchproperty5, cBatchProperty6 as cbatchproperty6, "
        "cBatchProperty7 as cbatchproperty7, cBatchProperty8 as cbatchproperty8, cBatchProperty9 as cbatchproperty9, "
        "cBatchProperty10 as cbatchproperty10, iNum as iinvexchrate, cvmivencode as cVencode, cvmivencode as "
        "cVmiVencode, "
        "csocode as cVouchCode, cvmivencode as cVouchType, csocode as cInVouchCode, iQuantity as bcylqty, "
        "iNum as bcylnum, isotype, isodid");
    if (withSourceKey) columns += QStringLiteral(", isotype as sisotype, isodid as sisodid");
    db::Recordset rs;
    // The condition is never true, so the result has the columns but no rows.
    rs.Open(QStringLiteral("select %1 from CurrentStock where 1=2").arg(columns), run_, db::adOpenStatic,
            db::adLockBatchOptimistic);
    // Once cut off from the connection, the recordset keeps added rows in memory, and CurrentStock
    // is not touched by them.
    rs.setActiveConnection(nullptr);
    return rs;
  }
  // A source row: `quantity` of the key (warehouse, item, batch) for the demand.
  void add(db::Recordset& rs, const QString& wh, const QString& item, const QString& batch, double quantity, int type,
           const QString& id, const QString& record = QString(), bool sourceKey = true) {
    rs.AddNew();
    rs.Fields(QStringLiteral("cWhCode")).setValue(wh);
    rs.Fields(QStringLiteral("cInvCode")).setValue(item);
    for (int i = 1; i <= 10; ++i) rs.Fields(QStringLiteral("cfree%1").arg(i)).setValue(QString());
    rs.Fields(QStringLiteral("cBatch")).setValue(batch);
    rs.Fields(QStringLiteral("cVencode")).setValue(QString());
    rs.Fields(QStringLiteral("cVmiVencode")).setValue(QString());
    rs.Fields(QStringLiteral("cVouchCode")).setValue(record);
    // The record ids used here come from rdrecords08, hence the type 08; a row without a record
    // has an empty type too.
    rs.Fields(QStringLiteral("cVouchType")).setValue(record.isEmpty() ? QString() : QStringLiteral("08"));
    rs.Fields(QStringLiteral("bcylqty")).setValue(quantity);
    rs.Fields(QStringLiteral("bcylnum")).setValue(0);
    rs.Fields(QStringLiteral("isotype")).setValue(type);
    rs.Fields(QStringLiteral("isodid")).setValue(id);
    // These two columns exist only if source() was called with true, so sourceKey has to match
    // that argument.
    if (sourceKey) {
      // Type 0 with an empty id is the key of free stock, from which a reservation takes.
      rs.Fields(QStringLiteral("sisotype")).setValue(0);
      rs.Fields(QStringLiteral("sisodid")).setValue(QString());
    }
    rs.Update();
  }
  // Reserves 5 guards (02) and 4 metres of wire (01, from its record), the 02 row first.
  db::Recordset twoWarehouses() {
    // The test expects the voucher of 01 to be made first, so this order shows that the maker
    // sorts and does not follow the rows as they come.
    db::Recordset rs = source(true);
    add(rs, QStringLiteral("02"), kGuard, batch_, 5, 1, demandId_);
    add(rs, QStringLiteral("01"), kWire, lot_, 4, 1, demandId_, QString::number(recordId_));
    return rs;
  }

  double stock(const QString& wh, const QString& item, const QString& batch, int type, const QString& id) {
    // A missing stock row and one with quantity 0 both give 0 here.
    return scalar(run_,
                  QStringLiteral("select isnull(sum(iQuantity), 0) from CurrentStock where cWhCode = @wh and "
                                 "cInvCode = @inv and cBatch = @b and isotype = @t and isodid = @d"),
                  {{QStringLiteral("@wh"), wh},
                   {QStringLiteral("@inv"), item},
                   {QStringLiteral("@b"), batch},
                   {QStringLiteral("@t"), type},
                   {QStringLiteral("@d"), id}})
        .toDouble();
  }
  // What a run changes: vouchers, lines, numbers, stock, the records' out quantities.
  QString snapshot() {
    // The stock sum is weighted by isotype + 1, because a plain sum would hide a move between
    // keys. Moving 5 from free stock (type 0) to a demand (type 1) leaves the plain sum as it was
    // but raises this one by 5.
    const auto r =
        rows(run_, QStringLiteral("select (select count(*) from rdrecord08), (select count(*) from rdrecords08), "
                                  "(select count(*) from VoucherCodeSeed), (select count(*) from CurrentStock), "
                                  "(select sum(iQuantity * (isotype + 1)) from CurrentStock), (select "
                                  "sum(isnull(iSOutQuantity, 0)) from rdrecords08)"));
    QStringList parts;
    // A fixed four decimals make the texts comparable; a null sum reads as 0.
    for (const QVariant& v : r[0]) parts << QString::number(v.toDouble(), 'f', 4);
    return parts.join(u' ');
  }
  int reservationVouchers() {
    return scalar(run_, QStringLiteral("select count(*) from rdrecord08 where cBusType = N'预留入库'")).toInt();
  }

  QString account_;
  std::shared_ptr<host::Login> login_;
  std::shared_ptr<hostapi::VoucherCO> co_;
  db::Connection run_;
  QString batch_, demandId_, lot_;
  qlonglong recordId_ = 0;
};

TEST_F(LPVoucherMakerTest, TheGroupFilterAndSortNameTheColumnsAndQuoteTheValues) {
  db::Recordset rs = source(true);
  // The quote in the warehouse code and the negative quantity are both there for the filters
  // below.
  add(rs, QStringLiteral("0'1"), kGuard, batch_, -3, 1, demandId_);
  const LPVoucherMaker m = maker();
  EXPECT_EQ(m.BuildGroupFilter(rs, {QStringLiteral("cWhCode")}), QStringLiteral("cWhCode='0''1'"));
  // A quantity is grouped by its sign and not by its value, so -3 becomes the condition below
  // zero. The trailing blank is part of the expected text.
  EXPECT_EQ(m.BuildGroupFilter(rs, {QStringLiteral("cWhCode"), QStringLiteral("bcylqty")}),
            QStringLiteral("cWhCode='0''1' And bcylqty < 0 "));
  // The name given as cwhcode comes out as cWhCode, the spelling of the recordset's own field.
  EXPECT_EQ(LPVoucherMaker::BuildSortString(rs, {QStringLiteral("cwhcode"), QStringLiteral("cInvCode")}),
            QStringLiteral("cWhCode,cInvCode"));
}

TEST_F(LPVoucherMakerTest, AReservationOverTwoWarehousesMakesOneVoucherEachInCodeOrder) {
  db::Recordset rs = twoWarehouses();
  // A text left by an earlier call must be cleared when the run succeeds.
  QString error = QStringLiteral("left from before");
  ASSERT_TRUE(maker().MakeOtherVouch(run_, true, rs, error)) << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  // The caller gets its recordset back without a filter and so still sees all of its rows.
  EXPECT_TRUE(rs.Filter().isEmpty());

  // Ordering by ID gives the order in which the vouchers were made.
  const auto heads =
      rows(run_, QStringLiteral("select ID, cWhCode, cCode, cVouchType, cSource, cMaker, cRdCode, cRdName, "
                                "bRdFlag, dDate from rdrecord08 where cBusType = N'预留入库' order by ID"));
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0][1].toString(), QStringLiteral("01"));
  EXPECT_EQ(heads[1][1].toString(), QStringLiteral("02"));
  EXPECT_LT(heads[0][2].toString(), heads[1][2].toString());
  for (const auto& h : heads) {
    EXPECT_EQ(h[3].toString(), QStringLiteral("08"));
    EXPECT_EQ(h[4].toString(), QStringLiteral("3"));
    EXPECT_EQ(h[5].toString(), login_->cUserName());
    EXPECT_EQ(h[6].toString(), QStringLiteral("12"));
    EXPECT_EQ(h[7].toString(), QString::fromUtf16(u"预留入库"));
    EXPECT_EQ(h[8].toInt(), 1);
    EXPECT_EQ(h[9].toDateTime().date(), QDate(2026, 6, 1));
    // The voucher takes its department from its warehouse; a null on either side counts as empty.
    EXPECT_EQ(scalar(run_, QStringLiteral("select isnull(h.cDepCode, N'') from rdrecord08 h where h.ID = @id"),
                     {{QStringLiteral("@id"), h[0]}})
                  .toString(),
              scalar(run_, QStringLiteral("select isnull(cDepCode, N'') from Warehouse where cWhCode = @wh"),
                     {{QStringLiteral("@wh"), h[1]}})
                  .toString());
  }
  const auto lines = [&](const QVariant& id) {
    return rows(
        run_,
        QStringLiteral("select iRowNo, iQuantity, iNQuantity, isotype, isodid, iRSRowNO, iOriTrackID, "
                       "cOriTrackType, cVouchCode, cInVouchType from rdrecords08 where ID = @id order by iRowNo"),
        {{QStringLiteral("@id"), id}});
  };
  // The guards: line 1 in under the demand, line 2 out of free stock.
  const auto guards = lines(heads[1][0]);
  // One source row makes two lines, 5 into the demand's key and 5 out of free stock, so the
  // voucher adds up to zero.
  ASSERT_EQ(guards.size(), 2u);
  EXPECT_EQ(guards[0][0].toInt(), 1);
  EXPECT_DOUBLE_EQ(guards[0][1].toDouble(), 5);
  EXPECT_DOUBLE_EQ(guards[0][2].toDouble(), 5);
  EXPECT_EQ(guards[0][3].toInt(), 1);
  EXPECT_EQ(guards[0][4].toString(), demandId_);
  EXPECT_EQ(guards[0][5].toInt(), 1);
  EXPECT_EQ(guards[1][0].toInt(), 2);
  EXPECT_DOUBLE_EQ(guards[1][1].toDouble(), -5);
  EXPECT_DOUBLE_EQ(guards[1][2].toDouble(), -5);
  EXPECT_EQ(guards[1][3].toInt(), 0);
  EXPECT_EQ(guards[1][4].toString(), QString());
  EXPECT_EQ(guards[1][5].toInt(), 2);
  // The wire: its record is its own origin; the out line names the record.
  const auto wire = lines(heads[0][0]);
  ASSERT_EQ(wire.size(), 2u);
  EXPECT_EQ(wire[0][0].toInt(), 1);
  EXPECT_EQ(wire[0][6].toLongLong(), recordId_);
  EXPECT_EQ(wire[0][7].toString(), QStringLiteral("08"));
  EXPECT_EQ(wire[1][8].toString(), QString::number(recordId_));
  EXPECT_EQ(wire[1][9].toString(), QStringLiteral("08"));

  // 40 - 5 = 35 remain free and the 5 are under the demand, so the batch still holds 40 in all.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("02"), kGuard, batch_, 0, QString()), 35);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("02"), kGuard, batch_, 1, demandId_), 5);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("01"), kWire, lot_, 1, demandId_), 4);
}

TEST_F(LPVoucherMakerTest, AReleaseWithoutTheStocksOwnKeyMovesTheStockBack) {
  db::Recordset reserve = source(true);
  add(reserve, QStringLiteral("02"), kGuard, batch_, 5, 1, demandId_);
  QString error;
  ASSERT_TRUE(maker().MakeOtherVouch(run_, true, reserve, error)) << error.toStdString();
  db::Recordset release = source(false);
  // The quantity stays positive as in the reservation; the direction comes from the false passed
  // to MakeOtherVouch.
  add(release, QStringLiteral("02"), kGuard, batch_, 5, 1, demandId_, QString(), false);
  ASSERT_TRUE(maker().MakeOtherVouch(run_, false, release, error)) << error.toStdString();
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("02"), kGuard, batch_, 0, QString()), 40);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("02"), kGuard, batch_, 1, demandId_), 0);
  // The highest ID belongs to the release, the later of the two vouchers. Its lines mirror those
  // of a reservation: in to free stock first, then out of the demand's key.
  const auto lines =
      rows(run_, QStringLiteral("select l.isotype, l.isodid, l.iQuantity from rdrecords08 l where l.ID = "
                                "(select max(ID) from rdrecord08) order by l.iRowNo"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][0].toInt(), 0);
  EXPECT_EQ(lines[0][1].toString(), QString());
  EXPECT_DOUBLE_EQ(lines[0][2].toDouble(), 5);
  EXPECT_EQ(lines[1][0].toInt(), 1);
  EXPECT_EQ(lines[1][1].toString(), demandId_);
  EXPECT_DOUBLE_EQ(lines[1][2].toDouble(), -5);
}

// The whole of a stock row taken in parts whose sum in doubles lies above
// it in the last bit (31.1 + 0.95 + 7.95 of 40) is not refused as short.
TEST_F(LPVoucherMakerTest, TheWholeStockTakenInPartsIsNotShortByRounding) {
  db::Recordset reserve = source(true);
  // The three rows share warehouse, item, batch and demand, so they all draw on the same 40.
  for (double part : {31.1, 0.95, 7.95}) add(reserve, QStringLiteral("02"), kGuard, batch_, part, 1, demandId_);
  QString error;
  ASSERT_TRUE(maker().MakeOtherVouch(run_, true, reserve, error)) << error.toStdString();
  // Taking the parts off one by one in doubles can leave a tiny remainder, so the check allows
  // 1e-9.
  EXPECT_NEAR(stock(QStringLiteral("02"), kGuard, batch_, 0, QString()), 0, 1e-9);
  EXPECT_NEAR(stock(QStringLiteral("02"), kGuard, batch_, 1, demandId_), 40, 1e-9);
}

// A voucher component that refuses without saying why.
class SilentRefusal final : public hostapi::VoucherCO {
 public:
  bool IniLogin(std::shared_ptr<hostapi::VelaLogin>, QString&) override { return true; }
  std::shared_ptr<hostapi::QsLogin> Login() const override { return nullptr; }
  bool GetVoucherTemplates(const QString&, db::Recordset&, QVariant&, long&, const QString&, int) override {
    return false;
  }
  bool Save(const QString&, const xml::DomDocument&, const xml::DomDocument&, QString&, db::Connection&, QString&,
            xml::DomDocument&, bool&, bool&, bool, const QString&, long) override {
    return false;
  }
  bool Audit(const QString&, const QString&, QString&, db::Connection&) override { return false; }
  // Clearing the text and returning false is the refusal under test: the maker has to supply a
  // text of its own.
  bool InsertLPVocuh(com::Dictionary&, QString& error, db::Connection&) override {
    error.clear();
    return false;
  }
};

TEST_F(LPVoucherMakerTest, FailuresGiveTheirTextsAndWriteNothing) {
  // Taken inside the transaction from SetUp, before any case has run, so it can be compared with
  // the state after the rollback.
  const QString before = snapshot();
  struct Case {
    const char* what;
    std::function<db::Recordset()> rows;
    std::function<std::shared_ptr<hostapi::VoucherCO>()> co;
    const char* key;  // of the text, or (with a space) a part of it
  };
  // The last two cases expect the same text: asking for 41 of 40 and naming a batch with no stock
  // row both count as stock that no longer covers the request.
  const Case cases[] = {
      {"an unknown item",
       [&] {
         db::Recordset rs = source(true);
         add(rs, QStringLiteral("02"), QStringLiteral("NO-SUCH"), batch_, 1, 1, demandId_);
         return rs;
       },
       {},
       "\"NO-SUCH\" does not exist"},
      {"an empty source", [&] { return source(true); }, {}, "Vela.SCM.ST.DataManager.lprefsource.00013"},
      {"a refusal without a text", [&] { return twoWarehouses(); }, [] { return std::make_shared<SilentRefusal>(); },
       "Vela.SCM.ST.DataManager.eqrefsource.00008"},
      {"stock short of what is taken",
       [&] {
         db::Recordset rs = source(true);
         add(rs, QStringLiteral("02"), kGuard, batch_, 41, 1, demandId_);
         return rs;
       },
       {},
       "Vela.SCM.ST.STReference.frmlpreference.00102"},
      {"stock that is gone",
       [&] {
         db::Recordset rs = source(true);
         add(rs, QStringLiteral("02"), kGuard, QStringLiteral("NO-BATCH"), 1, 1, demandId_);
         return rs;
       },
       {},
       "Vela.SCM.ST.STReference.frmlpreference.00102"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds its rows only now, so no case sees a recordset that an earlier run has
    // used.
    db::Recordset rs = c.rows();
    QString error;
    EXPECT_FALSE(maker(c.co).MakeOtherVouch(run_, true, rs, error));
    // Text keys contain no blank, so a blank marks a literal part of the message. A key is looked
    // up through the same helper, which keeps the wording out of the test.
    if (QLatin1String(c.key).contains(u' ')) {
      EXPECT_TRUE(error.contains(QLatin1String(c.key))) << error.toStdString();
    } else {
      EXPECT_EQ(error, host::hostHelper().GetString(QLatin1String(c.key)));
    }
    EXPECT_FALSE(error.isEmpty());
    // There is no rollback between the cases, so a refused run must leave no reservation voucher
    // even inside the open transaction.
    EXPECT_EQ(reservationVouchers(), 0);
  }
  run_.RollbackTrans();
  EXPECT_EQ(snapshot(), before);
  run_.BeginTrans();
}

// Every statement of one run over two warehouses fails in turn inside the
// caller's transaction: the run either fails with a text, and the rolled
// back account is as it was, or makes both vouchers whole.
TEST_F(LPVoucherMakerTest, EveryFailingStatementOfARunLeavesNothingOrAWholeRun) {
  // Ends the transaction from SetUp, because each round below begins and rolls back one of its
  // own.
  run_.RollbackTrans();
  const QString before = snapshot();
  // On Postgres the sweep fails statements 1, 4, 7 and so on; on the other engine it fails each
  // one.
  const int step = testsupport::onPostgres() ? 3 : 1;
  int failures = 0;
  for (int n = 1; n < 2000; n += step) {
    // The rows are built before the fault is set, since opening the source runs a statement that
    // would otherwise be counted.
    db::Recordset rs = twoWarehouses();
    run_.BeginTrans();
    QString error;
    bool ok = false, fired = false;
    QString failed;
    {
      db::testing::StatementFault fault(n);
      ok = maker().MakeOtherVouch(run_, true, rs, error);
      fired = fault.fired();
      failed = fault.failedStatement();
    }
    const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(failed).toStdString();
    // A run may succeed although a statement failed, but then it must be complete: two vouchers
    // with two lines each, and both stock moves.
    if (ok) {
      EXPECT_EQ(reservationVouchers(), 2) << where;
      EXPECT_EQ(scalar(run_, QStringLiteral("select count(*) from rdrecords08 l inner join rdrecord08 h on h.ID = l.ID "
                                            "where h.cBusType = N'预留入库'"))
                    .toInt(),
                4)
          << where;
      EXPECT_DOUBLE_EQ(stock(QStringLiteral("02"), kGuard, batch_, 1, demandId_), 5) << where;
      EXPECT_DOUBLE_EQ(stock(QStringLiteral("01"), kWire, lot_, 1, demandId_), 4) << where;
    } else {
      ++failures;
      EXPECT_FALSE(error.isEmpty()) << where;
    }
    // Rolled back after a success too, so that each round starts from the same account.
    run_.RollbackTrans();
    EXPECT_EQ(snapshot(), before) << where;
    if (HasFailure()) return;
    // If the fault never fired, the run has fewer than n statements, so the sweep is through and
    // this undisturbed run must succeed.
    if (!fired) {
      EXPECT_TRUE(ok) << where << " " << error.toStdString();
      break;
    }
  }
  // Guards against a sweep that passes without having made the run fail more than a few times.
  EXPECT_GT(failures, 5);
  run_.BeginTrans();
}

// Two clerks reserve 30 of the same 40 guards at once, each on a connection
// of their own: the second waits for the first and then fails whole; the
// stock never goes below zero.
TEST_F(LPVoucherMakerTest, TwoClerksMovingTheSameStockNeverTakeItTwice) {
  // The first clerk's transaction is begun further down, once the second clerk has a login and a
  // connection.
  run_.RollbackTrans();
  QString why;
  auto otherLogin = host::Login::logIn(account_, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                                       QStringLiteral("en-us"), &why);
  ASSERT_NE(otherLogin, nullptr) << why.toStdString();
  // makerOn() takes the login from the component, so the second clerk needs one of its own.
  auto otherCo = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  ASSERT_TRUE(otherCo->IniLogin(otherLogin, why)) << why.toStdString();
  db::Connection other;
  other.Open(account_);
  const int before = reservationVouchers();
  const auto thirty = [&] {
    db::Recordset rs = source(true);
    add(rs, QStringLiteral("02"), kGuard, batch_, 30, 1, demandId_);
    return rs;
  };

  run_.BeginTrans();
  db::Recordset mine = thirty();
  QString error;
  ASSERT_TRUE(maker().MakeOtherVouch(run_, true, mine, error)) << error.toStdString();
  // Built here and not in the thread, because source() reads through run_, which belongs to the
  // first clerk.
  db::Recordset theirs = thirty();
  // Atomic because it is read while the thread still runs; secondOk and secondError are read only
  // after the join.
  std::atomic<bool> done{false};
  bool secondOk = true;
  QString secondError;
  std::thread t([&] {
    other.BeginTrans();
    secondOk = makerOn(other, otherCo).MakeOtherVouch(other, true, theirs, secondError);
    if (secondOk)
      other.CommitTrans();
    else
      other.RollbackTrans();
    done = true;
  });
  // Gives the second clerk time to reach the stock that the first transaction still holds; it must
  // not be done before the commit below.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(done.load()) << "the second clerk did not wait for the first";
  run_.CommitTrans();
  t.join();

  // After the first commit only 40 - 30 = 10 are free, too few for another 30.
  EXPECT_FALSE(secondOk);
  EXPECT_FALSE(secondError.isEmpty());
  EXPECT_EQ(reservationVouchers(), before + 1);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("02"), kGuard, batch_, 0, QString()), 10);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("02"), kGuard, batch_, 1, demandId_), 30);
  EXPECT_EQ(scalar(run_, QStringLiteral("select count(*) from CurrentStock where iQuantity < 0")).toLongLong(), 0);

  // The suite's account as it was: the stock back, no reservation voucher or number left.
  run_.BeginTrans();
  // The first clerk's run was committed, so TearDown cannot undo it; a release of the same 30
  // moves the stock back.
  db::Recordset back = source(false);
  add(back, QStringLiteral("02"), kGuard, batch_, 30, 1, demandId_, QString(), false);
  EXPECT_TRUE(maker().MakeOtherVouch(run_, false, back, error)) << error.toStdString();
  // The lines go before the heads, because they are found through the heads' IDs.
  host::sql::exec(
      run_,
      QStringLiteral("delete from rdrecords08 where ID in (select ID from rdrecord08 where cBusType = N'预留入库')"));
  host::sql::exec(run_, QStringLiteral("delete from rdrecord08 where cBusType = N'预留入库'"));
  // Only a row that is down to 0 is deleted, so stock the release failed to move back would stay
  // visible.
  host::sql::exec(run_,
                  QStringLiteral("delete from CurrentStock where isotype = 1 and isodid = @d and cInvCode = @inv "
                                 "and iQuantity = 0"),
                  {{QStringLiteral("@d"), demandId_}, {QStringLiteral("@inv"), kGuard}});
  host::sql::exec(run_, QStringLiteral("delete from VoucherCodeSeed where cCardNumber = N'0301'"));
  // The clean-up has to be committed as well, or TearDown would leave the first clerk's voucher in
  // the account.
  run_.CommitTrans();
}

}  // namespace
