// The sales source's steps, each called inside its caller's transaction: the
// step is part of that transaction. It goes through; the caller's rollback
// leaves what it works on as it was before the step, the caller's commit
// keeps what the step made; and the same step after the rollback, in a
// transaction of its own, makes what it made inside the caller's. A save
// that fails inside its caller's transaction leaves that transaction to the
// caller.

#include "run_fixture.h"

#include "earmarklot/session.h"
#include "support/print_qstring.h"

#include "support/account_engine.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace earmarklot::callers {
namespace {

using earmarklottest::ListsRun;

// The row a step works on and the quantity it types.
struct Target {
  long key = 0;
  double quantity = 0;
};

// One step of a clerk: `prepare` brings the lists of a fresh run to where the
// step starts, in transactions of the source's own, and names what the step
// works on; `act` is the step; `state` reads what the step changes (the
// lists when not given).
struct Step {
  const char* name;
  std::function<Target(ListsRun&)> prepare;
  std::function<bool(ListsRun&, const Target&, QString&)> act;
  std::function<QStringList(ListsRun&)> state = nullptr;
};

long first(ListsRun& r, const QString& sql) { return static_cast<long>(r.number(sql)); }

long stockRow(ListsRun& r) {
  return first(r, QStringLiteral("select min(keyid) from ") + r.result + QStringLiteral(" where partid = 27"));
}

// The release list's columns, read back by its steps.
void releaseColumns(ListsRun& r) {
  r.source->setResultListCols(QStringLiteral("keyid,cinvcode,isotype,iquantity,selcol,yfpqty,yfpnum"));
}

bool releaseList(ListsRun& r, QString& m) { return r.source->StockRelease(4, QString(), m); }

// A release list of the ticked lines, made in a transaction of its own.
void listRelease(ListsRun& r) {
  releaseColumns(r);
  QString m;
  ASSERT_TRUE(releaseList(r, m)) << m.toStdString();
  ASSERT_GT(r.number(QStringLiteral("select count(*) from ") + r.result + QStringLiteral(" where iquantity > 0")), 0);
}

// The allocations of the run made afresh by the automatic allocation, in a
// transaction of the source's own: 1 of FG001 (pegged, warehouse 04) to
// its sales line 13, which is raised first so that it still lacks what it is
// given however often the account saved it before.
void allocateOneFG001(ListsRun& r) {
  r.c.Execute(QStringLiteral("update SO_SODetails set iQuantity = iQuantity + 1 where iSOsID = 13"));
  r.onlyDemands({{1, 1}});
  r.c.Execute(QStringLiteral("update ") + r.inv + QStringLiteral(" set xylqty = bcylqty"));
  db::Recordset a, b, d;
  QString m;
  ASSERT_TRUE(r.source->autoFillReservDetail(m, a, b, d, false, false)) << m.toStdString();
}

// What a save writes for FG001: its lock totals, their journal and its stock.
QStringList savedFG001(ListsRun& r) {
  return r.rows(QStringLiteral("select cwhcode,isotype,isodid,iquantity from ST_PELockedSum where cinvcode = N'FG001' "
                               "order by cwhcode,isotype,isodid,iquantity")) +
         r.rows(QStringLiteral("select itype,cwhcode,isodid,iquantity from ST_PELockedDetail where cinvcode = "
                               "N'FG001' order by autoid")) +
         r.rows(QStringLiteral("select cwhcode,isotype,isodid,iquantity,ipeqty from CurrentStock where cinvcode = "
                               "N'FG001' order by cwhcode,isotype,isodid,iquantity,ipeqty"));
}

bool reservationSave(ListsRun& r, QString& m) { return r.source->ReservSave(true, m); }

// After a saved reservation, the release list gives back 1 of FG001's lock
// for line 13 from the stock row reserved from, ticked; no other row
// releases.
void listReleaseOfOneFG001(ListsRun& r) {
  allocateOneFG001(r);
  const long stock =
      first(r, QStringLiteral("select min(stockkeyid) from ") + r.detail + QStringLiteral(" where bcylqty > 0"));
  QString m;
  ASSERT_TRUE(reservationSave(r, m)) << m.toStdString();
  r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set yfpqty = 0, yfpnum = 0, selcol = N''"));
  const double held =
      r.number(QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where cinvcode = N'FG001' and "
                              "isotype = 1 and isodid = N'13'"));
  r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set isotype = 1, isodid = N'13', iquantity = ") +
              values::sqlNumber(held) + QStringLiteral(", yfpqty = 1, yfpnum = 0, selcol = N'Y' where keyid = ") +
              QString::number(stock));
}

bool releaseSave(ListsRun& r, QString& m) { return r.source->ReleaseSave(m); }

// The default warehouses stored for the clerk and the kind of order.
QStringList storedWarehouses(ListsRun& r) {
  return r.rows(QStringLiteral("select cMaker,ctype,cWhInfo from ST_ReserveWhInfo order by cMaker,ctype,cWhInfo"));
}

const std::vector<Step>& steps() {
  static const std::vector<Step> all = {
      // Two demands lacking 3 and 4; the stock row's allocation typed up.
      {"stock row edit",
       [](ListsRun& r) {
         const QList<int> pt = r.demandsOf(27);
         r.onlyDemands({{pt[0], 3}, {pt[1], 4}});
         return Target{stockRow(r), 10};
       },
       [](ListsRun& r, const Target& t, QString& m) {
         db::Recordset a, b, d;
         return r.source->updateReservResultQty(t.key, t.quantity, m, a, b, d);
       }},
      {"demand row edit",
       [](ListsRun& r) {
         const int d = r.demandsOf(27)[0];
         r.onlyDemands({{d, 10}});
         return Target{d, 1};
       },
       [](ListsRun& r, const Target& t, QString& m) {
         db::Recordset a;
         return r.source->updateReservInvQty(t.key, t.quantity, m, a);
       }},
      {"allocation row edit",
       [](ListsRun& r) {
         const int d = r.demandsOf(27)[0];
         r.onlyDemands({{d, 20}});
         return Target{
             first(r, QStringLiteral("select keyid from ") + r.detail + QStringLiteral(" where invkeyid = ") +
                          QString::number(d) + QStringLiteral(" and stockkeyid = ") + QString::number(stockRow(r))),
             10};
       },
       [](ListsRun& r, const Target& t, QString& m) {
         db::Recordset a, b, d;
         return r.source->updateReservDetailQty(t.key, t.quantity, m, a, b, d, QStringLiteral("bcylqty"));
       }},
      // The release list made in place of the run's stock rows.
      {"release list",
       [](ListsRun& r) {
         releaseColumns(r);
         return Target{};
       },
       [](ListsRun& r, const Target&, QString& m) { return releaseList(r, m); }},
      {"release list filled",
       [](ListsRun& r) {
         listRelease(r);
         return Target{};
       },
       [](ListsRun& r, const Target&, QString& m) {
         db::Recordset back;
         return r.source->autoFillRelease(m, back);
       }},
      // A row of the release list released whole.
      {"release row edit",
       [](ListsRun& r) {
         listRelease(r);
         const long key =
             first(r, QStringLiteral("select min(keyid) from ") + r.result + QStringLiteral(" where iquantity > 0"));
         return Target{key, r.number(QStringLiteral("select iquantity from ") + r.result +
                                     QStringLiteral(" where keyid = ") + QString::number(key))};
       },
       [](ListsRun& r, const Target& t, QString& m) {
         db::Recordset back;
         return r.source->updateReleaseResultQty(t.key, t.quantity, m, back);
       }},
      // Two demands lacking 3 and 4, allocated from the stock.
      {"automatic allocation",
       [](ListsRun& r) {
         const QList<int> pt = r.demandsOf(27);
         r.onlyDemands({{pt[0], 3}, {pt[1], 4}});
         return Target{};
       },
       [](ListsRun& r, const Target&, QString& m) {
         db::Recordset a, b, d;
         return r.source->autoFillReservDetail(m, a, b, d, false, false);
       }},
      // The warehouses 01 stored, then 02 and 04 in their place.
      {"default warehouses stored",
       [](ListsRun& r) {
         r.source->SaveDefaultWhInfo(QStringLiteral("01"));
         EXPECT_EQ(r.source->getDefaultWhInfo(), QStringLiteral("01"));
         return Target{};
       },
       [](ListsRun& r, const Target&, QString&) {
         r.source->SaveDefaultWhInfo(QStringLiteral("02,04"));
         return true;
       },
       storedWarehouses},
      {"reservation save",
       [](ListsRun& r) {
         allocateOneFG001(r);
         return Target{};
       },
       [](ListsRun& r, const Target&, QString& m) { return reservationSave(r, m); }, savedFG001},
      {"release save",
       [](ListsRun& r) {
         listReleaseOfOneFG001(r);
         return Target{};
       },
       [](ListsRun& r, const Target&, QString& m) { return releaseSave(r, m); }, savedFG001},
  };
  return all;
}

QString text(const char* key) {
  return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("zh-cn"));
}

// A clerk's screen that answers what the test scripts: an unscripted
// question fails the test.
class WithScriptedUi {
 protected:
  ~WithScriptedUi() {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(QLatin1Char('\n')).toStdString();
  }
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
};

class EarmarklotCallersTransaction : public ::testing::TestWithParam<bool>, protected WithScriptedUi {
 protected:
  bool commit() const { return GetParam(); }
};

TEST_P(EarmarklotCallersTransaction, AStepInItsCallersTransactionIsPartOfIt) {
  for (const Step& step : steps()) {
    SCOPED_TRACE(step.name);
    ListsRun r;
    const auto state = [&] { return step.state ? step.state(r) : r.lists(); };
    const Target target = step.prepare(r);
    const QStringList before = state();
    r.c.BeginTrans();
    QString message;
    const bool ok = step.act(r, target, message);
    EXPECT_TRUE(ok) << message.toStdString();
    EXPECT_TRUE(r.c.InTransaction());
    const QStringList inside = state();
    EXPECT_FALSE(inside == before) << "the step changes nothing";
    if (commit())
      r.c.CommitTrans();
    else
      r.c.RollbackTrans();
    EXPECT_EQ(state(), commit() ? inside : before);
    if (commit() || !ok) continue;
    QString again;
    EXPECT_TRUE(step.act(r, target, again)) << again.toStdString();
    EXPECT_FALSE(r.c.InTransaction());
    EXPECT_EQ(state(), inside);
  }
}

INSTANTIATE_TEST_SUITE_P(Callers, EarmarklotCallersTransaction, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Committed") : std::string("RolledBack");
                         });

// A save whose statement fails inside its caller's transaction fails with
// the statement's message and is not tried again: on PostgreSQL the failed
// statement ends what the caller's transaction can still do, so only the
// caller can decide. The transaction stays open for the caller, whose
// rollback leaves the account as it was; the same save afterwards, in a
// transaction of its own, goes through. The failures: the journal's write
// failing, and, on PostgreSQL, another clerk holding FG001's stock past the
// save's lock time-out (on SQLite the caller's transaction holds the
// account's write lock from its beginning, and no other clerk's lock can
// meet a save inside it).
class EarmarklotSaveInCallersTransaction : public ::testing::Test, protected WithScriptedUi {};

TEST_F(EarmarklotSaveInCallersTransaction, AFailedSaveLeavesTheRollbackToTheCaller) {
  struct Save {
    const char* name;
    std::function<void(ListsRun&)> prepare;
    std::function<bool(ListsRun&, QString&)> save;
    const char* lockTimeOutKey;
  };
  const Save saves[] = {
      {"reservation save", allocateOneFG001, reservationSave, "Wareside.Earmarklot.ReservationLockTimeOut"},
      {"release save", listReleaseOfOneFG001, releaseSave, "Wareside.Earmarklot.ReleaseLockTimeOut"},
  };
  for (const Save& save : saves) {
    for (const bool conflict : {false, true}) {
      if (conflict && !testsupport::onPostgres()) continue;
      SCOPED_TRACE(std::string(save.name) + (conflict ? ", another clerk's lock" : ", a failing statement"));
      ListsRun r;
      save.prepare(r);
      const QStringList before = savedFG001(r);
      db::Connection other;
      QString expected;
      std::optional<db::testing::StatementFault> fault;
      if (conflict) {
        other.Open(earmarklottest::demoConnectionText());
        other.BeginTrans();
        other.Execute(QStringLiteral("update CurrentStock set iquantity = iquantity where cinvcode = N'FG001'"));
        r.c.Execute(QStringLiteral("set lock_timeout 300"));
        expected = text(save.lockTimeOutKey);
      } else {
        fault.emplace(QStringLiteral("insert into ST_PELockedDetail"));
        expected = testsupport::failedWriteMessage();
      }
      r.c.BeginTrans();
      QString message;
      EXPECT_FALSE(save.save(r, message));
      EXPECT_EQ(message, expected);
      if (fault) {
        EXPECT_TRUE(fault->fired());
      }
      fault.reset();
      EXPECT_TRUE(r.c.InTransaction());
      r.c.RollbackTrans();
      if (conflict) {
        other.RollbackTrans();
        other.Close();
        r.c.Execute(QStringLiteral("set lock_timeout 30000"));
      }
      EXPECT_EQ(savedFG001(r), before);
      QString again;
      EXPECT_TRUE(save.save(r, again)) << again.toStdString();
      EXPECT_FALSE(savedFG001(r) == before);
    }
  }
}

// A save inside its caller's transaction that finds its demands holding too
// much by now (the same list saved a second time, the line's quantity down
// to what it holds) asks the clerk inside that transaction, which it cannot
// end to ask outside it: a yes saves, a no cancels, and either way the
// transaction stays open for the caller, whose rollback undoes the save.
TEST_F(EarmarklotSaveInCallersTransaction, AnOverAllocationIsAskedAboutInsideIt) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    ListsRun r;
    allocateOneFG001(r);
    QString message;
    ASSERT_TRUE(reservationSave(r, message)) << message.toStdString();
    r.c.Execute(QStringLiteral(
        "update SO_SODetails set iQuantity = (select sum(iquantity) from ST_PELockedSum where cinvcode = N'FG001' and "
        "isotype = 1 and isodid = N'13') where iSOsID = 13"));
    const QStringList before = savedFG001(r);
    const QString question = text("Vela.ST.V870.00482");
    script_.answerMsgBox(yes ? ui::Yes : ui::No, question);
    const auto asked = script_.messages().size();
    r.c.BeginTrans();
    EXPECT_EQ(reservationSave(r, message), yes) << message.toStdString();
    EXPECT_EQ(message, yes ? QString() : text("Vela.ST.V870.00483"));
    EXPECT_TRUE(r.c.InTransaction());
    EXPECT_EQ(savedFG001(r) == before, !yes);
    r.c.RollbackTrans();
    EXPECT_EQ(savedFG001(r), before);
    EXPECT_EQ(script_.messages().size(), asked + 1);
  }
}

}  // namespace
}  // namespace earmarklot::callers
