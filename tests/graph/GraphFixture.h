#pragma once
// A graph view over a small profile, painted on the recording canvas, with a host that
// counts the repaints asked for. With the canvas' metrics (W 7, H 16) an 800 x 600
// client lays the plot out at (51, 18)-(756, 568): 705 pixels wide, 550 high.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graph/GraphView.h"
#include "graph/RecordingCanvas.h"

namespace tarvonel::test {

constexpr Rect kClient{0, 0, 800, 600};
constexpr Rect kPlot{51, 18, 756, 568};

class GraphFixture : public ::testing::Test, public GraphViewHost {
protected:
    DataSet data;
    AppState state;
    GraphView view{data, state};
    RecordingCanvas dc;
    int invalidations = 0;

    void SetUp() override {
        view.setHost(this);
        // 0.01 um a pixel across the plot; 110 pixels a decade up it (10^14 to 10^19).
        view.depthAxis.min = 0;
        view.depthAxis.max = 7.05;
    }
    void invalidate() override { ++invalidations; }
    void plotModeChanged(PlotMode) override {}

    struct P {
        float depth;
        float concentration;
    };
    void setPoints(const std::vector<P>& pts) {
        data.points = std::make_unique<ProfilePoint[]>(pts.size());
        data.pointCount = data.visibleCount = static_cast<std::int32_t>(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            data.points[i].depth = pts[i].depth;
            data.points[i].concentration = pts[i].concentration;
        }
    }
    // n points, each drawn where the test puts it afterwards.
    void setPointCount(int n) {
        std::vector<P> pts(static_cast<std::size_t>(n), P{1.0f, 1e16f});
        setPoints(pts);
    }
    void placeAt(std::int32_t i, int x, int y) {
        data.points[i].screenX = x;
        data.points[i].screenY = y;
    }
    void addRegion(std::int32_t endPoint, double wettedArea = 0.1) {
        Region r;
        r.endPoint = endPoint;
        r.wettedArea = wettedArea;
        r.illuminatedArea = wettedArea;
        ASSERT_TRUE(state.regions.append(r));
    }
    std::vector<std::int32_t> regionEnds() const {
        std::vector<std::int32_t> ends;
        for (const Region& r : state.regions) ends.push_back(r.endPoint);
        return ends;
    }
    // A full paint, as the window's repaint does; the canvas is emptied first.
    void paint() {
        dc.calls.clear();
        view.paint(dc, kClient);
    }
};

} // namespace tarvonel::test
