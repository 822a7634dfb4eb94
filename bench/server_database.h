#pragma once
// A benchmark's own database on a PostgreSQL server: made empty, dropped with
// the object. The server is named by a connection text of the URI form
// (postgresql://user@host:port/dbname, as scripts/with-postgres puts in
// WARESIDE_PG); the database named there is left alone.

#include <QString>

#include <vector>

namespace benchserver {

// The server a benchmark is asked to run on: "--pg=<connection text>", or
// "--pg" for the one WARESIDE_PG names; both are taken out of `args`. Empty
// without the option; `asked` tells whether it was given.
QString serverOption(std::vector<char*>& args, bool* asked = nullptr);
// The same, for a benchmark that cannot run without its server: false,
// saying that the benchmark is skipped, when the option names no server.
bool serverOrSkip(std::vector<char*>& args, QString& server, bool& asked);

class ServerDatabase {
 public:
  // A database "wsbench_<name>_<process id>" on `server`; throws db::Error
  // when the server cannot be reached or refuses.
  ServerDatabase(const QString& server, const QString& name);
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;

  // The connection text of the database in `dialect` ("tsql" or "postgres").
  QString connectionText(const QString& dialect = QStringLiteral("tsql")) const;

 private:
  QString server_;
  QString name_;
};

}  // namespace benchserver
