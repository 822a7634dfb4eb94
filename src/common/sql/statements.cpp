/*
 * Runs statements with bound values on an account's connection. A single value is read through the
 * row reader, which copies the whole result set into memory, so a query for one value still
 * fetches every row it selects.
 */
#include "common/sql/statements.h"

#include "platform/db/recordset.h"

namespace accountsql {

long long exec(db::Connection& connection, const QString& text, const Args& args) {
  return db::executeText(connection, text, args);
}

std::vector<std::vector<QVariant>> rows(db::Connection& connection, const QString& text, const Args& args) {
  db::Recordset rs = db::openText(connection, text, args);
  std::vector<std::vector<QVariant>> out;
  // A statement without a result set gives an empty list, not an error.
  if (rs.State() != db::adStateOpen) return out;
  const int columns = rs.Fields().Count();
  while (!rs.Eof()) {
    std::vector<QVariant> row;
    row.reserve(size_t(columns));
    for (int i = 0; i < columns; ++i) row.push_back(rs.Fields(i).Value());
    out.push_back(std::move(row));
    rs.MoveNext();
  }
  return out;
}

QVariant scalar(db::Connection& connection, const QString& text, const Args& args) {
  const auto r = rows(connection, text, args);
  if (r.empty() || r.front().empty()) return QVariant();
  return r.front().front();
}

}  // namespace accountsql
