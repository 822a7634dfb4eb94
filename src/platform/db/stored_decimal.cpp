/*
 * Works out what a decimal column gives back for a double. The constructor chooses the engine's
 * rule once, from the connection string, and each call rounds by it.
 */
#include "platform/db/stored_decimal.h"

#include "platform/db/connection.h"
#include "platform/db/postgres_options.h"
#include "platform/values/decimal.h"
#include "platform/values/values.h"

#include <cmath>

namespace db {

StoredDecimals::StoredDecimals(const Connection& connection)
    : fifteenDigits_(isPostgresConnectionString(connection.ConnectionString())) {}

double StoredDecimals::operator()(double x, int scale) const {
  if (!fifteenDigits_) return values::roundTo(x, scale, values::Rounding::HalfAway);
  if (!std::isfinite(x)) return x;
  namespace detail = values::detail;
  const double r = detail::toDouble(detail::roundDecimal(detail::toDecimal(x), scale, detail::Tie::HalfAway));
  // -0.0 equals 0.0, so this branch returns the positive zero.
  return r == 0.0 ? 0.0 : r;  // the server has no negative zero
}

}  // namespace db
