#pragma once

#include <cstdint>

namespace tarvonel {

// The tool the left mouse button works with; the function-bar button 1010 + value
// selects it.
enum class MouseFunction : std::int32_t {
    NoFunction = 0,
    ZoomScale = 1,
    DrawLine = 2,
    MarkPoint = 3,
    EnterComment = 4,
};

constexpr int kMouseFunctionCount = 5;

} // namespace tarvonel
