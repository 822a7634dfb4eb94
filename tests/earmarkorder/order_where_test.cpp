// The WHERE text of the chosen material lines, item by item, as a table.
#include "earmarkorder/order_where.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace earmarkorder {
namespace {

// Each row feeds orderWhere a single item, so a failure points at one key and value. An empty
// expected means that the item adds nothing and the bare prefix comes back.
struct Case {
  const char* name;
  bool production;
  QString key, value;
  QString expected;  // the text after " (1=1) "
};

// The same key and value give different text by production: 审核 tests status =3 when it is true and
// cverifier with cbcloser when it is false. Keys match in any letter case, as VouchState shows,
// and " 3 " loses its blanks to give "= 3".
TEST(EarmarkorderWhere, EachOwnItemAddsItsCondition) {
  // Blanks count, since the whole text is compared; two stand before this "or".
  const QString mo = QStringLiteral(" and (isnull(status,0) =3  or isnull(status,0) =2) ");
  const Case cases[] = {
      {"all lines", true, QStringLiteral("ball"), QStringLiteral("是"), QString()},
      {"open lines", true, QStringLiteral("ball"), QStringLiteral("否"),
       QStringLiteral(" and convert(decimal(38,3),isnull(funqty,0)) > 0 ")},
      {"audited MO", true, QStringLiteral("vouchstate"), QStringLiteral("审核"),
       QStringLiteral(" and isnull(status,0) =3 ")},
      {"locked MO", true, QStringLiteral("VouchState"), QStringLiteral("锁定"),
       QStringLiteral(" and isnull(status,0) =2 ")},
      {"any MO", true, QStringLiteral("vouchstate"), QStringLiteral("全部"), mo},
      {"audited OM", false, QStringLiteral("vouchstate"), QStringLiteral("审核"),
       QStringLiteral(" and (isnull(cverifier,'') <>'' and isnull(cbcloser,'')='' ) ")},
      {"locked OM", false, QStringLiteral("vouchstate"), QStringLiteral("锁定"),
       QStringLiteral(" and (isnull(cverifier,'') =''  and isnull(clocker,'')<>'' ) ")},
      {"any OM", false, QStringLiteral("vouchstate"), QString(),
       QStringLiteral(" and ((isnull(cverifier,'') <>'' or isnull(clocker,'')<>'')  and isnull(cbcloser,'')='') ")},
      {"every type", true, QStringLiteral("sotype"), QStringLiteral("10"), QString()},
      {"no type", true, QStringLiteral("sotype"), QString(), QString()},
      {"one type", false, QStringLiteral("sotype"), QStringLiteral(" 3 "), QStringLiteral(" and isnull(sotype,0)= 3")},
      {"another item", true, QStringLiteral("cinvcode"), QStringLiteral("x"), QString()},
  };
  for (const Case& k : cases) {
    // All rows share the expectations below, so the trace is what names the failing row.
    SCOPED_TRACE(k.name);
    OrderWhereInput input;
    input.production = k.production;
    // The 3 becomes the scale in decimal(38,3) of the open lines row.
    input.quanDecDgt = 3;
    input.items = {{k.key, k.value}};
    QString error;
    EXPECT_EQ(orderWhere(input, error), std::optional<QString>(QStringLiteral(" (1=1) ") + k.expected));
    // An item can be an own one and still add no text, as ball with 是 does; only cinvcode is
    // foreign here.
    EXPECT_EQ(isOwnFilterItem(k.key), k.key != QLatin1String("cinvcode"));
  }
}

// The extra condition follows the items; the host's text comes first, with
// a blank before the joined "and (". An order type that is no whole number
// never reaches the text.
TEST(EarmarkorderWhere, HostTextFirstAndTypesOnlyAsWholeNumbers) {
  OrderWhereInput input;
  input.items = {{QStringLiteral("sotype"), QStringLiteral("1")}};
  input.optWhere = QStringLiteral("modid = 5");
  input.filterWhere = QStringLiteral("invcode = N'A'");
  QString error;
  // With both texts set, the result is filterWhere, then " and (", the prefix, the type condition,
  // " and " with optWhere, and the closing bracket.
  EXPECT_EQ(
      orderWhere(input, error),
      std::optional<QString>(QStringLiteral("invcode = N'A' and ( (1=1)  and isnull(sotype,0)= 1 and modid = 5)")));
  input.items = {{QStringLiteral("sotype"), QStringLiteral("1 or 1=1")}};
  EXPECT_EQ(orderWhere(input, error), std::nullopt);
  // On refusal the error carries the offending value itself, not a message about it.
  EXPECT_EQ(error, QStringLiteral("1 or 1=1"));
}

}  // namespace
}  // namespace earmarkorder
