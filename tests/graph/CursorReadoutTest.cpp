#include <gtest/gtest.h>

#include "graph/CursorReadout.h"
#include "graph/GraphFixture.h"

namespace tarvonel::test {
namespace {

TEST(ConcentrationReadout, ExponentHasTwoDigitsAndNoPlusSign) {
    struct Case {
        double n;
        const char* text;
    };
    const Case cases[] = {
        {1.234e16, "N= 1.23e16"},
        {9.996e16, "N= 1.00e17"},  // rounding carries into the exponent
        {5e5, "N= 5.00e05"},
        {1e14, "N= 1.00e14"},
        {0, "N= 0.00e00"},
        // Below 1 the sign stays, and three-digit exponents stay whole: no value is
        // ever shown as a different one.
        {1.5e-3, "N= 1.50e-03"},
        {2e100, "N= 2.00e100"},
    };
    for (const Case& c : cases) EXPECT_EQ(concentrationReadout(c.n), c.text) << c.n;
}

class CursorReadoutTest : public GraphFixture {};

// At the plot's bottom-left corner every axis reads its lower end.
TEST_F(CursorReadoutTest, EveryModeHasItsFormats) {
    struct Case {
        PlotMode mode;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {PlotMode::LogNPoints, "N= 1.00e14", ""},
        {PlotMode::LogNRegions, "N= 1.00e14", ""},
        {PlotMode::IEtch, "Ie= 0.00", ""},
        {PlotMode::VmIm, "Vm= -5.00", "Im= -0.50"},
        {PlotMode::YDissip, "Y= 0", "D= 0.00"},
        {PlotMode::FlatBand, "FBP= -2.00", ""},
        {PlotMode::RSeries, "Rs= 50", ""},
    };
    for (const Case& c : cases) {
        view.selectPlotMode(c.mode, nullptr);
        paint();
        const CursorReadout r = cursorReadoutAt(view, {kPlot.left, kPlot.bottom});
        EXPECT_EQ(r, (CursorReadout{"X= 0.000 \xB5m", c.first, c.second})) << int(c.mode);
    }
}

TEST_F(CursorReadoutTest, SignsAndDecimalsFollowTheValue) {
    view.selectPlotMode(PlotMode::VmIm, nullptr);
    paint();
    // Half way up: 0 V and 0 mA/cm2 get a plus sign; one pixel more is positive.
    const int middle = kPlot.bottom - 275;
    EXPECT_EQ(UpdateCursorReadout(view, 0, middle - kPlot.bottom).first, "Vm= +0.00");
    EXPECT_EQ(UpdateCursorReadout(view, 0, middle - kPlot.bottom).second, "Im= +0.00");
    EXPECT_EQ(UpdateCursorReadout(view, 350, -55).depth, "X= 3.500 \xB5m");
    EXPECT_EQ(UpdateCursorReadout(view, 0, -55).first, "Vm= -4.00");

    view.selectPlotMode(PlotMode::LogNPoints, nullptr);
    paint();
    // 110 pixels a decade: 165 pixels up is 10^15.5.
    EXPECT_EQ(UpdateCursorReadout(view, 0, -165).first, "N= 3.16e15");
}

// The frame's right and bottom lines count as inside; one pixel further, every
// readout is empty.
TEST_F(CursorReadoutTest, FrameLinesAreInsideAndOnePixelBeyondIsNot) {
    paint();
    struct Case {
        Point p;
        bool shown;
    };
    const Case cases[] = {
        {{kPlot.right, kPlot.bottom}, true},  {{kPlot.left, kPlot.top}, true},
        {{kPlot.right + 1, 300}, false},      {{300, kPlot.bottom + 1}, false},
        {{kPlot.left - 1, 300}, false},       {{300, kPlot.top - 1}, false},
    };
    for (const Case& c : cases) {
        const CursorReadout r = cursorReadoutAt(view, c.p);
        EXPECT_EQ(!r.depth.empty(), c.shown) << c.p.x << "," << c.p.y;
        if (!c.shown) {
            EXPECT_EQ(r, CursorReadout{});
        }
    }
    EXPECT_EQ(cursorReadoutAt(view, {kPlot.right, kPlot.bottom}).depth, "X= 7.050 \xB5m");
    EXPECT_EQ(cursorReadoutAt(view, {kPlot.right, kPlot.top}).first, "N= 1.00e19");
}

} // namespace
} // namespace tarvonel::test
