// The collapse buttons and splitter bars of the workbench as numbers: band
// collapse and restore by case, pane hide and halves by threshold, bar drags
// with their refusals, and sequences of them with window resizes.
#include "earmarklot/workbench/workbench_collapse.h"

#include "support/print_qstring.h"
#include "workbench_layout_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace earmarklot::layout {

namespace {

using layouttest::allRects;
using layouttest::H0;
using layouttest::laidOut;
using layouttest::W0;
constexpr double kBar = 375;

// Top and height of a layer, Left 0 and the window's width being kept.
Rect layer(double top, double height) { return Rect{0, top, W0, height}; }

struct Layers {
  Rect picmidtop, picMid, picMidBottom, picbottom;
};
void expectLayers(const LayoutState& s, const Layers& l) {
  EXPECT_EQ(s[Ctl::picmidtop].rect, l.picmidtop);
  EXPECT_EQ(s[Ctl::picMid].rect, l.picMid);
  EXPECT_EQ(s[Ctl::picMidBottom].rect, l.picMidBottom);
  EXPECT_EQ(s[Ctl::picbottom].rect, l.picbottom);
}

// The restore button stands on the collapse button's place and shows alone.
void expectCollapsedPair(const LayoutState& s, Ctl band, Ctl collapse, Ctl restore) {
  EXPECT_FALSE(s[band].visible);
  EXPECT_FALSE(s[collapse].visible);
  EXPECT_TRUE(s[restore].visible);
  EXPECT_EQ(s[restore].rect, s[collapse].rect);
}
void expectOpenPair(const LayoutState& s, Ctl band, Ctl collapse, Ctl restore) {
  EXPECT_TRUE(s[band].visible);
  EXPECT_TRUE(s[collapse].visible);
  EXPECT_FALSE(s[restore].visible);
}

// ---- band collapse ----------------------------------------------------------

TEST(WorkbenchCollapse, TopBandCollapsesByCase) {
  const struct {
    const char* name;
    bool showBottom, midCollapsed, reserve;
    Layers after;
  } cases[] = {
      // A, reserve: the middle band reaches exactly down to the lower bar.
      {"A reserve", true, false, true, {layer(875, 360), layer(1235, 4720), layer(5955, 280), layer(6255, 2300)}},
      // A, release with the show-detail state on: 80 twips above the foot
      // (1235 + 7280 = 8595 - 80).
      {"A release", true, false, false, {layer(875, 360), layer(1235, 7280), layer(5955, 280), layer(6255, 2300)}},
      // B: the hidden middle band grows by the top band and the upper bar,
      // the bottom band by the top band.
      {"B",
       true,
       true,
       true,
       {layer(875, 360), layer(1235, 2330 + 360 + 2330), layer(1235, 280), layer(1515, 2330 + 4630)}},
      // C: the middle band to 100 twips short of the window's foot.
      {"C", false, false, true, {layer(875, 360), layer(1235, 7280), layer(5955, 280), layer(6255, 2330)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutState s = laidOut(c.showBottom);
    if (c.midCollapsed) cmdPicbottom_Click(s);
    cmdmidtop_Click(s, c.reserve);
    expectLayers(s, c.after);
    // The hidden top band keeps its place and height.
    EXPECT_EQ(s[Ctl::picTop].rect, layer(875, 2330));
    expectCollapsedPair(s, Ctl::picTop, Ctl::cmdmidtop, Ctl::cmdmidtopdown);
  }
}

TEST(WorkbenchCollapse, TopBandRestoresFromTheMiddleOrTheBottomBand) {
  // A: the middle band (4720) is taller than the top band: it gives up 2330,
  // the lower bar stays and the bottom band is drawn up to it.
  LayoutState a = laidOut(true);
  cmdmidtop_Click(a, true);
  cmdmidtopdown_Click(a);
  expectLayers(a, {layer(3205, 360), layer(3565, 2390), layer(5955, 280), layer(6235, 2300)});
  expectOpenPair(a, Ctl::picTop, Ctl::cmdmidtop, Ctl::cmdmidtopdown);

  // B: a middle band not taller than the top band: both bars and the middle
  // band move down by 2330 and the bottom band loses it.
  LayoutState b = laidOut(true);
  cmdmidtop_Click(b, true);
  setHeight(b, Ctl::picMid, 2330);
  setHeight(b, Ctl::picbottom, 5000);
  cmdmidtopdown_Click(b);
  expectLayers(b, {layer(3205, 360), layer(3565, 2330), layer(5955 + 2330, 280), layer(8285 + 280, 5000 - 2330)});

  // C: both bands collapsed; the middle band stays hidden.
  LayoutState c = laidOut(true);
  cmdPicbottom_Click(c);
  cmdmidtop_Click(c, true);
  cmdmidtopdown_Click(c);
  expectLayers(c, {layer(3205, 360), layer(1235, 5020), layer(3565, 280), layer(3845, 4630)});
  EXPECT_TRUE(c[Ctl::picTop].visible);
  EXPECT_FALSE(c[Ctl::picMid].visible);
}

TEST(WorkbenchCollapse, MiddleBandCollapsesIntoTheBottomBand) {
  LayoutState s = laidOut(true);
  cmdPicbottom_Click(s);
  expectLayers(s, {layer(3225, 360), layer(3605, 2330), layer(3605, 280), layer(3885, 2300 + 2330)});
  EXPECT_EQ(s[Ctl::picTop].rect, layer(875, 2330));
  expectCollapsedPair(s, Ctl::picMid, Ctl::cmdPicbottom, Ctl::cmdPicbottomDown);
}

TEST(WorkbenchCollapse, MiddleBandRestoresByCase) {
  const struct {
    const char* name;
    bool topCollapsed;
    double hiddenMidHeight;  // 0: as the collapse left it
    Layers after;
  } cases[] = {
      // B: 2330 of the bottom band's 4630.
      {"B", false, 0, {layer(3225, 360), layer(3585, 2330), layer(5935, 280), layer(6215, 2300)}},
      // A: taller than the bottom band: it takes all of it, leaving 0.
      {"A", false, 5000, {layer(3225, 360), layer(3585, 4630), layer(8235, 280), layer(8515, 0)}},
      // C: under the upper bar with no height test.
      {"C", true, 0, {layer(875, 360), layer(1235, 5020), layer(6255, 280), layer(6535, 1940)}},
      // C with a middle band taller than the bottom band: the bottom band's
      // negative height is refused, it keeps its place under the others.
      {"C refused", true, 8000, {layer(875, 360), layer(1235, 8000), layer(9235, 280), layer(1515, 6960)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutState s = laidOut(true);
    cmdPicbottom_Click(s);
    if (c.topCollapsed) cmdmidtop_Click(s, true);
    if (c.hiddenMidHeight > 0) setHeight(s, Ctl::picMid, c.hiddenMidHeight);
    cmdPicbottomDown_Click(s);
    expectLayers(s, c.after);
    expectOpenPair(s, Ctl::picMid, Ctl::cmdPicbottom, Ctl::cmdPicbottomDown);
  }
}

// After a collapse and a window resize the layers stand 20 twips apart again
// and the collapsed bands stay collapsed.
TEST(WorkbenchCollapse, CollapseThenResizePutsTheGapsBack) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    LayoutState s = laidOut(true);
    if (which != 1) cmdmidtop_Click(s, true);
    if (which != 0) cmdPicbottom_Click(s);
    windowResized(s, W0, H0 * 1.1);
    const Control& top = s[Ctl::picTop];
    const Control& mid = s[Ctl::picMid];
    EXPECT_EQ(top.visible, which == 1);
    EXPECT_EQ(mid.visible, which == 0);
    EXPECT_FLOAT_EQ(s[Ctl::picmidtop].rect.top, (top.visible ? top.rect.bottom() : top.rect.top) + 20);
    EXPECT_FLOAT_EQ(mid.rect.top, s[Ctl::picmidtop].rect.bottom() + 20);
    EXPECT_FLOAT_EQ(s[Ctl::picMidBottom].rect.top,
                    (mid.visible ? mid.rect.bottom() : s[Ctl::picmidtop].rect.bottom()) + 20);
    EXPECT_FLOAT_EQ(s[Ctl::picbottom].rect.top, s[Ctl::picMidBottom].rect.bottom() + 20);
    EXPECT_TRUE(s[Ctl::picbottom].visible);
  }
}

TEST(WorkbenchCollapse, ProductionOrderWorkbenchEndsEveryResizeCollapsed) {
  LayoutState s = laidOut(true);
  s.forMO = true;
  s.collapseTopBand = [](LayoutState& st) { cmdmidtop_Click(st, true); };
  windowResized(s, W0, H0 * 1.2);
  windowResized(s, W0, H0);
  EXPECT_FALSE(s[Ctl::picTop].visible);
  EXPECT_EQ(s[Ctl::picmidtop].rect.top, s[Ctl::picTop].rect.top);
  EXPECT_EQ(s[Ctl::picMid].rect.bottom(), s[Ctl::picMidBottom].rect.top);
  EXPECT_TRUE(s[Ctl::cmdmidtopdown].visible);
}

// ---- pane collapse ------------------------------------------------------------

struct Pane {
  Ctl band, left, bar, right;
};
constexpr Pane kTop{Ctl::picTop, Ctl::picTopLeft, Ctl::pictopmid, Ctl::picTopRight};
constexpr Pane kBottom{Ctl::picbottom, Ctl::picbottomLeft, Ctl::picbottommid, Ctl::picbottomright};
using Rule = void (*)(LayoutState&);

// A band 8375 wide (8000 beside its bar, halves of 4000) with the left pane
// `left` wide and the right pane `right` wide.
LayoutState split(const Pane& p, double left, double right, double width = 8375) {
  LayoutState s = designedLayout();
  s[p.band].rect = Rect{0, 0, width, 1575};
  s[p.left].rect = Rect{0, 0, left, 1575};
  s[p.bar].rect = Rect{left, 0, kBar, 1575};
  s[p.right].rect = Rect{left + kBar, 0, right, 1575};
  return s;
}

TEST(WorkbenchCollapse, PaneButtonsHideOrRestoreHalvesByThreshold) {
  const struct {
    const char* name;
    Pane pane;
    Rule click;
    double left, right;
    Rect leftAfter, barAfter, rightAfter;
  } cases[] = {
      {"top <- 25 restores",
       kTop,
       cmdTopLeft_Click,
       25,
       7975,
       {0, 0, 4000, 1575},
       {4000, 0, kBar, 1575},
       {4375, 0, 4000, 1575}},
      {"top <- 29 restores",
       kTop,
       cmdTopLeft_Click,
       29,
       7971,
       {0, 0, 4000, 1575},
       {4000, 0, kBar, 1575},
       {4375, 0, 4000, 1575}},
      {"top <- 30 hides", kTop, cmdTopLeft_Click, 30, 7970, {0, 0, 0, 1575}, {0, 0, kBar, 1575}, {kBar, 0, 8000, 1575}},
      {"top <- 15 gives exact halves",
       kTop,
       cmdTopLeft_Click,
       15,
       7985,
       {0, 0, 4000, 1575},
       {4000, 0, kBar, 1575},
       {4375, 0, 4000, 1575}},
      {"top <- with the right hidden hides",
       kTop,
       cmdTopLeft_Click,
       8000,
       0,
       {0, 0, 0, 1575},
       {0, 0, kBar, 1575},
       {kBar, 0, 8000, 1575}},
      {"top -> 20 restores",
       kTop,
       cmdtopright_Click,
       7980,
       20,
       {0, 0, 4000, 1575},
       {4000, 0, kBar, 1575},
       {4375, 0, 4000, 1575}},
      {"top -> 21 hides",
       kTop,
       cmdtopright_Click,
       7979,
       21,
       {0, 0, 8000, 1575},
       {8000, 0, kBar, 1575},
       {8375, 0, 0, 1575}},
      {"top -> with the left hidden hides",
       kTop,
       cmdtopright_Click,
       0,
       8000,
       {0, 0, 8000, 1575},
       {8000, 0, kBar, 1575},
       {8375, 0, 0, 1575}},
      {"bottom <- 25 hides",
       kBottom,
       cmdbottomLeft_Click,
       25,
       7975,
       {0, 0, 0, 1575},
       {0, 0, kBar, 1575},
       {kBar, 0, 8000, 1575}},
      {"bottom <- 20 hides",
       kBottom,
       cmdbottomLeft_Click,
       20,
       7980,
       {0, 0, 0, 1575},
       {0, 0, kBar, 1575},
       {kBar, 0, 8000, 1575}},
      {"bottom <- 0 restores",
       kBottom,
       cmdbottomLeft_Click,
       0,
       8000,
       {0, 0, 4000, 1575},
       {4000, 0, kBar, 1575},
       {4375, 0, 4000, 1575}},
      // From a bar left at 15 by a drag: shifted from where it stands.
      {"bottom <- 15 shifts",
       kBottom,
       cmdbottomLeft_Click,
       15,
       7985,
       {0, 0, 4000, 1575},
       {4015, 0, kBar, 1575},
       {4390, 0, 4000, 1575}},
      {"bottom -> 20 hides",
       kBottom,
       cmdbottomRight_Click,
       7980,
       20,
       {0, 0, 8000, 1575},
       {8000, 0, kBar, 1575},
       {8375, 0, 0, 1575}},
      {"bottom -> 19 restores",
       kBottom,
       cmdbottomRight_Click,
       7981,
       19,
       {0, 0, 4000, 1575},
       {4000, 0, kBar, 1575},
       {4375, 0, 4000, 1575}},
      {"bottom -> with the left hidden hides",
       kBottom,
       cmdbottomRight_Click,
       0,
       8000,
       {0, 0, 8000, 1575},
       {8000, 0, kBar, 1575},
       {8375, 0, 0, 1575}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutState s = split(c.pane, c.left, c.right);
    c.click(s);
    EXPECT_EQ(s[c.pane.left].rect, c.leftAfter);
    EXPECT_EQ(s[c.pane.bar].rect, c.barAfter);
    EXPECT_EQ(s[c.pane.right].rect, c.rightAfter);
    // A hidden pane is still shown, only 0 wide.
    EXPECT_TRUE(s[c.pane.left].visible);
    EXPECT_TRUE(s[c.pane.right].visible);
  }
}

// The pane buttons fill their bar's width at their designed places and are
// never moved: they travel with the bar to the band's edge.
TEST(WorkbenchCollapse, PaneButtonsTravelWithTheirBar) {
  const struct {
    Pane pane;
    Ctl left, right;
    Rule hide;
  } bands[] = {{kTop, Ctl::cmdTopLeft, Ctl::cmdtopright, cmdTopLeft_Click},
               {kBottom, Ctl::cmdbottomLeft, Ctl::cmdbottomRight, cmdbottomLeft_Click}};
  for (const auto& b : bands) {
    SCOPED_TRACE(nameOf(b.pane.band));
    LayoutState s = split(b.pane, 4000, 4000);
    b.hide(s);
    EXPECT_EQ(s[b.pane.bar].rect.left, 0);
    EXPECT_EQ(s[b.left].parent, b.pane.bar);
    EXPECT_EQ(s[b.left].rect, (Rect{0, 240, kBar, 255}));
    EXPECT_EQ(s[b.right].rect, (Rect{0, 960, kBar, 255}));
    EXPECT_TRUE(s[b.left].visible);
    EXPECT_TRUE(s[b.right].visible);
  }
}

TEST(WorkbenchCollapse, HalvesAreSinglePrecisionUnrounded) {
  LayoutState s = split(kTop, 0, 9000, 9376);  // (9376 - 375) / 2 = 4500.5
  cmdTopLeft_Click(s);
  EXPECT_EQ(s[Ctl::picTopLeft].rect.width, 4500.5);
  EXPECT_EQ(s[Ctl::picTopRight].rect, (Rect{4875.5, 0, 4500.5, 1575}));
  LayoutState odd = split(kBottom, 0, 9000, 10000.1);
  cmdbottomLeft_Click(odd);
  const float h = (10000.1f - 375.0f) / 2;
  EXPECT_EQ(odd[Ctl::picbottomLeft].rect.width, static_cast<double>(h));
}

TEST(WorkbenchCollapse, PaneSequences) {
  // "<-" twice from a split: hidden, then halves (not the earlier split).
  LayoutState s = split(kTop, 2000, 6000);
  cmdTopLeft_Click(s);
  EXPECT_EQ(s[Ctl::picTopLeft].rect.width, 0);
  EXPECT_EQ(s[Ctl::ListTopLeft].rect.width, 0);  // the pane's grid follows it
  cmdTopLeft_Click(s);
  EXPECT_EQ(s[Ctl::picTopLeft].rect.width, 4000);
  EXPECT_EQ(s[Ctl::ListTopLeft].rect.width, 4000);

  // Hidden, then the band resized: the hidden pane stays 0, the other fills.
  cmdtopright_Click(s);
  setWidth(s, Ctl::picTop, 12000);
  EXPECT_EQ(s[Ctl::picTopLeft].rect.width, 12000 - kBar);
  EXPECT_EQ(s[Ctl::picTopRight].rect, (Rect{12000, 0, 0, 1575}));
}

// ---- splitter bars -------------------------------------------------------------

struct Dragger {
  LayoutState& s;
  SplitterDrag drag;
  Ctl bar;
  int button = 1;
  void press(double at) { barMouseDown(drag, bar, button, 0, at, at); }
  void to(double at) { barMouseMove(s, drag, bar, button, 0, at, at); }
  void release(double at) { barMouseUp(drag, bar, button, 0, at, at); }
};

TEST(WorkbenchSplitter, PressAndReleaseOrARoundedZeroChangeNothing) {
  for (const Ctl bar : {Ctl::pictopmid, Ctl::picbottommid, Ctl::picmidtop, Ctl::picMidBottom}) {
    SCOPED_TRACE(nameOf(bar));
    LayoutState s = laidOut(true);
    const std::vector<Rect> before = allRects(s);
    Dragger d{s, {}, bar};
    d.press(100);
    d.to(100.4);
    d.to(99.5);  // -0.5 rounds to 0 (a half to even)
    d.release(100.4);
    EXPECT_EQ(allRects(s), before);
    EXPECT_EQ(d.drag.m_bBandDrag, 0);
    EXPECT_EQ(d.drag.m_bPaneDrag, 0);
    d.to(600);  // idle: nothing
    EXPECT_EQ(allRects(s), before);
  }
}

TEST(WorkbenchSplitter, VerticalBarMovesThePaneBoundary) {
  for (const Pane& p : {kTop, kBottom}) {
    SCOPED_TRACE(nameOf(p.band));
    LayoutState s = split(p, 4000, 4000);
    Dragger d{s, {}, p.bar, 2};  // any button drags
    d.press(100);
    EXPECT_EQ(d.drag.m_bPaneDrag, -1);
    EXPECT_EQ(d.drag.m_bBandDrag, 0);
    d.to(600);  // +500
    EXPECT_EQ(d.drag.m_iPaneDragDX, 500);
    EXPECT_EQ(s[p.left].rect, (Rect{0, 0, 4500, 1575}));
    EXPECT_EQ(s[p.bar].rect, (Rect{4500, 0, kBar, 1575}));
    EXPECT_EQ(s[p.right].rect, (Rect{4875, 0, 3500, 1575}));
    // Too far left: the left pane would be 0 wide; refused, the bar stays.
    d.to(100 - 4500);
    EXPECT_EQ(s[p.bar].rect.left, 4500);
    d.to(100 - 4499);  // 1 twip left is allowed
    EXPECT_EQ(s[p.left].rect.width, 1);
    EXPECT_EQ(s[p.right].rect, (Rect{kBar + 1, 0, 7999, 1575}));
    // Too far right: the right pane would be 0 wide.
    d.to(100 + 7999);
    EXPECT_EQ(s[p.left].rect.width, 1);
    d.release(0);
    EXPECT_EQ(d.drag.m_iPaneDragX, 0);
  }
}

TEST(WorkbenchSplitter, ACollapsedPaneRefusesADragTowardsItAndOpensAway) {
  LayoutState s = split(kBottom, 0, 8000);
  Dragger d{s, {}, Ctl::picbottommid};
  d.press(50);
  d.to(-150);
  EXPECT_EQ(s[Ctl::picbottomLeft].rect.width, 0);
  EXPECT_EQ(s[Ctl::picbottommid].rect.left, 0);
  d.to(750);
  EXPECT_EQ(s[Ctl::picbottomLeft].rect.width, 700);
  EXPECT_EQ(s[Ctl::ListbottomLeft].rect.width, 700);
  EXPECT_EQ(s[Ctl::picbottommid].rect.left, 700);
  EXPECT_EQ(s[Ctl::picbottomright].rect, (Rect{1075, 0, 7300, 1575}));
}

TEST(WorkbenchSplitter, AnOffsetBeyondSixteenBitsIsRefused) {
  for (const Ctl bar : {Ctl::pictopmid, Ctl::picMidBottom}) {
    SCOPED_TRACE(nameOf(bar));
    // Bands wide and high enough for either offset: only its size refuses it
    // (neither wrapped to 16 bits nor held at the limit).
    LayoutState s = laidOut(true);
    setWidth(s, Ctl::picTop, 100000);
    s[Ctl::picbottom].rect.height = 80000;
    const std::vector<Rect> before = allRects(s);
    Dragger d{s, {}, bar};
    d.press(100);
    d.to(100 - 40000);
    d.to(100 + 32768);
    EXPECT_EQ(allRects(s), before);
    EXPECT_EQ(d.drag.m_iPaneDragDX, 0);
    EXPECT_EQ(d.drag.m_iBandDragDY, 0);
    d.to(130);  // the bar catches up when the pointer comes back
    EXPECT_NE(allRects(s), before);
  }
}

TEST(WorkbenchSplitter, HorizontalBarsMoveTheBandBoundaries) {
  const struct {
    const char* name;
    Ctl bar;
    bool collapseTop, collapseMid;
    double dy;
    Layers after;
    double topHeight;
  } cases[] = {
      // Lower bar: the middle band grows, the bottom band gives it up.
      {"lower",
       Ctl::picMidBottom,
       false,
       false,
       300,
       {layer(3225, 360), layer(3605, 2630), layer(6255, 280), layer(6555, 2000)},
       2330},
      // Upper bar: the top band grows, the middle band gives it up.
      {"upper",
       Ctl::picmidtop,
       false,
       false,
       -300,
       {layer(2925, 360), layer(3305, 2630), layer(5955, 280), layer(6255, 2300)},
       2030},
      // Middle band collapsed: either bar changes the top band and moves
      // both bars and the bottom band together.
      {"lower, middle collapsed",
       Ctl::picMidBottom,
       false,
       true,
       300,
       {layer(3525, 360), layer(3605, 2330), layer(3905, 280), layer(4185, 4330)},
       2630},
      {"upper, middle collapsed",
       Ctl::picmidtop,
       false,
       true,
       300,
       {layer(3525, 360), layer(3605, 2330), layer(3905, 280), layer(4185, 4330)},
       2630},
      // The top band collapsed: the upper bar does nothing; both collapsed:
      // the lower bar does nothing either.
      {"upper, top collapsed",
       Ctl::picmidtop,
       true,
       false,
       300,
       {layer(875, 360), layer(1235, 4720), layer(5955, 280), layer(6255, 2300)},
       2330},
      {"lower, both collapsed",
       Ctl::picMidBottom,
       true,
       true,
       300,
       {layer(875, 360), layer(1235, 5020), layer(1235, 280), layer(1515, 6960)},
       2330},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int button : {1, 2, 4}) {
      SCOPED_TRACE(button);
      LayoutState s = laidOut(true);
      if (c.collapseMid) cmdPicbottom_Click(s);
      if (c.collapseTop) cmdmidtop_Click(s, true);
      Dragger d{s, {}, c.bar, button};
      d.press(100);
      d.to(100 + c.dy);
      d.release(100 + c.dy);
      expectLayers(s, c.after);
      EXPECT_EQ(s[Ctl::picTop].rect.height, c.topHeight);
    }
  }
}

// The test of a horizontal move looks at all three bands, also the one the
// move leaves alone.
TEST(WorkbenchSplitter, LowerBarIsHeldBackByALowTopBand) {
  LayoutState s = laidOut(true);
  setHeight(s, Ctl::picTop, 100);
  Dragger d{s, {}, Ctl::picMidBottom};
  d.press(10);
  for (const double dy : {-100.0, -150.0, -2000.0}) {
    d.to(10 + dy);
    EXPECT_EQ(s[Ctl::picMid].rect.height, 2330) << dy;
  }
  d.to(10 - 99);
  EXPECT_EQ(s[Ctl::picMid].rect.height, 2330 - 99);
  EXPECT_EQ(s[Ctl::picTop].rect.height, 100);
  // The accepted move brought the bar under the pointer again: 50 further
  // down is an offset of 50 from the same grab point.
  d.to(10 + 50);
  EXPECT_EQ(s[Ctl::picMid].rect.height, 2330 - 49);
}

TEST(WorkbenchSplitter, HideThenDragThenRestore) {
  // Top band: the left pane hidden, dragged open 20 twips (still under the
  // "<-" threshold of 30): "<-" brings halves.
  LayoutState top = split(kTop, 4000, 4000);
  cmdTopLeft_Click(top);
  Dragger t{top, {}, Ctl::pictopmid};
  t.press(100);
  t.to(120);
  t.release(120);
  EXPECT_EQ(top[Ctl::picTopLeft].rect.width, 20);
  cmdTopLeft_Click(top);
  EXPECT_EQ(top[Ctl::pictopmid].rect, (Rect{4000, 0, kBar, 1575}));

  // Bottom band: dragged open 15 twips, "<-" shifts from where the bar stands;
  // the next band resize brings everything back inside the band.
  LayoutState bottom = split(kBottom, 4000, 4000);
  cmdbottomLeft_Click(bottom);
  Dragger b{bottom, {}, Ctl::picbottommid};
  b.press(100);
  b.to(115);
  b.release(115);
  cmdbottomLeft_Click(bottom);
  EXPECT_EQ(bottom[Ctl::picbottommid].rect.left, 4015);
  EXPECT_EQ(bottom[Ctl::picbottomright].rect.right(), 8375 + 15);
  setWidth(bottom, Ctl::picbottom, 8376);
  EXPECT_EQ(bottom[Ctl::picbottomright].rect.right(), 8376);
  EXPECT_EQ(bottom[Ctl::picbottomLeft].rect.width, 4000.5);
}

// A band whose panes both came to 0 wide lays out halves when it grows again.
TEST(WorkbenchSplitter, BandWithBothPanesShutGetsHalves) {
  LayoutState s = split(kTop, 4000, 4000);
  setWidth(s, Ctl::picTop, 300);  // narrower than its bar
  EXPECT_EQ(s[Ctl::picTopLeft].rect.width, 0);
  EXPECT_EQ(s[Ctl::picTopRight].rect.width, 0);
  setWidth(s, Ctl::picTop, 8375);
  EXPECT_EQ(s[Ctl::picTopLeft].rect.width, 4000);
  EXPECT_EQ(s[Ctl::picTopRight].rect, (Rect{4375, 0, 4000, 1575}));
}

}  // namespace
}  // namespace earmarklot::layout
