// Two clerks weigh the same dispatch note at once: the second clerk's
// completion waits until the first clerk's transaction has ended and then
// replaces its weighing record, so the note keeps one record per parcel.
// Two clerks complete trades that share a further parcel's waybill at once:
// the second waits for the first and gives the parcel back.

#include "support.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include "weighout/desk_texts.h"
#include "weighout/session.h"

#include "hostapi/ebiz.h"
#include "platform/com/object.h"

#include "platform/db/connection.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace weighout {
namespace {

using namespace weighouttest;

TEST(TwoClerksWeighing, TheSecondCompletionWaitsAndReplacesTheFirstsRecord) {
  ui::ScriptedUi script;
  script.setAcknowledgeOkOnly(true);
  ui::ScopedServices use(script);
  openDesk();
  const QString dlid =
      column(QStringLiteral("select DLID from DispatchList where cEBExpressCode = N'SF1000000001'")).value(0);
  ASSERT_FALSE(dlid.isEmpty());

  // The first clerk, on a connection of its own, is writing the note's record.
  std::atomic<bool> locked{false};
  std::atomic<bool> failed{false};
  std::thread first([&] {
    try {
      db::Connection other;
      other.Open(demoConnectionText());
      other.BeginTrans();
      db::executeText(other, QStringLiteral("select DLID from DispatchList with (updlock) where DLID = @id"),
                      {{QStringLiteral("@id"), dlid.toInt()}});
      db::executeText(
          other,
          QStringLiteral("insert into EB_ExpressWeighing (cExpressCoID, cshipid, cExpressCode, ctradecode, "
                         "tid, iweight) values (1, @id, N'SF1000000001', N'TCTB24060001', N'TB24060001', 9)"),
          {{QStringLiteral("@id"), dlid.toInt()}});
      locked = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      other.CommitTrans();
      other.Close();
    } catch (const std::exception&) {
      failed = true;
      locked = true;
    }
  });
  while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(failed);

  Desk desk;
  QElapsedTimer clock;
  clock.start();
  desk.typed(QString::fromLatin1(kSingle), QStringLiteral("1.5"));
  const qint64 waited = clock.elapsed();
  first.join();
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_GE(waited, 200);
  EXPECT_EQ(column(QStringLiteral("select iweight from EB_ExpressWeighing where cExpressCode = N'SF1000000001'")),
            QStringList{QStringLiteral("1.5")});
  closeDesk();
}

// The e-business side as the host has it, which lets one thread's clerk
// linger inside his completion's transaction.
thread_local bool lingerHere = false;
std::atomic<bool> lingering{false};

class LingeringEB : public hostapi::EBCommon {
 public:
  explicit LingeringEB(std::shared_ptr<hostapi::EBCommon> host) : host_(std::move(host)) {}
  bool UpdateEBExpress(db::Connection& c, const QString& company, const QString& code, double weight,
                       QString& error) override {
    linger();
    return host_->UpdateEBExpress(c, company, code, weight, error);
  }
  bool BatchUpdateEBExpress(db::Connection& c, const QString& code, const QString& company, double weight,
                            QString& error) override {
    linger();
    return host_->BatchUpdateEBExpress(c, code, company, weight, error);
  }

 private:
  static void linger() {
    if (!lingerHere) return;
    lingering = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  std::shared_ptr<hostapi::EBCommon> host_;
};

TEST(TwoClerksWeighing, TradesSharingAWaybillCompleteOneAfterTheOther) {
  ui::ScriptedUi script;
  script.setAcknowledgeOkOnly(true);
  ui::ScopedServices use(script);
  openDesk();
  const QString ebClass = QString::fromUtf16(hostapi::kEBCommonClassName);
  auto host = com::create<hostapi::EBCommon>(ebClass);
  com::ScopedClass lingeringEB(ebClass, [host] { return std::make_shared<LingeringEB>(host); });
  lingering = false;

  // The first clerk, on a connection of his own, scans his main parcel and
  // X; the second does the same; then the first scans his last parcel and
  // lingers in its completion while the second scans his.
  std::atomic<int> step{0};
  std::atomic<bool> failed{false};
  QStringList firstMessages;
  std::thread first([&] {
    try {
      db::Connection own;
      own.Open(demoConnectionText());
      DeskState state;
      state.iParcelCount = 3;
      state.batchTicked = true;
      WeighingCalls calls;
      calls.weigher = [] { return QStringLiteral("first"); };
      ParcelWeighing weighing(state, own, calls, deskSession().context);
      for (const char* code : {kThree, "SHARED-X"}) {
        state.weightBox = QStringLiteral("1");
        weighing.SaveParcelWeight(QString::fromLatin1(code), true);
      }
      step = 1;
      while (step < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      lingerHere = true;
      weighing.SaveParcelWeight(QStringLiteral("YT3-C"), true);
      lingerHere = false;
      if (state.iScanned != 0) failed = true;
      own.Close();
    } catch (const std::exception&) {
      failed = true;
    }
    lingering = true;
  });
  while (step < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Desk second;
  second.state.iParcelCount = 3;
  second.typed(QString::fromLatin1(kSingle), QStringLiteral("1"));
  second.typed(QStringLiteral("SHARED-X"), QStringLiteral("1"));
  step = 2;
  while (!lingering) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  QElapsedTimer clock;
  clock.start();
  second.typed(QStringLiteral("SF1-C"), QStringLiteral("1"));
  const qint64 waited = clock.elapsed();
  first.join();
  ASSERT_FALSE(failed);
  EXPECT_GE(waited, 200);
  EXPECT_EQ(script.messages(), QStringList{deskText(kWaybillTakenKey, {QStringLiteral("SHARED-X")})});
  EXPECT_EQ(column(QStringLiteral("select count(*) from EB_ExpressWeighing where cExpressCode = N'SHARED-X'")),
            QStringList{QStringLiteral("1")});
  EXPECT_EQ(second.state.iScanned, 2);
  EXPECT_TRUE(column(QStringLiteral("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000001'"))
                  .value(0)
                  .isEmpty());
  second.weighing->DiscardPendingTrade();
  closeDesk();
}

// Two clerks weigh single parcels of two other dispatch notes of one express
// company at once: the second completion does not wait for the first's open
// transaction, and each note keeps its own weight. (On SQLite a transaction
// that writes holds the whole account, so there the second waits; both
// engines check what is written.)
TEST(TwoClerksWeighing, AWeighingOfAnotherWaybillDoesNotWait) {
  ui::ScriptedUi script;
  script.setAcknowledgeOkOnly(true);
  ui::ScopedServices use(script);
  openDesk();
  const QString ebClass = QString::fromUtf16(hostapi::kEBCommonClassName);
  auto host = com::create<hostapi::EBCommon>(ebClass);
  com::ScopedClass lingeringEB(ebClass, [host] { return std::make_shared<LingeringEB>(host); });
  lingering = false;
  ASSERT_EQ(column(QStringLiteral("select count(distinct iebexpresscoid) from DispatchList where cEBExpressCode in "
                                  "(N'SF1000000001', N'SF1000000007')")),
            QStringList{QStringLiteral("1")});

  // The first clerk completes the waybill Y and lingers in his transaction.
  std::atomic<bool> failed{false};
  std::atomic<bool> firstDone{false};
  std::thread first([&] {
    try {
      db::Connection own;
      own.Open(demoConnectionText());
      DeskState state;
      state.batchTicked = true;
      state.weightBox = QStringLiteral("2");
      WeighingCalls calls;
      calls.weigher = [] { return QStringLiteral("first"); };
      ParcelWeighing weighing(state, own, calls, deskSession().context);
      lingerHere = true;
      weighing.SaveParcelWeight(QString::fromLatin1(kSingle2), true);
      lingerHere = false;
      firstDone = true;
      own.Close();
    } catch (const std::exception&) {
      failed = true;
    }
    lingering = true;
  });
  while (!lingering) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  // The second completes the waybill X meanwhile.
  Desk second;
  second.typed(QString::fromLatin1(kSingle), QStringLiteral("1.5"));
  const bool beforeTheFirst = !firstDone;
  first.join();
  ASSERT_FALSE(failed);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join(QLatin1Char('\n')).toStdString();
  // Done while the first clerk's transaction was still open.
  if (testsupport::onPostgres()) {
    EXPECT_TRUE(beforeTheFirst);
  }
  EXPECT_EQ(column(QStringLiteral("select iweight from EB_ExpressWeighing where cExpressCode = N'SF1000000001'")),
            QStringList{QStringLiteral("1.5")});
  EXPECT_EQ(column(QStringLiteral("select iweight from EB_ExpressWeighing where cExpressCode = N'SF1000000007'")),
            QStringList{QStringLiteral("2")});
  closeDesk();
}

}  // namespace
}  // namespace weighout
