// What a planner does from the kitting view on the demo account, through
// the portal: the kitting outlook, the order kind, one order and the parts
// warehouse, Query; in the view he ticks component rows and reserves their
// free stock (a reservation stock-in voucher for a sales order, pegged
// locks for a production order), or makes a purchase requisition and a
// purchase order of their net shortages. After each the account holds what
// the command wrote; the same Reserve again reserves nothing more.

#include "e2e/kitwatch_e2e.h"
#include "e2e/portal_e2e.h"

#include "kitwatch/demo/demo_purchasing.h"
#include "kitwatch/query/forms/frm_qlzw.h"
#include "kitwatch/session.h"
#include "kitwatch/view/forms/frm_qlzw_view2.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace {

constexpr int kSalesOrders = 0;
constexpr int kProductionOrders = 1;
const QString kPartsWarehouse = QStringLiteral("02");

template <class Base>
class KitShortageE2E : public e2e::PortalE2E<Base> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(this->openPortal());
    e2e::resetKitSession();
    e2e::kitSession().messageSink = [this](const QString& m) { messages_ << m; };
  }
  void TearDown() override {
    if (auto* v = view()) {
      int cancel = 0, mode = 0;
      v->ExitForm(cancel, mode);
    }
    e2e::resetKitSession();
    this->closePortal();
  }

  // The portal entry, the order kind, the one order `code` and the parts
  // warehouse, Query: the view the query opened. With `allLines` the view
  // keeps the lines without a net shortage too.
  kitwatch::frmQlzw_View2* openView(int kind, const QString& code, bool allLines = false) {
    const bool opened = e2e::queryKitting(*this->portal_, kind, [&](kitwatch::FrmQlzw& form) {
      for (int r = 1; r <= form.orderList().rowCount(); ++r)
        if (form.orderList().order(r).soCode == code) form.clickOrder(r, kitwatch::ClickKeys::Plain);
      if (form.orderList().tickedCount() != 1 || e2e::tickOnlyWarehouse(form, kPartsWarehouse) != 1) return false;
      if (allLines) {
        for (QCheckBox* box : form.findChildren<QCheckBox*>())
          if (box->text() == e2e::kitSession().KitText("Vela.Rb.Zr_Kitwatch.mod190")) box->setChecked(true);
      }
      return true;
    });
    return opened ? view() : nullptr;
  }
  kitwatch::frmQlzw_View2* view() { return dynamic_cast<kitwatch::frmQlzw_View2*>(e2e::kitSession().g_frmView); }

  // The view row of `item`'s component row, 0 for none.
  static int rowOf(kitwatch::frmQlzw_View2& v, const QString& item) {
    for (int r = 2; r < v.componentRows(); ++r)
      if (v.componentCell(r, QStringLiteral("cInvCode")) == item) return r;
    return 0;
  }
  static void tick(kitwatch::frmQlzw_View2& v, int row) {
    v.componentList().setTicked(row, true);
    ASSERT_EQ(v.componentCell(row, QStringLiteral("selcol")), QStringLiteral("Y"));
  }
  // The first component row of a PE part whose free stock the order can
  // use in part, its net shortage the rest.
  static int partlyCoveredRow(kitwatch::frmQlzw_View2& v) {
    for (int r = 2; r < v.componentRows(); ++r)
      if (values::val(v.componentCell(r, QStringLiteral("ZYKCZYL"))) > 0 &&
          values::val(v.componentCell(r, QStringLiteral("JXQL"))) > 0)
        return r;
    return 0;
  }

  QString one(const QString& sql, const QVariantList& args = {}) {
    db::Recordset rs = db::openText(this->account_, sql, db::positional(args));
    return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
  }
  double number(const QString& sql, const QVariantList& args = {}) { return values::val(one(sql, args)); }
  QString said() {
    const QString out = messages_.join(QLatin1Char('\n'));
    messages_.clear();
    return out;
  }

  QStringList messages_;
};

using KitShortageReservationE2E = KitShortageE2E<::testing::Test>;
using KitShortageDocumentE2E = KitShortageE2E<::testing::TestWithParam<int>>;

// A sales order: the crate's row carries the order line's demand, its free
// stock goes to the line by a reservation stock-in voucher; Reserve again
// finds nothing left to reserve.
TEST_F(KitShortageReservationE2E, SalesOrderReservesByAReservationVoucher) {
  const QString item = QString::fromLatin1(kitwatch::kDemoCrateItem);
  const QString order = QString::fromLatin1(kitwatch::kDemoShortageSalesOrder);
  kitwatch::frmQlzw_View2* v = openView(kSalesOrders, order, true);
  ASSERT_NE(v, nullptr) << said().toStdString();
  ASSERT_TRUE(v->toolbarButtonEnabled(QStringLiteral("Reserv")));
  const int row = rowOf(*v, item);
  ASSERT_GT(row, 1);
  EXPECT_FALSE(v->componentCell(row, QStringLiteral("cstype")).isEmpty());
  EXPECT_EQ(v->componentCell(row, QStringLiteral("csocode")), order);
  const double free = values::val(v->componentCell(row, QStringLiteral("ZYKCZYL")));
  ASSERT_GT(free, 0);
  const QString line = one(QStringLiteral("select iSOsID from SO_SODetails where cSOCode = ?"), {order});
  const QString stockBefore =
      one(QStringLiteral("select sum(iQuantity) from CurrentStock where cInvCode = ? and cWhCode = ? "
                         "and isotype = 0"),
          {item, kPartsWarehouse});
  ASSERT_NO_FATAL_FAILURE(tick(*v, row));
  v->ToolbarCommand(QStringLiteral("Reserv"));
  EXPECT_EQ(said(), e2e::kitSession().KitText("Vela.Rb.Zr_Kitwatch.mod200"));

  // One other-in voucher of the reservation business type: the quantity
  // leaves free stock and is kept for the order line.
  const QString voucher = QStringLiteral(
      "from rdrecord08 h inner join rdrecords08 l on l.ID = h.ID where h.cBusType = "
      "N'预留入库' and l.cInvCode = ? and h.cWhCode = ?");
  EXPECT_DOUBLE_EQ(number(QStringLiteral("select sum(l.iQuantity) ") + voucher + QStringLiteral(" and l.isotype = 1"),
                          {item, kPartsWarehouse}),
                   free);
  EXPECT_DOUBLE_EQ(
      number(QStringLiteral("select sum(iQuantity) from CurrentStock where cInvCode = ? and cWhCode = ? and "
                            "isotype = 1 and isodid = ?"),
             {item, kPartsWarehouse, line}),
      free);
  EXPECT_NEAR(number(QStringLiteral("select sum(iQuantity) from CurrentStock where cInvCode = ? and cWhCode = ? and "
                                    "isotype = 0"),
                     {item, kPartsWarehouse}),
              values::val(stockBefore) - free, 1e-6);

  // The view was recomputed: nothing of the crate is free for the order any
  // more, and the same rows ticked again reserve nothing.
  const int again = rowOf(*v, item);
  ASSERT_GT(again, 1);
  EXPECT_EQ(values::val(v->componentCell(again, QStringLiteral("ZYKCZYL"))), 0);
  const QString vouchers = QStringLiteral("select count(*) from rdrecord08 where cBusType = N'预留入库'");
  const QString count = one(vouchers);
  ASSERT_NO_FATAL_FAILURE(tick(*v, again));
  v->ToolbarCommand(QStringLiteral("Reserv"));
  EXPECT_EQ(said(), e2e::kitSession().KitText("Vela.ST.V870.00433") + QLatin1Char(',') +
                        e2e::kitSession().KitText("Vela.Rb.Zr_Kitwatch.Msg240"));
  EXPECT_EQ(one(vouchers), count);
}

// A production order: the usable free stock of the ticked parts is locked
// for the order's material lines, of a part short of stock what there is,
// of a part with stock to spare the line's whole open quantity. The view is
// recomputed, and the same rows ticked again lock nothing more.
TEST_F(KitShortageReservationE2E, ProductionOrderReservesByPeggedLocks) {
  const QString order = QString::fromLatin1(kitwatch::kDemoShortageProductionOrder);
  kitwatch::frmQlzw_View2* v = openView(kProductionOrders, order, true);
  ASSERT_NE(v, nullptr) << said().toStdString();
  ASSERT_TRUE(v->toolbarButtonEnabled(QStringLiteral("Reserv")));
  struct Ticked {
    QString item, allocation;
    double free = 0, onHand = 0, pegged = 0, net = 0, freeStock = 0;
  };
  std::vector<Ticked> ticked;
  const int partly = partlyCoveredRow(*v);
  ASSERT_GT(partly, 1) << "the order has a PE part short of stock";
  // Of the order's own material lines (a subassembly's parts are not).
  const QString allocationSql = QStringLiteral(
      "select b.AllocateId from mom_moallocate b inner join mom_orderdetail d on "
      "d.MoDId = b.MoDId inner join mom_order m on m.MoId = d.MoId where m.MoCode = "
      "? and b.InvCode = ?");
  int spare = 0;
  for (int r = 2; r < v->componentRows() && spare == 0; ++r)
    if (values::val(v->componentCell(r, QStringLiteral("ZYKCZYL"))) > 0 &&
        values::val(v->componentCell(r, QStringLiteral("JXQL"))) == 0 &&
        !one(allocationSql, {order, v->componentCell(r, QStringLiteral("cInvCode"))}).isEmpty())
      spare = r;
  ASSERT_GT(spare, 1) << "the order has a PE part with stock to spare";
  const QString lockSql = QStringLiteral("select sum(iquantity) from ST_PELockedSum where isotype = 7 and isodid = ?");
  const QString freeSql = QStringLiteral(
      "select sum(iQuantity), sum(ipeqty) from CurrentStock where cInvCode = ? and "
      "cWhCode = ? and isotype = 0");
  for (const int row : {partly, spare}) {
    Ticked t;
    t.item = v->componentCell(row, QStringLiteral("cInvCode"));
    t.free = values::val(v->componentCell(row, QStringLiteral("ZYKCZYL")));
    t.net = values::val(v->componentCell(row, QStringLiteral("JXQL")));
    t.freeStock = values::val(v->componentCell(row, QStringLiteral("ZYKC")));
    t.allocation = one(allocationSql, {order, t.item});
    ASSERT_FALSE(t.allocation.isEmpty());
    db::Recordset before = db::openText(account_, freeSql, db::positional({t.item, kPartsWarehouse}));
    t.onHand = values::val(values::text(before.Fields(0).Value()));
    t.pegged = values::val(values::text(before.Fields(1).Value()));
    ticked.push_back(t);
    ASSERT_NO_FATAL_FAILURE(tick(*v, row));
  }
  EXPECT_EQ(ticked[1].free, number(QStringLiteral("select Qty - IssQty from mom_moallocate where AllocateId = ?"),
                                   {ticked[1].allocation}));

  v->ToolbarCommand(QStringLiteral("Reserv"));
  EXPECT_EQ(said(), e2e::kitSession().KitText("Vela.Rb.Zr_Kitwatch.mod200"));
  for (const Ticked& t : ticked) {
    SCOPED_TRACE(t.item.toStdString());
    EXPECT_DOUBLE_EQ(number(lockSql, {t.allocation}), t.free);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("select sum(iQuantity) from ST_PELockedDetail where iSoType = 7 and isodid = ?"),
               {t.allocation}),
        t.free);
    db::Recordset after = db::openText(account_, freeSql, db::positional({t.item, kPartsWarehouse}));
    EXPECT_NEAR(values::val(values::text(after.Fields(0).Value())), t.onHand - t.free, 1e-6);
    EXPECT_NEAR(values::val(values::text(after.Fields(1).Value())), t.pegged + t.free, 1e-6);
  }

  for (const Ticked& t : ticked) {
    const int again = rowOf(*v, t.item);
    ASSERT_GT(again, 1);
    // Locking free stock for the order leaves its net shortage as it was:
    // the lock is the order's own stock, and counts once.
    EXPECT_NEAR(values::val(v->componentCell(again, QStringLiteral("JXQL"))), t.net, 1e-6) << t.item.toStdString();
    EXPECT_NEAR(values::val(v->componentCell(again, QStringLiteral("ZYKC"))), t.freeStock - t.free, 1e-6)
        << t.item.toStdString();
    ASSERT_NO_FATAL_FAILURE(tick(*v, again));
  }
  v->ToolbarCommand(QStringLiteral("Reserv"));
  EXPECT_EQ(said(), e2e::kitSession().KitText("Vela.Rb.Zr_Kitwatch.Msg220"));
  for (const Ticked& t : ticked) EXPECT_DOUBLE_EQ(number(lockSql, {t.allocation}), t.free) << t.item.toStdString();
}

// Purchase documents of the ticked net shortages: the toolbar's button
// makes a requisition, the menu entry an order, each numbered, with the
// row's net shortage as its line.
TEST_P(KitShortageDocumentE2E, NetShortagesBecomeNumberedDocuments) {
  const bool order = GetParam() == 1;
  kitwatch::frmQlzw_View2* v = openView(kProductionOrders, QString::fromLatin1(kitwatch::kDemoShortageProductionOrder));
  ASSERT_NE(v, nullptr) << said().toStdString();
  const int row = partlyCoveredRow(*v);
  ASSERT_GT(row, 1);
  const QString item = v->componentCell(row, QStringLiteral("cInvCode"));
  const double net = values::val(v->componentCell(row, QStringLiteral("JXQL")));
  ASSERT_NO_FATAL_FAILURE(tick(*v, row));
  const QString heads =
      order ? QStringLiteral("select max(cPOID) from Po_Pomain") : QStringLiteral("select max(ccode) from pu_Apphead");
  const QString last = one(heads);
  if (order)
    v->ToolbarMenuCommand(QStringLiteral("CreatePO"), QStringLiteral("CreatePoOrder"));
  else
    v->ToolbarCommand(QStringLiteral("CreatePO"));
  const QString number = one(heads);
  EXPECT_FALSE(number.isEmpty());
  EXPECT_NE(number, last);
  // The planner is told the number.
  EXPECT_EQ(said(),
            e2e::kitSession().KitText(order ? "Vela.Rb.Zr_Kitwatch.mod140" : "Vela.Rb.Zr_Kitwatch.mod150").arg(number));
  const QString lines = order ? QStringLiteral(
                                    "select d.cInvCode, d.iQuantity from Po_Podetails d inner join Po_Pomain m on "
                                    "m.POID = d.POID where m.cPOID = ?")
                              : QStringLiteral(
                                    "select b.cinvcode, b.fquantity from pu_appbody b inner join pu_Apphead h on "
                                    "h.id = b.id where h.ccode = ?");
  db::Recordset rs = db::openText(account_, lines, db::positional({number}));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(values::text(rs.Fields(0).Value()), item);
  EXPECT_NEAR(values::val(values::text(rs.Fields(1).Value())), net, 0.005);
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof()) << "one line, of the one ticked row";
}

INSTANTIATE_TEST_SUITE_P(Kitwatch, KitShortageDocumentE2E, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "PurchaseOrder" : "Requisition"; });

}  // namespace
