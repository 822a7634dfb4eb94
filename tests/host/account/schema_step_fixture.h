#pragma once
// A fixture for a schema step's tests: an account made at the version before
// the step and opened, so that the upgrade brings the step in. On both
// engines (the PostgreSQL run skips without a server).

#include "host/db/account/account_upgrade.h"
#include "host/services/account/account.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include "support/account_engine.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>

namespace testsupport {

class SchemaStepTest : public ::testing::Test {
 protected:
  // Makes the account at `before` in `file` and brings it up to date; the
  // upgrade must take it past `before`. `atBefore`, when given, runs on the
  // account at `before`, ahead of the upgrade (rows the step must carry over).
  void makeAndUpgrade(int before, const QString& file, const QString& title,
                      const std::function<void(db::Connection&)>& atBefore = {}) {
    ASSERT_TRUE(dir_.isValid());
    if (accountServerMissing()) GTEST_SKIP() << "no PostgreSQL server";
    QString error;
    target_ = newAccount(
        dir_.path(), file, title,
        [before](const QString& where, QString* why) {
          host::AccountOptions options;
          options.year = 2024;
          options.schemaVersion = before;
          return host::createAccount(where, options, why);
        },
        &error);
    ASSERT_FALSE(target_.isEmpty()) << error.toStdString();
    c_.setCommandTimeout(0);
    c_.Open(accountConnectionText(target_));
    ASSERT_EQ(host::accountSchemaVersion(c_), before);
    if (atBefore) atBefore(c_);
    const host::SchemaUpgrade up = host::upgradeAccount(c_, QStringLiteral("001"), host::schemaSteps());
    ASSERT_EQ(up.from, before);
    ASSERT_GT(up.to, before);
  }
  // The lower-cased names of the columns `object` answers with.
  QStringList columnsOf(const QString& object) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from %1 where 1=2").arg(object), c_);
    QStringList names;
    for (int i = 0; i < rs.Fields().Count(); ++i) names << rs.Fields(i).Name().toLower();
    rs.Close();
    return names;
  }

  void TearDown() override {
    if (c_.State() != 0) c_.Close();
  }

  QTemporaryDir dir_;
  QString target_;
  db::Connection c_;
};

}  // namespace testsupport
