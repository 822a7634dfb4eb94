// Material-out vouchers made through the entry class on the demo account, in
// both issue modes: the clerk queries, ticks orders, confirms issue, sets the
// grouping rule and makes vouchers, one of them capped at the available stock
// and all audited; the account then holds numbered vouchers with their
// lines, lower stock and higher issued quantities, and the lists are empty.

#include "hostapi/super_grid.h"
#include "voucher_e2e_support.h"

#include <QPushButton>

namespace issuedesktest {
namespace {

const QString kSuccess = QString::fromUtf16(issuedesk::kRunSucceeded);

class VoucherE2ETest : public VoucherE2EFixture {
 protected:
  // The issued quantity of the component lines of a mode, summed.
  double issuedTotal(int mode) {
    return firstColumn(mode == 0 ? QStringLiteral("select sum(isnull(IssQty, 0)) from mom_moallocate")
                                 : QStringLiteral("select sum(isnull(iSendQTY, 0)) from OM_MOMaterials"))
        .value(0)
        .toDouble();
  }
  double stockTotal() {
    return firstColumn(QStringLiteral("select sum(iQuantity) from CurrentStock")).value(0).toDouble();
  }
  int lastVoucher() {
    return firstColumn(QStringLiteral("select isnull(max(ID), 0) from rdrecord11")).value(0).toInt();
  }

  void runBothWays(int mode) {
    ASSERT_EQ(tickOrders(mode, 2).size(), 2);
    typeStockedWarehouse(mode);
    confirmIssue();
    ASSERT_GT(resultRows(), 1) << messages().join(QLatin1Char('\n')).toStdString();
    setRule({2});  // a voucher per warehouse and item
    shot(QStringLiteral("voucher_run_mode%1_planned").arg(mode));
    ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();

    // A line's stock is cut to half of what it issues: the cap lowers it
    // to what is there.
    const StockCut cut = cutStock(0.5);
    ASSERT_FALSE(cut.item.isEmpty());

    const AccountSnapshot before = snapshot();
    const double stockBefore = stockTotal();
    const double issuedBefore = issuedTotal(mode);
    const int last = lastVoucher();
    tickBox(6, true);  // cap at the available stock
    tickBox(7, true);  // audit
    makeVouchers();
    shot(QStringLiteral("voucher_run_mode%1_done").arg(mode));
    voucherListShot(QStringLiteral("voucher_list_mode%1").arg(mode));

    ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages()[0].startsWith(kSuccess)) << messages()[0].toStdString();
    const AccountSnapshot after = snapshot();
    const int made = after.vouchers - before.vouchers;
    EXPECT_GE(made, 2);
    // Numbered, each its own number, audited, with a barcode.
    const QStringList codes = firstColumn(QStringLiteral("select cCode from rdrecord11 where ID > %1").arg(last));
    EXPECT_EQ(codes.size(), made);
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), made);
    for (const QString& c : codes) EXPECT_FALSE(c.trimmed().isEmpty());
    EXPECT_EQ(after.audited - before.audited, made);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from rdrecord11 where ID > %1 and isnull(cHandler, '') = ''").arg(last)),
        0);
    // The capped line issues no more than what was there.
    const double issuedOfItem =
        firstColumn(QStringLiteral("select sum(b.iQuantity) from rdrecords11 b join rdrecord11 h on h.ID = b.ID "
                                   "where h.ID > %1 and h.cWhCode = %2 and b.cInvCode = %3")
                        .arg(last)
                        .arg(values::sqlLiteral(cut.warehouse), values::sqlLiteral(cut.item)))
            .value(0)
            .toDouble();
    // (What is available may be less than what is on hand: reserved stock.)
    EXPECT_LE(issuedOfItem, cut.left + 1e-6);
    EXPECT_LT(issuedOfItem, cut.wanted);
    // Stock went down and the orders' issued quantities up by what the lines issue.
    const double issued = firstColumn(QStringLiteral("select sum(iQuantity) from rdrecords11 where ID > %1").arg(last))
                              .value(0)
                              .toDouble();
    EXPECT_GT(issued, 0);
    EXPECT_NEAR(stockBefore - stockTotal(), issued, 1e-6);
    EXPECT_NEAR(issuedTotal(mode) - issuedBefore, issued, 1e-6);
    EXPECT_NE(after.seeds, before.seeds);
    // The lists are empty.
    EXPECT_EQ(resultRows(), 0);
    EXPECT_EQ(bodyRows(), 0);
    EXPECT_EQ(headRows(), 0);
    expectFreshQuery();
  }
};

// Without the cap a short line is put to the clerk in the form's check-result
// dialog; he stops (or may only acknowledge): nothing of the run is kept, he
// is told so, and the result lines stay.
TEST_F(VoucherE2ETest, AShortLineIsPutToTheClerkInTheCheckResultDialog) {
  ASSERT_EQ(tickOrders(0, 2).size(), 2);
  typeStockedWarehouse(0);
  confirmIssue();
  ASSERT_GT(resultRows(), 1) << messages().join(QLatin1Char('\n')).toStdString();
  setRule({2});
  const StockCut cut = cutStock(0.5);
  ASSERT_FALSE(cut.item.isEmpty());
  const int lines = resultRows();
  const AccountSnapshot before = snapshot();
  QStringList listed;
  script_.answerDialog(
      [&listed](QDialog& dialog) {
        auto& check = dynamic_cast<issuedesk::frmSysCheck&>(dialog);
        for (int r = 1; r < check.SuperGrid1()->Rows(); ++r) listed << check.SuperGrid1()->TextMatrix(r, 1);
        if (check.cmdCommand2()->isHidden())
          check.cmdCommand1_Click();
        else
          check.cmdCommand2_Click();
        return check.result();
      },
      QStringLiteral("frmSysCheck"));
  makeVouchers();
  EXPECT_TRUE(listed.contains(cut.item)) << listed.join(QLatin1Char(',')).toStdString();
  ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf16(u"未生成任何单据"))) << messages()[0].toStdString();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(resultRows(), lines);
}

// The lines kept as well stocked: a lock has already left the stock row's
// on-hand quantity, so a line whose rows hold twice its quantity besides a
// lock as large is kept; a line whose rows hold only its quantity is not.
TEST_F(VoucherE2ETest, ALockIsTakenOffTheStockOfTheKeptLinesOnce) {
  ASSERT_EQ(tickOrders(0, 2).size(), 2);
  typeStockedWarehouse(0);
  confirmIssue();
  QString locked, unstocked, lockedRows;
  for (const xml::Node& line : grid().GetResultDom(false).selectNodes(QStringLiteral("//z:row"))) {
    const double wanted = values::val(line.getAttribute(QLatin1String("iquantity")).value_or(QString()));
    const QString key = line.getAttribute(bodyKey(0)).value_or(QString());
    const QString where = stockRowsOf(line);
    if (wanted <= 0 || where == lockedRows ||
        count(QStringLiteral("select count(*) from CurrentStock where ") + where) != 1)
      continue;
    const double onHand = locked.isEmpty() ? 2 * wanted : wanted;
    account_.Execute(QStringLiteral("update CurrentStock set iQuantity = %1, ipeqty = %2, fStopQuantity = 0, "
                                    "fOutQuantity = 0, fTransOutQuantity = 0 where ")
                         .arg(onHand)
                         .arg(locked.isEmpty() ? 2 * wanted : 0.0) +
                     where);
    if (!locked.isEmpty()) {
      unstocked = key;
      break;
    }
    locked = key;
    lockedRows = where;
  }
  ASSERT_FALSE(unstocked.isEmpty()) << "two result lines, each drawing on one stock row";
  keepStockedLines();
  const QStringList kept = resultKeys(0);
  EXPECT_TRUE(kept.contains(locked)) << kept.join(QLatin1Char(',')).toStdString();
  EXPECT_FALSE(kept.contains(unstocked)) << kept.join(QLatin1Char(',')).toStdString();
}

TEST_F(VoucherE2ETest, IssueByProductionOrder) { runBothWays(0); }

TEST_F(VoucherE2ETest, IssueByOutsourcingOrder) { runBothWays(1); }

}  // namespace
}  // namespace issuedesktest
