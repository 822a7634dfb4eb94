#include "demo_account.h"

#include "account_engine.h"

#include "host/account/account.h"
#include "host/demo/demo_data.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

bool makeDemoAccount(const QString& target, QString* error) {
  // The tests read the demo on a day of their own: the demo is dated around
  // June 1st, whatever day they run.
  host::DemoOptions options;
  options.today = QDate(QDate::currentDate().year(), 6, 1);
  return host::createDemoAccount(target, options, error);
}

QString demoAccount() {
  static QTemporaryDir dir;
  static const QString text = [] {
    if (accountServerMissing()) return QString();
    QString error;
    const QString target = newAccount(dir.path(), QStringLiteral("demo.wsa"), QStringLiteral("demo"), &makeDemoAccount, &error);
    if (target.isEmpty()) {
      ADD_FAILURE() << "demo account: " << error.toStdString();
      return QString();
    }
    return accountConnectionText(target);
  }();
  return text;
}

}  // namespace testsupport
