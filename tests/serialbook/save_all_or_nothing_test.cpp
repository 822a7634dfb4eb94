// Both saves with each of their statements failed in turn (the work tables,
// the replay, the checks): the archive is as it was, one message tells why,
// no work table is left, and the same save goes through afterwards.

#include "serialbook/archive_save.h"
#include "serialbook/cls_sn_archives.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"
#include "support.h"
#include "support/account_engine.h"

#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

using serialbooktest::listDocument;
using serialbooktest::Row;

// Repeats a save with a fault armed at statement 1, then 2, and so on, until a run ends without
// the fault firing, and looks at the archive and the work tables after each failure. The two tests
// hand sweep a callable, one around clsSNArchives::SaveData, the other around saveArchiveWork.
// Both archive a product first, and sweep must come after that, since it takes its picture of the
// archive when it starts.
class SerialbookSaveAllOrNothing : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession(serialbooktest::archiveSession());
    conn_ = serialbooktest::openDemo();
    serialbooktest::clearArchive(conn_);
  }
  void TearDown() override { resetSession(serialbooktest::archiveSession()); }

  QStringList workTables() {
    // The query goes by the name's beginning alone, so a matching table counts whichever
    // connection made it.
    db::Recordset rs = db::openText(
        conn_, QStringLiteral("select name from tempdb..sysobjects where name like N'tmptableSTSN%' and xtype = N'U'"));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
    return out;
  }

  // Fails statement 1, 2, ... of `save` until one runs through unharmed.
  void sweep(const std::function<bool(QString&)>& save) {
    // Taken once and used for all the failures: a failed run may not change the archive, so the
    // next one starts from the same rows.
    const QStringList before = serialbooktest::archiveRowsWithKeys(conn_);
    int failed = 0;
    bool through = false;
    // The limit only ends a sweep in which the fault keeps firing; through then stays false and
    // the check after the loop fails.
    for (int n = 1; n < 200 && !through; ++n) {
      QString message;
      bool ok = false;
      bool fired = false;
      QString statement;
      {
        // The fault lives in this block only, because the checks below run statements of their
        // own. What it has to tell is copied out before it goes.
        db::testing::StatementFault fault(n);
        ok = save(message);
        fired = fault.fired();
        statement = fault.failedStatement();
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement).toStdString();
      // The save has fewer than n statements. One with 20 would fail in runs 1 to 20 and get here
      // at n = 21, where it has to succeed.
      if (!fired) {
        through = true;
        EXPECT_TRUE(ok) << message.toStdString();
        break;
      }
      if (ok) {
        // Only dropping the work tables after the commit may fail without
        // failing the save: the archive is written, the tables are left.
        EXPECT_TRUE(statement.contains(QStringLiteral("drop table"), Qt::CaseInsensitive)) << where;
        // This save did write, so its rows are removed before the same save is tried again. The
        // archive no longer equals `before` from here on, so the sweep counts on no later
        // statement failing the save.
        serialbooktest::clearArchive(conn_);
        // A table whose drop was made to fail is still there and would be found by the check after
        // the loop.
        for (const QString& table : workTables())
          conn_.Execute(QStringLiteral("drop table tempdb..[") + table + QLatin1Char(']'));
        continue;
      }
      ++failed;
      EXPECT_FALSE(message.isEmpty()) << where;
      EXPECT_EQ(serialbooktest::archiveRowsWithKeys(conn_), before) << where;
      EXPECT_TRUE(workTables().isEmpty()) << where;
      // Stops at the first statement that breaks a rule, as later runs would start from an archive
      // or work tables already wrong.
      if (HasFailure()) return;
    }
    EXPECT_TRUE(through);
    // Guards against a fault that never fires: run 1 would then go through at once, with `through`
    // true and `failed` 0.
    EXPECT_GT(failed, 15) << "the work tables, the replay and the checks were each failed";
    EXPECT_TRUE(workTables().isEmpty());
  }

  db::Connection conn_;
};

TEST_F(SerialbookSaveAllOrNothing, EveryFailingStatementOfTheHostsSaveChangesNothing) {
  const std::vector<Row> heads = {
      {{QStringLiteral("cinvcode"), QStringLiteral("FG1")}, {QStringLiteral("cinvsn"), QStringLiteral("P-1")}}};
  // One line is managed by serial and one by batch, so the sweep covers the statements for both
  // kinds.
  const std::vector<Row> lines = {{{QStringLiteral("cinvcode"), QStringLiteral("PT1")},
                                   {QStringLiteral("iusequantity"), QStringLiteral("1")},
                                   {QStringLiteral("binvsn"), QStringLiteral("1")},
                                   {QStringLiteral("cinvsn"), QStringLiteral("C1")}},
                                  {{QStringLiteral("cinvcode"), QStringLiteral("RM1")},
                                   {QStringLiteral("iusequantity"), QStringLiteral("2")},
                                   {QStringLiteral("binvbatch"), QStringLiteral("1")},
                                   {QStringLiteral("cbatch"), QStringLiteral("B1")}}};
  // An archive to replace, so that the replaced heads' deletes run too.
  QString message;
  clsSNArchives archive;
  ASSERT_TRUE(archive.SaveData(nullptr, conn_, listDocument(heads), listDocument(lines), message))
      << message.toStdString();
  // The documents are built inside the callable, so nothing a run may set on its rows reaches the
  // next one.
  sweep([&](QString& m) { return archive.SaveData(nullptr, conn_, listDocument(heads), listDocument(lines), m); });
}

TEST_F(SerialbookSaveAllOrNothing, EveryFailingStatementOfTheWindowsSaveChangesNothing) {
  QString message;
  clsSNArchives archive;
  ASSERT_TRUE(archive.SaveData(nullptr, conn_,
                               listDocument({{{QStringLiteral("cinvcode"), QStringLiteral("FG1")},
                                              {QStringLiteral("cinvsn"), QStringLiteral("P-1")}}}),
                               listDocument({{{QStringLiteral("cinvcode"), QStringLiteral("RM1")},
                                              {QStringLiteral("iusequantity"), QStringLiteral("1")},
                                              {QStringLiteral("binvbatch"), QStringLiteral("1")},
                                              {QStringLiteral("cbatch"), QStringLiteral("B1")}}}),
                               message))
      << message.toStdString();
  // Follows the seeded product from its head to its line and on to the line's batch record. All
  // three columns are called autoid, so they are read by position.
  db::Recordset ids =
      db::openText(conn_, QStringLiteral("select p.autoid, l.autoid, d.autoid from ST_SNArchives_Products p "
                                         "inner join ST_SNArchives_Products l on l.ifatherid = p.autoid "
                                         "inner join ST_SNArchives_SNDetails d on d.iChildID = l.autoid"));
  ASSERT_FALSE(ids.Eof());
  const QString head = ids.Fields(0).Value().toString();
  const QString line = ids.Fields(1).Value().toString();
  const QString batch = ids.Fields(2).Value().toString();
  const QString newHead = NewGuidString();
  FormDocuments docs;
  // A new product without components, marked A, goes in together with the changes to the archived
  // one, so additions and modifications are swept in one save.
  docs.productBody = listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("A")},
                                                     {QStringLiteral("autoid2"), newHead},
                                                     {QStringLiteral("cinvcode"), QStringLiteral("FG2")},
                                                     {QStringLiteral("cinvsn"), QStringLiteral("P-2")}}}));
  // The line's quantity goes from 1 to 3, and the batch row below is raised to 3 with it. The
  // archived keys in autoid, ichildid and ifatherid tie both rows to what is stored.
  docs.componentCache[QStringLiteral("T") + head] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("M")},
                                      {QStringLiteral("autoid"), line},
                                      {QStringLiteral("ifatherid"), head},
                                      {QStringLiteral("cinvcode"), QStringLiteral("RM1")},
                                      {QStringLiteral("iusequantity"), QStringLiteral("3")},
                                      {QStringLiteral("binvbatch"), QStringLiteral("1")}}}));
  docs.serialCache[QStringLiteral("T") + head + QStringLiteral("L1")] =
      listdoc::ListDoc(listDocument({{{QStringLiteral("editprop"), QStringLiteral("M")},
                                      {QStringLiteral("autoid"), batch},
                                      {QStringLiteral("ichildid"), line},
                                      {QStringLiteral("ifatherid"), head},
                                      {QStringLiteral("cinvcode"), QStringLiteral("RM1")},
                                      {QStringLiteral("cbatch"), QStringLiteral("B1")},
                                      {QStringLiteral("iqty"), QStringLiteral("3")}}}));
  // Filled once, outside the sweep: the runs share the same work, and only statements of
  // saveArchiveWork are failed.
  const ArchiveWork work = formFill(docs, serialbooktest::archiveSession().context);
  sweep([&](QString& m) {
    const SaveOutcome outcome = saveArchiveWork(conn_, conn_, work, serialbooktest::archiveSession().context);
    m = outcome.message;
    return outcome.ok;
  });
}

}  // namespace
}  // namespace serialbook
