#pragma once
// The computed profile: one ProfilePoint per record of the open file.

#include <cstdint>
#include <cstring>
#include <memory>

namespace tarvonel {

struct ProfilePoint {
    std::int32_t screenX = 0;  // where the point was last drawn (hit-testing)
    std::int32_t screenY = 0;
    float concentration = 0;   // N per cm^3; negative is n-type, zero or positive p-type
    float depth = 0;           // X in um; exactly -1.0 marks a hidden point
    float plotValue1 = 0;      // values of the current plot mode
    float plotValue2 = 0;
};
static_assert(sizeof(ProfilePoint) == 24);

constexpr float kHiddenDepth = -1.0f;

// Hidden means the exact bit pattern of -1.0f, not a value that compares equal.
inline bool isHidden(const ProfilePoint& p) {
    std::uint32_t bits, hidden;
    std::memcpy(&bits, &p.depth, 4);
    std::memcpy(&hidden, &kHiddenDepth, 4);
    return bits == hidden;
}

struct DataSet {
    std::unique_ptr<ProfilePoint[]> points;
    std::int32_t pointCount = 0;
    std::int32_t visibleCount = 0;
    // Visible points whose N or depth the last recompute left not finite, and the
    // first of them (-1: none).
    std::int32_t nonFiniteCount = 0;
    std::int32_t firstNonFinite = -1;
    double depthMax = 0;
    double concMin = 1e20;
    double concMax = 1e12;
    double valueMax = 0;
    double value2Min = 10.0;
    double value2Max = -10.0;
};

} // namespace tarvonel
