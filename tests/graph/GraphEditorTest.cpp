#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graph/GraphEditor.h"
#include "graph/GraphFixture.h"
#include "processing/ProfileSession.h"

namespace tarvonel::test {
namespace {

// The region bar as the editor sees it: what it holds is one wetted area, which a store
// writes into the region and a load takes from it.
class FakeBar : public ProfileView {
public:
    double wetted = 0;
    std::vector<std::string> events;  // "store 1", "load 0", in order
    const RegionTable* table = nullptr;
    int regionReadout = 0, pointReadout = 0;

    void resetView() override {}
    bool loadRegion(const Region& r) override {
        wetted = r.wettedArea;
        events.push_back("load " + indexOf(r));
        return true;
    }
    bool storeRegion(Region& r) override {
        r.wettedArea = wetted;
        events.push_back("store " + indexOf(r));
        return true;
    }
    void setTitle(const std::string&) override {}
    void setReadouts(int region, int point) override {
        regionReadout = region;
        pointReadout = point;
    }
    void autoScale() override {}
    void invalidate() override {}

private:
    std::string indexOf(const Region& r) const {
        for (std::int32_t i = 0; table && i < table->count(); ++i)
            if (&(*table)[i] == &r) return std::to_string(i);
        return "?";
    }
};

class GraphEditorTest : public GraphFixture {
protected:
    FakeBar bar;
    RecordingSink sink;
    GraphEditor editor{view, bar, sink};

    void SetUp() override {
        GraphFixture::SetUp();
        bar.table = &state.regions;
    }
    // count points with the given region ends; the current point and region as given.
    void makeProfile(int count, std::vector<std::int32_t> ends, std::int32_t point, std::int32_t region) {
        setPointCount(count);
        for (std::size_t k = 0; k < ends.size(); ++k) addRegion(ends[k], 0.1 * double(k + 1));
        state.currentPoint = point;
        state.currentRegion = region;
        paint();
        dc.calls.clear();
    }
    std::vector<Call> squares() const {
        std::vector<Call> out;
        for (const Call& c : dc.of(Op::Rectangle))
            if (c.nullBrush && c.points[1].x - c.points[0].x == 11) out.push_back(c);
        return out;
    }
};

TEST_F(GraphEditorTest, PickReachesTwoPixelsAndNotThree) {
    makeProfile(3, {2}, 2, 0);
    placeAt(0, 300, 300);
    placeAt(1, 500, 100);
    placeAt(2, 600, 100);
    struct Case {
        int dx, dy;
        std::int32_t taken;
    };
    const Case cases[] = {
        {0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {2, -2, 0},
        {3, 0, -1}, {-3, 0, -1}, {0, 3, -1}, {0, -3, -1}, {2, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor.pointAt({300 + c.dx, 300 + c.dy}), c.taken) << c.dx << "," << c.dy;
}

TEST_F(GraphEditorTest, PickTakesTheLowestVisibleIndexInReach) {
    makeProfile(4, {3}, 3, 0);
    placeAt(0, 300, 300);
    placeAt(1, 301, 301);
    placeAt(2, 300, 300);
    placeAt(3, 299, 300);
    hidePoint(data.points[0]);
    EXPECT_EQ(editor.pointAt({300, 300}), 1);
    hidePoint(data.points[1]);
    hidePoint(data.points[2]);
    EXPECT_EQ(editor.pointAt({300, 300}), 3);
    hidePoint(data.points[3]);
    EXPECT_EQ(editor.pointAt({300, 300}), -1);  // hidden points are never taken
}

TEST_F(GraphEditorTest, PickWorksOnlyInsideThePlotOfALogNMode) {
    makeProfile(2, {1}, 1, 0);
    placeAt(0, kPlot.right, 300);  // on the frame's right line, outside the plot proper
    placeAt(1, 300, 300);
    EXPECT_EQ(editor.pointAt({kPlot.right, 300}), -1);
    EXPECT_EQ(editor.pointAt({kPlot.right - 2, 300}), 0);
    EXPECT_EQ(editor.pointAt({300, 300}), 1);
    view.selectPlotMode(PlotMode::LogNRegions, nullptr);
    EXPECT_EQ(editor.pointAt({300, 300}), 1);
    view.selectPlotMode(PlotMode::IEtch, nullptr);
    EXPECT_EQ(editor.pointAt({300, 300}), -1);
}

TEST_F(GraphEditorTest, PickMovesHighlightPointAndRegion) {
    makeProfile(30, {9, 19, 29}, 29, 2);
    for (int i = 0; i < 30; ++i) placeAt(i, 100 + 10 * i, 300);
    view.highlightedPoint = 29;
    bar.wetted = 7;  // typed into the bar for region 3

    ASSERT_TRUE(editor.PickPointAt(dc, {152, 301}));
    EXPECT_EQ(state.currentPoint, 5);
    EXPECT_EQ(state.currentRegion, 0);
    EXPECT_EQ(bar.pointReadout, 6);
    EXPECT_EQ(bar.regionReadout, 1);
    EXPECT_EQ(bar.events, (std::vector<std::string>{"store 2", "load 0"}));
    EXPECT_EQ(state.regions[2].wettedArea, 7);  // the bar's values went to the old region
    EXPECT_DOUBLE_EQ(bar.wetted, 0.1);

    // The square left point 29 (drawn again) and is on point 5, both by inversion.
    const std::vector<Call> sq = squares();
    ASSERT_EQ(sq.size(), 2u);
    EXPECT_EQ(sq[0].points[0], (Point{390 - 5, 295}));
    EXPECT_EQ(sq[1].points[0], (Point{150 - 5, 295}));
    EXPECT_EQ(sq[0].raster, RasterMode::NotXor);
    EXPECT_EQ(sq[1].raster, RasterMode::NotXor);
    EXPECT_EQ(view.highlightedPoint, 5);

    // Nothing within reach: nothing changes.
    bar.events.clear();
    EXPECT_FALSE(editor.PickPointAt(dc, {700, 500}));
    EXPECT_EQ(state.currentPoint, 5);
    EXPECT_TRUE(bar.events.empty());
}

TEST_F(GraphEditorTest, ArrowKeysStepOnePointAndStopAtTheEnds) {
    makeProfile(20, {9, 19}, 19, 1);
    EXPECT_FALSE(editor.NextPoint(dc));
    EXPECT_EQ(state.currentPoint, 19);

    for (int i = 0; i < 10; ++i) ASSERT_TRUE(editor.PreviousPoint(dc));
    EXPECT_EQ(state.currentPoint, 9);
    EXPECT_EQ(state.currentRegion, 0);
    EXPECT_EQ(bar.pointReadout, 10);  // 1-based
    EXPECT_EQ(bar.regionReadout, 1);
    EXPECT_EQ(bar.events, (std::vector<std::string>{"store 1", "load 0"}));

    state.currentPoint = 0;
    state.currentRegion = 0;
    EXPECT_FALSE(editor.PreviousPoint(dc));
    EXPECT_EQ(state.currentPoint, 0);

    // Hidden points are stepped onto like any other.
    hidePoint(data.points[1]);
    ASSERT_TRUE(editor.NextPoint(dc));
    EXPECT_EQ(state.currentPoint, 1);
}

TEST_F(GraphEditorTest, ArrowKeysWorkInEveryModeButOnlyLogNShowsTheSquare) {
    makeProfile(5, {4}, 2, 0);
    ASSERT_TRUE(editor.NextPoint(dc));
    EXPECT_EQ(squares().size(), 2u);
    dc.calls.clear();
    view.selectPlotMode(PlotMode::YDissip, nullptr);
    ASSERT_TRUE(editor.NextPoint(dc));
    EXPECT_EQ(state.currentPoint, 4);
    EXPECT_TRUE(squares().empty());

    setPointCount(0);
    data.points.reset();
    EXPECT_FALSE(editor.PreviousPoint(dc));
    EXPECT_FALSE(editor.NextPoint(dc));
}

TEST_F(GraphEditorTest, RegionFollowsOnlyWhenItChangesAndAPointBeyondAllIsAnError) {
    makeProfile(20, {9, 19}, 3, 0);
    ASSERT_TRUE(editor.SelectRegionOfCurrentPoint());
    EXPECT_TRUE(bar.events.empty());  // same region: no store, no load

    state.regions[1].endPoint = 15;  // the last region no longer reaches point 19
    state.currentPoint = 19;
    EXPECT_FALSE(editor.SelectRegionOfCurrentPoint());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Error finding region");
    EXPECT_EQ(sink.messages[0].caption, "Tarvonel");
    EXPECT_EQ(state.currentRegion, 0);
    EXPECT_TRUE(bar.events.empty());
}

// Which popup items can be chosen, for the current point in a table of regions.
TEST_F(GraphEditorTest, PopupGrayingTable) {
    struct Case {
        std::vector<std::int32_t> ends;
        std::int32_t point, region;
        bool del, insert, start, end;
    };
    const Case cases[] = {
        {{29}, 29, 0, false, true, false, false},          // one region, last point
        {{29}, 0, 0, false, false, false, false},          // one region, first point
        {{29}, 12, 0, false, true, false, false},          // one region, inside
        {{9, 19, 29}, 15, 1, true, true, true, true},      // middle region, inside
        {{9, 19, 29}, 10, 1, true, false, false, true},    // first point of its region
        {{9, 19, 29}, 19, 1, true, true, true, false},     // last point, not last region
        {{9, 19, 29}, 29, 2, true, true, true, false},     // last point of the last region
        {{9, 19, 29}, 5, 0, false, true, false, true},     // first region
        {{9, 19, 29}, 25, 1, false, false, false, false},  // point outside its region
    };
    for (const Case& c : cases) {
        state.regions.clear();
        makeProfile(30, c.ends, c.point, c.region);
        const std::optional<RegionPopupItems> items = regionPopupItems(view);
        ASSERT_TRUE(items.has_value());
        SCOPED_TRACE(testing::Message() << "point " << c.point << " region " << c.region);
        EXPECT_TRUE(items->hide);
        EXPECT_TRUE(items->information);
        EXPECT_EQ(items->deleteRegion, c.del);
        EXPECT_EQ(items->insertNew, c.insert);
        EXPECT_EQ(items->changeStart, c.start);
        EXPECT_EQ(items->changeEnd, c.end);
    }
}

TEST_F(GraphEditorTest, NoPopupOutsideTheLogNModesOrWithoutPoints) {
    makeProfile(30, {29}, 10, 0);
    for (PlotMode mode : {PlotMode::IEtch, PlotMode::VmIm, PlotMode::YDissip, PlotMode::FlatBand, PlotMode::RSeries}) {
        view.selectPlotMode(mode, nullptr);
        EXPECT_FALSE(regionPopupItems(view).has_value()) << int(mode);
    }
    view.selectPlotMode(PlotMode::LogNRegions, nullptr);
    EXPECT_TRUE(regionPopupItems(view).has_value());
    data.pointCount = 0;
    EXPECT_FALSE(regionPopupItems(view).has_value());
}

TEST_F(GraphEditorTest, InsertSplitsTheRegionAtTheCurrentPoint) {
    makeProfile(21, {20}, 10, 0);
    state.regions[0].model = ThreeTerm;
    std::strcpy(state.regions[0].material1, "GaAs");
    bar.wetted = 0.25;  // typed into the bar, stored before the copy
    ASSERT_TRUE(editor.InsertRegion());
    EXPECT_EQ(regionEnds(), (std::vector<std::int32_t>{9, 20}));
    EXPECT_EQ(state.currentRegion, 1);
    EXPECT_EQ(bar.regionReadout, 2);
    EXPECT_EQ(bar.pointReadout, 11);
    EXPECT_EQ(bar.events, (std::vector<std::string>{"store 0"}));  // the bar is not reloaded
    for (const Region& r : state.regions) {
        EXPECT_EQ(r.wettedArea, 0.25);
        EXPECT_EQ(r.model, ThreeTerm);
        EXPECT_STREQ(r.material1, "GaAs");
    }
}

TEST_F(GraphEditorTest, DeleteGivesThePointsToThePreviousRegion) {
    makeProfile(30, {9, 19, 29}, 15, 1);
    bar.wetted = 9;  // typed for the deleted region: dropped
    ASSERT_TRUE(editor.DeleteRegion());
    EXPECT_EQ(regionEnds(), (std::vector<std::int32_t>{19, 29}));
    EXPECT_DOUBLE_EQ(state.regions[0].wettedArea, 0.1);
    EXPECT_DOUBLE_EQ(state.regions[1].wettedArea, 0.3);
    EXPECT_EQ(state.currentRegion, 0);
    EXPECT_EQ(bar.regionReadout, 1);
    EXPECT_EQ(bar.events, (std::vector<std::string>{"load 0"}));
    EXPECT_DOUBLE_EQ(bar.wetted, 0.1);
}

TEST_F(GraphEditorTest, ChangeStartAndEndMoveTheBoundaryToTheCurrentPoint) {
    makeProfile(30, {9, 19, 29}, 14, 1);
    ASSERT_TRUE(editor.ChangeRegionStart());
    EXPECT_EQ(regionEnds(), (std::vector<std::int32_t>{13, 19, 29}));
    state.currentPoint = 16;
    ASSERT_TRUE(editor.ChangeRegionEnd());
    EXPECT_EQ(regionEnds(), (std::vector<std::int32_t>{13, 16, 29}));
    EXPECT_EQ(state.currentRegion, 1);
    EXPECT_TRUE(bar.events.empty());
}

// A command the menu would gray is refused and changes nothing.
TEST_F(GraphEditorTest, GrayedCommandsChangeNothing) {
    makeProfile(30, {9, 19, 29}, 10, 1);  // first point of the middle region
    EXPECT_FALSE(editor.InsertRegion());
    EXPECT_FALSE(editor.ChangeRegionStart());
    state.currentPoint = 19;
    EXPECT_FALSE(editor.ChangeRegionEnd());
    state.currentPoint = 5;
    state.currentRegion = 0;
    EXPECT_FALSE(editor.DeleteRegion());
    state.currentPoint = 29;
    state.currentRegion = 2;
    EXPECT_FALSE(editor.ChangeRegionEnd());
    EXPECT_EQ(regionEnds(), (std::vector<std::int32_t>{9, 19, 29}));
    EXPECT_TRUE(bar.events.empty());
    EXPECT_EQ(invalidations, 0);
}

// Both log-N modes show the regions (numbers, or a line where each begins), so each
// region edit repaints there.
TEST_F(GraphEditorTest, RegionEditsRepaintWhereRegionsAreShown) {
    using Edit = bool (GraphEditor::*)();
    const Edit edits[] = {&GraphEditor::InsertRegion, &GraphEditor::DeleteRegion, &GraphEditor::ChangeRegionStart,
                          &GraphEditor::ChangeRegionEnd};
    for (PlotMode mode : {PlotMode::LogNPoints, PlotMode::LogNRegions}) {
        for (Edit edit : edits) {
            state.regions.clear();
            makeProfile(30, {9, 19, 29}, 15, 1);
            view.selectPlotMode(mode, nullptr);
            invalidations = 0;
            ASSERT_TRUE((editor.*edit)());
            EXPECT_EQ(invalidations, 1) << int(mode);
        }
    }
}

TEST_F(GraphEditorTest, HidePaintsThePointOutOnceAndCountsItOnce) {
    makeProfile(3, {2}, 1, 0);
    view.nStyle = {Diamond, 3, rgb(200, 0, 0), rgb(0, 200, 0)};
    data.points[1].concentration = -2e16f;  // n-type: the n style's shape
    placeAt(1, 300, 200);

    ASSERT_TRUE(editor.HidePoint(dc));
    EXPECT_TRUE(isHidden(data.points[1]));
    EXPECT_EQ(data.visibleCount, 2);
    const std::vector<Call> shapes = dc.of(Op::Polygon);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].points[0], (Point{300 - 4, 200}));  // diamond of half-size 3
    EXPECT_EQ(shapes[0].penColor, kWhite);
    EXPECT_EQ(shapes[0].brushColor, kWhite);
    EXPECT_FALSE(shapes[0].nullBrush);
    EXPECT_TRUE(shapes[0].clipped);
    EXPECT_EQ(shapes[0].clip, kPlot);
    EXPECT_EQ(invalidations, 0);

    dc.calls.clear();
    EXPECT_FALSE(editor.HidePoint(dc));
    EXPECT_EQ(data.visibleCount, 2);
    EXPECT_TRUE(dc.calls.empty());

    // Hidden, it is drawn no more (only the legend's diamond is) and cannot be picked.
    paint();
    for (const Call& c : dc.of(Op::Polygon)) EXPECT_FALSE(c.clipped);
    placeAt(1, 300, 200);
    EXPECT_EQ(editor.pointAt({300, 200}), -1);
}

} // namespace
} // namespace tarvonel::test
