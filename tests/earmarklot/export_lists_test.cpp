// The export source's lists after a run in all steps over the demo's export
// orders, every line ticked: the stock pool's order of priority, the
// automatic allocation of an ordered lot line, the clerk's quantity edits,
// conversion rates of 0; and every statement of the run, the release run,
// the allocation and the edits failed in turn.

#include "run_fixture.h"
#include "support.h"

#include "earmarklot/session.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"
#include "support/sweep_share.h"
#include "support/table_snapshot.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <QDate>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::ListsRun;
using earmarklottest::sweep;

QString refusal(const char* key) {
  return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("zh-cn"));
}
QString k(long long x) { return QString::number(x); }

// A run in all steps (or `type`) over every export line of the demo.
struct ExportRun : ListsRun {
  explicit ExportRun(long type = 3, int floatRateRule = -1) : ListsRun(type, floatRateRule, exportSourceProfile()) {}

  bool autoFill(QString& msg) {
    db::Recordset a, b, d;
    return source->autoFillReservDetail(msg, a, b, d, true, true);
  }
  bool editStock(long keyid, double q, QString& msg) {
    db::Recordset a, b, d;
    return source->updateReservResultQty(keyid, q, msg, a, b, d);
  }
  bool editDetail(long keyid, double q, const char* column, QString& msg) {
    db::Recordset a, b, d;
    return source->updateReservDetailQty(keyid, q, msg, a, b, d, QLatin1String(column));
  }
  // Nothing allocated anywhere, nothing to reserve but what `need` gives.
  void clear(const QList<QPair<int, double>>& need) {
    onlyDemands(need);
    c.Execute(QStringLiteral("update ") + inv + QStringLiteral(" set yfpqty = 0, ylcyqty = bcylqty"));
    c.Execute(QStringLiteral("update ") + result + QStringLiteral(" set yfpqty = 0, yfpnum = null"));
    c.Execute(QStringLiteral("update ") + detail + QStringLiteral(" set bcylqty = 0, bcylnum = null"));
  }
  // Pair `pair` holds `q`; its stock and demand rows count it.
  void hold(int pair, double q) {
    const QString Q = values::sqlNumber(q);
    const QString P = k(pair);
    c.Execute(QStringLiteral("update ") + detail + QStringLiteral(" set bcylqty = ") + Q +
              QStringLiteral(" where keyid = ") + P);
    c.Execute(QStringLiteral("update ") + result + QStringLiteral(" set yfpqty = isnull(yfpqty,0) + ") + Q +
              QStringLiteral(" where keyid = (select stockkeyid from ") + detail + QStringLiteral(" where keyid = ") +
              P + QStringLiteral(")"));
    c.Execute(QStringLiteral("update ") + inv + QStringLiteral(" set yfpqty = isnull(yfpqty,0) + ") + Q +
              QStringLiteral(", ylcyqty = isnull(ylcyqty,0) - ") + Q +
              QStringLiteral(" where keyid = (select invkeyid from ") + detail + QStringLiteral(" where keyid = ") + P +
              QStringLiteral(")"));
  }
  int value(const QString& sql) { return static_cast<int>(number(sql)); }
  // The first ordered lot line (an export line itself) that has stock to take.
  int orderedLotLine() {
    return value(
        QStringLiteral("select top 1 i.keyid from ") + inv +
        QStringLiteral(" i where lower(i.csrpolicy) = N'lp' and i.isotype = 3 and isnull(i.ibomclass,0) = 0 and "
                       "exists (select 1 from ") +
        detail + QStringLiteral(" p where p.invkeyid = i.keyid) order by i.keyid"));
  }
};

// Kept totals first (pre-kept lot, then locks), then what is reserved
// already (lot, then locks), then the candidates: lot stock plain, by batch,
// tracked, then pegged stock plain and by batch.
TEST(EarmarklotExportLists, ThePoolTakesStockInItsOrderOfPriority) {
  ExportRun r;
  const QStringList ranks =
      r.rows(QStringLiteral(
                 "select case when isnull(a.bz,0) = 0 then (case when lower(a.csrpolicy) = N'lp' then 0 else 1 end) "
                 "when a.bz = 1 then (case when lower(a.csrpolicy) = N'lp' then 2 else 3 end) "
                 "when lower(a.csrpolicy) = N'lp' then (case when isnull(i.btrack,0) = 1 then 6 "
                 "when isnull(i.binvbatch,0) = 1 then 5 else 4 end) "
                 "when isnull(i.binvbatch,0) = 1 then 8 else 7 end from ") +
             r.source->table(WorkTable::Stock) +
             QStringLiteral(" a left join inventory i on a.cinvcode = i.cinvcode order by a.keyid"));
  QList<int> order;
  for (const QString& rank : ranks) order << rank.toInt();
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ranks.join(QLatin1Char(',')).toStdString();
  QList<int> kinds = order;
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  EXPECT_GE(kinds.size(), 4) << "the demo gives the pool rows of several kinds";
}

// An ordered lot line needing 10 whose candidates have 4, 4 and 5 takes 4,
// 4 and 2, in key order; the third keeps 3.
TEST(EarmarklotExportLists, AnOrderedLotLineTakesTenFromFourFourAndFive) {
  ExportRun r;
  const int d = r.orderedLotLine();
  ASSERT_GT(d, 0) << "the demo has an ordered lot line with stock";
  const int s =
      r.value(QStringLiteral("select min(stockkeyid) from ") + r.detail + QStringLiteral(" where invkeyid = ") + k(d));
  r.copyStockRow(s, 9001, 4);
  r.copyStockRow(s, 9002, 4);
  r.copyStockRow(s, 9003, 5);
  r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set iquantity = 0 where keyid < 9001"));
  r.clear({{d, 10}});
  QString msg;
  ASSERT_TRUE(r.autoFill(msg)) << msg.toStdString();
  EXPECT_EQ(r.rows(QStringLiteral("select stockkeyid, bcylqty from ") + r.detail +
                   QStringLiteral(" where bcylqty <> 0 order by stockkeyid")),
            (QStringList{"9001|4", "9002|4", "9003|2"}));
  EXPECT_EQ(r.rows(QStringLiteral("select keyid, iquantity - yfpqty from ") + r.result +
                   QStringLiteral(" where keyid >= 9001 order by keyid")),
            (QStringList{"9001|0", "9002|0", "9003|3"}));
  EXPECT_EQ(r.rows(QStringLiteral("select yfpqty, ylcyqty from ") + r.inv + QStringLiteral(" where keyid = ") + k(d)),
            QStringList{"10|0"});
}

// Export demand rows are served part after part: of two rows wanting the
// same 4 of stock, the one of the lower part takes it, though made later.
TEST(EarmarklotExportLists, AutomaticAllocationServesPartAfterPart) {
  ExportRun r;
  const int d = r.orderedLotLine();
  ASSERT_GT(d, 0) << "the demo has an ordered lot line with stock";
  const int s =
      r.value(QStringLiteral("select min(stockkeyid) from ") + r.detail + QStringLiteral(" where invkeyid = ") + k(d));
  r.copyStockRow(s, 9001, 4);
  r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set iquantity = 0 where keyid < 9001"));
  const int part = r.value(QStringLiteral("select partid from ") + r.inv + QStringLiteral(" where keyid = ") + k(d));
  r.copyDemandRow(d, 9100, part - 1, 9001);
  r.clear({{d, 4}, {9100, 4}});
  QString msg;
  ASSERT_TRUE(r.autoFill(msg)) << msg.toStdString();
  EXPECT_EQ(r.rows(QStringLiteral("select keyid, yfpqty from ") + r.inv + QStringLiteral(" where keyid in (") + k(d) +
                   QStringLiteral(", 9100) order by keyid")),
            (QStringList{k(d) + QStringLiteral("|0"), QStringLiteral("9100|4")}));
}

// A stock row's allocated quantity typed, over two pairs holding 5 and 3 in
// part and key order for demands of 10 each: a decrease comes off the first
// pair, an increase fills what each demand lacks and puts the rest on the
// first; a decrease beyond what the pairs hold empties them, and the row
// keeps what they hold, so that its total is always its pairs' sum.
// Refusals change nothing.
TEST(EarmarklotExportLists, StockRowEditsAsATable) {
  struct Case {
    const char* name;
    double forced;  // the row's total before, when not the pairs' 8 (negative: 8)
    double typed;
    const char* refusedKey;  // or nullptr; "" refuses with an empty text
    double first, second;    // the pairs afterwards
    double stored;           // the row's total afterwards
    double lacking1, lacking2;
  };
  const Case cases[] = {
      {"down to 4 from the first pair", -1, 4, nullptr, 1, 3, 4, 9, 7},
      {"up beyond the demands: the rest on the first", -1, 23, nullptr, 13, 10, 23, -3, 0},
      {"down beyond the pairs: the row keeps what they hold", 20, 1, nullptr, 0, 0, 0, 10, 10},
      {"the same quantity", -1, 8, "", 5, 3, 8, 5, 7},
      {"above the row's stock", -1, 101, "Vela.ST.V870.00473", 5, 3, 8, 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportRun r;
    const int s = r.value(QStringLiteral("select top 1 stockkeyid from ") + r.detail +
                          QStringLiteral(" group by stockkeyid having count(*) >= 2 order by stockkeyid"));
    ASSERT_GT(s, 0) << "the demo has a stock row that serves two demands";
    const QStringList pairs =
        r.rows(QStringLiteral("select keyid, invkeyid from ") + r.detail + QStringLiteral(" where stockkeyid = ") +
               k(s) + QStringLiteral(" order by partid, keyid"));
    const int p1 = pairs[0].section(QLatin1Char('|'), 0, 0).toInt(),
              d1 = pairs[0].section(QLatin1Char('|'), 1, 1).toInt();
    const int p2 = pairs[1].section(QLatin1Char('|'), 0, 0).toInt(),
              d2 = pairs[1].section(QLatin1Char('|'), 1, 1).toInt();
    ASSERT_NE(d1, d2);
    r.clear({{d1, 10}, {d2, 10}});
    r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set iquantity = 100 where keyid = ") + k(s));
    r.hold(p1, 5);
    r.hold(p2, 3);
    if (c.forced >= 0)
      r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set yfpqty = ") +
                  values::sqlNumber(c.forced) + QStringLiteral(" where keyid = ") + k(s));
    const QStringList before = r.lists();
    QString msg = QStringLiteral("x");
    const bool ok = r.editStock(s, c.typed, msg);
    EXPECT_EQ(ok, c.refusedKey == nullptr) << msg.toStdString();
    if (c.refusedKey) {
      EXPECT_EQ(msg, *c.refusedKey ? refusal(c.refusedKey) : QString());
      EXPECT_EQ(r.lists(), before);
      continue;
    }
    EXPECT_EQ(r.rows(QStringLiteral("select bcylqty from ") + r.detail + QStringLiteral(" where keyid in (") + k(p1) +
                     QLatin1Char(',') + k(p2) + QStringLiteral(") order by case when keyid = ") + k(p1) +
                     QStringLiteral(" then 0 else 1 end")),
              (QStringList{QString::number(c.first), QString::number(c.second)}));
    EXPECT_EQ(r.number(QStringLiteral("select yfpqty from ") + r.result + QStringLiteral(" where keyid = ") + k(s)),
              c.stored);
    EXPECT_EQ(r.rows(QStringLiteral("select ylcyqty from ") + r.inv + QStringLiteral(" where keyid in (") + k(d1) +
                     QLatin1Char(',') + k(d2) + QStringLiteral(") order by case when keyid = ") + k(d1) +
                     QStringLiteral(" then 0 else 1 end")),
              (QStringList{QString::number(c.lacking1), QString::number(c.lacking2)}));
  }
}

// An allocation row's quantity, number or rate typed, by unit group and
// floating-rate rule (1: the quantity leads); the stock and demand rows
// move by the same changes.
TEST(EarmarklotExportLists, AllocationRowEditsAsATable) {
  struct Case {
    const char* name;
    int group, rule;
    double q0, u0, r0;  // the pair before
    const char* column;
    double typed;
    QString pair;  // bcylqty|bcylnum|iinvexchrate after
  };
  const Case cases[] = {
      {"no unit group: the quantity alone", 0, 0, 8, 0, 0, "bcylqty", 10, "10|null|0"},
      {"fixed rate 2: quantity 10 gives number 5", 1, 0, 0, 0, 2, "bcylqty", 10, "10|5|2"},
      {"floating, quantity leads: quantity keeps the rate", 2, 1, 8, 4, 2, "bcylqty", 6, "6|3|2"},
      {"floating, number leads: quantity over the number sets the rate", 2, 0, 8, 4, 2, "bcylqty", 10, "10|4|2.5"},
      {"fixed rate 2: number 6 gives quantity 12", 1, 0, 10, 5, 2, "bcylnum", 6, "12|6|2"},
      {"floating, number leads: number keeps the rate", 2, 0, 8, 4, 2, "bcylnum", 3, "6|3|2"},
      {"floating, quantity leads: number sets the rate", 2, 1, 8, 4, 2, "bcylnum", 2, "8|2|4"},
      {"floating, quantity leads: rate 0 gives number 0", 2, 1, 8, 4, 2, "iinvexchrate", 0, "8|0|0"},
      {"floating, number leads: a rate keeps the number", 2, 0, 8, 4, 2, "iinvexchrate", 4, "16|4|4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportRun r(3, c.rule);
    const QStringList pair = r.rows(QStringLiteral("select top 1 keyid, invkeyid, stockkeyid from ") + r.detail +
                                    QStringLiteral(" order by keyid"))
                                 .value(0)
                                 .split(QLatin1Char('|'));
    ASSERT_EQ(pair.size(), 3);
    const QString p = pair[0], d = pair[1], s = pair[2];
    r.clear({{d.toInt(), 20}});
    r.c.Execute(QStringLiteral("update ") + r.detail +
                QStringLiteral(" set igrouptype = %1, bcylqty = %2, bcylnum = %3, iinvexchrate = %4 where keyid = %5")
                    .arg(c.group)
                    .arg(c.q0)
                    .arg(c.group ? QString::number(c.u0) : QStringLiteral("null"))
                    .arg(c.r0)
                    .arg(p));
    r.c.Execute(QStringLiteral("update ") + r.result +
                QStringLiteral(" set yfpqty = %1, yfpnum = %2 where keyid = %3")
                    .arg(c.q0)
                    .arg(c.group ? QString::number(c.u0) : QStringLiteral("null"))
                    .arg(s));
    r.c.Execute(QStringLiteral("update ") + r.inv +
                QStringLiteral(" set yfpqty = %1, ylcyqty = 20 - %1 where keyid = %2").arg(c.q0).arg(d));
    QString msg;
    ASSERT_TRUE(r.editDetail(p.toInt(), c.typed, c.column, msg)) << msg.toStdString();
    EXPECT_EQ(r.rows(QStringLiteral("select bcylqty, bcylnum, iinvexchrate from ") + r.detail +
                     QStringLiteral(" where keyid = ") + p),
              QStringList{c.pair});
    const QString q = c.pair.section(QLatin1Char('|'), 0, 0), n = c.pair.section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(r.rows(QStringLiteral("select yfpqty, yfpnum from ") + r.result + QStringLiteral(" where keyid = ") + s),
              QStringList{q + QLatin1Char('|') + n});
    EXPECT_EQ(r.rows(QStringLiteral("select yfpqty, ylcyqty from ") + r.inv + QStringLiteral(" where keyid = ") + d),
              QStringList{q + QLatin1Char('|') + QString::number(20 - q.toDouble())});
  }
}

// An item of a fixed rate whose rate is 0: the run and the release list go
// through, and its available number is empty.
TEST(EarmarklotExportLists, AZeroRateGivesNoNumberAndTheRunGoesOn) {
  resetSession();
  db::Connection account;
  account.Open(earmarklottest::demoConnectionText());
  const auto first = [&](const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, account);
    return rs.Eof() ? QVariant() : rs.Fields(0).Value();
  };
  const QString unit =
      first(QStringLiteral("select cAssComUnitCode from Inventory where cInvCode = N'FG009'")).toString();
  ASSERT_FALSE(unit.isEmpty());
  const QVariant rate =
      first(QStringLiteral("select iChangRate from ComputationUnit where cComUnitCode = ") + values::sqlLiteral(unit));
  ASSERT_GT(rate.toDouble(), 0);
  account.Execute(QStringLiteral("update ComputationUnit set iChangRate = 0 where cComUnitCode = ") +
                  values::sqlLiteral(unit));
  struct Restore {
    db::Connection& c;
    QString unit;
    double rate;
    ~Restore() {
      try {
        c.Execute(QStringLiteral("update ComputationUnit set iChangRate = ") + values::sqlNumber(rate) +
                  QStringLiteral(" where cComUnitCode = ") + values::sqlLiteral(unit));
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the rate was not put back: " << e.what();
      }
    }
  } restore{account, unit, rate.toDouble()};
  ExportRun r;
  EXPECT_FALSE(
      r.rows(QStringLiteral("select keyid from ") + r.result + QStringLiteral(" where cinvcode = N'FG009'")).isEmpty());
  EXPECT_EQ(r.rows(QStringLiteral("select favanum from ") + r.result +
                   QStringLiteral(" where cinvcode = N'FG009' and favanum is not null")),
            QStringList());
  QString msg;
  ASSERT_TRUE(r.source->StockRelease(4, QString(), msg)) << msg.toStdString();
  EXPECT_FALSE(
      r.rows(QStringLiteral("select keyid from ") + r.result + QStringLiteral(" where cinvcode = N'FG009'")).isEmpty());
  EXPECT_EQ(r.rows(QStringLiteral("select favanum from ") + r.result +
                   QStringLiteral(" where cinvcode = N'FG009' and favanum is not null")),
            QStringList());
}

// The account's tables a run or a release list must leave alone.
constexpr const char* kAccountTables[] = {"CurrentStock",   "ST_PELockedSum", "ST_PELockedDetail", "ex_order",
                                          "ex_orderdetail", "rdrecord08",     "rdrecords08"};

QStringList accountNow(ListsRun& r) {
  return testsupport::tableSnapshot(r.c, kAccountTables, earmarklottest::rowsOfText());
}

// Fails each statement of `run` in turn (every `serverStep`th on a server,
// where each is a round trip): false
// with a text, or, for a statement whose failure the run passes over, the
// lists as a run that never failed; the account untouched; the next run as
// if nothing had failed. With `kept` given, what it reads is after every
// failure as it was before.
void sweepRun(ListsRun& r, int serverStep, const std::function<bool(QString&)>& run,
              const std::function<QStringList()>& lists, const std::function<QStringList()>& kept = nullptr) {
  QString message;
  ASSERT_TRUE(run(message)) << message.toStdString();
  const QStringList expected = lists();
  const QStringList keptBefore = kept ? kept() : QStringList();
  const QStringList before = accountNow(r);
  const int step = testsupport::onPostgres() ? serverStep : 1;
  int failed = 0;
  for (int n = testsupport::sweepFirst(step); n < 3000; n += testsupport::sweepStride(step)) {
    bool ok = false, fired = false;
    QString statement;
    message.clear();
    {
      db::testing::StatementFault fault(n);
      ok = run(message);
      fired = fault.fired();
      statement = fault.failedStatement();
    }
    const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement.left(300)).toStdString();
    if (!fired) {
      EXPECT_TRUE(ok) << message.toStdString();
      EXPECT_GT(failed, 5 / testsupport::sweepStride(step));
      return;
    }
    if (ok) {
      EXPECT_EQ(lists(), expected) << where;
    } else {
      ++failed;
      EXPECT_FALSE(message.isEmpty()) << where;
    }
    if (kept) {
      EXPECT_EQ(kept(), keptBefore) << where;
    }
    EXPECT_EQ(accountNow(r), before) << where;
    QString again;
    EXPECT_TRUE(run(again)) << where << "\n" << again.toStdString();
    EXPECT_EQ(lists(), expected) << where;
    if (::testing::Test::HasFailure()) return;
  }
  ADD_FAILURE() << "the run never went through";
}

// The run over one lot line spread through its bill and one pegged line:
// a failed run also leaves every work table of the run before it.
TEST(EarmarklotExportLists, EveryFailingStatementOfARunLeavesTheAccountAlone) {
  ExportRun r;
  const QString body = r.source->OrderBodyTable();
  const QString lot =
      r.rows(QStringLiteral("select top 1 keyid from ") + body +
             QStringLiteral(" where lower(csrpolicy) = N'lp' and isnull(iCusBomID,0) <> 0 order by keyid"))
          .value(0);
  const QString pegged = r.rows(QStringLiteral("select top 1 keyid from ") + body +
                                QStringLiteral(" where lower(csrpolicy) = N'pe' order by keyid"))
                             .value(0);
  ASSERT_FALSE(lot.isEmpty());
  ASSERT_FALSE(pegged.isEmpty());
  r.c.Execute(QStringLiteral("update ") + body + QStringLiteral(" set selcol = case when keyid in (") + lot +
              QLatin1Char(',') + pegged + QStringLiteral(") then N'Y' else N'' end"));
  sweepRun(
      r, 5,
      [&](QString& m) { return r.source->StockResverv(3, QDate::currentDate().toString(Qt::ISODate), QString(), m); },
      [&] { return r.lists(); }, [&] { return earmarklottest::runTables(*r.source, r.c); });
}

// The release list of every line: built whole or not at all.
TEST(EarmarklotExportLists, EveryFailingStatementOfAReleaseListLeavesTheAccountAlone) {
  ExportRun r;
  sweepRun(
      r, 1, [&](QString& m) { return r.source->StockRelease(4, QString(), m); },
      [&] { return r.rows(QStringLiteral("select * from ") + r.result + QStringLiteral(" order by keyid")); });
}

// The automatic allocation and each edit: the lists as they were.
TEST(EarmarklotExportLists, EveryFailingStatementOfTheAllocationAndTheEditsLeavesTheLists) {
  ExportRun r;
  const int s = r.value(QStringLiteral("select top 1 stockkeyid from ") + r.detail +
                        QStringLiteral(" group by stockkeyid having count(*) >= 2 order by stockkeyid"));
  ASSERT_GT(s, 0);
  const QStringList pairs =
      r.rows(QStringLiteral("select keyid, invkeyid from ") + r.detail + QStringLiteral(" where stockkeyid = ") + k(s) +
             QStringLiteral(" order by partid, keyid"));
  const int p = pairs[0].section(QLatin1Char('|'), 0, 0).toInt();
  const int d1 = pairs[0].section(QLatin1Char('|'), 1, 1).toInt(),
            d2 = pairs[1].section(QLatin1Char('|'), 1, 1).toInt();
  r.clear({{d1, 3}, {d2, 4}});
  r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set iquantity = 100 where keyid = ") + k(s));
  EXPECT_GT(sweep(
                r, [&](QString& m) { return r.autoFill(m); }, nullptr)
                .size(),
            4);
  EXPECT_GT(sweep(
                r, [&](QString& m) { return r.editStock(s, 20, m); }, [&](QString& m) { return r.editStock(s, 0, m); })
                .size(),
            4);
  EXPECT_GT(sweep(
                r, [&](QString& m) { return r.editStock(s, 0, m); }, [&](QString& m) { return r.editStock(s, 20, m); })
                .size(),
            4);
  EXPECT_GE(sweep(
                r, [&](QString& m) { return r.editDetail(p, 7, "bcylqty", m); },
                [&](QString& m) { return r.editDetail(p, 2, "bcylqty", m); })
                .size(),
            2);
}

}  // namespace
}  // namespace earmarklot
