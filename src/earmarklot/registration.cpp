#include "earmarklot/registration.h"

#include "common/demo/demo_captions.h"
#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/demo/demo_captions.h"
#include "earmarklot/demo/demo_column_sets.h"
#include "earmarklot/demo/demo_export_orders.h"
#include "earmarklot/demo/demo_reservation.h"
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
  hostapi::registerDemoCaptions(demo::sharedListCaptions());
  hostapi::registerDemoCaptions(demoCaptions());
  // The sales side, in the generator's transaction right after its stock,
  // which it reads (the special-order lines, the stock it keeps).
  hostapi::registerDemoBuilder(
      {QStringLiteral("salesReservation"), {QStringLiteral("generator")}, [](const Context& x) {
         addDemoSalesReservation(x.account, x.today, x.scale, x.extraSalesOrderLines);
       }});
  // Once the demo user is there; right after Issuedesk's voucher set-up,
  // where they have always been written (the ids follow the order).
  hostapi::registerDemoBuilder({QStringLiteral("reservationWarehouses"),
                                {QStringLiteral("users"), QStringLiteral("voucherSetup")},
                                [](const Context& x) { addReservationWarehouses(x.account, QStringLiteral("demo")); }});
  hostapi::registerDemoBuilder({QStringLiteral("workbenchPrintLayout"),
                                {QStringLiteral("users"), QStringLiteral("reservationWarehouses")},
                                [](const Context& x) { addWorkbenchPrintLayout(x.account, QStringLiteral("demo")); }});
  // With items of their own, after the issue cases, the transfers and the
  // references: those cases see none of it.
  hostapi::registerDemoBuilder(
      {QStringLiteral("exportOrders"),
       {QStringLiteral("stockSearch"), QStringLiteral("transfers"), QStringLiteral("voucherSetup"),
        QStringLiteral("resultLines"), QStringLiteral("references")},
       [](const Context& x) { addDemoExportOrders(x.account, x.today); }});
}

}  // namespace earmarklot
