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
//
// The account's views are stored as the translator wrote them, in the
// engine's own SQL. The account records the translator's version
// (tsql::kTranslatorVersion, table WS_TranslatorVersion); whenever an account
// takes a step or records another version, the upgrade drops every view of
// the scripts and makes it again from its T-SQL, in the same transaction, so
// that what a mend of the translator writes reaches the accounts made before
// it. A new account's views are made again the same way when its steps are
// done, so that a new account and an upgraded one hold the same views.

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

// One script step as its file name gives it: "<folder>/1003_what.sql" is
// step 1003 of the component folder <folder> (src/<folder>/schema); a name
// without a folder is the host's (src/host/db/schema/steps).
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

// The base scripts of an account database, in the order they run: the
// account's own of ":/schema" (not the system database's, whose names start
// with "s") and then those of ":/account".
QStringList accountBaseScripts();

// One view as the scripts make it: its name and its T-SQL (the CREATE VIEW
// statement).
struct ViewScript {
  QString name;
  QString sql;
};

// The views an account has once the base scripts and the steps of `steps`
// numbered up to `upTo` (every one when negative) have run (a step is read
// when it is one of the program's scripts: schemaSteps()), each with the
// last CREATE VIEW the scripts give it (a view a later script drops is not
// there), in an order in which each comes after the views it reads.
std::vector<ViewScript> accountViews(const std::vector<SchemaStep>& steps = schemaSteps(), int upTo = -1);

// The translator version the account's views were written with (table
// WS_TranslatorVersion): 0 when it records none. Throws db::Error.
int accountTranslatorVersion(db::Connection& connection);

// Drops every view of accountViews(steps, upTo) and makes it again from its
// T-SQL with this program's translator, and records the translator's version
// when the account has the table for it; inside the caller's transaction.
// Throws std::runtime_error with the failing statement's error.
void writeViewsAnew(db::Connection& connection, const std::vector<SchemaStep>& steps = schemaSteps(), int upTo = -1);

// Takes the steps numbered above `from` up to `upTo` (every one when
// negative) and records each, inside the caller's transaction. For a new
// account, whose base scripts have just run (from 0); its creation then has
// its views written anew (writeViewsAnew) as an upgrade writes them, on a
// connection of their own once its tables are committed. Throws
// std::runtime_error naming the step that failed.
void applySchemaSteps(db::Connection& connection, int from, int upTo = -1,
                      const std::vector<SchemaStep>& steps = schemaSteps());

struct SchemaUpgrade {
  int from = 0;               // the account's version as it was found
  int to = 0;                 // as it is now
  bool newer = false;         // the account is newer than `steps` or its views than
                              // the translator: left as it was
  bool viewsWritten = false;  // the views were written anew
};

// Brings the account `accountId` of `connection` up to `steps` in one
// transaction of its own: takes, in the order of their numbers, every step
// the account has not recorded (a host step may come after a component's
// block that the account already has). When the account records a step
// that `steps` lacks (a later build made it), changes nothing and says so
// (newer); so it does when its views were written by a later translator.
// When it takes a step or its views were written by another translator, its
// views are written anew (writeViewsAnew) in the same transaction, and
// when its translator was another, its indexes are built again (the order
// of its texts may have changed with the translator). Two
// programs that open one old account at once take turns: the
// second finds it done. When a step fails the transaction is rolled back,
// the account stays as it was and std::runtime_error names the step.
SchemaUpgrade upgradeAccount(db::Connection& connection, const QString& accountId,
                             const std::vector<SchemaStep>& steps = schemaSteps());

// Registers the compiled-in scripts (":/schema/...", ":/account/...",
// ":/steps/...") with Qt's resource system; createAccount and schemaSteps do
// it themselves.
void ensureAccountResources();

}  // namespace host
