#include "graph/MouseDrag.h"

#include <algorithm>


namespace tarvonel {

Rect spannedRect(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

void zoomToRect(ZoomAxes axes, const Rect& zoomRect) {
    // Vertical axes take the lower end first: the bottom edge in device pixels.
    axes.vertical.setRangeFromPixels(zoomRect.bottom, zoomRect.top);
    axes.depth.setRangeFromPixels(zoomRect.left, zoomRect.right);
}

void MouseDrag::pressZoom(Point p) {
    anchorPoint = dragPoint = p;
    zoomRect = {p.x, p.y, p.x, p.y};
    boxShown_ = false;
    state_ = DragState::ZoomBox;
}

void MouseDrag::pressLine(Canvas& dc, Point p) {
    if (state_ == DragState::LineShown) toggleRubberLine(dc);
    anchorPoint = dragPoint = p;
    toggleRubberLine(dc);
    state_ = DragState::LineDrag;
}

void MouseDrag::move(Canvas& dc, Point p, bool leftButtonDown) {
    if (!leftButtonDown) return;
    switch (state_) {
    case DragState::ZoomBox:
        if (boxShown_) toggleZoomBox(dc);
        dragPoint = p;
        toggleZoomBox(dc);
        break;
    case DragState::LineDrag:
        toggleRubberLine(dc);
        dragPoint = p;
        toggleRubberLine(dc);
        break;
    default:
        break;
    }
}

DragEnd MouseDrag::release(Canvas& dc, ZoomAxes axes) {
    switch (state_) {
    case DragState::ZoomBox:
        state_ = DragState::Idle;
        if (!isZoomRect(zoomRect)) {
            if (boxShown_) toggleZoomBox(dc);
            boxShown_ = false;
            return DragEnd::ZoomDiscarded;
        }
        boxShown_ = false;  // the repaint asked for below takes it away
        zoomToRect(axes, zoomRect);
        return DragEnd::Zoomed;
    case DragState::LineDrag:
        state_ = DragState::LineShown;
        return DragEnd::LineKept;
    default:
        return DragEnd::Nothing;
    }
}

// Drawing the box again at the same place removes it: the outline is drawn by inversion.
void MouseDrag::toggleZoomBox(Canvas& dc) {
    zoomRect = spannedRect(anchorPoint, dragPoint);
    dc.drawFocusRect(zoomRect);
    boxShown_ = !boxShown_;
}

void MouseDrag::toggleRubberLine(Canvas& dc) const {
    // A line to its own start leaves out its only pixel: nothing to draw.
    if (anchorPoint == dragPoint) return;
    dc.setRasterMode(RasterMode::NotXor);
    dc.setPen(kRubberLineColor, 1);
    dc.moveTo(anchorPoint.x, anchorPoint.y);
    dc.lineTo(dragPoint.x, dragPoint.y);
    dc.setPen(kBlack, 1);
    dc.setRasterMode(RasterMode::Copy);
}

} // namespace tarvonel
