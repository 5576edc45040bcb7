#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graph/GraphFixture.h"
#include "graph/PrintPage.h"

namespace tarvonel::test {
namespace {

// The fixture's axes: 0..7.05 um on 705 pixels, 10^14..10^19 on 550 pixels.
class ReferenceDrawingTest : public GraphFixture {
protected:
    ReferenceSet references;

    void SetUp() override {
        GraphFixture::SetUp();
        view.setReferences(&references);
        setPoints({{1.0f, 1e16f}, {2.0f, -3e16f}});
        state.currentPoint = -1;
    }
    static int xOf(double depth) { return roundToPixel(depth * 100) + kPlot.left; }
    static int yOf(double n) { return roundToPixel((std::log10(n) - 14) * -110) + kPlot.bottom; }

    void addReference(const std::string& name, std::vector<ReferencePoint> points) {
        references.profiles.push_back({name, std::move(points)});
    }
    // The calls made in the pen colour of the k-th reference.
    std::vector<Call> inColourOf(std::size_t k, Op op) const {
        std::vector<Call> out;
        for (const Call& c : dc.of(op))
            if (c.penColor == referenceStyle(k).lineColor) out.push_back(c);
        return out;
    }
    // The lines of the k-th reference on the plot, not its legend sample.
    std::vector<Call> plotLines(std::size_t k) const {
        std::vector<Call> out;
        for (const Call& c : inColourOf(k, Op::Line))
            if (c.clipped) out.push_back(c);
        return out;
    }
    std::size_t indexOf(const Call& wanted) const {
        for (std::size_t i = 0; i < dc.calls.size(); ++i)
            if (dc.calls[i].op == wanted.op && dc.calls[i].points == wanted.points &&
                dc.calls[i].penColor == wanted.penColor)
                return i;
        return dc.calls.size();
    }
};

TEST_F(ReferenceDrawingTest, EachReferenceIsALineOfItsMagnitudesBehindTheProfile) {
    // A SIMS profile has no sign, but a .raw reference would: |N| is drawn. A zero
    // cannot stand on a log axis and is bridged; so are values that are not finite.
    addReference("sims.csv", {{0.5, 1e17}, {1.0, -1e16}, {1.5, 0}, {2.0, NAN}, {2.5, 1e15}});
    addReference("other.tn", {{0.1, 1e18}, {0.2, 1e18}});
    paint();

    const std::vector<Call> first = plotLines(0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].points, (std::vector<Point>{{xOf(0.5), yOf(1e17)}, {xOf(1.0), yOf(1e16)}}));
    EXPECT_EQ(first[1].points, (std::vector<Point>{{xOf(1.0), yOf(1e16)}, {xOf(2.5), yOf(1e15)}}));
    // Clipped to the plot like the profile.
    EXPECT_TRUE(first[0].clipped);
    EXPECT_EQ(first[0].clip, kPlot);
    EXPECT_EQ(plotLines(1).size(), 1u);

    // Markers in the reference's own colour on every drawn point, before any marker of
    // the profile: the profile covers its references.
    const Op firstShape = referenceStyle(0).shape == Square ? Op::Rectangle : Op::Polygon;
    std::vector<Call> markers;
    for (const Call& c : inColourOf(0, firstShape))
        if (c.clipped && c.brushColor == referenceStyle(0).fillColor) markers.push_back(c);
    ASSERT_EQ(markers.size(), 3u);
    const std::vector<Call> profileMarkers = dc.of(Op::Ellipse);
    ASSERT_FALSE(profileMarkers.empty());
    const std::size_t lastReference = indexOf(markers.back());
    for (const Call& m : profileMarkers) {
        if (!m.clipped) continue;
        EXPECT_LT(lastReference, indexOf(m));
    }
}

TEST_F(ReferenceDrawingTest, PaletteStaysApartFromTheCarrierColours) {
    const ColorRef carrierColours[] = {kDefaultNStyle.lineColor, kDefaultNStyle.fillColor, kDefaultPStyle.fillColor};
    for (std::size_t k = 0; k < kReferencePaletteSize; ++k) {
        SCOPED_TRACE(k);
        const PointStyle style = referenceStyle(k);
        EXPECT_TRUE(isDrawnShape(style.shape));
        for (ColorRef c : carrierColours) {
            const int distance = std::abs(redOf(c) - redOf(style.lineColor)) +
                                 std::abs(greenOf(c) - greenOf(style.lineColor)) +
                                 std::abs(blueOf(c) - blueOf(style.lineColor));
            EXPECT_GT(distance, 150);
        }
        for (std::size_t j = 0; j < k; ++j) EXPECT_NE(referenceStyle(j).lineColor, style.lineColor);
        // The palette repeats once every colour is taken.
        EXPECT_EQ(referenceStyle(k + kReferencePaletteSize), style);
    }
}

TEST_F(ReferenceDrawingTest, LegendNamesThemLeftOfTheCarrierLegend) {
    addReference("sims.csv", {{0.5, 1e17}});
    addReference("b.raw", {{0.5, 1e17}});
    paint();
    const Call* n = dc.findText("n");
    const Call* first = dc.findText("sims.csv");
    const Call* second = dc.findText("b.raw");
    ASSERT_TRUE(n && first && second);
    // One line, in the top margin, unclipped, in reading order, ending left of the "n".
    const int W = 7;
    EXPECT_EQ(first->points[0].y, 0);
    EXPECT_FALSE(first->clipped);
    EXPECT_EQ(second->points[0].y, 0);
    EXPECT_LT(first->points[0].x, second->points[0].x);
    EXPECT_EQ(second->points[0].x + 5 * W, n->points[0].x - 2 * W);
    // Each name follows a short line of its colour with its marker.
    const std::vector<Call> sample = inColourOf(1, Op::Line);
    ASSERT_FALSE(sample.empty());
    EXPECT_FALSE(sample[0].clipped);
    EXPECT_EQ(sample[0].points[1].x + W / 2, second->points[0].x);

    // In the regions mode there is no carrier legend; the references keep theirs.
    view.selectPlotMode(PlotMode::LogNRegions, nullptr);
    paint();
    EXPECT_EQ(dc.findText("n"), nullptr);
    ASSERT_NE(dc.findText("b.raw"), nullptr);
    EXPECT_EQ(dc.findText("b.raw")->points[0].x + 5 * W, kPlot.right);
}

TEST_F(ReferenceDrawingTest, NamesTooLongForTheMarginAreCut) {
    addReference(std::string(200, 'a') + ".csv", {{0.5, 1e17}});
    addReference("next.csv", {{0.5, 1e17}});
    paint();
    std::vector<Call> names;
    for (const Call& c : dc.of(Op::Text))
        if (c.points[0].y == 0 && c.text.size() > 3 && c.text.substr(c.text.size() - 3) == "...") names.push_back(c);
    ASSERT_EQ(names.size(), 1u);
    const int W = 7;
    EXPECT_GE(names[0].points[0].x, kPlot.left);
    EXPECT_LE(names[0].points[0].x + W * static_cast<int>(names[0].text.size()), kPlot.right - 11 * W);
    EXPECT_EQ(dc.findText("next.csv"), nullptr);
}

TEST_F(ReferenceDrawingTest, SwitchedOffOrInOtherModesNothingOfThemIsDrawn) {
    addReference("sims.csv", {{0.5, 1e17}, {1.0, 1e16}});
    struct Case {
        const char* what;
        bool shown;
        PlotMode mode;
    };
    const Case cases[] = {{"switched off", false, PlotMode::LogNPoints},
                          {"I-etch", true, PlotMode::IEtch},
                          {"Vm + Im", true, PlotMode::VmIm}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        references.shown = c.shown;
        view.selectPlotMode(c.mode, nullptr);
        paint();
        EXPECT_EQ(dc.findText("sims.csv"), nullptr);
        EXPECT_TRUE(inColourOf(0, Op::Line).empty());
    }
}

TEST_F(ReferenceDrawingTest, AutoScaleFitsTheProfileOnly) {
    view.AutoScale();
    const double depthMax = view.depthAxis.max;
    const int minExponent = view.concentrationAxis.minExponent;
    const int maxExponent = view.concentrationAxis.maxExponent;
    addReference("deep.csv", {{0.001, 1e12}, {40.0, 1e21}});
    view.AutoScale();
    EXPECT_EQ(view.depthAxis.max, depthMax);
    EXPECT_EQ(view.concentrationAxis.minExponent, minExponent);
    EXPECT_EQ(view.concentrationAxis.maxExponent, maxExponent);
}

TEST_F(ReferenceDrawingTest, DensePointsShareMarkersButNotTheLine) {
    // 1 um to 3 um a pixel apart, zigzagging two pixels up and down: every point is on
    // the line, but markers (5 pixels wide, a pixel of pen) stand 6 pixels apart.
    std::vector<ReferencePoint> dense;
    for (int i = 0; i <= 200; ++i) dense.push_back({1.0 + 0.01 * i, i % 2 ? 1.0471285e16 : 1e16});
    // Thousands of points on one pixel, and back over the same stretch.
    for (int i = 0; i < 5000; ++i) dense.push_back({3.0, 1e16});
    for (int i = 200; i >= 0; --i) dense.push_back({1.0 + 0.01 * i, 1e16});
    addReference("dense.csv", dense);
    paint();
    EXPECT_EQ(plotLines(0).size(), 2u * 200u);
    std::vector<int> xs;
    for (const Call& c : dc.of(Op::Rectangle))
        if (c.clipped && c.brushColor == referenceStyle(0).fillColor) xs.push_back(c.points[0].x + 2);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), xOf(1.0));
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GE(std::abs(xs[i] - xs[i - 1]), 6) << i;
    // The way back lands in cells that hold a marker already.
    EXPECT_LE(xs.size(), 200u / 6u + 2u);
}

TEST_F(ReferenceDrawingTest, PrintedPageNamesThemUnderTheRegionTable) {
    addRegion(1);
    addReference("sims.csv", {{0.5, 1e17}});
    addReference("b.raw", {{0.5, 1e17}});
    const PageText text{"Reprocessing [x.raw]", "Reg End\r\n 1    2\r\n"};
    dc.calls.clear();
    drawPrintedPage(dc, view, {4960, 7016, 600}, PageMargins{}, text, Bitmap{});
    const Call* row = dc.findText(" 1    2");
    const Call* first = dc.findText("Reference 1: sims.csv");
    const Call* second = dc.findText("Reference 2: b.raw");
    ASSERT_TRUE(row && first && second);
    EXPECT_EQ(first->points[0], (Point{row->points[0].x, row->points[0].y + 16}));
    EXPECT_EQ(second->points[0].y, first->points[0].y + 16);
    // The graph starts below them.
    EXPECT_GT(dc.of(Op::Rectangle)[0].points[0].y, second->points[0].y + 16);

    references.shown = false;
    dc.calls.clear();
    drawPrintedPage(dc, view, {4960, 7016, 600}, PageMargins{}, text, Bitmap{});
    EXPECT_EQ(dc.findText("Reference 1: sims.csv"), nullptr);
}

} // namespace
} // namespace tarvonel::test
