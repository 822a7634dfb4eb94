// Material lines of production orders (demand type 7) and outsourcing
// orders (demand type 8) reserved and released on the demo account through
// their data sources: orders of the tests' own with PE lines of FG003, whose
// free PE stock lies in warehouse 04. Each case runs for both kinds.

#include "support.h"

#include "earmarklot/mod_public.h"
#include "earmarkorder/material_line_source.h"
#include "earmarkorder/session.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/tsql/runner_connection.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"
#include "support/two_saves_race.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace earmarkorder {
namespace {

using earmarkordertest::resetSession;
using earmarkordertest::session;
using earmarkordertest::sharedSession;

using earmarkordertest::Clerk;
using earmarkordertest::makeOrder;
using earmarkordertest::numberOf;
using earmarkordertest::Order;
using earmarkordertest::rowsOf;

QString text(const char* key) {
  return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("zh-cn"));
}

// The lock work tables as a previous save leaves them, so that a sweep
// sees a failed drop of one too: the save's own tables cannot then be made.
void leaveLockTables(Clerk& clerk) {
  for (earmarklot::WorkTable t : {earmarklot::WorkTable::peList, earmarklot::WorkTable::peSum}) {
    const QString name = clerk.source->table(t);
    earmarklot::DropTable(clerk.c, name);
    clerk.c.Execute(QStringLiteral("select 1 as x into ") + name);
  }
}

class EarmarkorderLines : public earmarkordertest::OrderKindCase {
 protected:
  QString code(const char* stem) const { return QLatin1String(mo() ? "MO-" : "OM-") + QLatin1String(stem); }
  double freeStock() {
    return numberOf(c_, QStringLiteral("select isnull(sum(iquantity),0) from v_reservStock_batch where cinvcode = "
                                       "N'FG003' and cwhcode = N'04' and isnull(isotype,0) = 0"));
  }
};

// A line's demand row: its open quantity less what it holds locked; after
// the save the lock is the line's, and the next run keeps the line with
// nothing left to reserve. Released in release mode, the lock is gone and
// the release list with it.
TEST_P(EarmarkorderLines, ReservesAndReleasesAMaterialLine) {
  const Order order = makeOrder(c_, mo(), code("T1"), {{QStringLiteral("FG003"), 3}});
  const QString line = order.lines.value(0);
  Clerk clerk(mo(), order.code, false);
  EXPECT_EQ(clerk.rows(QStringLiteral("select zid from ") + clerk.source->OrderBodyTable()), QStringList{line});
  clerk.reserve();
  EXPECT_EQ(clerk.rows(QStringLiteral("select isotype,isodid,qty,unQty,yylqty,xylqty,bcylqty,yfpqty from ") +
                       clerk.source->ReservInvTable()),
            QStringList{QStringLiteral("%1|%2|3|3|0|3|3|3").arg(clerk.type()).arg(line)});
  EXPECT_EQ(clerk.allocated(), 3);
  QString message;
  ASSERT_TRUE(clerk.source->ReservSave(true, message)) << message.toStdString();
  EXPECT_EQ(clerk.locked(line), 3);

  QString again;
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), again)) << again.toStdString();
  EXPECT_EQ(clerk.rows(QStringLiteral("select yylqty,bcylqty from ") + clerk.source->ReservInvTable()),
            QStringList{QStringLiteral("3|0")});

  Clerk back(mo(), order.code, true);
  EXPECT_EQ(back.rows(QStringLiteral("select zid from ") + back.source->OrderBodyTable()), QStringList{line});
  back.listRelease();
  EXPECT_EQ(back.rows(QStringLiteral("select csrpolicy,isotype,isodid,iquantity,yfpqty from ") +
                      back.source->ReservResultTable()),
            QStringList{QStringLiteral("pe|%1|%2|3|3").arg(back.type()).arg(line)});
  ASSERT_TRUE(back.source->ReleaseSave(message)) << message.toStdString();
  EXPECT_EQ(back.locked(line), 0);
  EXPECT_FALSE(back.source->ReleaseSave(message));
  EXPECT_TRUE(script_.messages().isEmpty());
}

// Only PE lines get demand rows; a line of another policy is left out.
TEST_P(EarmarkorderLines, OnlyPeggedLinesBecomeDemandRows) {
  const QString lotItem =
      rowsOf(c_, QStringLiteral("select top 1 cInvCode from Inventory where cSRPolicy = N'LP' order by cInvCode"))
          .value(0);
  ASSERT_FALSE(lotItem.isEmpty());
  const Order order = makeOrder(c_, mo(), code("T2"), {{QStringLiteral("FG003"), 2}, {lotItem, 2}});
  Clerk clerk(mo(), order.code, false);
  QString message;
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  EXPECT_EQ(clerk.rows(QStringLiteral("select isodid from ") + clerk.source->ReservInvTable()),
            QStringList{order.lines.value(0)});
}

// A run again on one workbench empties and fills the tables the run before
// made: the same rows under the same keys, with nothing translated anew once
// its texts were seen. A run that fails once started (no ticked line) leaves
// none of the three tables, and the next one makes them again as they were.
TEST_P(EarmarkorderLines, ARunAgainListsWhatTheFirstListed) {
  const Order order = makeOrder(c_, mo(), code("K1"), {{QStringLiteral("FG003"), 2}, {QStringLiteral("FG003"), 1}});
  Clerk clerk(mo(), order.code, false);
  const QStringList tables{clerk.source->ReservInvTable(), clerk.source->ReservResultTable(),
                           clerk.source->ReservDetailTable()};
  const auto snapshot = [&] {
    QStringList all;
    for (const QString& t : tables)
      all << clerk.rows(QStringLiteral("select * from ") + t + QStringLiteral(" order by keyid"));
    return all;
  };
  QString message;
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  const QStringList first = snapshot();
  for (const QString& t : tables)
    ASSERT_FALSE(clerk.rows(QStringLiteral("select keyid from ") + t).isEmpty()) << t.toStdString();
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  EXPECT_EQ(snapshot(), first);
  for (const QString& t : tables)
    EXPECT_NE(earmarklot::KeptWorkTableOf(clerk.source->keptWorkTables(),
                                          earmarklot::WorkTableKey(clerk.source->m_sGuid(), t)),
              nullptr)
        << t.toStdString();
  const long long translated = tsql::translatedStatementCount();
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  EXPECT_EQ(tsql::translatedStatementCount(), translated);
  EXPECT_EQ(snapshot(), first);

  const QString lines = clerk.source->OrderBodyTable();
  clerk.c.Execute(QStringLiteral("update ") + lines + QStringLiteral(" set selcol = N''"));
  EXPECT_FALSE(clerk.source->StockResverv(3, QString(), QString(), message));
  for (const QString& t : tables)
    EXPECT_ANY_THROW(clerk.rows(QStringLiteral("select keyid from ") + t)) << t.toStdString();
  clerk.c.Execute(QStringLiteral("update ") + lines + QStringLiteral(" set selcol = N'Y'"));
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  EXPECT_EQ(snapshot(), first);
}

// The screen service of a test that looks at the database as each progress
// label of a run shows.
class WatchedUi : public ui::ScriptedUi {
 public:
  std::function<void(const QString& label)> shown;
  void progressSet(int value, const QString& text) override {
    ScriptedUi::progressSet(value, text);
    if (shown) shown(text);
  }
  void progressStep(const QString& text, int total) override {
    ScriptedUi::progressStep(text, total);
    if (shown) shown(text);
  }
};

// A kept list is emptied and filled again by every run, and a server plans
// what reads it by what it last measured of it. On a run again over one line
// less, as the stock step and then the pair step start, the server holds
// the rows of the list the step before filled, as the run's transaction
// sees them. On SQLite nothing is measured by hand, and the lists come out
// as a run watched by nobody leaves them.
TEST_P(EarmarkorderLines, ARunAgainHasEachListMeasuredBeforeTheNextStepReadsIt) {
  const Order order = makeOrder(c_, mo(), code("M1"), {{QStringLiteral("FG003"), 2}, {QStringLiteral("FG003"), 1}});
  Clerk clerk(mo(), order.code, false);
  QString message;
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  clerk.c.Execute(QStringLiteral("update ") + clerk.source->OrderBodyTable() +
                  QStringLiteral(" set selcol = case when zid = %1 then N'' else N'Y' end")
                      .arg(values::sqlLiteral(order.lines.value(0))));
  db::Connection native;
  if (testsupport::onPostgres()) native = testsupport::openAccountNative(clerk.c.ConnectionString());
  // Each list looked at as "name: its rows" on the run's connection, and as
  // "name: what the server measured of it".
  QStringList rows, measured;
  const auto look = [&](const QString& table) {
    const QString name =
        table.mid(table.lastIndexOf(QLatin1Char('.')) + 1).remove(QLatin1Char('[')).remove(QLatin1Char(']')).toLower();
    rows << name + QStringLiteral(": ") +
                QString::number(clerk.number(QStringLiteral("select count(*) from ") + table));
    if (!testsupport::onPostgres()) return;
    db::Recordset rs;
    rs.Open(QStringLiteral("select c.reltuples from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                           "where n.nspname = 'tempdb' and c.relname = ") +
                values::sqlLiteral(name),
            native, db::adOpenStatic, db::adLockReadOnly);
    measured << name + QStringLiteral(": ") +
                    (rs.Eof() ? QStringLiteral("not there") : QString::number(rs.Fields(0).Value().toDouble()));
  };
  const QString stockStep = text("Vela.ST.V870.00468"), pairStep = text("Vela.ST.V870.00469");
  WatchedUi watched;
  {
    ui::ScopedServices use(watched);
    // Each step's label shows again with every count: the first time is
    // the step's start.
    bool stockStarted = false, pairsStarted = false;
    watched.shown = [&](const QString& label) {
      if (label == stockStep && !std::exchange(stockStarted, true)) look(clerk.source->ReservInvTable());
      if (label == pairStep && !std::exchange(pairsStarted, true)) look(clerk.source->ReservResultTable());
    };
    ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
    watched.shown = nullptr;
  }
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows.value(0).endsWith(QStringLiteral(": 1")));  // the one line left
  if (testsupport::onPostgres()) {
    EXPECT_EQ(measured, rows);
    native.Close();
  }
  const QStringList lists = clerk.lists();
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  EXPECT_EQ(clerk.lists(), lists);
}

// The run shows each of its steps under the step's own label, counting its
// lines: the ticked lines while their demand rows are made, then the demand
// rows (PE lines only) while their stock and pairs are found; then it closes
// its form.
TEST_P(EarmarkorderLines, EachStepOfTheRunCountsItsLines) {
  const QString lotItem =
      rowsOf(c_, QStringLiteral("select top 1 cInvCode from Inventory where cSRPolicy = N'LP' order by cInvCode"))
          .value(0);
  ASSERT_FALSE(lotItem.isEmpty());
  const Order order =
      makeOrder(c_, mo(), code("G1"), {{QStringLiteral("FG003"), 2}, {QStringLiteral("FG003"), 1}, {lotItem, 2}});
  Clerk clerk(mo(), order.code, false);
  QString message;
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  const QString demand = text("Vela.ST.V870.00467"), stock = text("Vela.ST.V870.00468"),
                pairs = text("Vela.ST.V870.00469");
  EXPECT_EQ(script_.progressShown(),
            (QStringList{demand, demand + QStringLiteral(" 0/3"), demand + QStringLiteral(" 3/3"), stock,
                         stock + QStringLiteral(" 0/2"), stock + QStringLiteral(" 2/2"), pairs,
                         pairs + QStringLiteral(" 0/2"), pairs + QStringLiteral(" 2/2")}));
  EXPECT_FALSE(script_.progressOpen());
}

// An allocation-row edit sets the quantity; its stock and demand rows
// follow. Another column is refused and nothing changes.
TEST_P(EarmarkorderLines, AnAllocationEditSetsTheQuantityOnly) {
  const Order order = makeOrder(c_, mo(), code("T3"), {{QStringLiteral("FG003"), 3}});
  Clerk clerk(mo(), order.code, false);
  clerk.reserve();
  const QString key = clerk
                          .rows(QStringLiteral("select min(keyid) from ") + clerk.source->ReservDetailTable() +
                                QStringLiteral(" where bcylqty > 0"))
                          .value(0);
  QString message;
  db::Recordset a, b, d;
  const QStringList before = clerk.rows(QStringLiteral("select bcylqty from ") + clerk.source->ReservDetailTable());
  EXPECT_FALSE(clerk.source->updateReservDetailQty(key.toLong(), 1, message, a, b, d, QStringLiteral("iinvexchrate")));
  EXPECT_EQ(message, text("Wareside.Earmarkorder.OnlyQuantityEditable"));
  EXPECT_EQ(clerk.rows(QStringLiteral("select bcylqty from ") + clerk.source->ReservDetailTable()), before);
  ASSERT_TRUE(clerk.source->updateReservDetailQty(key.toLong(), 1, message, a, b, d, QString()))
      << message.toStdString();
  EXPECT_EQ(clerk.allocated(), 1);
  EXPECT_EQ(clerk.rows(QStringLiteral("select yfpqty from ") + clerk.source->ReservInvTable()), QStringList{"1"});
  EXPECT_EQ(clerk.number(QStringLiteral("select sum(yfpqty) from ") + clerk.source->ReservResultTable()), 1);
}

// A line (production) or head (outsourcing) changed since it was loaded is
// refused with its order's code, and nothing is written.
TEST_P(EarmarkorderLines, AnOrderChangedSinceLoadingIsRefused) {
  const Order order = makeOrder(c_, mo(), code("T'4"), {{QStringLiteral("FG003"), 2}, {QStringLiteral("FG003"), 1}});
  Clerk clerk(mo(), order.code, false);
  clerk.reserve();
  if (mo())
    c_.Execute(QStringLiteral("update mom_moallocate set DemDate = getdate() where AllocateId in (") +
               order.lines.join(QLatin1Char(',')) + QLatin1Char(')'));
  else
    c_.Execute(QStringLiteral("update OM_MOMain set cMemo = N'changed' where cCode = ") +
               values::sqlLiteral(order.code));
  const QStringList before = clerk.account();
  QString message;
  EXPECT_FALSE(clerk.source->ReservSave(true, message));
  EXPECT_EQ(message, text("Vela.ST.V870.00495").arg(order.code));
  EXPECT_EQ(clerk.account(), before);
}

// Each statement of the reservation save, then of the release save, failed
// in turn: false with a text, nothing of the save left, the lists as they
// were; the same save then goes through.
TEST_P(EarmarkorderLines, EveryFailingStatementOfBothSavesLeavesNothing) {
  const Order order = makeOrder(c_, mo(), code("T5"), {{QStringLiteral("FG003"), 2}});
  const auto sweep = [&](Clerk& clerk, const std::function<bool(QString&)>& save) {
    const QStringList before = clerk.account();
    const QStringList lists = clerk.rows(QStringLiteral("select * from ") + clerk.source->ReservResultTable());
    for (int n = 1; n < 1000; ++n) {
      leaveLockTables(clerk);
      QString message;
      bool ok = false, fired = false;
      QString statement;
      {
        db::testing::StatementFault fault(n);
        ok = save(message);
        fired = fault.fired();
        statement = fault.failedStatement();
      }
      if (!fired) {
        EXPECT_TRUE(ok) << message.toStdString();
        return;
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement.left(200)).toStdString();
      if (ok) {
        // Only the drop of the saved release list may fail and leave the
        // save standing: the next release lists afresh.
        EXPECT_TRUE(statement.startsWith(QStringLiteral("Drop table"), Qt::CaseInsensitive)) << where;
        return;
      }
      EXPECT_FALSE(message.isEmpty()) << where;
      EXPECT_TRUE(script_.messages().isEmpty()) << where;
      EXPECT_EQ(clerk.account(), before) << where;
      EXPECT_EQ(clerk.rows(QStringLiteral("select * from ") + clerk.source->ReservResultTable()), lists) << where;
    }
    ADD_FAILURE() << "the save never went through";
  };
  Clerk clerk(mo(), order.code, false);
  clerk.reserve();
  sweep(clerk, [&](QString& m) { return clerk.source->ReservSave(true, m); });
  EXPECT_EQ(clerk.locked(order.lines.value(0)), 2);
  Clerk back(mo(), order.code, true);
  back.listRelease();
  sweep(back, [&](QString& m) { return back.source->ReleaseSave(m); });
  EXPECT_EQ(back.locked(order.lines.value(0)), 0);
}

// A save asked again because another clerk has reserved for its line since
// the lists were made, and answered Yes, goes on in a transaction of its
// own: each of its statements failed in turn, the first round's and the
// second's, leaves nothing; once none is left to fail it goes through as
// allocated.
TEST_P(EarmarkorderLines, EveryFailingStatementOfASaveAskedAgainLeavesNothing) {
  c_.Execute(
      QStringLiteral("update CurrentStock set iQuantity = isnull(iQuantity,0) + 6 where AutoID = (select "
                     "min(AutoID) from CurrentStock where cInvCode = N'FG003' and cWhCode = N'04' and "
                     "isnull(isotype,0) = 0)"));
  const Order order = makeOrder(c_, mo(), code("S1"), {{QStringLiteral("FG003"), 2}});
  const QString line = order.lines.value(0);
  Clerk first(mo(), order.code, false), second(mo(), order.code, false);
  first.reserve();
  second.reserve();
  QString message;
  ASSERT_TRUE(first.source->ReservSave(true, message)) << message.toStdString();
  const QStringList before = second.account();
  int failed = 0;
  for (int n = 1; n < 1000; ++n) {
    leaveLockTables(second);
    ui::ScriptedUi round;
    ui::ScopedServices use(round);
    round.answerMsgBox(ui::Yes, text("Vela.ST.V870.00482"));
    bool ok = false, fired = false;
    QString statement;
    message.clear();
    {
      db::testing::StatementFault fault(n);
      ok = second.source->ReservSave(true, message);
      fired = fault.fired();
      statement = fault.failedStatement();
    }
    EXPECT_TRUE(round.faults().isEmpty()) << round.faults().join(QLatin1Char('\n')).toStdString();
    if (!fired) {
      EXPECT_TRUE(ok) << message.toStdString();
      EXPECT_TRUE(round.unusedAnswers().isEmpty()) << "the clerk was asked again";
      break;
    }
    ++failed;
    const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement.left(200)).toStdString();
    EXPECT_FALSE(ok) << where;
    EXPECT_FALSE(message.isEmpty()) << where;
    EXPECT_EQ(second.account(), before) << where;
  }
  EXPECT_GT(failed, 20);
  EXPECT_EQ(second.locked(line), 4);
}

// Two clerks lock, for lines of their own, more of one free stock than
// there is, saving at once while a third connection holds the stock: the
// later save waits, then fails whole with the stock text.
TEST_P(EarmarkorderLines, TwoClerksNeverLockTheSameStockTwice) {
  const double free = freeStock();
  ASSERT_GT(free, 1);
  const double each = std::ceil(free * 0.75);
  const Order first = makeOrder(c_, mo(), code("T6"), {{QStringLiteral("FG003"), each}});
  const Order second = makeOrder(c_, mo(), code("T7"), {{QStringLiteral("FG003"), each}});
  Clerk a(mo(), first.code, false), b(mo(), second.code, false);
  a.reserve();
  b.reserve();
  const double qa = a.allocated(), qb = b.allocated();
  ASSERT_GT(qa + qb, free);

  db::Connection blocker = earmarkordertest::openDemo();
  blocker.BeginTrans();
  blocker.Execute(
      QStringLiteral("update CurrentStock set iquantity = iquantity where cinvcode = N'FG003' and cwhcode = N'04'"));
  const auto [okA, okB, msgA, msgB] = dbtest::raceTwoSavesPastBlocker(
      blocker, [&](QString& m) { return a.source->ReservSave(true, m); },
      [&](QString& m) { return b.source->ReservSave(true, m); });
  EXPECT_EQ(int(okA) + int(okB), 1) << msgA.toStdString() << " / " << msgB.toStdString();
  const QString refused = okA ? msgB : msgA;
  EXPECT_TRUE(refused.endsWith(text("Vela.ST.V870.00490"))) << refused.toStdString();
  EXPECT_EQ(a.locked(first.lines.value(0)) + b.locked(second.lines.value(0)), okA ? qa : qb);
}

// Two clerks list the same order before either saves, each allocating the
// whole need of its one material line; both save, one after the other or
// at once (a third connection holds the stock rows both need until both
// wait). The stock suffices for both: the second save finds the line
// holding its need, asks the over-allocation question again and, on No,
// writes nothing.
TEST_P(EarmarkorderLines, TwoClerksNeverHoldMoreThanALineNeeds) {
  // Free stock for both clerks, whatever earlier tests took.
  c_.Execute(
      QStringLiteral("update CurrentStock set iQuantity = isnull(iQuantity,0) + 12 where AutoID = (select "
                     "min(AutoID) from CurrentStock where cInvCode = N'FG003' and cWhCode = N'04' and "
                     "isnull(isotype,0) = 0)"));
  for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce ? "at once" : "one after the other");
    const Order order = makeOrder(c_, mo(), code(atOnce ? "R2" : "R1"), {{QStringLiteral("FG003"), 3}});
    const QString line = order.lines.value(0);
    Clerk a(mo(), order.code, false), b(mo(), order.code, false);
    a.reserve();
    b.reserve();
    ASSERT_EQ(a.allocated(), 3);
    ASSERT_EQ(b.allocated(), 3);
    ASSERT_GE(freeStock(), 6) << "the stock suffices for both";
    script_.answerMsgBox(ui::No, text("Vela.ST.V870.00482"));
    bool okA = false, okB = false;
    QString msgA, msgB;
    if (atOnce) {
      db::Connection blocker = earmarkordertest::openDemo();
      blocker.BeginTrans();
      blocker.Execute(QStringLiteral(
          "update CurrentStock set iquantity = iquantity where cinvcode = N'FG003' and cwhcode = N'04'"));
      const dbtest::TwoSaves r = dbtest::raceTwoSavesPastBlocker(
          blocker, [&](QString& m) { return a.source->ReservSave(true, m); },
          [&](QString& m) { return b.source->ReservSave(true, m); });
      okA = r.okA;
      okB = r.okB;
      msgA = r.msgA;
      msgB = r.msgB;
    } else {
      okA = a.source->ReservSave(true, msgA);
      okB = b.source->ReservSave(true, msgB);
    }
    EXPECT_EQ(int(okA) + int(okB), 1) << msgA.toStdString() << " / " << msgB.toStdString();
    EXPECT_EQ(okA ? msgB : msgA, text("Vela.ST.V870.00483"));
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << "the second clerk was asked";
    EXPECT_EQ(a.locked(line), 3);
    EXPECT_EQ(
        numberOf(
            c_,
            QStringLiteral("select count(*) from ST_PELockedDetail where iSoType = %1 and isodid = ").arg(a.type()) +
                values::sqlLiteral(line)),
        1);
  }
}

// A clerk changes the order (a production material line, an outsourcing
// head) in a transaction still open while another saves a reservation of
// it: the save waits for the change, then is refused with the order's code
// and writes nothing.
TEST_P(EarmarkorderLines, AnOrderChangedWhileSavingIsRefused) {
  const Order order = makeOrder(c_, mo(), code("T9"), {{QStringLiteral("FG003"), 2}});
  Clerk clerk(mo(), order.code, false);
  clerk.reserve();
  ASSERT_GT(clerk.allocated(), 0);
  const QStringList before = clerk.account();

  db::Connection editor = earmarkordertest::openDemo();
  editor.BeginTrans();
  if (mo())
    editor.Execute(QStringLiteral("update mom_moallocate set DemDate = getdate() where AllocateId = ") +
                   order.lines.value(0));
  else
    editor.Execute(QStringLiteral("update OM_MOMain set cMemo = N'changed' where cCode = ") +
                   values::sqlLiteral(order.code));
  bool ok = true;
  QString message;
  std::atomic<bool> done{false};
  std::thread saver([&] {
    ok = clerk.source->ReservSave(true, message);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(done.load()) << "the save did not wait for the order's change";
  editor.CommitTrans();
  saver.join();
  editor.Close();
  EXPECT_FALSE(ok);
  EXPECT_EQ(message, text("Vela.ST.V870.00495").arg(order.code));
  EXPECT_EQ(clerk.account(), before);
  EXPECT_EQ(clerk.locked(order.lines.value(0)), 0);
}

// Two clerks release one lock at once, while a third connection holds the
// lock's rows: both wait; then one releases it and the other fails with
// the lock text, giving nothing back twice.
TEST_P(EarmarkorderLines, TwoReleasesOfOneLockReleaseItOnce) {
  const Order order = makeOrder(c_, mo(), code("T8"), {{QStringLiteral("FG003"), 2}});
  const QString line = order.lines.value(0);
  const auto stock = [&] {
    QStringList rows = rowsOf(c_, QStringLiteral("select * from CurrentStock"));
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  const QStringList stockBefore = stock();
  {
    Clerk clerk(mo(), order.code, false);
    clerk.reserve();
    QString message;
    ASSERT_TRUE(clerk.source->ReservSave(true, message)) << message.toStdString();
    ASSERT_EQ(clerk.locked(line), 2);
  }
  Clerk a(mo(), order.code, true), b(mo(), order.code, true);
  a.listRelease();
  b.listRelease();

  db::Connection blocker = earmarkordertest::openDemo();
  blocker.BeginTrans();
  blocker.Execute(
      QStringLiteral("update ST_PELockedSum set iquantity = iquantity where isotype = %1 and isodid = ").arg(a.type()) +
      values::sqlLiteral(line));
  bool okA = false, okB = false;
  QString msgA, msgB;
  std::atomic<int> done{0};
  std::thread ta([&] {
    okA = a.source->ReleaseSave(msgA);
    ++done;
  });
  std::thread tb([&] {
    okB = b.source->ReleaseSave(msgB);
    ++done;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(done.load(), 0) << "a release did not wait for the lock's rows";
  blocker.CommitTrans();
  ta.join();
  tb.join();
  blocker.Close();
  EXPECT_EQ(int(okA) + int(okB), 1) << msgA.toStdString() << " / " << msgB.toStdString();
  const QString refused = okA ? msgB : msgA;
  EXPECT_TRUE(refused.endsWith(text("Vela.ST.V870.00493"))) << refused.toStdString();
  EXPECT_EQ(a.locked(line), 0);
  // The journal holds the lock taken and given back once.
  EXPECT_EQ(numberOf(c_, QStringLiteral("select isnull(sum(iQuantity),0) from ST_PELockedDetail where iSoType = %1 and "
                                        "isodid = ")
                                 .arg(a.type()) +
                             values::sqlLiteral(line)),
            0);
  EXPECT_EQ(stock(), stockBefore);
}

// A reservation save and a release save that wait for another clerk's lock
// on their material line and its locks longer than the lock time-out
// allows end with the clerk's text and write nothing.
TEST_P(EarmarkorderLines, SavesThatWaitPastTheLockTimeOutSaySo) {
  const Order order = makeOrder(c_, mo(), code("W1"), {{QStringLiteral("FG003"), 2}});
  const QString line = order.lines.value(0);
  struct Case {
    const char* name;
    bool release;
    const char* key;
  };
  const Case cases[] = {{"reservation", false, "Wareside.Earmarklot.ReservationLockTimeOut"},
                        {"release", true, "Wareside.Earmarklot.ReleaseLockTimeOut"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.release) {
      Clerk first(mo(), order.code, false);
      first.reserve();
      QString m;
      ASSERT_TRUE(first.source->ReservSave(true, m)) << m.toStdString();
    }
    Clerk clerk(mo(), order.code, k.release);
    if (k.release)
      clerk.listRelease();
    else
      clerk.reserve();
    clerk.c.Execute(QStringLiteral("set lock_timeout 500"));
    const QStringList before = clerk.account();
    db::Connection other = earmarkordertest::openDemo();
    other.BeginTrans();
    other.Execute(mo() ? QStringLiteral("update mom_moallocate set DemDate = DemDate where AllocateId = ") + line
                       : QStringLiteral("update OM_MOMaterials set iQuantity = iQuantity where MOMaterialsID = ") +
                             line);
    other.Execute(QStringLiteral("update ST_PELockedSum set iquantity = iquantity where isotype = %1 and isodid = ")
                      .arg(clerk.type()) +
                  values::sqlLiteral(line));
    other.Execute(
        QStringLiteral("update CurrentStock set iquantity = iquantity where cinvcode = N'FG003' and cwhcode = N'04'"));
    QString message;
    EXPECT_FALSE(k.release ? clerk.source->ReleaseSave(message) : clerk.source->ReservSave(true, message));
    other.RollbackTrans();
    other.Close();
    EXPECT_EQ(message, text(k.key));
    EXPECT_EQ(clerk.account(), before);
  }
}

// The account option that lets sales locks check quantities only does not
// reach material lines: a lock that leaves the free stock's pieces of an
// item kept in two units below zero is refused with the option on too.
// (Last of the suite: it changes the item and its stock, and puts them
// back.)
TEST_P(EarmarkorderLines, PiecesAreCheckedWhateverTheQuantitiesOnlyOption) {
  const QString item = QStringLiteral("FG003");
  const QString group =
      rowsOf(c_, QStringLiteral("select igrouptype from Inventory where cInvCode = N'FG003'")).value(0);
  const QStringList pieces = rowsOf(
      c_, QStringLiteral("select AutoID, iNum from CurrentStock where cInvCode = N'FG003' and cWhCode = N'04' and "
                         "isnull(isotype,0) = 0 order by AutoID"));
  c_.Execute(QStringLiteral("update Inventory set igrouptype = 2 where cInvCode = N'FG003'"));
  c_.Execute(
      QStringLiteral("update CurrentStock set iNum = 0 where cInvCode = N'FG003' and cWhCode = N'04' and "
                     "isnull(isotype,0) = 0"));
  c_.Execute(
      QStringLiteral("update Accinformation set cValue = N'true' where cSysID = N'ST' and cName = "
                     "N'bPEResverUnCheckNum'"));
  const Order order = makeOrder(c_, mo(), code("P1"), {{item, 3}});
  Clerk clerk(mo(), order.code, false);
  clerk.reserve();
  ASSERT_GT(clerk.number(QStringLiteral("select isnull(sum(bcylnum),0) from ") + clerk.source->ReservDetailTable()), 0);
  const QStringList before = clerk.account();
  QString message;
  EXPECT_FALSE(clerk.source->ReservSave(true, message));
  EXPECT_TRUE(message.endsWith(text("Vela.ST.V870.00490"))) << message.toStdString();
  EXPECT_EQ(clerk.account(), before);

  c_.Execute(
      QStringLiteral("update Accinformation set cValue = N'false' where cSysID = N'ST' and cName = "
                     "N'bPEResverUnCheckNum'"));
  c_.Execute(QStringLiteral("update Inventory set igrouptype = ") + (group.isEmpty() ? QStringLiteral("null") : group) +
             QStringLiteral(" where cInvCode = N'FG003'"));
  for (const QString& row : pieces) {
    const QStringList cells = row.split(QLatin1Char('|'));
    c_.Execute(QStringLiteral("update CurrentStock set iNum = ") +
               (cells.value(1) == QLatin1String("null") ? QStringLiteral("null") : cells.value(1)) +
               QStringLiteral(" where AutoID = ") + cells.value(0));
  }
}

// The over-allocation question gives leave only by a Yes: a box that fails
// (the screen service throws, shows no box, answers with no button of it)
// writes nothing, whether the clerk's own list over-allocates or another
// clerk filled the line since the list was made.
TEST_P(EarmarkorderLines, AnOverAllocationQuestionThatFailsWritesNothing) {
  const char* const stems[] = {"F1", "F2", "F3"};
  static_assert(std::size(stems) == std::size(ui::kBoxFailures));
  for (std::size_t round = 0; round < std::size(stems); ++round) {
    const ui::BoxFailure how = ui::kBoxFailures[round];
    SCOPED_TRACE(ui::describe(how));
    // Free stock for every clerk, whatever earlier rounds and tests took.
    c_.Execute(
        QStringLiteral("update CurrentStock set iQuantity = isnull(iQuantity,0) + 12 where AutoID = (select "
                       "min(AutoID) from CurrentStock where cInvCode = N'FG003' and cWhCode = N'04' and "
                       "isnull(isotype,0) = 0)"));
    const Order order = makeOrder(c_, mo(), code(stems[round]), {{QStringLiteral("FG003"), 3}});
    const QString line = order.lines.value(0);
    Clerk a(mo(), order.code, false), b(mo(), order.code, false);
    a.reserve();
    b.reserve();
    ASSERT_EQ(a.allocated(), 3);
    ASSERT_GE(freeStock(), 6) << "the stock suffices for both";

    // The clerk's own list holds more than the line lacks.
    a.c.Execute(QStringLiteral("update ") + a.source->ReservInvTable() + QStringLiteral(" set xylqty = 0"));
    const QStringList before = a.account();
    script_.failMsgBox(how, text("Vela.ST.V870.00482"));
    QString message;
    EXPECT_FALSE(a.source->ReservSave(true, message));
    EXPECT_EQ(message, text("Vela.ST.V870.00483"));
    EXPECT_EQ(a.account(), before);

    // Another clerk filled the line since the list was made.
    Clerk other(mo(), order.code, false);
    other.reserve();
    ASSERT_TRUE(other.source->ReservSave(true, message)) << message.toStdString();
    script_.failMsgBox(how, text("Vela.ST.V870.00482"));
    EXPECT_FALSE(b.source->ReservSave(true, message));
    EXPECT_EQ(message, text("Vela.ST.V870.00483"));
    EXPECT_EQ(b.locked(line), 3);
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << "both clerks were asked";
  }
}

// A material line of an item kept in two units may hold no more pieces
// than it keeps open: a reservation within the line's quantity that takes
// more pieces asks the over-allocation question; No writes nothing.
// (Changes the item and its stock, and puts them back.)
TEST_P(EarmarkorderLines, PiecesBeyondTheLinesOpenPiecesAreAskedAbout) {
  const QString group =
      rowsOf(c_, QStringLiteral("select igrouptype from Inventory where cInvCode = N'FG003'")).value(0);
  const QStringList pieces = rowsOf(
      c_, QStringLiteral("select AutoID, iNum from CurrentStock where cInvCode = N'FG003' and cWhCode = N'04' and "
                         "isnull(isotype,0) = 0 order by AutoID"));
  c_.Execute(QStringLiteral("update Inventory set igrouptype = 2 where cInvCode = N'FG003'"));
  c_.Execute(
      QStringLiteral("update CurrentStock set iNum = 100 where cInvCode = N'FG003' and cWhCode = N'04' and "
                     "isnull(isotype,0) = 0"));
  const Order order = makeOrder(c_, mo(), code("P2"), {{QStringLiteral("FG003"), 3}});
  // The line keeps 0.1 pieces open; 3 units are 0.125 of them.
  c_.Execute(mo() ? QStringLiteral("update mom_moallocate set AuxQty = 0.1 where AllocateId = ") + order.lines.value(0)
                  : QStringLiteral("update OM_MOMaterials set iNum = 0.1 where MOMaterialsID = ") +
                        order.lines.value(0));
  Clerk clerk(mo(), order.code, false);
  clerk.reserve();
  ASSERT_EQ(clerk.allocated(), 3);
  ASSERT_GT(clerk.number(QStringLiteral("select isnull(sum(bcylnum),0) from ") + clerk.source->ReservDetailTable()),
            0.1);
  const QStringList before = clerk.account();
  script_.answerMsgBox(ui::No, text("Vela.ST.V870.00482"));
  QString message;
  EXPECT_FALSE(clerk.source->ReservSave(true, message));
  EXPECT_EQ(message, text("Vela.ST.V870.00483"));
  EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << "the clerk was asked";
  EXPECT_EQ(clerk.account(), before);

  c_.Execute(QStringLiteral("update Inventory set igrouptype = ") + (group.isEmpty() ? QStringLiteral("null") : group) +
             QStringLiteral(" where cInvCode = N'FG003'"));
  for (const QString& row : pieces) {
    const QStringList cells = row.split(QLatin1Char('|'));
    c_.Execute(QStringLiteral("update CurrentStock set iNum = ") +
               (cells.value(1) == QLatin1String("null") ? QStringLiteral("null") : cells.value(1)) +
               QStringLiteral(" where AutoID = ") + cells.value(0));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EarmarkorderLines, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Production") : std::string("Outsourcing");
                         });

}  // namespace
}  // namespace earmarkorder
