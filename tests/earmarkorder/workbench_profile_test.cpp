// The order workbench's profiles: templates, keys, captions, help and the
// task id of a save by the clerk's sub-system and the order kind.

#include "earmarkorder/workbench_profiles.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace earmarkorder {
namespace {

TEST(OrderWorkbenchProfiles, EachKindHasItsTemplatesKeysCaptionAndHelp) {
  struct Case {
    const char* orderType;
    const char* kind;
    const char* head;
    const char* lines;
    const char* headKey;
    const char* lineKey;
    const char* caption;
    int help;
  };
  const Case cases[] = {
      {"生产", "MO", "reservscddfx", "reservscddzx", "modid", "allocateid", "Vela.ST.V870.00509", 15660542},
      {"委外", "OM", "reservwwddfx", "reservwwddzx", "modetailsid", "momaterialsid", "Vela.ST.V870.00510", 15660536},
      {"", "OM", "reservwwddfx", "reservwwddzx", "modetailsid", "momaterialsid", "Vela.ST.V870.00510", 15660536},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.orderType);
    // The order type text picks the profile: 生产 gives MO, 委外 gives OM, and an empty text falls
    // back to OM. The profile's own orderType holds the short kind, not the text that was passed
    // in.
    const earmarklot::WorkbenchProfile& p = orderWorkbenchProfile(QString::fromUtf8(k.orderType));
    EXPECT_EQ(p.orderType, QLatin1String(k.kind));
    EXPECT_EQ(p.listId, QStringLiteral("ST_Voucher_StockReservOrder"));
    EXPECT_EQ(p.headTemplate, QLatin1String(k.head));
    EXPECT_EQ(p.bodyTemplate, QLatin1String(k.lines));
    EXPECT_EQ(p.preReservTemplate, QStringLiteral("StPreStockReservList_order"));
    EXPECT_EQ(p.reservedTemplate, QStringLiteral("StStockReservedList_order"));
    EXPECT_EQ(p.reservedFPTemplate, QStringLiteral("StStockReservedListFP_order"));
    EXPECT_EQ(p.unReserveTemplate, QStringLiteral("ReleaseList_Order"));
    EXPECT_EQ(p.headKey, QLatin1String(k.headKey));
    // Head and lines share one key column, modid for MO and modetailsid for OM, while lineTickKey
    // names a different column for the line itself.
    EXPECT_EQ(p.lineHeadKey, QLatin1String(k.headKey));
    EXPECT_EQ(p.lineTickKey, QLatin1String(k.lineKey));
    // The working keys are the same for both kinds, unlike the source keys above.
    EXPECT_EQ(p.headWorkKey, QStringLiteral("mid"));
    EXPECT_EQ(p.lineWorkKey, QStringLiteral("zid"));
    EXPECT_EQ(p.captionKey, QLatin1String(k.caption));
    EXPECT_EQ(p.helpContext, k.help);
    // These four switches also hold for both kinds, so code that branches on them need not ask for
    // the kind.
    EXPECT_TRUE(p.rowsFromSource);
    EXPECT_FALSE(p.conditionControls);
    EXPECT_FALSE(p.stepControls);
    EXPECT_FALSE(p.layoutInRegistry);
  }
}

TEST(OrderWorkbenchProfiles, ASaveRunsUnderTheTaskOfTheClerksSubsystemOrElseOfTheKind) {
  struct Case {
    const char* subsystem;
    bool production;
    const char* task;
  };
  // A sub-system of OM or MO decides alone, in either letter case and even against the profile's
  // kind: "om" with the production profile still gives ST030804. ST and an empty sub-system leave
  // it to the kind, ST030803 for production and ST030804 for outsourcing.
  const Case cases[] = {
      {"ST", true, "ST030803"},  {"ST", false, "ST030804"}, {"om", true, "ST030804"}, {"OM", false, "ST030804"},
      {"mo", false, "ST030803"}, {"MO", true, "ST030803"},  {"", false, "ST030804"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.subsystem) + (k.production ? " production" : " outsourcing"));
    const earmarklot::WorkbenchProfile& p = k.production ? productionWorkbenchProfile() : outsourcingWorkbenchProfile();
    // Reserving and releasing must save under the same task.
    for (const bool reserve : {true, false})
      EXPECT_EQ(earmarklot::profileTaskId(p, QLatin1String(k.subsystem), reserve), QString::fromLatin1(k.task));
  }
  // The built-in kinds keep their own rule.
  EXPECT_EQ(earmarklot::profileTaskId(earmarklot::salesProfile(), QStringLiteral("OM"), true), std::nullopt);
}

}  // namespace
}  // namespace earmarkorder
