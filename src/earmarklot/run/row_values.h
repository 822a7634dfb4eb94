#pragma once
// A field of the current row read as the module reads it: a Null number is
// 0, a Null text "".

#include "platform/db/recordset.h"

#include <QString>

namespace earmarklot::rowvalues {

inline double num(const db::Recordset& r, const char* name) {
  const QVariant v = r.Fields(QLatin1String(name)).Value();
  return v.isNull() ? 0.0 : v.toDouble();
}

inline long long whole(const db::Recordset& r, const char* name) {
  const QVariant v = r.Fields(QLatin1String(name)).Value();
  return v.isNull() ? 0 : static_cast<long long>(v.toDouble());
}

inline QString text(const db::Recordset& r, const char* name) {
  return r.Fields(QLatin1String(name)).Value().toString();
}

}  // namespace earmarklot::rowvalues
