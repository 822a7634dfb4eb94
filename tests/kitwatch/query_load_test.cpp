// The supply and demand load over an exploded demand: the result rows of
// the view with their demand, net demand, reserved stock, tracked supply and
// stock levels; the blanking of zeros and the lines without net demand; a
// quote in the item code range; the level report's table in tree order; and
// a load failed at each of its statements in turn, which leaves no result
// and the work tables of the load before it.

#include "kit_fixture.h"

#include "host/db/account/account_object.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/collectors.h"
#include "kitwatch/query/result_sql.h"
#include "kitwatch/session.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "support/fake_system.h"
#include "support/print_qstring.h"

#include <QLocale>

namespace kittest {
namespace {

// Each test starts with one demand for 10 KW34P1 already exploded and no load run yet. It may
// change the session or the exploded tables, then calls load() and reads the table the load made.
class QueryLoad : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    // The old rows go before the new ones are inserted, order details before their head, so ids
    // left by an earlier run do not clash. The CurrentStock line leaves stock tracked to 2002 in
    // place.
    for (const char* sql :
         {"update Inventory set bComsume = 1, cComUnitCode = (select min(cComUnitCode) from ComputationUnit) where "
          "cInvCode like 'KW34%'",
          // B is a special-order item with safety 50, top 5 and low 10.
          "update Inventory set bspecialorder = 1, iSafeNum = 50, iTopSum = 5, iLowSum = 10 where cInvCode = 'KW34B'",
          "delete from Po_Podetails where POID between 934101 and 934109",
          "delete from Po_Pomain where POID between 934101 and 934109",
          "delete from SO_SODetails where cInvCode like 'KW34%'", "delete from SO_SOMain where ID = 934101",
          "delete from CurrentStock where ItemId = 934013 and isotype = 1 and isodid <> '2002'",
          // The sales order line the demand is for.
          "insert into SO_SOMain (ID, cSOCode, dDate, cVerifier) values (934101, 'SO1', '2026-05-01', null)",
          "insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity) values (934101, 'SO1', 1, 'KW34P1', "
          "10)"}) {
      exec(QString::fromUtf8(sql));
    }
    // The insert gives no iSOsID, so the database assigns it, and it has to be read back before
    // the code can be changed to SO plus that id. The purchase order line and the stock row below
    // are tied to the order line by type 1 and this id.
    line_ = first(QStringLiteral("select iSOsID from SO_SODetails where cSOCode = 'SO1'"));
    // The demand names its order "SO" + line id.
    exec(QStringLiteral("update SO_SODetails set cSOCode = ? where iSOsID = ?"), {QStringLiteral("SO") + line_, line_});
    // 7 B on order for that line; 4 B in stock reserved to it.
    exec(
        QStringLiteral("insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVerifier) values (934101, 'KW34PL', "
                       "'2026-05-01', N'普通采购', 'v')"));
    exec(QStringLiteral(
             "insert into Po_Podetails (ID, POID, cInvCode, iQuantity, sotype, sodid) values (934101, 934101, "
             "'KW34B', 7, 1, ?)"),
         {line_});
    exec(QStringLiteral(
             "insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity) values (934013, "
             "'KW1', 'KW34B', 1, ?, 4)"),
         {line_});
    session().g_SysLogin = std::make_shared<testsupport::FakeSystem>(conn_);
    session().g_Account = host::Account::load(conn_);
    addDemand(1, kP1, QStringLiteral("KW34P1"), 10, line_.toInt(), 1, line_);
    QString error;
    // The explosion runs here, ahead of any load; if it fails, the fatal assertion keeps the test
    // body from running.
    ASSERT_TRUE(kitwatch::clsViZiru(session()).insertDB(error, -1)) << error.toStdString();
  }
  // Runs the view load or, with report set, the level report's load with the same arguments. A new
  // engine is made at each call, so what carries over from one load to the next is in the session
  // and the database. The tests call GetPartColReportsatLevel before a report load.
  bool load(QString& error, bool report = false) {
    QString lp;
    kitwatch::clsViZiru engine(session());
    return report ? engine.ViZiruReportQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp,
                                                 QStringLiteral("2026-06-01"), error, true, session().sPartIdList)
                  : engine.ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp,
                                           QStringLiteral("2026-06-01"), error, true, session().sPartIdList);
  }
  QString result(const char* columns) {
    return rows(QStringLiteral("select %1 from %2 order by compopartId")
                    .arg(QLatin1String(columns), kitwatch::ResultTable(session())));
  }
  // Asks whether the table exists, not whether it has rows: an empty result still counts as one.
  bool resultExists() {
    return first(QStringLiteral("select count(*) from INFORMATION_SCHEMA.TABLES where TABLE_NAME = ?"),
                 {kitwatch::ResultTable(session())})
               .toInt() == 1;
  }
  QString line_;
};

TEST_F(QueryLoad, DemandStockAndTrackedSupplyPerComponentLine) {
  // Starts with a text in it, so the check below shows that a successful load empties it.
  QString error = QStringLiteral("SOTYPE");
  ASSERT_TRUE(load(error)) << error.toStdString();
  EXPECT_EQ(error, QString());
  // B: 30 needed, 4 reserved in stock and 7 on order for the line: 11
  // available, 19 short after the net demand; below safety (50) by 39, above
  // the top (5) by 6, below the low stock (10) by nothing: blank.
  EXPECT_EQ(result("compopartId, cInvCode, XQL, JXQL, DDZT, RKHJ, KYL, SJKYL, DYAQL, CCL, DQL, iSafeNum, cstype"),
            QStringLiteral(
                "934011|KW34A|31.00|31.00||||-31.00|null|null|null||Vela.Rb.Zr_Kitwatch.Res1210\n"
                "934012|KW34S1|10.00|10.00||||-10.00|null|null|null||Vela.Rb.Zr_Kitwatch.Res1210\n"
                "934013|KW34B|30.00|30.00|7.00|7.00|11.00|-19.00|39.00|6.00|null|50.00|Vela.Rb.Zr_Kitwatch.Res1210\n"
                "934014|KW34S2|10.00|10.00||||-10.00|null|null|null||Vela.Rb.Zr_Kitwatch.Res1210\n"
                "934015|KW34C|20.00|20.00||||-20.00|null|null|null||Vela.Rb.Zr_Kitwatch.Res1210\n"
                "934018|KW34'Q|5.00|5.00||||-5.00|null|null|null||Vela.Rb.Zr_Kitwatch.Res1210"));
}

TEST_F(QueryLoad, FreeStockFromTheExplosionsStockUse) {
  // 12 B free after the explosion: all of it usable against 30 needed; none
  // for C, whose row keeps what the result gave it.
  exec(QStringLiteral("insert into %1 (cSoCode, isodid, sotype, sodid, invcode, partid, LPQTY, FREEQTY) values "
                      "('SO1', 1, 0, '', 'KW34B', ?, 0, 12), ('SO1', 1, 1, '7', 'KW34C', ?, 0, 99)")
           .arg(session().StockUseTable()),
       {kB, kC});
  QString error;
  ASSERT_TRUE(load(error)) << error.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select compopartId, ZYKC, ZYKCZYL from %1 where compopartId in (%2, %3) order by "
                                "compopartId")
                     .arg(kitwatch::ResultTable(session()))
                     .arg(kB)
                     .arg(kC)),
            QStringLiteral("934013|12.00|12.00\n934015||"));
}

TEST_F(QueryLoad, LinesWithoutNetDemandGoUnlessKept) {
  // Only the net quantity is cleared, so C still has a demand of 20. That alone takes its row out
  // of the result; with bKeepZeroNet on, the next load keeps it, with XQL 20.00 and JXQL blank
  // because zeros are blanked.
  exec(QStringLiteral("update %1 set NetQty = 0 where CompoPartId = ?").arg(session().ComponentTable()), {kC});
  QString error;
  ASSERT_TRUE(load(error)) << error.toStdString();
  EXPECT_EQ(first(QStringLiteral("select count(*) from %1 where compopartId = ?").arg(kitwatch::ResultTable(session())),
                  {kC}),
            QStringLiteral("0"));
  session().bKeepZeroNet = true;
  ASSERT_TRUE(load(error)) << error.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select XQL, JXQL from %1 where compopartId = ?")
                     .arg(kitwatch::ResultTable(session()))
                     .replace(QStringLiteral("?"), QString::number(kC))),
            QStringLiteral("20.00|"));
}

TEST_F(QueryLoad, AQuotedItemCodeBoundsTheRange) {
  // Only the upper end is set. Of the six components KW34'Q alone is within it, as the apostrophe
  // sorts before the letters that follow KW34 in the others. Its apostrophe has to be escaped in
  // the SQL text, or it would end the literal early.
  session().sInvCodeTo = QStringLiteral("KW34'Q");
  QString error;
  ASSERT_TRUE(load(error)) << error.toStdString();
  EXPECT_EQ(result("cInvCode"), QStringLiteral("KW34'Q"));
}

TEST_F(QueryLoad, WithoutTheSummaryTheLoadStops) {
  // The load stops with the key as its whole text, and no result table is left, not even one from
  // an earlier test.
  session().g_bSummary = false;
  QString error;
  EXPECT_FALSE(load(error));
  EXPECT_EQ(error, QStringLiteral("Vela.Rb.Zr_Kitwatch.cls290"));
  EXPECT_FALSE(resultExists());
}

TEST_F(QueryLoad, TheLevelReportTableInTreeOrder) {
  // A view result an earlier test loaded would read as one this load made.
  exec(kitwatch::dropTableSql(kitwatch::ResultTable(session())));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, -1)) << error.toStdString();
  ASSERT_TRUE(load(error, true)) << error.toStdString();
  EXPECT_FALSE(resultExists()) << "the report load makes no view result";
  EXPECT_EQ(kitwatch::ReportResultTable(session()), QStringLiteral("Zr_Rb_tmpQLBOMMaterial_T34"));
  db::Recordset rs =
      db::openText(conn_, QStringLiteral("exec Proc_Zr_Rb_QlGetReportSource 'Zr_Rb_tmpQLBOMMaterial_T34'"));
  QStringList tree;
  for (; !rs.Eof(); rs.MoveNext())
    tree << QStringLiteral("%1:%2:%3")
                .arg(rs.Fields(QStringLiteral("iDepth")).Value().toString(),
                     rs.Fields(QStringLiteral("InvCode")).Value().toString(),
                     rs.Fields(QStringLiteral("XQL")).Value().toString());
  // P1; A; S1 once, as a component and the parent of B and S2; S2 once,
  // as a component and the parent of C; Q.
  EXPECT_EQ(tree.join(QLatin1Char(' ')), QStringLiteral("0:KW34P1:10.00 1:KW34A:31.00 1:KW34S1:10.00 2:KW34B:30.00 "
                                                        "2:KW34S2:10.00 3:KW34C:20.00 1:KW34'Q:5.00"));
  // The procedure takes a table name as text and has to raise an error for this one, which
  // executeText passes on as an exception.
  EXPECT_ANY_THROW(db::executeText(conn_, QStringLiteral("exec Proc_Zr_Rb_QlGetReportSource 'x;drop table y'")));
}

// The level report's rows take the reserved and the free stock the
// explosion gave each component line: B's line holds 3 reserved and 12 free
// of its 30 (15 net) and has 7 on order for it, so 22 are available and 7
// are left after its net demand; the product's row keeps what the demand
// gave it (2 free of 10).
TEST_F(QueryLoad, TheLevelReportCarriesTheStockGivenToEachLine) {
  // Overwrites what the explosion stored, so it must happen before the two calls below build the
  // report from it. B's reserved quantity is the 3 given here and not the 4 of CurrentStock: 3 +
  // 12 + 7 = 22.
  exec(QStringLiteral("update %1 set lpqty = 3, freeqty = 12, NetQty = 15 where CompoPartId = ?")
           .arg(session().ComponentTable()),
       {kB});
  exec(QStringLiteral("update %1 set FreeQty = 2, NetQty = 8").arg(session().ProductDemandTable()));
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, -1)) << error.toStdString();
  ASSERT_TRUE(load(error, true)) << error.toStdString();
  // The product row subtracts its net demand of 8 from the 2 free: 2 - 8 = -6.
  EXPECT_EQ(rows(QStringLiteral("select InvCode, XQL, JXQL, KYL, SJKYL from %1 where InvCode in ('KW34P1', 'KW34B') "
                                "order by InvCode")
                     .arg(kitwatch::ReportResultTable(session()))),
            QStringLiteral("KW34B|30.00|15.00|22.00|7.00\nKW34P1|10.00|8.00|2.00|-6.00"));
}

TEST_F(QueryLoad, TheIndustrialEditionAddsProductionAndOutsourcing) {
  session().g_sEdition = QStringLiteral("2");
  QString error;
  ASSERT_TRUE(load(error)) << error.toStdString();
  // A count of 1 says that B has one row with all five columns filled; if the result lacked one of
  // the columns, the query itself would fail.
  EXPECT_EQ(
      rows(QStringLiteral("select count(*) from %1 where compopartId = ? and SCDD is not null and WWDD is not null "
                          "and BLJH is not null and SCWL is not null and WWWL is not null")
               .arg(kitwatch::ResultTable(session()))
               .replace(QStringLiteral("?"), QString::number(kB))),
      QStringLiteral("1"));
  // Sections count from 0, so 2 is the third row, which is B in part id order. Its figures equal
  // those of the first test: the added collectors bring it nothing here.
  EXPECT_EQ(result("compopartId, DDZT, KYL").section(QLatin1Char('\n'), 2, 2), QStringLiteral("934013|7.00|11.00"));
}

TEST_F(QueryLoad, ADayFirstLocaleKeepsTheDatesIso) {
  // A default-constructed QLocale is the current default, kept to be put back. That is done before
  // the assertion, which would otherwise end the test with French still set for those that follow.
  const QLocale kept;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  QString error, lp;
  const bool done =
      kitwatch::clsViZiru(session()).ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp,
                                                     QStringLiteral("2026-06-01"), error, true, session().sPartIdList);
  QLocale::setDefault(kept);
  ASSERT_TRUE(done) << error.toStdString();
  EXPECT_EQ(session().g_sViewDate, QStringLiteral("2026-06-01"));
  EXPECT_EQ(lp, QStringLiteral(" (1=1)"));
  // No statement is run here: only the text of the first insertDFHL statement is built, and both
  // dates must stand in it as given.
  kitwatch::CollectorInputs in;
  in.sTable = QStringLiteral("T");
  in.ViewDate = QStringLiteral("2026-06-01");
  in.dSTFirstDate = QStringLiteral("2026-01-02");
  const QString sql = kitwatch::collectorStatements(QStringLiteral("insertDFHL"), in).front().sql;
  EXPECT_TRUE(sql.contains(QStringLiteral("'2026-01-02'")) && sql.contains(QStringLiteral("'2026-06-01'")))
      << sql.toStdString();
}

TEST_F(QueryLoad, AFailingCollectorReportsItsOwnKeyOrItsGroupsInTheReport) {
  QString error;
  ASSERT_TRUE(kitwatch::clsViZiru(session()).GetPartColReportsatLevel(error, -1)) << error.toStdString();
  {
    // Fails the statement that contains this text, until the block ends; fired() shows that the
    // load did reach it. The key is the first line of the message, so the rest is cut off before
    // comparing. cls140 and cls110 are the view and the report key of step 4e in the load plan.
    db::testing::StatementFault fault(QStringLiteral("FROM ScrapVouch"));
    EXPECT_FALSE(load(error));
    EXPECT_TRUE(fault.fired());
  }
  EXPECT_EQ(error.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Vela.Rb.Zr_Kitwatch.cls140"));
  {
    db::testing::StatementFault fault(QStringLiteral("FROM ScrapVouch"));
    EXPECT_FALSE(load(error, true));
  }
  EXPECT_EQ(error.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Vela.Rb.Zr_Kitwatch.cls110"));
}

TEST_F(QueryLoad, AFailingPurchaseOrderCollectorAlsoTellsTheClerkWhy) {
  QStringList shown;
  // The load returns the key cls090 alone, while the reason goes to the message sink under cls091.
  // The last check asks for more text than that key, so something must follow it.
  session().messageSink = [&shown](const QString& text) { shown << text; };
  QString error;
  {
    db::testing::StatementFault fault(QStringLiteral("FROM Po_Pomain"));
    EXPECT_FALSE(load(error));
  }
  EXPECT_EQ(error, QStringLiteral("Vela.Rb.Zr_Kitwatch.cls090"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Vela.Rb.Zr_Kitwatch.cls091"))) << shown.front().toStdString();
  EXPECT_GT(shown.front().size(), QStringLiteral("Vela.Rb.Zr_Kitwatch.cls091").size());
}

TEST_F(QueryLoad, AFailedStatementFailsTheLoadAndLeavesNoResult) {
  QString error;
  ASSERT_TRUE(load(error)) << error.toStdString();
  const QString whole = result("compopartId, XQL, JXQL, DDZT, KYL");
  int failed = 0;
  // Fails statement 1, then 2, and so on, with a whole load each time. When the fault has not
  // fired, the load has fewer than n statements: it must then succeed, and the loop ends.
  for (int n = 1;; ++n) {
    db::testing::StatementFault fault(n);
    QString message;
    const bool done = load(message);
    if (!fault.fired()) {
      EXPECT_TRUE(done) << message.toStdString();
      break;
    }
    ++failed;
    EXPECT_FALSE(done) << n << ": " << fault.failedStatement().toStdString();
    EXPECT_FALSE(message.isEmpty()) << n << ": " << fault.failedStatement().toStdString();
    // The load before the loop made a result, so the failed load must also have removed the old
    // table.
    EXPECT_FALSE(resultExists()) << n << ": " << fault.failedStatement().toStdString();
  }
  // Guards against a loop that ends at once and checks nothing.
  EXPECT_GT(failed, 20);
  EXPECT_EQ(result("compopartId, XQL, JXQL, DDZT, KYL"), whole) << "the next load goes through as before";
}

TEST_F(QueryLoad, AFailedLoadLeavesTheWorkTablesOfTheOneBefore) {
  QString error;
  ASSERT_TRUE(load(error)) << error.toStdString();
  // Takes the row counts of five work tables and then the contents of the supply and demand table,
  // in a fixed order, so that two states compare as one text. The first figure is the count of
  // _Temp1.
  const auto tables = [this] {
    QString out;
    for (const char* suffix : {"_Temp1", "_Temp1_LPconditon", "_Temp2", "_Temp3", "_Temp4"})
      out += rows(QStringLiteral("select count(*) from %1").arg(session().workTableName(QLatin1String(suffix)))) +
             QLatin1Char('|');
    return out + rows(QStringLiteral("select cInvCode, DDZT, YDGL from %1 order by cInvCode, DDZT, YDGL")
                          .arg(kitwatch::SupplyDemandTable(session())));
  };
  const QString before = tables();
  // With an empty _Temp1 the comparisons below would prove little.
  ASSERT_FALSE(before.startsWith(QStringLiteral("0|"))) << before.toStdString();
  int failed = 0;
  for (int n = 1;; ++n) {
    // Copied out of the block, because the fault is to be gone before tables() runs statements of
    // its own.
    QString statement;
    {
      db::testing::StatementFault fault(n);
      QString message;
      const bool done = load(message);
      if (!fault.fired()) {
        EXPECT_TRUE(done) << message.toStdString();
        break;
      }
      EXPECT_FALSE(done) << n;
      statement = fault.failedStatement();
    }
    ++failed;
    // Unlike the result table, which goes when a load fails, the work tables must keep their rows
    // whichever statement failed.
    EXPECT_EQ(tables(), before) << n << ": " << statement.toStdString();
  }
  EXPECT_GT(failed, 20);
}

}  // namespace
}  // namespace kittest
