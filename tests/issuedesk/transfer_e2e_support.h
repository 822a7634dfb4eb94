#pragma once
// Transfer runs through the entry class on the demo account, as the clerk
// makes them: open the transfer mode's menu, query, tick the orders whose
// component lines draw into a receiving warehouse, type the issuing
// warehouse, confirm, set the grouping rule and press "sd". What a run
// leaves in the account is read back as one snapshot, so that a failed run
// can be compared with the account before it.

#include "voucher_e2e_support.h"

#include "issuedesk/demo/demo_transfers.h"

namespace issuedesktest {

// What a transfer run changes in the account.
struct TransferSnapshot {
  int vouchers = 0;     // transfer heads
  int lines = 0;        // their lines
  int barcodes = 0;     // heads or lines with a system barcode
  QString seeds;        // every numbering seed, as text
  QString stock;        // every current-stock row's quantity, as text
  QString transferred;  // every transferred quantity of component lines, as text
  bool operator==(const TransferSnapshot&) const = default;
};

inline void PrintTo(const TransferSnapshot& s, std::ostream* os) {
  *os << "{vouchers " << s.vouchers << ", lines " << s.lines << ", barcodes " << s.barcodes << ", seeds "
      << s.seeds.toStdString() << "}";
}

class TransferE2EFixture : public VoucherE2EFixture {
 protected:
  static bool outsourcing(int mode) { return mode == 3; }
  static QString itemColumn(int mode) {
    return outsourcing(mode) ? QStringLiteral("cinvcode") : QStringLiteral("invcode");
  }

  // The order lines whose open component lines draw into the demo's
  // receiving warehouses: the line-side warehouses (mode 2), the vendors'
  // warehouse (mode 3). Tests of this binary share the account: what an
  // earlier run transferred of them is taken back first.
  QStringList receivingOrderLines(int mode) {
    const QString wh = values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoVendorWarehouse));
    const QString motor = values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoLineSideWarehouseMotor));
    const QString assembly = values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoLineSideWarehouseAssembly));
    if (outsourcing(mode))
      account_.Execute(
          QStringLiteral("update OM_MOMaterials set fTransQty = 0, fTransNum = 0 where cWhCode = %1").arg(wh));
    else
      account_.Execute(
          QStringLiteral("update mom_moallocate set TransQty = 0 where WhCode in (%1, %2)").arg(motor, assembly));
    if (outsourcing(mode))
      return firstColumn(QStringLiteral("select distinct MoDetailsID from OM_MOMaterials where cWhCode = %1 and "
                                        "iQuantity > isnull(iSendQTY, 0) + isnull(fTransQty, 0) order by 1")
                             .arg(values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoVendorWarehouse))));
    return firstColumn(QStringLiteral("select distinct MoDId from mom_moallocate where WhCode in (%1, %2) and "
                                      "Qty > isnull(IssQty, 0) + isnull(TransQty, 0) order by 1")
                           .arg(values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoLineSideWarehouseMotor)),
                                values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoLineSideWarehouseAssembly))));
  }

  // Opens the mode, queries and ticks the order lines given; their
  // component lines come ticked. The order lines ticked.
  QStringList tickOrderLines(int mode, const QStringList& keys) {
    if (!open(mode)) return {};
    // The order lines given stand on the first page.
    grid().setPageSize(1000);
    query();
    const QStringList heads = column(grid().HeadList(), headKeyOf(mode));
    QStringList ticked;
    for (int r = 1; r <= heads.size(); ++r) {
      if (!keys.contains(heads[r - 1])) continue;
      tick(grid().HeadList(), r, true);
      ticked << heads[r - 1];
    }
    return ticked;
  }

  // The clerk types the issuing warehouse holding the most stock of the
  // listed components' items outside the receiving warehouses; the question
  // about ticked lines whose items it does not keep is answered Yes.
  QString typeIssuingWarehouse(int mode) {
    const QStringList items = column(grid().BodyList(), itemColumn(mode));
    const QString warehouse =
        firstColumn(
            QStringLiteral("select s.cWhCode from CurrentStock s inner join Warehouse w on w.cWhCode = s.cWhCode "
                           "where s.cInvCode in (%1) and s.cWhCode not in (%2, %3, %4) and isnull(w.bProxyWh, 0) = 0 "
                           "group by s.cWhCode "
                           "order by count(distinct s.cInvCode) desc, sum(s.iQuantity) desc, s.cWhCode")
                .arg(values::sqlLiteralList(items),
                     values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoLineSideWarehouseMotor)),
                     values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoLineSideWarehouseAssembly)),
                     values::sqlLiteral(QString::fromLatin1(issuedesk::kDemoVendorWarehouse))))
            .value(0);
    const QStringList unlisted = issuedesk::ChkInvCodes(refer().conn(), listdoc::ListDoc(grid().GetBodyDom(true)),
                                                        form_->state().sInvKey, values::sqlLiteralList({warehouse}));
    if (!unlisted.isEmpty()) script_.answerMsgBox(ui::Yes, issuedesk::ChkInvQuestion(unlisted));
    typeWarehouse(warehouse);
    mark_ = script_.messages().size();
    return warehouse;
  }

  // Plenty of stock of every result line's key in its issuing warehouse
  // (item, free items, batch, no vendor, and the line's demand where the
  // item keeps stock per demand), so that nothing is short.
  void stockUp() {
    for (const xml::Node& line : grid().GetResultDom(false).selectNodes(QStringLiteral("//z:row"))) {
      const auto cell = [&](const QString& name) {
        return values::sqlLiteral(line.getAttribute(name).value_or(QString()));
      };
      const QString item = cell(QStringLiteral("cinvcode"));
      const bool perDemand =
          count(QStringLiteral("select count(*) from Inventory where cInvCode = %1 and cSRPolicy = 'LP' and "
                               "isnull(bspecialorder, 0) = 1")
                    .arg(item)) > 0;
      const QString demandType =
          perDemand ? QString::number(line.getAttribute(QLatin1String("isotype")).value_or(QString()).toInt())
                    : QStringLiteral("0");
      const QString demandId = perDemand ? cell(QStringLiteral("isodid")) : QStringLiteral("''");
      QString key =
          QStringLiteral(
              "cWhCode = %1 and cInvCode = %2 and cBatch = %3 and cvmivencode = '' and isotype = %4 "
              "and isodid = %5")
              .arg(cell(QStringLiteral("cwhcode")), item, cell(QStringLiteral("cbatch")), demandType, demandId);
      QString frees;
      for (int i = 1; i <= 10; ++i) {
        key += QStringLiteral(" and cFree%1 = %2").arg(i).arg(cell(QStringLiteral("cfree%1").arg(i)));
        frees += QLatin1Char(',') + cell(QStringLiteral("cfree%1").arg(i));
      }
      if (count(QStringLiteral("select count(*) from CurrentStock where ") + key) == 0)
        account_.Execute(
            QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, cvmivencode, isotype, "
                           "isodid, cFree1, cFree2, cFree3, cFree4, cFree5, cFree6, cFree7, cFree8, cFree9, "
                           "cFree10, iQuantity, iNum) select isnull(max(ItemId), 0) + 1, %1, %2, %3, '', %4, %5%6, "
                           "0, 0 from CurrentStock")
                .arg(cell(QStringLiteral("cwhcode")), item, cell(QStringLiteral("cbatch")), demandType, demandId,
                     frees));
      account_.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity + 100000 where ") + key);
    }
  }

  int lastTransfer() { return count(QStringLiteral("select isnull(max(ID), 0) from TransVouch")); }

  TransferSnapshot transferSnapshot() {
    TransferSnapshot s;
    s.vouchers = count(QStringLiteral("select count(*) from TransVouch"));
    s.lines = count(QStringLiteral("select count(*) from TransVouchs"));
    s.barcodes = count(QStringLiteral("select count(*) from TransVouch where isnull(csysbarcode, '') <> ''")) +
                 count(QStringLiteral("select count(*) from TransVouchs where isnull(cbsysbarcode, '') <> ''"));
    s.seeds =
        joined(QStringLiteral("select cCardNumber + ':' + cPrefix + ':' + cast(iNextNumber as nvarchar(20)) "
                              "from VoucherCodeSeed order by cCardNumber, cPrefix"));
    s.stock =
        joined(QStringLiteral("select cast(AutoID as nvarchar(20)) + ':' + cast(iQuantity as nvarchar(40)) "
                              "from CurrentStock order by AutoID"));
    s.transferred = joined(QStringLiteral(
                        "select cast(AllocateId as nvarchar(20)) + ':' + cast(isnull(TransQty, 0) as nvarchar(40)) "
                        "from mom_moallocate order by AllocateId")) +
                    QLatin1Char('/') +
                    joined(QStringLiteral(
                        "select cast(MOMaterialsID as nvarchar(20)) + ':' + cast(isnull(fTransQty, 0) as nvarchar(40)) "
                        "from OM_MOMaterials order by MOMaterialsID"));
    return s;
  }
};

}  // namespace issuedesktest
