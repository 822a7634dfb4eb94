// Export-order reservation through the portal on the demo account: the
// clerk chooses the export reservation in the menu, confirms the export
// order filter and gets the export orders loaded into the export source; he
// ticks a lot line of a made product and a pegged line, runs all steps,
// allocates automatically and saves; then lists what the two lines hold,
// releases it all and saves. The account holds the locks and the lot stock
// under the export demands in between, and nothing of them afterwards.

#include "e2e/earmarklot_e2e.h"
#include "earmarklot/source/reservation_data_source.h"

#include "support/demo_environment.h"
#include "support/print_qstring.h"

#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"

#include <QDate>
#include <QDialog>

#include <memory>

#include <gtest/gtest.h>

namespace {

using EarmarklotExportE2E = e2e::EarmarklotPortalE2E;

// The stages build on one another through one data source and its working tables, so their order
// is fixed. ASSERT guards what later steps need, while EXPECT records a wrong figure and lets the
// run go on.
TEST_F(EarmarklotExportE2E, ReserveSaveReleaseSaveOfExportLines) {
  // The answer is scripted first because the filter dialog comes up while the function runs.
  script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
  ASSERT_TRUE(portal_->runFunction(QStringLiteral("ST03080201")));
  ASSERT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  const std::shared_ptr<earmarklot::ReservationDataSource> source = session().g_oDataSource;
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->m_OrderType(), QStringLiteral("EX"));
  const QString lines = source->OrderBodyTable();
  ASSERT_GT(number(QStringLiteral("select count(*) from ") + lines), 0);
  // A made product is a line whose part is a parent in bom_parent, so that running the steps has
  // components to demand. column() gives an empty list when nothing matches and value(0) then an
  // empty string, which the asserts below stop before it is spliced into SQL.
  const QString made = column(QStringLiteral("select keyid from ") + lines +
                              QStringLiteral(" where csrpolicy = N'LP' and partid in (select ParentId from bom_parent) "
                                             "order by iSOsID"))
                           .value(0);
  const QString pegged =
      column(QStringLiteral("select keyid from ") + lines + QStringLiteral(" where csrpolicy = N'PE' order by iSOsID"))
          .value(0);
  ASSERT_FALSE(made.isEmpty());
  ASSERT_FALSE(pegged.isEmpty());
  // Locks are looked up by the line's demand id, not by the keyid that identifies it in the order
  // table.
  const QString peLine =
      column(QStringLiteral("select cdemandid from ") + lines + QStringLiteral(" where keyid = ") + pegged).value(0);
  // Ticks exactly the two chosen lines: keyids 5 and 9 would give "where keyid in (5,9)".
  db::Connection c = source->conn();
  c.Execute(QStringLiteral("update ") + lines + QStringLiteral(" set selcol = N'Y' where keyid in (") + made +
            QLatin1Char(',') + pegged + QLatin1Char(')'));

  const QString lockOfPe = QStringLiteral(
                               "select isnull(sum(iquantity),0) from ST_PELockedSum where isotype = 3 and "
                               "isodid = ") +
                           values::sqlLiteral(peLine);
  // Adds both quantity columns so that a shift from one to the other leaves the total unchanged.
  // The inner isnull keeps a row with one null column in the sum: 5 and null count as 5.
  const QString totalStock =
      QStringLiteral("select isnull(sum(isnull(iQuantity,0) + isnull(ipeqty,0)),0) from CurrentStock");
  const double lockedBefore = number(lockOfPe), stockBefore = number(totalStock);
  const double vouchersBefore = number(QStringLiteral("select count(*) from rdrecord08"));
  source->setInvListCols(QStringLiteral("keyid,partid,bcylqty,yfpqty"));
  source->setResultListCols(QStringLiteral("keyid,partid,csrpolicy,iquantity,selcol,yfpqty,yfpnum"));
  source->setDetailListCols(QStringLiteral("keyid,partid,bcylqty"));
  QString message;
  ASSERT_TRUE(source->StockResverv(3, today(), QString(), message)) << message.toStdString();
  EXPECT_GT(number(QStringLiteral("select count(*) from ") + source->ReservInvTable() +
                   QStringLiteral(" where ibomclass > 0")),
            0)
      << "the made product's components are demanded";
  {
    db::Recordset inv, res, det;
    ASSERT_TRUE(source->autoFillReservDetail(message, inv, res, det, false, false)) << message.toStdString();
  }
  // The policy stands on the result row and the quantity on the detail row, hence the join from
  // stockkeyid to keyid.
  const auto allocatedOn = [&](const char* policy) {
    return number(QStringLiteral("select isnull(sum(d.bcylqty),0) from ") + source->ReservDetailTable() +
                  QStringLiteral(" d inner join ") + source->ReservResultTable() +
                  QStringLiteral(" s on s.keyid = d.stockkeyid where isnull(s.csrpolicy,'') = N'") +
                  QLatin1String(policy) + QStringLiteral("'"));
  };
  // Both amounts must be above zero, or the comparisons after the save would pass with nothing
  // reserved.
  const double peAllocated = allocatedOn("pe"), lpAllocated = allocatedOn("lp");
  ASSERT_GT(peAllocated, 0);
  ASSERT_GT(lpAllocated, 0);
  const QString exportLots =
      QStringLiteral("select isnull(sum(iQuantity),0) from CurrentStock where isotype in (3,4,6)");
  const double lotsBefore = number(exportLots);

  ASSERT_TRUE(source->ReservSave(true, message)) << message.toStdString();
  // Compares growth, since the account may hold locks already: 2 before and 5 allocated must give
  // 7. These checks are EXPECT so that a wrong figure does not keep the release below from
  // running.
  EXPECT_NEAR(number(lockOfPe), lockedBefore + peAllocated, 1e-6);
  EXPECT_NEAR(number(exportLots), lotsBefore + lpAllocated, 1e-6);
  EXPECT_GT(number(QStringLiteral("select count(*) from rdrecord08")), vouchersBefore);

  ASSERT_TRUE(source->StockRelease(4, QString(), message)) << message.toStdString();
  {
    db::Recordset released;
    ASSERT_TRUE(source->autoFillRelease(message, released)) << message.toStdString();
  }
  ASSERT_TRUE(source->ReleaseSave(message)) << message.toStdString();
  // Zero rather than lockedBefore: the release has to clear whatever the pegged line held,
  // including locks from before the test.
  EXPECT_NEAR(number(lockOfPe), 0, 1e-6);
  EXPECT_EQ(number(QStringLiteral("select count(*) from CurrentStock where iQuantity < 0")), 0);
  EXPECT_NEAR(number(totalStock), stockBefore, 1e-6) << "the vouchers only moved stock between buckets";
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
