// A transfer run is all or nothing: through the entry class on the demo
// account, every statement a run of several vouchers makes is failed in
// turn, in both transfer modes. After each failure the account holds no
// transfer voucher, line, barcode or number of the run, stock and
// transferred quantities are as they were, the lists are kept and the clerk
// saw one message; the run after the last failing statement goes through.

#include "all_or_nothing_support.h"
#include "transfer_e2e_support.h"

namespace issuedesktest {
namespace {

class TransferAllOrNothingTest : public AllOrNothingFixture<TransferE2EFixture, TransferSnapshot>,
                                 public ::testing::WithParamInterface<int> {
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
  TransferSnapshot accountNow() override { return transferSnapshot(); }
  QStringList resultKeysNow() override { return resultKeys(GetParam() == 3 ? 1 : 0); }
};

TEST_P(TransferAllOrNothingTest, EveryFailingStatementOfARunLeavesNothing) {
  prepare(GetParam());
  if (HasFatalFailure()) return;
  EXPECT_GT(failEveryStatement(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothTransferModes, TransferAllOrNothingTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 2 ? std::string("ByProductionOrder")
                                                  : std::string("ByOutsourcingOrder");
                         });

}  // namespace
}  // namespace issuedesktest
