// Proposed boundaries on profiles built point by point: what counts as a point, what
// is too short or too small to be a step, boundaries that exist already, and the split
// that accepting them makes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "processing/RegionProposal.h"

using namespace tarvonel;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Points 0.01 um apart with the given N; hidden lists the points to hide.
struct Profile {
    DataSet data;
    RegionTable regions;

    explicit Profile(const std::vector<float>& n, const std::vector<int>& hidden = {}, std::vector<int> ends = {}) {
        data.pointCount = static_cast<std::int32_t>(n.size());
        data.points = std::make_unique<ProfilePoint[]>(n.size());
        for (std::size_t i = 0; i < n.size(); ++i) {
            data.points[i].depth = 0.01f * static_cast<float>(i + 1);
            data.points[i].concentration = n[i];
        }
        for (int i : hidden) hidePoint(data.points[i]);
        ends.push_back(static_cast<int>(n.size()) - 1);
        for (int end : ends) {
            Region r;
            r.endPoint = end;
            regions.append(r);
        }
    }
};

// count points of N, then the next ones of M, ...
std::vector<float> layers(std::initializer_list<std::pair<int, float>> parts) {
    std::vector<float> n;
    for (const auto& [count, value] : parts) n.insert(n.end(), static_cast<std::size_t>(count), value);
    return n;
}

struct Found {
    int lastPoint;
    int nextPoint;
    std::string reason;
};

std::vector<Found> found(const Profile& p, double factor = 3) {
    std::vector<Found> out;
    for (const RegionProposal& r : proposeRegions(p.data, p.regions, {factor, 5}))
        out.push_back({r.lastPoint, r.nextPoint, proposalReasonText(r)});
    return out;
}

void expectFound(const std::vector<Found>& got, const std::vector<Found>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got[k].lastPoint, expected[k].lastPoint);
        EXPECT_EQ(got[k].nextPoint, expected[k].nextPoint);
        EXPECT_EQ(got[k].reason, expected[k].reason);
    }
}

} // namespace

TEST(RegionProposal, WhatIsProposedAndWhatIsNot) {
    struct Case {
        const char* name;
        std::vector<float> n;
        std::vector<int> hidden;
        std::vector<int> ends;  // region ends before the last one
        double factor;
        std::vector<Found> expected;
    };
    std::vector<float> noisyStep = layers({{10, -1e16f}, {10, -1e17f}});
    noisyStep[3] = -2e17f;  // an outlier in the low layer, another in the high one
    noisyStep[15] = -1e15f;
    std::vector<float> thinLayers = layers({{9, -1e16f}, {9, -1e17f}});
    thinLayers[4] = -1e18f;  // an outlier in the middle of each layer
    thinLayers[13] = -1e15f;
    std::vector<float> spike = layers({{20, 1e17f}});
    spike[9] = spike[10] = 1e19f;  // two points are a spike, not a layer
    std::vector<float> withNaN = layers({{8, 1e17f}, {8, -1e17f}});
    withNaN[7] = kNaN;  // the last p point is no point at all
    std::vector<float> hiddenOther = layers({{10, 1e17f}});
    hiddenOther[4] = -1e17f;
    std::vector<float> transition = layers({{8, -1e16f}, {8, -1e18f}});
    transition.insert(transition.begin() + 8, {-2e16f, -5e16f, -2e17f, -6e17f});  // a smooth rise over four points
    const Case cases[] = {
        {"a p-n junction", layers({{6, 1e17f}, {6, -1e17f}}), {}, {}, 3, {{5, 6, "junction"}}},
        {"junctions need no flat stretch", {1e17f, -1e17f, 1e17f}, {}, {}, 3, {{0, 1, "junction"}, {1, 2, "junction"}}},
        {"a step of ten", layers({{10, -1e16f}, {10, -1e17f}}), {}, {}, 3, {{9, 10, "step \xD7" "10.0"}}},
        {"a step of ten with an outlier on each side", noisyStep, {}, {}, 3, {{9, 10, "step \xD7" "10.0"}}},
        {"an outlier does not break a short layer", thinLayers, {}, {}, 3, {{8, 9, "step \xD7" "10.0"}}},
        {"a transition cut where it crosses the middle", transition, {}, {}, 3, {{9, 10, "step \xD7" "100.0"}}},
        {"a step of two is below the factor", layers({{10, 1e17f}, {10, 2e17f}}), {}, {}, 3, {}},
        {"but not below a factor of 1.5", layers({{10, 1e17f}, {10, 2e17f}}), {}, {}, 1.5, {{9, 10, "step \xD7" "2.0"}}},
        {"a layer of four points is no flat stretch", layers({{10, 1e16f}, {4, 1e18f}, {10, 1e16f}}), {}, {}, 3, {}},
        {"a spike of two points", spike, {}, {}, 3, {}},
        {"a hidden point of the other type is no junction", hiddenOther, {4}, {}, 3, {}},
        {"hidden points are passed over", layers({{6, 1e17f}, {2, -1e17f}, {6, -1e17f}}), {6, 7}, {}, 3,
         {{5, 8, "junction"}}},
        {"points that are not finite are passed over", withNaN, {}, {}, 3, {{6, 8, "junction"}}},
        {"a region boundary there already", layers({{6, 1e17f}, {6, -1e17f}}), {}, {5}, 3, {}},
        {"a boundary among the hidden points between", layers({{6, 1e17f}, {2, -1e17f}, {6, -1e17f}}), {6, 7}, {6}, 3,
         {}},
        {"a boundary elsewhere stays", layers({{6, 1e17f}, {6, -1e17f}}), {}, {2}, 3, {{5, 6, "junction"}}},
        {"a factor of 1 proposes junctions only", layers({{6, 1e17f}, {6, -1e17f}, {6, -1e18f}}), {}, {}, 1,
         {{5, 6, "junction"}}},
    };
    Profile onePoint({-1e17f});
    EXPECT_TRUE(found(onePoint).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile p(c.n, c.hidden, c.ends);
        expectFound(found(p, c.factor), c.expected);
    }
}

TEST(RegionProposal, JunctionsAndStepsComeInPointOrderWithTheirDepths) {
    // p, then n, stepping down tenfold and up a hundredfold.
    Profile p(layers({{8, 1e17f}, {8, -1e18f}, {8, -1e17f}, {8, -1e19f}}));
    const std::vector<RegionProposal> got = proposeRegions(p.data, p.regions);
    ASSERT_EQ(got.size(), 3u);
    const int last[] = {7, 15, 23};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got[k].lastPoint, last[k]);
        EXPECT_EQ(got[k].depth, p.data.points[last[k]].depth);
    }
    EXPECT_EQ(got[0].reason, ProposalReason::Junction);
    EXPECT_NEAR(got[1].factor, 10, 1e-6);
    EXPECT_NEAR(got[2].factor, 100, 1e-5);
}

TEST(RegionProposal, AcceptedProposalsSplitTheirRegionsWithTheirParameters) {
    Profile p(layers({{30, -1e17f}}), {}, {9, 19});
    const char* materials[] = {"GaAs", "InP", "Si"};
    const double wetted[] = {0.1, 0.2, 0.3};
    for (int k = 0; k < 3; ++k) {
        std::strcpy(p.regions[k].material1, materials[k]);
        p.regions[k].wettedArea = wetted[k];
        p.regions[k].eac = k == 1;
    }
    auto proposal = [](int last) { return RegionProposal{last, last + 1, 0, ProposalReason::Step, 4}; };
    // Two cuts of the middle region given out of order, one of the last region, one at an
    // existing boundary and one past the table.
    EXPECT_EQ(splitAtProposals(p.regions, {proposal(16), proposal(12), proposal(24), proposal(9), proposal(40)}), 3);
    struct Expected {
        int end;
        const char* material;
        double wetted;
        bool eac;
    };
    const Expected expected[] = {{9, "GaAs", 0.1, false}, {12, "InP", 0.2, true},  {16, "InP", 0.2, true},
                                 {19, "InP", 0.2, true},  {24, "Si", 0.3, false}, {29, "Si", 0.3, false}};
    ASSERT_EQ(p.regions.count(), 6);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.regions[k].endPoint, expected[k].end);
        EXPECT_STREQ(p.regions[k].material1, expected[k].material);
        EXPECT_EQ(p.regions[k].wettedArea, expected[k].wetted);
        EXPECT_EQ(p.regions[k].eac, expected[k].eac);
    }
    // The same proposals again change nothing.
    EXPECT_EQ(splitAtProposals(p.regions, {proposal(16), proposal(12), proposal(24)}), 0);
    EXPECT_EQ(p.regions.count(), 6);
}
