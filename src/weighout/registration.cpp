#include "weighout/registration.h"

#include "weighout/cls_ckcz_client.h"
#include "weighout/demo/demo_captions.h"
#include "weighout/demo/demo_weighing.h"

#include "hostapi/demo_builder.h"
#include "hostapi/portal_menu.h"

namespace weighout {

void registerClasses() {
  const QString name = QString::fromUtf16(kCKCZClientClassName);
  com::registerClassOnce(name, [] { return std::make_shared<clsCKCZClient>(); });
}

void registerOffers() {
  hostapi::registerPortalMenu(
      {QStringLiteral("Weighout"), QStringLiteral("Wareside.Weighout.Portal.Group"), 600},
      {hostapi::portalFunction(QStringLiteral("ST021099"), QStringLiteral("ST021099"),
                               QString::fromUtf16(kCKCZClientClassName), hostapi::LaunchKind::BusinessShowForm,
                               QStringLiteral("Wareside.Weighout.Portal.Menu.ST021099"))});
}

void registerDemo() {
  // The weighing list's columns come with the component's schema step.
  hostapi::registerDemoCaptions(demoCaptions());
  // Right after Scanhub's barcodes and before Scanpane's dispatch
  // notes, where they have always been made: the notes and out-vouchers
  // keep their ids.
  hostapi::registerDemoBuilder({QStringLiteral("weighing"),
                                {QStringLiteral("barcodes")},
                                [](const hostapi::DemoBuildContext& x) { addDemoWeighing(x.account, x.today); }});
}

}  // namespace weighout
