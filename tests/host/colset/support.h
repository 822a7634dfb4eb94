#pragma once
// A fresh account file with the column-set tables, opened in SQLite's own
// dialect or in the T-SQL that the account speaks.

#include "host/services/colset/column_set.h"
#include "platform/db/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace colsettest {

enum class Dialect { Sqlite, Tsql };

class Account {
 public:
  // Sqlite: the tables made by a plain CREATE TABLE with the columns of the
  // account script. Tsql: the account's own script run through the T-SQL
  // runner; every connection to database() speaks T-SQL.
  explicit Account(Dialect dialect = Dialect::Sqlite);
  ~Account();
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;

  QString database() const {
    return QStringLiteral("sqlite:") + path_ +
           (dialect_ == Dialect::Sqlite ? QStringLiteral(";dialect=sqlite") : QString());
  }
  db::Connection& connection() { return connection_; }

  // Runs more of the account's scripts (file names in the schema folder).
  void runScripts(const QStringList& files);

 private:
  QTemporaryDir dir_;
  QString path_;
  Dialect dialect_;
  db::Connection connection_;
};

// The text of a script of the account schema.
QString schemaScript(const QString& file);

// Rows of a query, one "a|b|c" line each.
QStringList rows(db::Connection& connection, const QString& text);

// The default column sets of the issue and reservation workbenches' lists,
// as the demo account writes them: the issue workbench's, then the
// reservation workbench's and the order reservation workbench's.
std::vector<host::ColumnSet> workbenchColumnSets();

// Writes those of them whose key has no default set in the account yet, as
// the demo account does; returns the keys written.
QStringList installWorkbenchColumnSets(db::Connection& connection);

}  // namespace colsettest
