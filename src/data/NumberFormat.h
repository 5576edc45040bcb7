#pragma once
// Number texts of the result files, independent of the C locale (the GUI toolkit sets
// the user's locale, which would turn decimal points into commas).

#include <string>
#include <string_view>

namespace tarvonel {

// "nan", "inf" or "-inf" for a value that is not finite, nullptr for one that is: one
// spelling in every build, whatever sign bit a NaN happens to carry.
const char* nonFiniteText(double value);

// General format with `precision` significant digits, trailing zeros removed, and an
// exponent with a sign and at least three digits: 1.5e+017. Appends to out.
void appendGeneral(std::string& out, double value, int precision);
std::string formatGeneral(double value, int precision);

// Fixed format with `decimals` digits after the point, as "%.*f" gives in the C locale.
std::string formatFixed(double value, int decimals);

// Shortest text that reads back as the same float.
std::string formatShortest(float value);

// Windows-1252 bytes to UTF-8, for screens and terminals.
std::string cp1252ToUtf8(const std::string& text);

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
void appendJsonString(std::string& s, std::string_view utf8);
// The same for a terminal: control characters other than tab, line feed and carriage
// return, which a file's text could use to drive the terminal, are shown as \x1b.
std::string cp1252ToTerminal(const std::string& text);

} // namespace tarvonel
