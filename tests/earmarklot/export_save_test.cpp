// Export orders reserved and released on the demo account through the
// export source: an order of the test's own with a pegged line (FG003,
// warehouse 04) and a lot line (PT003, warehouse 02), run over all steps,
// allocated automatically and saved; then released in release mode. Locks
// and lot reservations are held by the export-order line (demand type 3,
// the line id). Every save is also failed statement by statement, and two
// clerks save one free stock at once.

#include "run_fixture.h"
#include "support.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"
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

#include <QDate>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::rowsOf;

QString text(const char* key) {
  return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("zh-cn"));
}

constexpr const char* kSavedTables[] = {"CurrentStock", "ST_PELockedSum", "ST_PELockedDetail",
                                        "rdrecord08",   "rdrecords08",    "VoucherCodeSeed"};

db::Connection otherConnection() {
  db::Connection o;
  o.Open(earmarklottest::demoConnectionText());
  return o;
}

// An export order of its own on the account: one line per item given.
struct ExportOrder {
  QString code;
  QStringList lineIds;  // in the order given

  ExportOrder(db::Connection& c, const QString& orderCode, const QList<QPair<QString, double>>& lines)
      : code(orderCode) {
    const QString customer =
        rowsOf(c, QStringLiteral("select top 1 cCusCode from Customer order by cCusCode")).value(0);
    c.Execute(QStringLiteral("insert into ex_order (cCode,dDate,cCusCode,cMaker,cVerifier) values (") +
              values::sqlLiteral(code) + QStringLiteral(",") +
              values::sqlLiteral(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(",") +
              values::sqlLiteral(customer) + QStringLiteral(",N'demo',N'demo')"));
    const QString id =
        rowsOf(c, QStringLiteral("select id from ex_order where cCode = ") + values::sqlLiteral(code)).value(0);
    int row = 0;
    for (const auto& [item, quantity] : lines) {
      ++row;
      c.Execute(
          QStringLiteral("insert into ex_orderdetail (id,iRowNo,cInvCode,iQuantity,iFHQuantity,dPreDate) values (") +
          id + QLatin1Char(',') + QString::number(row) + QLatin1Char(',') + values::sqlLiteral(item) +
          QLatin1Char(',') + values::sqlNumber(quantity) + QStringLiteral(",0,") +
          values::sqlLiteral(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) + QLatin1Char(')'));
      lineIds << rowsOf(c, QStringLiteral("select max(autoid) from ex_orderdetail where id = ") + id).value(0);
    }
  }
};

// A clerk's export source over one order, every line ticked.
struct ExportClerk {
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource_ex> source;
  db::Connection c;
  bool release = false;

  ExportClerk(const QString& orderCode, bool releaseMode) : release(releaseMode) {
    login = earmarklottest::serverLogin();
    session().g_oLogin = login;
    source = std::make_unique<clsDataSource_ex>();
    source->setSession(&session());
    source->setLogin(login);
    c = otherConnection();
    c.Execute(QStringLiteral("set lock_timeout 30000"));
    source->setConn(c);
    source->setReleaseModeQuery([this] { return release; });
    source->setResultListCols(QStringLiteral("keyid,partid,iquantity,yfpqty,yfpnum"));
    source->setInvListCols(QStringLiteral("keyid,partid,bcylqty,yfpqty"));
    source->setDetailListCols(QStringLiteral("keyid,invkeyid,stockkeyid,bcylqty"));
    QString message;
    const QString filter =
        orderCode.isEmpty() ? QString() : QStringLiteral("cSOCode = ") + values::sqlLiteral(orderCode);
    EXPECT_TRUE(source->OpenFilter(filter, message)) << message.toStdString();
    c.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y'"));
    c.Execute(QStringLiteral("update ") + source->OrderHeadTable() + QStringLiteral(" set selcol = N'Y'"));
  }

  // A full run over the warehouses `wh` (an SQL list, empty for all),
  // allocated automatically.
  void reserve(const QString& wh = QString()) {
    QString message;
    ASSERT_TRUE(source->StockResverv(3, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), wh, message))
        << message.toStdString();
    db::Recordset a, b, d;
    ASSERT_TRUE(source->autoFillReservDetail(message, a, b, d, false, false)) << message.toStdString();
  }
  // The release list over all steps, everything chosen.
  void listRelease() {
    QString message;
    ASSERT_TRUE(source->StockRelease(4, QString(), message)) << message.toStdString();
    db::Recordset r;
    ASSERT_TRUE(source->autoFillRelease(message, r)) << message.toStdString();
  }
  QStringList rows(const QString& sql) { return rowsOf(c, sql); }
  double number(const QString& sql) { return rows(sql).value(0).toDouble(); }

  // Leaves one pegged pair allocated, with `quantity`, the totals of its
  // stock and demand rows following; the stock row's key.
  QString allocatePeggedOnly(double quantity) {
    const QString detail = source->ReservDetailTable(), result = source->ReservResultTable(),
                  inv = source->ReservInvTable();
    const QString pair =
        rows(QStringLiteral("select top 1 a.keyid from ") + detail + QStringLiteral(" a inner join ") + result +
             QStringLiteral(" b on a.stockkeyid = b.keyid where b.csrpolicy = N'pe' "
                            "order by a.bcylqty desc, a.keyid"))
            .value(0);
    const QString q = values::sqlNumber(quantity);
    c.Execute(QStringLiteral("update ") + detail + QStringLiteral(" set bcylqty = case when keyid = ") + pair +
              QStringLiteral(" then ") + q + QStringLiteral(" else 0 end, bcylnum = null"));
    for (const auto& [table, key] :
         {std::pair{result, QStringLiteral("stockkeyid")}, std::pair{inv, QStringLiteral("invkeyid")}})
      c.Execute(QStringLiteral("update ") + table +
                QStringLiteral(" set yfpqty = isnull((select sum(d.bcylqty) from ") + detail +
                QStringLiteral(" d where d.") + key + QStringLiteral(" = ") + table + QStringLiteral(".keyid),0)"));
    return rows(QStringLiteral("select stockkeyid from ") + detail + QStringLiteral(" where keyid = ") + pair).value(0);
  }
  // Free and locked stock of an item in a warehouse.
  QString stockOf(const QString& item, const QString& warehouse) { return freeAndLocked(c, item, warehouse); }
  static QString freeAndLocked(db::Connection& on, const QString& item, const QString& warehouse) {
    return rowsOf(on, QStringLiteral("select isnull(sum(iquantity),0), isnull(sum(ipeqty),0) from CurrentStock where "
                                     "isnull(isotype,0) = 0 and cinvcode = ") +
                          values::sqlLiteral(item) + QStringLiteral(" and cwhcode = ") + values::sqlLiteral(warehouse))
        .value(0);
  }
  // The lock movements of export line `line`: type and quantity, oldest first.
  QStringList journal(const QString& line) {
    return rows(QStringLiteral("select itype, iQuantity from ST_PELockedDetail where iSoType = 3 and isodid = ") +
                values::sqlLiteral(line) + QStringLiteral(" order by autoid"));
  }

  QStringList account() { return testsupport::tableSnapshot(c, kSavedTables, earmarklottest::rowsOfText()); }
  // What export line `line` holds: its lock total, and its lot stock.
  double locked(const QString& line) {
    return number(
        QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where isotype = 3 and isodid = ") +
        values::sqlLiteral(line));
  }
  double lotHeld(const QString& line) {
    return number(QStringLiteral("select isnull(sum(iquantity),0) from CurrentStock where isotype = 3 and isodid = ") +
                  values::sqlLiteral(line));
  }
  // What the allocation rows give each line's demand, by stock policy.
  double allocated(const char* policy) {
    return number(QStringLiteral("select isnull(sum(a.bcylqty),0) from ") + source->ReservDetailTable() +
                  QStringLiteral(" a inner join ") + source->ReservResultTable() +
                  QStringLiteral(" b on a.stockkeyid = b.keyid where b.csrpolicy = ") +
                  values::sqlLiteral(QLatin1String(policy)));
  }
};

class EarmarklotExportSave : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession();
    c_ = otherConnection();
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

// The pegged line's lock and the lot line's stock are held by the export
// lines after the save, with one voucher for the lot warehouse; released
// in release mode, both are back where they came from.
TEST_F(EarmarklotExportSave, ReservesAndReleasesAnExportOrder) {
  ExportOrder order(c_, QStringLiteral("EX-T1"), {{QStringLiteral("FG003"), 5}, {QStringLiteral("PT003"), 4}});
  const QString pe = order.lineIds.value(0), lp = order.lineIds.value(1);
  ExportClerk clerk(order.code, false);
  clerk.reserve();
  const double peQty = clerk.allocated("pe"), lpQty = clerk.allocated("lp");
  ASSERT_GT(peQty, 0);
  ASSERT_GT(lpQty, 0);
  const double vouchers = clerk.number(QStringLiteral("select count(*) from rdrecord08"));
  QString message;
  ASSERT_TRUE(clerk.source->ReservSave(true, message)) << message.toStdString();
  EXPECT_EQ(clerk.locked(pe), peQty);
  EXPECT_EQ(clerk.lotHeld(lp), lpQty);
  EXPECT_EQ(clerk.number(QStringLiteral("select count(*) from rdrecord08")), vouchers + 1);

  ExportClerk back(order.code, true);
  EXPECT_EQ(back.rows(QStringLiteral("select count(*) from ") + back.source->OrderBodyTable()), QStringList{"2"});
  back.listRelease();
  EXPECT_EQ(
      back.rows(QStringLiteral("select csrpolicy,isotype,isodid,sum(iquantity) from ") +
                back.source->ReservResultTable() +
                QStringLiteral(" group by csrpolicy,isotype,isodid order by csrpolicy")),
      (QStringList{QStringLiteral("lp|3|%1|%2").arg(lp).arg(lpQty), QStringLiteral("pe|3|%1|%2").arg(pe).arg(peQty)}));
  ASSERT_TRUE(back.source->ReleaseSave(message)) << message.toStdString();
  EXPECT_EQ(back.locked(pe), 0);
  EXPECT_EQ(back.lotHeld(lp), 0);
  EXPECT_TRUE(script_.messages().isEmpty());
}

// In release mode the lines offered are those whose own demand, whose order
// (type 6 by its code) or whose demand class (type 4) holds stock, or which
// hold a pegged lock, each once, with their orders. A single-step release
// lists the lot stock of the lines' own parts only; all steps list that and
// more, and both list the same pegged locks.
TEST_F(EarmarklotExportSave, ReleaseModeOffersTheLinesThatHoldStock) {
  const QString held = QStringLiteral(
      "select v.autoid from EX_SaleOrderPreKeep_Batch v where exists (select 1 from CurrentStock c where "
      "c.iQuantity > 0 and ((c.isotype = v.idemandtype and c.isodid = v.cdemandid) or (c.isotype = 6 and c.isodid = "
      "v.cSOCode) or (c.isotype = 4 and c.isodid = v.cdemandtypecode))) or exists (select 1 from ST_PELockedSum l "
      "where l.isotype = 3 and l.iquantity > 0 and l.isodid = v.cdemandid) order by v.autoid");
  const QStringList expected = rowsOf(c_, held);
  ASSERT_FALSE(expected.isEmpty()) << "the demo holds stock for export orders";
  ExportClerk clerk(QString(), true);
  EXPECT_EQ(clerk.rows(QStringLiteral("select autoid from ") + clerk.source->OrderBodyTable() +
                       QStringLiteral(" order by autoid")),
            expected);
  EXPECT_EQ(clerk.rows(QStringLiteral("select count(*) from ") + clerk.source->OrderHeadTable()),
            rowsOf(c_, QStringLiteral("select count(distinct id) from EX_SaleOrderPreKeep_Batch where autoid in (") +
                           held.mid(0, held.indexOf(QStringLiteral(" order by"))) + QStringLiteral(")")));

  const auto listed = [&](long kind) {
    QString message;
    EXPECT_TRUE(clerk.source->StockRelease(kind, QString(), message)) << message.toStdString();
    // A single step copies the stock's own policy, all steps write it as lp.
    return clerk.rows(QStringLiteral("select lower(csrpolicy),cwhcode,cinvcode,isnull(cbatch,''),isotype,isodid,partid,"
                                     "iquantity from ") +
                      clerk.source->ReservResultTable() + QStringLiteral(" order by 1,2,3,4,5,6,7,8"));
  };
  const QStringList single = listed(5), all = listed(4);
  ASSERT_FALSE(single.isEmpty());
  for (const QString& row : single) EXPECT_TRUE(all.contains(row)) << row.toStdString();
  EXPECT_GT(all.size(), single.size());
  const QStringList ownParts =
      clerk.rows(QStringLiteral("select distinct partid from ") + clerk.source->OrderBodyTable());
  for (const QString& row : single) {
    const QStringList cells = row.split(QLatin1Char('|'));
    if (cells.value(0) == QLatin1String("lp")) {
      EXPECT_TRUE(ownParts.contains(cells.value(6))) << row.toStdString();
    }
  }
  const auto pegged = [](const QStringList& rows) {
    QStringList out;
    for (const QString& r : rows)
      if (r.startsWith(QLatin1String("pe|"))) out << r;
    return out;
  };
  EXPECT_EQ(pegged(single), pegged(all));
  EXPECT_FALSE(pegged(all).isEmpty());
}

// The lock writer on export lines: a first reservation makes the line's
// total and moves the stock from free to locked; a second adds to the total
// with a movement of its own; a release gives back what it names; a release
// of more than the total (the locks changed since the list was made) and a
// reservation of more than is free are refused whole.
TEST_F(EarmarklotExportSave, LockWriterCasesOnExportLines) {
  const QString item = QStringLiteral("FG003"), wh = QStringLiteral("04");
  ExportOrder order(c_, QStringLiteral("EX-L1"), {{item, 1000}});
  const QString line = order.lineIds.value(0);
  const auto stock = [&](double free, double locked) { return QStringLiteral("%1|%2").arg(free).arg(locked); };
  const QStringList start = ExportClerk::freeAndLocked(c_, item, wh).split(QLatin1Char('|'));
  const double free = start.value(0).toDouble(), locked = start.value(1).toDouble();
  ASSERT_GT(free, 8);

  struct Case {
    const char* name;
    bool reserve;
    double quantity;         // reserved, or released
    double totalCut;         // taken off the line's total by another clerk once the release is chosen
    const char* refusedKey;  // or nullptr
    double totalAfter;
    QStringList journalAfter;  // itype|quantity
    double freeAfter, lockedAfter;
  };
  const Case cases[] = {
      {"a first reservation makes the total", true, 5, 0, nullptr, 5, {"0|5"}, free - 5, locked + 5},
      {"a second one adds to it", true, 3, 0, nullptr, 8, {"0|5", "0|3"}, free - 8, locked + 8},
      {"a release gives back what it names", false, 3, 0, nullptr, 5, {"0|5", "0|3", "1|-3"}, free - 5, locked + 5},
      {"a release above the total is refused",
       false,
       5,
       4,
       "Vela.ST.V870.00493",
       1,
       {"0|5", "0|3", "1|-3"},
       free - 5,
       locked + 5},
      {"a reservation above the free stock is refused",
       true,
       free,
       0,
       "Vela.ST.V870.00490",
       1,
       {"0|5", "0|3", "1|-3"},
       free - 5,
       locked + 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ExportClerk clerk(order.code, !k.reserve);
    QString message;
    bool ok = false;
    if (k.reserve) {
      clerk.reserve(QStringLiteral("(N'04')"));
      clerk.allocatePeggedOnly(k.quantity);
      ok = clerk.source->ReservSave(true, message);
    } else {
      QString m;
      ASSERT_TRUE(clerk.source->StockRelease(4, QStringLiteral("(N'04')"), m)) << m.toStdString();
      const QString row = clerk
                              .rows(QStringLiteral("select keyid from ") + clerk.source->ReservResultTable() +
                                    QStringLiteral(" where csrpolicy = N'pe' and isodid = ") + values::sqlLiteral(line))
                              .value(0);
      ASSERT_FALSE(row.isEmpty());
      db::Recordset back;
      ASSERT_TRUE(clerk.source->updateReleaseResultQty(row.toLong(), k.quantity, m, back)) << m.toStdString();
      if (k.totalCut)
        c_.Execute(QStringLiteral("update ST_PELockedSum set iquantity = iquantity - ") +
                   values::sqlNumber(k.totalCut) + QStringLiteral(" where isotype = 3 and isodid = ") +
                   values::sqlLiteral(line));
      ok = clerk.source->ReleaseSave(message);
    }
    EXPECT_EQ(ok, k.refusedKey == nullptr) << message.toStdString();
    if (k.refusedKey) {
      EXPECT_TRUE(message.endsWith(text(k.refusedKey))) << message.toStdString();
    }
    EXPECT_EQ(clerk.locked(line), k.totalAfter);
    EXPECT_EQ(clerk.journal(line), k.journalAfter);
    EXPECT_EQ(clerk.stockOf(item, wh), stock(k.freeAfter, k.lockedAfter));
  }
}

// LP stock of one item reserved from three warehouses gives one voucher per
// warehouse, made in the warehouses' code order, each moving what its
// warehouse gave.
TEST_F(EarmarklotExportSave, ThreeWarehousesGiveThreeVouchers) {
  const QString item = QStringLiteral("PT003");
  QStringList warehouses;  // codes as text: rowsOf would read "01" as a number
  {
    db::Recordset rs;
    rs.Open(QStringLiteral("select top 3 cWhCode from Warehouse order by cWhCode"), c_);
    for (; !rs.Eof(); rs.MoveNext()) warehouses << rs.Fields(0).Value().toString();
  }
  ASSERT_EQ(warehouses.size(), 3);
  // Free stock of the item in each warehouse, made from the item's first
  // free row.
  for (const QString& w : warehouses)
    c_.Execute(QStringLiteral("insert into CurrentStock (ItemId,cWhCode,cInvCode,cBatch,isotype,isodid,iQuantity,iNum) "
                              "select top 1 ItemId,") +
               values::sqlLiteral(w) + QStringLiteral(",cInvCode,N'W3',0,N'',5,0 from CurrentStock where cInvCode = ") +
               values::sqlLiteral(item) + QStringLiteral(" and isnull(isotype,0) = 0 order by AutoID"));
  const QString list = QStringLiteral("(") + values::sqlLiteral(warehouses[0]) + QLatin1Char(',') +
                       values::sqlLiteral(warehouses[1]) + QLatin1Char(',') + values::sqlLiteral(warehouses[2]) +
                       QLatin1Char(')');
  // The order asks for all the item's free stock there, so that each
  // warehouse gives some.
  const double all =
      rowsOf(c_, QStringLiteral("select sum(iQuantity) from CurrentStock where isnull(isotype,0) = 0 and "
                                "cInvCode = ") +
                     values::sqlLiteral(item) + QStringLiteral(" and cWhCode in ") + list)
          .value(0)
          .toDouble();
  ExportOrder order(c_, QStringLiteral("EX-W3"), {{item, all}});
  ExportClerk clerk(order.code, false);
  clerk.reserve(list);
  const QStringList given =
      clerk.rows(QStringLiteral("select b.cwhcode, sum(a.bcylqty) from ") + clerk.source->ReservDetailTable() +
                 QStringLiteral(" a inner join ") + clerk.source->ReservResultTable() +
                 QStringLiteral(" b on a.stockkeyid = b.keyid where a.bcylqty > 0 group by "
                                "b.cwhcode order by b.cwhcode"));
  ASSERT_EQ(given.size(), 3) << given.join(QLatin1Char(' ')).toStdString();
  const double allocated = clerk.allocated("lp");
  const QString last = clerk.rows(QStringLiteral("select isnull(max(ID),0) from rdrecord08")).value(0);
  QString message;
  ASSERT_TRUE(clerk.source->ReservSave(true, message)) << message.toStdString();
  // The in line of each voucher carries what its warehouse gave.
  EXPECT_EQ(clerk.rows(QStringLiteral("select h.cWhCode, sum(l.iQuantity) from rdrecord08 h inner join rdrecords08 l "
                                      "on l.ID = h.ID where h.ID > ") +
                       last + QStringLiteral(" and l.iQuantity > 0 group by h.ID, h.cWhCode order by h.ID")),
            given);
  EXPECT_EQ(clerk.lotHeld(order.lineIds.value(0)), allocated);
}

// The release list names the demand of every row, also where the stock
// position does not carry its code: stock held for the whole order shows
// the order's code, stock held for a line the line's order.
TEST_F(EarmarklotExportSave, TheReleaseListShowsEveryRowsDemandCode) {
  ExportOrder order(c_, QStringLiteral("EX-C1"), {{QStringLiteral("PT003"), 3}});
  const QString line = order.lineIds.value(0);
  struct Case {
    const char* name;
    int type;
    QString demand;
    double quantity;
  };
  const Case cases[] = {{"held for the order", 6, order.code, 1}, {"held for the line", 3, line, 2}};
  for (const Case& k : cases)
    c_.Execute(
        QStringLiteral("insert into CurrentStock (ItemId,cWhCode,cInvCode,cBatch,isotype,isodid,iQuantity,iNum) "
                       "select top 1 ItemId,cWhCode,cInvCode,cBatch,") +
        QString::number(k.type) + QLatin1Char(',') + values::sqlLiteral(k.demand) + QLatin1Char(',') +
        values::sqlNumber(k.quantity) +
        QStringLiteral(",0 from CurrentStock where cInvCode = N'PT003' and isnull(isotype,0) = 0 order by AutoID"));
  ExportClerk clerk(order.code, true);
  clerk.listRelease();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(clerk.rows(QStringLiteral("select csocode, iquantity from ") + clerk.source->ReservResultTable() +
                         QStringLiteral(" where isotype = ") + QString::number(k.type) +
                         QStringLiteral(" and isodid = ") + values::sqlLiteral(k.demand)),
              QStringList{QStringLiteral("%1|%2").arg(order.code).arg(k.quantity)});
  }
}

// An export order changed by another clerk after it was loaded is refused
// with its code, and nothing is written.
TEST_F(EarmarklotExportSave, AnOrderChangedSinceLoadingIsRefused) {
  ExportOrder order(c_, QStringLiteral("EX-T'2"), {{QStringLiteral("FG003"), 3}});
  ExportClerk clerk(order.code, false);
  clerk.reserve();
  c_.Execute(QStringLiteral("update ex_order set cMemo = N'changed' where cCode = ") + values::sqlLiteral(order.code));
  const QStringList before = clerk.account();
  QString message;
  EXPECT_FALSE(clerk.source->ReservSave(true, message));
  EXPECT_EQ(message, text("Vela.ST.V870.00495").arg(order.code));
  EXPECT_EQ(clerk.account(), before);
}

// When the changed-order check itself fails (here: the loaded heads it
// compares are gone), the clerk reads that it failed, before the
// database's reason, and nothing is written.
TEST_F(EarmarklotExportSave, AFailingChangeCheckSaysSo) {
  ExportOrder order(c_, QStringLiteral("EX-T7"), {{QStringLiteral("FG003"), 2}});
  ExportClerk clerk(order.code, false);
  clerk.reserve();
  DropTable(clerk.c, clerk.source->OrderHeadTable());
  const QStringList before = clerk.account();
  const QString failed = text("Vela.ST.V870.00496");
  QString message;
  EXPECT_FALSE(clerk.source->ReservSave(true, message));
  EXPECT_TRUE(message.startsWith(failed) && message.size() > failed.size()) << message.toStdString();
  EXPECT_EQ(clerk.account(), before);
  EXPECT_TRUE(script_.messages().isEmpty());
}

// The account option that lets sales locks check quantities only does not
// reach export orders: a lock that leaves the free stock's pieces of an
// item kept in two units below zero is refused with the option on too.
TEST_F(EarmarklotExportSave, PiecesAreCheckedWhateverTheQuantitiesOnlyOption) {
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
  ExportOrder order(c_, QStringLiteral("EX-P1"), {{QStringLiteral("FG003"), 3}});
  ExportClerk clerk(order.code, false);
  clerk.reserve(QStringLiteral("(N'04')"));
  clerk.allocatePeggedOnly(3);
  clerk.c.Execute(QStringLiteral("update ") + clerk.source->ReservDetailTable() +
                  QStringLiteral(" set bcylnum = 0.5 where bcylqty > 0"));
  const QStringList before = clerk.account();
  QString message;
  EXPECT_FALSE(clerk.source->ReservSave(true, message));
  EXPECT_TRUE(message.endsWith(text("Vela.ST.V870.00490"))) << message.toStdString();
  EXPECT_EQ(clerk.account(), before);

  // The item, its stock and the option as the other tests know them.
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

// A demand row allocated beyond what it may still reserve asks the clerk:
// No refuses with its text and writes nothing, Yes saves it as allocated. A
// box that fails is a No.
TEST_F(EarmarklotExportSave, OverAllocationIsSavedOnlyWhenTheClerkSaysYes) {
  struct Case {
    const char* name;
    int answer;
    bool saved;
    std::optional<ui::BoxFailure> failure = std::nullopt;
  };
  const Case cases[] = {{"no", ui::No, false},
                        {"yes", ui::Yes, true},
                        {"the screen service throws", 0, false, ui::BoxFailure::Throws},
                        {"no box is shown", 0, false, ui::BoxFailure::NoBox},
                        {"an answer of no button", 0, false, ui::BoxFailure::NoSuchButton}};
  int round = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ExportOrder order(c_, QStringLiteral("EX-Q%1").arg(++round), {{QStringLiteral("FG003"), 2}});
    ExportClerk clerk(order.code, false);
    clerk.reserve();
    const double allocated = clerk.allocated("pe");
    ASSERT_GT(allocated, 0);
    clerk.c.Execute(QStringLiteral("update ") + clerk.source->ReservInvTable() + QStringLiteral(" set xylqty = 0"));
    if (k.failure)
      script_.failMsgBox(*k.failure, text("Vela.ST.V870.00482"));
    else
      script_.answerMsgBox(k.answer, text("Vela.ST.V870.00482"));
    const QStringList before = clerk.account();
    QString message;
    EXPECT_EQ(clerk.source->ReservSave(true, message), k.saved) << message.toStdString();
    if (k.saved) {
      EXPECT_EQ(clerk.locked(order.lineIds.value(0)), allocated);
    } else {
      EXPECT_EQ(message, text("Vela.ST.V870.00483"));
      EXPECT_EQ(clerk.account(), before);
    }
  }
}

// Each statement of the reservation save, then of the release save, failed
// in turn: false with a text, no box, nothing of the save left; the same
// save then goes through.
TEST_F(EarmarklotExportSave, EveryFailingStatementOfBothSavesLeavesNothing) {
  ExportOrder order(c_, QStringLiteral("EX-T3"), {{QStringLiteral("FG003"), 2}, {QStringLiteral("PT003"), 2}});
  const auto sweep = [&](ExportClerk& clerk, const std::function<bool(QString&)>& save) {
    const QStringList before = clerk.account();
    const QStringList lists = clerk.rows(QStringLiteral("select * from ") + clerk.source->ReservResultTable());
    for (int n = 1; n < 1000; ++n) {
      // Each round starts with the lock work tables a previous save leaves,
      // so that a failed drop of one is seen too.
      for (WorkTable t : {WorkTable::peList, WorkTable::peSum}) {
        DropTable(clerk.c, clerk.source->table(t));
        clerk.c.Execute(QStringLiteral("select 1 as x into ") + clerk.source->table(t));
      }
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
      EXPECT_FALSE(ok) << where;
      EXPECT_FALSE(message.isEmpty()) << where;
      EXPECT_TRUE(script_.messages().isEmpty()) << where;
      EXPECT_EQ(clerk.account(), before) << where;
      EXPECT_EQ(clerk.rows(QStringLiteral("select * from ") + clerk.source->ReservResultTable()), lists) << where;
    }
    ADD_FAILURE() << "the save never went through";
  };
  ExportClerk clerk(order.code, false);
  clerk.reserve();
  sweep(clerk, [&](QString& m) { return clerk.source->ReservSave(true, m); });
  EXPECT_GT(clerk.locked(order.lineIds.value(0)), 0);
  ExportClerk back(order.code, true);
  back.listRelease();
  sweep(back, [&](QString& m) { return back.source->ReleaseSave(m); });
  EXPECT_EQ(back.locked(order.lineIds.value(0)), 0);
  EXPECT_EQ(back.lotHeld(order.lineIds.value(1)), 0);
}

// Two clerks on two export orders, with work tables of their own, reserve
// more of the one free pegged stock than there is and save at once while a
// third connection holds the stock rows: the later save waits, then fails
// whole; the stock is never over-locked. The holding transaction also
// changes a third clerk's order, loaded before it: once it commits, that
// clerk's save is refused with the order's code and writes nothing.
TEST_F(EarmarklotExportSave, TwoClerksNeverLockTheSameStockTwice) {
  const QString wh = QStringLiteral("(N'04')");
  const double free = rowsOf(c_, QStringLiteral("select isnull(sum(iquantity),0) from v_reservStock_batch where "
                                                "cinvcode = N'FG003' and cwhcode = N'04' and isnull(isotype,0) = 0"))
                          .value(0)
                          .toDouble();
  ASSERT_GT(free, 1);
  const double each = std::ceil(free * 0.75);
  ExportOrder first(c_, QStringLiteral("EX-T4"), {{QStringLiteral("FG003"), each}});
  ExportOrder second(c_, QStringLiteral("EX-T5"), {{QStringLiteral("FG003"), each}});
  ExportOrder third(c_, QStringLiteral("EX-T6"), {{QStringLiteral("FG003"), 1}});
  ExportClerk a(first.code, false), b(second.code, false), late(third.code, false);
  EXPECT_NE(a.source->ReservResultTable(), b.source->ReservResultTable());
  a.reserve(wh);
  b.reserve(wh);
  const double qa = a.allocated("pe"), qb = b.allocated("pe");
  ASSERT_GT(qa + qb, free) << "together the clerks ask for more than there is";
  late.reserve(wh);
  ASSERT_GT(late.allocated("pe"), 0);

  db::Connection blocker = otherConnection();
  blocker.BeginTrans();
  blocker.Execute(
      QStringLiteral("update CurrentStock set iquantity = iquantity where cinvcode = N'FG003' and cwhcode = N'04'"));
  blocker.Execute(QStringLiteral("update ex_order set cMemo = N'changed' where cCode = ") +
                  values::sqlLiteral(third.code));
  const auto [okA, okB, msgA, msgB] = dbtest::raceTwoSavesPastBlocker(
      blocker, [&](QString& m) { return a.source->ReservSave(true, m); },
      [&](QString& m) { return b.source->ReservSave(true, m); });
  EXPECT_EQ(int(okA) + int(okB), 1) << msgA.toStdString() << " / " << msgB.toStdString();
  const QString refused = okA ? msgB : msgA;
  EXPECT_TRUE(refused.endsWith(text("Vela.ST.V870.00490")) ||
              refused == QStringLiteral("Lock request time out period exceeded."))
      << refused.toStdString();
  EXPECT_EQ(a.locked(first.lineIds.value(0)) + b.locked(second.lineIds.value(0)), okA ? qa : qb);
  EXPECT_EQ(a.number(QStringLiteral("select count(*) from CurrentStock where iquantity < 0 or ipeqty < 0")), 0);

  const QStringList before = late.account();
  QString message;
  EXPECT_FALSE(late.source->ReservSave(true, message));
  EXPECT_EQ(message, text("Vela.ST.V870.00495").arg(third.code));
  EXPECT_EQ(late.account(), before);
  EXPECT_EQ(late.locked(third.lineIds.value(0)), 0);
}

}  // namespace
}  // namespace earmarklot
