#pragma once
// How the points of one carrier type are drawn, and the marker shapes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/MessageSink.h"
#include "graph/Canvas.h"

namespace tarvonel {

enum MarkerShape : std::int32_t {
    Cross = 1,         // diagonal x
    Plus = 2,          // upright +
    Dash = 3,          // horizontal bar
    Square = 4,
    Circle = 5,
    TriangleUp = 6,
    TriangleDown = 7,
    Diamond = 8,
};

inline bool isDrawnShape(std::int32_t shape) { return shape >= Cross && shape <= Diamond; }

struct PointStyle {
    std::int32_t shape = Circle;
    std::int32_t size = 4;        // half-size in screen pixels
    ColorRef lineColor = 0;
    ColorRef fillColor = 0;
    friend bool operator==(const PointStyle&, const PointStyle&) = default;
};

// The styles before the INI file is read.
constexpr PointStyle kDefaultNStyle{Circle, 4, rgb(0, 0, 128), rgb(128, 128, 255)};
constexpr PointStyle kDefaultPStyle{Circle, 4, rgb(0, 0, 128), rgb(255, 128, 128)};

// The style of the k-th reference profile: a fixed palette, repeated when there are more
// references than colours, whose colours stay apart from the n (blue) and p (pink)
// defaults; each colour has its own marker shape as well, for a page printed in grey.
PointStyle referenceStyle(std::size_t k);
constexpr std::size_t kReferencePaletteSize = 6;

// Reads "%d %d %x %x" (shape, size, line, fill; colours as hexadecimal 0x00BBGGRR), the
// form of the COLORS keys Npoint and Ppoint. Like scanf, fields are stored in order up
// to the first that does not read; returns how many were stored.
int parsePointStyle(std::string_view text, PointStyle& style);

// The INI's values when a key is missing.
constexpr const char* kDefaultNpointText = "5 5 800000 ff8080";
constexpr const char* kDefaultPpointText = "5 5 80 8080ff";

// The styles as the program reads them at start-up: COLORS Npoint and Ppoint of the
// INI file at iniPath, or their defaults when the file or a key is missing. A value
// too long for the INI's limit is refused (reported to sink when given) and the
// default used instead.
void loadPointStyles(const std::string& iniPath, PointStyle& nStyle, PointStyle& pStyle,
                     MessageSink* sink = nullptr);

// One marker centred on (x, y) with the selected pen and brush. tickLength is the
// device's: 4 on the screen, where size is in pixels; on paper sizes scale with it.
void drawMarker(Canvas& dc, int x, int y, int size, std::int32_t shape, int tickLength);

// How far a marker of this size can reach from its centre, pen included.
int markerReach(int size, int tickLength, int penWidth);
// How far apart (across or up) the centres of two such markers stand that just do not
// touch, pen included.
int markerSpacing(int size, int tickLength, int penWidth);

} // namespace tarvonel
