/*
 * Drives the voucher list wrapper through its grid and checks the outcome in three places: the
 * tick column, the log a listener keeps of the wrapper's events, and the message boxes a scripted
 * user interface answers. A test sets the rule, loads rows as XML, queues the answers it expects
 * to need, and then sends key presses, mouse presses or direct calls. The answers have to be
 * queued before the click, because the box comes up while the click is still being handled. The
 * fixture builds list, listener and script afresh for each test, so ticks and logs don't carry
 * over.
 */
#include "pickgrid/vch_lst_for_refof_nq.h"

#include "pickgrid/list_support.h"

#include "common/listdoc/listdoc.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

#include <ostream>
#include <vector>

namespace {

using pickgrid::VchLstForRefofNq;
using namespace pickgridtest;

// Serves both as the rule's error attribute and as the message the tests expect, so the two can't
// drift apart.
const QString kError = QStringLiteral("所选行的仓库和批号必须一致");

// The attributes go into the XML as they are, so a value holding an apostrophe would end its
// attribute early. The rule compares two columns, warehouse and batch.
QString ruleTextOf(const QString& attributes) {
  return QStringLiteral("<rule %1><c name='cwhcode'/><c name='cbatch'/></rule>").arg(attributes);
}

// Records the wrapper's events, with the ticks of every row as they stand
// when ListSelectClick arrives.
struct Listener : pickgrid::VchLstForRefofNqEvents {
  // Has to be set before the first tick, since ListSelectClick reads the grid through it.
  VchLstForRefofNq* list = nullptr;
  QStringList log;
  // The answer handed back in ListSelectAll; false makes the grid keep the ticks it has.
  bool overwrite = true;

  // One character per data row, counted from 1: '-' for an empty tick cell and 'Y' for one with
  // text. Four rows with the third chosen give "--Y-". A sum row has its caption in column 0 and
  // so shows as 'Y' too.
  QString ticks() const {
    QString t;
    for (int r = 1; r < list->VouchList().rows(); ++r) t += list->VouchList().TextMatrix(r, 0).isEmpty() ? '-' : 'Y';
    return t;
  }
  void ListSelectClick(bool Selected) override {
    log << QStringLiteral("SelectClick %1 %2 enabled=%3")
               .arg(Selected)
               .arg(ticks())
               .arg(list->VouchList().GetGridBody().Enabled());
  }
  // Logs just whether other holds a value, which is enough to show that it arrives unset.
  void ListShiftSelect(int from, int to, QVariant& other) override {
    log << QStringLiteral("ShiftSelect %1-%2 other=%3").arg(from).arg(to).arg(other.isValid());
  }
  void ListMouseDown(int button, int shift, double, double) override {
    log << QStringLiteral("MouseDown %1 %2").arg(button).arg(shift);
  }
  void ListSelectAll(bool selected, bool& isOverWrite) override {
    log << QStringLiteral("SelectAll %1").arg(selected);
    isOverWrite = overwrite;
  }
  void ListSumStyle(bool selected) override { log << QStringLiteral("SumStyle %1").arg(selected); }
  // Space is left out because tick() sends it; otherwise a key entry would stand beside each
  // SelectClick entry.
  void ListKeyDown(int keyCode, int shift) override {
    if (keyCode != Qt::Key_Space) log << QStringLiteral("KeyDown %1 %2").arg(keyCode).arg(shift);
  }
  void ListCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool&) override {
    // Logged before the refusal below, so the entry shows the value that was proposed and not the
    // one that is kept.
    log << QStringLiteral("CellValueChanged %1,%2 %3->%4")
               .arg(Row)
               .arg(col)
               .arg(oldValue.toString(), NewValue.toString());
    if (NewValue.toString() == QLatin1String("-1")) NewValue = oldValue;  // refused
  }
};

class VchLstTest : public ::testing::Test {
 protected:
  // The columns are set up here, so a test has to supply just its rows. The listener gets its list
  // pointer before it is connected.
  void SetUp() override {
    list.VouchList().InitHead(columnSet());
    listener.list = &list;
    list.setEvents(&listener);
    list.resize(640, 240);
    list.show();
  }

  // Replaces the rows of an earlier load, which lets one test go through several lists.
  void load(const QString& rows) { list.VouchList().SetListDom(listdoc::ListDoc::fromXml(stockList(rows)).document()); }
  // Row 1 alone starts chosen, and row 4 has the one negative quantity, which the sign cases need.
  void loadFour() {
    load(row("Y", "M01", "螺栓", "01", "B1", "3") + row("", "M02", "螺母", "01", "B1", "2") +
         row("", "M03", "垫圈", "02", "B1", "5") + row("", "M04", "销钉", "01", "B2", "-4"));
  }
  QTableView& view() { return *qobject_cast<QTableView*>(list.VouchList().widget()); }
  // The clerk ticks or unticks a row as with the space bar on its tick cell.
  void tick(int r) {
    // The key acts on the current cell, so row and tick column are set first. sendEvent returns
    // after the event has been handled, so ticks, log and messages can be read straight after the
    // call.
    list.VouchList().setRow(r);
    list.VouchList().setCol(0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(list.VouchList().widget(), &press);
  }
  QString ticks() const { return listener.ticks(); }

  VchLstForRefofNq list;
  Listener listener;
  // Declared before useScript, which is built from it; members are destroyed in reverse order, so
  // the scope ends while the script still exists.
  ui::ScriptedUi script;
  ui::ScopedServices useScript{script};
};

TEST_F(VchLstTest, StartsWithTheEmptyRuleAndAHiddenSumBox) {
  EXPECT_EQ(list.Rule(), QStringLiteral("<rule></rule>"));
  EXPECT_FALSE(list.KoSumStyle()->isVisible());
  EXPECT_FALSE(list.KoSumStyle()->isChecked());
  EXPECT_FALSE(list.IsSelSum());
  EXPECT_EQ(list.VouchList().widget()->geometry(), QRect(0, 0, 640, 240));
  // QRect::right() is left + width - 1, hence 639 for a width of 640.
  EXPECT_EQ(list.KoSumStyle()->geometry().right(), 639);  // right-aligned with the grid
  // A twip is 1/1440 inch, so at 96 dots per inch 270 twips are 270 / 15 = 18 pixels.
  EXPECT_EQ(list.KoSumStyle()->y(), 18);                  // 270 twips below its top
}

// A click sequence over four rows (row 1 chosen at load: warehouse 01, batch
// B1, quantity 3; row 2: 01/B1/2; row 3: 02/B1/5; row 4: 01/B2/-4).
struct ClickCase {
  // Becomes part of the test's name, where googletest accepts just letters, digits and
  // underscores.
  const char* name;
  QString rule;
  std::vector<int> clicks;
  QString ticksAfter;
  // Number of boxes expected; the same number of answers is queued beforehand.
  int messages;
};

// Found by googletest when it prints a parameter; without it a failure would show the struct as
// raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class VchLstClicks : public VchLstTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(VchLstClicks, TheRuleDecidesWhichRowsStayChosen) {
  const ClickCase& c = GetParam();
  list.setRule(c.rule);
  loadFour();
  for (int i = 0; i < c.messages; ++i) script.answerMsgBox(ui::Ok, kError);
  for (int r : c.clicks) tick(r);
  EXPECT_EQ(ticks(), c.ticksAfter);
  EXPECT_EQ(script.messages().size(), c.messages);
  for (const auto& call : script.calls(ui::ScriptedUi::Call::MsgBox)) EXPECT_EQ(call.style, ui::Information);
  // A box too many and a box too few are both caught: unexpected calls are looked for among the
  // faults, missing ones among the unused answers.
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join('\n').toStdString();
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
  // The list document follows the ticks.
  EXPECT_EQ(listdoc::ListDoc(list.VouchList().GetListDom(true)).rowCount(), c.ticksAfter.count('Y'));
}

const QString kCheck = ruleTextOf(QStringLiteral("error='%1'").arg(kError));
// Compares the warehouse alone, so rows 1 (01/B1/3) and 4 (01/B2/-4) agree on it and differ just
// in the sign of the quantity. kUnsigned is the same rule without the sign attribute, which
// isolates the effect of the sign test.
const QString kSigned = QStringLiteral("<rule error='%1' sign='TRUE'><c name='cwhcode'/></rule>").arg(kError);
const QString kUnsigned = QStringLiteral("<rule error='%1'><c name='cwhcode'/></rule>").arg(kError);

// Example joined_then_other_batch_starts_anew: row 1 is chosen at load, row 2 has the same 01/B1
// and joins (YY--), then row 4 with 01/B2 disagrees, so one message comes, both earlier ticks go
// and row 4 stays alone (---Y). In the retick case row 1 is unticked first, so row 3 (02/B1) is
// compared with row 2 (01/B1).
INSTANTIATE_TEST_SUITE_P(
    Sequences, VchLstClicks,
    ::testing::Values(
        ClickCase{"other_warehouse_starts_anew", kCheck, {3}, QStringLiteral("--Y-"), 1},
        ClickCase{"same_warehouse_and_batch_joins", kCheck, {2}, QStringLiteral("YY--"), 0},
        ClickCase{"joined_then_other_batch_starts_anew", kCheck, {2, 4}, QStringLiteral("---Y"), 1},
        ClickCase{"unticking_never_checks", kCheck, {2, 1}, QStringLiteral("-Y--"), 0},
        ClickCase{"retick_after_untick_compares_with_what_is_left", kCheck, {2, 1, 3}, QStringLiteral("--Y-"), 1},
        ClickCase{"empty_rule_accepts_every_row", QStringLiteral("<rule></rule>"), {3, 4}, QStringLiteral("Y-YY"), 0},
        ClickCase{"sign_test_refuses_a_negative_beside_a_positive", kSigned, {4}, QStringLiteral("---Y"), 1},
        ClickCase{"no_sign_test_without_the_sign", kUnsigned, {4}, QStringLiteral("Y--Y"), 0},
        ClickCase{"no_message_without_an_error_text", ruleTextOf(QString()), {3}, QStringLiteral("--Y-"), 0}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// The first tick conflicts with row 1, and the logged "--Y-" shows that row 1 was already cleared
// when the event arrived. The second tick unticks row 3, which raises the event but no message, so
// one answer is enough.
TEST_F(VchLstTest, TheSelectClickEventComesAfterTheRuleWithTheSurfaceDisabledMeanwhile) {
  list.setRule(kCheck);
  loadFour();
  script.answerMsgBox(ui::Ok, kError);
  tick(3);
  tick(3);
  EXPECT_EQ(listener.log, (QStringList{QStringLiteral("SelectClick 1 --Y- enabled=0"),
                                       QStringLiteral("SelectClick 0 ---- enabled=0")}));
  EXPECT_TRUE(list.VouchList().GetGridBody().Enabled());
}

// Row 3 is chosen at load and sets the measure 01/B1: row 1 (02/B1) is left out with a message and
// row 2 joins. The last 'Y' in both tick strings is the sum row's caption, not a choice.
TEST_F(VchLstTest, SelectAllChoosesTheRowsCompatibleWithTheFirstChosenAndSkipsSumRows) {
  list.setRule(kCheck);
  load(row("", "M01", "螺栓", "02", "B1", "3") + row("", "M02", "螺母", "01", "B1", "2") +
       row("Y", "M03", "垫圈", "01", "B1", "5") + row("合计", "", "", "", "", "10"));
  script.answerMsgBox(ui::Ok, kError);
  list.SelectAll();
  EXPECT_EQ(ticks(), QStringLiteral("-YYY"));
  EXPECT_EQ(list.VouchList().TextMatrix(4, 0), QStringLiteral("合计"));  // untouched
  EXPECT_EQ(script.messages(), QStringList{kError});                     // once
  list.UnSelectAll();
  EXPECT_EQ(ticks(), QStringLiteral("---Y"));
  EXPECT_EQ(list.VouchList().TextMatrix(4, 0), QStringLiteral("合计"));
}

TEST_F(VchLstTest, SelectAllWithTheEmptyRuleChoosesEveryRowAndABlankListStaysAsItIs) {
  loadFour();
  list.SelectAll();
  EXPECT_EQ(ticks(), QStringLiteral("YYYY"));
  EXPECT_TRUE(script.messages().isEmpty());

  // A single row with no data stands for a blank list: SelectAll doesn't tick it, and UnSelectAll
  // below doesn't clear a tick it already has.
  load(row("", "", "", "", "", ""));
  list.SelectAll();
  EXPECT_EQ(ticks(), QStringLiteral("-"));
  load(row("Y", "", "", "", "", ""));
  list.UnSelectAll();
  EXPECT_EQ(ticks(), QStringLiteral("Y"));
}

// The event arrives in both runs; just the listener's answer decides whether the ticks change.
TEST_F(VchLstTest, TheGridsSelectAllPassesThroughWithTheListenersAnswer) {
  loadFour();
  listener.overwrite = false;
  list.VouchList().selectAll(true);
  EXPECT_EQ(ticks(), QStringLiteral("Y---"));
  listener.overwrite = true;
  list.VouchList().selectAll(true);
  EXPECT_EQ(ticks(), QStringLiteral("YYYY"));
  EXPECT_EQ(listener.log, (QStringList{QStringLiteral("SelectAll 1"), QStringLiteral("SelectAll 1")}));
}

TEST_F(VchLstTest, ACellEditTheListenerRefusesKeepsTheOldValue) {
  loadFour();
  QAbstractItemModel& model = *view().model();
  // Model rows count from 0 and the grid's data rows from 1, so index (1, 5) is logged as cell
  // 2,5. The second entry still has 2 as its old value, which shows that the refused -1 was not
  // stored.
  model.setData(model.index(1, 5), QStringLiteral("-1"), Qt::EditRole);  // refused by the listener
  model.setData(model.index(1, 5), QStringLiteral("7"), Qt::EditRole);
  EXPECT_EQ(listener.log,
            (QStringList{QStringLiteral("CellValueChanged 2,5 2->-1"), QStringLiteral("CellValueChanged 2,5 2->7")}));
  EXPECT_EQ(list.VouchList().TextMatrix(2, 5), QStringLiteral("7"));
}

TEST_F(VchLstTest, ShiftClickSelectsFromTheAnchorToTheClickedRow) {
  load(row("", "M01", "a", "01", "", "1") + row("", "M02", "b", "01", "", "1") + row("", "M03", "c", "01", "", "1") +
       row("", "M04", "d", "01", "", "1") + row("", "M05", "e", "01", "", "1"));
  // Aims at the middle of the cell as drawn, in column 2 and so away from the tick cell. The event
  // goes to the viewport, whose coordinates visualRect uses.
  auto press = [&](int dataRow, Qt::KeyboardModifiers mods) {
    const QRect cell = view().visualRect(view().model()->index(dataRow - 1, 2));
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(cell.center()),
                      view().viewport()->mapToGlobal(QPointF(cell.center())), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(view().viewport(), &event);
  };
  press(4, Qt::NoModifier);
  EXPECT_EQ(list.anchorRow(), 4);
  press(2, Qt::ShiftModifier);  // above the anchor
  EXPECT_EQ(list.anchorRow(), 4);
  EXPECT_EQ(list.VouchList().Row(), 2);
  // The range is reported from the lower to the higher row although the anchor, 4, lies below the
  // clicked row 2. ShiftSelect comes before the MouseDown of the same press.
  EXPECT_EQ(listener.log, (QStringList{QStringLiteral("MouseDown 1 0"), QStringLiteral("ShiftSelect 2-4 other=0"),
                                       QStringLiteral("MouseDown 1 1")}));
  // Every visible row is hit where it is drawn.
  for (int r = 1; r <= 5; ++r) {
    press(r, Qt::NoModifier);
    EXPECT_EQ(list.anchorRow(), r);
  }
}

// The box is shown directly to make the second half meaningful: setIsShowSum(true) hides it again.
TEST_F(VchLstTest, TheSumStyleBoxReportsItsValueAndStaysHiddenWhateverIsShowSumSays) {
  list.KoSumStyle()->show();
  list.KoSumStyle()->click();
  EXPECT_EQ(listener.log, QStringList{QStringLiteral("SumStyle 1")});
  list.setIsShowSum(true);
  EXPECT_FALSE(list.KoSumStyle()->isVisible());
}

TEST_F(VchLstTest, PictureWithDemoLikeRows) {
  list.setRule(kCheck);
  load(row("Y", "M0101", "六角螺栓 M8×30", "01", "B2026-03", "120") +
       row("Y", "M0102", "平垫圈 8", "01", "B2026-03", "240") + row("", "M0205", "弹簧垫圈 8", "02", "B2026-01", "60") +
       row("", "M0310", "焊接支架", "01", "B2026-02", "-4") + row("", "M0411", "铝型材 40×40", "03", "", "12.5"));
  list.VouchList().setSumStyle(2);
  list.resize(720, 260);
  // Lets pending resize and paint events run before the picture is taken.
  QApplication::processEvents();
  const QImage image = list.grab().toImage();
  ASSERT_FALSE(image.isNull());
  const QString path = QDir::temp().filePath(QStringLiteral("pickgrid_vchlst.png"));
  ASSERT_TRUE(image.save(path));
  // The grabbed image is measured in device pixels: at a ratio of 2 the 720 wide list gives 1440.
  EXPECT_EQ(image.width(), 720 * image.devicePixelRatio());
}

}  // namespace
