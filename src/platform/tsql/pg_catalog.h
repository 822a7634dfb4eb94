#pragma once
// What the PostgreSQL runner reads from and makes in the server's catalog:
// the T-SQL type of a column or result column, the tables the translator
// resolves names against, and the objects translated texts rely on.

#include "platform/tsql/postgres_session.h"
#include "platform/tsql/schema.h"

#include <QString>
#include <memory>

namespace tsql::pgcatalog {

// Type OIDs of the server's built-in types.
enum : unsigned {
  kBool = 16,
  kBytea = 17,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kText = 25,
  kOid = 26,
  kFloat4 = 700,
  kFloat8 = 701,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTimestamp = 1114,
  kTimestampTz = 1184,
  kNumeric = 1700,
  kUuid = 2950,
};

// The T-SQL declared type of a result column of type `oid` as the session
// described it ("nvarchar(20)", "decimal(28,6)", "int"); empty when unknown.
QString declaredOf(unsigned oid, const db::ColumnInfo& info);

// The T-SQL declared type of a column as the server formats its type
// ("character varying(20)", "numeric(28,6)", or a domain's name: "bit",
// "money", "rowversion"); empty when unknown.
QString declaredOfFormatted(const QString& formatted);

// The script that prepareDatabase runs.
extern const char* const kHelperScript;

// The version of kHelperScript (its function ws_helpers_version), and the
// version of the helpers the session's database holds (0: none, or made
// before versions were numbered).
int helperScriptVersion();
int installedHelperVersion(db::PgSession& session);

// Makes the collation, domains, tempdb schema and helper functions when the
// database lacks them or holds an older version of them (once per database
// and version; connections that meet wait for each other); a newer version
// is left as it is. Must run outside a transaction.
void prepareDatabase(db::PgSession& session);

// The translator's view of the tables and views of the database.
std::unique_ptr<SchemaSource> catalogSource(db::PgSession& session);

}  // namespace tsql::pgcatalog
