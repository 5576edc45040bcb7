#include "processing/EndDepth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "data/Messages.h"

namespace tarvonel {

namespace {

// The last point of a region that starts at `first` and ends at depth d, on the
// profile's depths as they are; first - 1 when it would hold no points.
std::int32_t endAtDepth(const DataSet& data, std::int32_t first, double d) {
    std::int32_t end = first - 1;
    for (std::int32_t i = first; i < data.pointCount; ++i) {
        const ProfilePoint& p = data.points[i];
        if (isHidden(p)) continue;
        if (p.depth > d) return end;
        if (p.depth <= d) end = i;  // a depth that is not finite is neither
    }
    // Nothing deeper: the region runs to the last point.
    return data.pointCount - 1;
}

void setTable(RegionTable& table, const std::vector<Region>& regions) {
    table.clear();
    for (const Region& r : regions) table.append(r);
}

// Recomputes with regions[0..k] only, region k running to the last point: the depths
// of region k's candidate points, measured with the regions before it.
bool recomputeUpTo(ProfileSession& session, std::vector<Region> regions, std::size_t k) {
    regions.resize(k + 1);
    regions[k].endPoint = session.data.pointCount - 1;
    setTable(session.state.regions, regions);
    return session.recomputeProfile();
}

std::string depthText(double d) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr) + " \xB5m";
}

// "2", "2 and 4", "2, 4 and 5".
std::string numberList(const std::vector<std::int32_t>& numbers) {
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        out += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[i]);
    return out;
}

// Why regions were left out, for the user: "Region 1 (end depth 0.05 µm) would hold no
// points; regions 4 and 5 start past the last point. They were left out."
std::string leftOutNote(const std::vector<std::int32_t>& noPoints, const std::vector<std::int32_t>& pastEnd,
                        const std::vector<std::optional<double>>& endDepths) {
    auto regions = [](const std::vector<std::int32_t>& numbers, bool capital) {
        return std::string(capital ? "R" : "r") + (numbers.size() == 1 ? "egion " : "egions ");
    };
    std::string note;
    if (!noPoints.empty()) {
        std::string list;
        for (std::size_t i = 0; i < noPoints.size(); ++i) {
            list += (i == 0 ? "" : i + 1 == noPoints.size() ? " and " : ", ") + std::to_string(noPoints[i]);
            const auto at = static_cast<std::size_t>(noPoints[i] - 1);
            if (at < endDepths.size() && endDepths[at]) list += " (end depth " + depthText(*endDepths[at]) + ")";
        }
        note = regions(noPoints, true) + list + " would hold no points";
    }
    if (!pastEnd.empty())
        note += (note.empty() ? regions(pastEnd, true) : "; " + regions(pastEnd, false)) + numberList(pastEnd) +
                (pastEnd.size() == 1 ? " starts" : " start") + " past the last point";
    return note + (noPoints.size() + pastEnd.size() == 1 ? ". It was left out." : ". They were left out.");
}

} // namespace

EndDepthOutcome resolveEndDepths(ProfileSession& session, const std::vector<std::optional<double>>& endDepths) {
    EndDepthOutcome outcome;
    RegionTable& table = session.state.regions;
    const DataSet& data = session.data;
    const std::int32_t n = data.pointCount;
    std::vector<Region> regions(table.begin(), table.end());
    if (regions.empty()) return outcome;

    // Region by region: each end on the depths measured with the regions before it.
    std::int32_t previous = -1;
    for (std::size_t k = 0; k < regions.size(); ++k) {
        std::int32_t end = regions[k].endPoint;
        if (k + 1 == regions.size()) {
            end = n - 1;
        } else if (k < endDepths.size() && endDepths[k] && n > 0) {
            ++outcome.recomputes;
            if (!recomputeUpTo(session, regions, k)) {
                setTable(table, regions);
                outcome.ok = false;
                return outcome;
            }
            end = endAtDepth(data, previous + 1, *endDepths[k]);
        }
        end = std::max(previous, std::min(end, n - 1));
        regions[k].endPoint = end;
        previous = end;
    }

    // Regions with no points are left out; those around them stay contiguous.
    std::vector<std::int32_t> noPoints, pastEnd;
    std::vector<Region> kept;
    previous = -1;
    for (std::size_t k = 0; k < regions.size(); ++k) {
        const auto number = static_cast<std::int32_t>(k + 1);
        if (n > 0 && regions[k].endPoint <= previous) {
            (previous >= n - 1 ? pastEnd : noPoints).push_back(number);
            outcome.leftOut.push_back(number);
            continue;
        }
        kept.push_back(regions[k]);
        previous = regions[k].endPoint;
    }
    setTable(table, kept);
    if (!outcome.leftOut.empty()) report(session.sink(), Msg::EndDepthRegionsLeftOut, leftOutNote(noPoints, pastEnd, endDepths));

    ++outcome.recomputes;
    outcome.ok = session.recomputeProfile();
    std::int32_t current = 0;
    while (current + 1 < table.count() && table[current].endPoint < session.state.currentPoint) ++current;
    session.state.currentRegion = current;
    session.buildRegionTableText();
    return outcome;
}

std::vector<std::optional<double>> endDepthsOf(ProfileSession& session) {
    const std::vector<Region> regions(session.state.regions.begin(), session.state.regions.end());
    const DataSet& data = session.data;
    // The depth of each region's last point as the profile shows it (the float is held
    // exactly), before the checks recompute.
    std::vector<std::optional<double>> shown(regions.size());
    for (std::size_t k = 0; k < regions.size(); ++k) {
        const std::int32_t first = k == 0 ? 0 : regions[k - 1].endPoint + 1;
        const std::int32_t last = k + 1 == regions.size() ? data.pointCount - 1
                                                          : std::min(regions[k].endPoint, data.pointCount - 1);
        if (last < first) continue;
        const ProfilePoint& p = data.points[last];
        if (!isHidden(p) && std::isfinite(p.depth)) shown[k] = p.depth;
    }
    std::vector<std::optional<double>> depths(regions.size());
    if (!regions.empty()) depths.back() = shown.back();
    bool recomputed = false;
    for (std::size_t k = 0; k + 1 < regions.size(); ++k) {
        if (!shown[k]) continue;
        // Measured as resolveEndDepths measures it, the depth must end the region here.
        recomputed = true;
        if (!recomputeUpTo(session, regions, k)) break;
        const std::int32_t first = k == 0 ? 0 : regions[k - 1].endPoint + 1;
        if (endAtDepth(data, first, *shown[k]) == regions[k].endPoint) depths[k] = shown[k];
    }
    if (recomputed) {
        setTable(session.state.regions, regions);
        session.recomputeProfile();
    }
    return depths;
}

} // namespace tarvonel
