// What the demo account holds for purchase documents made from shortages:
// a purchased PE part without a purchase unit on the floor fan's BOMs, the
// orders a planner reserves and buys for from the kitting view, the
// warehouses' factories, and the switch to several factories.
#include "host/db/account/account_object.h"
#include "host/db/account/sql_util.h"
#include "kitwatch/demo/demo_purchasing.h"
#include "platform/values/values.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a connection of its own, opened in SetUp from the text the demo support returns,
// and reads through one(), which brings back a single value. The checks are therefore written as
// queries that come down to one number or one field. TearDown closes the connection and puts no
// data back, so the factory test, which alone changes the account, has to switch its setting off
// again itself.
class PurchasingDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty text is a fatal failure, so gtest skips the test body. TearDown still runs after
    // it, and Close() then meets a connection that was never opened.
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    conn_.Open(text);
  }
  void TearDown() override { conn_.Close(); }
  QVariant one(const char* sql) { return host::sql::scalar(conn_, QString::fromUtf8(sql)); }
  db::Connection conn_;
};

TEST_F(PurchasingDemo, ThePartWithoutAPurchaseUnitIsAPurchasedPeComponentOfEveryFloorFanBom) {
  // The conditions are counted together on one item code, so 1 means that PT043 exists and meets
  // them all; one changed field brings the count to 0. The purchase unit has to be null, not
  // blank, while the main unit is set.
  EXPECT_EQ(one("select count(*) from Inventory where cInvCode = N'PT043' and bPurchase = 1 and cSRPolicy = N'PE' and "
                "cPUComUnitCode is null and cComUnitCode is not null")
                .toInt(),
            1);
  // Every BOM of the floor fan that has its packing part has the label too,
  // and nothing keeps it in stock: its whole demand is a shortage.
  EXPECT_EQ(
      one("select count(*) from bom_parent bp inner join bas_part f on f.PartId = bp.ParentId where f.InvCode = "
          "N'FG001' and exists (select 1 from bom_opcomponent c inner join bas_part p on p.PartId = c.ComponentId "
          "where c.BomId = bp.BomId and p.InvCode = N'PT030') and not exists (select 1 from bom_opcomponent c "
          "inner join bas_part p on p.PartId = c.ComponentId where c.BomId = bp.BomId and p.InvCode = N'PT043')")
          .toInt(),
      0);
  // The count of zero above would also come out if no BOM held PT030 or PT043, so the label must
  // be on at least one BOM line.
  EXPECT_GT(one("select count(*) from bom_opcomponent c inner join bas_part p on p.PartId = c.ComponentId where "
                "p.InvCode = N'PT043'")
                .toInt(),
            0);
  // No stock row may exist at all: a row with a quantity of 0 would fail here too.
  EXPECT_EQ(one("select count(*) from CurrentStock where cInvCode = N'PT043'").toInt(), 0);
  // The parts with a purchase unit are still there beside it.
  EXPECT_GT(one("select count(*) from Inventory i inner join ComputationUnit u on u.cComUnitCode = i.cPUComUnitCode "
                "where i.bPurchase = 1 and u.iChangRate > 1")
                .toInt(),
            0);
}

// What a planner reserves and buys for from the kitting view: each of these
// holds on the demo account.
TEST_F(PurchasingDemo, ThePlannersOrdersAreThereToReserveAndBuyFor) {
  // Each query is written to give 0 when its fact holds, so one loop can check them all. With "1 -
  // count(*)", one matching row gives 0, none gives 1 and two give -1, so a duplicate fails as
  // well. Where a sum finds no rows it is null, the comparison is not true and the else branch
  // gives 1. The material-lines query counts offending lines and would give 0 for an order without
  // lines; the fact after it needs at least one such line.
  const struct {
    const char* what;
    const char* sql;  // the number of rows that break it
  } facts[] = {
      {"the crate: a purchased LP special-order part tracked by order line",
       "select 1 - count(*) from Inventory i inner join Inventory_sub s on s.cInvSubCode = i.cInvCode where i.cInvCode "
       "= "
       "N'PT044' and i.bPurchase = 1 and i.cSRPolicy = N'LP' and i.bspecialorder = 1 and s.iRequireTrackStyle = 2"},
      {"the export packing's standard BOM: one crate",
       "select 1 - count(*) from bom_opcomponent c inner join bom_parent bp on bp.BomId = c.BomId inner join bom_bom b "
       "on "
       "b.BomId = c.BomId and b.bomtype = 1 inner join bas_part f on f.PartId = bp.ParentId inner join bas_part p on "
       "p.PartId = c.ComponentId where f.InvCode = N'FG012' and p.InvCode = N'PT044' and c.BaseQtyN = c.BaseQtyD"},
      {"30 crates free in the parts warehouse",
       "select case when sum(iQuantity) = 30 then 0 else 1 end from CurrentStock where cInvCode = N'PT044' and cWhCode "
       "= "
       "N'02' and isotype = 0 and isodid = N''"},
      {"a verified open sales order of 20 export packings",
       "select case when count(*) = 1 then 0 else 1 end from SO_SOMain m inner join SO_SODetails d on d.ID = m.ID "
       "where "
       "m.cSOCode = N'SOPU2026001' and isnull(m.cVerifier, N'') <> N'' and isnull(m.cCloser, N'') = N'' and "
       "isnull(d.cSCloser, N'') = N'' and d.cInvCode = N'FG012' and d.iQuantity = 20 and d.idemandtype = 1"},
      {"a released production order of 400 wall fans on a standard BOM",
       "select case when count(*) = 1 then 0 else 1 end from mom_order m inner join mom_orderdetail d on d.MoId = "
       "m.MoId "
       "inner join bom_bom b on b.BomId = d.BomId and b.bomtype = 1 where m.MoCode = N'MOPU2026001' and d.InvCode = "
       "N'FG003' and d.Qty = 400 and d.Status = 3"},
      {"its material lines: the BOM's parts with their free items, nothing issued",
       "select count(*) from mom_moallocate a inner join mom_orderdetail d on d.MoDId = a.MoDId inner join mom_order m "
       "on "
       "m.MoId = d.MoId inner join bas_part p on p.PartId = a.ComponentId where m.MoCode = N'MOPU2026001' and "
       "(a.InvCode <> p.InvCode or isnull(a.Free1, N'') <> p.Free1 or isnull(a.IssQty, 0) <> 0 or not exists (select 1 "
       "from bom_opcomponent c where c.BomId = d.BomId and c.ComponentId = a.ComponentId))"},
      {"some of its PE parts with free stock short of the order's need",
       "select case when count(*) > 0 then 0 else 1 end from mom_moallocate a inner join mom_orderdetail d on d.MoDId "
       "= "
       "a.MoDId inner join mom_order m on m.MoId = d.MoId inner join Inventory i on i.cInvCode = a.InvCode where "
       "m.MoCode "
       "= N'MOPU2026001' and i.cSRPolicy = N'PE' and i.bPurchase = 1 and a.Qty > (select sum(s.iQuantity) from "
       "CurrentStock s where s.ItemId = a.ComponentId and s.cWhCode = N'02' and s.isotype = 0) and 0 < (select "
       "sum(s.iQuantity) from CurrentStock s where s.ItemId = a.ComponentId and s.cWhCode = N'02' and s.isotype = 0)"},
  };
  // EXPECT lets the loop go on after a failure, so one run names all the broken facts.
  for (const auto& f : facts) EXPECT_EQ(one(f.sql).toInt(), 0) << f.what;
}

TEST_F(PurchasingDemo, WarehousesBelongToTwoFactoriesAndSeveralFactoriesAreSwitchedOnAndOff) {
  // Null and blank both count as having no factory.
  EXPECT_EQ(one("select count(*) from Warehouse where isnull(cfactorycode, N'') = N''").toInt(), 0);
  EXPECT_EQ(one("select cfactorycode from Warehouse where cWhCode = N'06'").toString(), QStringLiteral("02"));
  EXPECT_EQ(one("select cfactorycode from Warehouse where cWhCode = N'02'").toString(), QStringLiteral("01"));
  // The account is loaded again at each call, so the answer comes from a load made after the
  // switch and not from an object held since before it.
  const auto multi = [&] {
    return values::toBool(
        values::text(host::Account::load(conn_)->AccountInfo(QStringLiteral("AAMultiFactoryEnabled"))));
  };
  EXPECT_FALSE(multi());
  kitwatch::setDemoMultiFactory(conn_, true);
  // The reading is kept and checked after the setting is off again, so no check stands between the
  // two switches where a failure could leave several factories on.
  const bool on = multi();
  kitwatch::setDemoMultiFactory(conn_, false);
  EXPECT_TRUE(on);
  EXPECT_FALSE(multi());
}

}  // namespace
