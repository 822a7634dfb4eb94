#pragma once
// The SQL functions and the collation that translated statements call
// (ws_convert_*, ws_cmp, ws_add, ...), registered on each connection.

struct sqlite3;

namespace tsql {

// Registers every ws_* function and replaces the NOCASE collation with SQL
// Server's default text comparison (case-insensitive, trailing blanks
// ignored). Returns false when SQLite refused a registration.
bool registerSqlFunctions(sqlite3* db);

}  // namespace tsql
