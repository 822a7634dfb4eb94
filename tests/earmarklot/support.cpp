/*
 * Gives the suite its demo account, clerk logins on it and one reservation session per thread. The
 * session accessors share one thread-local pointer, so a reset changes what later calls return.
 */
#include "support.h"

#include "support/demo_environment.h"

#include "host/services/account/login.h"
#include "host/services/account/qs_login.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "wareside/registration.h"

#include <gtest/gtest.h>

namespace earmarklottest {
namespace {

// Static initialisation registers this before the tests run; googletest owns and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_earmarklot", &host::registerAll));

std::shared_ptr<earmarklot::Session>& current() {
  thread_local std::shared_ptr<earmarklot::Session> s = std::make_shared<earmarklot::Session>();
  return s;
}

}  // namespace

QString demoConnectionText() { return testsupport::DemoEnvironment::connectionText(); }

std::shared_ptr<hostapi::QsLogin> serverLogin(const QString& user, const QString& languageRegion,
                                              const QString& password) {
  QString error;
  auto login = host::ClientLogin::logIn(demoConnectionText(), user, password, QStringLiteral("2024-06-03"),
                                        languageRegion, &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  // ASSERT_NE cannot be used in a function returning a value, hence the explicit return before
  // login is dereferenced.
  if (!login) return nullptr;
  EXPECT_TRUE(login->Login(QStringLiteral("ST")));
  auto system = std::make_shared<host::QsLogin>();
  EXPECT_TRUE(system->Load(login)) << system->lastError().toStdString();
  return system;
}

earmarklot::Session& session() { return *current(); }

std::shared_ptr<earmarklot::Session> sharedSession() { return current(); }

// A reference taken from session() earlier dangles after this unless some shared pointer still
// holds the old session.
void resetSession() { current() = std::make_shared<earmarklot::Session>(); }

bool tableExists(const QString& table) {
  // Opened outside the try, so a failed connection throws instead of reading as a missing table.
  db::Connection conn;
  conn.Open(demoConnectionText());
  try {
    db::Recordset rs;
    // An empty table still counts as existing, since count(*) gives a row of 0.
    rs.Open(QStringLiteral("select count(*) as n from ") + table, conn);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace earmarklottest
