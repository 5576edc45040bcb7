#pragma once
// The drawing operations the graph needs, and nothing more. Coordinates are integer
// device pixels with y growing downward. Texts are Windows-1252 bytes, as stored.
// QtCanvas paints them on a QPainter; the tests record them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvonel {

// 0x00BBGGRR, red in the lowest byte, as the INI file and the point styles store it.
using ColorRef = std::uint32_t;

constexpr ColorRef rgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr ColorRef kBlack = rgb(0, 0, 0);
constexpr ColorRef kWhite = rgb(255, 255, 255);

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are exclusive wherever a Rect bounds pixels.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A font description in the manner of a LOGFONT. A negative height is the character
// (em) height, a positive one the cell height, 0 the device's choice. Escapement is in
// tenths of a degree counter-clockwise; the graph uses 0 and 900 only.
struct LogFont {
    int height = 0;
    int escapement = 0;
    int weight = 0;       // 0 default, 400 normal, 700 bold
    bool italic = false;
    std::string face;     // empty: the device's default font
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

struct TextMetrics {
    int avgCharWidth = 0;
    int height = 0;
};

// Text alignment: one horizontal and one vertical flag, or-ed together. The point
// given to textOut is the left/centre/right and top/bottom of the text cell.
enum TextAlign : unsigned {
    AlignLeft = 0,
    AlignCenter = 1,
    AlignRight = 2,
    AlignTop = 0,
    AlignBottom = 4,
};
constexpr unsigned kHorizontalAlignMask = 3;

enum class RasterMode {
    Copy,    // pen and brush colours as given
    NotXor,  // NOT (source XOR destination): drawing twice restores the picture
    Black,   // every pixel drawn becomes black
};

enum class BackgroundMode { Opaque, Transparent };

// A small picture (the print logo), pixels as ColorRef row by row.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<ColorRef> pixels;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Solid pen; width 0 or 1 is one pixel.
    virtual void setPen(ColorRef color, int width) = 0;
    virtual void setBrush(ColorRef color) = 0;
    virtual void setNullBrush() = 0;

    // lineTo draws from the current position and leaves the end pixel out, so
    // polylines and markers meet without a doubled pixel.
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;

    // Shapes bounded by (left, top)-(right, bottom), right and bottom exclusive,
    // outlined with the pen and filled with the brush.
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    virtual void ellipse(int left, int top, int right, int bottom) = 0;
    virtual void polygon(const Point* points, int count) = 0;
    // Filled with a colour, no outline, whatever pen and brush are selected.
    virtual void fillRect(const Rect& r, ColorRef color) = 0;

    virtual void setTextAlign(unsigned align) = 0;
    virtual void setTextColor(ColorRef color) = 0;
    virtual void setBackgroundMode(BackgroundMode mode) = 0;
    virtual void selectFont(const LogFont& font) = 0;
    virtual LogFont currentFont() const = 0;
    virtual TextMetrics textMetrics() = 0;
    virtual void textOut(int x, int y, std::string_view text) = 0;
    // How wide textOut would draw text in the selected font; a device that cannot
    // measure takes every character as wide as the average.
    virtual int textWidth(std::string_view text) {
        return textMetrics().avgCharWidth * static_cast<int>(text.size());
    }
    // Lines separated by '\n', each centred between r.left and r.right, the first at
    // r.top; no prefix processing (the caller passes the text as it is shown).
    virtual void drawCenteredLines(const Rect& r, std::string_view text) = 0;

    // Nothing outside r is drawn until clearClip.
    virtual void setClipRect(const Rect& r) = 0;
    virtual void clearClip() = 0;

    virtual void setRasterMode(RasterMode mode) = 0;
    // A dotted outline drawn by inversion: drawing it twice leaves no trace.
    virtual void drawFocusRect(const Rect& r) = 0;
    virtual void stretchBitmap(const Bitmap& bitmap, const Rect& target) = 0;
};

// The font a device uses when none is selected (the hint text, the region table).
inline LogFont deviceDefaultFont() { return LogFont{}; }

} // namespace tarvonel
