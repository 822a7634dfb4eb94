#pragma once
// What a "sqlite:" connection string says: the database file and how to open
// it. The text is "sqlite:<file>" followed by ";key=value" options:
//   dialect=tsql|sqlite     the SQL the connection speaks (default tsql: the
//                           texts are translated; sqlite: passed through)
//   mode=open|create        open: the file must exist and already be a
//                           database (default); create: a missing or empty
//                           file is made into a new database
//   application_id=<n>      the file (and every database attached to it) must
//                           carry this application id; a new one gets it.
//                           Nothing is changed in a file that does not.
//   tempdb=<file>           attached as schema tempdb, shared by every
//                           connection that names it; made when missing
//   attach.<name>=<file>    attached as schema <name>; must exist unless the
//                           mode is create
//   unstamped.<schema>=<table>
//                           a database of that schema ("main" or an attached
//                           one) made before files carried the application
//                           id (its id is 0) is taken as the application's
//                           when it holds <table>; it gets the id once every
//                           file has passed its check. The tempdb of such a
//                           main file is taken with it.
// A value (the file too) holding ';', '{' or '}' is written in braces, with
// "}}" for a '}' inside.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace db {

enum class SqlDialect { Tsql, Sqlite };

struct SqliteOpenOptions {
  QString path;
  SqlDialect dialect = SqlDialect::Tsql;
  bool create = false;
  std::optional<qint32> applicationId;
  QString tempdb;
  std::vector<std::pair<QString, QString>> attached;   // schema name, file
  std::vector<std::pair<QString, QString>> unstamped;  // schema name, marker table
};

// Reads the part after "sqlite:"; throws db::Error for an unknown option or a
// malformed value.
SqliteOpenOptions parseSqliteConnectionString(const QString& text);

// The whole connection string ("sqlite:..."), options left at their default omitted.
QString sqliteConnectionString(const SqliteOpenOptions& options);

}  // namespace db
