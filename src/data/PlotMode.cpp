#include "data/PlotMode.h"

#include <complex>

#include "data/DataSet.h"
#include "data/RawFile.h"

namespace tarvonel {

namespace {

float asFloat(double v) { return static_cast<float>(v); }

// I-etch: the etch current; its axis reaches 0.1 above the largest.
constexpr PlotValueRule kEtchCurrent{
    [](DataSet& d) { d.valueMax = 0; },
    [](const RawFile& f, ProfilePoint& p, DataSet& d) {
        const double v = f.etchCurrent();
        p.plotValue1 = asFloat(v);
        if (v > d.valueMax) d.valueMax = v;
    },
    [](DataSet& d) { d.valueMax += 0.1; },
};

// Vm + Im: the measuring current first, the voltage second, whose range gets a margin.
constexpr PlotValueRule kMeasuring{
    [](DataSet& d) {
        d.value2Min = 10.0;
        d.value2Max = -10.0;
    },
    [](const RawFile& f, ProfilePoint& p, DataSet& d) {
        const double vm = f.measVoltage();
        p.plotValue1 = asFloat(f.measCurrent());
        p.plotValue2 = asFloat(vm);
        if (vm < d.value2Min) d.value2Min = vm;
        if (vm > d.value2Max) d.value2Max = vm;
    },
    [](DataSet& d) {
        d.value2Min -= 0.05;
        d.value2Max += 0.05;
    },
};

// Y + Dissip: both parts of the admittance; the largest imaginary part scales the axis.
constexpr PlotValueRule kAdmittance{
    [](DataSet& d) { d.value2Max = 0; },
    [](const RawFile& f, ProfilePoint& p, DataSet& d) {
        const std::complex<double> y = f.admittance();
        p.plotValue1 = asFloat(y.real());
        p.plotValue2 = asFloat(y.imag());
        if (y.imag() > d.value2Max) d.value2Max = y.imag();
    },
    nullptr,
};

constexpr PlotValueRule kFlatBand{
    nullptr,
    [](const RawFile& f, ProfilePoint& p, DataSet&) {
        p.plotValue1 = asFloat(f.flatBandPotential());
        p.plotValue2 = 0;  // the .tn row has a second column; keep it defined
    },
    nullptr,
};

constexpr PlotValueRule kSeriesResistance{
    nullptr,
    [](const RawFile& f, ProfilePoint& p, DataSet&) {
        // Only version-4 records carry a series resistance.
        p.plotValue1 = f.version() == 4 ? f.seriesResistance() : 0.0f;
    },
    nullptr,
};

constexpr PlotValueRule kNone{nullptr, nullptr, nullptr};

// In PlotMode order: row i is mode i + 1. The Graph menu command of a mode is 990 + its
// value, as the menu resources always had it.
constexpr PlotModeInfo kPlotModes[] = {
    // mode                  option           menu text         cmd  tag        n  logN   v4
    // and below each, the table's columns of its values
    {PlotMode::LogNPoints, "log-n-points", "log-N points", 991, "ETCH", 1, true, false, kNone, {}},
    {PlotMode::LogNRegions, "log-n-regions", "log-N regions", 992, "ETCH", 1, true, false, kNone, {}},
    {PlotMode::IEtch, "i-etch", "I-etch", 993, "Ietch", 1, false, false, kEtchCurrent,
     {"Ie (mA/cm2)", nullptr}},
    {PlotMode::VmIm, "vm-im", "Vm + Im", 994, "I&Vmeas", 2, false, false, kMeasuring,
     {"Im (mA/cm2)", "Vm (V)"}},
    {PlotMode::YDissip, "y-dissip", "Y + Dissip", 995, "Yr&Yi", 2, false, false, kAdmittance,
     {"Yreal (S)", "Yimag (S)"}},
    {PlotMode::FlatBand, "flat-band", "Flat Band Pot.", 996, "FBP", 2, false, false, kFlatBand,
     {"FBP (V)", nullptr}},
    {PlotMode::RSeries, "r-series", "R-series", 997, "Rs", 1, false, true, kSeriesResistance,
     {"Rs (ohm)", nullptr}},
};

constexpr std::size_t kModeCount = sizeof kPlotModes / sizeof kPlotModes[0];
static_assert(kModeCount == kPlotModeCount);

} // namespace

std::span<const PlotModeInfo> plotModes() { return kPlotModes; }

const PlotModeInfo& plotModeInfo(PlotMode mode) {
    const auto i = static_cast<std::size_t>(static_cast<int>(mode) - 1);
    // A value outside the enumeration reads as the first mode rather than past the table.
    return i < kModeCount ? kPlotModes[i] : kPlotModes[0];
}

std::optional<PlotMode> plotModeFromOptionName(std::string_view name) {
    for (const PlotModeInfo& m : kPlotModes)
        if (name == m.optionName) return m.mode;
    return std::nullopt;
}

std::optional<PlotMode> plotModeFromCommand(int commandId) {
    for (const PlotModeInfo& m : kPlotModes)
        if (commandId == m.commandId) return m.mode;
    return std::nullopt;
}

} // namespace tarvonel
