// The workbench's collapse buttons and splitter bars on its widgets: each
// button runs its own rule of the layout and the widgets take the places it
// gives; a bar pressed with any mouse button takes the mouse until the
// release and drags the boundary it stands on.
#include "workbench_form_fixture.h"

#include "earmarklot/workbench/workbench_collapse.h"
#include "earmarklot/workbench/workbench_layout.h"
#include "support/print_qstring.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace earmarklot {
namespace layout {
void PrintTo(const Rect& r, std::ostream* os);
}
namespace {

using earmarklottest::WorkbenchFormTest;
using layout::Ctl;

class WorkbenchFormCollapse : public WorkbenchFormTest {
 protected:
  // A sales-order workbench shown with its bottom band.
  void open() {
    setLayoutValue("showbottom", QStringLiteral("1"));
    openRun();
    form->Showform();
    form->window()->resize(1200, 700);
    QCoreApplication::processEvents();
    ASSERT_FALSE(widget("picbottom")->isHidden());
  }

  // The form's layout is `expected`, and every widget stands and shows as it says.
  void expectLayout(const layout::LayoutState& expected) {
    const layout::LayoutState& s = form->layoutState();
    for (int i = static_cast<int>(Ctl::CTBCtrl1); i < layout::kControlCount; ++i) {
      const Ctl c = static_cast<Ctl>(i);
      SCOPED_TRACE(layout::nameOf(c));
      EXPECT_EQ(s[c].rect, expected[c].rect);
      EXPECT_EQ(s[c].visible, expected[c].visible);
      QWidget* w = form->control(QString::fromLatin1(layout::nameOf(c)));
      EXPECT_EQ(w->geometry(), layout::widgetGeometry(s, c));
      EXPECT_EQ(!w->isHidden(), s[c].visible);
    }
  }

  void click(const char* name) { static_cast<QAbstractButton*>(widget(name))->click(); }

  void mouse(const char* bar, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QWidget* w = widget(bar);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
  }
};

TEST_F(WorkbenchFormCollapse, EachButtonRunsItsRuleAndTheWidgetsFollow) {
  using Rule = void (*)(layout::LayoutState&);
  const struct {
    const char* button;
    Rule rule;
  } clicks[] = {
      // Collapse and restore in turn, the top band inside the middle band's
      // collapse, then the panes: hide, halves, hide the other.
      {"cmdmidtop", [](layout::LayoutState& s) { layout::cmdmidtop_Click(s, true); }},
      {"cmdPicbottom", layout::cmdPicbottom_Click},
      {"cmdmidtopdown", layout::cmdmidtopdown_Click},
      {"cmdPicbottomDown", layout::cmdPicbottomDown_Click},
      {"cmdTopLeft", layout::cmdTopLeft_Click},
      {"cmdTopLeft", layout::cmdTopLeft_Click},
      {"cmdtopright", layout::cmdtopright_Click},
      {"cmdbottomRight", layout::cmdbottomRight_Click},
      {"cmdbottomRight", layout::cmdbottomRight_Click},
      {"cmdbottomLeft", layout::cmdbottomLeft_Click},
  };
  open();
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.button);
    layout::LayoutState expected = form->layoutState();
    c.rule(expected);
    const std::vector<Ctl> changed = [&] {
      std::vector<Ctl> out;
      for (int i = 1; i < layout::kControlCount; ++i)
        if (!(expected.controls[i].rect == form->layoutState().controls[i].rect) ||
            expected.controls[i].visible != form->layoutState().controls[i].visible)
          out.push_back(static_cast<Ctl>(i));
      return out;
    }();
    EXPECT_FALSE(changed.empty());  // each click changes something
    click(c.button);
    expectLayout(expected);
  }
  // The top band hidden and the restore button on the collapse button's place.
  click("cmdmidtop");
  EXPECT_TRUE(widget("picTop")->isHidden());
  EXPECT_TRUE(widget("cmdmidtop")->isHidden());
  EXPECT_FALSE(widget("cmdmidtopdown")->isHidden());
  EXPECT_EQ(widget("cmdmidtopdown")->geometry(), widget("cmdmidtop")->geometry());
  EXPECT_EQ(widget("picmidtop")->y(), widget("picTop")->y());
}

TEST_F(WorkbenchFormCollapse, AResizeKeepsTheCollapsedBandsCollapsed) {
  open();
  click("cmdmidtop");
  click("cmdPicbottom");
  form->window()->resize(1000, 760);
  QCoreApplication::processEvents();
  const layout::LayoutState& s = form->layoutState();
  EXPECT_FALSE(s[Ctl::picTop].visible);
  EXPECT_FALSE(s[Ctl::picMid].visible);
  EXPECT_FLOAT_EQ(s[Ctl::picMidBottom].rect.top, s[Ctl::picmidtop].rect.bottom() + 20);
  expectLayout(s);
}

TEST_F(WorkbenchFormCollapse, VerticalBarDragsWithAnyButtonAndHoldsTheMouse) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    open();
    const double left = form->layoutState()[Ctl::picTopLeft].rect.width;
    mouse("pictopmid", QEvent::MouseButtonPress, {5, 30}, button);
    EXPECT_EQ(QWidget::mouseGrabber(), widget("pictopmid"));
    EXPECT_EQ(form->splitterDrag().m_bPaneDrag, -1);
    // 20 pixels right: 300 twips; the pointer is again over the grab point.
    mouse("pictopmid", QEvent::MouseMove, {25, 30}, button);
    EXPECT_EQ(form->layoutState()[Ctl::picTopLeft].rect.width, left + 300);
    // Far past the band's right edge: refused, the bar stays.
    mouse("pictopmid", QEvent::MouseMove, {5000, 30}, button);
    EXPECT_EQ(form->layoutState()[Ctl::picTopLeft].rect.width, left + 300);
    // Back where the drag started: 20 pixels left of the moved bar's grab point.
    mouse("pictopmid", QEvent::MouseMove, {-15, 30}, button);
    EXPECT_EQ(form->layoutState()[Ctl::picTopLeft].rect.width, left);
    expectLayout(form->layoutState());
    mouse("pictopmid", QEvent::MouseButtonRelease, {-15, 30}, button);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(form->splitterDrag().m_bPaneDrag, 0);
    EXPECT_EQ(form->splitterDrag().m_iPaneDragX, 0);
    // Released: a move does nothing.
    mouse("pictopmid", QEvent::MouseMove, {40, 30}, button);
    EXPECT_EQ(form->layoutState()[Ctl::picTopLeft].rect.width, left);
    form->Unload();
  }
}

TEST_F(WorkbenchFormCollapse, HorizontalBarsMoveTheBands) {
  open();
  const layout::LayoutState before = form->layoutState();
  mouse("picMidBottom", QEvent::MouseButtonPress, {40, 8}, Qt::LeftButton);
  EXPECT_EQ(QWidget::mouseGrabber(), widget("picMidBottom"));
  mouse("picMidBottom", QEvent::MouseMove, {40, 18}, Qt::LeftButton);  // 150 twips down
  mouse("picMidBottom", QEvent::MouseButtonRelease, {40, 18}, Qt::LeftButton);
  const layout::LayoutState& s = form->layoutState();
  EXPECT_EQ(s[Ctl::picMid].rect.height, before[Ctl::picMid].rect.height + 150);
  EXPECT_EQ(s[Ctl::picMidBottom].rect.top, before[Ctl::picMidBottom].rect.top + 150);
  EXPECT_EQ(s[Ctl::picbottom].rect.height, before[Ctl::picbottom].rect.height - 150);
  EXPECT_EQ(s[Ctl::picTop].rect, before[Ctl::picTop].rect);

  mouse("picmidtop", QEvent::MouseButtonPress, {40, 8}, Qt::LeftButton);
  mouse("picmidtop", QEvent::MouseMove, {40, -12}, Qt::LeftButton);  // 300 twips up
  mouse("picmidtop", QEvent::MouseButtonRelease, {40, -12}, Qt::LeftButton);
  EXPECT_EQ(s[Ctl::picTop].rect.height, before[Ctl::picTop].rect.height - 300);
  EXPECT_EQ(s[Ctl::picMid].rect.height, before[Ctl::picMid].rect.height + 150 + 300);
  EXPECT_EQ(s[Ctl::picMidBottom].rect.top, before[Ctl::picMidBottom].rect.top + 150);
  expectLayout(s);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

}  // namespace
}  // namespace earmarklot
