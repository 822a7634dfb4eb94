#pragma once
// The schema version of an account, and the numbered steps that bring an
// account made by an earlier build of Wareside up to this build's schema.
//
// An account is made by the base scripts (src/host/db/schema, src/host/db/account/sql),
// which stand for version 0 and are never changed again, and then by every
// step in order; each step the account takes is recorded in it (table
// WS_SchemaStep, which step 1 makes). An account made by an earlier build
// takes the steps it lacks when it is opened, all in one transaction; one
// made by a later build, with a step this program does not know, is
// refused. So a new account and an upgraded one are the same account.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace host {

// One numbered step of the account schema.
struct SchemaStep {
  int version = 0;  // its number: the steps run in the order of their numbers
  QString name;     // recorded with the version
  // Runs on an account connection (the system database reached as
  // KoSystem..), inside the caller's transaction; throws when it fails.
  std::function<void(db::Connection&)> apply;
};

// Who numbers which steps. The host's steps run 1, 2, 3 ... below
// kFirstStepBlock without a gap. From kFirstStepBlock on, the numbers come
// in blocks of kStepBlockSize (1000-1099, 1100-1199 ...): a block belongs to
// the one folder whose steps are in it, and its steps run from the block's
// first number without a gap, so that two components add steps side by
// side without taking each other's numbers. The steps up to
// kSharedStepsLast were numbered in one sequence before components had
// blocks of their own; accounts record them by those numbers, so they keep
// them in whichever folder they live.
inline constexpr int kFirstStepBlock = 1000;
inline constexpr int kStepBlockSize = 100;
inline constexpr int kSharedStepsLast = 25;
inline constexpr char kHostStepOwner[] = "host";

// One script step as its file name gives it: "kitwatch/1003_what.sql" is
// step 1003 of the folder "kitwatch" (src/kitwatch/schema); a name without
// a folder is the host's (src/host/db/schema/steps).
struct StepScript {
  int version = 0;
  QString file;   // the file's own name, recorded with the version
  QString owner;  // the folder that keeps it
};

// The steps' names ("<owner>/<file>", as under ":/steps"), in any order, as
// the steps they are, in the order of their numbers. Every file must be
// named with four or more digits, an underscore, a name and ".sql"; no
// number may be taken twice, the host's numbers and every block's must run
// without a gap, a block may not hold two folders' steps and a component's
// step below kFirstStepBlock must be one of the shared ones. Otherwise
// throws std::logic_error naming the file(s) at fault.
std::vector<StepScript> orderStepScripts(const QStringList& files);

// This program's steps, in order: the scripts of the host's and the
// components' schema folders, numbered by their file names. Throws
// std::logic_error when their names are wrong (see orderStepScripts).
const std::vector<SchemaStep>& schemaSteps();
// The version of the accounts this program makes: its last step's number.
int programSchemaVersion();

// The schema version the account of `connection` records, the highest
// number of the steps it has taken: 0 when it records none (made before
// versions were recorded). Throws db::Error.
int accountSchemaVersion(db::Connection& connection);

// Takes the steps numbered above `from` up to `upTo` (every one when
// negative) and records each, inside the caller's transaction. For a new account, whose
// base scripts have just run (from 0). Throws std::runtime_error naming the
// step that failed.
void applySchemaSteps(db::Connection& connection, int from, int upTo = -1,
                      const std::vector<SchemaStep>& steps = schemaSteps());

struct SchemaUpgrade {
  int from = 0;        // the account's version as it was found
  int to = 0;          // as it is now
  bool newer = false;  // the account is newer than `steps`: left as it was
};

// Brings the account `accountId` of `connection` up to `steps` in one
// transaction of its own: takes, in the order of their numbers, every step
// the account has not recorded (a host step may come after a component's
// block that the account already has). When the account records a step
// that `steps` lacks (a later build made it), changes nothing and says so
// (newer). Two programs that open one old account at once take turns: the
// second finds it done. When a step fails the transaction is rolled back,
// the account stays as it was and std::runtime_error names the step.
SchemaUpgrade upgradeAccount(db::Connection& connection, const QString& accountId,
                             const std::vector<SchemaStep>& steps = schemaSteps());

// Registers the compiled-in scripts (":/schema/...", ":/account/...",
// ":/steps/...") with Qt's resource system; createAccount and schemaSteps do
// it themselves.
void ensureAccountResources();

}  // namespace host
