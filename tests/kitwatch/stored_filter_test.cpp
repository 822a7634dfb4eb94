// The order filters the account keeps for the five order kinds, filled as a
// clerk fills them, through the OK click to the run's conditions.

#include "kit_fixture.h"

#include "host/services/core/text_service.h"
#include "host/services/filter/filter_service.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "kitwatch/query/cls_user_control.h"
#include "kitwatch/query/kit_demand.h"
#include "kitwatch/query/order_list.h"
#include "kitwatch/query/order_type_filter.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"
#include "support/stub_login.h"

namespace kittest {
namespace {

class KitFilterLogin final : public testsupport::StubVelaLogin {
 public:
  QString ConnectionString() const override { return testsupport::demoAccount(); }
};

struct StoredFilterCase {
  const char* name;
  const char* invFrom;  // the item range as the caller gives it
  const char* invTo;
  const char* invTyped;  // or the one value typed in the dialog
  const char* close;
  const char* spread;
  const char* filter;    // the order filter after the OK click
  const char* invRange;  // from|to
  bool spreadByBom;
  const char* listedFilter;  // after the listing took the close state out
  const char* closeState;
};

const StoredFilterCase kStoredFilterCases[] = {
    {"RangeWithAQuoteAndOpenOrders", "KW'1", "KW9", "", "未关闭", "是", "(bClose = N'未关闭')", "KW'1|KW9", true, "",
     "未关闭"},
    {"UpperBoundOnly", "", "B", "", "已关闭", "否", "(bClose = N'已关闭')", "|B", false, "", "已关闭"},
    {"TypedValueIsTheLowerBound", "", "", "A", "", "", "", "A|", false, "", ""},
    {"NothingGiven", "", "", "", "", "", "", "|", false, "", ""},
};

hostapi::FilterItem& itemOf(hostapi::FilterSrv& filter, const char* key) {
  for (int i = 1; i <= filter.Count(); ++i)
    if (filter.Item(i).Key() == QLatin1String(key)) return filter.Item(i);
  throw std::runtime_error(std::string("no filter item ") + key);
}

class StoredFilter : public KitFixture, public ::testing::WithParamInterface<StoredFilterCase> {};

TEST_P(StoredFilter, GivesTheRunsConditionsForEveryKind) {
  const StoredFilterCase& c = GetParam();
  auto login = std::make_shared<KitFilterLogin>();
  for (int position = 0; position <= 4; ++position) {
    SCOPED_TRACE(position);
    host::filter::FilterService filter;
    QString text;
    long fill = 1;
    ASSERT_TRUE(
        filter.OpenFilter(login, QString(), kitwatch::filterNameOf(position), QStringLiteral("ST"), text, fill));
    hostapi::FilterItem& inv = itemOf(filter, "InvCode");
    if (*c.invTyped) inv.SetValue(QString::fromUtf8(c.invTyped));
    if (*c.invFrom) inv.SetFirstValue(QString::fromUtf8(c.invFrom));
    if (*c.invTo) inv.SetSecondValue(QString::fromUtf8(c.invTo));
    itemOf(filter, "bClose").SetValue(QString::fromUtf8(c.close));
    itemOf(filter, "bspreadbybom").SetValue(QString::fromUtf8(c.spread));

    // Every item's condition is a piece of the filter's text.
    const kitwatch::ConfirmedFilter confirmed = kitwatch::confirmedFilter(session(), filter);
    for (const kitwatch::FilterItem& item : confirmed.items)
      EXPECT_TRUE(confirmed.text.contains(item.condition))
          << (item.key + QStringLiteral(" in ") + confirmed.text).toStdString();

    const kitwatch::FilterOutcome out = kitwatch::okClickConditions(session(), position, filter);
    EXPECT_EQ(out.draft.orderType, position);
    EXPECT_EQ(out.draft.filterWhere, QString::fromUtf8(c.filter));
    EXPECT_EQ(out.draft.invCodeFrom + QLatin1Char('|') + out.draft.invCodeTo, QString::fromUtf8(c.invRange));
    EXPECT_EQ(out.draft.spreadByBom, c.spreadByBom);

    const kitwatch::OrderListing listing =
        kitwatch::orderListingSql(position, out.draft.filterWhere, QString(), 2, QString::fromUtf8("未关闭"),
                                  QString::fromUtf8("已关闭"), QString::fromUtf8("全部"));
    EXPECT_EQ(listing.filterWhere, QString::fromUtf8(c.listedFilter));
    EXPECT_EQ(listing.closeState, QString::fromUtf8(c.closeState));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoredFilter, ::testing::ValuesIn(kStoredFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The items of demand, production plan and order class, filled as a clerk
// fills them (choices stored as the outlook's keys), through the OK click;
// the order list and the demand statement then run on the account with
// what came out.
struct ItemValue {
  const char* key;
  const char* first;
  const char* second;
};

struct StoredItemsCase {
  const char* name;
  int position;
  std::vector<ItemValue> values;
  const char* filter;   // the order filter after the OK click
  const char* isoType;  // the component demand condition
  const char* plan;     // the production plan's terms
  const char* lineMarker;
};

#define KW "Vela.Rb.Zr_Kitwatch."

const StoredItemsCase kStoredItemsCases[] = {
    {"OrdersOfSalesLinesWithCodeAndLineRanges",
     0,
     {{"idemandtype", KW "Res1210", ""},
      {"idemandabout", KW "Res1340", ""},
      {"cdemandcode", "SO1", "SO9"},
      {"irowno", "1", "5"}},
     "1=1 And 1=1 And SoType = '1' And ((SoCode >= N'SO1') And (SoCode <= N'SO9')) And ((SoSeq >= N'1') And "
     "(SoSeq <= N'5'))",
     "",
     "",
     ""},
    {"ComponentDemandOfAClassFromACode",
     3,
     {{"idemandtype", KW "Res1310", ""}, {"idemandabout", KW "Res1350", ""}, {"cdemandcode", "D'1", ""}},
     "1=1 And 1=1",
     " isotype = '4' And (csocode >= N'D''1')",
     "",
     ""},
    {"BothForSalesOrdersUpToACode",
     2,
     {{"idemandtype", KW "Res1320", ""}, {"idemandabout", KW "Res1140", ""}, {"cdemandcode", "", "S9"}},
     "1=1 And 1=1 And SoType = '5' And(SoCode <= N'S9')",
     " isotype = '5' And(csocode <= N'S9')",
     "",
     ""},
    {"TypeTwoAddsNothing",
     4,
     {{"idemandtype", KW "Res1220", ""}, {"idemandabout", KW "Res1140", ""}, {"irowno", "2", ""}},
     "1=1 And 1=1",
     "",
     "",
     ""},
    // A demand-about item left empty counts as both.
    {"EmptyDemandAboutMeansBoth",
     1,
     {{"idemandtype", KW "Res1210", ""}, {"cdemandcode", "A", "B"}},
     "1=1 And SoType = '1' And ((SoCode >= N'A') And (SoCode <= N'B'))",
     " isotype = '1' And ((csocode >= N'A') And (csocode <= N'B'))",
     "",
     ""},
    {"PlanOrderedOnALineFromADate",
     0,
     {{"zr_rb_product_plan.borderstate", KW "Res1160", ""},
      {"Ps.dplanstartdate", "2026-01-01", "2026-12-31"},
      {"zr_rb_product_plans.clinecode", "L'1", ""}},
     "",
     "",
     "(zr_rb_product_plan.borderstate = N'1') And ((Ps.dplanstartdate >= N'2026-01-01') And (Ps.dplanstartdate <= "
     "N'2026-12-31')) And (zr_rb_product_plans.clinecode = N'L''1')",
     "state"},
    {"PlanNotOrderedTakesPlansWithoutState",
     0,
     {{"zr_rb_product_plan.borderstate", KW "Res1170", ""}},
     "",
     "",
     "(zr_rb_product_plan.borderstate = N'0' OR zr_rb_product_plan.borderstate = N'' OR "
     "zr_rb_product_plan.borderstate IS NULL)",
     "state"},
    {"PlanInAnyState", 0, {{"zr_rb_product_plan.borderstate", KW "Res1140", ""}}, "", "", "", ""},
    {"ProductionOrdersNotStandard", 1, {{"MoClass", KW "Res1185", ""}}, "MoClass='2'", "", "", ""},
    {"ProductionOrdersStandard", 1, {{"MoClass", KW "Res1180", ""}}, "MoClass='1'", "", "", ""},
};

#undef KW

class StoredFilterItems : public KitFixture, public ::testing::WithParamInterface<StoredItemsCase> {};

TEST_P(StoredFilterItems, ReachTheOrderListAndTheDemand) {
  const StoredItemsCase& c = GetParam();
  auto login = std::make_shared<KitFilterLogin>();
  host::filter::FilterService filter;
  filter.SetCallBack(std::make_shared<kitwatch::clsUserControl>());
  QString text;
  long fill = 1;
  ASSERT_TRUE(
      filter.OpenFilter(login, QString(), kitwatch::filterNameOf(c.position), QStringLiteral("ST"), text, fill));
  for (const ItemValue& v : c.values) {
    hostapi::FilterItem& item = itemOf(filter, v.key);
    item.SetFirstValue(QString::fromUtf8(v.first));
    if (*v.second) item.SetSecondValue(QString::fromUtf8(v.second));
  }
  // The plan's items are the outlook's own: the host's text leaves them out.
  EXPECT_FALSE(filter.SqlText().contains(QStringLiteral("zr_rb_product_plan"))) << filter.SqlText().toStdString();

  const kitwatch::FilterOutcome out = kitwatch::okClickConditions(session(), c.position, filter);
  EXPECT_EQ(out.draft.filterWhere, QString::fromUtf8(c.filter));
  EXPECT_EQ(out.draft.isoTypeCond, QString::fromUtf8(c.isoType));
  EXPECT_EQ(out.draft.planWhere, QString::fromUtf8(c.plan));
  EXPECT_EQ(out.lineMarker, QString::fromUtf8(c.lineMarker));

  // What came out runs: the order list and the demand of the order kind.
  const kitwatch::OrderListing listing = kitwatch::orderListingSql(
      c.position, out.draft.filterWhere, out.lineMarker, 2, QStringLiteral("Vela.Rb.Zr_Kitwatch.Res1120"),
      QStringLiteral("Vela.Rb.Zr_Kitwatch.Res1130"), QStringLiteral("Vela.Rb.Zr_Kitwatch.Res1140"),
      out.draft.planWhere);
  EXPECT_NO_THROW(db::openText(conn_, listing.sql)) << listing.sql.toStdString();
  kitwatch::CreateDemandTables(session());
  const QString demand = kitwatch::demandInsertSql(
      session(), c.position, kitwatch::sessionDemandTables(session()),
      kitwatch::demandOrderCondition(c.position, kitwatch::CloseState::All, listing.filterWhere));
  EXPECT_NO_THROW(db::executeText(conn_, demand)) << demand.toStdString();
}

// The choices reach the OK click as the clerk saw them, in the clerk's
// language; a choice stored as simplified Chinese by an older filter too.
// A typed value that happens to read like a choice stays as typed.
TEST_F(KitFixture, StoredChoicesAreTheClerksTexts) {
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
  struct Case {
    const char* language;
    const char* key;
    const char* stored;
    const char* seen;
  };
  const Case cases[] = {
      {"en-us", "bClose", "Vela.Rb.Zr_Kitwatch.Res1120", "Not Closed"},
      {"en-us", "bClose", "已关闭", "Closed"},
      {"zh-cn", "bClose", "Vela.Rb.Zr_Kitwatch.Res1140", "全部"},
      {"en-us", "idemandabout", "Vela.Rb.Zr_Kitwatch.Res1340", "Orders"},
      {"zh-tw", "MoClass", "Vela.Rb.Zr_Kitwatch.Res1185", "非標準"},
      {"en-us", "zr_rb_product_plans.clinecode", "订单", "订单"},
  };
  auto login = std::make_shared<KitFilterLogin>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    session().g_sLanguage = QString::fromLatin1(c.language);
    host::filter::FilterService filter;
    QString text;
    long fill = 1;
    ASSERT_TRUE(filter.OpenFilter(login, QString(), kitwatch::filterNameOf(c.key == std::string("MoClass") ? 1 : 0),
                                  QStringLiteral("ST"), text, fill));
    itemOf(filter, c.key).SetValue(QString::fromUtf8(c.stored));
    QString seen;
    for (const kitwatch::FilterItem& item : kitwatch::confirmedFilter(session(), filter).items)
      if (item.key == QLatin1String(c.key)) seen = item.value1;
    EXPECT_EQ(seen, QString::fromUtf8(c.seen));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoredFilterItems, ::testing::ValuesIn(kStoredItemsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kittest
