#pragma once
// Where a run's time goes in SQLite, statement by statement (--statements of
// the run benches): every connection opened after watch() reports each
// statement it runs while a profile is on, with the thread's CPU time from
// the statement's start to its end (stepping it, not preparing it); print()
// lists the texts by their total and forgets them.
//
// A trigger's program runs inside the statement that fired it, and SQLite
// reports its start as it reports a statement's, on the same statement
// handle, each time it fires ("-- TRIGGER name"), and each statement of the
// program too ("-- " and its text). The statement keeps the start of its own
// first step, so that what its triggers cost counts in it, as it does for
// the clerk who waits for it, and the firings are counted under it by
// trigger: a statement that fires them shows them beneath it.

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace statementprofile {

struct Entry {
  long long count = 0;
  double ns = 0;
  // How often each trigger program ran inside the statement, by its name.
  std::map<std::string, long long> triggers;
};

// The statements measured, the costliest first.
using Measured = std::vector<std::pair<std::string, Entry>>;

namespace detail {

// A statement under way: its start and the trigger programs it has run.
struct Running {
  double start = 0;
  std::map<std::string, long long> triggers;
};

inline bool& watched() {
  static bool value = false;
  return value;
}
inline bool& on() {
  static bool value = false;
  return value;
}
inline std::map<std::string, Entry>& entries() {
  static std::map<std::string, Entry> value;
  return value;
}
inline std::map<void*, Running>& started() {
  static std::map<void*, Running> value;
  return value;
}

inline double threadNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// How SQLite names what runs inside a statement, and a trigger's start.
inline constexpr char kInside[] = "-- ";
inline constexpr char kTriggerStart[] = "-- TRIGGER ";

inline bool startsWith(const char* text, const char* head) {
  return text && std::strncmp(text, head, std::strlen(head)) == 0;
}

inline int traced(unsigned kind, void*, void* p, void* x) {
  if (!on()) return 0;
  if (kind == SQLITE_TRACE_STMT) {
    const char* text = static_cast<const char*>(x);
    const auto running = started().find(p);
    if (running != started().end() && startsWith(text, kInside)) {
      if (startsWith(text, kTriggerStart)) ++running->second.triggers[text + std::strlen(kTriggerStart)];
      return 0;
    }
    started()[p] = Running{threadNs(), {}};
    return 0;
  }
  const auto begun = started().find(p);
  if (begun == started().end()) return 0;
  const double ns = threadNs() - begun->second.start;
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
  Entry& e = entries()[sql ? std::string(sql).substr(0, 300) : std::string("?")];
  ++e.count;
  e.ns += ns;
  for (const auto& [name, fired] : begun->second.triggers) e.triggers[name] += fired;
  started().erase(begun);
  return 0;
}

}  // namespace detail

// Watches every SQLite connection opened from now on.
inline void watch() {
  static std::once_flag once;
  std::call_once(once, [] {
    detail::watched() = true;
    sqlite3_auto_extension(
        reinterpret_cast<void (*)()>(reinterpret_cast<void*>(+[](sqlite3* db, char**, const sqlite3_api_routines*) {
          sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, detail::traced, nullptr);
          return SQLITE_OK;
        })));
  });
}

// Runs `run` with the profile on and gives what its statements took, the
// costliest first; nothing when the connections are not watched.
template <typename Run>
Measured measured(Run&& run) {
  if (!detail::watched()) {
    run();
    return {};
  }
  detail::on() = true;
  run();
  detail::on() = false;
  Measured all(detail::entries().begin(), detail::entries().end());
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second.ns > b.second.ns; });
  detail::entries().clear();
  detail::started().clear();
  return all;
}

// Profiles `run` when the connections are watched, and prints its `top`
// statements after it, each with the trigger programs it ran.
template <typename Run>
void profiled(Run&& run, int top = 30) {
  const bool watched = detail::watched();
  const Measured all = measured(std::forward<Run>(run));
  if (!watched) return;
  double total = 0;
  long long count = 0, fired = 0;
  for (const auto& [text, e] : all) {
    total += e.ns;
    count += e.count;
    for (const auto& [name, n] : e.triggers) fired += n;
  }
  std::printf(
      "statements: %lld runs of %zu texts, %.2f ms of the thread's CPU in SQLite "
      "(%lld trigger programs run inside them, counted in their statements)\n",
      count, all.size(), total / 1e6, fired);
  for (int i = 0; i < top && i < static_cast<int>(all.size()); ++i) {
    const auto& [text, e] = all[std::size_t(i)];
    std::printf("%8.2f ms %6lld x  %s\n", e.ns / 1e6, e.count, text.c_str());
    for (const auto& [name, n] : e.triggers) std::printf("%17s %6lld x  trigger %s\n", "", n, name.c_str());
  }
}

}  // namespace statementprofile
