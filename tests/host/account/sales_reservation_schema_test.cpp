// The sales-order reservation's objects: an account of the step before
// takes them when opened; every view answers; the line view carries the
// workbench's tick but none of the columns its copy adds; a line's kept
// quantity and demand key follow its policy and demand type; a lock total
// is unique per stock key and demand. On both engines.

#include "host/db/account/account_upgrade.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include "schema_step_fixture.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

using host::sql::exec;
using host::sql::rows;
using host::sql::scalar;

// Starts from an account at step 1 and upgrades it, so step 2 is tested as an existing account
// receives it. The tests go from the recorded step and filter items, through the columns and the
// copies made of the views, to worked figures for four order lines and the unique key of the lock
// totals. They share the connection c_, which matters for the temporary tables, since these belong
// to one connection.
class SalesReservationSchemaTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override { makeAndUpgrade(1, QStringLiteral("reserv.wsa"), QStringLiteral("reservation schema")); }

  // The column names of a view or table, as a select of none of its rows gives them.
};

TEST_F(SalesReservationSchemaTest, AnAccountOfTheStepBeforeTakesTheStepAndRecordsIt) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 2")).toString(),
            QStringLiteral("0002_sales_reservation.sql"));
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from FilterDefs where cSubSysID = N'ST' and "
                                      "cFilterName = N'订单预留过滤条件'"))
                .toInt(),
            1);
  // The five items the reservation reads itself come first, in this order.
  const auto items =
      rows(c_, QStringLiteral("select i.cKey from FilterItems i inner join FilterDefs d on d.cFilterID = "
                              "i.cFilterID where d.cFilterName = N'订单预留过滤条件' order by i.iOrder"));
  // Lowered so that the keys compare with the literals below and with the lower-case names from
  // columnsOf.
  QStringList keys;
  for (const auto& r : items) keys << r[0].toString().toLower();
  // Stops here if items are missing, since the split into the first five and the rest would mean
  // nothing.
  ASSERT_GE(keys.size(), 5);
  EXPECT_EQ(keys.mid(0, 5), (QStringList{"ball", "cvouchstate", "isotype", "creservestate", "csrpolicy"}));
  // every other item is a condition on a column of the line view
  const QStringList lineColumns = columnsOf(QStringLiteral("SA_SaleOrderPreKeep_Batch"));
  // A key that is no column of the view would make a condition the view cannot answer.
  for (const QString& key : keys.mid(5)) EXPECT_TRUE(lineColumns.contains(key)) << key.toStdString();
}

// Checks each object in both directions: "has" lists columns that readers name, "lacks" those that
// must be absent because a copy adds them itself or a query names them without a table. A doubled
// name makes select into fail, and an unqualified name found in two joined tables is ambiguous.
TEST_F(SalesReservationSchemaTest, EveryObjectAnswersASelectWithTheColumnsItsReadersName) {
  struct Case {
    const char* object;
    QStringList has;
    QStringList lacks;
  };
  // The "lacks" names must be written in lower case. They are looked up as they stand, so one with
  // a capital would never be found and its check would always pass.
  const Case cases[] = {
      {"SO_SOMain", {"id", "csocode", "cverifier", "clocker", "ccloser", "kots"}, {}},
      {"SaleOrderQ",
       {"id", "csocode", "ddate", "ccusname", "ccusdefine16", "cstname", "clocker", "cdefine16", "kots"},
       {}},
      {"SA_SaleOrderPreKeep_Batch",
       {"id",        "autoid",   "idemandtype", "cdemandid", "cdemandcode",      "csocode",   "cdemandtypecode",
        "isosid",    "iid",      "cusiid",      "partid",    "ipreKeepquantity", "csrpolicy", "batomodel",
        "icusbomid", "quantity", "cverifier",   "cscloser",  "clocker",          "selcol"},
       {"keyid", "mocode", "modid", "moseq", "autoid1"}},
      {"v_ST_reserv_DemandKeepInfo", {"idemandtype", "cdemandid", "cinvcode", "cfree10", "partid", "iquantity"}, {}},
      {"bas_part", {"partid", "invcode", "free1", "free10", "llc"}, {}},
      {"v_bas_Inventory", {"invcode", "comunitcode", "bomexpandunittype", "demandmergetype"}, {}},
      {"bom_bom", {"bomid", "versioneffdate", "versionenddate"}, {}},
      {"bom_parent", {"bomid", "parentid", "parentscrap"}, {}},
      {"bom_opcomponent",
       {"opcomponentid", "componentid", "baseqtyn", "baseqtyd", "compscrap", "fvflag", "effbegdate"},
       {}},
      {"bom_opcomponentopt",
       {"optionsid", "offset", "wiptype", "whcode", "drawdeptcode", "accucostflag"},
       {"opcomponentid", "fvflag", "auxunitcode", "changerate", "auxbaseqtyn", "effbegdate", "byproductflag"}},
      {"bom_cbom", {"custbomid", "parentid"}, {}},
      {"bom_cbomcomponent", {"custbomid", "componentid", "sequence", "psequence", "fvflag"}, {}},
      {"v_reservStock_batch",
       {"itemid", "fcurqty", "iquantity", "iinvexchrate1", "csrpolicy", "btrack", "binvbatch", "isotype", "isodid",
        "csocode", "partid", "viid", "ipeqty", "ipenum", "cvmivenname"},
       {"keyid", "bz", "yfpqty", "yylqty", "favaqty", "selcol"}},
      {"v_reserv_track_rdrecords",
       {"autoid", "ddate", "cvouchcode", "cvouchtype", "fcurqty", "partid"},
       {"keyid", "bz"}},
      {"ST_PELockedSum", {"itemid", "cbatch", "cvmivencode", "isotype", "isodid", "iquantity", "cfree10"}, {}},
      {"ST_PELockedDetail", {"itype", "denddate", "isotype", "isodid", "iquantity"}, {}},
      {"v_ST_PELockedSum", {"itemid", "csocode", "isoseq", "partid", "viid", "cvmivenname", "iquantity"}, {}},
      {"prn_format", {"moduleid", "formatxml"}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.object);
    const QString object = QString::fromLatin1(k.object);
    // Counting makes the database run the view's whole query, so a broken join or column shows
    // here; a new account has no rows in any of these objects.
    EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from %1").arg(object)).toInt(), 0);
    const QStringList columns = columnsOf(object);
    // Lowered because some entries are in mixed case, such as ipreKeepquantity, while the lookup
    // is case-sensitive.
    for (const QString& c : k.has) EXPECT_TRUE(columns.contains(c.toLower())) << c.toStdString();
    for (const QString& c : k.lacks) EXPECT_FALSE(columns.contains(c)) << c.toStdString();
  }
  // The workbench copies the lines with its own columns added, and clones
  // the stock view: both copies must go through.
  exec(c_, QStringLiteral("select identity(int,1,1) as keyid, *, convert(nvarchar(30),null) as mocode, "
                          "convert(int,null) as modid, convert(int,null) as moseq into #lines "
                          "from SA_SaleOrderPreKeep_Batch where 1=2"));
  // This fails if the view already has a keyid, bz or yfpqty, the names kept out by its "lacks"
  // list above.
  exec(c_, QStringLiteral("select identity(int,1,1) as keyid, *, convert(int,0) as bz, convert(decimal(38,6),0) as "
                          "yfpqty into #stock from v_reservStock_batch where 1=2"));
  // The spread's result template names the component columns unqualified
  // over the BOM tables and the parts.
  exec(c_,
       QStringLiteral(
           "Select  autoid=OpComponentId,parentautoid=OpComponentId,level=i.llc,d.OpComponentId,d.OpSeq,"
           "CompId=d.ComponentId,UnitId=replicate(N' ',60),d.BaseQtyN,d.BaseQtyD,h.ParentScrap,d.CompScrap,"
           "FVQty=FVFlag,Cqty=d.BaseQtyN,UseQty=d.BaseQtyN,d1.Offset,d1.WIPType,d1.Whcode,i.InvCode,i.Free1,i.Free10,"
           "Dept=d1.DrawDeptCode,d.ByproductFlag,d1.AccuCostFlag,SubFlag=d.ByproductFlag,AuxUnitCode,ChangeRate,"
           "AuxBaseQtyN,Define4=EffBegDate,Define5=i.LLC,SoType=d.FVFlag,SoDId=d.Define22,"
           "cDetailsDemandMemo=d.Remark,RequisitionFlag=ByproductFlag into #tmp_result from bom_parent h,"
           "bom_opcomponent d,bom_opcomponentopt d1,bas_part i Where 1 = 2 "));
  // The false where clause copies the columns without rows, so zero is expected; the count also
  // proves that each temporary table was made and can still be reached on this connection.
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from #tmp_result")).toInt(), 0);
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from #lines")).toInt(), 0);
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from #stock")).toInt(), 0);
}

// Follows four lines of one order through the line view. Each differs in policy or demand type,
// and stock that must not be counted is placed beside stock that must.
TEST_F(SalesReservationSchemaTest, ALinesKeptQuantityAndDemandKeyFollowItsPolicyAndDemandType) {
  exec(c_, QStringLiteral(
               "insert into Inventory (cInvCode, cInvName, iId, cSRPolicy) values (N'LPX', N'lp item', 1, N'LP')"));
  exec(c_, QStringLiteral(
               "insert into Inventory (cInvCode, cInvName, iId, cSRPolicy) values (N'PEX', N'pe item', 2, N'PE')"));
  exec(c_, QStringLiteral("insert into bas_part (PartId, InvCode) values (11, N'LPX')"));
  // A second part of the same item, told apart by Free1. The lines give no Free1, so they must
  // resolve to part 11; a join on the item code alone would return each LPX line twice.
  exec(c_, QStringLiteral("insert into bas_part (PartId, InvCode, Free1) values (12, N'LPX', N'red')"));
  exec(c_, QStringLiteral("insert into bas_part (PartId, InvCode) values (21, N'PEX')"));
  exec(c_, QStringLiteral("insert into SO_SOMain (ID, cSOCode, cVerifier) values (1, N'SO1', N'demo')"));
  // lines 1..4: LP line, LP order, LP demand class, PE line
  exec(c_, QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, idemandtype) "
                          "values (1, N'SO1', 1, N'LPX', 10, 1)"));
  // Type 5 is demand of the whole order: its key is the order code SO1, where a type 1 line has
  // its own line id.
  exec(c_, QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, idemandtype) "
                          "values (1, N'SO1', 2, N'LPX', 10, 5)"));
  exec(c_,
       QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, idemandtype, cdemandcode) "
                      "values (1, N'SO1', 3, N'LPX', 10, 4, N'DC1')"));
  // Three of the ten are entered in iFHQuantity, so the view must give a quantity of 7.
  exec(c_,
       QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, iFHQuantity, idemandtype) "
                      "values (1, N'SO1', 4, N'PEX', 10, 3, 1)"));
  // The database numbers the lines, so the ids are read back; stock and lock rows refer to them as
  // text in isodid.
  const int line1 = scalar(c_, QStringLiteral("select iSOsID from SO_SODetails where iRowNo = 1")).toInt();
  const int line4 = scalar(c_, QStringLiteral("select iSOsID from SO_SODetails where iRowNo = 4")).toInt();
  // stock reserved to line 1 on its own part (4) and on another part of the
  // item (red, 5, not the line's), free stock (7), stock kept for the class
  const auto stock = [&](int item, const QString& free1, int type, const QString& demand, double qty) {
    // Values are bound by name, so an empty Free1 or demand goes in as a value and needs no
    // quoting.
    exec(c_,
         QStringLiteral(
             "insert into CurrentStock (ItemId, cWhCode, cInvCode, cFree1, isotype, isodid, csocode, iQuantity) "
             "values (@item, N'01', N'LPX', @free1, @type, @demand, N'SO1', @qty)"),
         {{QStringLiteral("@item"), item},
          {QStringLiteral("@free1"), free1},
          {QStringLiteral("@type"), type},
          {QStringLiteral("@demand"), demand},
          {QStringLiteral("@qty"), qty}});
  };
  stock(11, QString(), 1, QString::number(line1), 4);
  stock(12, QStringLiteral("red"), 1, QString::number(line1), 5);
  stock(11, QString(), 0, QString(), 7);
  stock(11, QString(), 4, QStringLiteral("DC1"), 2);
  exec(c_,
       QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, isotype, isodid, iquantity) "
                      "values (21, N'01', N'PEX', 1, @line, 6)"),
       {{QStringLiteral("@line"), QString::number(line4)}});

  struct Row {
    int rowNo;
    int type;
    QString demandId;
    QString demandCode;
    double kept;
    double quantity;
    int part;
  };
  const Row expected[] = {
      {1, 1, QString::number(line1), QStringLiteral("SO1"), 4, 10, 11},
      {2, 5, QStringLiteral("SO1"), QStringLiteral("SO1"), 0, 10, 11},
      {3, 4, QStringLiteral("DC1"), QStringLiteral("DC1"), 0, 10, 11},
      {4, 1, QString::number(line4), QStringLiteral("SO1"), 6, 7, 21},
  };
  const auto got =
      rows(c_, QStringLiteral("select irowno, idemandtype, cdemandid, cdemandcode, iPreKeepQuantity, quantity, "
                              "partid, selcol from SA_SaleOrderPreKeep_Batch order by irowno"));
  // Must stop the test on a mismatch, because the loop indexes both lists by the same number. It
  // also catches a join that repeats or drops a line.
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(expected[i].rowNo);
    EXPECT_EQ(got[i][0].toInt(), expected[i].rowNo);
    EXPECT_EQ(got[i][1].toInt(), expected[i].type);
    EXPECT_EQ(got[i][2].toString(), expected[i].demandId);
    EXPECT_EQ(got[i][3].toString(), expected[i].demandCode);
    EXPECT_DOUBLE_EQ(got[i][4].toDouble(), expected[i].kept);
    EXPECT_DOUBLE_EQ(got[i][5].toDouble(), expected[i].quantity);
    EXPECT_EQ(got[i][6].toInt(), expected[i].part);
    // The tick starts out blank. A null would pass too, since toString turns it into an empty
    // text.
    EXPECT_EQ(got[i][7].toString(), QString());
  }
  // what the class keeps, and the lock with its order and line
  EXPECT_DOUBLE_EQ(scalar(c_, QStringLiteral("select iquantity from v_ST_reserv_DemandKeepInfo where idemandtype = 4 "
                                             "and cdemandid = N'DC1'"))
                       .toDouble(),
                   2);
  // The lock row was written without order code or row number; the view finds SO1 and row 4
  // through the line id in isodid, and part 21 through the item.
  const auto lock = rows(c_, QStringLiteral("select csocode, isoseq, partid from v_ST_PELockedSum"));
  ASSERT_EQ(lock.size(), 1u);
  EXPECT_EQ(lock[0][0].toString(), QStringLiteral("SO1"));
  EXPECT_EQ(lock[0][1].toInt(), 4);
  EXPECT_EQ(lock[0][2].toInt(), 21);
}

// The inserts differ in the demand id alone, so whether one is accepted depends on that part of
// the key.
TEST_F(SalesReservationSchemaTest, ALockTotalIsUniquePerStockKeyAndDemand) {
  const QString insert = QStringLiteral(
      "insert into ST_PELockedSum (itemid, cwhcode, cinvcode, isotype, isodid, iquantity) values (21, N'01', N'PEX', "
      "1, "
      "@demand, 1)");
  // Demands 7 and 8 may each hold a total on the same stock; a second total for 7 must be refused,
  // so a writer has to add to the existing row.
  exec(c_, insert, {{QStringLiteral("@demand"), QStringLiteral("7")}});
  exec(c_, insert, {{QStringLiteral("@demand"), QStringLiteral("8")}});
  EXPECT_THROW(exec(c_, insert, {{QStringLiteral("@demand"), QStringLiteral("7")}}), std::exception);
  // a row the writer makes holds '' where nothing is given, never null
  const auto row =
      rows(c_, QStringLiteral("select cbatch, cvmivencode, cfree1, cfree10 from ST_PELockedSum where isodid = N'8'"));
  ASSERT_EQ(row.size(), 1u);
  for (const QVariant& v : row[0]) {
    // Tested apart from the text, because a null would also read as an empty string in the next
    // check.
    EXPECT_FALSE(v.isNull());
    EXPECT_EQ(v.toString(), QString());
  }
  // The refused insert left nothing behind: the rows for 7 and 8 are all there is.
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from ST_PELockedSum")).toInt(), 2);
}

}  // namespace
