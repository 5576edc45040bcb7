#pragma once
// How the dialogs read and write numbers in their edit fields. All of it is
// independent of the user's locale: the files and the dialogs use a decimal point.

#include <cstdint>
#include <optional>
#include <string>

namespace tarvonel {

// A whole number as a dialog's integer field holds it: blanks around it, an optional
// sign (a minus only when isSigned), digits and nothing else, within 32 bits.
std::optional<std::int64_t> dialogInteger(const std::string& text, bool isSigned);

// The number a text begins with, as "%lf" reads it, from its first maxChars
// characters; nullopt when it does not begin with one. Infinities and NaN are refused:
// no scale or depth can use them.
std::optional<double> leadingDouble(const std::string& text, std::size_t maxChars);

// A forced depth in at most maxChars characters: "%.3f" when it fits, fewer decimals,
// or the general form when even that does not.
std::string fitNumber(double value, std::size_t maxChars);

// An electrolyte resistance as the unsigned whole number the field holds: truncated
// toward zero; a negative or unusable value shows as 0.
std::string unsignedOhms(double value);

} // namespace tarvonel
