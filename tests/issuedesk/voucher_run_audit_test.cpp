// The audit after a committed run and the run's failure end: vouchers under
// workflow control are skipped, an audit failure (reported or raised) rolls
// back that audit alone, the error text is cleared before each audit, empty
// ids are not audited; a fault of the builder, the component or a statement
// ends the run with nothing saved, one message, the lists kept, the
// component released and the run's connection closed.

#include "voucher_run_support.h"

#include "platform/db/fault_switch.h"

namespace issuedesktest {
namespace {

const QString kAuditSuccess = QString::fromUtf16(issuedesk::kRunSucceeded);
const QString kAuditFailed = QString::fromUtf16(issuedesk::kAuditFailed);

class VoucherAuditTest : public VoucherRunFixture {
 protected:
  void threeVouchers(int mode) {
    rule(mode, QStringLiteral("10000000"), templateOf(mode));
    result_ = listOf(kResultColumns, {resultLine("x", "01", "X", "2"), resultLine("a", "02", "A", "5"),
                                      resultLine("z", "03", "Z", "1")});
  }
  QStringList savedIds() {
    QStringList ids;
    db::Recordset rs =
        ScriptedVoucherCO::run(refer_, QStringLiteral("select ID from rdrecord11 where cCode like ? order by ID"),
                               {kScriptedCode + QLatin1Char('%')});
    for (; !rs.Eof(); rs.MoveNext()) ids << rs.Fields(0).Value().toString();
    return ids;
  }
};

TEST_F(VoucherAuditTest, WorkflowVouchersAreSkippedAndAFailedAuditIsRolledBackAlone) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    script_ = ui::ScriptedUi();
    script_.setAcknowledgeOkOnly(true);
    emptied_ = 0;
    threeVouchers(mode);
    boxes_ = {{7, 1}};
    SaveAnswer workflow;
    workflow.wfControlled = true;
    saves_ = {SaveAnswer(), workflow, SaveAnswer()};
    // The first audit fails; the component leaves its text standing, so only
    // a run that clears it sees the third audit succeed.
    audits_ = {{QStringLiteral("已审核"), QString()}, {QString(), QString()}};
    runIn(mode);
    const QStringList ids = savedIds();
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(component_->auditIds, (QStringList{ids[0], ids[2]}));
    EXPECT_EQ(audited(), QStringList{ids[2]});
    EXPECT_EQ(messages(), (QStringList{kAuditFailed + QStringLiteral("已审核"), kAuditSuccess}));
    EXPECT_EQ(emptied_, 1) << "the vouchers stay saved";
    ScriptedVoucherCO::run(refer_, QStringLiteral("delete from rdrecord11 where cCode like ?"),
                           {kScriptedCode + QLatin1Char('%')});
  }
}

TEST_F(VoucherAuditTest, NoAuditWithoutTheBoxAndNoneOfAnEmptyId) {
  threeVouchers(0);
  runIn(0);
  EXPECT_TRUE(component_->auditIds.isEmpty());
  EXPECT_TRUE(audited().isEmpty());
  ScriptedVoucherCO::run(refer_, QStringLiteral("delete from rdrecord11 where cCode like ?"),
                         {kScriptedCode + QLatin1Char('%')});

  // The clerk went on past a refused voucher: its empty id is not audited.
  boxes_ = {{7, 1}};
  SaveAnswer refused;
  refused.result = false;
  refused.write = false;
  refused.check = zeroout(zerooutRow(QStringLiteral("A"), QStringLiteral("1")));
  saves_ = {SaveAnswer(), refused, SaveAnswer()};
  answerCheck(true);
  runIn(0);
  const QStringList ids = savedIds();
  ASSERT_EQ(ids.size(), 2);
  EXPECT_EQ(component_->auditIds, ids);
  EXPECT_EQ(audited(), ids);
  EXPECT_EQ(messages(), (QStringList{kAuditSuccess, kAuditSuccess}));
}

TEST_F(VoucherAuditTest, AFaultInAnAuditLosesThatAuditOnly) {
  threeVouchers(0);
  boxes_ = {{7, 1}};
  audits_ = {{QString(), QStringLiteral("lock lost")}};
  runIn(0);
  const QStringList ids = savedIds();
  ASSERT_EQ(ids.size(), 3);
  EXPECT_EQ(audited(), (QStringList{ids[1], ids[2]}));
  EXPECT_EQ(messages(), (QStringList{kAuditFailed + QStringLiteral("lock lost"), kAuditSuccess}));
  ScriptedVoucherCO::run(refer_, QStringLiteral("delete from rdrecord11 where cCode like ?"),
                         {kScriptedCode + QLatin1Char('%')});

  // A failing workflow query is that voucher's audit failure too.
  script_ = ui::ScriptedUi();
  script_.setAcknowledgeOkOnly(true);
  audits_.clear();
  {
    db::testing::StatementFault fault(QStringLiteral("iswfcontrolled  from rdrecord11"));
    runIn(0);
    EXPECT_TRUE(fault.fired());
  }
  const QStringList again = savedIds();
  ASSERT_EQ(again.size(), 3);
  EXPECT_EQ(audited(), (QStringList{again[1], again[2]}));
  ASSERT_EQ(messages().size(), 2);
  EXPECT_TRUE(messages()[0].startsWith(kAuditFailed));
  EXPECT_EQ(messages()[1], kAuditSuccess);
}

// ---- faults that end the run --------------------------------------------------

class VoucherFaultTest : public VoucherAuditTest {
 protected:
  // Runs with the fault armed; expects the failure end with `message`.
  void expectFailureEnd(const QString& message) {
    runIn(0);
    EXPECT_EQ(messages(), QStringList{message});
    EXPECT_TRUE(savedIds().isEmpty()) << "nothing of the run stays";
    EXPECT_EQ(emptied_, 0) << "the lists are kept";
    ASSERT_NE(component_, nullptr);
    EXPECT_EQ(component_.use_count(), 1) << "the component is released";
    if (!component_->saveCalls.empty()) expectLentConnectionLeft(component_->saveCalls[0].connection);
  }
};

TEST_F(VoucherFaultTest, AFaultOfTheBuilderEndsTheRunWithNothingSaved) {
  threeVouchers(0);
  buildFault_ = 2;
  struct Case {
    const char* name;
    std::function<void()> fault;
    QString message;
  };
  const std::vector<Case> cases = {
      {"the builder's own end", [] { throw issuedesk::VoucherRunError(QStringLiteral("第2行的子件已不在列表中")); },
       QStringLiteral("第2行的子件已不在列表中")},
      {"a database error", [] { throw db::Error(QStringLiteral("no such column: x")); },
       QStringLiteral("no such column: x")},
      {"any other error", [] { throw std::runtime_error("bad value"); }, QStringLiteral("bad value")},
      {"an end without a text", [] { throw issuedesk::VoucherRunError(QString()); },
       QString::fromUtf16(issuedesk::kSaveFailed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = ui::ScriptedUi();
    script_.setAcknowledgeOkOnly(true);
    builds_ = 0;
    buildFaultThrow_ = c.fault;
    expectFailureEnd(c.message);
    EXPECT_EQ(component_->saveCalls.size(), 1u) << "the first voucher was saved, then rolled back";
  }
}

TEST_F(VoucherFaultTest, AFaultOfTheComponentEndsTheRunWithNothingSaved) {
  threeVouchers(0);
  SaveAnswer fault;
  fault.fault = QStringLiteral("disk I/O error");
  saves_ = {SaveAnswer(), SaveAnswer(), fault};
  expectFailureEnd(QStringLiteral("disk I/O error"));
}

TEST_F(VoucherFaultTest, AFailingStatementOfTheRunEndsItWithNothingSaved) {
  threeVouchers(0);
  for (const char* statement : {"From RecordOutQ", "From recordoutsq", "Tblselvtid", "vouchertemplates"}) {
    SCOPED_TRACE(statement);
    script_ = ui::ScriptedUi();
    script_.setAcknowledgeOkOnly(true);
    db::testing::StatementFault fault(QString::fromLatin1(statement));
    runIn(0);
    EXPECT_TRUE(fault.fired());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_NE(messages()[0], kAuditSuccess);
    EXPECT_TRUE(savedIds().isEmpty());
    EXPECT_EQ(emptied_, 0);
    EXPECT_EQ(component_.use_count(), 1);
  }
}

}  // namespace
}  // namespace issuedesktest
