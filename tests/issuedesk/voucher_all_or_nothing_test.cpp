// A voucher run is all or nothing: through the entry class on the demo
// account, every statement the run makes is failed in turn, for a run of
// several vouchers and for a run that caps one of them. After each failure
// the account holds no voucher, line, barcode or number of the run, stock
// and issued quantities are as they were, the lists are kept and the clerk
// saw one message. A failing audit loses that audit alone.

#include "all_or_nothing_support.h"

namespace issuedesktest {
namespace {

const QString kAuditFailed = QString::fromUtf16(issuedesk::kAuditFailed);

class AllOrNothingTest : public AllOrNothingFixture<VoucherE2EFixture, AccountSnapshot> {
 protected:
  // Result lines of `orders` orders of the mode, a voucher per warehouse and item.
  void prepare(int mode, int orders) {
    ASSERT_EQ(tickOrders(mode, orders).size(), orders);
    typeStockedWarehouse(mode);
    confirmIssue();
    // Plenty of every stock the warehouse holds; lines of items it does not
    // hold are taken out.
    const QString warehouse = grid()
                                  .GetResultDom(false)
                                  .selectSingleNode(QStringLiteral("//z:row"))
                                  .getAttribute(QLatin1String("cwhcode"))
                                  .value_or(QString());
    account_.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity + 100000 where cWhCode = %1")
                         .arg(values::sqlLiteral(warehouse)));
    ASSERT_GE(keepStockedLines(), 3);
    setRule({2});
    ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  }
  AccountSnapshot accountNow() override { return snapshot(); }
  // The tests run mode 0.
  QStringList resultKeysNow() override { return resultKeys(0); }
};

TEST_F(AllOrNothingTest, EveryFailingStatementOfARunLeavesNothing) {
  prepare(0, 3);
  EXPECT_GT(failEveryStatement(), 0);
}

TEST_F(AllOrNothingTest, EveryFailingStatementOfACappedRunLeavesNothing) {
  prepare(0, 3);
  const int last = count(QStringLiteral("select isnull(max(ID), 0) from rdrecord11"));
  const StockCut cut = cutStock(0.25);
  ASSERT_FALSE(cut.item.isEmpty());
  tickBox(6, true);
  EXPECT_GT(failEveryStatement(), 0);
  // The run that went through capped the line.
  const double issued =
      firstColumn(
          QStringLiteral("select isnull(sum(b.iQuantity), 0) from rdrecords11 b join rdrecord11 h on h.ID = b.ID "
                         "where h.ID > %1 and h.cWhCode = %2 and b.cInvCode = %3")
              .arg(last)
              .arg(values::sqlLiteral(cut.warehouse), values::sqlLiteral(cut.item)))
          .value(0)
          .toDouble();
  EXPECT_LE(issued, cut.left + 1e-6);
}

TEST_F(AllOrNothingTest, AFailingAuditLosesThatAuditAlone) {
  prepare(0, 3);
  tickBox(7, true);
  const AccountSnapshot before = snapshot();
  {
    // The first voucher's audit fails at its workflow check.
    db::testing::StatementFault fault(QStringLiteral("iswfcontrolled  from rdrecord11"));
    makeVouchers();
    EXPECT_TRUE(fault.fired());
  }
  ASSERT_EQ(messages().size(), 2) << messages().join(u'\n').toStdString();
  EXPECT_TRUE(messages()[0].startsWith(kAuditFailed));
  EXPECT_TRUE(messages()[1].startsWith(kRunSuccess));
  const AccountSnapshot after = snapshot();
  const int made = after.vouchers - before.vouchers;
  EXPECT_GE(made, 2);
  EXPECT_EQ(after.audited - before.audited, made - 1);
  EXPECT_EQ(resultRows(), 0);
}

}  // namespace
}  // namespace issuedesktest
