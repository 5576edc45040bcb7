// A full repaint of the graph window at 1200 x 800 in log-N points mode, with
// 10,000 to 1,000,000 points, into the window's backing image; also the I-etch
// polyline, a reference profile behind a 1,000,000-point profile, the graph's own work
// on a canvas that draws nothing, and the whole PNG render as the batch tool does it.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>

#include "graph/GraphView.h"
#include "platform/GuiApplication.h"
#include "platform/QtCanvas.h"
#include "platform/Render.h"

using namespace tarvonel;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// A profile as the profiler gives one: depth growing with every point, a p-type
// layer over an n-type substrate, a transition between them, and a few per cent of
// measurement noise. With `scatter` the concentration is spread over three decades
// instead, so the points cover the plot rather than a band.
struct Profile {
    DataSet data;
    AppState state;
};

Profile& profile(int n, bool scatter) {
    static std::map<std::pair<int, bool>, Profile> cache;
    auto [it, added] = cache.try_emplace({n, scatter});
    Profile& p = it->second;
    if (!added) return p;
    p.data.points = std::make_unique<ProfilePoint[]>(static_cast<std::size_t>(n));
    p.data.pointCount = n;
    std::uint64_t seed = 12345;
    auto uniform = [&] {  // 0..1, deterministic
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < n; ++i) {
        ProfilePoint& pt = p.data.points[i];
        const double depth = 3.0 * i / n;
        double n0 = depth < 1.0 ? 5e17 : depth < 1.2 ? 5e17 * std::pow(0.02, (depth - 1.0) / 0.2) : -1e16;
        if (depth > 1.2) n0 *= 1 + 0.5 * depth;
        const double noise = scatter ? std::pow(10.0, 3 * uniform() - 1.5) : 1 + 0.06 * (uniform() - 0.5);
        pt.depth = static_cast<float>(depth);
        pt.concentration = static_cast<float>(n0 * noise);
        pt.plotValue1 = static_cast<float>(1.0 + 0.2 * std::sin(depth * 7) + 0.05 * (uniform() - 0.5));
    }
    Region r;
    r.endPoint = n - 1;
    p.state.regions.append(r);
    p.state.currentPoint = n - 1;
    return p;
}

// What a repaint of the window does: the whole graph into the backing image.
void repaint(benchmark::State& state, PlotMode mode, bool scatter) {
    ensureGuiApplication();
    Profile& p = profile(static_cast<int>(state.range(0)), scatter);
    GraphView view(p.data, p.state);
    view.AutoScale();
    view.selectPlotMode(mode, nullptr);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        view.paint(canvas, Rect{0, 0, kWidth, kHeight});
        canvas.flush();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RepaintLogNPoints(benchmark::State& state) { repaint(state, PlotMode::LogNPoints, false); }
void BM_RepaintLogNPointsScattered(benchmark::State& state) { repaint(state, PlotMode::LogNPoints, true); }
void BM_RepaintLogNRegions(benchmark::State& state) { repaint(state, PlotMode::LogNRegions, false); }
void BM_RepaintIEtch(benchmark::State& state) { repaint(state, PlotMode::IEtch, false); }

// A SIMS-like reference of n points over the profile's depth: a p-type peak over a
// background, with a few per cent of noise from point to point.
const ReferenceSet& reference(int n) {
    static std::map<int, ReferenceSet> cache;
    auto [it, added] = cache.try_emplace(n);
    ReferenceSet& set = it->second;
    if (!added) return set;
    ReferenceProfile profile{"sims.csv", {}};
    profile.points.reserve(static_cast<std::size_t>(n));
    std::uint64_t seed = 777;
    for (int i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double noise = 1 + 0.08 * (static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5);
        const double depth = 3.0 * i / n;
        const double peak = (depth - 0.9) / 0.35;
        profile.points.push_back({depth, (4e17 * std::exp(-peak * peak) + 2e15) * noise});
    }
    set.profiles.push_back(std::move(profile));
    return set;
}

// A repaint of a 1,000,000-point profile with a reference of range(0) points behind it.
void BM_RepaintWithReference(benchmark::State& state) {
    ensureGuiApplication();
    Profile& p = profile(1000000, false);
    GraphView view(p.data, p.state);
    view.setReferences(&reference(static_cast<int>(state.range(0))));
    view.AutoScale();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        view.paint(canvas, Rect{0, 0, kWidth, kHeight});
        canvas.flush();
    }
    state.SetItemsProcessed(state.iterations() * (1000000 + state.range(0)));
}

// A canvas that draws nothing: what placing the points and choosing the markers cost.
class NullCanvas : public Canvas {
public:
    void setPen(ColorRef, int) override {}
    void setBrush(ColorRef) override {}
    void setNullBrush() override {}
    void moveTo(int, int) override {}
    void lineTo(int, int) override {}
    void rectangle(int, int, int, int) override {}
    void ellipse(int, int, int, int) override {}
    void polygon(const Point*, int) override {}
    void fillRect(const Rect&, ColorRef) override {}
    void setTextAlign(unsigned) override {}
    void setTextColor(ColorRef) override {}
    void setBackgroundMode(BackgroundMode) override {}
    void selectFont(const LogFont& f) override { font_ = f; }
    LogFont currentFont() const override { return font_; }
    TextMetrics textMetrics() override { return {7, 16}; }
    void textOut(int, int, std::string_view) override {}
    void drawCenteredLines(const Rect&, std::string_view) override {}
    void setClipRect(const Rect&) override {}
    void clearClip() override {}
    void setRasterMode(RasterMode) override {}
    void drawFocusRect(const Rect&) override {}
    void stretchBitmap(const Bitmap&, const Rect&) override {}

private:
    LogFont font_;
};

void BM_LogNPointsGraphOnly(benchmark::State& state) {
    Profile& p = profile(static_cast<int>(state.range(0)), false);
    GraphView view(p.data, p.state);
    view.AutoScale();
    NullCanvas canvas;
    for (auto _ : state) view.paint(canvas, Rect{0, 0, kWidth, kHeight});
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The batch tool's --render to PNG, from a loaded profile to the written file.
void BM_RenderPng(benchmark::State& state) {
    Profile& p = profile(static_cast<int>(state.range(0)), false);
    const std::string path = (std::filesystem::temp_directory_path() / "tarvonel-bench-graph.png").string();
    RenderRequest request;
    request.path = path;
    request.width = kWidth;
    request.height = kHeight;
    for (auto _ : state) {
        std::string error;
        if (!renderGraphToFile(request, nullptr, p.data, p.state, error)) state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_RepaintLogNPoints)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintLogNPointsScattered)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintLogNRegions)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintIEtch)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintWithReference)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogNPointsGraphOnly)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPng)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
