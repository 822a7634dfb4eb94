#pragma once
// The schema version of an account, and the numbered steps that bring an
// account made by an earlier build of Wareside up to this build's schema.
//
// An account is made by the base scripts (src/host/db/schema, src/host/account/sql),
// which stand for version 0 and are never changed again, and then by every
// step in order; each step the account takes is recorded in it (table
// WS_SchemaStep, which step 1 makes). An account made by an earlier build
// takes the steps it lacks when it is opened, all in one transaction; one
// made by a later build, with a version this program does not know, is
// refused. So a new account and an upgraded one are the same account.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace host {

// One numbered step of the account schema.
struct SchemaStep {
  int version = 0;  // 1, 2, 3 ... in order, without gaps
  QString name;     // recorded with the version
  // Runs on an account connection (the system database reached as
  // KoSystem..), inside the caller's transaction; throws when it fails.
  std::function<void(db::Connection&)> apply;
};

// One script step as its file name gives it: "0007_what.sql" is step 7.
struct StepScript {
  int version = 0;
  QString file;
};

// The steps' file names (":/steps/..."), in any order, as the steps they
// are, in order. Every name must be four digits, an underscore, a name and
// ".sql", and the numbers must run 1, 2, 3 ... without a gap or a
// duplicate; otherwise throws std::logic_error naming the file(s) at fault.
std::vector<StepScript> orderStepScripts(const QStringList& files);

// This program's steps, in order: the scripts of the steps folder, numbered
// by their file names. Throws std::logic_error when their names are wrong
// (see orderStepScripts).
const std::vector<SchemaStep>& schemaSteps();
// The version of the accounts this program makes: its last step's.
int programSchemaVersion();

// The schema version the account of `connection` records: 0 when it records
// none (made before versions were recorded). Throws db::Error.
int accountSchemaVersion(db::Connection& connection);

// Takes the steps above `from` up to `upTo` (every one when negative) and
// records each, inside the caller's transaction. For a new account, whose
// base scripts have just run (from 0). Throws std::runtime_error naming the
// step that failed.
void applySchemaSteps(db::Connection& connection, int from, int upTo = -1,
                      const std::vector<SchemaStep>& steps = schemaSteps());

struct SchemaUpgrade {
  int from = 0;        // the account's version as it was found
  int to = 0;          // as it is now
  bool newer = false;  // the account is newer than `steps`: left as it was
};

// Brings the account `accountId` of `connection` up to the last of `steps`
// in one transaction of its own, or, when the account's version is above
// it, changes nothing and says so (newer). Two programs that open one old
// account at once take turns: the second finds it done. When a step fails
// the transaction is rolled back, the account stays as it was and
// std::runtime_error names the step.
SchemaUpgrade upgradeAccount(db::Connection& connection, const QString& accountId,
                             const std::vector<SchemaStep>& steps = schemaSteps());

}  // namespace host
