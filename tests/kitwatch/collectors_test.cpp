// The transfer collectors over documents inside and outside each filter:
// unaudited transfers up to the view date into counted warehouses, narrowed
// by the chosen warehouses, the factories and the item condition; a quote
// in a warehouse list stays inside its literal.

#include "kit_fixture.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/collectors.h"
#include "kitwatch/query/query_load_plan.h"
#include "kitwatch/session.h"
#include "support/print_qstring.h"

namespace kittest {
namespace {

// One combination of filters and the quantity that should get through; the texts go into the
// collector's inputs unchanged.
struct CollectCase {
  const char* name;
  // A list of warehouse codes already quoted for SQL; empty means no restriction.
  const char* whCond;
  const char* factoryCond;
  // A ready piece of a where clause, so it brings its own leading " and ".
  const char* invCond;
  // Item ids, not codes: 934011 is the iId that SetUp gives to KW34A.
  const char* invAuth;
  double dbzt;  // what the transfers in bring
};

// The transfers carry 1, 2, 4, 8 and 16, so a sum tells exactly which of them were taken.
// Unfiltered, T1 and T5 count: 1 + 16 = 17. Factory F1 drops T5, whose warehouse belongs to F9,
// and keeps T1. In the last case the doubled quote makes one literal, the code KW'1, which matches
// no warehouse, so the sum is 0 and the statement still runs.
const CollectCase kCollectCases[] = {
    {"noFilter", "", "", "", "", 17},
    {"chosenWarehouse", "'KW1'", "", "", "", 1},
    {"factoryKeepsLinesWithoutOne", "", "N'F1'", "", "", 1},
    {"itemCondition", "", "", " and inventory.cInvCode = N'KW34B'", "", 16},
    {"itemRights", "", "", "", "934011", 1},
    {"quoteInTheList", "'KW''1'", "", "", "", 0},
};

// The parameter comes in through WithParamInterface because KitFixture is already the base. SetUp
// must not call GetParam, since TransferOut below reuses this fixture in a plain TEST_F that has
// no parameter.
class TransferCollectors : public KitFixture, public ::testing::WithParamInterface<CollectCase> {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    freshSupplyDemandTable();
    // Lines go before their headers: they are found through the header's code, and would be left
    // behind once the headers were gone.
    exec(QStringLiteral("delete from TransVouchs where ID in (select ID from TransVouch where cTVCode like 'KW34%')"));
    exec(QStringLiteral("delete from TransVouch where cTVCode like 'KW34%'"));
    exec(QStringLiteral("delete from Warehouse where cWhCode = 'KW3'"));
    exec(QStringLiteral("update Inventory set iId = 934011 where cInvCode = 'KW34A'"));
    // KW3 counts towards availability like KW1 but belongs to factory F9, which is what the
    // factory case needs to tell the two apart.
    exec(QStringLiteral(
        "insert into Warehouse (cWhCode, cWhName, bInAvailCalcu, cfactorycode) values ('KW3', N'Kit F9', 1, "
        "'F9')"));
    // Unaudited before the view date; after it; audited; into an uncounted
    // warehouse; into a counted warehouse of factory F9.
    addTransfer(QStringLiteral("KW34T1"), QString(), QStringLiteral("2026-05-01"), QStringLiteral("KW1"), "KW34A", 1);
    addTransfer(QStringLiteral("KW34T2"), QString(), QStringLiteral("2026-07-01"), QStringLiteral("KW1"), "KW34A", 2);
    addTransfer(QStringLiteral("KW34T3"), QStringLiteral("x"), QStringLiteral("2026-05-01"), QStringLiteral("KW1"),
                "KW34A", 4);
    addTransfer(QStringLiteral("KW34T4"), QString(), QStringLiteral("2026-05-01"), QStringLiteral("KW2"), "KW34A", 8);
    addTransfer(QStringLiteral("KW34T5"), QString(), QStringLiteral("2026-05-01"), QStringLiteral("KW3"), "KW34B", 16);
  }
  // Writes a header and one line. The warehouse it leaves is fixed to KW1, so the tests vary only
  // where the goods go. An empty verifier is stored as null, which is how an unaudited transfer
  // looks.
  void addTransfer(const QString& code, const QString& verifier, const QString& date, const QString& into,
                   const char* item, double qty) {
    exec(QStringLiteral(
             "insert into TransVouch (cTVCode, dTVDate, cOWhCode, cIWhCode, cVerifyPerson) values (?, ?, 'KW1', "
             "?, ?)"),
         {code, date, into, verifier.isEmpty() ? QVariant() : QVariant(verifier)});
    // The header's ID is not set by the insert above, so the line fetches it by code. The code
    // must therefore be unique: two headers with the same code would get a line each.
    exec(QStringLiteral("insert into TransVouchs (ID, cInvCode, iTVQuantity) select ID, ?, ? from TransVouch where "
                        "cTVCode = ?"),
         {QString::fromLatin1(item), qty, code});
  }
  // The column name is placed in the text because an identifier cannot be bound as a parameter.
  // When nothing was collected the sum is null and reads as 0.
  double collected(const char* column) {
    return first(QStringLiteral("select sum(%1) from %2").arg(QLatin1String(column), table_)).toDouble();
  }
};

TEST_P(TransferCollectors, OnlyOpenTransfersInsideTheFilters) {
  const CollectCase& c = GetParam();
  kitwatch::CollectorInputs in;
  in.sTable = table_;
  in.ViewDate = QStringLiteral("2026-06-01");
  in.sWhCond = QString::fromLatin1(c.whCond);
  in.sFactoryCond = QString::fromLatin1(c.factoryCond);
  in.sInvCond = QString::fromLatin1(c.invCond);
  in.sInvAuth = QString::fromLatin1(c.invAuth);
  // Stops here on failure, since the sums below would say nothing about the filters if the
  // collector had not run.
  ASSERT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertDBZT"), in));
  EXPECT_EQ(collected("DBZT"), c.dbzt);
  // Transfers in must leave the column for transfers out untouched, although the same documents
  // feed both collectors.
  EXPECT_EQ(collected("DBDF"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kitting, TransferCollectors, ::testing::ValuesIn(kCollectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Gives a test without parameters the same five transfers.
class TransferOut : public TransferCollectors {};

TEST_F(TransferOut, UnauditedTransfersOutOfACountedWarehouse) {
  kitwatch::CollectorInputs in;
  in.sTable = table_;
  // A date in another notation must be read as the same day; T2, dated 1 July, therefore stays
  // out.
  in.ViewDate = QStringLiteral("Jun 1, 2026");
  ASSERT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertDBDF"), in));
  // T1, T4 and T5. T4 goes into an uncounted warehouse, but here the warehouse it leaves decides,
  // and that is KW1. T3 is audited and T2 is too late.
  EXPECT_EQ(collected("DBDF"), 1 + 8 + 16);
  // An unreadable date is reported by the return value, without an exception.
  in.ViewDate = QStringLiteral("no date");
  EXPECT_FALSE(kitwatch::runCollector(conn_, QStringLiteral("insertDBDF"), in));
  EXPECT_FALSE(kitwatch::runCollector(conn_, QStringLiteral("insertNothing"), in));
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

// A statement conversion that keeps the converted statement from finding rows.
class NarrowingTexts final : public hostapi::TextService {
 public:
  // Returns the key itself, as no text matters to this test.
  QString GetResString(const QString& key, const QString&) const override { return key; }
  // The addition is valid SQL only if the statement ends inside its where clause; it then runs
  // without error but selects nothing.
  QString ConvertStatement(const QString& statement) const override { return statement + QStringLiteral(" AND 1=0"); }
};

class PlanCollectors : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    freshSupplyDemandTable();
    // The order matters: old lines are deleted before their headers, and new headers are inserted
    // before the lines that refer to them. The fixed ID range keeps the deletes away from other
    // documents.
    for (const char* sql :
         {"delete from MatchVouchs where ID between 934001 and 934009",
          "delete from MatchVouch where ID between 934001 and 934009",
          "delete from MaterialAppVouchs where ID between 934001 and 934009",
          "delete from MaterialAppVouch where ID between 934001 and 934009",
          // Open; closed; planned after the view date; fully matched; in an uncounted warehouse.
          "insert into MatchVouch (ID, cCode, PlanDate, cCloser) values (934001, 'KW34M1', '2026-05-01 08:00', null), "
          "(934002, 'KW34M2', '2026-05-01', 'x'), (934003, 'KW34M3', '2026-07-01', null), "
          "(934004, 'KW34M4', '2026-05-01', null), (934005, 'KW34M5', '2026-05-01', null)",
          "insert into MatchVouchs (autoid, ID, cInvCode, cWhCode, iPlanquantity, iSumActiQuantity) values "
          "(934001, 934001, 'KW34A', 'KW1', 10, 3), (934002, 934002, 'KW34A', 'KW1', 10, 0), "
          "(934003, 934003, 'KW34A', 'KW1', 10, 0), (934004, 934004, 'KW34A', 'KW1', 10, 12), "
          "(934005, 934005, 'KW34A', 'KW2', 10, 0)",
          // Handled without a warehouse; unhandled; made from another document; a closed line.
          "insert into MaterialAppVouch (ID, ddate, cCloser, cHandler, cSource) values (934001, '2026-05-01', null, "
          "'h', "
          "null), (934002, '2026-05-01', null, null, null), (934003, '2026-05-01', null, 'h', 'x'), "
          "(934004, '2026-05-01', null, 'h', null)",
          "insert into MaterialAppVouchs (autoid, ID, cInvCode, cWhCode, iQuantity, fOutQuantity, cBCloser) values "
          "(934001, 934001, 'KW34B', null, 5, 1, null), (934002, 934002, 'KW34B', null, 5, 0, null), "
          "(934003, 934003, 'KW34B', null, 5, 0, null), (934004, 934004, 'KW34B', null, 5, 0, 'x')"})
      exec(QString::fromUtf8(sql));
  }
  // Runs the collector on an emptied table and returns what it brought, so that one test can call
  // it repeatedly without the results adding up. It checks with EXPECT_TRUE because googletest's
  // ASSERT macros cannot be used in a function that returns a value.
  double plans(const QString& whCond) {
    exec(QStringLiteral("delete from %1").arg(table_));
    kitwatch::CollectorInputs in;
    in.sTable = table_;
    in.ViewDate = QStringLiteral("2026-06-01");
    in.sWhCond = whCond;
    EXPECT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertBLJH"), in));
    return first(QStringLiteral("select sum(BLJH) from %1").arg(table_)).toDouble();
  }
};

TEST_F(PlanCollectors, OpenPlansAndRequisitionsTheSecondThroughTheConversion) {
  // Plan 934001 has 10 planned and 3 done, which leaves 7; requisition 934001 has 5 asked and 1
  // issued, which leaves 4. Plan 934004 has 12 done of 10 and must add nothing, not -2.
  EXPECT_EQ(plans(QString()), 7 + 4);
  EXPECT_EQ(plans(QStringLiteral("'KW1'")), 7 + 4) << "requisition lines without a warehouse stay";
  // No plan lies in KWX, so only the requisition line without a warehouse is left.
  EXPECT_EQ(plans(QStringLiteral("'KWX'")), 4);
  // Static because the provider hands out a reference to it and must not be left with an object
  // that ended with the test body.
  static NarrowingTexts narrowing;
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return narrowing; });
  // The requisitions' 4 vanish while the plans' 7 stay, which also shows that the plans' statement
  // does not go through the conversion.
  EXPECT_EQ(plans(QString()), 7) << "the requisitions' statement ran as the conversion gave it";
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

class SaleBillCollectors : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    freshSupplyDemandTable();
    // Each bill but the first and the return breaks one condition, and the quantities all differ,
    // so a wrong sum points to the bill that slipped in. The texts hold Chinese characters, hence
    // the conversion from UTF-8.
    for (const char* sql :
         {"delete from SaleBillVouchs where SBVID between 934001 and 934009",
          "delete from SaleBillVouch where SBVID between 934001 and 934009",
          // Unchecked; checked; made from a dispatch note; before the first day;
          // consigned; a return; after the view date.
          "insert into SaleBillVouch (SBVID, csbvcode, dDate, cChecker, cdlcode, cBustype, iDisp) values "
          "(934001, 'KW1', '2026-05-01', null, null, null, 0), (934002, 'KW2', '2026-05-01', 'c', null, null, 0), "
          "(934003, 'KW3', '2026-05-01', null, 'DL1', null, 0), (934004, 'KW4', '2025-06-01', null, null, null, 0), "
          "(934005, 'KW5', '2026-05-01', null, null, N'委托', 0), (934006, 'KW6', '2026-05-01', null, null, null, 0), "
          "(934007, 'KW7', '2026-07-01', null, null, null, 0)",
          "insert into SaleBillVouchs (autoid, SBVID, cInvCode, cWhCode, iQuantity, iTB) values "
          "(934001, 934001, 'KW34A', 'KW1', 3, 0), (934002, 934002, 'KW34A', 'KW1', 5, 0), "
          "(934003, 934003, 'KW34A', 'KW1', 7, 0), (934004, 934004, 'KW34A', 'KW1', 11, 0), "
          "(934005, 934005, 'KW34A', 'KW1', 13, 0), (934006, 934006, 'KW34A', 'KW1', -2, 0), "
          "(934007, 934007, 'KW34A', 'KW1', 17, 0)"})
      exec(QString::fromUtf8(sql));
  }
};

TEST_F(SaleBillCollectors, UncheckedBillsFromTheFirstDayOnAndTheirReturns) {
  kitwatch::CollectorInputs in;
  in.sTable = table_;
  in.ViewDate = QStringLiteral("2026-06-01");
  in.dSTFirstDate = QStringLiteral("1/1/2026");  // any date form reads as the same day
  // Both collectors write to the same table, each to its own column, so the second run does not
  // disturb the first one's sum.
  ASSERT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertDFHLSaleBill"), in));
  ASSERT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertDHDJSaleBillReturn"), in));
  // Bill KW1 gives 3. The return KW6 is stored as -2 and appears as a positive 2 under DHDJ; had
  // it been netted into DFHL as well, that sum would be 1.
  EXPECT_EQ(rows(QStringLiteral("select sum(DFHL), sum(DHDJ) from %1").arg(table_)), QStringLiteral("3|2"));
  // The view date stays valid, so the missing first day is the one thing that can make the next
  // run fail.
  in.dSTFirstDate.clear();
  EXPECT_FALSE(kitwatch::runCollector(conn_, QStringLiteral("insertDFHLSaleBill"), in))
      << "a collector that needs the first day fails without it";
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

class DispatchReturnCollector : public KitFixture {};

TEST_F(DispatchReturnCollector, ReturnsNotYetBackFromTheFirstDayOn) {
  const QString table = session().workTableName(QStringLiteral("_Temp1"));
  // Dropped first so that the create below does not meet a table left under the same name.
  exec(kitwatch::dropTableSql(table));
  exec(kitwatch::createSupplyDemandSql(table));
  // Returns are stored with negative quantities, so the line with 17 is a dispatch. As above,
  // lines are deleted before headers and inserted after them.
  for (const char* sql :
       {"delete from DispatchLists where DLID between 934001 and 934009",
        "delete from DispatchList where DLID between 934001 and 934009",
        // Open return; settled; before the first day; after the view date but
        // flagged; a dispatch, not a return.
        "insert into DispatchList (DLID, cDLCode, dDate, bIsSTQc) values (934001, 'KWD1', '2026-05-01', 0), "
        "(934002, 'KWD2', '2026-05-01', 0), (934003, 'KWD3', '2025-05-01', 0), (934004, 'KWD4', '2026-08-01', 1), "
        "(934005, 'KWD5', '2026-05-01', 0)",
        "insert into DispatchLists (autoid, DLID, cInvCode, cWhCode, iQuantity, fOutQuantity, bSettleAll, iTB) values "
        "(934001, 934001, 'KW34A', 'KW1', -5, -1, 0, 0), (934002, 934002, 'KW34A', 'KW1', -7, 0, 1, 0), "
        "(934003, 934003, 'KW34A', 'KW1', -11, 0, 0, 0), (934004, 934004, 'KW34A', 'KW1', -13, 0, 0, 0), "
        "(934005, 934005, 'KW34A', 'KW1', 17, 0, 0, 0)"})
    exec(QString::fromUtf8(sql));
  kitwatch::CollectorInputs in;
  in.sTable = table;
  in.ViewDate = QStringLiteral("2026-06-01");
  in.dSTFirstDate = QStringLiteral("2026-01-01");
  ASSERT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertDHDJDispatchReturn"), in));
  // KWD1 has -5 returned and -1 already received, leaving 4 with the sign turned. KWD4 lies after
  // the view date but counts with its full 13 because bIsSTQc is set. The settled 7, the early 11
  // and the dispatched 17 stay out.
  EXPECT_EQ(first(QStringLiteral("select sum(DHDJ) from %1").arg(table)).toDouble(), 4 + 13);
}

}  // namespace
}  // namespace kittest
