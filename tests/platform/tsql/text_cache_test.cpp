// What a runner keeps of the texts it ran: a workbench names its work tables
// anew each time it is opened, so its texts never come again once it is
// closed; a client open all day runs hundreds of them and must not keep them
// all. On each engine (SQLite always, PostgreSQL when WARESIDE_PG names a
// server).

#include "support.h"

#include "platform/tsql/parser.h"
#include "platform/tsql/runner_connection.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

class TextCache : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  }
  Account account{tsqltest::usable(GetParam())};
};
INSTANTIATE_TEST_SUITE_P(Engines, TextCache, tsqltest::bothEngines(), tsqltest::engineTestName);

// A run's work table, its rows read by a text of about 40,000 characters
// (a long note of the clerk's in it), then dropped: the texts of run `k`.
struct WorkbenchRun {
  QString table, make, read, drop;
  explicit WorkbenchRun(int k) : table(QStringLiteral("tempdb..[TextCacheRun%1_Work]").arg(k)) {
    make = QStringLiteral("select convert(nvarchar(10), 'c0007') as code into ") + table;
    read = QStringLiteral("select count(*) from ") + table + QStringLiteral(" where code = 'c0007' /* ") +
           QString(40000, QLatin1Char('n')) + QStringLiteral(" */");
    drop = QStringLiteral("drop table ") + table;
  }
  void in(Session& s) const {
    s.run(make);
    EXPECT_EQ(s.rows(read), QStringList{QStringLiteral("1")}) << table.toStdString();
    s.run(drop);
  }
};

TEST_P(TextCache, ForgetsTheTextsOfRunsLongGoneAndKeepsTheLatest) {
  Session s(account);
  const WorkbenchRun first(0);
  first.in(s);
  // The parsed form of the first run's read, as the runner keeps it.
  const std::weak_ptr<const tsql::Batch> firstRead = tsql::cachedBatch(first.read);
  ASSERT_FALSE(firstRead.expired());
  // 60 runs later, about 2.4 million characters of texts that named tables
  // since dropped have passed.
  const int runs = 60;
  for (int k = 1; k <= runs; ++k) WorkbenchRun(k).in(s);
  EXPECT_TRUE(firstRead.expired()) << "the first run's text is still kept, parsed, after " << runs << " runs";
  // The latest run's texts are kept: run again, none is parsed again.
  const WorkbenchRun last(runs);
  const long long parsed = tsql::parsedTextCount();
  last.in(s);
  EXPECT_EQ(tsql::parsedTextCount(), parsed);
}

}  // namespace
