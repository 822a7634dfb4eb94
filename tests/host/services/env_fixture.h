#pragma once
// Environment variables set for one test and restored afterwards, and a
// temporary folder to point them at.

#include <gtest/gtest.h>
#include <QByteArray>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace hosttest {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
    wasSet_ = qEnvironmentVariableIsSet(name);
    if (wasSet_) old_ = qgetenv(name);
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (wasSet_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool wasSet_ = false;
  QByteArray old_;
};

// A fresh data folder and registry store for the test.
class TempFolders : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString path() const { return dir_.path(); }

  QTemporaryDir dir_;
  ScopedEnv data_{"WARESIDE_DATA_DIR", dir_.path().toUtf8()};
  ScopedEnv config_{"WARESIDE_CONFIG_DIR", dir_.path().toUtf8()};
};

}  // namespace hosttest
