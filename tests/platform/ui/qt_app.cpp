// One QApplication for the whole test binary (offscreen platform, set by ctest).
#include "support/qt_application.h"

namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::QtApplication("test_ui", QStringLiteral("Wareside test")));

}  // namespace
