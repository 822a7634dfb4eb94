#pragma once
// Small helpers for the account code's own statements: T-SQL texts with
// named parameters ("@user"), so that no value is ever pasted into SQL.

#include "common/sql/statements.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace host::sql {

// The statements with named parameters, shared with the components' demo
// builders (common/sql).
using accountsql::Arg;
using accountsql::Args;
using accountsql::exec;
using accountsql::inTransaction;
using accountsql::rows;
using accountsql::scalar;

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

}  // namespace host::sql
