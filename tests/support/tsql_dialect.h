#pragma once
// Every SQLite connection a test binary opens speaks T-SQL, as the accounts do.

#include <gtest/gtest.h>

namespace testsupport {

// Installs the T-SQL runner for the connections opened while the tests run
// and restores the driver's default after the last test.
class TsqlDialect : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace testsupport
