// A reservation run writes only its data source's work tables. Every
// statement of a run over all steps (an order line of a made product and a
// line of a pegged item ticked) is failed in turn on the demo account: the
// run answers false with a message (a work table it could not drop before
// making it afresh, or the spread option it could not read, is no failure),
// the account's stock, PE locks, order lines and stock vouchers are as they
// were, every work table of the run is as the run before left it, and the
// next run goes through with the same lists as a run that never failed.
// A save after a failed run writes nothing the clerk was not shown.

#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"
#include "run_fixture.h"
#include "support.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"
#include "support/sweep_share.h"
#include "support/table_snapshot.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <QDate>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

// The account's tables a run must leave alone.
constexpr const char* kAccountTables[] = {"CurrentStock", "ST_PELockedSum", "ST_PELockedDetail", "SO_SOMain",
                                          "SO_SODetails", "rdrecord01",     "rdrecords01",       "rdrecord08",
                                          "rdrecords08",  "rdrecords09",    "rdrecord10",        "rdrecords10",
                                          "rdrecord11",   "rdrecords11",    "rdrecords",         "rdrecords32"};

class EarmarklotRunAllOrNothing : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession();
    login_ = earmarklottest::serverLogin();
    ASSERT_NE(login_, nullptr);
    session().g_oLogin = login_;
    source_ = std::make_unique<clsDataSource>();
    source_->setSession(&session());
    source_->setLogin(login_);
    source_->setConn(login_->AccountConnection());
    c_ = source_->conn();
    QString message;
    ASSERT_TRUE(source_->OpenFilter(QString(), message)) << message.toStdString();
  }
  void TearDown() override {
    source_.reset();
    resetSession();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }

  QStringList column(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, c_);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
    return out;
  }

  // Every row of the account's tables, as text.
  QStringList accountNow() { return testsupport::tableSnapshot(c_, kAccountTables); }

  // What the lists hold: rows of each, this time's quantities.
  QStringList listsNow() {
    return column(
        QStringLiteral("select convert(nvarchar(20),(select count(*) from %1)) + N'|' + "
                       "convert(nvarchar(20),(select count(*) from %2)) + N'|' + "
                       "convert(nvarchar(20),(select count(*) from %3)) + N'|' + "
                       "convert(nvarchar(40),(select convert(decimal(38,2),isnull(sum(bcylqty),0)) from %1)) + "
                       "N'|' + convert(nvarchar(40),(select convert(decimal(38,2),isnull(sum(jyylqty),0)) from "
                       "%2)) + N'|' + convert(nvarchar(40),(select convert(decimal(38,2),isnull(sum(bcylqty),0)) "
                       "from %3))")
            .arg(source_->ReservInvTable(), source_->ReservResultTable(), source_->ReservDetailTable()));
  }

  bool run(QString& message) {
    return source_->StockResverv(3, QDate::currentDate().toString(Qt::ISODate), QString(), message);
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<hostapi::QsLogin> login_;
  std::unique_ptr<clsDataSource> source_;
  db::Connection c_;
};

TEST_F(EarmarklotRunAllOrNothing, EveryFailingStatementOfARunChangesNothingOutsideTheWorkTables) {
  const QString lines = source_->OrderBodyTable();
  const QString made = column(QStringLiteral("select keyid from ") + lines +
                              QStringLiteral(" where csrpolicy = N'LP' and isnull(modid,0) = 0 and partid in (select "
                                             "ParentId from bom_parent) order by keyid"))
                           .value(0);
  const QString pegged =
      column(QStringLiteral("select keyid from ") + lines + QStringLiteral(" where csrpolicy = N'PE' order by keyid"))
          .value(0);
  ASSERT_FALSE(made.isEmpty());
  ASSERT_FALSE(pegged.isEmpty());
  c_.Execute(QStringLiteral("update ") + lines + QStringLiteral(" set selcol = N'Y' where keyid in (") + made +
             QLatin1Char(',') + pegged + QLatin1Char(')'));

  QString message;
  ASSERT_TRUE(run(message)) << message.toStdString();
  const QStringList lists = listsNow();
  const QStringList tables = earmarklottest::runTables(*source_, c_);
  ASSERT_NE(lists.value(0).section(QLatin1Char('|'), 5, 5).toDouble(), 0.0) << "the run allocates stock";
  const QStringList before = accountNow();

  // On a database server every statement is a round trip: there every
  // fifth statement is failed.
  const int step = testsupport::onPostgres() ? 5 : 1;
  int failed = 0;
  bool through = false;
  for (int n = testsupport::sweepFirst(step); n < 3000 && !through; n += testsupport::sweepStride(step)) {
    bool ok = false;
    bool fired = false;
    QString statement;
    message.clear();
    {
      db::testing::StatementFault fault(n);
      ok = run(message);
      fired = fault.fired();
      statement = fault.failedStatement();
    }
    const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement).toStdString();
    if (!fired) {
      EXPECT_TRUE(ok) << message.toStdString();
      through = true;
    } else if (ok) {
      // Only two statements may fail without ending the run: dropping a work
      // table before it is made again, and reading the account option that
      // chooses the spread (an option that cannot be read reads as unset).
      EXPECT_TRUE(statement.startsWith(QStringLiteral("Drop table"), Qt::CaseInsensitive) ||
                  statement.contains(QStringLiteral("From Accinformation"), Qt::CaseInsensitive))
          << where;
      EXPECT_EQ(listsNow(), lists) << where;
    } else {
      ++failed;
      EXPECT_FALSE(message.isEmpty()) << where;
    }
    EXPECT_FALSE(script_.progressOpen()) << where;
    // Whatever failed, the work tables are those of the run before.
    EXPECT_EQ(earmarklottest::runTables(*source_, c_), tables) << where;
    EXPECT_EQ(accountNow(), before) << where;
    // The next run goes through as if nothing had failed.
    QString again;
    EXPECT_TRUE(run(again)) << where << "\n" << again.toStdString();
    EXPECT_EQ(listsNow(), lists) << where;
    if (HasFailure()) return;
  }
  RecordProperty("statementsFailed", failed);
  EXPECT_TRUE(through) << "the run never went through";
  EXPECT_GT(failed, 30 / testsupport::sweepStride(step));
}

// The clerk lists every line at the end step (nothing allocated yet), then
// runs all steps, which fails at the pegged allocations, after the lot
// allocations were made. What the workbench shows is the first run's lists:
// the save finds nothing allocated and writes nothing, for either kind.
TEST(EarmarklotRunThenSave, ASaveAfterAFailedRunWritesNothing) {
  const earmarklot::SourceProfile* kinds[] = {&salesSourceProfile(), &exportSourceProfile()};
  constexpr const char* kSaved[] = {"CurrentStock", "ST_PELockedSum", "ST_PELockedDetail", "rdrecord08", "rdrecords08"};
  for (const earmarklot::SourceProfile* kind : kinds) {
    SCOPED_TRACE(kind->orderType.toStdString());
    ui::ScriptedUi script;
    ui::ScopedServices use{script};
    earmarklottest::ListsRun r(2, -1, *kind);
    const auto saved = [&] {
      QStringList out;
      for (const char* table : kSaved) {
        QStringList rows = r.rows(QStringLiteral("select * from ") + QLatin1String(table));
        std::sort(rows.begin(), rows.end());
        out << QLatin1String(table) + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
      }
      return out;
    };
    ASSERT_EQ(r.number(QStringLiteral("select count(*) from ") + r.detail + QStringLiteral(" where bcylqty <> 0")), 0);
    const QStringList shown = earmarklottest::runTables(*r.source, r.c);
    const QStringList before = saved();

    QString message;
    bool ok = true;
    {
      db::testing::StatementFault fault(QStringLiteral("where isnull(c.csrpolicy,'') =N'pe'"));
      ok = r.source->StockResverv(3, QDate::currentDate().toString(Qt::ISODate), QString(), message);
      ASSERT_TRUE(fault.fired()) << "the run makes pegged allocations";
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(earmarklottest::runTables(*r.source, r.c), shown);

    message.clear();
    EXPECT_FALSE(r.source->ReservSave(true, message));
    EXPECT_EQ(message,
              hostapi::textService().GetResString(QStringLiteral("Vela.ST.V870.00503"), QStringLiteral("zh-cn")));
    EXPECT_EQ(saved(), before);
    EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
  }
}

// Two clerks run all steps at the same moment, each on a connection of its
// own: a run holds its transaction to its end, and the other's waits for
// what it needs rather than failing; each ends with the lists of a run made
// alone. For sales and for export orders.
// Each clerk has a screen of his own: here the progress of both runs goes
// nowhere, and nothing else may be asked.
class QuietUi final : public ui::Services {
 public:
  int msgBox(const QString& prompt, int, const QString&) override {
    throw std::logic_error("unexpected message: " + prompt.toStdString());
  }
  std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override {
    throw std::logic_error("unexpected input: " + prompt.toStdString());
  }
  void progressBegin(const QString&, int) override {}
  void progressSet(int, const QString&) override {}
  void progressEnd() override {}
  int runDialog(QDialog&) override { throw std::logic_error("unexpected dialog"); }
};

TEST(EarmarklotRunTwoClerks, TwoRunsAtOnceEachEndWithTheirOwnLists) {
  QuietUi quiet;
  ui::ScopedServices use{quiet};
  const earmarklot::SourceProfile* kinds[] = {&salesSourceProfile(), &exportSourceProfile()};
  for (const earmarklot::SourceProfile* kind : kinds) {
    SCOPED_TRACE(kind->orderType.toStdString());
    earmarklottest::ListsRun a(3, -1, *kind), b(3, -1, *kind);
    ASSERT_NE(a.c, b.c);
    const QStringList aAlone = earmarklottest::runTables(*a.source, a.c);
    const QStringList bAlone = earmarklottest::runTables(*b.source, b.c);
    ASSERT_GT(a.number(QStringLiteral("select count(*) from ") + a.detail + QStringLiteral(" where bcylqty <> 0")), 0);
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    bool okA = false, okB = false;
    QString msgA, msgB;
    std::thread ta([&] { okA = a.source->StockResverv(3, date, QString(), msgA); });
    std::thread tb([&] { okB = b.source->StockResverv(3, date, QString(), msgB); });
    ta.join();
    tb.join();
    EXPECT_TRUE(okA) << msgA.toStdString();
    EXPECT_TRUE(okB) << msgB.toStdString();
    EXPECT_EQ(earmarklottest::runTables(*a.source, a.c), aAlone);
    EXPECT_EQ(earmarklottest::runTables(*b.source, b.c), bAlone);
  }
}

}  // namespace
}  // namespace earmarklot
