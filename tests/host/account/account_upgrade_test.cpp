// Accounts made by an earlier build open in this one: an account made by the
// base scripts alone (as every account was before versions were recorded)
// takes the steps it lacks and is then the account a new one is; one made by
// a later build is refused unchanged; a step that fails leaves the account as
// it was. On both engines.

#include "host/services/account/account.h"
#include "host/db/account/account_upgrade.h"
#include "host/services/account/login.h"
#include "host/db/account/sql_util.h"
#include "host/services/core/text_service.h"
#include "platform/db/fault_switch.h"

#include "support/account_engine.h"
#include "support/print_qstring.h"
#include "support/sweep_share.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

class AccountUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    if (testsupport::accountServerMissing()) GTEST_SKIP() << "no PostgreSQL server";
  }

  // A new account whose schema stands at `version` (-1: this program's).
  QString account(const QString& name, int version) {
    QString error;
    const QString target = testsupport::newAccount(
        dir_.path(), name + QStringLiteral(".wsa"), QStringLiteral("upgrade %1 %2").arg(name).arg(version),
        [version](const QString& where, QString* why) {
          host::AccountOptions options;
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
    db::Connection c = connect(target);
    return host::accountSchemaVersion(c);
  }

  // Every column of every table, "schema.table.column", and every view,
  // "schema.view", of the account and its system database, in lower case,
  // read past the translator.
  static QStringList catalog(const QString& target) {
    db::Connection native = testsupport::openAccountNative(target);
    const QString text =
        testsupport::onPostgres()
            ? QStringLiteral("SELECT lower(replace(c.table_schema, 'public', 'main') || '.' || c.table_name || '.' || "
                             "c.column_name) FROM information_schema.columns c JOIN information_schema.tables t "
                             "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
                             "WHERE t.table_type = 'BASE TABLE' AND c.table_schema IN ('public', 'kosystem') "
                             "UNION ALL SELECT lower(replace(table_schema, 'public', 'main') || '.' || table_name) "
                             "FROM information_schema.views WHERE table_schema IN ('public', 'kosystem') ORDER BY 1")
            : QStringLiteral("SELECT lower(m.db || '.' || m.name || '.' || p.name) FROM "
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

  QTemporaryDir dir_;
};

// A step of this test's own, beyond the program's: a table of a component
// to come, a column added to a table of the base scripts, a row of the
// system database.
host::SchemaStep laterStep(int version) {
  return {version, QStringLiteral("later"), [](db::Connection& c) {
            c.Execute(QStringLiteral("create table WS_LaterThing (iId int not null, cName nvarchar(20) null)"));
            c.Execute(QStringLiteral("alter table Warehouse add cLaterNote nvarchar(40) null"));
            c.Execute(QStringLiteral("insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, "
                                     "bEndFlag, bExclusive) values (N'ST990001', N'later', N'ST', N'ST', 1, 1, 0)"));
          }};
}

std::vector<host::SchemaStep> withLaterSteps(std::vector<host::SchemaStep> extra) {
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
  EXPECT_NE(catalog(old), catalog(fresh));

  QString error;
  std::optional<host::OpenedAccount> opened = host::openAccount(testsupport::accountConnectionText(old), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  opened->connection.Close();
  EXPECT_EQ(versionOf(old), host::programSchemaVersion());
  EXPECT_EQ(catalog(old), catalog(fresh));
  EXPECT_EQ(count(old, QStringLiteral("select count(*) from WS_SchemaStep")), host::programSchemaVersion());

  // and the login takes it
  auto login = host::Login::logIn(testsupport::accountConnectionText(old), QStringLiteral("demo"), QString(),
                                  QStringLiteral("2024-05-20"), QStringLiteral("en-us"), &error);
  ASSERT_TRUE(login) << error.toStdString();
  login->LogOff();
}

TEST_F(AccountUpgradeTest, LaterStepsAreTakenOnceInOrderAndRecorded) {
  const QString old = account(QStringLiteral("old"), 0);
  ASSERT_FALSE(old.isEmpty());
  const int later = host::programSchemaVersion() + 1;
  const auto steps = withLaterSteps({laterStep(later)});
  db::Connection c = connect(old);
  const host::SchemaUpgrade first = host::upgradeAccount(c, QStringLiteral("001"), steps);
  EXPECT_EQ(first.from, 0);
  EXPECT_EQ(first.to, later);
  EXPECT_FALSE(first.newer);
  EXPECT_EQ(host::accountSchemaVersion(c), later);
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from WS_SchemaStep where cName = N'later'")).toInt(), 1);
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from WS_LaterThing")).toInt(), 0);
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from Warehouse where cLaterNote is null")),
            host::sql::scalar(c, QStringLiteral("select count(*) from Warehouse")));
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from KoSystem..ua_auth where cAuth_Id = N'ST990001'")).toInt(), 1);

  // a second opening finds nothing to do
  const host::SchemaUpgrade second = host::upgradeAccount(c, QStringLiteral("001"), steps);
  EXPECT_EQ(second.from, later);
  EXPECT_EQ(second.to, later);
  EXPECT_EQ(host::sql::scalar(c, QStringLiteral("select count(*) from WS_SchemaStep")).toInt(), later);
  c.Close();
}

TEST_F(AccountUpgradeTest, AFailingStepLeavesTheAccountAsItWas) {
  const int later = host::programSchemaVersion() + 1;
  struct Case {
    const char* what;
    std::vector<host::SchemaStep> steps;
  };
  const Case cases[] = {
      {"the step after a good one fails",
       withLaterSteps({laterStep(later), {later + 1, QStringLiteral("bad"), [](db::Connection& c) {
                                            c.Execute(QStringLiteral("insert into WS_NoSuchTable (iId) values (1)"));
                                          }}})},
      {"a step fails after its own first statements",
       withLaterSteps({{later, QStringLiteral("half"), [](db::Connection& c) {
                          c.Execute(QStringLiteral("create table WS_LaterThing (iId int not null)"));
                          throw std::runtime_error("the step's own check failed");
                        }}})},
  };
  int made = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const QString old = account(QStringLiteral("old%1").arg(++made), 0);
    ASSERT_FALSE(old.isEmpty());
    const QStringList before = catalog(old);
    db::Connection c = connect(old);
    try {
      host::upgradeAccount(c, QStringLiteral("001"), k.steps);
      ADD_FAILURE() << "the upgrade went through";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("The schema step %1").arg(k.steps.back().version)))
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
  for (int n = testsupport::sweepFirst();; n += testsupport::sweepStride()) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 100 + testsupport::sweepStride()) << "the opening never got through";
    QString error;
    std::optional<host::OpenedAccount> opened;
    bool fired = false;
    {
      db::testing::StatementFault fault(n);
      opened = host::openAccount(testsupport::accountConnectionText(old), &error);
      fired = fault.fired();
    }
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
    host::sql::exec(c, QStringLiteral("insert into WS_SchemaStep (iVersion, cName) values (@v, N'from a later build')"),
                    {{QStringLiteral("@v"), newer}});
    c.Close();
  }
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
    const QString expected = host::textService()
                                 .GetResString(QStringLiteral("Wareside.Host.Login.AccountNewer"), lang)
                                 .arg(newer)
                                 .arg(host::programSchemaVersion());
    EXPECT_FALSE(expected.startsWith(QLatin1String("Wareside.")));
    QString refusal;
    EXPECT_FALSE(host::Login::logIn(text, QStringLiteral("demo"), QString(), QStringLiteral("2024-05-20"), lang, &refusal));
    EXPECT_EQ(refusal, expected);
  }
  EXPECT_EQ(versionOf(target), newer);
  EXPECT_EQ(catalog(target), before);
}

TEST_F(AccountUpgradeTest, TwoProgramsOpeningOneOldAccountAtOnceUpgradeItOnce) {
  const QString old = account(QStringLiteral("old"), 0);
  ASSERT_FALSE(old.isEmpty());
  const QString text = testsupport::accountConnectionText(old);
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
  EXPECT_EQ(count(old, QStringLiteral("select count(*) from WS_SchemaStep")), host::programSchemaVersion());
}

TEST(SchemaSteps, AreNumberedFromOneWithoutGaps) {
  const auto& steps = host::schemaSteps();
  ASSERT_FALSE(steps.empty());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].version, int(i) + 1) << steps[i].name.toStdString();
    EXPECT_TRUE(steps[i].name.startsWith(QStringLiteral("%1_").arg(i + 1, 4, 10, QLatin1Char('0'))))
        << steps[i].name.toStdString();
  }
  EXPECT_EQ(host::programSchemaVersion(), steps.back().version);
  std::vector<host::SchemaStep> gap = host::schemaSteps();
  gap.push_back({host::programSchemaVersion() + 2, QStringLiteral("gap"), [](db::Connection&) {}});
  db::Connection unused;
  EXPECT_THROW(host::applySchemaSteps(unused, 0, -1, gap), std::logic_error);
}

TEST(SchemaSteps, AreTheStepFilesInTheOrderOfTheirNumbers) {
  const QStringList good = {QStringLiteral("0003_c.sql"), QStringLiteral("0001_a.sql"), QStringLiteral("0002_b_two.sql")};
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

TEST(SchemaSteps, AGapADuplicateOrABadlyNamedFileIsRefused) {
  struct Case {
    const char* what;
    QStringList files;
    const char* says;   // the kind of fault the message gives
    const char* named;  // and the file(s) it names
  };
  const char* const gap = "skip the number";
  const char* const twice = "Two schema steps have the number";
  const char* const badName = "must be named NNNN_name.sql";
  const Case cases[] = {
      {"a gap", {QStringLiteral("0001_a.sql"), QStringLiteral("0003_c.sql")}, gap, "0003_c.sql"},
      {"not from one", {QStringLiteral("0002_b.sql")}, gap, "0002_b.sql"},
      {"a duplicate", {QStringLiteral("0001_a.sql"), QStringLiteral("0002_b.sql"), QStringLiteral("0002_c.sql")}, twice,
       "0002_b.sql and 0002_c.sql"},
      {"number zero", {QStringLiteral("0000_a.sql"), QStringLiteral("0001_b.sql")}, badName, "0000_a.sql"},
      {"three digits", {QStringLiteral("0001_a.sql"), QStringLiteral("002_b.sql")}, badName, "002_b.sql"},
      {"no name", {QStringLiteral("0001_a.sql"), QStringLiteral("0002.sql")}, badName, "0002.sql"},
      {"not a script", {QStringLiteral("0001_a.sql"), QStringLiteral("0002_b.txt")}, badName, "0002_b.txt"},
      {"a stray file", {QStringLiteral("0001_a.sql"), QStringLiteral("notes.md")}, badName, "notes.md"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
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
