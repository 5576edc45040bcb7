/*
 * Holds each plot mode's drawing description in one constant table and looks a row up by mode. The
 * value functions read a ProfilePoint's plot values, scale them to microsiemens or divide them
 * into a ratio. They are stored as function pointers in the rows' series, and modeDrawing turns
 * the mode's number into a row index.
 */
#include "graph/ModeDrawing.h"

#include <cstddef>

namespace tarvonel {

namespace {

constexpr ColorRef kBlue = rgb(0, 0, 255);
constexpr ColorRef kGreen = rgb(0, 255, 0);
constexpr ColorRef kRed = rgb(255, 0, 0);

// Siemens to microsiemens, the unit of the admittance axis.
constexpr double kMicro = 1e6;

constexpr double value1(const ProfilePoint& p) { return p.plotValue1; }
constexpr double value2(const ProfilePoint& p) { return p.plotValue2; }
double value1Micro(const ProfilePoint& p) { return p.plotValue1 * kMicro; }
double value2Micro(const ProfilePoint& p) { return p.plotValue2 * kMicro; }
// Both values are taken as double before dividing. With plotValue2 at 0 the result is infinite or
// NaN, and the series bridges it as a value that is not finite.
double dissipation(const ProfilePoint& p) { return double(p.plotValue1) / double(p.plotValue2); }

using S = ReadoutStyle;
constexpr ReadoutFormat kConcentration{S::Concentration, "N= ", 2};

// In PlotMode order: row i is mode i + 1.
const ModeDrawing kModeDrawings[] = {
    {PlotMode::LogNPoints, AxisId::Concentration, AxisId::None, false, 0, {}, {}, kConcentration, {}},
    {PlotMode::LogNRegions, AxisId::Concentration, AxisId::None, true, 0, {}, {}, kConcentration, {}},
    {PlotMode::IEtch, AxisId::EtchCurrent, AxisId::None, false, 0, {},
     {{AxisId::EtchCurrent, value1}},
     {S::Fixed, "Ie= ", 2}, {}},
    {PlotMode::VmIm, AxisId::MeasVoltage, AxisId::MeasCurrent, false, 0, {},
     {{AxisId::MeasVoltage, value2}, {AxisId::MeasCurrent, value1, SeriesPen::OnePixel, kRed}},
     {S::Signed, "Vm= ", 2}, {S::Signed, "Im= ", 2}},
    {PlotMode::YDissip, AxisId::Admittance, AxisId::Dissipation, false, kMicro,
     {{"Yreal", kGreen, 0}, {"Yimag", kBlue, 6}},
     {{AxisId::Admittance, value2Micro, SeriesPen::PenWidth, kBlue},
      {AxisId::Admittance, value1Micro, SeriesPen::PenWidth, kGreen},
      {AxisId::Dissipation, dissipation, SeriesPen::PenWidth, kRed}},
     {S::Fixed, "Y= ", 0}, {S::Fixed, "D= ", 2}},
    {PlotMode::FlatBand, AxisId::FlatBand, AxisId::None, false, 0, {},
     {{AxisId::FlatBand, value1}},
     {S::Signed, "FBP= ", 2}, {}},
    {PlotMode::RSeries, AxisId::SeriesResistance, AxisId::None, false, 0, {},
     {{AxisId::SeriesResistance, value1}},
     {S::Fixed, "Rs= ", 0}, {}},
};

constexpr std::size_t kModeCount = sizeof kModeDrawings / sizeof kModeDrawings[0];

} // namespace

const ModeDrawing& modeDrawing(PlotMode mode) {
    // Modes number from 1, so mode 1 is row 0. A mode of 0 or below wraps to a huge index through
    // the size_t cast. Like any number past the seventh row, it then falls back to the first row.
    const auto i = static_cast<std::size_t>(static_cast<int>(mode) - 1);
    return i < kModeCount ? kModeDrawings[i] : kModeDrawings[0];
}

} // namespace tarvonel
