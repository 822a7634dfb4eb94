// Faults known and not yet mended on this branch: none at present. An entry
// names a target, the fault, and a test of the inputs that hit it; the runs
// skip those inputs (counting each reason), so that a fault being mended
// elsewhere does not hide everything else the fuzzer finds. Add an entry for
// such a fault, delete it once the fix is merged, and its inputs, including
// the found ones in fuzz_test.cpp, run again.

#include "fuzz.h"

namespace fuzz {

const std::vector<KnownFault>& knownFaults() {
  static const std::vector<KnownFault> faults = {};
  return faults;
}

const KnownFault* knownFault(const QString& target, const QString& input) {
  for (const KnownFault& fault : knownFaults())
    if (target == QLatin1String(fault.target) && fault.hits(input)) return &fault;
  return nullptr;
}

}  // namespace fuzz
