/*
 * Checks how marker shapes are drawn on a recording canvas, how a point style is read from its
 * four-field text, and how the start-up styles come from an INI file or from their default texts.
 * Each drawMarker result is flattened with drawnPoints, so one comparison pins both the order of
 * the calls and every coordinate. Each parsing case starts its style from {1, 2, 3, 4}, so a field
 * that was left unread still shows its old value.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graph/PointStyle.h"
#include "graph/RecordingCanvas.h"

namespace tarvonel::test {
namespace {

// One expected drawing: the shape code, the one operation kind every recorded call must use, and
// all of their points in call order.
struct ShapeCase {
    std::int32_t shape;
    Op op;
    std::vector<Point> points;  // lines as from/to pairs, shapes as their corners
};

// Joins the points of all calls in order, so a shape drawn as two lines compares as four points.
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
    // The ends of lines, rectangles and ellipses sit one past R and B at (105, 55); the polygon
    // points are listed exactly as each shape is expected to place them.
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
    // 974 is 1000 - 26 and 1027 is 1000 + 26 + 1: the far corner lies one past the right and
    // bottom edges.
    EXPECT_EQ(drawnPoints(dc), (std::vector<Point>{{974, 974}, {1027, 1027}}));
    dc.calls.clear();
    drawMarker(dc, 1000, 1000, 5, Circle, 10);  // 10 * 5 / 6 = 8, truncated
    // 992 is 1000 - 8 and 1009 is 1000 + 8 + 1.
    EXPECT_EQ(drawnPoints(dc), (std::vector<Point>{{992, 992}, {1009, 1009}}));
}

TEST(DrawMarker, OtherShapeValuesDrawNothing) {
    // Only the listed shape codes draw; 0, 9, negative values and large values record no call at
    // all.
    for (std::int32_t shape : {0, 9, -1, 100}) {
        RecordingCanvas dc;
        drawMarker(dc, 10, 10, 4, shape, 4);
        EXPECT_TRUE(dc.calls.empty()) << shape;
    }
}

TEST(DrawMarker, AbsurdSizesStayInsideIntRange) {
    RecordingCanvas dc;
    // With tick 40, a size of 2000000000 scaled in int arithmetic would pass the int range; the
    // test expects a single rectangle whose far corner stays below 1 << 20.
    drawMarker(dc, 0, 0, 2000000000, Square, 40);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_LT(dc.calls[0].points[1].x, 1 << 20);
}

TEST(PointStyleText, ReadsFieldsInOrderAsScanfDoes) {
    struct Case {
        const char* text;
        int fields;
        PointStyle result;  // starting from {1, 2, 3, 4}
    };
    // Colours are hex numbers that hold the packed value itself: 800000 equals rgb(0, 0, 128), so
    // red is the low byte. Reading stops at the first field that fails, and later fields keep
    // their old values. Wrapping keeps the low 32 bits: -2^63 gives 0, 2^64 - 1 gives -1, and -1
    // read as hex gives 0xFFFFFFFF.
    const Case cases[] = {
        {"5 5 800000 ff8080", 4, {5, 5, rgb(0, 0, 128), rgb(128, 128, 255)}},
        {"  7 3 0x80 8080FF", 4, {7, 3, rgb(128, 0, 0), rgb(255, 128, 128)}},
        {"6 2 ff", 3, {6, 2, rgb(255, 0, 0), 4}},
        {"8 x 1 2", 1, {8, 2, 3, 4}},
        {"", 0, {1, 2, 3, 4}},
        {"zz", 0, {1, 2, 3, 4}},
        // Numbers past the range wrap (no signed overflow under the sanitizers).
        {"-9223372036854775808 -1 -1 1", 4, {0, -1, 0xFFFFFFFFu, 1}},
        {"18446744073709551615 -2147483648 +ff 0", 4, {-1, -2147483647 - 1, 0xFF, 0}},
    };
    for (const Case& c : cases) {
        PointStyle s{1, 2, 3, 4};
        EXPECT_EQ(parsePointStyle(c.text, s), c.fields) << c.text;
        EXPECT_EQ(s, c.result) << c.text;
    }
}

TEST(PointStyleText, StartUpStylesComeFromTheIniOrItsDefaults) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id in the name keeps test processes that run at the same time from sharing one
    // file.
    const std::string ini = (dir / ("tarvonel-styles-" + std::to_string(::getpid()) + ".ini")).string();
    {
        std::ofstream out(ini);
        // Only the COLORS section is read, so the Ppoint under another section is ignored and p
        // keeps its default; shape 8 reads back as Diamond.
        out << "[COLORS]\nNpoint=8 3 ff 00ff00\n[SEMICONDUCTORS]\nPpoint=1 1 1 1\n";
    }
    PointStyle n = kDefaultNStyle, p = kDefaultPStyle;
    loadPointStyles(ini, n, p);
    EXPECT_EQ(n, (PointStyle{Diamond, 3, rgb(255, 0, 0), rgb(0, 255, 0)}));
    EXPECT_EQ(p, (PointStyle{Circle, 5, rgb(128, 0, 0), rgb(255, 128, 128)}));  // key not in COLORS
    std::filesystem::remove(ini);

    // A value past the INI's limit is refused whole, with a message naming the key,
    // rather than read as a cut number.
    {
        std::ofstream out(ini);
        // This Npoint value is 13 + 30 + 12 = 55 characters, past the 39 allowed; the Ppoint line
        // shows shape 2 reading back as Plus.
        out << "[COLORS]\nNpoint=8 3 ff 00ff00" << std::string(30, ' ') << "   123456789\nPpoint=2 7 ff 0\n";
    }
    RecordingSink sink;
    // n is set away from its default so the check proves the default text was read in, rather than
    // n simply being left alone.
    n = PointStyle{1, 1, 1, 1};
    loadPointStyles(ini, n, p, &sink);
    EXPECT_EQ(n, (PointStyle{Circle, 5, rgb(0, 0, 128), rgb(128, 128, 255)}));  // the default text
    EXPECT_EQ(p, (PointStyle{Plus, 7, rgb(255, 0, 0), 0}));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "The entry Npoint in Halvenor.ini is longer than 39 characters");
    std::filesystem::remove(ini);

    n = kDefaultNStyle;
    p = kDefaultPStyle;
    // The file was removed above, so both styles come from their default texts.
    loadPointStyles(ini, n, p);  // no file at all
    EXPECT_EQ(n, (PointStyle{Circle, 5, rgb(0, 0, 128), rgb(128, 128, 255)}));
    EXPECT_EQ(p, (PointStyle{Circle, 5, rgb(128, 0, 0), rgb(255, 128, 128)}));
}

} // namespace
} // namespace tarvonel::test
