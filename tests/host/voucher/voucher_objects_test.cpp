// The voucher run's host objects on the demo account, created by class name.

#include "host/services/voucher/voucher_objects.h"
#include "host/db/account/sql_util.h"
#include "platform/db/recordset.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

// Exercises the item, warehouse, voucher helper and receive/send type objects against the rows of
// the demo account. SetUp registers the classes before a test creates one by name, then opens the
// account and builds the login on it. The item and warehouse loaders need that login before Load,
// while the type object is handed the connection in each call. No transaction protects the account
// here, so a test that changes a row has to put the old values back.
class ObjectsOnDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    host::registerVoucherClasses();
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    account_.Open(text);
    system_ = std::make_shared<testsupport::FakeSystem>(account_);
  }
  void TearDown() override { account_.Close(); }

  // The class names are UTF-16 constants, so they are converted before the lookup by name. That
  // lookup relies on the registration done in SetUp.
  template <class T>
  std::shared_ptr<T> create(const char16_t* name) {
    return com::create<T>(QString::fromUtf16(name));
  }

  db::Connection account_;
  std::shared_ptr<testsupport::FakeSystem> system_;
};

TEST_F(ObjectsOnDemo, ItemLoaderFillsTheItemAndItsDemandTracking) {
  auto loader = create<hostapi::InventoryPst>(hostapi::kInventoryPstClassName);
  loader->setLogin(system_);
  // LP with special order is tracked per demand; LP alone and PE are not.
  const struct {
    const char* code;
    bool loaded;
    bool tracked;
  } cases[] = {{"FG004", true, true},
               {"PT003", true, true},
               {"FG005", true, false},
               {"FG001", true, false},
               {"NO-SUCH'ITEM", false, false}};
  for (const auto& c : cases) {
    // The pointer starts out null, and Load fills it even for an unknown code: the caller then
    // holds an item with an empty code. The return value, not the pointer, tells whether the item
    // was found.
    std::shared_ptr<hostapi::Inventory> item;
    EXPECT_EQ(loader->Load(QString::fromUtf8(c.code), item, 0, 0, QStringLiteral("W")), c.loaded) << c.code;
    ASSERT_NE(item, nullptr) << c.code;
    EXPECT_EQ(item->IsDemandTracked(), c.tracked) << c.code;
    EXPECT_EQ(item->cInvCode(), c.loaded ? QString::fromUtf8(c.code) : QString()) << c.code;
  }
}

TEST_F(ObjectsOnDemo, DemoItemsButServicesCarryCosts) {
  auto loader = create<hostapi::InventoryPst>(hostapi::kInventoryPstClassName);
  loader->setLogin(system_);
  const auto rows = host::sql::rows(account_, QStringLiteral("select cInvCode, cInvCCode from Inventory"));
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    std::shared_ptr<hostapi::Inventory> item;
    ASSERT_TRUE(loader->Load(r[0].toString(), item, 0, 0, QStringLiteral("W")));
    // Category 05 holds the services. They must have no reference cost, and every other item must
    // have one, so a new demo item without a cost fails here.
    const bool service = r[1].toString() == QStringLiteral("05");
    EXPECT_EQ(item->ReferenceCost().isNull(), service) << r[0].toString().toStdString();
    if (service) continue;
    EXPECT_GT(item->ReferenceCost().toDouble(), 0.0) << r[0].toString().toStdString();
    EXPECT_GT(item->LatestCost().toDouble(), 0.0) << r[0].toString().toStdString();
    EXPECT_GT(item->PlannedPrice().toDouble(), 0.0) << r[0].toString().toStdString();
    EXPECT_EQ(item->ValuationMethod(), QStringLiteral("全月平均法"));
  }
}

TEST_F(ObjectsOnDemo, ItemCostsComeFromTheItem) {
  // The demo's own values come back at the end: the account is shared.
  const auto saved = host::sql::rows(
      account_,
      QStringLiteral("select iInvNCost, iInvRCost, iInvSPrice, cValueType from Inventory where cInvCode = N'PT003'"));
  // The restore at the end reads saved[0], so the test stops before changing anything unless
  // exactly one row was found.
  ASSERT_EQ(saved.size(), 1u);
  // The three cost columns get different contents, 12.5, null and 11, so that a getter reading the
  // wrong column shows up. The null also proves that the reference cost does not fall back to the
  // latest cost.
  host::sql::exec(account_, QStringLiteral("update Inventory set iInvNCost = 12.5, iInvRCost = null, iInvSPrice = 11, "
                                           "cValueType = N'移动平均法' where cInvCode = N'PT003'"));
  auto loader = create<hostapi::InventoryPst>(hostapi::kInventoryPstClassName);
  loader->setLogin(system_);
  std::shared_ptr<hostapi::Inventory> item;
  ASSERT_TRUE(loader->Load(QStringLiteral("PT003"), item, 0, 0, QStringLiteral("W")));
  EXPECT_DOUBLE_EQ(item->LatestCost().toDouble(), 12.5);
  EXPECT_TRUE(item->ReferenceCost().isNull());
  EXPECT_DOUBLE_EQ(item->PlannedPrice().toDouble(), 11.0);
  EXPECT_EQ(item->ValuationMethod(), QStringLiteral("移动平均法"));
  // The saved values go back as bound parameters, so a column that was null becomes null again and
  // text needs no quoting.
  host::sql::exec(
      account_,
      QStringLiteral("update Inventory set iInvNCost = @n, iInvRCost = @r, iInvSPrice = @s, cValueType = @v "
                     "where cInvCode = N'PT003'"),
      {{QStringLiteral("@n"), saved[0][0]},
       {QStringLiteral("@r"), saved[0][1]},
       {QStringLiteral("@s"), saved[0][2]},
       {QStringLiteral("@v"), saved[0][3]}});
}

TEST_F(ObjectsOnDemo, FreeItemPricingAndTheVoucherHelper) {
  auto helper = create<hostapi::VoucherHelper>(hostapi::kVoucherHelperClassName);
  auto loader = create<hostapi::InventoryPst>(hostapi::kInventoryPstClassName);
  loader->setLogin(system_);
  // FG001 has its colour as a structural free item; PT003 has none.
  std::shared_ptr<hostapi::Inventory> coloured;
  std::shared_ptr<hostapi::Inventory> plain;
  ASSERT_TRUE(loader->Load(QStringLiteral("FG001"), coloured, 0, 0, QStringLiteral("W")));
  ASSERT_TRUE(loader->Load(QStringLiteral("PT003"), plain, 0, 0, QStringLiteral("W")));
  // The expectation is read from the account instead of being fixed: the count is 1 when FG001 has
  // both bfree1 and BConfigFree1 set, otherwise 0. The item and the helper must both agree with
  // it.
  const QVariant structural = host::sql::scalar(
      account_,
      QStringLiteral("select count(*) from Inventory where cInvCode = N'FG001' and bfree1 = 1 and BConfigFree1 = 1"));
  EXPECT_EQ(coloured->FreeItemPriced(1), structural.toInt() == 1);
  EXPECT_EQ(helper->IsCostedByFreeItems(coloured), structural.toInt() == 1);
  EXPECT_FALSE(helper->IsCostedByFreeItems(plain));
  // A null item is answered with false, so a caller may ask before an item has been loaded.
  EXPECT_FALSE(helper->IsCostedByFreeItems(nullptr));
  // Free items are numbered from 1 to 10. The positions just outside, 0 and 11, give false instead
  // of an error.
  EXPECT_FALSE(coloured->FreeItemPriced(0));
  EXPECT_FALSE(coloured->FreeItemPriced(11));

  // The pass over the lines leaves them as they are.
  db::Recordset body;
  // The query returns the columns of the body without rows, and the line added below stays pending
  // in the recordset, so the table is not changed.
  body.Open(QStringLiteral("select *, 'A' as editprop from recordoutsq where 1=2"), account_, db::adOpenStatic,
            db::adLockBatchOptimistic);
  body.AddNew();
  body.Fields().Item(QStringLiteral("cinvcode")).setValue(QStringLiteral("PT003"));
  helper->PrepareBody(body);
  EXPECT_EQ(body.RecordCount(), 1);
  EXPECT_EQ(body.Fields().Item(QStringLiteral("cinvcode")).Value().toString(), QStringLiteral("PT003"));
}

TEST_F(ObjectsOnDemo, WarehouseLoaderGivesTheValuationStyle) {
  auto loader = create<hostapi::WarehouseService>(hostapi::kWarehouseServiceClassName);
  loader->setLogin(system_);
  const auto rows =
      host::sql::rows(account_, QStringLiteral("select cWhCode, bProxyWh from Warehouse order by cWhCode"));
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    std::shared_ptr<hostapi::WareHouse> warehouse;
    // The text is preset so that the check below proves a successful Load clears the message and
    // does not merely leave it alone.
    QString result = QStringLiteral("stale");
    ASSERT_TRUE(loader->Load(r[0].toString(), warehouse, 0, 0, result));
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(warehouse->cWhCode(), r[0].toString());
    EXPECT_EQ(warehouse->bProxyWh(), r[1].toInt() != 0);
    // In the demo data the valuation style follows the proxy flag: proxy warehouses use the moving
    // average and the others the monthly average.
    EXPECT_EQ(warehouse->cWhValueStyle(),
              warehouse->bProxyWh() ? QStringLiteral("移动平均法") : QStringLiteral("全月平均法"));
  }
  std::shared_ptr<hostapi::WareHouse> missing;
  QString result;
  // An unknown code, here one with a quote in it, returns false with a message and still hands out
  // a warehouse object, whose valuation style is empty.
  EXPECT_FALSE(loader->Load(QStringLiteral("9'9"), missing, 0, 0, result));
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->cWhValueStyle().isEmpty());
  EXPECT_FALSE(result.isEmpty());
}

TEST_F(ObjectsOnDemo, LoadersWithoutLoginRefuse) {
  auto items = create<hostapi::InventoryPst>(hostapi::kInventoryPstClassName);
  std::shared_ptr<hostapi::Inventory> item;
  // A missing login is an exception, unlike an unknown code, which returns false. Callers can
  // therefore tell a setup mistake from missing data.
  EXPECT_THROW(items->Load(QStringLiteral("FG001"), item, 0, 0, QStringLiteral("W")), com::Error);
  auto warehouses = create<hostapi::WarehouseService>(hostapi::kWarehouseServiceClassName);
  std::shared_ptr<hostapi::WareHouse> warehouse;
  QString result;
  EXPECT_THROW(warehouses->Load(QStringLiteral("01"), warehouse, 0, 0, result), com::Error);
}

TEST_F(ObjectsOnDemo, RdTypeGivesTheBusinessTypesDefaultWithinTheRights) {
  // One object serves all the cases, so each call must overwrite the results of the one before.
  // The refused N'21' case follows one that found 22 and expects empty code and name, which fails
  // if old results linger.
  auto rd = create<hostapi::VouchRdType>(hostapi::kVouchRdTypeClassName);
  const struct {
    const char* business;
    const char* auth;
    bool found;
    const char* code;
    const char* name;
  } cases[] = {
      {"领料", "", true, "23", "生产领料"},
      {"委外发料", "", true, "22", "委外发料"},
      {"委外发料", "N'21',N'22'", true, "22", "委外发料"},
      {"委外发料", "N'21'", false, "", ""},
      {"委外发料", "'22'", true, "22", "委外发料"},
      // Nothing granted is a list that matches no code.
      {"委外发料", "''", false, "", ""},
      {"委外发料", "22) or (1=1", false, "", ""},
      {"不存在'的类型", "", false, "", ""},
  };
  for (const auto& c : cases) {
    // The rights are a comma-separated list of quoted codes, with or without the N prefix, and an
    // empty text means no restriction. For 委外发料 the default is 22, so a list with 22 finds it and
    // a list with 21 alone does not. Text that is no such list matches nothing.
    rd->setsVenAuth(QString::fromUtf8(c.auth));
    EXPECT_EQ(rd->GetRdtype(account_, QStringLiteral("11"), QString::fromUtf8(c.business)), c.found)
        << c.business << c.auth;
    EXPECT_EQ(rd->OutRdCode(), QString::fromUtf8(c.code)) << c.business << c.auth;
    EXPECT_EQ(rd->OutRDName(), QString::fromUtf8(c.name)) << c.business << c.auth;
  }
  rd->setsVenAuth(QString());
  // With the rights lifted, type 12 fills both directions in one call: 21 for the issue and 11 for
  // the receipt.
  ASSERT_TRUE(rd->GetRdtype(account_, QStringLiteral("12"), QStringLiteral("调拨")));
  EXPECT_EQ(rd->OutRdCode(), QStringLiteral("21"));
  EXPECT_EQ(rd->InRdCode(), QStringLiteral("11"));
  EXPECT_EQ(rd->InRDName(), QStringLiteral("调拨入库"));
}

// A transfer asks by its voucher type alone: the send and receive types of
// row "12", each given only when the user may use it.
TEST_F(ObjectsOnDemo, RdTypeOfATransferWithoutBusinessTypeGivesBothSides) {
  auto rd = create<hostapi::VouchRdType>(hostapi::kVouchRdTypeClassName);
  const struct {
    const char* auth;
    bool found;
    const char* out;
    const char* outName;
    const char* in;
    const char* inName;
  } cases[] = {
      {"", true, "21", "调拨出库", "11", "调拨入库"}, {"N'21',N'11'", true, "21", "调拨出库", "11", "调拨入库"},
      {"N'21'", true, "21", "调拨出库", "", ""},      {"N'11'", false, "", "", "", ""},
      {"21') or ('1'='1", false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    rd->setsVenAuth(QString::fromUtf8(c.auth));
    // The send side decides the result. With 21 alone the call succeeds and the receive side stays
    // empty; with 11 alone it fails, and the receive type is left empty too although it was
    // granted.
    EXPECT_EQ(rd->GetRdtype(account_, QStringLiteral("12"), QString()), c.found) << c.auth;
    EXPECT_EQ(rd->OutRdCode(), QString::fromUtf8(c.out)) << c.auth;
    EXPECT_EQ(rd->OutRDName(), QString::fromUtf8(c.outName)) << c.auth;
    EXPECT_EQ(rd->InRdCode(), QString::fromUtf8(c.in)) << c.auth;
    EXPECT_EQ(rd->InRDName(), QString::fromUtf8(c.inName)) << c.auth;
  }
  // A voucher type without a row of its own has no defaults.
  rd->setsVenAuth(QString());
  EXPECT_FALSE(rd->GetRdtype(account_, QStringLiteral("99"), QString()));
  EXPECT_TRUE(rd->OutRdCode().isEmpty());
}

TEST_F(ObjectsOnDemo, DemoGroupingRulesForBothIssueModes) {
  for (const char* user : {"demo", "clerk"}) {
    for (const char* mode : {"0", "1"}) {
      // The rule rows are keyed by user name, not by user id, so the inner query translates the id
      // through the system database. The join on the template keeps rules of other cards out of
      // the count.
      const auto rows = host::sql::rows(
          account_,
          QStringLiteral("select s.iGroup, s.vt_id from Tblselvtid s join vouchertemplates t on t.vt_id = s.vt_id "
                         "where s.loginuser = (select cUser_Name from KoSystem..Ua_User where cUser_Id = @u) "
                         "and s.flag = @f and t.vt_cardnumber = N'0412'"),
          {{QStringLiteral("@u"), QString::fromUtf8(user)}, {QStringLiteral("@f"), QString::fromUtf8(mode)}});
      // Each of the four pairs of user and mode must have exactly one rule for card 0412. A
      // missing or doubled row stops the test before front() is used.
      ASSERT_EQ(rows.size(), 1u) << user << mode;
      const QString group = rows.front()[0].toString();
      // The grouping rule is text of eight characters, one position after another, and the first
      // must be 1 for both users in both modes.
      EXPECT_EQ(group.size(), 8) << user << mode;
      EXPECT_TRUE(group.startsWith(u'1')) << user << mode;
    }
  }
}

}  // namespace
