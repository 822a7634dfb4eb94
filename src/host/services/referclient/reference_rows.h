#pragma once
// The rows a reference offers, read from an account without any widget.

#include "platform/db/fwd.h"

#include <QString>

#include <memory>

namespace host::referclient {

// Runs `sql` on the account of `connectionText` and returns its rows,
// detached. Only a single select (without INTO) is run, inside a
// transaction that is rolled back, so the text cannot change the account.
// Throws db::Error or std::runtime_error with the reason.
std::unique_ptr<db::Recordset> readRows(const QString& connectionText, const QString& sql);

}  // namespace host::referclient
