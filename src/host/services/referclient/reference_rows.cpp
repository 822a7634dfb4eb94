/*
 * Parses the caller's text and refuses it before a connection is opened, then reads the rows and
 * releases them from the connection.
 */
#include "host/services/referclient/reference_rows.h"

#include "host/services/referclient/refer_texts.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/tsql/parser.h"

#include <stdexcept>

namespace host::referclient {
namespace {

// True when the batch is one query that only reads.
bool onlyReads(const tsql::Batch& batch) {
  if (batch.statements.size() != 1) return false;
  const tsql::Stmt& stmt = *batch.statements.front();
  if (stmt.kind != tsql::StmtKind::Select || !stmt.query) return false;
  // One core with an INTO is enough to refuse the text, since that form creates a table.
  for (const tsql::SelectCore& core : stmt.query->cores)
    if (!core.into.empty()) return false;
  return true;
}

}  // namespace

std::unique_ptr<db::Recordset> readRows(const QString& connectionText, const QString& sql) {
  if (!onlyReads(*tsql::parseBatch(sql))) throw std::runtime_error(referText("Picker.OnlyReads").toStdString());
  db::Connection connection;
  connection.Open(connectionText);
  auto rows = std::make_unique<db::Recordset>();
  connection.BeginTrans();
  try {
    rows->Open(sql, connection, db::adOpenStatic, db::adLockReadOnly);
  } catch (...) {
    // Ends the transaction on failure too, then passes the original error on.
    connection.RollbackTrans();
    throw;
  }
  connection.RollbackTrans();
  // Detached before Close() so that the rows no longer depend on the connection when they are
  // returned.
  if (rows->State() == db::adStateOpen) rows->setActiveConnection(nullptr);
  connection.Close();
  return rows;
}

}  // namespace host::referclient
