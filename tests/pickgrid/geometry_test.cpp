#include "pickgrid/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pickgrid;

namespace pickgrid {
// Found by GoogleTest through the argument's namespace.
void PrintTo(const Rect& r, std::ostream* os);
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
}  // namespace pickgrid

namespace {

RefMakeVouchLayoutInput sample(int rowCount) {
  RefMakeVouchLayoutInput in;
  in.width = 12000;
  in.height = 9000;
  in.toolbarHeight = 400;
  in.styleBox = {1500, 300};
  in.sizeBox = {600, 300};
  in.lblSize = {800, 200};
  in.chkShowBody = {1200, 250};
  in.ctlckrq = {900, 250};
  in.ctlckck = {900, 250};
  in.txtckrq = {1200, 300};
  in.txtckck = {1200, 300};
  in.btnCkrq = {300, 300};
  in.btnCkck = {300, 300};
  in.btnQuery = {1000, 350};
  in.hasLayout = true;
  in.layoutRowCount = rowCount;
  for (double w : {1000, 1100, 1200, 1300, 1400, 1500}) in.checkBoxes.push_back({w, 240});
  return in;
}

}  // namespace

TEST(Geometry, HeaderRowRightToLeft) {
  const RefMakeVouchLayout l = layoutRefMakeVouch(sample(7));
  EXPECT_EQ(l.toolbar, (Rect{0, 0, 12000, 400}));
  EXPECT_EQ(l.styleBox, (Rect{12000, 550, 1500, 300}));  // just outside the visible area
  EXPECT_EQ(l.sizeBox, (Rect{10900, 550, 600, 300}));
  EXPECT_EQ(l.lblSize, (Rect{10100, 615, 800, 200}));
  EXPECT_EQ(l.chkShowBody, (Rect{7900, 600, 1200, 250}));
}

TEST(Geometry, CaptionsStand600LeftWithExactlyFourRowsElse2000) {
  struct Case {
    int rows;
    double left;
  };
  for (const Case& c : {Case{4, 7300}, Case{3, 5900}, Case{5, 5900}, Case{0, 5900}}) {
    const RefMakeVouchLayout l = layoutRefMakeVouch(sample(c.rows));
    ASSERT_TRUE(l.filter);
    EXPECT_EQ(l.filter->ctlckrq, (Rect{c.left, 900, 900, 250})) << c.rows;
    EXPECT_EQ(l.filter->ctlckck, (Rect{c.left, 1200, 900, 250})) << c.rows;
  }
}

TEST(Geometry, FilterHeaderParts) {
  const FilterHeaderRects f = *layoutRefMakeVouch(sample(4)).filter;
  EXPECT_EQ(f.btnQuery, (Rect{6300, 1500, 1000, 350}));
  EXPECT_EQ(f.txtckrq, (Rect{8250, 900, 1200, 300}));
  EXPECT_EQ(f.txtckck, (Rect{8250, 1200, 1200, 300}));
  EXPECT_EQ(f.btnCkrq, (Rect{9450, 890, 300, 300}));
  EXPECT_EQ(f.btnCkck, (Rect{9450, 1190, 300, 300}));
  ASSERT_EQ(f.checkBoxes.size(), 6u);
  const Rect expected[] = {{10300, 900, 1000, 240},  {10400, 1200, 1100, 240}, {12500, 900, 1200, 240},
                           {12600, 1200, 1300, 240}, {7300, 1500, 1400, 240},  {9100, 1500, 1500, 240}};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.checkBoxes[k], expected[k]) << "box " << k + 1;
  // The fifth box sits at the warehouse caption's left edge, the sixth 1800 further right.
  EXPECT_EQ(f.checkBoxes[4].left, f.ctlckck.left);
  EXPECT_EQ(f.checkBoxes[5].left - f.checkBoxes[4].left, 1800);
}

// Captions of different widths (another language): the boxes stand after the
// wider one, aligned, and the four check boxes beside them make way for the
// warehouse box's button, keeping their spacing; the rest stays in place.
TEST(Geometry, ALongerWarehouseCaptionMovesTheBoxesNotOverTheCheckBoxes) {
  RefMakeVouchLayoutInput in = sample(4);
  in.ctlckck = {1900, 250};  // 1000 wider than the date caption
  const FilterHeaderRects f = *layoutRefMakeVouch(in).filter;
  EXPECT_EQ(f.txtckrq, (Rect{9250, 900, 1200, 300}));
  EXPECT_EQ(f.txtckck, (Rect{9250, 1200, 1200, 300}));
  EXPECT_EQ(f.btnCkck, (Rect{10450, 1190, 300, 300}));
  // Box 1 stood at 10300 and would cover the button ending at 10750.
  const double shift = 10750 + 150 - 10300;
  const Rect expected[] = {{10300 + shift, 900, 1000, 240}, {10400 + shift, 1200, 1100, 240},
                           {12500 + shift, 900, 1200, 240}, {12600 + shift, 1200, 1300, 240},
                           {7300, 1500, 1400, 240},         {9100, 1500, 1500, 240}};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.checkBoxes[k], expected[k]) << "box " << k + 1;
}

// The boxes of the lower row stand 1800 apart; a caption wider than that
// pushes the boxes after it right, keeping their spacing; narrower ones leave
// every box where it was.
TEST(Geometry, AWideCaptionInTheLowerRowPushesTheBoxesAfterIt) {
  struct Case {
    double fifth, sixth;  // widths of boxes 5 and 6; box 7 is 1000 wide
    double lefts[3];      // boxes 5, 6, 7
  };
  const Case cases[] = {
      {1400, 1500, {7300, 9100, 10900}},  // both fit
      {1650, 1500, {7300, 9100, 10900}},  // 150 to spare: still fits
      {2000, 1500, {7300, 9450, 11250}},  // box 6 and 7 move 350
      {1400, 2500, {7300, 9100, 11750}},  // only box 7 moves
      {2000, 2500, {7300, 9450, 12100}},  // both push
  };
  for (const Case& c : cases) {
    RefMakeVouchLayoutInput in = sample(4);
    in.checkBoxes[4].width = c.fifth;
    in.checkBoxes[5].width = c.sixth;
    in.checkBoxes.push_back({1000, 240});
    const FilterHeaderRects f = *layoutRefMakeVouch(in).filter;
    ASSERT_EQ(f.checkBoxes.size(), 7u);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(f.checkBoxes[4 + k].left, c.lefts[k]) << c.fifth << " " << c.sixth << " box " << k + 5;
    for (std::size_t k = 5; k < f.checkBoxes.size(); ++k)
      EXPECT_GE(f.checkBoxes[k].left, f.checkBoxes[k - 1].right()) << "box " << k + 1 << " overlaps";
  }
}

TEST(Geometry, NoLayoutDocumentNoFilterHeaderPlaces) {
  RefMakeVouchLayoutInput in = sample(4);
  in.hasLayout = false;
  EXPECT_FALSE(layoutRefMakeVouch(in).filter);
}

TEST(Geometry, ThreeStackedLists) {
  const RefMakeVouchLayout l = layoutRefMakeVouch(sample(4));
  EXPECT_EQ(l.headPanel, (Rect{0, 400, 6150, 1470}));  // gives way to the query button at 6300
  ASSERT_TRUE(l.lists);
  // a = round((9000 - 400 - 1470) / 3) = 2377
  EXPECT_EQ(l.lists->headList, (Rect{0, 1870, 12000, 2597}));
  EXPECT_EQ(l.lists->splitterV, (Rect{0, 1870, 12000, 30}));
  EXPECT_EQ(l.lists->splitter, (Rect{0, 4467, 12000, 30}));
  EXPECT_EQ(l.lists->bodyList, (Rect{0, 4497, 12000, 2597}));
  EXPECT_EQ(l.lists->splitter1, (Rect{0, 7094, 12000, 30}));
  EXPECT_EQ(l.lists->resultList, (Rect{0, 7124, 12000, 1726}));
}

TEST(Geometry, ListModeChangesOnlyTheHeadPanel) {
  RefMakeVouchLayoutInput in = sample(4);
  in.listMode = true;
  const RefMakeVouchLayout l = layoutRefMakeVouch(in);
  EXPECT_EQ(l.headPanel, (Rect{0, 400, 6150, 6000}));
  EXPECT_FALSE(l.lists);
}

// The head panel keeps the rules' height as its least, grows to what its
// items need, and outside list mode stops at half the height below the
// toolbar; the lists start right under it and share what is left.
TEST(Geometry, HeadPanelGrowsToWhatItsItemsNeed) {
  struct Case {
    bool listMode;
    double needed;
    double height;
  } const cases[] = {
      {false, 0, 1470},    {false, 1000, 1470},
      {false, 2850, 2850}, {false, 6000, 4300},  // round((9000 - 400) / 2): the panel scrolls past that
      {true, 2850, 6000},  {true, 7000, 7000},
  };
  for (const Case& c : cases) {
    RefMakeVouchLayoutInput in = sample(4);
    in.listMode = c.listMode;
    in.headPanelNeeded = c.needed;
    const RefMakeVouchLayout l = layoutRefMakeVouch(in);
    SCOPED_TRACE(testing::Message() << "list mode " << c.listMode << ", needed " << c.needed);
    EXPECT_EQ(l.headPanel, (Rect{0, 400, 6150, c.height}));
    if (c.listMode) continue;
    ASSERT_TRUE(l.lists);
    const double a = std::round((9000 - 400 - c.height) / 3);
    EXPECT_EQ(l.lists->headList.top, l.headPanel.bottom());
    EXPECT_EQ(l.lists->headList.height, a + 250 - 30);
    EXPECT_EQ(l.lists->bodyList.top, l.lists->splitter.bottom());
    EXPECT_EQ(l.lists->resultList.bottom(), 9000 - 150);
  }
}

// The head panel is 9000 wide where the window has room and gives way to
// the leftmost part placed from the right edge (150 apart), but not below 4500.
TEST(Geometry, HeadPanelGivesWayToThePartsOnTheRight) {
  struct Case {
    double width;
    bool hasLayout;
    double panelWidth;
  } const cases[] = {
      {20000, true, 9000},   // query button at 14300: room enough
      {15300, true, 9000},   // query button at 9600: 9450 free, the panel keeps 9000
      {12000, true, 6150},   // query button at 6300
      {12000, false, 7750},  // no filter parts: the show-body box at 7900 is the leftmost
      {8000, true, 4500},    // the least width; the parts on the right overlap it
  };
  for (const Case& c : cases) {
    RefMakeVouchLayoutInput in = sample(4);
    in.width = c.width;
    in.hasLayout = c.hasLayout;
    const RefMakeVouchLayout l = layoutRefMakeVouch(in);
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", layout " << c.hasLayout);
    EXPECT_EQ(l.headPanel.width, c.panelWidth);
    if (c.hasLayout && c.panelWidth > kHeadPanelMinWidth) {
      EXPECT_LE(l.headPanel.right(), l.filter->btnQuery.left - 150);
    }
  }
}

TEST(Geometry, TinyControlGivesNoNegativeHeights) {
  RefMakeVouchLayoutInput in = sample(4);
  in.height = 500;
  const RefMakeVouchLayout l = layoutRefMakeVouch(in);
  EXPECT_GE(l.lists->headList.height, 0);
  EXPECT_GE(l.lists->resultList.height, 0);
}

TEST(Geometry, VerticalSplitterDrag) {
  const Rect upper{0, 100, 100, 200}, splitter{0, 300, 100, 30}, lower{0, 330, 100, 200};
  const SplitterDrag down = dragSplitterVertically(upper, splitter, lower, 50);
  EXPECT_TRUE(down.moved);
  EXPECT_EQ(down.upper, (Rect{0, 100, 100, 250}));
  EXPECT_EQ(down.splitter, (Rect{0, 350, 100, 30}));
  EXPECT_EQ(down.lower, (Rect{0, 380, 100, 150}));
  for (double dy : {200.0, -200.0, 500.0}) {
    const SplitterDrag refused = dragSplitterVertically(upper, splitter, lower, dy);
    EXPECT_FALSE(refused.moved) << dy;
    EXPECT_EQ(refused.upper, upper);
    EXPECT_EQ(refused.lower, lower);
  }
}

TEST(Geometry, Searchstock) {
  const SearchstockLayout l = layoutSearchstock(9000, 6000, 400);
  EXPECT_EQ(l.leftGrid, (Rect{0, 400, 3000, 5600}));
  EXPECT_EQ(l.rightGrid, (Rect{3030, 400, 5970, 5600}));
  EXPECT_EQ(l.splitterV.left, 3000);
  EXPECT_EQ(l.splitterV.top, 1150);
  EXPECT_EQ(l.splitterV.width, 30);
  const SplitterDrag d = dragSplitterSideways(l.leftGrid, l.splitterV, l.rightGrid, 600);
  EXPECT_TRUE(d.moved);
  EXPECT_EQ(d.upper.width, 3600);
  EXPECT_EQ(d.splitter.left, 3600);
  EXPECT_EQ(d.lower.left, 3630);
  EXPECT_EQ(d.lower.width, 5370);
  EXPECT_FALSE(dragSplitterSideways(l.leftGrid, l.splitterV, l.rightGrid, -3000).moved);
  EXPECT_FALSE(dragSplitterSideways(l.leftGrid, l.splitterV, l.rightGrid, 5970).moved);
}

TEST(Geometry, ListControl) {
  const ListControlLayout l = layoutListControl(8000, 3000, {1200, 250});
  EXPECT_EQ(l.grid, (Rect{0, 0, 8000, 3000}));
  EXPECT_EQ(l.sumStyleBox, (Rect{6800, 270, 1200, 250}));
  EXPECT_EQ(layoutCheckBoxWidth(700), 1000);
}

namespace {

TEST(Geometry, TwipsPerPixelFollowTheScreen) {
  struct Case {
    int dpi;
    double tpp;
  };
  for (const Case c : {Case{96, 15}, Case{120, 12}, Case{144, 10}, Case{192, 7.5}, Case{0, 15}, Case{-1, 15}}) {
    SCOPED_TRACE(c.dpi);
    EXPECT_DOUBLE_EQ(pickgrid::twipsPerPixel(c.dpi), c.tpp);
  }
}

TEST(Geometry, PixelRectsOfPartsThatMeetInTwipsMeetInPixels) {
  // 1477 + 1477 twips at 15 to the pixel: top and height rounded each on
  // its own give 98 + 98, the lower part starts at 197.
  const pickgrid::Rect upper{0, 1477, 9000, 1477};
  const pickgrid::Rect lower{0, upper.bottom(), 9000, 1105};
  for (const double tpp : {15.0, 12.0, 10.0}) {
    SCOPED_TRACE(tpp);
    const QRect a = pickgrid::toPixels(upper, tpp);
    const QRect b = pickgrid::toPixels(lower, tpp);
    EXPECT_EQ(a.bottom() + 1, b.top());
    EXPECT_EQ(pickgrid::toTwips(pickgrid::toPixels(pickgrid::Rect{30, 60, 150, 300}, tpp), tpp),
              (pickgrid::Rect{qRound(30 / tpp) * tpp, qRound(60 / tpp) * tpp,
                              qRound(180 / tpp) * tpp - qRound(30 / tpp) * tpp,
                              qRound(360 / tpp) * tpp - qRound(60 / tpp) * tpp}));
  }
}

}  // namespace
