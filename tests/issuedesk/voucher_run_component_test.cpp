// The voucher run with the host's own voucher component on the demo account
// and a plain builder (date, warehouse, item and quantity): vouchers are
// numbered and stock leaves; a shortage under the cap is saved again capped;
// and the run is all or nothing: failing each of its statements in turn
// leaves no voucher, line, number or stock change, and one message.

#include "voucher_run_support.h"

#include "host/services/voucherco/voucher_co.h"
#include "platform/db/fault_switch.h"

namespace issuedesktest {
namespace {

const QString kComponentSuccess = QString::fromUtf16(issuedesk::kRunSucceeded);

class RunWithComponentTest : public VoucherRunFixture {
 protected:
  void SetUp() override {
    VoucherRunFixture::SetUp();
    if (HasFatalFailure()) return;
    rule(0, QStringLiteral("10100000"), templateOf(0));
    // Three items with stock, each in the warehouse holding most of it.
    db::Recordset rs = ScriptedVoucherCO::run(
        refer_,
        QStringLiteral("select top 3 cWhCode, cInvCode, sum(iQuantity) from CurrentStock where iQuantity > 10 "
                       "and isnull(cBatch, '') = '' and isnull(cvmivencode, '') = '' and isnull(cFree1, '') = '' "
                       "and isnull(cFree2, '') = '' and isnull(cFree3, '') = '' "
                       "group by cWhCode, cInvCode order by cInvCode"),
        {});
    for (; !rs.Eof(); rs.MoveNext())
      lines_.push_back({rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString(), rs.Fields(2).Value().toDouble()});
    ASSERT_EQ(lines_.size(), 3u);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines_.size(); ++i)
      rows.push_back(resultLine(QString::number(i), lines_[i].warehouse, lines_[i].item, QStringLiteral("2")));
    result_ = listOf(kResultColumns, rows);
  }

  issuedesk::VoucherRunSite realSite() {
    issuedesk::VoucherRunSite s = site(0);
    s.newVoucherCO = [] { return std::make_shared<host::VoucherCO>(); };
    s.build = [this](issuedesk::VoucherBuild& build) {
      buildVoucher(build);
      build.rsHead.MoveFirst();
      build.rsHead.Fields(QStringLiteral("ddate")).setValue(login_->CurDate());
      build.rsHead.Fields(QStringLiteral("cmaker")).setValue(user_);
      build.rsHead.Update();
    };
    return s;
  }

  // What a run leaves: material-out heads and lines, numbering seeds, stock.
  QString state() {
    QStringList parts;
    for (const char* sql : {"select count(*) from rdrecord11", "select count(*) from rdrecords11",
                            "select count(*) from rdrecord11 where isnull(csysbarcode, '') <> ''",
                            "select isnull(sum(iNextNumber), 0) from VoucherCodeSeed", "select count(*) from VoucherCodeSeed",
                            "select sum(iQuantity) from CurrentStock"}) {
      db::Recordset rs = ScriptedVoucherCO::run(refer_, QString::fromLatin1(sql), {});
      parts << rs.Fields(0).Value().toString();
    }
    return parts.join(QLatin1Char('|'));
  }
  int vouchers() {
    return ScriptedVoucherCO::run(refer_, QStringLiteral("select count(*) from rdrecord11"), {}).Fields(0).Value().toInt();
  }

  struct Line {
    QString warehouse, item;
    double stock = 0;
  };
  std::vector<Line> lines_;
};

TEST_F(RunWithComponentTest, VouchersAreNumberedAndStockLeaves) {
  const int before = vouchers();
  issuedesk::VoucherRun(realSite()).setCkDbData();
  EXPECT_EQ(messages(), QStringList{kComponentSuccess});
  EXPECT_EQ(vouchers() - before, 3);
  db::Recordset codes = ScriptedVoucherCO::run(
      refer_, QStringLiteral("select cCode from rdrecord11 order by ID desc"), {});
  QSet<QString> seen;
  for (int i = 0; i < 3 && !codes.Eof(); ++i, codes.MoveNext()) seen.insert(codes.Fields(0).Value().toString());
  EXPECT_EQ(seen.size(), 3) << "each voucher its own number";
  EXPECT_FALSE(seen.contains(QString()));
  EXPECT_EQ(emptied_, 1);
}

TEST_F(RunWithComponentTest, AShortageUnderTheCapIsSavedAgainCapped) {
  // The second item has 1 left where 2 are issued.
  ScriptedVoucherCO::run(refer_, QStringLiteral("update CurrentStock set iQuantity = 0 where cInvCode = ?"), {lines_[1].item});
  ScriptedVoucherCO::run(
      refer_,
      QStringLiteral("update CurrentStock set iQuantity = 1 where AutoID = (select max(AutoID) from CurrentStock "
                     "where cInvCode = ? and cWhCode = ?)"),
      {lines_[1].item, lines_[1].warehouse});
  boxes_[6] = 1;
  const int before = vouchers();
  issuedesk::VoucherRun(realSite()).setCkDbData();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(kComponentSuccess)) << messages()[0].toStdString();
  EXPECT_EQ(vouchers() - before, 3);
  db::Recordset rs = ScriptedVoucherCO::run(
      refer_, QStringLiteral("select sum(b.iQuantity) from rdrecords11 b join rdrecord11 h on h.ID = b.ID where h.ID > "
                             "(select max(ID) - 3 from rdrecord11) and b.cInvCode = ?"),
      {lines_[1].item});
  EXPECT_DOUBLE_EQ(rs.Fields(0).Value().toDouble(), 1.0) << "capped at what was available";
}

TEST_F(RunWithComponentTest, EveryFailingStatementLeavesNothing) {
  for (bool cap : {false, true}) {
    SCOPED_TRACE(cap ? "capped run" : "plain run");
    if (cap) {
      ScriptedVoucherCO::run(refer_, QStringLiteral("update CurrentStock set iQuantity = 0.5 where cInvCode = ?"),
                             {lines_[1].item});
      boxes_[6] = 1;
    }
    const QString before = state();
    int n = 1;
    for (; n < 2000; ++n) {
      script_ = ui::ScriptedUi();
      script_.setAcknowledgeOkOnly(true);
      emptied_ = 0;
      bool fired = false;
      QString failed;
      {
        db::testing::StatementFault fault(n);
        issuedesk::VoucherRun(realSite()).setCkDbData();
        fired = fault.fired();
        failed = fault.failedStatement();
      }
      if (!fired) break;
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(failed).toStdString();
      EXPECT_EQ(state(), before) << where;
      EXPECT_EQ(messages().size(), 1) << where << " " << messages().join(u'\n').toStdString();
      EXPECT_NE(messages().value(0), kComponentSuccess) << where;
      EXPECT_EQ(emptied_, 0) << where;
      if (HasFailure()) return;
    }
    EXPECT_GT(n, 10) << "the run makes statements";
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().value(0).startsWith(kComponentSuccess)) << messages().value(0).toStdString();
    EXPECT_NE(state(), before) << "the last run went through";
  }
}

}  // namespace
}  // namespace issuedesktest
