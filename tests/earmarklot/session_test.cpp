#include "earmarklot/session.h"
#include "earmarklot/cls_stock_reserv_batch.h"

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

// Each entry object keeps its own open reservation: a WHERE text set on one
// is not seen on another, the entry it makes for its workbench's new filter
// works on its reservation, and a new entry starts afresh.
TEST(EarmarklotSession, EachEntryKeepsItsOwnReservation) {
  clsStockReservBatch first;
  first.session().g_sWhere = QStringLiteral("(1=1) and idemandtype=1");
  first.session().g_bForMO = true;
  clsStockReservBatch other;
  EXPECT_EQ(other.session().g_sWhere, QString());
  EXPECT_FALSE(other.session().g_bForMO);
  other.session().g_sWhere = QStringLiteral("other");
  EXPECT_EQ(first.session().g_sWhere, QStringLiteral("(1=1) and idemandtype=1"));
  auto shared = std::make_shared<Session>();
  clsStockReservBatch opener(shared), sharing(shared);
  opener.session().g_sWhere = QStringLiteral("shared");
  EXPECT_EQ(&sharing.session(), &opener.session());
  EXPECT_EQ(sharing.session().g_sWhere, QStringLiteral("shared"));
  clsStockReservBatch fresh;
  EXPECT_EQ(fresh.session().g_sWhere, QString());
  EXPECT_FALSE(fresh.session().g_bForMO);
}

}  // namespace
}  // namespace earmarklot
