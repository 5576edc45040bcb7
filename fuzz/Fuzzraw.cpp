// Feeds arbitrary bytes to the whole open path: header reading, Reset, the recompute,
// every plot mode's values, Auto Scale and both result files.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "data/ResultWriter.h"
#include "processing/ProfileSession.h"
#include "processing/HeadlessView.h"

using namespace tarvonel;

namespace {
std::string scratch(const char* name) {
    // /dev/shm is used when writable. The process id in the name keeps parallel fuzzer processes
    // from sharing files.
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/tarvonel-fuzz-" + std::to_string(getpid()) + "-" + name;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The INI with three materials is written once per process and reused by every input.
    static const std::string ini = [] {
        std::string path = scratch("Halvenor.ini");
        std::ofstream(path) << "[SEMICONDUCTORS]\nGaAs=2 12.9 144.64 5.317\nAlAs=2 10.1 101.9 3.76\n"
                               "InP=2 12.4 145.79 4.81\n";
        return path;
    }();
    static const std::string raw = scratch("input.raw");
    {
        // The inner scope closes the stream, so all bytes are on disk before the session opens the
        // file.
        std::ofstream out(raw, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    RecordingSink sink;
    ProfileSession session(ini, sink);
    HeadlessView view(session);
    // Later steps run only for files that opened with fewer than 100,000 points, which bounds the
    // time spent per input.
    if (session.openRawFile(raw, view) && session.data.pointCount < 100000) {
        for (int m = 1; m <= 7; ++m) {
            auto mode = static_cast<PlotMode>(m);
            session.rawFile.fillPlotValues(mode, session.data);
            std::ostringstream out;
            // Mode 1 is written as CSV and the others as Tn, all into memory, so nothing touches
            // the disk.
            writeResult(out, m == 1 ? ResultKind::Csv : ResultKind::Tn, mode, session.rawFile, session.state,
                        session.data, ScaleLine{});
        }
        session.rawFile.informationText();
        // Reprocessing runs last, on the data as the plot-mode steps left it.
        session.reprocessProfile(view);
    }
    return 0;
}
