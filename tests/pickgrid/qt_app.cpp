// One QApplication for the whole test binary (offscreen platform), and the
// host's controls and services that the widgets reach through hostapi.
#include "host/controls/register_controls.h"
#include "host/services/service_classes.h"
#include "support/qt_application.h"

namespace {

class HostControls : public ::testing::Environment {
 public:
  void SetUp() override {
    host::registerServiceClasses();
    host::registerControls();
  }
};

[[maybe_unused]] ::testing::Environment* const application =
    ::testing::AddGlobalTestEnvironment(new testsupport::QtApplication("test_pickgrid"));
[[maybe_unused]] ::testing::Environment* const controls = ::testing::AddGlobalTestEnvironment(new HostControls);

}  // namespace
