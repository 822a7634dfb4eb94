// The run, the allocation edit and the release list of material lines,
// each called inside its caller's transaction: the step is part of that
// transaction. It goes through; the caller's rollback leaves the lists as
// they were before the step, the caller's commit keeps what the step made;
// and the same step after either, in a transaction of its own, lists what
// it listed inside the caller's.

#include "support.h"

#include "earmarkorder/material_line_source.h"
#include "earmarkorder/session.h"
#include "support/print_qstring.h"

#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace earmarkorder::callers {
namespace {

using earmarkordertest::Clerk;
using earmarkordertest::Order;
using earmarkordertest::resetSession;

// One step of a clerk: `prepare` brings the lists to where the step starts,
// in transactions of the source's own, and names the row the step works on
// (0 when none); `act` is the step.
struct Step {
  const char* name;
  bool release;  // on a release-mode clerk over a saved lock
  std::function<long(Clerk&, const Order&)> prepare;
  std::function<bool(Clerk&, long, QString&)> act;
};

bool run(Clerk& clerk, QString& message) {
  return clerk.source->StockResverv(3, QString(), QStringLiteral("(N'04')"), message);
}

void tickAllBut(Clerk& clerk, const QString& line) {
  clerk.c.Execute(QStringLiteral("update ") + clerk.source->OrderBodyTable() +
                  QStringLiteral(" set selcol = case when zid = %1 then N'' else N'Y' end")
                      .arg(line.isEmpty() ? QStringLiteral("null") : values::sqlLiteral(line)));
}

const std::vector<Step>& steps() {
  static const std::vector<Step> all = {
      // The lists of a run over both lines; the run inside the caller's
      // transaction is over one of them.
      {"run", false,
       [](Clerk& k, const Order& order) {
         tickAllBut(k, QString());
         QString message;
         EXPECT_TRUE(run(k, message)) << message.toStdString();
         tickAllBut(k, order.lines.value(0));
         return 0L;
       },
       [](Clerk& k, long, QString& m) { return run(k, m); }},
      {"allocation edit", false,
       [](Clerk& k, const Order&) {
         tickAllBut(k, QString());
         k.reserve();
         return k
             .rows(QStringLiteral("select min(keyid) from ") + k.source->ReservDetailTable() +
                   QStringLiteral(" where bcylqty > 0"))
             .value(0)
             .toLong();
       },
       [](Clerk& k, long key, QString& m) {
         db::Recordset a, b, d;
         return k.source->updateReservDetailQty(key, 0.5, m, a, b, d, QStringLiteral("bcylqty"));
       }},
      // A release list filled whole; the list made again inside the
      // caller's transaction is not filled.
      {"release list", true,
       [](Clerk& k, const Order&) {
         k.listRelease();
         return 0L;
       },
       [](Clerk& k, long, QString& m) { return k.source->StockRelease(4, QString(), m); }},
  };
  return all;
}

class EarmarkorderCallersTransaction : public earmarkordertest::OrderKindCase {
 protected:
  // The step inside a transaction of the caller's that is rolled back, and
  // again inside one that is committed.
  void inCallersTransaction(Clerk& clerk, const Order& order, const Step& step) {
    SCOPED_TRACE(step.name);
    for (const bool commit : {false, true}) {
      SCOPED_TRACE(commit ? "committed" : "rolled back");
      const long key = step.prepare(clerk, order);
      const QStringList before = clerk.lists();
      clerk.c.BeginTrans();
      QString message;
      const bool ok = step.act(clerk, key, message);
      EXPECT_TRUE(ok) << message.toStdString();
      EXPECT_TRUE(clerk.c.InTransaction());
      const QStringList inside = clerk.lists();
      EXPECT_NE(inside, before) << "the step changes nothing";
      if (commit)
        clerk.c.CommitTrans();
      else
        clerk.c.RollbackTrans();
      EXPECT_EQ(clerk.lists(), commit ? inside : before);
      if (!ok) continue;
      QString again;
      EXPECT_TRUE(step.act(clerk, key, again)) << again.toStdString();
      EXPECT_FALSE(clerk.c.InTransaction());
      EXPECT_EQ(clerk.lists(), inside);
    }
    EXPECT_TRUE(script_.messages().isEmpty());
  }
};

TEST_P(EarmarkorderCallersTransaction, AStepInItsCallersTransactionIsPartOfIt) {
  const Order order = earmarkordertest::makeOrder(c_, mo(), QLatin1String(mo() ? "MO-" : "OM-") + QStringLiteral("CT1"),
                                                  {{QStringLiteral("FG003"), 2}, {QStringLiteral("FG003"), 1}});
  {
    Clerk clerk(mo(), order.code, false);
    for (const Step& step : steps())
      if (!step.release) inCallersTransaction(clerk, order, step);
    // A lock for the release list.
    tickAllBut(clerk, QString());
    clerk.reserve();
    QString message;
    ASSERT_TRUE(clerk.source->ReservSave(true, message)) << message.toStdString();
  }
  Clerk back(mo(), order.code, true);
  for (const Step& step : steps())
    if (step.release) inCallersTransaction(back, order, step);
  // The lock released, as the account was.
  back.listRelease();
  QString message;
  ASSERT_TRUE(back.source->ReleaseSave(message)) << message.toStdString();
  EXPECT_EQ(back.locked(order.lines.value(0)) + back.locked(order.lines.value(1)), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EarmarkorderCallersTransaction, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Production") : std::string("Outsourcing");
                         });

}  // namespace
}  // namespace earmarkorder::callers
