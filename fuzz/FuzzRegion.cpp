// The text of a --region option, then the region it describes applied through the region bar's rules
// as the batch tool applies it: what is accepted must make a usable region.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "batch/BatchOptions.h"
#include "processing/MaterialTable.h"
#include "processing/RegionBarModel.h"

using namespace tarvonel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string ini = [] {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string path = std::string(dir) + "/tarvonel-fuzz-region-" + std::to_string(getpid()) + ".ini";
        std::ofstream(path) << "[SEMICONDUCTORS]\nGaAs=2 12.9 144.64 5.317\nAlAs=2 10.1 101.9 3.76\n";
        return path;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    RegionSpec spec;
    std::string error;
    const bool ok = parseRegionSpec(text, spec, error);
    if (ok != error.empty()) std::abort();  // a refusal always says why
    if (!ok) return 0;
    if (spec.end && *spec.end < 1) std::abort();
    if (spec.model && (*spec.model < 0 || *spec.model > 2)) std::abort();

    RecordingSink sink;
    MaterialTable table(ini, sink);
    RegionBarModel bar;
    bar.materials = {"GaAs", "AlAs"};
    bar.selection1 = bar.selection2 = 0;
    bar.wettedText = "0.2";
    bar.illuminatedText = "0.15";
    bar.modelChecked = 0;
    if (spec.mat1) bar.selection1 = bar.findPrefix(spec.mat1->c_str());
    if (spec.mat2) bar.selection2 = bar.findPrefix(spec.mat2->c_str());
    if (spec.x) bar.compositionText = *spec.x;
    if (spec.wet) bar.wettedText = *spec.wet;
    if (spec.ill) bar.illuminatedText = *spec.ill;
    if (spec.eac) bar.eacChecked = *spec.eac;
    if (spec.model) bar.modelChecked = *spec.model;
    Region r;
    r.wettedArea = 0.2;
    r.illuminatedArea = 0.15;
    if (bar.storeRegion(r, table, sink)) {
        if (!(r.wettedArea >= 0.001) || !(r.illuminatedArea >= 0.001)) std::abort();
        if (r.model < 0 || r.model > 2) std::abort();
    } else if (!(r.wettedArea >= 0.001) || !(r.illuminatedArea >= 0.001)) {
        std::abort();  // a refused area never reaches the region
    }
    return 0;
}
