// Audit decisions and their undoing, by family, state and row version.

#include "hook_fixture.h"

#include "host/services/workflow/key_sets.h"
#include "platform/com/object.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace flowgatetest {
namespace {

class FlowgateAudit : public HookFixture {
 protected:
  void SetUp() override {
    HookFixture::SetUp();
    // Starts with no notifications, so the checks see those that the test's own calls wrote.
    exec(QStringLiteral("delete from WF_Notification"));
  }
  // A value of a key-set text.
  static QString keyOf(const QString& keySet, const char* key) {
    // A missing key, or a text that is not a JSON object, gives an empty string, so a comparison
    // with a real value fails and does not crash.
    return QJsonDocument::fromJson(keySet.toUtf8()).object().value(QLatin1String(key)).toString();
  }
};

struct DecisionCase {
  const char* name;
  Voucher voucher;
  const char* setup;  // T-SQL run after the voucher is written; "" none
  const char* action;
  // Which row version is handed to the decision: the voucher's current one, an outdated one or
  // none.
  Stamp stamp;
  bool ok;
  const char* errKey;    // what errMsg holds: a message key, "!" for "审核失败！", "" nothing
  QStringList columns;   // columns of the head to check
  const char* after;     // their values, "|" between
  const char* notified;  // "card|type", "" none
};

TEST_F(FlowgateAudit, DecisionsAsATable) {
  // A stale row version, a closed order, a quotation without lines and a borrow return already
  // confirmed are refused, and the state stays 1. An empty row version does not stop the approval
  // of a type 13 voucher, yet a voucher already disapproved is refused with the same message as a
  // stale one. The lower-case action answers ok but does nothing: the state stays 1 and nobody is
  // notified, so actions are matched by exact case. Id 40001 guards against a 16-bit id.
  const DecisionCase cases[] = {
      {"approve a sales order",
       {"17", 9301, 1, 0, true},
       "",
       "Agree",
       Stamp::Current,
       true,
       "",
       {"iverifystate", "cState", "cverfier", "cHandleDate"},
       "2|1|演示管理员|2024-06-03",
       "17|17.Audit"},
      {"approve a stale one",
       {"17", 9302, 1, 0, true},
       "",
       "Agree",
       Stamp::Stale,
       false,
       "Vela.SA.QsSASERVER.clsvouchsave.00542",
       {"iverifystate", "cverfier"},
       "1|",
       ""},
      {"approve a closed sales order",
       {"17", 9303, 1, 0, true},
       "update SO_SOMain set cCloser = N'demo' where ID = 9303",
       "Agree",
       Stamp::Current,
       false,
       "Vela.SA.xsglsql_2.flowgate.019",
       {"iverifystate"},
       "1",
       ""},
      {"approve without a row version",
       {"13", 9304, 1, 0, true},
       "",
       "Agree",
       Stamp::Empty,
       true,
       "",
       {"iverifystate", "cState"},
       "2|1",
       "13|13.Audit"},
      {"approve a quotation with lines",
       {"FC03Rb153", 9305, 1, 0, true},
       "insert into ZrWq_PO_QuoteDetails (cCode, cFlag) values (N'WF9305', 0)",
       "Agree",
       Stamp::Current,
       true,
       "",
       {"iverifystate", "cState", "cVerifier", "cverfier", "VerifyDate"},
       "2|1|demo|演示管理员|2024-06-03",
       "FC03Rb153|FC03Rb153.Audit"},
      {"approve a quotation numbered past 32767",
       {"FC03Rb153", 40001, 1, 0, true},
       "insert into ZrWq_PO_QuoteDetails (cCode, cFlag) values (N'WF40001', 0)",
       "Agree",
       Stamp::Current,
       true,
       "",
       {"iverifystate"},
       "2",
       "FC03Rb153|FC03Rb153.Audit"},
      {"approve a quotation without lines",
       {"FC03Rb153", 9306, 1, 0, true},
       "",
       "Agree",
       Stamp::Current,
       false,
       "Wareside.Flowgate.QuotationRefused",
       {"iverifystate", "cState"},
       "1|",
       ""},
      {"approve a borrow out",
       {"ZrJCGH001", 9307, 1, 0, true},
       "",
       "Agree",
       Stamp::Current,
       true,
       "",
       {"iverifystate", "iStatus", "cHandler", "dVeriDate"},
       "2|2|演示管理员|2024-06-03",
       "ZrJCGH001|ZrJCGH001.Audit"},
      {"approve a borrow change",
       {"ZrJCGH003", 9308, 1, 0, true},
       "",
       "Agree",
       Stamp::Current,
       true,
       "",
       {"iverifystate", "iStatus", "bConfirmed"},
       "2|2|1",
       "ZrJCGH003|ZrJCGH003.Audit"},
      {"approve a borrow return already confirmed",
       {"ZrJCGH005", 9309, 1, 0, true},
       "update Zr_Wq_BorrowOutBack set bConfirmed = 1 where ID = 9309",
       "Agree",
       Stamp::Current,
       false,
       "!",
       {"iverifystate", "bConfirmed"},
       "1|1",
       ""},
      {"disapprove",
       {"sa18", 9310, 1, 0, true},
       "",
       "Disagree",
       Stamp::Current,
       true,
       "",
       {"iverifystate"},
       "-1",
       "sa18|sa18.Audit"},
      {"disapprove again",
       {"sa18", 9311, -1, 0, true},
       "",
       "Disagree",
       Stamp::Empty,
       false,
       "Vela.SA.QsSASERVER.clsvouchsave.00542",
       {"iverifystate"},
       "-1",
       ""},
      {"disapprove a closed quotation",
       {"16", 9312, 1, 0, true},
       "update SA_QuoMain set cCloser = N'demo' where ID = 9312",
       "Disagree",
       Stamp::Current,
       false,
       "Vela.SA.xsglsql_2.flowgate.019",
       {"iverifystate"},
       "1",
       ""},
      {"return",
       {"01", 9313, 1, 0, true},
       "",
       "Reject",
       Stamp::Current,
       true,
       "",
       {"iverifystate", "ireturncount"},
       "1|1",
       "01|01.Audit"},
      {"return a stale one",
       {"01", 9314, 1, 0, true},
       "",
       "Reject",
       Stamp::Stale,
       false,
       "Vela.SA.QsSASERVER.clsvouchsave.00542",
       {"ireturncount"},
       "0",
       ""},
      {"an action in lower case",
       {"17", 9315, 1, 0, true},
       "",
       "agree",
       Stamp::Current,
       true,
       "",
       {"iverifystate"},
       "1",
       ""},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeVoucher(conn_, c.voucher);
    // Runs after the voucher is written, as several setups update its row.
    if (*c.setup) exec(QString::fromUtf8(c.setup));
    // Read after the setup, because an update of the row could move its version and spoil the
    // comparison below.
    const QString before = engine_->readKots(c.voucher.type, c.voucher.id);
    const host::workflow::HookAnswer a =
        engine_->decide(c.voucher.type, c.voucher.id, QString::fromLatin1(c.action), stampText(c.stamp));
    EXPECT_FALSE(a.raised) << a.errMsg.toStdString();
    EXPECT_EQ(a.ok, c.ok) << a.errMsg.toStdString();
    // The already confirmed borrow return is refused with a fixed text that has no message key,
    // hence the "!" mark; the other refusals are looked up by key.
    const QString expectedErr = QString::fromLatin1(c.errKey) == QLatin1String("!") ? QStringLiteral("审核失败！")
                                : *c.errKey                                         ? text(c.errKey)
                                                                                    : QString();
    EXPECT_EQ(a.errMsg, expectedErr);
    QStringList expected;
    const QStringList values = QString::fromUtf8(c.after).split(QLatin1Char('|'));
    // Pairs column and value by position: iverifystate and cverfier with "1|" give
    // "iverifystate=1" and "cverfier=". A value missing at the end counts as empty.
    for (int i = 0; i < c.columns.size(); ++i) expected << c.columns[i] + QLatin1Char('=') + values.value(i);
    EXPECT_EQ(headColumns(conn_, c.voucher.type, c.voucher.id, c.columns), expected);
    // A notification reads card, type and user name. Voucher 9301 expects one row,
    // "17|17.Audit|演示管理员"; where the table names none the list must be empty, so a refused
    // decision that still notified would fail here.
    EXPECT_EQ(
        notifications(c.voucher.id),
        *c.notified ? QStringList{QString::fromLatin1(c.notified) + QStringLiteral("|演示管理员")} : QStringList{});
    const QString kots = keyOf(a.keyData, "Kots");
    // An approval hands back the voucher's new row version, which must match the one now stored
    // and differ from the one before. The lower-case action is left out by this exact comparison,
    // as it changes nothing.
    if (c.ok && QString::fromLatin1(c.action) == QLatin1String("Agree")) {
      EXPECT_EQ(kots, engine_->readKots(c.voucher.type, c.voucher.id));
      EXPECT_NE(kots, before);
    }
  }
  // Approving quotation WF9305 also moves the cFlag of its line from 0 to 1.
  EXPECT_EQ(column(conn_, QStringLiteral("select cFlag from ZrWq_PO_QuoteDetails where cCode = N'WF9305'")),
            QStringList{QStringLiteral("1")});
}

struct UndoCase {
  const char* name;
  Voucher voucher;
  const char* setup;
  // An error text that the caller passes in; when it is filled, the undo must not take place.
  const char* incomingErr;
  bool ok;
  const char* errKey;  // a message key, "=" the incoming text, "" none
  QStringList columns;
  const char* after;
  const char* notified;
};

TEST_F(FlowgateAudit, UndoingDecisionsAsATable) {
  // Undoing takes an approved or disapproved voucher back to state 1 and notifies with ".UnAudit";
  // sales orders are notified as card 12, not 17. Their cState reads 0 after an approval is undone
  // but 1 after a disapproval is. A voucher that is just submitted gives false with no text. A
  // borrow change that is approved but not confirmed is refused, while a disapproved borrow return
  // is undone without having been confirmed.
  const UndoCase cases[] = {
      {"approved sales order",
       {"17", 9401, 2, 0, true},
       "update SO_SOMain set cState = 1, cverfier = N'x', CHandler = N'x', cHandleDate = '20240603' where ID = 9401",
       "",
       true,
       "",
       {"iverifystate", "cState", "cverfier", "CHandler", "cHandleDate"},
       "1|0|||",
       "12|12.UnAudit"},
      {"disapproved sales order",
       {"17", 9402, -1, 0, true},
       "",
       "",
       true,
       "",
       {"iverifystate", "cState", "cHandleDate"},
       "1|1|",
       "12|12.UnAudit"},
      {"submitted only", {"17", 9403, 1, 0, true}, "", "", false, "", {"iverifystate"}, "1", ""},
      {"approved, refused by the engine",
       {"17", 9404, 2, 0, true},
       "",
       "流程已结束",
       false,
       "=",
       {"iverifystate"},
       "2",
       ""},
      {"approved quotation",
       {"FC03Rb153", 9405, 2, 0, true},
       "update ZrWq_PO_QuoteMain set cState = 1, cVerifier = N'demo' where ID = 9405 "
       "insert into ZrWq_PO_QuoteDetails (cCode, cFlag) values (N'WF9405', 1)",
       "",
       true,
       "",
       {"iverifystate", "cState", "cVerifier", "cverfier"},
       "1|0||",
       "FC03Rb153|FC03Rb153.UnAudit"},
      {"approved borrow out",
       {"ZrJCGH001", 9406, 2, 0, true},
       "update Zr_Wq_BorrowOut set iStatus = 2 where ID = 9406",
       "",
       true,
       "",
       {"iverifystate", "iStatus"},
       "1|1",
       "ZrJCGH001|ZrJCGH001.UnAudit"},
      {"disapproved borrow in",
       {"ZrJCGH002", 9407, -1, 0, true},
       "",
       "",
       true,
       "",
       {"iverifystate", "iStatus"},
       "1|1",
       "ZrJCGH002|ZrJCGH002.UnAudit"},
      {"approved borrow change, confirmed",
       {"ZrJCGH003", 9408, 2, 0, true},
       "update Zr_Wq_BorrowOutChange set bConfirmed = 1, iStatus = 2 where ID = 9408",
       "",
       true,
       "",
       {"iverifystate", "iStatus", "bConfirmed"},
       "1|1|0",
       "ZrJCGH003|ZrJCGH003.UnAudit"},
      {"approved borrow change, not confirmed",
       {"ZrJCGH004", 9409, 2, 0, true},
       "",
       "",
       false,
       "Vela.Wq.HU.Res1630",
       {"iverifystate", "bConfirmed"},
       "2|0",
       ""},
      {"disapproved borrow return",
       {"ZrJCGH005", 9410, -1, 0, true},
       "",
       "",
       true,
       "",
       {"iverifystate", "bConfirmed"},
       "1|0",
       "ZrJCGH005|ZrJCGH005.UnAudit"},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeVoucher(conn_, c.voucher);
    if (*c.setup) exec(QString::fromUtf8(c.setup));
    const host::workflow::HookAnswer a =
        engine_->undoAudit(c.voucher.type, c.voucher.id, QString::fromUtf8(c.incomingErr));
    EXPECT_EQ(a.ok, c.ok) << a.errMsg.toStdString();
    // The "=" row expects the passed-in text back unchanged, so the first reason is not replaced
    // by one of the hook's own.
    const QString expectedErr = QString::fromLatin1(c.errKey) == QLatin1String("=") ? QString::fromUtf8(c.incomingErr)
                                : *c.errKey                                         ? text(c.errKey)
                                                                                    : QString();
    EXPECT_EQ(a.errMsg, expectedErr);
    QStringList expected;
    // The approved order expects "1|0|||", which splits into five values, the last three empty:
    // the undo must clear cverfier, CHandler and cHandleDate, which the setup had filled.
    const QStringList values = QString::fromUtf8(c.after).split(QLatin1Char('|'));
    for (int i = 0; i < c.columns.size(); ++i) expected << c.columns[i] + QLatin1Char('=') + values.value(i);
    EXPECT_EQ(headColumns(conn_, c.voucher.type, c.voucher.id, c.columns), expected);
    EXPECT_EQ(
        notifications(c.voucher.id),
        *c.notified ? QStringList{QString::fromLatin1(c.notified) + QStringLiteral("|演示管理员")} : QStringList{});
    // With a passed-in error the business data comes back holding the voucher head and the text
    // under two spellings, errMsg and errmsg, so a reader of either key finds it.
    if (QString::fromLatin1(c.errKey) == QLatin1String("=")) {
      EXPECT_FALSE(keyOf(a.bizData, "domHead").isEmpty());
      EXPECT_EQ(keyOf(a.bizData, "errMsg"), expectedErr);
      EXPECT_EQ(keyOf(a.bizData, "errmsg"), expectedErr);
    }
    // A successful undo also returns the row version as it now stands, so the caller can go on
    // with the voucher without reading it again.
    if (c.ok) {
      EXPECT_EQ(keyOf(a.keyData, "Kots"), engine_->readKots(c.voucher.type, c.voucher.id));
    }
  }
  // The undo mirrors the approval: the line's cFlag, set to 1 by the setup, is 0 again.
  EXPECT_EQ(column(conn_, QStringLiteral("select cFlag from ZrWq_PO_QuoteDetails where cCode = N'WF9405'")),
            QStringList{QStringLiteral("0")});
}

TEST_F(FlowgateAudit, AMissingVoucherIsRefusedByEveryDecisionAndUndo) {
  // Makes sure that no sales order has this id, whatever ran before.
  exec(QStringLiteral("delete from SO_SOMain where ID = 9499"));
  // A voucher that is not there gets the same message as a stale one, for an undo, a return and an
  // approval alike; the empty row version passed to the decisions does not avoid it.
  const QString changed = text("Vela.SA.QsSASERVER.clsvouchsave.00542");
  EXPECT_EQ(engine_->undoAudit(QStringLiteral("17"), 9499).errMsg, changed);
  EXPECT_EQ(engine_->decide(QStringLiteral("17"), 9499, QStringLiteral("Reject"), QString()).errMsg, changed);
  EXPECT_EQ(engine_->decide(QStringLiteral("13"), 9499, QStringLiteral("Agree"), QString()).errMsg, changed);
}

// A borrow component that answers what the test gives it.
class ScriptedConfirm final : public hostapi::BorrowConfirm {
 public:
  // The answer may hold true, false or nothing at all, an empty QVariant playing the part of null;
  // the refusal text defaults to none.
  explicit ScriptedConfirm(QVariant answer, QString refusal = QString())
      : answer_(std::move(answer)), refusal_(std::move(refusal)) {}
  // Connection and user are ignored, so the outcome depends on the scripted answer and not on the
  // database.
  void setG_conn2(db::Connection&) override {}
  void setG_struser2(const QString&) override {}
  QVariant ExecSplConfirm(int&, std::shared_ptr<hostapi::WorkflowLogin>&) override { return answer_; }
  QVariant ExecSplCancelConfirm(db::Connection&, int&, QString& errText) override {
    // This overload is the one that can hand back a reason; the others answer with the bare value.
    errText = refusal_;
    return answer_;
  }
  QVariant ExecSplCancelConfirm(int&, std::shared_ptr<hostapi::WorkflowLogin>&) override { return answer_; }
  QVariant ExecSplCancelConfirm(int&) override { return answer_; }

 private:
  QVariant answer_;
  QString refusal_;
};

struct NullCase {
  const char* name;
  // The component class that is replaced by the script while the row runs; it has to be the one
  // that the voucher's type uses, or the script is not asked.
  const char16_t* className;
  Voucher voucher;
  QVariant answer;
  const char* refusal;
  bool ok;
  const char* errKey;  // key, "=" the refusal, "" none
  const char* state;   // iverifystate after
};

TEST_F(FlowgateAudit, ComponentAnswersOfUndoIncludingNullAsATable) {
  // Null is not read the same way everywhere. For a borrow out it refuses with a message and the
  // state stays 2; for a borrow change or an approved return it counts as success and the state
  // goes to 1, so there it takes an explicit false to refuse. After a disapproval, false refuses
  // without a text. The borrow in row succeeds yet stays at state 2, because the script writes
  // nothing: for that family the hook leaves the state to the component.
  const NullCase cases[] = {
      {"borrow out, null",
       hostapi::kBorrowOutConfirmClassName,
       {"ZrJCGH001", 9501, 2, 0, true},
       QVariant(),
       "",
       false,
       "Vela.SA.xsglsql_2.flowgate.010",
       "2"},
      {"borrow out, refused with a text",
       hostapi::kBorrowOutConfirmClassName,
       {"ZrJCGH001", 9502, 2, 0, true},
       QVariant(false),
       "借出单已出库",
       false,
       "=",
       "2"},
      {"borrow in, true",
       hostapi::kBorrowInConfirmClassName,
       {"ZrJCGH002", 9503, 2, 0, true},
       QVariant(true),
       "",
       true,
       "",
       "2"},
      {"borrow change, null",
       hostapi::kBorrowOutChangeConfirmClassName,
       {"ZrJCGH003", 9504, 2, 0, true},
       QVariant(),
       "",
       true,
       "",
       "1"},
      {"borrow change, false",
       hostapi::kBorrowOutChangeConfirmClassName,
       {"ZrJCGH003", 9505, 2, 0, true},
       QVariant(false),
       "",
       false,
       "Vela.Wq.HU.Res1630",
       "2"},
      {"disapproved change, null",
       hostapi::kBorrowInChangeConfirmClassName,
       {"ZrJCGH004", 9506, -1, 0, true},
       QVariant(),
       "",
       true,
       "",
       "1"},
      {"disapproved change, false",
       hostapi::kBorrowInChangeConfirmClassName,
       {"ZrJCGH004", 9507, -1, 0, true},
       QVariant(false),
       "",
       false,
       "",
       "-1"},
      {"approved return, null",
       hostapi::kBorrowInBackConfirmClassName,
       {"ZrJCGH006", 9508, 2, 0, true},
       QVariant(),
       "",
       true,
       "",
       "1"},
  };
  for (const NullCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies for the factory below to capture by value, so the component it makes does not refer
    // back to the table row.
    const QVariant answer = c.answer;
    const QString refusal = QString::fromUtf8(c.refusal);
    // Lives for one round, so each row replaces its own class and does not affect the next row.
    com::ScopedClass scripted(QString::fromUtf16(c.className),
                              [answer, refusal] { return std::make_shared<ScriptedConfirm>(answer, refusal); });
    writeVoucher(conn_, c.voucher);
    const host::workflow::HookAnswer a = engine_->undoAudit(c.voucher.type, c.voucher.id);
    EXPECT_EQ(a.ok, c.ok) << a.errMsg.toStdString();
    // The "=" row expects the component's own refusal text, which takes precedence over a message
    // of the hook.
    const QString expectedErr = QString::fromLatin1(c.errKey) == QLatin1String("=") ? refusal
                                : *c.errKey                                         ? text(c.errKey)
                                                                                    : QString();
    EXPECT_EQ(a.errMsg, expectedErr);
    // The state is checked after refusals as well, where it must still be the one that the voucher
    // was written with.
    EXPECT_EQ(headColumns(conn_, c.voucher.type, c.voucher.id, {"iverifystate"}),
              QStringList{QStringLiteral("iverifystate=") + QLatin1String(c.state)});
  }
}

TEST_F(FlowgateAudit, ARefusalOfOneCallDoesNotSilenceTheNotificationOfTheNext) {
  auto hooks = com::create<hostapi::WorkflowHooks>(QString::fromUtf16(hostapi::kWorkflowHooksClassName));
  // The factory hands out this one object for each call, so anything it remembers from the first
  // decision is still there in the second. The object is created before the class is replaced, and
  // so it is the registered one.
  com::ScopedClass hooksOnce(QString::fromUtf16(hostapi::kWorkflowHooksClassName), [hooks] { return hooks; });
  writeVoucher(conn_, Voucher{QStringLiteral("ZrJCGH005"), 9601, 1, 0, true});
  // An already confirmed return makes the first decision fail, which is the refusal that must not
  // linger.
  exec(QStringLiteral("update Zr_Wq_BorrowOutBack set bConfirmed = 1 where ID = 9601"));
  EXPECT_FALSE(engine_->decide(QStringLiteral("ZrJCGH005"), 9601, QStringLiteral("Agree")).ok);
  writeVoucher(conn_, Voucher{QStringLiteral("17"), 9602, 1, 0, true});
  EXPECT_TRUE(engine_->decide(QStringLiteral("17"), 9602, QStringLiteral("Agree")).ok);
  // The second decision, on an unrelated sales order, must notify; a refusal mark kept in the
  // shared object would suppress it.
  EXPECT_EQ(notifications(9602), QStringList{QStringLiteral("17|17.Audit|演示管理员")});
}

// A login whose user name holds a quote.
class QuotedLogin final : public hostapi::WorkflowLogin {
 public:
  void setToken(const QString&) override {}
  void setTaskId(const QString&) override {}
  bool Login(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
             const QString&, const QString&) override {
    // Accepts whatever it is given, so the hook goes on to use the names below.
    return true;
  }
  // Id and name both hold a quote but differ in letter case, so the checks can tell which of the
  // two was written.
  QString cUserId() const override { return QStringLiteral("o'neil"); }
  QString cUserName() const override { return QStringLiteral("O'Neil"); }
  QString CurDate() const override { return QStringLiteral("2024-06-03"); }
  QString LanguageRegion() const override { return QStringLiteral("en-us"); }
  QString TaskId() const override { return QString(); }
};

TEST_F(FlowgateAudit, AQuoteInTheUserNameIsWrittenAsItIs) {
  com::ScopedClass quoted(QString::fromUtf16(hostapi::kWorkflowLoginClassName),
                          [] { return std::make_shared<QuotedLogin>(); });
  // Two families are tried, because each writes the user name to a column of its own: cHandler for
  // ZrJCGH002 and cverfier for sa19.
  writeVoucher(conn_, Voucher{QStringLiteral("ZrJCGH002"), 9701, 1, 0, true});
  writeVoucher(conn_, Voucher{QStringLiteral("sa19"), 9702, 1, 0, true});
  // A quote that ended an SQL literal early would break the statement and make the decision fail
  // here.
  EXPECT_TRUE(engine_->decide(QStringLiteral("ZrJCGH002"), 9701, QStringLiteral("Agree")).ok);
  EXPECT_TRUE(engine_->decide(QStringLiteral("sa19"), 9702, QStringLiteral("Agree")).ok);
  // Exactly one quote is expected: a name that was escaped once too often would read O''Neil.
  EXPECT_EQ(headColumns(conn_, QStringLiteral("ZrJCGH002"), 9701, {"cHandler"}),
            QStringList{QStringLiteral("cHandler=O'Neil")});
  EXPECT_EQ(headColumns(conn_, QStringLiteral("sa19"), 9702, {"cverfier"}),
            QStringList{QStringLiteral("cverfier=O'Neil")});
}

TEST_F(FlowgateAudit, HandleBizExceptionAnswersFalseAndTouchesNothing) {
  auto hooks = com::create<hostapi::WorkflowHooks>(QString::fromUtf16(hostapi::kWorkflowHooksClassName));
  // Five different values, so that a change or a swap of any of them shows in the comparison
  // below.
  QString keyData = QStringLiteral("k"), action = QStringLiteral("a"), result = QStringLiteral("r"),
          biz = QStringLiteral("b"), err = QStringLiteral("e");
  // The context stays null; the call must answer without one.
  std::shared_ptr<hostapi::WorkflowCallContext> ctx;
  EXPECT_FALSE(hooks->HandleBizException(keyData, action, result, biz, ctx, err));
  EXPECT_EQ(QStringList({keyData, action, result, biz, err}),
            QStringList({QStringLiteral("k"), QStringLiteral("a"), QStringLiteral("r"), QStringLiteral("b"),
                         QStringLiteral("e")}));
}

}  // namespace
}  // namespace flowgatetest
