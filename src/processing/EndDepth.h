#pragma once
// Region ends given as depths. Point numbers change from wafer to wafer, layer depths do
// not: a region given an end depth D ends at the last visible point, counting from its
// first point up to the first visible point deeper than D, whose depth is at most D.
// Hidden points after that point go to the next region; a point whose depth is not
// finite neither ends the region nor stops the count. When no visible point from the
// region's start on is deeper than D, the region runs to the last point.
//
// The depths are those of a recompute with the regions before it, as they were
// resolved, and the region's own material over every point from its start on: the
// materials change the depths (the etched depth of a point and of every point after
// it, the depletion depth through the permittivity), so each candidate point is
// measured as it would be if it ended the region. This gives one split whatever split
// the session held before; a fixed point of "split, recompute, split again" would not,
// since at a change of material a boundary point can be no deeper than D in one region
// and deeper in the other, so that such a loop stops at different points or swings
// between two.

#include <cstdint>
#include <optional>
#include <vector>

#include "processing/ProfileSession.h"

namespace tarvonel {

struct EndDepthOutcome {
    bool ok = true;       // false: a recompute failed, with its message shown
    int recomputes = 0;   // one per region ended by depth, and the last with the split
    // 1-based numbers, in the table as it was given, of the regions left out because
    // they would hold no points.
    std::vector<std::int32_t> leftOut;
};

// Ends the regions of session.state.regions at the depths given and recomputes the
// profile with the split. endDepths[k], when set, is the end depth of region k in um
// (at least 0); regions without one (and those past the end of endDepths) keep their
// endPoint. The last region always ends at the last point, whatever its entry says.
// Hidden points stay hidden and are not counted: hide the points first.
//
// A region that would hold no points (its end depth lies before its first point, its
// point end before the end of the region before it, or it starts past the last point
// because an earlier one reached it) is left out, and the session's sink is told
// which. The current region becomes the one holding the current point; the region
// table text is rebuilt.
EndDepthOutcome resolveEndDepths(ProfileSession& session, const std::vector<std::optional<double>>& endDepths);

// For every region of the session, the depth that ends it exactly where it ends now,
// as resolveEndDepths measures it: the depth of its last point, at full precision.
// Nothing for a region no depth ends there: its last point is hidden or not finite, a
// point of the region before it is deeper, or the next visible point would not be
// deeper in this region. Recomputes for the check and leaves the profile as it was.
std::vector<std::optional<double>> endDepthsOf(ProfileSession& session);

} // namespace tarvonel
