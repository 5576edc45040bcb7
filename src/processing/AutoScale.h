#pragma once

#include "data/DataSet.h"

namespace tarvonel {

// Ranges that Auto Scale gives the depth axis and the concentration axis.
struct AutoScaleRange {
    double depthMin = 0;
    double depthMax = 0.1;
    int minExponent = 20;
    int maxExponent = 13;
};

// Recomputes depthMax, concMin and concMax over every point (hidden ones too) and
// returns the fitted ranges. Concentrations of 0 and values that are not finite have
// no place on a log axis and are passed over.
AutoScaleRange computeAutoScale(DataSet& data);

} // namespace tarvonel
