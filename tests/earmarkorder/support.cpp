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

bool readable(db::Connection& c, const QString& sql) {
  try {
    db::Recordset rs;
    rs.Open(sql, c);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

QString lockedOf(int type) {
  return QStringLiteral("(select isodid,sum(iquantity) as yylqty,sum(inum) as yylnum from ST_PELockedSum where "
                        "isotype = %1 group by isodid) l ")
      .arg(type);
}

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

void ensureReservationViews(db::Connection& c) {
  if (!readable(c, QStringLiteral("select kots from OM_MOMain where 1=2")))
    c.Execute(QStringLiteral("alter table OM_MOMain add kots timestamp"));
  if (!readable(c, QStringLiteral("select clocker from OM_MOMain where 1=2")))
    c.Execute(QStringLiteral("alter table OM_MOMain add clocker nvarchar(20) null"));
  if (!readable(c, QStringLiteral("select * from om_mohead where 1=2")))
    c.Execute(QStringLiteral("create view om_mohead as select MOID as moid, cCode as ccode, cVerifier as cverifier, "
                             "clocker, cCloser as ccloser, kots from OM_MOMain"));
  if (!readable(c, QStringLiteral("select * from v_st_mom_orderdetail where 1=2")))
    c.Execute(QStringLiteral("create view v_st_mom_orderdetail as select d.MoDId as modid, h.MoCode as mocode, "
                             "d.SortSeq as moseq, d.InvCode as invcode, d.Qty as qty, d.ByproductFlag from "
                             "mom_orderdetail d inner join mom_order h on h.MoId = d.MoId"));
  if (!readable(c, QStringLiteral("select * from V_ST_ReservMoOrder where 1=2")))
    c.Execute(QStringLiteral("create view V_ST_ReservMoOrder as select h.MoCode as mocode, d.SortSeq as moseq, "
                             "a.MoDId as modid, a.AllocateId as allocateid, a.Kots as zjkots, N'' as czjservicecode, "
                             "l.yylqty, l.yylnum, i.igrouptype, i.iId as zjiid, convert(decimal(38,6),isnull(a.Qty,0)-"
                             "isnull(a.IssQty,0)) as funqty, d.Status as status, d.SoType as sotype from mom_moallocate a "
                             "inner join mom_orderdetail d on d.MoDId = a.MoDId inner join mom_order h on h.MoId = "
                             "d.MoId left join Inventory i on i.cInvCode = a.InvCode left join ") +
              lockedOf(7) + QStringLiteral(" on l.isodid = convert(nvarchar(40),a.AllocateId)"));
  if (!readable(c, QStringLiteral("select * from V_ST_ReservOMOrder where 1=2")))
    c.Execute(QStringLiteral("create view V_ST_ReservOMOrder as select h.MOID as moid, h.cCode as ccode, "
                             "m.MoDetailsID as modetailsid, m.MOMaterialsID as momaterialsid, h.kots as hkots, "
                             "l.yylqty, l.yylnum, i.igrouptype as zjigrouptype, i.iId as zjiid, "
                             "convert(decimal(38,6),isnull(m.iQuantity,0)-isnull(m.iSendQTY,0)) as funqty, "
                             "h.cVerifier as cverifier, h.clocker, d.cbCloser as cbcloser, d.SoType as sotype from "
                             "OM_MOMaterials m inner join OM_MODetails d on d.MODetailsID = m.MoDetailsID inner join "
                             "OM_MOMain h on h.MOID = m.MoID left join Inventory i on i.cInvCode = m.cInvCode left join ") +
              lockedOf(8) + QStringLiteral(" on l.isodid = convert(nvarchar(40),m.MOMaterialsID)"));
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
