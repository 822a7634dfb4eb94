/*
 * Connects Serialbook to its host through three separate registrations: classes with their stock
 * references, the portal menu entry, and the demo data. The menu entry names its class only by
 * text, so launching it relies on registerClasses having run in the process that opens it.
 */
#include "serialbook/registration.h"

#include "hostapi/demo_builder.h"
#include "hostapi/portal_menu.h"
#include "platform/com/object.h"
#include "serialbook/cls_sn_archives.h"
#include "serialbook/demo/demo_serial_archive.h"
#include "serialbook/stock_references.h"

namespace serialbook {

void registerClasses() {
  const QString entry = QString::fromUtf16(kEntryClassName);
  // The factory builds a new clsSNArchives on each call, so entries do not share one object.
  com::registerClassOnce(entry, [] { return std::make_shared<clsSNArchives>(); });
  const QString dmo = QString::fromUtf16(kDmoClassName);
  com::registerClassOnce(dmo, [] { return std::make_shared<clsSNArcDMO>(); });
  registerStockReferences();
}

void registerOffers() {
  // The launch uses the same kEntryClassName that registerClasses registers; the two must stay
  // equal.
  hostapi::registerPortalMenu(
      {QStringLiteral("Serialbook"), QStringLiteral("Wareside.Serialbook.Portal.Group"), 500},
      {hostapi::portalFunction(QStringLiteral("ST070201"), QStringLiteral("ST070201"),
                               QString::fromUtf16(kEntryClassName), hostapi::LaunchKind::ArchiveShow,
                               QStringLiteral("Wareside.Serialbook.Portal.Menu.ST070201"))});
}

void registerDemo() {
  // In the generator's transaction, right after the sales side, where it
  // has always been made (the ids follow the order).
  hostapi::registerDemoBuilder(
      {QStringLiteral("serialArchive"),
       {QStringLiteral("generator"), QStringLiteral("salesReservation")},
       [](const hostapi::DemoBuildContext& x) { writeSerialArchiveDemo(x.account, x.today); }});
}

}  // namespace serialbook
