/*
 * Checks the GraphView by painting it onto a RecordingCanvas and inspecting the calls it records:
 * each call's operation, points, colours, font, alignment and whether the plot clip was set. The
 * fixture is also the view's host, so it counts the repaints the view asks for and records each
 * plot mode the view reports. A test fills the profile with setPoints, may add regions and select
 * a plot mode, then paints and filters dc.calls by operation or by clip. The default axes are
 * fixed, so xOf and yOf predict where each point must land.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "graph/GraphView.h"
#include "graph/AxisTestSupport.h"
#include "graph/RecordingCanvas.h"

namespace tarvonel::test {
namespace {

// With the recording canvas' metrics (W 7, H 16) an 800 x 600 client lays the plot
// out at (51, 18)-(756, 568): 705 pixels wide, 550 high.
constexpr Rect kClient{0, 0, 800, 600};
// The plot rectangle that paint lays out for kClient; 756 - 51 gives the 705 pixels across and 568
// - 18 the 550 down.
constexpr Rect kPlot{51, 18, 756, 568};

// One test point: value1 and value2 become plotValue1 and plotValue2, the values the non-log-N
// modes plot, and hidden marks the point through hidePoint.
struct P {
    float depth;
    float concentration;
    float value1 = 0;
    float value2 = 0;
    bool hidden = false;
};

// Unlike a plain test, the fixture is also the GraphViewHost, so it sees every invalidate and plot
// mode change the view makes while a test runs.
class GraphViewTest : public ::testing::Test, public GraphViewHost {
protected:
    DataSet data;
    AppState state;
    GraphView view{data, state};
    RecordingCanvas dc;
    // Every mode passed to plotModeChanged, in order; tests read back() to see the latest menu
    // mark.
    std::vector<PlotMode> modeMarks;
    int invalidations = 0;

    void SetUp() override { view.setHost(this); }
    void invalidate() override { ++invalidations; }
    void plotModeChanged(PlotMode mode) override { modeMarks.push_back(mode); }

    // Replaces the whole point array. Only pointCount is set here; visibleCount stays as it was.
    void setPoints(const std::vector<P>& pts) {
        data.points = std::make_unique<ProfilePoint[]>(pts.size());
        data.pointCount = static_cast<std::int32_t>(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            ProfilePoint& p = data.points[i];
            p.depth = pts[i].depth;
            p.concentration = pts[i].concentration;
            p.plotValue1 = pts[i].value1;
            p.plotValue2 = pts[i].value2;
            if (pts[i].hidden) hidePoint(p);
            // Presets each screen position to a value no paint writes, so any position a test
            // reads afterwards must have come from the paint.
            p.screenX = p.screenY = -12345;
        }
    }
    // Only the end point is set; each region runs from the point after the previous region's end
    // up to this one. append must succeed or the test stops.
    void addRegion(std::int32_t endPoint) {
        Region r;
        r.endPoint = endPoint;
        ASSERT_TRUE(state.regions.append(r));
    }
    // Does not empty dc.calls, so a test that paints twice clears the canvas first or the two
    // paints' calls run together.
    void paint() { view.paint(dc, kClient); }

    // Depth and concentration axes fixed so positions are easy: 0..2 um on 705 pixels,
    // 10^14..10^19 on 550 pixels (110 a decade).
    int xOf(double depth) const { return roundToPixel(depth * 705 / 2) + kPlot.left; }
    // Concentrations go by magnitude, so n-type (negative) points land at the same height as
    // p-type ones. For 1e16: log10 is 16, minus 14 gives 2 decades, times -110 gives -220, and
    // adding the bottom 568 gives y 348.
    int yOf(double n) const { return roundToPixel((std::log10(std::fabs(n)) - 14) * -110) + kPlot.bottom; }

    // Calls made while the plot clip was set.
    std::vector<Call> clippedCalls(Op op) const {
        // Keeps only calls made while the clip was exactly the plot rectangle, which separates
        // markers and series from the legend, axes and titles.
        std::vector<Call> out;
        for (const Call& c : dc.of(op))
            if (c.clipped && c.clip == kPlot) out.push_back(c);
        return out;
    }
};

// The titles are byte strings in Windows-1252, where \xB5 is the micro sign and \xB2 and \xB3 are
// superscript two and three; the test compares bytes, not wide text.
TEST_F(GraphViewTest, InitialAxesAndTitlesAreWindows1252) {
    struct AxisCase {
        const LinearAxis* axis;
        const char* title;
        AxisSide side;
        TickStyle style;
        double min, max;
        bool zeroLine;
    };
    const AxisCase cases[] = {
        {&view.depthAxis, "Depth (\xB5m)", AxisSide::Bottom, TickStyle::BothSides, 0, 2, false},
        {&view.admittanceAxis, "Admittance (\xB5S)", AxisSide::Left, TickStyle::OwnSide, 0, 1, false},
        {&view.etchCurrentAxis, "I etch (mA/cm\xB2)", AxisSide::Left, TickStyle::BothSides, 0, 5, false},
        {&view.measVoltageAxis, "V meas (V)", AxisSide::Left, TickStyle::OwnSide, -5, 5, true},
        {&view.measCurrentAxis, "I meas (mA/cm\xB2)", AxisSide::Right, TickStyle::OwnSide, -0.5, 0.5, false},
        {&view.flatBandAxis, "Flatband Potential", AxisSide::Left, TickStyle::OwnSide, -2, 2, true},
        {&view.dissipationAxis, "Dissipation Factor", AxisSide::Right, TickStyle::OwnSide, 0, 2, false},
        {&view.seriesResistanceAxis, "Rs (ohms)", AxisSide::Left, TickStyle::OwnSide, 50, 1000, true},
    };
    // Every linear axis starts with a scale of 1.0, while side, tick style, range and zero line
    // differ from axis to axis.
    for (const AxisCase& c : cases) {
        EXPECT_STREQ(c.axis->title, c.title);
        EXPECT_EQ(c.axis->side, c.side) << c.title;
        EXPECT_EQ(c.axis->tickStyle, c.style) << c.title;
        EXPECT_EQ(c.axis->min, c.min) << c.title;
        EXPECT_EQ(c.axis->max, c.max) << c.title;
        EXPECT_EQ(c.axis->zeroLine, c.zeroLine) << c.title;
        EXPECT_EQ(c.axis->scale, 1.0) << c.title;
    }
    EXPECT_STREQ(view.concentrationAxis.title, "Log N (/cm\xB3)");
    EXPECT_EQ(view.concentrationAxis.tickStyle, TickStyle::BothSides);
    EXPECT_EQ(view.concentrationAxis.minExponent, 14);
    EXPECT_EQ(view.concentrationAxis.maxExponent, 19);
    EXPECT_EQ(view.leftAxis, &view.concentrationAxis);
    EXPECT_EQ(view.rightAxis, nullptr);
    EXPECT_EQ(view.graphFont(), (LogFont{-14, 0, 0, false, "Arial"}));
    EXPECT_EQ(view.nStyle, (PointStyle{Circle, 4, rgb(0, 0, 128), rgb(128, 128, 255)}));
    EXPECT_EQ(view.pStyle, (PointStyle{Circle, 4, rgb(0, 0, 128), rgb(255, 128, 128)}));
    EXPECT_FALSE(view.gridlines);
    EXPECT_FALSE(view.showRegions);
}

// The layout is taken from the canvas font metrics. The recorded order must be: the background,
// then the white plot area, then the frame.
TEST_F(GraphViewTest, PaintLaysOutFromTheFontAndFramesThePlot) {
    paint();
    EXPECT_EQ(view.plotRect(), kPlot);
    ASSERT_GE(dc.calls.size(), 3u);
    EXPECT_EQ(dc.calls[0].op, Op::FillRect);  // the window background first
    EXPECT_EQ(dc.calls[0].brushColor, kBackgroundColor);
    EXPECT_EQ(dc.calls[0].points, (std::vector<Point>{{0, 0}, {800, 600}}));
    EXPECT_EQ(dc.calls[1].op, Op::Rectangle);  // the white plot area
    EXPECT_EQ(dc.calls[1].points, (std::vector<Point>{{51, 18}, {756, 568}}));
    EXPECT_EQ(dc.calls[1].brushColor, kWhite);
    EXPECT_EQ(dc.calls[2].op, Op::Rectangle);  // the frame, right and bottom lines included
    // The frame ends one pixel past the plot on the right and bottom, so the rectangle's own right
    // and bottom lines are drawn on 756 and 568.
    EXPECT_EQ(dc.calls[2].points, (std::vector<Point>{{51, 18}, {757, 569}}));
    EXPECT_EQ(dc.calls[2].penColor, kBlack);

    const Call* depthTitle = dc.findText("Depth (\xB5m)");
    ASSERT_NE(depthTitle, nullptr);
    // 403 is (51 + 756) / 2 rounded down, and 600 is the client's bottom, because the title is
    // aligned by its bottom edge.
    EXPECT_EQ(depthTitle->points[0], (Point{403, 600}));
    EXPECT_EQ(depthTitle->align, AlignCenter | AlignBottom);
    EXPECT_EQ(depthTitle->font, (LogFont{-14, 0, 0, false, "Arial"}));
    const Call* leftTitle = dc.findText("Log N (/cm\xB3)");
    ASSERT_NE(leftTitle, nullptr);
    // Centred on the plot's height, (18 + 568) / 2 = 293, at the client's left edge. An escapement
    // of 900 is tenths of a degree, so the text is turned a quarter turn.
    EXPECT_EQ(leftTitle->points[0], (Point{0, 293}));
    EXPECT_EQ(leftTitle->align, AlignCenter | AlignTop);
    EXPECT_EQ(leftTitle->font.escapement, 900);
    // Labels are written in the font the paint selected, not the turned title font.
    EXPECT_EQ(dc.findText("16")->font.escapement, 0);
}

// With no points the plot shows a three-line hint instead of markers; only the two legend circles
// are drawn.
TEST_F(GraphViewTest, EmptyGraphShowsTheHintInDarkRed) {
    paint();
    const auto hint = dc.of(Op::CenteredText);
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_EQ(hint[0].text, "Open a .raw file by\nusing menu File->Open or\nDrag & Drop from Explorer");
    EXPECT_EQ(hint[0].textColor, kHintColor);
    // The hint's box is the plot rectangle with its top moved down from 18 to 38.
    EXPECT_EQ(hint[0].points, (std::vector<Point>{{51, 38}, {756, 568}}));
    EXPECT_EQ(hint[0].font, deviceDefaultFont());
    EXPECT_TRUE(dc.of(Op::Ellipse).size() == 2);  // the legend only
    EXPECT_NE(dc.findText("n"), nullptr);

    // With a point there is no hint.
    setPoints({{1, 1e16}});
    dc.calls.clear();
    paint();
    EXPECT_TRUE(dc.of(Op::CenteredText).empty());
}

// "&&" becomes one "&" and a single "&" is dropped. In "a&&&b" the first pair gives "&" and the
// lone third "&" goes, leaving "a&b".
TEST_F(GraphViewTest, PrefixProcessingShowsOneAmpersand) {
    EXPECT_EQ(withoutPrefixes("Drag && Drop"), "Drag & Drop");
    EXPECT_EQ(withoutPrefixes("&File"), "File");
    EXPECT_EQ(withoutPrefixes("a&&&b"), "a&b");
}

// Both legend entries sit in the margin above the plot, measured from the plot's right edge: the n
// text 63 pixels in and the p text 28 pixels in.
TEST_F(GraphViewTest, LegendShowsBothStylesInTheTopMargin) {
    view.nStyle = {Diamond, 3, rgb(1, 2, 3), rgb(4, 5, 6)};
    view.pStyle = {Square, 2, rgb(7, 8, 9), rgb(10, 11, 12)};
    paint();
    EXPECT_EQ(dc.findText("n")->points[0], (Point{756 - 63, 0}));
    EXPECT_EQ(dc.findText("p")->points[0], (Point{756 - 28, 0}));
    EXPECT_EQ(dc.findText("p")->align, AlignLeft | AlignTop);

    const auto diamonds = dc.of(Op::Polygon);
    ASSERT_EQ(diamonds.size(), 1u);
    // The diamond's centre is at 756 - 42 = 714, and its left corner is 4 pixels out, one more
    // than the half-size of 3.
    EXPECT_EQ(diamonds[0].points[0], (Point{756 - 42 - 4, 8}));  // left corner of a size-3 diamond
    EXPECT_EQ(diamonds[0].penColor, rgb(1, 2, 3));
    EXPECT_EQ(diamonds[0].brushColor, rgb(4, 5, 6));
    const auto squares = dc.of(Op::Rectangle);
    const Call& pMarker = squares[squares.size() - 1];
    // The square of half-size 2 is centred at 749: its box runs from 747 to 752, one past the
    // centre plus 2, because the right and bottom edges of the box are not drawn.
    EXPECT_EQ(pMarker.points, (std::vector<Point>{{756 - 7 - 2, 6}, {756 - 7 + 3, 11}}));
    EXPECT_EQ(pMarker.brushColor, rgb(10, 11, 12));
    EXPECT_FALSE(pMarker.clipped);
}

// Sign chooses the style: a positive concentration gets the p style and a negative one the n
// style. Each circle of size 4 is boxed from 4 pixels left of and above the point.
TEST_F(GraphViewTest, PointsAreMarkedByCarrierTypeInsideTheClip) {
    setPoints({{1, 1e16}, {0.5, -1e17}, {1.5, 0}});
    state.currentPoint = -1;
    paint();
    const auto markers = clippedCalls(Op::Ellipse);
    ASSERT_EQ(markers.size(), 3u);

    // p-type at 1 um, 1e16
    EXPECT_EQ(data.points[0].screenX, xOf(1));
    EXPECT_EQ(data.points[0].screenY, yOf(1e16));
    EXPECT_EQ(markers[0].points[0], (Point{xOf(1) - 4, yOf(1e16) - 4}));
    EXPECT_EQ(markers[0].brushColor, view.pStyle.fillColor);
    EXPECT_EQ(markers[0].penWidth, 1);
    // n-type by magnitude
    EXPECT_EQ(markers[1].points[0], (Point{xOf(0.5) - 4, yOf(1e17) - 4}));
    EXPECT_EQ(markers[1].brushColor, view.nStyle.fillColor);
    // A concentration of exactly 0 is p-type and sits on the bottom of the axis.
    EXPECT_EQ(data.points[2].screenY, kPlot.bottom);
    EXPECT_EQ(markers[2].brushColor, view.pStyle.fillColor);
}

// A shape code of 0 or 9 makes the n-type points draw nothing at all, yet all three points still
// get their screen positions, which picking relies on.
TEST_F(GraphViewTest, ShapesOutsideOneToEightDrawNoMarkersButPositionsAreKept) {
    for (std::int32_t shape : {0, 9}) {
        SCOPED_TRACE(shape);
        setPoints({{0.5, -1e16}, {1, 1e17}, {1.5, -1e18}});
        view.nStyle.shape = shape;
        dc.calls.clear();
        paint();
        const auto markers = clippedCalls(Op::Ellipse);
        ASSERT_EQ(markers.size(), 1u);  // the p-type point only
        EXPECT_EQ(markers[0].brushColor, view.pStyle.fillColor);
        EXPECT_EQ(data.points[0].screenX, xOf(0.5));
        EXPECT_EQ(data.points[2].screenY, yOf(1e18));
    }
}

// The hidden point gets the x of a depth of -1 um, left of the plot, and its real height, but no
// marker.
TEST_F(GraphViewTest, HiddenPointsKeepAPositionButAreNotDrawn) {
    setPoints({{0.5, 1e16}, {kHiddenDepth, 1e17, 0, 0, true}, {1.5, 1e18}});
    paint();
    EXPECT_EQ(clippedCalls(Op::Ellipse).size(), 2u);
    EXPECT_EQ(data.points[1].screenX, roundToPixel(-1.0 * 705 / 2) + kPlot.left);
    EXPECT_EQ(data.points[1].screenY, yOf(1e17));
}

// Consecutive points on one pixel are reduced without changing the picture: the p marker is drawn
// once, then one n marker over it, then the point at 1.5 um.
TEST_F(GraphViewTest, OnlyTheLastOfIdenticalMarkersIsDrawnAndOrderIsKept) {
    // n, p, n, n on one pixel, then a point elsewhere.
    setPoints({{1, -1e16}, {1, 1e16}, {1, -1e16}, {1, -1e16}, {1.5, 1e16}});
    paint();
    const auto markers = clippedCalls(Op::Ellipse);
    // The last n-type marker covers the earlier n-type ones exactly, so the picture is
    // that of drawing all four: the p-type marker under the final n-type one.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].brushColor, view.pStyle.fillColor);
    EXPECT_EQ(markers[1].brushColor, view.nStyle.fillColor);
    EXPECT_EQ(markers[1].points[0], markers[0].points[0]);
    EXPECT_EQ(markers[2].points[0].x, xOf(1.5) - 4);
    // Skipping markers must not skip positions: every point, drawn or not, still has its screen
    // coordinates.
    for (int i = 0; i < data.pointCount; ++i) {
        EXPECT_EQ(data.points[i].screenX, xOf(data.points[i].depth)) << i;
        EXPECT_EQ(data.points[i].screenY, yOf(1e16)) << i;
    }
}

// Thirty points in three regions (0-9, 10-19, 20-29); each point is labelled with its 1-based
// region number, so point 14 shows "2", and no markers or legend are drawn.
TEST_F(GraphViewTest, RegionNumbersAreCentredOnTheirPoints) {
    std::vector<P> pts;
    for (int i = 0; i < 30; ++i) pts.push_back({0.05f * i, 1e15f * (i + 1)});
    setPoints(pts);
    addRegion(9);
    addRegion(19);
    addRegion(29);
    view.selectPlotMode(PlotMode::LogNRegions, nullptr);
    paint();

    EXPECT_EQ(dc.findText("n"), nullptr);  // no legend
    std::vector<Call> labels;
    for (const Call& c : clippedCalls(Op::Text)) labels.push_back(c);
    ASSERT_EQ(labels.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(labels[i].text, std::to_string(i / 10 + 1)) << i;
        // The label's top is 8 pixels above the point, half the canvas text height of 16, so the
        // number is centred on the point.
        EXPECT_EQ(labels[i].points[0], (Point{data.points[i].screenX, data.points[i].screenY - 8})) << i;
        EXPECT_EQ(labels[i].align, AlignCenter | AlignTop);
    }
    EXPECT_TRUE(clippedCalls(Op::Ellipse).empty());
}

// Seven points in regions ending at 1, 3, 5 and 6. The second region starts at hidden point 2, so
// its line goes to point 3 at 0.8 um. The third starts at point 4 at 1.0 um. The last region's
// only point is hidden, so it gets no line, and the first region never gets one.
TEST_F(GraphViewTest, RegionStartsAreGreyLinesBehindThePointsOfTheLogNPointsMode) {
    // Regions 0-1, 2-3 (its first point hidden), 4-5 and 6 (hidden): lines where the
    // second and third begin, at their first visible point; none for the last.
    setPoints({{0.2, 1e16}, {0.4, 1e16}, {kHiddenDepth, 1e16, 0, 0, true}, {0.8, -1e16}, {1.0, 1e17}, {1.2, 1e17},
               {kHiddenDepth, 1e16, 0, 0, true}});
    for (std::int32_t end : {1, 3, 5, 6}) addRegion(end);
    paint();
    const auto lines = clippedCalls(Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    const double starts[] = {0.8, 1.0};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const int x = xOf(starts[k]);
        EXPECT_EQ(lines[k].points, (std::vector<Point>{{x, kPlot.top}, {x, kPlot.bottom}}));
        EXPECT_EQ(lines[k].penColor, kGridColor);
        const Call* number = dc.findText(std::to_string(k + 2));
        ASSERT_NE(number, nullptr);
        // Each region's number is written just under the plot top, on its line and inside the
        // clip.
        EXPECT_EQ(number->points[0], (Point{x, kPlot.top + 1}));
        EXPECT_EQ(number->align, AlignCenter | AlignTop);
        EXPECT_TRUE(number->clipped && number->clip == kPlot);
    }
    // Behind the points: every marker comes after the last line.
    const auto last = std::find_if(dc.calls.rbegin(), dc.calls.rend(), [](const Call& c) { return c.op == Op::Line; });
    const auto firstMarker =
        std::find_if(dc.calls.begin(), dc.calls.end(), [](const Call& c) { return c.op == Op::Ellipse && c.clipped; });
    ASSERT_NE(firstMarker, dc.calls.end());
    // rend() - last - 1 turns the reverse iterator into the forward index of the last line, so the
    // check says that every line comes before the first clipped marker.
    EXPECT_LT(dc.calls.rend() - last - 1, firstMarker - dc.calls.begin());
    // The markers are drawn with their own pens, not the grey one.
    for (const Call& c : clippedCalls(Op::Ellipse)) EXPECT_NE(c.penColor, kGridColor);
}

// Proposed boundaries are drawn the same way in a log-N mode and in a value mode. With none set,
// no line may use the proposal colour.
TEST_F(GraphViewTest, ProposedBoundariesAreDashedLinesOverThePointsInEveryMode) {
    setPoints({{0.2, 1e16, 1, 1}, {0.4, 1e16, 1, 1}, {0.8, -1e16, 1, 1}, {1.0, -1e17, 1, 1}});
    addRegion(3);
    for (PlotMode mode : {PlotMode::LogNPoints, PlotMode::LogNRegions, PlotMode::IEtch}) {
        SCOPED_TRACE(plotModeInfo(mode).menuText);
        view.selectPlotMode(mode, nullptr);
        view.proposedBoundaries.clear();
        dc.calls.clear();
        paint();
        for (const Call& c : dc.of(Op::Line)) EXPECT_NE(c.penColor, kProposalColor);

        // The NaN in the middle must be skipped without ending the list, so 1.0 is still drawn.
        view.proposedBoundaries = {0.8, std::numeric_limits<double>::quiet_NaN(), 1.0};
        dc.calls.clear();
        paint();
        std::vector<Call> dashes;
        for (const Call& c : clippedCalls(Op::Line))
            if (c.penColor == kProposalColor) dashes.push_back(c);
        // Each line is dashes of 6 pixels with gaps of 4, from the top of the plot down
        // to its bottom; the one that is not finite is left out.
        const int perLine = (kPlot.height() + 9) / 10;
        // With the 550-pixel plot height, (550 + 9) / 10 gives 55 dashes a line, one every 10
        // pixels; the last starts at 558 and is cut at the bottom, 568.
        ASSERT_EQ(dashes.size(), 2u * perLine);
        for (int line = 0; line < 2; ++line) {
            const int x = xOf(line == 0 ? 0.8 : 1.0);
            for (int k = 0; k < perLine; ++k) {
                const Call& d = dashes[static_cast<std::size_t>(line * perLine + k)];
                const int top = kPlot.top + 10 * k;
                EXPECT_EQ(d.points, (std::vector<Point>{{x, top}, {x, std::min(top + 6, kPlot.bottom)}})) << k;
                EXPECT_EQ(d.penWidth, 2);
            }
        }
        // Over the profile: nothing of the series or the markers comes after them.
        const auto firstDash = std::find_if(dc.calls.begin(), dc.calls.end(),
                                            [](const Call& c) { return c.penColor == kProposalColor; });
        // Only text, such as region numbers, may follow the first dash, so the dashes lie over
        // every marker and series line.
        for (auto it = firstDash; it != dc.calls.end(); ++it)
            EXPECT_TRUE(it->penColor == kProposalColor || it->op == Op::Text) << static_cast<int>(it->op);
    }
}

// A single region draws neither start lines nor numbers, so the plot holds just the three markers.
TEST_F(GraphViewTest, NoRegionLinesWithOneRegionOrInTheRegionsMode) {
    setPoints({{0.2, 1e16}, {0.4, 1e16}, {0.8, -1e16}});
    addRegion(2);
    paint();
    const std::vector<Call> one = dc.calls;
    EXPECT_TRUE(clippedCalls(Op::Line).empty());
    EXPECT_TRUE(clippedCalls(Op::Text).empty());

    // The same picture as before region lines existed: nothing but the points in the plot.
    std::vector<Op> inPlot;
    for (const Call& c : one)
        if (c.clipped && c.clip == kPlot) inPlot.push_back(c.op);
    EXPECT_EQ(inPlot, std::vector<Op>(3, Op::Ellipse));

    // Two regions now, ending at 0 and 2; even so, the regions mode shows numbers and draws no
    // start lines.
    state.regions[0].endPoint = 0;
    addRegion(2);
    view.selectPlotMode(PlotMode::LogNRegions, nullptr);
    dc.calls.clear();
    paint();
    EXPECT_TRUE(clippedCalls(Op::Line).empty());
}

// An end point far past the last point must not be read beyond the array: only the two real points
// are numbered.
TEST_F(GraphViewTest, RegionTableBeyondThePointsIsHarmless) {
    setPoints({{0.5, 1e16}, {1, 1e16}});
    addRegion(0);
    addRegion(1000);  // longer than the profile
    view.selectPlotMode(PlotMode::LogNRegions, nullptr);
    paint();
    EXPECT_EQ(clippedCalls(Op::Text).size(), 2u);
}

// The IEtch series uses value1. The hidden point, the NaN and infinite values and the NaN depth
// are all skipped, and the line is bridged from 0.5 um straight to 1.5 um.
TEST_F(GraphViewTest, SeriesBridgeHiddenAndUnusablePoints) {
    setPoints({{0.0, 1e16, 1},
               {0.5, 1e16, 2},
               {kHiddenDepth, 1e16, 3, 0, true},
               {1.0, 1e16, NAN},
               {1.2, 1e16, INFINITY},
               {NAN, 1e16, 4},
               {1.5, 1e16, 4}});
    view.selectPlotMode(PlotMode::IEtch, nullptr);
    paint();
    const auto lines = clippedCalls(Op::Line);
    // etch current axis 0..5 on 550 pixels: 110 a unit
    auto y = [](double v) { return roundToPixel(v * -110) + kPlot.bottom; };
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{xOf(0), y(1)}, {xOf(0.5), y(2)}}));
    EXPECT_EQ(lines[1].points, (std::vector<Point>{{xOf(0.5), y(2)}, {xOf(1.5), y(4)}}));
    EXPECT_EQ(lines[1].penColor, kBlack);
}

// No visible point means no pair to join, so the line series draws nothing.
TEST_F(GraphViewTest, SeriesWithoutVisiblePointsDrawNothing) {
    setPoints({{kHiddenDepth, 1e16, 1, 0, true}, {kHiddenDepth, 1e16, 2, 0, true}});
    view.selectPlotMode(PlotMode::FlatBand, nullptr);
    paint();
    EXPECT_TRUE(clippedCalls(Op::Line).empty());
}

// With gridlines on, the depth and left axes draw full-length grey lines, while the right axis
// keeps short ticks in its own colour.
TEST_F(GraphViewTest, GridlinesCrossOnlyForDepthAndLeftAxes) {
    setPoints({{0.5, 1e16, 0.1f, 1}, {1.5, 1e16, -0.1f, -1}});
    view.gridlines = true;
    view.selectPlotMode(PlotMode::VmIm, nullptr);
    paint();

    int across = 0, redTicks = 0;
    for (const Call& c : dc.of(Op::Line)) {
        if (c.clipped) continue;  // the series
        const Point a = c.points[0], b = c.points[1];
        if (c.penColor == kGridColor) {
            ++across;
            // The grey lines start one pixel inside the top and left frame lines and end on the
            // right and bottom ones.
            const bool vertical = a.x == b.x && a.y == kPlot.top + 1 && b.y == kPlot.bottom;
            const bool horizontal = a.y == b.y && a.x == kPlot.left + 1 && b.x == kPlot.right;
            EXPECT_TRUE(vertical || horizontal);
        } else {
            EXPECT_EQ(c.penColor, kRightAxisColor);
            EXPECT_EQ(b.x, kPlot.right);
            EXPECT_EQ(a.x, kPlot.right - 4);  // a short tick on the right edge
            ++redTicks;
        }
    }
    // Depth 0..2 ticks at 0.5, 1 and 1.5 (3 lines); V meas -5..5 ticks at -4 through 4 (9 lines).
    EXPECT_EQ(across, 3 + 9);  // depth 0.5, 1, 1.5; V meas -4 ... 4
    EXPECT_EQ(redTicks, 9);    // I meas -0.4 ... 0.4
    // The gridline pass may change the tick styles while it draws, but after the paint they are
    // back to their normal styles.
    EXPECT_EQ(view.depthAxis.tickStyle, TickStyle::BothSides);  // restored
    EXPECT_EQ(view.measVoltageAxis.tickStyle, TickStyle::OwnSide);
}

// The right axis title stands at the client's right edge, x 800, turned like the left title and
// aligned by its bottom. Its labels and its series share one colour, while the left axis stays
// black.
TEST_F(GraphViewTest, RightAxisAndItsSeriesAreRed) {
    setPoints({{0.5, 1e16, 0.1f, 1}, {1.5, 1e16, -0.1f, -1}});
    view.selectPlotMode(PlotMode::VmIm, nullptr);
    paint();
    const Call* title = dc.findText("I meas (mA/cm\xB2)");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textColor, kRightAxisColor);
    EXPECT_EQ(title->points[0], (Point{800, 293}));
    EXPECT_EQ(title->align, AlignCenter | AlignBottom);
    EXPECT_EQ(title->font.escapement, 900);
    EXPECT_EQ(dc.findText("0.4")->textColor, kRightAxisColor);
    EXPECT_EQ(dc.findText("4")->textColor, kBlack);

    const auto lines = clippedCalls(Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].penColor, kBlack);  // V meas
    EXPECT_EQ(lines[1].penColor, kRightAxisColor);
    EXPECT_EQ(lines[1].penWidth, 1);
}

// In YDissip the admittance axis is scaled from data.value2Max: 4e-7 S becomes 0.4 uS. value2
// draws the blue imaginary series and value1 the green real one.
TEST_F(GraphViewTest, AdmittanceModeDrawsItsLegendAndThreeSeries) {
    setPoints({{0.5, 1e16, 2e-7f, 4e-7f}, {1.5, 1e16, 2.5e-7f, 0}});
    data.value2Max = 4e-7;
    view.selectPlotMode(PlotMode::YDissip, nullptr);
    EXPECT_NEAR(view.admittanceAxis.max, 0.4, 1e-6);
    EXPECT_EQ(view.admittanceAxis.min, 0);
    paint();

    const Call* real = dc.findText("Yreal");
    const Call* imag = dc.findText("Yimag");
    ASSERT_TRUE(real && imag);
    EXPECT_EQ(real->points[0], (Point{kPlot.left, kPlot.top}));
    EXPECT_EQ(imag->points[0], (Point{kPlot.left + 42, kPlot.top}));
    EXPECT_EQ(real->align, AlignLeft | AlignBottom);
    EXPECT_EQ(real->textColor, rgb(0, 255, 0));
    EXPECT_EQ(imag->textColor, rgb(0, 0, 255));

    const auto lines = clippedCalls(Op::Line);
    // Im(Y) and Re(Y) in uS; the ratio of the second point divides by zero and drops out.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].penColor, rgb(0, 0, 255));
    EXPECT_EQ(lines[1].penColor, rgb(0, 255, 0));
    // The blue series runs from 0.4 uS at the top to 0 at the bottom. The green one is at 0.2 uS
    // (half of 550) and then 0.25 uS (0.625 of 550).
    EXPECT_EQ(lines[0].points[0].y, kPlot.top);                           // 0.4 uS: the top
    EXPECT_EQ(lines[0].points[1].y, kPlot.bottom);                        // 0
    EXPECT_EQ(lines[1].points[0].y, roundToPixel(-550.0 / 2) + kPlot.bottom);  // 0.2 uS
    EXPECT_EQ(lines[1].points[1].y, roundToPixel(-550.0 * 0.625) + kPlot.bottom);  // 0.25 uS
}

// drawGraph redraws using the layout left by the earlier paint. The wider penWidth must reach
// every grey gridline but leave the right-axis series, the second clipped line, at width 1.
TEST_F(GraphViewTest, PrinterPenWidthReachesDataAndGridPensButNotTheCurrentSeries) {
    setPoints({{0.5, 1e16, 0.1f, 1}, {1.5, 1e16, -0.1f, -1}});
    view.gridlines = true;
    view.selectPlotMode(PlotMode::VmIm, nullptr);
    paint();  // sets the screen layout; now draw again as the printer would
    view.penWidth = 3;
    view.metrics().tickLength = 40;
    dc.calls.clear();
    view.drawGraph(dc);
    int gridLines = 0;
    for (const Call& c : dc.of(Op::Line)) {
        if (c.penColor != kGridColor) continue;
        EXPECT_EQ(c.penWidth, 3);
        ++gridLines;
    }
    EXPECT_GT(gridLines, 0);
    const auto series = clippedCalls(Op::Line);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[1].penWidth, 1);
}

// Comments are placed in depth and left-axis units, written without the plot clip, and cut to 31
// characters.
TEST_F(GraphViewTest, CommentsAreBlackUnclippedAndFollowTheLeftAxis) {
    setPoints({{0.5, 1e16, 1}, {1.5, 1e16, 2}});
    view.comments.emplace_back(1.0, 1e17, "peak");
    view.comments.emplace_back(0.5, 2.5, "forty characters are cut to thirty-one!!");
    paint();
    const Call* peak = dc.findText("peak");
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(peak->points[0], (Point{xOf(1), yOf(1e17)}));
    EXPECT_EQ(peak->align, AlignLeft | AlignBottom);
    EXPECT_EQ(peak->textColor, kBlack);
    EXPECT_FALSE(peak->clipped);
    EXPECT_NE(dc.findText("forty characters are cut to thi"), nullptr);

    // In I-etch the same comment stands at 1e17 mA/cm2: far off the plot, not clipped.
    view.selectPlotMode(PlotMode::IEtch, nullptr);
    dc.calls.clear();
    paint();
    peak = dc.findText("peak");
    ASSERT_NE(peak, nullptr);
    // 1e17 on the 0..5 etch axis lies far above the plot, so the y is clamped at kPixelLimit above
    // the bottom instead of overflowing; the 2.5 comment lands at 568 - 275.
    EXPECT_EQ(peak->points[0].y, -kPixelLimit + kPlot.bottom);
    EXPECT_EQ(dc.findText("forty characters are cut to thi")->points[0].y,
              roundToPixel(2.5 * -110) + kPlot.bottom);
}

// The highlight is the last thing painted: an 11-pixel box with no brush, from 5 before the point
// to 6 after. It uses the Black raster mode, and highlightedPoint records it.
TEST_F(GraphViewTest, CurrentPointIsHighlightedInLogNModesOnly) {
    setPoints({{0.5, 1e16}, {1.5, 1e17}});
    state.currentPoint = 1;
    paint();
    const Call& last = dc.calls.back();
    EXPECT_EQ(last.op, Op::Rectangle);
    EXPECT_EQ(last.raster, RasterMode::Black);
    EXPECT_TRUE(last.nullBrush);
    EXPECT_FALSE(last.clipped);
    const int x = data.points[1].screenX, y = data.points[1].screenY;
    EXPECT_EQ(last.points, (std::vector<Point>{{x - 5, y - 5}, {x + 6, y + 6}}));
    EXPECT_EQ(view.highlightedPoint, 1);

    view.selectPlotMode(PlotMode::IEtch, nullptr);
    dc.calls.clear();
    paint();
    for (const Call& c : dc.calls) EXPECT_NE(c.raster, RasterMode::Black);

    // A current point past the end must not be read; the paint simply draws no highlight.
    state.currentPoint = 7;  // out of range after an edit: nothing, no crash
    view.selectPlotMode(PlotMode::LogNPoints, nullptr);
    dc.calls.clear();
    paint();
    for (const Call& c : dc.calls) EXPECT_NE(c.raster, RasterMode::Black);
}

// Every mode command sets the axis pair, reports the mode to the host and asks for a repaint.
// showRegions is set only by the two log-N commands, and other modes leave it as it was.
TEST_F(GraphViewTest, ModeCommandsSwitchAxesAndMarkTheMenu) {
    struct ModeCase {
        PlotMode mode;
        Axis* left;
        Axis* right;
    };
    const ModeCase cases[] = {
        {PlotMode::IEtch, &view.etchCurrentAxis, nullptr},
        {PlotMode::VmIm, &view.measVoltageAxis, &view.measCurrentAxis},
        {PlotMode::YDissip, &view.admittanceAxis, &view.dissipationAxis},
        {PlotMode::FlatBand, &view.flatBandAxis, nullptr},
        {PlotMode::RSeries, &view.seriesResistanceAxis, nullptr},
        {PlotMode::LogNRegions, &view.concentrationAxis, nullptr},
        {PlotMode::LogNPoints, &view.concentrationAxis, nullptr},
    };
    for (const ModeCase& c : cases) {
        const int before = invalidations;
        view.selectPlotMode(c.mode, nullptr);
        EXPECT_EQ(view.plotMode, c.mode);
        EXPECT_EQ(view.leftAxis, c.left);
        EXPECT_EQ(view.rightAxis, c.right);
        EXPECT_EQ(modeMarks.back(), c.mode);
        EXPECT_GT(invalidations, before);
    }
    view.selectPlotMode(PlotMode::LogNRegions, nullptr);
    EXPECT_TRUE(view.showRegions);
    view.selectPlotMode(PlotMode::IEtch, nullptr);
    EXPECT_TRUE(view.showRegions);  // only the log-N commands touch it
    view.selectPlotMode(PlotMode::LogNPoints, nullptr);
    EXPECT_FALSE(view.showRegions);
}

// Checks each mode's row of the drawing table. The left axis exists and is the concentration axis
// only in log-N modes. Every series lies on the row's left or right axis. Only the log-N modes
// draw no series. A second readout exists exactly when there is a right axis.
TEST_F(GraphViewTest, EveryModeHasItsOwnDrawingRowWithSeriesOnItsAxes) {
    for (const PlotModeInfo& info : plotModes()) {
        SCOPED_TRACE(info.optionName);
        const ModeDrawing& row = modeDrawing(info.mode);
        EXPECT_EQ(row.mode, info.mode);
        ASSERT_NE(view.axis(row.left), nullptr);
        EXPECT_EQ(row.left == AxisId::Concentration, info.logN);
        int series = 0;
        for (const SeriesSpec& s : row.series) {
            if (!s.value) continue;
            ++series;
            EXPECT_TRUE(s.axis == row.left || s.axis == row.right);
        }
        // The log-N modes draw the profile itself; every other mode has a line.
        EXPECT_EQ(series == 0, info.logN);
        EXPECT_NE(row.firstReadout.style, ReadoutStyle::None);
        EXPECT_EQ(row.secondReadout.style != ReadoutStyle::None, row.right != AxisId::None);
    }
}

// With no points, value2Max is ignored and the admittance axis keeps its range of 0..1.
TEST_F(GraphViewTest, AdmittanceRangeIsLeftAloneWithoutPoints) {
    data.value2Max = 5e-6;
    view.selectPlotMode(PlotMode::YDissip, nullptr);
    EXPECT_EQ(view.admittanceAxis.max, 1);
}

// resetView goes back to the LogNPoints mode and releases the region table's storage as well as
// its entries.
TEST_F(GraphViewTest, ResetViewReturnsToLogNPointsAndEmptiesTheRegions) {
    setPoints({{0.5, 1e16}});
    addRegion(0);
    view.selectPlotMode(PlotMode::VmIm, nullptr);
    view.resetView();
    EXPECT_EQ(view.plotMode, PlotMode::LogNPoints);
    EXPECT_EQ(view.leftAxis, &view.concentrationAxis);
    EXPECT_EQ(view.rightAxis, nullptr);
    EXPECT_FALSE(view.showRegions);
    EXPECT_EQ(state.regions.count(), 0);
    EXPECT_EQ(state.regions.capacity(), 0);
    EXPECT_EQ(modeMarks.back(), PlotMode::LogNPoints);
}

// Only the depth and concentration axes are fitted, and the hidden point is ignored. The depth
// axis starts at 0 and ends at 3.37, 0.1 above the deepest point. The exponents are 14 and 19, the
// decades that enclose 3e14 and 5e18.
TEST_F(GraphViewTest, AutoScaleFitsDepthAndConcentration) {
    setPoints({{0.2f, 3e14f}, {3.27f, -5e18f}, {kHiddenDepth, 1e16f}, {1.0f, 2e17f}});
    const int before = invalidations;
    view.AutoScale();
    EXPECT_EQ(view.depthAxis.min, 0);
    EXPECT_NEAR(view.depthAxis.max, 3.37, 1e-6);
    EXPECT_EQ(view.concentrationAxis.minExponent, 14);
    EXPECT_EQ(view.concentrationAxis.maxExponent, 19);
    EXPECT_GT(invalidations, before);
    EXPECT_EQ(view.etchCurrentAxis.max, 5);  // linear value axes untouched
}

// Each value axis must hold its visible extremes strictly inside, so no point sits on the frame,
// with a margin less than the data's own range. The hidden point's large values must not count.
TEST_F(GraphViewTest, FitToDataFitsBothValueAxesOfTheModeToTheVisiblePoints) {
    // Vm + Im: the voltage (value 2) on the left, the current (value 1) on the right.
    setPoints({{0.1f, 1e17f, 0.02f, -1.2f},
               {0.5f, 1e17f, 0.03f, -0.8f},
               {kHiddenDepth, 1e17f, 9.0f, 40.0f, true},  // hidden: left out
               {1.5f, 1e17f, 0.01f, -1.0f}});
    view.selectPlotMode(PlotMode::VmIm, nullptr);
    const int before = invalidations;
    view.FitToData();
    EXPECT_GT(invalidations, before);
    EXPECT_EQ(view.depthAxis.min, 0);
    EXPECT_NEAR(view.depthAxis.max, 1.6, 1e-6);
    for (const auto& [axis, lo, hi] : {std::tuple{&view.measVoltageAxis, -1.2, -0.8},
                                       std::tuple{&view.measCurrentAxis, 0.01, 0.03}}) {
        SCOPED_TRACE(axis->title);
        EXPECT_LT(axis->min, lo);  // the extremes lie inside, off the frame
        EXPECT_GT(axis->max, hi);
        EXPECT_LT(axis->max - axis->min, (hi - lo) * 2);  // and the range is not slack
    }
}

// A series with one value has no range to fit, so the axis is centred on that value with a span
// over 1; the flat line then lies near the plot's middle row.
TEST_F(GraphViewTest, FitToDataPutsAConstantSeriesInTheMiddle) {
    // R-series of a file whose Rs is 35 ohms throughout: below the start range of 50.
    setPoints({{0.1f, 1e17f, 35.0f}, {0.2f, 1e17f, 35.0f}, {0.3f, 1e17f, 35.0f}});
    view.selectPlotMode(PlotMode::RSeries, nullptr);
    view.FitToData();
    EXPECT_DOUBLE_EQ((view.seriesResistanceAxis.min + view.seriesResistanceAxis.max) / 2, 35.0);
    EXPECT_GT(view.seriesResistanceAxis.max - view.seriesResistanceAxis.min, 1.0);
    paint();  // the line lies inside the frame, away from its edges
    const std::vector<Segment> lines = segments(dc);
    const int middle = (kPlot.top + kPlot.bottom) / 2;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Segment& s) {
        return std::abs(s.from.y - middle) <= 1 && s.from.y == s.to.y && s.to.x - s.from.x > 100;
    }));
}

// In a log-N mode FitToData fits the concentration decades and depth as AutoScale does, leaving
// out the hidden 1e12.
TEST_F(GraphViewTest, FitToDataInALogNModeFitsTheVisibleProfile) {
    setPoints({{0.2f, 3e14f}, {3.27f, -5e18f}, {kHiddenDepth, 1e12f, 0, 0, true}});
    view.FitToData();
    EXPECT_EQ(view.concentrationAxis.minExponent, 14);  // the hidden 1e12 is left out
    EXPECT_EQ(view.concentrationAxis.maxExponent, 19);
    EXPECT_NEAR(view.depthAxis.max, 3.37, 1e-6);
}

// With no points the exponent range is left empty (min above max), so any digit-led text that is
// drawn must be a depth label with a decimal point.
TEST_F(GraphViewTest, AutoScaleOfAnEmptyProfileDrawsNoConcentrationLabels) {
    view.AutoScale();
    EXPECT_EQ(view.depthAxis.max, 0.1);
    EXPECT_GT(view.concentrationAxis.minExponent, view.concentrationAxis.maxExponent);
    paint();
    for (const std::string& t : dc.texts())
        EXPECT_TRUE(t.find('.') != std::string::npos || !std::isdigit(static_cast<unsigned char>(t[0])))
            << "exponent label " << t;
}

// NaN or infinite depths and NaN, infinite or tiny concentrations draw no marker and get positions
// outside the plot; only the ordinary last point lands inside.
TEST_F(GraphViewTest, UnusableValuesNeverReachTheMarkers) {
    setPoints({{NAN, 1e16}, {INFINITY, 1e16}, {1, NAN}, {1, INFINITY}, {1, -INFINITY}, {1, 1e-30f}, {1, 1e16}});
    paint();
    const auto markers = clippedCalls(Op::Ellipse);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].points[0], (Point{xOf(1) - 4, yOf(1e16) - 4}));
    for (int i = 0; i < data.pointCount; ++i) {
        const ProfilePoint& p = data.points[i];
        const bool inside = p.screenX >= kPlot.left && p.screenX <= kPlot.right && p.screenY >= kPlot.top &&
                            p.screenY <= kPlot.bottom;
        EXPECT_EQ(inside, i == data.pointCount - 1) << i;
    }
}

// Clients of 1x1, 30x20 and 0x0 give plots that are degenerate or inverted; painting must still
// finish and record some calls in every mode tried.
TEST_F(GraphViewTest, TinyOrInvertedWindowsDrawWithoutTrouble) {
    setPoints({{0.5, 1e16, 1, 1}, {1.5, -1e17, 2, 2}});
    state.currentPoint = 0;
    for (PlotMode mode : {PlotMode::LogNPoints, PlotMode::LogNRegions, PlotMode::VmIm, PlotMode::YDissip}) {
        view.selectPlotMode(mode, nullptr);
        for (Rect client : {Rect{0, 0, 1, 1}, Rect{0, 0, 30, 20}, Rect{0, 0, 0, 0}}) {
            dc.calls.clear();
            view.paint(dc, client);
            EXPECT_FALSE(dc.calls.empty());
        }
    }
}

} // namespace
} // namespace tarvonel::test
