#pragma once

#include <cstring>
#include <string_view>

namespace tarvonel {

// A text placed on the graph, kept in data coordinates so it follows zoom and mode.
struct GraphComment {
    double x = 0;         // depth in um
    double y = 0;         // value on the left axis of the mode it was placed in
    char text[32] = {};   // at most 31 single-byte characters

    GraphComment() = default;
    GraphComment(double x, double y, std::string_view s) : x(x), y(y) {
        const std::size_t n = s.size() < sizeof text - 1 ? s.size() : sizeof text - 1;
        std::memcpy(text, s.data(), n);
    }
};

} // namespace tarvonel
