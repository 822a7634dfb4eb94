#pragma once
// Accounts for the demo-data tests: a fresh account (support/account_engine.h),
// filled at a given scale, and small query helpers. Every SQLite connection
// of the test binary runs T-SQL.

#include "host/services/account/account.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>

namespace demotest {

// An empty account of the year 2024 (so that dates do not depend on today).
class EmptyAccount {
 public:
  explicit EmptyAccount(const QString& name = QStringLiteral("account.wsa"));
  ~EmptyAccount();
  db::Connection& conn() { return opened_->connection; }
  QString path() const { return path_; }
  bool ok() const { return opened_.has_value(); }

 private:
  QTemporaryDir dir_;
  QString path_;
  std::optional<host::OpenedAccount> opened_;
};

QVariant scalar(db::Connection& c, const QString& text);
long long count(db::Connection& c, const QString& text);

// A digest of every row of `table` in the order of `orderBy`.
QByteArray tableDigest(db::Connection& c, const QString& table, const QString& orderBy);

}  // namespace demotest
