// The demo's sales orders and what reserving them reads: every road of a
// reservation has rows to walk, and the figures a clerk relies on agree
// (locked quantities with the lock totals and their journal, the BOM valid
// at a day, what a line already keeps).
#include "host/demo/demo_data.h"
#include "platform/db/recordset.h"
#include "support.h"

#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

using demotest::count;
using demotest::EmptyAccount;

// The demo data is generated once, in SetUpTestSuite, and the fixture's tests query that one
// account through c(), which is valid from then until TearDownTestSuite releases it. They read and
// do not write, which lets them share it and run in any order. Most checks are tables of a
// description and a counting query: rows that must be present give more than 0, rows that break a
// rule give 0. The scale tests further down do not use this fixture, because they need accounts
// generated with other options.
class ReservationDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    account_ = std::make_unique<EmptyAccount>(QStringLiteral("reservation.wsa"));
    // A fatal failure returns from this function, so nothing is generated into an account that
    // could not be set up.
    ASSERT_TRUE(account_->ok());
    host::DemoOptions options;
    // The day is fixed because the BOM test asks for 2024-10-15 as its present day and for days in
    // 2022 as the past. Change it here and those literals have to change with it.
    options.today = QDate(2024, 10, 15);
    host::generateDemoData(account_->conn(), options);
  }
  static void TearDownTestSuite() { account_.reset(); }
  static db::Connection& c() { return account_->conn(); }
  // The suite owns this account. A test that wrote to it would change what the tests after it
  // read.
  static std::unique_ptr<EmptyAccount> account_;
};

std::unique_ptr<EmptyAccount> ReservationDemo::account_;

// The BOM of a part valid at a day, as the spread takes it: the latest
// version in force that day.
const char* const kBomAt =
    "select count(*) from bom_opcomponent d inner join bom_parent h on h.BomId = d.BomId "
    "inner join bom_bom b on b.BomId = h.BomId inner join bas_part p on p.PartId = h.ParentId "
    "inner join bas_part c on c.PartId = d.ComponentId "
    "where p.InvCode = N'FG004' and b.bomtype = 1 and b.VersionEffDate <= '%1' and '%1' < b.VersionEndDate %2";

TEST_F(ReservationDemo, EveryRoadOfAReservationHasRows) {
  // Each query has to find at least one row. Where tables are joined, the partner rows must exist
  // and fit as well: the ATO line counts only if its customer BOM has components and belongs to
  // the line's own part. The demand rows show that cdemandid depends on the type: for type 4 it
  // equals cdemandtypecode, for type 5 the order code.
  const struct {
    const char* what;
    const char* query;
  } present[] = {
      {"verified orders",
       "select count(*) from SA_SaleOrderPreKeep_Batch where isnull(cverifier,N'') <> N'' and "
       "isnull(cscloser,N'')=N''"},
      {"locked orders",
       "select count(*) from SA_SaleOrderPreKeep_Batch where isnull(clocker,N'') <> N'' and isnull(cscloser,N'')=N'' "
       "and isnull(cverifier,N'') =N''"},
      {"closed LP orders",
       "select count(*) from SA_SaleOrderPreKeep_Batch where isnull(csrpolicy,'') =N'lp' and "
       "isnull(cscloser,N'')<>N''"},
      {"order heads of the lines",
       "select count(*) from SaleOrderQ where id in (select id from SA_SaleOrderPreKeep_Batch)"},
      {"LP lines of FG004",
       "select count(*) from SA_SaleOrderPreKeep_Batch where cinvcode = N'FG004' and csrpolicy = N'lp'"},
      {"PE lines", "select count(*) from SA_SaleOrderPreKeep_Batch where csrpolicy = N'pe'"},
      {"demand type 1", "select count(*) from SA_SaleOrderPreKeep_Batch where idemandtype = 1"},
      {"demand type 4",
       "select count(*) from SA_SaleOrderPreKeep_Batch where idemandtype = 4 and cdemandid = cdemandtypecode"},
      {"demand type 5", "select count(*) from SA_SaleOrderPreKeep_Batch where idemandtype = 5 and cdemandid = cSOCode"},
      {"FG004 components reserved per order", "select count(*) from v_bas_Inventory where DemandMergeType = 1"},
      {"... per line", "select count(*) from v_bas_Inventory where DemandMergeType = 2"},
      {"... per demand class", "select count(*) from v_bas_Inventory where DemandMergeType = 3"},
      {"an ATO line with its customer BOM",
       "select count(*) from SA_SaleOrderPreKeep_Batch l inner join bom_cbom h on h.CustBomId = l.iCusBomID "
       "inner join bom_cbomcomponent d on d.CustBomId = h.CustBomId where l.bATOModel = 1 and l.binvmodel = 1 "
       "and h.ParentId = l.partid"},
      {"LP stock plain",
       "select count(*) from v_reservStock_batch where csrpolicy = N'lp' and btrack = 0 and binvbatch = 0 and isotype "
       "= 0 and fcurqty > 0"},
      {"LP stock batched",
       "select count(*) from v_reservStock_batch where csrpolicy = N'lp' and btrack = 0 and binvbatch = 1 and isotype "
       "= 0 and fcurqty > 0"},
      {"LP stock tracked by receipt",
       "select count(*) from v_reserv_track_rdrecords where csrpolicy = N'lp' and iquantity > 0 and autoid > 0"},
      {"free LP stock of an item with a floating auxiliary unit, in both units",
       "select count(*) from v_reservStock_batch s inner join ComputationUnit u on u.cComUnitCode = s.cassunit "
       "where s.csrpolicy = N'lp' and s.igrouptype = 2 and s.isotype = 0 and s.fcurqty > 0 and s.fcurnum > 0 and "
       "u.iChangRate > 0"},
      {"free LP stock from a receipt with a unit cost and the record it came from first",
       "select count(*) from v_reserv_track_rdrecords t inner join rdrecords08 r on r.AutoID = t.autoid "
       "inner join rdrecords08 o on o.AutoID = r.iOriTrackID and r.cOriTrackType = N'08' and o.AutoID <> r.AutoID "
       "where t.cVouchType = N'08' and t.csrpolicy = N'lp' and t.isotype = 0 and t.iquantity > 0 and r.iUnitCost > 0"},
      {"PE stock with pending moves",
       "select count(*) from v_reservStock_batch where csrpolicy = N'pe' and (fInQuantity > 0 or fTransOutQuantity > "
       "0)"},
      {"VMI stock", "select count(*) from v_reservStock_batch where cvmivencode <> N'' and cVmiVenName is not null"},
      {"stock reserved to lines", "select count(*) from v_reservStock_batch where isotype = 1 and fcurqty > 0"},
      {"stock kept for orders and classes",
       "select count(*) from v_ST_reserv_DemandKeepInfo where idemandtype in (4, 5) and iquantity > 0"},
      {"stock reserved to a closed order outside the run",
       "select count(*) from CurrentStock s inner join SA_SaleOrderPreKeep_Batch l on l.cdemandid = s.isodid and "
       "l.idemandtype = s.isotype where isnull(l.cscloser, N'') <> N'' and s.iQuantity > 0"},
      {"LP lines that keep stock",
       "select count(*) from SA_SaleOrderPreKeep_Batch where csrpolicy = N'lp' and iPreKeepQuantity > 0"},
      {"PE lines that hold locks",
       "select count(*) from SA_SaleOrderPreKeep_Batch where csrpolicy = N'pe' and iPreKeepQuantity > 0"},
      {"PE locks with their orders",
       "select count(*) from v_ST_PELockedSum where isotype = 1 and csocode is not null and iquantity > 0"},
      {"a lock journal", "select count(*) from ST_PELockedDetail where itype = 0 and iQuantity > 0"},
      {"parts of every stocked item", "select count(*) from bas_part"},
  };
  // A failure does not end the loop, and the description printed with it tells which kind of row
  // is missing.
  for (const auto& p : present) EXPECT_GT(count(c(), QString::fromUtf8(p.query)), 0) << p.what;

  // These queries count rows that break a rule. In the two lock checks a missing sum is read as 0,
  // so a free stock row with no locked quantity and no locks agrees with itself, while a lock
  // total of 4 without journal rows is off by 4 and is counted. A stock row with 5 locked and
  // totals of 3 and 2 passes; with the 3 alone it differs by 2. The tolerance of 0.000001 keeps
  // rounding in the sums from being taken for a difference.
  const struct {
    const char* what;
    const char* query;
  } violations[] = {
      {"a free stock row whose locked quantity is not its lock totals",
       "select count(*) from CurrentStock s where s.isotype = 0 and abs(isnull(s.ipeqty, 0) - isnull((select "
       "sum(l.iquantity) "
       "from ST_PELockedSum l where l.itemid = s.ItemId and l.cwhcode = s.cWhCode and l.cbatch = s.cBatch and "
       "l.cvmivencode = s.cvmivencode), 0)) > 0.000001"},
      {"a lock total that is not its journal",
       "select count(*) from ST_PELockedSum l where abs(l.iquantity - isnull((select sum(d.iQuantity) from "
       "ST_PELockedDetail d "
       "where d.ItemId = l.itemid and d.cWhCode = l.cwhcode and d.cBatch = l.cbatch and d.cVMIVenCode = l.cvmivencode "
       "and "
       "d.iSoType = l.isotype and d.isodid = l.isodid), 0)) > 0.000001"},
      {"a lock on no line",
       "select count(*) from ST_PELockedSum l where not exists (select 1 from SO_SODetails d where "
       "convert(nvarchar(40), d.iSOsID) = l.isodid)"},
      {"stock or a part without its part row",
       "select count(*) from CurrentStock s where not exists (select 1 from bas_part p where p.PartId = s.ItemId and "
       "p.InvCode = s.cInvCode and p.Free1 = s.cFree1 and p.Free2 = s.cFree2)"},
      {"a BOM line on no part",
       "select count(*) from bom_opcomponent d where not exists (select 1 from bas_part p where p.PartId = "
       "d.ComponentId)"},
      {"a sales line without its head",
       "select count(*) from SO_SODetails d where not exists (select 1 from SO_SOMain m where m.ID = d.ID)"},
      {"a part whose BOM contains itself",
       "select count(*) from bom_opcomponent d inner join bom_parent h on h.BomId = d.BomId where h.ParentId = "
       "d.ComponentId"},
  };
  // A query over an empty table would give 0 too. The presence checks above have already asked for
  // rows in the stock, the lock journal and the parts, so for those a zero here means something.
  for (const auto& v : violations) EXPECT_EQ(count(c(), QString::fromUtf8(v.query)), 0) << v.what;
}

TEST_F(ReservationDemo, TheIndustrialFansBomIsTheVersionValidAtTheDay) {
  // The day goes into both places marked %1, and %2 takes a further condition or nothing. A
  // version counts from its VersionEffDate up to, but not including, its VersionEndDate, so if one
  // version ends on the day the next begins, that day belongs to the later one. The query does not
  // choose between versions: were both in force on one day, their 9 and 8 lines would be counted
  // together as 17.
  const QString at = QString::fromLatin1(kBomAt);
  // Now: the catalogue's eight components and the guard.
  EXPECT_EQ(count(c(), at.arg(QStringLiteral("2024-10-15"), QString())), 9);
  // The added condition narrows the nine lines to the one for PT020, and its quantity of 12 shows
  // which version was found, since the earlier one has 10.
  EXPECT_EQ(
      count(c(), at.arg(QStringLiteral("2024-10-15"), QStringLiteral("and c.InvCode = N'PT020' and d.BaseQtyN = 12"))),
      1);
  // Two years ago the version before: no guard, ten screws.
  EXPECT_EQ(count(c(), at.arg(QStringLiteral("2022-12-01"), QString())), 8);
  // The same line is asked for with 10, so the test tells the versions apart by their content and
  // not just by their number of lines.
  EXPECT_EQ(
      count(c(), at.arg(QStringLiteral("2022-12-01"), QStringLiteral("and c.InvCode = N'PT020' and d.BaseQtyN = 10"))),
      1);
  // Before either: none.
  EXPECT_EQ(count(c(), at.arg(QStringLiteral("2022-01-01"), QString())), 0);
  // Scrap, a fixed quantity and a quantity per thousand are there to spread.
  EXPECT_GT(count(c(), QStringLiteral("select count(*) from bom_opcomponent where CompScrap > 0")), 0);
  // FVFlag = 0 is how a component line is marked as a fixed quantity, one that does not grow with
  // the quantity of the parent.
  EXPECT_GT(count(c(), QStringLiteral("select count(*) from bom_opcomponent where FVFlag = 0")), 0);
  // A line's need is BaseQtyN over BaseQtyD: with 1000 below, a BaseQtyN of 12 would mean 0.012
  // for one parent, a figure that early rounding would lose.
  EXPECT_GT(count(c(), QStringLiteral("select count(*) from bom_opcomponent where BaseQtyD = 1000")), 0);
}

// What the reservation workbench shows a clerk: items of every kind of unit
// group, a user-defined number with its decimal places, LP and PE lines, a
// BOM two levels deep under an LP line, batches in two warehouses, stock
// already reserved.
TEST_F(ReservationDemo, TheWorkbenchHasARowOfEveryKindItFormatsAndLocks) {
  // As in the first test, each query must find something. The two-level BOM is found by joining
  // bom_parent a second time on the component of the first BOM, and that second BOM must have a
  // line too. For the two warehouses, the inner query always returns one row with the number of
  // distinct warehouses, and the outer one counts it when that number is 2 or more; the item is
  // not compared, so the warehouses may hold different ones.
  const struct {
    const char* what;
    const char* query;
  } present[] = {
      {"free LP stock of a single-unit item",
       "select count(*) from v_reservStock_batch where csrpolicy = N'lp' and igrouptype = 0 and isotype = 0 and "
       "fcurqty > 0"},
      {"free stock of a fixed-rate item",
       "select count(*) from v_reservStock_batch where igrouptype = 1 and isotype = 0 and fcurqty > 0"},
      {"free LP stock of a floating-rate item",
       "select count(*) from v_reservStock_batch where csrpolicy = N'lp' and igrouptype = 2 and isotype = 0 and "
       "fcurqty > 0"},
      {"sales lines of fixed-rate items",
       "select count(*) from SA_SaleOrderPreKeep_Batch l inner join Inventory i on i.cInvCode = l.cinvcode where "
       "i.igrouptype = 1"},
      {"LP lines of verified open orders",
       "select count(*) from SA_SaleOrderPreKeep_Batch where csrpolicy = N'lp' and isnull(cverifier, N'') <> N'' and "
       "isnull(cscloser, N'') = N''"},
      {"PE lines of verified open orders",
       "select count(*) from SA_SaleOrderPreKeep_Batch where csrpolicy = N'pe' and isnull(cverifier, N'') <> N'' and "
       "isnull(cscloser, N'') = N''"},
      {"an LP line whose BOM has a component with a BOM of its own",
       "select count(*) from SA_SaleOrderPreKeep_Batch l inner join bom_parent h on h.ParentId = l.partid "
       "inner join bom_opcomponent d on d.BomId = h.BomId inner join bom_parent h2 on h2.ParentId = d.ComponentId "
       "inner join bom_opcomponent d2 on d2.BomId = h2.BomId where l.csrpolicy = N'lp'"},
      {"free batched LP stock in two warehouses",
       "select count(*) from (select count(distinct cwhcode) n from v_reservStock_batch where csrpolicy = N'lp' and "
       "binvbatch = 1 and isotype = 0 and fcurqty > 0 and cbatch <> N'') x where n >= 2"},
      {"stock reserved to a sales line", "select count(*) from v_reservStock_batch where isotype = 1 and fcurqty > 0"},
      {"items that carry the user-defined weight", "select count(*) from Inventory where cInvDefine13 > 0"},
  };
  for (const auto& p : present) EXPECT_GT(count(c(), QString::fromUtf8(p.query)), 0) << p.what;

  // The workbench reads these definitions for its columns' formats: the
  // weight (a column of the demand list's item columns) has three places.
  const QVariant digits =
      demotest::scalar(c(), QStringLiteral("select idecimaldigits from UserDef where cID in "
                                           "(61,62,26,27,07,41,87,88,74,75,201,202,203,204,205) and "
                                           "cdicdbname = N'cinvdefine13'"));
  // A missing definition has to stop the test here, because toInt() turns a null into 0 and the
  // next check would then report wrong decimal places instead of a missing row.
  ASSERT_FALSE(digits.isNull());
  EXPECT_EQ(digits.toInt(), 3);
  // The names are grouped over the same cID values as in the query above, so a name counts as
  // double even when its two definitions stand under different cIDs of that list. Each such name
  // gives one row, and none is allowed.
  EXPECT_EQ(count(c(), QStringLiteral("select count(*) from (select cdicdbname from UserDef where cID in "
                                      "(61,62,26,27,07,41,87,88,74,75,201,202,203,204,205) group by cdicdbname "
                                      "having count(*) > 1) x")),
            0)
      << "a column defined twice stops the workbench's formats";
}

// The production-order lines a per-order fan's order line may be linked
// to: released lines of the special-order fan made for the line's demand,
// and for the whole order; never a line not released, a plain fan's order
// or an order made for no demand.
TEST_F(ReservationDemo, OrderLinesFindTheProductionOrdersTheyMayLinkTo) {
  // %1 is the demand type, 1 for an order line and 5 for a whole order; the percent sign in MOSR%
  // has no digit after it, so arg() leaves it alone. A production line is offered when both its
  // demand type and its demand id match a sales line. Several lines of one sales order share the
  // same id under type 5, and distinct keeps a production line from being listed once for each of
  // them.
  const QString offered = QStringLiteral(
      "select distinct v.Mocode, v.MoSeq from v_mom_orderdetail v left join inventory i on v.invcode = i.cinvcode "
      "inner join SA_SaleOrderPreKeep_Batch l on l.idemandtype = v.sotype and l.cdemandid = v.sodid "
      "where v.byProductflag = 0 and isnull(v.status,0) = 3 and l.idemandtype = %1 and v.Mocode like N'MOSR%' "
      "and v.invcode in (select cinvcode from inventory where isnull(csrpolicy,'') = N'lp' and "
      "isnull(bspecialorder,0) = 1) order by v.Mocode, v.MoSeq");
  // Rows become "Mocode/MoSeq" in the order the query returns them. The lists are compared element
  // by element, so the queries passed in need their order by.
  const auto lines = [](const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, c());
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext())
      out << rs.Fields(0).Value().toString() + QLatin1Char('/') + rs.Fields(1).Value().toString();
    return out;
  };
  EXPECT_EQ(lines(offered.arg(1)), (QStringList{"MOSR101/1", "MOSR1010/1"}));
  EXPECT_EQ(lines(offered.arg(5)), QStringList{"MOSR102/1"});
  // What the link must never take is there to be refused.
  EXPECT_EQ(lines(QStringLiteral("select Mocode, MoSeq from v_mom_orderdetail where Mocode like N'MOSR%' and "
                                 "(isnull(status,0) <> 3 or isnull(sotype,0) = 0 or invcode <> N'FG004') "
                                 "order by Mocode, MoSeq")),
            (QStringList{"MOSR101/2", "MOSR103/1", "MOSR104/1"}));
  // The filter above works with status 3, so that status needs a name in the enum view. A missing
  // row and a blank name both come out as an empty string and fail.
  EXPECT_FALSE(demotest::scalar(c(), QStringLiteral("select enumname from v_aa_enum where enumtype = N'MO.Status' and "
                                                    "enumcode = 3"))
                   .toString()
                   .isEmpty());
}

// Lines for work at scale come after the demo's cases and leave them as they
// were: verified open orders of ten lines, every line listed.
TEST(ReservationDemoAtScale, ExtraLinesAreListedAfterTheCasesUnchanged) {
  // A line is counted here only if its order code is also found among the order heads, so extra
  // lines written without a head would not raise the number.
  const char* const cases = "select count(*) from SO_SODetails where cSOCode in (select cSOCode from SO_SOMain)";
  const char* const listed =
      "select count(*) from SA_SaleOrderPreKeep_Batch where isnull(cverifier, N'') <> N'' and isnull(cscloser, N'') = "
      "N''";
  // These hold the figures of the run without extra lines. That run has to come first in the loop,
  // since the second one is measured against them.
  QByteArray plainLines;
  long long plainListed = 0;
  long long plainLineCount = 0;
  // 25 is no multiple of ten, so it makes two full orders and one of five lines, and the short
  // last order is tested along with the full ones.
  for (int extra : {0, 25}) {
    SCOPED_TRACE(extra);
    // Each pass generates into an account file of its own, extra0.wsa and then extra25.wsa, so the
    // second does not build on the data of the first. Apart from the number of extra lines, the
    // options are the same.
    EmptyAccount account(QStringLiteral("extra%1.wsa").arg(extra));
    ASSERT_TRUE(account.ok());
    host::DemoOptions options;
    options.today = QDate(2024, 10, 15);
    options.extraSalesOrderLines = extra;
    host::generateDemoData(account.conn(), options);
    if (extra == 0) {
      // The digest stands for the content of the lines, which the two counts beside it cannot
      // show: a changed quantity would leave both counts as they were.
      plainLines = demotest::tableDigest(account.conn(), QStringLiteral("SO_SODetails"), QStringLiteral("iSOsID"));
      plainListed = count(account.conn(), QString::fromLatin1(listed));
      plainLineCount = count(account.conn(), QString::fromLatin1(cases));
      continue;
    }
    // Both counts must grow by exactly 25. The first shows that the lines were written with their
    // heads, the second that they are verified, open and in the list.
    EXPECT_EQ(count(account.conn(), QString::fromLatin1(cases)), plainLineCount + extra);
    EXPECT_EQ(count(account.conn(), QString::fromLatin1(listed)), plainListed + extra);
    // Ten lines an order, the last order what is left.
    EXPECT_EQ(count(account.conn(),
                    QStringLiteral("select count(*) from (select ID from SO_SODetails group by ID "
                                   "having count(*) = 10) x where ID > (select max(ID) from SO_SODetails) - 3")),
              2);
    // The three extra orders hold the highest IDs, so "greater than the maximum less 3" picks out
    // just them: with a maximum of 50 that is 48, 49 and 50. Their lines are deleted after the
    // counts that need them, and what remains should be the demo's own lines. The order heads
    // stay, which does not matter to a digest of the lines table.
    account.conn().Execute(
        QStringLiteral("delete from SO_SODetails where ID > (select max(ID) from SO_SODetails) - 3"));
    // Equal digests show that adding lines at scale neither renumbered nor altered a line of the
    // demo's cases.
    EXPECT_EQ(demotest::tableDigest(account.conn(), QStringLiteral("SO_SODetails"), QStringLiteral("iSOsID")),
              plainLines);
  }
}

// Measured by hand (not in CI): --gtest_also_run_disabled_tests. The
// reservation workbench's measurements build such an account once.
TEST(ReservationDemoAtScale, DISABLED_AHundredThousandLinesTakeUnderAMinute) {
  EmptyAccount account(QStringLiteral("lines.wsa"));
  ASSERT_TRUE(account.ok());
  host::DemoOptions options;
  options.extraSalesOrderLines = 100000;
  QElapsedTimer timer;
  // The clock starts once the account exists and is read before the count below, so it covers the
  // generating alone.
  timer.start();
  host::generateDemoData(account.conn(), options);
  const qint64 ms = timer.elapsed();
  const long long listed =
      count(account.conn(), QStringLiteral("select count(*) from SA_SaleOrderPreKeep_Batch where "
                                           "isnull(cverifier, N'') <> N'' and isnull(cscloser, N'') = N''"));
  // The figures are printed whether or not the limits hold, because a measurement run is read for
  // its numbers. The cast makes the argument match %lld on platforms where qint64 is another type.
  std::printf("100,000 extra sales-order lines: %lld ms, %lld lines listed\n", (long long)ms, listed);
  // The demo's own verified open lines are listed along with the extra ones, so the total may lie
  // above 100,000 and is not compared for equality.
  EXPECT_GE(listed, 100000);
  EXPECT_LT(ms, 60000);
}

}  // namespace
