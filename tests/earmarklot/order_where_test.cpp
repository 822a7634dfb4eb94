// The WHERE text of the orders chosen in the order filter.
#include "earmarklot/source/order_where.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using Items = std::vector<std::pair<QString, QString>>;

// Begins with "and" because item texts are appended to " (1=1) ". The verifier needs no null test,
// as a comparison with null is not true and drops the row; the closer needs one, since an open
// line may hold null.
const QString kVerified = QStringLiteral(" and cverifier <> N'' and (cscloser is null or cscloser = N'') ");

TEST(OrderWhere, EachOwnItemAddsItsTextInItemOrder) {
  struct Case {
    const char* name;
    // Kept as a list of pairs because the order of the items decides the order of their texts.
    Items items;
    // sales picks the quantity columns and the reservation types looked up; release decides
    // whether closed lines can be chosen.
    bool sales, release;
    QString opt, filter, expected;
  };
  // An LP line is looked up in the stock view by its demand code, a PE line in the locked sums by
  // its order code. Sales use types 1, 4, 5 and type 1.
  const QString reservedLp =
      QStringLiteral(" and ( ") +
      QStringLiteral(
          " (csrpolicy=N'lp' and isnull(cdemandcode,'') in (select distinct csocode from  v_currentstock "
          "with (nolock) where convert(decimal(38,3),isnull(iquantity,0)) > 0 and isnull(isotype,0) in "
          "(1,4,5)) ) ") +
      QStringLiteral(
          "        or (csrpolicy=N'pe' and isnull(csocode,'') in (select distinct csocode from  "
          "v_ST_PELockedSum with (nolock) where convert(decimal(38,3),isnull(iquantity,0)) > 0 and "
          "isnull(isotype,0) =1 ) ) ") +
      QStringLiteral("     ) ");
  // The export counterpart: types 3, 4, 6 for stock and type 3 for locks, with "not in" because
  // state 1 asks for lines without a reservation.
  const QString unreservedEx =
      QStringLiteral(" and ( ") +
      QStringLiteral(
          " (csrpolicy=N'lp' and isnull(cdemandcode,'') not in (select distinct csocode from  "
          "v_currentstock with (nolock) where convert(decimal(38,3),isnull(iquantity,0)) > 0 and "
          "isnull(isotype,0) in (3,4,6)) ) ") +
      QStringLiteral(
          "        or (csrpolicy=N'pe' and isnull(csocode,'') not in (select distinct csocode from  "
          "v_ST_PELockedSum with (nolock) where convert(decimal(38,3),isnull(iquantity,0)) > 0 and "
          "isnull(isotype,0) =3 ) ) ") +
      QStringLiteral("     ) ");
  // A key without a text of its own, such as cinvcode, adds nothing. For ball, 是 adds nothing,
  // while 否 and an empty value both ask for a positive quantity. Closed lines outside release mode
  // give 1=2, which chooses no row. In the last case the filter text comes first and everything
  // else is bracketed after it: (1=1), then demand type 1, then the PE policy, then the extra
  // condition x=1.
  const Case cases[] = {
      {"no own items", {{"cinvcode", "A"}}, true, false, "", "", " (1=1) "},
      {"all orders", {{"ball", "是"}}, true, false, "", "", " (1=1) "},
      {"positive sales",
       {{"BALL", "否"}},
       true,
       false,
       "",
       "",
       " (1=1)  and convert(decimal(38,3),isnull(quantity,0))> 0  "},
      {"positive export",
       {{"ball", ""}},
       false,
       false,
       "",
       "",
       " (1=1)  and convert(decimal(38,3),isnull(iquantity,0)-isnull(ifhquantity,0))> 0   "},
      {"verified", {{"cvouchstate", "审核"}}, true, false, "", "", " (1=1) " + kVerified},
      {"empty state reads verified", {{"cvouchstate", ""}}, true, false, "", "", " (1=1) " + kVerified},
      {"locked",
       {{"cVouchState", "锁定"}},
       true,
       false,
       "",
       "",
       " (1=1)  and isnull(clocker,N'') <> N'' and isnull(cscloser,N'')=N'' and isnull(cverifier,N'') =N'' "},
      {"closed outside release", {{"cvouchstate", "关闭"}}, true, false, "", "", " (1=1)  and 1=2 "},
      {"closed in release",
       {{"cvouchstate", "关闭"}},
       true,
       true,
       "",
       "",
       " (1=1)  and ( isnull(csrpolicy,'') =N'lp' and isnull(cscloser,N'')<>N'') "},
      {"demand type", {{"isotype", "4"}}, true, false, "", "", " (1=1)  and idemandtype=4"},
      {"no demand type", {{"isotype", ""}}, true, false, "", "", " (1=1) "},
      {"reserved sales", {{"creservestate", "0"}}, true, false, "", "", " (1=1) " + reservedLp},
      {"unreserved export", {{"creservestate", "1"}}, false, false, "", "", " (1=1) " + unreservedEx},
      {"either reserve state", {{"creservestate", "2"}}, true, false, "", "", " (1=1) "},
      {"lp", {{"csrpolicy", "LP"}}, true, false, "", "", " (1=1)  and csrpolicy=N'lp' "},
      {"pe", {{"csrpolicy", "PE"}}, true, false, "", "", " (1=1)  and csrpolicy =N'pe' "},
      {"all policies", {{"csrpolicy", "ALL"}}, true, false, "", "", " (1=1) "},
      {"extra condition",
       {{"csrpolicy", "LP"}},
       true,
       false,
       "ccuscode=N'C1'",
       "",
       " (1=1)  and csrpolicy=N'lp'  and ccuscode=N'C1'"},
      {"filter text first",
       {{"isotype", "1"}, {"csrpolicy", "PE"}},
       true,
       false,
       "x=1",
       "ccuscode = N'C1'",
       "ccuscode = N'C1'and ( (1=1)  and idemandtype=1 and csrpolicy =N'pe'  and x=1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderWhereInput in;
    for (const auto& [k, v] : c.items) in.items.emplace_back(k, v);
    in.salesKind = c.sales;
    in.releaseMode = c.release;
    // Becomes the scale in decimal(38,3), so a quantity of 0.0004 converts to 0.000 and does not
    // count as positive.
    in.quanDecDgt = 3;
    in.optWhere = c.opt;
    in.filterWhere = c.filter;
    // Preset so that the last check proves a successful call clears an old message.
    QString error = QStringLiteral("stale");
    const std::optional<QString> where = orderWhere(in, error);
    // Must stay an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(where.has_value());
    EXPECT_EQ(*where, c.expected);
    EXPECT_EQ(error, QString());
  }
}

// The demand type goes into the statement as a bare number without quotes, so anything but an
// integer has to be refused rather than escaped.
TEST(OrderWhere, DemandTypeIsTakenOnlyAsAWholeNumber) {
  for (const char* bad : {"1 or 1=1", "1;drop table x", "abc", "1.5", "'"}) {
    OrderWhereInput in;
    in.items = {{QStringLiteral("isotype"), QString::fromUtf8(bad)}};
    QString error;
    EXPECT_FALSE(orderWhere(in, error).has_value()) << bad;
    // The error is the refused value itself, not a finished sentence, so a caller has to word the
    // message around it.
    EXPECT_EQ(error, QString::fromUtf8(bad));
  }
  OrderWhereInput in;
  // Blanks around the number are accepted and do not reach the text, which ends in idemandtype=5.
  in.items = {{QStringLiteral("isotype"), QStringLiteral(" 5 ")}};
  QString error;
  // value_or turns an unexpected refusal into a plain text mismatch instead of an exception.
  EXPECT_EQ(orderWhere(in, error).value_or(QString()), QStringLiteral(" (1=1)  and idemandtype=5"));
}

TEST(OrderWhere, OwnItemsAreTheFiveKeysInAnyCase) {
  for (const char* key : {"ball", "CVOUCHSTATE", "isotype", "cReserveState", "csrpolicy"})
    EXPECT_TRUE(isOwnFilterItem(QString::fromUtf8(key))) << key;
  // idemandtype is the column that the isotype item writes, not a key of its own. ball2 shows that
  // the whole key is compared, not just its beginning.
  for (const char* key : {"ccuscode", "idemandtype", "", "ball2"})
    EXPECT_FALSE(isOwnFilterItem(QString::fromUtf8(key))) << key;
}

}  // namespace
}  // namespace earmarklot
