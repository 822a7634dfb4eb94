// The portal's lists of purchase orders and purchase requisitions: their
// queries on the demo account with documents inserted directly, and the
// voucher window's kind chooser showing them.

#include "support.h"

#include "host/account/sql_util.h"
#include "host/portal/portal_window.h"
#include "host/portal/voucher_list.h"
#include "host/portal/voucher_list_window.h"

#include <QComboBox>
#include <QDate>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The texts of a purchase table's column `field`, row by row.
QStringList purchaseColumnTexts(const host::VoucherListTable& t, const QString& field) {
  QStringList out;
  size_t at = 0;
  while (at < t.columns.size() && t.columns[at].field != field) ++at;
  // A missing column yields a one-entry list that names the field, so a failed comparison prints
  // which column was wanted. The requisition check further down uses this to prove that its lines
  // have no dArriveDate.
  if (at == t.columns.size()) return {QStringLiteral("no column ") + field};
  // The cell is taken by the column's position, so each row must hold its cells in the order of
  // t.columns.
  for (const auto& row : t.rows) out << host::cellText(t.columns[at], row[at]);
  return out;
}

// The statements carry Chinese literals, hence the conversion from UTF-8. Values such as @line are
// bound by name through args.
void purchaseExec(db::Connection& c, const char* sql, const host::sql::Args& args = {}) {
  host::sql::exec(c, QString::fromUtf8(sql), args);
}

// All three values are kept as text so they can be compared directly with the cell texts of a
// list.
struct PurchaseSalesLine {
  QString id, code, row;
};

PurchaseSalesLine purchaseSalesLine(db::Connection& c) {
  // Ordering by iSOsID makes the choice repeatable: the line with the lowest id is taken. An
  // account without sales order lines gives empty texts, so callers assert on the id before they
  // use it.
  const auto r = host::sql::rows(c, QStringLiteral("select iSOsID, cSOCode, iRowNo from SO_SODetails order by iSOsID"));
  if (r.empty()) return {};
  return {r.front()[0].toString(), r.front()[1].toString(), r.front()[2].toString()};
}

// Two purchase orders and two requisitions: the later ones of the same day
// with a higher id, a vendor the account lacks, a line for a sales order
// line and one for free stock.
void addPurchaseDocuments(db::Connection& c, const PurchaseSalesLine& line) {
  // The id is bound as a number, and toInt() would turn an empty id into 0. The caller must
  // therefore have checked the line first.
  const host::sql::Args a{{QStringLiteral("@line"), line.id.toInt()}};
  // The doubled quote in the SQL literal stores a single one, so the code reads back as PO'0001.
  // Order 90002 has no verifier and a vendor code without a vendor, to exercise both gaps.
  purchaseExec(c, "insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVenCode, cMaker, cVerifier) values "
                  "(90001, N'PO''0001', '2024-06-01', N'普通采购', N'V001', N'demo', N'demo'), "
                  "(90002, N'PO0002', '2024-06-03', N'普通采购', N'NO-VEN', N'demo', null)");
  // The higher line id is written first, so the expected order PT001, PT043 follows the ids 90011,
  // 90012 and not the order of this statement. Order 90002 gets no lines on purpose.
  purchaseExec(c,
               "insert into Po_Podetails (ID, POID, cInvCode, iQuantity, dArriveDate, sotype, sodid, cfactorycode) values "
               "(90012, 90001, N'PT043', 2.5, '2024-06-10', 0, null, N'01'), "
               "(90011, 90001, N'PT001', 10, '2024-06-09', 1, @line, null)",
               a);
  // Both requisitions share a date, which leaves the id as the only thing that can put QG0002
  // ahead of QG0001.
  purchaseExec(c, "insert into PU_AppVouch (ID, cCode, dDate, cMaker, cVerifier) values "
                  "(90001, N'QG0001', '2024-06-03', N'demo', null), (90002, N'QG0002', '2024-06-03', N'demo', N'demo')");
  // Only requisition 90002 has a line, so 90001 serves as the case of a document with none.
  purchaseExec(c,
               "insert into PU_AppVouchs (AutoID, ID, cInvCode, fQuantity, sotype, sodid, cfactorycode) values "
               "(90021, 90002, N'PT043', 7, 1, @line, N'02')",
               a);
}

// Runs the queries on one connection inside a transaction that is rolled back, so the deletes and
// the fixed ids 90001 and 90002 leave no trace in the account the whole binary shares.
class PurchaseListQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    account_.Open(portaltest::demoConnectionText());
    account_.BeginTrans();
  }
  void TearDown() override {
    // The check keeps the teardown usable when no transaction is open, for instance because SetUp
    // stopped before BeginTrans.
    if (account_.InTransaction()) account_.RollbackTrans();
    account_.Close();
  }
  db::Connection account_;
};

TEST_F(PurchaseListQueries, OrdersAndRequisitionsNewestFirstWithTheirLinesAndDemands) {
  // Lines go before their headers. With all four tables empty, the expectations below can name the
  // exact ids and rows instead of searching among the demo's documents.
  for (const char* sql : {"delete from Po_Podetails", "delete from Po_Pomain", "delete from PU_AppVouchs", "delete from PU_AppVouch"})
    purchaseExec(account_, sql);
  EXPECT_TRUE(host::purchaseOrders(account_).rows.empty());
  EXPECT_TRUE(host::purchaseRequisitions(account_).rows.empty());
  const PurchaseSalesLine line = purchaseSalesLine(account_);
  ASSERT_FALSE(line.id.isEmpty());
  addPurchaseDocuments(account_, line);

  const host::VoucherListTable orders = host::vouchersOf(account_, host::VoucherKind::PurchaseOrder);
  // The order of 2024-06-03 comes before that of 2024-06-01.
  EXPECT_EQ(orders.ids, (std::vector<int>{90002, 90001}));
  EXPECT_EQ(purchaseColumnTexts(orders, QStringLiteral("cCode")), (QStringList{QStringLiteral("PO0002"), QStringLiteral("PO'0001")}));
  EXPECT_EQ(purchaseColumnTexts(orders, QStringLiteral("dDate")),
            (QStringList{QStringLiteral("2024-06-03"), QStringLiteral("2024-06-01")}));
  const QString vendor = host::sql::scalar(account_, QStringLiteral("select cVenAbbName from Vendor where cVenCode = N'V001'")).toString();
  ASSERT_FALSE(vendor.isEmpty());
  // A vendor code that finds no vendor is shown as it stands, so the order does not drop out of
  // the list or lose its text.
  EXPECT_EQ(purchaseColumnTexts(orders, QStringLiteral("cVenName")), (QStringList{QStringLiteral("NO-VEN"), vendor}));
  EXPECT_EQ(purchaseColumnTexts(orders, QStringLiteral("cBusType")), QStringList(2, QStringLiteral("普通采购")));
  EXPECT_EQ(purchaseColumnTexts(orders, QStringLiteral("cVerifier")), (QStringList{QString(), QStringLiteral("demo")}));

  // Lines in the order they were written, the demand by its type's name and
  // an order line's order read from the order.
  const host::VoucherListTable lines = host::voucherLinesOf(account_, host::VoucherKind::PurchaseOrder, 90001);
  EXPECT_EQ(purchaseColumnTexts(lines, QStringLiteral("cInvCode")), (QStringList{QStringLiteral("PT001"), QStringLiteral("PT043")}));
  EXPECT_EQ(purchaseColumnTexts(lines, QStringLiteral("cInvName")).at(1), QStringLiteral("落地扇铭牌标签"));
  // Quantities show two decimals: 10 becomes 10.00 and 2.5 becomes 2.50.
  EXPECT_EQ(purchaseColumnTexts(lines, QStringLiteral("iQuantity")), (QStringList{QStringLiteral("10.00"), QStringLiteral("2.50")}));
  EXPECT_EQ(purchaseColumnTexts(lines, QStringLiteral("dArriveDate")),
            (QStringList{QStringLiteral("2024-06-09"), QStringLiteral("2024-06-10")}));
  EXPECT_EQ(purchaseColumnTexts(lines, QStringLiteral("cSoTypeName")), (QStringList{QStringLiteral("销售订单行"), QStringLiteral("无")}));
  // The line stores only the sales line's id. Order code and row number are looked up from it, and
  // stay empty for the free stock line with its null sodid.
  EXPECT_EQ(purchaseColumnTexts(lines, QStringLiteral("csocode")), (QStringList{line.code, QString()}));
  EXPECT_EQ(purchaseColumnTexts(lines, QStringLiteral("isoseq")), (QStringList{line.row, QString()}));
  EXPECT_EQ(purchaseColumnTexts(lines, QStringLiteral("isodid")), (QStringList{line.id, QString()}));
  EXPECT_EQ(purchaseColumnTexts(lines, QStringLiteral("cfactorycode")), (QStringList{QString(), QStringLiteral("01")}));
  // An order without lines and an id that no order has both give an empty table, not an error.
  EXPECT_TRUE(host::purchaseOrderLines(account_, 90002).rows.empty());
  EXPECT_TRUE(host::purchaseOrderLines(account_, 999999).rows.empty());

  const host::VoucherListTable requisitions = host::vouchersOf(account_, host::VoucherKind::PurchaseRequisition);
  EXPECT_EQ(requisitions.ids, (std::vector<int>{90002, 90001})) << "the same day: the higher id first";
  EXPECT_EQ(purchaseColumnTexts(requisitions, QStringLiteral("cCode")), (QStringList{QStringLiteral("QG0002"), QStringLiteral("QG0001")}));
  const host::VoucherListTable asked = host::voucherLinesOf(account_, host::VoucherKind::PurchaseRequisition, 90002);
  // The requisition line stores its quantity in fQuantity, but the list offers it under the same
  // field name as an order line.
  EXPECT_EQ(purchaseColumnTexts(asked, QStringLiteral("iQuantity")), QStringList{QStringLiteral("7.00")});
  EXPECT_EQ(purchaseColumnTexts(asked, QStringLiteral("csocode")), QStringList{line.code});
  EXPECT_EQ(purchaseColumnTexts(asked, QStringLiteral("cfactorycode")), QStringList{QStringLiteral("02")});
  EXPECT_EQ(purchaseColumnTexts(asked, QStringLiteral("dArriveDate")), QStringList{QStringLiteral("no column dArriveDate")});
  EXPECT_TRUE(host::purchaseRequisitionLines(account_, 90001).rows.empty());
}

// The window reads through the login and not through the test's connection, so the documents are
// really committed here. TearDown has to delete them again by id.
class PurchaseListWindow : public ::testing::Test {
 protected:
  void SetUp() override { host::registerVoucherListClass(); }
  void TearDown() override {
    db::Connection c;
    c.Open(portaltest::demoConnectionText());
    // The range covers just the two ids that addPurchaseDocuments uses for both kinds; other ids
    // there would need this range changed too. Lines are removed before headers.
    for (const char* sql : {"delete from Po_Podetails where POID >= 90001 and POID <= 90002",
                            "delete from Po_Pomain where POID >= 90001 and POID <= 90002",
                            "delete from PU_AppVouchs where ID >= 90001 and ID <= 90002",
                            "delete from PU_AppVouch where ID >= 90001 and ID <= 90002"})
      purchaseExec(c, sql);
    c.Close();
  }
};

// The clerk chooses purchase orders, then requisitions: each list shows its
// documents with their lines and captions in the clerk's language.
TEST_F(PurchaseListWindow, TheKindChooserShowsPurchaseOrdersAndRequisitions) {
  db::Connection c;
  c.Open(portaltest::demoConnectionText());
  const PurchaseSalesLine line = purchaseSalesLine(c);
  ASSERT_FALSE(line.id.isEmpty());
  addPurchaseDocuments(c, line);
  // The documents are written and the connection is closed before the portal logs in, so the list
  // finds them on its first read.
  c.Close();

  auto login = portaltest::logIn();
  ASSERT_NE(login, nullptr);
  host::PortalWindow portal(login);
  portal.show();
  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST021101")));
  // The first tab holds the list just opened. The same window class serves the other kinds too,
  // despite its name.
  auto* list = qobject_cast<host::MaterialOutVoucherList*>(portal.workArea()->widget(0));
  ASSERT_NE(list, nullptr);
  // Each case names a document known to have lines and the header column that tells the kinds
  // apart: column 2 is the vendor for orders, column 3 the handler for requisitions.
  const struct {
    host::VoucherKind kind;
    const char* kindKey;
    const char* code;
    int lines;
    int captionAt;
    const char* captionKey;
  } cases[] = {{host::VoucherKind::PurchaseOrder, "Wareside.Host.Vouchers.Kind.PurchaseOrder", "PO'0001", 2, 2,
                "Wareside.Host.Vouchers.Vendor"},
               {host::VoucherKind::PurchaseRequisition, "Wareside.Host.Vouchers.Kind.PurchaseRequisition", "QG0002", 1, 3,
                "Wareside.Host.Vouchers.Handler"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.kindKey);
    // The chooser keeps the kind as an int in its item data. findData gives -1 for a kind that is
    // not offered, which the assertion below catches.
    const int at = list->kinds()->findData(int(k.kind));
    ASSERT_GE(at, 0);
    EXPECT_EQ(list->kinds()->itemText(at), portaltest::text(QString::fromLatin1(k.kindKey)));
    list->kinds()->setCurrentIndex(at);
    ASSERT_EQ(list->kind(), k.kind);
    EXPECT_EQ(list->vouchers()->horizontalHeaderItem(k.captionAt)->text(), portaltest::text(QString::fromLatin1(k.captionKey)));
    // The document is looked up by its code, since the demo account may have purchase documents of
    // its own and the row number is not known beforehand.
    int row = -1;
    for (int r = 0; r < list->vouchers()->rowCount(); ++r)
      if (list->vouchers()->item(r, 0)->text() == QString::fromUtf8(k.code)) row = r;
    ASSERT_GE(row, 0);
    // Selecting the row makes the window fill the lines table for that document: two lines for
    // PO'0001, one for QG0002.
    list->vouchers()->selectRow(row);
    ASSERT_EQ(list->lines()->rowCount(), k.lines);
    EXPECT_EQ(list->lines()->horizontalHeaderItem(0)->text(), portaltest::text(QStringLiteral("Wareside.Host.Vouchers.Item")));
  }
  EXPECT_TRUE(portal.endSession());
}

}  // namespace
