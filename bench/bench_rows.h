#pragma once
// What the voucher benchmarks share for their bare replays: prepared
// statements bound by position, the rows a run wrote read back, and the
// quantities it changed.

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace benchrows {

inline db::Command prepared(const db::Connection& conn, const QString& sql) {
  db::Command command;
  command.setActiveConnection(conn);
  command.setCommandType(db::adCmdText);
  command.setCommandText(sql);
  return command;
}

// Binds `values` to the command's markers in order: appended on the first
// call, replaced on later ones.
inline void bindAll(db::Command& command, const QVariantList& values) {
  if (command.Parameters().Count() == values.size()) {
    for (int i = 0; i < values.size(); ++i) command.Parameters().Item(i).setValue(values[i]);
    return;
  }
  for (const QVariant& v : values)
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, v));
}

inline QVariant scalar(const db::Connection& conn, const QString& sql) {
  db::Recordset rs;
  rs.Open(sql, conn);
  return rs.State() == db::adStateOpen && !rs.Eof() ? rs.Fields(0).Value() : QVariant();
}

// One table's rows, every column but the key, as a replay inserts them.
struct TableRows {
  QString table;
  QStringList columns;
  std::vector<QVariantList> rows;
};

inline TableRows readRows(const db::Connection& conn, const QString& table, const QString& key, const QString& where) {
  TableRows t{table, {}, {}};
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from %1 where %2").arg(table, where), conn);
  const auto fields = rs.Fields();
  std::vector<int> kept;
  for (int i = 0; i < fields.Count(); ++i) {
    const QString name = fields.Item(i).Name();
    if (name.compare(key, Qt::CaseInsensitive) == 0) continue;
    t.columns << name;
    kept.push_back(i);
  }
  for (; !rs.Eof(); rs.MoveNext()) {
    QVariantList row;
    for (int i : kept) row << rs.Fields(i).Value();
    t.rows.push_back(row);
  }
  return t;
}

using Quantities = std::vector<std::pair<long long, double>>;  // row id, quantity

// The first two columns of `sql`'s rows: an id and a quantity.
inline Quantities quantities(const db::Connection& conn, const QString& sql) {
  Quantities out;
  db::Recordset rs;
  rs.Open(sql, conn);
  for (; !rs.Eof(); rs.MoveNext()) out.push_back({rs.Fields(0).Value().toLongLong(), rs.Fields(1).Value().toDouble()});
  return out;
}

// The rows of `after` whose quantity differs from `before` (a row missing
// before counts as 0), with the difference times `sign`.
inline Quantities changes(const Quantities& before, const Quantities& after, int sign) {
  QHash<long long, double> old;
  for (const auto& [id, q] : before) old.insert(id, q);
  Quantities out;
  for (const auto& [id, q] : after) {
    const double was = old.value(id, 0.0);
    if (q != was) out.push_back({id, sign * (q - was)});
  }
  return out;
}

}  // namespace benchrows
