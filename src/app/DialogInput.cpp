/*
 * Reads and formats numbers for dialog fields with a fixed decimal point. It parses integer
 * fields, parses leading reals within a character limit, fits a depth into a field width and
 * clamps a resistance to an unsigned 32-bit whole number.
 */
#include "app/DialogInput.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "data/NumberFormat.h"

namespace tarvonel {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

// Examples: " -12 " signed gives -12, "+7" gives 7, "-1" unsigned is refused, and "1 2" is refused
// because of its inner blank.
std::optional<std::int64_t> dialogInteger(const std::string& text, bool isSigned) {
    std::size_t i = 0, end = text.size();
    while (i < end && isBlank(text[i])) ++i;
    while (end > i && isBlank(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || (isSigned && text[i] == '-'))) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == end) return std::nullopt;
    std::int64_t value = 0;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checking after each digit keeps the value at most 4294967295, so the int64 cannot
        // overflow. An unsigned field accepts up to that value.
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    if (negative) value = -value;
    // A signed field is further held to the int32 range, so 3000000000 is refused there.
    if (isSigned && (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return value;
}

std::optional<double> leadingDouble(const std::string& text, std::size_t maxChars) {
    // The text is cut before parsing: "123456789012" with maxChars 11 reads as 12345678901.
    const std::string s = text.substr(0, maxChars);
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes no leading '+', so the sign is removed by hand here. A second sign such as
    // "+-3" is refused. Characters after the number are ignored.
    if (p < end && (*p == '+' || *p == '-')) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::string fitNumber(double value, std::size_t maxChars) {
    // Fewer decimals are tried first. Example: 12345.6789 with maxChars 8 gives 12345.679 (9
    // characters, too long), then 12345.68, which fits.
    for (int decimals = 3; decimals >= 0; --decimals) {
        std::string s = formatFixed(value, decimals);
        if (s.size() <= maxChars) return s;
    }
    for (int precision = 6; precision >= 1; --precision) {
        std::string s = formatGeneral(value, precision);
        if (s.size() <= maxChars) return s;
    }
    // The last resort may still be longer than maxChars.
    return formatGeneral(value, 1);
}

std::string unsignedOhms(double value) {
    if (!(value >= 0)) return "0";  // negative or NaN
    const double whole = std::trunc(value);
    // Values from 4294967295 up, including infinity, are clamped to that value.
    if (whole >= 4294967295.0) return "4294967295";
    return std::to_string(static_cast<std::uint32_t>(whole));
}

} // namespace tarvonel
