#pragma once
// Kitwatch's module services: the session of a run (its key, the work-table
// names, the account's figures), the task registration, the order kinds and
// their tables, and small look-ups over the session's connection.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>

namespace kitwatch {

struct Session;

// The session key: the computer's name, "_" and the terminal-services
// session id, every "-" as "_".
QString GetSessionKey(const QString& computerName, const QString& terminalSession);

// An entry's hold on the key its work tables are named by: `key` is `base`
// itself or `base` with the entry's number.
struct SessionKeyClaim {
  QString base;
  QString key;
};

// The keys the live entries of one process run under. Their work tables
// live in the one account, so two entries of one process (two clerks, two
// windows) must not share a key, though both start from the same
// GetSessionKey. The first entry of a base key gets the base key itself, so
// that an only entry names its tables as it always did and finds the ones a
// run of its own left behind; an entry that asks while it is held gets
// "<base>_E<n>", n the lowest free number from 2. A terminal session is a
// number, so such a key is never another computer's or session's base key.
// A key is free again once the last copy of its claim is gone.
class SessionKeyClaims {
 public:
  std::shared_ptr<const SessionKeyClaim> claim(const QString& base);

 private:
  struct Taken {
    std::mutex mutex;
    QHash<QString, QSet<int>> numbers;  // by base key; 1 is the base key itself
  };
  // Shared with the claims, which give their number back to it.
  std::shared_ptr<Taken> taken_ = std::make_shared<Taken>();
};

// Prepares a run: reopens the connection on the login's account, makes the
// session key and reads the account's figures. The key is claimed among the
// process's live entries in `claims` once, and the claim kept in the session
// for its later runs (claimed again only if the base key changed). False
// when there is no login.
bool InitSession(Session& s, SessionKeyClaims& claims);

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
// Drops `table` when it exists (a statement text); a name of tempdb's
// ("tempdb..name") is looked for there.
QString dropTableSql(const QString& table);

// Every code quoted ('a','b'), quotes doubled; "" for none.
QString QuoteList(const QStringList& codes);
// The name of a warehouse, "" when it has none.
QString GetWhName(Session& s, const QString& code);
// The value, or `fallback` when it is null.
QVariant GetNoNullValue(const QVariant& value, const QVariant& fallback);

}  // namespace kitwatch
