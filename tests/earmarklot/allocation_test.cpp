// Automatic allocation and the clerk's quantity edits on the lists of a run
// made on the demo account: the lists are shaped to each case first.

#include "run_fixture.h"

#include "earmarklot/session.h"
#include "support/print_qstring.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::ListsRun;
using earmarklottest::sweep;

QString text(const char* key) {
  return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("zh-cn"));
}
QString k(long long x) { return QString::number(x); }

// The demo's stock rows of a part, by key.
QList<int> stockOf(ListsRun& r, int partid) {
  QList<int> out;
  for (const QString& s : r.rows(QStringLiteral("select keyid from ") + r.result + QStringLiteral(" where partid = ") +
                                 k(partid) + QStringLiteral(" order by keyid")))
    out << s.toInt();
  return out;
}

// inv|stock|bcylqty|bcylnum of the pairs holding a quantity.
QStringList allocations(ListsRun& r) {
  return r.rows(QStringLiteral("select invkeyid,stockkeyid,bcylqty,bcylnum from ") + r.detail +
                QStringLiteral(" where bcylqty <> 0 order by invkeyid,stockkeyid"));
}
QString row(std::initializer_list<QVariant> cells) {
  QStringList out;
  for (const QVariant& v : cells) out << (v.isNull() ? QStringLiteral("null") : QString::number(v.toDouble()));
  return out.join(QLatin1Char('|'));
}
int pairOf(ListsRun& r, int inv, int stock) {
  return static_cast<int>(r.number(QStringLiteral("select keyid from ") + r.detail +
                                   QStringLiteral(" where invkeyid = ") + k(inv) +
                                   QStringLiteral(" and stockkeyid = ") + k(stock)));
}

bool autoFill(ListsRun& r, QString& msg, bool showZero = false) {
  db::Recordset a, b, c;
  return r.source->autoFillReservDetail(msg, a, b, c, showZero, showZero);
}

// The demo's lists: PT003 (part 27) has one LP stock row of 23 (rate 20)
// paired by part with its demand rows; PT031 (71) two LP rows without unit
// group; FG003 (7) one PE row of 97 for two demand rows; RM011 (72), a
// top-level sales-order line, is matched by item code (kilograms, 25 to a
// roll).
// A case of automatic allocation: the lists shaped, then the allocations
// expected of it.
struct FillCase {
  const char* name;
  std::function<void(ListsRun&)> shape;
  std::function<QStringList(ListsRun&)> expected;
};

// Each case on a run of its own: the allocations made, and the stock and
// demand totals in agreement with them.
void expectFills(const std::vector<FillCase>& cases) {
  for (const FillCase& c : cases) {
    ListsRun r;
    c.shape(r);
    QString msg;
    ASSERT_TRUE(autoFill(r, msg)) << c.name << ": " << msg.toStdString();
    QStringList got = allocations(r);
    got.sort();
    QStringList expected = c.expected(r);
    expected.sort();
    EXPECT_EQ(got, expected) << c.name;
    EXPECT_EQ(r.rows(QStringLiteral("select keyid from ") + r.result +
                     QStringLiteral(" s where abs(isnull(yfpqty,0) - "
                                    "isnull((select sum(bcylqty) from ") +
                     r.detail + QStringLiteral(" d where d.stockkeyid = s.keyid),0)) > 0.000001")),
              QStringList())
        << c.name;
    EXPECT_EQ(r.rows(QStringLiteral("select keyid from ") + r.inv +
                     QStringLiteral(" i where abs(isnull(yfpqty,0) - "
                                    "isnull((select sum(bcylqty) from ") +
                     r.detail +
                     QStringLiteral(" d where d.invkeyid = i.keyid),0)) > 0.000001 "
                                    "or abs(ylcyqty - (bcylqty - yfpqty)) > 0.000001")),
              QStringList())
        << c.name;
  }
}

TEST(EarmarklotAutoFill, CasesAsATable) {
  using Case = FillCase;
  auto pt = [](ListsRun& r) { return r.demandsOf(27); };
  auto s27 = [](ListsRun& r) { return stockOf(r, 27).at(0); };
  const Case cases[] = {
      {"a demand bigger than its candidates takes all they have",
       [&](ListsRun& r) {
         r.onlyDemands({{pt(r)[0], 80}});
       },
       [&](ListsRun& r) {
         return QStringList{row({pt(r)[0], s27(r), 23, 1.15})};
       }},
      {"demands sharing stock: the lower key first, the next sees what is left",
       [&](ListsRun& r) {
         r.onlyDemands({{pt(r)[0], 10}, {pt(r)[1], 11}, {pt(r)[2], 5}});
       },
       [&](ListsRun& r) {
         return QStringList{row({pt(r)[0], s27(r), 10, 0.5}), row({pt(r)[1], s27(r), 11, 0.55}),
                            row({pt(r)[2], s27(r), 2, 0.1})};
       }},
      {"a need equal to the first candidate stops there",
       [&](ListsRun& r) {
         r.copyStockRow(s27(r), 900, 5);
         r.onlyDemands({{pt(r)[0], 23}});
       },
       [&](ListsRun& r) {
         return QStringList{row({pt(r)[0], s27(r), 23, 1.15})};
       }},
      {"a remainder that rounds to zero completes the demand",
       [&](ListsRun& r) {
         r.copyStockRow(s27(r), 900, 5);
         const int places = r.login->GetAccount()->QuanDecDgt();
         r.onlyDemands({{pt(r)[0], 23 + 0.4 * std::pow(10.0, -places)}});
       },
       [&](ListsRun& r) {
         return QStringList{row({pt(r)[0], s27(r), 23, 1.15})};
       }},
      {"no unit group or a tiny rate: quantities move, numbers stay null",
       [&](ListsRun& r) {
         r.onlyDemands({{r.demandsOf(71)[0], 50}, {pt(r)[0], 10}});
         for (const QString& t : {r.result, r.detail})
           r.c.Execute(QStringLiteral("update ") + t + QStringLiteral(" set iinvexchrate = 0.0000001 where ") +
                       (t == r.result ? QStringLiteral("keyid = ") : QStringLiteral("stockkeyid = ")) + k(s27(r)));
       },
       [&](ListsRun& r) {
         const QList<int> s71 = stockOf(r, 71);
         QStringList out{row({pt(r)[0], s27(r), 10, QVariant()}), row({r.demandsOf(71)[0], s71[0], 40, QVariant()}),
                         row({r.demandsOf(71)[0], s71[1], 10, QVariant()})};
         out.sort();
         return out;
       }},
      {"a candidate without a pair serves nothing",
       [&](ListsRun& r) {
         const int d = r.demandsOf(72)[0];
         r.onlyDemands({{d, 5}});
         r.c.Execute(QStringLiteral("delete from ") + r.detail + QStringLiteral(" where invkeyid = ") + k(d) +
                     QStringLiteral(" and stockkeyid = ") + k(stockOf(r, 72)[0]));
       },
       [&](ListsRun& r) {
         return QStringList{row({r.demandsOf(72)[0], stockOf(r, 72)[1], 5, 0.2})};
       }},
      {"PE candidates in key order",
       [&](ListsRun& r) {
         r.copyStockRow(stockOf(r, 7)[0], 5, 10);
         r.onlyDemands({{r.demandsOf(7)[0], 48}, {r.demandsOf(7)[1], 24}});
       },
       [&](ListsRun& r) {
         const QList<int> d = r.demandsOf(7), s = stockOf(r, 7);
         return QStringList{row({d[0], s[0], 10, 0.416667}), row({d[0], s[1], 38, 1.583333}), row({d[1], s[1], 24, 1})};
       }},
  };
  expectFills(std::vector<FillCase>(std::begin(cases), std::end(cases)));
}

// Demands competing for stock: the demand rows take in key order, each from
// its paired candidates in key order, and a later demand sees what the
// earlier ones left, by quantity and, for an item of a floating rate, by the
// pieces left. FG003's PE row 35 (97) serves demand rows 2 and 3 by item
// code; RM011's rows 32 (30, 1.2 pieces) and 33 (40, 1.6) are of a floating
// rate of 25 and serve demand row 30 and its copies.
TEST(EarmarklotAutoFill, CompetingDemandsCasesAsATable) {
  const auto set = [](ListsRun& r, const QString& table, const QString& assignments, int keyid) {
    r.c.Execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments +
                QStringLiteral(" where keyid = ") + k(keyid));
  };
  const auto unpair = [](ListsRun& r, int inv, int stock) {
    r.c.Execute(QStringLiteral("delete from ") + r.detail + QStringLiteral(" where invkeyid = ") + k(inv) +
                QStringLiteral(" and stockkeyid = ") + k(stock));
  };
  // RM011's row 32 at a rate of 24 with one piece: 24 by its pieces.
  const auto onePieceAt24 = [&](ListsRun& r) {
    set(r, r.result, QStringLiteral("iinvexchrate = 24, favanum = 1"), 32);
  };
  const std::vector<FillCase> cases = {
      {"the lower key takes the shared row first, the next demand what is left",
       [&](ListsRun& r) {
         r.onlyDemands({{2, 60}, {3, 48}});
       },
       [&](ListsRun&) {
         return QStringList{row({2, 35, 60, 2.5}), row({3, 35, 37, 1.541667})};
       }},
      {"the next demand takes the rest of the lower stock key first",
       [&](ListsRun& r) {
         r.copyStockRow(35, 5, 10);
         r.onlyDemands({{2, 8}, {3, 24}});
       },
       [&](ListsRun&) {
         return QStringList{row({2, 5, 8, 0.333333}), row({3, 5, 2, 0.083333}), row({3, 35, 22, 0.916667})};
       }},
      {"a row the first demand is not paired with is left to the next",
       [&](ListsRun& r) {
         r.copyStockRow(35, 5, 10);
         unpair(r, 2, 5);
         r.onlyDemands({{2, 8}, {3, 24}});
       },
       [&](ListsRun&) {
         return QStringList{row({2, 35, 8, 0.333333}), row({3, 5, 10, 0.416667}), row({3, 35, 14, 0.583333})};
       }},
      {"a row without the first demand's free item is left to the next; free items compare as the account does",
       [&](ListsRun& r) {
         r.copyStockRow(35, 5, 10);
         set(r, r.result, QStringLiteral("cfree1 = N'Blue'"), 5);
         set(r, r.result, QStringLiteral("cfree1 = N'Red'"), 35);
         set(r, r.inv, QStringLiteral("cfree1 = N'RED  '"), 2);
         r.onlyDemands({{2, 8}, {3, 24}});
       },
       [&](ListsRun&) {
         return QStringList{row({2, 35, 8, 0.333333}), row({3, 5, 10, 0.416667}), row({3, 35, 14, 0.583333})};
       }},
      {"an item code in another case is the same item",
       [&](ListsRun& r) {
         r.copyStockRow(35, 5, 10);
         set(r, r.result, QStringLiteral("cinvcode = N'fg003'"), 5);
         r.onlyDemands({{2, 8}, {3, 24}});
       },
       [&](ListsRun&) {
         return QStringList{row({2, 5, 8, 0.333333}), row({3, 5, 2, 0.083333}), row({3, 35, 22, 0.916667})};
       }},
      {"a floating-rate row gives the next demand what its pieces still hold",
       [&](ListsRun& r) {
         onePieceAt24(r);
         r.copyDemandRow(30, 900, 72, 32);
         r.onlyDemands({{30, 7}, {900, 20}});
       },
       [&](ListsRun&) {
         return QStringList{row({30, 32, 7, 0.28}), row({900, 32, 17, 0.68})};
       }},
      {"a floating-rate row its pieces ran out of serves no later demand",
       [&](ListsRun& r) {
         onePieceAt24(r);
         r.copyDemandRow(30, 900, 72, 32);
         r.onlyDemands({{30, 30}, {900, 10}});
       },
       [&](ListsRun&) {
         return QStringList{row({30, 32, 24, 0.96}), row({30, 33, 6, 0.24})};
       }},
      {"the pieces left limit each later demand in turn",
       [&](ListsRun& r) {
         set(r, r.result, QStringLiteral("favanum = 1"), 32);
         r.copyDemandRow(30, 900, 72, 32);
         r.copyDemandRow(30, 901, 72, 32);
         r.onlyDemands({{30, 4}, {900, 30}, {901, 30}});
       },
       [&](ListsRun&) {
         return QStringList{row({30, 32, 4, 0.16}), row({900, 32, 21, 0.84})};
       }},
      {"the pieces left are as the table works them out: at a rate of 70,000 a piece's share is rounded",
       [&](ListsRun& r) {
         set(r, r.result, QStringLiteral("iquantity = 100, favaqty = 100, iinvexchrate = 70000, favanum = 0.001"), 32);
         r.copyDemandRow(30, 900, 72, 32);
         r.onlyDemands({{30, 1}, {900, 80}});
       },
       [&](ListsRun&) {
         return QStringList{row({30, 32, 1, 0.04}), row({900, 32, 69.02, 2.7608})};
       }},
  };
  expectFills(cases);
}

// Refusals leave every list as it was, allocations made before included.
TEST(EarmarklotAutoFill, NothingToAllocate) {
  ListsRun r;
  const QList<int> pt = r.demandsOf(27);
  r.onlyDemands({{pt[0], 10}});
  QString msg;
  ASSERT_TRUE(autoFill(r, msg)) << msg.toStdString();
  const int places = r.login->GetAccount()->QuanDecDgt();
  r.c.Execute(QStringLiteral("update ") + r.inv + QStringLiteral(" set bcylqty = ") +
              values::sqlNumber(0.4 * std::pow(10.0, -places)));
  QStringList before = r.lists();
  EXPECT_FALSE(autoFill(r, msg));
  EXPECT_EQ(msg, text("Vela.ST.V870.00471"));
  EXPECT_EQ(r.lists(), before);
  EXPECT_EQ(allocations(r).size(), 1);

  r.c.Execute(QStringLiteral("delete from ") + r.detail);
  before = r.lists();
  msg.clear();
  EXPECT_FALSE(autoFill(r, msg));
  EXPECT_EQ(msg, text("Vela.ST.V870.00471"));
  EXPECT_EQ(r.lists(), before);
}

// The grids come back: stock rows that served nothing only with show-zero.
TEST(EarmarklotAutoFill, GridsComeBackWithTheirZeroSwitches) {
  ListsRun r;
  r.onlyDemands({{r.demandsOf(27)[0], 10}});
  for (bool showZero : {false, true}) {
    QString msg;
    db::Recordset a, b, c;
    ASSERT_TRUE(r.source->autoFillReservDetail(msg, a, b, c, showZero, showZero)) << msg.toStdString();
    EXPECT_EQ(a.RecordCount(), r.number(QStringLiteral("select count(*) from ") + r.inv));
    EXPECT_EQ(b.RecordCount(), showZero ? r.number(QStringLiteral("select count(*) from ") + r.result) : 1) << showZero;
    EXPECT_EQ(c.RecordCount(), showZero ? r.number(QStringLiteral("select count(*) from ") + r.detail) : 1) << showZero;
  }
  EXPECT_EQ(r.number(QStringLiteral("select count(*) from ") + r.result + QStringLiteral(" where keyid <> ") +
                     k(stockOf(r, 27)[0]) + QStringLiteral(" and (jyylqty <> 0 or yfpqty <> 0)")),
            0);
}

// One demand row served from 25 stock rows after a PE demand row served
// from one (it has the lower key and comes first): the stock rows and their
// pairs are read once, before the first allocation, and the 26 allocations
// reach the database in executions of 10, 10 and 6, in the order they were
// made; any failing statement leaves the lists as they were. The values are
// bound: the two executions of 10 have one text, prepared once.
TEST(EarmarklotAutoFill, BatchesAndAllOrNothing) {
  ListsRun r;
  const int s = stockOf(r, 27)[0];
  for (int i = 0; i < 24; ++i) r.copyStockRow(s, 1000 + i, 1);
  r.onlyDemands({{r.demandsOf(27)[0], 80}, {r.demandsOf(7)[0], 48}});
  const QStringList trace = sweep(
      r, [&](QString& m) { return autoFill(r, m); }, nullptr);
  QStringList kinds, tens;
  for (const QString& t : trace) {
    const int allocations = t.count(QStringLiteral(" update ") + r.detail + QStringLiteral(" set jyylqty = "));
    if (allocations == 10) tens << t;
    kinds << (t.contains(QStringLiteral("select top 1"))                          ? QStringLiteral("check")
              : t.contains(QStringLiteral("accinformation"), Qt::CaseInsensitive) ? QStringLiteral("option")
              : t.contains(QStringLiteral("set yfpqty = 0,ylcyqty = bcylqty"))    ? QStringLiteral("reset")
              : t.contains(QStringLiteral("order by keyid ,partid"))              ? QStringLiteral("demands")
              : t.contains(QStringLiteral(" as iqty"))                            ? QStringLiteral("stock")
              : t.contains(QStringLiteral("select invkeyid,stockkeyid"))          ? QStringLiteral("pairs")
              : allocations > 0                                                   ? QString::number(allocations)
                                                                                  : QStringLiteral("read"));
  }
  EXPECT_EQ(kinds, (QStringList{"check", "option", "reset", "demands", "stock", "pairs", "10", "10", "6", "read",
                                "read", "read"}));
  ASSERT_EQ(tens.size(), 2);
  EXPECT_EQ(tens[0], tens[1]);
  EXPECT_EQ(r.number(QStringLiteral("select yfpqty from ") + r.inv + QStringLiteral(" where keyid = ") +
                     k(r.demandsOf(27)[0])),
            47);
}

bool editStock(ListsRun& r, int keyid, double q, QString& msg) {
  db::Recordset a, b, c;
  return r.source->updateReservResultQty(keyid, q, msg, a, b, c);
}
bool editDetail(ListsRun& r, int keyid, double q, const char* column, QString& msg) {
  db::Recordset a, b, c;
  return r.source->updateReservDetailQty(keyid, q, msg, a, b, c, QLatin1String(column));
}

// A stock row's allocated quantity typed: a decrease comes off its pairs in
// part and key order, an increase fills what each demand lacks and puts the
// rest on the first; the row then holds what was typed, or, when more was
// typed off than its pairs held, what they hold.
TEST(EarmarklotQtyEdits, StockRowCasesAsATable) {
  struct Case {
    const char* name;
    QList<double> need;  // the first demand rows' quantities to reserve
    bool autoFillFirst;  // allocate them first
    double stockTotal;   // a stock total forced before the edit (negative: none)
    double typed;
    QList<double> pairs;    // the first pairs' quantities afterwards
    double stored;          // the stock row's total afterwards
    QList<double> lacking;  // the first demand rows' ylcyqty afterwards
  };
  const Case cases[] = {
      {"increase of 10 over demands lacking 3 and 4", {3, 4}, false, -1, 10, {6, 4}, 10, {-3, 0}},
      {"increase where nothing is lacking goes to the first", {}, false, -1, 5, {5, 0}, 5, {-5, 0}},
      {"decrease of 5 from 2 and 4", {2, 4}, true, -1, 1, {0, 1}, 1, {2, 3}},
      {"decrease beyond the pairs keeps what they hold", {2, 4}, true, 10, 1, {0, 0}, 0, {2, 4}},
      {"exactly what the row can give", {30}, false, -1, 23, {23}, 23, {7}},
  };
  for (const Case& c : cases) {
    ListsRun r;
    session().g_bShowZeroResult = true;
    const QList<int> pt = r.demandsOf(27);
    const int s = stockOf(r, 27)[0];
    QList<QPair<int, double>> need;
    for (int i = 0; i < c.need.size(); ++i) need << qMakePair(pt[i], c.need[i]);
    r.onlyDemands(need);
    QString msg;
    if (c.autoFillFirst) {
      ASSERT_TRUE(autoFill(r, msg)) << msg.toStdString();
    }
    if (c.stockTotal >= 0)
      r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set yfpqty = ") +
                  values::sqlNumber(c.stockTotal) + QStringLiteral(" where keyid = ") + k(s));
    db::Recordset a, b, d;
    ASSERT_TRUE(r.source->updateReservResultQty(s, c.typed, msg, a, b, d)) << c.name << ": " << msg.toStdString();
    for (int i = 0; i < c.pairs.size(); ++i)
      EXPECT_DOUBLE_EQ(r.number(QStringLiteral("select bcylqty from ") + r.detail + QStringLiteral(" where keyid = ") +
                                k(pairOf(r, pt[i], s))),
                       c.pairs[i])
          << c.name << " pair " << i;
    EXPECT_DOUBLE_EQ(
        r.number(QStringLiteral("select yfpqty from ") + r.result + QStringLiteral(" where keyid = ") + k(s)), c.stored)
        << c.name;
    EXPECT_DOUBLE_EQ(
        r.number(QStringLiteral("select yfpnum from ") + r.result + QStringLiteral(" where keyid = ") + k(s)),
        c.stored / 20)
        << c.name;
    for (int i = 0; i < c.lacking.size(); ++i)
      EXPECT_DOUBLE_EQ(
          r.number(QStringLiteral("select ylcyqty from ") + r.inv + QStringLiteral(" where keyid = ") + k(pt[i])),
          c.lacking[i])
          << c.name << " demand " << i;
    // The rows handed back: the stock row, its pairs and their demands.
    EXPECT_EQ(b.RecordCount(), 1) << c.name;
    EXPECT_EQ(a.RecordCount(), pt.size()) << c.name;
  }
}

TEST(EarmarklotQtyEdits, StockRowRefusals) {
  ListsRun r;
  const int s = stockOf(r, 27)[0];
  const QStringList before = r.lists();
  struct Case {
    int keyid;
    double typed;
    QString expected;
  };
  const Case cases[] = {
      {s, 0, QString()},  // unchanged: nothing written, nothing read
      {s, 0.0001, QString()},
      {s, 24, text("Vela.ST.V870.00473")},
      {99999, 1, text("Vela.ST.V870.00472")},
  };
  for (const Case& c : cases) {
    QString msg = QStringLiteral("x");
    db::Recordset a, b, d;
    EXPECT_FALSE(r.source->updateReservResultQty(c.keyid, c.typed, msg, a, b, d)) << c.typed;
    EXPECT_EQ(msg, c.expected) << c.typed;
    EXPECT_EQ(b.State(), db::adStateClosed);
    EXPECT_EQ(r.lists(), before);
  }
  r.c.Execute(QStringLiteral("delete from ") + r.detail + QStringLiteral(" where stockkeyid = ") + k(s));
  const QStringList unpaired = r.lists();
  QString msg;
  EXPECT_FALSE(editStock(r, s, 5, msg));
  EXPECT_EQ(msg, text("Vela.ST.V870.00474"));
  EXPECT_EQ(r.lists(), unpaired);
}

// A demand row typed below what it holds lacks a negative quantity.
TEST(EarmarklotQtyEdits, DemandRowBelowItsAllocation) {
  ListsRun r;
  const int d = r.demandsOf(27)[0];
  r.onlyDemands({{d, 10}});
  QString msg;
  ASSERT_TRUE(autoFill(r, msg)) << msg.toStdString();
  db::Recordset rs;
  ASSERT_TRUE(r.source->updateReservInvQty(d, 1, msg, rs)) << msg.toStdString();
  EXPECT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(r.rows(QStringLiteral("select bcylqty,yfpqty,ylcyqty,xylqty - wylqty from ") + r.inv +
                   QStringLiteral(" where keyid = ") + k(d)),
            QStringList{QStringLiteral("1|10|-9|1")});
}

// An allocation row's quantity, number or rate typed, by unit group and
// floating-rate rule; the stock and demand totals move by the same changes.
TEST(EarmarklotQtyEdits, AllocationRowCasesAsATable) {
  struct Case {
    const char* name;
    int group, rule;    // unit group; floating-rate rule (1 quantity leads)
    double q0, u0, r0;  // the pair before
    const char* column;
    double typed;
    double q, u, rate;  // the pair after
  };
  const Case cases[] = {
      {"fixed rate 2: quantity 10 gives number 5", 1, 0, 0, 0, 2, "bcylqty", 10, 10, 5, 2},
      {"fixed rate 2: number 6 gives quantity 12", 1, 0, 10, 5, 2, "bcylnum", 6, 12, 6, 2},
      {"floating, number leads: quantity 10 over number 4 sets the rate", 2, 0, 8, 4, 2, "bcylqty", 10, 10, 4, 2.5},
      {"floating, number leads: a rate keeps the number", 2, 0, 8, 4, 2, "iinvexchrate", 4, 16, 4, 4},
      {"floating, number leads: number keeps the rate", 2, 0, 8, 4, 2, "bcylnum", 3, 6, 3, 2},
      {"floating, quantity leads: rate 0 gives number 0", 2, 1, 8, 4, 2, "iinvexchrate", 0, 8, 0, 0},
      {"floating, quantity leads: number sets the rate", 2, 1, 8, 4, 2, "bcylnum", 2, 8, 2, 4},
      {"floating, quantity leads: quantity keeps the rate", 2, 1, 8, 4, 2, "bcylqty", 6, 6, 3, 2},
  };
  for (const Case& c : cases) {
    ListsRun r(2, c.rule);
    const int d = r.demandsOf(27)[0], s = stockOf(r, 27)[0], p = pairOf(r, d, s);
    r.onlyDemands({{d, 20}});
    r.c.Execute(QStringLiteral("update ") + r.detail +
                QStringLiteral(" set igrouptype = %1, bcylqty = %2, bcylnum = %3, "
                               "iinvexchrate = %4 where keyid = %5")
                    .arg(c.group)
                    .arg(c.q0)
                    .arg(c.u0)
                    .arg(c.r0)
                    .arg(p));
    r.c.Execute(QStringLiteral("update ") + r.result +
                QStringLiteral(" set yfpqty = %1, yfpnum = %2 where keyid = %3").arg(c.q0).arg(c.u0).arg(s));
    r.c.Execute(QStringLiteral("update ") + r.inv +
                QStringLiteral(" set yfpqty = %1, ylcyqty = 20 - %1 where keyid = %2").arg(c.q0).arg(d));
    QString msg;
    ASSERT_TRUE(editDetail(r, p, c.typed, c.column, msg)) << c.name << ": " << msg.toStdString();
    EXPECT_EQ(r.rows(QStringLiteral("select bcylqty,bcylnum,iinvexchrate from ") + r.detail +
                     QStringLiteral(" where keyid = ") + k(p)),
              QStringList{row({c.q, c.u, c.rate})})
        << c.name;
    EXPECT_EQ(
        r.rows(QStringLiteral("select yfpqty,yfpnum from ") + r.result + QStringLiteral(" where keyid = ") + k(s)),
        QStringList{row({c.q, c.u})})
        << c.name;
    EXPECT_EQ(r.rows(QStringLiteral("select yfpqty,ylcyqty from ") + r.inv + QStringLiteral(" where keyid = ") + k(d)),
              QStringList{row({c.q, 20 - c.q})})
        << c.name;
  }
}

// Without a unit group only the quantities move; an edit no rule covers is
// refused and changes nothing; an unchanged value writes nothing and reads.
TEST(EarmarklotQtyEdits, AllocationRowWithoutGroupRefusalsAndNoChange) {
  ListsRun r;
  session().g_bShowZeroResult = true;
  const int d = r.demandsOf(71)[0], s = stockOf(r, 71)[0], p = pairOf(r, d, s);
  QString msg;
  ASSERT_TRUE(editDetail(r, p, 10, "bcylqty", msg)) << msg.toStdString();
  EXPECT_EQ(r.rows(QStringLiteral("select bcylqty,bcylnum,iinvexchrate from ") + r.detail +
                   QStringLiteral(" where keyid = ") + k(p)),
            QStringList{row({10, QVariant(), QVariant()})});
  EXPECT_EQ(r.rows(QStringLiteral("select yfpqty,yfpnum from ") + r.result + QStringLiteral(" where keyid = ") + k(s)),
            QStringList{row({10, QVariant()})});

  const int fixedPair = pairOf(r, r.demandsOf(27)[0], stockOf(r, 27)[0]);
  struct Refusal {
    int pair;
    const char* column;
  };
  const QStringList before = r.lists();
  for (const Refusal& x : {Refusal{p, "bcylnum"}, Refusal{p, "iinvexchrate"}, Refusal{fixedPair, "iinvexchrate"},
                           Refusal{fixedPair, "cbatch"}}) {
    msg.clear();
    EXPECT_FALSE(editDetail(r, x.pair, 3, x.column, msg)) << x.column;
    EXPECT_EQ(msg, text("Wareside.Earmarklot.AllocationEditNotCovered")) << x.column;
    EXPECT_EQ(r.lists(), before) << x.column;
  }
  msg.clear();
  EXPECT_FALSE(editDetail(r, 99999, 3, "bcylqty", msg));
  EXPECT_EQ(msg, text("Vela.ST.V870.00475"));

  db::Recordset a, b, c;
  ASSERT_TRUE(r.source->updateReservDetailQty(p, 10, msg, a, b, c, QStringLiteral("bcylqty"))) << msg.toStdString();
  EXPECT_EQ(r.lists(), before);
  EXPECT_EQ(a.RecordCount(), 1);
  EXPECT_EQ(b.RecordCount(), 1);
  EXPECT_EQ(c.RecordCount(), 1);
}

// Each statement of each edit fails in turn: the lists stay as they were,
// one message, and the edit then goes through.
TEST(EarmarklotQtyEdits, AllOrNothing) {
  ListsRun r;
  const QList<int> pt = r.demandsOf(27);
  const int s = stockOf(r, 27)[0];
  r.onlyDemands({{pt[0], 3}, {pt[1], 4}});
  EXPECT_GT(
      sweep(
          r, [&](QString& m) { return editStock(r, s, 10, m); }, [&](QString& m) { return editStock(r, s, 0, m); })
          .size(),
      5);
  EXPECT_GT(
      sweep(
          r, [&](QString& m) { return editStock(r, s, 0, m); }, [&](QString& m) { return editStock(r, s, 10, m); })
          .size(),
      5);
  EXPECT_EQ(sweep(
                r,
                [&](QString& m) {
                  db::Recordset a;
                  return r.source->updateReservInvQty(pt[0], 1, m, a);
                },
                [&](QString& m) {
                  db::Recordset a;
                  return r.source->updateReservInvQty(pt[0], 3, m, a);
                })
                .size(),
            2);
  const int p = pairOf(r, pt[1], s);
  EXPECT_EQ(sweep(
                r, [&](QString& m) { return editDetail(r, p, 7, "bcylqty", m); },
                [&](QString& m) { return editDetail(r, p, 2, "bcylqty", m); })
                .size(),
            5);
}

}  // namespace
}  // namespace earmarklot
