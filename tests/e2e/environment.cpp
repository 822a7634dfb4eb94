// The world of the end-to-end tests: the program's classes registered and a
// demo account per suite, on the binary's engine.
#include "support/demo_environment.h"

#include "wareside/registration.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_e2e", &host::registerAll));

}  // namespace
