// Sales-order reservation through the portal on the demo account: the clerk
// chooses the sales reservation in the menu, confirms the order filter with
// its default items and gets the orders loaded; he ticks an order line of a
// made product and a line of a pegged item and runs a single step (one
// level), the end items and all steps. The three lists are then checked
// against the account: demand rows for the ticked lines and their
// components, stock rows of the parts from the pool, allocations only for
// all steps, taking stock rows in pool order and summing to what the pool
// gave.

#include "e2e/earmarklot_e2e.h"
#include "earmarklot/source/reservation_data_source.h"

#include "support/demo_environment.h"
#include "support/print_qstring.h"

#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/filter.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QSet>

#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace {

const QString kSalesReservation = QStringLiteral("ST03080101");

QString text(const char* key) { return hostapi::hostHelper().GetString(QLatin1String(key)); }

// The order lines a clerk may reserve with the filter's default items:
// lines of verified orders, not closed, with something left to deliver, of
// items kept by a reservation policy.
const QString kReservableLines = QStringLiteral(
    " from SO_SODetails d inner join SO_SOMain m on m.ID = d.ID inner join Inventory i on i.cInvCode = d.cInvCode "
    "where isnull(i.cSRPolicy, N'') <> N'' and isnull(d.cparentcode, N'') = N'' and isnull(m.cBusType, N'') <> "
    "N'直运销售' "
    "and isnull(m.cVerifier, N'') <> N'' and isnull(d.cSCloser, N'') = N'' "
    "and isnull(d.iQuantity, 0) - isnull(d.iFHQuantity, 0) > 0 ");

class EarmarklotReservationE2E : public e2e::EarmarklotPortalE2E {
 protected:
  QSet<QString> set(const QString& sql) {
    const QStringList c = column(sql);
    return QSet<QString>(c.begin(), c.end());
  }

  // The menu's sales reservation with the filter confirmed on its default
  // items: the orders are loaded and the workbench opens on them without a
  // message.
  void openReservation() {
    const int lines = static_cast<int>(number(QStringLiteral("select count(*)") + kReservableLines));
    const int heads = static_cast<int>(number(QStringLiteral("select count(distinct d.ID)") + kReservableLines));
    ASSERT_GT(lines, 0);
    script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
    ASSERT_TRUE(portal_->runFunction(kSalesReservation));
    ASSERT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(session().g_frmReserv, nullptr);
    source_ = session().g_oDataSource;
    ASSERT_NE(source_, nullptr);
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + source_->OrderHeadTable()), heads);
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + source_->OrderBodyTable()), lines);
  }

  QString lines() const { return source_->OrderBodyTable(); }

  // keyid of the first loaded line that `condition` selects, by the order
  // line's own id: the work table numbers its rows in the order the engine
  // copied them, which differs between engines and plans.
  QString firstLine(const QString& condition) {
    return column(QStringLiteral("select keyid from ") + lines() + QStringLiteral(" where ") + condition +
                  QStringLiteral(" order by iSOsID, keyid"))
        .value(0);
  }

  // Ticks the lines as the workbench does, through the line table's selcol.
  void tick(const QStringList& keyids) {
    db::Connection c = source_->conn();
    c.Execute(QStringLiteral("update ") + lines() + QStringLiteral(" set selcol = N''"));
    c.Execute(QStringLiteral("update ") + lines() + QStringLiteral(" set selcol = N'Y' where keyid in (") +
              keyids.join(QLatin1Char(',')) + QLatin1Char(')'));
  }

  // The component lines of `part`'s standard BOM valid today (the latest
  // version that is) that a reservation passes demand on to: items kept by
  // the lot and merged by order, by order line or by demand class. Each as
  // part id, variable flag, quantity per parent unit and scrap in percent.
  // `withClass`: the order line names a demand class, so that components kept
  // per demand class are reserved too.
  QString componentLinesSql(const QString& part, bool withClass) {
    const QString date = values::sqlLiteral(today());
    return QStringLiteral(
               "select o.ComponentId, o.FVFlag, o.BaseQtyN, o.BaseQtyD, isnull(o.CompScrap, 0) from "
               "bom_opcomponent o inner join bas_part c on c.PartId = o.ComponentId inner join Inventory i "
               "on i.cInvCode = c.InvCode inner join v_bas_Inventory v on v.InvCode = c.InvCode where "
               "i.cSRPolicy = N'LP' and (v.DemandMergeType in (1, 2) or (v.DemandMergeType = 3 and %3 = 1)) and "
               "o.BomId = (select top 1 b.BomId "
               "from bom_parent p inner join bom_bom b on b.BomId = p.BomId where p.ParentId = %1 and "
               "b.bomtype = 1 and b.status = 3 and (b.VersionEffDate is null or b.VersionEffDate <= %2) "
               "and (b.VersionEndDate is null or b.VersionEndDate > %2) order by b.VersionEffDate desc, "
               "b.BomId desc) and (o.EffBegDate is null or o.EffBegDate <= %2) and (o.EffEndDate is null "
               "or o.EffEndDate > %2)")
        .arg(part, date, withClass ? QStringLiteral("1") : QStringLiteral("0"));
  }
  QSet<QString> componentsOf(const QString& part, bool withClass) { return set(componentLinesSql(part, withClass)); }
  // What `quantity` of `part` needs of each component, by part id: per line
  // N / D x (1 + scrap / 100), times the quantity when variable, rounded to
  // the account's quantity places.
  std::map<QString, double> componentNeeds(const QString& part, bool withClass, double quantity) {
    const int places = source_->Login()->GetAccount()->QuanDecDgt();
    std::map<QString, double> out;
    db::Recordset rs;
    rs.Open(componentLinesSql(part, withClass), account_);
    for (; !rs.Eof(); rs.MoveNext()) {
      const double perUnit = rs.Fields(2).Value().toDouble() / rs.Fields(3).Value().toDouble() *
                             (1 + rs.Fields(4).Value().toDouble() / 100);
      const bool variable = rs.Fields(1).Value().toInt() == 1;
      out[rs.Fields(0).Value().toString()] += values::roundHalfAway(variable ? perUnit * quantity : perUnit, places);
    }
    return out;
  }

  // A ticked line's facts.
  struct Line {
    QString keyid, partid, demandType, demand;
  };
  Line line(const QString& keyid) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select partid, idemandtype, cdemandid from ") + lines() +
                QStringLiteral(" where keyid = ") + keyid,
            account_);
    EXPECT_FALSE(rs.Eof()) << keyid.toStdString();
    if (rs.Eof()) return {};
    return {keyid, rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString(), rs.Fields(2).Value().toString()};
  }
  // Whether the demand list has a row of the line's own demand.
  bool hasDemandRow(const Line& l) {
    return number(QStringLiteral("select count(*) from ") + source_->ReservInvTable() +
                  QStringLiteral(" where partid = ") + l.partid + QStringLiteral(" and isotype = ") + l.demandType +
                  QStringLiteral(" and isodid = ") + values::sqlLiteral(l.demand)) == 1;
  }
  QSet<QString> demandParts(const QString& condition) {
    return set(QStringLiteral("select distinct partid from ") + source_->ReservInvTable() + QStringLiteral(" where ") +
               condition);
  }

  bool run(long type, int limit, QString& message) {
    return source_->StockResverv(type, today(), QString(), message, limit);
  }

  // Facts every run's lists hold: each stock row serves a demand of the list
  // (LP stock its part, PE stock its item), each LP part's stock rows are
  // the account's free stock of the part, and each allocation pairs a
  // demand row with a stock row.
  void expectStockRowsOfTheDemands() {
    const QString inv = source_->ReservInvTable();
    const QString res = source_->ReservResultTable();
    const QString det = source_->ReservDetailTable();
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + res +
                     QStringLiteral(" s where (isnull(s.csrpolicy,'') = "
                                    "N'lp' and s.partid not in (select "
                                    "partid from ") +
                     inv +
                     QStringLiteral(")) or (isnull(s.csrpolicy,'') = N'pe' and s.cinvcode not in (select cinvcode "
                                    "from ") +
                     inv + QStringLiteral("))")),
              0);
    for (const QString& part : demandParts(QStringLiteral("isnull(csrpolicy,'') = N'lp'"))) {
      SCOPED_TRACE(part.toStdString());
      const QString free = QStringLiteral(
          " from v_reservStock_batch where partid = %1 and isnull(csrpolicy,'') = N'lp' and isnull(isotype,0) = 0 and "
          "isnull(btrack,0) = 0 and iquantity > 0");
      const QString traced = QStringLiteral(
          " from v_reserv_track_rdrecords where partid = %1 and isnull(isotype,0) = 0 "
          "and iquantity > 0");
      const double rows = number(QStringLiteral("select count(*)") + free.arg(part)) +
                          number(QStringLiteral("select count(*)") + traced.arg(part));
      const double quantity = number(QStringLiteral("select isnull(sum(iquantity),0)") + free.arg(part)) +
                              number(QStringLiteral("select isnull(sum(iquantity),0)") + traced.arg(part));
      EXPECT_EQ(number(QStringLiteral("select count(*) from ") + res + QStringLiteral(" where partid = ") + part +
                       QStringLiteral(" and isnull(csrpolicy,'') = N'lp'")),
                rows);
      EXPECT_NEAR(
          number(QStringLiteral("select isnull(sum(iquantity),0) from ") + res + QStringLiteral(" where partid = ") +
                 part + QStringLiteral(" and isnull(csrpolicy,'') = N'lp'")),
          quantity, 1e-6);
    }
    EXPECT_EQ(
        number(QStringLiteral("select count(*) from ") + det + QStringLiteral(" d where not exists (select 1 from ") +
               inv + QStringLiteral(" i where i.keyid = d.invkeyid) or not exists (select 1 from ") + res +
               QStringLiteral(" s where s.keyid = d.stockkeyid)")),
        0);
  }

  double allocated() {
    return number(QStringLiteral("select isnull(sum(bcylqty),0) from ") + source_->ReservDetailTable() +
                  QStringLiteral(" where bcylqty > 0"));
  }
  double allocationRows() {
    return number(QStringLiteral("select count(*) from ") + source_->ReservDetailTable() +
                  QStringLiteral(" where bcylqty > 0"));
  }
  // What the pool handed out this time, over its stock rows.
  double poolGave() {
    return number(QStringLiteral("select isnull(sum(jyylqty),0) from ") + source_->ReservResultTable());
  }

  std::shared_ptr<earmarklot::ReservationDataSource> source_;
};

TEST_F(EarmarklotReservationE2E, FilterTickAndRunEachStepCodeOnTheDemoAccount) {
  openReservation();
  if (HasFatalFailure()) return;
  // The lines loaded are the account's reservable lines.
  EXPECT_EQ(column(QStringLiteral("select iSOsID from ") + lines() + QStringLiteral(" order by iSOsID")),
            column(QStringLiteral("select d.iSOsID") + kReservableLines + QStringLiteral(" order by d.iSOsID")));

  // A line of a made product kept by the lot, outside production orders,
  // and a line of a pegged item.
  const QString made =
      firstLine(QStringLiteral("csrpolicy = N'LP' and isnull(modid,0) = 0 and partid in (select "
                               "ParentId from bom_parent)"));
  const QString pegged = firstLine(QStringLiteral("csrpolicy = N'PE'"));
  ASSERT_FALSE(made.isEmpty());
  ASSERT_FALSE(pegged.isEmpty());
  const Line lp = line(made);
  const Line pe = line(pegged);
  const bool withClass = !column(QStringLiteral("select isnull(cdemandtypecode,'') from ") + lines() +
                                 QStringLiteral(" where keyid = ") + made)
                              .value(0)
                              .isEmpty();
  const QSet<QString> components = componentsOf(lp.partid, withClass);
  ASSERT_FALSE(components.isEmpty());
  tick({made, pegged});

  const QString lpRows = QStringLiteral("isnull(csrpolicy,'') = N'lp'");
  const QString notPeLine = QStringLiteral("not (partid = %1 and isotype = %2 and isodid = %3)")
                                .arg(pe.partid, pe.demandType, values::sqlLiteral(pe.demand));
  QString message;

  // A single step, one level down: the made product's components and the
  // pegged line; nothing allocated.
  {
    SCOPED_TRACE("type 1, level 1");
    ASSERT_TRUE(run(1, 1, message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(hasDemandRow(pe));
    EXPECT_FALSE(hasDemandRow(lp));
    EXPECT_EQ(demandParts(notPeLine), components);
    // Each component's demand is what the line's quantity needs of it (the
    // pegged line's own row left out: its item may be one of them).
    const double ordered =
        number(QStringLiteral("select iQuantity from ") + lines() + QStringLiteral(" where keyid = ") + made);
    ASSERT_GT(ordered, 0);
    for (const auto& [part, need] : componentNeeds(lp.partid, withClass, ordered)) {
      EXPECT_NEAR(number(QStringLiteral("select sum(mxqqty) from ") + source_->ReservInvTable() +
                         QStringLiteral(" where partid = ") + part + QStringLiteral(" and ") + notPeLine),
                  need, 1e-6)
          << "part " << part.toStdString();
    }
    expectStockRowsOfTheDemands();
    EXPECT_EQ(allocationRows(), 0);
    EXPECT_EQ(poolGave(), 0);
  }
  // The end items: parts under the made product that pass no demand on,
  // and the pegged line; nothing allocated.
  QSet<QString> endParts;
  {
    SCOPED_TRACE("type 2");
    ASSERT_TRUE(run(2, 0, message)) << message.toStdString();
    EXPECT_TRUE(hasDemandRow(pe));
    EXPECT_FALSE(hasDemandRow(lp));
    endParts = demandParts(notPeLine);
    EXPECT_FALSE(endParts.isEmpty());
    for (const QString& part : endParts) {
      EXPECT_TRUE(componentsOf(part, withClass).isEmpty()) << part.toStdString();
    }
    expectStockRowsOfTheDemands();
    EXPECT_EQ(allocationRows(), 0);
    EXPECT_EQ(poolGave(), 0);
  }
  // All steps: every level, the ticked lines at the top; allocations take
  // stock in pool order and add up to what the pool gave.
  {
    SCOPED_TRACE("type 3");
    ASSERT_TRUE(run(3, 0, message)) << message.toStdString();
    const QString inv = source_->ReservInvTable();
    const QString res = source_->ReservResultTable();
    const QString det = source_->ReservDetailTable();
    EXPECT_TRUE(hasDemandRow(pe));
    EXPECT_TRUE(hasDemandRow(lp));
    EXPECT_EQ(demandParts(QStringLiteral("ibomclass = 0")), (QSet<QString>{lp.partid, pe.partid}));
    EXPECT_EQ(demandParts(QStringLiteral("ibomclass = 1")), components);
    for (const QString& part : endParts) {
      EXPECT_TRUE(demandParts(QStringLiteral("partid = ") + part).contains(part));
    }
    expectStockRowsOfTheDemands();
    EXPECT_GT(allocationRows(), 0);
    EXPECT_GT(poolGave(), 0);
    EXPECT_NEAR(allocated(), poolGave(), 1e-6);
    // Per stock row, what its allocations take is what the pool gave of it,
    // never more than it holds; per demand row, what its allocations take
    // is this time's quantity, never more than it still needs.
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + res +
                     QStringLiteral(" s where abs(isnull(s.jyylqty,0) - "
                                    "(select isnull(sum(d.bcylqty),0) from ") +
                     det +
                     QStringLiteral(" d where d.stockkeyid = s.keyid)) > 0.000001 or isnull(s.jyylqty,0) > "
                                    "isnull(s.iquantity,0) + 0.000001")),
              0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + inv +
                     QStringLiteral(" i where abs(isnull(i.bcylqty,0) - "
                                    "(select isnull(sum(d.bcylqty),0) from ") +
                     det +
                     QStringLiteral(" d where d.invkeyid = i.keyid)) > 0.000001 or isnull(i.bcylqty,0) > "
                                    "isnull(i.xqqty,0) - isnull(i.yylqty,0) - isnull(i.ifhqty,0) + 0.000001")),
              0);
    // Pool order: of a part's LP stock rows, a row is taken from only when
    // every row before it is taken whole.
    db::Recordset rs;
    rs.Open(QStringLiteral("select partid, keyid, isnull(iquantity,0), isnull(jyylqty,0) from ") + res +
                QStringLiteral(" where ") + lpRows + QStringLiteral(" order by partid, keyid"),
            account_);
    std::map<QString, bool> partLeftOver;  // a row of the part was not taken whole
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString part = rs.Fields(0).Value().toString();
      const double holds = rs.Fields(2).Value().toDouble();
      const double taken = rs.Fields(3).Value().toDouble();
      if (taken > 0) {
        EXPECT_FALSE(partLeftOver[part]) << "part " << part.toStdString() << ", stock row "
                                         << rs.Fields(1).Value().toString().toStdString();
      }
      if (taken < holds - 1e-6) partLeftOver[part] = true;
    }
  }
}

// The whole cycle on the demo account: the clerk ticks a made product's line
// kept by the lot and a pegged line, runs all steps, lets the allocation be
// filled and saves; then, in release mode, lists what the two lines hold,
// releases all of it and saves. The save locks the pegged stock for its
// line (total and journal) and moves the lot stock into the demands' buckets
// by reservation vouchers; the release gives everything back, so the stock
// ends as it began.
TEST_F(EarmarklotReservationE2E, ReserveSaveReleaseSaveOnTheDemoAccount) {
  openReservation();
  if (HasFatalFailure()) return;
  const QString made =
      firstLine(QStringLiteral("csrpolicy = N'LP' and isnull(modid,0) = 0 and partid in (select "
                               "ParentId from bom_parent)"));
  const QString pegged = firstLine(QStringLiteral("csrpolicy = N'PE'"));
  ASSERT_FALSE(made.isEmpty());
  ASSERT_FALSE(pegged.isEmpty());
  const Line pe = line(pegged);
  tick({made, pegged});

  // What the warehouses hold: free and demand stock, and what is locked.
  const QString totalStock =
      QStringLiteral("select isnull(sum(isnull(iQuantity,0) + isnull(ipeqty,0)),0) from CurrentStock");
  const double stockBefore = number(totalStock);
  const QString lockOfPe = QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where isotype = ") +
                           pe.demandType + QStringLiteral(" and isodid = ") + values::sqlLiteral(pe.demand);
  const QString journalOfPe = QStringLiteral(" from ST_PELockedDetail where iSoType = ") + pe.demandType +
                              QStringLiteral(" and isodid = ") + values::sqlLiteral(pe.demand);
  const QString keptOfPe = QStringLiteral(
                               "select isnull(sum(iPreKeepQuantity),0) from SA_SaleOrderPreKeep_Batch where "
                               "idemandtype = ") +
                           pe.demandType + QStringLiteral(" and cdemandid = ") + values::sqlLiteral(pe.demand);
  const double lockedBefore = number(lockOfPe);
  const double keptBefore = number(keptOfPe);
  const double journalBefore = number(QStringLiteral("select count(*)") + journalOfPe);
  const QString lockedByJournal = QStringLiteral("select isnull(sum(iQuantity),0)") + journalOfPe;
  const double journalLockedBefore = number(lockedByJournal + QStringLiteral(" and itype = 0"));
  const double vouchersBefore = number(QStringLiteral("select count(*) from rdrecord08"));

  // The columns the workbench's grids would show.
  source_->setInvListCols(QStringLiteral("keyid,partid,bcylqty,yfpqty"));
  source_->setResultListCols(QStringLiteral("keyid,partid,cinvcode,csrpolicy,iquantity,selcol,yfpqty,yfpnum"));
  source_->setDetailListCols(QStringLiteral("keyid,partid,bcylqty"));
  QString message;
  ASSERT_TRUE(run(3, 0, message)) << message.toStdString();
  {
    db::Recordset inv, res, det;
    ASSERT_TRUE(source_->autoFillReservDetail(message, inv, res, det, false, false)) << message.toStdString();
  }
  const QString res = source_->ReservResultTable();
  const QString det = source_->ReservDetailTable();
  const auto allocatedOn = [&](const char* policy) {
    return number(QStringLiteral("select isnull(sum(d.bcylqty),0) from ") + det + QStringLiteral(" d inner join ") +
                  res + QStringLiteral(" s on s.keyid = d.stockkeyid where isnull(s.csrpolicy,'') = N'") +
                  QLatin1String(policy) + QStringLiteral("' and d.bcylqty > 0"));
  };
  const double peAllocated = allocatedOn("pe");
  const double lpAllocated = allocatedOn("lp");
  ASSERT_GT(peAllocated, 0);
  ASSERT_GT(lpAllocated, 0);
  const double lpWarehouses =
      number(QStringLiteral("select count(distinct s.cwhcode) from ") + det + QStringLiteral(" d inner join ") + res +
             QStringLiteral(" s on s.keyid = d.stockkeyid where isnull(s.csrpolicy,'') = N'lp' and d.bcylqty > 0"));
  // The demands the lot stock is allocated to, as a condition on stock rows.
  QStringList lotDemands;
  {
    db::Recordset rs;
    rs.Open(QStringLiteral("select distinct d.isotype, d.isodid from ") + det + QStringLiteral(" d inner join ") + res +
                QStringLiteral(" s on s.keyid = d.stockkeyid where isnull(s.csrpolicy,'') = N'lp' and d.bcylqty > 0"),
            account_);
    for (; !rs.Eof(); rs.MoveNext())
      lotDemands << QStringLiteral("(c.isotype = %1 and c.isodid = %2)")
                        .arg(rs.Fields(0).Value().toInt())
                        .arg(values::sqlLiteral(rs.Fields(1).Value().toString()));
  }
  ASSERT_FALSE(lotDemands.isEmpty());
  const QString lotDemandStock = QStringLiteral("select isnull(sum(c.iQuantity),0) from CurrentStock c where ") +
                                 lotDemands.join(QStringLiteral(" or "));
  const double lotStockOfDemandsBefore = number(lotDemandStock);

  ASSERT_TRUE(source_->ReservSave(true, message)) << message.toStdString();
  EXPECT_TRUE(message.isEmpty());
  EXPECT_NEAR(number(lockOfPe), lockedBefore + peAllocated, 1e-6);
  EXPECT_NEAR(number(lockedByJournal + QStringLiteral(" and itype = 0")), journalLockedBefore + peAllocated, 1e-6);
  EXPECT_GT(number(QStringLiteral("select count(*)") + journalOfPe), journalBefore);
  EXPECT_NEAR(number(keptOfPe), keptBefore + peAllocated, 1e-6) << "the pegged line keeps what is locked for it";
  EXPECT_EQ(number(QStringLiteral("select count(*) from rdrecord08")), vouchersBefore + lpWarehouses)
      << "one reservation voucher per warehouse of lot stock";
  EXPECT_NEAR(number(lotDemandStock), lotStockOfDemandsBefore + lpAllocated, 1e-6)
      << "the lot stock moved into the buckets of the demands it serves";
  EXPECT_EQ(number(QStringLiteral("select count(*) from CurrentStock where iQuantity < 0")), 0);

  // Release: everything the two lines hold, PE locks and lot stock alike.
  ASSERT_TRUE(source_->StockRelease(4, QString(), message)) << message.toStdString();
  {
    db::Recordset released;
    ASSERT_TRUE(source_->autoFillRelease(message, released)) << message.toStdString();
    EXPECT_GT(released.RecordCount(), 0);
  }
  EXPECT_NEAR(number(QStringLiteral("select isnull(sum(yfpqty),0) from ") + res +
                     QStringLiteral(" where isnull(csrpolicy,'') = N'pe'")),
              lockedBefore + peAllocated, 1e-6);
  ASSERT_TRUE(source_->ReleaseSave(message)) << message.toStdString();
  EXPECT_NEAR(number(lockOfPe), 0, 1e-6);
  EXPECT_NEAR(number(lockedByJournal), 0, 1e-6) << "the journal adds up to the total";
  EXPECT_GT(number(QStringLiteral("select count(*) from rdrecord08")), vouchersBefore + lpWarehouses)
      << "the lot stock went back by vouchers of its own";
  EXPECT_EQ(number(QStringLiteral("select count(*) from CurrentStock where iQuantity < 0")), 0);
  // All the lot stock the two lines held is free again, and the vouchers
  // only moved stock between buckets.
  EXPECT_EQ(number(lotDemandStock), 0);
  EXPECT_NEAR(number(totalStock), stockBefore, 1e-6) << "the vouchers only moved stock between buckets";
}

// "关闭" in the filter's state item serves only the release of reservations:
// outside release mode OK is refused with the message, and the filter stays
// open on what the clerk chose; nothing is loaded.
TEST_F(EarmarklotReservationE2E, ClosedStateIsRefusedAndTheFilterStaysOpen) {
  QString secondShows;
  auto stateEditor = [this](QDialog& dialog) -> QComboBox* {
    const auto filter = session().g_oFilter;
    if (!filter) return nullptr;
    for (int i = 1; i <= filter->Count(); ++i)
      if (filter->Item(i).Key().compare(QLatin1String("cvouchstate"), Qt::CaseInsensitive) == 0)
        return dialog.findChild<QComboBox*>(QStringLiteral("item%1").arg(i));
    return nullptr;
  };
  script_.answerDialog(
      [&](QDialog& dialog) {
        QComboBox* state = stateEditor(dialog);
        EXPECT_NE(state, nullptr);
        if (state) state->setCurrentText(QStringLiteral("关闭"));
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("FilterDialog"));
  script_.answerMsgBox(ui::Ok, text("Vela.ST.V870.00502"));
  script_.answerDialog(
      [&](QDialog& dialog) {
        if (QComboBox* state = stateEditor(dialog)) secondShows = state->currentText();
        return static_cast<int>(QDialog::Rejected);
      },
      QStringLiteral("FilterDialog"));
  ASSERT_TRUE(portal_->runFunction(kSalesReservation));
  EXPECT_EQ(script_.calls(ui::ScriptedUi::Call::Dialog).size(), 2u);
  EXPECT_EQ(secondShows, QStringLiteral("关闭"));
  EXPECT_FALSE(session().g_bFilterOk);
  EXPECT_EQ(session().g_oDataSource, nullptr);
  EXPECT_EQ(session().g_frmReserv, nullptr);
}

}  // namespace
