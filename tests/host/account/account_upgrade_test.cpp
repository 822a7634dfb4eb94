// Accounts made by an earlier build open in this one: an account made by the
// base scripts alone (as every account was before versions were recorded)
// takes the steps it lacks and is then the account a new one is; one made by
// a later build is refused unchanged; a step that fails leaves the account as
// it was. On both engines.

#include "host/db/account/account_upgrade.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "host/services/account/login.h"
#include "host/services/core/text_service.h"
#include "platform/db/fault_switch.h"

#include "support/account_engine.h"
#include "support/print_qstring.h"
#include "support/sweep_share.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace {

// Gives each test accounts at a chosen schema version and reads back what an upgrade left in them.
// account() makes one, and the test then brings it up to date through host::openAccount or, with a
// step list of its own, through host::upgradeAccount. versionOf() and count() read over a second
// connection from connect(), which takes no step itself, so looking at an account doesn't upgrade
// it. catalog() reduces a schema to a sorted list of names, and equality of two such lists is what
// the tests mean by the same account. account() can return an empty target, so a test must check
// for that before using it.
class AccountUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure or a skip in SetUp keeps gtest from running the test body, so the tests may
    // count on a usable folder and a reachable server.
    ASSERT_TRUE(dir_.isValid());
    if (testsupport::accountServerMissing()) GTEST_SKIP() << "no PostgreSQL server";
  }

  // A new account whose schema stands at `version` (-1: this program's).
  QString account(const QString& name, int version) {
    // The function returns a value, and gtest's ASSERT macros work only in functions returning
    // void. Failure is therefore reported with EXPECT, the empty target is returned, and each
    // caller stops itself with ASSERT_FALSE(isEmpty()).
    QString error;
    const QString target = testsupport::newAccount(
        dir_.path(), name + QStringLiteral(".wsa"), QStringLiteral("upgrade %1 %2").arg(name).arg(version),
        [version](const QString& where, QString* why) {
          host::AccountOptions options;
          // The logins in these tests use the date 2024-05-20, which lies in this year.
          options.year = 2024;
          options.schemaVersion = version;
          return host::createAccount(where, options, why);
        },
        &error);
    EXPECT_FALSE(target.isEmpty()) << error.toStdString();
    return target;
  }

  // An account connection that takes no step (openAccount would).
  static db::Connection connect(const QString& target) {
    db::Connection c;
    c.setCommandTimeout(0);
    c.Open(testsupport::accountConnectionText(target));
    return c;
  }

  static int versionOf(const QString& target) {
    // A connection of its own sees what an upgrade left for others to read, not the state inside a
    // transaction still open elsewhere.
    db::Connection c = connect(target);
    return host::accountSchemaVersion(c);
  }

  // Every column of every table, "schema.table.column", and every view,
  // "schema.view", of the account and its system database, in lower case,
  // read past the translator.
  static QStringList catalog(const QString& target) {
    db::Connection native = testsupport::openAccountNative(target);
    // PostgreSQL's schema "public" is renamed to "main", so both engines give the same form: a
    // column is "main.warehouse.claternote", while a view has two parts and can't be taken for a
    // column. Sorting by name makes the position of a column irrelevant: one added by ALTER TABLE
    // compares equal to one that stood in the CREATE TABLE. Types, constraints and rows are not
    // part of the list, so a test that cares about them has to query them itself.
    const QString text =
        testsupport::onPostgres()
            ? QStringLiteral(
                  "SELECT lower(replace(c.table_schema, 'public', 'main') || '.' || c.table_name || '.' || "
                  "c.column_name) FROM information_schema.columns c JOIN information_schema.tables t "
                  "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
                  "WHERE t.table_type = 'BASE TABLE' AND c.table_schema IN ('public', 'kosystem') "
                  "UNION ALL SELECT lower(replace(table_schema, 'public', 'main') || '.' || table_name) "
                  "FROM information_schema.views WHERE table_schema IN ('public', 'kosystem') ORDER BY 1")
            : QStringLiteral(
                  "SELECT lower(m.db || '.' || m.name || '.' || p.name) FROM "
                  "(SELECT 'main' AS db, name, type FROM main.sqlite_master UNION ALL "
                  " SELECT 'kosystem', name, type FROM kosystem.sqlite_master) m "
                  "JOIN pragma_table_info(m.name, m.db) p WHERE m.type = 'table' "
                  "UNION ALL SELECT lower('main.' || name) FROM main.sqlite_master WHERE type = 'view' "
                  "UNION ALL SELECT lower('kosystem.' || name) FROM kosystem.sqlite_master WHERE type = 'view' "
                  "ORDER BY 1");
    QStringList out;
    for (const auto& row : host::sql::rows(native, text)) out << row[0].toString();
    native.Close();
    return out;
  }

  static int count(const QString& target, const QString& text) {
    db::Connection c = connect(target);
    return host::sql::scalar(c, text).toInt();
  }

  // gtest builds a new fixture for each test and QTemporaryDir deletes its folder on destruction,
  // so tests can reuse names such as "old" without meeting each other's files.
  QTemporaryDir dir_;
};

// A step of this test's own, beyond the program's: a table of a component
// to come, a column added to a table of the base scripts, a row of the
// system database.
host::SchemaStep laterStep(int version) {
  // The three statements cover the kinds of change a step may make: a new table, an existing
  // table, and a row in the other database. LaterStepsAreTakenOnceInOrderAndRecorded checks each
  // one separately, and also looks for the name "later" in WS_SchemaStep, so a change here has to
  // be followed there.
  return {version, QStringLiteral("later"), [](db::Connection& c) {
            c.Execute(QStringLiteral("create table WS_LaterThing (iId int not null, cName nvarchar(20) null)"));
            c.Execute(QStringLiteral("alter table Warehouse add cLaterNote nvarchar(40) null"));
            c.Execute(
                QStringLiteral("insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, "
                               "bEndFlag, bExclusive) values (N'ST990001', N'later', N'ST', N'ST', 1, 1, 0)"));
          }};
}

std::vector<host::SchemaStep> withLaterSteps(std::vector<host::SchemaStep> extra) {
  // This is a copy, so the program's own list stays as it is. The extra steps go on the end
  // unsorted, and the caller must pass them in ascending order of number, all above the program's
  // last.
  std::vector<host::SchemaStep> steps = host::schemaSteps();
  for (host::SchemaStep& s : extra) steps.push_back(std::move(s));
  return steps;
}

TEST_F(AccountUpgradeTest, AnAccountOfTheBaseScriptsOpensAsTheAccountANewOneIs) {
  const QString old = account(QStringLiteral("old"), 0);
  const QString fresh = account(QStringLiteral("fresh"), -1);
  ASSERT_FALSE(old.isEmpty());
  ASSERT_FALSE(fresh.isEmpty());
  ASSERT_GE(host::programSchemaVersion(), 1);
  EXPECT_EQ(versionOf(fresh), host::programSchemaVersion());
  EXPECT_EQ(versionOf(old), 0);
  // Without this check the later comparison could pass for nothing: if the requested version 0
  // were ignored, both accounts would be alike from the start.
  EXPECT_NE(catalog(old), catalog(fresh));

  QString error;
  // openAccount does the upgrade as part of opening, so no separate call is needed before the
  // catalogs are compared.
  std::optional<host::OpenedAccount> opened = host::openAccount(testsupport::accountConnectionText(old), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  opened->connection.Close();
  EXPECT_EQ(versionOf(old), host::programSchemaVersion());
  EXPECT_EQ(catalog(old), catalog(fresh));
  // One row is recorded per step, so the count is compared with the size of the list and not with
  // the version. Steps 1, 2 and 1000 would give three rows but version 1000.
  EXPECT_EQ(count(old, QStringLiteral("select count(*) from WS_SchemaStep")), int(host::schemaSteps().size()));

  // and the login takes it
  auto login = host::Login::logIn(testsupport::accountConnectionText(old), QStringLiteral("demo"), QString(),
                                  QStringLiteral("2024-05-20"), QStringLiteral("en-us"), &error);
  // Opening alone shows that the schema is right; a full login shows that the upgraded account can
  // also be worked with.
  ASSERT_TRUE(login) << error.toStdString();
  login->LogOff();
}

TEST_F(AccountUpgradeTest, LaterStepsAreTakenOnceInOrderAndRecorded) {
  const QString old = account(QStringLiteral("old"), 0);
  ASSERT_FALSE(old.isEmpty());
  // The number directly after the program's last continues its run. A larger jump inside the run
  // would be refused as a gap.
  const int later = host::programSchemaVersion() + 1;
  const auto steps = withLaterSteps({laterStep(later)});
  db::Connection c = connect(old);
  // The account starts at 0, so this one call takes all of the program's steps and then the added
  // one. Passing the list explicitly lets the test add a step, which openAccount, called without a
  // list, gives no way to do.
  const host::SchemaUpgrade first = host::upgradeAccount(c, QStringLiteral("001"), steps);
  EXPECT_EQ(first.from, 0);
  EXPECT_EQ(first.to, later);
  EXPECT_FALSE(first.newer);
  EXPECT_EQ(host::accountSchemaVersion(c), later);
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from WS_SchemaStep where cName = N'later'")).toInt(),
            1);
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from WS_LaterThing")).toInt(), 0);
  // Rows that were there before the column was added must hold null in it. Comparing with the full
  // row count avoids a fixed number and would hold for an empty table too.
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from Warehouse where cLaterNote is null")),
            host::sql::scalar(c, QStringLiteral("select count(*) from Warehouse")));
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from KoSystem..ua_auth where cAuth_Id = N'ST990001'"))
                .toInt(),
            1);

  // a second opening finds nothing to do
  const host::SchemaUpgrade second = host::upgradeAccount(c, QStringLiteral("001"), steps);
  // Equal from and to mean that no step was taken. Had the added step run again, its CREATE TABLE
  // would have failed on the existing table, and a step recorded twice would show in the row count
  // below.
  EXPECT_EQ(second.from, later);
  EXPECT_EQ(second.to, later);
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from WS_SchemaStep")).toInt(), int(steps.size()));
  c.Close();
}

// A component's steps are numbered in a block of their own, above the
// host's: an account that took a component's block and then meets a build
// with a new host step takes that step, though its number is below the
// highest the account has, and is then the account the new build makes.
TEST_F(AccountUpgradeTest, AHostStepAfterAComponentsBlockIsTakenByAnAccountThatHasTheBlock) {
  const QString old = account(QStringLiteral("old"), -1);
  const QString straight = account(QStringLiteral("straight"), -1);
  ASSERT_FALSE(old.isEmpty());
  ASSERT_FALSE(straight.isEmpty());
  // Zero marks that no host number can be had. It comes up once the program's last step lies in a
  // component's block, because last + 1 would then belong to that block; the assertion below stops
  // the test there instead of letting it use a wrong number.
  const int hostNext = host::programSchemaVersion() < host::kFirstStepBlock ? host::programSchemaVersion() + 1 : 0;
  ASSERT_GT(hostNext, 0) << "the test takes the host's next number";
  // A block must start at a multiple of the block size. Forty blocks up keeps the number well away
  // from the first ones: with a first block at 1000 and a size of 100 it would be 5000.
  const int block = host::kFirstStepBlock + 40 * host::kStepBlockSize;
  const auto componentStep = [](int version) {
    return host::SchemaStep{version, QStringLiteral("component"), [](db::Connection& c) {
                              c.Execute(QStringLiteral("create table WS_ComponentThing (iId int not null)"));
                            }};
  };
  const auto hostStep = [](int version) {
    return host::SchemaStep{version, QStringLiteral("host later"), [](db::Connection& c) {
                              c.Execute(QStringLiteral("alter table Warehouse add cHostNote nvarchar(40) null"));
                            }};
  };
  const auto earlier = withLaterSteps({componentStep(block)});
  // The host's step stands before the component's because the list must ascend, although the
  // account will take them the other way round.
  const auto later = withLaterSteps({hostStep(hostNext), componentStep(block)});

  db::Connection c = connect(old);
  const host::SchemaUpgrade first = host::upgradeAccount(c, QStringLiteral("001"), earlier);
  EXPECT_EQ(first.to, block);
  // The account already has the block's number as its highest, so from and to both equal it even
  // though a step is taken. That is why the test goes on to look for the row of hostNext itself.
  const host::SchemaUpgrade second = host::upgradeAccount(c, QStringLiteral("001"), later);
  EXPECT_FALSE(second.newer);
  EXPECT_EQ(second.from, block);
  EXPECT_EQ(second.to, block);
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from WS_SchemaStep")).toInt(), int(later.size()));
  // After this row exists, the account and the earlier list still share the same highest number.
  // The refusal checked next can therefore come only from comparing the recorded steps one by one,
  // not from comparing the highest versions.
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from WS_SchemaStep where iVersion = @v"),
                              {{QStringLiteral("@v"), hostNext}})
                .toInt(),
            1);
  // a build without the host's new step finds a step it does not know
  EXPECT_TRUE(host::upgradeAccount(c, QStringLiteral("001"), earlier).newer);
  c.Close();

  db::Connection d = connect(straight);
  // This account takes both steps in one upgrade, the host's first, while the other took the
  // component's first. Equal catalogs show that the order in which they arrived leaves no trace in
  // the schema.
  host::upgradeAccount(d, QStringLiteral("001"), later);
  d.Close();
  EXPECT_EQ(catalog(old), catalog(straight));
}

// Accounts made before the steps lived in their owners' folders recorded
// the same numbers: one made at an earlier version opens as a new one.
TEST_F(AccountUpgradeTest, AnAccountOfAnEarlierVersionOpensAsTheAccountANewOneIs) {
  const QString fresh = account(QStringLiteral("fresh"), -1);
  ASSERT_FALSE(fresh.isEmpty());
  const QStringList expected = catalog(fresh);
  // One version from the middle of the shared steps and the one just before their end; a last
  // shared step of 25 would give 12 and 24. In both cases the upgrade has to begin partway through
  // the list.
  for (const int version : {host::kSharedStepsLast / 2, host::kSharedStepsLast - 1}) {
    SCOPED_TRACE(version);
    const QString old = account(QStringLiteral("old%1").arg(version), version);
    ASSERT_FALSE(old.isEmpty());
    // Makes sure the account really starts at the earlier version, since one made at the current
    // version would pass the rest without any upgrade.
    ASSERT_EQ(versionOf(old), version);
    QString error;
    std::optional<host::OpenedAccount> opened = host::openAccount(testsupport::accountConnectionText(old), &error);
    ASSERT_TRUE(opened.has_value()) << error.toStdString();
    opened->connection.Close();
    EXPECT_EQ(catalog(old), expected);
    EXPECT_EQ(count(old, QStringLiteral("select count(*) from WS_SchemaStep")), int(host::schemaSteps().size()));
  }
}

TEST_F(AccountUpgradeTest, AFailingStepLeavesTheAccountAsItWas) {
  const int later = host::programSchemaVersion() + 1;
  struct Case {
    const char* what;
    std::vector<host::SchemaStep> steps;
  };
  // In the first case a complete step precedes the failing one, in the second the failing step has
  // already created a table. In both, the program's own steps run before them, so going back to
  // version 0 means undoing the whole upgrade and not just the last step.
  const Case cases[] = {
      {"the step after a good one fails",
       withLaterSteps(
           {laterStep(later),
            {later + 1, QStringLiteral("bad"),
             [](db::Connection& c) { c.Execute(QStringLiteral("insert into WS_NoSuchTable (iId) values (1)")); }}})},
      {"a step fails after its own first statements",
       withLaterSteps({{later, QStringLiteral("half"),
                        [](db::Connection& c) {
                          c.Execute(QStringLiteral("create table WS_LaterThing (iId int not null)"));
                          throw std::runtime_error("the step's own check failed");
                        }}})},
  };
  int made = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case gets its own account, old1 and old2, so that a failure in one can't disturb the
    // starting state of the next.
    const QString old = account(QStringLiteral("old%1").arg(++made), 0);
    ASSERT_FALSE(old.isEmpty());
    const QStringList before = catalog(old);
    db::Connection c = connect(old);
    try {
      host::upgradeAccount(c, QStringLiteral("001"), k.steps);
      ADD_FAILURE() << "the upgrade went through";
    } catch (const std::runtime_error& e) {
      // The failing step is the last in each list, so its number is the one the message must give.
      // A new case has to keep the failing step at the end.
      EXPECT_TRUE(
          QString::fromUtf8(e.what()).contains(QStringLiteral("The schema step %1").arg(k.steps.back().version)))
          << e.what();
    }
    c.Close();
    EXPECT_EQ(versionOf(old), 0);
    EXPECT_EQ(catalog(old), before);
  }
}

TEST_F(AccountUpgradeTest, OpeningFailsAtEveryStatementOfTheUpgradeWithoutChangingTheAccount) {
  const QString old = account(QStringLiteral("old"), 0);
  ASSERT_FALSE(old.isEmpty());
  const QStringList before = catalog(old);
  // Each round makes the nth statement of the opening fail, until n lies beyond the last statement
  // and the opening succeeds. One account serves all rounds, because each failed round is checked
  // to have left it at version 0 with its old catalog. The first number and the stride come from
  // the sweep's share, so a run may test only some of the statements.
  for (int n = testsupport::sweepFirst();; n += testsupport::sweepStride()) {
    SCOPED_TRACE(n);
    // Keeps the loop from running forever if the fault fires each time. The stride is added
    // because a share can overshoot the last statement by up to one stride: with a stride of 4 the
    // largest n allowed is 103.
    ASSERT_LT(n, 100 + testsupport::sweepStride()) << "the opening never got through";
    QString error;
    std::optional<host::OpenedAccount> opened;
    bool fired = false;
    {
      // The fault lives only in this block. The version and catalog checks below run statements of
      // their own, which must not meet it.
      db::testing::StatementFault fault(n);
      opened = host::openAccount(testsupport::accountConnectionText(old), &error);
      fired = fault.fired();
    }
    // The nth statement was never reached, so nothing was made to fail and the opening has to have
    // succeeded. This is the loop's only regular way out.
    if (!fired) {
      ASSERT_TRUE(opened.has_value()) << error.toStdString();
      opened->connection.Close();
      break;
    }
    EXPECT_FALSE(opened.has_value());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(versionOf(old), 0);
    EXPECT_EQ(catalog(old), before);
  }
  EXPECT_EQ(versionOf(old), host::programSchemaVersion());
}

TEST_F(AccountUpgradeTest, AnAccountOfALaterVersionIsRefusedUnchangedInTheLoginsLanguage) {
  const QString target = account(QStringLiteral("newer"), -1);
  ASSERT_FALSE(target.isEmpty());
  const int newer = host::programSchemaVersion() + 1;
  {
    db::Connection c = connect(target);
    // A recorded step with a number the program doesn't have is enough to make the account newer;
    // no table needs to change for it.
    host::sql::exec(c, QStringLiteral("insert into WS_SchemaStep (iVersion, cName) values (@v, N'from a later build')"),
                    {{QStringLiteral("@v"), newer}});
    c.Close();
  }
  // Taken after the row was inserted, so it describes the account exactly as the refused openings
  // find it.
  const QStringList before = catalog(target);
  const QString text = testsupport::accountConnectionText(target);

  QString error;
  host::OpenProblem problem;
  EXPECT_FALSE(host::openAccount(text, &error, &problem).has_value());
  EXPECT_EQ(problem.kind, host::OpenProblem::Newer);
  EXPECT_EQ(problem.accountVersion, newer);
  EXPECT_EQ(problem.programVersion, host::programSchemaVersion());
  EXPECT_TRUE(error.contains(QLatin1String("later version"))) << error.toStdString();

  for (const QString& lang : {QStringLiteral("zh-cn"), QStringLiteral("zh-tw"), QStringLiteral("en-us")}) {
    SCOPED_TRACE(lang.toStdString());
    // QString::arg fills the lowest-numbered place marker first, so the account's version goes in
    // before the program's, and the order of these calls matters.
    const QString expected = host::textService()
                                 .GetResString(QStringLiteral("Wareside.Host.Login.AccountNewer"), lang)
                                 .arg(newer)
                                 .arg(host::programSchemaVersion());
    // A result that still begins with the resource name is no translated text. Without this check,
    // a name returned on both sides would compare equal and hide a missing text.
    EXPECT_FALSE(expected.startsWith(QLatin1String("Wareside.")));
    QString refusal;
    EXPECT_FALSE(
        host::Login::logIn(text, QStringLiteral("demo"), QString(), QStringLiteral("2024-05-20"), lang, &refusal));
    EXPECT_EQ(refusal, expected);
  }
  EXPECT_EQ(versionOf(target), newer);
  EXPECT_EQ(catalog(target), before);
}

TEST_F(AccountUpgradeTest, TwoProgramsOpeningOneOldAccountAtOnceUpgradeItOnce) {
  const QString old = account(QStringLiteral("old"), 0);
  ASSERT_FALSE(old.isEmpty());
  const QString text = testsupport::accountConnectionText(old);
  // Each thread writes only to the element with its own index, and the results are read after both
  // joins, so no lock is needed. The EXPECT checks stay on the main thread.
  bool ok[2] = {false, false};
  QString errors[2];
  auto open = [&](int i) {
    std::optional<host::OpenedAccount> opened = host::openAccount(text, &errors[i]);
    ok[i] = opened.has_value();
    if (opened) opened->connection.Close();
  };
  std::thread a(open, 0);
  std::thread b(open, 1);
  a.join();
  b.join();
  EXPECT_TRUE(ok[0]) << errors[0].toStdString();
  EXPECT_TRUE(ok[1]) << errors[1].toStdString();
  EXPECT_EQ(versionOf(old), host::programSchemaVersion());
  // Both openings must succeed, and the steps must still be recorded once each: twice the number
  // of rows would mean that both threads had carried out the upgrade.
  EXPECT_EQ(count(old, QStringLiteral("select count(*) from WS_SchemaStep")), int(host::schemaSteps().size()));
}

TEST(SchemaSteps, AreNumberedInRunsWithoutGaps) {
  const auto& steps = host::schemaSteps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front().version, 1);
  for (size_t i = 0; i < steps.size(); ++i) {
    // The number is padded to four digits, so step 7 must have a name beginning with "0007_".
    EXPECT_TRUE(steps[i].name.startsWith(QStringLiteral("%1_").arg(steps[i].version, 4, 10, QLatin1Char('0'))))
        << steps[i].name.toStdString();
    if (i == 0) continue;
    // After 24, 25 passes as the next of the run and 26 fails. After 1001, 1100 passes if it is
    // the first number of a block, so whole blocks may be left out but no number within one.
    const int previous = steps[i - 1].version;
    const int version = steps[i].version;
    // the next of the same run, or the first of a block
    EXPECT_TRUE(version == previous + 1 ||
                (version >= host::kFirstStepBlock && version % host::kStepBlockSize == 0 && version > previous))
        << steps[i].name.toStdString();
  }
  EXPECT_EQ(host::programSchemaVersion(), steps.back().version);
  // This connection is never opened. The numbering must be checked before any statement runs, and
  // the expected logic_error would not come if the steps were tried first.
  db::Connection unused;
  std::vector<host::SchemaStep> gap = host::schemaSteps();
  gap.push_back({host::programSchemaVersion() + 2, QStringLiteral("gap"), [](db::Connection&) {}});
  EXPECT_THROW(host::applySchemaSteps(unused, 0, -1, gap), std::logic_error);
  std::vector<host::SchemaStep> blockGap = host::schemaSteps();
  // The first number of this block is missing, so the step neither follows its predecessor nor
  // starts a block.
  blockGap.push_back(
      {host::kFirstStepBlock + 90 * host::kStepBlockSize + 1, QStringLiteral("block"), [](db::Connection&) {}});
  EXPECT_THROW(host::applySchemaSteps(unused, 0, -1, blockGap), std::logic_error);
}

TEST(SchemaSteps, AreTheStepFilesInTheOrderOfTheirNumbers) {
  // Given as 3, 1, 2, so the result shows sorting by number and not the order in which the files
  // were listed.
  const QStringList good = {QStringLiteral("0003_c.sql"), QStringLiteral("0001_a.sql"),
                            QStringLiteral("0002_b_two.sql")};
  const std::vector<host::StepScript> ordered = host::orderStepScripts(good);
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].version, 1);
  EXPECT_EQ(ordered[0].file, QStringLiteral("0001_a.sql"));
  EXPECT_EQ(ordered[1].version, 2);
  EXPECT_EQ(ordered[1].file, QStringLiteral("0002_b_two.sql"));
  EXPECT_EQ(ordered[2].version, 3);
  EXPECT_EQ(ordered[2].file, QStringLiteral("0003_c.sql"));
  EXPECT_TRUE(host::orderStepScripts({}).empty());
}

TEST(SchemaSteps, AreTheHostsAndTheComponentsStepsInTheOrderOfTheirNumbers) {
  // The part before the slash becomes the owner and the rest the file name. The list is out of
  // order on purpose, and kitwatch has two blocks with weighout's between them, so grouping by
  // folder would give a different result from ordering by number.
  const QStringList files = {QStringLiteral("weighout/1100_w.sql"), QStringLiteral("host/0002_b.sql"),
                             QStringLiteral("kitwatch/1001_l.sql"), QStringLiteral("serialbook/0003_shared.sql"),
                             QStringLiteral("kitwatch/1000_k.sql"), QStringLiteral("host/0001_a.sql"),
                             QStringLiteral("host/0004_d.sql"),     QStringLiteral("kitwatch/1200_second_block.sql")};
  const std::vector<host::StepScript> ordered = host::orderStepScripts(files);
  // Step 3 belongs to serialbook and yet stands between two of the host's: within the shared
  // numbers the owner has no influence on the order.
  const std::vector<std::tuple<int, QString, QString>> expected = {{1, "host", "0001_a.sql"},
                                                                   {2, "host", "0002_b.sql"},
                                                                   {3, "serialbook", "0003_shared.sql"},
                                                                   {4, "host", "0004_d.sql"},
                                                                   {1000, "kitwatch", "1000_k.sql"},
                                                                   {1001, "kitwatch", "1001_l.sql"},
                                                                   {1100, "weighout", "1100_w.sql"},
                                                                   {1200, "kitwatch", "1200_second_block.sql"}};
  ASSERT_EQ(ordered.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ordered[i].version, std::get<0>(expected[i]));
    EXPECT_EQ(ordered[i].owner, std::get<1>(expected[i]));
    EXPECT_EQ(ordered[i].file, std::get<2>(expected[i]));
  }
}

TEST(SchemaSteps, AGapADuplicateOrABadlyNamedFileIsRefused) {
  // Checking both the kind of fault and the file keeps a case from passing because the list was
  // refused for some other reason.
  struct Case {
    const char* what;
    QStringList files;
    const char* says;   // the kind of fault the message gives
    const char* named;  // and the file(s) it names
  };
  const char* const gap = "skip the number";
  const char* const twice = "Two schema steps have the number";
  const char* const badName = "must be named NNNN_name.sql";
  // For a gap the message names the file after it: 0001 and 0003 give 0003_c.sql. Faults between
  // two files name both, joined by "and". Some lists hold more than one fault and thereby fix
  // which is reported: 0026 after 0001 is also a gap, but the message must say that a component
  // needs its own block, and 1000 in two folders must be reported as a matter of ownership and not
  // as a plain duplicate.
  const Case cases[] = {
      {"a gap", {QStringLiteral("0001_a.sql"), QStringLiteral("0003_c.sql")}, gap, "0003_c.sql"},
      {"not from one", {QStringLiteral("0002_b.sql")}, gap, "0002_b.sql"},
      {"a duplicate",
       {QStringLiteral("0001_a.sql"), QStringLiteral("0002_b.sql"), QStringLiteral("0002_c.sql")},
       twice,
       "0002_b.sql and 0002_c.sql"},
      {"number zero", {QStringLiteral("0000_a.sql"), QStringLiteral("0001_b.sql")}, badName, "0000_a.sql"},
      {"three digits", {QStringLiteral("0001_a.sql"), QStringLiteral("002_b.sql")}, badName, "002_b.sql"},
      {"no name", {QStringLiteral("0001_a.sql"), QStringLiteral("0002.sql")}, badName, "0002.sql"},
      {"not a script", {QStringLiteral("0001_a.sql"), QStringLiteral("0002_b.txt")}, badName, "0002_b.txt"},
      {"a stray file", {QStringLiteral("0001_a.sql"), QStringLiteral("notes.md")}, badName, "notes.md"},
      {"a gap in a block",
       {QStringLiteral("0001_a.sql"), QStringLiteral("kitwatch/1000_k.sql"), QStringLiteral("kitwatch/1002_m.sql")},
       gap,
       "kitwatch/1002_m.sql"},
      {"a block not from its first",
       {QStringLiteral("0001_a.sql"), QStringLiteral("kitwatch/1101_k.sql")},
       gap,
       "kitwatch/1101_k.sql"},
      {"one number in two folders",
       {QStringLiteral("0001_a.sql"), QStringLiteral("host/1000_h.sql"), QStringLiteral("kitwatch/1000_k.sql")},
       "one folder's block",
       "host/1000_h.sql and kitwatch/1000_k.sql"},
      {"two folders in one block",
       {QStringLiteral("0001_a.sql"), QStringLiteral("kitwatch/1000_k.sql"), QStringLiteral("weighout/1001_w.sql")},
       "one folder's block",
       "kitwatch/1000_k.sql and weighout/1001_w.sql"},
      {"a component in the host's numbers",
       {QStringLiteral("0001_a.sql"), QStringLiteral("kitwatch/0026_k.sql")},
       "a block of its own",
       "kitwatch/0026_k.sql"},
      {"a gap before a shared step",
       {QStringLiteral("0001_a.sql"), QStringLiteral("serialbook/0003_s.sql")},
       gap,
       "serialbook/0003_s.sql"},
      {"a duplicate of a shared step",
       {QStringLiteral("0001_a.sql"), QStringLiteral("serialbook/0001_s.sql")},
       twice,
       "0001_a.sql and serialbook/0001_s.sql"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Only logic_error is caught, the type for a mistake in the program's own step files, in
    // contrast to the runtime_error of a step that fails on an account. Any other exception leaves
    // the loop and fails the test.
    try {
      host::orderStepScripts(k.files);
      ADD_FAILURE() << "the list was taken";
    } catch (const std::logic_error& e) {
      const QString message = QString::fromUtf8(e.what());
      EXPECT_TRUE(message.contains(QLatin1String(k.says))) << e.what();
      EXPECT_TRUE(message.contains(QLatin1String(k.named))) << e.what();
    }
  }
}

}  // namespace
