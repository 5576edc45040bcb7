/*
 * Tests the linear axis code: the span-to-step table in tickStepFor, fixed-point label text from
 * formatFixedLabel, range padding in fitLinearRange, pixel rounding in roundToPixel, and
 * LinearAxis drawing, mapping and zooming. The drawing tests build each axis from the shared
 * testContext, call draw on a RecordingCanvas, then compare the recorded Text and Line calls with
 * expected texts and device coordinates. From those coordinates the test plot runs from x 100 to
 * 600 and from y 450 at the bottom to 50 at the top. The zoom tests draw each axis before setting
 * a range from pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "graph/AxisTestSupport.h"
#include "graph/LinearAxis.h"

namespace tarvonel::test {
namespace {

// One table row: a span, whether tickStepFor should accept it, and the step it should return when
// accepted.
struct StepCase {
    double span;
    bool drawn;
    TickStep step;
};

// Both sides of every bound that is not a plain "below the next power".
TEST(TickStepTable, BoundsAreExactlyTheTabulatedNumbers) {
    // Each pair of neighbouring rows brackets a bound. For example, 0.00999 still gets label step
    // 0.001, while 0.009991 gets 0.002. Spans up to 65535 are accepted and 65535.01 is not; NaN
    // and infinity are refused.
    const StepCase cases[] = {
        {0.000998, false, {}},
        {0.000999, true, {0.001, 0.001, 3}},
        {0.00999, true, {0.001, 0.001, 3}},
        {0.009991, true, {0.001, 0.002, 3}},
        {0.01999, true, {0.001, 0.002, 3}},
        {0.019991, true, {0.005, 0.005, 3}},
        {0.03999, true, {0.005, 0.005, 3}},
        {0.04, true, {0.005, 0.01, 2}},
        {0.0999, true, {0.005, 0.01, 2}},
        {0.09991, true, {0.01, 0.02, 2}},
        {0.1999, true, {0.01, 0.02, 2}},
        {0.2, true, {0.05, 0.05, 2}},
        {0.3999, true, {0.05, 0.05, 2}},
        {0.39991, true, {0.05, 0.1, 1}},
        {0.4, true, {0.05, 0.1, 1}},
        {0.99999, true, {0.05, 0.1, 1}},
        {1, true, {0.1, 0.2, 1}},
        {1.99999, true, {0.1, 0.2, 1}},
        {2, true, {0.5, 0.5, 1}},
        {4.9, true, {0.5, 0.5, 1}},
        {5, true, {0.5, 1, 0}},
        {10, true, {1, 2, 0}},
        {19.999, true, {1, 2, 0}},
        {20, true, {5, 5, 0}},
        {50, true, {5, 10, 0}},
        {100, true, {10, 20, 0}},
        {200, true, {50, 50, 0}},
        {500, true, {50, 100, 0}},
        {1000, true, {100, 200, 0}},
        {2000, true, {500, 500, 0}},
        {5000, true, {500, 1000, 0}},
        {10000, true, {1000, 2000, 0}},
        {20000, true, {5000, 5000, 0}},
        {49999.9, true, {5000, 5000, 0}},
        {50000, true, {5000, 10000, 0}},
        {65535, true, {5000, 10000, 0}},
        {65535.01, false, {}},
        {NAN, false, {}},
        {INFINITY, false, {}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE("span " + std::to_string(c.span));
        TickStep step{};
        ASSERT_EQ(tickStepFor(c.span, step), c.drawn);
        // For a refused span the contents of step are not checked.
        if (!c.drawn) continue;
        EXPECT_EQ(step.tick, c.step.tick);
        EXPECT_EQ(step.label, c.step.label);
        EXPECT_EQ(step.decimals, c.step.decimals);
    }
}

TEST(FixedLabel, WritesPrintfFixedTextWithAPoint) {
    EXPECT_EQ(formatFixedLabel(0.5, 1), "0.5");
    EXPECT_EQ(formatFixedLabel(-4, 0), "-4");
    EXPECT_EQ(formatFixedLabel(0.0125, 3), "0.013");  // correctly rounded, like printf
    EXPECT_EQ(formatFixedLabel(2.0000000000000004, 1), "2.0");
    // A tick summed to a hair below zero is labelled zero, without a sign.
    EXPECT_EQ(formatFixedLabel(-5.551115123125783e-17, 1), "0.0");
    // A sign is dropped only when the rounded text is all zeros; -0.005001 rounds to -0.01 and
    // keeps it.
    EXPECT_EQ(formatFixedLabel(-0.0, 0), "0");
    EXPECT_EQ(formatFixedLabel(-0.004, 2), "0.00");
    EXPECT_EQ(formatFixedLabel(-0.005001, 2), "-0.01");
}

// One label as drawn: its text and anchor.
struct Label {
    std::string text;
    Point at;
};

// Gathers each Text call's string and first point, in the order they were drawn.
std::vector<Label> labels(const RecordingCanvas& dc) {
    std::vector<Label> out;
    for (const Call& c : dc.of(Op::Text)) out.push_back({c.text, c.points[0]});
    return out;
}

std::vector<std::string> labelTexts(const RecordingCanvas& dc) { return dc.texts(); }

// Each test gets a fresh context and an empty canvas.
class LinearAxisDraw : public ::testing::Test {
protected:
    AxisContext ctx = testContext();
    RecordingCanvas dc;
};

TEST_F(LinearAxisDraw, VoltageAxisLabelsEvenVoltsWithALineAcrossAtZero) {
    LinearAxis axis(ctx, AxisSide::Left, TickStyle::OwnSide, "V meas (V)", -5, 5, true);
    axis.draw(dc);
    // 400 pixels over a 10-volt span gives 40 per volt, negative because device y grows downward.
    EXPECT_DOUBLE_EQ(axis.scale, -40.0);
    EXPECT_EQ(labelTexts(dc), (std::vector<std::string>{"-4", "-2", "0", "2", "4"}));
    for (const Label& l : labels(dc)) {
        // Worked example: label "2" has tick y 450 - 40*7 = 170, so its anchor is (97, 178). That
        // is 3 pixels left of the edge and 8 below the tick, aligned right and bottom.
        const int tickY = 450 - 40 * (std::stoi(l.text) + 5);
        EXPECT_EQ(l.at, (Point{100 - 7 / 2, tickY + 8})) << l.text;
    }
    EXPECT_EQ(dc.of(Op::Text)[0].align, AlignRight | AlignBottom);

    // Ticks at -4 ... 4; -5 and 5 lie on the frame and are left out.
    EXPECT_EQ(tickPositions(dc, true), (std::vector<int>{90, 130, 170, 210, 250, 290, 330, 370, 410}));
    // A span of 10 gives tick step 1 and label step 2, hence ticks every 40 pixels. The segment at
    // y 250 is the value 0.
    for (const Segment& s : segments(dc)) {
        if (s.from.y == 250)
            EXPECT_EQ(s, (Segment{{101, 250}, {600, 250}}));  // across, from inside the left edge
        else
            EXPECT_EQ(s, (Segment{{104, s.from.y}, {100, s.from.y}}));  // inward from the left edge
    }
}

// Equal, reversed and small ranges must each end strictly outside the values, on multiples of the
// tick step chosen for the fitted span, and within 2.5 times the data span.
TEST(FitLinearRange, PadsToWholeTicksAndCentresEqualValues) {
    struct Case {
        double lo, hi;
    };
    for (const Case& c : {Case{35, 35}, Case{0, 0}, Case{-2, -2}, Case{0.01, 0.03}, Case{-1.2, -0.8},
                          Case{12.5, 367.0}, Case{0.0251, 0.0329}, Case{3, 1}}) {
        SCOPED_TRACE(std::to_string(c.lo) + " .. " + std::to_string(c.hi));
        const AxisRange r = fitLinearRange(c.lo, c.hi);
        // The bounds are put in order because the case (3, 1) is given reversed.
        const double lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
        EXPECT_LT(r.min, lo);
        EXPECT_GT(r.max, hi);
        if (lo == hi) {
            EXPECT_DOUBLE_EQ((r.min + r.max) / 2, lo);
            continue;
        }
        // On whole ticks of the step the range gets, and not far beyond the values.
        TickStep step{};
        ASSERT_TRUE(tickStepFor(r.max - r.min, step));
        // std::remainder gives the distance to the nearest multiple on either side, so a bound
        // just below a multiple also passes; the tolerance scales with the tick.
        EXPECT_NEAR(std::remainder(r.min, step.tick), 0.0, step.tick * 1e-9);
        EXPECT_NEAR(std::remainder(r.max, step.tick), 0.0, step.tick * 1e-9);
        EXPECT_LT(r.max - r.min, (hi - lo) * 2.5);
    }
}

TEST_F(LinearAxisDraw, CurrentAxisLabelsZeroWithoutASign) {
    // -0.5 plus 0.1 five times lands a hair below zero.
    LinearAxis axis(ctx, AxisSide::Right, TickStyle::OwnSide, "I meas (mA/cm\xB2)", -0.5, 0.5, false);
    axis.draw(dc);
    const std::vector<std::string> texts = labelTexts(dc);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0.0"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "-0.0"), texts.end());
}

TEST_F(LinearAxisDraw, DepthAxisTicksBothEdgesWithOneDecimal) {
    // A span of 2.1 gives tick and label step 0.5 with one decimal, so the scale is 500/2.1 pixels
    // per unit. For example, 0.5 lands at 119 and 2.0 at 476 past the left edge.
    LinearAxis axis(ctx, AxisSide::Bottom, TickStyle::BothSides, "Depth", 0, 2.1, false);
    axis.draw(dc);
    EXPECT_EQ(labelTexts(dc), (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5", "2.0"}));
    for (const Label& l : labels(dc))
        EXPECT_EQ(l.at, (Point{axis.valueToPixel(std::stod(l.text)) + 100, 452})) << l.text;
    EXPECT_EQ(dc.of(Op::Text)[0].align, AlignCenter | AlignTop);

    const std::vector<int> xs = {219, 338, 457, 576};  // 0 sits on the left edge
    EXPECT_EQ(tickPositions(dc, false), xs);
    std::vector<Segment> expected;
    for (int x : xs) {
        // On BothSides, each tick is a 4-pixel stroke inward from the bottom edge and another from
        // the top edge.
        expected.push_back({{x, 446}, {x, 450}});
        expected.push_back({{x, 54}, {x, 50}});
    }
    EXPECT_EQ(segments(dc), expected);
}

struct LabelCase {
    double min, max;
    std::vector<double> labels;  // compared as numbers
    int decimals;
};

TEST_F(LinearAxisDraw, LabelsAndDecimalsFollowTheSpan) {
    // A span of 0.4 takes label step 0.1 with one decimal; 0.3999 takes 0.05 with two. The tick at
    // 0.4 still appears because it lies within tolerance of the top. A span of 3.99998 gives step
    // 0.5, so -4 is the first label.
    const LabelCase cases[] = {
        {0, 0.4, {0, 0.1, 0.2, 0.3, 0.4}, 1},               // just above 0.3999
        {0, 0.3999, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4}, 2},  // last tick within tol
        {0, 0.015, {0, 0.002, 0.004, 0.006, 0.008, 0.01, 0.012, 0.014}, 3},
        {0, 0.05, {0, 0.01, 0.02, 0.03, 0.04, 0.05}, 2},
        {0.13, 1.33, {0.2, 0.4, 0.6, 0.8, 1.0, 1.2}, 1},    // first tick above a low end off the grid
        {-0.37, 0.83, {-0.2, 0, 0.2, 0.4, 0.6, 0.8}, 1},    // and below zero
        {50, 1000, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, 0},
        // within eps above a multiple: the ticks start at the low end itself
        {-3.99998, 0, {-4, -3.5, -3, -2.5, -2, -1.5, -1, -0.5, 0}, 1},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
        // The fixture canvas is shared by every case in the loop, so it is emptied each time.
        dc.calls.clear();
        LinearAxis axis(ctx, AxisSide::Bottom, TickStyle::OwnSide, "", c.min, c.max, false);
        axis.draw(dc);
        const std::vector<Label> got = labels(dc);
        ASSERT_EQ(got.size(), c.labels.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(std::stod(got[i].text), c.labels[i], 1e-9) << got[i].text;
            // Decimals are counted as the characters after the point; no point means zero
            // decimals.
            const std::size_t point = got[i].text.find('.');
            const int decimals = point == std::string::npos ? 0 : int(got[i].text.size() - point - 1);
            EXPECT_EQ(decimals, c.decimals) << got[i].text;
        }
    }
}

TEST_F(LinearAxisDraw, ReversedAxisMirrorsTicksAndLabels) {
    LinearAxis normal(ctx, AxisSide::Left, TickStyle::OwnSide, "", -5, 5, true);
    normal.draw(dc);
    const std::vector<Label> normalLabels = labels(dc);
    dc.calls.clear();

    LinearAxis reversed(ctx, AxisSide::Left, TickStyle::OwnSide, "", 5, -5, true);
    reversed.draw(dc);
    // With min above max, the first bound maps to the bottom (offset 0) and the second to the top
    // (-400).
    EXPECT_EQ(reversed.valueToPixel(5), 0);      // 5 at the bottom
    EXPECT_EQ(reversed.valueToPixel(-5), -400);  // -5 at the top
    const std::vector<Label> got = labels(dc);
    ASSERT_EQ(got.size(), normalLabels.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, normalLabels[i].text);
        // The normal anchor minus its 8-pixel drop gives the tick y. The tick y is reflected to
        // 500 minus itself, then the drop is added back.
        const int mirrored = 450 + 50 - (normalLabels[i].at.y - 8) + 8;  // y reflected about the middle
        EXPECT_EQ(got[i].at.y, mirrored) << got[i].text;
    }
    EXPECT_EQ(tickPositions(dc, true), (std::vector<int>{90, 130, 170, 210, 250, 290, 330, 370, 410}));
}

// Value 1 on a 0 to 10 axis sits at y 410. The out-of-range style 7 is expected to draw like
// OwnSide. Gridlines run across from x 101 to 600.
TEST_F(LinearAxisDraw, TickStylesChooseTheFlags) {
    struct StyleCase {
        TickStyle style;
        AxisSide side;
        std::vector<Segment> at1;  // the lines of the tick at value 1
    };
    const StyleCase cases[] = {
        {TickStyle::None, AxisSide::Left, {}},
        {TickStyle::OwnSide, AxisSide::Left, {{{104, 410}, {100, 410}}}},
        {TickStyle::OwnSide, AxisSide::Right, {{{596, 410}, {600, 410}}}},
        {static_cast<TickStyle>(7), AxisSide::Right, {{{596, 410}, {600, 410}}}},
        {TickStyle::BothSides, AxisSide::Left, {{{104, 410}, {100, 410}}, {{596, 410}, {600, 410}}}},
        {TickStyle::Gridlines, AxisSide::Left, {{{101, 410}, {600, 410}}}},
    };
    for (const StyleCase& c : cases) {
        dc.calls.clear();
        LinearAxis axis(ctx, c.side, c.style, "", 0, 10, false);
        axis.draw(dc);
        std::vector<Segment> at1;
        for (const Segment& s : segments(dc))
            if (s.from.y == 410) at1.push_back(s);
        EXPECT_EQ(at1, c.at1) << int(c.style) << " side " << int(c.side);
        // Labels 0, 2, 4, 6, 8 and 10 are drawn for every style, including None.
        EXPECT_EQ(labelTexts(dc).size(), 6u);  // labels whatever the ticks
    }
}

// Spans the table refuses, equal bounds and non-finite bounds must draw nothing. The scale must
// still be finite and non-zero, and pixelToValue must stay finite unless a bound is NaN or
// infinite.
TEST_F(LinearAxisDraw, SpansOutsideTheTableDrawNothingButStillMap) {
    const double ranges[][2] = {{0, 0.0009}, {0, 70000}, {3, 3}, {NAN, 1}, {0, INFINITY}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(std::to_string(r[0]) + " to " + std::to_string(r[1]));
        dc.calls.clear();
        LinearAxis axis(ctx, AxisSide::Left, TickStyle::BothSides, "", r[0], r[1], true);
        axis.draw(dc);
        EXPECT_TRUE(dc.calls.empty());
        EXPECT_TRUE(std::isfinite(axis.scale));
        EXPECT_NE(axis.scale, 0);
        EXPECT_TRUE(std::isfinite(axis.pixelToValue(-100)) || std::isnan(r[0]) || std::isinf(r[1]));
    }
}

// Equal bounds are scaled as a one-unit span, so 400 pixels per unit: 3.5 maps to -200 and -400
// maps back to 4.
TEST_F(LinearAxisDraw, EqualBoundsMapAsOneUnitSoPointsStayFinite) {
    LinearAxis axis(ctx, AxisSide::Left, TickStyle::OwnSide, "", 3, 3, false);
    axis.draw(dc);
    EXPECT_EQ(axis.valueToPixel(3), 0);
    EXPECT_EQ(axis.valueToPixel(3.5), -200);
    EXPECT_DOUBLE_EQ(axis.pixelToValue(-400), 4);
}

// Near 1e20 adjacent doubles are 16384 apart, so this span is a single step between representable
// values. Adding the 1000 tick step gives back the same number, yet drawing must return with a
// bounded number of lines.
TEST_F(LinearAxisDraw, HugeValuesWhereAStepNoLongerAddsStillEnd) {
    LinearAxis axis(ctx, AxisSide::Bottom, TickStyle::OwnSide, "", 1e20, 1e20 + 16384, false);
    axis.draw(dc);  // must return
    EXPECT_LE(dc.of(Op::Line).size(), 64u);
}

// Halves round away from zero. Results beyond the range clamp to plus or minus kPixelLimit, and
// NaN gives kNoPixel.
TEST(RoundToPixel, HalvesAwayFromZeroAndClampsTheRest) {
    const std::pair<double, int> cases[] = {
        {0.5, 1}, {1.49, 1}, {-0.5, -1}, {-1.5, -2}, {-1.49, -1}, {2.5, 3},
        {1e300, kPixelLimit}, {-1e300, -kPixelLimit}, {INFINITY, kPixelLimit},
        {-INFINITY, -kPixelLimit}, {NAN, kNoPixel},
    };
    for (auto [x, p] : cases) EXPECT_EQ(roundToPixel(x), p) << x;
}

class LinearZoom : public ::testing::Test {
protected:
    AxisContext ctx = testContext();
    RecordingCanvas dc;
};

TEST_F(LinearZoom, EightPixelsAt2000PerMicronWidenToTheMinimumAroundTheMiddle) {
    LinearAxis depth(ctx, AxisSide::Bottom, TickStyle::BothSides, "", 0, 0.25, false);
    depth.draw(dc);
    ASSERT_DOUBLE_EQ(depth.scale, 2000);
    depth.setRangeFromPixels(300, 308);  // 0.100 to 0.104
    EXPECT_NEAR(depth.min, 0.0995, 1e-12);
    EXPECT_NEAR(depth.max, 0.1045, 1e-12);
}

TEST_F(LinearZoom, WideRectangleSetsTheRangeFromItsEdges) {
    LinearAxis volts(ctx, AxisSide::Left, TickStyle::OwnSide, "", -5, 5, true);
    volts.draw(dc);
    // Pixel 350 is 100 above the bottom, giving -5 + 2.5 = -2.5; pixel 150 gives 2.5.
    volts.setRangeFromPixels(350, 150);  // bottom, top
    EXPECT_DOUBLE_EQ(volts.min, -2.5);
    EXPECT_DOUBLE_EQ(volts.max, 2.5);
}

TEST_F(LinearZoom, ReversedAxisStaysReversedWhenWidened) {
    LinearAxis volts(ctx, AxisSide::Left, TickStyle::OwnSide, "", 5, -5, true);
    volts.draw(dc);  // 40 pixels per volt, 5 at the bottom
    // A zero-width selection at value 0 is widened to a 0.005 span, and min stays above max as the
    // axis was given.
    volts.setRangeFromPixels(250, 250);
    EXPECT_DOUBLE_EQ(volts.min, 0.0025);
    EXPECT_DOUBLE_EQ(volts.max, -0.0025);
}

} // namespace
} // namespace tarvonel::test
