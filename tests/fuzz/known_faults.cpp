// Faults known and not mended on this branch: first the faults found by
// fuzzing that are being mended elsewhere, then those this fuzzer found
// beyond them. The runs skip the inputs that hit them (counting each
// reason), so that everything else still runs; delete an entry once its fix
// is merged, and its inputs, including the found ones in fuzz_test.cpp, run.

#include "fuzz.h"

#include <algorithm>

namespace fuzz {

namespace {

// A number of 16 or more significant digits (a double's text keeps 15).
bool longNumber(const QString& text) {
  int digits = 0;
  for (const QChar c : text) {
    if (c.isDigit() && c.unicode() < 0x80) {
      if (++digits >= 16) return true;
    } else if (c != QLatin1Char('.')) {
      digits = 0;
    }
  }
  return false;
}

}  // namespace

const std::vector<KnownFault>& knownFaults() {
  static const std::vector<KnownFault> faults = {
      {"rowset", "a number of more than 15 significant digits is saved with 15, so the reopened value differs",
       longNumber},
  };
  return faults;
}

const KnownFault* knownFault(const QString& target, const QString& input) {
  for (const KnownFault& fault : knownFaults())
    if (target == QLatin1String(fault.target) && fault.hits(input)) return &fault;
  return nullptr;
}

}  // namespace fuzz
