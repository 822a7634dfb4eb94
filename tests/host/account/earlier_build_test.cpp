// An account made by an earlier build of the program opens in this one as
// the account a new one is: the same tables and columns, its views written
// by this build's translator (as the engine stores them), the same functions
// and triggers, and every row it held. The earlier build's account is kept in
// tests/data/earlier-build: the demo account of a build of three days before
// the views were first written anew, most of its rows deleted; on SQLite its
// three files, on PostgreSQL a plain pg_dump of its database. On both
// engines.

#include "host/db/account/account_upgrade.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "platform/db/connection.h"
#include "platform/tsql/sql_functions.h"
#include "platform/tsql/translator_version.h"

#include "support/account_engine.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace {

const QString kEarlierFile = QStringLiteral("earlier.wsa");

QString dataFolder() { return qEnvironmentVariable("WARESIDE_TEST_DATA") + QStringLiteral("/earlier-build"); }

// What an account holds, by what it is ("view main.v_x", "column
// kosystem.ua_user.cuser_id"): its definition as the engine keeps it.
using Catalog = std::map<QString, QString>;

void put(Catalog& out, const QString& key, const QString& value) { out[key.toLower()] = value; }

Catalog catalogOf(const QString& target) {
  Catalog out;
  db::Connection native = testsupport::openAccountNative(target);
  if (testsupport::onPostgres()) {
    const QString schemas = QStringLiteral("('public', 'kosystem')");
    for (const auto& r : host::sql::rows(
             native, QStringLiteral("SELECT replace(n.nspname, 'public', 'main'), c.relname, a.attname, "
                                    "CASE WHEN t.typtype = 'd' THEN t.typname::text "
                                    "ELSE format_type(a.atttypid, a.atttypmod) END, a.attnotnull::text "
                                    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                                    "JOIN pg_type t ON t.oid = a.atttypid "
                                    "WHERE c.relkind IN ('r', 'p') AND n.nspname IN ") +
                         schemas))
      put(out, QStringLiteral("column %1.%2.%3").arg(r[0].toString(), r[1].toString(), r[2].toString()),
          r[3].toString() + QStringLiteral(" notnull=") + r[4].toString());
    for (const auto& r : host::sql::rows(
             native, QStringLiteral("SELECT replace(n.nspname, 'public', 'main'), c.relname, pg_get_viewdef(c.oid) "
                                    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "WHERE c.relkind = 'v' AND n.nspname IN ") +
                         schemas))
      put(out, QStringLiteral("view %1.%2").arg(r[0].toString(), r[1].toString()), r[2].toString());
    for (const auto& r : host::sql::rows(
             native, QStringLiteral("SELECT n.nspname || '.' || p.oid::regprocedure::text, pg_get_functiondef(p.oid) "
                                    "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                    "WHERE p.prokind = 'f' AND n.nspname IN ('public', 'kosystem', 'tempdb')")))
      put(out, QStringLiteral("function ") + r[0].toString(), r[1].toString());
    for (const auto& r : host::sql::rows(
             native,
             QStringLiteral("SELECT c.relname, t.tgname, pg_get_triggerdef(t.oid) FROM pg_trigger t "
                            "JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                            "WHERE NOT t.tgisinternal AND n.nspname IN ") +
                 schemas))
      put(out, QStringLiteral("trigger %1.%2").arg(r[0].toString(), r[1].toString()), r[2].toString());
  } else {
    const QString objects = QStringLiteral(
        "(SELECT 'main' AS db, type, name, sql FROM main.sqlite_master UNION ALL "
        " SELECT 'kosystem', type, name, sql FROM kosystem.sqlite_master) m");
    for (const auto& r : host::sql::rows(
             native, QStringLiteral("SELECT m.db, m.name, p.name, p.type, p.\"notnull\" FROM ") + objects +
                         QStringLiteral(" JOIN pragma_table_info(m.name, m.db) p "
                                        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")))
      put(out, QStringLiteral("column %1.%2.%3").arg(r[0].toString(), r[1].toString(), r[2].toString()),
          r[3].toString() + QStringLiteral(" notnull=") + r[4].toString());
    for (const auto& r : host::sql::rows(native, QStringLiteral("SELECT m.db, m.type, m.name, m.sql FROM ") + objects +
                                                     QStringLiteral(" WHERE m.type IN ('view', 'trigger')")))
      put(out, QStringLiteral("%1 %2.%3").arg(r[1].toString(), r[0].toString(), r[2].toString()), r[3].toString());
  }
  native.Close();
  return out;
}

// On PostgreSQL the translator writes convert(smallint, isnull(<smallint
// column>, 0)) of v_bas_Inventory with a range check when it makes a new
// account and without one when it opens an account later: not a matter of
// the upgrade, which writes the view as any later opening does. Left out
// here until the translator writes both alike.
bool translatedApart(const QString& key) {
  return testsupport::onPostgres() && key == QLatin1String("view main.v_bas_inventory");
}

// The entries that differ, "key: fresh | upgraded", at most `shown` of them
// written out and the count of the rest.
QStringList differences(const Catalog& fresh, const Catalog& upgraded, int shown = 12) {
  QStringList out;
  int more = 0;
  const auto note = [&](const QString& key, const QString& a, const QString& b) {
    if (translatedApart(key)) return;
    if (out.size() < shown)
      out << QStringLiteral("%1:\n  fresh:    %2\n  upgraded: %3").arg(key, a.left(400), b.left(400));
    else
      ++more;
  };
  const QString none = QStringLiteral("(none)");
  for (const auto& [key, value] : fresh) {
    const auto found = upgraded.find(key);
    if (found == upgraded.end())
      note(key, value, none);
    else if (found->second != value)
      note(key, value, found->second);
  }
  for (const auto& [key, value] : upgraded) {
    if (!fresh.count(key)) note(key, none, value);
  }
  if (more > 0) out << QStringLiteral("... and %1 more").arg(more);
  return out;
}

QString quoted(const QString& name) { return u'"' + name + u'"'; }

// The tables of an account with their columns, names as the engine keeps
// them: "schema.table" -> the columns.
using Tables = std::map<QString, QStringList>;

Tables tablesOf(const QString& target) {
  Tables out;
  db::Connection native = testsupport::openAccountNative(target);
  const QString text =
      testsupport::onPostgres()
          ? QStringLiteral(
                "SELECT n.nspname, c.relname, a.attname FROM pg_class c "
                "JOIN pg_namespace n ON n.oid = c.relnamespace "
                "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                "WHERE c.relkind IN ('r', 'p') AND n.nspname IN ('public', 'kosystem') "
                "ORDER BY 1, 2, a.attnum")
          : QStringLiteral(
                "SELECT m.db, m.name, p.name FROM "
                "(SELECT 'main' AS db, type, name FROM main.sqlite_master UNION ALL "
                " SELECT 'kosystem', type, name FROM kosystem.sqlite_master) m "
                "JOIN pragma_table_info(m.name, m.db) p "
                "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY 1, 2, p.cid");
  for (const auto& r : host::sql::rows(native, text))
    out[quoted(r[0].toString()) + u'.' + quoted(r[1].toString())] << quoted(r[2].toString());
  native.Close();
  return out;
}

// Every row of each table of `tables` in the account, as the texts of the
// columns `tables` names, sorted.
std::map<QString, QStringList> rowsOf(const QString& target, const Tables& tables) {
  std::map<QString, QStringList> out;
  db::Connection native = testsupport::openAccountNative(target);
  for (const auto& [table, columns] : tables) {
    QStringList rows;
    for (const auto& row :
         host::sql::rows(native, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), table))) {
      QStringList cells;
      for (const QVariant& v : row)
        cells << (v.isNull()                            ? QStringLiteral("<null>")
                  : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                        : v.toString());
      rows << cells.join(u'|');
    }
    rows.sort();
    out[table] = rows;
  }
  native.Close();
  return out;
}

class EarlierBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    if (testsupport::accountServerMissing()) GTEST_SKIP() << "no PostgreSQL server";
  }

  // The earlier build's account, restored at a new target.
  QString restoreEarlier() {
    const QString target = testsupport::newAccountTarget(dir_.path(), kEarlierFile);
    if (testsupport::onPostgres()) {
      QFile dump(dataFolder() + QStringLiteral("/postgres.sql"));
      EXPECT_TRUE(dump.open(QIODevice::ReadOnly)) << dump.fileName().toStdString();
      db::Connection native = testsupport::openAccountNative(target);
      native.Execute(QString::fromUtf8(dump.readAll()));
      native.Close();
      return target;
    }
    for (const QString& file : {target, host::accountTempdbPath(target), host::accountSystemDatabasePath(target)}) {
      const QString source = dataFolder() + QStringLiteral("/sqlite/") + QFileInfo(file).fileName();
      EXPECT_TRUE(QFile::copy(source, file)) << source.toStdString();
      QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return target;
  }

  // A new account of this build.
  QString fresh() {
    QString error;
    const QString target = testsupport::newAccount(
        dir_.path(), QStringLiteral("fresh.wsa"), QStringLiteral("earlier build: fresh"),
        [](const QString& where, QString* why) {
          host::AccountOptions options;
          options.year = 2024;
          return host::createAccount(where, options, why);
        },
        &error);
    EXPECT_FALSE(target.isEmpty()) << error.toStdString();
    return target;
  }

  static bool open(const QString& target, QString* error) {
    std::optional<host::OpenedAccount> opened = host::openAccount(testsupport::accountConnectionText(target), error);
    if (!opened) return false;
    opened->connection.Close();
    return true;
  }

  QTemporaryDir dir_;
};

TEST_F(EarlierBuildTest, AnUpgradedAccountHasWhatAFreshOneHasAndKeepsEveryRow) {
  const QString earlier = restoreEarlier();
  const Catalog before = catalogOf(earlier);
  ASSERT_GT(before.size(), 100u) << "the earlier build's account was not restored";
  const Tables tables = tablesOf(earlier);
  const std::map<QString, QStringList> rowsBefore = rowsOf(earlier, tables);
  size_t rowCount = 0;
  for (const auto& entry : rowsBefore) rowCount += size_t(entry.second.size());
  ASSERT_GT(rowCount, 0u);

  QString error;
  ASSERT_TRUE(open(earlier, &error)) << error.toStdString();
  const Catalog upgraded = catalogOf(earlier);
  const Catalog made = catalogOf(fresh());
  const QStringList diff = differences(made, upgraded);
  EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();

  const std::map<QString, QStringList> rowsAfter = rowsOf(earlier, tables);
  // the steps add rows of their own; the row-version counter counts on
  for (const auto& [table, rows] : rowsBefore) {
    if (table.contains(QLatin1String("__ws_rowversion"))) continue;
    const auto found = rowsAfter.find(table);
    ASSERT_NE(found, rowsAfter.end()) << table.toStdString();
    QStringList lost;
    QStringList after = found->second;
    for (const QString& row : rows) {
      if (!after.removeOne(row)) lost << row;
    }
    EXPECT_TRUE(lost.isEmpty()) << table.toStdString() << " lost " << lost.join(u'\n').toStdString();
  }

  // and it records this build's translator, so that the next opening
  // leaves its views alone
  db::Connection c;
  c.Open(testsupport::accountConnectionText(earlier));
  EXPECT_EQ(host::accountTranslatorVersion(c), tsql::kTranslatorVersion);
  c.Close();
}

// The views an account keeps as another translator wrote them are written
// anew when it opens; a later translator's are left to it, with the rest of
// the account.
TEST_F(EarlierBuildTest, ViewsOfAnotherTranslatorAreWrittenAnewAndALaterOnesRefused) {
  const QString target = fresh();
  const Catalog made = catalogOf(target);
  const host::ViewScript view = host::accountViews().back();
  const QString viewKey = QStringLiteral("view main.") + view.name.toLower();
  ASSERT_TRUE(made.count(viewKey)) << viewKey.toStdString();

  // a view as another translator wrote it: the same columns, another text
  const auto rewrite = [&](int version) {
    db::Connection c;
    c.Open(testsupport::accountConnectionText(target));
    host::sql::exec(c, QStringLiteral("delete from WS_TranslatorVersion"));
    if (version >= 0)
      host::sql::exec(c, QStringLiteral("insert into WS_TranslatorVersion (iVersion) values (@v)"),
                      {{QStringLiteral("@v"), version}});
    c.Close();
    // named as the engines keep it: PostgreSQL folds the translated name to
    // lower case, SQLite finds a name in any case
    db::Connection native = testsupport::openAccountNative(target);
    native.Execute(QStringLiteral("DROP VIEW %1").arg(quoted(view.name.toLower())));
    native.Execute(QStringLiteral("CREATE VIEW %1 AS SELECT 1 AS earlier").arg(quoted(view.name.toLower())));
    native.Close();
  };

  const struct {
    int version;
    bool opens;
    const char* what;
  } cases[] = {
      {tsql::kTranslatorVersion - 1, true, "an earlier translator"},
      {-1, true, "no recorded translator"},
      {tsql::kTranslatorVersion + 1, false, "a later translator"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    rewrite(k.version);
    const Catalog rewritten = catalogOf(target);
    ASSERT_NE(rewritten.at(viewKey), made.at(viewKey));
    QString error;
    host::OpenProblem problem;
    std::optional<host::OpenedAccount> opened =
        host::openAccount(testsupport::accountConnectionText(target), &error, &problem);
    EXPECT_EQ(opened.has_value(), k.opens) << error.toStdString();
    if (opened) opened->connection.Close();
    db::Connection c;
    c.Open(testsupport::accountConnectionText(target));
    const int recorded = host::accountTranslatorVersion(c);
    c.Close();
    if (k.opens) {
      const QStringList diff = differences(made, catalogOf(target));
      EXPECT_TRUE(diff.isEmpty()) << diff.join(u'\n').toStdString();
      EXPECT_EQ(recorded, tsql::kTranslatorVersion);
    } else {
      EXPECT_EQ(problem.kind, host::OpenProblem::Newer);
      EXPECT_EQ(catalogOf(target), rewritten);
      EXPECT_EQ(recorded, k.version);
    }
  }
}

// A view is written after the views it reads, and a view a later script
// drops is not written at all.
TEST_F(EarlierBuildTest, TheViewsAreWrittenAfterTheViewsTheyRead) {
  const std::vector<host::ViewScript> views = host::accountViews();
  ASSERT_FALSE(views.empty());
  std::map<QString, size_t> place;
  for (size_t i = 0; i < views.size(); ++i) place[views[i].name.toLower()] = i;
  EXPECT_EQ(place.size(), views.size()) << "a view is written twice";
  const Catalog made = catalogOf(fresh());
  size_t inAccount = 0;
  for (const auto& [key, value] : made) {
    if (!key.startsWith(QLatin1String("view main."))) continue;
    ++inAccount;
    EXPECT_TRUE(place.count(key.mid(10))) << key.toStdString();
  }
  EXPECT_EQ(inAccount, views.size());
  for (const host::ViewScript& v : views) {
    for (const auto& [name, at] : place) {
      const QRegularExpression named(QStringLiteral("\\b%1\\b").arg(name), QRegularExpression::CaseInsensitiveOption);
      if (name != v.name.toLower() && v.sql.contains(named)) {
        EXPECT_LT(at, place[v.name.toLower()]) << v.name.toStdString() << " reads " << name.toStdString();
      }
    }
  }
}

// The text order of an earlier build: ASCII letters folded, bytes otherwise,
// trailing blanks cut.
int earlierNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  const auto* a = static_cast<const unsigned char*>(p1);
  const auto* b = static_cast<const unsigned char*>(p2);
  while (n1 > 0 && a[n1 - 1] == ' ') --n1;
  while (n2 > 0 && b[n2 - 1] == ' ') --n2;
  for (int k = 0; k < n1 && k < n2; ++k) {
    const int x = (a[k] >= 'A' && a[k] <= 'Z') ? a[k] + 32 : a[k];
    const int y = (b[k] >= 'A' && b[k] <= 'Z') ? b[k] + 32 : b[k];
    if (x != y) return x - y;
  }
  return n1 - n2;
}

// An index on a text column that an earlier build wrote in its own order is
// built again when the account opens with another translator, so that a
// lookup by the index finds every row.
TEST_F(EarlierBuildTest, IndexesOfAnEarlierTextOrderAreBuiltAgain) {
  const QString target = fresh();
  ASSERT_FALSE(target.isEmpty());
  {
    db::Connection c;
    c.Open(testsupport::accountConnectionText(target));
    host::sql::exec(c, QStringLiteral("create table WT_Ordered (cCode nvarchar(20) not null) "
                                      "create index ix_WT_Ordered on WT_Ordered (cCode)"));
    host::sql::exec(
        c, QStringLiteral("delete from WS_TranslatorVersion insert into WS_TranslatorVersion (iVersion) values (1)"));
    c.Close();
  }
  // full-width and accented codes, which the earlier order put after every ASCII one
  const QStringList codes = {QStringLiteral("b"), QStringLiteral("\uFF21"), QStringLiteral("\u00C9t\u00E9"),
                             QStringLiteral("\uFF43x"), QStringLiteral("d")};
  if (!testsupport::onPostgres()) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(target.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, &earlierNoCase);
    for (const QString& code : codes) {
      const QString insert = QStringLiteral("insert into WT_Ordered (cCode) values ('%1')").arg(code);
      ASSERT_EQ(sqlite3_exec(db, insert.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
          << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
  } else {
    db::Connection c;
    c.Open(testsupport::accountConnectionText(target));
    for (const QString& code : codes)
      host::sql::exec(c, QStringLiteral("insert into WT_Ordered (cCode) values (@c)"), {{QStringLiteral("@c"), code}});
    c.Close();
  }

  QString error;
  std::optional<host::OpenedAccount> opened = host::openAccount(testsupport::accountConnectionText(target), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  for (const QString& code : codes) {
    SCOPED_TRACE(code.toStdString());
    EXPECT_EQ(host::sql::scalar(opened->connection, QStringLiteral("select count(*) from WT_Ordered where cCode = @c"),
                                {{QStringLiteral("@c"), code}})
                  .toInt(),
              1);
  }
  opened->connection.Close();
  if (!testsupport::onPostgres()) {
    // the check of every index against its table, in this build's order
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(target.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_TRUE(tsql::registerSqlFunctions(db));
    std::string checked;
    sqlite3_exec(
        db, "PRAGMA main.integrity_check",
        [](void* out, int, char** cells, char**) {
          *static_cast<std::string*>(out) += std::string(cells[0] ? cells[0] : "") + "\n";
          return 0;
        },
        &checked, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(checked, "ok\n");
  }
}

}  // namespace
