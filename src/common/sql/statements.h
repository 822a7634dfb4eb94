#pragma once
// Statements on an account with named parameters ("@user"), so that no
// value is ever pasted into SQL: the short forms the host's account code and
// the components' demo builders share.

#include "platform/db/connection.h"
#include "platform/db/text_command.h"

#include <QString>
#include <QVariant>
#include <type_traits>
#include <vector>

namespace accountsql {

// A named value ("@user") of a statement.
using Arg = db::BoundValue;
using Args = db::BoundValues;

// Runs a statement; returns the records it affected (-1 when none).
long long exec(db::Connection& connection, const QString& text, const Args& args = {});
// The rows of the statement's first result set, each row its columns in order.
std::vector<std::vector<QVariant>> rows(db::Connection& connection, const QString& text, const Args& args = {});
// The first column of the first row; a null QVariant when there is no row.
QVariant scalar(db::Connection& connection, const QString& text, const Args& args = {});

// Runs `work` inside a transaction of `connection`: committed when it
// returns, rolled back when it throws (and the exception goes on).
template <class Work>
auto inTransaction(db::Connection& connection, Work&& work) {
  connection.BeginTrans();
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      work();
      connection.CommitTrans();
    } else {
      auto result = work();
      connection.CommitTrans();
      return result;
    }
  } catch (...) {
    try {
      connection.RollbackTrans();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace accountsql
