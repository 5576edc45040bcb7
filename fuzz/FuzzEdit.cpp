// The editing commands in random order on a random profile: picking and stepping the
// current point, hiding, and the region commands of the popup menu, with repaints in
// between. After every step the region table must still cover the points and the
// current point and region must agree; a command may act only when its menu item is
// enabled.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "graph/GraphEditor.h"
#include "graph/GraphView.h"
#include "graph/RecordingCanvas.h"
#include "processing/ProfileSession.h"

using namespace tarvonel;

namespace {

struct Host : GraphViewHost {
    void invalidate() override {}
    void plotModeChanged(PlotMode) override {}
};

// The bar holds one value, as the window's holds its fields.
struct Bar : ProfileView {
    double wetted = 0.2;
    void resetView() override {}
    bool loadRegion(const Region& r) override {
        wetted = r.wettedArea;
        return true;
    }
    bool storeRegion(Region& r) override {
        r.wettedArea = wetted;
        return true;
    }
    void setTitle(const std::string&) override {}
    void setReadouts(int, int) override {}
    void autoScale() override {}
    void invalidate() override {}
};

void check(bool condition) {
    if (!condition) std::abort();
}

void checkInvariants(const DataSet& data, const AppState& state) {
    const std::int32_t n = data.pointCount;
    check(state.regions.count() >= 1);
    std::int32_t previous = -1;
    for (const Region& r : state.regions) {
        check(r.endPoint > previous);  // no empty region
        previous = r.endPoint;
    }
    check(previous == n - 1);  // the last region ends at the last point
    check(state.currentPoint >= 0 && state.currentPoint < n);
    check(state.currentRegion >= 0 && state.currentRegion < state.regions.count());
    const std::int32_t first = state.currentRegion == 0 ? 0 : state.regions[state.currentRegion - 1].endPoint + 1;
    check(state.currentPoint >= first && state.currentPoint <= state.regions[state.currentRegion].endPoint);
    std::int32_t visible = 0;
    for (std::int32_t i = 0; i < n; ++i) visible += isHidden(data.points[i]) ? 0 : 1;
    check(visible == data.visibleCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider in(bytes, size);
    DataSet data;
    AppState state;
    GraphView view(data, state);
    Host host;
    view.setHost(&host);
    Bar bar;
    RecordingSink sink;
    GraphEditor editor(view, bar, sink);
    test::RecordingCanvas dc;

    const std::int32_t n = in.ConsumeIntegralInRange<std::int32_t>(1, 200);
    data.points = std::make_unique<ProfilePoint[]>(static_cast<std::size_t>(n));
    data.pointCount = data.visibleCount = n;
    for (std::int32_t i = 0; i < n; ++i) {
        data.points[i].depth = in.ConsumeFloatingPointInRange<float>(0, 10);
        data.points[i].concentration = in.ConsumeFloatingPointInRange<float>(-1e19f, 1e19f);
    }
    Region r;
    r.endPoint = n - 1;
    r.wettedArea = 0.2;
    state.regions.append(r);
    state.currentRegion = 0;
    state.currentPoint = n - 1;
    view.AutoScale();
    view.selectPlotMode(in.ConsumeBool() ? PlotMode::LogNRegions : PlotMode::LogNPoints, nullptr);
    view.paint(dc, Rect{0, 0, 800, 600});
    checkInvariants(data, state);

    while (in.remaining_bytes() > 0) {
        const auto items = regionPopupItems(view);
        const int command = in.ConsumeIntegralInRange(0, 9);
        bool done = false;
        switch (command) {
        case 0: done = editor.PreviousPoint(dc); break;
        case 1: done = editor.NextPoint(dc); break;
        case 2: {
            // Near a point most of the time, so that picks take one.
            const ProfilePoint& p = data.points[in.ConsumeIntegralInRange<std::int32_t>(0, n - 1)];
            done = editor.PickPointAt(dc, Point{p.screenX + in.ConsumeIntegralInRange(-4, 4),
                                                p.screenY + in.ConsumeIntegralInRange(-4, 4)});
            break;
        }
        case 3: done = editor.HidePoint(dc); break;
        case 4: done = editor.InsertRegion(); check(!items || done == items->insertNew); break;
        case 5: done = editor.DeleteRegion(); check(!items || done == items->deleteRegion); break;
        case 6: done = editor.ChangeRegionStart(); check(!items || done == items->changeStart); break;
        case 7: done = editor.ChangeRegionEnd(); check(!items || done == items->changeEnd); break;
        case 8: {
            const auto mode = static_cast<PlotMode>(in.ConsumeIntegralInRange(1, 7));
            view.selectPlotMode(mode, nullptr);
            dc.calls.clear();
            view.paint(dc, Rect{0, 0, in.ConsumeIntegralInRange(0, 1600), in.ConsumeIntegralInRange(0, 1200)});
            break;
        }
        default: {
            // A repaint in a log-N mode, where points get their places again.
            view.selectPlotMode(in.ConsumeBool() ? PlotMode::LogNRegions : PlotMode::LogNPoints, nullptr);
            dc.calls.clear();
            view.paint(dc, Rect{0, 0, 800, 600});
            break;
        }
        }
        (void)done;
        check(sink.messages.empty());  // "Error finding region" would mean a broken table
        checkInvariants(data, state);
    }
    return 0;
}
