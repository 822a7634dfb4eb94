#include "qt_application.h"

#include <QApplication>

namespace testsupport {

QtApplication::QtApplication(const char* programName, const QString& applicationName)
    : programName_(programName), applicationName_(applicationName) {}

void QtApplication::SetUp() {
  // QApplication keeps argc and argv: they live as long as this environment.
  argc_ = 1;
  argv_[0] = programName_.data();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app_ = new QApplication(argc_, argv_);
  if (!applicationName_.isEmpty()) QApplication::setApplicationName(applicationName_);
}

void QtApplication::TearDown() {
  delete app_;
  app_ = nullptr;
}

}  // namespace testsupport
