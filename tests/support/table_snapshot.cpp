/*
 * Reads each table whole and sorts its row texts, since a select without "order by" promises no
 * order and equal contents must give equal snapshots.
 */
#include "table_snapshot.h"

#include <algorithm>

namespace testsupport {

QStringList tableSnapshot(db::Connection& c, const QStringList& tables, const RowText& how) {
  QStringList out;
  for (const QString& table : tables) {
    // The name goes into the statement unquoted, so it must be valid SQL as it stands.
    QStringList rows = queryRows(c, QStringLiteral("select * from ") + table, how);
    std::sort(rows.begin(), rows.end());
    out << table + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
  }
  return out;
}

QStringList tableSnapshot(db::Connection& c, std::span<const char* const> tables, const RowText& how) {
  QStringList names;
  for (const char* table : tables) names << QLatin1String(table);
  return tableSnapshot(c, names, how);
}

QStringList tableSnapshot(db::Connection& c, std::initializer_list<const char*> tables, const RowText& how) {
  return tableSnapshot(c, std::span<const char* const>(tables.begin(), tables.size()), how);
}

}  // namespace testsupport
