#pragma once
// The computed profile: one ProfilePoint per record of the open file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace tarvonel {

struct ProfilePoint {
    std::int32_t screenX = 0;  // where the point was last drawn (hit-testing)
    std::int32_t screenY = 0;
    float concentration = 0;   // N per cm^3; negative is n-type, zero or positive p-type
    float depth = 0;           // X in um
    float plotValue1 = 0;      // values of the current plot mode
    float plotValue2 = 0;
    bool hidden = false;       // out of every plot, of hit-testing and of saved files

    // A profile of a million points is 28 MB: taken in huge pages where the system
    // offers them, so that filling it costs a few page faults instead of thousands.
    static void* operator new[](std::size_t size);
    static void* operator new[](std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete[](void* p) noexcept;
    static void operator delete[](void* p, const std::nothrow_t&) noexcept;
};
static_assert(sizeof(ProfilePoint) == 28);

// The depth a hidden point shows wherever its depth is still read (the JSON rows, the
// depth extent): what it showed when this value was the only mark of a hidden point.
constexpr float kHiddenDepth = -1.0f;

inline bool isHidden(const ProfilePoint& p) { return p.hidden; }

// Hidden until Reset reads the file anew; a recompute keeps it hidden. A computed depth of -1.0 is
// a depth like any other: only this marks a point hidden.
inline void hidePoint(ProfilePoint& p) {
    p.hidden = true;
    p.depth = kHiddenDepth;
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
