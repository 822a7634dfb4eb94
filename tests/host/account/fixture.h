#pragma once
// A fresh account in a temporary folder for each test, and helpers to log
// into it. Every SQLite connection of the test binary runs T-SQL.

#include "host/account/account.h"
#include "host/account/login.h"

#include "support/print_qstring.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace accounttest {

class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString path() const { return path_; }
  QString connectionText() const { return host::sqliteConnectionText(path_); }
  QString accountId() const { return QStringLiteral("001"); }
  // An open connection to the account, for setting up users and rights.
  db::Connection& conn() { return account_->connection; }

  // Adds a user with access to the account.
  void addUser(const QString& id, const QString& name, const QString& password = QString(), bool admin = false);

  std::shared_ptr<host::Login> logIn(const QString& user, const QString& password = QString(),
                                     const QString& language = QStringLiteral("en-us"), QString* error = nullptr);

  QVariant scalar(const QString& text);

  QTemporaryDir dir_;
  QString path_;
  std::optional<host::OpenedAccount> account_;
};

}  // namespace accounttest
