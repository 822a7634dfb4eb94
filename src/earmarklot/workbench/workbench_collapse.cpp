#include "earmarklot/workbench/workbench_collapse.h"

#include "common/module/pass_over.h"
#include "platform/values/values.h"

#include <limits>
#include <optional>

namespace earmarklot::layout {

namespace {

using modsvc::step;

double single(double v) { return static_cast<double>(static_cast<float>(v)); }

// Moves that keep the picture's own Left and Width (and Height where none is
// given).
void placeTop(LayoutState& s, Ctl c, double top, std::optional<double> height = std::nullopt) {
  move(s, c, s[c].rect.left, top, s[c].rect.width, height);
}

// The restore button takes the collapse button's place and shows.
void swapButtons(LayoutState& s, Ctl collapse, Ctl restore) {
  step([&] {
    const Rect& at = s[collapse].rect;
    move(s, restore, at.left, at.top, at.width, at.height);
  });
  step([&] { setVisible(s, collapse, false); });
  step([&] { setVisible(s, restore, true); });
}

void restoreButtons(LayoutState& s, Ctl collapse, Ctl restore) {
  step([&] { setVisible(s, collapse, true); });
  step([&] { setVisible(s, restore, false); });
}

struct Band {
  Ctl band, left, bar, right;
};
constexpr Band kTopBand{Ctl::picTop, Ctl::picTopLeft, Ctl::pictopmid, Ctl::picTopRight};
constexpr Band kBottomBand{Ctl::picbottom, Ctl::picbottomLeft, Ctl::picbottommid, Ctl::picbottomright};

// Half of the room beside the bar, kept at single precision unrounded.
double half(const LayoutState& s, const Band& b) { return single((s[b.band].rect.width - s[b.bar].rect.width) / 2); }

// The right pane hidden: the left pane takes W - m, the bar follows it and the
// right pane goes to the band's right edge with no width.
void hideRight(LayoutState& s, const Band& b) {
  const double w = s[b.band].rect.width;
  const double m = s[b.bar].rect.width;
  step([&] { move(s, b.left, 0, 0, w - m); });
  step([&] { move(s, b.bar, s[b.left].rect.width, 0, m); });
  step([&] { setLeft(s, b.right, w); });
  step([&] { setWidth(s, b.right, 0); });
}

// The top band's halves, every picture as high as the band.
void topHalves(LayoutState& s) {
  const Band& b = kTopBand;
  const double h = half(s, b);
  const double m = s[b.bar].rect.width;
  step([&] { move(s, b.left, 0, 0, h, s[b.band].rect.height); });
  step([&] { move(s, b.bar, s[b.left].rect.width, 0, m, s[b.band].rect.height); });
  step([&] { move(s, b.right, s[b.bar].rect.left + m, 0, h, s[b.band].rect.height); });
}

// The offset of a pointer from the grab point, when it fits the 16-bit field.
std::optional<std::int16_t> offset(double at, std::int16_t grab) {
  const double d = values::roundHalfEven(at - grab);
  if (d < std::numeric_limits<std::int16_t>::min() || d > std::numeric_limits<std::int16_t>::max()) return std::nullopt;
  return static_cast<std::int16_t>(d);
}

std::int16_t grabPoint(double at) {
  const std::optional<std::int16_t> p = offset(at, 0);
  return p ? *p : 0;
}

bool vertical(Ctl bar) { return bar == Ctl::pictopmid || bar == Ctl::picbottommid; }

}  // namespace

// ---- band collapse ---------------------------------------------------------

void cmdmidtop_Click(LayoutState& s, bool reserveMode) {
  const double S = s[Ctl::Form].rect.height;
  const double T = s[Ctl::CTBCtrl1].rect.height;
  // The middle band down to the window's foot, 100 twips short of it.
  auto toFoot = [&] { return S - T - s[Ctl::picmidtop].rect.height - s[Ctl::picwhere].rect.height - 100; };
  auto top = [&] { return s[Ctl::picTop].rect.top; };
  auto barHeight = [&] { return s[Ctl::picmidtop].rect.height; };
  if (s.m_bShowBottom && s[Ctl::picMid].visible) {
    step([&] { placeTop(s, Ctl::picmidtop, top()); });
    step([&] {
      const double height = reserveMode ? s[Ctl::picMidBottom].rect.top - top() - barHeight() : toFoot();
      placeTop(s, Ctl::picMid, top() + barHeight(), height);
    });
  } else if (s.m_bShowBottom) {
    // The hidden middle band keeps the freed height for its restore.
    step([&] {
      placeTop(s, Ctl::picMid, top() + barHeight(),
               s[Ctl::picTop].rect.height + barHeight() + s[Ctl::picMid].rect.height);
    });
    step([&] { placeTop(s, Ctl::picmidtop, top()); });
    step([&] { placeTop(s, Ctl::picMidBottom, top() + barHeight()); });
    step([&] {
      placeTop(s, Ctl::picbottom, s[Ctl::picMidBottom].rect.bottom(),
               s[Ctl::picTop].rect.height + s[Ctl::picbottom].rect.height);
    });
  } else {
    step([&] { placeTop(s, Ctl::picmidtop, top()); });
    step([&] { placeTop(s, Ctl::picMid, top() + barHeight(), toFoot()); });
  }
  step([&] { setVisible(s, Ctl::picTop, false); });
  swapButtons(s, Ctl::cmdmidtop, Ctl::cmdmidtopdown);
}

void cmdmidtopdown_Click(LayoutState& s) {
  // The hidden top band kept a height: as it was collapsed, scaled by resizes.
  auto D = [&] { return s[Ctl::picTop].rect.height; };
  auto down = [&](Ctl c) { placeTop(s, c, s[c].rect.top + D()); };
  auto bottomUnderBar = [&](bool shrink) {
    placeTop(s, Ctl::picbottom, s[Ctl::picMidBottom].rect.bottom(),
             shrink ? std::optional<double>(s[Ctl::picbottom].rect.height - D()) : std::nullopt);
  };
  const bool midShown = s[Ctl::picMid].visible;
  if (midShown && D() < s[Ctl::picMid].rect.height) {
    // The middle band gives up the height; the lower bar stays.
    step([&] { down(Ctl::picmidtop); });
    step([&] { placeTop(s, Ctl::picMid, s[Ctl::picMid].rect.top + D(), s[Ctl::picMid].rect.height - D()); });
    step([&] { bottomUnderBar(false); });
  } else if (midShown) {
    // Everything below moves down; the bottom band gives up the height.
    step([&] { down(Ctl::picmidtop); });
    step([&] { down(Ctl::picMidBottom); });
    step([&] { down(Ctl::picMid); });
    step([&] { bottomUnderBar(true); });
  } else {
    step([&] { down(Ctl::picmidtop); });
    step([&] { down(Ctl::picMidBottom); });
    step([&] { bottomUnderBar(true); });
  }
  step([&] { setVisible(s, Ctl::picTop, true); });
  restoreButtons(s, Ctl::cmdmidtop, Ctl::cmdmidtopdown);
}

void cmdPicbottom_Click(LayoutState& s) {
  step([&] { placeTop(s, Ctl::picMidBottom, s[Ctl::picMid].rect.top); });
  step([&] {
    placeTop(s, Ctl::picbottom, s[Ctl::picMidBottom].rect.bottom(),
             s[Ctl::picbottom].rect.height + s[Ctl::picMid].rect.height);
  });
  step([&] { setVisible(s, Ctl::picMid, false); });
  swapButtons(s, Ctl::cmdPicbottom, Ctl::cmdPicbottomDown);
}

void cmdPicbottomDown_Click(LayoutState& s) {
  auto M = [&] { return s[Ctl::picMid].rect.height; };
  auto underUpperBar = [&](std::optional<double> height) {
    placeTop(s, Ctl::picMid, s[Ctl::picmidtop].rect.bottom(), height);
  };
  auto bottomUnderBar = [&](double height) { placeTop(s, Ctl::picbottom, s[Ctl::picMidBottom].rect.bottom(), height); };
  const bool topShown = s[Ctl::picTop].visible;
  if (topShown && M() > s[Ctl::picbottom].rect.height) {
    // The middle band can only take the whole bottom band.
    step([&] { placeTop(s, Ctl::picMidBottom, s[Ctl::picMidBottom].rect.top + s[Ctl::picbottom].rect.height); });
    step([&] { underUpperBar(s[Ctl::picbottom].rect.height); });
    step([&] { bottomUnderBar(s[Ctl::picbottom].rect.height - M()); });
  } else if (topShown) {
    step([&] { placeTop(s, Ctl::picMidBottom, s[Ctl::picMidBottom].rect.top + M()); });
    step([&] { underUpperBar(std::nullopt); });
    step([&] { bottomUnderBar(s[Ctl::picbottom].rect.height - M()); });
  } else {
    // No height test: a bottom band lower than the middle one keeps its place.
    step([&] { underUpperBar(std::nullopt); });
    step([&] { placeTop(s, Ctl::picMidBottom, s[Ctl::picMid].rect.bottom()); });
    step([&] { bottomUnderBar(s[Ctl::picbottom].rect.height - M()); });
  }
  step([&] { setVisible(s, Ctl::picMid, true); });
  restoreButtons(s, Ctl::cmdPicbottom, Ctl::cmdPicbottomDown);
}

// ---- pane collapse ---------------------------------------------------------

void cmdTopLeft_Click(LayoutState& s) {
  const Band& b = kTopBand;
  if (s[b.left].rect.width < kTopLeftHiddenUnder) {
    topHalves(s);
    return;
  }
  const double w = s[b.band].rect.width;
  const double m = s[b.bar].rect.width;
  step([&] { setWidth(s, b.left, 0); });
  step([&] { move(s, b.bar, 0, 0, m, s[b.band].rect.height); });
  step([&] { move(s, b.right, s[b.bar].rect.left + m, 0, w - m, s[b.band].rect.height); });
}

void cmdtopright_Click(LayoutState& s) {
  if (s[kTopBand.right].rect.width <= kTopRightHiddenUpTo)
    topHalves(s);
  else
    hideRight(s, kTopBand);
}

void cmdbottomLeft_Click(LayoutState& s) {
  const Band& b = kBottomBand;
  const double w = s[b.band].rect.width;
  const double m = s[b.bar].rect.width;
  if (s[b.left].rect.width < kBottomHiddenUnder) {
    // The bar and the right pane shift by the restored width from where they
    // stand: after a drag left the pane a few twips wide, the right pane ends
    // that far past the band's edge.
    const double h = half(s, b);
    step([&] { move(s, b.left, 0, 0, h, s[b.right].rect.height); });
    step([&] { move(s, b.bar, s[b.bar].rect.left + s[b.left].rect.width, 0, m); });
    step([&] { move(s, b.right, s[b.right].rect.left + s[b.left].rect.width, 0, h); });
    return;
  }
  step([&] { move(s, b.bar, 0, 0, m); });
  step([&] { move(s, b.right, s[b.bar].rect.left + m, 0, w - m); });
  step([&] { setWidth(s, b.left, 0); });
}

void cmdbottomRight_Click(LayoutState& s) {
  const Band& b = kBottomBand;
  if (s[b.right].rect.width >= kBottomHiddenUnder) {
    hideRight(s, b);
    return;
  }
  const double h = half(s, b);
  const double m = s[b.bar].rect.width;
  step([&] { move(s, b.bar, h, 0, m); });
  step([&] { move(s, b.right, s[b.bar].rect.left + m, 0, h); });
  step([&] { move(s, b.left, 0, 0, h, s[b.right].rect.height); });
}

// ---- splitter bars ---------------------------------------------------------

bool isSplitterBar(Ctl bar) { return vertical(bar) || bar == Ctl::picmidtop || bar == Ctl::picMidBottom; }

void barMouseDown(SplitterDrag& d, Ctl bar, int, int, double x, double y) {
  if (!isSplitterBar(bar)) return;
  if (vertical(bar)) {
    d.m_bPaneDrag = -1;
    d.m_iPaneDragX = grabPoint(x);
  } else {
    d.m_bBandDrag = -1;
    d.m_iBandDragY = grabPoint(y);
  }
}

void barMouseUp(SplitterDrag& d, Ctl bar, int, int, double, double) {
  if (!isSplitterBar(bar)) return;
  if (vertical(bar)) {
    d.m_bPaneDrag = 0;
    d.m_iPaneDragX = 0;
  } else {
    d.m_bBandDrag = 0;
    d.m_iBandDragY = 0;
  }
}

void barMouseMove(LayoutState& s, SplitterDrag& drag, Ctl bar, int, int, double x, double y) {
  if (!isSplitterBar(bar)) return;
  if (vertical(bar)) {
    if (!drag.m_bPaneDrag) return;
    const std::optional<std::int16_t> dx = offset(x, drag.m_iPaneDragX);
    if (!dx) return;
    drag.m_iPaneDragDX = *dx;
    const double d = *dx;
    const Band& b = bar == Ctl::pictopmid ? kTopBand : kBottomBand;
    if (d == 0 || !(single(s[b.left].rect.width + d) > 0) || !(single(s[b.right].rect.width - d) > 0)) return;
    step([&] { setWidth(s, b.left, s[b.left].rect.width + d); });
    step([&] { setLeft(s, b.right, s[b.right].rect.left + d); });
    step([&] { setWidth(s, b.right, s[b.right].rect.width - d); });
    step([&] { setLeft(s, b.bar, s[b.bar].rect.left + d); });
    return;
  }

  if (!drag.m_bBandDrag) return;
  const std::optional<std::int16_t> dy = offset(y, drag.m_iBandDragY);
  if (!dy) return;
  drag.m_iBandDragDY = *dy;
  const double d = *dy;
  auto height = [&](Ctl c) { return s[c].rect.height; };
  auto shift = [&](Ctl c) { placeTop(s, c, s[c].rect.top + d); };
  auto shiftBottom = [&] { placeTop(s, Ctl::picbottom, s[Ctl::picbottom].rect.top + d, height(Ctl::picbottom) - d); };
  // The test looks at all three bands, whichever of them the move changes.
  if (bar == Ctl::picMidBottom) {
    if (d == 0 || !(height(Ctl::picbottom) - d > 0) || !(height(Ctl::picMid) + d > 0) || !(height(Ctl::picTop) + d > 0))
      return;
    if (s[Ctl::picMid].visible) {
      step([&] { shift(Ctl::picMidBottom); });
      step([&] { setHeight(s, Ctl::picMid, height(Ctl::picMid) + d); });
      step(shiftBottom);
    } else if (s[Ctl::picTop].visible) {
      // The middle band is collapsed: the lower bar lies under the upper one
      // and the top band takes the offset, both bars moving together.
      step([&] { shift(Ctl::picMidBottom); });
      step([&] { setHeight(s, Ctl::picTop, height(Ctl::picTop) + d); });
      step(shiftBottom);
      step([&] { setTop(s, Ctl::picmidtop, s[Ctl::picmidtop].rect.top + d); });
    }
    return;
  }
  if (!s[Ctl::picTop].visible || d == 0 || !(height(Ctl::picMid) - d > 0) || !(height(Ctl::picbottom) - d > 0) ||
      !(height(Ctl::picTop) + d > 0))
    return;
  step([&] { setHeight(s, Ctl::picTop, height(Ctl::picTop) + d); });
  step([&] { shift(Ctl::picmidtop); });
  if (s[Ctl::picMid].visible) {
    step([&] { placeTop(s, Ctl::picMid, s[Ctl::picMid].rect.top + d, height(Ctl::picMid) - d); });
  } else {
    step([&] { shift(Ctl::picMidBottom); });
    step(shiftBottom);
  }
}

}  // namespace earmarklot::layout
