#include "graph/LinearAxis.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace tarvonel {

namespace {

struct TickStepRow {
    double upTo;     // the largest span of the row ...
    bool inclusive;  // ... itself included, or only spans below it
    TickStep step;
};

// Below 1 the bounds are inclusive decimals (0.3999, not 0.4); from 1 upward a span
// belongs to the row of its whole part, which is the same as "below the next bound".
constexpr TickStepRow kTickSteps[] = {
    {0.00999, true, {0.001, 0.001, 3}},
    {0.01999, true, {0.001, 0.002, 3}},
    {0.03999, true, {0.005, 0.005, 3}},
    {0.0999, true, {0.005, 0.01, 2}},
    {0.1999, true, {0.01, 0.02, 2}},
    {0.3999, true, {0.05, 0.05, 2}},
    {1, false, {0.05, 0.1, 1}},
    {2, false, {0.1, 0.2, 1}},
    {5, false, {0.5, 0.5, 1}},
    {10, false, {0.5, 1, 0}},
    {20, false, {1, 2, 0}},
    {50, false, {5, 5, 0}},
    {100, false, {5, 10, 0}},
    {200, false, {10, 20, 0}},
    {500, false, {50, 50, 0}},
    {1000, false, {50, 100, 0}},
    {2000, false, {100, 200, 0}},
    {5000, false, {500, 500, 0}},
    {10000, false, {500, 1000, 0}},
    {20000, false, {1000, 2000, 0}},
    {50000, false, {5000, 5000, 0}},
    {65535, true, {5000, 10000, 0}},
};

constexpr double kMinSpan = 0.000999;
constexpr double kMaxSpan = 65535;
constexpr double kMinWidth = 0.005;
// More ticks than any row of the table can give; stops the loop when a step added to
// a huge value no longer moves it.
constexpr int kMaxTicks = 64;

} // namespace

bool tickStepFor(double span, TickStep& step) {
    if (!(span >= kMinSpan && span <= kMaxSpan)) return false;
    for (const TickStepRow& row : kTickSteps) {
        if (row.inclusive ? span <= row.upTo : span < row.upTo) {
            step = row.step;
            return true;
        }
    }
    return false;
}

AxisRange fitLinearRange(double lo, double hi) {
    if (!(lo <= hi)) std::swap(lo, hi);
    if (lo == hi) {
        const double half = lo == 0 ? 1.0 : std::fabs(lo) * 0.5;
        return {lo - half, hi + half};
    }
    const double margin = (hi - lo) * 0.05;
    const double paddedLo = lo - margin, paddedHi = hi + margin;
    TickStep step{};
    if (!tickStepFor(paddedHi - paddedLo, step)) return {paddedLo, paddedHi};
    double min = std::floor(paddedLo / step.tick) * step.tick;
    double max = std::ceil(paddedHi / step.tick) * step.tick;
    // Whole ticks widen the span, which may ask for a coarser step; one more pass.
    if (tickStepFor(max - min, step)) {
        min = std::floor(paddedLo / step.tick) * step.tick;
        max = std::ceil(paddedHi / step.tick) * step.tick;
    }
    return {min, max};
}

std::string formatFixedLabel(double value, int decimals) {
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return {};
    std::string text(buf, end);
    // Ticks are summed step by step, so the zero tick may come out a hair below zero:
    // a label that reads as zero shows no sign.
    if (text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
    return text;
}

LinearAxis::LinearAxis(AxisContext& context, AxisSide side, TickStyle tickStyle,
                       const char* title, double min, double max, bool zeroLine)
    : Axis(context, side, tickStyle, title), min(min), max(max), zeroLine(zeroLine) {}

void LinearAxis::updateScale() {
    const int pixels = axisPixels();
    double s = pixels / (max - min);
    // Equal bounds (or bounds that are not numbers) have no scale; map as if the range
    // were one unit wide, so points and the cursor readout stay finite.
    if (!std::isfinite(s) || s == 0) s = pixels != 0 ? pixels : (isVertical() ? -1 : 1);
    scale = s;
}

int LinearAxis::valueToPixel(double value) const {
    return roundToPixel((value - min) * scale);
}

double LinearAxis::pixelToValue(int offset) const {
    return offset / scale + min;
}

void LinearAxis::draw(Canvas& dc) {
    double lo = min, hi = max;
    const double span = std::fabs(hi - lo);
    updateScale();
    if (lo > hi) std::swap(lo, hi);

    TickStep step;
    if (!tickStepFor(span, step)) return;

    const double eps = step.tick * 0.0001;
    const double r = std::fmod(lo, step.tick);
    double first;
    if (lo >= 0)
        first = r < eps ? lo : lo - r + step.tick;
    else
        first = r + step.tick < eps ? lo : lo - r;

    const Rect& plot = context_.plotRect;
    const GraphMetrics& m = context_.metrics;
    const bool vertical = isVertical();
    const int origin = pixelOrigin();
    switch (side) {
    case AxisSide::Left: dc.setTextAlign(AlignRight | AlignBottom); break;
    case AxisSide::Top: dc.setTextAlign(AlignCenter | AlignBottom); break;
    case AxisSide::Right: dc.setTextAlign(AlignLeft | AlignBottom); break;
    case AxisSide::Bottom: dc.setTextAlign(AlignCenter | AlignTop); break;
    }
    const unsigned ownFlags = tickFlags();

    const double tol = step.tick * 0.01;
    if (first >= hi + tol) return;
    int count = 0;
    for (double x = first; x < hi + tol && count < kMaxTicks; x += step.tick, ++count) {
        const int p = valueToPixel(x) + origin;
        const unsigned flags = zeroLine && std::fabs(x) < tol ? TickAcross : ownFlags;
        if (vertical)
            drawTickAtY(dc, p, flags);
        else
            drawTickAtX(dc, p, flags);
        if (std::fmod(std::fabs(x) + tol, step.label) < 2 * tol) {
            const std::string text = formatFixedLabel(x, step.decimals);
            switch (side) {
            case AxisSide::Left: dc.textOut(plot.left - m.avgCharWidth / 2, p + m.charHeight / 2, text); break;
            case AxisSide::Top: dc.textOut(p, plot.top - 2, text); break;
            case AxisSide::Right: dc.textOut(plot.right + m.avgCharWidth / 2, p + m.charHeight / 2, text); break;
            case AxisSide::Bottom: dc.textOut(p, plot.bottom + 2, text); break;
            }
        }
    }
}

void LinearAxis::setRangeFromPixels(int first, int second) {
    const int origin = pixelOrigin();
    const bool reversed = max < min;
    const double newMax = pixelToValue(second - origin);
    const double newMin = pixelToValue(first - origin);
    min = newMin;
    max = newMax;
    const double mid = (min + max) / 2;
    if (!reversed) {
        if (min + kMinWidth > max) {
            min = mid - kMinWidth / 2;
            max = mid + kMinWidth / 2;
        }
    } else if (max + kMinWidth > min) {
        max = mid - kMinWidth / 2;
        min = mid + kMinWidth / 2;
    }
}

} // namespace tarvonel
