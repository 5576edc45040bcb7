#pragma once
// The program's logo for the printed page: 133 x 21 pixels, drawn here in code.

#include "graph/Canvas.h"

namespace tarvonel {

constexpr int kLogoWidth = 133;
constexpr int kLogoHeight = 21;

// A small profile graph and the name TARVONEL on white, built on first use.
const Bitmap& programLogo();

} // namespace tarvonel
