#pragma once
// The command line the benchmark programs share: --rows=N sets the size,
// options of a program's own are taken out, the rest goes to Google Benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace benchmain {

// The exit code of a benchmark that cannot run here (ctest's SKIP_RETURN_CODE).
inline constexpr int kSkipped = 77;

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

// Takes every `name`TEXT (such as "--limit=2.5") out of `args`: the last
// TEXT given, else null.
inline const char* textOption(std::vector<char*>& args, const char* name) {
  const std::size_t length = std::strlen(name);
  const char* value = nullptr;
  for (auto it = args.begin(); it != args.end();) {
    if (std::strncmp(*it, name, length) == 0) {
      value = *it + length;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  return value;
}

// Takes every `name`N (such as "--scale=4") out of `args`: the last N given,
// else `fallback`.
inline int intOption(std::vector<char*>& args, const char* name, int fallback) {
  const char* value = textOption(args, name);
  return value ? std::atoi(value) : fallback;
}

// Takes the flag `name` out of `args`; whether it was there.
inline bool flagOption(std::vector<char*>& args, const char* name) {
  const auto it = std::find_if(args.begin(), args.end(), [&](char* a) { return std::strcmp(a, name) == 0; });
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

// The PostgreSQL server a benchmark run with --pg works on: the one
// WARESIDE_PG names; null, after saying so, when none is set (the benchmark
// is then skipped).
inline const char* postgresServer() {
  const char* server = std::getenv("WARESIDE_PG");
  if (server && *server) return server;
  std::printf("no PostgreSQL server (WARESIDE_PG): skipped\n");
  return nullptr;
}

// Whether every option was taken out of `args` (only the program's name is
// left); else says which is unknown.
inline bool noArgumentLeft(const std::vector<char*>& args) {
  if (args.size() <= 1) return true;
  std::printf("unknown argument: %s\n", args[1]);
  return false;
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
