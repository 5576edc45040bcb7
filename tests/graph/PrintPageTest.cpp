#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graph/GraphFixture.h"
#include "graph/Logo.h"
#include "graph/PrintPage.h"

namespace tarvonel::test {
namespace {

TEST(PageLayout, ScalesWithTheResolutionAndWidth) {
    struct Case {
        PageDevice device;
        PageMargins margins;
        PageLayout expected;
    };
    const Case cases[] = {
        // 600 dpi A4: 240 pixels a cm, ticks of 40, the thick pen; 2 cm margins are 480.
        {{4960, 7016, 600}, {}, {240, 40, 3, {480, 480, 4480, 6536}}},
        // exactly 1000 pixels wide keeps the thin pen; one more takes the thick one.
        {{1000, 1400, 600}, {}, {240, 40, 1, {480, 480, 520, 920}}},
        {{1001, 1400, 600}, {}, {240, 40, 3, {480, 480, 521, 920}}},
        // 590 dpi: 236 a cm (integer division), margins converted and truncated.
        {{4800, 6800, 590}, {1000, 2500, 1234, 0}, {236, 39, 3, {291, 236, 4800, 6210}}},
        // screen-like 96 dpi: 38 a cm, ticks of 6.
        {{794, 1123, 96}, {}, {38, 6, 1, {76, 76, 718, 1047}}},
    };
    for (const Case& c : cases) {
        const PageLayout got = computePageLayout(c.device, c.margins);
        SCOPED_TRACE(testing::Message() << c.device.horzRes << " px at " << c.device.logPixelsX << " dpi");
        EXPECT_EQ(got.pixelsPerCm, c.expected.pixelsPerCm);
        EXPECT_EQ(got.tickLength, c.expected.tickLength);
        EXPECT_EQ(got.penWidth, c.expected.penWidth);
        EXPECT_EQ(got.outerRect, c.expected.outerRect);
    }
}

TEST(PageLayout, LogoIsOurOwnSmallPicture) {
    const Bitmap& logo = programLogo();
    EXPECT_EQ(logo.width, 133);
    EXPECT_EQ(logo.height, 21);
    ASSERT_EQ(logo.pixels.size(), 133u * 21u);
    int ink = 0;
    for (ColorRef c : logo.pixels) ink += c != kWhite;
    EXPECT_GT(ink, 200);
    EXPECT_LT(ink, 133 * 21 / 2);
}

// A 600 dpi A4 page on the recording canvas (its fonts report 7 x 16 pixels).
class PrintPageTest : public GraphFixture {
protected:
    const PageDevice device{4960, 7016, 600};
    const PageMargins margins{};
    PageText text{"Reprocessing [layers.raw]",
                  "Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill\r\n"
                  "  1   10 GaAs      0.0 GaAs    Parall Off 0.1963 0.1257\r\n"
                  "  2   20 GaAs      0.0 GaAs    Series  On 0.1963 0.1257\r\n"};

    void SetUp() override {
        GraphFixture::SetUp();
        setPoints({{1.0f, 1e16f}, {2.0f, -3e16f}});
        addRegion(0);
        addRegion(1);
        state.currentPoint = 1;
        state.currentRegion = 1;
    }
    void print() {
        dc.calls.clear();
        drawPrintedPage(dc, view, device, margins, text, programLogo());
    }
    const Call* textAt(const std::string& t) const { return dc.findText(t); }
};

TEST_F(PrintPageTest, LogoTitleAndRegionTableStandAboveTheGraph) {
    print();
    const std::vector<Call> bitmaps = dc.of(Op::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    // 3 cm wide at the right margin, at the very top of the printable area.
    EXPECT_EQ(bitmaps[0].points, (std::vector<Point>{{4480 - 720, 0}, {4480, 720 * 21 / 133}}));

    const Call* title = textAt("Reprocessing [layers.raw]");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->points[0], (Point{480, 480}));
    EXPECT_EQ(title->align, AlignLeft | AlignTop);
    EXPECT_EQ(title->font, deviceDefaultFont());

    const char* rows[] = {"Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill",
                          "  1   10 GaAs      0.0 GaAs    Parall Off 0.1963 0.1257",
                          "  2   20 GaAs      0.0 GaAs    Series  On 0.1963 0.1257"};
    for (int i = 0; i < 3; ++i) {
        const Call* row = textAt(rows[i]);
        ASSERT_NE(row, nullptr) << rows[i];
        EXPECT_EQ(row->points[0], (Point{480, 496 + 16 * i}));
        EXPECT_EQ(row->font, regionTableFont());
    }
    // The graph is laid out below the table: three rows end at 544.
    const std::vector<Call> rects = dc.of(Op::Rectangle);
    ASSERT_FALSE(rects.empty());
    const int W = 7, H = 16;
    EXPECT_EQ(rects[0].points, (std::vector<Point>{{480 + 5 * W + H, 544 + H + 2}, {4480 - 4 * W - H + 1, 6536 - 2 * H + 1}}));
}

TEST_F(PrintPageTest, OtherModesHaveNoRegionTable) {
    view.selectPlotMode(PlotMode::IEtch, nullptr);
    print();
    EXPECT_EQ(textAt("  1   10 GaAs      0.0 GaAs    Parall Off 0.1963 0.1257"), nullptr);
    const std::vector<Call> rects = dc.of(Op::Rectangle);
    ASSERT_FALSE(rects.empty());
    // The graph starts one text line below the title.
    EXPECT_EQ(rects[0].points[0].y, 480 + 16 + 16 + 2);
}

TEST_F(PrintPageTest, LongTitleIsCutTo99Characters) {
    text.title = std::string(120, 'x');
    print();
    EXPECT_NE(textAt(std::string(99, 'x')), nullptr);
    EXPECT_EQ(textAt(text.title), nullptr);
}

// The pen, markers and font scale with the printer: a pen 3 wide for the frame and the
// points, markers of half-size 4 at 40 * 4 / 6 = 26, the graph font at -14 * 240 / 40.
TEST_F(PrintPageTest, PenMarkersAndFontScaleFor600Dpi) {
    print();
    const std::vector<Call> rects = dc.of(Op::Rectangle);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].penWidth, 3);

    std::vector<Call> points;
    for (const Call& c : dc.of(Op::Ellipse))
        if (c.clipped) points.push_back(c);
    ASSERT_EQ(points.size(), 2u);
    for (const Call& c : points) {
        EXPECT_EQ(c.points[1].x - c.points[0].x, 2 * 26 + 1);
        EXPECT_EQ(c.penWidth, 3);
    }

    const Call* depthTitle = textAt("Depth (\xB5m)");
    ASSERT_NE(depthTitle, nullptr);
    EXPECT_EQ(depthTitle->font.height, -84);
    EXPECT_EQ(depthTitle->font.face, "Arial");
    const Call* label = textAt("16");  // a concentration label, in the selected font
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font.height, -84);
    EXPECT_EQ(label->font.escapement, 0);

    // Tick marks are 40 long: the depth axis' ticks rise from the bottom edge.
    const Rect plot{480 + 5 * 7 + 16, 544 + 16 + 2, 4480 - 4 * 7 - 16, 6536 - 2 * 16};
    bool foundTick = false;
    for (const Call& c : dc.of(Op::Line))
        if (c.points[1].y == plot.bottom && c.points[0].y == plot.bottom - 40 && c.points[0].x == c.points[1].x)
            foundTick = true;
    EXPECT_TRUE(foundTick);
}

TEST_F(PrintPageTest, PrintsCommentsButNoScreenMarks) {
    paint();
    view.addComment(dc, {300, 300}, "note");
    view.drag.pressLine(dc, {100, 100});
    view.drag.move(dc, {200, 200}, true);
    print();
    EXPECT_NE(textAt("note"), nullptr);
    EXPECT_TRUE(dc.of(Op::FocusRect).empty());
    for (const Call& c : dc.calls) EXPECT_EQ(c.raster, RasterMode::Copy);
    for (const Call& c : dc.of(Op::Rectangle)) EXPECT_FALSE(c.nullBrush && c.points[1].x - c.points[0].x == 11);
}

// After the page the window's layout, scales and point positions are the screen's, so
// the readout, the zoom and Mark Point go on working without a repaint.
TEST_F(PrintPageTest, ScreenLayoutIsBackAfterPrinting) {
    paint();
    const Rect plot = view.plotRect();
    const Rect outer = view.outerRect;
    const double depthScale = view.depthAxis.scale;
    const double concentrationScale = view.concentrationAxis.scale;
    const Point p0{data.points[0].screenX, data.points[0].screenY};
    const LogFont font = view.graphFont();
    print();
    EXPECT_EQ(view.plotRect(), plot);
    EXPECT_EQ(view.outerRect, outer);
    EXPECT_EQ(view.metrics().tickLength, 4);
    EXPECT_EQ(view.metrics().charHeight, 16);
    EXPECT_EQ(view.penWidth, 1);
    EXPECT_EQ(view.graphFont(), font);
    EXPECT_EQ(view.depthAxis.scale, depthScale);
    EXPECT_EQ(view.concentrationAxis.scale, concentrationScale);
    EXPECT_EQ((Point{data.points[0].screenX, data.points[0].screenY}), p0);
}

TEST_F(PrintPageTest, EmptyGraphPrintsFrameAndAxesOnly) {
    data.points.reset();
    data.pointCount = 0;
    print();
    EXPECT_FALSE(dc.of(Op::Rectangle).empty());
    EXPECT_NE(textAt("Depth (\xB5m)"), nullptr);
    EXPECT_TRUE(dc.of(Op::CenteredText).empty());  // no hint on paper
}

} // namespace
} // namespace tarvonel::test

namespace tarvonel::test {
namespace {

// Text metrics that follow the font selected: half its height wide, its height high.
class FontSizedCanvas : public RecordingCanvas {
public:
    TextMetrics textMetrics() override {
        const int h = std::abs(currentFont().height);
        return h == 0 ? metrics : TextMetrics{h / 2, h};
    }
};

// With a large graph font (20 pt bold) the margins around the plot must hold its labels
// and titles: the page is laid out with the metrics of the font the graph is drawn in,
// not with the page's default font.
TEST(PrintPageLargeFont, ThePlotLeavesRoomForLabelsInTheGraphFont) {
    DataSet data;
    AppState state;
    GraphView view(data, state);
    view.graphFont() = LogFont{-27, 0, 700, false, "Arial"};
    FontSizedCanvas dc;
    const PageDevice device{4960, 7016, 600};
    drawPrintedPage(dc, view, device, PageMargins{}, PageText{"Reprocessing [large.raw]", ""}, programLogo());
    const std::vector<Call> rects = dc.of(Op::Rectangle);
    ASSERT_FALSE(rects.empty());
    // The graph font prints at -27 * 240 / 40 = -162: 81 wide, 162 high. The title line
    // (default font, 16 high) stands above the graph.
    const int W = 81, H = 162;
    EXPECT_EQ(rects[0].points, (std::vector<Point>{{480 + 5 * W + H, 480 + 16 + H + 2},
                                                   {4480 - 4 * W - H + 1, 6536 - 2 * H + 1}}));
    // The view keeps its screen font and layout afterwards.
    EXPECT_EQ(view.graphFont().height, -27);
}

} // namespace
} // namespace tarvonel::test
