// The archive window's panes as numbers: halves afresh, splitters kept on a
// new height, drags that would leave no room are not taken.

#include "serialbook/frm_sn_archives_layout.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

TEST(SerialbookLayout, PanesAtHalvesAndSplittersKeptOnANewHeight) {
  ArchiveLayoutInput in;
  in.formWidth = 1280;
  in.formOuterWidth = 1284;
  in.formHeight = 800;
  in.toolbarHeight = 40;
  in.splitterHeight = 4;
  in.splitterWidth = 4;
  const ArchiveLayout a = archiveLayout(in);
  EXPECT_EQ(a.toolbar, QRect(0, 0, 1284, 40));
  EXPECT_EQ(a.container, QRect(0, 40, 1280, 760));
  EXPECT_EQ(a.top, QRect(0, 0, 1280, 380));
  EXPECT_EQ(a.topSplitter, QRect(0, 380, 1280, 4));
  EXPECT_EQ(a.left, QRect(0, 384, 640, 376));
  EXPECT_EQ(a.leftSplitter, QRect(640, 384, 4, 376));
  EXPECT_EQ(a.right, QRect(644, 384, 636, 376));

  struct Case {
    const char* what;
    int width;
    int height;
    QRect top;
    QRect left;
    QRect right;
  };
  const Case cases[] = {
      {"a new height keeps the splitters", 1280, 700, QRect(0, 0, 1280, 300), QRect(0, 304, 500, 356),
       QRect(504, 304, 776, 356)},
      {"a new width lays out at halves", 1000, 800, QRect(0, 0, 1000, 380), QRect(0, 384, 500, 376),
       QRect(504, 384, 496, 376)},
  };
  for (const Case& c : cases) {
    ArchiveLayoutInput next = in;
    next.reset = false;
    next.containerWidth = 1280;
    next.topHeight = 300;
    next.leftWidth = 500;
    next.formWidth = c.width;
    next.formHeight = c.height;
    const ArchiveLayout b = archiveLayout(next);
    EXPECT_EQ(b.top, c.top) << c.what;
    EXPECT_EQ(b.left, c.left) << c.what;
    EXPECT_EQ(b.right, c.right) << c.what;
  }
}

TEST(SerialbookLayout, SplitterDrags) {
  struct Case {
    int size;
    int d;
    int room;
    int bar;
    int top;
    int left;
  };
  const Case cases[] = {
      {380, 80, 760, 4, 300, 300},    // up or left by 80
      {380, -300, 760, 4, 680, 680},  // down or right, still room
      {380, -400, 760, 4, 380, 380},  // past the bottom or right edge: kept
      {380, 400, 760, 4, 380, 380},   // past the top or left edge: kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(draggedTopHeight(c.size, c.d, c.room, c.bar), c.top) << c.d;
    EXPECT_EQ(draggedLeftWidth(c.size, c.d, c.room, c.bar), c.left) << c.d;
  }
}

}  // namespace
}  // namespace serialbook
