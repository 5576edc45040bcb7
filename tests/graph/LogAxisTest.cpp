#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graph/AxisTestSupport.h"
#include "graph/LogAxis.h"

namespace tarvonel::test {
namespace {

class LogAxisTest : public ::testing::Test {
protected:
    AxisContext ctx = testContext();  // 400 pixels high, bottom at 450
    RecordingCanvas dc;
};

TEST_F(LogAxisTest, FiveDecadesOn400PixelsGetLabelsMajorAndMinorTicks) {
    LogAxis axis(ctx, AxisSide::Left, TickStyle::BothSides, "Log N", 14, 19);
    axis.draw(dc);
    EXPECT_DOUBLE_EQ(axis.scale, -80);

    std::vector<std::string> texts;
    for (const Call& c : dc.of(Op::Text)) {
        texts.push_back(c.text);
        const int e = std::stoi(c.text);
        EXPECT_EQ(c.points[0], (Point{100 - 3, 450 - 80 * (e - 14) + 8})) << c.text;
        EXPECT_EQ(c.align, AlignRight | AlignBottom);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"14", "15", "16", "17", "18", "19"}));

    // Major ticks at 15 to 18; minor ticks at log10(2..9) in every decade from 14 to 18.
    const double minor[] = {0.301, 0.4771, 0.6021, 0.699, 0.7782, 0.8451, 0.9031, 0.9542};
    std::vector<int> expected;
    for (int e = 14; e < 19; ++e) {
        if (e > 14) expected.push_back(450 - 80 * (e - 14));
        for (double d : minor) expected.push_back(roundToPixel((e + d - 14) * -80) + 450);
    }
    std::vector<int> drawn;
    for (const Segment& s : segments(dc)) {
        if (s.from.x == 104) drawn.push_back(s.from.y);        // near side, from the left edge
        else EXPECT_EQ(s, (Segment{{596, s.from.y}, {600, s.from.y}}));  // far side
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(segments(dc).size(), 2 * expected.size());
}

TEST_F(LogAxisTest, DecadeLimitsAndMinorTickThreshold) {
    struct Case {
        int minExp, maxExp, height;  // plot height in pixels
        std::size_t labels;
        bool minorTicks;
    };
    const Case cases[] = {
        {14, 26, 400, 13, false},  // 12 decades: still labelled
        {14, 27, 400, 0, false},   // 13: nothing
        {14, 14, 400, 0, false},   // no decade
        {20, 13, 400, 0, false},   // Auto Scale of an empty profile
        {14, 15, 60, 2, false},    // exactly 60 pixels a decade: no minor ticks
        {14, 15, 61, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minExp) + " to " + std::to_string(c.maxExp));
        dc.calls.clear();
        ctx.plotRect.top = ctx.plotRect.bottom - c.height;
        LogAxis axis(ctx, AxisSide::Left, TickStyle::OwnSide, "", c.minExp, c.maxExp);
        axis.draw(dc);
        EXPECT_EQ(dc.of(Op::Text).size(), c.labels);
        const std::size_t majors = c.labels > 2 ? c.labels - 2 : 0;
        EXPECT_EQ(dc.of(Op::Line).size(), majors + (c.minorTicks ? 8 * (c.labels - 1) : 0));
        EXPECT_TRUE(std::isfinite(axis.scale));
        EXPECT_NE(axis.scale, 0);
    }
}

TEST_F(LogAxisTest, RightSideLabelsStandOutsideTheRightEdge) {
    LogAxis axis(ctx, AxisSide::Right, TickStyle::OwnSide, "", 14, 16);
    axis.draw(dc);
    const auto texts = dc.of(Op::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].points[0], (Point{603, 458}));
    EXPECT_EQ(texts[0].align, AlignLeft | AlignBottom);
}

TEST_F(LogAxisTest, MapsMagnitudesAndGivesUnusableValuesAPlace) {
    LogAxis axis(ctx, AxisSide::Left, TickStyle::BothSides, "", 14, 19);
    axis.draw(dc);
    EXPECT_EQ(axis.valueToPixel(1e16), -160);
    EXPECT_EQ(axis.valueToPixel(-1e16), -160);  // n-type points by their magnitude
    EXPECT_EQ(axis.valueToPixel(0), 0);          // no logarithm: the bottom of the axis
    EXPECT_EQ(axis.valueToPixel(-0.0), 0);
    EXPECT_EQ(axis.valueToPixel(NAN), kNoPixel);
    EXPECT_EQ(axis.valueToPixel(INFINITY), -kPixelLimit);  // far above the top
    EXPECT_EQ(axis.valueToPixel(1e-300), roundToPixel((-300.0 - 14) * -80));
    EXPECT_DOUBLE_EQ(axis.pixelToValue(-160), 1e16);
}

TEST_F(LogAxisTest, ZoomWidensToWholeDecades) {
    struct Case {
        int minExp, maxExp;
        int first, second;  // device y of the lower and the upper edge
        int newMin, newMax;
    };
    const Case cases[] = {
        {14, 19, 350, 200, 15, 18},  // 15.25 to 17.125
        {14, 19, 450, 50, 14, 20},   // the whole axis grows by one decade at the top
        {-4, 1, 350, 200, -2, 1},    // exponents -2.75 and -0.875 cut toward zero
    };
    for (const Case& c : cases) {
        LogAxis axis(ctx, AxisSide::Left, TickStyle::BothSides, "", c.minExp, c.maxExp);
        axis.draw(dc);
        axis.setRangeFromPixels(c.first, c.second);
        EXPECT_EQ(axis.minExponent, c.newMin);
        EXPECT_EQ(axis.maxExponent, c.newMax);
    }
}

TEST_F(LogAxisTest, ZoomOnADegenerateScaleKeepsExponentsBounded) {
    LogAxis axis(ctx, AxisSide::Left, TickStyle::BothSides, "", 14, 19);
    axis.scale = 1e-300;  // as good as no scale at all
    axis.setRangeFromPixels(2000000000, -2000000000);
    EXPECT_LE(std::abs(axis.minExponent), 1001);
    EXPECT_LE(std::abs(axis.maxExponent), 1001);
}

} // namespace
} // namespace tarvonel::test
