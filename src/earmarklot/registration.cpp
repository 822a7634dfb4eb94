#include "earmarklot/registration.h"

#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/demo/demo_column_sets.h"
#include "earmarklot/demo/demo_workbench.h"
#include "hostapi/demo_builder.h"
#include "platform/com/object.h"

namespace earmarklot {

void registerClasses() {
  const QString name = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(name, [] { return std::make_shared<clsStockReservBatch>(); });
}

void registerDemo() {
  using Context = hostapi::DemoBuildContext;
  hostapi::registerDemoColumnSets(demoColumnSets());
  // Once the demo user is there; right after the host's voucher set-up,
  // where they have always been written (the ids follow the order).
  hostapi::registerDemoBuilder({QStringLiteral("reservationWarehouses"),
                                {QStringLiteral("users"), QStringLiteral("voucherSetup")},
                                [](const Context& x) { addReservationWarehouses(x.account, QStringLiteral("demo")); }});
  hostapi::registerDemoBuilder({QStringLiteral("workbenchPrintLayout"),
                                {QStringLiteral("users"), QStringLiteral("reservationWarehouses")},
                                [](const Context& x) { addWorkbenchPrintLayout(x.account, QStringLiteral("demo")); }});
}

}  // namespace earmarklot
