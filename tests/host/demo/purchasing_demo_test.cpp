// What the demo account holds for purchase documents made from shortages:
// a purchased PE part without a purchase unit on the floor fan's BOMs, the
// warehouses' factories, and the switch to several factories.
#include "host/account/account_object.h"
#include "host/account/sql_util.h"
#include "host/demo/demo_purchasing.h"
#include "platform/values/values.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

class PurchasingDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    conn_.Open(text);
  }
  void TearDown() override { conn_.Close(); }
  QVariant one(const char* sql) { return host::sql::scalar(conn_, QString::fromUtf8(sql)); }
  db::Connection conn_;
};

TEST_F(PurchasingDemo, ThePartWithoutAPurchaseUnitIsAPurchasedPeComponentOfEveryFloorFanBom) {
  EXPECT_EQ(one("select count(*) from Inventory where cInvCode = N'PT043' and bPurchase = 1 and cSRPolicy = N'PE' and "
                "cPUComUnitCode is null and cComUnitCode is not null")
                .toInt(),
            1);
  // Every BOM of the floor fan that has its packing part has the label too,
  // and nothing keeps it in stock: its whole demand is a shortage.
  EXPECT_EQ(one("select count(*) from bom_parent bp inner join bas_part f on f.PartId = bp.ParentId where f.InvCode = "
                "N'FG001' and exists (select 1 from bom_opcomponent c inner join bas_part p on p.PartId = c.ComponentId "
                "where c.BomId = bp.BomId and p.InvCode = N'PT030') and not exists (select 1 from bom_opcomponent c "
                "inner join bas_part p on p.PartId = c.ComponentId where c.BomId = bp.BomId and p.InvCode = N'PT043')")
                .toInt(),
            0);
  EXPECT_GT(one("select count(*) from bom_opcomponent c inner join bas_part p on p.PartId = c.ComponentId where "
                "p.InvCode = N'PT043'")
                .toInt(),
            0);
  EXPECT_EQ(one("select count(*) from CurrentStock where cInvCode = N'PT043'").toInt(), 0);
  // The parts with a purchase unit are still there beside it.
  EXPECT_GT(one("select count(*) from Inventory i inner join ComputationUnit u on u.cComUnitCode = i.cPUComUnitCode "
                "where i.bPurchase = 1 and u.iChangRate > 1")
                .toInt(),
            0);
}

TEST_F(PurchasingDemo, WarehousesBelongToTwoFactoriesAndSeveralFactoriesAreSwitchedOnAndOff) {
  EXPECT_EQ(one("select count(*) from Warehouse where isnull(cfactorycode, N'') = N''").toInt(), 0);
  EXPECT_EQ(one("select cfactorycode from Warehouse where cWhCode = N'06'").toString(), QStringLiteral("02"));
  EXPECT_EQ(one("select cfactorycode from Warehouse where cWhCode = N'02'").toString(), QStringLiteral("01"));
  const auto multi = [&] {
    return values::toBool(values::text(host::Account::load(conn_)->AccountInfo(QStringLiteral("AAMultiFactoryEnabled"))));
  };
  EXPECT_FALSE(multi());
  host::setDemoMultiFactory(conn_, true);
  const bool on = multi();
  host::setDemoMultiFactory(conn_, false);
  EXPECT_TRUE(on);
  EXPECT_FALSE(multi());
}

}  // namespace
