// The stock procedures on the demo account, over items, warehouses, stock and
// component lines that each test writes under codes of its own: which stock
// rows a demand row is offered, the narrowing by warehouse and transfer, the
// allocation of everything, the result lines in the four modes, and a
// failing statement that leaves the run as it was.

#include "host/db/stocksearch/stock_search_procedures.h"

#include "common/reservation/pe_lock_writer.h"
#include "host/db/lock/lock_procedures.h"

#include "platform/db/command.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QVariantList>

#include <cmath>

namespace {

using host::stocksearch::prcMaterialOutAll;
using host::stocksearch::prcMaterialOutRight;
using host::stocksearch::prcMaterialOutStock;
using host::stocksearch::prcMaterialOutWorkList;

class StockProcedures : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    conn_.Open(text);
    host::stocksearch::registerStockSearchProcedures();
    static int run = 0;
    p_ = QStringLiteral("SP%1").arg(++run);
    user_ = QStringLiteral("Korvane_test_") + p_;
    writeWorld();
  }
  void TearDown() override {
    for (const char* table : {"MaterialOut_SubTable", "MaterialOut_SubTable_WW", "MaterialOut_SubTable_Stock",
                              "MaterialOut_Current", "MaterialRecordOutList"})
      exec(QStringLiteral("delete from %1 where userid = ?").arg(QString::fromLatin1(table)), {user_});
    conn_.Close();
  }

  db::Recordset query(const QString& sql, const QVariantList& values = {}) {
    db::Command c;
    c.setActiveConnection(conn_);
    c.setCommandType(db::adCmdText);
    c.setCommandText(sql);
    for (const QVariant& v : values)
      c.Parameters().Append(c.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, v));
    return c.Execute();
  }
  void exec(const QString& sql, const QVariantList& values = {}) { query(sql, values); }
  QString c(const char* suffix) const { return p_ + QString::fromLatin1(suffix); }

  // Items: I0 single unit (group G0), I1 fixed rate 2.5, I2 floating, IL kept per
  // demand, IT tracked by inbound lines, IF floating and tracked, IN in no group at all
  // (nothing of it moves). Warehouses A, B and the consignment warehouse V.
  void writeWorld() {
    exec(QStringLiteral("insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values (?, 'fixed', 1), "
                        "(?, 'floating', 2), (?, 'single', 0)"),
         {c("G1"), c("G2"), c("G0")});
    exec(QStringLiteral("insert into ComputationUnit (cComUnitCode, cComUnitName, cGroupCode, bMainUnit, iChangRate) "
                        "values (?, '个', ?, 1, 1), (?, '盒', ?, 0, 2.5), (?, '千克', ?, 1, 1), (?, '袋', ?, 0, 10)"),
         {c("U1"), c("G1"), c("U2"), c("G1"), c("F1"), c("G2"), c("F2"), c("G2")});
    exec(QStringLiteral(
             "insert into Warehouse (cWhCode, cWhName, bProxyWh) values (?, 'A', 0), (?, 'B', 0), (?, 'V', 1)"),
         {c("A"), c("B"), c("V")});
    exec(QStringLiteral("insert into Vendor (cVenCode, cVenName, cVenAbbName) values (?, '代管商', '代管')"),
         {c("VEN")});
    const struct {
      const char* code;
      const char* group;
      int type;
      const char* aux;
      const char* policy;
      int special;
      int track;
    } items[] = {{"I0", "G0", 0, nullptr, nullptr, 0, 0},    {"I1", "G1", 1, "U2", nullptr, 0, 0},
                 {"I2", "G2", 2, "F2", nullptr, 0, 0},       {"IL", nullptr, 0, nullptr, "LP", 1, 0},
                 {"IT", nullptr, 0, nullptr, nullptr, 0, 1}, {"IF", "G2", 2, "F2", nullptr, 0, 1},
                 {"IN", nullptr, 1, nullptr, nullptr, 0, 0}};
    for (const auto& i : items) {
      exec(QStringLiteral("insert into Inventory (cInvCode, cInvName, cGroupCode, igrouptype, cAssComUnitCode, "
                          "cSRPolicy, bspecialorder, bTrack) values (?, ?, ?, ?, ?, ?, ?, ?)"),
           {c(i.code), c(i.code), i.group ? QVariant(c(i.group)) : QVariant(), i.type,
            i.aux ? QVariant(c(i.aux)) : QVariant(), i.policy ? QVariant(QString::fromLatin1(i.policy)) : QVariant(),
            i.special, i.track});
    }
  }

  int nextItemId() {
    static int id = 880000;
    return ++id;
  }
  // A current-stock row; returns its AutoID.
  int stock(const char* item, const char* wh, double qty, double num = 0, const QString& batch = QString(),
            const QString& free1 = QString(), const QString& vendor = QString(), int isotype = 0,
            const QString& isodid = QString()) {
    exec(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cFree1, cBatch, cvmivencode, isotype, "
                        "isodid, iQuantity, iNum) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {nextItemId(), c(wh), c(item), free1, batch, vendor, isotype, isodid, qty, num});
    db::Recordset rs = query(QStringLiteral("select max(AutoID) from CurrentStock"));
    return rs.Fields(0).Value().toInt();
  }
  // A receipt head of voucher type `type` ("01", "08", "10") in warehouse `wh`; returns its ID.
  int receipt(const char* type, const char* wh, const QString& code) {
    exec(QStringLiteral("insert into rdrecord%1 (cCode, cVouchType, dDate, cWhCode) values (?, ?, ?, ?)")
             .arg(QString::fromLatin1(type)),
         {code, QString::fromLatin1(type), QDate(2026, 5, 15), c(wh)});
    return int(
        scalar(QStringLiteral("select ID from rdrecord%1 where cCode = ?").arg(QString::fromLatin1(type)), {code}));
  }
  // A line of that receipt: what it brought in and what of it went out since.
  void receiptLine(const char* type, int id, const char* item, const QString& batch, double qty,
                   QVariant num = QVariant(), double out = 0) {
    exec(QStringLiteral(
             "insert into rdrecords%1 (ID, cInvCode, cBatch, iQuantity, iNum, iSOutQuantity) values (?, ?, ?, ?, "
             "?, ?)")
             .arg(QString::fromLatin1(type)),
         {id, c(item), batch, qty, num, out});
  }
  // A production component line of the run.
  void line(int key, const char* item, const char* wh, double qty, const QString& free1 = QString(), int isotype = 0,
            const QString& isodid = QString()) {
    exec(
        QStringLiteral("insert into MaterialOut_SubTable (userid, AllocateId, MoDId, InvCode, WhCode, Free1, isotype, "
                       "isodid, qty_cksl, qty_ckjs, qty_sub, js_sub, Dept) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, "
                       "'D1')"),
        {user_, key, key + 1000, c(item), c(wh), free1, isotype, isodid, qty, qty});
  }

  // The run's stock rows: "leftid:warehouse:favaquantity[:dsource][:vendor]" by leftid, id.
  QStringList stockRows(bool withSource = false) {
    db::Recordset rs = query(QStringLiteral("select leftid, cwhcode, favaquantity, dsource, cbvencode from "
                                            "MaterialOut_Current where userid = ? order by leftid, id"),
                             {user_});
    QStringList rows;
    for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
      QString row = QStringLiteral("%1:%2:%3")
                        .arg(rs.Fields(0).Value().toInt())
                        .arg(rs.Fields(1).Value().toString().mid(p_.size()))
                        .arg(rs.Fields(2).Value().toDouble());
      if (withSource) row += QLatin1Char(':') + rs.Fields(3).Value().toString();
      const QString vendor = rs.Fields(4).Value().toString();
      if (!vendor.isEmpty()) row += QLatin1Char(':') + vendor.mid(p_.size());
      rows << row;
    }
    return rows;
  }
  double scalar(const QString& sql, const QVariantList& values) {
    db::Recordset rs = query(sql, values);
    return rs.Eof() ? 0 : rs.Fields(0).Value().toDouble();
  }

  // The invariants the hand allocation keeps: every row within its line's
  // available quantity; the occupation on every row of a line is the sum of
  // the line's allocations and no more than available; each demand row's
  // open quantity plus its allocations is what it asks to issue.
  void expectInvariants() {
    db::Recordset rs = query(QStringLiteral("select autoid, dsource, favaquantity, qty_yzsl, qty_cksl, leftid from "
                                            "MaterialOut_Current where userid = ?"),
                             {user_});
    QHash<QString, double> sum;
    QHash<QString, double> occupied;
    QHash<QString, double> available;
    QHash<int, double> allocatedTo;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString key = rs.Fields(0).Value().toString() + u'/' + rs.Fields(1).Value().toString();
      const double allocated = rs.Fields(4).Value().toDouble();
      EXPECT_GE(allocated, 0);
      sum[key] += allocated;
      if (occupied.contains(key)) {
        EXPECT_DOUBLE_EQ(occupied[key], rs.Fields(3).Value().toDouble()) << "one occupation per line";
      }
      occupied[key] = rs.Fields(3).Value().toDouble();
      available[key] = rs.Fields(2).Value().toDouble();
      allocatedTo[rs.Fields(5).Value().toInt()] += allocated;
    }
    for (auto it = sum.cbegin(); it != sum.cend(); ++it) {
      EXPECT_NEAR(occupied[it.key()], it.value(), 1e-6) << it.key().toStdString();
      EXPECT_LE(occupied[it.key()], available[it.key()] + 1e-6) << it.key().toStdString();
    }
    db::Recordset demands =
        query(QStringLiteral("select id, qty_cksl, qty_sub from MaterialOut_SubTable_Stock where userid = ?"), {user_});
    for (; !demands.Eof(); demands.MoveNext()) {
      const int id = demands.Fields(0).Value().toInt();
      EXPECT_NEAR(demands.Fields(2).Value().toDouble() + allocatedTo.value(id), demands.Fields(1).Value().toDouble(),
                  1e-6)
          << "demand row " << id;
      EXPECT_GE(demands.Fields(2).Value().toDouble(), -1e-6);
    }
  }

  db::Connection conn_;
  QString p_;
  QString user_;
};

TEST_F(StockProcedures, DemandRowsAreNumberedAndOfferedTheStockThatCanServeThem) {
  stock("I0", "A", 10);
  stock("I0", "B", 4, 0, QStringLiteral("B1"));
  stock("I0", "A", 0);                                                                 // nothing available
  stock("I0", "V", 7);                                                                 // consignment without its vendor
  stock("I0", "V", 3, 0, QString(), QString(), c("VEN"));                              // consignment with its vendor
  stock("I0", "B", 9, 0, QString(), QString(), QString(), 1, QStringLiteral("SO-1"));  // another demand's
  stock("I1", "A", 5, 2, QString(), QStringLiteral("红"));
  stock("I1", "B", 6, 2, QString(), QStringLiteral("蓝"));
  line(20, "I1", "A", 3, QStringLiteral("红"));
  line(10, "I0", "A", 12);

  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  // Lines in key order: 10 is demand row 1, 20 demand row 2.
  EXPECT_EQ(
      scalar(QStringLiteral("select id from MaterialOut_SubTable_Stock where userid = ? and allocateid = 10"), {user_}),
      1);
  EXPECT_EQ(scalar(QStringLiteral("select id from MaterialOut_SubTable where userid = ? and AllocateId = 20"), {user_}),
            2);
  EXPECT_EQ(
      scalar(QStringLiteral("select qty_sub from MaterialOut_SubTable_Stock where userid = ? and id = 1"), {user_}),
      12);
  // Stock in batch order, then warehouse.
  EXPECT_EQ(stockRows(), (QStringList{"1:A:10", "1:V:3:VEN", "1:B:4", "2:A:5"}));
  // The fixed rate comes from the auxiliary unit, pieces follow it.
  EXPECT_DOUBLE_EQ(
      scalar(QStringLiteral("select demrate from MaterialOut_Current where userid = ? and leftid = 2"), {user_}), 2.5);
  EXPECT_DOUBLE_EQ(
      scalar(QStringLiteral("select qty_kyjs from MaterialOut_Current where userid = ? and leftid = 2"), {user_}), 2);

  // "1": only the line's own warehouse; the rows of the earlier call are replaced.
  prcMaterialOutStock(conn_, QStringLiteral("1"), user_, false);
  EXPECT_EQ(stockRows(), (QStringList{"1:A:10", "2:A:5"}));
}

// A pegged lock, written by the lock writer as a reservation save writes it,
// leaves the free row holding what is not locked; the search offers that,
// and the kitting outlook's current stock of the same key says the same.
TEST_F(StockProcedures, ALockedQuantityIsTakenOffTheOfferedStockOnce) {
  host::reservation::registerLockProcedures();
  const int autoid = stock("I0", "A", 100);
  const int itemId = int(scalar(QStringLiteral("select ItemId from CurrentStock where AutoID = ?"), {autoid}));
  const QString list = QStringLiteral("peList_") + p_;
  const QString sum = QStringLiteral("peSum_") + p_;
  exec(QStringLiteral(
           "create table %1 (itype smallint, itemid int, cwhcode nvarchar(10), cinvcode nvarchar(60), "
           "cbatch nvarchar(60) null, dvdate datetime null, dmdate datetime null, iexpiratdatecalcu smallint "
           "null, cexpirationdate nvarchar(10) null, dexpirationdate datetime null, imassdate int null, "
           "cmassunit smallint null, cFree1 nvarchar(20) null, cFree2 nvarchar(20) null, cFree3 nvarchar(20) "
           "null, cFree4 nvarchar(20) null, cFree5 nvarchar(20) null, cFree6 nvarchar(20) null, cFree7 "
           "nvarchar(20) null, cFree8 nvarchar(20) null, cFree9 nvarchar(20) null, cFree10 nvarchar(20) null, "
           "cvmivencode nvarchar(20) null, isotype smallint null, isodid nvarchar(40) null, csocode "
           "nvarchar(30) null, isoseq int null, iquantity decimal(28,6) null, inum decimal(28,6) null, denddate "
           "datetime null)")
           .arg(list));
  exec(QStringLiteral(
           "insert into %1 (itype, itemid, cwhcode, cinvcode, cbatch, cvmivencode, isotype, isodid, iquantity, "
           "inum, denddate) values (0, ?, ?, ?, '', '', 1, ?, 48, 0, '2026-12-31')")
           .arg(list),
       {itemId, c("A"), c("I0"), c("-SO")});
  QString frees, freeGroups;
  for (int k = 1; k <= 10; ++k) {
    frees += QStringLiteral(", isnull(cfree%1,'') as cfree%1").arg(k);
    freeGroups += QStringLiteral(", isnull(cfree%1,'')").arg(k);
  }
  exec(
      QStringLiteral("select cwhcode, cinvcode, itemid, cbatch, cvmivencode, isotype, isodid%1, max(dvdate) as dvdate, "
                     "max(dmdate) as dmdate, max(imassdate) as imassdate, max(cmassunit) as cmassunit, "
                     "max(iExpiratDateCalcu) as iExpiratDateCalcu, max(cExpirationdate) as cExpirationdate, "
                     "max(dexpirationdate) as dexpirationdate, sum(iquantity) as iquantity, sum(inum) as inum into %2 "
                     "from %3 group by cwhcode, cinvcode, itemid, cbatch, cvmivencode, isotype, isodid%4")
          .arg(frees, sum, list, freeGroups));
  reservation::PELockSetup setup;
  setup.peList = list;
  setup.peSum = sum;
  setup.userName = QStringLiteral("demo");
  setup.controlFormulaXml = QStringLiteral(
      "<formula><batch boncheck=\"false\" bondispatch=\"true\" bontransout=\"true\" bontransway=\"false\"/>"
      "<normal boncheck=\"false\" bondispatch=\"true\" bontransout=\"true\" bontransway=\"false\"/></formula>");
  setup.texts = {QStringLiteral("stock"), QStringLiteral("stock"), QStringLiteral("total"), QStringLiteral("total")};
  conn_.BeginTrans();
  QString error;
  const bool locked = reservation::PELockWriter(conn_, setup).SavePELockInfo(true, error);
  if (locked)
    conn_.CommitTrans();
  else
    conn_.RollbackTrans();
  for (const QString& t : {list, sum}) exec(QStringLiteral("drop table %1").arg(t));
  exec(QStringLiteral("delete from ST_PELockedDetail where itemid = ?"), {itemId});
  exec(QStringLiteral("delete from ST_PELockedSum where itemid = ?"), {itemId});
  ASSERT_TRUE(locked) << error.toStdString();
  ASSERT_EQ(scalar(QStringLiteral("select ipeqty from CurrentStock where AutoID = ?"), {autoid}), 48);

  // 100 on hand, 48 of it locked: 52 free, offered once.
  line(10, "I0", "A", 60);
  prcMaterialOutStock(conn_, QStringLiteral("1"), user_, false);
  EXPECT_EQ(stockRows(), (QStringList{"1:A:52"}));
  // The kitting outlook counts the same free stock of the key.
  EXPECT_EQ(scalar(QStringLiteral("select sum(iquantity) from v_tempcur where partid = ? and isotype = 0 and "
                                  "isodid = '' and cwhcode = ?"),
                   {itemId, c("A")}),
            52);
  // Stopped and dispatching stock still count against it.
  exec(QStringLiteral("update CurrentStock set fStopQuantity = 2, fOutQuantity = 5 where AutoID = ?"), {autoid});
  prcMaterialOutStock(conn_, QStringLiteral("1"), user_, false);
  EXPECT_EQ(stockRows(), (QStringList{"1:A:45"}));
}

TEST_F(StockProcedures, PerDemandItemsTakeOnlyTheirDemandsStockAndTrackedItemsListTheirInboundLines) {
  stock("IL", "A", 8);
  stock("IL", "A", 5, 0, QString(), QString(), QString(), 1, QStringLiteral("SO-7"));
  stock("IL", "B", 6, 0, QString(), QString(), QString(), 1, QStringLiteral("SO-8"));
  line(1, "IL", "A", 4, QString(), 1, QStringLiteral("SO-7"));
  stock("IT", "A", 10, 0, QStringLiteral("T1"));
  receiptLine("01", receipt("01", "A", c("RK-1")), "IT", QStringLiteral("T1"), 4, QVariant(), 1);
  receiptLine("01", receipt("01", "A", c("RK-2")), "IT", QStringLiteral("T1"), 6);
  receiptLine("01", receipt("01", "A", c("RK-3")), "IT", QStringLiteral("T1"), 9);
  line(2, "IT", "A", 10);

  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  // Line 1 (IL) sees only SO-7; line 2 (IT) its stock row split by inbound
  // line in line order (3 left of the first, 6 of the second, 1 of the third).
  EXPECT_EQ(stockRows(true),
            (QStringList{"1:A:5:currentstock", "2:A:3:rdrecords01", "2:A:6:rdrecords01", "2:A:1:rdrecords01"}));
  db::Recordset rs = query(QStringLiteral("select cinvouchcode, cinvouchtype from MaterialOut_Current where userid = ? "
                                          "and leftid = 2 order by id"),
                           {user_});
  QStringList codes;
  for (; !rs.Eof(); rs.MoveNext())
    codes << rs.Fields(0).Value().toString().mid(p_.size()) + u'/' + rs.Fields(1).Value().toString();
  EXPECT_EQ(codes, (QStringList{"RK-1/01", "RK-2/01", "RK-3/01"}));
}

// A tracked item's stock row is split only by the receipts of its own
// warehouse: a receipt of another warehouse lends it neither its quantity
// nor its code.
TEST_F(StockProcedures, TrackedStockTakesOnlyTheReceiptsOfItsOwnWarehouse) {
  // B's receipt line comes first, so that it would be taken first.
  receiptLine("01", receipt("01", "B", c("RK-B")), "IT", QStringLiteral("T1"), 8);
  receiptLine("08", receipt("08", "A", c("QT-A")), "IT", QStringLiteral("T1"), 10);
  stock("IT", "A", 10, 0, QStringLiteral("T1"));
  stock("IT", "B", 8, 0, QStringLiteral("T1"));
  line(1, "IT", "A", 18);

  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  db::Recordset rs = query(QStringLiteral("select cwhcode, favaquantity, dsource, cinvouchcode, cinvouchtype, "
                                          "dinvouchdate from MaterialOut_Current where userid = ? order by id"),
                           {user_});
  QStringList rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    rows << QStringLiteral("%1:%2:%3:%4/%5")
                .arg(rs.Fields(0).Value().toString().mid(p_.size()))
                .arg(rs.Fields(1).Value().toDouble())
                .arg(rs.Fields(2).Value().toString(), rs.Fields(3).Value().toString().mid(p_.size()),
                     rs.Fields(4).Value().toString());
    EXPECT_EQ(rs.Fields(5).Value().toDate(), QDate(2026, 5, 15)) << "the receipt's date";
  }
  EXPECT_EQ(rows, (QStringList{"A:10:rdrecords08:QT-A/08", "B:8:rdrecords01:RK-B/01"}));
}

// A batch of a floating-rate tracked item, covered by two receipts of which
// one brought no pieces: its rows together offer what the batch holds, the
// pieces shared by the batch's rate, and allocating everything leaves the
// batch at zero in both units, never below.
TEST_F(StockProcedures, AFloatingRateBatchOffersItsPiecesOnceAcrossItsReceipts) {
  const QString batch = QStringLiteral("F-002");
  // 123.75 kg in 5 rolls: 24.75 kg a roll. The purchase receipt brought it
  // all; 37.13 kg of it went out again and came back on an other-in receipt
  // that counts no rolls.
  receiptLine("01", receipt("01", "A", c("RK-F")), "IF", batch, 123.75, 5, 37.13);
  receiptLine("08", receipt("08", "A", c("QT-F")), "IF", batch, 37.13);
  const int stockRow = stock("IF", "A", 123.75, 5, batch);
  line(1, "IF", "A", 200);

  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  EXPECT_EQ(stockRows(true), (QStringList{"1:A:86.62:rdrecords01", "1:A:37.13:rdrecords08"}));
  const auto sum = [&](const char* column) {
    return scalar(
        QStringLiteral("select sum(%1) from MaterialOut_Current where userid = ?").arg(QString::fromLatin1(column)),
        {user_});
  };
  EXPECT_NEAR(sum("favaquantity"), 123.75, 1e-9);
  EXPECT_NEAR(sum("qty_kyjs"), 5, 1e-9) << "the batch's rolls, counted once";
  EXPECT_EQ(
      scalar(QStringLiteral("select count(*) from MaterialOut_Current where userid = ? and abs(demrate - 24.75) > "
                            "0.000001"),
             {user_}),
      0)
      << "every row at the batch's rate";

  prcMaterialOutAll(conn_, user_);
  expectInvariants();
  const double issued = sum("qty_cksl");
  const double issuedPieces = sum("qty_ckjs");
  EXPECT_NEAR(issued, 123.75, 1e-6);
  const double kgLeft =
      scalar(QStringLiteral("select iQuantity from CurrentStock where AutoID = ?"), {stockRow}) - issued;
  const double rollsLeft =
      scalar(QStringLiteral("select iNum from CurrentStock where AutoID = ?"), {stockRow}) - issuedPieces;
  EXPECT_GE(kgLeft, -1e-9);
  EXPECT_GE(rollsLeft, -1e-9);
  EXPECT_NEAR(rollsLeft, 0, 1e-6);
}

TEST_F(StockProcedures, TheRightStockIsNarrowedByWarehouseListAndTransfer) {
  stock("I0", "A", 10);
  stock("I0", "B", 4);
  line(1, "I0", "A", 3);
  line(2, "I0", "B", 3);
  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  EXPECT_EQ(stockRows(), (QStringList{"1:A:10", "1:B:4", "2:A:10", "2:B:4"}));

  // Each code bound: a quote in a code finds nothing and changes no statement.
  prcMaterialOutRight(conn_, QStringLiteral("N'%1', N'x'' or 1=1 --'").arg(c("B")), user_, 0);
  EXPECT_EQ(stockRows(), (QStringList{"1:B:4", "2:B:4"}));
  EXPECT_THROW(prcMaterialOutRight(conn_, QStringLiteral("'A' or 1=1"), user_, 0), db::Error);
  EXPECT_EQ(stockRows(), (QStringList{"1:B:4", "2:B:4"}));

  // A transfer goes into the demand row's warehouse: its own stock is not offered.
  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  prcMaterialOutRight(conn_, QString(), user_, 1);
  EXPECT_EQ(stockRows(), (QStringList{"1:B:4", "2:A:10"}));
}

TEST_F(StockProcedures, MoreDemandRowsThanASearchCanHoldAreRefusedAndNothingChanges) {
  stock("I0", "A", 10);
  line(1, "I0", "A", 3);
  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  const QStringList before = stockRows();
  conn_.BeginTrans();
  {
    db::Command insert;
    insert.setActiveConnection(conn_);
    insert.setCommandText(
        QStringLiteral("insert into MaterialOut_SubTable (userid, AllocateId, InvCode, qty_cksl) "
                       "values (?, ?, ?, 1)"));
    for (int i = 0; i < 3; ++i)
      insert.Parameters().Append(
          insert.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0));
    for (int key = 2; key <= host::stocksearch::kMaxDemandRows + 1; ++key) {
      insert.Parameters().Item(0).setValue(user_);
      insert.Parameters().Item(1).setValue(key);
      insert.Parameters().Item(2).setValue(c("I0"));
      insert.Execute();
    }
  }
  conn_.CommitTrans();
  try {
    prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
    ADD_FAILURE() << "32768 lines were taken";
  } catch (const db::Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("32767"))) << error.message().toStdString();
  }
  EXPECT_EQ(stockRows(), before);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from MaterialOut_SubTable_Stock where userid = ?"), {user_}), 1);
}

TEST_F(StockProcedures, AllocateAllKeepsTheInvariantsOfTheHandAllocation) {
  stock("I0", "A", 10);
  stock("I0", "B", 4);
  stock("I1", "A", 5, 2);
  stock("I2", "B", 30, 3);
  stock("IN", "A", 9);
  line(1, "I0", "A", 8);
  line(2, "I0", "B", 8);   // shares both lines with demand row 1
  line(3, "I1", "A", 10);  // more than there is
  line(4, "I2", "B", 20);
  line(5, "IN", "A", 2);  // an item in no group moves nothing
  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  // A hand allocation made before stays.
  exec(QStringLiteral("update MaterialOut_Current set qty_cksl = 1, qty_yzsl = 1 where userid = ? and leftid = 2 and "
                      "cwhcode = ?"),
       {user_, c("B")});
  exec(QStringLiteral("update MaterialOut_Current set qty_yzsl = 1 where userid = ? and cwhcode = ? and cinvcode = ?"),
       {user_, c("B"), c("I0")});
  exec(QStringLiteral("update MaterialOut_SubTable_Stock set qty_sub = 7 where userid = ? and id = 2"), {user_});

  prcMaterialOutAll(conn_, user_);
  expectInvariants();
  const auto open = [&](int id) {
    return scalar(QStringLiteral("select qty_sub from MaterialOut_SubTable_Stock where userid = ? and id = ?"),
                  {user_, id});
  };
  EXPECT_DOUBLE_EQ(open(1), 0);  // 8 from A
  EXPECT_DOUBLE_EQ(open(2), 5);  // 1 by hand in B (kept as it is), the 2 left in A
  EXPECT_DOUBLE_EQ(open(3), 5);
  EXPECT_DOUBLE_EQ(open(4), 0);
  EXPECT_DOUBLE_EQ(open(5), 2);
  // Pieces: the fixed rate 2.5, the floating one of the stock (30 per 3).
  EXPECT_DOUBLE_EQ(
      scalar(QStringLiteral("select qty_ckjs from MaterialOut_Current where userid = ? and leftid = 3"), {user_}), 2);
  EXPECT_DOUBLE_EQ(
      scalar(QStringLiteral("select qty_ckjs from MaterialOut_Current where userid = ? and leftid = 4"), {user_}), 2);
  EXPECT_DOUBLE_EQ(
      scalar(QStringLiteral("select js_sub from MaterialOut_SubTable_Stock where userid = ? and id = 4"), {user_}), -2);

  // The result lines: one per allocated row, in every mode's flags.
  for (const auto& [yw, flag] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
    SCOPED_TRACE(yw * 2 + flag);
    prcMaterialOutWorkList(conn_, user_, yw, flag);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from MaterialRecordOutList where userid = ?"), {user_}),
        scalar(QStringLiteral("select count(*) from MaterialOut_Current where userid = ? and qty_cksl > 0"), {user_}));
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("select sum(iquantity) from MaterialRecordOutList where userid = ?"), {user_}),
        scalar(QStringLiteral("select sum(qty_cksl) from MaterialOut_Current where userid = ?"), {user_}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MaterialRecordOutList where userid = ? and cwhcode1 is not "
                                    "null"),
                     {user_}) > 0,
              flag == 1)
        << "the transfer-in warehouse only in the transfer modes";
    // The keys of production lines; outsourcing ones would come from the material line.
    if (yw == 0) {
      EXPECT_EQ(scalar(QStringLiteral("select min(allocateid) from MaterialRecordOutList where userid = ?"), {user_}),
                1);
    }
  }
}

// The stock search rounds what it works out at the six places the account
// stores, half away from zero as the voucher save compares: 1.000005 taken at
// the stock's floating rate of 10 is 0.100001 pieces, not 0.1.
TEST_F(StockProcedures, AllocateAllRoundsATieAtTheSixthPlaceAwayFromZero) {
  stock("I2", "B", 30, 3);
  line(1, "I2", "B", 1.000005);
  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  prcMaterialOutAll(conn_, user_);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select qty_cksl from MaterialOut_Current where userid = ?"), {user_}),
                   1.000005);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select qty_ckjs from MaterialOut_Current where userid = ?"), {user_}),
                   0.100001);
}

TEST_F(StockProcedures, AFailingStatementLeavesTheRunAsItWas) {
  stock("I0", "A", 10);
  line(1, "I0", "A", 4);
  prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false);
  prcMaterialOutAll(conn_, user_);
  prcMaterialOutWorkList(conn_, user_, 0, 0);
  const auto snapshot = [&] {
    return QStringList{stockRows().join(u' '),
                       QString::number(scalar(QStringLiteral("select sum(qty_cksl) from MaterialOut_Current where "
                                                             "userid = ?"),
                                              {user_})),
                       QString::number(scalar(
                           QStringLiteral("select count(*) from MaterialRecordOutList where userid = ?"), {user_}))};
  };
  const QStringList before = snapshot();
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    {
      db::testing::StatementFault fault(n);
      EXPECT_THROW(prcMaterialOutStock(conn_, QStringLiteral("0"), user_, false), db::Error);
    }
    EXPECT_EQ(snapshot(), before);
    {
      db::testing::StatementFault fault(n);
      try {
        prcMaterialOutWorkList(conn_, user_, 0, 0);
      } catch (const db::Error&) {
      }
    }
    EXPECT_EQ(snapshot(), before);
  }
}

}  // namespace

namespace {

// The demo account: an item under several orders with free stock in two
// warehouses and batches, items of the three conversion groups, and a stock
// pair that the warehouse-item table does not list.
TEST(DemoStockSearch, TheDemoAccountHasWhatAStockSearchShows) {
  const QString text = testsupport::demoAccount();
  ASSERT_FALSE(text.isEmpty());
  db::Connection conn;
  conn.Open(text);
  const auto scalar = [&](const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, conn);
    return rs.Eof() ? QVariant() : rs.Fields(0).Value();
  };
  EXPECT_GE(
      scalar(
          QStringLiteral(
              "select count(*) from (select a.InvCode from mom_moallocate a where (select count(distinct c.cWhCode) "
              "from CurrentStock c where c.cInvCode = a.InvCode and c.isotype = 0 and c.cBatch <> N'') >= 2 group by "
              "a.InvCode having count(distinct a.MoDId) >= 2) x"))
          .toInt(),
      1);
  for (int group : {0, 1, 2}) {
    EXPECT_GE(scalar(QStringLiteral("select count(*) from Inventory i inner join ComputationGroup g on g.cGroupCode = "
                                    "i.cGroupCode where g.igrouptype = %1")
                         .arg(group))
                  .toInt(),
              1)
        << group;
  }
  EXPECT_GE(
      scalar(QStringLiteral("select count(*) from CurrentStock c where not exists (select 1 from WhInvContrapose w "
                            "where w.cWhCode = c.cWhCode and w.cInvCode = c.cInvCode)"))
          .toInt(),
      1);
  conn.Close();
}

}  // namespace
