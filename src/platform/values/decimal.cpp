/*
 * Turns doubles into decimal digits with an exponent, and rounds and splits them as text, so that
 * ties are decided on the decimal digits and not on the binary value. The two conversions differ
 * in how many digits they keep; roundDecimal and splitDecimal then work on either result, and
 * splitDecimal cuts without rounding, so rounding has to come first.
 */
#include "platform/values/decimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace values::detail {

Decimal toDecimal(double x) {
  Decimal d;
  if (x == 0.0 || !std::isfinite(x)) return d;
  d.negative = x < 0;
  // 15 significant digits: the precision a double's decimal text is good for.
  char buf[64];
  // One digit before the point and 14 after it: 1234.5 gives "1.23450000000000e+03", which ends as
  // digits "12345" and exponent 4, that is 0.12345 * 10^4.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
  std::string text(buf, res.ptr);
  const auto ePos = text.find('e');
  std::string mantissa = text.substr(0, ePos);
  int exp10 = 0;
  // from_chars does not accept a leading '+', so it is stepped over.
  std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0), text.data() + text.size(), exp10);
  for (char c : mantissa)
    if (c != '.') d.digits.push_back(c);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = exp10 + 1;
  if (d.digits.empty()) d.negative = false;
  return d;
}

Decimal shortestDecimal(double x) {
  Decimal d;
  if (x == 0.0 || !std::isfinite(x)) return d;
  d.negative = x < 0;
  char buf[64];
  // Without a precision, to_chars writes the fewest digits that read back as x: 0.1 + 0.2 keeps
  // all of 0.30000000000000004 here, while toDecimal gives 0.3.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  std::string text(buf, res.ptr);
  const auto ePos = text.find('e');
  int exp10 = 0;
  std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0), text.data() + text.size(), exp10);
  for (std::size_t i = 0; i < ePos; ++i)
    if (text[i] != '.') d.digits.push_back(text[i]);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = exp10 + 1;
  if (d.digits.empty()) d.negative = false;
  return d;
}

Decimal roundDecimal(const Decimal& d, int decimals, Tie tie) {
  const int count = static_cast<int>(d.digits.size());
  const long keepLong = static_cast<long>(d.exponent) + decimals;
  if (keepLong >= count) return d;
  // The first digit lies at least one place beyond the rounding place, so the value is below a
  // tenth of a unit: 0.004 to one place is 0.
  if (keepLong < 0) return Decimal{};
  const int keep = static_cast<int>(keepLong);

  Decimal r;
  r.negative = d.negative;
  r.exponent = d.exponent;
  r.digits = d.digits.substr(0, keep);
  const char first = d.digits[keep];
  bool up = false;
  if (tie == Tie::TowardZero) {
    up = false;
  } else if (first > '5') {
    up = true;
  } else if (first == '5') {
    bool moreAfter = false;
    for (int i = keep + 1; i < count; ++i)
      if (d.digits[i] != '0') moreAfter = true;
    if (moreAfter || tie == Tie::HalfAway) {
      up = true;
    } else {
      // Half to even: 2.665 to two places stays 2.66, 2.675 becomes 2.68.
      const char last = keep > 0 ? d.digits[keep - 1] : '0';
      up = ((last - '0') % 2) == 1;
    }
  }
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (r.digits[i] == '9') {
        r.digits[i] = '0';
      } else {
        ++r.digits[i];
        break;
      }
    }
    // The carry ran off the front, or no digit was kept. 9.995 to two places turns "999" into
    // "1000" with exponent 2, which is 10; 0.06 to one place becomes 0.1.
    if (i < 0) {
      r.digits.insert(r.digits.begin(), '1');
      ++r.exponent;
    }
  }
  while (!r.digits.empty() && r.digits.back() == '0') r.digits.pop_back();
  if (r.digits.empty()) return Decimal{};
  return r;
}

double toDouble(const Decimal& d) {
  if (d.isZero()) return 0.0;
  std::string text = "0." + d.digits + "e" + std::to_string(d.exponent);
  double v = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return d.negative ? -v : v;
}

void splitDecimal(const Decimal& d, int decimals, std::string& whole, std::string& fraction) {
  const int count = static_cast<int>(d.digits.size());
  whole.clear();
  fraction.clear();
  for (int i = 0; i < d.exponent; ++i) whole.push_back(i < count ? d.digits[i] : '0');
  if (whole.empty()) whole = "0";
  for (int i = 0; i < decimals; ++i) {
    // A negative index is a zero between the point and the first digit: 0.05 has exponent -1, so
    // its two places are '0' and '5'.
    const long index = static_cast<long>(d.exponent) + i;
    fraction.push_back(index >= 0 && index < count ? d.digits[index] : '0');
  }
}

}  // namespace values::detail
