#pragma once
// A double written to a decimal column, as the column then holds it.

#include "platform/db/fwd.h"

namespace db {

// How a connection's engine keeps a double written to a decimal column of a
// given scale: what a read of the column gives back, known without the read.
// SQLite rounds the double as the shortest decimal that reads back as it,
// half away from zero (values::roundHalfAway). The PostgreSQL server first
// takes the double as its 15 significant digits, then rounds that decimal
// half away from zero: 1.0000004999999999 is 1.00000050000000 there, and so
// 1.000001 at six places, where SQLite keeps 1.
class StoredDecimals {
 public:
  explicit StoredDecimals(const Connection& connection);
  // `x` written to a decimal column of `scale` places (0 to 15), as read back.
  double operator()(double x, int scale) const;

 private:
  bool fifteenDigits_ = false;
};

}  // namespace db
