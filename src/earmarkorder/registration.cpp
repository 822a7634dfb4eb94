/*
 * Ties the module to the host in three independent steps: the creatable class, the portal menu and
 * the demo data. The class and both menu functions use the same kEntryClassName, so a menu choice
 * names the class that is registered here. Demo objects are built later, when the host runs the
 * registered builder.
 */
#include "earmarkorder/registration.h"

#include "common/demo/demo_captions.h"
#include "earmarkorder/cls_stock_reserv_batch.h"
#include "earmarkorder/demo/demo_captions.h"
#include "earmarkorder/demo/demo_column_sets.h"
#include "earmarkorder/demo/demo_order_reservation.h"
#include "hostapi/demo_builder.h"
#include "hostapi/portal_menu.h"
#include "platform/com/object.h"

namespace earmarkorder {

void registerClasses() {
  const QString name = QString::fromUtf16(kEntryClassName);
  // The lambda makes a new entry object on each call, so nothing is constructed at registration.
  com::registerClassOnce(name, [] { return std::make_shared<clsStockReservBatch>(); });
}

void registerOffers() {
  // Reservation of production and outsourcing order material lines.
  const QString entry = QString::fromUtf16(kEntryClassName);
  const QString menu = QStringLiteral("Wareside.Earmarkorder.Portal.Menu.");
  // The menu id also ends the caption key: ST030803 gives
  // Wareside.Earmarkorder.Portal.Menu.ST030803, so renaming an id changes its caption lookup too.
  const auto reservation = [&](const char* menuId, const char* orderType) {
    hostapi::PortalFunction f =
        hostapi::portalFunction(QLatin1String(menuId), QLatin1String(menuId), entry,
                                hostapi::LaunchKind::ReservationShowform, menu + QLatin1String(menuId));
    // The order types are Chinese text, which Latin-1 conversion would garble; a session takes any
    // text other than the production one as outsourcing.
    f.orderType = QString::fromUtf8(orderType);
    return f;
  };
  hostapi::registerPortalMenu(
      {QStringLiteral("Earmarkorder"), QStringLiteral("Wareside.Earmarkorder.Portal.Group"), 300},
      {reservation("ST030803", "生产"), reservation("ST030804", "委外")});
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
