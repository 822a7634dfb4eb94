#pragma once
// The command line the benchmark programs share: --rows=N sets the size, the
// rest goes to Google Benchmark.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace benchmain {

// Takes --rows=N out of the arguments: the last one given, else `rows`; at
// least 1. The other arguments are appended to `rest`.
inline int takeRows(int argc, char** argv, int rows, std::vector<char*>& rest) {
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rows=", 7) == 0)
      rows = std::atoi(argv[i] + 7);
    else
      rest.push_back(argv[i]);
  }
  return rows < 1 ? 1 : rows;
}

// Runs the registered benchmarks with `args`; 1 when one of them is not an
// argument of Google Benchmark, else 0.
inline int runBenchmarks(std::vector<char*>& args) {
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchmain
