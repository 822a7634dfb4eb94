// Transfer vouchers made through the entry class on the demo account, in
// both transfer modes: the clerk queries, ticks the orders whose component
// lines draw into a receiving warehouse, types the issuing warehouse,
// confirms, sets the grouping rule and makes vouchers; the account then
// holds numbered transfer vouchers with their lines and barcodes, the stock
// moved from the issuing warehouse into the receiving ones, the component
// lines' transferred quantities raised, and the lists are empty.

#include "system_barcodes_support.h"
#include "transfer_e2e_support.h"

#include "platform/db/fault_switch.h"

#include <QImage>
#include <QRegularExpression>

namespace issuedesktest {
namespace {

const QString kTransferSuccess = QString::fromUtf16(issuedesk::kRunSucceeded);

class TransferE2ETest : public TransferE2EFixture {
 protected:
  double stockIn(const QString& warehouses) {
    return firstColumn(QStringLiteral("select isnull(sum(iQuantity), 0) from CurrentStock where cWhCode in (%1)")
                           .arg(warehouses))
        .value(0)
        .toDouble();
  }
  double transferredTotal(int mode) {
    return firstColumn(outsourcing(mode) ? QStringLiteral("select sum(isnull(fTransQty, 0)) from OM_MOMaterials")
                                         : QStringLiteral("select sum(isnull(TransQty, 0)) from mom_moallocate"))
        .value(0)
        .toDouble();
  }

  // A run of the receiving order lines of `mode` under the grouping rule
  // `boxes`; checks the account afterwards. The receiving warehouses of the
  // vouchers made, one per voucher, in voucher order.
  QStringList transfer(int mode, std::initializer_list<int> boxes) {
    const QStringList orders = receivingOrderLines(mode);
    if (orders.isEmpty()) {
      ADD_FAILURE() << "the demo has no order line drawing into a receiving warehouse";
      return {};
    }
    if (tickOrderLines(mode, orders).size() != orders.size()) {
      ADD_FAILURE() << "not every receiving order line is listed: " << orders.join(u',').toStdString() << " in "
                    << column(grid().HeadList(), headKeyOf(mode)).join(u',').toStdString();
      return {};
    }
    const QString from = typeIssuingWarehouse(mode);
    confirmIssue();
    if (resultRows() < 2) {
      ADD_FAILURE() << "too few result lines: " << messages().join(QLatin1Char('\n')).toStdString();
      return {};
    }
    stockUp();
    setRule(boxes);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();

    const TransferSnapshot before = transferSnapshot();
    const double fromBefore = stockIn(values::sqlLiteral(from));
    const double transferredBefore = transferredTotal(mode);
    const int last = lastTransfer();
    makeVouchers();

    EXPECT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages().value(0).startsWith(kTransferSuccess)) << messages().value(0).toStdString();
    const TransferSnapshot after = transferSnapshot();
    const int made = after.vouchers - before.vouchers;
    EXPECT_GE(made, 1);
    // Numbered, each its own number, every line with a barcode, not audited.
    const QStringList codes = firstColumn(QStringLiteral("select cTVCode from TransVouch where ID > %1").arg(last));
    EXPECT_EQ(codes.size(), made);
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), made);
    for (const QString& c : codes) EXPECT_FALSE(c.trimmed().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TransVouch where ID > %1 and (isnull(csysbarcode, '') = '' or "
                                   "isnull(cVerifyPerson, '') <> '')")
                        .arg(last)),
              0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from TransVouchs b join TransVouch h on h.ID = b.ID where h.ID > %1 "
                             "and isnull(b.cbsysbarcode, '') = ''")
                  .arg(last)),
        0);
    // Every voucher goes out of the typed warehouse into one receiving
    // warehouse; the lines' quantities left the one and reached the others,
    // and count as transferred on their component lines.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TransVouch where ID > %1 and cOWhCode <> %2")
                        .arg(last)
                        .arg(values::sqlLiteral(from))),
              0);
    const double moved =
        firstColumn(
            QStringLiteral("select isnull(sum(b.iTVQuantity), 0) from TransVouchs b join TransVouch h on h.ID = b.ID "
                           "where h.ID > %1")
                .arg(last))
            .value(0)
            .toDouble();
    EXPECT_GT(moved, 0);
    EXPECT_NEAR(fromBefore - stockIn(values::sqlLiteral(from)), moved, 1e-6);
    EXPECT_NEAR(transferredTotal(mode) - transferredBefore, moved, 1e-6);
    EXPECT_NE(after.seeds, before.seeds);
    // The lists are empty.
    EXPECT_EQ(resultRows(), 0);
    EXPECT_EQ(bodyRows(), 0);
    EXPECT_EQ(headRows(), 0);
    const QStringList into =
        firstColumn(QStringLiteral("select cIWhCode from TransVouch where ID > %1 order by ID").arg(last));
    expectFreshQuery();
    return into;
  }
};

// A rule without the receiving-warehouse box: lines for the two line-side
// warehouses still go into two vouchers, one per receiving warehouse.
TEST_F(TransferE2ETest, TransferByProductionOrderGivesOneVoucherPerReceivingWarehouse) {
  const QStringList into = transfer(2, {});
  EXPECT_EQ(into, (QStringList{QString::fromLatin1(issuedesk::kDemoLineSideWarehouseMotor),
                               QString::fromLatin1(issuedesk::kDemoLineSideWarehouseAssembly)}));
  // The form as the clerk sees it after the run.
  const QImage shot = form_->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  if (const QString dir = qEnvironmentVariable("WARESIDE_SHOT_DIR"); !dir.isEmpty())
    shot.save(dir + QStringLiteral("/transfer_after_run.png"));
}

TEST_F(TransferE2ETest, TransferByOutsourcingOrderGoesIntoTheVendorsWarehouse) {
  const QStringList into = transfer(3, {2});
  ASSERT_FALSE(into.isEmpty());
  for (const QString& wh : into) EXPECT_EQ(wh, QString::fromLatin1(issuedesk::kDemoVendorWarehouse));
  // The vendors' warehouse is a proxy: its lines carry the vendor.
  EXPECT_EQ(count(QStringLiteral("select count(*) from TransVouchs b join TransVouch h on h.ID = b.ID where "
                                 "h.cIWhCode = %1 and isnull(b.cvmivencode, '') <> isnull(b.cBVenCode, '')")
                      .arg(values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoVendorWarehouse)))),
            0);
}

// The run saves each voucher from its rows with its system barcodes: no
// head or line is written again after the save, and each barcode is the one
// the barcode maker writes over a voucher saved from its documents.
TEST_F(TransferE2ETest, EachVoucherTakesItsBarcodesWithItsRows) {
  const int last = lastTransfer();
  {
    db::testing::StatementFault fault{QStringLiteral("Set cbsysbarcode")};
    ASSERT_FALSE(transfer(2, {}).isEmpty());
    EXPECT_FALSE(fault.fired()) << fault.failedStatement().toStdString();
  }
  const SystemBarcodes barcodes = systemBarcodesAfter(login_, QStringLiteral("12"), last);
  const int lines = count(QStringLiteral("select count(*) from TransVouchs where ID > %1").arg(last));
  EXPECT_EQ(barcodes.saved.size(), lastTransfer() - last + lines);
  EXPECT_GT(lines, 1);
  EXPECT_EQ(barcodes.saved.filter(QRegularExpression(QStringLiteral("^[0-9.]+ $"))), QStringList());
  EXPECT_EQ(barcodes.saved, barcodes.rewritten);
}

// Two sessions of the entry class, one after the other, each making a
// transfer run: every voucher has its own number.
TEST_F(TransferE2ETest, TwoSessionsNumberTheirVouchersApart) {
  const int last = lastTransfer();
  ASSERT_FALSE(transfer(2, {}).isEmpty());
  closeReferForm();
  facade_.reset();
  login_ = logIn();
  ASSERT_NE(login_, nullptr);
  facade_ = com::create<issuedesk::clsProductFacade>(kEntry);
  ASSERT_TRUE(facade_->Login(login_));
  ASSERT_FALSE(transfer(3, {2}).isEmpty());
  const QStringList codes = firstColumn(QStringLiteral("select cTVCode from TransVouch where ID > %1").arg(last));
  EXPECT_GE(codes.size(), 3);
  EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
  EXPECT_EQ(count(QStringLiteral("select count(*) - count(distinct cTVCode) from TransVouch")), 0);
}

}  // namespace
}  // namespace issuedesktest
