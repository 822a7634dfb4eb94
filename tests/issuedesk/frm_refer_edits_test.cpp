// The refer form's cell edits and the filter header's references and checks
// on the demo account, driven through the controls as the clerk drives them:
// a typed cell of the component or head list, a picker asked for on a header
// field, a typed header entry.

#include "frm_refer_lists_support.h"

#include "host/ui/controls/voucher_head_widget.h"
#include "host/ui/referclient/picker_dialog.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "issuedesk/core/refer_cell_edits.h"
#include "issuedesk/forms/frm_refer.h"
#include "platform/values/values.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace issuedesktest {
namespace {

class ReferEditsTest : public ReferFormListsTest {
 protected:
  // Mode 0 queried and the first head with component lines ticked; its row.
  // With `byKits` box 1 ("ylll", issue every line's outstanding quantity) is
  // cleared first, so that lines follow their head's kit count.
  int openWithOneHead(bool byKits = false) {
    if (!open(0)) return 0;
    if (byKits) tickBox(1, false);
    query();
    const QStringList heads = column(grid().HeadList(), QStringLiteral("modid"));
    for (int r = 1; r <= heads.size(); ++r) {
      refer().setAppendCondition(values::sqlLiteralList({heads[r - 1]}));
      if (listdoc::ListDoc(refer().GetDataBody(false)).rowCount() == 0) continue;
      tick(grid().HeadList(), r, true);
      return r;
    }
    return 0;
  }
  // The clerk types into a cell of a list: the grid raises the cell event and
  // keeps what the form answers.
  static void typeInto(hostapi::VouchList& list, int row, const QString& key, const QString& text) {
    auto* view = qobject_cast<QTableView*>(list.widget());
    ASSERT_NE(view, nullptr);
    QAbstractItemModel& model = *view->model();
    model.setData(model.index(row - 1, list.GridColIndex(key)), text, Qt::EditRole);
  }
  host::VoucherHeadWidget& headPanel() { return dynamic_cast<host::VoucherHeadWidget&>(grid().VoucherObject()); }
  int headItem(const QString& field) {
    for (int i = 0; i < headPanel().itemCount(); ++i)
      if (headPanel().ItemState(i).sFieldname.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  QString lastMessage() const { return messages().value(messages().size() - 1); }
};

TEST_F(ReferEditsTest, ComponentQuantityTypedNegativeIsRefusedPositiveIsTaken) {
  ASSERT_GT(openWithOneHead(), 0);
  hostapi::VouchList& body = grid().BodyList();
  ASSERT_GT(body.rows(), 1);
  ASSERT_EQ(body.TextMatrix(1, 0), QStringLiteral("Y"));
  const QString old = grid().BodyTextMatrix(1, QStringLiteral("qty_cksl"));

  typeInto(body, 1, QStringLiteral("qty_cksl"), QStringLiteral("-5"));
  EXPECT_EQ(lastMessage(), QStringLiteral("退料未选中时，只可以录入正数！"));
  EXPECT_EQ(grid().BodyTextMatrix(1, QStringLiteral("qty_cksl")), old);

  const qsizetype before = messages().size();
  typeInto(body, 1, QStringLiteral("qty_cksl"), QStringLiteral("3"));
  EXPECT_EQ(messages().size(), before) << lastMessage().toStdString();
  EXPECT_EQ(values::val(grid().BodyTextMatrix(1, QStringLiteral("qty_cksl"))), 3);
  // With no result lines the pending quantity follows the issue quantity.
  EXPECT_EQ(values::val(grid().BodyTextMatrix(1, QStringLiteral("qty_sub"))), 3);

  // An unticked line takes no quantity.
  tick(body, 1, false);
  typeInto(body, 1, QStringLiteral("qty_cksl"), QStringLiteral("4"));
  EXPECT_EQ(lastMessage(), QStringLiteral("先选中当前行！"));
  EXPECT_EQ(values::val(grid().BodyTextMatrix(1, QStringLiteral("qty_cksl"))), 3);
}

TEST_F(ReferEditsTest, KitCountTypedIntoAHeadRecomputesItsTickedComponents) {
  const int row = openWithOneHead(true);
  ASSERT_GT(row, 0);
  ASSERT_FALSE(grid().KoCheckBox(1)->isChecked());
  hostapi::VouchList& head = grid().HeadList();
  typeInto(head, row, QStringLiteral("yxj"), QStringLiteral("abc"));
  EXPECT_EQ(lastMessage(), QStringLiteral("只允许录入正整数和零！"));
  typeInto(head, row, QStringLiteral("iqty"), QStringLiteral("1"));
  const QStringList one = column(grid().BodyList(), QStringLiteral("qty_cksl"));
  typeInto(head, row, QStringLiteral("iqty"), QStringLiteral("2"));
  const QStringList two = column(grid().BodyList(), QStringLiteral("qty_cksl"));
  ASSERT_EQ(one.size(), two.size());
  // Two kits need no less than one kit; lines without an issue batch twice as much.
  int doubled = 0;
  for (qsizetype i = 0; i < one.size(); ++i) {
    EXPECT_GE(values::val(two[i]), values::val(one[i])) << i;
    if (values::val(one[i]) > 0 && std::abs(values::val(two[i]) - 2 * values::val(one[i])) < 0.011) ++doubled;
  }
  EXPECT_GT(doubled, 0);
  EXPECT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferEditsTest, TheClickedLineOutlivesADropDownMenuButNotTheListsFocus) {
  ASSERT_GT(openWithOneHead(), 0);
  form_->state().sCurBodyId = grid().BodyTextMatrix(1, QStringLiteral("allocateid"));
  ASSERT_FALSE(form_->state().sCurBodyId.isEmpty());
  {
    QMenu menu;
    menu.addAction(QStringLiteral("按行确认发料"));
    menu.popup(QPoint(0, 0));
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    form_->BodyLostFocus();  // as the list hears it when the menu opens
    EXPECT_FALSE(form_->state().sCurBodyId.isEmpty());
    menu.close();
  }
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  form_->BodyLostFocus();
  EXPECT_TRUE(form_->state().sCurBodyId.isEmpty());
}

TEST_F(ReferEditsTest, AShiftRangeOfHeadsTicksThemAndLoadsTheirComponentLines) {
  ASSERT_NE(open(0), nullptr);
  query();
  const QStringList heads = column(grid().HeadList(), QStringLiteral("modid"));
  ASSERT_GE(heads.size(), 3);
  refer().setAppendCondition(values::sqlLiteralList({heads[1], heads[2]}));
  const QStringList expected = heads.mid(1, 2);
  const int lines = listdoc::ListDoc(refer().GetDataBody(false)).rowCount();
  ASSERT_GT(lines, 0);
  QVariant other;
  form_->HeadShiftSelect(3, 2, other);
  EXPECT_EQ(ticks(grid().HeadList()).mid(0, 3), (QStringList{QString(), QStringLiteral("Y"), QStringLiteral("Y")}));
  const QStringList owners = column(grid().BodyList(), QStringLiteral("modid"));
  EXPECT_EQ(owners.size(), lines);
  for (const QString& owner : owners) EXPECT_TRUE(expected.contains(owner)) << owner.toStdString();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferEditsTest, ClickedHeadCellsShowInTheStatusBar) {
  const int row = openWithOneHead();
  ASSERT_GT(row, 0);
  hostapi::VouchList& head = grid().HeadList();
  auto panel = [&](int i) { return form_->statusBar()->findChild<QLabel*>(QStringLiteral("panel%1").arg(i))->text(); };
  const int code = head.GridColIndex(QStringLiteral("mocode"));
  head.setRow(row);
  head.setCol(code);
  form_->HeadClick();
  EXPECT_EQ(panel(6), head.TextMatrix(row, code));
  EXPECT_EQ(panel(7), QStringLiteral("X:%1;Y:%2").arg(row).arg(code));
  // An empty cell shows the text of its key, which the program has.
  const int priority = head.GridColIndex(QStringLiteral("yxj"));
  ASSERT_TRUE(head.TextMatrix(row, priority).isEmpty());
  head.setCol(priority);
  form_->HeadClick();
  const QString key = QString::fromLatin1(issuedesk::kEmptyCellTextKey);
  EXPECT_EQ(panel(6), hostapi::hostHelper().GetString(key));
  EXPECT_NE(panel(6), key);
}

TEST_F(ReferEditsTest, DepartmentPickerOnTheHeadPanelWritesCodesAndNames) {
  ASSERT_NE(open(0), nullptr);
  const int item = headItem(QStringLiteral("mdept"));
  ASSERT_GE(item, 0);
  QStringList codes, names;
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto& picker = dynamic_cast<host::referclient::PickerDialog&>(dialog);
        QTableWidget* table = picker.table();
        EXPECT_GE(table->rowCount(), 2);
        const int first = picker.firstDataColumn();
        for (int r : {1, 0}) {
          table->item(r, 0)->setCheckState(Qt::Checked);
          codes << table->item(r, first)->text();
          names << table->item(r, first + 1)->text();
        }
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  headPanel().browse(item);
  ASSERT_EQ(codes.size(), 2);
  // The picker answers in its own row order.
  std::sort(codes.begin(), codes.end());
  const QString chosen = grid().VoucherObject().headerText(QStringLiteral("mdept"));
  QStringList shown = chosen.split(QLatin1Char(','));
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, codes);
  QStringList expectedNames;
  for (const QString& code : chosen.split(QLatin1Char(',')))
    expectedNames << firstColumn(
        QStringLiteral("select cDepName from Department where cDepCode = %1").arg(values::sqlLiteral(code)));
  EXPECT_EQ(grid().VoucherObject().headerText(QStringLiteral("DeptName")), expectedNames.join(QLatin1Char(',')));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferEditsTest, TypedHeaderEntriesAreCheckedThroughTheHeadPanel) {
  ASSERT_NE(open(0), nullptr);
  const int quantity = headItem(QStringLiteral("qty_xy"));
  const int material = headItem(QStringLiteral("m_invcode"));
  ASSERT_GE(quantity, 0);
  ASSERT_GE(material, 0);
  // A quantity without one material: refused, the field keeps its text.
  headPanel().enterText(quantity, QStringLiteral("5"));
  EXPECT_EQ(lastMessage(), QStringLiteral("材料编码或名称录入且为单值才允许录入！"));
  EXPECT_EQ(grid().VoucherObject().headerText(QStringLiteral("qty_xy")), QString());

  // One material typed: its name goes into the companion field.
  const QStringList items = firstColumn(QStringLiteral("select cInvCode from Inventory order by cInvCode"));
  ASSERT_FALSE(items.isEmpty());
  headPanel().enterText(material, items[0]);
  EXPECT_EQ(grid().VoucherObject().headerText(QStringLiteral("m_invname")),
            firstColumn(
                QStringLiteral("select cInvName from Inventory where cInvCode = %1").arg(values::sqlLiteral(items[0])))
                .value(0));
  // A negative quantity of an issue is refused, a positive one taken.
  headPanel().enterText(quantity, QStringLiteral("-5"));
  EXPECT_EQ(lastMessage(), QStringLiteral("退料未选中时，只允许录入正数！"));
  EXPECT_EQ(grid().VoucherObject().headerText(QStringLiteral("qty_xy")), QString());
  const qsizetype before = messages().size();
  headPanel().enterText(quantity, QStringLiteral("5"));
  EXPECT_EQ(messages().size(), before) << lastMessage().toStdString();
  EXPECT_EQ(grid().VoucherObject().headerText(QStringLiteral("qty_xy")), QStringLiteral("5"));
}

// Quantities typed into the component list and the result list: a figure
// too large to be kept is refused as a bad number, and an emptied result
// quantity takes its line out of what covers the component line.
TEST_F(ReferEditsTest, TooLargeQuantitiesAreRefusedAndAnEmptiedResultQuantityCoversNothing) {
  ASSERT_GT(openWithOneHead(), 0);
  hostapi::VouchList& body = grid().BodyList();
  hostapi::VouchList& result = grid().ResultList();
  auto bodyCell = [&](const char* key) { return values::val(grid().BodyTextMatrix(1, QLatin1String(key))); };
  typeInto(body, 1, QStringLiteral("qty_cksl"), QStringLiteral("40"));
  ASSERT_EQ(bodyCell("qty_cksl"), 40);
  qsizetype before = messages().size();
  typeInto(body, 1, QStringLiteral("qty_cksl"), QStringLiteral("99999999999999999"));
  EXPECT_EQ(messages().size(), before + 1);
  EXPECT_EQ(lastMessage(), QStringLiteral("只允许输入数字！"));
  EXPECT_EQ(bodyCell("qty_cksl"), 40);
  EXPECT_EQ(bodyCell("qty_sub"), 40);

  // Result lines for the ticked component lines; the first takes 30 of 40.
  grid().Getckck()->setText(firstColumn(QStringLiteral("select min(cWhName) from Warehouse")).value(0));
  form_->ButtonOnCommand(1, QStringLiteral("tlbqrfl"), QStringLiteral("tlbbody"));
  ASSERT_GT(result.rows(), 1);
  ASSERT_EQ(grid().ResultTextMatrix(1, result.GetColIndex(QStringLiteral("allocateid"))),
            grid().BodyTextMatrix(1, QStringLiteral("allocateid")));
  typeInto(result, 1, QStringLiteral("iquantity"), QStringLiteral("30"));
  EXPECT_EQ(bodyCell("qty_sub"), 10);
  before = messages().size();
  typeInto(result, 1, QStringLiteral("iquantity"), QStringLiteral("99999999999999999"));
  EXPECT_EQ(messages().mid(before), QStringList{QStringLiteral("输入的值不合法，必须是数值！")});
  EXPECT_EQ(values::val(grid().ResultTextMatrix(1, result.GetColIndex(QStringLiteral("iquantity")))), 30);
  EXPECT_EQ(bodyCell("qty_sub"), 10);
  // Emptied, the result line covers nothing: all 40 are pending again.
  before = messages().size();
  typeInto(result, 1, QStringLiteral("iquantity"), QString());
  EXPECT_EQ(messages().size(), before);
  EXPECT_EQ(bodyCell("qty_sub"), 40);
}

}  // namespace
}  // namespace issuedesktest
