#include "processing/RegionProposal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "processing/ProfileSummary.h"

namespace tarvonel {

namespace {

bool counts(const ProfilePoint& p) {
    return !isHidden(p) && std::isfinite(p.concentration) && std::isfinite(p.depth);
}

// |N| below 1 per cm^3 means nothing; the floor keeps a zero N finite.
double logN(float n) { return std::log10(std::max(std::fabs(static_cast<double>(n)), 1.0)); }

double median(std::vector<double>& v) {
    const std::size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    const double upper = v[mid];
    if (v.size() % 2) return upper;
    return (*std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid)) + upper) / 2;
}

struct Stretch {
    std::size_t begin, end;  // positions in the run, end exclusive
    double level;            // median of log|N| over them
};

// The steps along one run of points of one carrier type; L holds their log|N|.
void findSteps(const DataSet& data, const std::vector<std::int32_t>& points, const std::vector<double>& L,
               const ProposalSettings& settings, std::vector<RegionProposal>& out) {
    const std::size_t n = L.size();
    const std::size_t minFlat = static_cast<std::size_t>(std::max(settings.minFlatPoints, 3));
    if (n < 2 * minFlat || !(settings.stepFactor > 1)) return;
    const double step = std::log10(settings.stepFactor);
    const double band = std::min(std::log10(1.5), step / 2);
    const std::size_t half = minFlat / 2;

    // The running median, its window cut at the ends of the run.
    std::vector<double> smooth(n), window;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t from = k >= half ? k - half : 0, to = std::min(n, k + half + 1);
        window.assign(L.begin() + static_cast<std::ptrdiff_t>(from), L.begin() + static_cast<std::ptrdiff_t>(to));
        smooth[k] = median(window);
    }

    // Flat stretches, each as long as the median stays within the band.
    std::vector<Stretch> flat;
    for (std::size_t k0 = 0; k0 < n;) {
        double lo = smooth[k0], hi = lo;
        std::size_t k = k0 + 1;
        for (; k < n; ++k) {
            const double l = std::min(lo, smooth[k]), h = std::max(hi, smooth[k]);
            if (h - l > band) break;
            lo = l;
            hi = h;
        }
        if (k - k0 >= minFlat) {
            window.assign(L.begin() + static_cast<std::ptrdiff_t>(k0), L.begin() + static_cast<std::ptrdiff_t>(k));
            flat.push_back({k0, k, median(window)});
        }
        k0 = k;
    }

    // A step lies between two neighbouring flat stretches whose levels differ by more
    // than the factor; the stretches between two steps are one layer.
    std::vector<std::size_t> cuts{0};  // index of the first stretch of each layer
    for (std::size_t s = 1; s < flat.size(); ++s)
        if (std::fabs(flat[s].level - flat[s - 1].level) > step) cuts.push_back(s);
    cuts.push_back(flat.size());
    // A layer's level over all its flat points, so that the factor of a noisy step
    // does not rest on the few points of the stretches next to it.
    std::vector<double> layerLevel;
    for (std::size_t m = 0; m + 1 < cuts.size(); ++m) {
        window.clear();
        for (std::size_t s = cuts[m]; s < cuts[m + 1]; ++s)
            window.insert(window.end(), L.begin() + static_cast<std::ptrdiff_t>(flat[s].begin),
                          L.begin() + static_cast<std::ptrdiff_t>(flat[s].end));
        layerLevel.push_back(median(window));
    }

    for (std::size_t m = 1; m + 1 < cuts.size(); ++m) {
        const Stretch& a = flat[cuts[m] - 1];
        const Stretch& b = flat[cuts[m]];
        // The boundary follows the last point before the median first crosses to the
        // far side of the midway level, so that a transition is cut in the middle.
        const double mid = (a.level + b.level) / 2;
        std::size_t last = a.end - 1;
        while (last + 1 < b.begin && (smooth[last + 1] - mid) * (a.level - mid) > 0) ++last;
        const std::int32_t i = points[last];
        const double factor = std::pow(10.0, std::fabs(layerLevel[m] - layerLevel[m - 1]));
        out.push_back({i, points[last + 1], data.points[i].depth, ProposalReason::Step, factor});
    }
}

// A region ends from lastPoint up to the point before nextPoint: the boundary is there already.
bool isBoundary(const RegionTable& regions, const RegionProposal& p) {
    for (std::int32_t k = 0; k + 1 < regions.count(); ++k)
        if (regions[k].endPoint >= p.lastPoint && regions[k].endPoint < p.nextPoint) return true;
    return false;
}

} // namespace

std::vector<RegionProposal> proposeRegions(const DataSet& data, const RegionTable& regions,
                                           const ProposalSettings& settings) {
    std::vector<RegionProposal> out;
    if (!data.points) return out;
    std::vector<std::int32_t> points;
    for (std::int32_t i = 0; i < data.pointCount; ++i)
        if (counts(data.points[i])) points.push_back(i);

    const std::vector<Junction> junctions = findJunctions(data, points);
    // Steps are looked for between the junctions, within one carrier type.
    std::size_t start = 0;
    std::vector<std::int32_t> run;
    std::vector<double> L;
    for (std::size_t j = 0; j <= junctions.size(); ++j) {
        const auto after = j < junctions.size() ? std::lower_bound(points.begin(), points.end(), junctions[j].after)
                                                : points.end();
        const std::size_t end = static_cast<std::size_t>(after - points.begin());
        run.assign(points.begin() + static_cast<std::ptrdiff_t>(start), points.begin() + static_cast<std::ptrdiff_t>(end));
        L.clear();
        for (std::int32_t i : run) L.push_back(logN(data.points[i].concentration));
        findSteps(data, run, L, settings, out);
        if (j < junctions.size()) {
            const Junction& junction = junctions[j];
            out.push_back({junction.before, junction.after, data.points[junction.before].depth, ProposalReason::Junction, 0});
        }
        start = end;
    }

    out.erase(std::remove_if(out.begin(), out.end(), [&](const RegionProposal& p) { return isBoundary(regions, p); }),
              out.end());
    return out;
}

std::string proposalReasonText(const RegionProposal& p) {
    if (p.reason == ProposalReason::Junction) return "junction";
    char text[64];
    std::snprintf(text, sizeof text, "step \xD7%.1f", p.factor);
    return text;
}

int splitAtProposals(RegionTable& regions, const std::vector<RegionProposal>& proposals) {
    std::vector<std::int32_t> starts;
    for (const RegionProposal& p : proposals) starts.push_back(p.lastPoint + 1);
    std::sort(starts.begin(), starts.end());
    int made = 0;
    for (std::int32_t point : starts) {
        std::int32_t k = 0;
        while (k < regions.count() && regions[k].endPoint < point) ++k;
        if (k == regions.count()) continue;
        const std::int32_t first = k == 0 ? 0 : regions[k - 1].endPoint + 1;
        if (point <= first) continue;
        if (!splitRegion(regions, k, point)) return -1;
        ++made;
    }
    return made;
}

} // namespace tarvonel
