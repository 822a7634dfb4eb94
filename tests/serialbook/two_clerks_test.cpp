// Two clerks saving at once never both pass the checks: the second save
// waits for the first and then finds the serial the first one wrote.

#include "serialbook/archive_save.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"
#include "support.h"
#include "support/account_engine.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace serialbook {
namespace {

ArchiveWork oneHeadWithSerial(const QString& headSerial, const QString& componentSerial) {
  const QString key = NewGuidString();
  const QString lineKey = NewGuidString();
  ArchiveWork work;
  ProductWorkRow head;
  head.editprop = QStringLiteral("A");
  head.cinvcode = QStringLiteral("FG1");
  head.iusequantity = 1;
  head.autoid2 = key;
  head.binvsn = 1;
  ProductWorkRow line = head;
  line.cinvcode = QStringLiteral("PT1");
  line.ifatherid = key;
  line.autoid2 = lineKey;
  SerialWorkRow own;
  own.editprop = QStringLiteral("A");
  own.ichildid = own.ifatherid = key;
  own.cinvcode = QStringLiteral("FG1");
  own.cinvsn = headSerial;
  own.iqty = 1;
  SerialWorkRow part = own;
  part.ichildid = lineKey;
  part.cinvcode = QStringLiteral("PT1");
  part.cinvsn = componentSerial;
  work.products = {head, line};
  work.serials = {own, part};
  return work;
}

TEST(SerialbookTwoClerks, TheSecondSaveWaitsAndIsRefusedForTheSameComponentSerial) {
  db::Connection first = serialbooktest::openDemo();
  db::Connection second = serialbooktest::openDemo();
  serialbooktest::clearArchive(first);
  // The first clerk is inside his save: he holds the archive's guard and
  // has written a product whose component serial is C-1, not yet committed.
  first.BeginTrans();
  db::openText(first, QStringLiteral("select iKey from ST_SNArchives_Guard with (updlock) where iKey = 1"));
  first.Execute(
      QStringLiteral("insert into ST_SNArchives_Products (cinvcode, iusequantity, ifatherid, autoid2, binvbatch, "
                     "binvsn) values (N'FG1', 1, 0, N'k', 0, 1)"));
  first.Execute(
      QStringLiteral("insert into ST_SNArchives_SNDetails (iFatherSNID, iChildID, iFatherID, cInvCode, cInvSN, iqty) "
                     "select 0, autoid + 100000, autoid, N'PT1', N'C-1', 1 from ST_SNArchives_Products "
                     "where autoid2 = N'k'"));

  std::atomic<bool> done{false};
  SaveOutcome two;
  std::thread clerk([&] {
    two = saveArchiveWork(second, second, oneHeadWithSerial(QStringLiteral("P-2"), QStringLiteral("C-1")),
                          serialbooktest::archiveSession().context);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  if (testsupport::onPostgres()) {
    EXPECT_FALSE(done) << "the second save went on while the first held the archive";
  }
  first.CommitTrans();
  clerk.join();
  EXPECT_FALSE(two.ok);
  if (testsupport::onPostgres()) {
    // The server let the second save wait, then its check saw the first's serial.
    EXPECT_TRUE(two.refusedByChecks) << two.message.toStdString();
    EXPECT_EQ(two.message,
              archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kDuplicateSerialKey),
                          {QStringLiteral("PT1"), QStringLiteral("C-1")}) +
                  QStringLiteral("\r\n"));
  } else {
    // SQLite lets one writer in at a time; the second gets the lock's refusal
    // or, when the first ended in time, the check's.
    EXPECT_FALSE(two.message.isEmpty());
  }
  db::Recordset rs =
      db::openText(first, QStringLiteral("select count(*) from ST_SNArchives_SNDetails where cInvSN = N'C-1'"));
  EXPECT_EQ(rs.Fields(0).Value().toInt(), 1);
}

}  // namespace
}  // namespace serialbook
