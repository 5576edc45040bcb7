#include <gtest/gtest.h>

#include "graph/GraphFixture.h"
#include "graph/MouseDrag.h"

namespace tarvonel::test {
namespace {

class MouseDragTest : public GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        paint();  // the axes take their scales from a paint
        dc.calls.clear();
    }
    // Press, one move with the button down, release: the zoom tool's whole drag.
    DragEnd zoomDrag(Point from, Point to) {
        view.drag.pressZoom(from);
        view.drag.move(dc, to, true);
        return view.releaseDrag(dc);
    }
    std::vector<Rect> focusRects() const {
        std::vector<Rect> out;
        for (const Call& c : dc.of(Op::FocusRect))
            out.push_back({c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y});
        return out;
    }
};

TEST_F(MouseDragTest, SpannedRectHoldsBothCornerPixelsWhicheverWayTheDragWent) {
    const Rect expected{100, 200, 108, 205};
    EXPECT_EQ(spannedRect({100, 200}, {107, 204}), expected);
    EXPECT_EQ(spannedRect({107, 204}, {100, 200}), expected);
    EXPECT_EQ(spannedRect({100, 204}, {107, 200}), expected);
    EXPECT_EQ(spannedRect({5, 5}, {5, 5}), (Rect{5, 5, 6, 6}));
}

// A drag of 7 pixels spans 8 pixels with both corners and zooms; 6 in either
// direction does not, and leaves no box behind.
TEST_F(MouseDragTest, ZoomNeedsEightPixelsEachWay) {
    struct Case {
        int dx, dy;
        bool zooms;
    };
    const Case cases[] = {
        {7, 7, true}, {-7, -7, true}, {7, -7, true}, {6, 40, false}, {40, 6, false}, {-6, -40, false}, {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        view.depthAxis.min = 0, view.depthAxis.max = 7.05;
        view.concentrationAxis.minExponent = 14, view.concentrationAxis.maxExponent = 19;
        paint();
        dc.calls.clear();
        invalidations = 0;
        const Point from{300, 300};
        const DragEnd end = zoomDrag(from, {from.x + c.dx, from.y + c.dy});
        EXPECT_EQ(end, c.zooms ? DragEnd::Zoomed : DragEnd::ZoomDiscarded);
        EXPECT_EQ(view.drag.state(), DragState::Idle);
        EXPECT_EQ(invalidations, c.zooms ? 1 : 0);
        const bool unchanged = view.depthAxis.min == 0 && view.depthAxis.max == 7.05 &&
                               view.concentrationAxis.minExponent == 14 && view.concentrationAxis.maxExponent == 19;
        EXPECT_EQ(unchanged, !c.zooms);
        // Every box drawn was drawn twice (removed) unless the repaint takes it away.
        const std::vector<Rect> boxes = focusRects();
        if (c.zooms) {
            EXPECT_EQ(boxes.size(), 1u);
        } else {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[0], boxes[1]);
        }
    }
}

// 0.01 um a pixel and 110 pixels a decade: a box from x 151 to 250 and from 15.5 to
// 17.5 decades gives depths 1.00 to 2.00 and the whole decades 15 to 18, whichever
// corner the drag started from.
TEST_F(MouseDragTest, ZoomSetsDepthAndWholeDecadesTheSameInEveryDirection) {
    const int left = 151, right = 250;
    const int low = kPlot.bottom - 165, high = kPlot.bottom - 384;  // exponents 15.5 and 17.49
    const std::pair<Point, Point> drags[] = {
        {{left, high}, {right, low}},
        {{right, low}, {left, high}},
        {{left, low}, {right, high}},
        {{right, high}, {left, low}},
    };
    for (const auto& [from, to] : drags) {
        view.depthAxis.min = 0, view.depthAxis.max = 7.05;
        view.concentrationAxis.minExponent = 14, view.concentrationAxis.maxExponent = 19;
        paint();
        ASSERT_EQ(zoomDrag(from, to), DragEnd::Zoomed);
        EXPECT_NEAR(view.depthAxis.min, 1.00, 1e-9);
        EXPECT_NEAR(view.depthAxis.max, 2.00, 1e-9);
        EXPECT_EQ(view.concentrationAxis.minExponent, 15);
        EXPECT_EQ(view.concentrationAxis.maxExponent, 18);
    }
}

TEST_F(MouseDragTest, ZoomLeavesTheRightAxisAlone) {
    for (PlotMode mode : {PlotMode::VmIm, PlotMode::YDissip}) {
        view.selectPlotMode(mode, nullptr);
        paint();
        Axis* right = view.rightAxis;
        ASSERT_NE(right, nullptr);
        auto& linearRight = static_cast<LinearAxis&>(*right);
        auto& linearLeft = static_cast<LinearAxis&>(*view.leftAxis);
        const double rightMin = linearRight.min, rightMax = linearRight.max;
        const double leftMin = linearLeft.min, leftMax = linearLeft.max;
        ASSERT_EQ(zoomDrag({200, 200}, {400, 400}), DragEnd::Zoomed);
        EXPECT_EQ(linearRight.min, rightMin);
        EXPECT_EQ(linearRight.max, rightMax);
        EXPECT_NE(linearLeft.min, leftMin);
        EXPECT_NE(linearLeft.max, leftMax);
    }
}

TEST_F(MouseDragTest, PlainClickWithTheZoomToolChangesNothing) {
    view.drag.pressZoom({300, 300});
    EXPECT_EQ(view.releaseDrag(dc), DragEnd::ZoomDiscarded);
    EXPECT_TRUE(dc.calls.empty());  // no box was drawn, so none is removed
    EXPECT_EQ(view.depthAxis.max, 7.05);
    EXPECT_EQ(invalidations, 0);
}

TEST_F(MouseDragTest, ZoomBoxIsRedrawnAtEveryMoveAndNotBeforeTheFirst) {
    view.drag.pressZoom({100, 100});
    EXPECT_EQ(view.drag.state(), DragState::ZoomBox);
    EXPECT_TRUE(dc.calls.empty());
    view.drag.move(dc, {120, 130}, true);
    view.drag.move(dc, {90, 140}, true);
    view.drag.move(dc, {300, 300}, false);  // without the button: no drag step
    const std::vector<Rect> boxes = focusRects();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], (Rect{100, 100, 121, 131}));
    EXPECT_EQ(boxes[1], boxes[0]);  // the old box drawn again: removed
    EXPECT_EQ(boxes[2], (Rect{90, 100, 101, 141}));
    EXPECT_EQ(view.drag.zoomRect, boxes[2]);
}

TEST_F(MouseDragTest, LineIsDrawnByInversionInRedAndTheNextOneRemovesIt) {
    view.drag.pressLine(dc, {100, 100});
    EXPECT_EQ(view.drag.state(), DragState::LineDrag);
    EXPECT_TRUE(dc.of(Op::Line).empty());  // a line to its own start has no pixel
    view.drag.move(dc, {200, 150}, true);
    EXPECT_EQ(view.releaseDrag(dc), DragEnd::LineKept);
    EXPECT_EQ(view.drag.state(), DragState::LineShown);
    std::vector<Call> lines = dc.of(Op::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{100, 100}, {200, 150}}));
    EXPECT_EQ(lines[0].raster, RasterMode::NotXor);
    EXPECT_EQ(lines[0].penColor, kRubberLineColor);
    EXPECT_EQ(lines[0].penWidth, 1);
    EXPECT_FALSE(lines[0].clipped);

    // A second line: the shown one is drawn again first, which takes it away.
    view.drag.pressLine(dc, {300, 300});
    lines = dc.of(Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].points, lines[0].points);
    EXPECT_EQ(lines[1].raster, RasterMode::NotXor);
    EXPECT_EQ(view.drag.anchorPoint, (Point{300, 300}));
}

TEST_F(MouseDragTest, MovingALineRemovesItBeforeDrawingItAgain) {
    view.drag.pressLine(dc, {10, 10});
    view.drag.move(dc, {20, 30}, true);
    view.drag.move(dc, {40, 50}, true);
    const std::vector<Call> lines = dc.of(Op::Line);
    ASSERT_EQ(lines.size(), 3u);  // the first move had nothing to remove
    EXPECT_EQ(lines[1].points, lines[0].points);
    view.drag.move(dc, {60, 70}, true);
    const std::vector<Call> more = dc.of(Op::Line);
    ASSERT_EQ(more.size(), 5u);
    EXPECT_EQ(more[3].points, (std::vector<Point>{{10, 10}, {40, 50}}));
    EXPECT_EQ(more[4].points, (std::vector<Point>{{10, 10}, {60, 70}}));
}

TEST_F(MouseDragTest, ZoomPressLeavesAShownLineUntilTheRepaint) {
    view.drag.pressLine(dc, {10, 10});
    view.drag.move(dc, {50, 50}, true);
    view.releaseDrag(dc);
    const std::size_t before = dc.of(Op::Line).size();
    view.drag.pressZoom({100, 100});
    EXPECT_EQ(view.drag.state(), DragState::ZoomBox);
    EXPECT_EQ(dc.of(Op::Line).size(), before);
}

// The repaint draws everything anew, so a drag it interrupts is over: later moves draw
// nothing and the release changes nothing.
TEST_F(MouseDragTest, RepaintEndsEveryDrag) {
    view.drag.pressZoom({100, 100});
    view.drag.move(dc, {200, 200}, true);
    paint();
    EXPECT_EQ(view.drag.state(), DragState::Idle);
    dc.calls.clear();
    view.drag.move(dc, {300, 300}, true);
    EXPECT_TRUE(dc.calls.empty());
    const double depthMax = view.depthAxis.max;
    invalidations = 0;
    EXPECT_EQ(view.releaseDrag(dc), DragEnd::Nothing);
    EXPECT_EQ(view.depthAxis.max, depthMax);
    EXPECT_EQ(invalidations, 0);

    view.drag.pressLine(dc, {10, 10});
    view.drag.move(dc, {50, 50}, true);
    view.releaseDrag(dc);
    paint();
    EXPECT_EQ(view.drag.state(), DragState::Idle);
    // The next line finds nothing on screen to remove.
    dc.calls.clear();
    view.drag.pressLine(dc, {70, 70});
    EXPECT_TRUE(dc.of(Op::Line).empty());
}

} // namespace
} // namespace tarvonel::test
