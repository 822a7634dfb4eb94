#include "scanpane/registration.h"

#include "scanpane/ctl_bar_scan.h"
#include "scanpane/demo/demo_column_sets.h"

#include "hostapi/bar_scan_panel.h"
#include "hostapi/demo_builder.h"
#include "platform/com/object.h"

namespace scanpane {

void registerClasses() {
  const QString panel = QString::fromUtf16(hostapi::kBarScanPanelClassName);
  com::registerClassOnce(panel, [] { return std::make_shared<CtlBarScan>(); });
}

void registerDemo() { hostapi::registerDemoColumnSets(demoColumnSets()); }

}  // namespace scanpane
