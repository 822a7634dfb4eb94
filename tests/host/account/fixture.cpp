/*
 * Builds and tears down the account that each test works on, and carries out the helpers the tests
 * share. SetUp makes the account through the support code, then opens the connection that conn()
 * hands out, so addUser and scalar work only after it has succeeded. logIn does not use that
 * connection but passes the connection text on.
 */
#include "fixture.h"

#include "host/services/account/account_admin.h"
#include "platform/db/recordset.h"

namespace accounttest {

void AccountTest::SetUp() {
  // The hook outlives the test object it captures unless TearDown clears it.
  host::Login::setFailureWait([this](std::chrono::milliseconds wait) { waits_.push_back(wait); });
  ASSERT_TRUE(dir_.isValid());
  QString error;
  path_ = testsupport::newAccount(
      dir_.path(), QStringLiteral("demo.wsa"), QStringLiteral("account 2024"),
      [](const QString& target, QString* why) {
        host::AccountOptions options;
        options.accountName = QStringLiteral("Demo works");
        options.year = 2024;
        return host::createAccount(target, options, why);
      },
      &error);
  ASSERT_FALSE(path_.isEmpty()) << error.toStdString();
  account_ = host::openAccount(connectionText(), &error);
  ASSERT_TRUE(account_.has_value()) << error.toStdString();
}

void AccountTest::TearDown() {
  // TearDown also runs after a failed assertion in SetUp, when account_ may still be empty.
  if (account_) account_->connection.Close();
  host::Login::setFailureWait({});
}

void AccountTest::addUser(const QString& id, const QString& name, const QString& password, bool admin,
                          int passwordIterations) {
  host::admin::UserSpec spec;
  spec.passwordIterations = passwordIterations;
  spec.id = id;
  spec.name = name;
  spec.password = password;
  spec.admin = admin;
  host::admin::addUser(conn(), spec, accountId());
}

std::shared_ptr<host::Login> AccountTest::logIn(const QString& user, const QString& password, const QString& language,
                                                QString* error) {
  // Collected locally because callers may pass no error pointer.
  QString why;
  auto login = host::Login::logIn(connectionText(), user, password, QStringLiteral("2024-05-20"), language, &why);
  if (error) *error = why;
  return login;
}

QVariant AccountTest::scalar(const QString& text) {
  db::Recordset rs;
  rs.Open(text, conn());
  // No open recordset and no row both give an invalid QVariant, which toInt() turns into 0.
  if (rs.State() != db::adStateOpen || rs.Eof()) return QVariant();
  return rs.Fields(0).Value();
}

}  // namespace accounttest
