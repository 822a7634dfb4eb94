// The out-cost price of a voucher line by the account's price style, with a
// scripted account and item loader.

#include "hostapi/login.h"
#include "issuedesk/core/frm_refer_line_services.h"
#include "platform/db/recordset.h"
#include "platform/xml/dom.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace issuedesktest {
namespace {

namespace lines = issuedesk::lines;

class PriceAccount final : public hostapi::Account {
 public:
  int QuanDecDgt() const override { return 2; }
  int NumDecDgt() const override { return 2; }
  int ExchRateDecDgt() const override { return 2; }
  int PriceDecDgt() const override { return 2; }
  QString FormatQuanDecString() const override { return {}; }
  QString FormatNumDecString() const override { return {}; }
  QString FormatExchDecString() const override { return {}; }
  QString FormatPriceDecString() const override { return {}; }
  QString SysVersion() const override { return {}; }
  QVariant AccountInfo(const QString&) const override { return {}; }
  QVariant AutoPriceMatout() const override { return matout; }
  QVariant AutoPriceTrans() const override { return trans; }
  QString OutPrice() const override { return style; }
  QVariant ValueStyle() const override { return valueStyle; }

  // Both switches start on, as text, so a test that sets neither isn't stopped by them. The cases
  // also feed "1", "0" and "maybe" through the same fields, which is why they are QVariant and not
  // bool.
  QVariant matout = QStringLiteral("true"), trans = QStringLiteral("true");
  QString style;
  QVariant valueStyle;
};

// Answers the three kinds of price request with one scripted text and logs each request with its
// arguments. A test can then check which request was made and with which method, not just the
// price that came back.
class ScriptedLoader final : public lines::ItemPriceSource {
 public:
  QString GetValuationPrice(const QString& method, const QString& warehouse, const QString& itemCode,
                            const QString& date) override {
    // Logged before answer() runs, so a request that throws still leaves its entry; the raising
    // case in the table relies on this.
    calls << QStringLiteral("valuation %1 %2 %3 %4").arg(method, warehouse, itemCode, date);
    return answer();
  }
  QString GetValuationPriceByFree(const QString& method, const QString& warehouse, const QString& itemCode,
                                  const QString& date, const QStringList& keys) override {
    // The keys are joined with a bar, so an empty key still shows as a gap and a key that moved to
    // another place changes the logged text.
    calls
        << QStringLiteral("valuation by free %1 %2 %3 %4 [%5]").arg(method, warehouse, itemCode, date, keys.join(u'|'));
    return answer();
  }
  QString GetPlannedPriceByFree(const QString& itemCode, const QStringList& keys) override {
    calls << QStringLiteral("planned by free %1 [%2]").arg(itemCode, keys.join(u'|'));
    return answer();
  }
  // Hands back the text exactly as scripted, including an empty or half-numeric one, because
  // turning it into a number is the job of the code under test.
  QString answer() const {
    if (raises) throw std::runtime_error("the loader failed");
    return price;
  }
  QString price;
  bool raises = false;
  QStringList calls;
};

// A body row with an item code and free items 1 and 3.
db::Recordset bodyRow() {
  xml::DomDocument doc;
  // EXPECT and not ASSERT, since the fatal form needs a function that returns void. A document
  // that fails to load is reported and the function carries on.
  EXPECT_TRUE(doc.loadXML(QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00C04FC2A2B9' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
      "<s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='cinvcode'><s:datatype dt:type='string' dt:maxLength='60'/></s:AttributeType>"
      "<s:AttributeType name='cfree1'><s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>"
      "<s:AttributeType name='cfree3'><s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>"
      "</s:ElementType></s:Schema><rs:data><z:row cinvcode='I1' cfree1='red' cfree3='big'/></rs:data></xml>")));
  db::Recordset rs;
  rs.Open(doc);
  return rs;
}

// The rows below fill this struct by position, so a field added or moved here means changing each
// row of the table.
struct PriceCase {
  const char* name;
  int mode;
  QVariant matout, trans;
  QString style;
  QVariant valueStyle;
  lines::PricedItem item;
  QString loaderPrice;
  bool loaderRaises;
  // Most cases start from -1, a price that none of the scripted costs would give. An end price of
  // -1 thus shows that the argument was left alone, while 0 with a false result shows that a price
  // was written but did not count as one.
  double priceIn;
  bool result;
  double priceOut;
  QStringList calls;
};

// std::nullopt stands for a cost that is missing, which differs from a cost of 0: the first leaves
// the price untouched, the second writes 0. The method is named "itemMethod" so that the log tells
// it from the "callerMethod" passed in the call.
lines::PricedItem itemWith(std::optional<double> latest, std::optional<double> reference, std::optional<double> planned,
                           bool byFree = false) {
  lines::PricedItem item;
  item.latestCost = latest;
  item.referenceCost = reference;
  item.plannedPrice = planned;
  item.valuationMethod = QStringLiteral("itemMethod");
  item.costedByFreeItems = byFree;
  item.freeItemPriced[0] = true;  // free item 1 takes part, free item 3 does not
  return item;
}

TEST(OutCostPrice, ByPriceStyleTrueOnlyAboveZero) {
  // The price style is compared as text, so these have to match the account's wording character
  // for character.
  const QString latest = QString::fromUtf16(u"最新成本"), reference = QString::fromUtf16(u"参考成本"),
                planned = QString::fromUtf16(u"计划单价"), valuation = QString::fromUtf16(u"按计价方式取单价"),
                manual = QString::fromUtf16(u"手填成本");
  // Three different costs, so the price that comes back tells which one was read: 5.5 latest, 7.25
  // reference, 3 planned.
  const auto plain = itemWith(5.5, 7.25, 3);
  // The expected free item keys: "red" comes first and the other places stay empty. The row also
  // holds cfree3 'big', but freeItemPriced[2] is not set, so its place is blank.
  const QString keys = QStringLiteral("red|||||||||");
  // Modes 0 and 1 go by the first switch, 2 and 3 by the second: mode 2 with "true" and "false" is
  // off and leaves -1. Valuation styles 1 and 2 keep the caller's method, while 3 or none takes
  // the item's. Valuation text is read up to its first non-numeric character, so "8.5abc" gives
  // 8.5 and "" gives 0; an empty planned price by free items instead leaves -1 in place.
  const std::vector<PriceCase> cases = {
      {"switch off in a transfer mode: untouched", 2, "true", "false", latest, {}, plain, "", false, -1, false, -1, {}},
      {"material-out modes read their own switch", 1, "false", "true", latest, {}, plain, "", false, -1, false, -1, {}},
      {"latest cost", 0, "true", "false", latest, {}, plain, "", false, -1, true, 5.5, {}},
      {"latest cost of 0 is no price", 3, "false", "1", latest, {}, itemWith(0, 1, 1), "", false, -1, false, 0, {}},
      {"reference cost", 0, "1", "0", reference, {}, plain, "", false, -1, true, 7.25, {}},
      {"a missing cost", 0, "true", "true", reference, {}, itemWith(1, std::nullopt, 1), "", false, -1, false, -1, {}},
      {"manual cost", 0, "true", "true", manual, {}, plain, "", false, -1, false, -1, {}},
      {"empty style", 0, "true", "true", "", {}, plain, "", false, -1, false, -1, {}},
      {"unknown style", 0, "true", "true", "whatever", {}, plain, "", false, -1, false, -1, {}},
      {"planned price", 0, "true", "true", planned, {}, plain, "", false, -1, true, 3, {}},
      {"negative planned price: untouched",
       0,
       "true",
       "true",
       planned,
       {},
       itemWith(1, 1, -2),
       "",
       false,
       -1,
       false,
       -1,
       {}},
      {"planned price of 0", 0, "true", "true", planned, {}, itemWith(1, 1, 0), "", false, -1, false, 0, {}},
      {"planned price by free items",
       0,
       "true",
       "true",
       planned,
       {},
       itemWith(1, 1, 1, true),
       "4.5",
       false,
       -1,
       true,
       4.5,
       {"planned by free I1 [" + keys + "]"}},
      {"a planned price text that is no number gives no cost",
       0,
       "true",
       "true",
       planned,
       {},
       itemWith(1, 1, 1, true),
       "",
       false,
       -1,
       false,
       -1,
       {"planned by free I1 [" + keys + "]"}},
      {"valuation style 1 keeps the caller's method",
       0,
       "true",
       "true",
       valuation,
       1,
       plain,
       "8.5abc",
       false,
       -1,
       true,
       8.5,
       {"valuation callerMethod W1 I1 2024-06-03"}},
      {"valuation style 2 keeps it too, by free items",
       0,
       "true",
       "true",
       valuation,
       2,
       itemWith(1, 1, 1, true),
       "2",
       false,
       -1,
       true,
       2,
       {"valuation by free callerMethod W1 I1 2024-06-03 [" + keys + "]"}},
      {"valuation style 3 takes the item's method",
       0,
       "true",
       "true",
       valuation,
       3,
       plain,
       "2",
       false,
       -1,
       true,
       2,
       {"valuation itemMethod W1 I1 2024-06-03"}},
      {"no valuation style takes the item's method; an empty price is 0",
       0,
       "true",
       "true",
       valuation,
       {},
       plain,
       "",
       false,
       -1,
       false,
       0,
       {"valuation itemMethod W1 I1 2024-06-03"}},
      {"a raising cost request is no cost",
       0,
       "true",
       "true",
       valuation,
       1,
       plain,
       "9",
       true,
       -1,
       false,
       -1,
       {"valuation callerMethod W1 I1 2024-06-03"}},
      {"price from the purchase: the caller's price above 0",
       0,
       "true",
       "true",
       "AutoPricePurinFromPU",
       {},
       plain,
       "",
       false,
       6,
       true,
       6,
       {}},
      {"price from the purchase: the caller's 0",
       0,
       "true",
       "true",
       "AutoPricePurinFromPU",
       {},
       plain,
       "",
       false,
       0,
       false,
       0,
       {}},
      {"a switch that is no truth value gives no cost",
       0,
       "maybe",
       "true",
       latest,
       {},
       plain,
       "",
       false,
       -1,
       false,
       -1,
       {}},
  };
  for (const PriceCase& c : cases) {
    // All cases share the same three checks, so the trace is what names the failing case in the
    // output.
    SCOPED_TRACE(c.name);
    PriceAccount account;
    account.matout = c.matout;
    account.trans = c.trans;
    account.style = c.style;
    account.valueStyle = c.valueStyle;
    // A new loader for each case, otherwise the log would still hold the requests of earlier
    // cases.
    ScriptedLoader loader;
    loader.price = c.loaderPrice;
    loader.raises = c.loaderRaises;
    db::Recordset row = bodyRow();
    double price = c.priceIn;
    // The call sits inside the check and changes price, so the comparison of price has to follow
    // it.
    EXPECT_EQ(lines::GetOutCostPrice(c.mode, account, QStringLiteral("W1"), QStringLiteral("callerMethod"), row, price,
                                     loader, c.item, QStringLiteral("2024-06-03")),
              c.result);
    EXPECT_DOUBLE_EQ(price, c.priceOut);
    // Also checked where the list is empty: a cost taken from the item, or a switch that is off,
    // must not reach the loader.
    EXPECT_EQ(loader.calls, c.calls);
  }
}

// The options read once serve each line as they were read: a line priced
// with them does not read the account again.
TEST(OutCostPrice, OptionsReadOnceServeTheLinesAsRead) {
  PriceAccount account;
  account.matout = QStringLiteral("true");
  account.trans = QStringLiteral("maybe");
  account.style = QString::fromUtf16(u"参考成本");
  // Mode 0 takes its switch from matout and mode 2 from trans, so one account yields one set of
  // options that is on and one that is off.
  const lines::PriceOptions matout = lines::priceOptionsOf(0, account);
  const lines::PriceOptions trans = lines::priceOptionsOf(2, account);
  EXPECT_TRUE(matout.on);
  EXPECT_FALSE(trans.on) << "a switch that is no truth value is off";
  // Changed after the options were read. Had the options gone back to the account, the switch
  // would now be off and the style unknown, and the price would stay -1 instead of becoming 7.25.
  account.matout = QStringLiteral("false");
  account.style = QStringLiteral("whatever");
  ScriptedLoader loader;
  db::Recordset row = bodyRow();
  double price = -1;
  EXPECT_TRUE(lines::GetOutCostPrice(matout, QStringLiteral("W1"), QStringLiteral("callerMethod"), row, price, loader,
                                     itemWith(1, 7.25, 1), QStringLiteral("2024-06-03")));
  EXPECT_DOUBLE_EQ(price, 7.25);
  // The first call left 7.25 here; without the reset the next check could not show that the price
  // was left alone.
  price = -1;
  EXPECT_FALSE(lines::GetOutCostPrice(trans, QStringLiteral("W1"), QStringLiteral("callerMethod"), row, price, loader,
                                      itemWith(1, 7.25, 1), QStringLiteral("2024-06-03")));
  EXPECT_DOUBLE_EQ(price, -1);
  // The reference cost comes from the item itself, so neither call has a reason to ask the loader.
  EXPECT_TRUE(loader.calls.isEmpty());
}

// The switches are set opposite to each other, so reading the wrong one flips the result for that
// mode.
TEST(OutCostPrice, PriceOptionsFollowTheMode) {
  PriceAccount account;
  account.matout = QStringLiteral("true");
  account.trans = QStringLiteral("false");
  account.style = QStringLiteral("S");
  for (int mode : {0, 1, 2, 3}) {
    // Declared inside the loop so that each mode starts with an empty style. The check below then
    // proves that the style is handed out even for modes 2 and 3, where the result is false.
    QString style;
    EXPECT_EQ(lines::GetPriceOptions(mode, account, style), mode < 2) << mode;
    EXPECT_EQ(style, QStringLiteral("S"));
  }
}

}  // namespace
}  // namespace issuedesktest
