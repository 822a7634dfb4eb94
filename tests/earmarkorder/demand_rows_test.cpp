// What a run of material lines computes: the demand row of each line from
// its required, issued and replenished quantities and its locks, the number
// of an allocation by the item's auxiliary unit, the order in which the
// automatic allocation takes stock, and where each kind keeps the clerk's
// default warehouses. Each case runs for both kinds.

#include "support.h"

#include "earmarkorder/material_line_source.h"
#include "earmarkorder/session.h"
#include "support/print_qstring.h"

#include "common/reservation/default_wh_file.h"
#include "hostapi/login.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <cmath>

#include <gtest/gtest.h>

namespace earmarkorder {
namespace {

using earmarkordertest::resetSession;
using earmarkordertest::session;
using earmarkordertest::sharedSession;

using earmarkordertest::Clerk;
using earmarkordertest::makeOrder;
using earmarkordertest::numberOf;
using earmarkordertest::Order;
using earmarkordertest::rowsOf;

class EarmarkorderDemand : public earmarkordertest::OrderKindCase {
 protected:
  void TearDown() override {
    OrderKindCase::TearDown();
    EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  }
  QString code(const char* stem) const { return QLatin1String(mo() ? "MO-" : "OM-") + QLatin1String(stem); }

  // Sets a material line's required, issued and replenished quantities (an
  // outsourcing line's sent and complemented ones).
  void setLine(const QString& line, double required, double issued, double replenished) {
    const QStringList v = {values::sqlNumber(required), values::sqlNumber(issued), values::sqlNumber(replenished)};
    c_.Execute(
        mo()
            ? QStringLiteral("update mom_moallocate set Qty = %1, IssQty = %2, ReplenishQty = %3 where AllocateId = %4")
                  .arg(v[0], v[1], v[2], line)
            : QStringLiteral("update OM_MOMaterials set iQuantity = %1, iSendQTY = %2, iComplementQty = %3 where "
                             "MOMaterialsID = %4")
                  .arg(v[0], v[1], v[2], line));
  }
};

// A line's demand row: issued is what went out less what came back
// (replenished), open is required less issued, and what is still to
// reserve is open less what the line holds locked, never below 0: a line
// locked in full keeps its row with nothing to reserve.
TEST_P(EarmarkorderDemand, DemandRowsFollowTheLineAndItsLocks) {
  struct Case {
    double required, issued, replenished, locked;
    const char* row;  // IssQty|unQty|yylqty|xylqty|bcylqty
  };
  const Case cases[] = {
      {5, 0, 0, 0, "0|5|0|5|5"}, {5, 2, 0, 0, "2|3|0|3|3"}, {5, 2, 1, 0, "1|4|0|4|4"},
      {5, 0, 0, 2, "0|5|2|3|3"}, {5, 4, 0, 2, "4|1|2|0|0"}, {5, 5, 0, 0, "5|0|0|0|0"},
  };
  // Each line first asks for what it is to hold locked, and is reserved
  // and saved in full; then it gets the case's quantities.
  QList<QPair<QString, double>> lines;
  for (const Case& k : cases) lines << qMakePair(QStringLiteral("FG003"), k.locked);
  const Order order = makeOrder(c_, mo(), code("D1"), lines);
  {
    Clerk clerk(mo(), order.code, false);
    clerk.reserve();
    QString message;
    ASSERT_TRUE(clerk.source->ReservSave(true, message)) << message.toStdString();
  }
  for (int i = 0; i < order.lines.size(); ++i)
    setLine(order.lines[i], cases[i].required, cases[i].issued, cases[i].replenished);

  Clerk clerk(mo(), order.code, false);
  QString message;
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  const QStringList rows = clerk.rows(QStringLiteral("select isodid,IssQty,unQty,yylqty,xylqty,bcylqty from ") +
                                      clerk.source->ReservInvTable() + QStringLiteral(" order by keyid"));
  ASSERT_EQ(rows.size(), order.lines.size());
  for (int i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i], order.lines[i] + QLatin1Char('|') + QLatin1String(cases[i].row)) << "case " << i;
}

// A demand row names its order (code and row number) and the line's part:
// the part of the item with the line's free items (FG001's parts all have
// one, so a line without any has none). Only lines of demand items make a row:
// PE items, for outsourcing only those its orders consume; an item of
// another policy makes none.
TEST_P(EarmarkorderDemand, DemandRowsNameTheirOrderAndKeepToDemandItems) {
  const QString lotItem =
      rowsOf(c_, QStringLiteral("select top 1 cInvCode from Inventory where cSRPolicy = N'LP' order by cInvCode"))
          .value(0);
  ASSERT_FALSE(lotItem.isEmpty());
  const QString coloured = QStringLiteral("FG001");
  QString plainPart = QStringLiteral("select count(*) from bas_part where invcode = N'FG001'");
  for (int k = 1; k <= 10; ++k) plainPart += QStringLiteral(" and isnull(free%1,'') = ''").arg(k);
  ASSERT_EQ(rowsOf(c_, QStringLiteral("select cSRPolicy from Inventory where cInvCode = N'FG001'")),
            QStringList{QStringLiteral("PE")});
  ASSERT_EQ(rowsOf(c_, plainPart), QStringList{QStringLiteral("0")});
  const Order order = makeOrder(
      c_, mo(), code("N1"), {{QStringLiteral("FG003"), 2}, {lotItem, 1}, {coloured, 3}, {QStringLiteral("FG003"), 4}});
  // The coloured item is not consumed by outsourcing.
  c_.Execute(QStringLiteral("update Inventory set bComsume = 0 where cInvCode = N'FG001'"));
  const QStringList parts = rowsOf(c_, QStringLiteral("select partid from bas_part where invcode = N'FG003'"));
  ASSERT_EQ(parts.size(), 1);

  Clerk clerk(mo(), order.code, false);
  QString message;
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  // isodid|csocode|isoseq|cinvcode|partid|xylqty|bcylqty|ylcyqty
  const QString row = QStringLiteral("%1|") + order.code + QStringLiteral("|1|%2|%3|%4|%4|%4");
  QStringList expected{row.arg(order.lines[0], QStringLiteral("FG003"), parts[0], QStringLiteral("2"))};
  if (mo()) expected << row.arg(order.lines[2], coloured, QStringLiteral("null"), QStringLiteral("3"));
  expected << row.arg(order.lines[3], QStringLiteral("FG003"), parts[0], QStringLiteral("4"));
  EXPECT_EQ(clerk.rows(QStringLiteral("select isodid,csocode,isoseq,cinvcode,partid,xylqty,bcylqty,ylcyqty from ") +
                       clerk.source->ReservInvTable() + QStringLiteral(" order by keyid")),
            expected);
}

// An allocation's number is its quantity by the item's rate for an item
// with an auxiliary unit, fixed or floating, and none for an item without;
// the stock rows' number follows the quantity for a fixed rate.
TEST_P(EarmarkorderDemand, AnAllocationsNumberFollowsTheAuxiliaryUnit) {
  for (int group : {0, 1, 2}) {
    SCOPED_TRACE(group);
    const QString item =
        rowsOf(c_,
               QStringLiteral("select top 1 s.cinvcode from v_reservStock_batch s inner join Inventory i on "
                              "i.cInvCode = s.cinvcode where isnull(s.isotype,0) = 0 and isnull(s.isodid,'') = '' and "
                              "s.csrpolicy = N'PE' and s.iquantity > 0 and isnull(i.igrouptype,0) = %1 and "
                              "isnull(i.bFree1,0) = 0 and isnull(i.bFree2,0) = 0 order by s.cinvcode")
                   .arg(group))
            .value(0);
    ASSERT_FALSE(item.isEmpty()) << "the demo has no free PE stock of unit group " << group;
    const Order order = makeOrder(c_, mo(), code("D2-") + QString::number(group), {{item, 1}});
    Clerk clerk(mo(), order.code, false);
    QString message;
    ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
    const QString key =
        clerk.rows(QStringLiteral("select min(keyid) from ") + clerk.source->ReservDetailTable()).value(0);
    ASSERT_NE(key, QStringLiteral("null"));
    db::Recordset a, b, d;
    ASSERT_TRUE(clerk.source->updateReservDetailQty(key.toLong(), 0.5, message, a, b, d, QStringLiteral("bcylqty")))
        << message.toStdString();
    const QStringList row = clerk
                                .rows(QStringLiteral("select bcylqty,bcylnum,iinvexchrate from ") +
                                      clerk.source->ReservDetailTable() + QStringLiteral(" where keyid = ") + key)
                                .value(0)
                                .split(QLatin1Char('|'));
    EXPECT_EQ(row.value(0), QStringLiteral("0.5"));
    if (group == 0) {
      EXPECT_EQ(row.value(1), QStringLiteral("null"));
    } else {
      ASSERT_GT(row.value(2).toDouble(), 0);
      EXPECT_NEAR(row.value(1).toDouble(), 0.5 / row.value(2).toDouble(), 1e-6);
    }
    const QStringList stock = clerk.rows(QStringLiteral("select iquantity,inum,iinvexchrate1 from ") +
                                         clerk.source->ReservResultTable() + QStringLiteral(" order by keyid"));
    for (const QString& s : stock) {
      const QStringList f = s.split(QLatin1Char('|'));
      if (group == 0) {
        EXPECT_EQ(f.value(1), QStringLiteral("null")) << s.toStdString();
      } else if (group == 1) {
        EXPECT_NEAR(f.value(1).toDouble(), f.value(0).toDouble() / f.value(2).toDouble(), 1e-6) << s.toStdString();
      }
    }
  }
}

// The automatic allocation serves the demand rows in key order, each from
// its stock rows in key order (the account's batch-out order), taking all
// a row has before it moves on.
TEST_P(EarmarkorderDemand, StockIsTakenInKeyOrder) {
  // An item whose free stock lies in several rows.
  const QString item =
      rowsOf(c_, QStringLiteral(
                     "select top 1 s.cinvcode from v_reservStock_batch s inner join Inventory i on i.cInvCode = "
                     "s.cinvcode where isnull(s.isotype,0) = 0 and isnull(s.isodid,'') = '' and s.csrpolicy = "
                     "N'PE' and s.iquantity > 0 and isnull(i.bFree1,0) = 0 and isnull(i.bFree2,0) = 0 group "
                     "by s.cinvcode having count(distinct s.itemid) + count(distinct isnull(s.cwhcode,'') + N'|' + "
                     "isnull(s.cbatch,'')) >= 4 order by s.cinvcode"))
          .value(0);
  ASSERT_FALSE(item.isEmpty()) << "the demo has no PE item with free stock in several rows";
  const Order order = makeOrder(c_, mo(), code("D3"), {{item, 1}, {item, 1}});
  QStringList available;
  {
    Clerk first(mo(), order.code, false);
    QString message;
    ASSERT_TRUE(first.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
    available = first.rows(QStringLiteral("select iquantity from ") + first.source->ReservResultTable() +
                           QStringLiteral(" order by keyid"));
  }
  ASSERT_GE(available.size(), 2);
  // The first line needs the first row and part of the second; the second
  // the rest of the second and more.
  const double a0 = available[0].toDouble(), a1 = available[1].toDouble();
  setLine(order.lines[0], a0 + a1 / 2, 0, 0);
  setLine(order.lines[1], a1, 0, 0);

  Clerk clerk(mo(), order.code, false);
  clerk.reserve(QString());
  const QStringList demands = clerk.rows(QStringLiteral("select keyid,bcylqty from ") + clerk.source->ReservInvTable() +
                                         QStringLiteral(" order by keyid"));
  const QStringList stock = clerk.rows(QStringLiteral("select keyid,iquantity from ") +
                                       clerk.source->ReservResultTable() + QStringLiteral(" order by keyid"));
  QStringList expected;
  std::vector<double> left;
  for (const QString& s : stock) left.push_back(s.section(QLatin1Char('|'), 1, 1).toDouble());
  for (const QString& d : demands) {
    double need = d.section(QLatin1Char('|'), 1, 1).toDouble();
    for (int i = 0; i < stock.size() && need > 1e-9; ++i) {
      const double take = std::min(need, left[i]);
      if (take <= 1e-9) continue;
      left[i] -= take;
      need -= take;
      expected << d.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + stock[i].section(QLatin1Char('|'), 0, 0) +
                      QLatin1Char('|') + QString::number(take, 'g', 15);
    }
  }
  EXPECT_EQ(clerk.rows(QStringLiteral("select invkeyid,stockkeyid,bcylqty from ") + clerk.source->ReservDetailTable() +
                       QStringLiteral(" where bcylqty > 0 order by invkeyid,stockkeyid")),
            expected);
}

// Production orders keep the clerk's default warehouses in the account,
// per user and kind, and read the newest list; outsourcing orders keep
// them in the program folder's settings file. Each kind leaves the other
// place alone.
TEST_P(EarmarkorderDemand, DefaultWarehousesKeptWhereTheKindKeepsThem) {
  const Order order = makeOrder(c_, mo(), code("D4"), {{QStringLiteral("FG003"), 1}});
  Clerk clerk(mo(), order.code, false);
  const QString user = clerk.login->OldLogin()->cUserName();
  c_.Execute(QStringLiteral("delete from ST_ReserveWhInfo"));
  for (const char* row : {"MO|'01'", "MO|'04'", "OM|'02'", "SO|'05'"})
    c_.Execute(QStringLiteral("insert into ST_ReserveWhInfo (cMaker, ctype, cWhInfo) values (") +
               values::sqlLiteral(user) + QLatin1Char(',') +
               values::sqlLiteral(QString::fromLatin1(row).section(QLatin1Char('|'), 0, 0)) + QLatin1Char(',') +
               values::sqlLiteral(QString::fromLatin1(row).section(QLatin1Char('|'), 1, 1)) + QLatin1Char(')'));
  reservation::saveDefaultWarehouses(QStringLiteral("'03'"));
  const auto table = [&] {
    return rowsOf(c_, QStringLiteral("select ctype,cWhInfo from ST_ReserveWhInfo order by autoid"));
  };

  EXPECT_EQ(clerk.source->getDefaultWhInfo(), mo() ? QStringLiteral("'04'") : QStringLiteral("'03'"));
  clerk.source->SaveDefaultWhInfo(QStringLiteral("'06','07'"));
  EXPECT_EQ(clerk.source->getDefaultWhInfo(), QStringLiteral("'06','07'"));
  if (mo()) {
    EXPECT_EQ(table(), (QStringList{"OM|'02'", "SO|'05'", "MO|'06','07'"}));
    EXPECT_EQ(reservation::readDefaultWarehouses(), QStringLiteral("'03'"));
  } else {
    EXPECT_EQ(table(), (QStringList{"MO|'01'", "MO|'04'", "OM|'02'", "SO|'05'"}));
    EXPECT_EQ(reservation::readDefaultWarehouses(), QStringLiteral("'06','07'"));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EarmarkorderDemand, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Production") : std::string("Outsourcing");
                         });

}  // namespace
}  // namespace earmarkorder
