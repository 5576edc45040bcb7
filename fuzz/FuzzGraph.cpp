// The graph drawing on the recording canvas: random points (NaN and infinities
// included), regions, comments, axes, window sizes and plot modes, painted as the window
// paints, with Auto Scale and the highlight between paints.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "graph/GraphView.h"
#include "graph/RecordingCanvas.h"

using namespace tarvonel;

namespace {

// The host's callbacks do nothing, so the view can be driven without a window.
struct Host : GraphViewHost {
    void invalidate() override {}
    void plotModeChanged(PlotMode) override {}
};

float anyFloat(FuzzedDataProvider& in) {
    // Eight equal cases: NaN, plus infinity and minus infinity take one each, any float takes one,
    // and the other four scale a value in ±1e3 by 10^-3 to 10^20. For example, 5 × 10^17 gives
    // 5e17.
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return NAN;
    case 1: return INFINITY;
    case 2: return -INFINITY;
    case 3: return in.ConsumeFloatingPoint<float>();
    default: return in.ConsumeFloatingPointInRange<float>(-1e3f, 1e3f) * std::pow(10.0f, in.ConsumeIntegralInRange(-3, 20));
    }
}

double anyDouble(FuzzedDataProvider& in) {
    // Half the time any double, otherwise a modest value in ±100.
    return in.ConsumeBool() ? in.ConsumeFloatingPoint<double>() : in.ConsumeFloatingPointInRange<double>(-100, 100);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider in(bytes, size);
    DataSet data;
    AppState state;
    GraphView view(data, state);
    Host host;
    view.setHost(&host);
    test::RecordingCanvas dc;

    // n may be 0. The empty array is valid, no regions are added, and the current region and point
    // both become -1.
    const std::int32_t n = in.ConsumeIntegralInRange<std::int32_t>(0, 300);
    data.points = std::make_unique<ProfilePoint[]>(static_cast<std::size_t>(n));
    data.pointCount = data.visibleCount = n;
    for (std::int32_t i = 0; i < n; ++i) {
        ProfilePoint& p = data.points[i];
        p.depth = anyFloat(in);
        p.concentration = anyFloat(in);
        p.plotValue1 = anyFloat(in);
        p.plotValue2 = anyFloat(in);
        // About one point in sixteen is hidden, and visibleCount is lowered with it so it stays
        // equal to the number of visible points.
        if (in.ConsumeIntegralInRange(0, 15) == 0) {
            hidePoint(p);
            --data.visibleCount;
        }
    }
    // Regions: increasing ends, the last at the last point (or beyond it, as a table
    // edited before a shorter file was read may be).
    std::int32_t end = -1;
    // Each end is at least one past the previous one, so ends rise strictly. The loop stops once
    // an end reaches n - 1; with n = 5, the ends might be 1, 3 and 4. Once input runs out,
    // ConsumeBool gives false and the range call gives its minimum, so the loop still finishes
    // within n rounds.
    while (n > 0 && end < n - 1) {
        Region r;
        end = in.ConsumeBool() ? n - 1 : in.ConsumeIntegralInRange<std::int32_t>(end + 1, n - 1);
        r.endPoint = end;
        r.wettedArea = anyDouble(in);
        // If the table refuses a region, the input is dropped.
        if (!state.regions.append(r)) return 0;
    }
    state.currentRegion = state.regions.empty() ? -1 : in.ConsumeIntegralInRange<std::int32_t>(0, state.regions.count() - 1);
    state.currentPoint = n > 0 ? in.ConsumeIntegralInRange<std::int32_t>(0, n - 1) : -1;
    // The data's extremes are overwritten with arbitrary values, independent of the points.
    data.depthMax = anyDouble(in);
    data.valueMax = anyDouble(in);
    data.value2Min = anyDouble(in);
    data.value2Max = anyDouble(in);

    // At most eight rounds, each ending in a paint, with an early stop when the input is used up.
    for (int step = 0; step < 8 && in.remaining_bytes() > 0; ++step) {
        const auto mode = static_cast<PlotMode>(in.ConsumeIntegralInRange(1, 7));
        view.selectPlotMode(mode, nullptr);
        // The scales as Set Scale or a zoom may leave them.
        if (in.ConsumeBool()) {
            view.depthAxis.min = anyDouble(in);
            view.depthAxis.max = anyDouble(in);
        }
        if (in.ConsumeBool()) {
            // The two exponents are drawn independently, so the minimum may exceed the maximum.
            view.concentrationAxis.minExponent = in.ConsumeIntegralInRange(-40, 40);
            view.concentrationAxis.maxExponent = in.ConsumeIntegralInRange(-40, 40);
        }
        if (in.ConsumeBool()) {
            for (LinearAxis* a : {&view.admittanceAxis, &view.etchCurrentAxis, &view.measVoltageAxis,
                                  &view.measCurrentAxis, &view.flatBandAxis, &view.dissipationAxis,
                                  &view.seriesResistanceAxis}) {
                a->min = anyDouble(in);
                a->max = anyDouble(in);
            }
        }
        // Auto Scale may run after the manual axes, so both arbitrary and recomputed scales reach
        // the painter.
        if (in.ConsumeBool()) view.AutoScale();
        view.gridlines = in.ConsumeBool();
        view.nStyle.shape = in.ConsumeIntegralInRange(0, 9);
        // Marker sizes include zero and negative values.
        view.nStyle.size = in.ConsumeIntegralInRange(-50, 50);
        view.pStyle.shape = in.ConsumeIntegralInRange(0, 9);
        view.pStyle.size = in.ConsumeIntegralInRange(-50, 50);
        if (in.ConsumeBool()) view.comments.emplace_back(anyDouble(in), anyDouble(in), in.ConsumeRandomLengthString(40));

        // The client rectangle may have zero width or height.
        const Rect client{0, 0, in.ConsumeIntegralInRange(0, 3000), in.ConsumeIntegralInRange(0, 3000)};
        // Clearing the recorded calls keeps the canvas from growing across rounds.
        dc.calls.clear();
        view.paint(dc, client);
        // The highlight moves after the paint, as the window does between paints.
        if (n > 0) view.MoveHighlight(dc, in.ConsumeIntegralInRange<std::int32_t>(0, n - 1));
        const Point at{in.ConsumeIntegralInRange(-10, 3010), in.ConsumeIntegralInRange(-10, 3010)};
        // The comment's position can lie up to 10 pixels outside the largest client area.
        view.addComment(dc, at, in.ConsumeRandomLengthString(40));
    }
    return 0;
}
