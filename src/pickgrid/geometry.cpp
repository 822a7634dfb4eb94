#include "pickgrid/geometry.h"

#include "platform/values/values.h"

#include <QPaintDevice>

#include <algorithm>
#include <limits>

namespace pickgrid {

namespace {

Rect at(double left, double top, const Extent& e) { return {left, top, e.width, e.height}; }

// A part never gets a negative height: a control too small to hold its parts
// gives them none.
double nonNegative(double x) { return std::max(0.0, x); }

// The least room, in twips, between the warehouse box's button and the check
// boxes beside it.
constexpr double kCheckBoxGap = 150;

}  // namespace

double twipsPerPixel(const QPaintDevice& device) { return twipsPerPixel(device.logicalDpiY()); }

Rect layoutCheckBoxRect(int k, const Extent& box, const Rect& ctlckrq, const Rect& ctlckck) {
  double top = 0;
  double left = 0;
  if (k == 1 || k == 3)
    top = ctlckrq.top;
  else if (k == 2 || k == 4)
    top = ctlckck.top;
  else
    top = ctlckck.top + 300;
  if (k == 1 || k == 2)
    left = ctlckrq.left + box.width + 2000;
  else if (k == 3 || k == 4)
    left = ctlckck.left + box.width + 4000;
  else
    left = ctlckck.left + k * 1800.0 - 9000;
  return at(left, top, box);
}

RefMakeVouchLayout layoutRefMakeVouch(const RefMakeVouchLayoutInput& in) {
  RefMakeVouchLayout out;
  const double toolbarBottom = in.toolbarHeight;
  out.toolbar = {0, 0, in.width, in.toolbarHeight};
  out.styleBox = at(in.width, toolbarBottom + 150, in.styleBox);
  out.sizeBox = at(out.styleBox.left - 500 - in.sizeBox.width, toolbarBottom + 150, in.sizeBox);
  out.lblSize = at(out.sizeBox.left - in.lblSize.width, toolbarBottom + 215, in.lblSize);
  out.chkShowBody = at(out.lblSize.left - 1000 - in.chkShowBody.width, toolbarBottom + 200, in.chkShowBody);

  if (in.hasLayout) {
    FilterHeaderRects f;
    const double captionLeft = out.chkShowBody.left - (in.layoutRowCount == 4 ? 600 : 2000);
    f.ctlckrq = at(captionLeft, out.chkShowBody.top + 300, in.ctlckrq);
    f.ctlckck = at(captionLeft, f.ctlckrq.top + 300, in.ctlckck);
    f.btnQuery = at(f.ctlckrq.left - 1000, f.ctlckrq.top + 600, in.btnQuery);
    // The two boxes start after the wider caption, one under the other: in a
    // language whose captions differ in width they stay aligned.
    const double boxLeft = std::max(f.ctlckrq.right(), f.ctlckck.right()) + 50;
    f.txtckrq = at(boxLeft, f.ctlckrq.top, in.txtckrq);
    f.txtckck = at(boxLeft, f.ctlckck.top, in.txtckck);
    f.btnCkrq = at(f.txtckrq.right(), f.txtckrq.top - 10, in.btnCkrq);
    f.btnCkck = at(f.txtckck.right(), f.txtckck.top - 10, in.btnCkck);
    for (std::size_t i = 0; i < in.checkBoxes.size(); ++i)
      f.checkBoxes.push_back(layoutCheckBoxRect(static_cast<int>(i) + 1, in.checkBoxes[i], f.ctlckrq, f.ctlckck));
    // The check boxes beside the two rows (the first four) make way for a
    // caption longer than the boxes' places allow, keeping their spacing.
    const double buttonsRight = std::max(f.btnCkrq.right(), f.btnCkck.right()) + kCheckBoxGap;
    double besideLeft = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < f.checkBoxes.size() && i < 4; ++i)
      besideLeft = std::min(besideLeft, f.checkBoxes[i].left);
    if (buttonsRight > besideLeft)
      for (std::size_t i = 0; i < f.checkBoxes.size() && i < 4; ++i) f.checkBoxes[i].left += buttonsRight - besideLeft;
    // The boxes of the row below stand 1800 apart; a caption wider than that
    // (another language) pushes the boxes after it to the right, keeping
    // their spacing, instead of running under the next box.
    for (std::size_t i = 5; i < f.checkBoxes.size(); ++i) {
      const double least = f.checkBoxes[i - 1].right() + kCheckBoxGap;
      if (f.checkBoxes[i].left >= least) continue;
      const double shift = least - f.checkBoxes[i].left;
      for (std::size_t j = i; j < f.checkBoxes.size(); ++j) f.checkBoxes[j].left += shift;
    }
    out.filter = f;
  }

  // On a narrow window the parts placed from the right edge would cover the
  // head's fields: the panel then gives way to them, down to a least width in
  // which a field can still be read and typed into.
  double rightPartsLeft = std::min({out.styleBox.left, out.sizeBox.left, out.lblSize.left, out.chkShowBody.left});
  if (out.filter) {
    const FilterHeaderRects& f = *out.filter;
    for (const Rect& r : {f.ctlckrq, f.ctlckck, f.txtckrq, f.txtckck, f.btnCkrq, f.btnCkck, f.btnQuery})
      rightPartsLeft = std::min(rightPartsLeft, r.left);
    for (const Rect& r : f.checkBoxes) rightPartsLeft = std::min(rightPartsLeft, r.left);
  }
  out.headPanel = {0, toolbarBottom, std::clamp(rightPartsLeft - kHeadPanelGap, kHeadPanelMinWidth, kHeadPanelWidth),
                   kHeadPanelHeight};
  if (in.listMode) {
    out.headPanel.height = std::max(out.headPanel.height * 4, in.headPanelNeeded);
    return out;
  }
  out.headPanel.height -= kSplitterHeight;
  const double roomForPanel = values::roundHalfEven((in.height - in.toolbarHeight) / 2);
  out.headPanel.height = std::max(out.headPanel.height, std::min(in.headPanelNeeded, roomForPanel));
  const double a = values::roundHalfEven((in.height - in.toolbarHeight - out.headPanel.height) / 3);
  ListRects l;
  l.headList = {0, out.headPanel.bottom(), out.toolbar.width, nonNegative(a + 250 - kSplitterHeight)};
  l.splitterV = {0, l.headList.top, l.headList.width, kSplitterHeight};
  l.splitter = {0, l.headList.bottom(), l.headList.width, kSplitterHeight};
  l.bodyList = {0, l.splitter.bottom(), l.headList.width, l.headList.height};
  l.splitter1 = {0, l.bodyList.bottom(), l.headList.width, kSplitterHeight};
  const double resultTop = l.splitter1.bottom();
  l.resultList = {0, resultTop, l.headList.width, nonNegative(in.height - resultTop - 150)};
  out.lists = l;
  return out;
}

SplitterDrag dragSplitterVertically(const Rect& upper, const Rect& splitter, const Rect& lower, double dy) {
  SplitterDrag d{upper, splitter, lower, false};
  if (upper.height + dy <= 0 || lower.height - dy <= 0) return d;
  d.splitter.top += dy;
  d.upper.height += dy;
  d.lower.height -= dy;
  d.lower.top = d.splitter.bottom();
  d.moved = true;
  return d;
}

SplitterDrag dragSplitterSideways(const Rect& left, const Rect& splitter, const Rect& right, double dx) {
  SplitterDrag d{left, splitter, right, false};
  if (left.width + dx <= 0 || right.width - dx <= 0) return d;
  d.splitter.left += dx;
  d.upper.width += dx;
  d.lower.left = d.upper.width + d.splitter.width;
  d.lower.width -= dx;
  d.moved = true;
  return d;
}

ListControlLayout layoutListControl(double width, double height, const Extent& sumStyleBox) {
  ListControlLayout out;
  out.grid = {0, 0, width, height};
  out.sumStyleBox = at(out.grid.right() - sumStyleBox.width, out.grid.top + 270, sumStyleBox);
  return out;
}

SearchstockLayout layoutSearchstock(double width, double height, double toolbarHeight) {
  SearchstockLayout out;
  out.toolbar = {0, 0, width, toolbarHeight};
  const double below = nonNegative(height - toolbarHeight);
  out.leftGrid = {0, toolbarHeight, width / 3, below};
  const double splitterTop = toolbarHeight + 750;
  out.splitterV = {out.leftGrid.right(), splitterTop, kSplitterHeight, nonNegative(height - splitterTop)};
  out.rightGrid = {out.leftGrid.width + kSplitterHeight, toolbarHeight,
                   nonNegative(width - out.leftGrid.width - kSplitterHeight), below};
  return out;
}

}  // namespace pickgrid
