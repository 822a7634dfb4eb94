#pragma once
// A fresh account for each test (a file in a temporary folder, or a database
// of its own on PostgreSQL: support/account_engine.h), and helpers to log
// into it. Every SQLite connection of the test binary runs T-SQL.

#include "host/services/account/account.h"
#include "host/services/account/login.h"

#include "support/account_engine.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace accounttest {

class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The account file on SQLite; the connection text on PostgreSQL.
  QString path() const { return path_; }
  QString connectionText() const { return testsupport::accountConnectionText(path_); }
  QString accountId() const { return QStringLiteral("001"); }
  // An open connection to the account, for setting up users and rights.
  db::Connection& conn() { return account_->connection; }

  // PBKDF2 iterations of the fixture's passwords: far below the default, so
  // that the tests stay fast.
  static constexpr int kTestIterations = 1000;

  // Adds a user with access to the account.
  void addUser(const QString& id, const QString& name, const QString& password = QString(), bool admin = false,
               int passwordIterations = kTestIterations);

  std::shared_ptr<host::Login> logIn(const QString& user, const QString& password = QString(),
                                     const QString& language = QStringLiteral("en-us"), QString* error = nullptr);

  QVariant scalar(const QString& text);

  // The waits of refused logins, recorded instead of slept.
  std::vector<std::chrono::milliseconds> waits_;

  QTemporaryDir dir_;
  QString path_;
  std::optional<host::OpenedAccount> account_;
};

}  // namespace accounttest
