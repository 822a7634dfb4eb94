// A voucher run is all or nothing: through the entry class on the demo
// account, every statement the run makes is failed in turn, for a run of
// several vouchers and for a run that caps one of them. After each failure
// the account holds no voucher, line, barcode or number of the run, stock
// and issued quantities are as they were, the lists are kept and the clerk
// saw one message. A failing audit loses that audit alone.

#include "voucher_e2e_support.h"

#include "platform/db/fault_switch.h"

namespace issuedesktest {
namespace {

const QString kSuccess = QString::fromUtf16(issuedesk::kRunSucceeded);
const QString kAuditFailed = QString::fromUtf16(issuedesk::kAuditFailed);

class AllOrNothingTest : public VoucherE2EFixture {
 protected:
  // Result lines of `orders` orders of the mode, a voucher per warehouse and item.
  void prepare(int mode, int orders) {
    ASSERT_EQ(tickOrders(mode, orders).size(), orders);
    typeStockedWarehouse(mode);
    confirmIssue();
    // Plenty of every stock the warehouse holds; lines of items it does not
    // hold are taken out.
    const QString warehouse = grid().GetResultDom(false)
                                  .selectSingleNode(QStringLiteral("//z:row"))
                                  .getAttribute(QLatin1String("cwhcode"))
                                  .value_or(QString());
    account_.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity + 100000 where cWhCode = %1")
                         .arg(values::sqlLiteral(warehouse)));
    ASSERT_GE(keepStockedLines(), 3);
    setRule({2});
    ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  }
  // Fails statement 1, 2, ... of "sd" until a run goes through; returns the
  // number of statements the run made.
  int failEveryStatement(int mode) {
    const AccountSnapshot before = snapshot();
    const QStringList keys = resultKeys(mode);
    const int heads = headRows();
    const int bodies = bodyRows();
    for (int n = 1; n < 5000; ++n) {
      const qsizetype shown = messages().size();
      bool fired = false;
      QString failed;
      {
        db::testing::StatementFault fault(n);
        makeVouchers();
        fired = fault.fired();
        failed = fault.failedStatement();
      }
      if (!fired) {
        EXPECT_EQ(messages().mid(shown).size(), 1);
        EXPECT_TRUE(messages().value(shown).startsWith(kSuccess)) << messages().value(shown).toStdString();
        EXPECT_GE(snapshot().vouchers - before.vouchers, 3) << "a run of several vouchers";
        return n - 1;
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(failed).toStdString();
      EXPECT_EQ(snapshot(), before) << where;
      EXPECT_EQ(resultKeys(mode), keys) << where;
      EXPECT_EQ(headRows(), heads) << where;
      EXPECT_EQ(bodyRows(), bodies) << where;
      EXPECT_EQ(messages().size(), shown + 1) << where << "\n" << messages().mid(shown).join(u'\n').toStdString();
      EXPECT_NE(messages().value(shown), kSuccess) << where;
      if (HasFailure()) return -1;
    }
    ADD_FAILURE() << "the run never went through";
    return -1;
  }
};

TEST_F(AllOrNothingTest, EveryFailingStatementOfARunLeavesNothing) {
  prepare(0, 3);
  EXPECT_GT(failEveryStatement(0), 0);
}

TEST_F(AllOrNothingTest, EveryFailingStatementOfACappedRunLeavesNothing) {
  prepare(0, 3);
  const int last = count(QStringLiteral("select isnull(max(ID), 0) from rdrecord11"));
  const StockCut cut = cutStock(0.25);
  ASSERT_FALSE(cut.item.isEmpty());
  tickBox(6, true);
  EXPECT_GT(failEveryStatement(0), 0);
  // The run that went through capped the line.
  const double issued =
      firstColumn(QStringLiteral("select isnull(sum(b.iQuantity), 0) from rdrecords11 b join rdrecord11 h on h.ID = b.ID "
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
  EXPECT_TRUE(messages()[1].startsWith(kSuccess));
  const AccountSnapshot after = snapshot();
  const int made = after.vouchers - before.vouchers;
  EXPECT_GE(made, 2);
  EXPECT_EQ(after.audited - before.audited, made - 1);
  EXPECT_EQ(resultRows(), 0);
}

}  // namespace
}  // namespace issuedesktest
