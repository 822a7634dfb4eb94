// The order workbench's band layout as numbers (twips): the window's resize
// scales the order and middle bands, keeps the strips and gives the bottom
// band the rest; a minimised window keeps every band; the upper bar centres
// its collapse button and, in English, lines up its row; the collapse button
// moves the bands below into the order band's place.

#include "earmarkorder/workbench_layout.h"

#include "earmarklot/workbench/workbench_collapse.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace earmarkorder {
namespace {

namespace layout = earmarklot::layout;
using layout::Ctl;
using layout::LayoutState;

// A laid-out order workbench of the designed size.
LayoutState laidOut(bool english = false) {
  LayoutState s = layout::designedLayout();
  orderlayout::useOrderLayout(s);
  s.english = english;
  s.m_bShowBottom = true;
  // Runs the first layout at the designed size, once the order layout, the language and the bottom
  // band are set, so that later resizes in the tests have a last height to scale from.
  layout::windowResized(s, layout::kDesignedWidth, layout::kDesignedHeight);
  EXPECT_FALSE(s.m_bFirstLayout);
  return s;
}

// A hidden band keeps its rectangle but takes no room, so it counts as 0 in the sum of heights.
double shown(const LayoutState& s, Ctl c) { return s[c].visible ? s[c].rect.height : 0.0; }

TEST(OrderWorkbenchLayout, AResizeScalesTheGridBandsAndGivesTheBottomBandTheRest) {
  struct Case {
    const char* name;
    double width, height;
    bool topShown, midShown;
  };
  const Case cases[] = {
      {"double height", layout::kDesignedWidth, 2 * layout::kDesignedHeight, true, true},
      {"wider and lower", 16000, 7000, true, true},
      {"order band hidden", 14000, 9000, false, true},
      {"middle band hidden", 14000, 9000, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LayoutState s = laidOut();
    s[Ctl::picTop].visible = k.topShown;
    s[Ctl::picMid].visible = k.midShown;
    // The copy is taken once the visibility is set and before the resize, so the expected heights
    // come from the same state that the resize starts from.
    const LayoutState b = s;
    // The factor is the new height over the last one: at double height it comes to 2, so a band of
    // 3000 twips would become 6000.
    const double f = k.height / static_cast<double>(b.m_lLastHeight);
    layout::windowResized(s, k.width, k.height);

    const double T = b[Ctl::CTBCtrl1].rect.height;
    EXPECT_FLOAT_EQ(s[Ctl::picwhere].rect.top, T);
    EXPECT_FLOAT_EQ(s[Ctl::picwhere].rect.width, k.width);
    EXPECT_FLOAT_EQ(s[Ctl::picwhere].rect.height, b[Ctl::picwhere].rect.height);
    EXPECT_FLOAT_EQ(s[Ctl::picTop].rect.top, T + b[Ctl::picwhere].rect.height + 20);
    // The band is scaled even while it is hidden, so it has the right height when it is shown
    // again; the product is compared with a tolerance of 0.01 twips.
    EXPECT_NEAR(s[Ctl::picTop].rect.height, b[Ctl::picTop].rect.height * f, 0.01);
    // With the order band hidden, the strip below moves up to 20 twips under the band's top, which
    // is placed even when the band is not visible.
    const double barTop = (k.topShown ? s[Ctl::picTop].rect.bottom() : s[Ctl::picTop].rect.top) + 20;
    EXPECT_FLOAT_EQ(s[Ctl::picmidtop].rect.top, barTop);
    EXPECT_FLOAT_EQ(s[Ctl::picmidtop].rect.height, b[Ctl::picmidtop].rect.height);
    EXPECT_FLOAT_EQ(s[Ctl::picMid].rect.top, s[Ctl::picmidtop].rect.bottom() + 20);
    EXPECT_NEAR(s[Ctl::picMid].rect.height, b[Ctl::picMid].rect.height * f, 0.01);
    const double lowerBar = (k.midShown ? s[Ctl::picMid].rect.bottom() : s[Ctl::picmidtop].rect.bottom()) + 20;
    EXPECT_FLOAT_EQ(s[Ctl::picMidBottom].rect.top, lowerBar);
    EXPECT_FLOAT_EQ(s[Ctl::picMidBottom].rect.height, b[Ctl::picMidBottom].rect.height);
    EXPECT_FLOAT_EQ(s[Ctl::picbottom].rect.top, s[Ctl::picMidBottom].rect.bottom() + 20);
    // The bottom band is what is left of the window height after CTBCtrl1, the inner heights of
    // both strips, a fixed 200, the two bands as far as they show, and picOperate. Hiding the
    // order band therefore makes the bottom band taller by that band's scaled height.
    const double rest = k.height - T - layout::innerHeight(s, Ctl::picMidBottom) -
                        layout::innerHeight(s, Ctl::picmidtop) - 200 - shown(s, Ctl::picTop) - shown(s, Ctl::picMid) -
                        s[Ctl::picOperate].rect.height;
    EXPECT_NEAR(s[Ctl::picbottom].rect.height, rest, 0.01);
    EXPECT_EQ(s.m_lLastWidth, static_cast<long>(k.width));
    EXPECT_EQ(s.m_lLastHeight, static_cast<long>(k.height));
    EXPECT_FLOAT_EQ(s[Ctl::PictureJG].rect.width, s[Ctl::picbottomLeft].rect.width);
    EXPECT_FLOAT_EQ(s[Ctl::KoCheckBoxFP].rect.width, s[Ctl::picbottomright].rect.width);
  }
}

TEST(OrderWorkbenchLayout, MinimisingAndRestoringKeepsTheBands) {
  LayoutState s = laidOut();
  layout::windowResized(s, 15000, 10000);
  const LayoutState b = s;
  layout::windowResized(s, 0, 0);
  for (const Ctl c : {Ctl::picwhere, Ctl::picTop, Ctl::picmidtop, Ctl::picMid, Ctl::picMidBottom, Ctl::picbottom})
    EXPECT_EQ(s[c].rect, b[c].rect) << layout::nameOf(c);
  // The size of 0 is not stored. The last height stays 10000, so the restore to 10000 scales by
  // 10000 / 10000 = 1 and the bands return exactly; a stored 0 would leave nothing to scale from.
  EXPECT_EQ(s.m_lLastHeight, 10000);
  layout::windowResized(s, 15000, 10000);
  for (const Ctl c : {Ctl::picTop, Ctl::picMid, Ctl::picbottom}) EXPECT_EQ(s[c].rect, b[c].rect) << layout::nameOf(c);
}

TEST(OrderWorkbenchLayout, ALastHeightOfNoneScalesByOne) {
  LayoutState s = laidOut();
  const double top = s[Ctl::picTop].rect.height;
  // Zero would be the divisor of the factor; the band must keep its height instead, and the new
  // height is stored so that the next resize scales normally.
  s.m_lLastHeight = 0;
  layout::windowResized(s, 14000, 12000);
  EXPECT_FLOAT_EQ(s[Ctl::picTop].rect.height, top);
  EXPECT_EQ(s.m_lLastHeight, 12000);
}

TEST(OrderWorkbenchLayout, TheUpperBarCentresItsButtonAndLinesUpItsRowInEnglish) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Chinese");
    LayoutState s = laidOut(english);
    const double commandLeft = s[Ctl::ctlCommandButton1].rect.left;
    // The width grows and comes back, so a position moved relative to its last value, and not
    // worked out afresh, would show as a drift in the third round.
    for (const double width : {14000.0, 18000.0, 14000.0}) {
      layout::windowResized(s, width, 9000);
      EXPECT_FLOAT_EQ(s[Ctl::cmdmidtop].rect.left,
                      (layout::innerWidth(s, Ctl::picmidtop) - s[Ctl::cmdmidtop].rect.width) / 2);
      if (!english) {
        EXPECT_FLOAT_EQ(s[Ctl::ctlCommandButton1].rect.left, commandLeft);
        continue;
      }
      EXPECT_FLOAT_EQ(s[Ctl::ctlCommandButton1].rect.left, s[Ctl::AllStepButton].rect.right() + 200);
      EXPECT_FLOAT_EQ(s[Ctl::KoLabel2].rect.width, 2000);
      EXPECT_FLOAT_EQ(s[Ctl::tWHCode].rect.left, s[Ctl::KoLabel2].rect.right());
      EXPECT_FLOAT_EQ(s[Ctl::cmdwh].rect.left, s[Ctl::tWHCode].rect.right());
      // The radios at their place, or clear of the warehouse button where
      // the captions pushed it past that place.
      EXPECT_FLOAT_EQ(s[Ctl::picOperate].rect.left, std::max(6000.0, s[Ctl::cmdwh].rect.right() + 200));
      EXPECT_GE(s[Ctl::picOperate].rect.left, s[Ctl::cmdwh].rect.right());
      // Half the window width less 200: 6800 at 14000 and 8800 at 18000.
      EXPECT_FLOAT_EQ(s[Ctl::picOperate].rect.width, width / 2 - 200);
      EXPECT_FLOAT_EQ(s[Ctl::rReserve].rect.width, 1000);
      EXPECT_FLOAT_EQ(s[Ctl::rFree].rect.width, 1000);
      EXPECT_FLOAT_EQ(s[Ctl::rFree].rect.left, s[Ctl::rReserve].rect.right() + 100);
    }
  }
}

// The order band's collapse: the upper bar takes its top, the band hides
// and the restore button stands where the collapse button stood; the
// restore shows the band and its collapse button again.
TEST(OrderWorkbenchLayout, TheCollapseButtonMovesTheBandsBelowUp) {
  for (const bool reserve : {true, false}) {
    SCOPED_TRACE(reserve ? "reserve" : "release");
    LayoutState s = laidOut();
    // For a release the lower strip and the bottom band are hidden before the click, and the upper
    // bands must move just as they do for a reservation.
    if (!reserve) {
      s[Ctl::picMidBottom].visible = false;
      s[Ctl::picbottom].visible = false;
    }
    const LayoutState b = s;
    layout::cmdmidtop_Click(s, reserve);
    EXPECT_FALSE(s[Ctl::picTop].visible);
    EXPECT_FLOAT_EQ(s[Ctl::picmidtop].rect.top, b[Ctl::picTop].rect.top);
    // Straight after the click the middle band touches the strip, without the 20 twips that a
    // resize puts between them.
    EXPECT_FLOAT_EQ(s[Ctl::picMid].rect.top, b[Ctl::picTop].rect.top + b[Ctl::picmidtop].rect.height);
    EXPECT_TRUE(s[Ctl::cmdmidtopdown].visible);
    EXPECT_FALSE(s[Ctl::cmdmidtop].visible);
    EXPECT_FLOAT_EQ(s[Ctl::cmdmidtopdown].rect.left, b[Ctl::cmdmidtop].rect.left);
    layout::cmdmidtopdown_Click(s);
    EXPECT_TRUE(s[Ctl::picTop].visible);
    EXPECT_TRUE(s[Ctl::cmdmidtop].visible);
    EXPECT_FALSE(s[Ctl::cmdmidtopdown].visible);
  }
}

}  // namespace
}  // namespace earmarkorder
