#pragma once
// Small helpers for the account code's own statements: T-SQL texts with
// named parameters ("@user"), so that no value is ever pasted into SQL.

#include "platform/db/connection.h"
#include "platform/db/text_command.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <type_traits>
#include <vector>

namespace host::sql {

// A named value ("@user") of a statement.
using Arg = db::BoundValue;
using Args = db::BoundValues;

// Runs a statement; returns the records it affected (-1 when none).
long long exec(db::Connection& connection, const QString& text, const Args& args = {});
// The rows of the statement's first result set, each row its columns in order.
std::vector<std::vector<QVariant>> rows(db::Connection& connection, const QString& text, const Args& args = {});
// The first column of the first row; a null QVariant when there is no row.
QVariant scalar(db::Connection& connection, const QString& text, const Args& args = {});

// A script split into batches at lines holding only "GO".
QStringList batches(const QString& script);

// A schema script with its "foreach" line applied. Tables that share one
// layout are defined once: a comment line "-- foreach Name: a b c" makes the
// script stand once for each of a, b and c, with "$(Name)" replaced by it.
// A script without such a line comes back as it is. A script that holds
// "-- end foreach" lines has several such blocks: each runs from its foreach
// line to its end line and is repeated on its own, and the text between the
// blocks stands once. Throws std::runtime_error when a value is not a plain
// name or a block has no end line.
QString expandScript(const QString& script);

// Runs the schema script at `resourcePath` (":/schema/..."), its foreach line
// applied, batch by batch. Throws std::runtime_error naming the script when it
// cannot be read or a batch fails.
void runScript(db::Connection& connection, const QString& resourcePath);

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

}  // namespace host::sql
