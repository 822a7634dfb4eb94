// The portal's lists: the vouchers (material out, reservation stock-in,
// purchase orders and requisitions) and the PE lock totals with their
// journal; their queries on the demo account
// with rows inserted directly, and the windows opened from the portal's menu.

#include "support.h"

#include "host/db/account/sql_util.h"
#include "host/services/core/host_helper_service.h"
#include "host/ui/portal/list_view.h"
#include "host/ui/portal/lock_list_window.h"
#include "host/ui/portal/portal_functions.h"
#include "host/ui/portal/portal_window.h"
#include "host/ui/portal/voucher_list.h"
#include "host/ui/portal/voucher_list_window.h"
#include "hostapi/portal.h"
#include "platform/com/object.h"
#include "platform/error.h"
#include "support/clerk_language.h"

#include <QComboBox>
#include <QDate>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>

namespace {

using host::VoucherListColumn;

// Inserts a material-out voucher with its lines; returns its id.
int addVoucher(db::Connection& c, const QString& code, const QDate& date, const QString& warehouse,
               const QString& department, const QVariant& handler, const QString& order) {
  // The verification date is derived from the handler: a voucher with one is verified the day
  // after its date, so 2024-06-01 gives 2024-06-02, and one without stays unverified with a null
  // date.
  host::sql::exec(
      c,
      QStringLiteral("insert into rdrecord11 (cCode, dDate, cWhCode, cDepCode, cMaker, cHandler, dVeriDate, cMPoCode) "
                     "values (@code, @date, @wh, @dep, N'demo', @handler, @veri, @order)"),
      {{QStringLiteral("@code"), code},
       {QStringLiteral("@date"), date},
       {QStringLiteral("@wh"), warehouse},
       {QStringLiteral("@dep"), department},
       {QStringLiteral("@handler"), handler},
       {QStringLiteral("@veri"), handler.isNull() ? QVariant() : QVariant(date.addDays(1))},
       {QStringLiteral("@order"), order}});
  // The insert names no ID, so it is read back as the highest one. This holds as long as new
  // vouchers get rising ids and nobody else inserts in between.
  return host::sql::scalar(c, QStringLiteral("select max(ID) from rdrecord11")).toInt();
}

// Pieces, production order and batch are variants so that a test can store null in them. The
// amount is computed here: 2.5 at 13.123456 gives 32.80864, which the list shows as 32.81.
void addLine(db::Connection& c, int id, int row, const QString& item, double quantity, const QVariant& pieces,
             double cost, const QVariant& moCode, const QVariant& batch = {}) {
  host::sql::exec(
      c,
      QStringLiteral(
          "insert into rdrecords11 (ID, iRowNo, cInvCode, cBatch, iQuantity, iNum, iUnitCost, iPrice, cmocode) "
          "values (@id, @row, @item, @batch, @qty, @num, @cost, @amount, @mo)"),
      {{QStringLiteral("@id"), id},
       {QStringLiteral("@row"), row},
       {QStringLiteral("@item"), item},
       {QStringLiteral("@batch"), batch},
       {QStringLiteral("@qty"), quantity},
       {QStringLiteral("@num"), pieces},
       {QStringLiteral("@cost"), cost},
       {QStringLiteral("@amount"), quantity * cost},
       {QStringLiteral("@mo"), moCode}});
}

// The texts of a table's column `field`, row by row.
QStringList columnTexts(const host::VoucherListTable& t, const QString& field) {
  QStringList out;
  // The search stops at columns.size() when no column has the field, and the next check relies on
  // exactly that value.
  size_t at = 0;
  while (at < t.columns.size() && t.columns[at].field != field) ++at;
  // The wanted field is named in the result, so that a missing column appears in the failure
  // message and can also be expected on purpose.
  if (at == t.columns.size()) return {QStringLiteral("no column ") + field};
  for (const auto& row : t.rows) out << host::cellText(t.columns[at], row[at]);
  return out;
}

// The fields of a table's columns, in order.
QStringList fieldsOf(const host::VoucherListTable& t) {
  // Comparing the whole list checks the order as well as the presence of the columns. The window
  // tests depend on that order, since they address cells by column number.
  QStringList out;
  for (const auto& c : t.columns) out << c.field;
  return out;
}

// Inserts a reservation stock-in voucher (or, with another business type,
// an ordinary other-in voucher); returns its id.
int addReservationVoucher(db::Connection& c, const QString& code, const QDate& date,
                          const QString& busType = QStringLiteral("预留入库")) {
  // Type, direction, warehouse and receipt code are the same for each voucher, so the business
  // type is the only thing that separates a reservation from an ordinary receipt.
  host::sql::exec(
      c,
      QStringLiteral("insert into rdrecord08 (cCode, cVouchType, bRdFlag, cBusType, dDate, cWhCode, cRdCode, cMaker) "
                     "values (@code, N'08', 1, @bus, @date, N'02', N'12', N'demo')"),
      {{QStringLiteral("@code"), code}, {QStringLiteral("@bus"), busType}, {QStringLiteral("@date"), date}});
  // As with the material-out vouchers, the id is assigned on insert and read back as the highest
  // one.
  return host::sql::scalar(c, QStringLiteral("select max(ID) from rdrecord08")).toInt();
}

// One line to insert into rdrecords08. The quantity may be negative, for stock that leaves the key
// again.
struct ReservationLine {
  int row;
  const char* item;
  // A null pointer stores a null batch.
  const char* batch;
  double quantity;
  double pieces;
  double cost;
  // The tests use 1 for a sales order line, 5 for a whole order and 0 for free stock. The meaning
  // of demandId follows from it: a line id, an order code or nothing.
  int demandType;
  QString demandId;
  // Null in each line this file adds, so the order code in the list has to come from the demand.
  QVariant orderCode;  // the line's own
};

// Pieces and amount follow the sign the caller gives: -5 at 3.5 stores an amount of -17.5.
void addReservationLine(db::Connection& c, int id, const ReservationLine& l) {
  host::sql::exec(
      c,
      QStringLiteral("insert into rdrecords08 (ID, iRowNo, cInvCode, cBatch, iQuantity, iNum, iUnitCost, iPrice, "
                     "isotype, isodid, csocode) values (@id, @row, @item, @batch, @qty, @num, @cost, @amount, "
                     "@type, @demand, @code)"),
      {{QStringLiteral("@id"), id},
       {QStringLiteral("@row"), l.row},
       {QStringLiteral("@item"), QString::fromLatin1(l.item)},
       {QStringLiteral("@batch"), l.batch ? QVariant(QString::fromLatin1(l.batch)) : QVariant()},
       {QStringLiteral("@qty"), l.quantity},
       {QStringLiteral("@num"), l.pieces},
       {QStringLiteral("@cost"), l.cost},
       {QStringLiteral("@amount"), l.quantity * l.cost},
       {QStringLiteral("@type"), l.demandType},
       {QStringLiteral("@demand"), l.demandId},
       {QStringLiteral("@code"), l.orderCode}});
}

// A PE lock total as the lock writer leaves it; returns its autoid.
struct LockKey {
  // The texts must not be null pointers, because addJournal looks at their first character. An
  // empty text means that the part of the key is not used.
  const char* item;
  const char* warehouse;
  const char* batch;
  // The free items hold Chinese text and are read as UTF-8; the item, warehouse, batch and vendor
  // codes go through fromLatin1 and must stay within Latin-1.
  const char* free1;
  const char* free2;
  const char* vendor;
  int demandType;
  QString demandId;
};

int addLockTotal(db::Connection& c, const LockKey& k, double quantity, double pieces) {
  // min(PartId) makes the select return exactly one row, so one total is written even when the
  // item has several parts. An item without a part would still get its row, with a null itemid.
  host::sql::exec(
      c,
      QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, cvmivencode, isotype, isodid, "
                     "iquantity, inum, cfree1, cfree2) select min(PartId), @wh, @item, @batch, @ven, @type, @demand, "
                     "@qty, @num, @f1, @f2 from bas_part where InvCode = @item"),
      {{QStringLiteral("@wh"), QString::fromLatin1(k.warehouse)},
       {QStringLiteral("@item"), QString::fromLatin1(k.item)},
       {QStringLiteral("@batch"), QString::fromLatin1(k.batch)},
       {QStringLiteral("@ven"), QString::fromLatin1(k.vendor)},
       {QStringLiteral("@type"), k.demandType},
       {QStringLiteral("@demand"), k.demandId},
       {QStringLiteral("@qty"), quantity},
       {QStringLiteral("@num"), pieces},
       {QStringLiteral("@f1"), QString::fromUtf8(k.free1)},
       {QStringLiteral("@f2"), QString::fromUtf8(k.free2)}});
  // The totals get their autoid on insert, and the highest one belongs to the row just written.
  return host::sql::scalar(c, QStringLiteral("select max(autoid) from ST_PELockedSum")).toInt();
}

// A journal row under a key; empty texts stay null, as the writer may leave them.
void addJournal(db::Connection& c, const LockKey& k, int movement, double quantity, const QDate& day,
                const QString& maker) {
  // The totals store unused key parts as empty texts while the journal gets null. The journal
  // query must treat both as equal, or it would find no rows for a total without batch or vendor.
  auto orNull = [](const char* text) { return *text ? QVariant(QString::fromUtf8(text)) : QVariant(); };
  // The due date is the day plus 30, so 2024-05-20 gives 2024-06-19. Pieces are a tenth of the
  // quantity and share its sign: -10 stores -1.
  host::sql::exec(
      c,
      QStringLiteral("insert into ST_PELockedDetail (ddate, cmaker, denddate, itype, cWhCode, cInvCode, ItemId, "
                     "cBatch, cVMIVenCode, iSoType, isodid, iQuantity, iNum, cFree1, cFree2) select @day, @maker, "
                     "@due, @move, @wh, @item, min(PartId), @batch, @ven, @type, @demand, @qty, @num, @f1, @f2 "
                     "from bas_part where InvCode = @item"),
      {{QStringLiteral("@day"), day},
       {QStringLiteral("@maker"), maker},
       {QStringLiteral("@due"), day.addDays(30)},
       {QStringLiteral("@move"), movement},
       {QStringLiteral("@wh"), QString::fromLatin1(k.warehouse)},
       {QStringLiteral("@item"), QString::fromLatin1(k.item)},
       {QStringLiteral("@batch"), orNull(k.batch)},
       {QStringLiteral("@ven"), orNull(k.vendor)},
       {QStringLiteral("@type"), k.demandType},
       {QStringLiteral("@demand"), k.demandId},
       {QStringLiteral("@qty"), quantity},
       {QStringLiteral("@num"), quantity / 10},
       {QStringLiteral("@f1"), orNull(k.free1)},
       {QStringLiteral("@f2"), orNull(k.free2)}});
}

// An order line of the demo: its id, order code and row number.
struct OrderLine {
  // Kept as text, because the demand id of a voucher line or lock is compared as text.
  QString id;
  QString code;
  QString row;
};
OrderLine firstOrderLine(db::Connection& c) {
  // The lowest id is taken so that each run picks the same line. Without any order lines the
  // result is empty, which the tests catch by asserting on the id.
  const auto r = host::sql::rows(c, QStringLiteral("select iSOsID, cSOCode, iRowNo from SO_SODetails order by iSOsID"));
  if (r.empty()) return {};
  return {r.front()[0].toString(), r.front()[1].toString(), r.front()[2].toString()};
}

// Takes the statement as UTF-8, since some of them contain Chinese literals.
void purchaseExec(db::Connection& c, const char* sql, const host::sql::Args& args = {}) {
  host::sql::exec(c, QString::fromUtf8(sql), args);
}

// Two purchase orders and two requisitions: the later ones of the same day
// with a higher id, a vendor the account lacks, a line for a sales order
// line and one for free stock.
void addPurchaseDocuments(db::Connection& c, const OrderLine& line) {
  // An empty id would become 0 here, so the line has to be checked before this is called.
  const host::sql::Args a{{QStringLiteral("@line"), line.id.toInt()}};
  // The two quotes in the literal store one, giving the code PO'0001. Dates and ids rise together
  // here, so the newer order is also the one with the higher id.
  purchaseExec(c,
               "insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVenCode, cMaker, cVerifier) values "
               "(90001, N'PO''0001', '2024-06-01', N'普通采购', N'V001', N'demo', N'demo'), "
               "(90002, N'PO0002', '2024-06-03', N'普通采购', N'NO-VEN', N'demo', null)");
  // Both lines belong to order 90001, and the one with the higher id is written first. Reading by
  // id therefore reverses this order and puts PT001 ahead of PT043.
  purchaseExec(
      c,
      "insert into Po_Podetails (ID, POID, cInvCode, iQuantity, dArriveDate, sotype, sodid, cfactorycode) values "
      "(90012, 90001, N'PT043', 2.5, '2024-06-10', 0, null, N'01'), "
      "(90011, 90001, N'PT001', 10, '2024-06-09', 1, @line, null)",
      a);
  // The dates are equal, so only the id can decide which requisition is newer. The one without a
  // verifier is 90001.
  purchaseExec(c,
               "insert into PU_AppVouch (ID, cCode, dDate, cMaker, cVerifier) values "
               "(90001, N'QG0001', '2024-06-03', N'demo', null), (90002, N'QG0002', '2024-06-03', N'demo', N'demo')");
  // The line points to the sales order line by its id alone; order code and row number are not
  // stored and must be looked up.
  purchaseExec(c,
               "insert into PU_AppVouchs (AutoID, ID, cInvCode, fQuantity, sotype, sodid, cfactorycode) values "
               "(90021, 90002, N'PT043', 7, 1, @line, N'02')",
               a);
}

// Each test works inside a transaction on its own connection. It may empty whole tables to get
// exact results, because the rollback restores the demo's rows for the tests that follow.
class VoucherListQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    account_.Open(portaltest::demoConnectionText());
    account_.BeginTrans();
  }
  void TearDown() override {
    // Guarded, since a test or SetUp may leave no transaction open.
    if (account_.InTransaction()) account_.RollbackTrans();
    account_.Close();
  }
  db::Connection account_;
};

TEST_F(VoucherListQueries, VouchersNewestFirstWithNamesAndTheirLinesInRowOrder) {
  // The demo's own vouchers aside, the list holds exactly the vouchers below.
  host::sql::exec(account_, QStringLiteral("delete from rdrecords11"));
  // The headers go after their lines, so no line is left without a voucher in between.
  host::sql::exec(account_, QStringLiteral("delete from rdrecord11"));
  // Stops here if the list is not empty, because the exact ids expected below would then mean
  // nothing.
  ASSERT_TRUE(host::materialOutVouchers(account_).rows.empty());
  const int old = addVoucher(account_, QStringLiteral("CK'0001"), QDate(2024, 6, 1), QStringLiteral("01"),
                             QStringLiteral("0201"), QStringLiteral("demo"), QStringLiteral("MO2024000001"));
  // The department code matches no department, and there is neither handler nor verification date.
  const int late = addVoucher(account_, QStringLiteral("CK0002"), QDate(2024, 6, 3), QStringLiteral("02"),
                              QStringLiteral("NO-DEP"), QVariant(), QStringLiteral("OM2024000001"));
  // Same date as the voucher before it but a higher id, a warehouse code that matches no
  // warehouse, and no lines at all.
  const int sameDay = addVoucher(account_, QStringLiteral("CK0003"), QDate(2024, 6, 3), QStringLiteral("NO-WH"),
                                 QStringLiteral("0201"), QVariant(), QString());
  // Row 2 is written before row 1, so the lines can come back in order only if the query sorts by
  // iRowNo.
  addLine(account_, old, 2, QStringLiteral("PT004"), 10, QVariant(), 6.62, QStringLiteral("MO2024000009"));
  // This line has no production order of its own and must show that of the voucher, MO2024000001.
  addLine(account_, old, 1, QStringLiteral("RM001"), 2.5, 1.0, 13.123456, QVariant(), QStringLiteral("B240501-001"));
  addLine(account_, late, 1, QStringLiteral("PT019"), 1, QVariant(), 1, QVariant());

  const host::VoucherListTable vouchers = host::materialOutVouchers(account_);
  // Two vouchers share 2024-06-03; the one inserted later has the higher id and comes first.
  EXPECT_EQ(vouchers.ids, (std::vector<int>{sameDay, late, old}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cCode")),
            (QStringList{QStringLiteral("CK0003"), QStringLiteral("CK0002"), QStringLiteral("CK'0001")}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("dDate")),
            (QStringList{QStringLiteral("2024-06-03"), QStringLiteral("2024-06-03"), QStringLiteral("2024-06-01")}));
  // The expected names are read from the account, so the test does not depend on how the demo
  // names its warehouses and departments.
  const QString mainStore =
      host::sql::scalar(account_, QStringLiteral("select cWhName from Warehouse where cWhCode = N'01'")).toString();
  const QString partsStore =
      host::sql::scalar(account_, QStringLiteral("select cWhName from Warehouse where cWhCode = N'02'")).toString();
  const QString assembly =
      host::sql::scalar(account_, QStringLiteral("select cDepName from Department where cDepCode = N'0201'"))
          .toString();
  // An empty name would make the comparison below hold for the wrong reason.
  ASSERT_FALSE(mainStore.isEmpty());
  // A code without a matching warehouse appears in place of the name, and the voucher stays in the
  // list.
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cWhName")),
            (QStringList{QStringLiteral("NO-WH"), partsStore, mainStore}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cDepName")),
            (QStringList{assembly, QStringLiteral("NO-DEP"), assembly}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cHandler")),
            (QStringList{QString(), QString(), QStringLiteral("demo")}));
  // Only the voucher with a handler has a verification date, one day after its own date.
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("dVeriDate")),
            (QStringList{QString(), QString(), QStringLiteral("2024-06-02")}));
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cMaker")), QStringList(3, QStringLiteral("demo")));

  const host::VoucherListTable lines = host::materialOutLines(account_, old);
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iRowNo")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cInvCode")),
            (QStringList{QStringLiteral("RM001"), QStringLiteral("PT004")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cInvName")),
            (QStringList{QStringLiteral("漆包线"), QStringLiteral("16寸前网罩")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cBatch")), (QStringList{QStringLiteral("B240501-001"), QString()}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iQuantity")),
            (QStringList{QStringLiteral("2.50"), QStringLiteral("10.00")}));
  // Pieces that were stored as null show as an empty cell, not as 0.00.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iNum")), (QStringList{QStringLiteral("1.00"), QString()}));
  // Unit costs keep up to six decimals but at least two, unlike the amounts below.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iUnitCost")),
            (QStringList{QStringLiteral("13.123456"), QStringLiteral("6.62")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iPrice")),
            (QStringList{QStringLiteral("32.81"), QStringLiteral("66.20")}));
  // The line's production order, else the voucher's order.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cMoCode")),
            (QStringList{QStringLiteral("MO2024000001"), QStringLiteral("MO2024000009")}));
  // The line's own order is null, so the voucher's order steps in.
  EXPECT_EQ(columnTexts(host::materialOutLines(account_, late), QStringLiteral("cMoCode")),
            QStringList{QStringLiteral("OM2024000001")});
  // A voucher without lines and an unknown id look the same to the caller: an empty table.
  EXPECT_TRUE(host::materialOutLines(account_, sameDay).rows.empty());
  EXPECT_TRUE(host::materialOutLines(account_, 999999).rows.empty());
}

TEST_F(VoucherListQueries, ReservationVouchersAloneNewestFirstWithTheirLinesAndDemands) {
  // The lines are found through their vouchers' business type, so they have to go while those
  // vouchers still exist.
  host::sql::exec(
      account_,
      QStringLiteral("delete from rdrecords08 where ID in (select ID from rdrecord08 where cBusType = N'预留入库')"));
  // Other receipts in the same table stay, so the empty list expected next also shows that they
  // are filtered out.
  host::sql::exec(account_, QStringLiteral("delete from rdrecord08 where cBusType = N'预留入库'"));
  EXPECT_TRUE(host::reservationVouchers(account_).rows.empty()) << "a list with none";
  const OrderLine line = firstOrderLine(account_);
  ASSERT_FALSE(line.id.isEmpty());
  const int older = addReservationVoucher(account_, QStringLiteral("QT0001"), QDate(2024, 6, 1));
  const int newer = addReservationVoucher(account_, QStringLiteral("QT0002"), QDate(2024, 6, 3));
  // Dated after both reservations, so it would head the list if the business type were not
  // checked.
  const int receipt =
      addReservationVoucher(account_, QStringLiteral("QTX0009"), QDate(2024, 6, 5), QStringLiteral("其他入库"));
  // In under the order line's key, out under the free key; then a whole
  // order's demand that names its code itself.
  addReservationLine(account_, older, {2, "RM011", "L1", -5, -0.2, 3.5, 0, QString(), QVariant()});
  // Written after row 2 but expected first. Together the two lines move 5 from the order line's
  // key to free stock, so their quantities cancel out.
  addReservationLine(account_, older, {1, "RM011", "L1", 5, 0.2, 3.5, 1, line.id, QVariant()});
  // The null batch and the demand type 5 cover a whole order, whose demand id is the order code
  // itself.
  addReservationLine(account_, newer, {1, "PT003", nullptr, 2, 0, 0, 5, QStringLiteral("SO2024000099"), QVariant()});
  addReservationLine(account_, receipt, {1, "RM011", "L2", 9, 0, 1, 0, QString(), QVariant()});

  // Goes through the selection by kind, as the window does; the direct function is used for the
  // empty list above.
  const host::VoucherListTable vouchers = host::vouchersOf(account_, host::VoucherKind::ReservationIn);
  EXPECT_EQ(fieldsOf(vouchers),
            (QStringList{QStringLiteral("cCode"), QStringLiteral("dDate"), QStringLiteral("cWhName"),
                         QStringLiteral("cRdName"), QStringLiteral("cMaker"), QStringLiteral("cHandler"),
                         QStringLiteral("dVeriDate")}));
  EXPECT_EQ(vouchers.ids, (std::vector<int>{newer, older})) << "the other-in receipt is no reservation";
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cCode")),
            (QStringList{QStringLiteral("QT0002"), QStringLiteral("QT0001")}));
  const QString partsStore =
      host::sql::scalar(account_, QStringLiteral("select cWhName from Warehouse where cWhCode = N'02'")).toString();
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cWhName")), QStringList(2, partsStore));
  // The receipt type's name is looked up from the code 12 that addReservationVoucher stores.
  EXPECT_EQ(columnTexts(vouchers, QStringLiteral("cRdName")), QStringList(2, QStringLiteral("预留入库")));

  const host::VoucherListTable lines = host::voucherLinesOf(account_, host::VoucherKind::ReservationIn, older);
  // TheKindChooserShowsReservationVouchersAndTheirDemands reads columns 9 and 10 by number, which
  // are isotype and csocode in this order. A column added before them moves both.
  EXPECT_EQ(fieldsOf(lines),
            (QStringList{QStringLiteral("iRowNo"), QStringLiteral("cInvCode"), QStringLiteral("cInvName"),
                         QStringLiteral("cWhName"), QStringLiteral("cBatch"), QStringLiteral("iQuantity"),
                         QStringLiteral("iNum"), QStringLiteral("iUnitCost"), QStringLiteral("iPrice"),
                         QStringLiteral("isotype"), QStringLiteral("csocode"), QStringLiteral("isoseq"),
                         QStringLiteral("isodid")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iRowNo")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
  // The lines are inserted without a warehouse, so the name comes from their voucher.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cWhName")), QStringList(2, partsStore));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cBatch")), QStringList(2, QStringLiteral("L1")));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iQuantity")),
            (QStringList{QStringLiteral("5.00"), QStringLiteral("-5.00")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iNum")), (QStringList{QStringLiteral("0.20"), QStringLiteral("-0.20")}));
  // The amount keeps its sign: 5 at 3.5 gives 17.50, and the line going out gives -17.50.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iPrice")),
            (QStringList{QStringLiteral("17.50"), QStringLiteral("-17.50")}));
  // The query returns the bare type code; turning it into a caption is left to the window.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("isotype")), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("isodid")), (QStringList{line.id, QString()}));
  // An order line's demand reads its order and line from the order.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("csocode")), (QStringList{line.code, QString()}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("isoseq")), (QStringList{line.row, QString()}));
  const host::VoucherListTable whole = host::reservationLines(account_, newer);
  // Nothing is looked up for a whole order: its demand id is shown as the order code, even though
  // no line number can go with it.
  EXPECT_EQ(columnTexts(whole, QStringLiteral("csocode")), QStringList{QStringLiteral("SO2024000099")});
  EXPECT_EQ(columnTexts(whole, QStringLiteral("isoseq")), QStringList{QString()});
  // The receipt does have a line, so the empty result comes from the check on the voucher's
  // business type.
  EXPECT_TRUE(host::reservationLines(account_, receipt).rows.empty()) << "not a reservation voucher";
  EXPECT_TRUE(host::reservationLines(account_, 999999).rows.empty());
  // Material out keeps its own lists.
  EXPECT_EQ(fieldsOf(host::vouchersOf(account_, host::VoucherKind::MaterialOut)),
            fieldsOf(host::materialOutVouchers(account_)));
}

TEST_F(VoucherListQueries, OrdersAndRequisitionsNewestFirstWithTheirLinesAndDemands) {
  // Lines are deleted ahead of headers, and the rollback brings the demo's documents back
  // afterwards.
  for (const char* sql :
       {"delete from Po_Podetails", "delete from Po_Pomain", "delete from PU_AppVouchs", "delete from PU_AppVouch"})
    purchaseExec(account_, sql);
  // Both lists must cope with having nothing to show.
  EXPECT_TRUE(host::purchaseOrders(account_).rows.empty());
  EXPECT_TRUE(host::purchaseRequisitions(account_).rows.empty());
  const OrderLine line = firstOrderLine(account_);
  ASSERT_FALSE(line.id.isEmpty());
  addPurchaseDocuments(account_, line);

  const host::VoucherListTable orders = host::vouchersOf(account_, host::VoucherKind::PurchaseOrder);
  // The ids run parallel to the rows, so ids[0] belongs to the newest order, PO0002.
  EXPECT_EQ(orders.ids, (std::vector<int>{90002, 90001}));
  EXPECT_EQ(columnTexts(orders, QStringLiteral("cCode")),
            (QStringList{QStringLiteral("PO0002"), QStringLiteral("PO'0001")}));
  EXPECT_EQ(columnTexts(orders, QStringLiteral("dDate")),
            (QStringList{QStringLiteral("2024-06-03"), QStringLiteral("2024-06-01")}));
  // Read from the account so that the test holds whatever the demo calls this vendor.
  const QString vendor =
      host::sql::scalar(account_, QStringLiteral("select cVenAbbName from Vendor where cVenCode = N'V001'")).toString();
  ASSERT_FALSE(vendor.isEmpty());
  // NO-VEN has no vendor record and is shown as the bare code.
  EXPECT_EQ(columnTexts(orders, QStringLiteral("cVenName")), (QStringList{QStringLiteral("NO-VEN"), vendor}));
  EXPECT_EQ(columnTexts(orders, QStringLiteral("cBusType")), QStringList(2, QStringLiteral("普通采购")));
  EXPECT_EQ(columnTexts(orders, QStringLiteral("cVerifier")), (QStringList{QString(), QStringLiteral("demo")}));

  // Lines in the order they were written, the demand by its type's name and
  // an order line's order read from the order.
  const host::VoucherListTable lines = host::voucherLinesOf(account_, host::VoucherKind::PurchaseOrder, 90001);
  // Sorted by line id: 90011 is PT001 and 90012 is PT043, the reverse of how they were inserted.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cInvCode")),
            (QStringList{QStringLiteral("PT001"), QStringLiteral("PT043")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cInvName")).at(1), QStringLiteral("落地扇铭牌标签"));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("iQuantity")),
            (QStringList{QStringLiteral("10.00"), QStringLiteral("2.50")}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("dArriveDate")),
            (QStringList{QStringLiteral("2024-06-09"), QStringLiteral("2024-06-10")}));
  // Purchase lines carry the name of the demand type ready to show, while the reservation lines
  // return its code.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cSoTypeName")),
            (QStringList{QStringLiteral("销售订单行"), QStringLiteral("无")}));
  // Order code and row number are found through the stored line id; the line for free stock leaves
  // both empty.
  EXPECT_EQ(columnTexts(lines, QStringLiteral("csocode")), (QStringList{line.code, QString()}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("isoseq")), (QStringList{line.row, QString()}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("isodid")), (QStringList{line.id, QString()}));
  EXPECT_EQ(columnTexts(lines, QStringLiteral("cfactorycode")), (QStringList{QString(), QStringLiteral("01")}));
  // Order 90002 exists without lines and 999999 does not exist; neither is treated as an error.
  EXPECT_TRUE(host::purchaseOrderLines(account_, 90002).rows.empty());
  EXPECT_TRUE(host::purchaseOrderLines(account_, 999999).rows.empty());

  const host::VoucherListTable requisitions = host::vouchersOf(account_, host::VoucherKind::PurchaseRequisition);
  EXPECT_EQ(requisitions.ids, (std::vector<int>{90002, 90001})) << "the same day: the higher id first";
  EXPECT_EQ(columnTexts(requisitions, QStringLiteral("cCode")),
            (QStringList{QStringLiteral("QG0002"), QStringLiteral("QG0001")}));
  const host::VoucherListTable asked = host::voucherLinesOf(account_, host::VoucherKind::PurchaseRequisition, 90002);
  // fQuantity of the requisition line comes back under the field name iQuantity, with two
  // decimals.
  EXPECT_EQ(columnTexts(asked, QStringLiteral("iQuantity")), QStringList{QStringLiteral("7.00")});
  EXPECT_EQ(columnTexts(asked, QStringLiteral("csocode")), QStringList{line.code});
  EXPECT_EQ(columnTexts(asked, QStringLiteral("cfactorycode")), QStringList{QStringLiteral("02")});
  // Requisition lines have no arrival date column, and the helper's message for a missing column
  // is the expected value.
  EXPECT_EQ(columnTexts(asked, QStringLiteral("dArriveDate")), QStringList{QStringLiteral("no column dArriveDate")});
  EXPECT_TRUE(host::purchaseRequisitionLines(account_, 90001).rows.empty());
}

TEST_F(VoucherListQueries, LockTotalsInKeyOrderAndTheJournalOfOneTotal) {
  // Journal and totals are both emptied, so that only the rows written below can match a key.
  host::sql::exec(account_, QStringLiteral("delete from ST_PELockedDetail"));
  host::sql::exec(account_, QStringLiteral("delete from ST_PELockedSum"));
  const host::VoucherListTable none = host::lockTotals(account_);
  EXPECT_TRUE(none.rows.empty()) << "a list with none";
  // The columns are there even without rows, so a caller can always build the table's headers.
  EXPECT_EQ(none.columns.size(), 12u);
  const OrderLine line = firstOrderLine(account_);
  ASSERT_FALSE(line.id.isEmpty());
  // Shares item, warehouse and batch with the next key. Only free items and demand tell the two
  // apart, which tests that the journal compares the full key.
  const LockKey fans{"FG001", "04", "", "白色", "国标", "", 1, line.id};
  const LockKey plain{"FG001", "04", "", "", "", "", 5, QStringLiteral("SO2024000078")};
  const LockKey wholeOrder{"FG003", "04", "B1", "", "", "", 5, QStringLiteral("SO2024000077")};
  // The totals are inserted in the reverse of the order expected from the query, so sorting by
  // autoid would not pass.
  const int wholeId = addLockTotal(account_, wholeOrder, 12, 0.5);
  const int fansId = addLockTotal(account_, fans, 30, 3);
  // A total of zero stands for a lock that has been fully released.
  const int plainId = addLockTotal(account_, plain, 0, 0);
  // The journal agrees with the totals: 40 less 10 leaves the 30 of fans, 8 less 8 the zero of
  // plain, and 12 that of wholeOrder.
  addJournal(account_, fans, 0, 40, QDate(2024, 5, 20), QStringLiteral("demo"));
  addJournal(account_, fans, 1, -10, QDate(2024, 5, 28), QStringLiteral("王芳"));
  addJournal(account_, plain, 0, 8, QDate(2024, 5, 21), QStringLiteral("demo"));
  addJournal(account_, plain, 1, -8, QDate(2024, 5, 22), QStringLiteral("demo"));
  addJournal(account_, wholeOrder, 0, 12, QDate(2024, 5, 10), QStringLiteral("demo"));

  const host::VoucherListTable totals = host::lockTotals(account_);
  // The lock window's test picks column 6 for the quantity and column 8 for the demand type, so
  // those positions matter beyond this list.
  EXPECT_EQ(fieldsOf(totals),
            (QStringList{QStringLiteral("cinvcode"), QStringLiteral("cInvName"), QStringLiteral("cWhName"),
                         QStringLiteral("cbatch"), QStringLiteral("cFree"), QStringLiteral("cVmiVenName"),
                         QStringLiteral("iquantity"), QStringLiteral("inum"), QStringLiteral("isotype"),
                         QStringLiteral("csocode"), QStringLiteral("isoseq"), QStringLiteral("isodid")}));
  // By item, warehouse, batch and free items; a released total stays.
  EXPECT_EQ(totals.ids, (std::vector<int>{plainId, fansId, wholeId}));
  // The free items are joined by a slash, and a key without any shows an empty cell with no stray
  // separator.
  EXPECT_EQ(columnTexts(totals, QStringLiteral("cFree")),
            (QStringList{QString(), QStringLiteral("白色/国标"), QString()}));
  EXPECT_EQ(columnTexts(totals, QStringLiteral("cbatch")), (QStringList{QString(), QString(), QStringLiteral("B1")}));
  EXPECT_EQ(columnTexts(totals, QStringLiteral("isotype")),
            (QStringList{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("5")}));
  EXPECT_EQ(columnTexts(totals, QStringLiteral("isodid")),
            (QStringList{QStringLiteral("SO2024000078"), line.id, QStringLiteral("SO2024000077")}));
  // An order line's order and line come from the order; a whole order's
  // code is its demand id.
  EXPECT_EQ(columnTexts(totals, QStringLiteral("csocode")),
            (QStringList{QStringLiteral("SO2024000078"), line.code, QStringLiteral("SO2024000077")}));
  // Only the demand for a single order line has a line number; whole orders leave the cell empty.
  EXPECT_EQ(columnTexts(totals, QStringLiteral("isoseq")), (QStringList{QString(), line.row, QString()}));
  // A released total shows 0.00 rather than an empty cell, which is kept for null.
  EXPECT_EQ(columnTexts(totals, QStringLiteral("iquantity")),
            (QStringList{QStringLiteral("0.00"), QStringLiteral("30.00"), QStringLiteral("12.00")}));
  EXPECT_EQ(columnTexts(totals, QStringLiteral("inum")),
            (QStringList{QStringLiteral("0.00"), QStringLiteral("3.00"), QStringLiteral("0.50")}));
  const QString fanName =
      host::sql::scalar(account_, QStringLiteral("select cInvName from Inventory where cInvCode = N'FG001'"))
          .toString();
  EXPECT_EQ(columnTexts(totals, QStringLiteral("cInvName")).first(), fanName);

  // The journal of one total: its key's rows only (the free items count),
  // oldest first.
  const host::VoucherListTable journal = host::lockJournal(account_, fansId);
  // The lock window's test reads the movement from column 0 and the quantity from column 1.
  EXPECT_EQ(fieldsOf(journal),
            (QStringList{QStringLiteral("itype"), QStringLiteral("iQuantity"), QStringLiteral("iNum"),
                         QStringLiteral("denddate"), QStringLiteral("cmaker"), QStringLiteral("ddate")}));
  // The movement is returned as its code; the window replaces it with a caption.
  EXPECT_EQ(columnTexts(journal, QStringLiteral("itype")), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
  EXPECT_EQ(columnTexts(journal, QStringLiteral("iQuantity")),
            (QStringList{QStringLiteral("40.00"), QStringLiteral("-10.00")}));
  EXPECT_EQ(columnTexts(journal, QStringLiteral("cmaker")),
            (QStringList{QStringLiteral("demo"), QStringLiteral("王芳")}));
  EXPECT_EQ(columnTexts(journal, QStringLiteral("ddate")),
            (QStringList{QStringLiteral("2024-05-20"), QStringLiteral("2024-05-28")}));
  // Thirty days after each journal day, as addJournal wrote it.
  EXPECT_EQ(columnTexts(journal, QStringLiteral("denddate")),
            (QStringList{QStringLiteral("2024-06-19"), QStringLiteral("2024-06-27")}));
  // Both movements of the released lock remain in the journal although they cancel out, and none
  // of the rows of fans are mixed in.
  EXPECT_EQ(host::lockJournal(account_, plainId).rows.size(), 2u);
  EXPECT_EQ(columnTexts(host::lockJournal(account_, wholeId), QStringLiteral("iQuantity")),
            QStringList{QStringLiteral("12.00")});
  // An id without a total has no key to look for, and the result is an empty table.
  EXPECT_TRUE(host::lockJournal(account_, 999999).rows.empty());
}

TEST(VoucherListCells, ValuesShowByTheirColumnsKind) {
  const VoucherListColumn text{QStringLiteral("cCode"), QString(), VoucherListColumn::Text};
  // Dates arrive either as text with a time part or as a QDate, and both must come out as
  // 2024-06-03.
  const VoucherListColumn date{QStringLiteral("dDate"), QString(), VoucherListColumn::Date};
  // Amounts have grouped thousands and two decimals. The value -2.005 checks the rounding: its
  // double lies slightly nearer to zero than the decimal, so plain two-digit formatting would give
  // -2.00 and not the expected -2.01.
  const VoucherListColumn amount{QStringLiteral("iPrice"), QString(), VoucherListColumn::Amount};
  // At least two and at most six decimals: 6.5 becomes 6.50, and 7.6666666666 is rounded to
  // 7.666667.
  const VoucherListColumn cost{QStringLiteral("iUnitCost"), QString(), VoucherListColumn::UnitCost};
  // The code is shown unchanged whether it arrives as a number or as text; captions are the
  // window's business.
  const VoucherListColumn demand{QStringLiteral("isotype"), QString(), VoucherListColumn::DemandType};
  const struct {
    // Points to one of the columns above, which must outlive the table of cases.
    const VoucherListColumn* column;
    QVariant value;
    const char* expected;
  } cases[] = {
      {&text, QStringLiteral("CK'1"), "CK'1"},
      {&text, QVariant(), ""},
      {&date, QStringLiteral("2024-06-03 00:00:00"), "2024-06-03"},
      {&date, QDate(2024, 6, 3), "2024-06-03"},
      {&date, QVariant(), ""},
      {&amount, 1234.5, "1,234.50"},
      {&amount, -2.005, "-2.01"},
      {&amount, QVariant(), ""},
      {&cost, 6.5, "6.50"},
      {&cost, 7.6666666666, "7.666667"},
      {&demand, 5, "5"},
      {&demand, QStringLiteral("1"), "1"},
      {&demand, QVariant(), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::cellText(*c.column, c.value), QString::fromUtf8(c.expected)) << c.value.toString().toStdString();
}

// These tests go through a real login and window, so their rows are committed instead of held in a
// transaction. Voucher codes must start with WIN for TearDown to find them.
class VoucherListWindow : public ::testing::Test {
 protected:
  // The list's entry class for these tests only: the portal's other tests
  // start with no entry class registered.
  void SetUp() override { host::registerVoucherListClass(); }
  void TearDown() override {
    db::Connection c;
    c.Open(portaltest::demoConnectionText());
    // The lines are selected through their vouchers' codes and must go before those vouchers do.
    host::sql::exec(
        c, QStringLiteral("delete from rdrecords11 where ID in (select ID from rdrecord11 where cCode like N'WIN%')"));
    host::sql::exec(c, QStringLiteral("delete from rdrecord11 where cCode like N'WIN%'"));
    host::sql::exec(
        c, QStringLiteral("delete from rdrecords08 where ID in (select ID from rdrecord08 where cCode like N'WIN%')"));
    host::sql::exec(c, QStringLiteral("delete from rdrecord08 where cCode like N'WIN%'"));
    c.Close();
  }
  // As members, both are constructed before SetUp registers the classes and destroyed only after
  // TearDown, so their scope spans the whole test.
  com::ScopedClass entryClass_{QString::fromLatin1(host::kVoucherListClassName)};
  com::ScopedClass lockClass_{QString::fromLatin1(host::kLockListClassName)};
};

// Called before its login, the entry refuses with the error the portal
// shows, in the clerk's language.
TEST_F(VoucherListWindow, ACallBeforeTheLoginIsRefusedInTheClerksLanguage) {
  struct Case {
    const char* language;
    const char16_t* message;
  };
  const Case cases[] = {{"zh-cn", u"单据列表尚未登录。"}, {"en-us", u"The voucher list is not logged in."}};
  // Declared outside the loop, so that one object switches the language for each case and is
  // destroyed once at the end.
  testsupport::ClerkLanguage language;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    language.set(c.language);
    // A new entry for each language, on which no login is ever called.
    auto entry = com::create<hostapi::ILoginable>(QString::fromLatin1(host::kVoucherListClassName));
    // Stays empty when the call throws nothing, and the comparison after the block then fails.
    QString refusal;
    try {
      entry->CallFunction(QStringLiteral("ST021101"), QStringLiteral("Vouchers"), QString(), QString());
    } catch (const platform::Error& error) {
      refusal = error.message();
    } catch (const std::exception& error) {
      // The prefix makes an exception of another type fail the comparison even if its text
      // happened to be right.
      refusal = QStringLiteral("not a platform::Error: ") + QString::fromUtf8(error.what());
    }
    EXPECT_EQ(refusal, QString::fromUtf16(c.message));
  }
}

// The clerk chooses reservation stock-in: the list reads those vouchers,
// their lines show the demand's type by its caption; back to material out.
TEST_F(VoucherListWindow, TheKindChooserShowsReservationVouchersAndTheirDemands) {
  db::Connection c;
  c.Open(portaltest::demoConnectionText());
  const OrderLine line = firstOrderLine(c);
  ASSERT_FALSE(line.id.isEmpty());
  // Dated tomorrow so that it sorts ahead of the demo's reservations, which lets the test look for
  // it in row 0.
  const int id = addReservationVoucher(c, QStringLiteral("WIN0801"), QDate::currentDate().addDays(1));
  addReservationLine(c, id, {1, "RM011", "L1", 5, 0.2, 3.5, 1, line.id, QVariant()});
  addReservationLine(c, id, {2, "RM011", "L1", -5, -0.2, 3.5, 0, QString(), QVariant()});
  // The rows are committed and the connection is closed before the portal opens its own login.
  c.Close();

  auto login = portaltest::logIn();
  ASSERT_NE(login, nullptr);
  host::PortalWindow portal(login);
  portal.show();
  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST021101")));
  auto* list = qobject_cast<host::MaterialOutVoucherList*>(portal.workArea()->widget(0));
  ASSERT_NE(list, nullptr);
  // Material out is the kind a newly opened list starts with.
  EXPECT_EQ(list->kind(), host::VoucherKind::MaterialOut);
  // Remembered so that the return to this kind can be checked without knowing how many vouchers
  // the demo has.
  const int materialOut = list->vouchers()->rowCount();
  // The chooser's entries carry the kind as an int, so the lookup does not depend on their order
  // or captions.
  list->kinds()->setCurrentIndex(list->kinds()->findData(int(host::VoucherKind::ReservationIn)));
  ASSERT_EQ(list->kind(), host::VoucherKind::ReservationIn);
  ASSERT_GE(list->vouchers()->rowCount(), 1);
  EXPECT_EQ(list->vouchers()->item(0, 0)->text(), QStringLiteral("WIN0801")) << "the newest first";
  // No row was selected by hand: after a change of kind the list chooses its first voucher and
  // loads its lines.
  ASSERT_EQ(list->lines()->rowCount(), 2);
  // Each kind has its own line columns, so the lines table has to be rebuilt and not just
  // refilled.
  ASSERT_EQ(list->lines()->columnCount(), int(host::voucherLineColumns(host::VoucherKind::ReservationIn).size()));
  EXPECT_EQ(list->lines()->horizontalHeaderItem(9)->text(),
            portaltest::text(QStringLiteral("Wareside.Host.Locks.DemandType")));
  // The stored codes 1 and 0 appear as captions here, where the query itself returns the numbers.
  EXPECT_EQ(list->lines()->item(0, 9)->text(), QStringLiteral("Order line"));
  EXPECT_EQ(list->lines()->item(1, 9)->text(), QStringLiteral("Free stock"));
  EXPECT_EQ(list->lines()->item(0, 10)->text(), line.code);
  list->kinds()->setCurrentIndex(list->kinds()->findData(int(host::VoucherKind::MaterialOut)));
  EXPECT_EQ(list->vouchers()->rowCount(), materialOut);
  // The columns must change back as well, or material-out lines would appear under the reservation
  // headers.
  EXPECT_EQ(list->lines()->columnCount(), int(host::materialOutLineColumns().size()));
  EXPECT_TRUE(portal.endSession());
}

// The lock list opens from the menu next to the vouchers with the demo
// clerk's right; the chosen total's journal below, captions and codes in
// the clerk's language.
TEST_F(VoucherListWindow, TheLockListOpensFromTheMenuWithTheJournalOfTheChosenTotal) {
  // Checks the menu entry itself before running it: the lock list is delivered together with the
  // vouchers.
  const host::PortalFunction* function = host::findPortalFunction(QStringLiteral("ST021102"));
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->deliverable, QStringLiteral("Vouchers"));
  // The captions expected in each language, written out here so that the window is not compared
  // with the same lookup it uses.
  struct Case {
    const char* language;
    const char16_t* orderLine;
    const char16_t* reserve;
  };
  const Case cases[] = {{"en-us", u"Order line", u"Reserve"}, {"zh-cn", u"订单行", u"预留"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.language);
    const QString language = QString::fromLatin1(k.language);
    // The language is fixed at login, so each case needs its own login and portal.
    auto login = portaltest::logIn(QStringLiteral("demo"), QString(), language);
    ASSERT_NE(login, nullptr);
    host::PortalWindow portal(login);
    portal.show();
    ASSERT_TRUE(portal.runFunction(QStringLiteral("ST021102")));
    ASSERT_EQ(portal.workArea()->count(), 1);
    auto* list = qobject_cast<host::LockList*>(portal.workArea()->widget(0));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    // A second connection runs the same queries as the window, and the window's tables are then
    // compared with the results.
    db::Connection c;
    c.Open(portaltest::demoConnectionText());
    const host::VoucherListTable totals = host::lockTotals(c);
    // Relies on the locks that come with the demo; the query test that deletes them rolls its work
    // back.
    ASSERT_FALSE(totals.rows.empty()) << "the demo has PE locks";
    ASSERT_EQ(list->totals()->rowCount(), int(totals.rows.size()));
    EXPECT_EQ(list->totals()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Column 6 of the totals is iquantity.
    EXPECT_EQ(list->totals()->horizontalHeaderItem(6)->text(),
              portaltest::text(QStringLiteral("Wareside.Host.Locks.LockedQuantity"), language));
    // Choose the demo's order-line lock: its journal shows below.
    int row = 0;
    while (row < int(totals.rows.size()) && totals.rows[size_t(row)][8].toInt() != 1) ++row;
    // Column 8 of a total is the demand type, and 1 is an order line. The search ends at
    // rows.size() when there is none, so this must hold before the row is used as an index.
    ASSERT_LT(row, int(totals.rows.size()));
    list->totals()->selectRow(row);
    // The table row must lead back to the total's own id, since the journal is read by that id and
    // not by the row number.
    EXPECT_EQ(host::currentListRowId(list->totals()), totals.ids[size_t(row)]);
    EXPECT_EQ(list->totals()->item(row, 8)->text(), QString::fromUtf16(k.orderLine));
    const host::VoucherListTable journal = host::lockJournal(c, totals.ids[size_t(row)]);
    c.Close();
    // With an empty journal, the row and cell checks below would have nothing to read.
    ASSERT_FALSE(journal.rows.empty());
    ASSERT_EQ(list->journal()->rowCount(), int(journal.rows.size()));
    // The journal runs oldest first, so its first row is the reservation that created the lock.
    EXPECT_EQ(list->journal()->item(0, 0)->text(), QString::fromUtf16(k.reserve));
    // The expected text goes through cellText, so the window has to format the quantity by the
    // column's kind in the same way.
    EXPECT_EQ(list->journal()->item(0, 1)->text(), host::cellText(journal.columns[1], journal.rows[0][1]));
    EXPECT_TRUE(portal.endSession());
  }
}

TEST_F(VoucherListWindow, OpensFromTheMenuAndReadsAgainWhenShown) {
  db::Connection c;
  c.Open(portaltest::demoConnectionText());
  // The demo's own vouchers aside.
  host::sql::exec(c, QStringLiteral("delete from rdrecords11"));
  // These deletes are committed, because the window has to see their effect. Tests that run later
  // cannot count on the demo's material-out vouchers being there.
  host::sql::exec(c, QStringLiteral("delete from rdrecord11"));
  const int first = addVoucher(c, QStringLiteral("WIN0001"), QDate(2024, 6, 2), QStringLiteral("01"),
                               QStringLiteral("0201"), QVariant(), QString());
  // Two lines here and one for the second voucher, so the number of lines tells which voucher is
  // chosen.
  addLine(c, first, 1, QStringLiteral("PT004"), 3, QVariant(), 6.62, QStringLiteral("MO1"));
  addLine(c, first, 2, QStringLiteral("PT005"), 4, QVariant(), 6.62, QStringLiteral("MO1"));

  auto login = portaltest::logIn();
  ASSERT_NE(login, nullptr);
  host::PortalWindow portal(login);
  portal.show();
  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST021101")));
  ASSERT_EQ(portal.workArea()->count(), 1);
  auto* list = qobject_cast<host::MaterialOutVoucherList*>(portal.workArea()->widget(0));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  // With the demo's vouchers gone, the list holds exactly the one just added.
  ASSERT_EQ(list->vouchers()->rowCount(), 1);
  EXPECT_EQ(list->vouchers()->item(0, 0)->text(), QStringLiteral("WIN0001"));
  EXPECT_EQ(list->vouchers()->horizontalHeaderItem(0)->text(),
            portaltest::text(QStringLiteral("Wareside.Host.Vouchers.Code")));
  // The first voucher is chosen as soon as the list opens, without a click.
  EXPECT_EQ(list->lines()->rowCount(), 2) << "the first voucher's lines";
  // The list is for reading only: no click or key may start editing a cell.
  EXPECT_EQ(list->vouchers()->editTriggers(), QAbstractItemView::NoEditTriggers);

  // A newer voucher comes first once the window is shown again; the chosen
  // voucher stays chosen.
  const int second = addVoucher(c, QStringLiteral("WIN0002"), QDate(2024, 6, 3), QStringLiteral("02"),
                                QStringLiteral("0201"), QVariant(), QString());
  addLine(c, second, 1, QStringLiteral("PT019"), 1, QVariant(), 1, QVariant());
  c.Close();
  // Hiding and showing the window is what makes it read the vouchers again; the new one was added
  // behind its back.
  list->hide();
  list->show();
  ASSERT_EQ(list->vouchers()->rowCount(), 2);
  EXPECT_EQ(list->vouchers()->item(0, 0)->text(), QStringLiteral("WIN0002"));
  // WIN0001 moved from row 0 to row 1, and the selection moved with it. It is therefore kept by
  // voucher and not by row number.
  EXPECT_EQ(list->vouchers()->currentRow(), 1);
  EXPECT_EQ(list->lines()->rowCount(), 2);
  list->vouchers()->selectRow(0);
  // Choosing the newer voucher replaces the two lines by its single one.
  EXPECT_EQ(list->lines()->rowCount(), 1);
  // Column 1 of the material-out lines is the item code, after the row number.
  EXPECT_EQ(list->lines()->item(0, 1)->text(), QStringLiteral("PT019"));
  EXPECT_TRUE(portal.endSession());
}

// The clerk chooses purchase orders, then requisitions: each list shows its
// documents with their lines and captions in the clerk's language.
TEST_F(VoucherListWindow, TheKindChooserShowsPurchaseOrdersAndRequisitions) {
  db::Connection c;
  c.Open(portaltest::demoConnectionText());
  const OrderLine line = firstOrderLine(c);
  ASSERT_FALSE(line.id.isEmpty());
  addPurchaseDocuments(c, line);
  // Closed before the login, with the documents already committed for the window to read.
  c.Close();
  // The documents go again however the test ends.
  const std::unique_ptr<void, void (*)(void*)> cleanup(this, [](void*) {
    // The pointer to the fixture only serves to be non-null, since a unique_ptr calls its deleter
    // for nothing else; the fixture is not deleted. This runs when the test body is left, also
    // after a failed assertion. Login and portal are declared later, so they are destroyed before
    // it.
    db::Connection gone;
    gone.Open(portaltest::demoConnectionText());
    // Needed in addition to TearDown, which removes only vouchers whose codes start with WIN. The
    // ids are those used by addPurchaseDocuments.
    for (const char* sql :
         {"delete from Po_Podetails where POID in (90001, 90002)", "delete from Po_Pomain where POID in (90001, 90002)",
          "delete from PU_AppVouchs where ID in (90001, 90002)", "delete from PU_AppVouch where ID in (90001, 90002)"})
      purchaseExec(gone, sql);
    gone.Close();
  });

  auto login = portaltest::logIn();
  ASSERT_NE(login, nullptr);
  host::PortalWindow portal(login);
  portal.show();
  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST021101")));
  auto* list = qobject_cast<host::MaterialOutVoucherList*>(portal.workArea()->widget(0));
  ASSERT_NE(list, nullptr);
  // captionAt is a header column that differs by kind: the vendor in column 2 of the orders, the
  // handler in column 3 of the requisitions.
  const struct {
    host::VoucherKind kind;
    const char* kindKey;
    const char* code;
    int lines;
    int captionAt;
    const char* captionKey;
  } cases[] = {{host::VoucherKind::PurchaseOrder, "Wareside.Host.Vouchers.Kind.PurchaseOrder", "PO'0001", 2, 2,
                "Wareside.Host.Vouchers.Vendor"},
               {host::VoucherKind::PurchaseRequisition, "Wareside.Host.Vouchers.Kind.PurchaseRequisition", "QG0002", 1,
                3, "Wareside.Host.Vouchers.Handler"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.kindKey);
    // Gives -1 when the kind is not offered, so the next line must stop the test before the index
    // is used.
    const int at = list->kinds()->findData(int(k.kind));
    ASSERT_GE(at, 0);
    EXPECT_EQ(list->kinds()->itemText(at), portaltest::text(QString::fromLatin1(k.kindKey)));
    list->kinds()->setCurrentIndex(at);
    // The kind has to change at once with the chooser; everything below reads the tables of the
    // new kind.
    ASSERT_EQ(list->kind(), k.kind);
    EXPECT_EQ(list->vouchers()->horizontalHeaderItem(k.captionAt)->text(),
              portaltest::text(QString::fromLatin1(k.captionKey)));
    // Demo documents may stand in the same list, so the row is searched by code and stays -1 if
    // the document is missing.
    int row = -1;
    for (int r = 0; r < list->vouchers()->rowCount(); ++r)
      if (list->vouchers()->item(r, 0)->text() == QString::fromUtf8(k.code)) row = r;
    ASSERT_GE(row, 0);
    // PO'0001 is not the newest order, so it has to be chosen explicitly before its lines are
    // counted.
    list->vouchers()->selectRow(row);
    ASSERT_EQ(list->lines()->rowCount(), k.lines);
    // Purchase lines have no row number column and begin with the item, unlike the material-out
    // and reservation lines.
    EXPECT_EQ(list->lines()->horizontalHeaderItem(0)->text(),
              portaltest::text(QStringLiteral("Wareside.Host.Vouchers.Item")));
  }
  EXPECT_TRUE(portal.endSession());
}

}  // namespace
