#include "support.h"

#include "support/demo_environment.h"

#include "host/account/login.h"
#include "host/account/qs_login.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "wareside/registration.h"

#include <gtest/gtest.h>

namespace earmarkordertest {
namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_earmarkorder", &host::registerAll));

}  // namespace

QString demoConnectionText() { return testsupport::DemoEnvironment::connectionText(); }

db::Connection openDemo() {
  db::Connection c;
  c.Open(demoConnectionText());
  return c;
}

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

QStringList rowsOf(db::Connection& c, const QString& sql) {
  db::Recordset rs;
  rs.Open(sql, c);
  QStringList out;
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int i = 0; i < rs.Fields().Count(); ++i) {
      const QVariant v = rs.Fields(i).Value();
      if (v.isNull())
        cells << QStringLiteral("null");
      else if (values::isNumeric(v))
        cells << QString::number(values::readNumber(v.toString()), 'g', 15);
      else
        cells << v.toString();
    }
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

double numberOf(db::Connection& c, const QString& sql) { return rowsOf(c, sql).value(0).toDouble(); }

ProductionOrder::ProductionOrder(db::Connection& c, const QString& orderCode,
                                 const QList<QPair<QString, double>>& lines)
    : code(orderCode) {
  c.Execute(QStringLiteral("insert into mom_order (MoCode) values (") + values::sqlLiteral(code) + QLatin1Char(')'));
  const QString moId = rowsOf(c, QStringLiteral("select MoId from mom_order where MoCode = ") + values::sqlLiteral(code)).value(0);
  c.Execute(QStringLiteral("insert into mom_orderdetail (MoId,SortSeq,InvCode,Qty,Status) values (") + moId +
            QStringLiteral(",1,N'FG001',10,3)"));
  const QString moDId = rowsOf(c, QStringLiteral("select max(MoDId) from mom_orderdetail where MoId = ") + moId).value(0);
  int seq = 0;
  for (const auto& [item, quantity] : lines) {
    c.Execute(QStringLiteral("insert into mom_moallocate (MoDId,SortSeq,InvCode,Qty,IssQty,ReplenishQty) values (") + moDId +
              QLatin1Char(',') + QString::number(++seq) + QLatin1Char(',') + values::sqlLiteral(item) + QLatin1Char(',') +
              values::sqlNumber(quantity) + QStringLiteral(",0,0)"));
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
  const QString detail = rowsOf(c, QStringLiteral("select max(MODetailsID) from OM_MODetails where MOID = ") + headId).value(0);
  for (const auto& [item, quantity] : lines) {
    c.Execute(QStringLiteral("update Inventory set bComsume = 1 where cInvCode = ") + values::sqlLiteral(item));
    c.Execute(QStringLiteral("insert into OM_MOMaterials (MoDetailsID,MoID,cInvCode,iQuantity,iSendQTY,iComplementQty,"
                             "bComsumeOM) values (") +
              detail + QLatin1Char(',') + headId + QLatin1Char(',') + values::sqlLiteral(item) + QLatin1Char(',') +
              values::sqlNumber(quantity) + QStringLiteral(",0,0,1)"));
    lineIds << rowsOf(c, QStringLiteral("select max(MOMaterialsID) from OM_MOMaterials where MoID = ") + headId).value(0);
  }
}

}  // namespace earmarkordertest
