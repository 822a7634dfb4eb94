// Submission and withdrawal, by family, state and row version.

#include "hook_fixture.h"

namespace flowgatetest {
namespace {

// Submits, withdraws and decides vouchers through the engine, then reads the voucher row, and for
// submissions the audit service's rows, to see what changed. The row version decides much of it: a
// call made on a stale or empty one is refused and must leave the row as it was. The tables use a
// fixed stale text, while the last test makes a version stale for real by letting one engine
// change a voucher that another has already read.
class FlowgateSubmit : public HookFixture {};

// The voucher starts with iverifystate, ireturncount and iswfcontrolled in the same order as in
// after, so a refused case such as 9207 repeats its starting values, 1|1|1.
struct SubmitCase {
  const char* name;
  Voucher voucher;
  Stamp stamp;
  bool ok;
  const char* errKey;    // "" none
  const char* after;     // iverifystate|ireturncount|iswfcontrolled
  const char* instance;  // the audit service's row, "" none
};

TEST_F(FlowgateSubmit, FirstSubmissionsResubmissionsAndStaleOnesAsATable) {
  // A type with a workflow moves to state 1 under control; sa19 has none and stays 0|0|0, yet the
  // audit service still gets its submit row. With returns outstanding the action becomes resubmit
  // and the count drops by one, from 2 to 1 for voucher 9204.
  const SubmitCase cases[] = {
      {"first, type with a workflow", {"17", 9201, 0, 0, false}, Stamp::Current, true, "", "1|0|1", "submit"},
      {"first, type without one", {"sa19", 9202, 0, 0, false}, Stamp::Current, true, "", "0|0|0", "submit"},
      {"borrow out", {"ZrJCGH001", 9203, 0, 0, false}, Stamp::Current, true, "", "1|0|1", "submit"},
      {"after two returns", {"17", 9204, 1, 2, true}, Stamp::Current, true, "", "1|1|1", "resubmit"},
      {"stale", {"17", 9205, 0, 0, false}, Stamp::Stale, false, "Vela.SA.QsSASERVER.clsvouchsave.00542", "0|0|0", ""},
      {"no row version",
       {"13", 9206, 0, 0, false},
       Stamp::Empty,
       false,
       "Vela.SA.QsSASERVER.clsvouchsave.00542",
       "0|0|0",
       ""},
      {"stale resubmission",
       {"16", 9207, 1, 1, true},
       Stamp::Stale,
       false,
       "Vela.SA.QsSASERVER.clsvouchsave.00542",
       "1|1|1",
       ""},
  };
  for (const SubmitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Voucher v = c.voucher;
    writeVoucher(conn_, v);
    // No version and an empty version are different inputs: Current passes nullopt and can
    // succeed, while Empty passes an empty text and is refused as if the voucher had changed.
    const host::workflow::HookAnswer a = engine_->submit(v.type, v.id, stampText(c.stamp));
    EXPECT_EQ(a.ok, c.ok) << a.errMsg.toStdString();
    // A refusal comes back as an answer with ok false and a message, not as a raised error.
    EXPECT_FALSE(a.raised);
    EXPECT_EQ(a.errMsg, *c.errKey ? text(c.errKey) : QString());
    // For after = 1|0|1 the expected text is iverifystate=1|ireturncount=0|iswfcontrolled=1.
    EXPECT_EQ(
        headColumns(conn_, v.type, v.id, {"iverifystate", "ireturncount", "iswfcontrolled"}).join(QLatin1Char('|')),
        QStringLiteral("iverifystate=%1|ireturncount=%2|iswfcontrolled=%3")
            .arg(QString::fromLatin1(c.after).split(QLatin1Char('|')).value(0),
                 QString::fromLatin1(c.after).split(QLatin1Char('|')).value(1),
                 QString::fromLatin1(c.after).split(QLatin1Char('|')).value(2)));
    EXPECT_EQ(column(conn_, QStringLiteral("select cAction from WF_Instance where iVoucherId = %1").arg(v.id)),
              *c.instance ? QStringList{QString::fromLatin1(c.instance)} : QStringList{});
  }
}

// The same unknown type is reported in two ways, so a caller that looks only at raised would miss
// the failed withdrawal; ok is false in both.
TEST_F(FlowgateSubmit, AnUnknownTypeFailsTheSubmissionAsAnErrorAndTheWithdrawalAsARefusal) {
  const host::workflow::HookAnswer submitted = engine_->submit(QStringLiteral("03"), 1, QStringLiteral("0.0001"));
  EXPECT_TRUE(submitted.raised);
  EXPECT_FALSE(submitted.ok);
  EXPECT_TRUE(submitted.errMsg.contains(QStringLiteral("03"))) << submitted.errMsg.toStdString();
  const host::workflow::HookAnswer withdrawn = engine_->withdraw(QStringLiteral("03"), 1, QStringLiteral("0.0001"));
  EXPECT_FALSE(withdrawn.raised);
  EXPECT_FALSE(withdrawn.ok);
  EXPECT_TRUE(withdrawn.errMsg.contains(QStringLiteral("03"))) << withdrawn.errMsg.toStdString();
}

struct WithdrawCase {
  const char* name;
  Voucher voucher;
  Stamp stamp;
  bool ok;
  const char* errKey;
  const char* after;  // iverifystate|ireturncount
};

TEST_F(FlowgateSubmit, WithdrawalsAsATable) {
  // State 2 blocks withdrawal only while the voucher is under workflow control: 9211 is refused,
  // 9212 goes back to 0. A successful withdrawal also clears the return count, as 9213 shows by
  // going from 1|1 to 0|0.
  const WithdrawCase cases[] = {
      {"approved under control",
       {"17", 9211, 2, 0, true},
       Stamp::Current,
       false,
       "Vela.SA.xsglsql_2.flowgate.018",
       "2|0"},
      {"approved outside control", {"17", 9212, 2, 0, false}, Stamp::Current, true, "", "0|0"},
      {"submitted and returned", {"ZrJCGH004", 9213, 1, 1, true}, Stamp::Current, true, "", "0|0"},
      {"disapproved", {"sa18", 9214, -1, 0, true}, Stamp::Current, true, "", "0|0"},
      {"stale", {"17", 9215, 1, 0, true}, Stamp::Stale, false, "Vela.SA.QsSASERVER.clsvouchsave.00542", "1|0"},
  };
  for (const WithdrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    Voucher v = c.voucher;
    writeVoucher(conn_, v);
    const host::workflow::HookAnswer a = engine_->withdraw(v.type, v.id, stampText(c.stamp));
    EXPECT_EQ(a.ok, c.ok) << a.errMsg.toStdString();
    EXPECT_EQ(a.errMsg, *c.errKey ? text(c.errKey) : QString());
    // Both parts are indexed directly below, so each after text needs its separator.
    const QStringList after = QString::fromLatin1(c.after).split(QLatin1Char('|'));
    EXPECT_EQ(headColumns(conn_, v.type, v.id, {"iverifystate", "ireturncount"}),
              (QStringList{QStringLiteral("iverifystate=") + after[0], QStringLiteral("ireturncount=") + after[1]}));
  }
}

TEST_F(FlowgateSubmit, TheRowVersionTextIsTheMoneyTextOnBothEnginesAndChangesWithTheRow) {
  writeVoucher(conn_, Voucher{QStringLiteral("17"), 9221});
  const QString before = engine_->readKots(QStringLiteral("17"), 9221);
  // The trailing blanks belong to the version text: 0.2001 has 6 characters and would be followed
  // by 24 blanks. Trimming it would change the text the hooks exchange.
  EXPECT_EQ(before.size(), 30) << before.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{4} *$")).match(before).hasMatch()) << before.toStdString();
  // Even a change to a column that plays no part in the workflow must give a new version.
  exec(QStringLiteral("update SO_SOMain set cMemo = N'x' where ID = 9221"));
  EXPECT_NE(engine_->readKots(QStringLiteral("17"), 9221), before);
}

}  // namespace
}  // namespace flowgatetest

namespace flowgatetest {
namespace {

// Two clerks' engines read the same voucher: the first call changes its row
// version, so the second, made on what it read before, is refused and
// changes nothing.
TEST_F(FlowgateSubmit, TwoEnginesOnOneVoucherTheSecondOnAStaleReadIsRefused) {
  host::workflow::Engine other(demoConnectionText(), login_);
  writeVoucher(conn_, Voucher{QStringLiteral("17"), 9231, 0, 0, false});
  writeVoucher(conn_, Voucher{QStringLiteral("ZrJCGH004"), 9232, 1, 0, true});
  const QString seenA = engine_->readKots(QStringLiteral("17"), 9231);
  const QString seenB = other.readKots(QStringLiteral("17"), 9231);
  // Both reads must agree before the first submission, or the later refusal would not prove that
  // the submission made the second one stale.
  ASSERT_EQ(seenA, seenB);
  EXPECT_TRUE(engine_->submit(QStringLiteral("17"), 9231, seenA).ok);
  const host::workflow::HookAnswer late = other.submit(QStringLiteral("17"), 9231, seenB);
  EXPECT_FALSE(late.ok);
  EXPECT_EQ(late.errMsg, text("Vela.SA.QsSASERVER.clsvouchsave.00542"));
  // A single row shows that the refused submission never added one of its own.
  EXPECT_EQ(column(conn_, QStringLiteral("select cAction from WF_Instance where iVoucherId = 9231")),
            QStringList{QStringLiteral("submit")});
  // A decision on what the other read before a return is refused as well.
  const QString before = other.readKots(QStringLiteral("ZrJCGH004"), 9232);
  // The return keeps the voucher at state 1 and raises ireturncount from 0 to 1, which makes the
  // version read just before it stale.
  EXPECT_TRUE(engine_->decide(QStringLiteral("ZrJCGH004"), 9232, QStringLiteral("Reject")).ok);
  const host::workflow::HookAnswer stale =
      other.decide(QStringLiteral("ZrJCGH004"), 9232, QStringLiteral("Agree"), before);
  EXPECT_FALSE(stale.ok);
  // These values are what the return left. An accepted Agree would have to show here, so
  // bConfirmed=0 with the count still 1 means the stale decision wrote nothing to these columns.
  EXPECT_EQ(headColumns(conn_, QStringLiteral("ZrJCGH004"), 9232, {"iverifystate", "ireturncount", "bConfirmed"}),
            (QStringList{QStringLiteral("iverifystate=1"), QStringLiteral("ireturncount=1"),
                         QStringLiteral("bConfirmed=0")}));
}

}  // namespace
}  // namespace flowgatetest
