#pragma once
// A voucher run is all or nothing: every statement the clerk's "sd" makes is
// failed in turn until a run goes through. After each failure the account
// is as it was before (what the fixture's snapshot reads), the lists are
// kept and the clerk saw one message, not the success; the run that goes
// through makes several vouchers, says so once and empties the result list.

#include "voucher_e2e_support.h"

#include "platform/db/fault_switch.h"
#include "support/account_engine.h"
#include "support/sweep_share.h"

namespace issuedesktest {

inline const QString kRunSuccess = QString::fromUtf16(issuedesk::kRunSucceeded);

// `Fixture` is VoucherE2EFixture or one built on it; `Snapshot` what a run
// leaves in the account, with its number of vouchers.
template <class Fixture, class Snapshot>
class AllOrNothingFixture : public Fixture {
 protected:
  virtual Snapshot accountNow() = 0;
  // The keys of the result lines, which a failed run keeps.
  virtual QStringList resultKeysNow() = 0;

  // Fails statement 1, 2, ... of "sd" until a run goes through; returns the
  // number of statements the run made, -1 on a failed check. On a database
  // server every statement is a round trip and the sweep grows with the
  // square of the run: there it fails every fifth statement (1, 6, 11, ...),
  // and the count it returns is to within that step. A process that runs a
  // share of the sweep (sweep_share.h) fails only its share of them.
  int failEveryStatement() {
    const int step = testsupport::onPostgres() ? 5 : 1;
    const Snapshot before = accountNow();
    const QStringList keys = resultKeysNow();
    const int heads = this->headRows();
    const int bodies = this->bodyRows();
    for (int n = testsupport::sweepFirst(step); n < 5000; n += testsupport::sweepStride(step)) {
      const qsizetype shown = this->messages().size();
      bool fired = false;
      QString failed;
      {
        db::testing::StatementFault fault(n);
        this->makeVouchers();
        fired = fault.fired();
        failed = fault.failedStatement();
      }
      if (!fired) {
        EXPECT_EQ(this->messages().mid(shown).size(), 1);
        EXPECT_TRUE(this->messages().value(shown).startsWith(kRunSuccess))
            << this->messages().value(shown).toStdString();
        EXPECT_GE(accountNow().vouchers - before.vouchers, 3) << "a run of several vouchers";
        EXPECT_EQ(this->resultRows(), 0);
        return n - 1;
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(failed).toStdString();
      EXPECT_EQ(accountNow(), before) << where;
      EXPECT_EQ(resultKeysNow(), keys) << where;
      EXPECT_EQ(this->headRows(), heads) << where;
      EXPECT_EQ(this->bodyRows(), bodies) << where;
      EXPECT_EQ(this->messages().size(), shown + 1) << where << "\n"
                                                    << this->messages().mid(shown).join(u'\n').toStdString();
      EXPECT_NE(this->messages().value(shown), kRunSuccess) << where;
      if (this->HasFailure()) return -1;
    }
    ADD_FAILURE() << "the run never went through";
    return -1;
  }
};

}  // namespace issuedesktest
