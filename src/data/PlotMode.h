#pragma once

namespace tarvonel {

// The seven graphs; the Graph menu command of a mode is 990 + its value.
enum class PlotMode : int {
    LogNPoints = 1,
    LogNRegions = 2,
    IEtch = 3,
    VmIm = 4,
    YDissip = 5,
    FlatBand = 6,
    RSeries = 7,
};

// The two log-N modes are exactly those below 3.
inline bool isLogNMode(PlotMode mode) { return static_cast<int>(mode) < 3; }

} // namespace tarvonel
