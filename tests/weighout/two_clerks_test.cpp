// Two clerks weigh the same dispatch note at once: the second clerk's
// completion waits until the first clerk's transaction has ended and then
// replaces its weighing record, so the note keeps one record per parcel.

#include "support.h"
#include "support/print_qstring.h"

#include "weighout/session.h"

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
  const QString dlid = column(QStringLiteral("select DLID from DispatchList where cEBExpressCode = N'SF1000000001'")).value(0);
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
      db::executeText(other,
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

}  // namespace
}  // namespace weighout
