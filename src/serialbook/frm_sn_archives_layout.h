#pragma once
// The archive window's panes as numbers: the toolbar on top, below it the
// product pane, a horizontal splitter, and the component and serial panes
// side by side with a vertical splitter between them. A new width lays the
// panes out at halves again; a new height keeps where the splitters are.

#include <QRect>

namespace serialbook {

struct ArchiveLayoutInput {
  int formWidth = 0;       // the window's inner width
  int formOuterWidth = 0;  // its outer width (the toolbar's)
  int formHeight = 0;      // its inner height
  int toolbarHeight = 0;
  int splitterHeight = 0;  // the horizontal splitter bar
  int splitterWidth = 0;   // the vertical splitter bar
  // What the panes are now: a reset or a new width ignores them.
  bool reset = true;
  int containerWidth = 0;
  int topHeight = 0;
  int leftWidth = 0;
};

struct ArchiveLayout {
  QRect toolbar, container;
  QRect top, topSplitter, left, leftSplitter, right;  // within the container
};

ArchiveLayout archiveLayout(const ArchiveLayoutInput& in);

// A splitter dragged by `d` pixels (start minus now): the new top pane
// height, or the same when it would not leave room for the splitter.
int draggedTopHeight(int topHeight, int d, int containerHeight, int splitterHeight);
// The same for the left pane's width and the vertical splitter.
int draggedLeftWidth(int leftWidth, int d, int containerWidth, int splitterWidth);

}  // namespace serialbook
