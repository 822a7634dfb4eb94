// A run over the demo account's open sales-order lines of made products:
// the first level of the explosion agrees with the products' BOMs at the
// lines' dates, no part is given more free stock than it has, and the line
// the demo binds to an order BOM is exploded with that BOM.

#include "kit_fixture.h"

#include "host/db/account/account_object.h"
#include "kitwatch/query/result_sql.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "support/fake_system.h"

#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/collectors.h"
#include "kitwatch/query/query_load_plan.h"
#include "kitwatch/session.h"
#include "kitwatch/view/frm_qlzw_view2_rules.h"
#include "kitwatch/view/view_services.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"
#include "support/print_qstring.h"

#include <QScopeGuard>

namespace kittest {
namespace {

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
             .arg(session().ProductDemandTable()));
  }
};

TEST_F(DemoRun, AgreesWithTheBomsAndTheStock) {
  fillDemandFromOpenSalesLines();
  ASSERT_NE(first(QStringLiteral("select count(*) from %1").arg(session().ProductDemandTable())).toInt(), 0)
      << "the demo has open sales-order lines of made products";
  conn_.Execute(QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', 1, '2026-06-01', 0")
                    .arg(session().StockPoolTable(), session().StockUseTable(), session().ProductDemandTable()));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();

  // The demo binds a sales-order line to an order BOM; a line so bound took it.
  EXPECT_FALSE(first(QStringLiteral("select top 1 o.orderdid from bom_orderbom o inner join SO_SODetails d on "
                                    "d.iSOsID = o.orderdid where o.ordertype = 1"))
                   .isEmpty());
  EXPECT_EQ(rows(QStringLiteral("select t.bomid from %1 t inner join bom_orderbom o on o.orderdid = t.isodid and "
                                "o.ordertype = 1 where isnull(t.bomid,0) <> o.bomid")
                     .arg(session().ProductDemandTable())),
            QString());

  // The first level: every product's components at its BOM's quantities.
  const QString expected =
      rows(QStringLiteral(
               "select t.ParentPartId, c.ComponentId, round(sum(t.iPrtDemandQty * (100 + isnull(c.CompScrap,0)) / "
               "(case c.FVFlag when 1 then 100 - isnull(t.parentScrap,0) else 100 end) * c.BaseQtyN / c.BaseQtyD), 4) "
               "from %1 t inner join bom_opcomponent c on c.BomId = t.bomid where t.bomid is not null "
               "group by t.ParentPartId, c.ComponentId order by t.ParentPartId, c.ComponentId")
               .arg(session().ProductDemandTable()));
  const QString exploded = rows(
      QStringLiteral("select ParentPartId, CompoPartId, round(sum(iCptDemandQty), 4) from %1 where PartId2 is not null "
                     "and PartId3 is null group by ParentPartId, CompoPartId order by ParentPartId, CompoPartId")
          .arg(session().ComponentTable()));
  EXPECT_FALSE(expected.isEmpty());
  EXPECT_EQ(exploded, expected);

  // No part got more free stock than the counted warehouses hold for it.
  EXPECT_EQ(rows(QStringLiteral("select c.CompoPartId from %1 c left join %2 u on u.partid = c.CompoPartId and "
                                "isnull(u.sodid,'') = '' group by c.CompoPartId having round(sum(c.freeqty), 6) > "
                                "round(max(isnull(u.FREEQTY,0)), 6)")
                     .arg(session().ComponentTable(), session().StockUseTable())),
            QString());
  EXPECT_NE(first(QStringLiteral("select sum(freeqty) from %1").arg(session().ComponentTable())).toDouble(), 0)
      << "the demo's free stock reaches the demand";
}

// The outlook of the demo's open sales-order lines, row by row: a row of a
// part followed by no demand (type 0) is keyed by no order and is the only
// one of its part and key; its available quantity is the part's stock on
// hand under that key (every warehouse, as the account's stock reads) with
// what comes in added and what goes out and what is stopped taken off, and
// what is left after the net demand is that less the net demand; what it
// may take of its free stock is the smaller of free stock and demand, less
// the reserved stock. The two made parts of every motor (PT006, PT007) are
// among the rows.
TEST_F(DemoRun, EachResultRowAddsUpFromTheStockAndItsOwnSupplyAndDemand) {
  fillDemandFromOpenSalesLines();
  session().g_SysLogin = std::make_shared<testsupport::FakeSystem>(conn_);
  session().g_Account = host::Account::load(conn_);
  session().bKeepZeroNet = true;
  conn_.Execute(QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', 1, '2026-06-01', 0")
                    .arg(session().StockPoolTable(), session().StockUseTable(), session().ProductDemandTable()));
  QString error, lp;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  ASSERT_TRUE(kitwatch::clsViZiru(session()).ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp,
                                                             QStringLiteral("2026-06-01"), error, true,
                                                             session().sPartIdList))
      << error.toStdString();

  // The stock on hand by part and key, read straight from the account.
  QHash<QString, double> onHand;
  {
    db::Recordset rs = db::openText(conn_, QStringLiteral("select ItemId, isnull(isotype,0), isnull(isodid,''), "
                                                          "sum(isnull(iQuantity,0)) from CurrentStock group by ItemId, "
                                                          "isnull(isotype,0), isnull(isodid,'')"));
    for (; !rs.Eof(); rs.MoveNext())
      onHand.insert(QStringLiteral("%1|%2|%3")
                        .arg(rs.Fields(0).Value().toLongLong())
                        .arg(rs.Fields(1).Value().toInt())
                        .arg(values::text(rs.Fields(2).Value())),
                    rs.Fields(3).Value().toDouble());
  }
  const auto number = [](const QVariant& v) { return values::text(v).trimmed().toDouble(); };
  db::Recordset rs = db::openText(
      conn_,
      QStringLiteral("select compopartId, cInvCode, isotype, isnull(isodid,''), csocode, rowno, XQL, YLKC, ZYKC, "
                     "ZYKCZYL, JXQL, DJL, RKHJ, CKHJ, KYL, SJKYL from %1")
          .arg(kitwatch::ResultTable(session())));
  QHash<QString, int> rowsOfKey;
  QSet<QString> madeParts;
  int rows = 0;
  for (; !rs.Eof(); rs.MoveNext(), ++rows) {
    const QString part = QString::number(rs.Fields(0).Value().toLongLong());
    const QString code = values::text(rs.Fields(1).Value());
    const int type = rs.Fields(2).Value().toInt();
    const QString id = values::text(rs.Fields(3).Value());
    const QString order = values::text(rs.Fields(4).Value());
    SCOPED_TRACE((code + QLatin1Char(' ') + QString::number(type) + QLatin1Char(' ') + id + QLatin1Char(' ') + order)
                     .toStdString());
    const double demand = number(rs.Fields(6).Value()), reserved = number(rs.Fields(7).Value()),
                 free = number(rs.Fields(8).Value()), usable = number(rs.Fields(9).Value()),
                 net = number(rs.Fields(10).Value()), stopped = number(rs.Fields(11).Value()),
                 in = number(rs.Fields(12).Value()), out = number(rs.Fields(13).Value()),
                 available = number(rs.Fields(14).Value()), left = number(rs.Fields(15).Value());
    if (code == QLatin1String("PT006") || code == QLatin1String("PT007")) madeParts.insert(code);
    if (type == 0) {
      EXPECT_EQ(order, QString()) << "a row followed by no demand is keyed by no order";
      EXPECT_TRUE(values::text(rs.Fields(5).Value()).isEmpty());
    }
    ++rowsOfKey[QStringList{part, QString::number(type), id, order, values::text(rs.Fields(5).Value())}.join(u'|')];
    const double stock = onHand.value(QStringLiteral("%1|%2|%3").arg(part).arg(type).arg(id), 0);
    EXPECT_NEAR(available, stock + in - out - stopped, 0.02);
    EXPECT_NEAR(left, available - net, 0.02);
    EXPECT_NEAR(usable, std::max(0.0, std::min(free, demand) - reserved), 0.02);
    EXPECT_LE(net, demand + 0.005);
  }
  EXPECT_GT(rows, 20);
  for (auto it = rowsOfKey.cbegin(); it != rowsOfKey.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
  EXPECT_EQ(madeParts, (QSet<QString>{QStringLiteral("PT006"), QStringLiteral("PT007")}));
}

// A made part of every motor (PT007) is followed by no demand: the demo's
// orders need it through their products, and all of it meets in one row.
// A purchase order of 30, an arrival of 20 and an audited inspection of 5
// of it, added to the demo, reach that row: 30 more on order, 25 more
// arrived, 55 more coming in and available, its demand and stock as before.
TEST_F(DemoRun, APartsOwnDocumentsReachItsOneRow) {
  const char* const cleanUp[] = {
      "delete from Po_Podetails where POID = 934401",    "delete from Po_Pomain where POID = 934401",
      "delete from Pu_ArrivalVouchs where id = 934401",  "delete from Pu_ArrivalVouch where id = 934401",
      "delete from qmInspectVouchers where id = 934401", "delete from qmInspectVoucher where id = 934401"};
  for (const char* sql : cleanUp) exec(QString::fromUtf8(sql));
  fillDemandFromOpenSalesLines();
  session().g_SysLogin = std::make_shared<testsupport::FakeSystem>(conn_);
  session().g_Account = host::Account::load(conn_);
  session().bKeepZeroNet = true;
  conn_.Execute(QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', 1, '2026-06-01', 0")
                    .arg(session().StockPoolTable(), session().StockUseTable(), session().ProductDemandTable()));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  // PT007's rows: type|order|demand|reserved|free|net|on order|arrived|in|available|after the net demand.
  const auto pt007 = [&] {
    QString lp, failed;
    if (!kitwatch::clsViZiru(session()).ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp,
                                                        QStringLiteral("2026-06-01"), failed, true,
                                                        session().sPartIdList))
      return QStringList{QStringLiteral("failed: ") + failed};
    QStringList out;
    db::Recordset rs = db::openText(conn_, QStringLiteral("select isotype, csocode, XQL, YLKC, ZYKC, JXQL, DDZT, DHDJ, "
                                                          "RKHJ, KYL, SJKYL from %1 where cInvCode = 'PT007'")
                                               .arg(kitwatch::ResultTable(session())));
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList cells;
      for (int i = 0; i < rs.Fields().Count(); ++i) {
        const QString text = values::text(rs.Fields(i).Value()).trimmed();
        cells << (i < 2 ? text : QString::number(text.toDouble(), 'f', 2));
      }
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  };
  const QStringList before = pt007();
  ASSERT_EQ(before.size(), 1) << before.join(QLatin1Char('\n')).toStdString();
  const QStringList was = before.front().split(QLatin1Char('|'));
  ASSERT_EQ(was.size(), 11);
  EXPECT_EQ(was[0], QStringLiteral("0"));
  EXPECT_EQ(was[1], QString());

  const QString warehouse =
      first(QStringLiteral("select min(s.cWhCode) from CurrentStock s inner join Warehouse w on "
                           "w.cWhCode = s.cWhCode where s.cInvCode = 'PT007' and w.bInAvailCalcu = 1"));
  ASSERT_FALSE(warehouse.isEmpty());
  exec(
      QStringLiteral("insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVerifier) values (934401, 'KWPT7', "
                     "'2026-05-01', N'普通采购', 'v')"));
  exec(
      QStringLiteral("insert into Po_Podetails (ID, POID, cInvCode, iQuantity, iArrQTY, iReceivedQTY) values "
                     "(934401, 934401, 'PT007', 30, 0, 0)"));
  exec(QStringLiteral(
      "insert into Pu_ArrivalVouch (id, cCode, ibilltype, dDate) values (934401, 'KWPT7A', 0, '2026-05-01')"));
  exec(QStringLiteral("insert into Pu_ArrivalVouchs (autoid, id, cInvCode, cWhCode, cbCloser, bgsp, iquantity, "
                      "fRefuseQuantity, fValidInQuan, fInValidInQuan, fDegradeInQuantity, fDTQuantity) values "
                      "(934401, 934401, 'PT007', ?, null, 0, 20, 0, 0, 0, 0, 0)"),
       {warehouse});
  exec(QStringLiteral(
      "insert into qmInspectVoucher (id, cCode, cVouchType, RejectID, cVerifier, bFlag, cSourceID, dDate) "
      "values (934401, 'KWPT7Q', 'QM02', 0, 'v', 0, null, '2026-05-01')"));
  exec(QStringLiteral("insert into qmInspectVouchers (autoid, id, cInvCode, cWhcode, fQuantity) values "
                      "(934401, 934401, 'PT007', ?, 5)"),
       {warehouse});
  const QStringList after = pt007();
  for (const char* sql : cleanUp) exec(QString::fromUtf8(sql));
  ASSERT_EQ(after.size(), 1) << after.join(QLatin1Char('\n')).toStdString();
  QStringList expected = was;
  const auto plus = [&expected, &was](int column, double more) {
    expected[column] = QString::number(was[column].toDouble() + more, 'f', 2);
  };
  plus(6, 30);   // on order
  plus(7, 25);   // arrived
  plus(8, 55);   // coming in
  plus(9, 55);   // available
  plus(10, 55);  // available after the net demand
  EXPECT_EQ(after.front(), expected.join(QLatin1Char('|')));
}

// Every purchase-in-transit figure of the demo's outlook drills down (a
// double click on the cell) to the lines it is made of: their open
// quantities add up to the figure, for the row's own demand. The demo's
// import order line of a purchased component (KT1, 25 ordered, 5 in) is
// among them, listed under its own number beside a purchase order line of
// the same component (7 open).
TEST_F(DemoRun, EachInTransitFigureDrillsDownToTheLinesThatMakeItUp) {
  const QString viewDate =
      first(QStringLiteral("select convert(nvarchar(10), ddate, 120) from IM_OrderDetail where cCode = 'KT1'"));
  const QString imported = first(QStringLiteral("select cInvCode from IM_OrderDetail where cCode = 'KT1'"));
  ASSERT_FALSE(viewDate.isEmpty()) << "the demo has an import order line";
  const char* const cleanUp[] = {"delete from Po_Podetails where POID = 934501",
                                 "delete from Po_Pomain where POID = 934501"};
  for (const char* sql : cleanUp) exec(QString::fromUtf8(sql));
  // The line is the test's own, gone again however the test ends.
  const auto undo = qScopeGuard([&] {
    for (const char* sql : cleanUp) exec(QString::fromUtf8(sql));
  });
  exec(QStringLiteral("insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVerifier) values (934501, 'KWPO1', ?, "
                      "N'普通采购', 'v')"),
       {viewDate});
  exec(QStringLiteral("insert into Po_Podetails (ID, POID, cInvCode, iQuantity, iArrQTY, iReceivedQTY) values (934501, "
                      "934501, ?, 10, 2, 1)"),
       {imported});
  fillDemandFromOpenSalesLines();
  kitwatch::Session& s = session();
  s.g_SysLogin = std::make_shared<testsupport::FakeSystem>(conn_);
  s.g_Account = host::Account::load(conn_);
  s.bKeepZeroNet = true;
  s.g_sViewDate = viewDate;
  conn_.Execute(
      QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', 1, '%4', 0")
          .arg(session().StockPoolTable(), session().StockUseTable(), session().ProductDemandTable(), viewDate));
  QString error, lp;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  ASSERT_TRUE(kitwatch::clsViZiru(session()).ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp, viewDate,
                                                             error, true, s.sPartIdList))
      << error.toStdString();

  const QString detail = QStringLiteral("TEMPDB..[") +
                         kitwatch::detailTables(s, static_cast<int>(kitwatch::DetailReport::PurchaseInTransit)).main +
                         QLatin1Char(']');
  int figures = 0;
  bool importListed = false;
  db::Recordset rs = db::openText(
      conn_, QStringLiteral("select compopartId, cInvCode, DDZT, cstype, csocode, rowno from %1 order by AutoID")
                 .arg(kitwatch::ResultTable(s)));
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString cell = values::text(rs.Fields(2).Value()).trimmed();
    if (cell.isEmpty()) continue;
    const QString item = values::text(rs.Fields(1).Value());
    const QString order = values::text(rs.Fields(4).Value()), line = values::text(rs.Fields(5).Value());
    SCOPED_TRACE((item + QLatin1Char(' ') + order + QLatin1Char(' ') + line).toStdString());
    const kitwatch::DrillDown d = kitwatch::drillDownChoice(2, 2, QStringLiteral("DDZT"), cell,
                                                            values::text(rs.Fields(0).Value()), viewDate, s.g_sEdition);
    ASSERT_EQ(d.report, kitwatch::DetailReport::PurchaseInTransit);
    s.g_DetailFromRow = true;
    s.g_DetailPartList = d.partList;
    s.g_DetailFilter = d.filter;
    kitwatch::prepareDetailReport(s, conn_, static_cast<int>(d.report), values::text(rs.Fields(3).Value()), order,
                                  line);
    EXPECT_NEAR(first(QStringLiteral("select sum(iOpenQty) from %1").arg(detail)).toDouble(), cell.toDouble(), 0.005);
    EXPECT_EQ(first(QStringLiteral("select count(*) from %1 where cInvCode <> ?").arg(detail), {item}),
              QStringLiteral("0"));
    if (item == imported) {
      EXPECT_EQ(first(QStringLiteral("select sum(iOpenQty) from %1 where cPOID = 'KT1'").arg(detail)).toDouble(), 20);
      EXPECT_EQ(first(QStringLiteral("select sum(iOpenQty) from %1 where cPOID = 'KWPO1'").arg(detail)).toDouble(), 7);
      importListed = true;
    }
    ++figures;
  }
  EXPECT_GE(figures, 1);
  EXPECT_TRUE(importListed) << imported.toStdString();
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
    {"insertYQGL", "YQGL", false, 40 - 10},         {"insertDDZT", "DDZT", false, (60 - 20 - 5) + (25 - 5)},
    {"insertDHDJExport", "DHDJ", false, 12 - 2},    {"insertDHDJ", "DHDJ", false, 30 - 10},
    {"insertDHDJScrap", "DHDJ", false, 3},          {"insertDHDJInspect", "DHDJ", true, 6},
    {"insertDHDJCheck", "DHDJ", true, 2 + (9 - 4)}, {"insertDHDJCheck", "DHDJ", false, 4},
    {"insertDHDJReject", "DHDJ", true, 2},
};

class DemoDocuments : public KitFixture, public ::testing::WithParamInterface<DemoDocumentCase> {};

TEST_P(DemoDocuments, TheDocumentBeforeTheDemoDayIsCollected) {
  const DemoDocumentCase& c = GetParam();
  const QDate before = values::dateOf(first(QStringLiteral("select dDate from PU_AppVouch where cCode = 'KT1'")));
  ASSERT_TRUE(before.isValid()) << "the demo has its kitting documents";
  const QString table = session().workTableName(QStringLiteral("_Temp1"));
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

INSTANTIATE_TEST_SUITE_P(Kitting, DemoDocuments, ::testing::ValuesIn(kDemoDocumentCases), [](const auto& info) {
  return std::string(info.param.collector) + (info.param.withQm ? "WithQm" : "");
});

}  // namespace
}  // namespace kittest
