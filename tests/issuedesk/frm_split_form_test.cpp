// The splitter's window and commands on the demo account: the line it opens
// on, add and delete by mode and return box, OK and Cancel, and Enter in the
// last cell.

#include "frm_split_support.h"

#include "host/ui/controls/host_pictures.h"
#include "host/ui/controls/toolbar_widget.h"
#include "pickgrid/toolbar_buttons.h"
#include "pickgrid/toolbar_strip.h"

#include <QDialog>

namespace issuedesktest {
namespace {

class SplitFormTest : public SplitFixture {};

TEST_F(SplitFormTest, OpensOnTheLineUnderItsToolbarOfFourButtons) {
  issuedesk::SplitForm& split = openSplit(0, {{"cinvcode", "FG001"}, {"iquantity", "10"}, {"inum", "5"}});
  EXPECT_EQ(split.window()->windowTitle(), QStringLiteral("拆分行"));
  EXPECT_EQ(list().rows(), 2);
  EXPECT_EQ(cell(1, "cinvcode"), QStringLiteral("FG001"));
  EXPECT_EQ(values::val(cell(1, "iquantity")), 10);
  for (const char* key : {"tlbOK", "tlbAdd", "tlbDel", "tlbCancel"})
    EXPECT_GT(split.toolbar().buttonGeometry(QLatin1String(key)).width, 0) << key;
  for (int image : {1, 214, 347, 1118}) EXPECT_FALSE(host::hostPicture(image).isNull()) << image;
  // The list stands under the toolbar and reaches the window's bottom.
  const QRect bar = split.toolbar().widget()->geometry();
  const QRect grid = list().widget()->geometry();
  EXPECT_EQ(grid.top(), bar.bottom() + 1);
  EXPECT_EQ(grid.bottom(), split.window()->height() - 1);
  EXPECT_EQ(grid.width(), split.window()->width());
  // The totals the rows share are the line's.
  EXPECT_EQ(listdoc::ListDoc::value(split.originalRow(), QStringLiteral("iquantity")), QStringLiteral("10"));
}

// The splitter's add-row picture is the host's picture 214; the refer
// form's "make the vouchers" button, whose picture has the same number in
// the grid control's own file, shows the control's own drawing.
TEST_F(SplitFormTest, TheAddRowPictureAndTheMakeVouchersPictureAreTwo) {
  openSplit(2, {{"cinvcode", "FG001"}, {"iquantity", "10"}});
  auto pixels = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); };
  const QString own = pickgrid::ownPicturePath(214);
  ASSERT_FALSE(own.isEmpty());
  EXPECT_NE(pixels(QIcon(own)), pixels(host::hostPicture(214)));
  for (int number : {1, 154, 323, 1118}) EXPECT_EQ(pickgrid::ownPicturePath(number), QString()) << number;

  auto* refer = dynamic_cast<host::KoToolbarWidget*>(&grid().KoToolbar());
  ASSERT_NE(refer, nullptr);
  const int sd = pickgrid::buttonIndex(grid().Toolbar(), QStringLiteral("sd"));
  ASSERT_GT(sd, 0);
  ASSERT_NE(refer->actionAt(sd), nullptr);
  EXPECT_EQ(pixels(refer->actionAt(sd)->icon()), pixels(QIcon(own)));
  auto* splitter = dynamic_cast<host::KoToolbarWidget*>(&split_->toolbar());
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(pixels(splitter->actionAt(2)->icon()), pixels(host::hostPicture(214)));
  // Pictures of both toolbars, when a picture folder is named.
  if (const QString dir = qEnvironmentVariable("WARESIDE_SHOT_DIR"); !dir.isEmpty()) {
    refer->resize(2400, refer->height());  // every button, none behind the overflow arrow
    refer->grab().save(dir + QStringLiteral("/refer_toolbar.png"));
    split_->window()->show();
    splitter->grab().save(dir + QStringLiteral("/splitter_toolbar.png"));
  }
}

struct FormAddCase {
  const char* name;
  int mode;
  bool tl;
  const char* original;
  const char* typed;        // into row 1's quantity first; "" for no edit
  QStringList quantities;   // of every row after one add
  QStringList afterSecond;  // after a second add
};

TEST_F(SplitFormTest, AddByModeAndReturnBox) {
  const FormAddCase cases[] = {
      {"issue, before any edit: the empty remainder", 0, false, "10", "", {"10", ""}, {"10", "", "0"}},
      {"transfer, before any edit: nothing", 2, false, "10", "", {"10"}, {"10"}},
      {"issue: the remainder", 0, false, "10", "6", {"6", "4"}, {"6", "4", "0"}},
      {"transfer: the remainder, then nothing", 3, false, "10", "6", {"6", "4"}, {"6", "4"}},
      {"issue, wrong sign: refused silently, then 0", 1, false, "10", "12", {"12"}, {"12", "0"}},
      {"transfer, over: refused, and again", 2, false, "10", "12", {"12"}, {"12"}},
      {"return: the negative remainder", 0, true, "-10", "-6", {"-6", "-4"}, {"-6", "-4", "0"}},
      {"return, wrong sign: refused, then 0", 1, true, "-10", "-12", {"-12"}, {"-12", "0"}},
  };
  for (const FormAddCase& c : cases) {
    SCOPED_TRACE(c.name);
    openSplit(c.mode, {{"cinvcode", "FG001"}, {"iquantity", c.original}, {"inum", "5"}, {"iinvexchrate", "2"}}, c.tl);
    if (*c.typed) type(1, "iquantity", QString::fromLatin1(c.typed));
    press("tlbAdd");
    QStringList shown;
    for (const QString& q : columnTexts("iquantity")) shown << (q.isEmpty() ? q : QString::number(values::val(q)));
    EXPECT_EQ(shown, c.quantities);
    press("tlbadd");
    shown.clear();
    for (const QString& q : columnTexts("iquantity")) shown << (q.isEmpty() ? q : QString::number(values::val(q)));
    EXPECT_EQ(shown, c.afterSecond);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(SplitFormTest, ANewRowCopiesTheLastRowAndTakesTheRemainingNumber) {
  openSplit(0, {{"cinvcode", "FG001"}, {"iquantity", "10"}, {"inum", "5"}, {"iinvexchrate", "2"}, {"cbatch", "L1"}});
  type(1, "iquantity", QStringLiteral("4"));  // inum becomes 2: 3 pieces remain
  press("tlbAdd");
  ASSERT_EQ(list().rows(), 3);
  setCell(2, "cbatch", QStringLiteral("L2"));
  type(2, "iquantity", QStringLiteral("5"));
  press("tlbAdd");
  ASSERT_EQ(list().rows(), 4);
  EXPECT_EQ(cell(3, "cbatch"), QStringLiteral("L2"));  // the last row's, not the original's
  EXPECT_EQ(values::val(cell(3, "iquantity")), 1);
  EXPECT_EQ(values::val(cell(3, "inum")), 0.5);
  EXPECT_EQ(split_->remainingNumber(), 0);
  EXPECT_EQ(remaining(), 0);
}

TEST_F(SplitFormTest, DeleteRefusesTheFirstRowAndAsksForTheOthers) {
  openSplit(0, {{"cinvcode", "FG001"}, {"iquantity", "10"}});
  type(1, "iquantity", QStringLiteral("6"));
  press("tlbAdd");
  press("tlbAdd");
  ASSERT_EQ(list().rows(), 4);
  list().setRow(1);
  press("tlbDel");
  EXPECT_EQ(lastMessage(), QStringLiteral("该行不允许删除！"));
  EXPECT_EQ(list().rows(), 4);
  list().setRow(2);
  script_.answerMsgBox(2, QStringLiteral("确定删除该行数据吗？"));
  press("tlbDel");
  EXPECT_EQ(list().rows(), 4);
  list().setRow(2);
  script_.answerMsgBox(1, QStringLiteral("确定删除该行数据吗？"));
  press("tlbDel");
  EXPECT_EQ(list().rows(), 3);
  QStringList shown;
  for (const QString& q : columnTexts("iquantity")) shown << QString::number(values::val(q));
  EXPECT_EQ(shown, (QStringList{"6", "0"}));
}

TEST_F(SplitFormTest, OkHandsBackEveryRowAsItStandsAndCancelNothing) {
  openSplit(2, {{"cinvcode", "FG001"}, {"iquantity", "10"}});
  type(1, "iquantity", QStringLiteral("7"));
  press("tlbAdd");
  type(2, "iquantity", QStringLiteral("9"));  // more than the line: no check
  press("tlbOK");
  ASSERT_EQ(caller_.handedBack.size(), 1u);
  EXPECT_EQ(columnOf(listdoc::ListDoc(caller_.handedBack[0]), QStringLiteral("iquantity")).size(), 2);
  EXPECT_TRUE(split_->isUnloaded());

  openSplit(2, {{"cinvcode", "FG001"}, {"iquantity", "10"}});
  type(1, "iquantity", QStringLiteral("7"));
  press("tlbCancel");
  EXPECT_EQ(caller_.handedBack.size(), 1u);
  EXPECT_TRUE(split_->isUnloaded());
}

TEST_F(SplitFormTest, EnterInTheLastCellAddsARowAndGoesToTheFirstColumn) {
  issuedesk::SplitForm& split = openSplit(0, {{"cinvcode", "FG001"}, {"iquantity", "10"}});
  const issuedesk::split::ColumnBounds bounds = split.columnBounds();
  ASSERT_GT(bounds.last, bounds.first);
  type(1, "iquantity", QStringLiteral("6"));
  // Not in the last column: nothing.
  list().setRow(1);
  list().setCol(bounds.first);
  int key = 13;
  split.HotKey(key, 0);
  EXPECT_EQ(list().rows(), 2);
  list().setCol(bounds.last);
  split.HotKey(key, 0);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(list().rows(), 3);
  EXPECT_EQ(list().Row(), 2);
  EXPECT_EQ(list().col(), bounds.first);
  // In a transfer mode a refused add still moves to the first column.
  issuedesk::SplitForm& transfer = openSplit(2, {{"cinvcode", "FG001"}, {"iquantity", "10"}});
  list().setRow(1);
  list().setCol(transfer.columnBounds().last);
  transfer.HotKey(key, 0);
  EXPECT_EQ(list().rows(), 2);
  EXPECT_EQ(list().Row(), 1);
  EXPECT_EQ(list().col(), transfer.columnBounds().first);
}

}  // namespace
}  // namespace issuedesktest
