#include "scanpane/registration.h"

#include "scanpane/ctl_bar_scan.h"

#include "hostapi/bar_scan_panel.h"
#include "platform/com/object.h"

namespace scanpane {

void registerClasses() {
  const QString panel = QString::fromUtf16(hostapi::kBarScanPanelClassName);
  com::registerClassOnce(panel, [] { return std::make_shared<CtlBarScan>(); });
}

}  // namespace scanpane
