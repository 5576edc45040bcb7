#include "graph/CursorReadout.h"

#include <charconv>
#include <cstdlib>

#include "data/NumberFormat.h"
#include "graph/GraphView.h"

namespace tarvonel {

namespace {

enum class Style { None, Fixed, Signed, Concentration };

// How one readout writes its value: "%.*f", "%+.*f" or the shortened "%.2e".
struct ValueFormat {
    Style style = Style::None;
    const char* prefix = "";
    int decimals = 0;
};

struct ModeReadout {
    PlotMode mode;
    ValueFormat first;
    ValueFormat second;
};

constexpr ModeReadout kModeReadouts[] = {
    {PlotMode::LogNPoints, {Style::Concentration, "N= ", 2}, {}},
    {PlotMode::LogNRegions, {Style::Concentration, "N= ", 2}, {}},
    {PlotMode::IEtch, {Style::Fixed, "Ie= ", 2}, {}},
    {PlotMode::VmIm, {Style::Signed, "Vm= ", 2}, {Style::Signed, "Im= ", 2}},
    {PlotMode::YDissip, {Style::Fixed, "Y= ", 0}, {Style::Fixed, "D= ", 2}},
    {PlotMode::FlatBand, {Style::Signed, "FBP= ", 2}, {}},
    {PlotMode::RSeries, {Style::Fixed, "Rs= ", 0}, {}},
};

std::string signedFixed(double value, int decimals) {
    std::string s = formatFixed(value, decimals);
    if (s.empty() || s[0] != '-') s.insert(s.begin(), '+');
    return s;
}

std::string formatValue(const ValueFormat& f, double value) {
    switch (f.style) {
    case Style::None: return {};
    case Style::Fixed: return f.prefix + formatFixed(value, f.decimals);
    case Style::Signed: return f.prefix + signedFixed(value, f.decimals);
    case Style::Concentration: return concentrationReadout(value);
    }
    return {};
}

} // namespace

std::string concentrationReadout(double n) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific, 2);
    std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
    const std::size_t e = s.find('e');
    if (e != std::string::npos && e + 2 < s.size()) {
        // to_chars writes "e+16" or "e-03"; the readout drops the plus sign only.
        const char sign = s[e + 1];
        std::string digits = s.substr(e + 2);
        if (digits.size() < 2) digits.insert(digits.begin(), '0');
        s = s.substr(0, e + 1) + (sign == '-' ? "-" : "") + digits;
    }
    return "N= " + s;
}

CursorReadout UpdateCursorReadout(const GraphView& view, int dx, int dy) {
    CursorReadout r;
    r.depth = "X= " + formatFixed(view.depthAxis.pixelToValue(dx), 3) + " \xB5m";
    for (const ModeReadout& m : kModeReadouts) {
        if (m.mode != view.plotMode) continue;
        r.first = formatValue(m.first, view.leftAxis->pixelToValue(dy));
        if (view.rightAxis && m.second.style != Style::None)
            r.second = formatValue(m.second, view.rightAxis->pixelToValue(dy));
    }
    return r;
}

CursorReadout cursorReadoutAt(const GraphView& view, Point p) {
    const Rect& plot = view.plotRect();
    if (p.x < plot.left || p.y < plot.top || p.x > plot.right || p.y > plot.bottom) return {};
    return UpdateCursorReadout(view, p.x - plot.left, p.y - plot.bottom);
}

} // namespace tarvonel
