#include "demo_account.h"

#include "account_engine.h"

#include "host/account/account.h"
#include "host/demo/demo_data.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

bool makeDemoAccount(const QString& target, QString* error) {
  return host::createDemoAccount(target, host::DemoOptions{}, error);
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
