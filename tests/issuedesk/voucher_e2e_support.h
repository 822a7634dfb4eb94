#pragma once
// Voucher runs through the entry class on the demo account, as the clerk
// makes them: open the mode's menu, query, tick orders, confirm issue, set
// the grouping rule in its dialog, tick the run's boxes and press "sd". What
// a run leaves in the account is read back as one snapshot, so that a failed
// run can be compared with the account before it.

#include "frm_refer_lists_support.h"

#include "host/ui/portal/voucher_list_window.h"
#include "issuedesk/core/refer_filter_header.h"
#include "issuedesk/core/voucher_run_core.h"
#include "issuedesk/forms/frm_sel_vtid.h"
#include "issuedesk/forms/frm_sys_check.h"
#include "platform/values/values.h"

#include <QComboBox>
#include <QDialog>
#include <QSet>

namespace issuedesktest {

// What a voucher run changes in the account.
struct AccountSnapshot {
  int vouchers = 0;  // material-out heads
  int lines = 0;     // their lines
  int barcodes = 0;  // heads with a system barcode
  int audited = 0;   // heads with an auditor
  QString seeds;     // every numbering seed, as text
  QString stock;     // every current-stock quantity, as text
  QString issued;    // every issued quantity of component lines, as text
  bool operator==(const AccountSnapshot&) const = default;
};

inline void PrintTo(const AccountSnapshot& s, std::ostream* os) {
  *os << "{vouchers " << s.vouchers << ", lines " << s.lines << ", barcodes " << s.barcodes << ", audited " << s.audited
      << ", seeds " << s.seeds.toStdString() << "}";
}

class VoucherE2EFixture : public ReferFormListsTest {
 protected:
  static QString bodyKey(int mode) {
    return mode == 1 ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
  }

  // The clerk types the warehouse holding the most stock of the listed
  // components' items; the question about ticked lines whose items it does
  // not keep is answered Yes (they stay ticked).
  void typeStockedWarehouse(int mode) {
    const QStringList items =
        column(grid().BodyList(), mode == 1 ? QStringLiteral("cinvcode") : QStringLiteral("invcode"));
    const QString warehouse = firstColumn(QStringLiteral("select cWhCode from CurrentStock where cInvCode in (%1) "
                                                         "group by cWhCode order by sum(iQuantity) desc, cWhCode")
                                              .arg(values::sqlLiteralList(items)))
                                  .value(0);
    const QStringList unlisted = issuedesk::ChkInvCodes(refer().conn(), listdoc::ListDoc(grid().GetBodyDom(true)),
                                                        form_->state().sInvKey, values::sqlLiteralList({warehouse}));
    if (!unlisted.isEmpty()) script_.answerMsgBox(ui::Yes, issuedesk::ChkInvQuestion(unlisted));
    typeWarehouse(warehouse);
    mark_ = script_.messages().size();
  }
  // The messages shown since the warehouse was typed.
  QStringList messages() const { return script_.messages().mid(mark_); }
  qsizetype mark_ = 0;
  // Confirms the ticked component lines into result lines.
  void confirmIssue() { press("tlbQrfl", "tlbBody"); }
  // Sets the grouping rule in its dialog: the boxes given ticked (others as
  // they were), the first template.
  void setRule(std::initializer_list<int> boxes) {
    script_.answerDialog(
        [boxes](QDialog& dialog) {
          auto& rule = dynamic_cast<issuedesk::frmSelVTID&>(dialog);
          for (int b = 1; b < issuedesk::kGroupBoxCount; ++b) {
            if (rule.ChkMode(b)->isEnabled()) rule.ChkMode(b)->setChecked(false);
          }
          for (int b : boxes) rule.ChkMode(b)->setChecked(true);
          rule.CmbVTID()->setCurrentIndex(0);
          rule.CmdOk_Click();
          return static_cast<int>(QDialog::Accepted);
        },
        QStringLiteral("frmSelVTID"));
    press("fdgz");
  }
  void makeVouchers() { press("sd"); }

  // The current-stock rows a result line draws on: its warehouse, item and
  // free items, no batch, no consignment.
  static QString stockRowsOf(const xml::Node& line) {
    QString where = QStringLiteral("cWhCode = %1 and cInvCode = %2 and cBatch = '' and cvmivencode = ''")
                        .arg(values::sqlLiteral(line.getAttribute(QLatin1String("cwhcode")).value_or(QString())),
                             values::sqlLiteral(line.getAttribute(QLatin1String("cinvcode")).value_or(QString())));
    for (int i = 1; i <= 10; ++i)
      where += QStringLiteral(" and cFree%1 = %2")
                   .arg(i)
                   .arg(values::sqlLiteral(line.getAttribute(QStringLiteral("cfree%1").arg(i)).value_or(QString())));
    return where;
  }
  // What those rows have available. A locked quantity has already left
  // iQuantity (the lock moves it to ipeqty), so it is not taken off again.
  double availableFor(const xml::Node& line) {
    return firstColumn(QStringLiteral("select isnull(sum(isnull(iQuantity, 0) - isnull(fStopQuantity, 0) "
                                      "- isnull(fOutQuantity, 0) - isnull(fTransOutQuantity, 0)), 0) from CurrentStock "
                                      "where ") +
                       stockRowsOf(line))
        .value(0)
        .toDouble();
  }

  // The clerk keeps only the result lines whose warehouse has twice their
  // quantity available, so that nothing is short. The number of lines kept.
  int keepStockedLines() {
    xml::DomDocument lines = grid().GetResultDom(false);
    for (xml::Node line : lines.selectNodes(QStringLiteral("//z:row"))) {
      const double wanted = values::val(line.getAttribute(QLatin1String("iquantity")).value_or(QString()));
      if (wanted <= 0 || availableFor(line) < 2 * wanted) line.parentNode().removeChild(line);
    }
    db::Recordset rs;
    rs.Open(lines);
    grid().ResultList().SetVchLstRst(&rs);
    return resultRows();
  }

  // The stock of the first result line whose item its warehouse holds is cut
  // to `fraction` of what the line issues, spread over the stock rows.
  struct StockCut {
    QString warehouse, item;
    double left = 0;    // stock left on hand
    double wanted = 0;  // what the line issues
  };
  StockCut cutStock(double fraction) {
    StockCut cut;
    for (const xml::Node& line : grid().GetResultDom(false).selectNodes(QStringLiteral("//z:row"))) {
      const QString warehouse = line.getAttribute(QLatin1String("cwhcode")).value_or(QString());
      const QString item = line.getAttribute(QLatin1String("cinvcode")).value_or(QString());
      const QString where = QStringLiteral(" where cWhCode = %1 and cInvCode = %2")
                                .arg(values::sqlLiteral(warehouse), values::sqlLiteral(item));
      const int rows = count(QStringLiteral("select count(*) from CurrentStock") + where);
      const double wanted = values::val(line.getAttribute(QLatin1String("iquantity")).value_or(QString()));
      if (rows == 0 || wanted <= 0) continue;
      cut = {warehouse, item, wanted * fraction, wanted};
      account_.Execute(QStringLiteral("update CurrentStock set iQuantity = %1").arg(cut.left / rows) + where);
      return cut;
    }
    ADD_FAILURE() << "no result line of an item its warehouse holds";
    return cut;
  }

  // After a run the form is as a fresh one: a query lists the orders again,
  // none of them ticked, and no component line comes with them.
  void expectFreshQuery() {
    query();
    EXPECT_GT(headRows(), 0);
    EXPECT_EQ(ticks(grid().HeadList()), repeated(QString(), headRows()));
    EXPECT_EQ(bodyRows(), 0);
    EXPECT_EQ(resultRows(), 0);
  }

  QStringList resultKeys(int mode) { return column(grid().ResultList(), bodyKey(mode)); }
  int resultRows() const { return form_->grid().ResultList().rows() - 1; }
  int headRows() const { return form_->grid().HeadList().rows() - 1; }
  int bodyRows() const { return form_->grid().BodyList().rows() - 1; }

  // A picture of the form as the clerk sees it, when WARESIDE_SHOT_DIR names a folder.
  void shot(const QString& name) {
    const QString dir = qEnvironmentVariable("WARESIDE_SHOT_DIR");
    if (dir.isEmpty()) return;
    form_->resize(1280, 800);
    form_->Form_Resize();
    form_->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  }
  // And of the portal's voucher list as it reads the account.
  void voucherListShot(const QString& name) {
    const QString dir = qEnvironmentVariable("WARESIDE_SHOT_DIR");
    if (dir.isEmpty()) return;
    host::MaterialOutVoucherList list(account_, QStringLiteral("zh-CN"));
    list.resize(1280, 700);
    list.refresh();
    list.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

  QString joined(const QString& sql) { return firstColumn(sql).join(QLatin1Char('|')); }
  int count(const QString& sql) { return firstColumn(sql).value(0).toInt(); }

  AccountSnapshot snapshot() {
    AccountSnapshot s;
    s.vouchers = count(QStringLiteral("select count(*) from rdrecord11"));
    s.lines = count(QStringLiteral("select count(*) from rdrecords11"));
    s.barcodes = count(QStringLiteral("select count(*) from rdrecord11 where isnull(csysbarcode, '') <> ''"));
    s.audited = count(QStringLiteral("select count(*) from rdrecord11 where isnull(cHandler, '') <> ''"));
    s.seeds =
        joined(QStringLiteral("select cCardNumber + ':' + cPrefix + ':' + cast(iNextNumber as nvarchar(20)) "
                              "from VoucherCodeSeed order by cCardNumber, cPrefix"));
    s.stock =
        joined(QStringLiteral("select cast(AutoID as nvarchar(20)) + ':' + cast(iQuantity as nvarchar(40)) "
                              "from CurrentStock order by AutoID"));
    s.issued =
        joined(QStringLiteral("select cast(AllocateId as nvarchar(20)) + ':' + cast(isnull(IssQty, 0) as nvarchar(40)) "
                              "from mom_moallocate order by AllocateId")) +
        QLatin1Char('/') +
        joined(QStringLiteral(
            "select cast(MOMaterialsID as nvarchar(20)) + ':' + cast(isnull(iSendQTY, 0) as nvarchar(40)) "
            "from OM_MOMaterials order by MOMaterialsID"));
    return s;
  }
};

}  // namespace issuedesktest
