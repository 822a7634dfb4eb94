// A transfer run is all or nothing: through the entry class on the demo
// account, every statement a run of several vouchers makes is failed in
// turn, in both transfer modes. After each failure the account holds no
// transfer voucher, line, barcode or number of the run, stock and
// transferred quantities are as they were, the lists are kept and the clerk
// saw one message; the run after the last failing statement goes through.

#include "transfer_e2e_support.h"

#include "platform/db/fault_switch.h"

namespace issuedesktest {
namespace {

const QString kSuccess = QString::fromUtf16(issuedesk::kRunSucceeded);

class TransferAllOrNothingTest : public TransferE2EFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Result lines of the mode's receiving order lines, a voucher per
  // receiving warehouse and item.
  void prepare(int mode) {
    const QStringList orders = receivingOrderLines(mode);
    ASSERT_FALSE(orders.isEmpty());
    ASSERT_EQ(tickOrderLines(mode, orders).size(), orders.size());
    typeIssuingWarehouse(mode);
    confirmIssue();
    stockUp();
    ASSERT_GE(resultRows(), 3) << messages().join(QLatin1Char('\n')).toStdString();
    setRule({2});
    ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  }
  // Fails statement 1, 2, ... of "sd" until a run goes through; returns the
  // number of statements the run made.
  int failEveryStatement(int mode) {
    const TransferSnapshot before = transferSnapshot();
    const QStringList keys = resultKeys(mode == 3 ? 1 : 0);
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
        EXPECT_GE(transferSnapshot().vouchers - before.vouchers, 3) << "a run of several vouchers";
        EXPECT_EQ(resultRows(), 0);
        return n - 1;
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(failed).toStdString();
      EXPECT_EQ(transferSnapshot(), before) << where;
      EXPECT_EQ(resultKeys(mode == 3 ? 1 : 0), keys) << where;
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

TEST_P(TransferAllOrNothingTest, EveryFailingStatementOfARunLeavesNothing) {
  prepare(GetParam());
  if (HasFatalFailure()) return;
  EXPECT_GT(failEveryStatement(GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(BothTransferModes, TransferAllOrNothingTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 2 ? std::string("ByProductionOrder") : std::string("ByOutsourcingOrder");
                         });

}  // namespace
}  // namespace issuedesktest
