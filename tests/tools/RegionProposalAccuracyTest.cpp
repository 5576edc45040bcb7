// Proposed region boundaries on simulated multi-layer files, against the interfaces the
// simulator was given: each boundary within one point of its interface, with the right
// reason, and nothing where the profile has no interface, noise and outliers included.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "processing/HeadlessView.h"
#include "processing/ProfileSession.h"
#include "processing/RegionProposal.h"
#include "rawsim/RawWriter.h"
#include "rawsim/Simulator.h"
#include "tools/RawSimTestSupport.h"

using rawsim::Layer;
using rawsim::SimParameters;
using tarvonel::ProposalReason;
using tarvonel::RegionProposal;

namespace {

using rawsim::test::iniPath;

struct Interface {
    double depth;  // um below the surface, where the simulated layers meet
    ProposalReason reason;
    double factor;  // a step's ratio of |N|; 0 for a junction
};

struct Case {
    const char* name;
    std::vector<Layer> layers;
    int points;
    double depthStep;
    double noise;              // relative spread of N added to every point
    std::vector<int> outliers;  // points whose N is multiplied by ten
    double stepFactor;
    std::vector<Interface> expected;
};

TEST(RegionProposalAccuracy, BoundariesLandAtTheSimulatedInterfaces) {
    const Case cases[] = {
        {"p-n junction", {{0.5, 4e17, {}}, {1.0, -1.5e17, {}}}, 100, 0.015, 0, {}, 3,
         {{0.5, ProposalReason::Junction, 0}}},
        {"n-p junction", {{0.4, -3e17, {}}, {1.0, 2e17, {}}}, 100, 0.015, 0, {}, 3,
         {{0.4, ProposalReason::Junction, 0}}},
        {"step up of ten between two n layers", {{0.6, -2e16, {}}, {1.0, -2e17, {}}}, 110, 0.012, 0, {}, 3,
         {{0.6, ProposalReason::Step, 10}}},
        {"step down of ten between two n layers", {{0.6, -2e18, {}}, {1.0, -2e17, {}}}, 110, 0.012, 0, {}, 3,
         {{0.6, ProposalReason::Step, 10}}},
        {"step of ten under 10 % noise and outliers", {{0.6, -2e16, {}}, {1.0, -2e17, {}}}, 110, 0.012, 0.1,
         {12, 70, 71}, 3, {{0.6, ProposalReason::Step, 10}}},
        {"step of ten under 25 % noise", {{0.6, -2e16, {}}, {1.0, -2e17, {}}}, 110, 0.012, 0.25, {}, 3,
         {{0.6, ProposalReason::Step, 10}}},
        {"p cap, n layer, n+ substrate", {{0.5, 4e17, {}}, {0.6, -1.5e17, {}}, {1.0, -2e18, {}}}, 121, 0.015, 0.05,
         {}, 3, {{0.5, ProposalReason::Junction, 0}, {1.1, ProposalReason::Step, 13.3}}},
        {"uniform n layer with noise and outliers", {{2.0, -1e17, {}}}, 150, 0.015, 0.1, {20, 21, 90, 149}, 3, {}},
        {"step of two, below the factor", {{0.6, -1e17, {}}, {1.0, -2e17, {}}}, 110, 0.012, 0.03, {}, 3, {}},
        {"step of two, above a factor of 1.5", {{0.6, -1e17, {}}, {1.0, -2e17, {}}}, 110, 0.012, 0.03, {}, 1.5,
         {{0.6, ProposalReason::Step, 2}}},
    };
    int fileNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParameters p;
        p.material = {"GaAs", "GaAs", 0};
        p.layers = c.layers;
        p.points = c.points;
        p.depthStep = c.depthStep;
        rawsim::Simulator sim(p);
        ASSERT_EQ(sim.validate(), "");
        const std::string path = rawsim::test::scratchPath("proposal-" + std::to_string(fileNumber++) + ".raw");
        std::string error;
        ASSERT_TRUE(rawsim::writeRawFile(path, sim.parameters(), sim.run(), error)) << error;
        tarvonel::RecordingSink sink;
        tarvonel::ProfileSession session(iniPath(), sink);
        tarvonel::HeadlessView view(session);
        ASSERT_TRUE(session.openRawFile(path, view));
        tarvonel::DataSet& data = session.data;

        std::mt19937 random(7);
        std::normal_distribution<double> spread(0.0, c.noise);
        for (int i = 0; i < data.pointCount; ++i)
            if (c.noise > 0) data.points[i].concentration *= static_cast<float>(1 + spread(random));
        for (int i : c.outliers) data.points[i].concentration *= 10;

        const std::vector<RegionProposal> proposals =
            tarvonel::proposeRegions(data, session.state.regions, {c.stepFactor, 5});
        ASSERT_EQ(proposals.size(), c.expected.size());
        for (std::size_t k = 0; k < proposals.size(); ++k) {
            const Interface& expected = c.expected[k];
            SCOPED_TRACE("interface at " + std::to_string(expected.depth) + " um");
            // The last point above the interface, by the depths the program computed.
            int last = 0;
            while (last + 1 < data.pointCount && data.points[last + 1].depth < expected.depth) ++last;
            EXPECT_NEAR(proposals[k].lastPoint, last, 1);
            EXPECT_EQ(proposals[k].depth, data.points[proposals[k].lastPoint].depth);
            EXPECT_GT(proposals[k].nextPoint, proposals[k].lastPoint);
            EXPECT_EQ(proposals[k].reason, expected.reason);
            if (expected.reason == ProposalReason::Step)
                // The levels of the two stretches, measured through the noise.
                EXPECT_NEAR(proposals[k].factor, expected.factor, (0.02 + c.noise) * expected.factor);
            else
                EXPECT_EQ(proposals[k].factor, 0);
        }
    }
}

} // namespace
