#pragma once
// The reservation workbench's layout without a window: every control that the
// layout places is a rectangle in twips inside its parent picture, with its
// visibility. Setting a picture's size runs that picture's own resize rule at
// once, nested, before the caller's next step; a move that keeps the size runs
// nothing, and a negative width or height is refused (an error, the rectangle
// stays as it was). The window's resize, its first layout and the show-detail
// box are rules over the same state, so the form only hands sizes in and
// mirrors the rectangles onto its widgets.
//
// The registry values "midheight" and "showbottom" are handed in and out as
// texts: the form reads and writes them, the layout only turns them into
// heights and flags.

#include "platform/error.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace earmarklot::layout {

// The controls the layout places, with the form's own names.
enum class Ctl : int {
  Form,  // the window: its client area
  CTBCtrl1,
  // condition strip
  picwhere,
  KoLabel1,
  sBomDate,
  KoLabel2,
  tWHCode,
  cmdwh,
  KoLabel3,
  BomStep,
  picOperate,
  rReserve,
  ChkNl,
  rFree,
  ChkMx,
  // top band
  picTop,
  picTopLeft,
  ListTopLeft,
  pictopmid,
  cmdTopLeft,
  cmdtopright,
  picTopRight,
  ListtopRight,
  // upper bar
  picmidtop,
  AllStepButton,
  SigleStepButton,
  EndStepButton,
  ctlCommandButton1,
  cmdmidtop,
  cmdmidtopdown,
  // middle band
  picMid,
  ListMid,
  picDateSet,
  // lower bar
  picMidBottom,
  cmdPicbottom,
  cmdPicbottomDown,
  // bottom band
  picbottom,
  picbottomLeft,
  PictureJG,
  KoCheckBoxJG,
  ListbottomLeft,
  picbottommid,
  cmdbottomLeft,
  cmdbottomRight,
  picbottomright,
  ChkShowAll,
  PictureFP,
  KoCheckBoxFP,
  Listbottomright,
  Count
};
inline constexpr int kControlCount = static_cast<int>(Ctl::Count);

// The control's name as the form names it ("picTop"), and back (exact case).
const char* nameOf(Ctl c);
std::optional<Ctl> controlNamed(const QString& name);

// Left and Top relative to the parent's client area; Width and Height outer.
// Every value is kept at single precision, as the pictures keep them.
struct Rect {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool operator==(const Rect&) const = default;
};

struct Control {
  Rect rect;
  bool visible = true;
  Ctl parent = Ctl::Form;
  // The border on each side: a picture's inner size is its outer size less
  // twice this (one line of 15 twips for the single-line borders).
  double border = 0;
};

// The designed window: client area 12915 x 8595.
inline constexpr double kDesignedWidth = 12915;
inline constexpr double kDesignedHeight = 8595;
// One border line, and the twips of one pixel at 96 dots per inch.
inline constexpr double kBorderLine = 15;
inline constexpr double kTwipsPerPixel = 15;
// The gap between neighbouring layers, and what the band formulas take off.
inline constexpr double kLayerGap = 20;
inline constexpr double kBandAllowance = 200;
// The middle band's height when a tick of the show-detail box finds none
// stored; at load a stored height under the least one is raised.
inline constexpr int kDefaultMidHeight = 3000;
inline constexpr int kLeastMidHeight = 2590;
inline constexpr int kRaisedMidHeight = 3090;
// The show-zero strip over each grid of the bottom band is at least this
// high; the grid starts below it, so that the strip's box hides none of the
// grid's column captions.
inline constexpr double kBottomStripHeight = 255;

// What a refused size change raises (caught per step where the rule says so).
class LayoutError : public platform::Error {
 public:
  explicit LayoutError(const QString& message) : platform::Error(message, 380) {}
};

// The whole layout state of one workbench: the rectangles, the form's layout
// fields, what the layout reads of the rest of the form, and the hooks through
// which it reaches rules that live elsewhere.
struct LayoutState {
  std::array<Control, kControlCount> controls{};

  // The form's layout fields.
  bool m_bFirstLayout = true;
  long m_lLastWidth = 0;
  long m_lLastHeight = 0;
  bool m_bShowBottom = false;
  long m_lMidHeight = 0;

  // What the layout reads of the form.
  double formOuterWidth = kDesignedWidth;  // the window's Width, frame included
  bool releaseMode = false;                // the release radio is chosen
  bool forMO = false;                      // opened for production-order lines
  bool english = false;                    // the login's language region is English

  // Clicking the upper bar's collapse button (collapses the top band); run at
  // the end of every resize of a workbench opened for production-order lines.
  std::function<void(LayoutState&)> collapseTopBand;
  // Another kind's own rules for the window's resize and the upper bar's
  // resize, in place of Form_Resize and the bar's rule here.
  std::function<void(LayoutState&)> formResize;
  std::function<void(LayoutState&)> midTopResize;
  // Told of every resize rule that starts, in the order they run (nested ones
  // inside their caller's run).
  std::function<void(Ctl)> resizeStarted;
  // Errors that ended a picture's resize rule (it has no handling of its own);
  // the layout goes on after them.
  QStringList unhandledErrors;
  // How deep resize rules are nested now (a guard against a rule that keeps
  // resizing its own picture).
  int nesting = 0;

  Control& operator[](Ctl c) { return controls[static_cast<int>(c)]; }
  const Control& operator[](Ctl c) const { return controls[static_cast<int>(c)]; }
};

// A workbench as designed: every control at its designed place, the bars'
// "down" buttons hidden, the window and the last size at the designed size,
// the first layout due.
LayoutState designedLayout();

// Whether a language region is English ("en-us" in any case).
bool isEnglishRegion(const QString& region);
// The English step bar: the single-level button after the all-levels one,
// the lowest-level and default-order buttons past the band's collapse
// button, each 200 twips after the one before.
void englishStepBar(LayoutState& s);

// Inner (scale) sizes of a picture: outer size less its border lines.
double innerWidth(const LayoutState& s, Ctl c);
double innerHeight(const LayoutState& s, Ctl c);

// Setting places and sizes. A negative width or height throws LayoutError and
// changes nothing; a change of width or height runs the control's resize rule
// before returning; a change of Left or Top alone runs nothing.
void move(LayoutState& s, Ctl c, double left, double top, std::optional<double> width = std::nullopt,
          std::optional<double> height = std::nullopt);
void setLeft(LayoutState& s, Ctl c, double left);
void setTop(LayoutState& s, Ctl c, double top);
void setWidth(LayoutState& s, Ctl c, double width);
void setHeight(LayoutState& s, Ctl c, double height);
void setVisible(LayoutState& s, Ctl c, bool visible);

// The window's client area became innerWidth x innerHeight (0 x 0 while it
// is minimised); outerWidth is its Width with the frame (the client width
// when left out). Runs the window's resize.
void windowResized(LayoutState& s, double innerWidth, double innerHeight,
                   std::optional<double> outerWidth = std::nullopt);

// The window's resize (every step on its own, a failing one skipped): the
// first run lays out the bands anew; later runs scale the top and middle
// bands by the ratio of the new to the last height and give the rest to the
// bottom band, or to the middle band when the bottom band is not shown.
void Form_Resize(LayoutState& s);
// The first layout: three bands of equal height, 20 twips apart. A failing
// step ends it.
void InitLayout(LayoutState& s);

// A click of the show-detail box with its new value (1 ticked, 0 not) and the
// stored "midheight" text (read only on a tick). Returns the text to store as
// "midheight" when the click stores one (an untick while the bottom band was
// shown), and runs the window's resize.
std::optional<QString> ChkMx_Click(LayoutState& s, int chkMxValue, const QString& storedMidHeight);

// The stored layout values at the window's load: the middle band gets the
// stored height (its current height when none, raised when too low) and the
// show-detail state follows "showbottom". Returns whether the show-detail box
// is to be ticked (the form's tick then runs ChkMx_Click).
bool applyStoredValues(LayoutState& s, const QString& midHeight, const QString& showBottom);
// The values to store as the window unloads, given the show-detail box's value.
struct StoredValues {
  QString midHeight;
  QString showBottom;
};
StoredValues valuesToStore(const LayoutState& s, int chkMxValue);

// A stored height text read as the layout reads it: the leading number,
// rounded half to even; 0 for anything unreadable.
long storedHeight(const QString& text);

// A rectangle in pixels (edges rounded, so that controls that meet in twips
// meet in pixels).
QRect toPixels(const Rect& r, double twipsPerPixel = kTwipsPerPixel);
// A control's geometry for its widget inside its parent's widget: the place
// counts from the parent's client area, so a bordered parent's border line is
// added before the rounding.
QRect widgetGeometry(const LayoutState& s, Ctl c, double twipsPerPixel = kTwipsPerPixel);

}  // namespace earmarklot::layout
