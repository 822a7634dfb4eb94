#pragma once
// The stock search form's tests: a refer form open on the demo account, a
// run written straight into the work tables under items of the test's own
// (single-unit, fixed rate 2.5, floating, and one in no unit group), the form
// loaded hidden over it, and the clerk's ticks and typing through the grids.

#include "stock_search_support.h"

#include "host/ui/controls/vouch_list_widget.h"
#include "issuedesk/forms/frm_refer_stock_search.h"
#include "issuedesk/forms/frm_search_stock.h"
#include "pickgrid/searchstock.h"
#include "support/print_qstring.h"

#include <QDialog>

#include <memory>

namespace issuedesktest {

class SearchFormFixture : public StockSearchFixture {
 protected:
  void SetUp() override {
    StockSearchFixture::SetUp();
    static int run = 0;
    p_ = QStringLiteral("SF%1").arg(++run);
  }
  void TearDown() override {
    search_.reset();
    if (session().g_oRefer) {
      for (const char* table : {"MaterialOut_SubTable_Stock", "MaterialOut_Current", "MaterialRecordOutList",
                                "MaterialOut_SubTable", "MaterialOut_SubTable_WW"})
        exec(QStringLiteral("delete from %1 where userid = ?").arg(QString::fromLatin1(table)), {instance()});
    }
    StockSearchFixture::TearDown();
  }

  QString c(const char* suffix) const { return p_ + QString::fromUtf8(suffix); }

  // Opens the refer form of `mode` with a head chosen and the test's items.
  issuedesk::frmRefer* openWithItems(int mode) {
    issuedesk::frmRefer* form = open(mode);
    if (!form) return nullptr;
    session().g_oRefer->setAppendCondition(QStringLiteral("N'1'"));
    if (itemsWritten_) return form;
    itemsWritten_ = true;
    exec(QStringLiteral("insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values (?, 's', 0), "
                        "(?, 'f', 1), (?, 'v', 2)"),
         {c("G0"), c("G1"), c("G2")});
    exec(
        QStringLiteral("insert into Inventory (cInvCode, cInvName, cGroupCode, igrouptype) values (?, '单位件', ?, 0), "
                       "(?, '固定件', ?, 1), (?, '浮动件', ?, 2), (?, '无组件', null, 0)"),
        {c("I0"), c("G0"), c("I1"), c("G1"), c("I2"), c("G2"), c("IN")});
    return form;
  }

  // A demand row of the run: to issue `cksl`/`ckjs`, open `sub`/`jssub`.
  void demand(int id, const char* item, double cksl, double ckjs, double sub, double jssub) {
    exec(QStringLiteral("insert into MaterialOut_SubTable_Stock (userid, id, cinvcode, qty_cksl, qty_ckjs, qty_sub, "
                        "js_sub, allocateid, cmocode) values (?, ?, ?, ?, ?, ?, ?, ?, 'MO-T')"),
         {instance(), id, c(item), cksl, ckjs, sub, jssub, id});
  }
  // A stock row of the run: line `autoid`, listed under demand row `leftid`.
  void stockRow(int id, int leftid, int autoid, const char* item, double fava, double kyjs, double rate,
                double yzsl = 0, double yzjs = 0, double cksl = 0, double ckjs = 0) {
    exec(QStringLiteral("insert into MaterialOut_Current (userid, id, leftid, autoid, dsource, cinvcode, favaquantity, "
                        "qty_kyjs, qty_yzsl, qty_yzjs, qty_cksl, qty_ckjs, demrate, cwhcode) values (?, ?, ?, ?, "
                        "'currentstock', ?, ?, ?, ?, ?, ?, ?, ?, '01')"),
         {instance(), id, leftid, autoid, c(item), fava, kyjs, yzsl, yzjs, cksl, ckjs, rate});
  }

  // The form over the run, loaded hidden.
  issuedesk::SearchStockForm& loadForm(issuedesk::frmRefer& form) {
    search_ = std::make_unique<issuedesk::ReferStockSearch>(form.state());
    auto* f = dynamic_cast<issuedesk::SearchStockForm*>(&search_->form());
    EXPECT_NE(f, nullptr);
    f->loadHidden();
    EXPECT_NE(f->control(), nullptr);
    return *f;
  }
  issuedesk::SearchStockForm& searchForm() { return dynamic_cast<issuedesk::SearchStockForm&>(search_->form()); }
  hostapi::VouchList& left() { return searchForm().control()->VouchListLeft(); }
  hostapi::VouchList& right() { return searchForm().control()->VouchListRight(); }

  // The grid row of a row by its id (0 when not shown).
  static int rowOf(const hostapi::VouchList& list, int id) {
    const int col = list.GetColIndex(QStringLiteral("id"));
    for (int r = 1; r < list.rows(); ++r)
      if (list.TextMatrix(r, col).toInt() == id) return r;
    return 0;
  }
  static double number(const hostapi::VouchList& list, int row, const char* column) {
    return issuedesk::SearchStockForm::ToDbl(list.TextMatrix(row, list.GetColIndex(QString::fromLatin1(column))));
  }
  // What the clerk does: ticks or unticks a stock row, types into a cell.
  void tick(int stockId, bool on) {
    const int r = rowOf(right(), stockId);
    ASSERT_GT(r, 0) << "stock row " << stockId << " is listed";
    right().setRow(r);
    right().setTicked(r, on);
  }
  void type(int stockId, const char* column, const QString& text) {
    const int r = rowOf(right(), stockId);
    ASSERT_GT(r, 0);
    auto* grid = dynamic_cast<host::VouchListWidget*>(&right());
    ASSERT_NE(grid, nullptr);
    grid->model().commitEdit(r - 1, right().GetColIndex(QString::fromLatin1(column)), text);
  }
  void clickDemand(int demandId) {
    const int r = rowOf(left(), demandId);
    ASSERT_GT(r, 0);
    searchForm().LeftClick(r);
  }

  // A stock row as the table holds it: "cksl/ckjs yzsl/yzjs".
  QString stockInTable(int id) {
    db::Recordset rs = query(QStringLiteral("select qty_cksl, qty_ckjs, qty_yzsl, qty_yzjs from MaterialOut_Current "
                                            "where userid = ? and id = ?"),
                             {instance(), id});
    if (rs.Eof()) return QStringLiteral("none");
    return QStringLiteral("%1/%2 %3/%4")
        .arg(rs.Fields(0).Value().toDouble())
        .arg(rs.Fields(1).Value().toDouble())
        .arg(rs.Fields(2).Value().toDouble())
        .arg(rs.Fields(3).Value().toDouble());
  }
  // The same as the right list shows it.
  QString stockInList(int id) {
    const int r = rowOf(right(), id);
    if (r == 0) return QStringLiteral("none");
    return QStringLiteral("%1/%2 %3/%4")
        .arg(number(right(), r, "qty_cksl"))
        .arg(number(right(), r, "qty_ckjs"))
        .arg(number(right(), r, "qty_yzsl"))
        .arg(number(right(), r, "qty_yzjs"));
  }
  // A demand row's open amount: "sub/jssub", in the table and in the list.
  QString demandInTable(int id) {
    db::Recordset rs = query(QStringLiteral("select qty_sub, js_sub from MaterialOut_SubTable_Stock where userid = ? "
                                            "and id = ?"),
                             {instance(), id});
    if (rs.Eof()) return QStringLiteral("none");
    return QStringLiteral("%1/%2").arg(rs.Fields(0).Value().toDouble()).arg(rs.Fields(1).Value().toDouble());
  }
  QString demandInList(int id) {
    const int r = rowOf(left(), id);
    if (r == 0) return QStringLiteral("none");
    return QStringLiteral("%1/%2").arg(number(left(), r, "qty_sub")).arg(number(left(), r, "js_sub"));
  }
  // Every stock and demand row: the lists show what the tables hold.
  void expectListsMatchTables() {
    db::Recordset rs = query(QStringLiteral("select id from MaterialOut_Current where userid = ?"), {instance()});
    for (; !rs.Eof(); rs.MoveNext()) {
      const int id = rs.Fields(0).Value().toInt();
      if (rowOf(right(), id) == 0) continue;
      EXPECT_EQ(stockInList(id), stockInTable(id)) << "stock row " << id;
    }
    db::Recordset ds =
        query(QStringLiteral("select id from MaterialOut_SubTable_Stock where userid = ?"), {instance()});
    for (; !ds.Eof(); ds.MoveNext()) {
      const int id = ds.Fields(0).Value().toInt();
      EXPECT_EQ(demandInList(id), demandInTable(id)) << "demand row " << id;
    }
  }

  QString p_;
  bool itemsWritten_ = false;
  std::unique_ptr<issuedesk::ReferStockSearch> search_;
};

}  // namespace issuedesktest
