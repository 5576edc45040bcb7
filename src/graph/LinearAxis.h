#pragma once

#include <string>

#include "graph/Axis.h"

namespace tarvonel {

// One row of the tick-step table: spans up to `upTo` (inclusive or not, see
// tickStepFor) use these steps.
struct TickStep {
    double tick;
    double label;
    int decimals;
};

// The tick step, label step and decimals for a span; false when the span gets no
// ticks at all (below 0.000999, above 65535, or not a number).
bool tickStepFor(double span, TickStep& step);

// The range a linear axis takes to show values from lo to hi: a margin of 5 % of the
// span on each side, widened to whole ticks of the step the span gets, so no value
// sits on the frame. Equal values sit in the middle of a range of half their size (of
// 1 for zero) on each side.
struct AxisRange {
    double min;
    double max;
};
AxisRange fitLinearRange(double lo, double hi);

// "%.*f" as the C locale writes it, whatever locale the toolkit has set.
std::string formatFixedLabel(double value, int decimals);

class LinearAxis : public Axis {
public:
    LinearAxis(AxisContext& context, AxisSide side, TickStyle tickStyle, const char* title,
               double min, double max, bool zeroLine);

    void draw(Canvas& dc) override;
    void setRangeFromPixels(int first, int second) override;
    int valueToPixel(double value) const override;
    double pixelToValue(int offset) const override;

    // Sets scale for the present plot rectangle, as draw does first.
    void updateScale();

    double min;
    double max;
    bool zeroLine;
};

} // namespace tarvonel
