#pragma once
// Dragging with the left button: the zoom box and the rubber line. Both are drawn
// straight onto the window's picture by inversion, so drawing one twice removes it,
// and neither is ever stored; a full repaint of the graph ends whatever drag is going.

#include <cstdint>

#include "graph/Axis.h"
#include "graph/Canvas.h"

namespace tarvonel {


enum class DragState : std::int32_t {
    Idle = 0,       // no drag, nothing temporary on screen
    ZoomBox = 1,    // a zoom rectangle is being dragged and is on screen
    LineDrag = 2,   // a line is being dragged and is on screen
    LineShown = 3,  // the last line is finished and still on screen
};

// A zoom rectangle narrower or lower than this, in pixels, is a slip of the hand.
constexpr int kMinZoomPixels = 8;
constexpr ColorRef kRubberLineColor = rgb(255, 0, 0);

// The rectangle whose corner pixels are a and b, both inside: right and bottom lie one
// past the larger coordinate, whichever way the drag went.
Rect spannedRect(Point a, Point b);

// Whether a zoom rectangle is large enough to change the scales.
inline bool isZoomRect(const Rect& r) { return r.width() >= kMinZoomPixels && r.height() >= kMinZoomPixels; }

// The axes a zoom sets: the mode's left axis and the depth axis. A right axis keeps its
// range.
struct ZoomAxes {
    Axis& vertical;
    Axis& depth;
};

// Both axes take the range under the rectangle (the log axis widens it to whole decades).
void zoomToRect(ZoomAxes axes, const Rect& zoomRect);

// What a release did, so the window knows whether anything beyond the picture changed.
enum class DragEnd {
    Nothing,        // no drag was going (or a repaint had ended it)
    ZoomDiscarded,  // the box was too small; the scales are unchanged
    Zoomed,         // the scales changed and a full repaint is requested
    LineKept,       // the line stays on screen
};

class MouseDrag {
public:
    DragState state() const { return state_; }

    // Press with the zoom tool. Nothing is drawn until the pointer moves; a line still
    // on screen stays until the next repaint.
    void pressZoom(Point p);
    // Press with the line tool: a finished line on screen is taken away first.
    void pressLine(Canvas& dc, Point p);
    // Pointer moved; only a move with the left button down changes a drag.
    void move(Canvas& dc, Point p, bool leftButtonDown);
    // Left button released. A zoom box of 8 x 8 pixels or more sets the axes; the
    // caller then repaints the whole graph.
    DragEnd release(Canvas& dc, ZoomAxes axes);
    // The whole graph was drawn anew: nothing temporary is left on screen.
    void repainted() { state_ = DragState::Idle, boxShown_ = false; }

    Point anchorPoint;  // where the drag began
    Point dragPoint;    // where it has got to
    Rect zoomRect;      // the box last drawn (or, before any move, empty at the anchor)

private:
    void toggleZoomBox(Canvas& dc);
    void toggleRubberLine(Canvas& dc) const;

    DragState state_ = DragState::Idle;
    bool boxShown_ = false;  // whether a move has put a zoom box on screen
};

} // namespace tarvonel
