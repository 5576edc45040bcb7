#pragma once
// How each plot mode is drawn: its axes, its series and legends, and the readouts of
// the pointer. One row per mode; what a mode is otherwise lives in data/PlotMode.h.

#include "data/DataSet.h"
#include "data/PlotMode.h"
#include "graph/Canvas.h"

namespace tarvonel {

// The nine axes of the graph window.
enum class AxisId {
    None,
    Depth,
    Admittance,
    EtchCurrent,
    MeasVoltage,
    MeasCurrent,
    FlatBand,
    Dissipation,
    SeriesResistance,
    Concentration,
};

// The pen of a series: the one the axes left selected, or a colour one pixel wide even
// on paper, or a colour at the graph's pen width.
enum class SeriesPen { AsSelected, OnePixel, PenWidth };

// One polyline over depth, bridging hidden points and values that are not finite.
struct SeriesSpec {
    AxisId axis = AxisId::None;
    double (*value)(const ProfilePoint& p) = nullptr;
    SeriesPen pen = SeriesPen::AsSelected;
    ColorRef colour = kBlack;
};

// A coloured word above the plot's top left corner, offset by whole average characters.
struct LegendSpec {
    const char* text = nullptr;
    ColorRef colour = kBlack;
    int offsetChars = 0;
};

enum class ReadoutStyle { None, Fixed, Signed, Concentration };

// How a readout writes its value: "%.*f", "%+.*f" or the shortened "%.2e".
struct ReadoutFormat {
    ReadoutStyle style = ReadoutStyle::None;
    const char* prefix = "";
    int decimals = 0;
};

struct ModeDrawing {
    PlotMode mode;
    AxisId left;
    AxisId right;  // None: one axis only
    // The log-N modes draw the profile: markers, or the region numbers when this is set.
    bool regionLabels;
    // After the plot values are read, the left axis reaches to data.value2Max times this
    // (0: the axis keeps its range).
    double leftMaxPerValue2Max;
    LegendSpec legends[2];  // drawn before the series
    SeriesSpec series[3];   // in drawing order; unused entries have no value
    ReadoutFormat firstReadout;   // the left axis' value under the pointer
    ReadoutFormat secondReadout;  // the right axis' value
};

const ModeDrawing& modeDrawing(PlotMode mode);

} // namespace tarvonel
