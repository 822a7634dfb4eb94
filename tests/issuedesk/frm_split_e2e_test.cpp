// A split from the result list's menu to the vouchers, on the demo account:
// the clerk opens the splitter on a result line, gives the line's quantity
// to two rows and confirms; the two rows stand in the line's place, and the
// vouchers made issue both.

#include "voucher_e2e_support.h"

#include "host/ui/controls/vouch_list_widget.h"
#include "issuedesk/forms/frm_split.h"
#include "issuedesk/forms/frm_split_form.h"

#include <QDialog>

namespace issuedesktest {
namespace {

class SplitE2ETest : public VoucherE2EFixture {
 protected:
  void TearDown() override {
    session().splitFormMaker = nullptr;
    VoucherE2EFixture::TearDown();
  }
};

TEST_F(SplitE2ETest, ALineSplitInTwoIsIssuedByBothRows) {
  ASSERT_EQ(tickOrders(0, 1).size(), 1);
  typeStockedWarehouse(0);
  confirmIssue();
  ASSERT_GT(keepStockedLines(), 0) << messages().join(QLatin1Char('\n')).toStdString();
  setRule({2});
  const int lines = resultRows();
  hostapi::VouchList& result = grid().ResultList();
  result.setRow(1);
  const QString key = result.TextMatrix(1, result.GetColIndex(QStringLiteral("allocateid")));
  const double quantity = values::val(result.TextMatrix(1, result.GetColIndex(QStringLiteral("iquantity"))));
  ASSERT_GT(quantity, 0);

  issuedesk::SplitForm* split = nullptr;
  session().splitFormMaker = [this, &split] {
    auto form = std::make_unique<issuedesk::SplitForm>(session());
    split = form.get();
    return form;
  };
  const QString half = QString::number(quantity / 2, 'g', 15);
  script_.answerDialog(
      [&](QDialog&) {
        hostapi::VouchList& list = split->list();
        EXPECT_EQ(list.rows(), 2);
        auto* grid = dynamic_cast<host::VouchListWidget*>(&list);
        grid->model().commitEdit(0, list.GridColIndex(QStringLiteral("iquantity")), half);
        split->OnCommand(0, QStringLiteral("tlbAdd"), QString());
        EXPECT_EQ(list.rows(), 3);
        // A picture of the splitter, when a picture folder is named.
        if (const QString dir = qEnvironmentVariable("WARESIDE_SHOT_DIR"); !dir.isEmpty()) {
          split->window()->show();
          split->window()->grab().save(dir + QStringLiteral("/splitter.png"));
        }
        split->OnCommand(0, QStringLiteral("tlbOK"), QString());
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("frmSplit"));
  form_->mnuBatchGenerate_Click();
  ASSERT_EQ(resultRows(), lines + 1) << messages().join(QLatin1Char('\n')).toStdString();
  const QStringList keys = resultKeys(0);
  EXPECT_EQ(keys.count(key), 2);
  // The two rows stand last.
  EXPECT_EQ(keys.mid(lines - 1), (QStringList{key, key}));

  auto issuedForLine = [&] {
    return firstColumn(
               QStringLiteral("select isnull(IssQty, 0) from mom_moallocate where AllocateId = %1").arg(key.toInt()))
        .value(0)
        .toDouble();
  };
  const double issuedBefore = issuedForLine();
  const AccountSnapshot before = snapshot();
  tickBox(7, true);  // audit
  makeVouchers();
  ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf16(issuedesk::kRunSucceeded))) << messages()[0].toStdString();
  const AccountSnapshot after = snapshot();
  EXPECT_EQ(after.lines - before.lines, lines + 1);
  EXPECT_NEAR(issuedForLine() - issuedBefore, quantity, 1e-6);
}

}  // namespace
}  // namespace issuedesktest
