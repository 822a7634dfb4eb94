// The result list's references end to end on the demo account, with the
// host's own stock reference service, item loader, voucher component and
// reference client: Ctrl+E over the lines of mode 0, and a cell's picker
// pressed in the grid. Set WARESIDE_SHOT_DIR to keep a picture of the form
// after the run.

#include "frm_refer_lists_support.h"

#include "host/ui/referclient/picker_dialog.h"
#include "host/ui/stockrefer/stock_refer_dialog.h"
#include "hostapi/stock_refer.h"
#include "issuedesk/forms/frm_refer_hotkeys.h"
#include "platform/values/values.h"

#include <QDir>
#include <QTableView>
#include <QTableWidget>

namespace issuedesktest {
namespace {

using Cells = std::vector<xml::Attribute>;

const QString kItem = QStringLiteral("E2E-BAT");

class ReferencesE2ETest : public ReferFormListsTest {
 protected:
  void SetUp() override {
    ReferFormListsTest::SetUp();
    if (HasFatalFailure()) return;
    warehouse_ =
        firstColumn(QStringLiteral("select min(cWhCode) from Warehouse where isnull(bProxyWh, 0) = 0")).value(0);
    ASSERT_FALSE(warehouse_.isEmpty());
    // A batch item of its own: ten of the batch that expires first, a hundred of the next.
    account_.Execute(QStringLiteral("insert into Inventory (cInvCode, cInvName, bInvBatch, bTrack) values (%1, N'batch "
                                    "item', 1, 0)")
                         .arg(values::sqlLiteral(kItem)));
    const char* stock[][4] = {{"E2E-B1", "10", "2029-01-01", "2030-01-01"},
                              {"E2E-B2", "100", "2030-01-01", "2031-01-01"}};
    int itemId = 990001;
    for (const auto& [batch, quantity, made, expiry] : stock)
      account_.Execute(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, iQuantity, dMdate, "
                                      "dVDate) values (%1, %2, %3, N'%4', %5, '%6', '%7')")
                           .arg(itemId++)
                           .arg(values::sqlLiteral(warehouse_), values::sqlLiteral(kItem), QLatin1String(batch),
                                QLatin1String(quantity), QLatin1String(made), QLatin1String(expiry)));
  }
  void TearDown() override {
    account_.Execute(QStringLiteral("delete from CurrentStock where cInvCode = %1").arg(values::sqlLiteral(kItem)));
    account_.Execute(QStringLiteral("delete from Inventory where cInvCode = %1").arg(values::sqlLiteral(kItem)));
    ReferFormListsTest::TearDown();
  }

  Cells line(const char* quantity, const char* allocation) const {
    return {{"cinvcode", kItem}, {"cwhcode", warehouse_},    {"iquantity", quantity}, {"isotype", "0"},
            {"isodid", ""},      {"allocateid", allocation}, {"cbatch", ""},          {"editprop", "A"}};
  }
  // Result lines as the form makes them: the result list's own columns, typed
  // as the work table holds them, each line's other cells null.
  void loadTypedResultLines(const std::vector<Cells>& lines) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select ") + refer().ColSetSqlResult() +
                QStringLiteral(" from MaterialRecordOutList where 1 = 0"),
            refer().conn(), db::adOpenStatic, db::adLockBatchOptimistic);
    for (const Cells& cells : lines) {
      rs.AddNew();
      for (const xml::Attribute& a : cells) rs.Fields(a.name).setValue(a.value);
      rs.Update();
    }
    grid().SetResultDom(QVariant::fromValue(listdoc::ListDoc::fromRecordset(rs).document()));
    grid().ResultList().setRecordCount(static_cast<int>(lines.size()));
    ASSERT_EQ(grid().ResultList().rows(), static_cast<int>(lines.size()) + 1);
  }
  QStringList resultColumn(const char* name) { return column(grid().ResultList(), QString::fromLatin1(name)); }
  static QStringList numbers(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) out << QString::number(values::val(QString(t).remove(QLatin1Char(','))));
    return out;
  }
  static QStringList days(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) out << t.left(10);
    return out;
  }
  // A picture of the form for a look, when asked for.
  void keepPicture(const QString& name) {
    const QString folder = qEnvironmentVariable("WARESIDE_SHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    form_->resize(1280, 800);
    EXPECT_TRUE(form_->grab().save(QDir(folder).filePath(name), "PNG"));
  }

  QString warehouse_;
};

TEST_F(ReferencesE2ETest, CtrlEReferesEveryLineFromTheLastAndALaterLineSeesWhatAnEarlierTook) {
  ASSERT_NE(open(0), nullptr);
  loadResultLines({line("5", "E2E-A1"), line("14", "E2E-A2")});
  const QStringList before = messages();
  EXPECT_EQ(form_->HotKey(issuedesk::hotkeys::kKeyE, issuedesk::hotkeys::kCtrl), 0);
  EXPECT_EQ(messages(), before);
  EXPECT_TRUE(form_->isEnabled());
  // Line 2, visited first, needs both batches and is split in two lines at
  // the end; line 1 then finds the first batch used up by the run and takes
  // the second.
  EXPECT_EQ(resultColumn("allocateid"), (QStringList{"E2E-A1", "E2E-A2", "E2E-A2"}));
  EXPECT_EQ(resultColumn("cbatch"), (QStringList{"E2E-B2", "E2E-B1", "E2E-B2"}));
  EXPECT_EQ(numbers(resultColumn("iquantity")), (QStringList{"5", "10", "4"}));
  keepPicture(QStringLiteral("refer-after-ctrl-e.png"));

  // The run is over: a new one offers the whole stock again.
  loadResultLines({line("12", "E2E-A3")});
  EXPECT_EQ(form_->HotKey(issuedesk::hotkeys::kKeyE, issuedesk::hotkeys::kCtrl), 0);
  EXPECT_EQ(resultColumn("cbatch"), (QStringList{"E2E-B1", "E2E-B2"}));
  EXPECT_EQ(numbers(resultColumn("iquantity")), (QStringList{"10", "2"}));
}

TEST_F(ReferencesE2ETest, TheDepartmentPickerOfAResultCellFillsTheLine) {
  ASSERT_NE(open(0), nullptr);
  const QStringList departments =
      firstColumn(QStringLiteral("select cDepCode from Department where bDepEnd = 1 order by cDepCode"));
  ASSERT_GE(departments.size(), 2);
  const QString code = departments.at(1);
  const QString name =
      firstColumn(QStringLiteral("select cDepName from Department where cDepCode = %1").arg(values::sqlLiteral(code)))
          .value(0);
  Cells cells = line("5", "E2E-A1");
  cells.push_back({"cdepname", ""});
  cells.push_back({"cdepcode", ""});
  loadResultLines({cells});
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto& picker = dynamic_cast<host::referclient::PickerDialog&>(dialog);
        QTableWidget* table = picker.table();
        const int first = picker.firstDataColumn();
        for (int r = 0; r < table->rowCount(); ++r)
          if (table->item(r, first)->text() == code) table->selectRow(r);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  hostapi::VouchList& result = grid().ResultList();
  const int col = result.GridColIndex(QStringLiteral("cdepname"));
  ASSERT_GE(col, 0);
  result.setRow(1);
  result.setCol(col);
  ASSERT_TRUE(result.browseCell(1, col));
  EXPECT_EQ(resultColumn("cdepcode"), QStringList{code});
  EXPECT_EQ(resultColumn("cdepname"), QStringList{name});
  keepPicture(QStringLiteral("refer-after-department-picker.png"));
}

// A batch typed into a result line, or chosen in the cell's batch picker,
// takes that batch's stock: the batch, its dates, and the pieces of the
// quantity by the line's rate; a number the stock row lacks stays empty.
TEST_F(ReferencesE2ETest, ABatchTypedOrPickedIntoAResultLineFillsItsStock) {
  for (const int mode : {0, 2}) {
    for (const bool picked : {false, true}) {
      SCOPED_TRACE(QStringLiteral("mode %1, %2").arg(mode).arg(picked ? "picked" : "typed").toStdString());
      ASSERT_NE(open(mode), nullptr);
      Cells typed = line("5", "990001");
      typed.push_back({"iinvexchrate", "2"});
      typed.push_back({"inum", "0"});
      Cells bare = line("3", "990002");  // no rate: the stock row has no pieces
      loadTypedResultLines({typed, bare});
      hostapi::VouchList& result = grid().ResultList();
      const int col = result.GridColIndex(QStringLiteral("cbatch"));
      ASSERT_GE(col, 0);
      const qsizetype before = messages().size();
      for (const int row : {1, 2}) {
        if (picked) {
          // The clerk ticks the batch and takes what the line needs of it.
          script_.answerDialog(
              [take = row == 1 ? "5" : "3"](QDialog& dialog) {
                QTableWidget* table = dynamic_cast<host::stockrefer::StockReferDialog&>(dialog).table();
                int quantity = -1;
                for (int c = 1; c < table->columnCount(); ++c)
                  if (table->horizontalHeaderItem(c)->text() == QStringLiteral("出库数量")) quantity = c;
                for (int r = 0; r < table->rowCount(); ++r)
                  if (table->item(r, 1)->text() == QLatin1String("E2E-B2")) {
                    table->item(r, 0)->setCheckState(Qt::Checked);
                    if (quantity > 0) table->item(r, quantity)->setText(QLatin1String(take));
                  }
                return static_cast<int>(QDialog::Accepted);
              },
              QStringLiteral("StockReferDialog"));
          result.setRow(row);
          result.setCol(col);
          ASSERT_TRUE(result.browseCell(row, col));
        } else {
          auto* view = qobject_cast<QTableView*>(result.widget());
          ASSERT_NE(view, nullptr);
          view->model()->setData(view->model()->index(row - 1, col), QStringLiteral("E2E-B2"), Qt::EditRole);
        }
      }
      EXPECT_EQ(messages().mid(before), QStringList());
      EXPECT_EQ(resultColumn("cbatch"), (QStringList{"E2E-B2", "E2E-B2"}));
      EXPECT_EQ(numbers(resultColumn("iquantity")), (QStringList{"5", "3"}));
      EXPECT_EQ(numbers(resultColumn("inum")), (QStringList{"2.5", "0"}));
      EXPECT_EQ(resultColumn("inum").value(1), QString());
      EXPECT_EQ(days(resultColumn("dmadedate")), (QStringList{"2030-01-01", "2030-01-01"}));
      EXPECT_EQ(days(resultColumn("dvdate")), (QStringList{"2031-01-01", "2031-01-01"}));
    }
  }
}

}  // namespace
}  // namespace issuedesktest
