// A run over the demo account's open sales-order lines of made products:
// the first level of the explosion agrees with the products' BOMs at the
// lines' dates, no part is given more free stock than it has, and the line
// the demo binds to an order BOM is exploded with that BOM.

#include "kit_fixture.h"

#include "kitwatch/cls_vi_ziru.h"
#include "kitwatch/collectors.h"
#include "kitwatch/query_load_plan.h"
#include "platform/values/dates.h"
#include "kitwatch/session.h"
#include "support/print_qstring.h"

namespace kittest {
namespace {

using kitwatch::session;

class DemoRun : public KitFixture {
 protected:
  void fillDemandFromOpenSalesLines() {
    exec(QStringLiteral(
             "insert into %1 (cSoCode, isodid, sotype, socode, soseq, sodid, cdemandcode, ParentPartId, ParentInvCode, "
             "iPrtDemandQty, BillDate, NetQty, BaseQtyN, BaseQtyD, Priority) "
             "select d.cSOCode, d.iSOsID, 1, d.cSOCode, d.iRowNo, convert(nvarchar(50), d.iSOsID), d.cdemandcode, "
             "p.PartId, d.cInvCode, d.iQuantity - isnull(d.iFHQuantity,0), isnull(d.dPreDate, '2026-06-01'), "
             "d.iQuantity - isnull(d.iFHQuantity,0), 1, 1, d.iSOsID from SO_SODetails d inner join bas_part p on "
             "p.InvCode = d.cInvCode and p.Free1 = isnull(d.cFree1,'') and p.Free2 = isnull(d.cFree2,'') "
             "where isnull(d.cSCloser,'') = '' and d.iQuantity - isnull(d.iFHQuantity,0) > 0 and exists "
             "(select 1 from bom_parent b where b.ParentId = p.PartId)")
             .arg(kitwatch::ProductDemandTable()));
  }
};

TEST_F(DemoRun, AgreesWithTheBomsAndTheStock) {
  fillDemandFromOpenSalesLines();
  ASSERT_NE(first(QStringLiteral("select count(*) from %1").arg(kitwatch::ProductDemandTable())).toInt(), 0)
      << "the demo has open sales-order lines of made products";
  conn_.Execute(QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', 1, '2026-06-01', 0")
                    .arg(kitwatch::StockPoolTable(), kitwatch::StockUseTable(), kitwatch::ProductDemandTable()));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru().insertDB(error, -1)) << error.toStdString();

  // The demo binds a sales-order line to an order BOM; a line so bound took it.
  EXPECT_FALSE(first(QStringLiteral("select top 1 o.orderdid from bom_orderbom o inner join SO_SODetails d on "
                                    "d.iSOsID = o.orderdid where o.ordertype = 1"))
                   .isEmpty());
  EXPECT_EQ(rows(QStringLiteral("select t.bomid from %1 t inner join bom_orderbom o on o.orderdid = t.isodid and "
                                "o.ordertype = 1 where isnull(t.bomid,0) <> o.bomid")
                     .arg(kitwatch::ProductDemandTable())),
            QString());

  // The first level: every product's components at its BOM's quantities.
  const QString expected = rows(
      QStringLiteral("select t.ParentPartId, c.ComponentId, round(sum(t.iPrtDemandQty * (100 + isnull(c.CompScrap,0)) / "
                     "(case c.FVFlag when 1 then 100 - isnull(t.parentScrap,0) else 100 end) * c.BaseQtyN / c.BaseQtyD), 4) "
                     "from %1 t inner join bom_opcomponent c on c.BomId = t.bomid where t.bomid is not null "
                     "group by t.ParentPartId, c.ComponentId order by t.ParentPartId, c.ComponentId")
          .arg(kitwatch::ProductDemandTable()));
  const QString exploded = rows(
      QStringLiteral("select ParentPartId, CompoPartId, round(sum(iCptDemandQty), 4) from %1 where PartId2 is not null "
                     "and PartId3 is null group by ParentPartId, CompoPartId order by ParentPartId, CompoPartId")
          .arg(kitwatch::ComponentTable()));
  EXPECT_FALSE(expected.isEmpty());
  EXPECT_EQ(exploded, expected);

  // No part got more free stock than the counted warehouses hold for it.
  EXPECT_EQ(rows(QStringLiteral("select c.CompoPartId from %1 c left join %2 u on u.partid = c.CompoPartId and "
                                "isnull(u.sodid,'') = '' group by c.CompoPartId having round(sum(c.freeqty), 6) > "
                                "round(max(isnull(u.FREEQTY,0)), 6)")
                     .arg(kitwatch::ComponentTable(), kitwatch::StockUseTable())),
            QString());
  EXPECT_NE(first(QStringLiteral("select sum(freeqty) from %1").arg(kitwatch::ComponentTable())).toDouble(), 0)
      << "the demo's free stock reaches the demand";
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

// The demo's documents of the kinds only the kitting query reads: each
// collector brings the one dated before the demo's day, not the one after.
struct DemoDocumentCase {
  const char* collector;
  const char* column;
  bool withQm;
  double expected;
};

const DemoDocumentCase kDemoDocumentCases[] = {
    {"insertYQGL", "YQGL", false, 40 - 10},
    {"insertDDZT", "DDZT", false, (60 - 20 - 5) + (25 - 5)},
    {"insertDHDJExport", "DHDJ", false, 12 - 2},
    {"insertDHDJ", "DHDJ", false, 30 - 10},
    {"insertDHDJScrap", "DHDJ", false, 3},
    {"insertDHDJInspect", "DHDJ", true, 6},
    {"insertDHDJCheck", "DHDJ", true, 2 + (9 - 4)},
    {"insertDHDJCheck", "DHDJ", false, 4},
    {"insertDHDJReject", "DHDJ", true, 2},
};

class DemoDocuments : public KitFixture, public ::testing::WithParamInterface<DemoDocumentCase> {};

TEST_P(DemoDocuments, TheDocumentBeforeTheDemoDayIsCollected) {
  const DemoDocumentCase& c = GetParam();
  const QDate before = values::dateOf(first(QStringLiteral("select dDate from PU_AppVouch where cCode = 'KT1'")));
  ASSERT_TRUE(before.isValid()) << "the demo has its kitting documents";
  const QString table = kitwatch::workTableName(QStringLiteral("_Temp1"));
  exec(kitwatch::dropTableSql(table));
  exec(kitwatch::createSupplyDemandSql(table));
  kitwatch::CollectorInputs in;
  in.sTable = table;
  in.ViewDate = before.addDays(10).toString(Qt::ISODate);
  in.sPeriodStart = QStringLiteral("2000-01-01");
  in.dSTFirstDate = QStringLiteral("2000-01-01");
  in.dQMNatureDate = c.withQm ? QStringLiteral("2000-01-01") : QString();
  ASSERT_TRUE(kitwatch::runCollector(conn_, QString::fromUtf8(c.collector), in));
  // Documents of other tests of this process carry KW34 items.
  EXPECT_EQ(first(QStringLiteral("select isnull(sum(%1),0) from %2 where cInvCode not like 'KW34%'")
                      .arg(QLatin1String(c.column), table))
                .toDouble(),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kitting, DemoDocuments, ::testing::ValuesIn(kDemoDocumentCases),
                         [](const auto& info) {
                           return std::string(info.param.collector) + (info.param.withQm ? "WithQm" : "");
                         });

}  // namespace
}  // namespace kittest
