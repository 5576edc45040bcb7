/*
 * Turns a pointer position over the graph into the texts of the function bar. cursorReadoutAt
 * checks the pointer against the plot frame and converts it to offsets from the plot's left and
 * bottom edges. UpdateCursorReadout maps those offsets back through the axes and formats each
 * value with the readout format of the current plot mode.
 */
#include "graph/CursorReadout.h"

#include <charconv>
#include <cstdlib>

#include "data/NumberFormat.h"
#include "graph/GraphView.h"
#include "graph/ModeDrawing.h"

namespace tarvonel {

namespace {

std::string signedFixed(double value, int decimals) {
    std::string s = formatFixed(value, decimals);
    // A plus sign is added unless a minus is already there, so 0 gives "+0.000" with three
    // decimals.
    if (s.empty() || s[0] != '-') s.insert(s.begin(), '+');
    return s;
}

std::string formatValue(const ReadoutFormat& f, double value) {
    switch (f.style) {
    case ReadoutStyle::None: return {};
    case ReadoutStyle::Fixed: return f.prefix + formatFixed(value, f.decimals);
    case ReadoutStyle::Signed: return f.prefix + signedFixed(value, f.decimals);
    // The concentration style ignores the format's prefix and decimals.
    case ReadoutStyle::Concentration: return concentrationReadout(value);
    }
    return {};
}

} // namespace

std::string concentrationReadout(double n) {
    if (const char* text = nonFiniteText(n)) return std::string("N= ") + text;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific, 2);
    // If to_chars fails, s stays empty and no 'e' is found, so the text is just "N= ".
    std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
    const std::size_t e = s.find('e');
    // The test requires both a sign and at least one digit after the 'e'. For example, 1.234e16
    // becomes "1.23e+16" and then "1.23e16", while 5e-3 stays "5.00e-03".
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
    const ModeDrawing& m = modeDrawing(view.plotMode);
    r.first = formatValue(m.firstReadout, view.leftAxis->pixelToValue(dy));
    if (view.rightAxis && m.secondReadout.style != ReadoutStyle::None)
        r.second = formatValue(m.secondReadout, view.rightAxis->pixelToValue(dy));
    return r;
}

CursorReadout cursorReadoutAt(const GraphView& view, Point p) {
    const Rect& plot = view.plotRect();
    // The right and bottom lines count as inside, so there dx equals the plot width and dy is 0.
    if (p.x < plot.left || p.y < plot.top || p.x > plot.right || p.y > plot.bottom) return {};
    return UpdateCursorReadout(view, p.x - plot.left, p.y - plot.bottom);
}

} // namespace tarvonel
