#include "earmarklot/source/cls_data_source.h"

#include "support.h"
#include "support/print_qstring.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace earmarklot {
namespace {

using earmarklottest::serverLogin;
using earmarklottest::tableExists;

constexpr WorkTable kAllTables[] = {
    WorkTable::OrderHead,    WorkTable::OrderBody, WorkTable::ReservInv, WorkTable::ReservResult,
    WorkTable::ReservDetail, WorkTable::Stock,     WorkTable::BomSpread, WorkTable::StockFill,
    WorkTable::Parentid,     WorkTable::peList,    WorkTable::peSum,
};

// Each source names its eleven tables from a prefix of its own, made of
// generated ids only, the suffixes in their fixed order; the export source's
// names end in "_ex".
TEST(EarmarklotDataSource, TablesNamedFromANewPrefix) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<clsDataSource>()> make;
    QString kind, ending;
  };
  const Case cases[] = {
      {"sales", [] { return std::make_unique<clsDataSource>(); }, QStringLiteral("SO"), QStringLiteral("]")},
      {"export", [] { return std::make_unique<clsDataSource_ex>(); }, QStringLiteral("EX"), QStringLiteral("_ex]")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<clsDataSource> a = c.make(), b = c.make();
    EXPECT_NE(a->m_sGuid(), b->m_sGuid());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Ko_\\{?[0-9A-Fa-f_]{36}\\}?_[0-9A-Za-z_]*$"))
                    .match(a->m_sGuid())
                    .hasMatch())
        << a->m_sGuid().toStdString();
    const char* kinds[] = {"_OrderHead", "_OrderBody", "_ReservInv", "_ReservResult", "_ReservDetail", "_Stock",
                           "_BomSpread", "_StockFill", "_Parentid",  "_peList",       "_peSum"};
    for (std::size_t i = 0; i < kWorkTableCount; ++i) {
      EXPECT_EQ(a->table(kAllTables[i]),
                QStringLiteral("tempdb..[") + a->m_sGuid() + QLatin1String(kinds[i]) + c.ending);
      EXPECT_NE(a->table(kAllTables[i]), b->table(kAllTables[i]));
    }
    EXPECT_EQ(a->OrderHeadTable(), a->table(WorkTable::OrderHead));
    EXPECT_EQ(a->OrderBodyTable(), a->table(WorkTable::OrderBody));
    EXPECT_EQ(a->ReservInvTable(), a->table(WorkTable::ReservInv));
    EXPECT_EQ(a->ReservResultTable(), a->table(WorkTable::ReservResult));
    EXPECT_EQ(a->ReservDetailTable(), a->table(WorkTable::ReservDetail));
    EXPECT_EQ(a->m_OrderType(), c.kind);
  }
}

void makeAllTables(clsDataSource& source) {
  db::Connection c = source.conn();
  for (WorkTable t : kAllTables) c.Execute(QStringLiteral("select 1 as a into ") + source.table(t));
  for (WorkTable t : kAllTables) ASSERT_TRUE(tableExists(source.table(t))) << source.table(t).toStdString();
}

// On the login's connection: the tables go with the source, the connection
// stays open for the login's other users.
TEST(EarmarklotDataSource, EndDropsTablesAndLeavesTheLoginsConnectionOpen) {
  const auto login = serverLogin();
  ASSERT_NE(login, nullptr);
  db::Connection shared = login->AccountConnection();
  QStringList names;
  {
    clsDataSource source;
    source.setLogin(login);
    source.setConn(shared);
    makeAllTables(source);
    EXPECT_EQ(source.conn(), shared);
    for (WorkTable t : kAllTables) names << source.table(t);
  }
  for (const QString& name : names) EXPECT_FALSE(tableExists(name)) << name.toStdString();
  EXPECT_EQ(shared.State(), db::adStateOpen);
  db::Recordset rs;
  rs.Open(QStringLiteral("select 1 as one"), shared);
  EXPECT_EQ(rs.Fields(QStringLiteral("one")).Value().toInt(), 1);
}

// A source that opened its own connection drops its tables and closes it.
TEST(EarmarklotDataSource, EndClosesAConnectionItOpenedItself) {
  const auto login = serverLogin();
  ASSERT_NE(login, nullptr);
  db::Connection own;
  QStringList names;
  {
    clsDataSource source;
    source.setLogin(login);
    own = source.conn();
    EXPECT_EQ(own.State(), db::adStateOpen);
    EXPECT_NE(own, login->AccountConnection());
    EXPECT_EQ(own.CursorLocation(), db::adUseClient);
    EXPECT_EQ(own.CommandTimeout(), 0);
    makeAllTables(source);
    for (WorkTable t : kAllTables) names << source.table(t);
  }
  EXPECT_EQ(own.State(), db::adStateClosed);
  for (const QString& name : names) EXPECT_FALSE(tableExists(name)) << name.toStdString();
}

// A closed connection handed in is opened on first use with the source's
// settings; without a login to open with, the get fails.
TEST(EarmarklotDataSource, ClosedConnectionOpenedOnFirstUse) {
  clsDataSource bare;
  EXPECT_THROW(bare.conn(), std::exception);

  const auto login = serverLogin();
  ASSERT_NE(login, nullptr);
  clsDataSource source;
  source.setLogin(login);
  db::Connection closed;
  source.setConn(closed);
  EXPECT_EQ(source.conn(), closed);
  EXPECT_EQ(closed.State(), db::adStateOpen);
}

// The steps that later work brings refuse plainly, in the clerk's language.
TEST(EarmarklotDataSource, StepsNotYetBuiltRefuseWithAText) {
  clsDataSource source;
  source.setLogin(serverLogin(QStringLiteral("demo"), QStringLiteral("en-us")));
  QString message;
  db::Recordset a, b, c;
  // The release is built: before the orders are loaded it has no order
  // lines, before a release run no list.
  EXPECT_FALSE(source.StockRelease(4, QString(), message));
  EXPECT_FALSE(message.isEmpty());
  EXPECT_FALSE(message.contains(QStringLiteral("not available")));
  message.clear();
  EXPECT_FALSE(source.autoFillRelease(message, a));
  EXPECT_FALSE(message.isEmpty());
  EXPECT_FALSE(message.contains(QStringLiteral("not available")));
  message.clear();
  // The allocation is built: before a run it has no lists to work on.
  EXPECT_FALSE(source.autoFillReservDetail(message, a, b, c, false, false));
  EXPECT_FALSE(message.isEmpty());
  EXPECT_FALSE(message.contains(QStringLiteral("not available")));
  message.clear();
  // So are the saves: before a run there is nothing to save.
  EXPECT_FALSE(source.ReservSave(true, message));
  EXPECT_FALSE(message.isEmpty());
  EXPECT_FALSE(message.contains(QStringLiteral("not available")));
  message.clear();
  EXPECT_FALSE(source.ReleaseSave(message));
  EXPECT_FALSE(message.isEmpty());
  EXPECT_FALSE(message.contains(QStringLiteral("not available")));
  message.clear();
  // The grids are built: without a column list the order lines cannot be
  // read, and the clerk gets the grid's own text.
  EXPECT_FALSE(source.getBodyDate(message, a));
  EXPECT_EQ(message, QStringLiteral("The order lines could not be read."));
}

}  // namespace
}  // namespace earmarklot
