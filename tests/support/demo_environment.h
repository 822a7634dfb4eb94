#pragma once
// A test binary's world: a temporary folder holding the program's data and
// configuration folders (so that nothing a test writes leaves it), one
// QApplication on the offscreen platform unless QT_QPA_PLATFORM names
// another, the classes the binary registers, and a demo account for each
// test: a copy of the binary's template made when the test first asks and
// removed when it ends, so that no test sees what another wrote, whatever
// order they run in.

#include <gtest/gtest.h>

#include <QString>
#include <functional>

class QApplication;
class QTemporaryDir;

namespace testsupport {

class DemoEnvironment : public ::testing::Environment {
 public:
  // `registerClasses` runs once the application exists, before the account is made.
  DemoEnvironment(const char* programName, std::function<void()> registerClasses);

  void SetUp() override;
  void TearDown() override;

  // The running test's account file (a copy of the binary's template demo
  // account, made when the test first asks), the temporary folder and the
  // account's connection text.
  static QString path();
  static QString folder();
  static QString connectionText();

 private:
  const char* programName_;
  std::function<void()> registerClasses_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  QApplication* app_ = nullptr;
};

}  // namespace testsupport
