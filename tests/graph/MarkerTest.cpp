#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/PointStyle.h"
#include "graph/RecordingCanvas.h"

namespace tarvonel::test {
namespace {

struct ShapeCase {
    std::int32_t shape;
    Op op;
    std::vector<Point> points;  // lines as from/to pairs, shapes as their corners
};

std::vector<Point> drawnPoints(const RecordingCanvas& dc) {
    std::vector<Point> out;
    for (const Call& c : dc.calls) out.insert(out.end(), c.points.begin(), c.points.end());
    return out;
}

TEST(DrawMarker, EveryShapeAtScreenScale) {
    // Centre (100, 50), size 4: L 96, T 46, R 104, B 54.
    const ShapeCase cases[] = {
        {Cross, Op::Line, {{96, 46}, {105, 55}, {104, 46}, {95, 55}}},
        {Plus, Op::Line, {{100, 46}, {100, 55}, {96, 50}, {105, 50}}},
        {Dash, Op::Line, {{96, 50}, {105, 50}}},
        {Square, Op::Rectangle, {{96, 46}, {105, 55}}},
        {Circle, Op::Ellipse, {{96, 46}, {105, 55}}},
        {TriangleUp, Op::Polygon, {{95, 54}, {100, 45}, {105, 54}}},
        {TriangleDown, Op::Polygon, {{95, 46}, {100, 55}, {105, 46}}},
        {Diamond, Op::Polygon, {{95, 50}, {100, 55}, {105, 50}, {100, 45}}},
    };
    for (const ShapeCase& c : cases) {
        RecordingCanvas dc;
        drawMarker(dc, 100, 50, 4, c.shape, 4);
        ASSERT_FALSE(dc.calls.empty()) << c.shape;
        for (const Call& call : dc.calls) EXPECT_EQ(call.op, c.op) << c.shape;
        EXPECT_EQ(drawnPoints(dc), c.points) << c.shape;
    }
}

TEST(DrawMarker, PrinterScaleFollowsTheTickLength) {
    // A 600 dpi printer has ticks of 40 pixels: size 4 becomes 40 * 4 / 6 = 26.
    RecordingCanvas dc;
    drawMarker(dc, 1000, 1000, 4, Square, 40);
    EXPECT_EQ(drawnPoints(dc), (std::vector<Point>{{974, 974}, {1027, 1027}}));
    dc.calls.clear();
    drawMarker(dc, 1000, 1000, 5, Circle, 10);  // 10 * 5 / 6 = 8, truncated
    EXPECT_EQ(drawnPoints(dc), (std::vector<Point>{{992, 992}, {1009, 1009}}));
}

TEST(DrawMarker, OtherShapeValuesDrawNothing) {
    for (std::int32_t shape : {0, 9, -1, 100}) {
        RecordingCanvas dc;
        drawMarker(dc, 10, 10, 4, shape, 4);
        EXPECT_TRUE(dc.calls.empty()) << shape;
    }
}

TEST(DrawMarker, AbsurdSizesStayInsideIntRange) {
    RecordingCanvas dc;
    drawMarker(dc, 0, 0, 2000000000, Square, 40);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_LT(dc.calls[0].points[1].x, 1 << 20);
}

TEST(PointStyleText, ReadsShapeSizeAndHexColours) {
    PointStyle s;
    ASSERT_TRUE(parsePointStyle("5 5 800000 ff8080", s));
    EXPECT_EQ(s, (PointStyle{5, 5, rgb(0, 0, 128), rgb(128, 128, 255)}));
    ASSERT_TRUE(parsePointStyle("  7 3 0x80 8080FF", s));
    EXPECT_EQ(s, (PointStyle{7, 3, rgb(128, 0, 0), rgb(255, 128, 128)}));

    const PointStyle before = s;
    for (const char* bad : {"", "5 5 800000", "x 5 1 2", "5 5 zz 1"}) {
        EXPECT_FALSE(parsePointStyle(bad, s)) << bad;
        EXPECT_EQ(s, before) << bad;
    }
}

} // namespace
} // namespace tarvonel::test
