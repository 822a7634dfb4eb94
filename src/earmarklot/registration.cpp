#include "earmarklot/registration.h"

#include "common/demo/demo_captions.h"
#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/demo/demo_captions.h"
#include "earmarklot/demo/demo_column_sets.h"
#include "earmarklot/demo/demo_export_orders.h"
#include "earmarklot/demo/demo_reservation.h"
#include "earmarklot/demo/demo_workbench.h"
#include "hostapi/demo_builder.h"
#include "hostapi/portal_menu.h"
#include "platform/com/object.h"

namespace earmarklot {

void registerClasses() {
  const QString name = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(name, [] { return std::make_shared<clsStockReservBatch>(); });
}

void registerOffers() {
  // Reservation of sales and export orders, to reserve or to release, each
  // under its own menu id as its right; and a production order's material
  // lines handed over for reservation, reserved under the sales reservation's
  // right.
  const QString entry = QString::fromUtf16(kEntryClassName);
  const QString menu = QStringLiteral("Wareside.Earmarklot.Portal.Menu.");
  const auto reservation = [&](const char* menuId, const char* authId, hostapi::LaunchKind kind, const char* orderType,
                               bool reserve) {
    hostapi::PortalFunction f = hostapi::portalFunction(QLatin1String(menuId), QLatin1String(authId), entry, kind,
                                                        menu + QLatin1String(menuId));
    f.orderType = QString::fromUtf8(orderType);
    f.reserve = reserve;
    return f;
  };
  using hostapi::LaunchKind;
  hostapi::registerPortalMenu(
      {QStringLiteral("Earmarklot"), QStringLiteral("Wareside.Earmarklot.Portal.Group"), 200},
      {reservation("ST03080101", "ST03080101", LaunchKind::ReservationShowform, "销售", true),
       reservation("ST03080102", "ST03080102", LaunchKind::ReservationShowform, "销售", false),
       reservation("ST03080201", "ST03080201", LaunchKind::ReservationShowform, "出口", true),
       reservation("ST03080202", "ST03080202", LaunchKind::ReservationShowform, "出口", false),
       reservation("ST03080103", "ST03080101", LaunchKind::ProductionOrderHandOver, "销售", true)});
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
