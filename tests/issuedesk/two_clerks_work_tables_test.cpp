// Two clerks searching stock at once on one account, each logged in with a
// connection of their own: every work table of a search keeps each clerk's
// rows under their own instance id, so that a clerk's run reads and writes
// exactly what it would alone, and clearing one clerk's run leaves the
// other's. The clerks take the same component lines with different
// quantities, so that rows that mixed would show. Runs on both engines.

#include "host/db/stocksearch/stock_search_procedures.h"
#include "host/services/account/login.h"
#include "issuedesk/core/refer_stock_search.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/sys/system.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariantList>

#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

bool outsourcing(int mode) { return mode == 1 || mode == 3; }

// The work tables of a search, each with the columns that order a run's rows.
struct WorkTable {
  QString table;
  QString order;
};
std::vector<WorkTable> workTables(int mode) {
  return {{outsourcing(mode) ? QStringLiteral("MaterialOut_SubTable_WW") : QStringLiteral("MaterialOut_SubTable"),
           outsourcing(mode) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid")},
          {QStringLiteral("MaterialOut_SubTable_Stock"), QStringLiteral("id")},
          {QStringLiteral("MaterialOut_Current"), QStringLiteral("id")},
          {QStringLiteral("MaterialRecordOutList"), QStringLiteral("autoid")}};
}

db::Recordset query(db::Connection& conn, const QString& sql, const QVariantList& values = {}) {
  db::Command c;
  c.setActiveConnection(conn);
  c.setCommandType(db::adCmdText);
  c.setCommandText(sql);
  for (const QVariant& v : values)
    c.Parameters().Append(c.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, v));
  return c.Execute();
}

// A clerk: a login to the account, the connection the refer form searches on
// and the instance id its work-table rows carry.
struct Clerk {
  std::shared_ptr<host::Login> login;
  db::Connection conn;
  QString instance;
  QString error;

  explicit Clerk(const QString& account) {
    login = host::Login::logIn(account, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                               QStringLiteral("en-us"), &error);
    conn.Open(account);
    // As the refer form names a run: the product, a GUID and the terminal session.
    instance = QStringLiteral("Korvane_%1_0").arg(sys::newGuidText().remove(u'{').remove(u'}').replace(u'-', u'_'));
  }

  // A whole search: the component lines into the mode's work table, the
  // demand and stock rows made from them, everything allocated and the
  // result lines listed.
  void search(int mode, const std::vector<issuedesk::WorkTableLine>& lines) {
    issuedesk::writeWorkTable(conn, mode, instance, lines, false);
    host::stocksearch::prcMaterialOutStock(conn, QStringLiteral("0"), instance, outsourcing(mode));
    host::stocksearch::prcMaterialOutAll(conn, instance);
    host::stocksearch::prcMaterialOutWorkList(conn, instance, outsourcing(mode) ? 1 : 0, 0);
  }

  // Every row of the clerk's run, table by table, as text: the columns'
  // values but the instance id and the result lines' own numbering.
  std::map<QString, QStringList> rows(int mode) {
    std::map<QString, QStringList> all;
    for (const WorkTable& t : workTables(mode)) {
      db::Recordset rs = query(
          conn, QStringLiteral("select * from %1 where userid = ? order by %2").arg(t.table, t.order), {instance});
      QStringList& rows = all[t.table];
      for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.Fields().Count(); ++i) {
          const QString name = rs.Fields(i).Name().toLower();
          if (name == QLatin1String("userid") || (name == QLatin1String("autoid") && t.order == name)) continue;
          const QVariant v = rs.Fields(i).Value();
          cells << (v.isNull() ? QStringLiteral("null") : v.toString());
        }
        rows << cells.join(u'|');
      }
    }
    return all;
  }

  void clear(int mode) {
    for (const WorkTable& t : workTables(mode))
      query(conn, QStringLiteral("delete from %1 where userid = ?").arg(t.table), {instance});
  }
};

class TwoClerksWorkTables : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    account_ = testsupport::demoAccount();
    if (account_.isEmpty()) GTEST_SKIP() << "no demo account";
    host::stocksearch::registerStockSearchProcedures();
    a_ = std::make_unique<Clerk>(account_);
    b_ = std::make_unique<Clerk>(account_);
    ASSERT_NE(a_->login, nullptr) << a_->error.toStdString();
    ASSERT_NE(b_->login, nullptr) << b_->error.toStdString();
    ASSERT_NE(a_->instance, b_->instance);
    ASSERT_NE(a_->login->sessionId(), b_->login->sessionId());
  }
  void TearDown() override {
    for (Clerk* clerk : {a_.get(), b_.get()})
      if (clerk) clerk->clear(mode());
  }

  int mode() const { return GetParam(); }

  // The first `n` component lines of the mode's orders.
  std::vector<qlonglong> componentKeys(int n) {
    const QString key = outsourcing(mode()) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
    const QString view =
        outsourcing(mode()) ? QStringLiteral("om_momaterialsbody_fl") : QStringLiteral("v_st_moallocate_fl");
    db::Recordset rs = query(a_->conn, QStringLiteral("select top %1 %2 from %3 order by %2").arg(n).arg(key, view));
    std::vector<qlonglong> keys;
    for (; !rs.Eof(); rs.MoveNext()) keys.push_back(rs.Fields(0).Value().toLongLong());
    return keys;
  }

  // Lines of `keys` asking `quantity` each.
  static std::vector<issuedesk::WorkTableLine> lines(const std::vector<qlonglong>& keys, double quantity) {
    std::vector<issuedesk::WorkTableLine> out;
    for (qlonglong k : keys) out.push_back({k, 0, 0, quantity, 0});
    return out;
  }

  QString account_;
  std::unique_ptr<Clerk> a_;
  std::unique_ptr<Clerk> b_;
};

TEST_P(TwoClerksWorkTables, EachClerkSeesOnlyTheirOwnRowsAndClearingOneLeavesTheOther) {
  const std::vector<qlonglong> keys = componentKeys(6);
  ASSERT_EQ(keys.size(), 6u) << "the demo account has component lines";
  // The clerks share lines 2 to 4 and ask different quantities of them.
  const auto linesA = lines({keys.begin(), keys.begin() + 4}, 1);
  const auto linesB = lines({keys.begin() + 2, keys.end()}, 3);

  // What each clerk's run holds when the clerk is alone.
  a_->search(mode(), linesA);
  const auto aloneA = a_->rows(mode());
  a_->clear(mode());
  b_->search(mode(), linesB);
  const auto aloneB = b_->rows(mode());
  b_->clear(mode());
  for (const auto* alone : {&aloneA, &aloneB}) {
    for (const auto& [table, rows] : *alone) EXPECT_FALSE(rows.isEmpty()) << "a run writes " << table.toStdString();
  }
  ASSERT_NE(aloneA, aloneB);

  // Step by step, one clerk after the other.
  issuedesk::writeWorkTable(a_->conn, mode(), a_->instance, linesA, false);
  issuedesk::writeWorkTable(b_->conn, mode(), b_->instance, linesB, false);
  host::stocksearch::prcMaterialOutStock(a_->conn, QStringLiteral("0"), a_->instance, outsourcing(mode()));
  host::stocksearch::prcMaterialOutStock(b_->conn, QStringLiteral("0"), b_->instance, outsourcing(mode()));
  host::stocksearch::prcMaterialOutAll(b_->conn, b_->instance);
  host::stocksearch::prcMaterialOutAll(a_->conn, a_->instance);
  host::stocksearch::prcMaterialOutWorkList(a_->conn, a_->instance, outsourcing(mode()) ? 1 : 0, 0);
  host::stocksearch::prcMaterialOutWorkList(b_->conn, b_->instance, outsourcing(mode()) ? 1 : 0, 0);
  EXPECT_EQ(a_->rows(mode()), aloneA);
  EXPECT_EQ(b_->rows(mode()), aloneB);

  // Both at once, a few times over.
  std::string failedA, failedB;
  auto runs = [this](Clerk* clerk, const std::vector<issuedesk::WorkTableLine>& lines, std::string* failed) {
    try {
      for (int i = 0; i < 4; ++i) clerk->search(mode(), lines);
    } catch (const std::exception& e) {
      *failed = e.what();
    }
  };
  std::thread ta(runs, a_.get(), linesA, &failedA);
  std::thread tb(runs, b_.get(), linesB, &failedB);
  ta.join();
  tb.join();
  ASSERT_EQ(failedA, "");
  ASSERT_EQ(failedB, "");
  EXPECT_EQ(a_->rows(mode()), aloneA);
  EXPECT_EQ(b_->rows(mode()), aloneB);

  // A clerk's new search without lines clears that clerk's run only.
  a_->search(mode(), {});
  for (const auto& [table, rows] : a_->rows(mode()))
    EXPECT_TRUE(rows.isEmpty()) << table.toStdString() << ": " << rows.join(u'\n').toStdString();
  EXPECT_EQ(b_->rows(mode()), aloneB);
}

INSTANTIATE_TEST_SUITE_P(Modes, TwoClerksWorkTables, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("Production") : std::string("Outsourcing");
                         });

}  // namespace
