// Checks the statement profile (statement_profile.h) on a statement that
// fires triggers: an update of 8 rows, each firing a trigger whose program
// does nearly all the work. The update's time must be what the thread spent
// running it (at least 80% of it, and no more) and its 8 firings counted
// under it; exit 1 otherwise.

#include "statement_profile.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kRows = 8;
constexpr char kUpdate[] = "UPDATE t SET a = a + 1";

bool exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::printf("FAILED: %s: %s\n", sql, error ? error : "?");
  sqlite3_free(error);
  return false;
}

int check(sqlite3* db) {
  if (!exec(db, "CREATE TABLE t (a INTEGER)") || !exec(db, "CREATE TABLE work (n INTEGER)") ||
      !exec(db, "INSERT INTO work VALUES (0)") ||
      !exec(db,
            "CREATE TRIGGER heavy AFTER UPDATE ON t BEGIN UPDATE work SET n = n + (WITH RECURSIVE c(i) AS "
            "(SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100000) SELECT count(*) FROM c); END"))
    return 1;
  for (int k = 0; k < kRows; ++k)
    if (!exec(db, "INSERT INTO t VALUES (0)")) return 1;

  double outside = 0;
  bool ran = true;
  const statementprofile::Measured all = statementprofile::measured([&] {
    const double start = statementprofile::detail::threadNs();
    ran = exec(db, kUpdate);
    outside = statementprofile::detail::threadNs() - start;
  });
  if (!ran) return 1;
  for (const auto& [text, e] : all) {
    if (text != kUpdate) continue;
    const auto heavy = e.triggers.find("heavy");
    const long long fired = heavy == e.triggers.end() ? 0 : heavy->second;
    std::printf("the update: %.2f ms in the profile, %.2f ms around it; run %lld x, trigger fired %lld x\n", e.ns / 1e6,
                outside / 1e6, e.count, fired);
    const bool good =
        e.count == 1 && fired == kRows && e.triggers.size() == 1 && e.ns >= 0.8 * outside && e.ns <= outside;
    std::printf("%s\n", good ? "passed" : "FAILED: the profile does not show what the update took");
    return good ? 0 : 1;
  }
  std::printf("FAILED: the update is not in the profile\n");
  return 1;
}

}  // namespace

int main() {
  statementprofile::watch();
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    std::printf("FAILED: no database\n");
    sqlite3_close(db);
    return 1;
  }
  const int result = check(db);
  sqlite3_close(db);
  return result;
}
