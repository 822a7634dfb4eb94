/*
 * Computes the places of the workbench's controls as plain rectangles held in a LayoutState that
 * the functions change in place. A window resize, a click or a stored value ends in setRect for
 * each rectangle it moves; setRect stores the new size and lets runResize start that picture's own
 * rule. The rule moves the children through the same setters, so one change has run down the whole
 * tree before the outer call returns. Form_Resize stacks the layers from the top down, each placed
 * from the one above, and remembers the last window size for the next ratio. A state starts from
 * designedLayout, and widgetGeometry turns its results into pixels.
 */
#include "earmarklot/workbench/workbench_layout.h"

#include "common/module/pass_over.h"

#include "platform/values/values.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace earmarklot::layout {

namespace {

// One row of the design table: places are in twips relative to the parent, and bordered becomes a
// border width in designedLayout.
struct Design {
  Ctl ctl;
  const char* name;
  Ctl parent;
  Rect rect;
  bool bordered;
  bool visible;
};

// The designed places. The bands, bars and their buttons are the form's own
// figures; the smaller controls inside the condition strip and the panes get
// places of the same look (the rules that follow set what matters of them).
const Design kDesign[] = {
    {Ctl::Form, "frmStockReserv", Ctl::Form, {0, 0, kDesignedWidth, kDesignedHeight}, false, true},
    {Ctl::CTBCtrl1, "CTBCtrl1", Ctl::Form, {0, 0, 12915, 240}, false, true},
    {Ctl::picwhere, "picwhere", Ctl::Form, {0, 720, 12495, 615}, true, true},
    {Ctl::KoLabel1, "KoLabel1", Ctl::picwhere, {120, 180, 1095, 255}, false, true},
    {Ctl::sBomDate, "sBomDate", Ctl::picwhere, {1215, 120, 1500, 300}, false, true},
    {Ctl::KoLabel2, "KoLabel2", Ctl::picwhere, {2835, 180, 1095, 255}, false, true},
    {Ctl::tWHCode, "tWHCode", Ctl::picwhere, {3930, 120, 2400, 300}, false, true},
    {Ctl::cmdwh, "cmdwh", Ctl::picwhere, {6330, 120, 300, 300}, false, true},
    {Ctl::KoLabel3, "KoLabel3", Ctl::picwhere, {6750, 180, 855, 255}, false, true},
    {Ctl::BomStep, "BomStep", Ctl::picwhere, {7605, 120, 735, 300}, false, true},
    {Ctl::picOperate, "picOperate", Ctl::picwhere, {8520, 0, 4095, 615}, false, true},
    {Ctl::rReserve, "rReserve", Ctl::picOperate, {120, 0, 1200, 255}, false, true},
    {Ctl::ChkNl, "ChkNl", Ctl::picOperate, {1440, 0, 2535, 255}, false, true},
    {Ctl::rFree, "rFree", Ctl::picOperate, {120, 240, 1200, 255}, false, true},
    {Ctl::ChkMx, "ChkMx", Ctl::picOperate, {2880, 240, 1095, 255}, false, true},
    {Ctl::picTop, "picTop", Ctl::Form, {240, 1440, 9975, 1575}, true, true},
    {Ctl::picTopLeft, "picTopLeft", Ctl::picTop, {0, 0, 4800, 1575}, false, true},
    {Ctl::ListTopLeft, "ListTopLeft", Ctl::picTopLeft, {0, 0, 4800, 1575}, false, true},
    {Ctl::pictopmid, "pictopmid", Ctl::picTop, {4800, 0, 375, 1575}, false, true},
    {Ctl::cmdTopLeft, "cmdTopLeft", Ctl::pictopmid, {0, 240, 375, 255}, false, true},
    {Ctl::cmdtopright, "cmdtopright", Ctl::pictopmid, {0, 960, 375, 255}, false, true},
    {Ctl::picTopRight, "picTopRight", Ctl::picTop, {5175, 0, 4800, 1575}, false, true},
    {Ctl::ListtopRight, "ListtopRight", Ctl::picTopRight, {0, 0, 4800, 1575}, false, true},
    {Ctl::picmidtop, "picmidtop", Ctl::Form, {240, 3000, 9975, 360}, true, true},
    {Ctl::AllStepButton, "AllStepButton", Ctl::picmidtop, {120, 0, 1095, 255}, false, true},
    {Ctl::SigleStepButton, "SigleStepButton", Ctl::picmidtop, {1335, 0, 1095, 255}, false, true},
    {Ctl::EndStepButton, "EndStepButton", Ctl::picmidtop, {2550, 0, 1095, 255}, false, true},
    {Ctl::ctlCommandButton1, "ctlCommandButton1", Ctl::picmidtop, {3765, 0, 855, 255}, false, true},
    {Ctl::cmdmidtop, "cmdmidtop", Ctl::picmidtop, {4680, 0, 495, 255}, false, true},
    {Ctl::cmdmidtopdown, "cmdmidtopdown", Ctl::picmidtop, {6240, 0, 500, 255}, false, false},
    {Ctl::picMid, "picMid", Ctl::Form, {240, 3360, 9975, 1575}, true, true},
    {Ctl::ListMid, "ListMid", Ctl::picMid, {0, 0, 9975, 1575}, false, true},
    {Ctl::picDateSet, "picDateSet", Ctl::picMid, {5475, 0, 4500, 330}, false, true},
    {Ctl::picMidBottom, "picMidBottom", Ctl::Form, {240, 4920, 9975, 280}, true, true},
    {Ctl::cmdPicbottom, "cmdPicbottom", Ctl::picMidBottom, {4560, 0, 495, 255}, false, true},
    {Ctl::cmdPicbottomDown, "cmdPicbottomDown", Ctl::picMidBottom, {6240, 0, 495, 255}, false, false},
    {Ctl::picbottom, "picbottom", Ctl::Form, {240, 5160, 9975, 1815}, true, true},
    {Ctl::picbottomLeft, "picbottomLeft", Ctl::picbottom, {0, 0, 4800, 1815}, false, true},
    {Ctl::PictureJG, "PictureJG", Ctl::picbottomLeft, {0, 0, 4800, 255}, false, true},
    {Ctl::KoCheckBoxJG, "KoCheckBoxJG", Ctl::PictureJG, {0, 0, 4800, 255}, false, true},
    {Ctl::ListbottomLeft, "ListbottomLeft", Ctl::picbottomLeft, {0, 150, 4800, 1815}, false, true},
    {Ctl::picbottommid, "picbottommid", Ctl::picbottom, {4800, 0, 375, 1815}, false, true},
    {Ctl::cmdbottomLeft, "cmdbottomLeft", Ctl::picbottommid, {0, 240, 375, 255}, false, true},
    {Ctl::cmdbottomRight, "cmdbottomRight", Ctl::picbottommid, {0, 960, 375, 255}, false, true},
    {Ctl::picbottomright, "picbottomright", Ctl::picbottom, {5175, 0, 4800, 1815}, false, true},
    {Ctl::ChkShowAll, "ChkShowAll", Ctl::picbottomright, {3000, 0, 1800, 255}, false, true},
    {Ctl::PictureFP, "PictureFP", Ctl::picbottomright, {0, 0, 4800, 255}, false, true},
    {Ctl::KoCheckBoxFP, "KoCheckBoxFP", Ctl::PictureFP, {0, 0, 4800, 255}, false, true},
    {Ctl::Listbottomright, "Listbottomright", Ctl::picbottomright, {0, 150, 4800, 1815}, false, true},
};
// nameOf and designedLayout index the table by the enum's value, so the rows must stand in the
// order of Ctl. The assertion catches a missing or extra row, but not two rows that changed
// places.
static_assert(std::size(kDesign) == static_cast<std::size_t>(kControlCount));

// Pictures keep their places at single precision.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

// Whole twips, a half to the nearest even number.
long whole(double v) { return static_cast<long>(values::roundHalfEven(v)); }

// Runs before anything is stored, so a refused size leaves the old rectangle whole. Zero passes,
// which is how a pane can be shut.
void refuseNegative(Ctl c, double width, double height) {
  if (width < 0 || height < 0)
    throw LayoutError(QStringLiteral("Invalid property value: %1 cannot take a size of %2 x %3")
                          .arg(QString::fromLatin1(nameOf(c)))
                          .arg(width)
                          .arg(height));
}

using modsvc::step;

// Ordinary chains stay far below this: a band, its pane, and a few levels more when the English
// layout runs Form_Resize from inside a rule.
constexpr int kMaxNesting = 16;

// Shares a band between two panes in the ratio of their present widths, with the bar between them
// keeping its own. With a band of 12915, a bar of 375 and panes of 4800 each, the room is 12540:
// the left pane gets 6270, the bar starts at 6270, and the right pane starts at 6645 with 6270.
// All widths are read before the first move, because the moves overwrite them.
void splitBand(LayoutState& s, Ctl band, Ctl left, Ctl bar, Ctl right) {
  const double w = s[band].rect.width;
  const double h = s[band].rect.height;
  const double m = s[bar].rect.width;
  const double l = s[left].rect.width;
  const double r = s[right].rect.width;
  // Two panes of no width at all have no ratio to keep: they get halves. A
  // band narrower than its bar leaves both panes shut rather than giving one
  // a negative width.
  const double room = std::max(0.0, w - m);
  const double leftWidth = single((l + r) > 0 ? room * l / (r + l) : room / 2);
  move(s, left, 0, 0, leftWidth, h);
  move(s, bar, s[left].rect.width, 0, m, h);
  // The right pane takes what the stored left width leaves, not a share of its own, so rounding
  // cannot open a gap or an overlap at the bar.
  move(s, right, s[bar].rect.left + m, 0, std::max(0.0, w - m - s[left].rect.width), h);
}

// The grid below its pane's strip ends at the pane's foot, so that its last
// row and scroll bar stay in sight.
void paneFill(LayoutState& s, Ctl pane, Ctl grid, double gridTop) {
  // A strip taller than its pane gives the grid no height; a negative one would be refused and
  // would end the pane's rule.
  move(s, grid, 0, gridTop, s[pane].rect.width, std::max(0.0, s[pane].rect.height - gridTop));
}

// Rearranges the condition strip into two rows for the longer English captions, then lays out the
// bands again. Controls are placed from left to right, each from the right edge of the one before,
// so a width must be set before the next control reads it.
void englishLayout(LayoutState& s) {
  auto rightOf = [&s](Ctl c) { return s[c].rect.right(); };
  englishStepBar(s);

  setWidth(s, Ctl::picwhere, s.formOuterWidth - 200);
  // This height lasts, because Form_Resize moves picwhere without giving a height; the width is
  // set again there.
  setHeight(s, Ctl::picwhere, 1200);

  setWidth(s, Ctl::KoLabel1, 2000);
  // With the designed widths the first row runs: sBomDate at 2120, KoLabel2 at 3820, tWHCode at
  // 5820, cmdwh at 8220, KoLabel3 at 8720 and BomStep at 9720.
  setLeft(s, Ctl::sBomDate, rightOf(Ctl::KoLabel1));

  setLeft(s, Ctl::KoLabel2, rightOf(Ctl::sBomDate) + 200);
  setTop(s, Ctl::KoLabel2, s[Ctl::sBomDate].rect.top);
  setWidth(s, Ctl::KoLabel2, 2000);
  setLeft(s, Ctl::tWHCode, rightOf(Ctl::KoLabel2));
  setLeft(s, Ctl::cmdwh, rightOf(Ctl::tWHCode));

  setLeft(s, Ctl::KoLabel3, rightOf(Ctl::cmdwh) + 200);
  setTop(s, Ctl::KoLabel3, s[Ctl::cmdwh].rect.top);
  setWidth(s, Ctl::KoLabel3, 1000);
  setLeft(s, Ctl::BomStep, rightOf(Ctl::KoLabel3));

  setLeft(s, Ctl::picOperate, s[Ctl::picwhere].rect.left);
  // The second row starts at the foot of the first label, 180 + 255 = 435, and with its height of
  // 615 ends at 1050, inside the strip's 1200.
  setTop(s, Ctl::picOperate, s[Ctl::KoLabel1].rect.bottom());
  setWidth(s, Ctl::picOperate, s.formOuterWidth - 200);

  // The four options, designed in two lines, go side by side on the line of rReserve: ChkNl at
  // 1220, rFree at 4820 and ChkMx at 5920 when rReserve starts at 120.
  const double row = s[Ctl::rReserve].rect.top;
  setWidth(s, Ctl::rReserve, 1000);
  move(s, Ctl::ChkNl, rightOf(Ctl::rReserve) + 100, row, 3500);
  move(s, Ctl::rFree, rightOf(Ctl::ChkNl) + 100, row, 1000);
  move(s, Ctl::ChkMx, rightOf(Ctl::rFree) + 100, row, 3500);

  // The band layout again, under the now two-row condition strip; it gives
  // this bar the size it already has, so it does not come back here.
  s.m_bFirstLayout = false;
  // The flag has to be down before this call: InitLayout itself can lead here when it moves
  // picmidtop, and with the flag still up Form_Resize would begin the first layout again inside
  // itself.
  Form_Resize(s);
}

// The picture's own resize rule. A rule has no error handling of its own: an
// error ends it and is kept as unhandled; the caller's step goes on.
void runResize(LayoutState& s, Ctl c) {
  // Controls without a rule leave here, before they count as nesting or are reported to
  // resizeStarted. A new rule needs its case in this list as well as in the switch below.
  switch (c) {
    case Ctl::picTop:
    case Ctl::picbottom:
    case Ctl::picTopLeft:
    case Ctl::picTopRight:
    case Ctl::picbottomLeft:
    case Ctl::picbottomright:
    case Ctl::picMid:
    case Ctl::picMidBottom:
    case Ctl::picmidtop:
      break;
    default:
      return;
  }
  // The picture already has its new size at this point; only the placing of its children is given
  // up, and the entry in unhandledErrors tells which picture it was.
  if (s.nesting >= kMaxNesting) {
    s.unhandledErrors << QStringLiteral("%1: resize nested too deeply").arg(QString::fromLatin1(nameOf(c)));
    return;
  }
  if (s.resizeStarted) s.resizeStarted(c);
  ++s.nesting;
  // Children moved before an error keep their new places, and the rest of the rule is skipped. A
  // nested rule catches its own errors here, so the outer rule carries on after it.
  try {
    switch (c) {
      case Ctl::picTop:
        // Moving the two panes starts their own rules in turn, which is how the grids inside them
        // come to follow the band.
        splitBand(s, Ctl::picTop, Ctl::picTopLeft, Ctl::pictopmid, Ctl::picTopRight);
        break;
      case Ctl::picbottom:
        splitBand(s, Ctl::picbottom, Ctl::picbottomLeft, Ctl::picbottommid, Ctl::picbottomright);
        break;
      case Ctl::picTopLeft:
        paneFill(s, Ctl::picTopLeft, Ctl::ListTopLeft, 0);
        break;
      case Ctl::picTopRight:
        paneFill(s, Ctl::picTopRight, Ctl::ListtopRight, 0);
        break;
      case Ctl::picbottomLeft:
        // The grid starts at the strip's foot instead of its designed 150: a pane 1815 high with a
        // strip of 255 leaves it 1560.
        paneFill(s, Ctl::picbottomLeft, Ctl::ListbottomLeft, s[Ctl::PictureJG].rect.height);
        // Its show-zero strip spans the pane, also when a pane button gave it
        // its width back.
        setWidth(s, Ctl::PictureJG, s[Ctl::picbottomLeft].rect.width);
        break;
      case Ctl::picbottomright:
        paneFill(s, Ctl::picbottomright, Ctl::Listbottomright, s[Ctl::PictureFP].rect.height);
        setWidth(s, Ctl::PictureFP, s[Ctl::picbottomright].rect.width);
        setTop(s, Ctl::ChkShowAll, s[Ctl::KoCheckBoxFP].rect.top);
        // Reads the grid's right edge, so it must follow paneFill. In a pane 6270 wide the box of
        // 1800 starts at 4470; in a pane narrower than the box the place turns negative, which is
        // allowed for a place but not for a size.
        setLeft(s, Ctl::ChkShowAll, s[Ctl::Listbottomright].rect.right() - s[Ctl::ChkShowAll].rect.width);
        break;
      case Ctl::picMid: {
        // The due-date strip has a row of its own above the grid, at its
        // right end, so that it hides none of the grid's column captions.
        const double strip = s[Ctl::picDateSet].visible ? s[Ctl::picDateSet].rect.height : 0.0;
        // With the strip of 330 shown, a band 1575 high gives the grid a top of 330 and a height
        // of 1245; with it hidden the grid has the whole band. The grid goes first because the
        // strip is then aligned to its right edge.
        move(s, Ctl::ListMid, 0, strip, s[Ctl::picMid].rect.width, std::max(0.0, s[Ctl::picMid].rect.height - strip));
        setTop(s, Ctl::picDateSet, 0);
        setLeft(s, Ctl::picDateSet, s[Ctl::ListMid].rect.right() - s[Ctl::picDateSet].rect.width);
        break;
      }
      case Ctl::picMidBottom:
        // Centred within the borders: a bar 12915 wide has 12885 inside, so a button of 495 starts
        // at 6195.
        setLeft(s, Ctl::cmdPicbottom, (innerWidth(s, Ctl::picMidBottom) - s[Ctl::cmdPicbottom].rect.width) / 2);
        break;
      case Ctl::picmidtop:
        // The hook replaces the whole rule, the English layout included.
        if (s.midTopResize) {
          s.midTopResize(s);
          break;
        }
        setLeft(s, Ctl::cmdmidtop, (innerWidth(s, Ctl::picmidtop) - s[Ctl::cmdmidtop].rect.width) / 2);
        // Must come after the centring, since englishStepBar places two buttons from the right
        // edge of cmdmidtop.
        if (s.english) englishLayout(s);
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    s.unhandledErrors << QStringLiteral("%1: %2").arg(QString::fromLatin1(nameOf(c)), QString::fromUtf8(e.what()));
  }
  --s.nesting;
}

// The one way by which the setters change a rectangle. The new values are rounded before the
// comparison because the stored ones are already rounded; otherwise a repeated fraction would
// count as a new size each time and start the rule again. The rectangle is stored before the rule
// runs, since the rule reads the new size from the state.
void setRect(LayoutState& s, Ctl c, const Rect& to) {
  refuseNegative(c, to.width, to.height);
  Rect next{single(to.left), single(to.top), single(to.width), single(to.height)};
  Rect& cur = s[c].rect;
  const bool resized = next.width != cur.width || next.height != cur.height;
  cur = next;
  if (resized) runResize(s, c);
}

}  // namespace

// Ctl::Count and values outside the enum give an empty text instead of reading past the table.
const char* nameOf(Ctl c) {
  const int i = static_cast<int>(c);
  return i >= 0 && i < kControlCount ? kDesign[i].name : "";
}

std::optional<Ctl> controlNamed(const QString& name) {
  for (const Design& d : kDesign)
    if (name == QLatin1String(d.name)) return d.ctl;
  return std::nullopt;
}

// Fills the rectangles directly, without setRect, so no resize rule runs and the grids stay at
// their designed places until a first resize. The last size is the designed one, so that a ratio
// has something to divide by from the start.
LayoutState designedLayout() {
  LayoutState s;
  for (int i = 0; i < kControlCount; ++i) {
    const Design& d = kDesign[i];
    Control& c = s.controls[i];
    c.rect = d.rect;
    c.visible = d.visible;
    c.parent = d.parent;
    c.border = d.bordered ? kBorderLine : 0;
  }
  s.m_lLastWidth = static_cast<long>(kDesignedWidth);
  s.m_lLastHeight = static_cast<long>(kDesignedHeight);
  return s;
}

bool isEnglishRegion(const QString& region) { return region.toLower() == QLatin1String("en-us"); }

// With AllStepButton at its designed place SigleStepButton starts at 120 + 1095 + 200 = 1415.
// EndStepButton has to be placed before ctlCommandButton1, which reads its right edge.
void englishStepBar(LayoutState& s) {
  auto rightOf = [&s](Ctl c) { return s[c].rect.right(); };
  setLeft(s, Ctl::SigleStepButton, rightOf(Ctl::AllStepButton) + 200);
  setLeft(s, Ctl::EndStepButton, rightOf(Ctl::cmdmidtop) + 200);
  setLeft(s, Ctl::ctlCommandButton1, rightOf(Ctl::EndStepButton) + 200);
}

double innerWidth(const LayoutState& s, Ctl c) { return s[c].rect.width - 2 * s[c].border; }
double innerHeight(const LayoutState& s, Ctl c) { return s[c].rect.height - 2 * s[c].border; }

// Hands over all four values at once, so a change of both width and height runs the resize rule
// once, with both in place; setWidth followed by setHeight would run it twice. A width or height
// left out keeps its present value.
void move(LayoutState& s, Ctl c, double left, double top, std::optional<double> width, std::optional<double> height) {
  const Rect& cur = s[c].rect;
  setRect(s, c, Rect{left, top, width.value_or(cur.width), height.value_or(cur.height)});
}

void setLeft(LayoutState& s, Ctl c, double left) {
  Rect r = s[c].rect;
  r.left = left;
  setRect(s, c, r);
}

void setTop(LayoutState& s, Ctl c, double top) {
  Rect r = s[c].rect;
  r.top = top;
  setRect(s, c, r);
}

void setWidth(LayoutState& s, Ctl c, double width) {
  Rect r = s[c].rect;
  r.width = width;
  setRect(s, c, r);
}

void setHeight(LayoutState& s, Ctl c, double height) {
  Rect r = s[c].rect;
  r.height = height;
  setRect(s, c, r);
}

// The rectangle is kept while a control is hidden, so it comes back with its old size. Form_Resize
// asks for the flag itself when it adds up heights.
void setVisible(LayoutState& s, Ctl c, bool visible) {
  const bool changed = s[c].visible != visible;
  s[c].visible = visible;
  // The middle grid gives the due-date strip its row, or takes it back.
  if (changed && c == Ctl::picDateSet) runResize(s, Ctl::picMid);
}

// Writes the form's size directly, because the form has no rule in runResize: its rule is
// Form_Resize, or the hook in its place, and that reads the size stored here.
void windowResized(LayoutState& s, double innerW, double innerH, std::optional<double> outerWidth) {
  Rect& form = s[Ctl::Form].rect;
  form.width = single(innerW);
  form.height = single(innerH);
  s.formOuterWidth = single(outerWidth.value_or(innerW));
  if (s.formResize)
    s.formResize(s);
  else
    Form_Resize(s);
}

void InitLayout(LayoutState& s) {
  const double S = s[Ctl::Form].rect.height;
  const double SW = s[Ctl::Form].rect.width;
  const double T = s[Ctl::CTBCtrl1].rect.height;
  // At the designed size this is (8595 - 240 - 250 - 330 - 585 - 200) / 3 = 2330 for each band;
  // the bars and the strip count with their inner heights. A window too short for the fixed parts
  // makes it negative, and the move of picTop then throws and ends the first layout.
  const double h = values::roundHalfEven((S - T - innerHeight(s, Ctl::picMidBottom) - innerHeight(s, Ctl::picmidtop) -
                                          innerHeight(s, Ctl::picwhere) - kBandAllowance) /
                                         3);
  // Each top is read from the layer above after that one has moved, so the order is fixed. At the
  // designed size the tops are 240, 875, 3225, 3605, 5955 and 6255, and the last band ends at
  // 8585.
  move(s, Ctl::picwhere, 0, s[Ctl::CTBCtrl1].rect.top + T, SW);
  move(s, Ctl::picTop, 0, T + s[Ctl::picwhere].rect.height + kLayerGap, SW, h);
  move(s, Ctl::picmidtop, 0, s[Ctl::picTop].rect.bottom() + kLayerGap, SW);
  move(s, Ctl::picMid, 0, s[Ctl::picmidtop].rect.bottom() + kLayerGap, SW, h);
  move(s, Ctl::picMidBottom, 0, s[Ctl::picMid].rect.bottom() + kLayerGap, SW);
  move(s, Ctl::picbottom, 0, s[Ctl::picMidBottom].rect.bottom() + kLayerGap, SW, h);
  // A move that throws skips these lines.
  s.m_lLastWidth = whole(SW);
  s.m_lLastHeight = whole(S);
  setWidth(s, Ctl::PictureJG, s[Ctl::picbottomLeft].rect.width);
  setWidth(s, Ctl::PictureFP, s[Ctl::picbottomright].rect.width);
  // No resize rule sets the widths of the two check boxes, so they follow their panes only here
  // and at the end of Form_Resize.
  setWidth(s, Ctl::KoCheckBoxJG, s[Ctl::picbottomLeft].rect.width);
  setWidth(s, Ctl::KoCheckBoxFP, s[Ctl::picbottomright].rect.width);
}

void Form_Resize(LayoutState& s) {
  if (s.m_bFirstLayout) {
    step([&] { InitLayout(s); });
    // Cleared even when InitLayout failed, so the next resize scales what is there instead of
    // starting anew.
    s.m_bFirstLayout = false;
    return;
  }
  long W = 0, H = 0;
  double r = 0;
  step([&] {
    W = whole(s[Ctl::Form].rect.width);
    H = whole(s[Ctl::Form].rect.height);
  });
  step([&] {
    // The error only leaves this step: r stays 0 and becomes 1 below, so the bands keep their
    // heights.
    if (s.m_lLastHeight == 0) throw LayoutError(QStringLiteral("Division by zero"));
    r = static_cast<double>(H) / static_cast<double>(s.m_lLastHeight);
  });
  if (W == 0) {  // minimised: the last size stands in
    W = s.m_lLastWidth;
    H = s.m_lLastHeight;
  }
  // Also serves the minimised window, whose height of 0 gave a ratio of 0; without this the top
  // and middle bands would shrink to nothing and have no height to scale back from.
  if (r == 0) r = 1;
  // Stored before any band moves. Moving picmidtop can run Form_Resize again through
  // englishLayout, and that inner run then finds a ratio of 1 and does not scale the bands a
  // second time.
  s.m_lLastWidth = W;
  s.m_lLastHeight = H;

  const double T = s[Ctl::CTBCtrl1].rect.height;
  auto shownHeight = [&s](Ctl c) { return s[c].visible ? s[c].rect.height : 0.0; };
  step([&] { move(s, Ctl::picwhere, 0, T, W); });
  step([&] {
    move(s, Ctl::picTop, 0, T + s[Ctl::picwhere].rect.height + kLayerGap, W, s[Ctl::picTop].rect.height * r);
  });
  step([&] {
    const Rect& top = s[Ctl::picTop].rect;
    // A hidden top band takes no room: the bar moves up to the band's own top plus the gap.
    move(s, Ctl::picmidtop, 0, (s[Ctl::picTop].visible ? top.bottom() : top.top) + kLayerGap, W);
  });
  // Release mode hides the bottom band without touching m_bShowBottom, so the band returns once
  // the mode is left.
  if (!s.releaseMode && s.m_bShowBottom) {
    step([&] { setVisible(s, Ctl::picMidBottom, true); });
    step([&] { setVisible(s, Ctl::picbottom, true); });
    // The middle band takes W like every other layer (not the raw inner
    // width), so that a minimised window leaves it as it was too.
    step([&] {
      move(s, Ctl::picMid, 0, s[Ctl::picmidtop].rect.bottom() + kLayerGap, W, s[Ctl::picMid].rect.height * r);
    });
    step([&] {
      const double above = s[Ctl::picMid].visible ? s[Ctl::picMid].rect.bottom() : s[Ctl::picmidtop].rect.bottom();
      move(s, Ctl::picMidBottom, 0, above + kLayerGap, W);
    });
    step([&] {
      const double height = H - T - innerHeight(s, Ctl::picMidBottom) - innerHeight(s, Ctl::picmidtop) -
                            kBandAllowance - shownHeight(Ctl::picTop) - shownHeight(Ctl::picMid) -
                            s[Ctl::picwhere].rect.height;
      // Going from a height of 8595 to 10314 gives r = 1.2: the top and middle bands grow from
      // 2330 to 2796, and this band gets 10314 - 240 - 250 - 330 - 200 - 2796 - 2796 - 615 = 3087.
      // If the rest is negative the move is refused and the band keeps its old rectangle.
      move(s, Ctl::picbottom, 0, s[Ctl::picMidBottom].rect.bottom() + kLayerGap, W, height);
    });
  } else {
    step([&] { setVisible(s, Ctl::picMidBottom, false); });
    step([&] { setVisible(s, Ctl::picbottom, false); });
    step([&] {
      // The middle band is not scaled here but given all that is left, 4880 at the designed size
      // with a top band of 2330. Its former height is lost by this, which is why ChkMx_Click saves
      // it beforehand.
      const double height = H - T - innerHeight(s, Ctl::picmidtop) - kBandAllowance - shownHeight(Ctl::picTop) -
                            s[Ctl::picwhere].rect.height;
      move(s, Ctl::picMid, 0, s[Ctl::picmidtop].rect.bottom() + kLayerGap, W, height);
    });
  }
  step([&] { setWidth(s, Ctl::PictureJG, s[Ctl::picbottomLeft].rect.width); });
  step([&] { setWidth(s, Ctl::PictureFP, s[Ctl::picbottomright].rect.width); });
  step([&] { setWidth(s, Ctl::KoCheckBoxJG, s[Ctl::picbottomLeft].rect.width); });
  step([&] { setWidth(s, Ctl::KoCheckBoxFP, s[Ctl::picbottomright].rect.width); });
  // Runs last, when the bands have their places. The first-layout branch returns before it, though
  // a run nested in that layout by englishLayout does get here.
  if (s.forMO && s.collapseTopBand) step([&] { s.collapseTopBand(s); });
}

long storedHeight(const QString& text) {
  try {
    const double v = values::roundHalfEven(values::val(text));
    // Checked before the cast. A number too large for an int counts as 0, the same as an
    // unreadable text, and the callers then use a height of their own. Halves go to the even side:
    // 2590.5 gives 2590 and 2591.5 gives 2592.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return 0;
    return static_cast<long>(v);
  } catch (const std::exception&) {
    return 0;
  }
}

// Switches the bottom band on or off and lays out the window again. Values other than 1 count as
// an untick; an untick while the band is already off changes no height and returns nothing to
// store.
std::optional<QString> ChkMx_Click(LayoutState& s, int chkMxValue, const QString& storedMidHeight) {
  std::optional<QString> toStore;
  if (chkMxValue == 1) {
    s.m_lMidHeight = storedHeight(storedMidHeight);
    // A stored height that cannot serve as one counts as none stored.
    if (s.m_lMidHeight <= 0) s.m_lMidHeight = kDefaultMidHeight;
    // The resize below multiplies this height by the ratio of the window heights, which is 1 after
    // a click alone, so the stored height comes through unchanged.
    setHeight(s, Ctl::picMid, static_cast<double>(s.m_lMidHeight));
    s.m_bShowBottom = true;
    setVisible(s, Ctl::cmdPicbottom, true);
    setVisible(s, Ctl::cmdPicbottomDown, false);
  } else if (s.m_bShowBottom) {
    // Must be read before the resize below, which stretches the middle band over the room of the
    // bottom one.
    s.m_lMidHeight = whole(s[Ctl::picMid].rect.height);
    toStore = QString::number(s.m_lMidHeight);
    s.m_bShowBottom = false;
    setVisible(s, Ctl::picMid, true);
  }
  if (s.formResize)
    s.formResize(s);
  else
    Form_Resize(s);
  return toStore;
}

// Does not lay out the window itself. While the first layout is still due, InitLayout later
// replaces the height set here with its own.
bool applyStoredValues(LayoutState& s, const QString& midHeight, const QString& showBottom) {
  s.m_lMidHeight = storedHeight(midHeight);
  if (s.m_lMidHeight == 0) s.m_lMidHeight = whole(s[Ctl::picMid].rect.height);
  // A stored 2590 is kept, while 2589 becomes 3090. The current height is tested too: with nothing
  // stored and the designed 1575, the result is also 3090.
  if (s.m_lMidHeight < kLeastMidHeight) s.m_lMidHeight = kRaisedMidHeight;
  setHeight(s, Ctl::picMid, static_cast<double>(s.m_lMidHeight));
  double shown = 0;
  try {
    shown = values::val(showBottom);
  } catch (const std::exception&) {
    shown = 0;
  }
  // Any number other than 0 shows the band; an unreadable text leaves it off.
  s.m_bShowBottom = shown != 0;
  return s.m_bShowBottom;
}

// Unticked, the middle band may fill the room of the bottom one, so the height remembered in
// m_lMidHeight is stored in place of the present one. Seven digits are about what single precision
// holds.
StoredValues valuesToStore(const LayoutState& s, int chkMxValue) {
  const bool ticked = chkMxValue == 1;
  const double height = ticked ? s[Ctl::picMid].rect.height : static_cast<double>(s.m_lMidHeight);
  return {QString::number(height, 'g', 7), ticked ? QStringLiteral("1") : QStringLiteral("0")};
}

// The size is the difference of the rounded edges. At 15 twips a pixel, a rectangle from 20 to 40
// runs from pixel 1 to 3 and is 2 wide, and a neighbour starting at 40 starts at 3; rounding the
// width of 20 by itself would give 1 and leave a gap.
QRect toPixels(const Rect& r, double twipsPerPixel) {
  const int left = static_cast<int>(std::lround(r.left / twipsPerPixel));
  const int top = static_cast<int>(std::lround(r.top / twipsPerPixel));
  const int right = static_cast<int>(std::lround(r.right() / twipsPerPixel));
  const int bottom = static_cast<int>(std::lround(r.bottom() / twipsPerPixel));
  return QRect(left, top, right - left, bottom - top);
}

QRect widgetGeometry(const LayoutState& s, Ctl c, double twipsPerPixel) {
  Rect r = s[c].rect;
  // The form is listed as its own parent and has no outer widget to be offset in. For a button at
  // 120 in a bordered bar the result is (120 + 15) / 15 = 9 pixels. Only the direct parent's
  // border counts, since a widget's place is relative to its parent.
  if (c != Ctl::Form) {
    const double border = s[s[c].parent].border;
    r.left += border;
    r.top += border;
  }
  return toPixels(r, twipsPerPixel);
}

}  // namespace earmarklot::layout
