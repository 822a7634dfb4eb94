#include "earmarkorder/registration.h"

#include "common/demo/demo_captions.h"
#include "earmarkorder/cls_stock_reserv_batch.h"
#include "earmarkorder/demo/demo_captions.h"
#include "earmarkorder/demo/demo_column_sets.h"
#include "earmarkorder/demo/demo_order_reservation.h"
#include "hostapi/demo_builder.h"
#include "platform/com/object.h"

namespace earmarkorder {

void registerClasses() {
  const QString name = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(name, [] { return std::make_shared<clsStockReservBatch>(); });
}

void registerDemo() {
  hostapi::registerDemoColumnSets(demoColumnSets());
  hostapi::registerDemoCaptions(demo::sharedListCaptions());
  hostapi::registerDemoCaptions(demoCaptions());
  // With items of their own too, right after Earmarklot's export orders:
  // production and outsourcing orders whose material lines are reserved by
  // pegged locks.
  hostapi::registerDemoBuilder(
      {QStringLiteral("orderReservation"), {QStringLiteral("exportOrders")}, [](const hostapi::DemoBuildContext& x) {
         addDemoOrderReservation(x.account, x.today);
       }});
}

}  // namespace earmarkorder
