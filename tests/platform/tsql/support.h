#pragma once
// A real SQLite account file driven through the T-SQL runner, with a small
// procedure registry standing in for the driver's.

#include "platform/sqlite/sqlite_runner.h"
#include "platform/tsql/tsql_runner.h"

#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace tsqltest {

class Account;

// One connection to the account file, with its own runner as the driver gives each.
class Session {
 public:
  explicit Session(Account& account);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  db::BatchResult run(const QString& text, std::vector<db::ParamValue> params = {});
  db::BatchResult run(const QString& text, std::vector<db::ParamValue>& params, bool keepParams);
  // Runs `text` expecting a db::Error; returns its message ("" when none was raised).
  QString error(const QString& text);
  // The rows of the last result set of `text`, one "a|b|c" line each.
  QStringList rows(const QString& text);
  // Plain SQLite on the raw handle (transactions in tests).
  void sqlite(const char* sql);

  sqlite3* handle() const { return db_; }
  tsql::TsqlRunner& runner() { return runner_; }

 private:
  Account& account_;
  sqlite3* db_ = nullptr;
  tsql::TsqlRunner runner_;
};

using Procedure = std::function<db::BatchResult(Session&, std::vector<db::ParamValue>&)>;

// A fresh account file in a temporary folder.
class Account {
 public:
  Account();
  QString path() const { return path_; }
  void addProcedure(const QString& name, Procedure p) { procedures_.insert(name.toLower(), std::move(p)); }
  const Procedure* procedure(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QString path_;
  QHash<QString, Procedure> procedures_;
};

// A value as the rows() lines show it: NULL, numbers without trailing zeros,
// 1/0 for bits, dates as yyyy-MM-dd hh:mm:ss[.zzz], bytes as 0x...
QString show(const QVariant& v);
QStringList lines(const db::ResultSet& rs);

db::ParamValue param(const QString& name, const QVariant& value, db::DataType type = db::DataType::Variant,
                     db::ParameterDirection direction = db::ParameterDirection::Input);

}  // namespace tsqltest
