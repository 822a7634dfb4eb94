#pragma once
// A field of the current row read as the module reads it: a Null number is
// 0, a Null text "".

#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>

#include <unordered_set>
#include <vector>

namespace earmarklot::rowvalues {

inline double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
inline long long whole(const QVariant& v) { return v.isNull() ? 0 : static_cast<long long>(v.toDouble()); }
inline QString text(const QVariant& v) { return v.toString(); }

inline double num(const db::Recordset& r, const char* name) { return num(r.Fields(QLatin1String(name)).Value()); }

inline long long whole(const db::Recordset& r, const char* name) {
  return whole(r.Fields(QLatin1String(name)).Value());
}

inline QString text(const db::Recordset& r, const char* name) { return text(r.Fields(QLatin1String(name)).Value()); }

// Whether each top row has an order line of its own: no line id is Null and
// none comes twice. The spread and the netting then take the level-0 rows as
// they stand instead of reading them back line by line.
inline bool eachOwnsItsLine(const std::vector<QVariant>& lineIds) {
  std::unordered_set<long long> seen;
  for (const QVariant& id : lineIds)
    if (id.isNull() || !seen.insert(static_cast<long long>(id.toDouble())).second) return false;
  return true;
}

}  // namespace earmarklot::rowvalues
