#pragma once
// Internal: a double as the decimal number it shows, and decimal rounding.

#include <string>

namespace values::detail {

// value = (negative ? -1 : 1) * 0.d1d2d3... * 10^exponent; digits has no
// leading zeros (zero is digits "" with negative false).
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool isZero() const { return digits.empty(); }
};

enum class Tie { HalfEven, HalfAway, TowardZero };

// x (finite) with 15 significant digits, trailing zeros dropped: the general
// number form of Format, which shows no more than that.
Decimal toDecimal(double x);
// x (finite) as the shortest decimal that reads back as x (2.675 for the
// double nearest 2.675): the decimal the double shows, which rounding takes.
Decimal shortestDecimal(double x);
// Rounded to `decimals` places after the point (negative: before it).
Decimal roundDecimal(const Decimal& d, int decimals, Tie tie);
double toDouble(const Decimal& d);
// Digits before the point ("0" when none) and exactly `decimals` digits after it.
void splitDecimal(const Decimal& d, int decimals, std::string& whole, std::string& fraction);

}  // namespace values::detail
