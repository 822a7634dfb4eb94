#pragma once
// A clerk's session in the portal on the demo account: logged in as "demo"
// in Chinese, a connection of the test's own to the account, and scripted
// answers to the message boxes. At its end the portal ends its session, no
// box met a wrong answer and (unless the test says otherwise) every answer
// prepared was asked for.

#include "support/demo_environment.h"

#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/services.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace e2e {

template <class Base = ::testing::Test>
class PortalE2E : public Base {
 protected:
  static QString today() { return QDate::currentDate().toString(Qt::ISODate); }

  // Logs the clerk in on `loginDay` in `language` and opens the portal.
  // Fails the test (fatally) when the log-in is refused.
  void openPortal(const QString& loginDay = today(), const QString& language = QStringLiteral("zh-cn")) {
    QString error;
    login_ = host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), QStringLiteral("demo"), QString(),
                                      loginDay, language, &error);
    ASSERT_NE(login_, nullptr) << error.toStdString();
    account_.Open(testsupport::DemoEnvironment::connectionText());
    portal_ = std::make_unique<host::PortalWindow>(login_);
  }

  void closePortal(bool everyAnswerAskedFor = true) {
    if (portal_) {
      EXPECT_TRUE(portal_->endSession());
    }
    portal_.reset();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    if (everyAnswerAskedFor) {
      EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(QLatin1Char('\n')).toStdString();
    }
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  db::Connection account_;
  std::unique_ptr<host::PortalWindow> portal_;
};

}  // namespace e2e
