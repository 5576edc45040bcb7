#pragma once

#include <cstdint>

#include "graph/Axis.h"

namespace tarvonel {

// A vertical axis of decades; values are taken as magnitudes.
class LogAxis : public Axis {
public:
    LogAxis(AxisContext& context, AxisSide side, TickStyle tickStyle, const char* title,
            std::int32_t minExponent, std::int32_t maxExponent);

    void draw(Canvas& dc) override;
    void setRangeFromPixels(int first, int second) override;
    // A value of exactly 0 has no logarithm: it sits at the bottom of the axis.
    int valueToPixel(double value) const override;
    double pixelToValue(int offset) const override;

    // Sets scale for the present plot rectangle, as draw does first.
    void updateScale();

    std::int32_t minExponent;
    std::int32_t maxExponent;
};

} // namespace tarvonel
