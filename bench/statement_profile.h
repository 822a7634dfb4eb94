#pragma once
// Where a run's time goes in SQLite, statement by statement (--statements of
// the run benches): every connection opened after watch() reports each
// statement it runs while a profile is on, with the thread's CPU time from
// the statement's start to its end (stepping it, not preparing it); print()
// lists the texts by their total and forgets them.

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace statementprofile {

struct Entry {
  long long count = 0;
  double ns = 0;
};

namespace detail {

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
inline std::map<void*, double>& started() {
  static std::map<void*, double> value;
  return value;
}

inline double threadNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

inline int traced(unsigned kind, void*, void* p, void*) {
  if (!on()) return 0;
  if (kind == SQLITE_TRACE_STMT) {
    started()[p] = threadNs();
    return 0;
  }
  const auto begun = started().find(p);
  if (begun == started().end()) return 0;
  const double ns = threadNs() - begun->second;
  started().erase(begun);
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
  Entry& e = entries()[sql ? std::string(sql).substr(0, 300) : std::string("?")];
  ++e.count;
  e.ns += ns;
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

// Profiles `run` when the connections are watched, and prints its `top`
// statements after it.
template <typename Run>
void profiled(Run&& run, int top = 30) {
  if (!detail::watched()) {
    run();
    return;
  }
  detail::on() = true;
  run();
  detail::on() = false;
  std::vector<std::pair<std::string, Entry>> all(detail::entries().begin(), detail::entries().end());
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second.ns > b.second.ns; });
  double total = 0;
  long long count = 0;
  for (const auto& [text, e] : all) {
    total += e.ns;
    count += e.count;
  }
  std::printf("statements: %lld runs of %zu texts, %.2f ms of the thread's CPU in SQLite\n", count, all.size(),
              total / 1e6);
  for (int i = 0; i < top && i < static_cast<int>(all.size()); ++i)
    std::printf("%8.2f ms %6lld x  %s\n", all[std::size_t(i)].second.ns / 1e6, all[std::size_t(i)].second.count,
                all[std::size_t(i)].first.c_str());
  detail::entries().clear();
  detail::started().clear();
}

}  // namespace statementprofile
