// Material lines of production orders (demand type 7) and outsourcing
// orders (demand type 8) reserved and released on the demo account through
// their data sources: orders of the tests' own with PE lines of FG003, whose
// free PE stock lies in warehouse 04. Each case runs for both kinds.

#include "support.h"

#include "earmarkorder/material_line_source.h"
#include "earmarkorder/session.h"
#include "support/print_qstring.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace earmarkorder {
namespace {

using earmarkordertest::numberOf;
using earmarkordertest::rowsOf;

QString text(const char* key) { return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("zh-cn")); }

constexpr const char* kSavedTables[] = {"CurrentStock", "ST_PELockedSum", "ST_PELockedDetail"};

// An order of the kind with its material lines; the lines' keys in order.
struct Order {
  QString code;
  QStringList lines;
};

Order makeOrder(db::Connection& c, bool production, const QString& code, const QList<QPair<QString, double>>& lines) {
  if (production) {
    earmarkordertest::ProductionOrder o(c, code, lines);
    return {o.code, o.lineIds};
  }
  earmarkordertest::OutsourcingOrder o(c, code, lines);
  return {o.code, o.lineIds};
}

// A clerk's source over one order, every line and head ticked.
struct Clerk {
  bool production;
  std::shared_ptr<hostapi::QsLogin> login;
  std::shared_ptr<MaterialLineSource> source;
  db::Connection c;

  Clerk(bool mo, const QString& code, bool release) : production(mo) {
    login = earmarkordertest::serverLogin();
    session().g_oLogin = login;
    session().g_bReserveMode = !release;
    if (mo)
      source = std::make_shared<clsDataSourceMo>();
    else
      source = std::make_shared<clsDataSourceOM>();
    source->setLogin(login);
    c = earmarkordertest::openDemo();
    c.Execute(QStringLiteral("set lock_timeout 30000"));
    source->setConn(c);
    source->setReleaseModeQuery([release] { return release; });
    source->setInvListCols(QStringLiteral("keyid,isotype,isodid,qty,unQty,yylqty,xylqty,bcylqty,yfpqty"));
    source->setResultListCols(QStringLiteral("keyid,cwhcode,iquantity,yfpqty,yfpnum"));
    source->setDetailListCols(QStringLiteral("keyid,invkeyid,stockkeyid,bcylqty,bcylnum"));
    QString message;
    const QString filter = (mo ? QStringLiteral("mocode = ") : QStringLiteral("ccode = ")) + values::sqlLiteral(code);
    EXPECT_TRUE(source->OpenFilter(filter, message)) << message.toStdString();
    c.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y'"));
    c.Execute(QStringLiteral("update ") + source->OrderHeadTable() + QStringLiteral(" set selcol = N'Y'"));
  }
  QStringList rows(const QString& sql) { return rowsOf(c, sql); }
  double number(const QString& sql) { return numberOf(c, sql); }
  int type() const { return production ? 7 : 8; }
  double locked(const QString& line) {
    return number(QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where isotype = %1 and isodid = ")
                      .arg(type()) +
                  values::sqlLiteral(line));
  }
  double allocated() { return number(QStringLiteral("select isnull(sum(bcylqty),0) from ") + source->ReservDetailTable()); }
  void reserve(const QString& wh = QStringLiteral("(N'04')")) {
    QString message;
    ASSERT_TRUE(source->StockResverv(3, QString(), wh, message)) << message.toStdString();
    db::Recordset a, b, d;
    ASSERT_TRUE(source->autoFillReservDetail(message, a, b, d, false, false)) << message.toStdString();
  }
  void listRelease() {
    QString message;
    ASSERT_TRUE(source->StockRelease(4, QString(), message)) << message.toStdString();
    db::Recordset r;
    ASSERT_TRUE(source->autoFillRelease(message, r)) << message.toStdString();
  }
  QStringList account() {
    QStringList out;
    for (const char* table : kSavedTables) {
      QStringList rs = rows(QStringLiteral("select * from ") + QLatin1String(table));
      std::sort(rs.begin(), rs.end());
      out << QLatin1String(table) + QLatin1Char(':') + rs.join(QLatin1Char('\n'));
    }
    return out;
  }
};

class EarmarkorderLines : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    resetSession();
    c_ = earmarkordertest::openDemo();
  }
  void TearDown() override {
    resetSession();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }
  bool mo() const { return GetParam(); }
  QString code(const char* stem) const { return QLatin1String(mo() ? "MO-" : "OM-") + QLatin1String(stem); }
  double freeStock() {
    return numberOf(c_, QStringLiteral("select isnull(sum(iquantity),0) from v_reservStock_batch where cinvcode = "
                                       "N'FG003' and cwhcode = N'04' and isnull(isotype,0) = 0"));
  }
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  db::Connection c_;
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
      rowsOf(c_, QStringLiteral("select top 1 cInvCode from Inventory where cSRPolicy = N'LP' order by cInvCode")).value(0);
  ASSERT_FALSE(lotItem.isEmpty());
  const Order order = makeOrder(c_, mo(), code("T2"), {{QStringLiteral("FG003"), 2}, {lotItem, 2}});
  Clerk clerk(mo(), order.code, false);
  QString message;
  ASSERT_TRUE(clerk.source->StockResverv(3, QString(), QString(), message)) << message.toStdString();
  EXPECT_EQ(clerk.rows(QStringLiteral("select isodid from ") + clerk.source->ReservInvTable()),
            QStringList{order.lines.value(0)});
}

// An allocation-row edit sets the quantity; its stock and demand rows
// follow. Another column is refused and nothing changes.
TEST_P(EarmarkorderLines, AnAllocationEditSetsTheQuantityOnly) {
  const Order order = makeOrder(c_, mo(), code("T3"), {{QStringLiteral("FG003"), 3}});
  Clerk clerk(mo(), order.code, false);
  clerk.reserve();
  const QString key = clerk.rows(QStringLiteral("select min(keyid) from ") + clerk.source->ReservDetailTable() +
                                 QStringLiteral(" where bcylqty > 0"))
                          .value(0);
  QString message;
  db::Recordset a, b, d;
  const QStringList before = clerk.rows(QStringLiteral("select bcylqty from ") + clerk.source->ReservDetailTable());
  EXPECT_FALSE(clerk.source->updateReservDetailQty(key.toLong(), 1, message, a, b, d, QStringLiteral("iinvexchrate")));
  EXPECT_EQ(message, text("Wareside.Earmarkorder.OnlyQuantityEditable"));
  EXPECT_EQ(clerk.rows(QStringLiteral("select bcylqty from ") + clerk.source->ReservDetailTable()), before);
  ASSERT_TRUE(clerk.source->updateReservDetailQty(key.toLong(), 1, message, a, b, d, QString())) << message.toStdString();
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
    c_.Execute(QStringLiteral("update OM_MOMain set cMemo = N'changed' where cCode = ") + values::sqlLiteral(order.code));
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
  blocker.Execute(QStringLiteral("update CurrentStock set iquantity = iquantity where cinvcode = N'FG003' and cwhcode = N'04'"));
  bool okA = false, okB = false;
  QString msgA, msgB;
  std::atomic<int> done{0};
  std::thread ta([&] {
    okA = a.source->ReservSave(true, msgA);
    ++done;
  });
  std::thread tb([&] {
    okB = b.source->ReservSave(true, msgB);
    ++done;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(done.load(), 0) << "a save did not wait for the stock rows";
  blocker.CommitTrans();
  ta.join();
  tb.join();
  blocker.Close();
  EXPECT_EQ(int(okA) + int(okB), 1) << msgA.toStdString() << " / " << msgB.toStdString();
  const QString refused = okA ? msgB : msgA;
  EXPECT_TRUE(refused.endsWith(text("Vela.ST.V870.00490"))) << refused.toStdString();
  EXPECT_EQ(a.locked(first.lines.value(0)) + b.locked(second.lines.value(0)), okA ? qa : qb);
}

// Two clerks release one lock: the later release fails with the lock text
// and gives nothing back twice.
TEST_P(EarmarkorderLines, TwoReleasesOfOneLockReleaseItOnce) {
  const Order order = makeOrder(c_, mo(), code("T8"), {{QStringLiteral("FG003"), 2}});
  {
    Clerk clerk(mo(), order.code, false);
    clerk.reserve();
    QString message;
    ASSERT_TRUE(clerk.source->ReservSave(true, message)) << message.toStdString();
  }
  Clerk a(mo(), order.code, true), b(mo(), order.code, true);
  a.listRelease();
  b.listRelease();
  QString msgA, msgB;
  ASSERT_TRUE(a.source->ReleaseSave(msgA)) << msgA.toStdString();
  const QStringList after = b.account();
  EXPECT_FALSE(b.source->ReleaseSave(msgB));
  EXPECT_TRUE(msgB.endsWith(text("Vela.ST.V870.00493"))) << msgB.toStdString();
  EXPECT_EQ(b.account(), after);
  EXPECT_EQ(a.locked(order.lines.value(0)), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EarmarkorderLines, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Production") : std::string("Outsourcing");
                         });

}  // namespace
}  // namespace earmarkorder
