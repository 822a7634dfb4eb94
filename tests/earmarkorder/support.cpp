/*
 * Sets up what the earmarking tests share: a demo database, a login, a session per thread, sample
 * orders and a clerk that drives a data source. An order goes in head first, then one product
 * line, then its material lines, whose ids are collected for later checks. A Clerk opens an order
 * by its code and marks the rows as chosen, so the order has to be inserted before the Clerk is
 * built. Rows are turned into text in one format, which lets snapshots taken before and after a
 * step be compared.
 */
#include "support.h"

#include "support/demo_environment.h"
#include "support/table_snapshot.h"

#include "earmarkorder/session.h"
#include "host/services/account/login.h"
#include "host/services/account/qs_login.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "wareside/registration.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace earmarkordertest {
namespace {

// Returned by reference so that resetSession can swap the pointer itself. Being thread_local, each
// thread starts with its own session.
std::shared_ptr<earmarkorder::Session>& current() {
  thread_local std::shared_ptr<earmarkorder::Session> s = std::make_shared<earmarkorder::Session>();
  return s;
}

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_earmarkorder", &host::registerAll));

constexpr const char* kSavedTables[] = {"CurrentStock", "ST_PELockedSum", "ST_PELockedDetail"};

// The select has no order by, so the server may return rows in any order; sorting the text makes
// two reads comparable.
QStringList sortedRows(db::Connection& c, const QString& table) {
  QStringList rs = rowsOf(c, QStringLiteral("select * from ") + table);
  std::sort(rs.begin(), rs.end());
  return rs;
}

}  // namespace

QString demoConnectionText() { return testsupport::DemoEnvironment::connectionText(); }

db::Connection openDemo() {
  db::Connection c;
  c.Open(demoConnectionText());
  return c;
}

// A failed logIn is recorded and returns null. The later checks do not stop the function, so a
// login object still comes back when Login or Load fails.
std::shared_ptr<hostapi::QsLogin> serverLogin(const QString& user) {
  QString error;
  auto login = host::ClientLogin::logIn(demoConnectionText(), user, QString(), QStringLiteral("2024-06-03"),
                                        QStringLiteral("zh-cn"), &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  if (!login) return nullptr;
  EXPECT_TRUE(login->Login(QStringLiteral("ST")));
  auto system = std::make_shared<host::QsLogin>();
  EXPECT_TRUE(system->Load(login)) << system->lastError().toStdString();
  return system;
}

testsupport::RowText rowsOfText() {
  testsupport::RowText how;
  // Keeps a database null apart from an empty string in compared rows.
  how.null = QStringLiteral("null");
  how.numbers = testsupport::RowText::Numbers::NumericText;
  how.digits = 15;
  return how;
}

QStringList rowsOf(db::Connection& c, const QString& sql) { return testsupport::queryRows(c, sql, rowsOfText()); }

// Takes the first row only. No row, or text that is not a number such as "null", gives 0.
double numberOf(db::Connection& c, const QString& sql) { return rowsOf(c, sql).value(0).toDouble(); }

// Each level needs the id of the one above, which is read back after its insert. The head is found
// by its code, so the code should be unique.
ProductionOrder::ProductionOrder(db::Connection& c, const QString& orderCode,
                                 const QList<QPair<QString, double>>& lines)
    : code(orderCode) {
  c.Execute(QStringLiteral("insert into mom_order (MoCode) values (") + values::sqlLiteral(code) + QLatin1Char(')'));
  const QString moId =
      rowsOf(c, QStringLiteral("select MoId from mom_order where MoCode = ") + values::sqlLiteral(code)).value(0);
  c.Execute(QStringLiteral("insert into mom_orderdetail (MoId,SortSeq,InvCode,Qty,Status) values (") + moId +
            QStringLiteral(",1,N'FG001',10,3)"));
  const QString moDId =
      rowsOf(c, QStringLiteral("select max(MoDId) from mom_orderdetail where MoId = ") + moId).value(0);
  int seq = 0;
  for (const auto& [item, quantity] : lines) {
    c.Execute(QStringLiteral("insert into mom_moallocate (MoDId,SortSeq,InvCode,Qty,IssQty,ReplenishQty) values (") +
              moDId + QLatin1Char(',') + QString::number(++seq) + QLatin1Char(',') + values::sqlLiteral(item) +
              QLatin1Char(',') + values::sqlNumber(quantity) + QStringLiteral(",0,0)"));
    // Has to follow its own insert directly: the highest id is then the new line's, and lineIds
    // keeps the order of lines.
    lineIds << rowsOf(c, QStringLiteral("select max(AllocateId) from mom_moallocate where MoDId = ") + moDId).value(0);
  }
}

OutsourcingOrder::OutsourcingOrder(db::Connection& c, const QString& orderCode,
                                   const QList<QPair<QString, double>>& lines)
    : code(orderCode) {
  c.Execute(QStringLiteral("insert into OM_MOMain (cCode,cMaker,cVerifier) values (") + values::sqlLiteral(code) +
            QStringLiteral(",N'demo',N'demo')"));
  headId = rowsOf(c, QStringLiteral("select MOID from OM_MOMain where cCode = ") + values::sqlLiteral(code)).value(0);
  c.Execute(QStringLiteral("insert into OM_MODetails (MOID,iVouchRowNo,cInvCode,iQuantity,iproducttype) values (") +
            headId + QStringLiteral(",1,N'FG001',10,0)"));
  const QString detail =
      rowsOf(c, QStringLiteral("select max(MODetailsID) from OM_MODetails where MOID = ") + headId).value(0);
  for (const auto& [item, quantity] : lines) {
    // This changes the item's own record, not just this order, so other orders for the same item
    // see it too.
    c.Execute(QStringLiteral("update Inventory set bComsume = 1 where cInvCode = ") + values::sqlLiteral(item));
    c.Execute(QStringLiteral("insert into OM_MOMaterials (MoDetailsID,MoID,cInvCode,iQuantity,iSendQTY,iComplementQty,"
                             "bComsumeOM) values (") +
              detail + QLatin1Char(',') + headId + QLatin1Char(',') + values::sqlLiteral(item) + QLatin1Char(',') +
              values::sqlNumber(quantity) + QStringLiteral(",0,0,1)"));
    lineIds
        << rowsOf(c, QStringLiteral("select max(MOMaterialsID) from OM_MOMaterials where MoID = ") + headId).value(0);
  }
}

earmarkorder::Session& session() { return *current(); }

std::shared_ptr<earmarkorder::Session> sharedSession() { return current(); }

// Drops only this thread's reference; a session handed out by sharedSession lives on while its
// holder keeps it, but references from session() do not extend its life.
void resetSession() { current() = std::make_shared<earmarkorder::Session>(); }

Order makeOrder(db::Connection& c, bool production, const QString& code, const QList<QPair<QString, double>>& lines) {
  if (production) {
    ProductionOrder o(c, code, lines);
    return {o.code, o.lineIds};
  }
  OutsourcingOrder o(c, code, lines);
  return {o.code, o.lineIds};
}

// The login and mode go into the session before the source is given it, and the connection and
// column lists are set before OpenFilter uses the source.
Clerk::Clerk(bool mo, const QString& code, bool release) : production(mo) {
  using namespace earmarkorder;
  login = serverLogin();
  session().g_oLogin = login;
  // Holds the opposite of release, and must agree with the release mode query given to the source
  // below.
  session().g_bReserveMode = !release;
  if (mo)
    source = std::make_shared<clsDataSourceMo>();
  else
    source = std::make_shared<clsDataSourceOM>();
  source->setLogin(login);
  source->setOrderSession(&session());
  c = openDemo();
  // A blocked statement fails after 30000 milliseconds instead of waiting without end.
  c.Execute(QStringLiteral("set lock_timeout 30000"));
  source->setConn(c);
  // Captures release by value, because the source may call this after the constructor has
  // returned.
  source->setReleaseModeQuery([release] { return release; });
  source->setInvListCols(QStringLiteral("keyid,isotype,isodid,qty,unQty,yylqty,xylqty,bcylqty,yfpqty"));
  source->setResultListCols(QStringLiteral("keyid,cwhcode,iquantity,yfpqty,yfpnum"));
  source->setDetailListCols(QStringLiteral("keyid,invkeyid,stockkeyid,bcylqty,bcylnum"));
  QString message;
  const QString filter = (mo ? QStringLiteral("mocode = ") : QStringLiteral("ccode = ")) + values::sqlLiteral(code);
  EXPECT_TRUE(source->OpenFilter(filter, message)) << message.toStdString();
  // Runs after OpenFilter, since an update reaches only rows already in the table. With no where
  // clause it chooses every row there.
  c.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y'"));
  c.Execute(QStringLiteral("update ") + source->OrderHeadTable() + QStringLiteral(" set selcol = N'Y'"));
}

// The sum over no rows is null, so isnull turns a line without locks into 0. The type is filled in
// before the line id is appended, so a percent sign in the id is not taken for a placeholder.
double Clerk::locked(const QString& line) {
  return number(QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where isotype = %1 and isodid = ")
                    .arg(type()) +
                values::sqlLiteral(line));
}

double Clerk::allocated() {
  return number(QStringLiteral("select isnull(sum(bcylqty),0) from ") + source->ReservDetailTable());
}

// The second step runs only if the first succeeds. ASSERT_TRUE leaves this method alone, so the
// calling test carries on after a failure.
void Clerk::reserve(const QString& wh) {
  QString message;
  ASSERT_TRUE(source->StockResverv(3, QString(), wh, message)) << message.toStdString();
  db::Recordset a, b, d;
  ASSERT_TRUE(source->autoFillReservDetail(message, a, b, d, false, false)) << message.toStdString();
}

void Clerk::listRelease() {
  QString message;
  ASSERT_TRUE(source->StockRelease(4, QString(), message)) << message.toStdString();
  db::Recordset r;
  ASSERT_TRUE(source->autoFillRelease(message, r)) << message.toStdString();
}

QStringList Clerk::account() { return testsupport::tableSnapshot(c, kSavedTables, rowsOfText()); }

// Gives one entry per table, in the order inventory, result, detail. An empty table yields an
// empty string, while one that cannot be read yields "none", so the two stay distinct.
QStringList Clerk::lists() {
  QStringList out;
  for (const QString& table : {source->ReservInvTable(), source->ReservResultTable(), source->ReservDetailTable()}) {
    try {
      // A list that is not there leaves a transaction the test holds usable.
      db::StatementGuard guard(c);
      out << sortedRows(c, table).join(QLatin1Char('\n'));
    } catch (const std::exception&) {
      out << QStringLiteral("none");
    }
  }
  return out;
}

}  // namespace earmarkordertest
