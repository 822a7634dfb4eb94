// Every statement of every hook call is failed in turn: the call is refused
// (false with a text, or raised), its transaction rolled back, and the
// vouchers, the audit service's instances and the notifications are as they
// were. A call that answers false after writing leaves nothing either.

#include "hook_fixture.h"

#include "platform/db/fault_switch.h"

#include <functional>

namespace flowgatetest {
namespace {

class FlowgateAllOrNothing : public HookFixture {};

struct SweepCase {
  const char* name;
  Voucher voucher;
  const char* setup;
  // Held as a function because the sweep repeats the same hook call once for each failing
  // statement, and once more without a fault.
  std::function<host::workflow::HookAnswer(host::workflow::Engine&, const Voucher&)> call;
};

host::workflow::HookAnswer decideBy(host::workflow::Engine& e, const Voucher& v, const char* action) {
  return e.decide(v.type, v.id, QString::fromLatin1(action));
}

TEST_F(FlowgateAllOrNothing, EveryFailingStatementOfEveryHookLeavesTheAccountAsItWas) {
  using Engine = host::workflow::Engine;
  // Each row has a voucher id of its own, so the successful run that ends one sweep does not
  // disturb the next. The setup text adds what the hook needs beyond the voucher, such as a
  // quotation line for the quotation approval.
  const SweepCase cases[] = {
      {"first submission",
       {"17", 9901, 0, 0, false},
       "",
       [](Engine& e, const Voucher& v) { return e.submit(v.type, v.id); }},
      {"resubmission",
       {"16", 9902, 1, 2, true},
       "",
       [](Engine& e, const Voucher& v) { return e.submit(v.type, v.id); }},
      {"withdrawal",
       {"ZrJCGH002", 9903, 1, 1, true},
       "",
       [](Engine& e, const Voucher& v) { return e.withdraw(v.type, v.id); }},
      {"approval", {"01", 9904, 1, 0, true}, "", [](Engine& e, const Voucher& v) { return decideBy(e, v, "Agree"); }},
      {"quotation approval",
       {"FC03Rb153", 9905, 1, 0, true},
       "insert into ZrWq_PO_QuoteDetails (cCode, cFlag) values (N'WF9905', 0)",
       [](Engine& e, const Voucher& v) { return decideBy(e, v, "Agree"); }},
      {"borrow change approval",
       {"ZrJCGH004", 9906, 1, 0, true},
       "",
       [](Engine& e, const Voucher& v) { return decideBy(e, v, "Agree"); }},
      {"disapproval",
       {"sa18", 9907, 1, 0, true},
       "",
       [](Engine& e, const Voucher& v) { return decideBy(e, v, "Disagree"); }},
      {"return", {"13", 9908, 1, 0, true}, "", [](Engine& e, const Voucher& v) { return decideBy(e, v, "Reject"); }},
      {"undo of a quotation approval",
       {"FC03Rb153", 9909, 2, 0, true},
       "insert into ZrWq_PO_QuoteDetails (cCode, cFlag) values (N'WF9909', 1)",
       [](Engine& e, const Voucher& v) { return e.undoAudit(v.type, v.id); }},
      {"undo of a borrow return approval",
       {"ZrJCGH005", 9910, 2, 0, true},
       "update Zr_Wq_BorrowOutBack set bConfirmed = 1 where ID = 9910",
       [](Engine& e, const Voucher& v) { return e.undoAudit(v.type, v.id); }},
      {"undo of a borrow out approval",
       {"ZrJCGH001", 9911, 2, 0, true},
       "",
       [](Engine& e, const Voucher& v) { return e.undoAudit(v.type, v.id); }},
      {"verify",
       {"17", 9912, 1, 0, true},
       "",
       [](Engine& e, const Voucher& v) { return e.verify(v.type, v.id, QStringLiteral("1")); }},
      {"unverify", {"17", 9913, 2, 0, true}, "", [](Engine& e, const Voucher& v) { return e.unverify(v.type, v.id); }},
  };
  const QStringList tables = workflowTables();
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeVoucher(conn_, c.voucher);
    if (*c.setup) exec(QString::fromUtf8(c.setup));
    // Taken after the setup, so the lines and flags it wrote belong to the state that a refused
    // call must restore.
    const QStringList before = tablesNow(conn_, tables);
    int failed = 0;
    // Round n makes statement n fail. A hook of five statements fails in rounds 1 to 5; in round 6
    // the fault does not fire, the call succeeds and the loop ends. The bound must leave room for
    // one round more than the longest hook has statements, or its run without a fault is not
    // reached.
    for (int n = 1; n < 60; ++n) {
      host::workflow::HookAnswer answer;
      bool fired = false;
      QString statement;
      {
        // The fault lives in this block alone. It must be gone before the tables are read again,
        // or those reads could meet it; what it recorded is copied out first.
        db::testing::StatementFault fault(n);
        answer = c.call(*engine_, c.voucher);
        fired = fault.fired();
        statement = fault.failedStatement();
      }
      if (!fired) {
        EXPECT_TRUE(answer.ok) << "the call without a fault: " << answer.errMsg.toStdString();
        break;
      }
      ++failed;
      SCOPED_TRACE(statement.toStdString());
      EXPECT_FALSE(answer.ok);
      // A refused call must say why, either as a raised error or with a text; false with neither
      // would leave the caller without a reason.
      EXPECT_TRUE(answer.raised || !answer.errMsg.isEmpty());
      EXPECT_EQ(tablesNow(conn_, tables), before);
    }
    // Guards the sweep itself: if no fault fired, the loop would end in its first round and prove
    // nothing about rollback.
    EXPECT_GT(failed, 1);
  }
}

// An audit service that refuses every submission.
class RefusingProxy final : public hostapi::AuditServiceProxy {
 public:
  QVariant SubmitApplicationMessage_2(const QString&, const QString&, const QString&, com::ObjectPtr&, bool&,
                                      QString& strErr) override {
    // The hook hands this text on to its caller unchanged, which the test below checks word for
    // word.
    strErr = QStringLiteral("流程未启用");
    return false;
  }
  QVariant SubmitRejectedMessage(const QString&, const QString&, const QString&, const QString&, const QString&,
                                 com::ObjectPtr&, QString&) override {
    return QVariant();
  }
  QVariant RevokeAudition(const QString&, const QString&, const QString&, const QString&, const QString&,
                          const QString&, com::ObjectPtr&, QString&) override {
    return false;
  }
};

TEST_F(FlowgateAllOrNothing, HooksThatRefuseAfterWritingLeaveNothing) {
  writeVoucher(conn_, Voucher{QStringLiteral("FC03Rb153"), 9921, 1, 0, true});
  writeVoucher(conn_, Voucher{QStringLiteral("17"), 9922, 0, 0, false});
  // One snapshot, taken after both vouchers are written, serves both refusals.
  const QStringList before = tablesNow(conn_, workflowTables());
  // The quotation without lines: its head is written before the procedure refuses.
  const host::workflow::HookAnswer quotation =
      engine_->decide(QStringLiteral("FC03Rb153"), 9921, QStringLiteral("Agree"));
  EXPECT_FALSE(quotation.ok);
  EXPECT_EQ(quotation.errMsg, text("Wareside.Flowgate.QuotationRefused"));
  // A first submission is written before the audit service refuses it.
  {
    // Puts the refusing service in place of the audit service for this block, after which the
    // scope ends the replacement.
    com::ScopedClass refusing(QString::fromUtf16(hostapi::kAuditProxyClassName),
                              [] { return std::make_shared<RefusingProxy>(); });
    const host::workflow::HookAnswer submitted = engine_->submit(QStringLiteral("17"), 9922);
    EXPECT_FALSE(submitted.ok);
    EXPECT_EQ(submitted.errMsg, QStringLiteral("流程未启用"));
  }
  EXPECT_EQ(tablesNow(conn_, workflowTables()), before);
}

}  // namespace
}  // namespace flowgatetest
