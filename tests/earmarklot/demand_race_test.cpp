// Two clerks list the same order before either saves and each allocates
// the whole need of one of its lines; then both save, one after the other
// or at once. The stock suffices for both, so only the demand side can stop
// the second: inside its transaction the save finds the line holding its
// need already, asks the over-allocation question again, and on No writes
// nothing. Orders of the test's own, one line each, for sales and export
// orders, pegged (PE) and lot (LP) items, and a component a customer's bill
// of materials reserves for its sales line. A demand kept by a code alone
// (a demand class, a whole order) has no row to meet on: two clerks saving
// for one at the same moment, round after round, each from a warehouse of
// his own, still hold its need once.
//
// A save that waits for another clerk's lock (a line's, a demand class's)
// longer than the lock time-out ends with the clerk's text and writes
// nothing.

#include "run_fixture.h"
#include "support.h"

#include "common/reservation/demand_locks.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"
#include "support/print_qstring.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"
#include "support/two_saves_race.h"

#include <QDate>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::rowsOf;

QString raceText(const char* key) {
  return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("zh-cn"));
}

db::Connection demoConnection() {
  db::Connection o;
  o.Open(earmarklottest::demoConnectionText());
  return o;
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// A verified order of the test's own with one line of `item`; gives the
// line's id. Sales lines may name a customer's bill of materials. A line
// kept for a demand class (type 4) names the class `demandClass`.
QString makeOrderLine(db::Connection& c, bool sales, const QString& code, const QString& item, double quantity,
                      const QString& customerBom = QString(), int demandType = 1,
                      const QString& demandClass = QString()) {
  const QString classCode = demandClass.isEmpty() ? QStringLiteral("null") : values::sqlLiteral(demandClass);
  const QString customer = rowsOf(c, QStringLiteral("select top 1 cCusCode from Customer order by cCusCode")).value(0);
  const QString q = values::sqlNumber(quantity), day = values::sqlLiteral(today());
  if (sales) {
    const QString id = rowsOf(c, QStringLiteral("select isnull(max(ID),0) + 1 from SO_SOMain")).value(0);
    c.Execute(QStringLiteral("insert into SO_SOMain (ID,cSOCode,dDate,cCusCode,cMaker,cVerifier) values (") + id +
              QLatin1Char(',') + values::sqlLiteral(code) + QLatin1Char(',') + day + QLatin1Char(',') +
              values::sqlLiteral(customer) + QStringLiteral(",N'demo',N'demo')"));
    c.Execute(QStringLiteral("insert into SO_SODetails (ID,cSOCode,iRowNo,cInvCode,iQuantity,iFHQuantity,dPreDate,"
                             "idemandtype,cdemandcode,iCusBomID) values (") +
              id + QLatin1Char(',') + values::sqlLiteral(code) + QStringLiteral(",1,") + values::sqlLiteral(item) +
              QLatin1Char(',') + q + QStringLiteral(",0,") + day + QLatin1Char(',') + QString::number(demandType) +
              QLatin1Char(',') + classCode + QLatin1Char(',') +
              (customerBom.isEmpty() ? QStringLiteral("0") : customerBom) + QLatin1Char(')'));
    return rowsOf(c, QStringLiteral("select max(iSOsID) from SO_SODetails where ID = ") + id).value(0);
  }
  c.Execute(QStringLiteral("insert into ex_order (cCode,dDate,cCusCode,cMaker,cVerifier) values (") +
            values::sqlLiteral(code) + QLatin1Char(',') + day + QLatin1Char(',') + values::sqlLiteral(customer) +
            QStringLiteral(",N'demo',N'demo')"));
  const QString id =
      rowsOf(c, QStringLiteral("select id from ex_order where cCode = ") + values::sqlLiteral(code)).value(0);
  c.Execute(QStringLiteral("insert into ex_orderdetail (id,iRowNo,cInvCode,iQuantity,iFHQuantity,dPreDate,idemandtype,"
                           "cdemandcode) values (") +
            id + QStringLiteral(",1,") + values::sqlLiteral(item) + QLatin1Char(',') + q + QStringLiteral(",0,") + day +
            QLatin1Char(',') + (demandType == 1 ? QStringLiteral("null") : QString::number(demandType)) +
            QLatin1Char(',') + classCode + QLatin1Char(')'));
  return rowsOf(c, QStringLiteral("select max(autoid) from ex_orderdetail where id = ") + id).value(0);
}

// A clerk's data source of one kind over one order, every line (and,
// unless told otherwise, every head) ticked, on a connection of its own.
struct RaceClerk {
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource> source;
  db::Connection c;

  RaceClerk(bool sales, const QString& orderCode, long lockTimeoutMs = 30000, bool headsTicked = true) {
    login = earmarklottest::serverLogin();
    session().g_oLogin = login;
    source = sales ? std::make_unique<clsDataSource>() : std::make_unique<clsDataSource_ex>();
    source->setSession(&session());
    source->setLogin(login);
    c = demoConnection();
    c.Execute(QStringLiteral("set lock_timeout ") + QString::number(lockTimeoutMs));
    source->setConn(c);
    source->setReleaseModeQuery([] { return false; });
    source->setResultListCols(QStringLiteral("keyid,partid,iquantity,yfpqty,yfpnum"));
    source->setInvListCols(QStringLiteral("keyid,partid,bcylqty,yfpqty"));
    source->setDetailListCols(QStringLiteral("keyid,invkeyid,stockkeyid,bcylqty"));
    QString message;
    EXPECT_TRUE(source->OpenFilter(QStringLiteral("cSOCode = ") + values::sqlLiteral(orderCode), message))
        << message.toStdString();
    c.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y'"));
    if (headsTicked)
      c.Execute(QStringLiteral("update ") + source->OrderHeadTable() + QStringLiteral(" set selcol = N'Y'"));
  }

  QStringList rows(const QString& sql) { return rowsOf(c, sql); }
  double number(const QString& sql) { return rows(sql).value(0).toDouble(); }

  // The run over all steps, allocated automatically; then only the
  // allocations of `item` are kept, the lists' totals following them.
  void reserve(const QString& item) {
    QString message;
    ASSERT_TRUE(source->StockResverv(3, today(), QString(), message)) << message.toStdString();
    db::Recordset a, b, d;
    ASSERT_TRUE(source->autoFillReservDetail(message, a, b, d, false, false)) << message.toStdString();
    const QString detail = source->ReservDetailTable();
    c.Execute(QStringLiteral("update ") + detail +
              QStringLiteral(" set bcylqty = 0, bcylnum = null where cinvcode <> ") + values::sqlLiteral(item));
    retotal();
  }
  // The lists' totals following the allocations.
  void retotal() {
    const QString detail = source->ReservDetailTable();
    for (const auto& [table, key] : {std::pair{source->ReservResultTable(), QStringLiteral("stockkeyid")},
                                     std::pair{source->ReservInvTable(), QStringLiteral("invkeyid")}})
      c.Execute(QStringLiteral("update ") + table +
                QStringLiteral(" set yfpqty = isnull((select sum(d.bcylqty) from ") + detail +
                QStringLiteral(" d where d.") + key + QStringLiteral(" = ") + table + QStringLiteral(".keyid),0)"));
  }
  // The stock rows of the list that hold `quantity` of `item` or more, by
  // key: "keyid|warehouse".
  QStringList stockRows(const QString& item, double quantity) {
    return rows(QStringLiteral("select keyid, cwhcode from ") + source->ReservResultTable() +
                QStringLiteral(" where cinvcode = ") + values::sqlLiteral(item) +
                QStringLiteral(" and isnull(iquantity,0) >= ") + values::sqlNumber(quantity) +
                QStringLiteral(" order by keyid"));
  }
  // The clerk allocates `quantity` of `item` from the stock row `stockKey`
  // alone, as he would by hand.
  void allocateFrom(const QString& item, const QString& stockKey, double quantity) {
    const QString detail = source->ReservDetailTable();
    c.Execute(QStringLiteral("update ") + detail + QStringLiteral(" set bcylqty = 0, bcylnum = null"));
    c.Execute(QStringLiteral("update ") + detail + QStringLiteral(" set bcylqty = ") + values::sqlNumber(quantity) +
              QStringLiteral(" where keyid = (select min(keyid) from ") + detail +
              QStringLiteral(" where cinvcode = ") + values::sqlLiteral(item) + QStringLiteral(" and stockkeyid = ") +
              stockKey + QLatin1Char(')'));
    retotal();
  }
  // What the allocations give, and what the run found the demand rows of
  // `item` still lacking.
  double allocated() {
    return number(QStringLiteral("select isnull(sum(bcylqty),0) from ") + source->ReservDetailTable());
  }
  double lacking(const QString& item) {
    return number(QStringLiteral("select isnull(sum(xylqty),0) from ") + source->ReservInvTable() +
                  QStringLiteral(" where cinvcode = ") + values::sqlLiteral(item));
  }
};

// What demand `type`/`id` holds of `item`: its locks and the stock moved
// under its key.
double heldBy(db::Connection& c, int type, const QString& id, const QString& item) {
  const QString key = QStringLiteral(" isotype = ") + QString::number(type) + QStringLiteral(" and isodid = ") +
                      values::sqlLiteral(id) + QStringLiteral(" and cinvcode = ") + values::sqlLiteral(item);
  return rowsOf(c, QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where") + key)
             .value(0)
             .toDouble() +
         rowsOf(c, QStringLiteral("select isnull(sum(iquantity),0) from CurrentStock where") + key).value(0).toDouble();
}

double freeStock(db::Connection& c, const QString& item) {
  return rowsOf(c, QStringLiteral("select isnull(sum(iquantity),0) from CurrentStock where isnull(isotype,0) = 0 and "
                                  "cinvcode = ") +
                       values::sqlLiteral(item))
      .value(0)
      .toDouble();
}

class EarmarklotDemandRace : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession();
    c_ = demoConnection();
  }
  void TearDown() override {
    resetSession();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(QLatin1Char('\n')).toStdString();
  }
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  db::Connection c_;
};

TEST_F(EarmarklotDemandRace, TwoClerksNeverHoldMoreThanALineNeeds) {
  const QString customerBom =
      rowsOf(c_, QStringLiteral("select max(iCusBomID) from SO_SODetails where cInvCode = N'FG007'")).value(0);
  ASSERT_FALSE(customerBom.isEmpty());
  struct Kind {
    const char* name;
    bool sales;
    int demandType;    // of the line: the line itself, or its whole order (5)
    bool headsTicked;  // the clerks tick the order's head, or only its line
    const char* line;  // the line's item
    const char* item;  // the item reserved for it
    double quantity;
    bool customerBom;
  };
  const Kind kinds[] = {
      {"sales, pegged", true, 1, true, "FG003", "FG003", 3, false},
      {"sales, by lot", true, 1, true, "PT003", "PT003", 2, false},
      {"sales, a component by lot", true, 1, true, "FG007", "RM011", 1, true},
      {"sales, by lot for the whole order, its line ticked", true, 5, false, "PT003", "PT003", 2, false},
      {"export, pegged", false, 3, true, "FG003", "FG003", 3, false},
      {"export, by lot", false, 3, true, "PT003", "PT003", 2, false},
  };
  int round = 0;
  for (const Kind& k : kinds) {
    for (const bool atOnce : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (atOnce ? ", at once" : ", one after the other"));
      const QString item = QLatin1String(k.item);
      const QString code = QStringLiteral("RACE-%1").arg(++round);
      const QString lineId = makeOrderLine(c_, k.sales, code, QLatin1String(k.line), k.quantity,
                                           k.customerBom ? customerBom : QString(), k.demandType);
      // The demand's id: the line's, or the order's code.
      const QString line = k.demandType == 5 ? code : lineId;
      // Both lists are made before either clerk saves.
      RaceClerk a(k.sales, code, 30000, k.headsTicked), b(k.sales, code, 30000, k.headsTicked);
      a.reserve(item);
      b.reserve(item);
      const double need = a.lacking(item);
      ASSERT_GT(need, 0);
      ASSERT_EQ(a.allocated(), need) << "the first clerk allocates the line's whole need";
      ASSERT_EQ(b.allocated(), need) << "so does the second";
      ASSERT_GE(freeStock(c_, item), 2 * need) << "the stock suffices for both";
      const double heldBefore = heldBy(c_, k.demandType, line, item);

      // The second save to come finds the line holding its need: asked
      // again, its clerk says no.
      script_.answerMsgBox(ui::No, raceText("Vela.ST.V870.00482"));
      bool okA = false, okB = false;
      QString msgA, msgB;
      if (atOnce) {
        // A third connection holds the item's stock rows, which both saves
        // need, until both are on their way.
        db::Connection blocker = demoConnection();
        blocker.BeginTrans();
        blocker.Execute(QStringLiteral("update CurrentStock set iquantity = iquantity where cinvcode = ") +
                        values::sqlLiteral(item));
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
      EXPECT_EQ(okA ? msgB : msgA, raceText("Vela.ST.V870.00483"));
      EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << "the second clerk was asked";
      EXPECT_EQ(heldBy(c_, k.demandType, line, item), heldBefore + need);
      EXPECT_EQ(rowsOf(c_, QStringLiteral("select count(*) from CurrentStock where iquantity < 0 or ipeqty < 0")),
                QStringList{"0"});
    }
  }
}

// The free stock of `item` by warehouse, "warehouse|quantity".
QStringList freeByWarehouse(db::Connection& c, const QString& item) {
  return rowsOf(c, QStringLiteral("select cwhcode, sum(iquantity) from CurrentStock where isnull(isotype,0) = 0 and "
                                  "cinvcode = ") +
                       values::sqlLiteral(item) + QStringLiteral(" group by cwhcode order by cwhcode"));
}

// A demand kept by a code alone (a demand class, a whole order) has no row
// that two saves would meet on. Two clerks list one order line kept for
// such a demand before either saves, ticking the line only (not its order),
// and each allocates the demand's whole need from a warehouse of his own;
// both save at the same moment, round after round, each round a demand of
// its own. The stock suffices for both and the clerks share no stock row,
// so only the demand side can stop the second: he waits for the first,
// then finds the demand holding its need, is asked again and, on No, writes
// nothing.
TEST_F(EarmarklotDemandRace, TwoClerksSavingAtOnceNeverHoldMoreThanADemandWithoutARowNeeds) {
  struct Kind {
    const char* name;
    bool sales;
    int demandType;  // 4 a demand class; 5, 6 the whole order
    const char* item;
  };
  const Kind kinds[] = {
      {"sales, a demand class, pegged", true, 4, "PT036"},
      {"sales, a demand class, by lot", true, 4, "PT035"},
      {"export, a demand class, pegged", false, 4, "PT036"},
      {"export, the whole order, by lot", false, 6, "PT035"},
  };
  constexpr int kRounds = 5;
  constexpr double kQuantity = 3;
  int round = 0;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const QString item = QLatin1String(k.item);
    // Free stock of the item in two warehouses or more, enough in each for
    // every round.
    const QStringList stock = freeByWarehouse(c_, item);
    ASSERT_GE(stock.size(), 2) << "the item has free stock in two warehouses";
    for (const QString& row : stock)
      c_.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity + ") +
                 values::sqlNumber(2 * kRounds * kQuantity) +
                 QStringLiteral(" where AutoID = (select min(AutoID) from CurrentStock where isnull(isotype,0) = 0 and "
                                "cinvcode = ") +
                 values::sqlLiteral(item) + QStringLiteral(" and cwhcode = ") +
                 values::sqlLiteral(row.section(QLatin1Char('|'), 0, 0)) + QLatin1Char(')'));
    for (int r = 0; r < kRounds; ++r) {
      SCOPED_TRACE("round " + std::to_string(r + 1));
      const QString code = QStringLiteral("RACE-DC-%1").arg(++round);
      const QString demandClass = QStringLiteral("DC-%1").arg(round);
      makeOrderLine(c_, k.sales, code, item, kQuantity, QString(), k.demandType,
                    k.demandType == 4 ? demandClass : QString());
      const QString demand = k.demandType == 4 ? demandClass : code;
      // Both lists are made before either clerk saves, the order's head
      // left unticked.
      RaceClerk a(k.sales, code, 30000, false), b(k.sales, code, 30000, false);
      a.reserve(item);
      b.reserve(item);
      const double need = a.lacking(item);
      ASSERT_EQ(need, kQuantity);
      // The first clerk takes the first stock row that suffices, the second
      // one of another warehouse.
      const QStringList offered = a.stockRows(item, need);
      ASSERT_FALSE(offered.isEmpty());
      const QString first = offered.value(0);
      const auto other = std::find_if(offered.begin(), offered.end(), [&](const QString& row) {
        return row.section(QLatin1Char('|'), 1) != first.section(QLatin1Char('|'), 1);
      });
      ASSERT_NE(other, offered.end()) << "the list offers the item from two warehouses";
      ASSERT_EQ(b.stockRows(item, need), offered) << "both lists offer the same stock";
      a.allocateFrom(item, first.section(QLatin1Char('|'), 0, 0), need);
      b.allocateFrom(item, other->section(QLatin1Char('|'), 0, 0), need);
      ASSERT_EQ(a.allocated(), need);
      ASSERT_EQ(b.allocated(), need);
      const double heldBefore = heldBy(c_, k.demandType, demand, item);

      script_.answerMsgBox(ui::No, raceText("Vela.ST.V870.00482"));
      // A third connection holds the item's stock rows, which both saves
      // need, until both are on their way.
      db::Connection blocker = demoConnection();
      blocker.BeginTrans();
      blocker.Execute(QStringLiteral("update CurrentStock set iquantity = iquantity where cinvcode = ") +
                      values::sqlLiteral(item));
      const dbtest::TwoSaves saved = dbtest::raceTwoSavesPastBlocker(
          blocker, [&](QString& m) { return a.source->ReservSave(true, m); },
          [&](QString& m) { return b.source->ReservSave(true, m); });
      EXPECT_EQ(int(saved.okA) + int(saved.okB), 1) << saved.msgA.toStdString() << " / " << saved.msgB.toStdString();
      EXPECT_EQ(saved.okA ? saved.msgB : saved.msgA, raceText("Vela.ST.V870.00483"));
      EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << "the second clerk was asked";
      EXPECT_EQ(heldBy(c_, k.demandType, demand, item), heldBefore + need) << "the demand holds its need once";
      EXPECT_EQ(rowsOf(c_, QStringLiteral("select count(*) from CurrentStock where iquantity < 0 or ipeqty < 0")),
                QStringList{"0"});
      if (HasFailure()) return;
    }
  }
}

// A clerk who agreed to save the over-allocation his own list showed agreed
// to that much beyond the line's need, not to what another clerk saved for
// the line since: he is asked again, and on No nothing of his is written.
TEST_F(EarmarklotDemandRace, AnOverAllocationAgreedToInTheListDoesNotCoverWhatOthersSavedSince) {
  const QString item = QStringLiteral("FG003");
  const QString code = QStringLiteral("RACE-AGREED");
  const QString line = makeOrderLine(c_, true, code, item, 2);
  RaceClerk a(true, code), b(true, code);
  a.reserve(item);
  b.reserve(item);
  const double need = a.lacking(item);
  ASSERT_GT(need, 0);
  ASSERT_GE(freeStock(c_, item), 2 * need + 1) << "the stock suffices for both";
  // The second clerk allocates one more than the line lacks.
  for (const QString& table :
       {b.source->ReservDetailTable(), b.source->ReservResultTable(), b.source->ReservInvTable()}) {
    const QString column =
        table == b.source->ReservDetailTable() ? QStringLiteral("bcylqty") : QStringLiteral("yfpqty");
    const QString first = b.rows(QStringLiteral("select min(keyid) from ") + table + QStringLiteral(" where ") +
                                 column + QStringLiteral(" > 0"))
                              .value(0);
    ASSERT_FALSE(first.isEmpty());
    b.c.Execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = ") + column +
                QStringLiteral(" + 1 where keyid = ") + first);
  }
  const double heldBefore = heldBy(c_, 1, line, item);
  QString msgA, msgB;
  ASSERT_TRUE(a.source->ReservSave(true, msgA)) << msgA.toStdString();
  script_.answerMsgBox(ui::Yes, raceText("Vela.ST.V870.00482"));
  script_.answerMsgBox(ui::No, raceText("Vela.ST.V870.00482"));
  EXPECT_FALSE(b.source->ReservSave(true, msgB));
  EXPECT_EQ(msgB, raceText("Vela.ST.V870.00483"));
  EXPECT_EQ(heldBy(c_, 1, line, item), heldBefore + need);
}

// The question asked again inside the save gives leave only by a Yes: a box
// that fails there (the screen service throws, shows no box, answers with
// no button of it) writes nothing of the second clerk's.
TEST_F(EarmarklotDemandRace, AQuestionAskedAgainThatFailsWritesNothing) {
  const QString item = QStringLiteral("FG003");
  int round = 0;
  for (const ui::BoxFailure how : ui::kBoxFailures) {
    SCOPED_TRACE(ui::describe(how));
    const QString code = QStringLiteral("RACE-FAIL-%1").arg(++round);
    const QString line = makeOrderLine(c_, true, code, item, 2);
    RaceClerk a(true, code), b(true, code);
    a.reserve(item);
    b.reserve(item);
    const double need = a.lacking(item);
    ASSERT_GT(need, 0);
    ASSERT_EQ(b.allocated(), need) << "the second clerk's own list asks nothing";
    ASSERT_GE(freeStock(c_, item), 2 * need) << "the stock suffices for both";
    const double heldBefore = heldBy(c_, 1, line, item);
    QString msgA, msgB;
    ASSERT_TRUE(a.source->ReservSave(true, msgA)) << msgA.toStdString();
    script_.failMsgBox(how, raceText("Vela.ST.V870.00482"));
    EXPECT_FALSE(b.source->ReservSave(true, msgB));
    EXPECT_EQ(msgB, raceText("Vela.ST.V870.00483"));
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << "the second clerk was asked";
    EXPECT_EQ(heldBy(c_, 1, line, item), heldBefore + need);
  }
}

// A clerk whose save waits for the order line another clerk keeps locked,
// longer than its lock time-out allows, is told so in his language; nothing
// of the save is written.
TEST_F(EarmarklotDemandRace, ASaveThatWaitsPastTheLockTimeOutSaysSo) {
  const QString code = QStringLiteral("RACE-T1");
  const QString line = makeOrderLine(c_, true, code, QStringLiteral("FG003"), 2);
  RaceClerk clerk(true, code, 500);
  clerk.reserve(QStringLiteral("FG003"));
  ASSERT_GT(clerk.allocated(), 0);
  const auto account = [&] {
    QStringList out;
    for (const char* table : {"CurrentStock", "ST_PELockedSum", "ST_PELockedDetail"}) {
      QStringList rs = rowsOf(c_, QStringLiteral("select * from ") + QLatin1String(table));
      std::sort(rs.begin(), rs.end());
      out << rs;
    }
    return out;
  };
  const QStringList before = account();
  db::Connection other = demoConnection();
  other.BeginTrans();
  other.Execute(QStringLiteral("update SO_SODetails set dPreDate = dPreDate where iSOsID = ") + line);
  other.Execute(QStringLiteral("update CurrentStock set iquantity = iquantity where cinvcode = N'FG003'"));
  QString message;
  EXPECT_FALSE(clerk.source->ReservSave(true, message));
  other.RollbackTrans();
  other.Close();
  EXPECT_EQ(message, raceText("Wareside.Earmarklot.ReservationLockTimeOut"));
  EXPECT_EQ(account(), before);
}

// A clerk whose save waits for a demand class that another clerk's save
// holds, longer than his lock time-out allows, is told so in his language;
// nothing of his save is written. The other save holds the class under
// another spelling of its code, which the account takes for the same.
TEST_F(EarmarklotDemandRace, ASaveThatWaitsForADemandClassPastTheLockTimeOutSaysSo) {
  const QString code = QStringLiteral("RACE-T2"), item = QStringLiteral("FG003");
  makeOrderLine(c_, true, code, item, 2, QString(), 4, QStringLiteral("DC-T2"));
  RaceClerk clerk(true, code, 500, false);
  clerk.reserve(item);
  ASSERT_GT(clerk.allocated(), 0);
  const auto account = [&] {
    QStringList out;
    for (const char* table : {"CurrentStock", "ST_PELockedSum", "ST_PELockedDetail"}) {
      QStringList rs = rowsOf(c_, QStringLiteral("select * from ") + QLatin1String(table));
      std::sort(rs.begin(), rs.end());
      out << rs;
    }
    return out;
  };
  const QStringList before = account();
  db::Connection other = demoConnection();
  other.BeginTrans();
  other.Execute(QStringLiteral("exec sp_getapplock @Resource = ") +
                values::sqlLiteral(reservation::demandLockName(4, QStringLiteral("dc-t2  "), item)) +
                QStringLiteral(", @LockMode = N'Exclusive', @LockOwner = N'Transaction'"));
  QString message;
  EXPECT_FALSE(clerk.source->ReservSave(true, message));
  other.RollbackTrans();
  other.Close();
  EXPECT_EQ(message, raceText("Wareside.Earmarklot.ReservationLockTimeOut"));
  EXPECT_EQ(account(), before);
  // Once the other clerk is done, the save goes through.
  EXPECT_TRUE(clerk.source->ReservSave(true, message)) << message.toStdString();
  EXPECT_EQ(heldBy(c_, 4, QStringLiteral("DC-T2"), item), 2);
}

// The name of a demand's lock takes its code and item as the account
// compares them: case, width, trailing blanks and characters that do not
// show make no other demand; any other difference does.
TEST(EarmarklotDemandLocks, ADemandsLockNameTakesItsKeyAsTheAccountComparesIt) {
  const QString dc1 = reservation::demandLockName(4, QStringLiteral("DC-1"), QStringLiteral("FG003"));
  struct Case {
    int kind;
    const char16_t* code;
    const char16_t* item;
    bool same;
  };
  const Case cases[] = {
      {4, u"DC-1", u"FG003", true},       {4, u"dc-1", u"fg003", true},
      {4, u"DC-1  ", u"FG003 ", true},    {4, u"\uFF24\uFF23\uFF0D\uFF11", u"FG003", true},  // full width
      {4, u"DC-1\u200B", u"FG003", true},                                                    // a zero-width space
      {4, u"DC-2", u"FG003", false},      {4, u" DC-1", u"FG003", false},
      {4, u"DC-1", u"FG004", false},      {5, u"DC-1", u"FG003", false},
      {4, u"DC-1FG003", u"", false},
  };
  for (const Case& k : cases) {
    const QString code = QString::fromUtf16(k.code), item = QString::fromUtf16(k.item);
    SCOPED_TRACE(QStringLiteral("%1 / %2 / %3").arg(k.kind).arg(code, item).toStdString());
    EXPECT_EQ(reservation::demandLockName(k.kind, code, item) == dc1, k.same);
  }
  EXPECT_LE(dc1.size(), 255) << "a name sp_getapplock takes";
}

}  // namespace
}  // namespace earmarklot
