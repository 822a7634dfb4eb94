// What a reservation run leaves, held against a record of it: every work
// table of the run (the spread, the stock pool, the stock taken, the parent
// links and the three lists) and the lists after the automatic allocation,
// from which the save writes. The record was taken from the run as it was
// before its statements were made set-wise and bound; a run that now leaves
// other rows has changed what it reserves. With WARESIDE_WRITE_RUN_RECORD
// set to a folder, the test writes what it sees there instead of comparing.

#include "run_fixture.h"

#include "earmarklot/source/source_profile.h"
#include "support/account_engine.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::ListsRun;
using earmarklottest::runTables;

struct RecordCase {
  const char* name;
  const SourceProfile& (*profile)();
  long type;
  int bomClass;
  bool bisNl;
};

// The run's tables carry the source's own prefix: named alike for the record.
QString runRecordShape(QStringList tables, const QString& prefix) {
  QString s = tables.join(QStringLiteral("\n--\n"));
  s.replace(prefix, QStringLiteral("<source>"));
  return s;
}

QString runRecordOf(const RecordCase& c) {
  ListsRun r(c.type, -1, c.profile());
  QString message;
  const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  if (c.bomClass != 0 || c.bisNl) {
    EXPECT_TRUE(r.source->StockResverv(c.type, date, QString(), message, c.bomClass, c.bisNl)) << message.toStdString();
  }
  const QString prefix = r.source->m_sGuid();
  QString out = QStringLiteral("after the run\n") + runRecordShape(runTables(*r.source, r.c), prefix);
  db::Recordset inv, result, detail;
  EXPECT_TRUE(r.source->autoFillReservDetail(message, inv, result, detail, false, false)) << message.toStdString();
  out += QStringLiteral("\nafter the automatic allocation\n") + runRecordShape(r.lists(), prefix);
  return out + QLatin1Char('\n');
}

class EarmarklotRunRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(EarmarklotRunRecord, TheRunLeavesTheRecordedRows) {
  const RecordCase& c = GetParam();
  const QString seen = runRecordOf(c);
  // Each engine against its own record: the views give some dates as text
  // in each engine's own form.
  const QString file = QStringLiteral("run-") + QLatin1String(c.name) +
                       (testsupport::onPostgres() ? QStringLiteral(".postgres.txt") : QStringLiteral(".sqlite.txt"));
  const QByteArray writeTo = qgetenv("WARESIDE_WRITE_RUN_RECORD");
  if (!writeTo.isEmpty()) {
    QFile out(QDir(QString::fromLocal8Bit(writeTo)).filePath(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(seen.toUtf8());
    return;
  }
  QFile in(QStringLiteral(WARESIDE_RUN_RECORDS "/") + file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << in.fileName().toStdString();
  const QStringList want = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  const QStringList got = seen.split(QLatin1Char('\n'));
  ASSERT_GT(want.size(), 20);
  for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
    ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1 << " of " << file.toStdString();
  EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(Runs, EarmarklotRunRecord,
                         ::testing::Values(RecordCase{"sales-all-steps", &salesSourceProfile, 3, 0, false},
                                           RecordCase{"sales-lists-only", &salesSourceProfile, 2, 0, false},
                                           RecordCase{"sales-first-level", &salesSourceProfile, 1, 1, false},
                                           RecordCase{"sales-other-demands", &salesSourceProfile, 3, 0, true},
                                           RecordCase{"export-all-steps", &exportSourceProfile, 3, 0, false}),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                           QString n = QLatin1String(info.param.name);
                           n.remove(QLatin1Char('-'));
                           return n.toStdString();
                         });

}  // namespace
}  // namespace earmarklot
