#pragma once
// The T-SQL runner's work on one connection, the same for every engine: a
// text is parsed once per process; each statement's translation is kept per
// connection and made again only when the schema it depends on or the types
// of the caller's parameters changed; variables, IF/ELSE, BEGIN/END, RETURN,
// SET NOCOUNT and EXEC run here, the translated SQL through the connection's
// RunEngine (run_engine.h).

#include "platform/dbcore/batch.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tsql {

class RunEngine;
class SchemaCache;

// Runs a registered stored procedure by name (EXEC inside a batch).
using ProcedureCall = std::function<db::BatchResult(const QString& name, std::vector<db::ParamValue>& params)>;

// How translate() comes by its statements.
enum class Translation : unsigned char {
  Shared,      // the text's cached parse and plans; plans it makes serve later runs
  ParsedOnce,  // the text's cached parse, every statement translated afresh
  Fresh,       // parsed and translated afresh
};

class RunnerConnection {
 public:
  RunnerConnection(std::unique_ptr<RunEngine> engine, std::unique_ptr<SchemaCache> schema);
  ~RunnerConnection();
  RunnerConnection(const RunnerConnection&) = delete;
  RunnerConnection& operator=(const RunnerConnection&) = delete;

  // Runs `text` inside whatever transaction is open. Named parameters bind
  // by name, "?" markers by position; output parameters are written back.
  db::BatchResult run(const QString& text, std::vector<db::ParamValue>& params, const ProcedureCall& call);

  // The engine's statements for the top-level statements of `text` (and
  // those nested in IF/ELSE and BEGIN/END), without running them.
  QStringList translate(const QString& text, Translation how);

  // The session is as a new connection's again: what texts set for it
  // (SET NOCOUNT) is forgotten.
  void resetSession();

  struct State;

 private:
  std::unique_ptr<State> d;
};

// A runner's connections by the engine's handle.
class RunnerConnections {
 public:
  RunnerConnections();
  ~RunnerConnections();
  // The connection of `handle`, or nullptr before it was opened.
  RunnerConnection* find(const void* handle) const;
  // Keeps `connection` for `handle`, in place of one opened before.
  void open(const void* handle, std::unique_ptr<RunnerConnection> connection);

 private:
  std::unordered_map<const void*, std::unique_ptr<RunnerConnection>> connections_;
};

// The number of texts parsed into the shared cache so far in this process.
long long parsedTextCount();

// The number of statements translated so far in this process, by every
// connection (a translation kept and served again is not counted again).
long long translatedStatementCount();

}  // namespace tsql
