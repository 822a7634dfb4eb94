#include "scanpane/registration.h"

#include "scanpane/ctl_bar_scan.h"
#include "scanpane/demo/demo_captions.h"
#include "scanpane/demo/demo_column_sets.h"
#include "scanpane/demo/demo_scan_vouchers.h"

#include "common/demo/demo_captions.h"
#include "hostapi/bar_scan_panel.h"
#include "hostapi/demo_builder.h"
#include "hostapi/portal_menu.h"
#include "platform/com/object.h"

namespace scanpane {

void registerClasses() {
  const QString panel = QString::fromUtf16(hostapi::kBarScanPanelClassName);
  com::registerClassOnce(panel, [] { return std::make_shared<CtlBarScan>(); });
}

void registerOffers() {
  // Sales out and other in by scanning barcodes into the scan panel, on the
  // host's scan voucher form, for whoever may issue.
  const QString form = QStringLiteral("Wareside.ScanVouchers");
  const QString menu = QStringLiteral("Wareside.Scanpane.Portal.Menu.");
  const auto scan = [&](const char* menuId) {
    return hostapi::portalFunction(QLatin1String(menuId), QStringLiteral("ASM0402"), form,
                                   hostapi::LaunchKind::Loginable, menu + QLatin1String(menuId));
  };
  hostapi::registerPortalMenu({QStringLiteral("Scanpane"), QStringLiteral("Wareside.Scanpane.Portal.Group"), 700},
                              {scan("ST020301"), scan("ST020801")});
}

void registerDemo() {
  using Context = hostapi::DemoBuildContext;
  hostapi::registerDemoColumnSets(demoColumnSets());
  hostapi::registerDemoCaptions(demo::sharedListCaptions());
  hostapi::registerDemoCaptions(demoCaptions());
  // Dispatch notes for the scan forms, on Scanhub's barcodes; after the
  // weighing cases, where they have always been made (the notes and
  // out-vouchers keep their ids).
  hostapi::registerDemoBuilder({QStringLiteral("scanVouchers"),
                                {QStringLiteral("barcodes"), QStringLiteral("weighing")},
                                [](const Context& x) { addDemoScanVouchers(x.account, x.today); }});
  // Their barcode files, written last: a demo without them still opens.
  hostapi::registerDemoBuilder({QStringLiteral("scanFiles"),
                                {QStringLiteral("scanVouchers"), QStringLiteral("shortageOrders")},
                                [](const Context&) { writeDemoScanFiles(demoScanFolder()); }});
}

}  // namespace scanpane
