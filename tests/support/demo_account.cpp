#include "demo_account.h"

#include "host/account/account.h"
#include "host/demo/demo_data.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

QString demoAccount() {
  static QTemporaryDir dir;
  static const QString text = [] {
    const QString path = dir.filePath(QStringLiteral("demo.wsa"));
    QString error;
    if (!host::createDemoAccount(path, host::DemoOptions{}, &error)) {
      ADD_FAILURE() << "demo account: " << error.toStdString();
      return QString();
    }
    return host::sqliteConnectionText(path);
  }();
  return text;
}

}  // namespace testsupport
