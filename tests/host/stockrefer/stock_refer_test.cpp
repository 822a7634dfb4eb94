// The stock reference service and the voucher component's reference
// conditions on the demo account. Each test writes the stock, receipts and
// issues it refers to under item codes of its own.

#include "host/services/stockrefer/refer_rows.h"
#include "host/services/stockrefer/stock_refer_service.h"
#include "host/ui/stockrefer/install_stock_refer_dialogs.h"
#include "host/ui/stockrefer/stock_refer_dialog.h"

#include "host/db/account/sql_util.h"
#include "host/demo/demo_data.h"
#include "host/services/account/account.h"
#include "host/services/account/login.h"
#include "host/services/account/register.h"
#include "host/services/core/service_classes.h"
#include "host/services/voucher/line_services.h"
#include "host/services/voucherco/voucher_co.h"
#include "host/ui/referclient/install_picker_dialogs.h"
#include "host/ui/referclient/picker_dialog.h"
#include "hostapi/def_pro.h"
#include "platform/db/db_fixture.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "support/account_engine.h"
#include "support/clerk_language.h"
#include "support/demo_account.h"
#include "support/demo_environment.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using dbtest::Engine;
using host::sql::Args;

// The initializer runs before main, which is what adds the environment in time for the tests; the
// variable itself is never read. GoogleTest takes ownership of the pointer. The callback registers
// the classes that com::create later asks for by name and installs the windows that the dialog
// tests answer.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_host_stockrefer", [] {
      host::registerServiceClasses();
      host::registerAccountClasses();
      host::stockrefer::registerStockReferClass();
      host::stockrefer::installStockReferDialogs();
      host::registerLineServiceClasses();
      host::referclient::installPickerDialogs();
    }));

// The chosen rows carry Chinese column names such as 批号 and 出库数量, so field lookups and expected
// notes go through this UTF-8 conversion.
QString u(const char* text) { return QString::fromUtf8(text); }

// The demo account on the PostgreSQL server, a copy of the binary's template
// made on first use and dropped when the binary's tests are done.
class ServerAccount {
 public:
  static QString text() {
    // A function-local static runs its initializer once for the process. A failure is kept as
    // well: the test that asks first reports the reason, and later ones get the same empty text
    // and stop at the check in SetUp instead of trying again.
    static const QString text = [] {
      QString error;
      const QString made = testsupport::newServerAccount(QStringLiteral("stockrefer"), QStringLiteral("demo"),
                                                         &testsupport::makeDemoAccount, &error);
      if (made.isEmpty()) ADD_FAILURE() << "demo account on the server: " << error.toStdString();
      return made;
    }();
    return text;
  }
};

// The demo account of an engine: the environment's SQLite file, or the one
// on the PostgreSQL server.
QString accountText(Engine engine) {
  return engine == Engine::Sqlite ? testsupport::DemoEnvironment::connectionText() : ServerAccount::text();
}

// Takes an ISO date such as "2024-09-01" and gives midnight of that day. Text in another form
// would give an invalid date without any error.
QDateTime day(const char* date) {
  return QDateTime(QDate::fromString(QString::fromLatin1(date), Qt::ISODate), QTime(0, 0));
}

// Fixture run once per engine. A test writes its rows straight to the tables through account_, has
// voucher() build the condition that selects them, hands that condition over inside a ReferLine to
// AutoRefer or ShowRefer, and reads the chosen rows back with rowsOf. Nothing removes the rows
// afterwards, so tests on the same account are kept apart by item code alone.
class StockReferTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    // The skip has to come before accountText, which for PostgreSQL would start making the account
    // on the server.
    DBTEST_SKIP_WITHOUT_SERVER(GetParam());
    text_ = accountText(GetParam());
    ASSERT_FALSE(text_.isEmpty());
    QString error;
    login_ = host::ClientLogin::logIn(text_, QStringLiteral("demo"), QString(), QStringLiteral("2024-06-03"),
                                      QStringLiteral("zh-cn"), &error);
    ASSERT_NE(login_, nullptr) << error.toStdString();
    account_.Open(text_);
    // The counter is shared by both engines and never starts over, so each run gets an item code
    // of its own: the third run ends in "-3", with the engine's number before the dash.
    static int run = 0;
    item_ = QStringLiteral("SR%1-%2").arg(int(GetParam())).arg(++run);
    // Any vendor of the demo account will do, and taking the smallest code keeps the choice
    // steady. It must not be empty, since an empty vendor stands for the account's own stock in
    // these tests.
    vendor_ = host::sql::scalar(account_, QStringLiteral("select min(cVenCode) from Vendor")).toString();
    ASSERT_FALSE(vendor_.isEmpty());
  }
  // This also runs after SetUp has skipped or failed, when the connection may never have been
  // opened, hence the look at its state.
  void TearDown() override {
    if (account_.State() == db::adStateOpen) account_.Close();
    login_.reset();
  }

  std::shared_ptr<hostapi::StockReferService> service() {
    return com::create<hostapi::StockReferService>(QString::fromUtf16(hostapi::kStockReferServiceClassName));
  }

  // A free current-stock row of the test's item in warehouse "01".
  void stock(const QString& batch, double available, const QVariant& validUntil, const QString& vmiVendor = QString(),
             const QString& warehouse = QStringLiteral("01")) {
    // Counts up over the whole process, so no two rows written here share an ItemId, whichever
    // test or engine they belong to.
    static int itemId = 800000;
    // One unit of the row is already on its way out (fOutQuantity is 1), so the on-hand quantity
    // is stored one higher than what should be offered: available 5 is stored as 6, and 6 - 1 = 5.
    // The batch property is made from the batch number, so a test can tell that both came from the
    // same row.
    host::sql::exec(
        account_,
        QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, cvmivencode, iQuantity, "
                       "iNum, fOutQuantity, dMdate, dVDate, iMassDate, cMassUnit, iExpiratDateCalcu, "
                       "cBatchProperty1) values (@id, @wh, @inv, @batch, @ven, @qty, 0, 1, @made, @valid, 6, 2, "
                       "1, @prop)"),
        {{QStringLiteral("@id"), ++itemId},
         {QStringLiteral("@wh"), warehouse},
         {QStringLiteral("@inv"), item_},
         {QStringLiteral("@batch"), batch},
         {QStringLiteral("@ven"), vmiVendor},
         {QStringLiteral("@qty"), available + 1},
         {QStringLiteral("@made"), day("2024-01-10")},
         {QStringLiteral("@valid"), validUntil},
         {QStringLiteral("@prop"), QStringLiteral("P-") + batch}});
  }

  // A receipt of type `type` ("01", "08", "10") with one line; gives the line's id.
  long long receipt(const QString& type, const QString& code, const QString& batch, double quantity, double issued,
                    const char* date) {
    // The type is pasted into the table names, so "08" writes to rdrecord08 and rdrecords08. It
    // has to be one of the fixed types and never outside text; the values themselves go in as
    // parameters.
    host::sql::exec(account_,
                    QStringLiteral("insert into rdrecord%1 (cCode, cVouchType, bRdFlag, dDate, cWhCode, cVenCode) "
                                   "values (@code, @type, 1, @date, N'01', @ven)")
                        .arg(type),
                    {{QStringLiteral("@code"), code},
                     {QStringLiteral("@type"), type},
                     {QStringLiteral("@date"), day(date)},
                     {QStringLiteral("@ven"), vendor_}});
    // The new head is found again by its code, so the code must be unique within its table. The
    // callers build it from item_ with a suffix.
    const QVariant id =
        host::sql::scalar(account_, QStringLiteral("select ID from rdrecord%1 where cCode = @code").arg(type),
                          {{QStringLiteral("@code"), code}});
    // What is left to issue is quantity less issued, for example 10 - 4 = 6. Every receipt gets
    // the same expiry date, which leaves the receipt date to decide the order between them.
    host::sql::exec(account_,
                    QStringLiteral("insert into rdrecords%1 (ID, cInvCode, cBatch, iQuantity, iSOutQuantity, dVDate) "
                                   "values (@id, @inv, @batch, @qty, @out, @valid)")
                        .arg(type),
                    {{QStringLiteral("@id"), id},
                     {QStringLiteral("@inv"), item_},
                     {QStringLiteral("@batch"), batch},
                     {QStringLiteral("@qty"), quantity},
                     {QStringLiteral("@out"), issued},
                     {QStringLiteral("@valid"), day("2025-12-31")}});
    // The highest AutoID is the line just written, as long as nothing else inserts into this table
    // between the two statements.
    return host::sql::scalar(account_, QStringLiteral("select max(AutoID) from rdrecords%1").arg(type)).toLongLong();
  }

  // The kind has to fit the condition: 0 goes with batchWhere, 1 with open receipt lines and 2
  // with issues that may be returned. The rate is the quantity per piece, so 3 at rate 2 makes 1.5
  // pieces. For a return the caller passes a negative quantity and sets returning on the result.
  hostapi::ReferLine line(int kind, double quantity, const QString& where, double rate = 0) {
    hostapi::ReferLine l;
    l.warehouse = QStringLiteral("01");
    l.item = item_;
    l.quantity = quantity;
    l.rate = rate;
    l.referKind = kind;
    l.where = where;
    l.vouchType = QStringLiteral("11");
    return l;
  }

  // Built on first use, because many tests need it several times and some not at all. It takes the
  // login of SetUp and lives as long as the test. A failed IniLogin is reported but does not stop
  // the test.
  host::VoucherCO& voucher() {
    if (!voucher_) {
      voucher_ = std::make_unique<host::VoucherCO>();
      QString error;
      EXPECT_TRUE(voucher_->IniLogin(login_, error)) << error.toStdString();
    }
    return *voucher_;
  }

  // The condition for the test's item in warehouse "01". With the defaults it names no batch, no
  // demand and no vendor. The same arguments must give the same text each time, since the batch
  // run test compares the texts. It reads item_ at the time of the call, so a changed code takes
  // effect at once.
  QString batchWhere(const QString& batch = QString(), int soType = 0, const QString& soDid = QString(),
                     const QString& vmiVendor = QString()) {
    QString where;
    EXPECT_TRUE(voucher().GetBatchReferWhere(where, QString(), QStringLiteral("01"), item_, {}, batch, 0, soType, soDid,
                                             vmiVendor));
    return where;
  }

  // The chosen rows: field -> values, row by row.
  static std::vector<std::map<QString, QVariant>> rowsOf(const std::shared_ptr<db::Recordset>& rs,
                                                         const QStringList& fields) {
    std::vector<std::map<QString, QVariant>> out;
    // A null recordset and an empty one both come out as no rows. Tests for which the difference
    // matters look at GetReferRows itself.
    if (!rs || rs->RecordCount() == 0) return out;
    // Starts from the first row wherever the cursor was left, so the same recordset can be read
    // more than once.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      std::map<QString, QVariant> row;
      // Only the fields asked for are kept. Reading another one with at() throws, so a test has to
      // list every column it checks.
      for (const QString& f : fields) row[f] = rs->Fields(f).Value();
      out.push_back(row);
    }
    return out;
  }
  // Keeps the order of the rows, which is part of what the callers compare.
  static QStringList batchesOf(const std::shared_ptr<db::Recordset>& rs) {
    QStringList out;
    for (const auto& r : rowsOf(rs, {u("批号")})) out << r.at(u("批号")).toString();
    return out;
  }

  QString text_;
  // Services and the voucher component are handed this same login. A batch run hangs on it, so two
  // service objects given it share one run.
  std::shared_ptr<host::ClientLogin> login_;
  // The test's own connection, used to write rows and to check the tables without going through
  // the service under test.
  db::Connection account_;
  // line() and batchWhere() read this on each call, so a test that renames its item in the table
  // must change it here too.
  QString item_;
  QString vendor_;
  // Null until voucher() is first called.
  std::unique_ptr<host::VoucherCO> voucher_;
};

TEST_P(StockReferTest, BatchStockIsTakenEarliestExpiryFirstAndAShortageIsNoted) {
  stock(QStringLiteral("B1"), 5, day("2024-09-01"));
  stock(QStringLiteral("B2"), 4, day("2024-07-01"));
  stock(QStringLiteral("B3"), 10, QVariant());
  // B4 and B5 expire before all the others and hold plenty, so if the vendor or the warehouse were
  // not looked at, one of them would come first and cover the whole request.
  stock(QStringLiteral("B4"), 50, day("2024-06-30"), vendor_);                          // a vendor's stock
  stock(QStringLiteral("B5"), 50, day("2024-06-30"), QString(), QStringLiteral("02"));  // another warehouse
  auto refer = service();
  // The note starts as a single blank, so the check after the call shows that a request met in
  // full leaves it untouched.
  QString note = QStringLiteral(" ");
  // Twelve are wanted from 5 + 4 + 10 = 19. B2 expires first and gives its 4, B1 gives 5, and B3,
  // which has no expiry date and so comes last, gives the remaining 12 - 4 - 5 = 3.
  refer->AutoRefer(login_, line(0, 12, batchWhere(), 2), note);
  EXPECT_EQ(note, QStringLiteral(" "));
  const auto rows = rowsOf(refer->GetReferRows(),
                           {u("批号"), u("出库数量"), u("出库件数"), u("退回数量"), u("保质期单位"), u("保质期"),
                            u("失效日期"), u("有效期推算方式"), u("cbatchproperty1"), u("代管商编码")});
  ASSERT_EQ(rows.size(), 3u);
  const char* batches[] = {"B2", "B1", "B3"};
  const double quantities[] = {4, 5, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].at(u("批号")).toString(), QString::fromLatin1(batches[i]));
    EXPECT_DOUBLE_EQ(rows[i].at(u("出库数量")).toDouble(), quantities[i]);
    // At rate 2 the pieces are half the quantity: 2, 2.5 and 1.5.
    EXPECT_DOUBLE_EQ(rows[i].at(u("出库件数")).toDouble(), quantities[i] / 2);
    // An issue fills the outgoing columns and leaves the returned quantity null; a return does the
    // opposite.
    EXPECT_TRUE(rows[i].at(u("退回数量")).isNull());
    EXPECT_EQ(rows[i].at(u("cbatchproperty1")).toString(), QStringLiteral("P-") + QString::fromLatin1(batches[i]));
    EXPECT_EQ(rows[i].at(u("代管商编码")).toString(), QString());
  }
  // stock() writes unit 2 and expiry method 1 as numbers, and the rows give them as words, 月 and
  // 按月.
  EXPECT_EQ(rows[0].at(u("保质期单位")).toString(), u("月"));
  EXPECT_EQ(rows[0].at(u("保质期")).toInt(), 6);
  EXPECT_EQ(rows[0].at(u("有效期推算方式")).toString(), u("按月"));
  EXPECT_EQ(rows[0].at(u("失效日期")).toDateTime().date(), QDate(2024, 7, 1));

  // More than there is: every row, and the note names what is short.
  refer->AutoRefer(login_, line(0, 25, batchWhere()), note);
  EXPECT_EQ(batchesOf(refer->GetReferRows()), (QStringList{"B2", "B1", "B3"}));
  // The note counts only what this line may use: 25 wanted, 19 there, 6 short. The 50 of B4 and
  // the 50 of B5 are not in it.
  EXPECT_EQ(note, u("批次结存可用数量不足：需要25，可用19，短缺6！"));

  // The vendor's stock only when the line names the vendor.
  note = QStringLiteral(" ");
  refer->AutoRefer(login_, line(0, 2, batchWhere(QString(), 0, QString(), vendor_)), note);
  // The same warehouse and item with the vendor named: now B4 is the only row, and the account's
  // own batches are left out.
  const auto vmi = rowsOf(refer->GetReferRows(), {u("批号"), u("代管商编码"), u("代管商")});
  ASSERT_EQ(vmi.size(), 1u);
  EXPECT_EQ(vmi[0].at(u("批号")).toString(), QStringLiteral("B4"));
  EXPECT_EQ(vmi[0].at(u("代管商编码")).toString(), vendor_);
  // The name is looked up from the vendor's code. Its text belongs to the demo data, so only its
  // presence is checked.
  EXPECT_FALSE(vmi[0].at(u("代管商")).toString().isEmpty());

  // No row at all.
  refer->AutoRefer(login_, line(0, 2, batchWhere(QStringLiteral("NONE"))), note);
  // A search that finds nothing gives an empty recordset, not a null one. Null is what a cancelled
  // window leaves behind.
  EXPECT_EQ(refer->GetReferRows()->RecordCount(), 0);
  EXPECT_EQ(note, u("没有可用的批次结存！"));
}

// A pegged lock leaves the free row's on-hand quantity for its locked
// column (as the lock writer moves it): it is taken off what is offered
// once, not a second time.
TEST_P(StockReferTest, ALockedQuantityIsOfferedLessOnce) {
  stock(QStringLiteral("L1"), 5, day("2024-09-01"));
  // The row starts with 6 on hand and 1 on its way out. Moving 2 to the locked column leaves 4 on
  // hand, so 4 - 1 = 3 are free. Taking ipeqty off again would offer only 1.
  host::sql::exec(account_,
                  QStringLiteral("update CurrentStock set iQuantity = iQuantity - 2, ipeqty = 2 where cInvCode = @inv "
                                 "and cBatch = N'L1'"),
                  {{QStringLiteral("@inv"), item_}});
  auto refer = service();
  QString note = QStringLiteral(" ");
  refer->AutoRefer(login_, line(0, 10, batchWhere()), note);
  const auto rows = rowsOf(refer->GetReferRows(), {u("批号"), u("出库数量")});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].at(u("出库数量")).toDouble(), 3);
  EXPECT_EQ(note, u("批次结存可用数量不足：需要10，可用3，短缺7！"));
}

TEST_P(StockReferTest, InboundLinesOfferWhatIsNotYetIssuedWithTheirReceipt) {
  // L1 has 10 - 4 = 6 left, L2 has 3 and L3 has nothing, so L3 must not show although its receipt
  // is the oldest.
  const long long first =
      receipt(QStringLiteral("01"), item_ + QStringLiteral("-R1"), QStringLiteral("L1"), 10, 4, "2024-03-01");
  const long long second =
      receipt(QStringLiteral("08"), item_ + QStringLiteral("-R2"), QStringLiteral("L2"), 3, 0, "2024-02-01");
  receipt(QStringLiteral("10"), item_ + QStringLiteral("-R3"), QStringLiteral("L3"), 5, 5, "2024-01-01");  // all issued
  QString where;
  // The condition for receipt lines still open; the same method called with false instead of true
  // gives the one for issues that may be returned.
  ASSERT_TRUE(voucher().GetInVouchReferWhere(where, QString(), QStringLiteral("01"), item_, {}, QString(), true,
                                             QString(), 0, QString(), QString()));
  auto refer = service();
  QString note = QStringLiteral(" ");
  // Seven are wanted: the February receipt gives all of its 3 and the March one 4 of its 6.
  refer->AutoRefer(login_, line(1, 7, where), note);
  EXPECT_EQ(note, QStringLiteral(" "));
  const auto rows =
      rowsOf(refer->GetReferRows(), {u("批号"), u("出库数量"), u("供货单位编码"), u("供货单位"), u("入库单号"),
                                     u("入库系统编号"), u("cvouchtype"), u("coutvouchtype")});
  ASSERT_EQ(rows.size(), 2u);
  // One expiry date: the older receipt first.
  EXPECT_EQ(rows[0].at(u("批号")).toString(), QStringLiteral("L2"));
  EXPECT_DOUBLE_EQ(rows[0].at(u("出库数量")).toDouble(), 3);
  EXPECT_EQ(rows[0].at(u("入库单号")).toString(), item_ + QStringLiteral("-R2"));
  EXPECT_EQ(rows[0].at(u("入库系统编号")).toString(), QString::number(second));
  // Each receipt type has its own table of lines, so the line id alone could mean two different
  // lines. The type has to come along with it.
  EXPECT_EQ(rows[0].at(u("cvouchtype")).toString(), QStringLiteral("08"));
  EXPECT_EQ(rows[1].at(u("批号")).toString(), QStringLiteral("L1"));
  EXPECT_DOUBLE_EQ(rows[1].at(u("出库数量")).toDouble(), 4);
  EXPECT_EQ(rows[1].at(u("入库系统编号")).toString(), QString::number(first));
  EXPECT_EQ(rows[1].at(u("cvouchtype")).toString(), QStringLiteral("01"));
  for (const auto& r : rows) {
    EXPECT_EQ(r.at(u("供货单位编码")).toString(), vendor_);
    EXPECT_FALSE(r.at(u("供货单位")).toString().isEmpty());
    // No earlier issue stands behind a receipt line, so the type of the outgoing voucher stays
    // null.
    EXPECT_TRUE(r.at(u("coutvouchtype")).isNull());
  }
}

TEST_P(StockReferTest, ReturnableIssuesOfTheDemandComeNegative) {
  host::sql::exec(account_,
                  QStringLiteral("insert into rdrecord11 (cCode, dDate, cWhCode) values (@code, @date, N'01')"),
                  {{QStringLiteral("@code"), item_}, {QStringLiteral("@date"), day("2024-05-01")}});
  const QVariant head = host::sql::scalar(account_, QStringLiteral("select ID from rdrecord11 where cCode = @code"),
                                          {{QStringLiteral("@code"), item_}});
  // Shared by two inserts below, which differ only in the values written into their text.
  const Args issue{{QStringLiteral("@id"), head}, {QStringLiteral("@inv"), item_}};
  host::sql::exec(
      account_,
      QStringLiteral("insert into rdrecords11 (ID, cInvCode, cBatch, iQuantity, iNum, impoids, cInVouchCode, "
                     "cVouchCode, cInVouchType) values (@id, @inv, N'L1', 6, 3, 97001, N'RK-1', N'55', N'01')"),
      issue);
  // Has to be read before the next insert, after which the highest AutoID would be the return's
  // line.
  const QString issued = host::sql::scalar(account_, QStringLiteral("select max(AutoID) from rdrecords11")).toString();
  // An earlier return of 2, tied to the issue by voucher type 11 and the issue's line id. It
  // leaves 6 - 2 = 4 that may still come back.
  host::sql::exec(
      account_,
      QStringLiteral("insert into rdrecords11 (ID, cInvCode, cBatch, iQuantity, iNum, impoids, cOutVouchType, "
                     "cOutVouchID) values (@id, @inv, N'L1', -2, -1, 97001, N'11', @out)"),
      {{QStringLiteral("@id"), head}, {QStringLiteral("@inv"), item_}, {QStringLiteral("@out"), issued}});
  // Another demand's issue is not offered.
  host::sql::exec(account_,
                  QStringLiteral("insert into rdrecords11 (ID, cInvCode, cBatch, iQuantity, impoids) "
                                 "values (@id, @inv, N'L9', 8, 97002)"),
                  issue);
  QString where;
  // Demand type 7 looks for the demand's id in impoids, where the rows above hold 97001 and 97002.
  ASSERT_TRUE(voucher().GetInVouchReferWhere(where, QString(), QStringLiteral("01"), item_, {}, QString(), false,
                                             QString(), 7, QStringLiteral("97001"), QString()));
  auto refer = service();
  QString note = QStringLiteral(" ");
  // Three are to come back at rate 2, so the row shows -3 and -1.5 pieces. The sign stays negative
  // throughout, as in the line itself.
  hostapi::ReferLine l = line(2, -3, where, 2);
  l.returning = true;
  refer->AutoRefer(login_, l, note);
  EXPECT_EQ(note, QStringLiteral(" "));
  const auto rows =
      rowsOf(refer->GetReferRows(), {u("批号"), u("退回数量"), u("退回件数"), u("出库数量"), u("coutvouchtype"),
                                     u("出库系统编号"), u("入库单号"), u("入库系统编号"), u("cvouchtype")});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at(u("批号")).toString(), QStringLiteral("L1"));
  EXPECT_DOUBLE_EQ(rows[0].at(u("退回数量")).toDouble(), -3);
  EXPECT_DOUBLE_EQ(rows[0].at(u("退回件数")).toDouble(), -1.5);
  EXPECT_TRUE(rows[0].at(u("出库数量")).isNull());
  // The row points at the issue it reverses by type and line id, the same pair that tied the
  // earlier return to it.
  EXPECT_EQ(rows[0].at(u("coutvouchtype")).toString(), QStringLiteral("11"));
  EXPECT_EQ(rows[0].at(u("出库系统编号")).toString(), issued);
  EXPECT_EQ(rows[0].at(u("入库单号")).toString(), QStringLiteral("RK-1"));
  EXPECT_EQ(rows[0].at(u("入库系统编号")).toString(), QStringLiteral("55"));
  EXPECT_EQ(rows[0].at(u("cvouchtype")).toString(), QStringLiteral("01"));

  // Asking for more than the 4 left to return notes it.
  l.quantity = -9;
  refer->AutoRefer(login_, l, note);
  // The note speaks in positive numbers although the request was -9: 9 wanted, 4 left, 5 short.
  EXPECT_EQ(note, u("可退回数量不足：需要9，可用4，短缺5！"));
}

TEST_P(StockReferTest, ALaterLineOfARunSeesWhatEarlierLinesTookAcrossServiceObjects) {
  stock(QStringLiteral("B1"), 5, day("2024-09-01"));
  stock(QStringLiteral("B2"), 4, day("2024-07-01"));
  auto first = service();
  auto second = service();
  // Opens a run for the login. While it is open, what is recorded as taken is held against later
  // lines of the same login.
  first->SetBatchRun(login_, true);
  // AdjustBatchWhere takes no login of its own, so the object must be given one first. Without it
  // the condition comes back unchanged.
  first->setLogin(login_);
  const QString where = first->AdjustBatchWhere(batchWhere());
  // Inside a run the condition is changed, and the text differing is how the test knows the run is
  // in force.
  EXPECT_NE(where, batchWhere());
  QString note;
  first->AutoRefer(login_, line(0, 3, where), note);
  ASSERT_EQ(batchesOf(first->GetReferRows()), QStringList{"B2"});
  // The key names the stock row, not the demand: "b2 " asked for with a demand and "B2" without
  // one give the same key, whichever object is asked.
  const long key =
      first->FindDemandStockId(login_, QStringLiteral("01"), item_, {}, QStringLiteral("b2 "), 7, QStringLiteral("1"));
  EXPECT_EQ(key,
            second->FindDemandStockId(login_, QStringLiteral("01"), item_, {}, QStringLiteral("B2"), 0, QString()));
  // AutoRefer only proposes rows. The quantity counts as taken once it is recorded here under the
  // key.
  first->RecordBatchQuantity(login_, 3, 0, key);

  // The second line of the run, through another service object of the login.
  second->setLogin(login_);
  EXPECT_EQ(second->AdjustBatchWhere(batchWhere()), where);
  second->AutoRefer(login_, line(0, 3, where), note);
  const auto rows = rowsOf(second->GetReferRows(), {u("批号"), u("出库数量")});
  // B2 had 4 and the first line took 3, so 1 is left. The other 2 of the 3 wanted come from B1.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at(u("批号")).toString(), QStringLiteral("B2"));
  EXPECT_DOUBLE_EQ(rows[0].at(u("出库数量")).toDouble(), 1);
  EXPECT_EQ(rows[1].at(u("批号")).toString(), QStringLiteral("B1"));
  EXPECT_DOUBLE_EQ(rows[1].at(u("出库数量")).toDouble(), 2);

  // Another login's run is its own.
  QString error;
  // The same user and date once more, but a separate login object. The run belongs to the login
  // and not to the user.
  auto other = host::ClientLogin::logIn(text_, QStringLiteral("demo"), QString(), QStringLiteral("2024-06-03"),
                                        QStringLiteral("zh-cn"), &error);
  ASSERT_NE(other, nullptr) << error.toStdString();
  auto third = service();
  third->setLogin(other);
  EXPECT_EQ(third->AdjustBatchWhere(batchWhere()), batchWhere());
  third->AutoRefer(other, line(0, 3, where), note);
  // Even with the first login's changed condition, this one still sees all 4 of B2 and needs no
  // second batch.
  EXPECT_EQ(batchesOf(third->GetReferRows()), QStringList{"B2"});

  // Ended, the run forgets what it recorded, and records nothing more.
  second->SetBatchRun(login_, false);
  EXPECT_EQ(second->AdjustBatchWhere(batchWhere()), batchWhere());
  // Outside a run this must have no effect. If it were kept, the 4 would use up B2 and the checks
  // below would fail.
  second->RecordBatchQuantity(login_, 4, 0, key);
  first->AutoRefer(login_, line(0, 3, where), note);
  // The changed condition is still passed, but with the run ended nothing is held back, so B2
  // alone gives the full 3.
  EXPECT_EQ(rowsOf(first->GetReferRows(), {u("出库数量")}).at(0).at(u("出库数量")).toDouble(), 3);
  first->SetBatchRun(login_, true);
  // A new run begins empty: neither the 3 of the old run nor the 4 offered in between is held
  // against B2.
  first->AutoRefer(login_, line(0, 3, first->AdjustBatchWhere(batchWhere())), note);
  EXPECT_EQ(batchesOf(first->GetReferRows()), QStringList{"B2"});
  first->SetBatchRun(login_, false);
}

TEST_P(StockReferTest, TheClerkTicksRowsAndLowersAQuantityOrCancels) {
  stock(QStringLiteral("B1"), 5, day("2024-09-01"));
  stock(QStringLiteral("B2"), 4, day("2024-07-01"));
  stock(QStringLiteral("B3"), 6, day("2024-08-01"));
  // Declared before the scope that uses it, so that it is destroyed after that scope has ended.
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  using host::stockrefer::StockReferDialog;
  // The answer is queued before ShowRefer, which opens the window and returns only after it is
  // closed. The function plays the clerk while the window is open, and its return value is the
  // window's result.
  script.answerDialog(
      [](QDialog& dialog) {
        QTableWidget* table = dynamic_cast<StockReferDialog&>(dialog).table();
        EXPECT_EQ(table->rowCount(), 3);
        // The rows stand by expiry date: B2, B3, B1. Column 0 holds the tick, column 1 the batch
        // and the last column the quantity.
        EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("B2"));
        const int quantity = table->columnCount() - 1;
        table->item(0, 0)->setCheckState(Qt::Checked);
        table->item(2, 0)->setCheckState(Qt::Checked);
        table->item(2, quantity)->setText(QStringLiteral("2.5"));
        table->item(0, quantity)->setText(QStringLiteral("9"));  // more than there is: put back
        EXPECT_EQ(table->item(0, quantity)->text(), QStringLiteral("4"));
        return int(QDialog::Accepted);
      },
      QStringLiteral("StockReferDialog"));
  auto refer = service();
  // The line wants 20, but the ticks decide: 4 of B2 and 2.5 of B1, with B3 left out and no
  // topping up.
  refer->ShowRefer(login_, line(0, 20, batchWhere(), 0.5));
  const auto rows = rowsOf(refer->GetReferRows(), {u("批号"), u("出库数量"), u("出库件数")});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at(u("批号")).toString(), QStringLiteral("B2"));
  EXPECT_DOUBLE_EQ(rows[0].at(u("出库数量")).toDouble(), 4);
  EXPECT_EQ(rows[1].at(u("批号")).toString(), QStringLiteral("B1"));
  EXPECT_DOUBLE_EQ(rows[1].at(u("出库数量")).toDouble(), 2.5);
  // The pieces follow the lowered quantity: 2.5 at rate 0.5 makes 5.
  EXPECT_DOUBLE_EQ(rows[1].at(u("出库件数")).toDouble(), 5);

  script.answerDialog(int(QDialog::Rejected), QStringLiteral("StockReferDialog"));
  refer->ShowRefer(login_, line(0, 20, batchWhere(), 0.5));
  // Cancelling also drops the rows chosen in the call before, so a caller cannot take old rows for
  // a new choice.
  EXPECT_EQ(refer->GetReferRows(), nullptr);
  EXPECT_TRUE(script.faults().isEmpty());
  // Together with the line above, this shows that both windows came up and that nothing else asked
  // the clerk.
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

// The batch window's title, buttons and captions come in the clerk's
// language.
TEST_P(StockReferTest, TheBatchWindowComesInTheClerksLanguage) {
  stock(QStringLiteral("B1"), 5, day("2024-09-01"));
  const struct {
    const char* language;
    const char* title;
    const char* ok;
    const char* batch;
  } cases[] = {{"zh-cn", "批次参照", "确定", "批号"},
               {"zh-tw", "批次參照", "確定", "批號"},
               {"en-us", "Batches", "OK", "Batch"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Holds for one turn of the loop. The login stays the zh-cn one from SetUp, so the words have
    // to follow this language and not the one given at log-in.
    testsupport::ClerkLanguage language(c.language);
    ui::ScriptedUi script;
    ui::ScopedServices use(script);
    QString title, batch;
    QStringList buttons;
    // The window is only looked at and then cancelled. The texts are copied out because the window
    // is not at hand once ShowRefer has returned.
    script.answerDialog(
        [&](QDialog& dialog) {
          title = dialog.windowTitle();
          batch = dynamic_cast<host::stockrefer::StockReferDialog&>(dialog).table()->horizontalHeaderItem(1)->text();
          for (QPushButton* b : dialog.findChildren<QPushButton*>()) buttons << b->text();
          return int(QDialog::Rejected);
        },
        QStringLiteral("StockReferDialog"));
    service()->ShowRefer(login_, line(0, 1, batchWhere()));
    EXPECT_EQ(title, QString::fromUtf8(c.title));
    EXPECT_EQ(batch, QString::fromUtf8(c.batch));
    // All buttons are gathered and the wanted caption only has to be among them, so a further
    // button or another order does not break the test.
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.ok))) << buttons.join(QLatin1Char('|')).toStdString();
  }
}

TEST_P(StockReferTest, QuotesInCodesOnlyFindNothing) {
  stock(QStringLiteral("B1"), 5, day("2024-09-01"));
  // Read as SQL, the quote would close the text and the second half would hold for every row. It
  // has to be compared as one odd warehouse code, which no row has.
  const QString hostile = QStringLiteral("01' or N'1' = N'1");
  QString where;
  ASSERT_TRUE(voucher().GetBatchReferWhere(where, QString(), hostile, item_, {QStringLiteral("x'y")},
                                           QStringLiteral("B'1"), 0, 7, QStringLiteral("1' or '1'='1"),
                                           QStringLiteral("v'")));
  auto refer = service();
  QString note;
  refer->AutoRefer(login_, line(0, 1, where), note);
  // B1 is there for this very item, so finding nothing means that the codes were compared as plain
  // text.
  EXPECT_EQ(refer->GetReferRows()->RecordCount(), 0);
  EXPECT_EQ(note, u("没有可用的批次结存！"));
  ASSERT_TRUE(voucher().GetInVouchReferWhere(where, QString(), hostile, item_, {}, QString(), false, QString(), 7,
                                             QStringLiteral("'; delete from CurrentStock; --"), QString()));
  refer->AutoRefer(login_, line(2, 1, where), note);
  EXPECT_EQ(refer->GetReferRows()->RecordCount(), 0);
  QString sql;
  ASSERT_TRUE(
      voucher().GetVmiStockSql(sql, hostile, item_, {}, QString(), QStringLiteral("0"), QString(), QString(), false));
  db::Recordset vmi;
  // The text is put inside brackets as a subquery, so it has to be one plain select that can stand
  // there.
  vmi.Open(QStringLiteral("select * from ( ") + sql + QStringLiteral(" ) VMI "), account_);
  EXPECT_TRUE(vmi.Eof());
  // The stock is all still there, and the item's own code, quote and all, is found.
  EXPECT_EQ(host::sql::scalar(account_, QStringLiteral("select count(*) from CurrentStock where cInvCode = @inv"),
                              {{QStringLiteral("@inv"), item_}})
                .toInt(),
            1);
  const QString quoted = item_ + QStringLiteral("'Q");
  // The table and item_ are changed together, since line() and batchWhere() take the code from
  // item_.
  host::sql::exec(account_, QStringLiteral("update CurrentStock set cInvCode = @q where cInvCode = @inv"),
                  {{QStringLiteral("@q"), quoted}, {QStringLiteral("@inv"), item_}});
  item_ = quoted;
  refer->AutoRefer(login_, line(0, 1, batchWhere()), note);
  EXPECT_EQ(batchesOf(refer->GetReferRows()), QStringList{"B1"});

  // A condition that would write is refused before it runs.
  EXPECT_THROW(refer->AutoRefer(login_, line(0, 1, QStringLiteral("1 = 1; delete from CurrentStock")), note),
               com::Error);
  // item_ is now the quoted code, and its one row is still there, so the second statement did not
  // run.
  EXPECT_EQ(host::sql::scalar(account_, QStringLiteral("select count(*) from CurrentStock where cInvCode = @inv"),
                              {{QStringLiteral("@inv"), item_}})
                .toInt(),
            1);

  // Before a log-in the component builds nothing.
  host::VoucherCO fresh;
  where = QStringLiteral("x");
  // The text starts as "x", so the check after the call shows that a refusal clears it and does
  // not leave an old condition to be used.
  EXPECT_FALSE(fresh.GetBatchReferWhere(where, QString(), QStringLiteral("01"), item_, {}, QString(), 0, 0, QString(),
                                        QString()));
  EXPECT_TRUE(where.isEmpty());
}

TEST_P(StockReferTest, AServiceWithoutALoginRefuses) {
  auto refer = service();
  QString note;
  // Without a login the call throws and leaves no recordset, whereas AdjustBatchWhere simply hands
  // its text back.
  EXPECT_THROW(refer->AutoRefer(nullptr, line(0, 1, QString()), note), com::Error);
  EXPECT_EQ(refer->AdjustBatchWhere(QStringLiteral("a = 1")), QStringLiteral("a = 1"));
  EXPECT_EQ(refer->GetReferRows(), nullptr);
}

// The demo account's own cases: the tracked item's receipts and the issue
// that may still be returned.
TEST_P(StockReferTest, TheDemoShowsTheTrackedItemsReceiptsAndAReturnableIssue) {
  const QString item = QStringLiteral("RM001");
  QString where;
  ASSERT_TRUE(voucher().GetInVouchReferWhere(where, QString(), QStringLiteral("01"), item, {}, QString(), true,
                                             QString(), 0, QString(), QString()));
  auto refer = service();
  QString note;
  // Far more than the demo holds, so every open receipt line of the item comes back. line() fills
  // in the test's own item, which is then replaced by RM001.
  hostapi::ReferLine l = line(1, 100000, where);
  l.item = item;
  refer->AutoRefer(login_, l, note);
  const auto rows = rowsOf(refer->GetReferRows(),
                           {u("批号"), u("出库数量"), u("cvouchtype"), u("供货单位编码"), u("cbatchproperty1")});
  QSet<QString> types;
  // Counts the receipts per batch. Exactly two batches must have two receipts each, so one batch
  // can give several rows, one per receipt line.
  QMap<QString, int> receiptsOfBatch;
  for (const auto& r : rows) {
    types.insert(r.at(u("cvouchtype")).toString());
    ++receiptsOfBatch[r.at(u("批号")).toString()];
    EXPECT_EQ(r.at(u("供货单位编码")).toString(), QStringLiteral("V002"));
    EXPECT_FALSE(r.at(u("cbatchproperty1")).toString().isEmpty());
  }
  EXPECT_EQ(types, (QSet<QString>{QStringLiteral("01"), QStringLiteral("08")}));
  EXPECT_EQ(std::count_if(receiptsOfBatch.begin(), receiptsOfBatch.end(), [](int n) { return n == 2; }), 2);

  // The issue of the oldest batch, a third of it returned.
  const auto issue =
      host::sql::rows(account_,
                      QStringLiteral("select iomomid, iQuantity, AutoID from rdrecords11 where cInvCode = @item "
                                     "and iQuantity > 0 and cInVouchType = N'01'"),
                      {{QStringLiteral("@item"), item}});
  // There has to be exactly one such issue, as the rest works from issue[0]: its demand id, its
  // quantity and its line id, in that order.
  ASSERT_EQ(issue.size(), 1u);
  // Demand type 8 goes with the id from iomomid, where the earlier test used type 7 with impoids.
  ASSERT_TRUE(voucher().GetInVouchReferWhere(where, QString(), QStringLiteral("01"), item, {}, QString(), false,
                                             QString(), 8, issue[0][0].toString(), QString()));
  l = line(2, -1, where);
  l.item = item;
  l.returning = true;
  refer->AutoRefer(login_, l, note);
  const auto back = rowsOf(refer->GetReferRows(), {u("退回数量"), u("出库系统编号")});
  ASSERT_EQ(back.size(), 1u);
  EXPECT_DOUBLE_EQ(back[0].at(u("退回数量")).toDouble(), -1);
  EXPECT_EQ(back[0].at(u("出库系统编号")).toString(), issue[0][2].toString());
  // Asks for far more than was issued, so the row shows all that may still be returned.
  l.quantity = -1000;
  refer->AutoRefer(login_, l, note);
  const double returnable = -rowsOf(refer->GetReferRows(), {u("退回数量")}).at(0).at(u("退回数量")).toDouble();
  // What may come back is the issue less its earlier returns. Those are stored as negative
  // quantities, so the sum is turned round before it is taken off. The small margin allows for
  // rounding in floating-point sums.
  EXPECT_NEAR(returnable,
              issue[0][1].toDouble() - host::sql::scalar(account_,
                                                         QStringLiteral("select -sum(iQuantity) from "
                                                                        "rdrecords11 where cOutVouchID = @line"),
                                                         {{QStringLiteral("@line"), issue[0][2].toString()}})
                                           .toDouble(),
              1e-6);
  // Without this the check above would also pass if the demo held no return at all, since the sum
  // would then count as 0.
  EXPECT_LT(returnable, issue[0][1].toDouble());

  // The clerk is limited beyond his warehouses.
  QString error;
  auto clerk = host::ClientLogin::logIn(text_, QStringLiteral("clerk"), QStringLiteral("clerk"),
                                        QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  ASSERT_NE(clerk, nullptr) << error.toStdString();
  for (const char* kind : {"department", "rd_style", "vendor", "warehouse"})
    EXPECT_FALSE(clerk->GetAuthString(QString::fromLatin1(kind), QString(), QStringLiteral("W")).isEmpty()) << kind;
  // The code is looked for with its quotes, so a longer code that merely contains 01 would not
  // count.
  EXPECT_FALSE(clerk->GetAuthString(QStringLiteral("department"), QString(), QStringLiteral("W"))
                   .contains(QStringLiteral("'01'")));
}

TEST_P(StockReferTest, TheFreeItemReferenceOffersTheColumnsValues) {
  auto service = com::create<hostapi::DefPro>(QString::fromUtf16(hostapi::kDefProClassName));
  ASSERT_TRUE(service->Init(false, text_, QStringLiteral("demo")));
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  // Picks the second of the three rows, so a reference that simply gave the first or the last
  // value would be noticed.
  script.answerDialog(
      [](QDialog& dialog) {
        QTableWidget* table = dynamic_cast<host::referclient::PickerDialog&>(dialog).table();
        EXPECT_EQ(table->rowCount(), 3);
        table->selectRow(1);
        return int(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  const QString chosen =
      service->GetStruFreeRefVal(QStringLiteral("PT001"), QStringLiteral("cfree1"), QString(), false, 5, 1);
  // The expected values are read straight from the tables in order of value. Index 1 matches the
  // row picked above only if the window lists them in the same order.
  const auto colours =
      host::sql::rows(account_, QStringLiteral("select d.cValue from UserDefine d inner join UserDef f on "
                                               "f.cID = d.cId where f.cdicdbname = N'cfree1' order by d.cValue"));
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(chosen, colours[1][0].toString());
  script.answerDialog(int(QDialog::Rejected), QStringLiteral("ReferPicker"));
  // Cancelling gives back the value passed in, so the field keeps what it had.
  EXPECT_EQ(
      service->GetStruFreeRefVal(QStringLiteral("PT001"), QStringLiteral("cfree1"), QStringLiteral("x"), false, 5, 1),
      QStringLiteral("x"));
  // A column that holds no values (a quote in its name too) asks nothing.
  EXPECT_EQ(service->GetStruFreeRefVal(QStringLiteral("PT001"), QStringLiteral("cfree1' or N'1' = N'1"),
                                       QStringLiteral("y"), false, 5, 1),
            QStringLiteral("y"));
  EXPECT_TRUE(script.faults().isEmpty());
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

// Each TEST_P above becomes two tests, one per engine. Those for PostgreSQL are skipped in SetUp
// when there is no server.
INSTANTIATE_TEST_SUITE_P(BothEngines, StockReferTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         dbtest::engineTestName);

// What a pass took is matched to a stock row as the account compares its
// codes: a row read back spelling them otherwise (case, trailing blanks,
// full width) is the row taken from.
TEST(StockReferKeys, AStockRowSpelledOtherwiseHasItsKey) {
  // Needs no account: the keys are worked out from the row's fields alone. The later rows start as
  // copies of this one, so each comparison turns only on the fields changed.
  host::stockrefer::ReferRow taken;
  taken.warehouse = QStringLiteral("WH1");
  taken.item = QStringLiteral("PT1");
  taken.batch = QStringLiteral("B1");
  taken.free[0] = QStringLiteral("Red");
  host::stockrefer::ReferRow same = taken;
  same.warehouse = QStringLiteral("wh1  ");
  // The characters are the full-width forms of B and 1.
  same.batch = QString::fromUtf16(u"\uFF22\uFF11");
  same.free[0] = QStringLiteral("RED");
  EXPECT_EQ(host::stockrefer::stockKeyOf(same), host::stockrefer::stockKeyOf(taken));
  host::stockrefer::ReferRow other = taken;
  other.batch = QStringLiteral("B2");
  EXPECT_NE(host::stockrefer::stockKeyOf(other), host::stockrefer::stockKeyOf(taken));
  host::stockrefer::ReferRow leading = taken;
  // Trailing blanks do not count, but a leading one makes a different code.
  leading.item = QStringLiteral(" PT1");
  EXPECT_NE(host::stockrefer::stockKeyOf(leading), host::stockrefer::stockKeyOf(taken));
}

}  // namespace
