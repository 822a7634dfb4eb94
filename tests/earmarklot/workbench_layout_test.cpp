/*
 * Checks the workbench's band layout as plain numbers in twips, without a window. The tests build
 * a LayoutState, set the fields they need, drive it through windowResized, move or the setters,
 * and compare rectangles. The first windowResized on a designed state runs the first layout and
 * clears m_bFirstLayout; later ones scale the top and middle bands by the new height over
 * m_lLastHeight, so tests of later resizes start from laidOut. A changed size runs a picture's own
 * rule at once, nested in the caller's step, and the resizeStarted hook makes that order visible.
 * The stored settings and the conversion to pixels are tested last.
 */
#include "earmarklot/workbench/workbench_layout.h"

#include "support/print_qstring.h"
#include "workbench_layout_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace earmarklot::layout {

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads stand outside the
// unnamed namespace, beside the types they print. Declared in the support header, they serve other
// tests that include it as well.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << "}";
}
void PrintTo(Ctl c, std::ostream* os) { *os << nameOf(c); }

namespace {

using layouttest::allRects;
using layouttest::H0;
using layouttest::laidOut;
using layouttest::W0;

// allRects leaves out control 0, the window itself, so a control's place in the vector is its
// number less one. Asking for the window would index before the start.
Rect& at(std::vector<Rect>& rects, Ctl c) { return rects[static_cast<int>(c) - 1]; }
const Rect& at(const std::vector<Rect>& rects, Ctl c) { return rects[static_cast<int>(c) - 1]; }

// ---- first layout -------------------------------------------------------

struct FirstCase {
  double toolbarTop, width, height;
  double band;      // h
  long lastHeight;  // the height, whole
};

// h = (S - 240 - 250 - 330 - 585 - 200) / 3 in whole twips, a half to even.
// picwhere stands under the toolbar's Top + Height; picTop counts only the
// toolbar's Height.
constexpr FirstCase kFirstCases[] = {
    {0, 12915, 8595, 2330, 8595},    // 6990 / 3
    {0, 15000, 9000, 2465, 9000},    // 7395 / 3
    {0, 12915, 8596.5, 2330, 8596},  // 2330.5 -> even; 8596.5 -> 8596
    {0, 12915, 8599.5, 2332, 8600},  // 2331.5 -> even
    {0, 12915, 8000, 2132, 8000},    // 2131.67
    {100, 12915, 8595, 2330, 8595},
};

// The offsets add up from the heights and the gaps of 20: 875 is 240 + 615 + 20, 400 is 20 + 360 +
// 20, and 720 is 420 + 280 + 20. With h = 2330 the tops are 875, 3225, 3605, 5955 and 6255.
TEST(WorkbenchLayout, FirstLayoutGivesThreeEqualBandsTwentyTwipsApart) {
  for (const FirstCase& c : kFirstCases) {
    SCOPED_TRACE(testing::Message() << c.toolbarTop << " " << c.height);
    LayoutState s = designedLayout();
    // Set before the first layout runs. With a top of 100, picwhere moves to 340 while picTop
    // stays at 875.
    s[Ctl::CTBCtrl1].rect.top = c.toolbarTop;
    windowResized(s, c.width, c.height);
    const double h = c.band;
    EXPECT_FALSE(s.m_bFirstLayout);
    EXPECT_EQ(s[Ctl::picwhere].rect, (Rect{0, c.toolbarTop + 240, c.width, 615}));
    EXPECT_EQ(s[Ctl::picTop].rect, (Rect{0, 875, c.width, h}));
    EXPECT_EQ(s[Ctl::picmidtop].rect, (Rect{0, 875 + h + 20, c.width, 360}));
    EXPECT_EQ(s[Ctl::picMid].rect, (Rect{0, 875 + h + 400, c.width, h}));
    EXPECT_EQ(s[Ctl::picMidBottom].rect, (Rect{0, 875 + 2 * h + 420, c.width, 280}));
    EXPECT_EQ(s[Ctl::picbottom].rect, (Rect{0, 875 + 2 * h + 720, c.width, h}));
    EXPECT_EQ(s.m_lLastWidth, static_cast<long>(c.width));
    EXPECT_EQ(s.m_lLastHeight, c.lastHeight);
    // Nothing is hidden by the first layout, even with the show-detail box off.
    EXPECT_TRUE(s[Ctl::picMidBottom].visible);
    EXPECT_TRUE(s[Ctl::picbottom].visible);
    // The check-box strips and boxes follow their panes.
    EXPECT_EQ(s[Ctl::PictureJG].rect.width, s[Ctl::picbottomLeft].rect.width);
    EXPECT_EQ(s[Ctl::KoCheckBoxJG].rect.width, s[Ctl::picbottomLeft].rect.width);
    EXPECT_EQ(s[Ctl::PictureFP].rect.width, s[Ctl::picbottomright].rect.width);
    EXPECT_EQ(s[Ctl::KoCheckBoxFP].rect.width, s[Ctl::picbottomright].rect.width);
  }
}

// The height of 1000 gives picTop about -202, which is refused, and the error ends the layout
// there. The first-layout flag is cleared all the same, so the next resize counts as a later one,
// but the last height is still the designed 8595 because the new size was not recorded.
TEST(WorkbenchLayout, FirstLayoutEndsAtItsFirstFailingStep) {
  LayoutState s = designedLayout();
  const std::vector<Rect> before = allRects(s);
  windowResized(s, 6000, 1000);  // h = (1000 - 1605) / 3 < 0
  EXPECT_FALSE(s.m_bFirstLayout);
  std::vector<Rect> after = allRects(s);
  EXPECT_EQ(at(after, Ctl::picwhere), (Rect{0, 240, 6000, 615}));  // step 2 ran
  // The one rectangle that moved is put back, so a single comparison proves that no other control
  // changed.
  at(after, Ctl::picwhere) = at(before, Ctl::picwhere);
  EXPECT_EQ(after, before);  // nothing after it
  EXPECT_EQ(s.m_lLastHeight, 8595);
}

// ---- later resizes --------------------------------------------------------

struct ResizeCase {
  const char* what;
  // topHidden and midHidden collapse a band before the resize under test; showBottom is the
  // show-detail state and release the mode that overrules it.
  bool showBottom, release, topHidden, midHidden;
  double height;
  // A hidden layer has a rectangle here too: the one it was left with, since the resize does not
  // move what it hides.
  Rect top, midtop, mid, midBottom, bottom;
  // One flag for two controls: the lower bar and the bottom band are shown or hidden together.
  bool lowerShown;
};

constexpr double W = W0;
// From the laid-out workbench (bands 2330; with the bottom band shown it is
// 8595 - 240 - 250 - 330 - 200 - 2330 - 2330 - 615 = 2300 high).
const ResizeCase kResizeCases[] = {
    {"ratio 1.2, bottom band shown: top and middle scale, bottom takes the rest",
     true,
     false,
     false,
     false,
     10314,
     {0, 875, W, 2796},
     {0, 3691, W, 360},
     {0, 4071, W, 2796},
     {0, 6887, W, 280},
     {0, 7187, W, 3087},
     true},
    {"same height, bottom band shown",
     true,
     false,
     false,
     false,
     H0,
     {0, 875, W, 2330},
     {0, 3225, W, 360},
     {0, 3605, W, 2330},
     {0, 5955, W, 280},
     {0, 6255, W, 2300},
     true},
    {"show-detail off: the middle band fills the rest",
     false,
     false,
     false,
     false,
     H0,
     {0, 875, W, 2330},
     {0, 3225, W, 360},
     {0, 3605, W, 4880},
     {0, 5955, W, 280},
     {0, 6255, W, 2330},
     false},
    {"release mode with show-detail on: lower layers hidden",
     true,
     true,
     false,
     false,
     10314,
     {0, 875, W, 2796},
     {0, 3691, W, 360},
     {0, 4071, W, 6133},
     {0, 5955, W, 280},
     {0, 6255, W, 2300},
     false},
    {"top band collapsed: the bar 20 under its Top",
     true,
     false,
     true,
     false,
     H0,
     {0, 875, W, 2330},
     {0, 895, W, 360},
     {0, 1275, W, 2330},
     {0, 3625, W, 280},
     {0, 3925, W, 4630},
     true},
    {"top band collapsed, show-detail off",
     false,
     false,
     true,
     false,
     H0,
     {0, 875, W, 2330},
     {0, 895, W, 360},
     {0, 1275, W, 7210},
     {0, 5955, W, 280},
     {0, 6255, W, 2330},
     false},
    {"middle band collapsed: the lower bar under the upper bar",
     true,
     false,
     false,
     true,
     H0,
     {0, 875, W, 2330},
     {0, 3225, W, 360},
     {0, 3605, W, 2330},
     {0, 3605, W, 280},
     {0, 3905, W, 4630},
     true},
    {"too low: the bottom band's negative height skips its move",
     true,
     false,
     false,
     false,
     3438,
     {0, 875, W, 932},
     {0, 1827, W, 360},
     {0, 2207, W, 932},
     {0, 3159, W, 280},
     {0, 6255, W, 2300},
     true},
};

// Height 10314 is 1.2 times 8595, so a band of 2330 becomes 2796 and the bottom gets 10314 - 240 -
// 250 - 330 - 200 - 2796 - 2796 - 615 = 3087. Without the bottom band the lower bar's 250 is not
// taken off either: 8595 - 240 - 330 - 200 - 2330 - 615 = 4880. A collapsed band gives its 2330 to
// the last one shown, so 2300 becomes 4630 and 4880 becomes 7210.
TEST(WorkbenchLayout, ResizeScalesTopAndMiddleAndGivesTheRestToTheLast) {
  for (const ResizeCase& c : kResizeCases) {
    SCOPED_TRACE(c.what);
    LayoutState s = laidOut(c.showBottom);
    // Release mode and the collapsed bands are set after laidOut, so the lower layers start where
    // the normal layout put them and the last height is 8595.
    s.releaseMode = c.release;
    if (c.topHidden) setVisible(s, Ctl::picTop, false);
    if (c.midHidden) setVisible(s, Ctl::picMid, false);
    windowResized(s, W0, c.height);
    EXPECT_EQ(s[Ctl::picwhere].rect, (Rect{0, 240, W, 615}));
    EXPECT_EQ(s[Ctl::picTop].rect, c.top);
    EXPECT_EQ(s[Ctl::picmidtop].rect, c.midtop);
    EXPECT_EQ(s[Ctl::picMid].rect, c.mid);
    EXPECT_EQ(s[Ctl::picMidBottom].rect, c.midBottom);
    EXPECT_EQ(s[Ctl::picbottom].rect, c.bottom);
    EXPECT_EQ(s[Ctl::picMidBottom].visible, c.lowerShown);
    EXPECT_EQ(s[Ctl::picbottom].visible, c.lowerShown);
    // The layout reads the collapse state and never changes it.
    EXPECT_EQ(s[Ctl::picTop].visible, !c.topHidden);
    EXPECT_EQ(s[Ctl::picMid].visible, !c.midHidden);
    // Recorded even when the bottom band's move was skipped. At 3438 the ratio is 0.4, the bands
    // get 932 each and the bottom would get -61, yet the new height still becomes the base of the
    // next ratio.
    EXPECT_EQ(s.m_lLastHeight, static_cast<long>(c.height));
  }
}

// A size of 0 by 0 is ignored as a whole. Were the 0 recorded, the ratio on restoring would have
// no base and the bands' proportions would be lost.
TEST(WorkbenchLayout, MinimisedWindowKeepsTheLastSize) {
  for (bool showBottom : {true, false}) {
    SCOPED_TRACE(showBottom);
    LayoutState s = laidOut(showBottom);
    const std::vector<Rect> before = allRects(s);
    windowResized(s, 0, 0);
    EXPECT_EQ(allRects(s), before);
    EXPECT_EQ(s.m_lLastWidth, 12915);
    EXPECT_EQ(s.m_lLastHeight, 8595);
    windowResized(s, W0, H0);  // restored: ratio 1
    EXPECT_EQ(allRects(s), before);
  }
}

// A last height of 0 must not be divided by. The bands keep 2330 instead of growing to 2796, and
// the bottom band takes all of the extra 1719: 2300 + 1719 = 4019.
TEST(WorkbenchLayout, NoLastHeightCountsAsRatioOne) {
  LayoutState s = laidOut(true);
  s.m_lLastHeight = 0;
  windowResized(s, W0, 10314);
  EXPECT_EQ(s[Ctl::picTop].rect.height, 2330);
  EXPECT_EQ(s[Ctl::picMid].rect.height, 2330);
  // 10314 - 240 - 250 - 330 - 200 - 2330 - 2330 - 615
  EXPECT_EQ(s[Ctl::picbottom].rect.height, 4019);
  EXPECT_EQ(s.m_lLastHeight, 10314);
}

TEST(WorkbenchLayout, ProductionOrderWorkbenchCollapsesTheTopBandAfterEveryResize) {
  LayoutState s = designedLayout();
  s.forMO = true;
  int clicks = 0;
  // Stands in for the click on the collapse button: it counts the runs and hides the top band. It
  // runs after the bands are placed, so the hidden band changes their positions only at the next
  // resize.
  s.collapseTopBand = [&clicks](LayoutState& st) {
    ++clicks;
    // The last step: the check-box strips are already laid out.
    EXPECT_EQ(st[Ctl::PictureFP].rect.width, st[Ctl::picbottomright].rect.width);
    setVisible(st, Ctl::picTop, false);
  };
  windowResized(s, W0, H0);  // the first layout runs no click
  EXPECT_EQ(clicks, 0);
  windowResized(s, W0, 10314);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(s[Ctl::picTop].visible);
  windowResized(s, W0, H0);
  EXPECT_EQ(clicks, 2);
  // 875 + 20: a collapsed band keeps its Top but no longer counts with its height.
  EXPECT_EQ(s[Ctl::picmidtop].rect.top, 895);  // under the collapsed band's Top
}

// ---- the picture model ------------------------------------------------------

TEST(WorkbenchLayout, SizeChangeRunsThePicturesRuleNestedBeforeTheNextStep) {
  LayoutState s = laidOut(true);
  std::vector<Ctl> trace;
  // The hook fires before the picture's own rule has run and reads the state in the middle of the
  // resize, which is how the test can tell nesting from a queue of later events.
  s.resizeStarted = [&](Ctl c) {
    trace.push_back(c);
    if (c == Ctl::picTopLeft) {
      // The band already has its new height; its bar has not been moved yet.
      EXPECT_EQ(s[Ctl::picTop].rect.height, 2796);
      EXPECT_EQ(s[Ctl::pictopmid].rect.height, 2330);
    }
  };
  windowResized(s, W0, 10314);
  // Each band is followed at once by its panes. The two horizontal bars are missing because they
  // only move: the width is the same and so is their height. The grids and the split bars do
  // change size but are not reported by this hook.
  const std::vector<Ctl> expected = {Ctl::picTop,    Ctl::picTopLeft,    Ctl::picTopRight,   Ctl::picMid,
                                     Ctl::picbottom, Ctl::picbottomLeft, Ctl::picbottomright};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(s[Ctl::ListTopLeft].rect.height, 2796);
  // The bottom band's 3087 less the 255 of the strip above the grid.
  EXPECT_EQ(s[Ctl::Listbottomright].rect, (Rect{0, 255, s[Ctl::picbottomright].rect.width, 3087 - 255}));
}

// None of these five calls changes a size: three set a position only, and the other two give
// picMid and picbottom the size they already have. So no rule runs, and picTop's grid keeps its
// rectangle because it is placed within its pane.
TEST(WorkbenchLayout, MoveOrSameSizeRunsNothing) {
  LayoutState s = laidOut(true);
  std::vector<Ctl> trace;
  s.resizeStarted = [&](Ctl c) { trace.push_back(c); };
  const Rect list = s[Ctl::ListTopLeft].rect;
  move(s, Ctl::picTop, 100, 200);
  setLeft(s, Ctl::picMid, 50);
  setTop(s, Ctl::picbottom, 7000);
  move(s, Ctl::picMid, 0, 3605, W0, 2330);
  setHeight(s, Ctl::picbottom, 2300);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(s[Ctl::picTop].rect, (Rect{100, 200, W0, 2330}));
  EXPECT_EQ(s[Ctl::ListTopLeft].rect, list);
  // A real change of width, for contrast: it runs this bar's rule alone, which centres the button
  // in the inner width, 30 less than the bar's 10000.
  setWidth(s, Ctl::picMidBottom, 10000);
  EXPECT_EQ(trace, std::vector<Ctl>{Ctl::picMidBottom});
  EXPECT_EQ(s[Ctl::cmdPicbottom].rect.left, 4737.5);  // (9970 - 495) / 2
}

// The size is checked before anything is written, so a refused call leaves the rectangles alone
// and starts no rule. Even half a twip below zero is refused.
TEST(WorkbenchLayout, NegativeSizeIsRefusedAndChangesNothing) {
  LayoutState s = laidOut(true);
  std::vector<Ctl> trace;
  s.resizeStarted = [&](Ctl c) { trace.push_back(c); };
  const std::vector<Rect> before = allRects(s);
  EXPECT_THROW(move(s, Ctl::picMid, 0, 0, 100, -1), LayoutError);
  EXPECT_THROW(setWidth(s, Ctl::picTop, -5), LayoutError);
  EXPECT_THROW(setHeight(s, Ctl::ListMid, -0.5), LayoutError);
  EXPECT_EQ(allRects(s), before);
  EXPECT_TRUE(trace.empty());
}

// The loop takes in each control, the window included, so a name missing from the table or used
// twice fails here. Lookup by name is case-sensitive and gives nullopt for an unknown name.
TEST(WorkbenchLayout, ControlNamesGoBothWays) {
  for (int i = 0; i < kControlCount; ++i) {
    const Ctl c = static_cast<Ctl>(i);
    EXPECT_EQ(controlNamed(QString::fromLatin1(nameOf(c))), c) << nameOf(c);
  }
  EXPECT_EQ(controlNamed(QStringLiteral("picMidBottom")), Ctl::picMidBottom);
  EXPECT_EQ(controlNamed(QStringLiteral("picmidbottom")), std::nullopt);
  EXPECT_EQ(designedLayout()[Ctl::ListbottomLeft].parent, Ctl::picbottomLeft);
}

// ---- the pictures' own rules ------------------------------------------------

struct SplitCase {
  Ctl band, left, bar, right;
  // The widths of the two panes before the change, then the band's width before and after it.
  double leftWidth, rightWidth, from, to;
  double newLeft, newRight;  // widths; the bar stands at newLeft
};

constexpr double kBar = 375;
const SplitCase kSplitCases[] = {
    // A shut left pane stays shut; the right one takes W - m.
    {Ctl::picTop, Ctl::picTopLeft, Ctl::pictopmid, Ctl::picTopRight, 0, 5625, 6000, 9000, 0, 8625},
    // 2000 | 6000 in 8375, made 4375: the ratio stays.
    {Ctl::picbottom, Ctl::picbottomLeft, Ctl::picbottommid, Ctl::picbottomright, 2000, 6000, 8375, 4375, 1000, 3000},
    // Equal panes stay equal.
    {Ctl::picTop, Ctl::picTopLeft, Ctl::pictopmid, Ctl::picTopRight, 4800, 4800, 9975, 12915, 6270, 6270},
    // Two shut panes have no ratio: they get halves.
    {Ctl::picbottom, Ctl::picbottomLeft, Ctl::picbottommid, Ctl::picbottomright, 0, 0, 375, 5000, 2312.5, 2312.5},
    // A band narrower than its bar: both panes shut, none negative.
    {Ctl::picTop, Ctl::picTopLeft, Ctl::pictopmid, Ctl::picTopRight, 1000, 1000, 2375, 300, 0, 0},
};

// The bar keeps its 375 and the panes share the rest in their old ratio. For 2000 and 6000 in a
// band made 4375 wide, 4000 is left, of which the left pane gets a quarter, 1000, and the right
// one 3000.
TEST(WorkbenchLayout, SplitBandKeepsThePaneRatio) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(testing::Message() << nameOf(c.band) << " " << c.leftWidth << "|" << c.rightWidth << " -> " << c.to);
    LayoutState s = designedLayout();
    // The rectangles are written directly, which runs no rule, so the starting widths stay as the
    // case gives them until the move below.
    s[c.band].rect = Rect{0, 0, c.from, 1575};
    s[c.left].rect = Rect{0, 0, c.leftWidth, 1575};
    s[c.bar].rect = Rect{c.leftWidth, 0, kBar, 1575};
    s[c.right].rect = Rect{c.leftWidth + kBar, 0, c.rightWidth, 1575};
    move(s, c.band, 0, 0, c.to, 1800);
    EXPECT_EQ(s[c.left].rect, (Rect{0, 0, c.newLeft, 1800}));
    EXPECT_EQ(s[c.bar].rect, (Rect{c.newLeft, 0, kBar, 1800}));
    EXPECT_EQ(s[c.right].rect, (Rect{c.newLeft + kBar, 0, c.newRight, 1800}));
  }
}

// The left pane gets a third of 10000 - 375 = 9625, which has no exact binary value. The width
// survives a round trip through float but differs from the quotient in double, so such widths must
// not be compared with exact double results.
TEST(WorkbenchLayout, SplitBandKeepsWidthsAtSinglePrecision) {
  LayoutState s = designedLayout();
  s[Ctl::picTop].rect = Rect{0, 0, 3375, 1575};
  s[Ctl::picTopLeft].rect = Rect{0, 0, 1000, 1575};
  s[Ctl::pictopmid].rect = Rect{1000, 0, kBar, 1575};
  s[Ctl::picTopRight].rect = Rect{1375, 0, 2000, 1575};
  setWidth(s, Ctl::picTop, 10000);
  const double left = s[Ctl::picTopLeft].rect.width;  // 9625 / 3
  EXPECT_FLOAT_EQ(left, 3208.3333f);
  EXPECT_EQ(left, static_cast<double>(static_cast<float>(left)));
  EXPECT_NE(left, 9625.0 / 3);
  EXPECT_FLOAT_EQ(s[Ctl::picTopRight].rect.width, 6416.6667f);
}

// The bottom grids start below their show-zero strips (255 high as
// designed), so that a strip's box hides none of a grid's column captions.
TEST(WorkbenchLayout, PanesFillWithTheirGridsBottomGridsBelowTheirStripsEndingAtThePanesFoot) {
  LayoutState s = designedLayout();
  // Moved off its designed place so that the last check can see the show-all box take its top from
  // this box.
  s[Ctl::KoCheckBoxFP].rect.top = 30;
  move(s, Ctl::picTopLeft, 0, 0, 4000, 1575);
  move(s, Ctl::picTopRight, 4375, 0, 5000, 1575);
  move(s, Ctl::picbottomLeft, 0, 0, 4000, 1575);
  move(s, Ctl::picbottomright, 4375, 0, 5000, 1575);
  EXPECT_EQ(s[Ctl::ListTopLeft].rect, (Rect{0, 0, 4000, 1575}));
  EXPECT_EQ(s[Ctl::ListtopRight].rect, (Rect{0, 0, 5000, 1575}));
  EXPECT_EQ(s[Ctl::ListbottomLeft].rect, (Rect{0, 255, 4000, 1320}));
  EXPECT_EQ(s[Ctl::Listbottomright].rect, (Rect{0, 255, 5000, 1320}));
  // Each bottom pane's show-zero strip spans the pane, whatever gave the pane its width.
  EXPECT_EQ(s[Ctl::PictureJG].rect.width, 4000);
  EXPECT_EQ(s[Ctl::PictureFP].rect.width, 5000);
  // Shutting a pane to width 0 and opening it again must not leave the strip at 0: it follows the
  // new 2500.
  move(s, Ctl::picbottomLeft, 0, 0, 0, 1575);
  move(s, Ctl::picbottomLeft, 0, 0, 2500, 1575);
  EXPECT_EQ(s[Ctl::PictureJG].rect.width, 2500);
  // A pane lower than the strip leaves its grid no height, never a negative one.
  move(s, Ctl::picbottomLeft, 0, 0, 4000, 100);
  EXPECT_EQ(s[Ctl::ListbottomLeft].rect, (Rect{0, 255, 4000, 0}));
  // The show-all box right-aligned with its grid, level with the strip's box.
  EXPECT_EQ(s[Ctl::ChkShowAll].rect, (Rect{5000 - 1800, 30, 1800, 255}));
}

// The due-date strip stands top right in a row of its own: it covers none
// of the grid's captions; hidden (release), the grid takes the row back.
TEST(WorkbenchLayout, MiddleBandPinsTheDateStripTopRightAboveTheGrid) {
  LayoutState s = designedLayout();
  move(s, Ctl::picMid, 0, 3605, 12915, 2000);
  EXPECT_EQ(s[Ctl::ListMid].rect, (Rect{0, 330, 12915, 1670}));
  EXPECT_EQ(s[Ctl::picDateSet].rect, (Rect{12915 - 4500, 0, 4500, 330}));
  // Hiding or showing the strip places the grid again by itself, with no resize of the band in
  // between: 2000 without the strip, 2000 - 330 = 1670 with it.
  setVisible(s, Ctl::picDateSet, false);
  EXPECT_EQ(s[Ctl::ListMid].rect, (Rect{0, 0, 12915, 2000}));
  setVisible(s, Ctl::picDateSet, true);
  EXPECT_EQ(s[Ctl::ListMid].rect, (Rect{0, 330, 12915, 1670}));
}

TEST(WorkbenchLayout, ChineseUpperBarOnlyCentresItsButton) {
  LayoutState s = designedLayout();
  // Cleared by hand, so the bar's rule acts as it does after the first layout while the rectangles
  // are still the designed ones.
  s.m_bFirstLayout = false;
  s.english = isEnglishRegion(QStringLiteral("zh-cn"));
  std::vector<Rect> before = allRects(s);
  setWidth(s, Ctl::picmidtop, 12915);
  EXPECT_EQ(s[Ctl::cmdmidtop].rect.left, 6195);  // (12885 - 495) / 2
  std::vector<Rect> after = allRects(s);
  // The button and the bar itself are the two controls allowed to change; with both put back, the
  // rest must match exactly.
  at(after, Ctl::cmdmidtop) = at(before, Ctl::cmdmidtop);
  at(after, Ctl::picmidtop) = at(before, Ctl::picmidtop);
  EXPECT_EQ(after, before);
}

// Upper and lower case count the same, and a null string is not English.
TEST(WorkbenchLayout, EnglishRegionInAnyCase) {
  EXPECT_TRUE(isEnglishRegion(QStringLiteral("en-us")));
  EXPECT_TRUE(isEnglishRegion(QStringLiteral("EN-US")));
  EXPECT_TRUE(isEnglishRegion(QStringLiteral("en-US")));
  EXPECT_FALSE(isEnglishRegion(QStringLiteral("zh-tw")));
  EXPECT_FALSE(isEnglishRegion(QString()));
}

TEST(WorkbenchLayout, EnglishLayoutSpacesButtonsAndMakesTwoConditionRows) {
  LayoutState s = designedLayout();
  s.english = true;
  int upperBarRuns = 0;
  s.resizeStarted = [&](Ctl c) { upperBarRuns += c == Ctl::picmidtop; };
  windowResized(s, W0, H0, 13155);  // first layout: the bar widens, the English layout runs
  windowResized(s, W0, H0, 13155);  // the opener's resize
  // The second resize gives the bar the width it already has, so its rule does not run again and
  // the English positions are set once.
  EXPECT_EQ(upperBarRuns, 1);
  EXPECT_FALSE(s.m_bFirstLayout);
  // The bar's buttons, 200 apart; cmdmidtop centred at 6195.
  EXPECT_EQ(s[Ctl::AllStepButton].rect.left, 120);
  EXPECT_EQ(s[Ctl::SigleStepButton].rect.left, 1415);
  // 6195 + 495 + 200: the buttons on the right start from the centred one, those on the left from
  // 120.
  EXPECT_EQ(s[Ctl::EndStepButton].rect.left, 6890);
  EXPECT_EQ(s[Ctl::ctlCommandButton1].rect.left, 8185);
  // The condition strip: two rows, 1200 high (its width is the layout's W again).
  EXPECT_EQ(s[Ctl::picwhere].rect, (Rect{0, 240, W0, 1200}));
  EXPECT_EQ(s[Ctl::KoLabel1].rect, (Rect{120, 180, 2000, 255}));
  EXPECT_EQ(s[Ctl::sBomDate].rect.left, 2120);
  EXPECT_EQ(s[Ctl::KoLabel2].rect, (Rect{3820, 120, 2000, 255}));
  EXPECT_EQ(s[Ctl::tWHCode].rect.left, 5820);
  EXPECT_EQ(s[Ctl::cmdwh].rect.left, 8220);
  EXPECT_EQ(s[Ctl::KoLabel3].rect, (Rect{8720, 120, 1000, 255}));
  EXPECT_EQ(s[Ctl::BomStep].rect.left, 9720);
  // The strip of options is the outer width less 200: 13155 - 200 = 12955. Its boxes follow each
  // other 100 apart, so ChkNl starts at 120 + 1000 + 100 = 1220.
  EXPECT_EQ(s[Ctl::picOperate].rect, (Rect{0, 435, 12955, 615}));
  EXPECT_EQ(s[Ctl::rReserve].rect, (Rect{120, 0, 1000, 255}));
  EXPECT_EQ(s[Ctl::ChkNl].rect, (Rect{1220, 0, 3500, 255}));
  EXPECT_EQ(s[Ctl::rFree].rect, (Rect{4820, 0, 1000, 255}));
  EXPECT_EQ(s[Ctl::ChkMx].rect, (Rect{5920, 0, 3500, 255}));
  // The bands under the taller strip: 8595 - 240 - 330 - 200 - 2330 - 1200.
  EXPECT_EQ(s[Ctl::picTop].rect, (Rect{0, 1460, W0, 2330}));
  EXPECT_EQ(s[Ctl::picmidtop].rect, (Rect{0, 3810, W0, 360}));
  EXPECT_EQ(s[Ctl::picMid].rect, (Rect{0, 4190, W0, 4295}));
  // An error inside a picture's rule is collected here instead of thrown, so without this check a
  // rule that broke off could go unnoticed.
  EXPECT_TRUE(s.unhandledErrors.isEmpty()) << s.unhandledErrors.join(u'\n').toStdString();
}

// An outer width of 100 makes the strip 100 - 200 = -100 wide, which is refused. That ends the
// bar's rule half way, with the earlier steps kept, but setWidth returns normally and the error is
// recorded under the picture's name.
TEST(WorkbenchLayout, ErrorEndsAPicturesRuleAndTheCallerGoesOn) {
  LayoutState s = designedLayout();
  s.m_bFirstLayout = false;
  s.english = true;
  s.formOuterWidth = 100;  // the strip's width would be negative
  setWidth(s, Ctl::picmidtop, 12915);
  EXPECT_EQ(s[Ctl::picmidtop].rect.width, 12915);
  EXPECT_EQ(s[Ctl::EndStepButton].rect.left, 6890);  // steps before the error ran
  EXPECT_EQ(s[Ctl::picwhere].rect.height, 615);      // the rest did not
  EXPECT_EQ(s[Ctl::KoLabel1].rect.width, 1095);
  ASSERT_EQ(s.unhandledErrors.size(), 1);
  EXPECT_TRUE(s.unhandledErrors[0].startsWith(QStringLiteral("picmidtop:")));
}

// ---- the show-detail box ----------------------------------------------------

struct TickCase {
  const char* stored;
  double midHeight;
};

// 8595 - 240 - 250 - 330 - 200 - 2330 - 615 = 4630 is shared by the middle
// and the bottom band.
const TickCase kTickCases[] = {
    {"", 3000},         // nothing stored
    {"2500.5", 2500},   // a half rounds to even
    {"3500abc", 3500},  // the leading number
    {"-5", 3000},       // no usable height
    {"1e12", 3000},     // beyond any height
};

// Text without a usable height gives 3000. For a stored 2500.5 the middle band gets 2500, the
// lower bar stands at 6125, and the bottom band at 6425 gets 4630 - 2500 = 2130.
TEST(WorkbenchLayout, TickingShowDetailGivesTheMiddleBandTheStoredHeight) {
  for (const TickCase& c : kTickCases) {
    SCOPED_TRACE(c.stored);
    LayoutState s = laidOut(false);
    // The two buttons start in the opposite state, so the checks at the end show that the tick
    // itself resets them.
    setVisible(s, Ctl::cmdPicbottom, false);
    setVisible(s, Ctl::cmdPicbottomDown, true);
    // Ticking hands back nothing to store; only an untick does.
    EXPECT_EQ(ChkMx_Click(s, 1, QString::fromLatin1(c.stored)), std::nullopt);
    EXPECT_TRUE(s.m_bShowBottom);
    EXPECT_EQ(s.m_lMidHeight, static_cast<long>(c.midHeight));
    EXPECT_EQ(s[Ctl::picMid].rect, (Rect{0, 3605, W0, c.midHeight}));
    EXPECT_EQ(s[Ctl::picMidBottom].rect, (Rect{0, 3605 + c.midHeight + 20, W0, 280}));
    EXPECT_EQ(s[Ctl::picbottom].rect, (Rect{0, 3605 + c.midHeight + 320, W0, 4630 - c.midHeight}));
    EXPECT_TRUE(s[Ctl::picbottom].visible);
    EXPECT_TRUE(s[Ctl::cmdPicbottom].visible);
    EXPECT_FALSE(s[Ctl::cmdPicbottomDown].visible);
  }
}

TEST(WorkbenchLayout, UntickingStoresTheMiddleHeightOnce) {
  LayoutState s = laidOut(false);
  ChkMx_Click(s, 1, QStringLiteral("2500"));
  setVisible(s, Ctl::picMid, false);  // collapsed with the lower bar's button
  // The returned text is the middle height for the caller to store. The untick also shows the
  // middle band again, because the lower bar that could bring it back is now hidden.
  EXPECT_EQ(ChkMx_Click(s, 0, QString()), QStringLiteral("2500"));
  EXPECT_FALSE(s.m_bShowBottom);
  EXPECT_TRUE(s[Ctl::picMid].visible);
  EXPECT_FALSE(s[Ctl::picbottom].visible);
  EXPECT_EQ(s[Ctl::picMid].rect, (Rect{0, 3605, W0, 4880}));
  // The band now fills 4880. A second untick must return nothing, or that height would replace the
  // 2500 kept for the next tick.
  EXPECT_EQ(ChkMx_Click(s, 0, QString()), std::nullopt);  // already off
  EXPECT_EQ(s.m_lMidHeight, 2500);
}

// Release mode overrules the tick: the middle band goes on filling the rest, 4880, instead of
// shrinking to the default 3000.
TEST(WorkbenchLayout, ShowDetailInReleaseModeKeepsTheBottomHidden) {
  LayoutState s = laidOut(false);
  s.releaseMode = true;
  ChkMx_Click(s, 1, QString());
  EXPECT_FALSE(s[Ctl::picbottom].visible);
  EXPECT_FALSE(s[Ctl::picMidBottom].visible);
  EXPECT_EQ(s[Ctl::picMid].rect, (Rect{0, 3605, W0, 4880}));
}

// ---- stored values ------------------------------------------------------------

struct StoredCase {
  const char* midHeight;
  const char* showBottom;
  // The middle band's height before loading, used when no height is stored.
  double current;
  long expectedHeight;
  bool tick;
};

// A height below 2590 is not raised to 2590 but to 3090, so 2589 ends up higher than 2590. Empty
// text and 0 count as none stored, while -100 counts as a height that is too low. Any number but 0
// ticks the box, so 0.5 does and abc does not.
const StoredCase kStoredCases[] = {
    {"2589", "", 1575, 3090, false},                                    // under 2590 is raised
    {"2590", "1", 1575, 2590, true},    {"", "0.5", 1575, 3090, true},  // none stored: the current height, raised
    {"0", "abc", 4000, 4000, false},                                    // none stored: the current height
    {"4000.5", "0", 1575, 4000, false}, {"-100", "", 1575, 3090, false},
};

TEST(WorkbenchLayout, StoredValuesAtLoad) {
  for (const StoredCase& c : kStoredCases) {
    SCOPED_TRACE(testing::Message() << c.midHeight << " / " << c.showBottom);
    LayoutState s = designedLayout();
    setHeight(s, Ctl::picMid, c.current);
    EXPECT_EQ(applyStoredValues(s, QString::fromLatin1(c.midHeight), QString::fromLatin1(c.showBottom)), c.tick);
    EXPECT_EQ(s.m_lMidHeight, c.expectedHeight);
    EXPECT_EQ(s[Ctl::picMid].rect.height, c.expectedHeight);
    EXPECT_EQ(s[Ctl::ListMid].rect.height, c.expectedHeight - 330);  // its rule ran, under the date strip
    EXPECT_EQ(s.m_bShowBottom, c.tick);
  }
}

TEST(WorkbenchLayout, ValuesToStoreAtUnload) {
  LayoutState s = laidOut(true);
  // Set apart from the band's real 2330 to show which one is stored: the real height while the box
  // is ticked, the kept one while it is not, since the band then fills the rest.
  s.m_lMidHeight = 3090;
  const StoredValues ticked = valuesToStore(s, 1);
  EXPECT_EQ(ticked.midHeight, QStringLiteral("2330"));
  EXPECT_EQ(ticked.showBottom, QStringLiteral("1"));
  const StoredValues unticked = valuesToStore(s, 0);
  EXPECT_EQ(unticked.midHeight, QStringLiteral("3090"));
  EXPECT_EQ(unticked.showBottom, QStringLiteral("0"));
}

// At 15 twips to the pixel the edges are rounded, not the sizes. The top 875 gives 58 and the foot
// 3205 gives 214, so the height is 156, although 2330 / 15 alone would round to 155.
TEST(WorkbenchLayout, PixelsRoundTheEdges) {
  EXPECT_EQ(toPixels(Rect{0, 875, 12915, 2330}), QRect(0, 58, 861, 156));
  EXPECT_EQ(toPixels(Rect{15, 30, 150, 45}), QRect(1, 2, 10, 3));
}

// The right pane starts at 6270 + 375 = 6645 twips, which is 443 pixels, plus one for the band's
// border. The grid's pane has no border, so the grid starts at 0.
TEST(WorkbenchLayout, WidgetGeometryCountsFromTheParentsClientArea) {
  const LayoutState s = laidOut(true);
  EXPECT_EQ(widgetGeometry(s, Ctl::picTop), QRect(0, 58, 861, 156));        // in the window
  EXPECT_EQ(widgetGeometry(s, Ctl::picTopRight), QRect(444, 1, 418, 155));  // inside picTop's border
  EXPECT_EQ(widgetGeometry(s, Ctl::ListtopRight), QRect(0, 0, 418, 155));   // in a pane without one
}

}  // namespace
}  // namespace earmarklot::layout
