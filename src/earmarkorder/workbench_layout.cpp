/*
 * Stacks the window's bands from top to bottom and arranges the controls of the upper bar. Each
 * band is placed from the rectangle the band above has just received, so the order of the steps
 * matters. The size recorded at the end is the base for scaling at the next resize. useOrderLayout
 * puts both functions into the layout state, through which they are called.
 */
#include "earmarkorder/workbench_layout.h"

#include <algorithm>
#include <cmath>

namespace earmarkorder::orderlayout {
namespace {

namespace layout = earmarklot::layout;
using layout::Ctl;

// Each step on its own: a size the layout refuses skips that step only.
template <class F>
void step(F&& f) {
  // Only LayoutError is swallowed; any other exception still leaves the resize.
  try {
    f();
  } catch (const layout::LayoutError&) {
  }
}

long whole(double v) { return static_cast<long>(std::lround(v)); }

}  // namespace

void Form_Resize(LayoutState& s) {
  // The flag is cleared even if InitLayout is refused, so the first arrangement is tried just
  // once.
  if (s.m_bFirstLayout) {
    step([&] { layout::InitLayout(s); });
    s.m_bFirstLayout = false;
    return;
  }
  long W = whole(s[Ctl::Form].rect.width);
  long H = whole(s[Ctl::Form].rect.height);
  // Growing from height 6000 to 9000 gives 1.5, so a band of 2000 becomes 3000.
  double f = s.m_lLastHeight == 0 ? 0 : static_cast<double>(H) / static_cast<double>(s.m_lLastHeight);
  if (W == 0) {  // minimised: the last size stands in
    W = s.m_lLastWidth;
    H = s.m_lLastHeight;
  }
  // A height of zero, now or last time, gives factor 0; 1 keeps the bands from collapsing to
  // nothing.
  if (f == 0 || !std::isfinite(f)) f = 1;
  const double w = static_cast<double>(W);
  const double T = s[Ctl::CTBCtrl1].rect.height;
  auto shownHeight = [&s](Ctl c) { return s[c].visible ? s[c].rect.height : 0.0; };

  step([&] { layout::move(s, Ctl::picwhere, 0, T, w); });
  step([&] {
    layout::move(s, Ctl::picTop, 0, T + s[Ctl::picwhere].rect.height + kBandGap, w, s[Ctl::picTop].rect.height * f);
  });
  step([&] {
    const layout::Rect& top = s[Ctl::picTop].rect;
    // A hidden order band takes no room: the bar moves up to where that band starts.
    layout::move(s, Ctl::picmidtop, 0, (s[Ctl::picTop].visible ? top.bottom() : top.top) + kBandGap, w);
  });
  step([&] {
    layout::move(s, Ctl::picMid, 0, s[Ctl::picmidtop].rect.bottom() + kBandGap, w, s[Ctl::picMid].rect.height * f);
  });
  step([&] {
    const double above = s[Ctl::picMid].visible ? s[Ctl::picMid].rect.bottom() : s[Ctl::picmidtop].rect.bottom();
    layout::move(s, Ctl::picMidBottom, 0, above + kBandGap, w);
  });
  step([&] {
    // Hidden bands count as zero here, so the bottom band gains their height.
    const double height = static_cast<double>(H) - T - layout::innerHeight(s, Ctl::picMidBottom) -
                          layout::innerHeight(s, Ctl::picmidtop) - kBottomAllowance - shownHeight(Ctl::picTop) -
                          shownHeight(Ctl::picMid) - s[Ctl::picOperate].rect.height;
    layout::move(s, Ctl::picbottom, 0, s[Ctl::picMidBottom].rect.bottom() + kBandGap, w, height);
  });
  // After a minimise these are the previous values again, so restoring the window scales against a
  // real height.
  s.m_lLastWidth = W;
  s.m_lLastHeight = H;
  step([&] { layout::setWidth(s, Ctl::PictureJG, s[Ctl::picbottomLeft].rect.width); });
  step([&] { layout::setWidth(s, Ctl::KoCheckBoxJG, s[Ctl::picbottomLeft].rect.width); });
  step([&] { layout::setWidth(s, Ctl::PictureFP, s[Ctl::picbottomright].rect.width); });
  step([&] { layout::setWidth(s, Ctl::KoCheckBoxFP, s[Ctl::picbottomright].rect.width); });
}

void picmidtop_Resize(LayoutState& s) {
  // A bar 10000 wide with a button of 600 puts the button at 4700.
  layout::setLeft(s, Ctl::cmdmidtop, (layout::innerWidth(s, Ctl::picmidtop) - s[Ctl::cmdmidtop].rect.width) / 2);
  if (!s.english) return;
  layout::setLeft(s, Ctl::ctlCommandButton1, s[Ctl::AllStepButton].rect.right() + kEnglishStepGap);
  layout::setWidth(s, Ctl::KoLabel2, kEnglishWarehouseLabel);
  layout::setLeft(s, Ctl::tWHCode, s[Ctl::KoLabel2].rect.right());
  layout::setLeft(s, Ctl::cmdwh, s[Ctl::tWHCode].rect.right());
  // The radios stand clear of the warehouse box and its button, also where
  // the English captions pushed those past the radios' usual place.
  const double operateLeft = std::max(kEnglishOperateLeft, s[Ctl::cmdwh].rect.right() + kEnglishOperateInset);
  // A form 12000 wide gives the strip 5800; below 400 the width stops at 0 instead of turning
  // negative.
  layout::move(s, Ctl::picOperate, operateLeft, s[Ctl::picOperate].rect.top,
               std::max(0.0, s[Ctl::Form].rect.width / 2 - kEnglishOperateInset));
  layout::setWidth(s, Ctl::rReserve, kEnglishRadioWidth);
  layout::move(s, Ctl::rFree, s[Ctl::rReserve].rect.right() + kEnglishRadioGap, s[Ctl::rFree].rect.top,
               kEnglishRadioWidth);
}

void useOrderLayout(LayoutState& s) {
  s.formResize = &Form_Resize;
  s.midTopResize = &picmidtop_Resize;
}

}  // namespace earmarkorder::orderlayout
