// The order filters the account keeps for the five order kinds, filled as a
// clerk fills them, through the OK click to the run's conditions.

#include "kit_fixture.h"

#include "host/filter/filter_service.h"
#include "kitwatch/order_list.h"
#include "kitwatch/order_type_filter.h"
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
  const char* filter;  // the order filter after the OK click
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
    ASSERT_TRUE(filter.OpenFilter(login, QString(), kitwatch::filterNameOf(position), QStringLiteral("ST"), text, fill));
    hostapi::FilterItem& inv = itemOf(filter, "InvCode");
    if (*c.invTyped) inv.SetValue(QString::fromUtf8(c.invTyped));
    if (*c.invFrom) inv.SetFirstValue(QString::fromUtf8(c.invFrom));
    if (*c.invTo) inv.SetSecondValue(QString::fromUtf8(c.invTo));
    itemOf(filter, "bClose").SetValue(QString::fromUtf8(c.close));
    itemOf(filter, "bspreadbybom").SetValue(QString::fromUtf8(c.spread));

    // Every item's condition is a piece of the filter's text.
    const kitwatch::ConfirmedFilter confirmed = kitwatch::confirmedFilter(filter);
    for (const kitwatch::FilterItem& item : confirmed.items)
      EXPECT_TRUE(confirmed.text.contains(item.condition)) << (item.key + QStringLiteral(" in ") + confirmed.text).toStdString();

    const kitwatch::FilterOutcome out = kitwatch::okClickConditions(position, filter);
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

}  // namespace
}  // namespace kittest
