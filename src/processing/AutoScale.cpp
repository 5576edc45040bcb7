#include "processing/AutoScale.h"

#include <cmath>

namespace tarvonel {

AutoScaleRange computeAutoScale(DataSet& data) {
    data.depthMax = 0;
    data.concMin = 1e20;
    data.concMax = 1e12;
    for (std::int32_t i = 0; i < data.pointCount && data.points; ++i) {
        const ProfilePoint& p = data.points[i];
        // An infinite depth would stretch the axis to nothing; NaN compares false anyway.
        if (std::isfinite(p.depth) && p.depth > data.depthMax) data.depthMax = p.depth;
        const double a = std::fabs(static_cast<double>(p.concentration));
        if (a == 0.0 || !std::isfinite(a)) continue;
        if (a > data.concMax) data.concMax = a;
        if (a < data.concMin) data.concMin = a;
    }
    AutoScaleRange r;
    r.depthMin = 0;
    r.depthMax = data.depthMax + 0.1;
    // Both extents are finite and positive here, so the logarithms are too.
    r.minExponent = static_cast<int>(std::trunc(std::log10(data.concMin)));
    r.maxExponent = static_cast<int>(std::trunc(std::log10(data.concMax))) + 1;
    return r;
}

} // namespace tarvonel
