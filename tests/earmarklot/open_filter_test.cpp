#include "earmarklot/source/cls_data_source.h"

#include "support.h"
#include "support/print_qstring.h"

#include "host/services/account/account_admin.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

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

namespace earmarklot {
namespace {

// Rows of `sql` (one count) on a connection of its own.
int count(const QString& sql) {
  db::Connection c;
  c.Open(earmarklottest::demoConnectionText());
  db::Recordset rs;
  rs.Open(sql, c);
  return rs.Fields(0).Value().toInt();
}

struct CopiedOrders {
  bool ok = false;
  QString message;
  int heads = 0;
  int lines = 0;
  int headsWithoutLines = 0;
};

CopiedOrders copyOrders(const std::shared_ptr<hostapi::QsLogin>& login, const QString& filter, bool release) {
  clsDataSource source;
  source.setLogin(login);
  source.setConn(login->AccountConnection());
  source.setReleaseModeQuery([release] { return release; });
  CopiedOrders r;
  r.ok = source.OpenFilter(filter, r.message);
  if (!r.ok) return r;
  r.heads = count(QStringLiteral("select count(*) from ") + source.OrderHeadTable());
  r.lines = count(QStringLiteral("select count(*) from ") + source.OrderBodyTable());
  r.headsWithoutLines = count(QStringLiteral("select count(*) from ") + source.OrderHeadTable() +
                              QStringLiteral(" h where not exists (select 1 from ") + source.OrderBodyTable() +
                              QStringLiteral(" b where b.id = h.id)"));
  return r;
}

// A clerk with every right gets every reservable line and the heads owning
// them; the filter narrows both tables alike.
TEST(EarmarklotOpenFilter, FullRightsCopyEveryReservableLine) {
  if (count(QStringLiteral("select count(distinct id) from SA_SaleOrderPreKeep_Batch")) < 2)
    GTEST_SKIP() << "the account holds no sales orders to reserve";
  const auto login = serverLogin();
  ASSERT_NE(login, nullptr);
  const CopiedOrders all = copyOrders(login, QString(), false);
  ASSERT_TRUE(all.ok) << all.message.toStdString();
  EXPECT_EQ(all.lines, count(QStringLiteral("select count(*) from SA_SaleOrderPreKeep_Batch")));
  EXPECT_EQ(all.heads, count(QStringLiteral("select count(distinct id) from SA_SaleOrderPreKeep_Batch")));
  EXPECT_GT(all.heads, 1);
  EXPECT_EQ(all.headsWithoutLines, 0);

  const int oneOrderLines =
      count(QStringLiteral("select count(*) from SA_SaleOrderPreKeep_Batch where id = (select min(id) from "
                           "SA_SaleOrderPreKeep_Batch)"));
  const CopiedOrders one =
      copyOrders(login, QStringLiteral("id = (select min(id) from SA_SaleOrderPreKeep_Batch)"), false);
  ASSERT_TRUE(one.ok) << one.message.toStdString();
  EXPECT_EQ(one.heads, 1);
  EXPECT_EQ(one.lines, oneOrderLines);
}

// A clerk limited to one customer sees that customer's orders (and those
// without a customer), nothing of the others.
TEST(EarmarklotOpenFilter, LimitedRightsCopyOnlyPermittedOrders) {
  if (count(QStringLiteral("select count(distinct id) from SA_SaleOrderPreKeep_Batch")) < 2)
    GTEST_SKIP() << "the account holds no sales orders to reserve";
  const auto login = serverLogin();
  ASSERT_NE(login, nullptr);
  db::Connection c = login->AccountConnection();
  db::Recordset first;
  first.Open(QStringLiteral("select min(cusiid) as cusiid, count(distinct cusiid) as n from SA_SaleOrderPreKeep_Batch"),
             c);
  const int customer = first.Fields(QStringLiteral("cusiid")).Value().toInt();
  ASSERT_GT(first.Fields(QStringLiteral("n")).Value().toInt(), 1) << "the demo needs orders of two customers";
  host::admin::UserSpec user;
  user.id = QStringLiteral("limited");
  host::admin::addUser(c, user, login->cAcc_Id());
  host::admin::setDataRightControl(c, QStringLiteral("customer"), true);
  host::admin::grantDataRight(c, user.id, QStringLiteral("customer"), QString::number(customer), QStringLiteral("R"));
  // The demo controls departments: he holds every one the orders name, so
  // that only the customer sets him apart.
  db::Recordset departments;
  departments.Open(QStringLiteral("select distinct cdepcode from SA_SaleOrderPreKeep_Batch where cdepcode is not null"),
                   c);
  for (; !departments.Eof(); departments.MoveNext())
    host::admin::grantDataRight(c, user.id, QStringLiteral("department"),
                                departments.Fields(QStringLiteral("cdepcode")).Value().toString(), QStringLiteral("R"));
  const auto limited = serverLogin(QStringLiteral("limited"));
  ASSERT_NE(limited, nullptr);
  const CopiedOrders seen = copyOrders(limited, QString(), false);
  host::admin::setDataRightControl(c, QStringLiteral("customer"), false);
  ASSERT_TRUE(seen.ok) << seen.message.toStdString();
  const QString permitted = QStringLiteral(" from SA_SaleOrderPreKeep_Batch where cusiid = ") +
                            QString::number(customer) + QStringLiteral(" or isnull(ccuscode,'') = ''");
  EXPECT_EQ(seen.lines, count(QStringLiteral("select count(*)") + permitted));
  EXPECT_EQ(seen.heads, count(QStringLiteral("select count(distinct id)") + permitted));
  EXPECT_LT(seen.lines, count(QStringLiteral("select count(*) from SA_SaleOrderPreKeep_Batch")));
}

// A filter the head statement can read but the line statement cannot (a
// head column) fails the copy after the head table was made: neither table
// is left.
TEST(EarmarklotOpenFilter, NoHeadTableLeftWhenTheLinesFail) {
  const auto login = serverLogin();
  ASSERT_NE(login, nullptr);
  clsDataSource source;
  source.setLogin(login);
  source.setConn(login->AccountConnection());
  QString message;
  EXPECT_FALSE(source.OpenFilter(QStringLiteral("ccusname is not null or 1=1"), message));
  EXPECT_EQ(message, QStringLiteral("读取销售订单失败，请检查过滤条件！"));
  EXPECT_FALSE(tableExists(source.OrderHeadTable()));
  EXPECT_FALSE(tableExists(source.OrderBodyTable()));
}

// In release mode only the lines of demands holding reserved stock or PE
// locks are copied.
TEST(EarmarklotOpenFilter, ReleaseModeListsOnlyReservedDemands) {
  if (count(QStringLiteral("select count(distinct id) from SA_SaleOrderPreKeep_Batch")) < 2)
    GTEST_SKIP() << "the account holds no sales orders to reserve";
  const auto login = serverLogin();
  ASSERT_NE(login, nullptr);
  const CopiedOrders reserved = copyOrders(login, QString(), true);
  ASSERT_TRUE(reserved.ok) << reserved.message.toStdString();
  const QString held = QStringLiteral(
      " from SA_SaleOrderPreKeep_Batch b where exists (select 1 from CurrentStock s where s.isotype in (1,4,5) and "
      "s.iQuantity > 0 and ((s.isotype = b.idemandtype and s.isodid = b.cdemandid) or (s.isotype = 5 and s.isodid = "
      "b.cSOCode) or (s.isotype = 4 and s.isodid = b.cdemandtypecode))) or exists (select 1 from ST_PELockedSum l "
      "where l.isotype = 1 and l.iquantity > 0 and l.isotype = b.idemandtype and l.isodid = b.cdemandid)");
  EXPECT_EQ(reserved.lines, count(QStringLiteral("select count(*)") + held));
  EXPECT_EQ(reserved.heads, count(QStringLiteral("select count(distinct id)") + held));
  EXPECT_LT(reserved.lines, count(QStringLiteral("select count(*) from SA_SaleOrderPreKeep_Batch")));
}

// The stock clerk of the demo, whose data rights cover a department no
// order names, sees no order: the source counts the lines his rights hid, in
// either mode. A filter that lets nothing through, or a clerk who sees
// orders, counts none.
TEST(EarmarklotOpenFilter, LinesHiddenByDataRightsAreCountedWhenNoOrderIsLeft) {
  if (count(QStringLiteral("select count(distinct id) from SA_SaleOrderPreKeep_Batch")) < 2)
    GTEST_SKIP() << "the account holds no sales orders to reserve";
  const QString held = QStringLiteral(
      "select count(*) from SA_SaleOrderPreKeep_Batch b where exists (select 1 from CurrentStock s where s.isotype in "
      "(1,4,5) and s.iQuantity > 0 and ((s.isotype = b.idemandtype and s.isodid = b.cdemandid) or (s.isotype = 5 and "
      "s.isodid = b.cSOCode) or (s.isotype = 4 and s.isodid = b.cdemandtypecode))) or exists (select 1 from "
      "ST_PELockedSum l where l.isotype = 1 and l.iquantity > 0 and l.isotype = b.idemandtype and l.isodid = "
      "b.cdemandid)");
  const struct {
    const char* user;
    const char* filter;
    bool release;
    QString hidden;  // the count the source should give
  } cases[] = {
      {"clerk", "", false, QStringLiteral("select count(*) from SA_SaleOrderPreKeep_Batch")},
      {"clerk", "", true, held},
      {"clerk", "1=0", false, QStringLiteral("select 0")},
      {"demo", "", false, QStringLiteral("select 0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(
        QStringLiteral("%1 %2 %3").arg(QLatin1String(c.user), QLatin1String(c.filter)).arg(c.release).toStdString());
    const auto login =
        serverLogin(QLatin1String(c.user), QStringLiteral("zh-cn"),
                    QLatin1String(c.user) == QLatin1String("clerk") ? QStringLiteral("clerk") : QString());
    ASSERT_NE(login, nullptr);
    clsDataSource source;
    source.setLogin(login);
    source.setConn(login->AccountConnection());
    source.setReleaseModeQuery([&c] { return c.release; });
    QString message;
    ASSERT_TRUE(source.OpenFilter(QLatin1String(c.filter), message)) << message.toStdString();
    const int heads = count(QStringLiteral("select count(*) from ") + source.OrderHeadTable());
    if (QLatin1String(c.user) == QLatin1String("clerk")) {
      ASSERT_EQ(heads, 0);
    } else {
      ASSERT_GT(heads, 0);
    }
    const int expected = count(c.hidden);
    if (QLatin1String(c.filter).isEmpty() && QLatin1String(c.user) == QLatin1String("clerk")) {
      EXPECT_GT(expected, 0);
    }
    EXPECT_EQ(source.rowsHiddenByDataRights(), expected);
  }
}

}  // namespace
}  // namespace earmarklot
