#pragma once
// The refer form opened on the demo account for the tests of its lists,
// selection handlers and filter-header boxes: the clerk's moves (typing into
// the header, ticking a row or a box, leaving a box) and what the lists show.

#include "refer_lists_support.h"
#include "support.h"

#include "host/ui/referclient/picker_dialog.h"
#include "hostapi/filter.h"
#include "hostapi/refer.h"
#include "hostapi/refer_client.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_head.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>

#include <map>

namespace issuedesktest {

class ReferFormListsTest : public EntryFixture {
 protected:
  void SetUp() override {
    EntryFixture::SetUp();
    if (HasFatalFailure()) return;
    account_.Open(demoConnectionText());
  }
  void TearDown() override {
    EntryFixture::TearDown();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }

  issuedesk::frmRefer* open(int mode) {
    closeReferForm();
    form_ = openMode(mode);
    return form_;
  }
  pickgrid::RefMakeVouchOfNq& grid() { return form_->grid(); }
  hostapi::ReferObject& refer() { return *session().g_oRefer; }

  // The clerk types into the filter header and presses the query button.
  void query(const std::map<QString, QString>& fields = {}) {
    for (const auto& [name, value] : fields) grid().VoucherObject().setHeaderText(name, value);
    form_->btnQueryClick();
  }
  // The clerk ticks or clears a row's box.
  void tick(hostapi::VouchList& list, int row, bool on) {
    list.setRow(row);
    list.setTicked(row, on);
  }
  void tickBox(int i, bool on) { grid().KoCheckBox(i)->setChecked(on); }
  // The clerk leaves the warehouse box with `text` typed.
  void typeWarehouse(const QString& text) {
    form_->CkckGotFoucs();
    grid().Getckck()->setText(text);
    form_->CkckLostFoucs();
  }

  // The clerk presses a toolbar button (with a menu entry when `menuId` is given).
  void press(const char* button, const char* menuId = "") {
    form_->ButtonOnCommand(*menuId ? 1 : 0, QString::fromLatin1(button), QString::fromLatin1(menuId));
  }
  static QString headKeyOf(int mode) {
    return (mode == 1 || mode == 3) ? QStringLiteral("modetailsid") : QStringLiteral("modid");
  }
  // Opens the mode, queries with an empty header and ticks the first `count`
  // orders that have component lines; their lines come ticked. The orders ticked.
  QStringList tickOrders(int mode, int count) {
    if (!open(mode)) return {};
    query();
    const QStringList heads = column(grid().HeadList(), headKeyOf(mode));
    QStringList ticked;
    for (int r = 1; r <= heads.size() && ticked.size() < count; ++r) {
      refer().setAppendCondition(values::sqlLiteralList({heads[r - 1]}));
      if (listdoc::ListDoc(refer().GetDataBody(false)).rowCount() == 0) continue;
      tick(grid().HeadList(), r, true);
      ticked << heads[r - 1];
    }
    return ticked;
  }

  static QStringList column(const hostapi::VouchList& list, const QString& name) {
    QStringList texts;
    const int col = list.GridColIndex(name);
    for (int r = 1; r < list.rows(); ++r) texts << (col >= 0 ? list.TextMatrix(r, col) : QStringLiteral("<none>"));
    return texts;
  }
  static QStringList ticks(const hostapi::VouchList& list) {
    QStringList texts;
    for (int r = 1; r < list.rows(); ++r) texts << list.TextMatrix(r, 0);
    return texts;
  }
  static QStringList repeated(const QString& text, qsizetype n) {
    QStringList texts;
    for (qsizetype i = 0; i < n; ++i) texts << text;
    return texts;
  }
  QStringList firstColumn(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, account_);
    QStringList values;
    while (!rs.Eof()) {
      values << rs.Fields(0).Value().toString();
      rs.MoveNext();
    }
    rs.Close();
    return values;
  }
  // The heads the refer object gives for `condition` on the first page.
  QStringList headKeysFor(const QString& condition, const QString& key) {
    refer().setWhereHead(condition);
    bool all = false;
    long pageCount = 0, page = 1, records = 0;
    const listdoc::ListDoc doc(refer().GetDataHead(all, grid().PageSize(), pageCount, page, records));
    QStringList keys;
    for (const xml::Node& row : doc.dataRows()) keys << listdoc::ListDoc::value(row, key).value_or(QString());
    return keys;
  }
  QStringList messages() const { return script_.messages(); }
  // The next reference picker is cancelled: its column captions go into
  // `shown` (a tick column first, without a caption, where several rows can
  // be chosen).
  void cancelPickerReadingCaptions(QStringList& shown) {
    script_.answerDialog(
        [&shown](QDialog& dialog) {
          const QTableWidget* table = dynamic_cast<host::referclient::PickerDialog&>(dialog).table();
          for (int i = 0; i < table->columnCount(); ++i) shown << table->horizontalHeaderItem(i)->text();
          return static_cast<int>(QDialog::Rejected);
        },
        QStringLiteral("ReferPicker"));
  }

  // Result lines (each a set of cells, the rest null) into the result list
  // of the open form, with the list's own columns.
  void loadResultLines(const std::vector<std::vector<xml::Attribute>>& lines) {
    hostapi::VouchList& result = grid().ResultList();
    QStringList columns;
    for (int c = 1; c < result.cols(); ++c)
      if (!result.GetColName(c).isEmpty()) columns << result.GetColName(c);
    listdoc::ListDoc doc = listOf(columns, {});
    for (const auto& line : lines) doc.addRow(line);
    grid().SetResultDom(QVariant::fromValue(doc.document()));
    result.setRecordCount(static_cast<int>(lines.size()));
    ASSERT_EQ(result.rows(), static_cast<int>(lines.size()) + 1);
  }

  db::Connection account_;
  issuedesk::frmRefer* form_ = nullptr;
};

}  // namespace issuedesktest
