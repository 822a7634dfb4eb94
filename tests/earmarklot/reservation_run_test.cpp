#include "earmarklot/reservation_run.h"

#include "earmarklot/cls_data_source.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::serverLogin;

QString num(long long n) { return QString::number(n); }

// The demo's order lines in a source's line table, none ticked.
struct Lines {
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource> source;
  db::Connection c;

  Lines() {
    login = serverLogin();
    source = std::make_unique<clsDataSource>();
    source->setLogin(login);
    source->setConn(login->AccountConnection());
    c = source->conn();
    QString message;
    EXPECT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
  }
  QString lineTable() const { return source->OrderBodyTable(); }
  QString spreadTable() const { return source->table(WorkTable::BomSpread); }
  // keyid of the first line (by keyid) that `condition` selects; 0 when none.
  int line(const QString& condition) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select keyid from ") + lineTable() + QStringLiteral(" where ") + condition +
                QStringLiteral(" order by keyid"),
            c);
    return rs.Eof() ? 0 : rs.Fields(0).Value().toInt();
  }
};

// Ticked lines become level-0 rows numbered by due date, then by order-line
// id (not by their place in the line table); a PE line is ended at once and
// carries its pegged quantity, an LP line does not; untouched lines stay out.
TEST(EarmarklotReservationRun, TickedLinesCopiedAsTopRowsInDueDateAndLineOrder) {
  Lines f;
  const int pe = f.line(QStringLiteral("csrpolicy = N'PE' and isnull(ifhquantity,0) = 0"));
  const int lpA = f.line(QStringLiteral("csrpolicy = N'LP'"));
  ASSERT_GT(pe, 0);
  ASSERT_GT(lpA, 0);
  const int lpB = f.line(QStringLiteral("csrpolicy = N'LP' and keyid > ") + num(lpA));
  ASSERT_GT(lpB, 0);
  const QString t = f.lineTable();
  // The PE line has something already delivered; the two LP lines share a due
  // date, the earlier of them in the table has the higher line id.
  f.c.Execute(QStringLiteral("update ") + t + QStringLiteral(" set ifhquantity = 2, dpredate = '2024-05-01' where keyid = ") +
              num(pe));
  f.c.Execute(QStringLiteral("update ") + t + QStringLiteral(" set dpredate = '2024-07-01', iSOsID = 900002 where keyid = ") +
              num(lpA));
  f.c.Execute(QStringLiteral("update ") + t + QStringLiteral(" set dpredate = '2024-07-01', iSOsID = 900001 where keyid = ") +
              num(lpB));
  f.c.Execute(QStringLiteral("update ") + t + QStringLiteral(" set selcol = N'Y' where keyid in (") + num(pe) + ',' +
              num(lpA) + ',' + num(lpB) + ')');

  run::createSpreadTable(f.c, f.spreadTable(), t, f.source->m_sGuid());
  run::copyTickedLines(f.c, f.spreadTable(), t);

  db::Recordset rs;
  rs.Open(QStringLiteral("select s.keyid, s.parentid, s.bend, s.ifhqty, s.ibomclass, s.csrpolicy, s.mxqqty, s.xqqty, "
                         "s.bcustombom, s.bomautoid, l.iQuantity, l.bATOModel from ") +
              f.spreadTable() + QStringLiteral(" s inner join ") + t +
              QStringLiteral(" l on l.keyid = s.parentid order by s.keyid"),
          f.c);
  ASSERT_EQ(rs.RecordCount(), 3);
  struct Expect {
    int parent;
    int bend;
    double ifhqty;
  };
  const Expect expected[] = {{pe, 1, 2.0}, {lpB, 0, 0.0}, {lpA, 0, 0.0}};
  int keyid = 0;
  for (const Expect& e : expected) {
    ASSERT_FALSE(rs.Eof());
    EXPECT_GT(rs.Fields(QStringLiteral("keyid")).Value().toInt(), keyid);
    keyid = rs.Fields(QStringLiteral("keyid")).Value().toInt();
    EXPECT_EQ(rs.Fields(QStringLiteral("parentid")).Value().toInt(), e.parent);
    EXPECT_EQ(rs.Fields(QStringLiteral("bend")).Value().toInt(), e.bend) << e.parent;
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("ifhqty")).Value().toDouble(), e.ifhqty);
    EXPECT_EQ(rs.Fields(QStringLiteral("ibomclass")).Value().toInt(), 0);
    EXPECT_EQ(rs.Fields(QStringLiteral("bomautoid")).Value().toInt(), 0);
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("mxqqty")).Value().toDouble(),
                     rs.Fields(QStringLiteral("iQuantity")).Value().toDouble());
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("xqqty")).Value().toDouble(),
                     rs.Fields(QStringLiteral("iQuantity")).Value().toDouble());
    EXPECT_EQ(rs.Fields(QStringLiteral("bcustombom")).Value().toInt(),
              rs.Fields(QStringLiteral("bATOModel")).Value().toInt());
    rs.MoveNext();
  }
}

// The three indexes are made with the table, their names carrying the
// source's prefix: a second source on the same account makes its own.
TEST(EarmarklotReservationRun, SpreadTableAndIndexesPerSource) {
  Lines a;
  Lines b;
  run::createSpreadTable(a.c, a.spreadTable(), a.lineTable(), a.source->m_sGuid());
  run::createSpreadTable(b.c, b.spreadTable(), b.lineTable(), b.source->m_sGuid());
  EXPECT_TRUE(earmarklottest::tableExists(a.spreadTable()));
  EXPECT_TRUE(earmarklottest::tableExists(b.spreadTable()));
  const QString batch = run::spreadTableBatch(a.spreadTable(), a.lineTable(), a.source->m_sGuid());
  for (const char* suffix : {"BomSpread_keyid on ", "BomSpread_partid on ", "BomSpread_partid_demand on "})
    EXPECT_TRUE(batch.contains(QStringLiteral("create index ix_") + a.source->m_sGuid() + QLatin1String(suffix)))
        << suffix;
  // Created empty.
  db::Recordset rs;
  rs.Open(QStringLiteral("select count(*) from ") + a.spreadTable(), a.c);
  EXPECT_EQ(rs.Fields(0).Value().toInt(), 0);
}

}  // namespace
}  // namespace earmarklot
