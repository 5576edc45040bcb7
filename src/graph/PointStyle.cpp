/*
 * Reads the n and p point styles from an INI file, and draws and measures the markers they name.
 * loadPointStyles takes each COLORS entry, or its default text, and hands it to parsePointStyle.
 * parsePointStyle reads up to four fields with readField, the way scanf does. Drawing and
 * measuring share scaledSize, so reach and spacing match what drawMarker draws.
 */
#include "graph/PointStyle.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "data/Messages.h"
#include "processing/IniFile.h"

namespace tarvonel {

namespace {

// Larger markers make no sense and would overflow the corner arithmetic.
constexpr int kMaxMarkerSize = 4096;

int scaledSize(int size, int tickLength) {
    // On the screen (tick length 4) the size is used as it is. On paper it scales by tickLength /
    // 6: size 4 with ticks of 39 gives 39 * 4 / 6 = 26. The product is taken in 64 bits before the
    // clamp.
    const long long s = tickLength == 4 ? size : static_cast<long long>(tickLength) * size / 6;
    return static_cast<int>(std::clamp<long long>(s, -kMaxMarkerSize, kMaxMarkerSize));
}

std::string_view skipSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// One field as scanf reads it: optional sign, then digits (hex after an optional 0x).
bool readField(std::string_view& s, long long& value, int base) {
    s = skipSpaces(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The prefix is skipped only when something follows it. A bare "0x" reads as the digit 0 and
    // leaves "x" unread.
    if (base == 16 && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // from_chars fails when there are no digits or the value passes unsigned long long; either
    // ends parsing at this field.
    if (ec != std::errc() || end == s.data()) return false;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    // Negated in unsigned arithmetic: a number past the range wraps as scanf's
    // conversion would, instead of overflowing a signed negation.
    value = static_cast<long long>(negative ? 0ULL - v : v);
    return true;
}

} // namespace

int parsePointStyle(std::string_view text, PointStyle& style) {
    long long v = 0;
    // A failed field leaves it and every later member of style unchanged. For example, "6 3" sets
    // shape and size and returns 2.
    if (!readField(text, v, 10)) return 0;
    style.shape = static_cast<std::int32_t>(v);
    if (!readField(text, v, 10)) return 1;
    style.size = static_cast<std::int32_t>(v);
    if (!readField(text, v, 16)) return 2;
    style.lineColor = static_cast<ColorRef>(v);
    if (!readField(text, v, 16)) return 3;
    style.fillColor = static_cast<ColorRef>(v);
    return 4;
}

void loadPointStyles(const std::string& iniPath, PointStyle& nStyle, PointStyle& pStyle, MessageSink* sink) {
    const IniFile ini(iniPath);
    auto styleText = [&](const char* key, const char* fallback) -> std::string {
        // With an empty path no INI value is read, so both styles come from their default texts.
        const std::optional<std::string> text = iniPath.empty() ? std::nullopt : ini.value("COLORS", key);
        if (!text) return fallback;
        if (text->size() > kIniValueLimit) {
            // Never a cut number: the whole entry is refused.
            if (sink) report(*sink, Msg::IniValueTooLong, key);
            return fallback;
        }
        return *text;
    };
    parsePointStyle(styleText("Npoint", kDefaultNpointText), nStyle);
    parsePointStyle(styleText("Ppoint", kDefaultPpointText), pStyle);
}

int markerReach(int size, int tickLength, int penWidth) {
    // The reach is the scaled half-size, plus 2, plus the pen clamped to at least 1. Size 4 on
    // screen with pen 3 gives 4 + 2 + 3 = 9.
    return std::abs(scaledSize(size, tickLength)) + 2 + std::clamp(penWidth, 1, kMaxMarkerSize);
}

int markerSpacing(int size, int tickLength, int penWidth) {
    // Size 4 on screen with pen 1 gives 2 * 4 + 1 + 1 = 10.
    return 2 * std::abs(scaledSize(size, tickLength)) + 1 + std::clamp(penWidth, 1, kMaxMarkerSize);
}

void drawMarker(Canvas& dc, int x, int y, int size, std::int32_t shape, int tickLength) {
    const int s = scaledSize(size, tickLength);
    // Line ends and rectangle edges take R + 1 and B + 1, one past the corners, because a line's
    // end point is left out. With s = 4, a marker then covers x - 4 to x + 4.
    const int L = x - s, T = y - s, R = x + s, B = y + s;
    switch (shape) {
    case Cross:
        dc.moveTo(L, T);
        dc.lineTo(R + 1, B + 1);
        dc.moveTo(R, T);
        dc.lineTo(L - 1, B + 1);
        break;
    case Plus:
        dc.moveTo(x, T);
        dc.lineTo(x, B + 1);
        dc.moveTo(L, y);
        dc.lineTo(R + 1, y);
        break;
    case Dash:
        dc.moveTo(L, y);
        dc.lineTo(R + 1, y);
        break;
    case Square: dc.rectangle(L, T, R + 1, B + 1); break;
    case Circle: dc.ellipse(L, T, R + 1, B + 1); break;
    case TriangleUp: {
        const Point p[] = {{x - s - 1, y + s}, {x, y - s - 1}, {x + s + 1, y + s}};
        dc.polygon(p, 3);
        break;
    }
    case TriangleDown: {
        const Point p[] = {{x - s - 1, y - s}, {x, y + s + 1}, {x + s + 1, y - s}};
        dc.polygon(p, 3);
        break;
    }
    case Diamond: {
        const Point p[] = {{x - s - 1, y}, {x, y + s + 1}, {x + s + 1, y}, {x, y - s - 1}};
        dc.polygon(p, 4);
        break;
    }
    default: break;  // any other value draws nothing
    }
}

PointStyle referenceStyle(std::size_t k) {
    // Green, orange, violet, teal, brown, grey: none near navy, light blue or pink.
    static constexpr PointStyle kPalette[kReferencePaletteSize] = {
        {Square, 2, rgb(0, 128, 0), rgb(0, 128, 0)},        {TriangleUp, 2, rgb(224, 112, 0), rgb(224, 112, 0)},
        {Diamond, 2, rgb(136, 0, 160), rgb(136, 0, 160)},   {TriangleDown, 2, rgb(0, 150, 150), rgb(0, 150, 150)},
        {Square, 2, rgb(140, 84, 20), rgb(140, 84, 20)},    {Circle, 2, rgb(96, 96, 96), rgb(96, 96, 96)},
    };
    // k wraps by the palette size, so k = 6 takes the first style again.
    return kPalette[k % kReferencePaletteSize];
}

} // namespace tarvonel
