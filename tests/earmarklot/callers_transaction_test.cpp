// The sales source's quantity edits and its release list, each called inside
// its caller's transaction: the step is part of that transaction. It goes
// through; the caller's rollback leaves the lists as they were before the
// step, the caller's commit keeps what the step made; and the same step after
// the rollback, in a transaction of its own, lists what it listed inside the
// caller's.

#include "run_fixture.h"

#include "earmarklot/session.h"
#include "support/print_qstring.h"

#include "platform/db/recordset.h"

#include <functional>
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
// works on; `act` is the step.
struct Step {
  const char* name;
  std::function<Target(ListsRun&)> prepare;
  std::function<bool(ListsRun&, const Target&, QString&)> act;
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
  };
  return all;
}

class EarmarklotCallersTransaction : public ::testing::TestWithParam<bool> {
 protected:
  bool commit() const { return GetParam(); }
};

TEST_P(EarmarklotCallersTransaction, AStepInItsCallersTransactionIsPartOfIt) {
  for (const Step& step : steps()) {
    SCOPED_TRACE(step.name);
    ListsRun r;
    const Target target = step.prepare(r);
    const QStringList before = r.lists();
    r.c.BeginTrans();
    QString message;
    const bool ok = step.act(r, target, message);
    EXPECT_TRUE(ok) << message.toStdString();
    EXPECT_TRUE(r.c.InTransaction());
    const QStringList inside = r.lists();
    EXPECT_FALSE(inside == before) << "the step changes nothing";
    if (commit())
      r.c.CommitTrans();
    else
      r.c.RollbackTrans();
    EXPECT_EQ(r.lists(), commit() ? inside : before);
    if (commit() || !ok) continue;
    QString again;
    EXPECT_TRUE(step.act(r, target, again)) << again.toStdString();
    EXPECT_FALSE(r.c.InTransaction());
    EXPECT_EQ(r.lists(), inside);
  }
}

INSTANTIATE_TEST_SUITE_P(Callers, EarmarklotCallersTransaction, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Committed") : std::string("RolledBack");
                         });

}  // namespace
}  // namespace earmarklot::callers
