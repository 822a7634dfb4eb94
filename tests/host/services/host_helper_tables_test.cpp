// The host helper's table drop on the demo account: a table that is there
// goes, one that is not is no error, and a text that is no plain name drops
// nothing.

#include "host/services/core/host_helper_service.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "support/demo_account.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class HostHelperTables : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    conn_.Open(text);
  }
  void TearDown() override {
    if (conn_.State() != 0) conn_.Close();
  }
  // Whether a select from the table runs.
  bool tableThere(const QString& name) {
    try {
      db::openText(conn_, QStringLiteral("select count(*) from ") + name);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  db::Connection conn_;
  host::HostHelperService helper_;
};

TEST_F(HostHelperTables, DropsATableThatIsThereAndLetsAMissingOneBe) {
  const QString name = QStringLiteral("HelperDropProbe_1");
  helper_.DropTableIfExists(conn_, name);
  db::executeText(conn_, QStringLiteral("create table %1 (id int)").arg(name));
  db::executeText(conn_, QStringLiteral("insert into %1 (id) values (1)").arg(name));
  ASSERT_TRUE(tableThere(name));

  helper_.DropTableIfExists(conn_, name);
  EXPECT_FALSE(tableThere(name));
  EXPECT_NO_THROW(helper_.DropTableIfExists(conn_, name));
  EXPECT_FALSE(tableThere(name));
}

TEST_F(HostHelperTables, ATextThatIsNoNameDropsNothing) {
  const QString kept = QStringLiteral("HelperDropProbe_2");
  helper_.DropTableIfExists(conn_, kept);
  db::executeText(conn_, QStringLiteral("create table %1 (id int)").arg(kept));
  const QString refused[] = {QString(), QStringLiteral("HelperDropProbe_3; drop table HelperDropProbe_2"),
                             QStringLiteral("HelperDropProbe_2 --"), QStringLiteral("a b"), QStringLiteral("9table")};
  for (const QString& name : refused)
    EXPECT_THROW(helper_.DropTableIfExists(conn_, name), std::invalid_argument) << name.toStdString();
  EXPECT_TRUE(tableThere(kept));
  helper_.DropTableIfExists(conn_, kept);
}

}  // namespace
