/*
 * Holds the pixel rounding and the shared drawing code of the axis base class. Every axis reads
 * its plot rectangle, tick length and graph font from an AxisContext owned by the view. Subclasses
 * supply the value-to-pixel mapping, and the base class's draw and setRangeFromPixels do nothing.
 * Ticks take their flags from tickFlags and are drawn with drawTickAtX or drawTickAtY.
 */
#include "graph/Axis.h"

#include <cmath>

namespace tarvonel {

int roundToPixel(double x) {
    if (std::isnan(x)) return kNoPixel;
    if (x >= kPixelLimit) return kPixelLimit;
    if (x <= -kPixelLimit) return -kPixelLimit;
    // For example, 2.5 gives 3 and -2.5 gives -3. Infinite values have already been clamped above.
    return static_cast<int>(x >= 0 ? x + 0.5 : x - 0.5);
}

Axis::Axis(AxisContext& context, AxisSide side, TickStyle tickStyle, const char* title)
    : title(title), side(side), tickStyle(tickStyle), context_(context) {}

void Axis::draw(Canvas&) {}

void Axis::setRangeFromPixels(int, int) {}

int Axis::pixelOrigin() const {
    return isVertical() ? context_.plotRect.bottom : context_.plotRect.left;
}

int Axis::axisPixels() const {
    const Rect& r = context_.plotRect;
    // With y growing downward, a vertical axis from bottom 400 to top 100 gives -300.
    return isVertical() ? r.top - r.bottom : r.right - r.left;
}

unsigned Axis::tickFlags() const {
    // The Left and Bottom axes tick from the left and bottom edges, and the Top and Right axes
    // from the opposite edges.
    const unsigned own = (side == AxisSide::Left || side == AxisSide::Bottom) ? TickNear : TickFar;
    switch (tickStyle) {
    case TickStyle::None: return 0;
    case TickStyle::BothSides: return TickNear | TickFar;
    case TickStyle::Gridlines: return TickAcross;
    default: return own;  // OwnSide and any stray value
    }
}

void Axis::drawTickAtX(Canvas& dc, int x, unsigned flags) const {
    const Rect& r = context_.plotRect;
    const int len = context_.metrics.tickLength;
    // Ticks on the frame itself would only thicken it.
    if (x == r.left || x == r.right) return;
    if (flags & TickAcross) {
        // The line starts below the top frame line, and because lineTo leaves out its end pixel,
        // it stops short of the bottom one.
        dc.moveTo(x, r.top + 1);
        dc.lineTo(x, r.bottom);
        return;
    }
    if (flags & TickNear) {
        // Each tick is drawn from inside toward the edge, so the frame pixel itself is left out.
        dc.moveTo(x, r.bottom - len);
        dc.lineTo(x, r.bottom);
    }
    if (flags & TickFar) {
        dc.moveTo(x, r.top + len);
        dc.lineTo(x, r.top);
    }
}

void Axis::drawTickAtY(Canvas& dc, int y, unsigned flags) const {
    const Rect& r = context_.plotRect;
    const int len = context_.metrics.tickLength;
    if (y == r.top || y == r.bottom) return;
    if (flags & TickAcross) {
        dc.moveTo(r.left + 1, y);
        dc.lineTo(r.right, y);
        return;
    }
    if (flags & TickNear) {
        dc.moveTo(r.left + len, y);
        dc.lineTo(r.left, y);
    }
    if (flags & TickFar) {
        dc.moveTo(r.right - len, y);
        dc.lineTo(r.right, y);
    }
}

void Axis::drawTitle(Canvas& dc, const Rect& outer) {
    const Rect& r = context_.plotRect;
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    int x = 0, y = 0, escapement = 0;
    unsigned align = AlignCenter;
    switch (side) {
    // Side titles are turned 90 degrees and placed at the outer rectangle's edge. The left title
    // is aligned to the top of its text cell and the right title to the bottom.
    case AxisSide::Left: x = outer.left; y = midY; escapement = 900; align |= AlignTop; break;
    case AxisSide::Right: x = outer.right; y = midY; escapement = 900; align |= AlignBottom; break;
    case AxisSide::Top: x = midX; y = outer.top; align |= AlignTop; break;
    case AxisSide::Bottom: x = midX; y = outer.bottom; align |= AlignBottom; break;
    }
    dc.setTextAlign(align);
    // The graph font keeps the escapement of the last title; the paint resets it.
    context_.graphFont.escapement = escapement;
    // The caller's font is saved and restored, so the title's rotated font does not stay selected.
    const LogFont previous = dc.currentFont();
    dc.selectFont(context_.graphFont);
    dc.textOut(x, y, title ? title : "");
    dc.selectFont(previous);
}

} // namespace tarvonel
