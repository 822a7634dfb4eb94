#pragma once
// The band layout of the order workbench, as plain functions of its
// rectangles (twips, the form's scale units): the window's resize and the
// upper bar's resize. The bands' inner rules (grids filling their panes,
// splitters, the collapse buttons) are the shared workbench's.

#include "earmarklot/workbench/workbench_layout.h"

namespace earmarkorder::orderlayout {

using earmarklot::layout::LayoutState;

// Gaps and widths of the layout.
inline constexpr double kBandGap = 20;
inline constexpr double kBottomAllowance = 200;
inline constexpr double kEnglishStepGap = 200;
inline constexpr double kEnglishWarehouseLabel = 2000;
inline constexpr double kEnglishOperateLeft = 6000;
inline constexpr double kEnglishOperateInset = 200;
inline constexpr double kEnglishRadioWidth = 1000;
inline constexpr double kEnglishRadioGap = 100;

// The window's resize. The first one hands over to the first arrangement;
// later ones keep the strips' heights, scale the order and middle bands by
// the new height over the last one's, give the bottom band the rest (less
// the operation strip's height) and record the new size. A minimised window
// (width 0) is laid out at the last size; a band that refuses its size
// keeps its place and the next step runs.
void Form_Resize(LayoutState& s);

// The upper bar's resize: its collapse button centred; in English the
// default-order button after the step button, the warehouse caption,
// box and button in a row, the operation strip and its radios widened.
void picmidtop_Resize(LayoutState& s);

// Installs both rules in a layout.
void useOrderLayout(LayoutState& s);

}  // namespace earmarkorder::orderlayout
