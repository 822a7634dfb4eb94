#pragma once
// Kitwatch's module services: the session of a run (its key, the work-table
// names, the account's figures), the task registration, the order kinds and
// their tables, and small look-ups over the session's connection.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace kitwatch {

struct Session;

// The session key: the computer's name, "_" and the terminal-services
// session id, every "-" as "_".
QString GetSessionKey(const QString& computerName, const QString& terminalSession);

// Prepares a run: reopens the connection on the login's account, makes the
// session key and reads the account's figures. False when there is no login.
bool InitSession(Session& s);

// The work tables of the session, in the order they are dropped.
QStringList WorkTableNames(const Session& s);
// Drops every work table of the session that exists; never throws.
void DropWorkTables(Session& s);

// Begins (begin true) or ends the task with the login. A refusal shows the
// host's text (or the task's name and the refusal text) and answers false;
// error 22 counts as granted.
bool AuthTaskBeginEnd(Session& s, const QString& taskCode, bool begin);
// The name of a right in the clerk's language, as the host names it;
// "" when there is none.
QString GetAuthName(Session& s, const QString& authId);

// The order kinds: 0 sales, 1 production, 2 forecast, 3 export, 4 outsourcing.
struct OrderKind {
  const char* nameKey;
  const char* mainTable;
  const char* detailTable;
  const char* qtyColumn;
  const char* orderKeyColumn;
  const char* invColumn;
  const char* dateColumn;
  const char* freeColumn;
};
// The kind of `index`; any other index gives the row of no kind.
const OrderKind& orderKind(int index);
// The kind whose name (in the clerk's language) is `name`; -1 for none.
int orderKindOfName(const Session& s, const QString& name);
QString GetOrderMainTable(const Session& s, const QString& orderTypeName);
// The line table; for forecasts the derived table of the lines, named as
// the host's copy was so that filters written on it read the same.
QString GetOrderDetailTable(const Session& s, const QString& orderTypeName);

// The forecast lines with their demand and item code, as a derived table
// for statements that name the forecast lines (without alias).
QString ForecastDetailSource();
// Drops `table` when it exists (a statement text).
QString dropTableSql(const QString& table);

// Every code quoted ('a','b'), quotes doubled; "" for none.
QString QuoteList(const QStringList& codes);
// The name of a warehouse, "" when it has none.
QString GetWhName(Session& s, const QString& code);
// The value, or `fallback` when it is null.
QVariant GetNoNullValue(const QVariant& value, const QVariant& fallback);

}  // namespace kitwatch
