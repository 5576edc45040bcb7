/*
 * Maps values to pixels on a base-10 log scale whose bounds are whole exponents, for the
 * concentration axis. updateScale turns the exponent range into pixels per decade, and draw calls
 * it before labelling each decade. setRangeFromPixels turns a zoom drag back into whole exponents,
 * so the next draw sees a new decade count.
 */
#include "graph/LogAxis.h"

#include <cmath>
#include <string>

namespace tarvonel {

namespace {

// log10 of 2 to 9, to four decimals.
constexpr double kMinorTicks[] = {0.301, 0.4771, 0.6021, 0.699, 0.7782, 0.8451, 0.9031, 0.9542};

// draw skips the axis when it spans more than this many decades, or less than one.
constexpr int kMaxDecades = 12;
// Exponents far beyond any concentration; keeps a wild zoom from overflowing an int.
constexpr double kExponentLimit = 1000;

// Truncates toward zero and sends NaN to 0. Example: 3.7 gives 3, and -2.5 gives -2.
std::int32_t truncExponent(double t) {
    if (std::isnan(t)) return 0;
    if (t > kExponentLimit) t = kExponentLimit;
    if (t < -kExponentLimit) t = -kExponentLimit;
    return static_cast<std::int32_t>(t);
}

} // namespace

LogAxis::LogAxis(AxisContext& context, AxisSide side, TickStyle tickStyle, const char* title,
                 std::int32_t minExponent, std::int32_t maxExponent)
    : Axis(context, side, tickStyle, title), minExponent(minExponent), maxExponent(maxExponent) {}

void LogAxis::updateScale() {
    const int pixels = axisPixels();
    const double decades = static_cast<double>(maxExponent) - minExponent;
    // Equal exponents would give no scale; map as if the axis were one decade high.
    double s = pixels / decades;
    // Equal exponents give an infinite s, which becomes pixels. A zero-pixel axis becomes -1.
    if (!std::isfinite(s) || s == 0) s = pixels != 0 ? pixels : -1;
    scale = s;
}

int LogAxis::valueToPixel(double value) const {
    const double a = std::fabs(value);
    // Zero has no logarithm, so it lands at offset 0, the minExponent position. The sign of a
    // negative value is dropped.
    if (a == 0) return 0;
    return roundToPixel((std::log10(a) - minExponent) * scale);
}

double LogAxis::pixelToValue(int offset) const {
    return std::pow(10.0, offset / scale + minExponent);
}

void LogAxis::draw(Canvas& dc) {
    const double decades = static_cast<double>(maxExponent) - minExponent;
    updateScale();
    if (decades < 1 || decades > kMaxDecades) return;

    const Rect& plot = context_.plotRect;
    const GraphMetrics& m = context_.metrics;
    // -scale is the pixel height of one decade, so minor ticks appear only above 60 pixels.
    const bool minor = -scale > 60;
    int labelX;
    if (side == AxisSide::Right) {
        labelX = plot.right + m.avgCharWidth / 2;
        dc.setTextAlign(AlignLeft | AlignBottom);
    } else {
        labelX = plot.left - m.avgCharWidth / 2;
        dc.setTextAlign(AlignRight | AlignBottom);
    }
    const unsigned flags = tickFlags();

    // Each exponent gets a label. The first gets no major tick, and the last gets neither ticks
    // nor minor ticks.
    for (std::int32_t e = minExponent;; ++e) {
        const int y = roundToPixel((e - minExponent) * scale) + plot.bottom;
        dc.textOut(labelX, y + m.charHeight / 2, std::to_string(e));
        if (e == maxExponent) break;
        if (e > minExponent) drawTickAtY(dc, y, flags);
        if (minor) {
            for (double d : kMinorTicks)
                drawTickAtY(dc, roundToPixel((e + d - minExponent) * scale) + plot.bottom, flags);
        }
    }
}

void LogAxis::setRangeFromPixels(int first, int second) {
    const int origin = context_.plotRect.bottom;
    const double base = minExponent;
    const double top = (second - origin) / scale + base;
    const double bottom = (first - origin) / scale + base;
    // Example: a drag from 1.7 to 3.4 gives exponents 1 to 4, which covers the whole dragged span.
    maxExponent = truncExponent(top) + 1;
    minExponent = truncExponent(bottom);
}

} // namespace tarvonel
