// Sales out by scanning through the portal on the demo account: the clerk
// opens the scan form from the menu, scans a dispatch note's system barcode
// and the codes of its goods (a box among them), saves, and finds the
// voucher, its lines, the stock it took and the scan details in the
// account; then a red voucher takes one code back from the customer's
// return note.

#include "e2e/portal_e2e.h"
#include "support/demo_environment.h"

#include "host/db/account/sql_util.h"
#include "host/ui/portal/portal_window.h"
#include "host/ui/scanvoucher/scan_voucher_form.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/values.h"

#include <gtest/gtest.h>

namespace {

class ScanVoucherE2E : public e2e::PortalE2E<> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openPortal());
    script_.setAcknowledgeOkOnly(true);
  }
  void TearDown() override { closePortal(false); }

  QString scanValue(const QString& sql, const host::sql::Args& args = {}) {
    const auto rows = host::sql::rows(account_, sql, args);
    return rows.empty() ? QString() : values::text(rows[0][0]);
  }
  double stockOf(const QString& item, const QString& warehouse) {
    return values::val(
        scanValue(QStringLiteral("select isnull(sum(iQuantity), 0) from CurrentStock where cInvCode = @i "
                                 "and cWhCode = @w"),
                  {{QStringLiteral("@i"), item}, {QStringLiteral("@w"), warehouse}}));
  }
  QString itemOf(const char* code) {
    return scanValue(QStringLiteral("select cinvcode from Zr_BarCodeMain where BarCode = @c"),
                     {{QStringLiteral("@c"), QString::fromLatin1(code)}});
  }
};

TEST_F(ScanVoucherE2E, ScanADispatchNoteSaveAndFindTheVoucherAndItsDetails) {
  ASSERT_TRUE(portal_->runFunction(QStringLiteral("ST020301")));
  auto* form = qobject_cast<host::scanvoucher::ScanVoucherForm*>(portal_->activeForm());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->message().isEmpty()) << form->message().toStdString();

  ASSERT_TRUE(form->scanCode(QStringLiteral("||0106|05|0|DL-SCAN-0001")));
  ASSERT_EQ(form->voucher().dispatchCode, QStringLiteral("DL-SCAN-0001")) << form->message().toStdString();
  const QString warehouse = form->voucher().warehouse;
  const QString first = itemOf("WS-SO-0001"), second = itemOf("WS-SO-BOXED-01");
  const double firstBefore = stockOf(first, warehouse), secondBefore = stockOf(second, warehouse);
  for (const char* code : {"WS-SO-0001", "WS-SO-0002", "WS-SO-BOX-01"})
    ASSERT_TRUE(form->scanCode(QLatin1String(code)));
  // A code booked once cannot be booked again in the same direction.
  ASSERT_TRUE(form->scanCode(QStringLiteral("WS-SO-0001")));
  EXPECT_FALSE(form->panel()->HaveUnScanTask()) << "every line of the note is scanned";

  ASSERT_TRUE(form->save()) << form->message().toStdString();
  const QString code = form->saved().code;
  const QString id = form->saved().id;
  EXPECT_EQ(
      scanValue(QStringLiteral("select cDLCode + N'|' + cCusCode + N'|' + cWhCode from rdrecord32 where cCode = @c"),
                {{QStringLiteral("@c"), code}}),
      QStringLiteral("DL-SCAN-0001|%1|%2")
          .arg(scanValue(QStringLiteral("select cCusCode from DispatchList where cDLCode = N'DL-SCAN-0001'")),
               warehouse));
  for (const auto& [item, quantity, before] :
       {std::tuple{first, 2.0, firstBefore}, std::tuple{second, 3.0, secondBefore}}) {
    EXPECT_DOUBLE_EQ(
        values::val(scanValue(QStringLiteral("select sum(iQuantity) from rdrecords32 where ID = @id and cInvCode = @i"),
                              {{QStringLiteral("@id"), id.toLongLong()}, {QStringLiteral("@i"), item}})),
        quantity);
    EXPECT_DOUBLE_EQ(stockOf(item, warehouse), before - quantity);
  }
  const auto details =
      host::sql::rows(account_,
                      QStringLiteral("select barcode from zr_bar_scandetails where keyval = @k and "
                                     "cvouchtype = N'32' and barcode not like N'***:%' order by barcode"),
                      {{QStringLiteral("@k"), code}});
  QStringList codes;
  for (const auto& row : details) codes << values::text(row[0]);
  EXPECT_EQ(codes, (QStringList{"WS-SO-0001", "WS-SO-0002", "WS-SO-BOXED-01", "WS-SO-BOXED-02", "WS-SO-BOXED-03"}));
  EXPECT_EQ(scanValue(QStringLiteral("select clastscantype from Zr_BarCodeMain where BarCode = N'WS-SO-0002'")),
            QStringLiteral("出库"));
  // Every line of the note counts as shipped in full.
  EXPECT_EQ(
      scanValue(QStringLiteral("select count(*) from DispatchLists l inner join DispatchList h on h.DLID = l.DLID "
                               "where h.cDLCode = N'DL-SCAN-0001' and l.fOutQuantity <> l.iQuantity")),
      QStringLiteral("0"));

  // The customer's return note: a red voucher takes one code back.
  form->newVoucher();
  ASSERT_TRUE(form->scanCode(QStringLiteral("||0106|05|0|DL-SCAN-0002")));
  EXPECT_TRUE(form->voucher().red);
  ASSERT_TRUE(form->scanCode(QStringLiteral("WS-SO-0001")));
  ASSERT_TRUE(form->save()) << form->message().toStdString();
  EXPECT_DOUBLE_EQ(values::val(scanValue(QStringLiteral("select sum(iQuantity) from rdrecords32 where ID = @id"),
                                         {{QStringLiteral("@id"), form->saved().id.toLongLong()}})),
                   -1);
  EXPECT_DOUBLE_EQ(stockOf(first, warehouse), firstBefore - 1);
  EXPECT_EQ(scanValue(QStringLiteral("select clastscantype from Zr_BarCodeMain where BarCode = N'WS-SO-0001'")),
            QStringLiteral("入库"));
  // The return note's line counts as taken back.
  EXPECT_DOUBLE_EQ(
      values::val(scanValue(QStringLiteral("select sum(l.fOutQuantity) from DispatchLists l inner join "
                                           "DispatchList h on h.DLID = l.DLID where h.cDLCode = N'DL-SCAN-0002'"))),
      -1);
}

}  // namespace
