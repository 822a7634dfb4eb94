// A split in a transfer mode, from the result list's menu to the saved
// transfer vouchers, on the demo account: the clerk opens the splitter on a
// result line of a production order's transfer, gives part of the line's
// quantity to a second row issued from another warehouse in a batch of its
// own and confirms; the vouchers made then move each row's quantity out of
// its own warehouse, in its own batch, for the one component line.

#include "transfer_e2e_support.h"

#include "host/ui/controls/vouch_list_widget.h"
#include "issuedesk/forms/frm_split.h"
#include "issuedesk/forms/frm_split_form.h"

#include <QDialog>

#include <cmath>

namespace issuedesktest {
namespace {

class SplitTransferE2ETest : public TransferE2EFixture {
 protected:
  void TearDown() override {
    session().splitFormMaker = nullptr;
    TransferE2EFixture::TearDown();
  }
  static QString cellOf(hostapi::VouchList& list, int row, const char* column) {
    const int col = list.GetColIndex(QLatin1String(column));
    return col < 0 ? QString() : list.TextMatrix(row, col);
  }
};

TEST_F(SplitTransferE2ETest, ALineSplitOverTwoWarehousesIsTransferredFromBoth) {
  const int mode = 2;
  const QStringList orders = receivingOrderLines(mode);
  ASSERT_FALSE(orders.isEmpty()) << "the demo has no order line drawing into a line-side warehouse";
  ASSERT_EQ(tickOrderLines(mode, orders).size(), orders.size());
  const QString from = typeIssuingWarehouse(mode);
  confirmIssue();
  ASSERT_GE(resultRows(), 1) << messages().join(QLatin1Char('\n')).toStdString();
  setRule({});

  hostapi::VouchList& result = grid().ResultList();
  result.setRow(1);
  const QString key = cellOf(result, 1, "allocateid");
  const QString batch = cellOf(result, 1, "cbatch");
  const QString into = cellOf(result, 1, "cwhcode1");
  const double quantity = values::val(cellOf(result, 1, "iquantity"));
  ASSERT_GT(quantity, 1);
  ASSERT_EQ(cellOf(result, 1, "cwhcode"), from);
  // The second row is issued from a warehouse that is neither the typed one,
  // a receiving one nor a proxy warehouse, and takes a batch of its own. The
  // warehouse does not check stock by batch (iSTConMode not 0), so the
  // typed batch is taken without a stock reference.
  ASSERT_EQ(count(QStringLiteral("select count(*) from Inventory where cInvCode = %1 and bInvBatch = 1")
                      .arg(values::sqlLiteral(cellOf(result, 1, "cinvcode")))),
            1)
      << "the line's item keeps no batches";
  const QString other =
      firstColumn(
          QStringLiteral("select cWhCode from Warehouse where cWhCode not in (%1, %2) and isnull(bProxyWh, 0) = 0 "
                         "and isnull(iSTConMode, 0) <> 0 order by cWhCode")
              .arg(values::sqlLiteral(from), values::sqlLiteral(into)))
          .value(0);
  ASSERT_FALSE(other.isEmpty());
  const QString otherBatch = QStringLiteral("SPT-B2");
  const QString otherName =
      firstColumn(QStringLiteral("select cWhName from Warehouse where cWhCode = %1").arg(values::sqlLiteral(other)))
          .value(0);
  const double first = std::floor(quantity / 2);
  const double second = quantity - first;

  issuedesk::SplitForm* split = nullptr;
  session().splitFormMaker = [this, &split] {
    auto made = std::make_unique<issuedesk::SplitForm>(session());
    split = made.get();
    return made;
  };
  script_.answerDialog(
      [&](QDialog&) {
        hostapi::VouchList& list = split->list();
        auto* grid = dynamic_cast<host::VouchListWidget*>(&list);
        if (!grid) {
          ADD_FAILURE() << "the split list is not the host's grid";
          return static_cast<int>(QDialog::Rejected);
        }
        auto type = [&](int row, const char* column, const QString& text) {
          list.setRow(row);
          list.setCol(list.GridColIndex(QLatin1String(column)));
          grid->model().commitEdit(row - 1, list.GridColIndex(QLatin1String(column)), text);
        };
        // In a transfer mode nothing is added before the quantity is shared.
        split->OnCommand(0, QStringLiteral("tlbAdd"), QString());
        EXPECT_EQ(list.rows(), 2);
        type(1, "iquantity", QString::number(first, 'g', 15));
        EXPECT_NEAR(values::val(split->remainingQuantity().toString()), second, 1e-9);
        split->OnCommand(0, QStringLiteral("tlbAdd"), QString());
        EXPECT_EQ(list.rows(), 3);
        type(2, "cwhname", other);
        EXPECT_EQ(cellOf(list, 2, "cwhname"), otherName);
        EXPECT_EQ(cellOf(list, 2, "cwhcode"), other);
        type(2, "cbatch", otherBatch);
        EXPECT_EQ(cellOf(list, 2, "cbatch"), otherBatch);
        EXPECT_EQ(cellOf(list, 1, "cbatch"), batch);
        if (const QString dir = qEnvironmentVariable("WARESIDE_SHOT_DIR"); !dir.isEmpty()) {
          split->window()->show();
          split->window()->grab().save(dir + QStringLiteral("/splitter_transfer.png"));
        }
        split->OnCommand(0, QStringLiteral("tlbOK"), QString());
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("frmSplit"));
  const int lines = resultRows();
  form_->mnuBatchGenerate_Click();
  ASSERT_EQ(resultRows(), lines + 1) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(resultKeys(0).count(key), 2);

  stockUp();
  const int last = lastTransfer();
  makeVouchers();
  ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf16(issuedesk::kRunSucceeded))) << messages()[0].toStdString();

  // The component line's voucher lines: one per split row, from its own
  // warehouse into the line's, with its quantity and the line's batch.
  const QStringList saved = firstColumn(
      QStringLiteral("select h.cOWhCode + '>' + h.cIWhCode + ' ' + cast(b.iTVQuantity as nvarchar(40)) + ' [' + "
                     "isnull(b.cTVBatch, '') + ']' from TransVouchs b join TransVouch h on h.ID = b.ID "
                     "where h.ID > %1 and b.imoids = %2 order by h.cOWhCode")
          .arg(last)
          .arg(key.toInt()));
  auto line = [&](const QString& warehouse, double q, const QString& lot) {
    return QStringLiteral("%1>%2 %3 [%4]").arg(warehouse, into, QString::number(q, 'g', 15), lot);
  };
  QStringList expected{line(from, first, batch), line(other, second, otherBatch)};
  expected.sort();
  QStringList got;
  for (const QString& s : saved) {
    // The amount as the engine prints a decimal: compared by its value.
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    const qsizetype bracket = s.indexOf(QStringLiteral(" ["));
    got << s.left(space + 1) + QString::number(values::val(s.mid(space + 1, bracket - space - 1)), 'g', 15) +
               s.mid(bracket);
  }
  got.sort();
  EXPECT_EQ(got, expected);
  EXPECT_NEAR(
      firstColumn(
          QStringLiteral("select isnull(TransQty, 0) from mom_moallocate where AllocateId = %1").arg(key.toInt()))
          .value(0)
          .toDouble(),
      quantity, 1e-6);
}

}  // namespace
}  // namespace issuedesktest
