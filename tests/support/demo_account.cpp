#include "demo_account.h"

#include "account_engine.h"

#include "host/account/account.h"
#include "host/demo/demo_data.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

QString demoAccount() {
  static QTemporaryDir dir;
  static const QString text = [] {
    if (accountServerMissing()) return QString();
    const QString target = newAccountTarget(dir.path(), QStringLiteral("demo.wsa"));
    QString error;
    if (!host::createDemoAccount(target, host::DemoOptions{}, &error)) {
      ADD_FAILURE() << "demo account: " << error.toStdString();
      return QString();
    }
    return accountConnectionText(target);
  }();
  return text;
}

}  // namespace testsupport
