#pragma once
// The workbench's collapse buttons and splitter bars as rules over the layout
// model (workbench_layout.h): the "∧"/"∨" pairs on the two horizontal bars
// hide and restore the top and the middle band, the "<-"/"->" buttons on the
// vertical bars hide a pane or bring back two halves, and a drag of any bar
// moves the boundary it stands on. Every step of a handler runs on its own: a
// step whose move is refused (a negative size) leaves that picture as it was
// and the handler goes on with the next step.
//
// None of them keeps the 20-twip gaps of the band layout: a collapsed band's
// space is taken exactly; the next window resize puts the gaps back.

#include "earmarklot/workbench/workbench_layout.h"

#include <cstdint>

namespace earmarklot::layout {

// ---- band collapse ---------------------------------------------------------

// "∧" on the upper bar: the top band is hidden and the upper bar, the middle
// band and, where the bottom band is shown, the layers below move up into its
// place. `reserveMode` is the session's mode (the middle band reaches down to
// the lower bar in reserve mode, to the window's foot otherwise).
void cmdmidtop_Click(LayoutState& s, bool reserveMode);
// "∨" on the upper bar: the top band comes back with the height it kept,
// taken from the middle band when that is taller, else from the bottom band.
void cmdmidtopdown_Click(LayoutState& s);
// "∧" on the lower bar: the middle band is hidden, the lower bar lands on its
// Top and the bottom band takes its height.
void cmdPicbottom_Click(LayoutState& s);
// "∨" on the lower bar: the middle band comes back, its height taken from the
// bottom band (all of it when the middle band is taller).
void cmdPicbottomDown_Click(LayoutState& s);

// ---- pane collapse ---------------------------------------------------------

// The pane widths under which a pane counts as hidden, per button (the top
// band's "->" counts 20 itself as hidden, the others do not).
inline constexpr double kTopLeftHiddenUnder = 30;
inline constexpr double kTopRightHiddenUpTo = 20;
inline constexpr double kBottomHiddenUnder = 20;

// "<-" and "->" of the top band and of the bottom band: a shown pane is
// hidden (width 0) and the other takes W - m; a hidden one brings back halves
// (W - m) / 2. The bottom band's "<-" restore shifts the bar and the right
// pane by the restored width from where they stand.
void cmdTopLeft_Click(LayoutState& s);
void cmdtopright_Click(LayoutState& s);
void cmdbottomLeft_Click(LayoutState& s);
void cmdbottomRight_Click(LayoutState& s);

// ---- splitter bars ---------------------------------------------------------

// The drag state, in 16-bit fields: the two horizontal bars share the band
// fields, the two vertical bars the pane fields. The grab point stays where
// the press put it for the whole drag, so every move's offset is measured
// from it; an accepted move brings the bar back under the pointer, a refused
// one leaves the bar behind until an offset is allowed again.
struct SplitterDrag {
  std::int16_t m_bBandDrag = 0;    // -1 while a horizontal bar is held
  std::int16_t m_iBandDragY = 0;   // the press's Y on that bar, whole twips
  std::int16_t m_iBandDragDY = 0;  // the latest move's offset from it
  std::int16_t m_bPaneDrag = 0;    // -1 while a vertical bar is held
  std::int16_t m_iPaneDragX = 0;   // the press's X on that bar, whole twips
  std::int16_t m_iPaneDragDX = 0;  // the latest move's offset from it
};

// Whether a control is one of the four splitter bars.
bool isSplitterBar(Ctl bar);

// The bars' mouse events, X and Y in twips in the bar's own coordinates. Any
// button drags; the button and shift state are not looked at. A move while no
// bar of its kind is held does nothing; an offset that is 0, that fails the
// bar's size test, or that does not fit 16 bits is refused and moves nothing.
void barMouseDown(SplitterDrag& d, Ctl bar, int button, int shift, double x, double y);
void barMouseMove(LayoutState& s, SplitterDrag& d, Ctl bar, int button, int shift, double x, double y);
void barMouseUp(SplitterDrag& d, Ctl bar, int button, int shift, double x, double y);

}  // namespace earmarklot::layout
