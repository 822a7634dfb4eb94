// Who may decide in the workflow: deciding takes the approval right, which
// the stock clerk lacks although he may submit; nobody approves what he
// submitted himself; an approved voucher is not submitted again. Each
// refusal names its reason in the caller's language and changes nothing.

#include "hook_fixture.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace flowgatetest {
namespace {

using host::workflow::Engine;
using host::workflow::HookAnswer;

class FlowgateApprovalRights : public HookFixture {
 protected:
  void SetUp() override {
    HookFixture::SetUp();
    clerk_ = userLogin(QStringLiteral("clerk"), QStringLiteral("clerk"));
    // A fatal check, as the engine made next needs the login.
    ASSERT_NE(clerk_, nullptr);
    clerkEngine_ = std::make_unique<Engine>(demoConnectionText(), clerk_);
  }
  void TearDown() override {
    // The engine goes first because it was made with the login, and both go before the base
    // fixture is taken down.
    clerkEngine_.reset();
    clerk_.reset();
    HookFixture::TearDown();
  }
  QString state(const Voucher& v) {
    // Gives name and value in one text, such as iverifystate=2.
    return headColumns(conn_, v.type, v.id, {QStringLiteral("iverifystate")}).join(QLatin1Char('|'));
  }

  std::shared_ptr<hostapi::VelaLogin> clerk_;
  std::unique_ptr<Engine> clerkEngine_;
};

struct Decision {
  const char* name;
  Voucher voucher;
  std::function<HookAnswer(Engine&, const Voucher&)> call;
};

// Four decisions on vouchers that are under submission (state 1). Three tests share them, and the
// language test takes the first by its index, so a change of order changes what that test runs.
const Decision kDecisions[] = {
    {"approve",
     {"17", 9801, 1, 0, true},
     [](Engine& e, const Voucher& v) { return e.decide(v.type, v.id, QStringLiteral("Agree")); }},
    {"disapprove",
     {"16", 9802, 1, 0, true},
     [](Engine& e, const Voucher& v) { return e.decide(v.type, v.id, QStringLiteral("Disagree")); }},
    {"return",
     {"sa18", 9803, 1, 0, true},
     [](Engine& e, const Voucher& v) { return e.decide(v.type, v.id, QStringLiteral("Reject")); }},
    {"verify",
     {"01", 9804, 1, 0, true},
     [](Engine& e, const Voucher& v) { return e.verify(v.type, v.id, QStringLiteral("1")); }},
};

TEST_F(FlowgateApprovalRights, DecidingTakesTheApprovalRight) {
  struct Case {
    const char* name;
    Voucher voucher;
    std::function<HookAnswer(Engine&, const Voucher&)> call;
  };
  std::vector<Case> cases;
  for (const Decision& d : kDecisions) cases.push_back({d.name, d.voucher, d.call});
  // Undoing and unverifying start from an approved voucher (state 2), so they are added here and
  // not to the shared list, whose vouchers another test submits from state 0.
  cases.push_back({"undo an approval", {"17", 9805, 2, 0, true}, [](Engine& e, const Voucher& v) {
                     return e.undoAudit(v.type, v.id);
                   }});
  cases.push_back(
      {"unverify", {"13", 9806, 2, 0, true}, [](Engine& e, const Voucher& v) { return e.unverify(v.type, v.id); }});
  const QStringList tables = workflowTables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeVoucher(conn_, c.voucher);
    const QStringList before = tablesNow(conn_, tables);
    // The clerk goes first: his refused call must leave the voucher as it was, and the approver's
    // call on the same voucher then succeeds.
    const HookAnswer a = c.call(*clerkEngine_, c.voucher);
    EXPECT_FALSE(a.ok);
    // The refusal is an ordinary answer, not a raised error, and its text holds both the right's
    // id and its name.
    EXPECT_FALSE(a.raised);
    EXPECT_TRUE(a.errMsg.contains(QLatin1String(host::workflow::kApprovalRight))) << a.errMsg.toStdString();
    EXPECT_TRUE(a.errMsg.contains(QStringLiteral("工作流审批"))) << a.errMsg.toStdString();
    EXPECT_EQ(tablesNow(conn_, tables), before);
    // The approver, who holds the right, may.
    EXPECT_TRUE(c.call(*engine_, c.voucher).ok);
  }
}

// The refusal names the right in the clerk's own language, as every other
// text of it.
TEST_F(FlowgateApprovalRights, TheRefusalNamesTheRightInTheClerksLanguage) {
  const Decision& d = kDecisions[0];
  // Written once for all three languages, since a refusal changes nothing.
  writeVoucher(conn_, d.voucher);
  for (const char* language : {"zh-cn", "zh-tw", "en-us"}) {
    SCOPED_TRACE(language);
    const std::shared_ptr<hostapi::VelaLogin> clerk =
        userLogin(QStringLiteral("clerk"), QStringLiteral("clerk"), QLatin1String(language));
    ASSERT_NE(clerk, nullptr);
    Engine engine(demoConnectionText(), clerk);
    const HookAnswer a = d.call(engine, d.voucher);
    EXPECT_FALSE(a.ok);
    const QString name =
        hostapi::textService().GetResString(QStringLiteral("Wareside.Host.Right.SA990102"), QLatin1String(language));
    EXPECT_TRUE(a.errMsg.contains(QLatin1String(host::workflow::kApprovalRight) + QLatin1Char(' ') + name))
        << a.errMsg.toStdString();
    if (QLatin1String(language) == QLatin1String("en-us")) {
      EXPECT_EQ(name, QStringLiteral("Workflow approval"));
      // Chinese punctuation and characters begin at U+3000, so one left over in the English text
      // is found here.
      for (const QChar c : a.errMsg) EXPECT_FALSE(c.unicode() >= 0x3000) << a.errMsg.toStdString();
    }
  }
}

TEST_F(FlowgateApprovalRights, NobodyApprovesWhatHeSubmittedHimself) {
  const QStringList tables = workflowTables();
  for (const Decision& d : kDecisions) {
    SCOPED_TRACE(d.name);
    // A copy of the shared voucher, reset to unsubmitted, so that the approver himself submits it
    // through the hook.
    Voucher fresh = d.voucher;
    fresh.state = 0;
    fresh.controlled = false;
    writeVoucher(conn_, fresh);
    ASSERT_TRUE(engine_->submit(fresh.type, fresh.id).ok);
    const QStringList before = tablesNow(conn_, tables);
    const HookAnswer own = d.call(*engine_, fresh);
    EXPECT_FALSE(own.ok);
    EXPECT_EQ(own.errMsg, text("Wareside.Flowgate.OwnSubmission").arg(QStringLiteral("WF%1").arg(fresh.id)));
    EXPECT_EQ(tablesNow(conn_, tables), before);
    // Withdrawn and submitted by the clerk, the approver decides.
    ASSERT_TRUE(engine_->withdraw(fresh.type, fresh.id).ok);
    // The rule looks at the latest submitter: once the clerk has submitted, the same decision by
    // the same approver passes, although he had submitted the voucher before.
    ASSERT_TRUE(clerkEngine_->submit(fresh.type, fresh.id).ok);
    const HookAnswer other = d.call(*engine_, fresh);
    EXPECT_TRUE(other.ok) << other.errMsg.toStdString();
  }
}

TEST_F(FlowgateApprovalRights, AnApprovedVoucherIsNotSubmittedAgain) {
  const Voucher v{"17", 9807, 0, 0, false};
  writeVoucher(conn_, v);
  ASSERT_TRUE(clerkEngine_->submit(v.type, v.id).ok);
  ASSERT_TRUE(engine_->decide(v.type, v.id, QStringLiteral("Agree")).ok);
  ASSERT_EQ(state(v), QStringLiteral("iverifystate=2"));
  const QStringList tables = workflowTables();
  const QStringList before = tablesNow(conn_, tables);
  // The refusal rests on the voucher's state, not on the user: clerk and approver get the same
  // text.
  for (Engine* e : {clerkEngine_.get(), engine_.get()}) {
    const HookAnswer again = e->submit(v.type, v.id);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.errMsg, text("Wareside.Flowgate.SubmitApproved").arg(QStringLiteral("WF9807")));
    EXPECT_EQ(tablesNow(conn_, tables), before);
  }
  // Undone, it goes back into the workflow and may be submitted.
  ASSERT_TRUE(engine_->undoAudit(v.type, v.id).ok);
  // The undo leaves the voucher under submission, so it is withdrawn before the new submission.
  ASSERT_TRUE(engine_->withdraw(v.type, v.id).ok);
  EXPECT_TRUE(clerkEngine_->submit(v.type, v.id).ok);
}

TEST_F(FlowgateApprovalRights, ASubmissionWhileTheApproverDecidesWaitsAndIsRefused) {
  const Voucher v{"17", 9809, 1, 0, true};
  writeVoucher(conn_, v);
  // The approver's decision, on a connection of its own, is under way.
  std::atomic<bool> deciding{false};
  // Carries a failure out of the thread, since a fatal check in there would leave just the
  // thread's function and not the test.
  std::atomic<bool> failed{false};
  std::thread approver([&] {
    try {
      db::Connection other;
      other.Open(demoConnectionText());
      other.BeginTrans();
      db::executeText(other, QStringLiteral("update SO_SOMain set iverifystate = 2 where id = 9809"));
      // Set after the update and before the commit, so the main thread submits while the row is
      // changed but not committed.
      deciding = true;
      // Holds the transaction open long enough for the submission to run into it.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      other.CommitTrans();
      other.Close();
    } catch (const std::exception&) {
      failed = true;
      // Set on failure too, or the waiting loop below would not end.
      deciding = true;
    }
  });
  while (!deciding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const HookAnswer late = clerkEngine_->submit(v.type, v.id);
  // Joined before the fatal check, because leaving the test with the thread still joinable would
  // end the whole program.
  approver.join();
  ASSERT_FALSE(failed);
  EXPECT_FALSE(late.ok);
  // The voucher was still in state 1 for other connections when the submission began, so this text
  // shows that it waited for the commit and judged the new state 2.
  EXPECT_EQ(late.errMsg, text("Wareside.Flowgate.SubmitApproved").arg(QStringLiteral("WF9809")));
  EXPECT_EQ(state(v), QStringLiteral("iverifystate=2"));
}

TEST_F(FlowgateApprovalRights, RefusalsSpeakTheCallersLanguage) {
  const Voucher v{"17", 9808, 0, 0, false};
  const struct {
    const char* language;
    const char* own;
    const char* approved;
  } cases[] = {
      {"zh-cn", "单据 WF9808 是您本人提交的，不能由您本人审批，请由其他审批人处理。",
       "单据 WF9808 已审批通过，不能再次提交。"},
      {"zh-tw", "單據 WF9808 是您本人提交的，不能由您本人審批，請由其他審批人處理。",
       "單據 WF9808 已審批通過，不能再次提交。"},
      {"en-us", "You submitted voucher WF9808 yourself, so you may not approve it; another approver must decide.",
       "Voucher WF9808 is already approved and cannot be submitted again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // In spite of its name this login plays the approver: its Agree below succeeds once
    // clerkEngine_ has submitted the voucher.
    auto login = clerkLogin(QString::fromLatin1(c.language));
    Engine approver(demoConnectionText(), login);
    // Writes the voucher back to state 0, since the previous language left it approved.
    writeVoucher(conn_, v);
    ASSERT_TRUE(approver.submit(v.type, v.id).ok);
    EXPECT_EQ(approver.decide(v.type, v.id, QStringLiteral("Agree")).errMsg, QString::fromUtf8(c.own));
    ASSERT_TRUE(approver.withdraw(v.type, v.id).ok);
    ASSERT_TRUE(clerkEngine_->submit(v.type, v.id).ok);
    ASSERT_TRUE(approver.decide(v.type, v.id, QStringLiteral("Agree")).ok);
    EXPECT_EQ(approver.submit(v.type, v.id).errMsg, QString::fromUtf8(c.approved));
  }
}

}  // namespace
}  // namespace flowgatetest
