// The fuzzer by hand: longer runs, other seeds, one finding replayed.
//
//   wareside_fuzz [--seed N] [--iterations N] [--first K] [--target NAME]...
//                 [--seconds S] [--include-known] [--verbose] [--input FILE]...
//
// The seed and the iteration count may also come from WARESIDE_FUZZ_SEED and
// WARESIDE_FUZZ_ITERATIONS. --include-known runs the inputs of known faults
// too (see known_faults.cpp). --input runs the UTF-8 text of a file as it
// is, instead of mutations. The exit status is 1 when anything was found.
//
// A crash, a hang or an AddressSanitizer report prints the target, the index
// and the input before the process ends; an undefined-behaviour report names
// only the source line, so run that seed again with --verbose, which prints
// every input before it runs (then --first K --iterations 1 replays it).
// Configure with -DWARESIDE_SANITIZE=ON for a sanitizer build; there (and in
// any unoptimised build) the default --seconds is 5 instead of 1.

#include "fuzz.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  fuzz::Options options;
  options.iterations = 2000;
  if (const char* seed = std::getenv("WARESIDE_FUZZ_SEED")) options.seed = std::strtoull(seed, nullptr, 10);
  if (const char* n = std::getenv("WARESIDE_FUZZ_ITERATIONS")) options.iterations = std::atoi(n);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--seed" && hasValue)
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--iterations" && hasValue)
      options.iterations = std::atoi(argv[++i]);
    else if (arg == "--first" && hasValue)
      options.first = std::atoi(argv[++i]);
    else if (arg == "--target" && hasValue)
      options.targets << QString::fromUtf8(argv[++i]);
    else if (arg == "--seconds" && hasValue)
      options.secondsPerInput = std::atof(argv[++i]);
    else if (arg == "--include-known")
      options.skipKnown = false;
    else if (arg == "--verbose")
      options.verbose = true;
    else if (arg == "--input" && hasValue) {
      QFile file(QString::fromLocal8Bit(argv[++i]));
      if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read " << argv[i] << "\n";
        return 2;
      }
      options.inputs << QString::fromUtf8(file.readAll());
    } else {
      std::cerr << "usage: wareside_fuzz [--seed N] [--iterations N] [--first K] [--target NAME]... "
                   "[--seconds S] [--include-known] [--verbose] [--input FILE]...\n"
                   "targets: tsql tsql-literal filter xpath dom dom-value rowset rowset-value\n";
      return 2;
    }
  }
  const fuzz::Report report = fuzz::runFuzz(options, std::cout);
  std::cout << report.inputs << " inputs: " << report.results << " results, " << report.errors << " errors, "
            << report.findings.size() << " findings; " << report.skipped << " skipped as known faults\n";
  for (const QString& reason : report.skipReasons) std::cout << "  skipped: " << reason.toStdString() << "\n";
  return report.findings.empty() ? 0 : 1;
}
