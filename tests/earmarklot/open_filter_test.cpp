#include "earmarklot/cls_data_source.h"

#include "support.h"
#include "support/print_qstring.h"

#include "platform/db/connection.h"

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::serverLogin;
using earmarklottest::tableExists;

struct FailureCase {
  const char* language;
  const char* text;
};

// A statement that fails gives the clerk the filter's message in his
// language, not the database's; neither order table is left behind, and
// the connection goes on serving.
TEST(EarmarklotOpenFilter, AFailingStatementGivesTheFilterMessageAndNoTables) {
  const FailureCase cases[] = {
      {"zh-cn", "读取销售订单失败，请检查过滤条件！"},
      {"en-us", "The sales orders could not be read; check the filter conditions."},
  };
  for (const FailureCase& c : cases) {
    const auto login = serverLogin(QStringLiteral("demo"), QLatin1String(c.language));
    ASSERT_NE(login, nullptr);
    clsDataSource source;
    source.setLogin(login);
    source.setConn(login->AccountConnection());
    QString message;
    EXPECT_FALSE(source.OpenFilter(QStringLiteral("no_such_column = 1"), message));
    EXPECT_EQ(message, QString::fromUtf8(c.text));
    EXPECT_FALSE(tableExists(source.OrderHeadTable()));
    EXPECT_FALSE(tableExists(source.OrderBodyTable()));
    db::Connection c2 = source.conn();
    EXPECT_EQ(c2.State(), db::adStateOpen);
    EXPECT_NO_THROW(c2.Execute(QStringLiteral("select 1 as one")));
  }
}

}  // namespace
}  // namespace earmarklot
