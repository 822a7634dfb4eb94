#pragma once
// One QApplication for a whole test binary, for tests that make widgets.

#include <gtest/gtest.h>

#include <QString>
#include <string>

class QApplication;

namespace testsupport {

// Made before the first test and deleted after the last, on the offscreen
// platform unless QT_QPA_PLATFORM names another. `programName` is the
// application's argv[0]; a non-empty `applicationName` is set as its name.
class QtApplication : public ::testing::Environment {
 public:
  explicit QtApplication(const char* programName, const QString& applicationName = QString());

  void SetUp() override;
  void TearDown() override;

 private:
  std::string programName_;
  QString applicationName_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  QApplication* app_ = nullptr;
};

}  // namespace testsupport
