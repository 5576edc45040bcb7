#pragma once

#include <cstdint>
#include <string>

#include "data/Region.h"

namespace tarvonel {

// Processing state shared by the commands.
struct AppState {
    std::int32_t version = 0;         // format version of the open file
    RegionTable regions;
    std::int32_t currentRegion = -1;  // -1 before the first file
    std::int32_t currentPoint = -1;
    double electrolyteResistance = 0; // ohms, 3-Term model of versions 2 and 3
    bool forceDepth = false;
    double forcedDepth = 0;           // um
    std::string iniPath;
    std::string workDirectory;
};

} // namespace tarvonel
