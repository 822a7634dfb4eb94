// The automatic audit's timer tick: what an audit's log and check document
// leave behind (nothing, a log row with log lines, a shortage shown and
// recorded), the option switched off, a failing audit, the guards, entries
// queued during a run, and the host's own audit of weighed out-vouchers.

#include "support.h"
#include "support/print_qstring.h"

#include "weighout/auto_audit.h"
#include "weighout/desk_texts.h"
#include "weighout/session.h"

#include "hostapi/login.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/sys/files.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xml/dom.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace weighout {
namespace {

using namespace weighouttest;

// A voucher component that answers the audit with a scripted log and check
// document, and counts its calls.
class ScriptedAuditCO : public hostapi::VoucherCO {
 public:
  bool IniLogin(std::shared_ptr<hostapi::VelaLogin>, QString&) override { return true; }
  std::shared_ptr<hostapi::QsLogin> Login() const override { return nullptr; }
  bool GetVoucherTemplates(const QString&, db::Recordset&, QVariant&, long&, const QString&, int) override {
    return false;
  }
  bool Save(const QString&, const xml::DomDocument&, const xml::DomDocument&, QString&, db::Connection&, QString&,
            xml::DomDocument&, bool&, bool&, bool, const QString&, long) override {
    return false;
  }
  bool Audit(const QString&, const QString&, QString&, db::Connection&) override { return false; }
  // Only this method counts calls and runs the hook, while `types` gathers from both automatic
  // steps. Its log "bins" is what the tests look for in the first line of Weighout.log.
  bool AutoBatchPos(const QString& type, xml::DomDocument&, QString& log) override {
    ++calls;
    types << type;
    // Runs while the calling tick is still under way, so a test can act in the middle of a run.
    if (duringRun) duringRun();
    log = QStringLiteral("bins");
    return true;
  }
  bool AutoVerifyForEBWeighting(const QString& type, xml::DomDocument&, QString& log,
                                xml::DomDocument& check) override {
    types << type;
    // Throws instead of returning false, and does so before the log and check document are filled
    // in.
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
    log = answerLog;
    // Starts from a blank document, so a case with no check answer does not see what the caller's
    // document held before.
    check = xml::DomDocument();
    if (!answerCheck.isEmpty()) check.loadXML(answerCheck);
    return true;
  }
  QString answerLog, answerCheck, failure;
  std::function<void()> duringRun;
  int calls = 0;
  QStringList types;
};

// Has a row under "zeroout" with okonly="1"; the tests expect this to be told as a shortage.
const char* const kShortCheck =
    "<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data><zeroout okonly=\"1\">"
    "<z:row cinvcode=\"A\"/></zeroout></rs:data></xml>";
// Has a row as well, but under "toplow", which must not count as a shortage: the rows alone do not
// decide it.
const char* const kRowsNoShortage =
    "<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data><toplow>"
    "<z:row cinvcode=\"A\"/></toplow></rs:data></xml>";

class AutoAuditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    // Set before the desk is opened, so that what looks up the data directory from then on finds
    // the temporary one.
    qputenv("WARESIDE_DATA_DIR", data_.path().toUtf8());
    script_.setAcknowledgeOkOnly(true);
    openDesk();
    co_ = std::make_shared<ScriptedAuditCO>();
  }
  void TearDown() override {
    closeDesk();
    qunsetenv("WARESIDE_DATA_DIR");
    // Checked after the desk is closed, so that a fault raised while closing fails the test too.
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }
  QStringList logLines() {
    QFile f(sys::programFile(QStringLiteral("Weighout.log")));
    // A log that was never written reads as no lines, so the cases that expect silence need no
    // file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
      lines << line.mid(20);  // after the time and its blank
    return lines;
  }
  // One text a row, in autoid order, so that tests can compare rows by position.
  static QStringList errLog() {
    return column(QStringLiteral("select tid + N'|' + cErrLog + N'|' + cAction from EB_ErrLog order by autoid"));
  }

  QTemporaryDir data_;
  ui::ScriptedUi script_;
  // Declared after script_, which therefore exists before this uses it and is destroyed after it.
  ui::ScopedServices use_{script_};
  DeskState state_;
  std::shared_ptr<ScriptedAuditCO> co_;
};

// Runs one queued voucher, W1, through a tick for each scripted answer. The log "one\r\ntwo" gives
// the row "W1|onetwo|" plus the action, and two log lines: the bins, then the audit. With a
// shortage, the log "short" gets the shortage text appended and goes to the screen and the table,
// but no line goes to the file.
TEST_F(AutoAuditTest, WhatAnAuditLeavesBehind) {
  const QString action = QString::fromUtf8(kAuditAction);
  const struct {
    const char* name;
    const char* log;
    const char* check;
    QStringList messages;
    QStringList rows;
    QStringList lines;
  } cases[] = {
      {"an empty log records nothing", "", kRowsNoShortage, {}, {}, {}},
      {"line breaks only record nothing", "\r\n\r\n", "", {}, {}, {}},
      {"a log is recorded without its line breaks",
       "one\r\ntwo",
       kRowsNoShortage,
       {},
       {QStringLiteral("W1|onetwo|") + action},
       {QStringLiteral("自动指定货位日志：bins"), QStringLiteral("自动审核单据日志：onetwo")}},
      {"a shortage is shown and recorded",
       "short",
       kShortCheck,
       {QStringLiteral("short") + deskText(kShortageKey)},
       {QStringLiteral("W1|short") + deskText(kShortageKey) + QLatin1Char('|') + action},
       {}},
      {"a quote in the log",
       "it's",
       "",
       {},
       {QStringLiteral("W1|it's|") + action},
       {QStringLiteral("自动指定货位日志：bins"), QStringLiteral("自动审核单据日志：it's")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one desk, so the table and the log file are emptied before each.
    deskSession().gConn.Execute(QStringLiteral("delete from EB_ErrLog"));
    QFile::remove(sys::programFile(QStringLiteral("Weighout.log")));
    // Messages add up over the cases; only those after this count belong to the current one.
    const int shown = int(script_.messages().size());
    co_->answerLog = QString::fromUtf8(c.log);
    co_->answerCheck = QString::fromUtf8(c.check);
    state_.dicAuditQueue = {QStringLiteral("W1")};
    AutoAudit audit(state_, deskSession().gConn, co_, true, deskSession().context);
    audit.tick();
    EXPECT_EQ(script_.messages().mid(shown), c.messages);
    EXPECT_EQ(errLog(), c.rows);
    EXPECT_EQ(logLines(), c.lines);
    // Holds for every case: the voucher leaves the queue and the busy flag is down again, even
    // when a message was shown.
    EXPECT_TRUE(state_.dicAuditQueue.isEmpty());
    EXPECT_FALSE(state_.bAuditBusy);
  }
  // The first type the component was asked for. value(0) gives an empty text if it was not called
  // at all, which fails the comparison without an index error.
  EXPECT_EQ(co_->types.value(0), QStringLiteral("32"));
}

// The false passed to AutoAudit is the option. The scripted log "x" would leave a row and log
// lines if an audit ran after all, so the empty results show that both entries were dropped
// without one.
TEST_F(AutoAuditTest, OptionOffDropsTheQueueSilently) {
  co_->answerLog = QStringLiteral("x");
  state_.dicAuditQueue = {QStringLiteral("W1"), QStringLiteral("W2")};
  AutoAudit audit(state_, deskSession().gConn, co_, false, deskSession().context);
  audit.tick();
  EXPECT_TRUE(state_.dicAuditQueue.isEmpty());
  EXPECT_EQ(co_->calls, 0);
  EXPECT_TRUE(errLog().isEmpty());
  EXPECT_TRUE(logLines().isEmpty());
  EXPECT_TRUE(script_.messages().isEmpty());
}

// The exception comes while W1 is audited. W1 has left the queue by then and is not tried again,
// W2 stays, and the busy flag is cleared; otherwise the second tick would do nothing. With the
// failure removed, that tick takes W2.
TEST_F(AutoAuditTest, AFailingAuditEndsTheRunAndTheNextTickGoesOn) {
  co_->failure = QStringLiteral("no voucher component");
  state_.dicAuditQueue = {QStringLiteral("W1"), QStringLiteral("W2")};
  AutoAudit audit(state_, deskSession().gConn, co_, true, deskSession().context);
  audit.tick();
  EXPECT_EQ(script_.messages(),
            QStringList{deskText(kAuditFailedKey, {QStringLiteral("W1"), QStringLiteral("W1"),
                                                   QStringLiteral("no voucher component"), QString()})});
  EXPECT_EQ(state_.dicAuditQueue, QStringList{QStringLiteral("W2")});
  EXPECT_FALSE(state_.bAuditBusy);
  co_->failure.clear();
  audit.tick();
  EXPECT_TRUE(state_.dicAuditQueue.isEmpty());
}

// Each flag is raised alone and lowered before the next step, so each is shown to stop a tick by
// itself: no call is made and W1 stays queued.
TEST_F(AutoAuditTest, GuardsAndEntriesQueuedDuringARun) {
  state_.dicAuditQueue = {QStringLiteral("W1")};
  AutoAudit audit(state_, deskSession().gConn, co_, true, deskSession().context);
  state_.bAuditBusy = true;
  audit.tick();
  state_.bAuditBusy = false;
  state_.bTransactionOpen = true;
  audit.tick();
  state_.bTransactionOpen = false;
  EXPECT_EQ(co_->calls, 0);
  EXPECT_EQ(state_.dicAuditQueue, QStringList{QStringLiteral("W1")});
  // A tick during the run (a message box pumps events) does nothing; what a
  // weighing queues meanwhile waits for the next tick.
  co_->duringRun = [&] {
    // The outer tick is still inside the component here. If this one went through, it would call
    // the component again and the count below would pass 1.
    audit.tick();
    state_.dicAuditQueue << QStringLiteral("W2");
  };
  audit.tick();
  EXPECT_EQ(co_->calls, 1);
  EXPECT_EQ(state_.dicAuditQueue, QStringList{QStringLiteral("W2")});
}

// Runs the host's own component on two vouchers typed in at the desk, one with enough stock and
// one without. The audit gets the state of this Desk, not the fixture's state_, because the typed
// entries are queued there.
TEST_F(AutoAuditTest, WeighedOutVouchersAreAuditedAndAShortOneIsLeft) {
  Desk desk;
  desk.typed(QString::fromLatin1(kSingle), QStringLiteral("1.5"));
  desk.typed(QString::fromLatin1(kShort), QStringLiteral("2"));
  auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  QString error;
  // An assertion, since the rest of the test means nothing with a component that is not logged in.
  ASSERT_TRUE(co->IniLogin(deskSession().gLogin, error)) << error.toStdString();
  AutoAudit audit(desk.state, deskSession().gConn, co, true, deskSession().context);
  audit.tick();
  EXPECT_TRUE(desk.state.dicAuditQueue.isEmpty());
  const QString user = deskSession().gLogin->cUserName();
  // The audited voucher carries the user's name as its handler. The short one has none, and isnull
  // turns that into an empty text that can be compared.
  EXPECT_EQ(column(QStringLiteral("select isnull(cHandler, N'') from rdrecord32 where cEBExpressCode in "
                                  "(N'SF1000000001', N'SF1000000002') order by cEBExpressCode")),
            (QStringList{user, QString()}));
  // Only the short voucher is shown on screen, while both leave a row in the error table.
  ASSERT_EQ(script_.messages().size(), 1);
  EXPECT_TRUE(script_.messages()[0].endsWith(deskText(kShortageKey)));
  const QStringList rows = errLog();
  // Stops here if a row is missing, as the lines below index both.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("SF1000000001|")));
  EXPECT_TRUE(rows[1].startsWith(QStringLiteral("SF1000000002|")));
  EXPECT_TRUE(rows[1].contains(deskText(kShortageKey)));
  EXPECT_EQ(logLines().size(), 2);
}

TEST_F(AutoAuditTest, AShortOutVoucherIsToldInOneSentence) {
  const struct {
    const char* language;
    const char* message;  // %1: the out-voucher's code
  } cases[] = {
      {"zh-cn", "单号 %1：自动审核出库单失败:可用量不足"},
      {"zh-tw", "單號 %1：自動審核出庫單失敗:可用量不足"},
      {"en-us", "Out-voucher %1: automatic audit failed, not enough stock available."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // SetUp has already opened a desk; it is opened again in the case's language before the Desk
    // and the component are made, so that both work with that session.
    openDesk(QString::fromLatin1(c.language));
    Desk desk;
    desk.typed(QString::fromLatin1(kShort), QStringLiteral("2"));
    auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    QString error;
    ASSERT_TRUE(co->IniLogin(deskSession().gLogin, error)) << error.toStdString();
    const int shown = int(script_.messages().size());
    AutoAudit audit(desk.state, deskSession().gConn, co, true, deskSession().context);
    audit.tick();
    // The out-voucher's code is read back from the table, not written into the test, and then put
    // in place of %1.
    const QString code =
        column(QStringLiteral("select cCode from rdrecord32 where cEBExpressCode = N'SF1000000002'")).value(0);
    ASSERT_FALSE(code.isEmpty());
    const QString expected = QString::fromUtf8(c.message).arg(code);
    EXPECT_EQ(script_.messages().mid(shown), QStringList{expected});
    // The table holds the same sentence as the screen. The row is keyed by the express code, while
    // the sentence names the voucher by its own code.
    EXPECT_EQ(errLog().value(0),
              QStringLiteral("SF1000000002|") + expected + QLatin1Char('|') + QString::fromUtf8(kAuditAction));
  }
}

// The cap is 2 * 1024 * 1024 = 2097152 bytes. A file of exactly that size still takes the next
// line; one byte more and the file starts again.
TEST(WeighoutLog, AFileOverTheCapIsStartedAfresh) {
  QTemporaryDir data;
  qputenv("WARESIDE_DATA_DIR", data.path().toUtf8());
  const QString path = sys::programFile(QStringLiteral("Weighout.log"));
  for (const qint64 size : {qint64(2097152), qint64(2097153)}) {
    SCOPED_TRACE(size);
    QFile::remove(path);
    WriteLog(QStringLiteral("first"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Pads the file to exactly `size` by taking off the bytes that the first line already fills.
    f.write(QByteArray(size - f.size(), 'x'));
    f.close();
    WriteLog(QStringLiteral("next"));
    // At 2097152 the line is appended and the file grows past `size`, so both sides are true. At
    // 2097153 the new file holds little more than "next", so both are false.
    EXPECT_EQ(QFileInfo(path).size() > size, size == 2097152);
  }
  qunsetenv("WARESIDE_DATA_DIR");
}

}  // namespace
}  // namespace weighout
