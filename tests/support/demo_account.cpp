#include "demo_account.h"

#include "account_engine.h"

#include "host/services/account/account.h"
#include "host/demo/demo_data.h"
#include "wareside/registration.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

bool makeDemoAccount(const QString& target, QString* error) {
  // The program's demo: its registration's builders, whatever classes the
  // binary registers.
  host::registerDemos();
  // The tests read the demo on a day of their own: the demo is dated around
  // June 1st, whatever day they run.
  host::DemoOptions options;
  options.today = QDate(QDate::currentDate().year(), 6, 1);
  return host::createDemoAccount(target, options, error);
}

// Written by the build whenever one of the program's libraries is built anew.
extern const char kDemoTemplateStamp[];

QString newDemoAccount(const QString& folder, const QString& name, QString* error) {
  return newSharedAccount(folder, name, QStringLiteral("demo"), QString::fromLatin1(kDemoTemplateStamp),
                          &makeDemoAccount, error);
}

QString demoAccount() {
  // One account per test suite: ctest runs each suite in a process of its
  // own, and a binary run whole must give its suites the same fresh start.
  static QTemporaryDir dir;
  static const testing::TestSuite* suite = nullptr;
  static int made = 0;
  static QString text;
  const testing::TestSuite* current = testing::UnitTest::GetInstance()->current_test_suite();
  if (made > 0 && current == suite) return text;
  suite = current;
  text.clear();
  if (accountServerMissing()) return text;
  QString error;
  const QString target = newDemoAccount(dir.path(), QStringLiteral("demo%1.wsa").arg(++made), &error);
  if (target.isEmpty()) {
    ADD_FAILURE() << "demo account: " << error.toStdString();
    return text;
  }
  text = accountConnectionText(target);
  return text;
}

}  // namespace testsupport
