#include "server_database.h"

#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace benchserver {

namespace {

QString databaseText(const QString& server, const QString& database, const QString& dialect) {
  QUrl url(server);
  url.setPath(u'/' + database);
  url.setQuery(QStringLiteral("dialect=") + dialect);
  return url.toString();
}

// Runs PostgreSQL's own SQL on the server's maintenance database.
void onServer(const QString& server, const QString& sql) {
  db::Connection admin;
  admin.Open(databaseText(server, QStringLiteral("postgres"), QStringLiteral("postgres")));
  admin.Execute(sql);
}

}  // namespace

QString serverOption(std::vector<char*>& args, bool* asked) {
  QString server;
  bool given = false;
  for (auto it = args.begin(); it != args.end();) {
    if (std::strcmp(*it, "--pg") == 0) {
      server = qEnvironmentVariable("WARESIDE_PG");
    } else if (std::strncmp(*it, "--pg=", 5) == 0) {
      server = QString::fromLocal8Bit(*it + 5);
    } else {
      ++it;
      continue;
    }
    given = true;
    it = args.erase(it);
  }
  if (asked) *asked = given;
  return server;
}

bool serverOrSkip(std::vector<char*>& args, QString& server, bool& asked) {
  server = serverOption(args, &asked);
  if (asked && server.isEmpty()) {
    std::printf("skipped: --pg names no PostgreSQL server (WARESIDE_PG is not set)\n");
    return false;
  }
  return true;
}

namespace {

// The name of a benchmark's database: of its process, and numbered past the
// first, so that two accounts of one benchmark live side by side (the
// second would otherwise drop the first).
QString databaseName(const QString& name) {
  static std::atomic<int> made{0};
  const int n = made++;
  QString text = QStringLiteral("wsbench_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
  if (n > 0) text += QStringLiteral("_%1").arg(n);
  return text;
}

}  // namespace

ServerDatabase::ServerDatabase(const QString& server, const QString& name)
    : server_(server), name_(databaseName(name)) {
  // The names are the benchmark's own: letters, digits and '_'.
  onServer(server_, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_));
  onServer(server_, QStringLiteral("CREATE DATABASE \"%1\"").arg(name_));
}

ServerDatabase::~ServerDatabase() {
  try {
    onServer(server_, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_));
  } catch (const std::exception& e) {
    std::printf("note: the database %s was not dropped: %s\n", qPrintable(name_), e.what());
  }
}

QString ServerDatabase::connectionText(const QString& dialect) const { return databaseText(server_, name_, dialect); }

}  // namespace benchserver
