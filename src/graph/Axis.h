#pragma once
// The axis family: how values map to pixels and back, and how an axis draws its
// ticks, labels and title around the plot rectangle.

#include <cstdint>

#include "graph/Canvas.h"

namespace tarvonel {

enum class AxisSide : std::int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };

enum class TickStyle : std::int32_t { None = 0, OwnSide = 1, BothSides = 2, Gridlines = 3 };

enum TickFlags : unsigned {
    TickNear = 1,    // inward from the left edge (vertical axis) or the bottom edge
    TickFar = 2,     // inward from the right edge or the top edge
    TickAcross = 4,  // across the whole plot
};

// Device-dependent sizes, in units of the device being drawn on.
struct GraphMetrics {
    int avgCharWidth = 0;
    int charHeight = 0;
    int tickLength = 4;
};

// What the axes share with the view that owns them.
struct AxisContext {
    Rect plotRect;
    GraphMetrics metrics;
    LogFont graphFont{-14, 0, 0, false, "Arial"};
};

// Pixel offsets are kept within this bound, so a value far off the plot (or infinite)
// still gives an int, and sums with the plot origin cannot overflow.
constexpr int kPixelLimit = 1 << 22;
// Where a value that is not a number lands: far below or right of every plot.
constexpr int kNoPixel = kPixelLimit;

// Half away from zero; NaN gives kNoPixel, everything else is clamped to kPixelLimit.
int roundToPixel(double x);

class Axis {
public:
    Axis(AxisContext& context, AxisSide side, TickStyle tickStyle, const char* title);
    virtual ~Axis() = default;
    Axis(const Axis&) = delete;
    Axis& operator=(const Axis&) = delete;

    virtual void draw(Canvas& dc);
    virtual void setRangeFromPixels(int first, int second);
    virtual int valueToPixel(double value) const = 0;
    virtual double pixelToValue(int offset) const = 0;

    void drawTitle(Canvas& dc, const Rect& outer);
    void drawTickAtX(Canvas& dc, int x, unsigned flags) const;
    void drawTickAtY(Canvas& dc, int y, unsigned flags) const;

    bool isVertical() const { return side == AxisSide::Left || side == AxisSide::Right; }
    // plot left for horizontal axes, plot bottom for vertical ones
    int pixelOrigin() const;
    // The flags every tick of this axis gets from its tick style.
    unsigned tickFlags() const;
    // Length of the axis in device pixels: negative for vertical axes (y grows down).
    int axisPixels() const;

    double scale = 1.0;
    const char* title;
    AxisSide side;
    TickStyle tickStyle;

protected:
    AxisContext& context_;
};

} // namespace tarvonel
