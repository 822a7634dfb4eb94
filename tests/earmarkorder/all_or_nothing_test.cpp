// The run, the automatic allocation and each quantity edit of material
// lines write only their source's work tables, all or nothing. Every
// statement of each is failed in turn, on a production and an outsourcing
// order of the tests' own: the step answers false with a text and shows no
// message, the account is as it was, the lists are as they were (a failed
// run leaves none: it drops them before it starts), and the same step then
// goes through with the lists a step that never failed leaves.

#include "support.h"

#include "earmarkorder/material_line_source.h"
#include "earmarkorder/session.h"
#include "support/print_qstring.h"

#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <functional>

#include <gtest/gtest.h>
#include <QDate>

namespace earmarkorder {
namespace {

using earmarkordertest::resetSession;
using earmarkordertest::session;
using earmarkordertest::sharedSession;

using earmarkordertest::Clerk;
using earmarkordertest::Order;

// One step of a clerk: `prepare` brings the lists to where the step starts
// and names the row it works on (0 when none); `act` is the step.
struct Step {
  const char* name;
  bool release;  // on a release-mode clerk over a saved lock
  bool failureDropsLists;
  std::function<long(Clerk&)> prepare;
  std::function<bool(Clerk&, long, QString&)> act;
};

long firstKey(Clerk& clerk, const QString& table, const QString& where) {
  return clerk.rows(QStringLiteral("select min(keyid) from ") + table + QStringLiteral(" where ") + where)
      .value(0)
      .toLong();
}

bool run(Clerk& clerk, QString& message) {
  return clerk.source->StockResverv(3, QString(), QStringLiteral("(N'04')"), message);
}

void runAndFill(Clerk& clerk) {
  QString message;
  ASSERT_TRUE(run(clerk, message)) << message.toStdString();
  db::Recordset a, b, d;
  ASSERT_TRUE(clerk.source->autoFillReservDetail(message, a, b, d, false, false)) << message.toStdString();
}

const std::vector<Step>& steps() {
  static const std::vector<Step> all = {
      {"run", false, true, [](Clerk&) { return 0L; }, [](Clerk& k, long, QString& m) { return run(k, m); }},
      {"automatic allocation", false, false,
       [](Clerk& k) {
         QString message;
         EXPECT_TRUE(run(k, message)) << message.toStdString();
         return 0L;
       },
       [](Clerk& k, long, QString& m) {
         db::Recordset a, b, d;
         return k.source->autoFillReservDetail(m, a, b, d, false, false);
       }},
      {"demand edit", false, false,
       [](Clerk& k) {
         runAndFill(k);
         return firstKey(k, k.source->ReservInvTable(), QStringLiteral("1=1"));
       },
       [](Clerk& k, long key, QString& m) {
         db::Recordset a;
         return k.source->updateReservInvQty(key, 0.5, m, a);
       }},
      {"stock edit", false, false,
       [](Clerk& k) {
         runAndFill(k);
         return firstKey(k, k.source->ReservResultTable(), QStringLiteral("yfpqty > 0"));
       },
       [](Clerk& k, long key, QString& m) {
         db::Recordset a, b, d;
         return k.source->updateReservResultQty(key, 0.5, m, a, b, d);
       }},
      {"allocation edit", false, false,
       [](Clerk& k) {
         runAndFill(k);
         return firstKey(k, k.source->ReservDetailTable(), QStringLiteral("bcylqty > 0"));
       },
       [](Clerk& k, long key, QString& m) {
         db::Recordset a, b, d;
         return k.source->updateReservDetailQty(key, 0.5, m, a, b, d, QStringLiteral("bcylqty"));
       }},
      {"due-date edit", false, false,
       [](Clerk& k) {
         runAndFill(k);
         return firstKey(k, k.source->ReservInvTable(), QStringLiteral("1=1"));
       },
       [](Clerk& k, long key, QString& m) {
         return k.source->updateReservdvDate(key, QVariant(QDate(2031, 5, 6)), m);
       }},
      {"release edit", true, false,
       [](Clerk& k) {
         k.listRelease();
         return firstKey(k, k.source->ReservResultTable(), QStringLiteral("1=1"));
       },
       [](Clerk& k, long key, QString& m) {
         db::Recordset a;
         return k.source->updateReleaseResultQty(key, 0.5, m, a);
       }},
  };
  return all;
}

class EarmarkorderAllOrNothing : public earmarkordertest::OrderKindCase {
 protected:
  void sweep(Clerk& clerk, const Step& step) {
    SCOPED_TRACE(step.name);
    QString message;
    ASSERT_TRUE(step.act(clerk, step.prepare(clerk), message)) << message.toStdString();
    const QStringList done = clerk.lists();
    int failed = 0;
    for (int n = 1; n < 1000; ++n) {
      const long key = step.prepare(clerk);
      if (HasFailure()) return;
      const QStringList account = clerk.account(), lists = clerk.lists();
      if (!step.failureDropsLists) {
        ASSERT_NE(lists, done) << "the step changes nothing";
      }
      bool ok = false, fired = false;
      QString statement;
      message.clear();
      {
        db::testing::StatementFault fault(n);
        ok = step.act(clerk, key, message);
        fired = fault.fired();
        statement = fault.failedStatement();
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement.left(300)).toStdString();
      if (!fired) {
        EXPECT_TRUE(ok) << message.toStdString();
        EXPECT_EQ(clerk.lists(), done);
        EXPECT_GT(failed, 0) << "no statement failed the step";
        return;
      }
      EXPECT_TRUE(script_.messages().isEmpty()) << where;
      EXPECT_EQ(clerk.account(), account) << where;
      if (ok) {
        // Only dropping a work table before it is made afresh may fail
        // without ending the step.
        EXPECT_TRUE(statement.startsWith(QStringLiteral("Drop table"), Qt::CaseInsensitive)) << where;
        EXPECT_EQ(clerk.lists(), done) << where;
      } else {
        ++failed;
        EXPECT_FALSE(message.isEmpty()) << where;
        // A run drops the old lists before it starts: one it could not
        // drop stays and makes the run fail when it makes that list afresh.
        const bool dropFailed = statement.startsWith(QStringLiteral("Drop table"), Qt::CaseInsensitive);
        if (!step.failureDropsLists) {
          EXPECT_EQ(clerk.lists(), lists) << where;
        } else if (!dropFailed) {
          EXPECT_EQ(clerk.lists(), QStringList(3, QStringLiteral("none"))) << where;
        }
        QString again;
        EXPECT_TRUE(step.act(clerk, key, again)) << where << "\n" << again.toStdString();
        EXPECT_EQ(clerk.lists(), done) << where;
      }
      if (HasFailure()) return;
    }
    ADD_FAILURE() << "the step never went through";
  }
};

TEST_P(EarmarkorderAllOrNothing, EveryFailingStatementOfARunAnAllocationOrAnEditChangesNothing) {
  const Order order = earmarkordertest::makeOrder(c_, mo(), QLatin1String(mo() ? "MO-" : "OM-") + QStringLiteral("AN1"),
                                                  {{QStringLiteral("FG003"), 2}, {QStringLiteral("FG003"), 1}});
  {
    Clerk clerk(mo(), order.code, false);
    for (const Step& step : steps()) {
      if (!step.release) sweep(clerk, step);
    }
    // A lock for the release edits.
    runAndFill(clerk);
    QString message;
    ASSERT_TRUE(clerk.source->ReservSave(true, message)) << message.toStdString();
  }
  Clerk back(mo(), order.code, true);
  for (const Step& step : steps()) {
    if (step.release) sweep(back, step);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EarmarkorderAllOrNothing, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Production") : std::string("Outsourcing");
                         });

}  // namespace
}  // namespace earmarkorder
