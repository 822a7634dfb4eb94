/*
 * Drives the two-list stock search control through its toolbar, grids, keyboard and splitter, and
 * compares the events it raises with a text log. The fixture puts a scripted column-set service in
 * place for the suite, then before each test connects the recording form, heads both grids and
 * shows the control. Results are read from the form's log, from the static key list of the
 * scripted service and from the widgets themselves. The statics outlive a single test: set-up
 * clears the keys, but a changed dialog answer has to be put back by the test that changed it.
 */
#include "pickgrid/searchstock.h"

#include "pickgrid/list_support.h"

#include "common/listdoc/listdoc.h"
#include "host/services/core/host_helper_service.h"
#include "hostapi/colset.h"
#include "platform/com/object.h"
#include "platform/ui/scripted_ui.h"
#include "support/clerk_language.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using namespace pickgridtest;
using pickgrid::searchstock;

// The column-set service as the stock search uses it: the key it was set to
// and a scripted dialog answer.
struct SearchColumnSets : hostapi::ColumnSetService {
  // Static because the class factory makes a new service object per call and the tests hold no
  // pointer to it; what one instance records has to be readable without it.
  static inline QStringList keys;
  // What ShowSetting returns: 1 lets the column command go on to raise btnLmClick, 0 ends it
  // without an event. SetUp does not reset it.
  static inline int answer = 1;
  void init(const QString&, const QString&) override {}
  void setColMode(const QString& key, int, int) override { keys << key; }
  QString GetSqlString() const override { return {}; }
  QString GetOrderString() const override { return {}; }
  QString getColInfo() const override { return {}; }
  int ShowSetting(QWidget*) override { return answer; }
  int colIndex(const QString&) const override { return -1; }
  void refresh() override {}
};

// Each handler appends its name and arguments as one string, so a single list comparison checks
// which events came, with what values and in what order.
struct SearchForm : pickgrid::searchstockEvents {
  QStringList log;
  void RightSelectClick(bool Selected, int Row) override {
    // The flag prints as 1 or 0: ticking row 1 reads "RightSelectClick 1 1".
    log << QStringLiteral("RightSelectClick %1 %2").arg(Selected).arg(Row);
  }
  void btnExitClick() override { log << QStringLiteral("btnExitClick"); }
  void btnOkClick() override { log << QStringLiteral("btnOkClick"); }
  void btnMakeVouchClick() override { log << QStringLiteral("btnMakeVouchClick"); }
  void btnSelClick() override { log << QStringLiteral("btnSelClick"); }
  void btnUnSelClick() override { log << QStringLiteral("btnUnSelClick"); }
  void LeftClick(int Row) override { log << QStringLiteral("LeftClick %1").arg(Row); }
  void btnLmClick(int i) override { log << QStringLiteral("btnLmClick %1").arg(i); }
  void VouchList2CellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool&) override {
    // Logged before the value is overwritten, so the log keeps what was typed. Both texts go into
    // one arg call, so a percent sign inside the old value is not taken for a placeholder.
    log << QStringLiteral("VouchList2CellValueChanged %1,%2 %3->%4")
               .arg(Row)
               .arg(col)
               .arg(oldValue.toString(), NewValue.toString());
    // NewValue is a reference, and the grid stores what is left in it: a cell of 8 edited to 9
    // logs "8->9" and ends up as 5.
    NewValue = QStringLiteral("5");  // the form caps the quantity
  }
};

class SearchstockTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Done at suite level because the fixture's control is constructed before SetUp runs;
    // registered there, the class would come too late for anything the constructor creates.
    columnSets_.emplace(QStringLiteral("VelaColset.clsColSet"), [] { return std::make_shared<SearchColumnSets>(); });
  }
  static void TearDownTestSuite() { columnSets_.reset(); }
  // The column sets of the tests in place of the host's, for the suite.
  static inline std::optional<com::ScopedClass> columnSets_;
  void SetUp() override {
    SearchColumnSets::keys.clear();
    control.setEvents(&form);
    // Both grids are headed from the same column set, so a column number means the same column on
    // the left and on the right.
    control.VouchListLeft().InitHead(columnSet());
    control.VouchListRight().InitHead(columnSet());
    control.resize(900, 400);
    control.show();
  }
  // Wraps the parsed document in the QVariant that SetLeftDom takes.
  QVariant dom(const QString& rows) {
    return QVariant::fromValue(listdoc::ListDoc::fromXml(stockList(rows)).document());
  }

  // Declared before control and therefore destroyed after it, so the address given to setEvents
  // outlives the control.
  SearchForm form;
  searchstock control;
};

TEST_F(SearchstockTest, ToolbarCommandsBecomeTheFormsEvents) {
  struct Case {
    const char* button;
    const char* menu;
    QStringList log;
    QStringList keys;
  };
  const Case cases[] = {
      {"tlbExit", "", {QStringLiteral("btnExitClick")}, {}},
      {"tlbOk", "", {QStringLiteral("btnOkClick")}, {}},
      {"tlbMakeVouch", "", {QStringLiteral("btnMakeVouchClick")}, {}},
      {"tlbSel", "", {QStringLiteral("btnSelClick")}, {}},
      {"tlbUnSel", "", {QStringLiteral("btnUnSelClick")}, {}},
      {"tlbHelp", "", {}, {}},
      {"tlbLM", "tlbRight", {QStringLiteral("btnLmClick 1")}, {QStringLiteral("flkST11")}},
      {"tlbLM", "tlbLeft", {QStringLiteral("btnLmClick 0")}, {QStringLiteral("flkST10")}},
  };
  for (const Case& c : cases) {
    // Both recorders are emptied for each case, so an event or key left from the previous button
    // cannot satisfy or spoil the comparison.
    form.log.clear();
    SearchColumnSets::keys.clear();
    // An empty menu name stands for a click on the button itself. Both names are C strings, so the
    // first character is enough to tell.
    if (*c.menu)
      control.KoToolbar().clickMenu(QString::fromLatin1(c.button), QString::fromLatin1(c.menu));
    else
      control.KoToolbar().clickButton(QString::fromLatin1(c.button));
    EXPECT_EQ(form.log, c.log) << c.button;
    EXPECT_EQ(SearchColumnSets::keys, c.keys) << c.button;
  }
  // A dialog that changed nothing raises nothing.
  form.log.clear();
  SearchColumnSets::answer = 0;
  control.KoToolbar().clickMenu(QStringLiteral("tlbLM"), QStringLiteral("tlbRight"));
  // Put back at once, since the later tests share this static.
  SearchColumnSets::answer = 1;
  EXPECT_TRUE(form.log.isEmpty());
  EXPECT_EQ(control.Mode, 0);
}

// The help and exit the clerk sees are the last two of the strip; the two
// kept in the middle for the positions' sake are not shown. Exit reaches the
// form; help is the window's F1 and no more.
TEST_F(SearchstockTest, TheHelpAndExitShownAreTheOnesThatWork) {
  QStringList shown;
  const hostapi::ButtonStrip& strip = control.strip();
  // Picked by caption and visibility, then named by key. The strip's order is kept, so the
  // expected list also says that help stands before exit.
  for (const hostapi::ToolButton& b : strip.buttons)
    if (b.caption == QStringLiteral("帮助") || b.caption == QStringLiteral("退出"))
      if (b.visible) shown << b.key;
  EXPECT_EQ(shown, (QStringList{QStringLiteral("tlbHelp"), QStringLiteral("tlbExit")}));

  // Counts F1 presses and returns false, so the event still goes on to the window as it would
  // without the filter.
  struct HelpKeys : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) ++presses;
      return false;
    }
  } help;
  control.window()->installEventFilter(&help);
  form.log.clear();
  control.KoToolbar().clickButton(QStringLiteral("tlbHelp"));
  EXPECT_EQ(help.presses, 1);
  EXPECT_TRUE(form.log.isEmpty());
  control.KoToolbar().clickButton(QStringLiteral("tlbExit"));
  EXPECT_EQ(form.log, QStringList{QStringLiteral("btnExitClick")});
  control.window()->removeEventFilter(&help);
}

TEST_F(SearchstockTest, TheStripKeepsItsDesignCaptionsAndTheColumnButtonOffersBothSides) {
  const hostapi::ButtonStrip& strip = control.strip();
  ASSERT_EQ(strip.buttons.size(), 37u);
  EXPECT_EQ(strip.buttons[34].key, QStringLiteral("tlbOk"));
  EXPECT_EQ(strip.buttons[34].caption, QStringLiteral("确认"));
  EXPECT_EQ(strip.buttons[0].caption, QStringLiteral("打印"));
  // indexOf counts from 1 while the vector counts from 0, hence lm - 1 below. The assert ends the
  // test for an absent button, whose index would otherwise wrap to a huge unsigned number.
  const int lm = strip.indexOf(QStringLiteral("tlbLM"));
  ASSERT_GT(lm, 0);
  EXPECT_EQ(strip.buttons[static_cast<std::size_t>(lm - 1)].style, hostapi::tbrDropdown);
  EXPECT_EQ(strip.buttons[static_cast<std::size_t>(lm - 1)].menus.size(), 2u);
}

// The strip's captions are the clerk's language's; the keys the commands
// dispatch on stay as they are.
TEST_F(SearchstockTest, TheStripsCaptionsFollowTheClerksLanguage) {
  struct Case {
    const char* language;
    const char16_t* print;
    const char16_t* stock;
    const char16_t* ok;
    const char16_t* exit;
    const char16_t* rightColumns;
  };
  const Case cases[] = {{"zh-cn", u"打印", u"库存", u"确认", u"退出", u"右侧栏目"},
                        {"zh-tw", u"打印", u"庫存", u"確認", u"退出", u"右側欄目"},
                        {"en-us", u"Print", u"Stock", u"Confirm", u"Exit", u"Columns of the right list"}};
  testsupport::ClerkLanguage language;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    language.set(c.language);
    // Made after the language is set, so its strip is built under that language. The fixture's
    // control already exists by then and is not used here.
    searchstock shown;
    const hostapi::ButtonStrip& strip = shown.strip();
    ASSERT_EQ(strip.buttons.size(), 37u);
    const auto caption = [&](const char* key) {
      const int at = strip.indexOf(QString::fromLatin1(key));
      // An absent key gives a text that no case expects, so the comparison fails readably instead
      // of indexing outside the strip.
      return at > 0 ? strip.buttons[static_cast<std::size_t>(at - 1)].caption : QStringLiteral("<none>");
    };
    EXPECT_EQ(caption("tlbPrint"), QString::fromUtf16(c.print));
    EXPECT_EQ(caption("tlbSskc"), QString::fromUtf16(c.stock));
    EXPECT_EQ(caption("tlbOk"), QString::fromUtf16(c.ok));
    EXPECT_EQ(caption("tlbExit"), QString::fromUtf16(c.exit));
    EXPECT_EQ(strip.buttons[34].toolTip, strip.buttons[34].caption);
    const hostapi::ToolButton& columns =
        strip.buttons[static_cast<std::size_t>(strip.indexOf(QStringLiteral("tlbLM")) - 1)];
    ASSERT_EQ(columns.menus.size(), 2u);
    EXPECT_EQ(columns.menus[1].text, QString::fromUtf16(c.rightColumns));
  }
}

TEST_F(SearchstockTest, ListsClicksAndEdits) {
  // The steps below share one log that is compared at the end, so their order is part of the test:
  // a click on the left, a tick on the right, then an edit on the right.
  control.SetLeftDom(dom(row("", "M01", "螺栓", "01", "B1", "3") + row("", "M02", "螺母", "01", "B1", "2")));
  control.SetLeftDom(QVariant());   // nothing
  control.SetLeftDom(QVariant(7));  // nothing
  // Header plus two data rows: the empty variant and the number 7 left the loaded list as it was.
  EXPECT_EQ(control.VouchListLeft().rows(), 3);
  EXPECT_EQ(control.LeftTextMatrix(2, QVariant(QStringLiteral("1"))), QStringLiteral("M02"));
  // A column given as text has to be a number: "1" is read as column 1, while a column name
  // throws.
  EXPECT_THROW(control.LeftTextMatrix(2, QVariant(QStringLiteral("cinvcode"))), std::invalid_argument);
  control.VouchListRight().SetListDom(
      listdoc::ListDoc::fromXml(stockList(row("", "M01", "螺栓", "02", "B9", "8"))).document());

  QTableView& left = *qobject_cast<QTableView*>(control.VouchListLeft().widget());
  // The model has no header row and counts from 0, so model row 1 is list row 2, which is why the
  // log says "LeftClick 2".
  const QPointF at = left.visualRect(left.model()->index(1, 2)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, left.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, left.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // Sent to the viewport, because an item view takes its mouse events there and the cell rectangle
  // is in viewport coordinates.
  QApplication::sendEvent(left.viewport(), &press);
  QApplication::sendEvent(left.viewport(), &release);

  // The space key acts on the current cell, so row 1 and the mark column 0 are made current first.
  control.VouchListRight().setRow(1);
  control.VouchListRight().setCol(0);
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(control.VouchListRight().widget(), &space);
  QAbstractItemModel& right = *qobject_cast<QTableView*>(control.VouchListRight().widget())->model();
  // Model row 0 is list row 1. Writing with the edit role takes the path of a cell editor, so the
  // form sees the change and can replace the value.
  right.setData(right.index(0, 5), QStringLiteral("9"), Qt::EditRole);
  EXPECT_EQ(control.RightTextMatrix(1, 5), QStringLiteral("5"));
  EXPECT_EQ(form.log, (QStringList{QStringLiteral("LeftClick 2"), QStringLiteral("RightSelectClick 1 1"),
                                   QStringLiteral("VouchList2CellValueChanged 1,5 8->9")}));
  EXPECT_EQ(listdoc::ListDoc(control.GetRightDom(true)).rowCount(), 1);

  // Lets pending layout and paint events run before the picture is taken. Saving fails on a null
  // image, so an empty grab fails the test.
  QApplication::processEvents();
  const QImage image = control.grab().toImage();
  ASSERT_TRUE(image.save(QDir::temp().filePath(QStringLiteral("pickgrid_searchstock.png"))));
}

TEST_F(SearchstockTest, TheLeftGridTakesAThirdAndTheSplitterMovesBoth) {
  control.resize(600, 400);  // 9000 twips wide
  QApplication::processEvents();
  const QRect left = control.VouchListLeft().widget()->geometry();
  const QRect right = control.VouchListRight().widget()->geometry();
  // At 15 twips a pixel, a third of 9000 is 3000 twips or 200 pixels. The right grid has 398, and
  // the 2 pixels between them are the splitter: 200 + 2 + 398 = 600.
  EXPECT_EQ(left.width(), 200);   // 3000 twips
  EXPECT_EQ(right.width(), 398);  // 5970 twips
  EXPECT_EQ(right.x(), 202);
  EXPECT_EQ(left.y(), control.KoToolbar().widget()->height());

  QWidget& bar = *control.SplitterV();
  // Positions are relative to the splitter bar. A release reports no button as held, while press
  // and move report the left one.
  auto send = [&](QEvent::Type type, double x) {
    QMouseEvent e(type, QPointF(x, 5), bar.mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &e);
  };
  send(QEvent::MouseMove, 40);  // not dragging: nothing moves
  EXPECT_EQ(control.VouchListLeft().widget()->width(), 200);
  send(QEvent::MouseButtonPress, 0);
  // Pressed at 0 and moved to 40, the left grid grows by 40 to 240 and the right one shrinks to
  // 358, starting at 242; the total stays 600.
  send(QEvent::MouseMove, 40);
  send(QEvent::MouseButtonRelease, 0);
  EXPECT_EQ(control.VouchListLeft().widget()->width(), 240);
  EXPECT_EQ(control.VouchListRight().widget()->x(), 242);
  EXPECT_EQ(control.VouchListRight().widget()->width(), 358);
  send(QEvent::MouseButtonPress, 0);
  send(QEvent::MouseMove, 500);  // the right grid would vanish: nothing moves
  EXPECT_EQ(control.VouchListLeft().widget()->width(), 240);
}

}  // namespace
