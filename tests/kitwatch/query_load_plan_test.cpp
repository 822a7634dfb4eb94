// The load's plan: which collectors run in which order under which flags,
// options and edition, with their failure keys; the stock-record type
// lists; the filter texts; and the collector tables on the account.

#include "kit_fixture.h"

#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/query_load_plan.h"
#include "support/print_qstring.h"

namespace kittest {
namespace {

using kitwatch::AvailFlags;
using kitwatch::CheckOptions;

// Sets the twelve flags listed here through member pointers; a flag missing from the list would
// keep its default whatever on says.
AvailFlags allFlags(bool on) {
  AvailFlags f;
  for (bool AvailFlags::*flag :
       {&AvailFlags::bOnRequest, &AvailFlags::bOnPurchaseWay, &AvailFlags::bOnCheck, &AvailFlags::bOnTransWay,
        &AvailFlags::bOnMakeOrder, &AvailFlags::bMakeNoUse, &AvailFlags::bOnOMOrder, &AvailFlags::bOmNoUse,
        &AvailFlags::bOnOrder, &AvailFlags::bOnDispatch, &AvailFlags::bOnTransOut, &AvailFlags::bOnPlaned})
    f.*flag = on;
  return f;
}

// Answers each option name that checkOptionsOf asks for: True for the names in on, 1 for the
// others, which counts as off. With an empty on, split yields one empty name that matches no
// option, so all are off.
CheckOptions checks(const QString& on) {
  return kitwatch::checkOptionsOf([&](const QString& name) {
    return on == QLatin1String("all") || on.split(QLatin1Char(',')).contains(name) ? QStringLiteral("True")
                                                                                   : QStringLiteral("1");
  });
}

struct PlanCase {
  const char* name;
  bool flagsOn;
  bool AvailFlags::*off;  // one flag turned off, or none
  const char* checksOn;   // "all", or a comma list
  bool edition2;
  // The expected step names in run order, joined by commas; an empty text expects no collector at
  // all.
  const char* steps;
};

// Edition 2 adds 5 to 8 before 9, and 12 at the end. With bOnCheck off, 4a to 4j go; with
// bOnDispatch off, 10a to 10c. Without check options only 4c, 4d and 10b go, and bOtherInCheck
// alone brings all three back, because that one option gives a type to both the in list and the
// out list.
const PlanCase kPlanCases[] = {
    {"edition1AllOn", true, nullptr, "all", false, "1,2,3,4a,4b,4c,4d,4e,4f,4g,4h,4i,4j,9,10a,10b,10c,11"},
    {"edition2AllOn", true, nullptr, "all", true, "1,2,3,4a,4b,4c,4d,4e,4f,4g,4h,4i,4j,5,6,7,8,9,10a,10b,10c,11,12"},
    {"allOff", false, nullptr, "all", true, ""},
    {"checkOffSkipsEveryArrival", true, &AvailFlags::bOnCheck, "all", false, "1,2,3,9,10a,10b,10c,11"},
    {"dispatchOffSkipsStockOutAndBills", true, &AvailFlags::bOnDispatch, "all", false,
     "1,2,3,4a,4b,4c,4d,4e,4f,4g,4h,4i,4j,9,11"},
    {"noCheckOptionsNoStockRecords", true, nullptr, "", false, "1,2,3,4a,4b,4e,4f,4g,4h,4i,4j,9,10a,10c,11"},
    {"otherInAloneGivesBothLists", true, nullptr, "bOtherInCheck", false,
     "1,2,3,4a,4b,4c,4d,4e,4f,4g,4h,4i,4j,9,10a,10b,10c,11"},
};

class LoadPlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LoadPlanCases, CollectorsInTheirOrder) {
  const PlanCase& c = GetParam();
  AvailFlags flags = allFlags(c.flagsOn);
  if (c.off) flags.*c.off = false;
  QStringList steps;
  for (const kitwatch::CollectorStep& s :
       kitwatch::collectorsToRun(flags, checks(QString::fromLatin1(c.checksOn)), c.edition2))
    steps << QLatin1String(s.step);
  EXPECT_EQ(steps.join(QLatin1Char(',')), QString::fromLatin1(c.steps));
}

// The case name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kitting, LoadPlanCases, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A step has two failure keys. In the view load each of these steps has its own; in the report
// load 4b to 4j share cls110 and 10a to 10c share cls240, so there the key tells the group and not
// the collector.
TEST(LoadPlan, FailureKeysOfTheViewAndTheReportLoad) {
  QStringList keys;
  for (const kitwatch::CollectorStep& s :
       kitwatch::collectorsToRun(allFlags(true), checks(QStringLiteral("all")), true))
    if (QLatin1String(s.step).startsWith(QLatin1Char('4')) || QLatin1String(s.step).startsWith(QLatin1String("10")))
      keys << QStringLiteral("%1:%2/%3")
                  .arg(QLatin1String(s.step), QLatin1String(s.viewKey), QLatin1String(s.reportKey));
  EXPECT_EQ(keys.join(QLatin1Char(' ')),
            QStringLiteral("4a:cls100/cls100 4b:cls110/cls110 4c:cls120/cls110 4d:cls130/cls110 4e:cls140/cls110 "
                           "4f:cls150/cls110 4g:cls160/cls110 4h:cls170/cls110 4i:cls180/cls110 4j:cls190/cls110 "
                           "10a:cls240/cls240 10b:cls250/cls240 10c:cls260/cls240"));
}

// The lists keep a fixed order of types, not that of the option names. bOtherInCheck is the one
// option here that feeds both, 08 in and 09 out. A type whose option is off leaves no stray comma
// behind.
TEST(LoadPlan, StockRecordTypeLists) {
  struct {
    const char* on;
    const char* in;
    const char* out;
  } const cases[] = {{"all", "10,01,08", "09,11,32"},
                     {"", "", ""},
                     {"bOtherInCheck", "08", "09"},
                     {"bProductInCheck,bSaleOutCheck", "10", "32"},
                     {"bPurchaseInCheck,bMaterialOutCheck", "01", "11"}};
  for (const auto& c : cases) {
    const CheckOptions o = checks(QString::fromLatin1(c.on));
    EXPECT_EQ(kitwatch::inTypeList(o), QString::fromLatin1(c.in)) << c.on;
    EXPECT_EQ(kitwatch::outTypeList(o), QString::fromLatin1(c.out)) << c.on;
  }
}

TEST(LoadPlan, FilterTexts) {
  // The prefix T. becomes inventory., the condition is put in brackets, and the second text is
  // joined with an and of its own. The text starts with and, so it can only follow an existing
  // condition; with both parts empty it is empty too.
  EXPECT_EQ(kitwatch::invCondition(QStringLiteral("( T.cInvCode in (N'a'))"), QStringLiteral("1=1")),
            QStringLiteral(" and  (( inventory.cInvCode in (N'a'))) and 1=1"));
  EXPECT_EQ(kitwatch::invCondition(QStringLiteral("( t.cInvCode in (N'a'))"), QString()),
            QStringLiteral(" and  (( t.cInvCode in (N'a')))"))
      << "the replacement is case-sensitive";
  EXPECT_EQ(kitwatch::invCondition(QString(), QString()), QString());
  const CheckOptions none = checks(QString());
  const CheckOptions rights = checks(QStringLiteral("bCheckFactoryAuth"));
  // A warehouse choice is taken as it stands. When it is blank, the third argument steps in if
  // bCheckFactoryAuth is on; otherwise the condition is empty.
  EXPECT_EQ(kitwatch::whCondition(QStringLiteral("'01'"), none, QStringLiteral("'02'")), QStringLiteral("'01'"));
  EXPECT_EQ(kitwatch::whCondition(QStringLiteral(" "), none, QStringLiteral("'02'")), QString());
  EXPECT_EQ(kitwatch::whCondition(QString(), rights, QStringLiteral("'02'")), QStringLiteral("'02'"));
  // A choice equal to the whole list becomes an empty filter; a part of the list is kept.
  EXPECT_EQ(kitwatch::collectorWarehouses(QStringLiteral("'01','02'"), QStringLiteral("'01','02'")), QString());
  EXPECT_EQ(kitwatch::collectorWarehouses(QStringLiteral("'01'"), QStringLiteral("'01','02'")), QStringLiteral("'01'"));
}

class CollectorTables : public KitFixture {};

// Both lines go in alike, with isotype 1 and isodid 77, so a difference afterwards comes from the
// item. KW34A loses its tracking (isotype 0, empty isodid); KW34B keeps it and has 0 in SCWL,
// which the insert left out.
TEST_F(CollectorTables, PeggedLinesLoseTheirTracking) {
  const QString table = session().workTableName(QStringLiteral("_Temp1"));
  exec(kitwatch::dropTableSql(table));
  exec(kitwatch::createSupplyDemandSql(table));
  const QString lp = session().workTableName(QStringLiteral("_Temp1_LP"));
  exec(kitwatch::dropTableSql(lp));
  exec(kitwatch::createSupplyDemandLPSql(lp, false));
  exec(
      QStringLiteral("insert into %1 (cInvCode, YQGL, DDZT, DHDJ, SCDD, DBZT, YDGL, DFHL, DBDF, BLJH, isotype, isodid) "
                     "values ('KW34A', 0, 0, 5, 0, 0, 0, 0, 0, 0, 1, '77'), ('KW34B', 0, 0, 5, 0, 0, 0, 0, 0, 0, 1, "
                     "'77')")
          .arg(table));
  exec(kitwatch::peTrackingResetSql(table));
  EXPECT_EQ(rows(QStringLiteral("select cInvCode, isotype, isodid, SCWL from %1 order by cInvCode").arg(table)),
            QStringLiteral("KW34A|0||0\nKW34B|1|77|0"));
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

TEST_F(CollectorTables, TrackedLinesKeepTheirOrderAndLine) {
  const QString table = session().workTableName(QStringLiteral("_Temp1"));
  const QString tracked = session().workTableName(QStringLiteral("_Temp1_LPconditon"));
  exec(kitwatch::dropTableSql(table));
  exec(kitwatch::createSupplyDemandSql(table));
  exec(kitwatch::dropTableSql(tracked));
  // Makes KW34B an item whose tracking survives; KW34C is not marked here, and its line ends with
  // isotype 0 and no order.
  exec(QStringLiteral("update Inventory set bspecialorder = 1 where cInvCode = 'KW34B'"));
  // The expected text needs both an order code and a row number, so a line that lacks one is
  // passed over; an account with no such line stops the test at the assertion below.
  const QString line =
      first(QStringLiteral("select top 1 iSOsID from SO_SODetails where cSOCode is not null and iRowNo "
                           "is not null order by iSOsID"));
  ASSERT_FALSE(line.isEmpty());
  const QString code = first(QStringLiteral("select cSOCode from SO_SODetails where iSOsID = ?"), {line.toInt()});
  const QString rowNo = first(QStringLiteral("select iRowNo from SO_SODetails where iSOsID = ?"), {line.toInt()});
  // A special-order LP item and an untracked item, both tracked to the line.
  exec(
      QStringLiteral("insert into %1 (cInvCode, YQGL, DDZT, DHDJ, SCDD, DBZT, YDGL, DFHL, DBDF, BLJH, isotype, isodid) "
                     "values ('KW34B', 5, 0, 0, 0, 0, 0, 0, 0, 0, 1, ?), ('KW34C', 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, ?)")
          .arg(table),
      {line, line});
  // The statement creates the tracked table itself, so the table must not exist yet: it is dropped
  // before this call and again before the next.
  exec(kitwatch::trackedSupplyDemandSql(tracked, table, QString(), false));
  EXPECT_EQ(rows(QStringLiteral("select cinvcode, isotype, csocode, isoseq from %1 order by cinvcode").arg(tracked)),
            QStringLiteral("KW34B|1|%1|%2\nKW34C|0||").arg(code, rowNo));
  exec(kitwatch::dropTableSql(tracked));
  // KW34C drops out although its source line has isotype 1 as well.
  exec(kitwatch::trackedSupplyDemandSql(tracked, table, QStringLiteral(" isotype = 1"), true));
  EXPECT_EQ(rows(QStringLiteral("select cinvcode from %1").arg(tracked)), QStringLiteral("KW34B"));
}

}  // namespace
}  // namespace kittest
