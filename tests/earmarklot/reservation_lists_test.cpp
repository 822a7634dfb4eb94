// The run after the spread: the stock pool, the netting level by level, the
// three lists and the grids that read them, on the demo account. Changes to
// the account's own tables are made in a transaction that each case rolls
// back, so that the cases share the demo's data as it was made.

#include "earmarklot/run_steps.h"

#include "earmarklot/cls_data_source.h"
#include "earmarklot/reservation_run.h"
#include "earmarklot/session.h"
#include "support.h"
#include "support/print_qstring.h"

#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::serverLogin;

struct RunFixture {
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource> source;
  db::Connection c;
  RunContext ctx;

  explicit RunFixture(const QString& user = QStringLiteral("demo")) {
    resetSession();
    login = serverLogin(user);
    session().g_oLogin = login;
    source = std::make_unique<clsDataSource>();
    source->setLogin(login);
    source->setConn(login->AccountConnection());
    c = source->conn();
    c.BeginTrans();
    QString message;
    EXPECT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
    ctx = runContext(*source);
  }
  ~RunFixture() {
    try {
      c.RollbackTrans();
    } catch (const std::exception&) {
    }
    source.reset();
    resetSession();
  }
  void tick(const QString& condition) {
    c.Execute(QStringLiteral("update ") + ctx.OrderBody + QStringLiteral(" set selcol = N'Y' where ") + condition);
  }
  void spread() {
    run::createSpreadTable(c, ctx.BomSpread, ctx.OrderBody, ctx.prefix);
    run::copyTickedLines(c, ctx.BomSpread, ctx.OrderBody);
  }
  double number(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, c);
    return rs.Eof() ? -1 : rs.Fields(0).Value().toDouble();
  }
  QStringList column(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, c);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList cells;
      for (int i = 0; i < rs.Fields().Count(); ++i) cells << rs.Fields(i).Value().toString();
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
};

TEST(EarmarklotReservationLists, SmokeAllSteps) {
  RunFixture r;
  r.tick(QStringLiteral("1=1"));
  r.spread();
  QString msg;
  ASSERT_TRUE(BuildStockPool(r.ctx, QString(), msg, false)) << msg.toStdString();
  for (const QString& row : r.column(QStringLiteral("select keyid,bz,csrpolicy,cinvcode,partid,isotype,isodid,iquantity,fAvaQty,favanum,cwhcode,cbatch from ") + r.ctx.Stock + QStringLiteral(" order by keyid")))
    qInfo().noquote() << row;
  ASSERT_TRUE(ConsumeStockByLevel(r.ctx, 3, msg, 0)) << msg.toStdString();
  BuildReservInv(r.ctx, 3, 0);
  BuildReservResult(r.ctx);
  BuildReservDetail(r.ctx, 3);
  for (const QString& row : r.column(QStringLiteral("select * from ") + r.ctx.ReservInv))
    qInfo().noquote() << row;
  for (const QString& row : r.column(QStringLiteral("select keyid,invkeyid,stockkeyid,bcylqty,partid,isotype,isodid from ") + r.ctx.ReservDetail))
    qInfo().noquote() << row;
}

}  // namespace
}  // namespace earmarklot
