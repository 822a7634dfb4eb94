#pragma once
// The stock procedures' statements: T-SQL texts with "?" markers whose
// values are bound in order, translated once and run as often as needed.

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <initializer_list>

namespace host::stocksearch {

class Statement {
 public:
  Statement(db::Connection& connection, const QString& text);
  // Runs with one value per marker; the records affected.
  long long run(const QVariantList& values);
  // Runs and gives the rows (a closed recordset when the text gives none).
  db::Recordset open(const QVariantList& values);

 private:
  void bind(const QVariantList& values);
  db::Command command_;
  int markers_ = 0;
};

// Runs `work` inside the connection's transaction when it has one (an error
// then goes to whoever opened it), else inside a transaction of its own:
// committed when the work returns, rolled back when it throws.
template <class Work>
void inOneTransaction(db::Connection& connection, Work&& work) {
  if (connection.InTransaction()) {
    work();
    return;
  }
  connection.BeginTrans();
  try {
    work();
    connection.CommitTrans();
  } catch (...) {
    try {
      connection.RollbackTrans();
    } catch (...) {
    }
    throw;
  }
}

// A field's value as a number (null and text that is no number give 0), and as text (null gives "").
double numberOf(const db::Field& field);
QString textOf(const db::Field& field);
// "?, ?, ?" for n markers.
QString markers(int n);

}  // namespace host::stocksearch
