// The reservation save and the release save on a run made on the demo
// account. The demo's lists: FG001 (demand 1) and FG003 (demand 2) are
// pegged (PE) in warehouse 04 (FG003 holds locks already); RM011 (demand
// 30, stock rows 32 and 33, tracked) lies under lot reservation (LP) in
// warehouse 01 and PT003 (demands 17 on, stock row 29) in warehouse 02.
// Each suite below has one test, so that each sees a demo account no other
// test's save has touched.

#include "run_fixture.h"
#include "support.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"
#include "support/table_snapshot.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"
#include "support/two_saves_race.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::ListsRun;

QString text(const char* key) {
  return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("zh-cn"));
}
QString k(long long x) { return QString::number(x); }

// The account's tables a save writes (stock, locks, journal, vouchers and
// their lines, voucher numbers).
constexpr const char* kSavedTables[] = {"CurrentStock", "ST_PELockedSum", "ST_PELockedDetail",
                                        "rdrecord08",   "rdrecords08",    "VoucherCodeSeed"};

// A run on the demo account with allocations: PE 10 of FG001 and 5 of
// FG003 (warehouse 4), LP 3 of RM011 (warehouse 1) and 4 of PT003
// (warehouse 2). Each demand row still needs what it is given.
struct SaveRun : ListsRun {
  explicit SaveRun(bool allocated = true) {
    if (allocated) allocate({{1, 10}, {2, 5}, {30, 3}, {17, 4}});
  }

  void allocate(const QList<QPair<int, double>>& demands) {
    onlyDemands(demands);
    c.Execute(QStringLiteral("update ") + inv + QStringLiteral(" set xylqty = bcylqty"));
    db::Recordset a, b, d;
    QString msg;
    EXPECT_TRUE(source->autoFillReservDetail(msg, a, b, d, false, false)) << msg.toStdString();
  }

  // Every row of the saved tables, as text, each table sorted.
  QStringList account() { return testsupport::tableSnapshot(c, kSavedTables, earmarklottest::rowsOfText()); }
  // Lock total of an item for its demand line.
  double lockTotal(const char* item, const char* demand) {
    return number(QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where cinvcode = N'") +
                  QLatin1String(item) + QStringLiteral("' and isotype = 1 and isodid = N'") + QLatin1String(demand) +
                  QStringLiteral("'"));
  }
  QStringList journal(const char* item) {
    return rows(QStringLiteral("select itype,cwhcode,isodid,iquantity from ST_PELockedDetail where cinvcode = N'") +
                QLatin1String(item) + QStringLiteral("' order by autoid"));
  }
  // Stock of an item in a warehouse under a demand key.
  double stock(const char* item, const char* wh, int type, const char* id) {
    return number(QStringLiteral("select isnull(sum(iquantity),0) from CurrentStock where cinvcode = N'") +
                  QLatin1String(item) + QStringLiteral("' and cwhcode = N'") + QLatin1String(wh) +
                  QStringLiteral("' and isnull(isotype,0) = ") + k(type) +
                  QStringLiteral(" and isnull(isodid,'') = N'") + QLatin1String(id) + QStringLiteral("'"));
  }
  // warehouse|lines of each reservation voucher, by warehouse.
  QStringList vouchers() {
    return rows(
        QStringLiteral("select h.cwhcode + N'/' + convert(nvarchar(10), count(*)) from rdrecord08 h inner join "
                       "rdrecords08 l on l.id = h.id "
                       "where h.cbustype = N'预留入库' group by h.cwhcode order by h.cwhcode"));
  }

  // The release list after a saved reservation, in the shape the release
  // run gives it: one row per reserved stock key and demand, what it holds
  // reserved, what to release, ticked or not. Other rows release nothing.
  void releaseRow(int keyid, int type, const char* id, double reserved, double release, bool ticked) {
    c.Execute(QStringLiteral("update ") + result + QStringLiteral(" set isotype = ") + k(type) +
              QStringLiteral(", isodid = N'") + QLatin1String(id) + QStringLiteral("', iquantity = ") +
              values::sqlNumber(reserved) + QStringLiteral(", yfpqty = ") + values::sqlNumber(release) +
              QStringLiteral(", yfpnum = 0, selcol = N'") + (ticked ? QStringLiteral("Y") : QString()) +
              QStringLiteral("' where keyid = ") + k(keyid));
  }
  void releaseNothing() {
    c.Execute(QStringLiteral("update ") + result + QStringLiteral(" set yfpqty = 0, yfpnum = 0, selcol = N''"));
  }

  // A second connection of the account.
  static db::Connection other() {
    db::Connection o;
    o.Open(earmarklottest::demoConnectionText());
    return o;
  }
};

// The RM011 row 32 and the PT003 row 29 carry their own batches; stock keys
// of the reserved LP stock.
constexpr char kRM011Demand[] = "14";            // SO2026000012, line 14
constexpr char kPT003Demand[] = "SO2026000001";  // the order's demand of type 5

class SaveTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(QLatin1Char('\n')).toStdString();
  }
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
};

// ---- reservation --------------------------------------------------------------

using EarmarklotReservSave = SaveTest;

TEST_F(EarmarklotReservSave, PEAndLPInTwoWarehouses) {
  SaveRun r;
  const double rmFree = r.stock("RM011", "01", 0, ""), ptFree = r.stock("PT003", "02", 0, "");
  const double rmHeld = r.stock("RM011", "01", 1, kRM011Demand);
  const double fg001 = r.lockTotal("FG001", "13"), fg003 = r.lockTotal("FG003", "12");
  const QStringList journal1 = r.journal("FG001"), journal3 = r.journal("FG003");
  QString msg;
  ASSERT_TRUE(r.source->ReservSave(true, msg)) << msg.toStdString();
  EXPECT_TRUE(msg.isEmpty());
  EXPECT_TRUE(script_.messages().isEmpty());
  // PE: lock totals and their journal.
  EXPECT_EQ(r.lockTotal("FG001", "13"), fg001 + 10);
  EXPECT_EQ(r.lockTotal("FG003", "12"), fg003 + 5);
  EXPECT_EQ(r.journal("FG001"), journal1 + QStringList{"0|4|13|10"});
  EXPECT_EQ(r.journal("FG003"), journal3 + QStringList{"0|4|12|5"});
  // LP: one voucher per warehouse (an in and an out line each), the stock
  // moved into the demand's bucket.
  EXPECT_EQ(r.vouchers(), (QStringList{"01/2", "02/2"}));
  EXPECT_EQ(r.stock("RM011", "01", 1, kRM011Demand), rmHeld + 3);
  EXPECT_EQ(r.stock("RM011", "01", 0, ""), rmFree - 3);
  EXPECT_EQ(r.stock("PT003", "02", 5, kPT003Demand), 4);
  EXPECT_EQ(r.stock("PT003", "02", 0, ""), ptFree - 4);
  // The lists are as they were; peList holds the two lock rows.
  EXPECT_EQ(r.number(QStringLiteral("select count(*) from ") + r.source->table(WorkTable::peList)), 2);
}

using EarmarklotReservSaveGuards = SaveTest;

// The guards before the transaction refuse with their text and write
// nothing, not even the work tables of the locks.
TEST_F(EarmarklotReservSaveGuards, RefusalsAsATable) {
  struct Case {
    const char* name;
    std::function<void(SaveRun&, ui::ScriptedUi&, db::Connection&)> shape;
    const char* key;             // the refusal's text, or none: saved
    QString listed = QString();  // the changed orders' codes of 00495
  };
  // Demand row 1 allocated beyond what it may still reserve, and the box of
  // the question failing as `how` says.
  const auto overAllocatedAnd = [](ui::BoxFailure how) {
    return [how](SaveRun& r, ui::ScriptedUi& s, db::Connection&) {
      r.c.Execute(QStringLiteral("update ") + r.inv + QStringLiteral(" set xylqty = 4 where keyid = 1"));
      s.failMsgBox(how, text("Vela.ST.V870.00482"));
    };
  };
  const Case cases[] = {
      {"nothing allocated",
       [](SaveRun& r, ui::ScriptedUi&, db::Connection&) {
         r.c.Execute(QStringLiteral("update ") + r.detail + QStringLiteral(" set bcylqty = 0"));
         r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set yfpqty = 0"));
       },
       "Vela.ST.V870.00503"},
      {"over-allocated, the clerk says no",
       [](SaveRun& r, ui::ScriptedUi& s, db::Connection&) {
         r.c.Execute(QStringLiteral("update ") + r.inv + QStringLiteral(" set xylqty = 4 where keyid = 1"));
         s.answerMsgBox(ui::No, text("Vela.ST.V870.00482"));
       },
       "Vela.ST.V870.00483"},
      // Only a Yes gives leave: a box that fails is a No.
      {"over-allocated, the screen service throws", overAllocatedAnd(ui::BoxFailure::Throws), "Vela.ST.V870.00483"},
      {"over-allocated, no box is shown", overAllocatedAnd(ui::BoxFailure::NoBox), "Vela.ST.V870.00483"},
      {"over-allocated, an answer of no button", overAllocatedAnd(ui::BoxFailure::NoSuchButton), "Vela.ST.V870.00483"},
      {"over-allocated, the clerk says yes",
       [](SaveRun& r, ui::ScriptedUi& s, db::Connection&) {
         r.c.Execute(QStringLiteral("update ") + r.inv + QStringLiteral(" set xylqty = 4 where keyid = 1"));
         s.answerMsgBox(ui::Yes, text("Vela.ST.V870.00482"));
       },
       nullptr},
      {"two ticked orders changed by another clerk since loading",
       [](SaveRun& r, ui::ScriptedUi&, db::Connection& o) {
         r.c.Execute(QStringLiteral("update ") + r.source->OrderHeadTable() + QStringLiteral(" set selcol = N'Y'"));
         o.Execute(
             QStringLiteral("update SO_SOMain set cMemo = N'changed' where cSOCode in (N'SO2026000012', "
                            "N'SO2026000003')"));
       },
       "Vela.ST.V870.00495", QStringLiteral("SO2026000003,SO2026000012")},
      {"a changed order that is not ticked is not compared",
       [](SaveRun& r, ui::ScriptedUi&, db::Connection& o) {
         r.c.Execute(QStringLiteral("update ") + r.source->OrderHeadTable() +
                     QStringLiteral(" set selcol = N'Y' where csocode <> N'SO2026000012'"));
         o.Execute(QStringLiteral("update SO_SOMain set cMemo = N'changed' where cSOCode = N'SO2026000012'"));
       },
       nullptr},
      {"a ticked order deleted since loading",
       [](SaveRun& r, ui::ScriptedUi&, db::Connection& o) {
         r.c.Execute(QStringLiteral("update ") + r.source->OrderHeadTable() + QStringLiteral(" set selcol = N'Y'"));
         o.Execute(
             QStringLiteral("delete from SO_SODetails where id = (select id from SO_SOMain where cSOCode = "
                            "N'SO2026000008')"));
         o.Execute(QStringLiteral("delete from SO_SOMain where cSOCode = N'SO2026000008'"));
       },
       "Vela.ST.V870.00495", QStringLiteral("SO2026000008")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveRun r;
    db::Connection o = SaveRun::other();
    c.shape(r, script_, o);
    const QStringList before = r.account();
    const double locked = r.lockTotal("FG001", "13");
    const int vouchers = static_cast<int>(r.number(QStringLiteral("select count(*) from rdrecord08")));
    QString msg;
    const bool saved = r.source->ReservSave(true, msg);
    if (!c.key) {
      EXPECT_TRUE(saved) << msg.toStdString();
      EXPECT_EQ(r.lockTotal("FG001", "13"), locked + 10);
      EXPECT_EQ(r.number(QStringLiteral("select count(*) from rdrecord08")), vouchers + 2);
    } else {
      EXPECT_FALSE(saved);
      const QString expected = c.listed.isEmpty() ? text(c.key) : text(c.key).arg(c.listed);
      EXPECT_EQ(msg, expected);
      EXPECT_EQ(r.account(), before);
      EXPECT_FALSE(earmarklottest::tableExists(r.source->table(WorkTable::peList)));
    }
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
    o.Close();
  }
}

// ---- release ------------------------------------------------------------------

// After a saved reservation the release list gives back 4 of FG001's lock
// (PE) and the 3 RM011 reserved in warehouse 01 (LP, ticked); the PT003 row
// releases 2 but is not ticked. A ticked row releasing more than it holds
// refuses the whole release first.
using EarmarklotReleaseSave = SaveTest;

TEST_F(EarmarklotReleaseSave, PEAndLPBackUntickedLPStays) {
  SaveRun r;
  QString msg;
  ASSERT_TRUE(r.source->ReservSave(true, msg)) << msg.toStdString();
  const double fg001 = r.lockTotal("FG001", "13");
  const QStringList journal = r.journal("FG001");
  const double rmHeld = r.stock("RM011", "01", 1, kRM011Demand), rmFree = r.stock("RM011", "01", 0, "");
  const double ptHeld = r.stock("PT003", "02", 5, kPT003Demand);
  const QStringList vouchers = r.vouchers();

  r.releaseNothing();
  r.releaseRow(34, 1, "13", fg001, 4, true);
  r.releaseRow(32, 1, kRM011Demand, 3, 4, true);  // more than it holds
  r.releaseRow(29, 5, kPT003Demand, 4, 2, false);
  const QStringList before = r.account();
  EXPECT_FALSE(r.source->ReleaseSave(msg));
  EXPECT_EQ(msg, text("Vela.ST.V870.00484"));
  // The reservation save asked for a release is the release save.
  EXPECT_FALSE(r.source->ReservSave(false, msg));
  EXPECT_EQ(msg, text("Vela.ST.V870.00484"));
  EXPECT_EQ(r.account(), before);

  r.releaseRow(32, 1, kRM011Demand, 3, 3, true);
  ASSERT_TRUE(r.source->ReleaseSave(msg)) << msg.toStdString();
  EXPECT_TRUE(msg.isEmpty());
  EXPECT_EQ(r.lockTotal("FG001", "13"), fg001 - 4);
  EXPECT_EQ(r.journal("FG001"), journal + QStringList{"1|4|13|-4"});
  EXPECT_EQ(r.stock("RM011", "01", 1, kRM011Demand), rmHeld - 3);
  EXPECT_EQ(r.stock("RM011", "01", 0, ""), rmFree + 3);
  EXPECT_EQ(r.stock("PT003", "02", 5, kPT003Demand), ptHeld);
  EXPECT_EQ(r.vouchers(), (QStringList{"01/4", "02/2"}));
  EXPECT_TRUE(script_.messages().isEmpty());
}

// ---- all or nothing -----------------------------------------------------------

// Fails each statement of `save` in turn: it answers False with one text
// and no box, and the account's stock, locks, journal, vouchers, lines and
// numbers are as they were; once no statement is left to fail the save goes
// through. Each round starts with the lock work tables a previous save
// leaves behind, so that a failed drop of one is seen too. Gives the number
// of statements failed.
int failEachStatement(SaveRun& r, ui::ScriptedUi& script, const std::function<bool(QString&)>& save) {
  const QStringList before = r.account();
  int failed = 0;
  for (int n = 1; n < 1000; ++n) {
    for (WorkTable t : {WorkTable::peList, WorkTable::peSum}) {
      const QString name = r.source->table(t);
      DropTable(r.c, name);
      r.c.Execute(QStringLiteral("select 1 as x into ") + name);
    }
    QString msg;
    bool ok = false, fired = false;
    QString statement;
    {
      db::testing::StatementFault fault(n);
      ok = save(msg);
      fired = fault.fired();
      statement = fault.failedStatement();
    }
    if (!fired) {
      EXPECT_TRUE(ok) << msg.toStdString();
      return failed;
    }
    ++failed;
    const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement.left(200)).toStdString();
    EXPECT_FALSE(ok) << where;
    EXPECT_FALSE(msg.isEmpty()) << where;
    EXPECT_TRUE(script.messages().isEmpty()) << where;
    EXPECT_EQ(r.account(), before) << where;
  }
  ADD_FAILURE() << "the save never went through";
  return failed;
}

using EarmarklotSaveAllOrNothing = SaveTest;

TEST_F(EarmarklotSaveAllOrNothing, EveryFailingStatementOfAReservationAndOfAReleaseLeavesNothing) {
  SaveRun r;
  const int reservation = failEachStatement(r, script_, [&](QString& m) { return r.source->ReservSave(true, m); });
  RecordProperty("reservationStatementsFailed", reservation);
  EXPECT_GT(reservation, 10);
  EXPECT_EQ(r.vouchers(), (QStringList{"01/2", "02/2"}));
  r.releaseNothing();
  r.releaseRow(34, 1, "13", r.lockTotal("FG001", "13"), 4, true);
  r.releaseRow(32, 1, kRM011Demand, 3, 3, true);
  const int release = failEachStatement(r, script_, [&](QString& m) { return r.source->ReleaseSave(m); });
  RecordProperty("releaseStatementsFailed", release);
  EXPECT_GT(release, 10);
  EXPECT_EQ(r.vouchers(), (QStringList{"01/4", "02/2"}));
}

// ---- two clerks ---------------------------------------------------------------

// Two clerks, each with a data source on a connection of their own, reserve
// the same free stock and save at once (a third connection holds the stock
// rows until both wait): the stock is never reserved twice; the second
// save fails whole, with the stock text or the lock time-out, or goes
// through when the stock suffices for both. The demands leave room for
// both clerks (the pegged line's quantity is raised, the lot stock goes to
// orders no earlier case reserved for), so that only the stock decides.
using EarmarklotSaveTwoClerks = SaveTest;

TEST_F(EarmarklotSaveTwoClerks, TheSameStockIsNeverReservedTwice) {
  struct Case {
    const char* name;
    const char* item;  // the item both reserve
    const char* wh;
    int demandA, demandB;  // the demand rows the clerks allocate to
    double each;           // what each reserves
    bool bothFit;          // the stock suffices for both
  };
  const Case cases[] = {
      {"PE, not enough for both", "FG001", "04", 1, 1, 100, false},
      {"LP, not enough for both", "PT003", "02", 17, 21, 15, false},
      {"LP, enough for both", "PT003", "02", 19, 22, 3, true},
  };
  // The clerks' lists are made once: each case allocates afresh, and what
  // an earlier case saved leaves enough for the next.
  SaveRun a(false), b(false);
  for (SaveRun* run : {&a, &b}) run->c.Execute(QStringLiteral("set lock_timeout 30000"));
  // Line 13 (FG001) asks for more than both clerks reserve.
  a.c.Execute(QStringLiteral("update SO_SODetails set iQuantity = 1000 where iSOsID = 13"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool pe = c.demandA == 1;
    a.allocate({{c.demandA, c.each}});
    b.allocate({{c.demandB, c.each}});
    const QString item = QLatin1String(c.item), wh = QLatin1String(c.wh);
    const auto reserved = [&] {
      return pe ? a.number(QStringLiteral("select isnull(sum(ipeqty),0) from CurrentStock where cinvcode = N'") + item +
                           QStringLiteral("' and cwhcode = N'") + wh + QStringLiteral("' and isnull(isotype,0) = 0"))
                : a.number(QStringLiteral("select isnull(sum(iquantity),0) from CurrentStock where cinvcode = N'") +
                           item + QStringLiteral("' and cwhcode = N'") + wh + QStringLiteral("' and isotype = 5"));
    };
    const double reservedBefore = reserved();

    db::Connection blocker = SaveRun::other();
    blocker.BeginTrans();
    blocker.Execute(QStringLiteral("update CurrentStock set iquantity = iquantity where cinvcode = N'") + item +
                    QStringLiteral("' and cwhcode = N'") + wh + QStringLiteral("'"));
    const auto [okA, okB, msgA, msgB] = dbtest::raceTwoSavesPastBlocker(
        blocker, [&](QString& m) { return a.source->ReservSave(true, m); },
        [&](QString& m) { return b.source->ReservSave(true, m); });

    const int saved = int(okA) + int(okB);
    EXPECT_EQ(saved, c.bothFit ? 2 : 1) << msgA.toStdString() << " / " << msgB.toStdString();
    EXPECT_EQ(reserved(), reservedBefore + saved * c.each);
    if (!c.bothFit) {
      const QString refused = okA ? msgB : msgA;
      // The stock text of the lock writer ("name(code)" and the text) or
      // of the voucher maker, or the lock time-out.
      const QString stockText =
          pe ? text("Vela.ST.V870.00490")
             : hostapi::hostHelper().GetString(QStringLiteral("Vela.SCM.ST.STReference.frmlpreference.00102"));
      EXPECT_TRUE((refused.endsWith(stockText) && (!pe || refused.contains(item))) ||
                  refused == text("Wareside.Earmarklot.ReservationLockTimeOut"))
          << refused.toStdString();
    }
    EXPECT_EQ(a.number(QStringLiteral("select count(*) from CurrentStock where iquantity < 0")), 0);
    // One lock total per stock key and demand.
    EXPECT_EQ(a.number(QStringLiteral("select count(*) from (select cwhcode,cinvcode,cbatch,isotype,isodid from "
                                      "ST_PELockedSum group by cwhcode,cinvcode,cbatch,cvmivencode,isotype,isodid "
                                      "having count(*) > 1) d")),
              0);
  }
}

}  // namespace
}  // namespace earmarklot
