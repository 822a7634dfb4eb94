// Automatic verification and its undoing.

#include "hook_fixture.h"

namespace flowgatetest {
namespace {

// Drives automatic verification and its undoing, and checks both the answer handed back and the
// voucher row left behind. The table test writes a voucher, may change it with SQL, calls the
// engine, then compares flags, error text and head columns. The last test also calls the hook
// object without the engine, to see the raised error itself. Voucher ids differ from row to row in
// the table, so one case's changes leave the other rows alone.
class FlowgateAuto : public HookFixture {};

// The literal does not fit a signed 32-bit long, so the cast makes it -2147220504 there; with a
// 64-bit long it stays 2147746792.
constexpr long kRaised = static_cast<long>(0x800403E8L);

// The numbers after the voucher's id are its starting iverifystate and ireturncount. The action is
// passed only when unverify is false, and an empty state skips the row check, as the deleted
// vouchers need.
struct VerifyCase {
  const char* name;
  Voucher voucher;
  const char* setup;
  bool unverify;
  const char* action;
  bool ok;
  bool raised;
  const char* description;  // a message key, "closed twice", "" empty
  const char* state;        // iverifystate after
  const char* handler;      // CHandler after
};

TEST_F(FlowgateAuto, VerifyAndUnverifyAsATable) {
  const VerifyCase cases[] = {
      {"disapprove", {"17", 9801, 1, 0, true}, "", false, "2", true, false, "", "-1", ""},
      {"disapprove a missing voucher",
       {"17", 9802, 1, 0, true},
       "delete from SO_SOMain where ID = 9802",
       false,
       "2",
       false,
       true,
       "",
       "",
       ""},
      {"approve", {"sa18", 9803, 1, 0, true}, "", false, "1", true, false, "", "2", "演示管理员"},
      {"approve an approved one", {"sa18", 9804, 2, 0, true}, "", false, "1", true, false, "", "2", "演示管理员"},
      {"approve a closed sales order",
       {"17", 9805, 1, 0, true},
       "update SO_SOMain set cCloser = N'x' where ID = 9805",
       false,
       "1",
       false,
       true,
       "closed twice",
       "1",
       ""},
      {"approve a missing voucher",
       {"13", 9806, 1, 0, true},
       "delete from SaleBillVouch where SBVID = 9806",
       false,
       "1",
       false,
       true,
       "changed twice",
       "",
       ""},
      {"unverify an approved one",
       {"sa18", 9807, 2, 0, true},
       "update SA_InvPriceJustMain set CHandler = N'x' where ID = 9807",
       true,
       "",
       true,
       false,
       "",
       "1",
       ""},
      {"unverify a disapproved one", {"ZrJCGH001", 9808, -1, 0, true}, "", true, "", true, false, "", "1", ""},
      {"unverify a submitted one", {"17", 9809, 1, 0, true}, "", true, "", false, false, "", "1", ""},
      {"unverify a missing voucher",
       {"16", 9810, 2, 0, true},
       "delete from SA_QuoMain where ID = 9810",
       true,
       "",
       false,
       true,
       "Vela.SA.xsglsql_2.flowgate.019",
       "",
       ""},
  };
  for (const VerifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeVoucher(conn_, c.voucher);
    if (*c.setup) exec(QString::fromUtf8(c.setup));
    const host::workflow::HookAnswer a = c.unverify
                                             ? engine_->unverify(c.voucher.type, c.voucher.id)
                                             : engine_->verify(c.voucher.type, c.voucher.id, QLatin1String(c.action));
    EXPECT_EQ(a.ok, c.ok) << a.errMsg.toStdString();
    EXPECT_EQ(a.raised, c.raised);
    // The text is compared for raised errors only, so the refusal to unverify a submitted voucher
    // is checked by its flags and its unchanged state.
    if (c.raised) {
      EXPECT_EQ(a.number, kRaised);
      const QString closed = text("Vela.SA.xsglsql_2.flowgate.019");
      // The approve step's refusal reaches the engine after its own text.
      const QString changed = text("Vela.SA.QsSASERVER.clsvouchsave.00542");
      // The two special words are tested first, because otherwise they would be looked up as
      // message keys. "closed twice" expects the same text back to back with nothing between, and
      // an empty description expects an empty error text, as when a missing voucher is
      // disapproved.
      const QString expected = QString::fromLatin1(c.description) == QLatin1String("closed twice") ? closed + closed
                               : QString::fromLatin1(c.description) == QLatin1String("changed twice")
                                   ? changed + changed
                               : *c.description ? text(c.description)
                                                : QString();
      EXPECT_EQ(a.errMsg, expected);
    }
    if (*c.state) {
      // Columns and expected texts grow in the same order because the lists are compared item by
      // item: case 9801 expects iverifystate=-1, then CHandler= with nothing after it.
      QStringList expected{QStringLiteral("iverifystate=") + QLatin1String(c.state)};
      QStringList columns{QStringLiteral("iverifystate")};
      if (!c.voucher.type.startsWith(QLatin1String("ZrJCGH"))) {
        columns << QStringLiteral("CHandler");
        expected << QStringLiteral("CHandler=") + QString::fromUtf8(c.handler);
      }
      EXPECT_EQ(headColumns(conn_, c.voucher.type, c.voucher.id, columns), expected);
    }
  }
}

TEST_F(FlowgateAuto, AVoucherIdThatIsNoNumberOrATypeWithoutDescriptorIsRaised) {
  auto hooks = com::create<hostapi::WorkflowAutoHooks>(QString::fromUtf16(hostapi::kWorkflowAutoHooksClassName));
  std::shared_ptr<hostapi::WorkflowCallContext> ctx;
  QString action = QStringLiteral("1");
  // The key set is well formed, so what gets refused is the value 12;x and not the text around it.
  QString notANumber = QStringLiteral("{\"VoucherId\":\"12;x\",\"VoucherType\":\"17\",\"Kots\":\"\"}");
  try {
    hooks->Verify(ctx, action, notANumber);
    ADD_FAILURE() << "no error raised";
  } catch (const hostapi::HookError& e) {
    EXPECT_EQ(e.number(), kRaised);
    EXPECT_TRUE(e.source().isEmpty());
    EXPECT_TRUE(e.message().contains(QStringLiteral("12;x"))) << e.message().toStdString();
  }
  // The engine reports the raised error in its answer instead of letting the exception out.
  const host::workflow::HookAnswer a = engine_->unverify(QStringLiteral("03"), 12);
  EXPECT_TRUE(a.raised);
  EXPECT_TRUE(a.errMsg.contains(QStringLiteral("03"))) << a.errMsg.toStdString();
}

}  // namespace
}  // namespace flowgatetest
