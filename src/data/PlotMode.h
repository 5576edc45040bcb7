#pragma once
// The seven graphs and everything the data layer knows of each: one row per mode.
// How a mode is drawn (axes, series, readouts) is the graph layer's own table.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tarvonel {

enum class PlotMode : int {
    LogNPoints = 1,
    LogNRegions = 2,
    IEtch = 3,
    VmIm = 4,
    YDissip = 5,
    FlatBand = 6,
    RSeries = 7,
};

// The number of rows of the table below; the table's definition checks it.
inline constexpr std::size_t kPlotModeCount = 7;

class RawFile;
struct DataSet;
struct ProfilePoint;

// How a mode fills plotValue1/plotValue2 of every point from the records; the log-N
// modes read nothing (they show the computed profile).
struct PlotValueRule {
    void (*start)(DataSet& data);  // before the first point; may be null
    void (*point)(const RawFile& file, ProfilePoint& p, DataSet& data);
    void (*finish)(DataSet& data);  // after the last point; may be null
};

struct PlotModeInfo {
    PlotMode mode;
    const char* optionName;  // the batch tool's --mode
    const char* menuText;    // the Graph menu
    int commandId;           // the Graph menu command
    const char* tnTag;       // first word of a .tn file
    int tnValues;            // values of a .tn row after the depth: 1 or 2
    bool logN;               // shows the profile (N over depth) rather than record values
    bool needsVersion4;      // only version-4 records carry its values
    PlotValueRule values;    // unused by the log-N modes
    // The columns of plotValue1 and plotValue2 in the full-precision table, with their
    // units; null where the mode has no such measured value (the log-N modes show N).
    const char* tableColumns[2];
};

std::span<const PlotModeInfo> plotModes();
const PlotModeInfo& plotModeInfo(PlotMode mode);
std::optional<PlotMode> plotModeFromOptionName(std::string_view name);
std::optional<PlotMode> plotModeFromCommand(int commandId);

inline bool isLogNMode(PlotMode mode) { return plotModeInfo(mode).logN; }

} // namespace tarvonel
