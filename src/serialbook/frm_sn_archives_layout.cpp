/*
 * Works out the archive window's pane rectangles and the sizes a splitter drag leads to, from
 * numbers alone. The dragged sizes are plain results that take effect when passed back in as
 * topHeight and leftWidth.
 */
#include "serialbook/frm_sn_archives_layout.h"

namespace serialbook {

ArchiveLayout archiveLayout(const ArchiveLayoutInput& in) {
  ArchiveLayout out;
  out.toolbar = QRect(0, 0, in.formOuterWidth, in.toolbarHeight);
  const int width = in.formWidth;
  const int height = in.formHeight - in.toolbarHeight;
  out.container = QRect(0, in.toolbarHeight, width, height);
  // With width 800, inner height 630, a toolbar of 30 and splitters of 4, a reset gives top 300,
  // lowerTop 304 and lowerHeight 296.
  const bool afresh = in.reset || in.containerWidth != width;
  const int topHeight = afresh ? height / 2 : in.topHeight;
  const int leftWidth = afresh ? width / 2 : in.leftWidth;
  out.top = QRect(0, 0, width, topHeight);
  out.topSplitter = QRect(0, topHeight, width, in.splitterHeight);
  const int lowerTop = topHeight + in.splitterHeight;
  const int lowerHeight = height - lowerTop;
  out.left = QRect(0, lowerTop, leftWidth, lowerHeight);
  out.leftSplitter = QRect(leftWidth, lowerTop, in.splitterWidth, lowerHeight);
  const int rightLeft = leftWidth + in.splitterWidth;
  out.right = QRect(rightLeft, lowerTop, width - rightLeft, lowerHeight);
  return out;
}

int draggedTopHeight(int topHeight, int d, int containerHeight, int splitterHeight) {
  const int wanted = topHeight - d;
  // An out-of-range drag is dropped, not clamped.
  return wanted < containerHeight - splitterHeight && wanted >= 0 ? wanted : topHeight;
}

int draggedLeftWidth(int leftWidth, int d, int containerWidth, int splitterWidth) {
  const int wanted = leftWidth - d;
  // Twice the bar width keeps the right pane wider than the bar.
  return wanted < containerWidth - 2 * splitterWidth && wanted >= 0 ? wanted : leftWidth;
}

}  // namespace serialbook
