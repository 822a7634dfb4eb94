#pragma once
// The band-layout tests' common ground: how a rectangle and a control print,
// and the designed window laid out as the workbench opens it.

#include "earmarklot/workbench/workbench_layout.h"

#include <ostream>
#include <vector>

namespace earmarklot::layout {

void PrintTo(const Rect& r, std::ostream* os);
void PrintTo(Ctl c, std::ostream* os);

namespace layouttest {

inline constexpr double W0 = kDesignedWidth;   // 12915
inline constexpr double H0 = kDesignedHeight;  // 8595

// A workbench after its first layout at the designed size (toolbar 240 high,
// inner heights 250, 330 and 585): three bands of 2330, then the opener's
// resize (ratio 1) with the show-detail state given:
//   picTop 875 + 2330, picmidtop 3225 + 360, picMid 3605 + 2330,
//   picMidBottom 5955 + 280, picbottom 6255 + 2300 (shown)
// or, with the bottom band off, picMid 3605 + 4880 and the lower layers
// hidden where the first layout put them (picbottom 6255 + 2330).
inline LayoutState laidOut(bool showBottom) {
  LayoutState s = designedLayout();
  windowResized(s, W0, H0);
  s.m_bShowBottom = showBottom;
  Form_Resize(s);
  return s;
}

// Every control's rectangle but the window's own.
inline std::vector<Rect> allRects(const LayoutState& s) {
  std::vector<Rect> out;
  for (int i = 1; i < kControlCount; ++i) out.push_back(s.controls[i].rect);
  return out;
}

}  // namespace layouttest
}  // namespace earmarklot::layout
