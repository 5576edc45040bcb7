// The window on a simulated version-4 file of 1,000,000 points, driven as the user
// drives it: the real main frame, shown offscreen at 1200 x 800, each step followed by
// the repaint the user waits for. Opening the file until the graph is painted, a change
// of plot mode (log-N points to Y + Dissip, which reads the measured values from the
// file, and back), and Reprocess with the Series model.
//
//   QT_QPA_PLATFORM=offscreen tarvonel_bench_window [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CMainFrame.h"
#include "app/CRegionBar.h"
#include "app/CReprocessApp.h"
#include "app/Commands.h"
#include "data/MessageSink.h"
#include "data/PlotMode.h"
#include "processing/ProfileSession.h"

using namespace tarvonel;
namespace fs = std::filesystem;

namespace {

constexpr int kPoints = 1000000;

struct QuietSink : MessageSink {
    void show(const std::string&, const std::string&, MessageIcon) override {}
};

struct Fixture {
    fs::path dir;
    std::string raw;
    QuietSink sink;
    std::unique_ptr<CReprocessApp> app;

    Fixture() {
        dir = fs::temp_directory_path() / ("tarvonel-window-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        raw = (dir / "big.raw").string();
        const std::string command = std::string(TARVONEL_RAWSIM_EXE) +
                                    " --version-format 4 --material GaAs --layer 0.8:5e17 --layer 1:-1e17"
                                    " --points " + std::to_string(kPoints) + " --depth 5 -o " + raw +
                                    " --ini " + (dir / "Halvenor.ini").string() + " >/dev/null";
        if (std::system(command.c_str()) != 0) std::abort();
        app = std::make_unique<CReprocessApp>(dir.string(), &sink);
        frame().resize(1200, 800);
        frame().show();
        paint();
    }
    ~Fixture() {
        app.reset();
        fs::remove_all(dir);
    }
    CMainFrame& frame() { return app->frame(); }
    // What the user waits for: every pending event handled, then the window drawn.
    void paint() {
        QApplication::processEvents();
        frame().repaint();
    }
};

// Made on first use, gone before the application object is.
std::unique_ptr<Fixture> theFixture;

Fixture& fixture() {
    if (!theFixture) theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

void BM_OpenToPainted(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (!f.frame().openRawFile(f.raw)) state.SkipWithError("the file did not open");
        f.paint();
    }
}

void BM_ModeChange(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.frame().openRawFile(f.raw)) state.SkipWithError("the file did not open");
    f.paint();
    const int modes[] = {plotModeInfo(PlotMode::YDissip).commandId, plotModeInfo(PlotMode::LogNPoints).commandId};
    int k = 0;
    for (auto _ : state) {
        f.frame().runCommand(modes[k++ % 2]);
        f.paint();
    }
}

void BM_ReprocessSeries(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.frame().openRawFile(f.raw)) state.SkipWithError("the file did not open");
    f.frame().regionBar().modelButton(Series)->click();
    f.paint();
    for (auto _ : state) {
        f.frame().runCommand(cmd::Reprocess);
        f.paint();
    }
    f.frame().regionBar().modelButton(Parallel)->click();
}

} // namespace

BENCHMARK(BM_OpenToPainted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ModeChange)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReprocessSeries)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theFixture.reset();
    return 0;
}
