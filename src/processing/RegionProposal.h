#pragma once
// Region boundaries proposed from the profile itself: where the carrier type changes (a
// junction) and where |N| steps by more than a factor from one flat stretch to the next.
// The user accepts or drops each one; accepting splits regions as Insert Region does.
//
// A flat stretch is a run of at least minFlatPoints points along which the running
// median of log|N| (over minFlatPoints points) stays within a band: the smaller of a
// factor 1.5 and the square root of the step factor. The median lets single outliers
// and noise pass without breaking a stretch, and a spike narrower than half the median
// window never shows at all; stretches too short to be flat are transitions and propose
// nothing themselves.

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/Region.h"

namespace tarvonel {

struct ProposalSettings {
    double stepFactor = 3.0;  // a step is a change of |N| by more than this; 1 or less: no steps
    int minFlatPoints = 5;    // points a flat stretch needs, at least 3
};

enum class ProposalReason { Junction, Step };

struct RegionProposal {
    std::int32_t lastPoint = 0;  // 0-based: the last point of the region before the boundary
    std::int32_t nextPoint = 0;  // the first point after it that counts (visible, finite)
    double depth = 0;            // um, of lastPoint
    ProposalReason reason = ProposalReason::Junction;
    double factor = 0;  // a step's ratio of the |N| of the two stretches, at least 1; 0 for a junction
};

// Every boundary the visible points with finite N and depth suggest, in point order,
// except those where a region of regions ends already (between lastPoint and nextPoint).
std::vector<RegionProposal> proposeRegions(const DataSet& data, const RegionTable& regions,
                                           const ProposalSettings& settings = {});

// "junction", or "step \xD7" with the factor to one decimal ("step \xD74.2"); Windows-1252.
std::string proposalReasonText(const RegionProposal& p);

// Splits the regions at the proposals, each by splitRegion: a new region begins after
// each lastPoint and takes the parameters of the region it was cut from. A proposal
// that is a region boundary already, or lies past the table, is passed over. Returns
// the number of regions added, or -1 when memory ran out (the splits before stay).
int splitAtProposals(RegionTable& regions, const std::vector<RegionProposal>& proposals);

} // namespace tarvonel
