#pragma once
// The geometry of Pickgrid's controls as numbers (twips): where each part of
// RefMakeVouchOfNq, VchLstForRefofNq and searchstock goes on a resize, and how
// a splitter drag moves its neighbours. The widgets apply these rectangles.

#include <QRect>

class QPaintDevice;

#include <optional>
#include <vector>

namespace pickgrid {

struct Rect {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool operator==(const Rect&) const = default;
};

struct Extent {
  double width = 0, height = 0;
};

// The rules count twips, the widgets pixels: 1440 twips to the inch, so 15
// twips to the pixel on a screen of 96 dots per inch.
inline constexpr double kTwipsPerPixel = 15;
inline double twipsPerPixel(int logicalDpi) { return logicalDpi > 0 ? 1440.0 / logicalDpi : kTwipsPerPixel; }
// The twips of one pixel of the screen a widget is on.
double twipsPerPixel(const QPaintDevice& device);
// The edges are rounded, not the sizes, so that parts that meet in twips
// meet in pixels.
inline QRect toPixels(const Rect& r, double tpp = kTwipsPerPixel) {
  const int left = qRound(r.left / tpp);
  const int top = qRound(r.top / tpp);
  return QRect(left, top, qRound(r.right() / tpp) - left, qRound(r.bottom() / tpp) - top);
}
inline Rect toTwips(const QRect& r, double tpp = kTwipsPerPixel) {
  return Rect{r.x() * tpp, r.y() * tpp, r.width() * tpp, r.height() * tpp};
}

inline constexpr double kSplitterHeight = 30;
inline constexpr double kHeadPanelWidth = 9000;
inline constexpr double kHeadPanelHeight = 1500;
inline constexpr double kHeadPanelMinWidth = 4500;  // the least the panel gives way to
inline constexpr double kHeadPanelGap = 150;        // between the panel and the parts right of it

// A layout check box is as wide as its measured caption plus room for the box.
inline double layoutCheckBoxWidth(double measuredCaptionWidth) { return measuredCaptionWidth + 300; }

struct RefMakeVouchLayoutInput {
  double width = 0, height = 0;  // the control
  double toolbarHeight = 0;      // CTBCtrl1, at top 0
  // Sizes the parts keep (only their places are computed).
  Extent styleBox, sizeBox, lblSize, chkShowBody;
  Extent ctlckrq, ctlckck, txtckrq, txtckck, btnCkrq, btnCkck, btnQuery;
  bool hasLayout = false;
  int layoutRowCount = 0;          // every row of the layout document
  std::vector<Extent> checkBoxes;  // layout check boxes 1, 2, ... (their own sizes)
  bool listMode = false;           // Splitter's tag is "N"
  // The height the head panel's items need at the panel's width. The panel
  // keeps the rules' height as its least and grows to this, but outside list
  // mode by no more than to half the height below the toolbar, so that the
  // lists keep room; past that the panel scrolls.
  double headPanelNeeded = 0;
};

struct FilterHeaderRects {
  Rect ctlckrq, ctlckck, txtckrq, txtckck, btnCkrq, btnCkck, btnQuery;
  std::vector<Rect> checkBoxes;  // element k - 1 is box k
};

struct ListRects {
  Rect headList, splitterV, splitter, bodyList, splitter1, resultList;
};

struct RefMakeVouchLayout {
  Rect toolbar, styleBox, sizeBox, lblSize, chkShowBody;
  std::optional<FilterHeaderRects> filter;  // only with a layout document
  Rect headPanel;
  std::optional<ListRects> lists;  // not laid out in list mode
};

RefMakeVouchLayout layoutRefMakeVouch(const RefMakeVouchLayoutInput& in);

// The place of layout check box k (1, 2, ...) beside the date and warehouse captions.
Rect layoutCheckBoxRect(int k, const Extent& box, const Rect& ctlckrq, const Rect& ctlckck);

// A drag by dy of a splitter between two vertically stacked parts: the upper
// grows, the lower shrinks and moves to just below the splitter. Nothing moves
// when either part would not keep a positive height.
struct SplitterDrag {
  Rect upper, splitter, lower;
  bool moved = false;
};
SplitterDrag dragSplitterVertically(const Rect& upper, const Rect& splitter, const Rect& lower, double dy);
// The same sideways (searchstock): the left part widens by dx, the right part
// starts after the splitter and narrows by dx.
SplitterDrag dragSplitterSideways(const Rect& left, const Rect& splitter, const Rect& right, double dx);

// VchLstForRefofNq: the grid fills the control; the sum-style box sits 270
// below the grid's top, right-aligned with it.
struct ListControlLayout {
  Rect grid, sumStyleBox;
};
ListControlLayout layoutListControl(double width, double height, const Extent& sumStyleBox);

// searchstock: toolbar, left grid (a third of the width), splitter, right grid.
struct SearchstockLayout {
  Rect toolbar, leftGrid, splitterV, rightGrid;
};
SearchstockLayout layoutSearchstock(double width, double height, double toolbarHeight);

}  // namespace pickgrid
