#pragma once
// The data coordinates under the pointer, as the function bar shows them while the
// pointer is over the plot: depth, the left axis' value and, in the two-axis modes,
// the right axis' value. Texts are Windows-1252 bytes.

#include <string>

#include "data/PlotMode.h"
#include "graph/Canvas.h"

namespace tarvonel {

class GraphView;

struct CursorReadout {
    std::string depth;   // "X= 1.234 um", with the micro sign
    std::string first;   // the left axis' value, in the mode's format
    std::string second;  // the right axis' value; empty in one-axis modes
    friend bool operator==(const CursorReadout&, const CursorReadout&) = default;
};

// The readouts for a pointer at p in the window: three empty texts when p is outside
// the plot frame (its right and bottom lines count as inside).
CursorReadout cursorReadoutAt(const GraphView& view, Point p);

// The readouts for a pointer dx to the right of the plot's left edge and dy below its
// bottom edge (dy is 0 or negative inside the plot).
CursorReadout UpdateCursorReadout(const GraphView& view, int dx, int dy);

// "N= 1.23e16": a concentration with two decimals and its exponent in two digits, no
// plus sign and no third digit. Exponents of 100 and more keep all their digits, and
// negative ones keep their minus sign, so no value is shown as another.
std::string concentrationReadout(double n);

} // namespace tarvonel
