// Reset and recompute of a large version-4 file against a plain sequential read of
// the same bytes, and the CSV export of the result.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "data/ResultWriter.h"
#include "processing/ProfileSession.h"
#include "processing/HeadlessView.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// A file of n version-4 points on a two-layer structure; written once per size.
const std::string& largeFile(int n) {
    // The static map holds one path per point count, so each size is written to disk once per
    // process and every later call returns the cached path. The returned reference stays valid
    // because std::map entries never move when others are added.
    static std::map<int, std::string> files;
    auto it = files.find(n);
    if (it != files.end()) return it->second;
    // The point count is part of the file name, so files of different sizes never overwrite each
    // other.
    std::string path = (tempDir() / ("bench-" + std::to_string(n) + ".raw")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string header = v4Header("GaAs", 0, 0.2, 0.15);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    for (int i = 0; i < n; ++i) {
        V4Record r;
        // The etch charge grows by 100 with every point, so it rises strictly through the file:
        // point 0 gets 100 and point 999,999 gets 100,000,000, well inside the uint32 range.
        r.etchCharge = 100u * static_cast<std::uint32_t>(i + 1);
        r.omega = 18849.56f;
        r.modulationVoltage = 0.1f;
        // The capacitance swings slowly between 0.5e-9 and 1.5e-9. At i = 1,000,000 the sine
        // argument is 100 rad, which gives about 16 periods across the file.
        float c = 1e-9f * (1.0f + 0.5f * std::sin(static_cast<float>(i) * 1e-4f));
        r.admittance = {2e-7f, r.omega * c};
        // The low and high admittances differ from the main one only by plus and minus 0.2 % in
        // the imaginary part.
        r.admittanceLow = {2e-7f, r.omega * c * 1.002f};
        r.admittanceHigh = {2e-7f, r.omega * c * 0.998f};
        r.capacitance3Term = c;
        r.seriesResistance = 25.0f;
        std::string bytes = recordBytes(r);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The path is stored in the map first, and a reference to that stored copy is returned rather
    // than one to the local string.
    return files[n] = path;
}

const std::string& iniFile() {
    // The INI is written once, on the first call, and shared by every benchmark.
    static std::string path = writeTemp("bench.ini", standardIni());
    return path;
}

void BM_SequentialRead(benchmark::State& state) {
    const std::string& path = largeFile(static_cast<int>(state.range(0)));
    // The 1 MiB buffer is allocated outside the timed loop, so each iteration measures only open,
    // read and close.
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::size_t total = 0, n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += n;
        std::fclose(f);
        // Passing the byte total to DoNotOptimize keeps the reads from being optimised away.
        benchmark::DoNotOptimize(total);
    }
}

void BM_ResetAndRecompute(benchmark::State& state) {
    const std::string& path = largeFile(static_cast<int>(state.range(0)));
    RecordingSink sink;
    // The session and view are built once, so only openRawFile falls inside the timed loop.
    ProfileSession session(iniFile(), sink);
    HeadlessView view(session);
    for (auto _ : state) {
        if (!session.openRawFile(path, view)) state.SkipWithError("open failed");
        // Reading the last point's depth makes the recomputed profile observable, so the work
        // cannot be discarded.
        benchmark::DoNotOptimize(session.data.points[session.data.pointCount - 1].depth);
    }
}

// range(1) is the admittance model of the region.
void BM_Recompute(benchmark::State& state) {
    const std::string& path = largeFile(static_cast<int>(state.range(0)));
    RecordingSink sink;
    ProfileSession session(iniFile(), sink);
    HeadlessView view(session);
    if (!session.openRawFile(path, view)) state.SkipWithError("open failed");
    // The file is loaded once before the loop. Then the first region's model is set from range(1),
    // so each timed iteration recomputes the profile already in memory under that model.
    session.state.regions[0].model = static_cast<ModelKind>(state.range(1));
    for (auto _ : state) {
        session.recomputeProfile();
        benchmark::DoNotOptimize(session.data.points[0].depth);
    }
}

void BM_CsvExport(benchmark::State& state) {
    const std::string& path = largeFile(static_cast<int>(state.range(0)));
    RecordingSink sink;
    ProfileSession session(iniFile(), sink);
    HeadlessView view(session);
    if (!session.openRawFile(path, view)) state.SkipWithError("open failed");
    // One output path is reused, so each iteration overwrites the same CSV.
    std::string out = (tempDir() / "bench.csv").string();
    for (auto _ : state) {
        if (!saveResultFile(out, ResultKind::Csv, PlotMode::LogNPoints, session.rawFile, session.state,
                            session.data, ScaleLine{}, sink))
            state.SkipWithError("save failed");
    }
}

} // namespace

BENCHMARK(BM_SequentialRead)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetAndRecompute)->Arg(1000000)->Unit(benchmark::kMillisecond);
// BM_Recompute is registered three times, once for each model, passed as range(1).
BENCHMARK(BM_Recompute)->Args({1000000, Parallel})->Args({1000000, Series})->Args({1000000, ThreeTerm})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
