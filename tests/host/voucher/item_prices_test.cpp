// The item loader's issue prices from the receipts of a warehouse, on the
// demo account with receipts of a test item added inside a transaction that
// is rolled back afterwards.

#include "host/db/account/sql_util.h"
#include "host/services/voucher/voucher_objects.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

// Codes with quotes: they must reach SQL only as bound values.
const QString kItem = QStringLiteral("P'RICE");
const QString kWarehouse = QStringLiteral("W'1");
const QString kOther = QStringLiteral("W2");

class ItemPrices : public ::testing::Test {
 protected:
  void SetUp() override {
    host::registerVoucherClasses();
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    account_.Open(text);
    system_ = std::make_shared<testsupport::FakeSystem>(account_);
    loader_ = com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName));
    loader_->setLogin(system_);
    account_.BeginTrans();
    addData();
  }
  void TearDown() override {
    if (account_.InTransaction()) account_.RollbackTrans();
    account_.Close();
  }

  void exec(const QString& text, const host::sql::Args& args) { host::sql::exec(account_, text, args); }

  // A stock record of `type` ("01", "08", "10" in, "11" out) with one line.
  void record(const QString& type, const QString& warehouse, const QDate& date, double quantity,
              const QVariant& unitCost, const QVariant& amount, const QString& free1) {
    exec(QStringLiteral("insert into rdrecord%1 (cCode, dDate, cWhCode, bRdFlag) values (@code, @date, @wh, @in)")
             .arg(type),
         {{QStringLiteral("@code"), QStringLiteral("T'%1-%2").arg(type).arg(++serial_)},
          {QStringLiteral("@date"), date},
          {QStringLiteral("@wh"), warehouse},
          {QStringLiteral("@in"), type != QStringLiteral("11")}});
    const QVariant id = host::sql::scalar(account_, QStringLiteral("select max(ID) from rdrecord%1").arg(type));
    exec(QStringLiteral("insert into rdrecords%1 (ID, iRowNo, cInvCode, cFree1, iQuantity, iUnitCost, iPrice) "
                        "values (@id, 1, @item, @free, @qty, @unit, @amount)")
             .arg(type),
         {{QStringLiteral("@id"), id},
          {QStringLiteral("@item"), kItem},
          {QStringLiteral("@free"), free1.isEmpty() ? QVariant() : QVariant(free1)},
          {QStringLiteral("@qty"), quantity},
          {QStringLiteral("@unit"), unitCost},
          {QStringLiteral("@amount"), amount}});
  }

  void addData() {
    exec(QStringLiteral("insert into Inventory (cInvCode, cInvName, iInvSPrice, cValueType) values (@item, "
                        "N'价格测试', 6.5, N'先进先出法')"),
         {{QStringLiteral("@item"), kItem}});
    exec(QStringLiteral(
             "insert into Warehouse (cWhCode, cWhName, cWhValueStyle) values (@wh, N'测试仓', N'移动平均法')"),
         {{QStringLiteral("@wh"), kWarehouse}});
    const QVariant none;
    // Receipts of the test warehouse: April 10 units at 5; May 5th 10 at an
    // amount of 70 (no unit cost); May 20th 20 at 9; June 10th (after the
    // days asked for) 100 at 100.
    record(QStringLiteral("01"), kWarehouse, QDate(2024, 4, 10), 10, 5.0, 50.0, QStringLiteral("红"));
    record(QStringLiteral("08"), kWarehouse, QDate(2024, 5, 5), 10, none, 70.0, QStringLiteral("蓝"));
    record(QStringLiteral("10"), kWarehouse, QDate(2024, 5, 20), 20, 9.0, 180.0, QStringLiteral("红"));
    record(QStringLiteral("01"), kWarehouse, QDate(2024, 6, 10), 100, 100.0, 10000.0, QStringLiteral("红"));
    // Neither another warehouse's receipt nor a line without cost counts.
    record(QStringLiteral("01"), kOther, QDate(2024, 5, 1), 10, 999.0, 9990.0, QString());
    record(QStringLiteral("01"), kWarehouse, QDate(2024, 5, 2), 10, none, none, QStringLiteral("红"));
    // Issues of the red ones: 12 on May 1st, 50 more on June 2nd.
    record(QStringLiteral("11"), kWarehouse, QDate(2024, 5, 1), 12, none, none, QStringLiteral("红"));
    record(QStringLiteral("11"), kWarehouse, QDate(2024, 6, 2), 50, none, none, QStringLiteral("红"));
  }

  QString price(const QString& method, const QString& date, const QStringList& keys,
                const QString& warehouse = kWarehouse, const QString& item = kItem) {
    QString out = QStringLiteral("not asked");
    if (keys.isEmpty())
      loader_->GetValuationPrice(method, warehouse, item, date, out);
    else
      loader_->GetValuationPriceByFree(method, warehouse, item, date, keys, out);
    return out;
  }

  db::Connection account_;
  std::shared_ptr<testsupport::FakeSystem> system_;
  std::shared_ptr<hostapi::InventoryPst> loader_;
  int serial_ = 0;
};

QStringList keys(const QString& free1) {
  QStringList out(10);
  out[0] = free1;
  return out;
}

TEST_F(ItemPrices, EachMethodWithAndWithoutFreeItems) {
  const QString red = QStringLiteral("红");
  const QString blue = QStringLiteral("蓝");
  const struct {
    const char* method;
    const char* date;
    QString free1;  // "" = any (the loader is asked without keys when `byFree` is false)
    bool byFree;
    const char* expected;  // "" = none found
  } cases[] = {
      // Moving average: every receipt up to the day.
      {"移动平均法", "2024-06-03", {}, false, "7.5"},       // (50 + 70 + 180) / 40
      {"移动平均法", "2024-05-05", {}, false, "6"},         // the day itself counts
      {"移动平均法", "2024-06-03", red, true, "7.666667"},  // (50 + 180) / 30
      {"移动平均法", "2024-06-03", blue, true, "7"},
      {"移动平均法", "2024-06-03", {}, true, "7.5"},  // ten empty keys: any
      // Monthly average: the month of the latest receipt.
      {"全月平均法", "2024-06-03", {}, false, "8.333333"},  // May: (70 + 180) / 30
      {"全月平均法", "2024-06-03", red, true, "9"},
      {"全月平均法", "2024-04-30", {}, false, "5"},
      // First in: the oldest receipt not used up by the issues up to the day.
      {"先进先出法", "2024-05-31", {}, false, "7"},   // 12 issued: April's 10 gone
      {"先进先出法", "2024-05-31", red, true, "9"},   // of the red ones, May 20th
      {"先进先出法", "2024-05-31", blue, true, "7"},  // no blue one issued
      {"先进先出法", "2024-04-30", {}, false, "5"},   // the issue of May 1st is later
      {"先进先出法", "2024-06-03", {}, false, "9"},   // 62 issued, 40 received: the newest
      // Last in: the newest receipt.
      {"后进先出法", "2024-06-03", {}, false, "9"},
      {"后进先出法", "2024-05-10", {}, false, "7"},
      {"后进先出法", "2024-05-10", red, true, "5"},
      // The planned price, whatever the receipts.
      {"计划价法", "2024-06-03", {}, false, "6.5"},
      {"计划价法", "2024-01-01", red, true, "6.5"},
      // No method given: the warehouse's style (moving average).
      {"", "2024-06-03", {}, false, "7.5"},
      // None found.
      {"售价法", "2024-06-03", {}, false, ""},
      {"标准成本法", "2024-06-03", {}, false, ""},
      {"移动平均法", "2024-03-31", {}, false, ""},  // before the first receipt
      {"移动平均法", "2024-06-03", QStringLiteral("绿"), true, ""},
      {"移动平均法", "no date", {}, false, ""},
  };
  for (const auto& c : cases) {
    const QString method = QString::fromUtf8(c.method);
    const QString got = price(method, QString::fromLatin1(c.date), c.byFree ? keys(c.free1) : QStringList());
    EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.method << " " << c.date << " " << c.free1.toStdString();
  }
}

TEST_F(ItemPrices, OtherWarehousesAndItemsFindTheirOwnOrNone) {
  EXPECT_EQ(price(QStringLiteral("移动平均法"), QStringLiteral("2024-06-03"), {}, kOther), QStringLiteral("999"));
  EXPECT_EQ(price(QStringLiteral("移动平均法"), QStringLiteral("2024-06-03"), {}, QStringLiteral("W'9")), QString());
  EXPECT_EQ(
      price(QStringLiteral("移动平均法"), QStringLiteral("2024-06-03"), {}, kWarehouse, QStringLiteral("NO'ITEM")),
      QString());
  // A key holding a quote is compared as a value, not run.
  EXPECT_EQ(price(QStringLiteral("移动平均法"), QStringLiteral("2024-06-03"), keys(QStringLiteral("红' or '1'='1"))),
            QString());
}

TEST_F(ItemPrices, PlannedPriceByFreeItemsIsTheItemsPlannedPrice) {
  const struct {
    QString item;
    QVariant planned;
    const char* expected;
  } cases[] = {{kItem, 6.5, "6.5"}, {kItem, 0.0, "0"}, {kItem, QVariant(), ""}, {QStringLiteral("NO'ITEM"), 1.0, ""}};
  for (const auto& c : cases) {
    exec(QStringLiteral("update Inventory set iInvSPrice = @p where cInvCode = @item"),
         {{QStringLiteral("@p"), c.planned}, {QStringLiteral("@item"), kItem}});
    QString out = QStringLiteral("not asked");
    loader_->GetPlannedPriceByFree(c.item, keys(QStringLiteral("红")), out);
    EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.item.toStdString() << " " << c.planned.toString().toStdString();
  }
}

// The demo account issues at its warehouses' valuation styles: every costed
// item in stock finds a price there. Received at one cost, it is that cost;
// received at several (the tracked item, the traced wires), it lies among
// them.
TEST_F(ItemPrices, DemoStockFindsPricesByItsWarehousesStyle) {
  const QDate received = host::sql::scalar(account_, QStringLiteral("select max(dDate) from rdrecord01")).toDate();
  ASSERT_TRUE(received.isValid());
  const QString day = received.addDays(20).toString(QStringLiteral("yyyy-MM-dd"));
  const QString costs = QStringLiteral(
      "select min(l.iUnitCost), max(l.iUnitCost) from (select h.cWhCode, l.cInvCode, l.iUnitCost from rdrecords01 l "
      "inner join rdrecord01 h on h.ID = l.ID union all select h.cWhCode, l.cInvCode, l.iUnitCost from rdrecords08 l "
      "inner join rdrecord08 h on h.ID = l.ID) l where l.cWhCode = @wh and l.cInvCode = @item");
  const auto stock = host::sql::rows(
      account_, QStringLiteral(
                    "select distinct s.cWhCode, w.cWhValueStyle, s.cInvCode, i.iInvNCost from CurrentStock s "
                    "inner join Warehouse w on w.cWhCode = s.cWhCode inner join Inventory i on i.cInvCode = s.cInvCode "
                    "where i.iInvNCost is not null and s.iQuantity > 0"));
  ASSERT_FALSE(stock.empty());
  bool tracked = false;
  for (const auto& r : stock) {
    const QString got = price(r[1].toString(), day, {}, r[0].toString(), r[2].toString());
    const QString what = r[0].toString() + QLatin1Char(' ') + r[2].toString();
    const auto range =
        host::sql::rows(account_, costs, {{QStringLiteral("@wh"), r[0]}, {QStringLiteral("@item"), r[2]}});
    ASSERT_EQ(range.size(), 1u);
    const double low = range[0][0].toDouble();
    const double high = range[0][1].toDouble();
    ASSERT_FALSE(got.isEmpty()) << what.toStdString();
    if (low == high) {
      EXPECT_NEAR(got.toDouble(), r[3].toDouble(), 1e-6) << what.toStdString();
    }
    EXPECT_GE(got.toDouble(), low - 1e-6) << what.toStdString();
    EXPECT_LE(got.toDouble(), high + 1e-6) << what.toStdString();
    if (r[2].toString() == QStringLiteral("RM001")) {
      tracked = true;
      EXPECT_GT(got.toDouble(), r[3].toDouble()) << what.toStdString();
    }
  }
  EXPECT_TRUE(tracked);
}

TEST_F(ItemPrices, PricesNeedALogin) {
  auto loose = com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName));
  QString out;
  EXPECT_THROW(
      loose->GetValuationPrice(QStringLiteral("移动平均法"), kWarehouse, kItem, QStringLiteral("2024-06-03"), out),
      com::Error);
  EXPECT_THROW(loose->GetPlannedPriceByFree(kItem, keys(QString()), out), com::Error);
}

}  // namespace
