// One QApplication for the whole test binary (offscreen platform), and the
// classes the program registers: the host's controls and services that the
// widgets reach through hostapi.
#include "support/qt_application.h"
#include "wareside/registration.h"

namespace {

class Registration : public ::testing::Environment {
 public:
  void SetUp() override { host::registerAll(); }
};

[[maybe_unused]] ::testing::Environment* const application =
    ::testing::AddGlobalTestEnvironment(new testsupport::QtApplication("test_pickgrid"));
[[maybe_unused]] ::testing::Environment* const registration = ::testing::AddGlobalTestEnvironment(new Registration);

}  // namespace
