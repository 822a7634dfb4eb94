// The demo data: what it holds at scale 1 and 3, that its rows refer to each
// other soundly, that it is the same every time, and that a failed run
// leaves nothing behind.
#include "common/demo/demo_sql.h"
#include "host/demo/demo_data.h"
#include "support.h"

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using demotest::count;
using demotest::EmptyAccount;

// Accounts filled once for the whole suite: scale 1 and scale 3.
class DemoData : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the first test of the suite, so the slow generation happens
  // twice in all and not once per test. The tests of the suite share both accounts and must
  // therefore only read them: a row added by one test would change the counts another expects.
  static void SetUpTestSuite() {
    for (int scale : {1, 3}) {
      // The scale goes into the file name, giving scale1.wsa and scale3.wsa, because both accounts
      // are open at the same time.
      auto account = std::make_unique<EmptyAccount>(QStringLiteral("scale%1.wsa").arg(scale));
      ASSERT_TRUE(account->ok());
      host::DemoOptions options;
      options.scale = scale;
      // The account is filled before it is handed over, so one_ and three_ only ever hold an
      // account whose generation returned. If this call throws, the local pointer destroys the
      // half-made account.
      host::generateDemoData(account->conn(), options);
      (scale == 1 ? one_ : three_) = std::move(account);
    }
  }
  // Releases the accounts as soon as the suite is done. Being static, they would otherwise stay
  // open through the later suites and until the program ends.
  static void TearDownTestSuite() {
    one_.reset();
    three_.reset();
  }
  // Usable only between SetUpTestSuite and TearDownTestSuite, since the pointer behind it is null
  // before and after. The reference does not own the connection; the account does.
  static db::Connection& one() { return one_->conn(); }
  static db::Connection& three() { return three_->conn(); }

  // Static because GoogleTest builds a new fixture object for each test, so an ordinary member
  // would not carry the accounts from one test to the next.
  static std::unique_ptr<EmptyAccount> one_;
  static std::unique_ptr<EmptyAccount> three_;
};

std::unique_ptr<EmptyAccount> DemoData::one_;
std::unique_ptr<EmptyAccount> DemoData::three_;

// Pins exact counts at scale 1, so adding or removing a master record in the generator means
// changing the number here too. The query joining hr_hi_person to Person matches on code and name
// together; its 13 equals the count of Person, so a name spelled differently in one of the tables
// lowers it and fails.
TEST_F(DemoData, MasterDataHasTheCompanysRecords) {
  const struct {
    const char* query;
    long long expected;
  } cases[] = {
      // the catalogue's 60 items and the sales side's 3
      {"select count(*) from Inventory", 63},
      {"select count(*) from Inventory_sub", 63},
      {"select count(*) from Warehouse", 5},
      {"select count(*) from Warehouse where bProxyWh = 1", 1},
      {"select count(*) from Department", 10},
      {"select count(*) from Person", 13},
      {"select count(*) from hr_hi_person p inner join Person q on q.cPersonCode = p.cpsn_num and q.cPersonName = "
       "p.cpsn_name",
       13},
      {"select count(*) from Vendor", 10},
      {"select count(*) from Customer", 6},
      {"select count(*) from sfc_workcenter", 3},
  };
  // The query is streamed into the failure message because the cases share one line of code, and
  // the line number alone would not tell which failed.
  for (const auto& c : cases) EXPECT_EQ(count(one(), QString::fromUtf8(c.query)), c.expected) << c.query;
}

// Asks only that at least one row of each kind exists, not how many, so the catalogue may change
// freely as long as no kind disappears. The queries look at the settings of items and also at the
// stock that comes from them, such as batches with an expiry date or stock a vendor still owns in
// a proxy warehouse.
TEST_F(DemoData, ItemsCoverEveryCaseTheComponentsBranchOn) {
  const char* cases[] = {
      "select count(*) from Inventory where igrouptype = 0",
      "select count(*) from Inventory where igrouptype = 1",
      "select count(*) from Inventory where igrouptype = 2",
      "select count(*) from Inventory where cSRPolicy = N'LP' and bspecialorder = 1",
      "select count(*) from Inventory where cSRPolicy = N'LP' and isnull(bspecialorder, 0) = 0",
      "select count(*) from Inventory where cSRPolicy = N'PE'",
      "select count(*) from Inventory where bTrack = 1",
      "select count(*) from Inventory where bInvBatch = 1",
      "select count(*) from Inventory where bSerial = 1",
      "select count(*) from Inventory where bService = 1",
      "select count(*) from Inventory where bfree1 = 1",
      "select count(*) from Inventory where bfree2 = 1",
      "select count(*) from Inventory where BConfigFree1 = 1",
      "select count(*) from Inventory where cMassUnit = 1 and iMassDate > 0",
      "select count(*) from Inventory where cMassUnit = 2 and iMassDate > 0",
      "select count(*) from Inventory where cMassUnit = 3 and iMassDate > 0",
      "select count(*) from Inventory_sub where iexpiratdatecalcu = 1",
      "select count(*) from Inventory_sub where iexpiratdatecalcu = 2",
      "select count(*) from Inventory where iDrawBatch > 0 and bKCCutMantissa = 1",
      "select count(*) from CurrentStock c inner join Warehouse w on w.cWhCode = c.cWhCode where w.bProxyWh = 1 and "
      "c.cvmivencode <> N''",
      "select count(*) from CurrentStock where isotype = 1 and isodid <> N''",
      "select count(*) from CurrentStock where cBatch <> N'' and dVDate is not null",
      "select count(*) from UserDefine where cId = (select cID from UserDef where cClass + cItem = N'存货自由项1')",
  };
  for (const char* q : cases) EXPECT_GT(count(one(), QString::fromUtf8(q)), 0) << q;
}

// Counts, for each order, its material lines (n), those with something issued (some) and those
// issued in full (done), then sorts orders by these three. An order with three lines of 10, issued
// 10, 4 and 0, gives some = 2, done = 1, n = 3 and so counts as partly issued.
TEST_F(DemoData, OrdersAreOpenPartlyAndFullyIssued) {
  // Per order: lines with something issued, and lines fully issued.
  const QString production = QStringLiteral(
      "select count(*) from (select d.MoId, sum(case when a.IssQty > 0 then 1 else 0 end) as some, "
      "sum(case when a.IssQty >= a.Qty then 1 else 0 end) as done, count(*) as n "
      "from mom_orderdetail d inner join mom_moallocate a on a.MoDId = d.MoDId group by d.MoId) x where %1");
  // Material lines of outsourcing orders carry the order's id themselves, so they are grouped
  // directly, while those of production orders reach it through mom_orderdetail. Both queries
  // return the same three columns, which lets the filters below serve for either.
  const QString outsourcing = QStringLiteral(
      "select count(*) from (select m.MoID, sum(case when m.iSendQTY > 0 then 1 else 0 end) as some, "
      "sum(case when m.iSendQTY >= m.iQuantity then 1 else 0 end) as done, count(*) as n "
      "from OM_MOMaterials m group by m.MoID) x where %1");
  // The filter replaces the %1 at the end of each query. No order falls under two of the three
  // filters, as required quantities are above zero (RowsReferToEachOtherSoundly checks that) and a
  // fully issued line is then also one with something issued.
  for (const QString& q : {production, outsourcing}) {
    EXPECT_GT(count(one(), q.arg(QStringLiteral("some = 0"))), 0) << "open: " << q.toStdString();
    EXPECT_GT(count(one(), q.arg(QStringLiteral("some > 0 and done < n"))), 0) << "partly: " << q.toStdString();
    EXPECT_GT(count(one(), q.arg(QStringLiteral("done = n"))), 0) << "fully: " << q.toStdString();
  }
  // Orders that are not released have issued nothing.
  EXPECT_GT(count(one(), QStringLiteral("select count(*) from mom_orderdetail where Status <> 3")), 0);
  // The check before this one makes sure that unreleased lines exist; without it, this zero would
  // also hold in an account that has none.
  EXPECT_EQ(count(one(), QStringLiteral("select count(*) from mom_orderdetail d inner join mom_moallocate a on "
                                        "a.MoDId = d.MoDId where d.Status <> 3 and a.IssQty <> 0")),
            0);
  // For outsourcing orders a missing cVerifier plays the part that a Status other than 3 plays for
  // production orders: the order is not yet approved, so none of its materials may have been sent.
  EXPECT_EQ(
      count(one(), QStringLiteral("select count(*) from OM_MOMain h inner join OM_MOMaterials m on m.MoID = h.MOID "
                                  "where h.cVerifier is null and m.iSendQTY <> 0")),
      0);
}

// Finished fan -> motor assembly -> stator (made by a vendor) -> its
// materials: three levels of orders below the fan.
TEST_F(DemoData, BillsOfMaterialsGoThreeLevelsDeep) {
  // The levels are joined by item code, not by a link between orders: the query asks whether some
  // order makes the component another order needs. Classes 01 and 04 fix the two ends of the
  // chain, so a shorter chain or one ending in another class does not count.
  const QString q = QStringLiteral(
      "select count(*) from mom_orderdetail d1 "
      "inner join Inventory i1 on i1.cInvCode = d1.InvCode and i1.cInvCCode = N'01' "
      "inner join mom_moallocate a1 on a1.MoDId = d1.MoDId "
      "inner join mom_orderdetail d2 on d2.InvCode = a1.InvCode "
      "inner join mom_moallocate a2 on a2.MoDId = d2.MoDId "
      "inner join OM_MODetails d3 on d3.cInvCode = a2.InvCode "
      "inner join OM_MOMaterials a3 on a3.MoDetailsID = d3.MODetailsID "
      "inner join Inventory i3 on i3.cInvCode = a3.cInvCode and i3.cInvCCode = N'04'");
  // Only the existence of such a chain matters. The joins pair every order of an item with every
  // order needing it, so the number itself grows with the orders and has no meaning of its own.
  EXPECT_GT(count(one(), q), 0);
  // The same product always has the same components.
  EXPECT_EQ(count(one(), QStringLiteral(
                             "select count(*) from (select d.InvCode from mom_orderdetail d inner join "
                             "(select MoDId, count(*) as n from mom_moallocate group by MoDId) a on a.MoDId = d.MoDId "
                             "group by d.InvCode having min(a.n) <> max(a.n)) x")),
            0);
}

// Every step above scale 1 adds a thousand sales-order lines to reserve.
TEST_F(DemoData, ScaleAddsSalesOrderLines) {
  // From scale 1 to scale 3 there are two steps, hence the factor 2 below. Production lines with
  // SoType 1 each bring a sales-order line too, and since their number also changes with the
  // scale, their growth is added to the expected difference. If scale 3 had 10 more of them, the
  // difference would have to be two steps' worth plus 10.
  const QString lines = QStringLiteral("select count(*) from SO_SODetails");
  EXPECT_EQ(count(three(), lines) - count(one(), lines),
            2 * host::kSalesLinesPerScaleStep +
                (count(three(), QStringLiteral("select count(*) from mom_orderdetail where SoType = 1")) -
                 count(one(), QStringLiteral("select count(*) from mom_orderdetail where SoType = 1"))));
}

// Separates what must grow exactly with the scale, what must not grow and what grows only roughly.
// A change to the generator that scales the wrong thing, such as the fixed reservation cases,
// shows up here.
TEST_F(DemoData, ScaleMultipliesOrdersLinesAndStock) {
  const struct {
    const char* query;
    long long atOne;
  } exact[] = {
      // The reservation cases' own production orders ("MOSR...") do not grow
      // with the scale.
      {"select count(*) from mom_order where MoCode not like N'MOSR%'", 40},
      {"select count(*) from OM_MOMain", 40},
  };
  // With 40 orders at scale 1, scale 3 must give 120. Checking both accounts also catches a wrong
  // base number that happens to be multiplied correctly.
  for (const auto& c : exact) {
    EXPECT_EQ(count(one(), QString::fromUtf8(c.query)), c.atOne) << c.query;
    EXPECT_EQ(count(three(), QString::fromUtf8(c.query)), 3 * c.atOne) << c.query;
  }
  // Batches triple; stock rows without batch or demand stay one per key.
  const QString batches = QStringLiteral("select count(*) from CurrentStock where cBatch <> N''");
  EXPECT_EQ(count(three(), batches), 3 * count(one(), batches));
  const QString plain = QStringLiteral("select count(*) from CurrentStock where cBatch = N'' and isotype = 0");
  // Rows without batch or demand are keyed by things that do not multiply, so a higher scale must
  // raise their quantities instead of adding rows; the sum of iQuantity at the end of this test
  // covers that side.
  EXPECT_EQ(count(three(), plain), count(one(), plain));
  // Lines grow with the orders: one or two product lines per order.
  const struct {
    const char* query;
    const char* orders;
  } lines[] = {
      {"select count(*) from mom_orderdetail", "select count(*) from mom_order"},
      {"select count(*) from OM_MODetails", "select count(*) from OM_MOMain"},
  };
  // The number of product lines varies from order to order, so only its bounds can be stated: n
  // orders must have between n and 2n lines, at both scales.
  for (db::Connection* c : {&one(), &three()}) {
    for (const auto& l : lines) {
      const long long n = count(*c, QString::fromUtf8(l.query));
      const long long orders = count(*c, QString::fromUtf8(l.orders));
      EXPECT_GE(n, orders) << l.query;
      EXPECT_LE(n, 2 * orders) << l.query;
    }
  }
  // More than double, not exactly triple: the number of lines varies by order, and the reservation
  // cases' orders stay the same at every scale.
  EXPECT_GT(count(three(), QStringLiteral("select count(*) from mom_moallocate")),
            2 * count(one(), QStringLiteral("select count(*) from mom_moallocate")));
  // The same helper reads a sum here, as the query yields one number. Stock that kept its row
  // count must still have grown in quantity.
  EXPECT_GT(count(three(), QStringLiteral("select sum(iQuantity) from CurrentStock")),
            2 * count(one(), QStringLiteral("select sum(iQuantity) from CurrentStock")));
}

// Every query counts rows that break a rule; none may.
TEST_F(DemoData, RowsReferToEachOtherSoundly) {
  // Missing partners are found with not exists, because an inner join would silently drop the very
  // rows that are wrong. Relations that must hold both ways have a query for each side, such as
  // lines without an order and orders without lines. Columns that may be null are wrapped in
  // isnull before they are compared, since in SQL a comparison with null is not true and the row
  // would escape the count.
  const char* violations[] = {
      // Orders and their lines.
      "select count(*) from mom_orderdetail d where not exists (select 1 from mom_order m where m.MoId = d.MoId)",
      "select count(*) from mom_orderdetail d where not exists (select 1 from Inventory i where i.cInvCode = "
      "d.InvCode)",
      "select count(*) from mom_orderdetail d where not exists (select 1 from mom_morder r where r.MoDId = d.MoDId)",
      "select count(*) from mom_orderdetail d where not exists (select 1 from mom_moallocate a where a.MoDId = "
      "d.MoDId)",
      "select count(*) from mom_order m where not exists (select 1 from mom_orderdetail d where d.MoId = m.MoId)",
      "select count(*) from mom_morder r where not exists (select 1 from mom_orderdetail d where d.MoDId = r.MoDId)",
      "select count(*) from mom_morder where DueDate < StartDate",
      "select count(*) from mom_moallocate a where not exists (select 1 from mom_orderdetail d where d.MoDId = "
      "a.MoDId)",
      "select count(*) from mom_moallocate a where not exists (select 1 from Inventory i where i.cInvCode = a.InvCode)",
      "select count(*) from mom_moallocate a where not exists (select 1 from Warehouse w where w.cWhCode = a.WhCode)",
      "select count(*) from mom_moallocate a where not exists (select 1 from sfc_workcenter w where w.WcId = a.WcId)",
      "select count(*) from mom_moallocate where IssQty < 0 or IssQty > Qty or Qty <= 0",
      "select count(*) from mom_orderdetail where QualifiedInQty < 0 or QualifiedInQty > Qty",
      "select count(*) from OM_MODetails d where not exists (select 1 from OM_MOMain m where m.MOID = d.MOID)",
      "select count(*) from OM_MODetails d where not exists (select 1 from Inventory i where i.cInvCode = d.cInvCode)",
      "select count(*) from OM_MODetails d where not exists (select 1 from OM_MOMaterials m where m.MoDetailsID = "
      "d.MODetailsID)",
      "select count(*) from OM_MOMain m where not exists (select 1 from Vendor v where v.cVenCode = m.cVenCode)",
      "select count(*) from OM_MOMaterials m where not exists (select 1 from OM_MODetails d where d.MODetailsID = "
      "m.MoDetailsID and d.MOID = m.MoID)",
      "select count(*) from OM_MOMaterials m where not exists (select 1 from Inventory i where i.cInvCode = "
      "m.cInvCode)",
      "select count(*) from OM_MOMaterials where iSendQTY < 0 or iSendQTY > iQuantity or iQuantity <= 0",
      "select count(*) from OM_MODetails where iReceivedQty < 0 or iReceivedQty > iQuantity",
      // Demands of special-order items point at their sales-order line.
      "select count(*) from mom_orderdetail d where d.SoType = 1 and not exists (select 1 from SO_SODetails s where "
      "convert(nvarchar(40), s.iSOsID) = d.SoDId and s.cSOCode = d.SoCode)",
      "select count(*) from mom_moallocate a inner join mom_orderdetail d on d.MoDId = a.MoDId "
      "where isnull(a.SoDId, N'') <> isnull(d.SoDId, N'')",
      "select count(*) from CurrentStock c where c.isotype = 1 and not exists (select 1 from SO_SODetails s where "
      "convert(nvarchar(40), s.iSOsID) = c.isodid and s.cSOCode = c.csocode)",
      // Stock kept for a whole order names the order, for a demand class a class its lines name.
      "select count(*) from CurrentStock c where c.isotype = 5 and not exists (select 1 from SO_SOMain m where "
      "m.cSOCode = c.isodid and c.csocode = c.isodid)",
      "select count(*) from CurrentStock c where c.isotype = 4 and not exists (select 1 from SO_SODetails s where "
      "s.idemandtype = 4 and s.cdemandcode = c.isodid and c.csocode = c.isodid)",
      "select count(*) from CurrentStock where isotype not in (0, 1, 4, 5)",
      "select count(*) from CurrentStock c inner join Inventory i on i.cInvCode = c.cInvCode "
      "where c.isotype <> 0 and not (i.cSRPolicy = N'LP' and i.bspecialorder = 1)",
      // Stock.
      "select count(*) from CurrentStock c where not exists (select 1 from Warehouse w where w.cWhCode = c.cWhCode)",
      "select count(*) from CurrentStock c where not exists (select 1 from Inventory i where i.cInvCode = c.cInvCode)",
      "select count(*) from CurrentStock where iQuantity <= 0 or iNum < 0",
      "select count(*) from CurrentStock c inner join Inventory i on i.cInvCode = c.cInvCode where i.bService = 1",
      "select count(*) from CurrentStock c inner join Inventory i on i.cInvCode = c.cInvCode "
      "where (i.bInvBatch = 1 and c.cBatch = N'') or (isnull(i.bInvBatch, 0) = 0 and c.cBatch <> N'')",
      "select count(*) from CurrentStock c inner join Inventory i on i.cInvCode = c.cInvCode "
      "where i.cMassUnit is not null and (c.dVDate is null or c.dVDate <= c.dMdate or c.cExpirationdate is null)",
      "select count(*) from CurrentStock c inner join Warehouse w on w.cWhCode = c.cWhCode "
      "where (c.cvmivencode <> N'' and w.bProxyWh = 0) or (c.cvmivencode = N'' and w.bProxyWh = 1)",
      "select count(*) from CurrentStock c where c.cvmivencode <> N'' and not exists (select 1 from Vendor v where "
      "v.cVenCode = c.cvmivencode)",
      "select count(*) from CurrentStock c inner join Inventory i on i.cInvCode = c.cInvCode "
      "where (i.bfree1 = 1 and c.cFree1 = N'') or (i.bfree1 = 0 and c.cFree1 <> N'') "
      "or (i.bfree2 = 1 and c.cFree2 = N'') or (i.bfree2 = 0 and c.cFree2 <> N'')",
      "select count(*) from CurrentStock c inner join Inventory i on i.cInvCode = c.cInvCode inner join "
      "ComputationGroup g "
      "on g.cGroupCode = i.cGroupCode where (g.igrouptype = 0 and c.iNum <> 0) or (g.igrouptype > 0 and c.iNum <= 0)",
      // One stock item id per item and free items, the same in stock and material lines.
      "select count(*) from (select ItemId from CurrentStock group by ItemId "
      "having count(distinct cInvCode + N'|' + cFree1 + N'|' + cFree2) > 1) x",
      "select count(*) from (select cInvCode, cFree1, cFree2 from CurrentStock group by cInvCode, cFree1, cFree2 "
      "having count(distinct ItemId) > 1) x",
      "select count(*) from mom_moallocate a inner join CurrentStock c on c.cInvCode = a.InvCode "
      "and c.cFree1 = isnull(a.Free1, N'') and c.cFree2 = isnull(a.Free2, N'') where c.ItemId <> a.ComponentId",
      "select count(*) from mom_moallocate a inner join Inventory i on i.cInvCode = a.InvCode "
      "where (i.bfree1 = 1 and isnull(a.Free1, N'') = N'') or (i.bfree1 = 0 and isnull(a.Free1, N'') <> N'')",
      // Units and groups agree.
      "select count(*) from Inventory i inner join ComputationGroup g on g.cGroupCode = i.cGroupCode where "
      "g.igrouptype <> i.igrouptype",
      "select count(*) from Inventory i where not exists (select 1 from ComputationUnit u where u.cComUnitCode = "
      "i.cComUnitCode "
      "and u.cGroupCode = i.cGroupCode and u.bMainUnit = 1)",
      "select count(*) from Inventory i where (i.igrouptype = 0 and i.cAssComUnitCode is not null) "
      "or (i.igrouptype > 0 and i.cAssComUnitCode is null)",
      "select count(*) from Inventory i where i.cAssComUnitCode is not null and not exists (select 1 from "
      "ComputationUnit u "
      "where u.cComUnitCode = i.cAssComUnitCode and u.cGroupCode = i.cGroupCode and u.iChangRate > 1)",
      // People and places.
      "select count(*) from WhInvContrapose r where not exists (select 1 from Person p where p.cPersonCode = "
      "r.cWhPersonCode)",
      "select count(*) from WhInvContrapose r where not exists (select 1 from Inventory i where i.cInvCode = "
      "r.cInvCode)",
      "select count(*) from Person p where not exists (select 1 from Department d where d.cDepCode = p.cDepCode and "
      "d.bDepEnd = 1)",
      "select count(*) from CurrentStock c where not exists (select 1 from WhInvContrapose r where r.cWhCode = "
      "c.cWhCode "
      "and r.cInvCode = c.cInvCode)",
  };
  // The rules are checked at scale 3 as well, where the multiplied orders and batches could break
  // references that hold in the smaller account.
  for (db::Connection* c : {&one(), &three()}) {
    for (const char* q : violations) EXPECT_EQ(count(*c, QString::fromUtf8(q)), 0) << q;
  }
}

// Ties the generated quantities to the account's own setting for decimals. If the setting is
// changed, the factor 100 in the query below has to change with it.
TEST_F(DemoData, QuantitiesKeepTheAccountsTwoDecimals) {
  // The setting is stored as text, so it is compared as a string and not as a number.
  EXPECT_EQ(demotest::scalar(
                one(),
                QStringLiteral("select cValue from accinformation where cSysID = N'AA' and cName = N'iStrsQuanDecDgt'"))
                .toString(),
            QStringLiteral("2"));
  EXPECT_EQ(
      demotest::scalar(
          one(), QStringLiteral("select cValue from accinformation where cSysID = N'ST' and cName = N'dSTFirstDate'"))
          .toString(),
      QStringLiteral("2024-01-01"));
  const char* columns[][2] = {{"mom_moallocate", "Qty"},       {"mom_moallocate", "IssQty"},
                              {"OM_MOMaterials", "iQuantity"}, {"OM_MOMaterials", "iSendQTY"},
                              {"CurrentStock", "iQuantity"},   {"CurrentStock", "iNum"},
                              {"mom_orderdetail", "Qty"},      {"SO_SODetails", "iQuantity"}};
  for (const auto& col : columns) {
    // Multiplying by 100 leaves a whole number when there are at most two decimals: 12.34 gives
    // 1234 and differs from its rounding by 0, while 12.345 gives 1234.5, is 0.5 away from a whole
    // number and is counted. The small tolerance absorbs the error of floating-point values.
    const QString q = QStringLiteral("select count(*) from %1 where abs(%2 * 100 - round(%2 * 100, 0)) > 0.0001")
                          .arg(QString::fromLatin1(col[0]), QString::fromLatin1(col[1]));
    EXPECT_EQ(count(one(), q), 0) << q.toStdString();
  }
}

// The tables the generator fills, each with an order that fixes its rows.
const std::pair<const char*, const char*> kFilledTables[] = {
    {"ComputationGroup", "cGroupCode"},
    {"ComputationUnit", "cComUnitCode"},
    {"InventoryClass", "cInvCCode"},
    {"Inventory", "cInvCode"},
    {"Inventory_sub", "cInvSubCode"},
    {"UserDef", "cID"},
    {"UserDefine", "cId, cValue"},
    {"Warehouse", "cWhCode"},
    {"WhInvContrapose", "cWhCode, cInvCode"},
    {"Department", "cDepCode"},
    {"Person", "cPersonCode"},
    {"hr_hi_person", "cpsn_num"},
    {"Vendor", "cVenCode"},
    {"Customer", "cCusCode"},
    {"SaleType", "cSTCode"},
    {"sfc_workcenter", "WcId"},
    {"accinformation", "cSysID, cID"},
    {"SO_SODetails", "iSOsID"},
    {"mom_order", "MoId"},
    {"mom_orderdetail", "MoDId"},
    {"mom_morder", "MoDId"},
    {"mom_moallocate", "AllocateId"},
    {"OM_MOMain", "MOID"},
    {"OM_MODetails", "MODetailsID"},
    {"OM_MOMaterials", "MOMaterialsID"},
    {"CurrentStock", "AutoID"},
};

// Compares a fresh account with the suite's scale 1 account, table by table. Anything in the
// generator that varies between runs, such as an unseeded random number or the time of day stored
// in a row, makes a digest differ.
TEST_F(DemoData, TwoGenerationsAreIdentical) {
  // The account needs a file name of its own, because scale1.wsa is still open for the suite.
  EmptyAccount again(QStringLiteral("again.wsa"));
  ASSERT_TRUE(again.ok());
  // Default options are used, while the other account was given its scale explicitly, so this also
  // requires the default scale to be 1. Neither run sets today.
  host::generateDemoData(again.conn(), host::DemoOptions{});
  // Each table is read in the order of its key, since SQL promises no order by itself and equal
  // data could otherwise give different digests.
  for (const auto& [table, order] : kFilledTables) {
    EXPECT_EQ(demotest::tableDigest(again.conn(), QString::fromLatin1(table), QString::fromLatin1(order)),
              demotest::tableDigest(one(), QString::fromLatin1(table), QString::fromLatin1(order)))
        << table;
  }
  // The digest tells different data apart.
  EXPECT_NE(demotest::tableDigest(three(), QStringLiteral("mom_moallocate"), QStringLiteral("AllocateId")),
            demotest::tableDigest(one(), QStringLiteral("mom_moallocate"), QStringLiteral("AllocateId")));
}

// demoDay keeps the wanted day if it lies in the account's year, takes the current day if none is
// given, and otherwise falls back to the first of June of the account's year. So 2031-03-03 in an
// account of 2024 becomes 2024-06-01, and the demo's dates never leave the account's year.
TEST(DemoDataDates, TodayIsTheDayItIsMadeInTheAccountsYear) {
  const int year = QDate::currentDate().year();
  struct Case {
    QDate wanted;
    int accountYear;
    QDate today;
  };
  const Case cases[] = {
      {QDate(), year, QDate::currentDate()},
      {QDate(2024, 10, 15), 2024, QDate(2024, 10, 15)},
      {QDate(2024, 1, 2), 2024, QDate(2024, 1, 2)},
      {QDate(2031, 3, 3), 2024, QDate(2024, 6, 1)},  // outside the account's year
  };
  // The dates are compared as ISO text so that a failure prints them readably.
  for (const Case& c : cases)
    EXPECT_EQ(demo::demoDay(c.wanted, c.accountYear).toString(Qt::ISODate), c.today.toString(Qt::ISODate))
        << c.wanted.toString(Qt::ISODate).toStdString();
}

// A new user sees the orders of the last two months and fresh stock, with a
// few batches out of shelf life kept on purpose.
TEST(DemoDataDates, OrdersAndBatchesLieAroundTheDemosToday) {
  // Uses an account of its own, because the suite's were made without a fixed day and the dates
  // below need one.
  EmptyAccount account;
  ASSERT_TRUE(account.ok());
  host::DemoOptions options;
  options.today = QDate(2024, 10, 15);
  host::generateDemoData(account.conn(), options);
  db::Connection& c = account.conn();
  // The quotes belong to the value, as it is put into the queries as an SQL literal.
  const QString today = QStringLiteral("'2024-10-15'");
  // Sixty days before the chosen today: 15 left in August, 30 in September and 15 in October. The
  // day itself is still allowed, as only earlier dates are counted.
  const QString twoMonthsBefore = QStringLiteral("'2024-08-16'");
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from mom_order where CreateDate < %1 or CreateDate > %2")
                         .arg(twoMonthsBefore, today)),
            0);
  EXPECT_EQ(
      count(
          c,
          QStringLiteral("select count(*) from OM_MOMain where dDate < %1 or dDate > %2").arg(twoMonthsBefore, today)),
      0);
  // Being inside the window is not enough; at least one order must come from the last two weeks,
  // or a clerk looking at recent orders would see an empty list.
  EXPECT_GT(count(c, QStringLiteral("select count(*) from mom_order where CreateDate >= '2024-10-01'")), 0);
  // No batch may be made in the future. Stock without a production date has null here and is not
  // counted.
  EXPECT_EQ(count(c, QStringLiteral("select count(*) from CurrentStock where dMdate > %1").arg(today)), 0);
  // A batch whose dVDate is today itself still counts as fresh. Items without shelf life have no
  // dVDate and fall into neither number.
  const long long expired = count(c, QStringLiteral("select count(*) from CurrentStock where dVDate < %1").arg(today));
  const long long fresh = count(c, QStringLiteral("select count(*) from CurrentStock where dVDate >= %1").arg(today));
  EXPECT_GE(expired, 2);
  EXPECT_LE(expired, 5);
  // Keeps the expired batches an exception: with 2 expired there must be at least 7 fresh rows,
  // with 5 at least 16.
  EXPECT_GT(fresh, 3 * expired);
}

// A second run must throw and change nothing. The digest is taken between the two runs, so orders
// added, altered or removed before the refusal would all show.
TEST(DemoDataRefusal, AnAccountWithItemsIsLeftAlone) {
  EmptyAccount account;
  ASSERT_TRUE(account.ok());
  host::generateDemoData(account.conn(), host::DemoOptions{});
  const QByteArray before = demotest::tableDigest(account.conn(), QStringLiteral("mom_order"), QStringLiteral("MoId"));
  EXPECT_THROW(host::generateDemoData(account.conn(), host::DemoOptions{}), std::runtime_error);
  EXPECT_EQ(demotest::tableDigest(account.conn(), QStringLiteral("mom_order"), QStringLiteral("MoId")), before);
}

TEST(DemoDataRefusal, ScaleOutsideItsRangeIsRefused) {
  EmptyAccount account;
  ASSERT_TRUE(account.ok());
  // Zero and a negative number lie below the range, 1001 above it. The attempts share one account
  // because a refused run must write nothing, which the count after the loop confirms.
  for (int scale : {0, -1, 1001}) {
    host::DemoOptions options;
    options.scale = scale;
    EXPECT_THROW(host::generateDemoData(account.conn(), options), std::runtime_error) << scale;
  }
  EXPECT_EQ(count(account.conn(), QStringLiteral("select count(*) from Inventory")), 0);
}

// A failure half-way (here the progress listener's) rolls everything back.
TEST(DemoDataRefusal, AFailureHalfWayLeavesTheAccountAsItWas) {
  EmptyAccount account;
  ASSERT_TRUE(account.ok());
  // This table is compared by digest and not expected to be empty: whatever it held before the run
  // must be there again afterwards, including any value the generator overwrote.
  const QByteArray options =
      demotest::tableDigest(account.conn(), QStringLiteral("accinformation"), QStringLiteral("cSysID, cID"));
  host::DemoOptions failing;
  // Throws at the first report of 60 percent or more, when a good part of the data has already
  // been written. The exception leaves through generateDemoData, which has to roll back and pass
  // it on to the caller.
  failing.progress = [](int percent, const QString&) {
    if (percent >= 60) throw std::runtime_error("stopped");
  };
  EXPECT_THROW(host::generateDemoData(account.conn(), failing), std::runtime_error);
  // The connection must also be free again. If the transaction were still open, the counts below
  // would read from inside it and the second run would start in the middle of it.
  EXPECT_FALSE(account.conn().InTransaction());
  // The tables are taken from different stages of the generation, from master data to orders and
  // stock, so a part committed on its own would be noticed.
  for (const char* table :
       {"Inventory", "Warehouse", "mom_order", "mom_moallocate", "OM_MOMain", "CurrentStock", "SO_SODetails"})
    EXPECT_EQ(count(account.conn(), QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))), 0)
        << table;
  EXPECT_EQ(demotest::tableDigest(account.conn(), QStringLiteral("accinformation"), QStringLiteral("cSysID, cID")),
            options);
  // And the account takes demo data afterwards.
  host::generateDemoData(account.conn(), host::DemoOptions{});
  // The generator's 40 production orders and the 5 of the reservation cases.
  EXPECT_EQ(count(account.conn(), QStringLiteral("select count(*) from mom_order")), 45);
}

// The listener records each percentage and checks that every step comes with a text. It captures
// seen by reference, which is fine as the vector outlives the call that uses it.
TEST(DemoDataProgress, RisesToOneHundred) {
  EmptyAccount account;
  ASSERT_TRUE(account.ok());
  std::vector<int> seen;
  host::DemoOptions options;
  options.progress = [&](int percent, const QString& step) {
    EXPECT_FALSE(step.isEmpty());
    seen.push_back(percent);
  };
  host::generateDemoData(account.conn(), options);
  // An assertion that stops the test, since front and back on an empty vector are undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  // Equal neighbours are allowed, as two steps may report the same percentage: 0, 40, 40, 100
  // passes, while 0, 40, 30, 100 fails.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << i;
}

// Measured by hand (not in CI): --gtest_also_run_disabled_tests.
TEST(DemoDataBenchmark, DISABLED_ScaleOneHundredTakesUnderAMinute) {
  // The DISABLED_ prefix keeps GoogleTest from running this test unless it is asked to, as the
  // result depends on the machine.
  EmptyAccount account;
  ASSERT_TRUE(account.ok());
  host::DemoOptions options;
  options.scale = 100;
  QElapsedTimer timer;
  // Started only after the account has been made, so creating the empty database does not count
  // towards the minute.
  timer.start();
  host::generateDemoData(account.conn(), options);
  // Read before the counting queries below, which would otherwise be part of the measured time.
  const qint64 ms = timer.elapsed();
  std::printf("scale 100: %lld ms, %lld material lines, %lld stock rows\n", (long long)ms,
              count(account.conn(), QStringLiteral("select count(*) from mom_moallocate")),
              count(account.conn(), QStringLiteral("select count(*) from CurrentStock")));
  // Confirms that the time belongs to a full run: 40 orders times 100 gives 4000, without the
  // reservation cases' orders, which do not grow.
  EXPECT_EQ(count(account.conn(), QStringLiteral("select count(*) from mom_order where MoCode not like N'MOSR%'")),
            4000);
  EXPECT_LT(ms, 60000);
}

}  // namespace
