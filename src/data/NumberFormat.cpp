/*
 * Turns numbers into text with std::to_chars, so the C locale set by a GUI toolkit cannot change
 * the decimal point. The general format is post-processed to carry at least three exponent digits;
 * fixed and shortest-float formats are also given, each with its own spelling of non-finite
 * values. Text conversion maps Windows-1252 bytes to UTF-8, escapes UTF-8 for JSON, and builds a
 * terminal-safe form on top of the UTF-8 conversion.
 */
#include "data/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tarvonel {

const char* nonFiniteText(double value) {
    // NaN is tested first and its sign bit is ignored, so every NaN prints as "nan".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return nullptr;
}

void appendGeneral(std::string& out, double value, int precision) {
    if (const char* text = nonFiniteText(value)) {
        out += text;
        return;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    const char* end = res.ptr;
    // to_chars gives "e+17"; the files carry at least three exponent digits.
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(end - buf)));
    if (!e) {
        out.append(buf, static_cast<std::size_t>(end - buf));
        return;
    }
    // For "1.5e+17", e points at 'e'; "1.5e+" is appended, the two digits "17" get one '0' in
    // front, giving "1.5e+017". "e+300" already has three digits and is unchanged.
    out.append(buf, static_cast<std::size_t>(e + 2 - buf));  // mantissa, 'e' and the sign
    const char* digits = e + 2;
    for (auto n = end - digits; n < 3; ++n) out.push_back('0');
    out.append(digits, static_cast<std::size_t>(end - digits));
}

std::string formatGeneral(double value, int precision) {
    std::string s;
    appendGeneral(s, value, precision);
    return s;
}

std::string formatFixed(double value, int decimals) {
    if (const char* text = nonFiniteText(value)) return text;
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // A conversion that does not fit the buffer gives "0".
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

std::string formatShortest(float value) {
    // These spellings differ from nonFiniteText's "nan", "inf" and "-inf".
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    char buf[64];
    // to_chars with no format or precision gives the shortest text that reads back as the same
    // float.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

void appendJsonString(std::string& s, std::string_view utf8) {
    s += '"';
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '\t': s += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                s += buf;
            } else {
                s += static_cast<char>(c);
            }
        }
    }
    s += '"';
}

std::string cp1252ToUtf8(const std::string& text) {
    // 0x80..0x9F differ from Latin-1; the rest maps to the same code point.
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
        0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        char32_t cp = c;
        // Only 0x80..0x9F go through the table; every other byte is already its own code point.
        if (c >= 0x80 && c < 0xA0) cp = high[c - 0x80];
        // Code points are encoded in one, two or three bytes by range; char16_t values are below
        // 0x10000, so three bytes always suffice. Byte 0xE9 gives 0xC3 0xA9.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace tarvonel

namespace tarvonel {

std::string cp1252ToTerminal(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Escaping runs on the UTF-8 result, so bytes from 0x80 up pass untouched while ESC becomes
    // "\x1b" and DEL "\x7f".
    for (char c : cp1252ToUtf8(text)) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F) {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace tarvonel
