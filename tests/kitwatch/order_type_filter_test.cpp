// The OK click of the order-type dialog: what each filter item does to the
// order filter and the run's other conditions.

#include "kit_fixture.h"

#include "kitwatch/query/order_type_filter.h"
#include "support/print_qstring.h"

namespace kittest {
namespace {

using kitwatch::FilterItem;

// One press of OK: the order kind, the filter text and the dialog's items go in, and the remaining
// fields are the conditions expected back. Text and items describe the same choice twice, so a new
// case must keep them in step.
struct OkCase {
  const char* name;
  int position;
  const char* text;
  std::vector<FilterItem> items;
  // A term taken out by its own condition text leaves 1=1 behind, so the "And" beside it still has
  // something to join. An item code range or a plan state goes together with its "And" instead.
  const char* filter;
  // This is compared character by character, including the leading blank of " isotype = '4'".
  const char* isoType;
  // Six fields are joined by five bars, so "|||||" means that none is set and "|B||||" is a range
  // with an upper bound only.
  const char* extra;  // invCodeFrom|invCodeTo|freeItems|defines|spread|line
};

// A bound left empty means an open end, as with "B" alone for an upper limit. The condition is the
// item's term exactly as it stands in the filter text; it is given where that term has to be found
// again and replaced.
FilterItem item(const char* key, const char* a, const char* b = "", const char* condition = "") {
  return {QString::fromUtf8(key), QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(condition)};
}

// Texts are their keys here.
const OkCase kOkCases[] = {
    {"InvCodeRangeLeavesTheFilter",
     0,
     "(m.cSOCode = N'1') And ((InvCode >= N'A') And (InvCode <= N'B'))",
     {item("InvCode", "A", "B")},
     "(m.cSOCode = N'1')",
     "",
     "A|B||||"},
    {"InvCodeRangeWithAQuote",
     0,
     "(x = 1) And ((InvCode >= N'O''K') And (InvCode <= N'Z'))",
     {item("InvCode", "O'K", "Z")},
     "(x = 1)",
     "",
     "O'K|Z||||"},
    {"InvCodeUpperBoundOnly", 0, "(x = 1) And (InvCode <= N'B')", {item("InvCode", "", "B")}, "(x = 1)", "", "|B||||"},
    {"OrdersOfLineDemandWithRanges",
     0,
     "(a = 1) And (idemandtype = N'Vela.Rb.Zr_Kitwatch.Res1210') And ((cdemandcode >= N'a') And (cdemandcode <= N'b')) "
     "And ((irowno >= N'1') And (irowno <= N'5')) And (idemandabout = N'Vela.Rb.Zr_Kitwatch.Res1340')",
     {item("idemandtype", "Vela.Rb.Zr_Kitwatch.Res1210", "", "(idemandtype = N'Vela.Rb.Zr_Kitwatch.Res1210')"),
      item("cdemandcode", "a", "b"), item("irowno", "1", "5"),
      item("idemandabout", "Vela.Rb.Zr_Kitwatch.Res1340", "", "(idemandabout = N'Vela.Rb.Zr_Kitwatch.Res1340')")},
     "(a = 1) And 1=1 And 1=1 And SoType = '1' And ((SoCode >= N'a') And (SoCode <= N'b')) And ((SoSeq >= N'1') And "
     "(SoSeq <= N'5'))",
     "",
     "|||||"},
    {"ComponentDemandOfAClass",
     0,
     "(idemandtype = N'Vela.Rb.Zr_Kitwatch.Res1310') And (cdemandcode >= N'a')",
     {item("idemandtype", "Vela.Rb.Zr_Kitwatch.Res1310", "", "(idemandtype = N'Vela.Rb.Zr_Kitwatch.Res1310')"),
      item("cdemandcode", "a"), item("idemandabout", "Vela.Rb.Zr_Kitwatch.Res1350")},
     "1=1",
     " isotype = '4' And (csocode >= N'a')",
     "|||||"},
    {"DemandTypeTwoAddsNothing",
     0,
     "(idemandtype = N'Vela.Rb.Zr_Kitwatch.Res1220')",
     {item("idemandtype", "Vela.Rb.Zr_Kitwatch.Res1220", "", "(idemandtype = N'Vela.Rb.Zr_Kitwatch.Res1220')"),
      item("idemandabout", "Vela.Rb.Zr_Kitwatch.Res1340")},
     "1=1",
     "",
     "|||||"},
    // An empty filter with the orders' demand: no leading "And".
    {"EmptyFilterWithOrders",
     0,
     "",
     {item("idemandtype", "Vela.Rb.Zr_Kitwatch.Res1200"), item("idemandabout", "Vela.Rb.Zr_Kitwatch.Res1340")},
     "SoType = '0'",
     "",
     "|||||"},
    {"PlanNotOrderedTakesPlansWithoutState",
     0,
     "(m.x = 1) And (zr_rb_product_plan.borderstate = N'Vela.Rb.Zr_Kitwatch.Res1170')",
     {item("zr_rb_product_plan.borderstate", "Vela.Rb.Zr_Kitwatch.Res1170")},
     // The plan's term leaves the order filter for the order list's own.
     "(m.x = 1)",
     "",
     "|||||state"},
    {"FreeItemsAndDefinesAreKeptApart",
     1,
     "(cFree1 = N'r') and (cFree2 = N'b') And (cinvdefine1 = N'x')",
     {item("cFree1", "r", "", "(cFree1 = N'r')"), item("cFree2", "b", "", "(cFree2 = N'b')"),
      item("cinvdefine1", "x", "", "(cinvdefine1 = N'x')"), item("bspreadbybom", "是")},
     "1=1 and 1=1 And 1=1",
     "",
     "|| And (cFree1 = N'r') And (cFree2 = N'b')| And (cinvdefine1 = N'x')|1|"},
    // Only whole values of the standard kind become their codes.
    {"StandardValuesOnlyWhole",
     3,
     "(a = N'非标准') And (b = N'标准') And (c = N'标准件')",
     {},
     "(a = N'2') And (b = N'1') And (c = N'标准件')",
     "",
     "|||||"},
};

class OkClick : public KitFixture, public ::testing::WithParamInterface<OkCase> {};

// The demand cases show the two ways a demand type can go. With Res1340 it ends up in the order
// filter: Res1210 adds SoType = '1', and the ranges on cdemandcode and irowno return as SoCode and
// SoSeq. With Res1350 it ends up in isoTypeCond: Res1310 gives isotype = '4', and cdemandcode
// becomes csocode. Res1220 adds nothing to either, though its own term is still replaced by 1=1.
TEST_P(OkClick, GivesTheRunsConditions) {
  const OkCase& c = GetParam();
  const kitwatch::FilterOutcome out =
      kitwatch::okClickConditions(session(), c.position, QString::fromUtf8(c.text), c.items);
  EXPECT_EQ(out.draft.filterWhere, QString::fromUtf8(c.filter));
  EXPECT_EQ(out.draft.isoTypeCond, QString::fromUtf8(c.isoType));
  // The smaller results are folded into one string in the order of the case's last field. The
  // spread flag shows as 1 or as nothing, and the line marker comes last because it sits beside
  // the draft, not in it.
  const QString extra = QStringList{out.draft.invCodeFrom,
                                    out.draft.invCodeTo,
                                    out.draft.freeItemCond,
                                    out.draft.invDefineCond,
                                    out.draft.spreadByBom ? QStringLiteral("1") : QString(),
                                    out.lineMarker}
                            .join('|');
  EXPECT_EQ(extra, QString::fromUtf8(c.extra));
  // The dialog's position must reach the draft unchanged as the order type, whatever the items did
  // to the filter.
  EXPECT_EQ(out.draft.orderType, c.position);
}

INSTANTIATE_TEST_SUITE_P(Kitting, OkClick, ::testing::ValuesIn(kOkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Kind 0 has the plain name and kind 4 the same name with a suffix. Position 5 is past the last
// kind and gives an empty name.
TEST_F(KitFixture, FilterNamesByOrderKind) {
  EXPECT_EQ(kitwatch::filterNameOf(0), QString::fromUtf8("ST[__]生产齐料展望分析过滤条件"));
  EXPECT_EQ(kitwatch::filterNameOf(4), QString::fromUtf8("ST[__]生产齐料展望分析过滤条件_委外订单"));
  EXPECT_EQ(kitwatch::filterNameOf(5), QString());
}

}  // namespace
}  // namespace kittest
