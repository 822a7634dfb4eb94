#pragma once
// The name of an archive record (item, vendor, customer, warehouse, ...) by
// its code.

#include "platform/db/fwd.h"

#include <QString>

namespace modsvc {

// The name (or, for "WAREHOUSE1", the code) of an archive record by code and
// kind (exact, case-sensitive), read on `conn`; the empty text for an unknown
// kind, no row, or a failed read.
QString archiveName(db::Connection& conn, const QString& code, const QString& kind);

}  // namespace modsvc
