/*
 * Checks computeAutoScale on small hand-built profiles. The depth axis ends 0.1 past the deepest
 * point, so 3.27 gives 3.37 and an empty profile gives 0.1. The concentration axis spans whole
 * decades of the value magnitudes, and zero, NaN and infinite values are left out.
 */
#include <gtest/gtest.h>

#include <limits>

#include "processing/AutoScale.h"

using namespace tarvonel;

namespace {
DataSet profile(const std::vector<std::pair<float, float>>& depthConc) {
    DataSet d;
    d.pointCount = static_cast<int>(depthConc.size());
    // The trailing "()" value-initialises the array, so every field the loop does not set starts
    // at zero.
    d.points.reset(new ProfilePoint[depthConc.size()]());
    for (std::size_t i = 0; i < depthConc.size(); ++i) {
        d.points[i].depth = depthConc[i].first;
        d.points[i].concentration = depthConc[i].second;
    }
    return d;
}
} // namespace

TEST(AutoScale, FitsDepthAndDecades) {
    DataSet d = profile({{0.5f, 3e14f}, {3.27f, -5e18f}, {1.0f, 1e16f}});
    AutoScaleRange r = computeAutoScale(d);
    EXPECT_FLOAT_EQ(static_cast<float>(r.depthMax), 3.37f);
    EXPECT_EQ(r.depthMin, 0.0);
    // The magnitudes run from 3e14 to 5e18, so the low decade floors to 14 and the high one rounds
    // up to 19. concMin comes back as 3e14, the smallest magnitude, not the signed minimum of
    // -5e18.
    EXPECT_EQ(r.minExponent, 14);
    EXPECT_EQ(r.maxExponent, 19);
    EXPECT_DOUBLE_EQ(d.concMin, 3e14f);
}

TEST(AutoScale, EmptyProfileKeepsTheStartingExtents) {
    DataSet d;
    AutoScaleRange r = computeAutoScale(d);
    EXPECT_DOUBLE_EQ(r.depthMax, 0.1);
    EXPECT_EQ(r.minExponent, 20);
    EXPECT_EQ(r.maxExponent, 13);  // above the top: the axis draws no ticks
}

TEST(AutoScale, HiddenPointsCountUnusableValuesDoNot) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    DataSet d = profile({{-1.0f, 2e13f}, {1.0f, 0.0f}, {nan, nan}, {inf, -inf}, {2.0f, 2e17f}});
    AutoScaleRange r = computeAutoScale(d);
    EXPECT_EQ(r.minExponent, 13);  // the hidden point's concentration counts
    EXPECT_EQ(r.maxExponent, 18);
    // The NaN and infinite depths do not reach depthMax, which stays at the deepest finite point.
    EXPECT_DOUBLE_EQ(d.depthMax, 2.0);
}
