// The layer figures of the profile summary on simulated files, against the layers the
// simulator was given: every version and admittance model, with the file split into
// one region per stretch of points whose depletion zone lies in one uniform layer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "processing/HeadlessView.h"
#include "processing/ProfileSession.h"
#include "processing/ProfileSummary.h"
#include "rawsim/Materials.h"
#include "rawsim/RawWriter.h"
#include "rawsim/Simulator.h"
#include "tools/RawSimTestSupport.h"

using rawsim::FormatVersion;
using rawsim::Layer;
using rawsim::Model;
using rawsim::SimParameters;
using rawsim::SimPoint;
using rawsim::Simulator;

namespace {

using rawsim::test::iniPath;

// The layer whose depth range holds the whole depletion zone (with a margin for the
// modulation step), or -1 near an interface.
int uniformLayer(const std::vector<Layer>& layers, double surface, double edge) {
    constexpr double margin = 0.03;  // um
    double top = 0;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const bool last = k + 1 == layers.size();
        const double bottom = last ? INFINITY : top + layers[k].thickness;
        if (surface >= top && edge + margin < bottom) return static_cast<int>(k);
        top = bottom;
    }
    return -1;
}

using Case = std::tuple<FormatVersion, Model>;
class SummaryAccuracy : public ::testing::TestWithParam<Case> {};

TEST_P(SummaryAccuracy, LayersAndJunctionComeBack) {
    const auto [format, model] = GetParam();
    SimParameters p;
    p.format = format;
    p.model = model;
    p.material = {"GaAs", "GaAs", 0};
    // p on n on n+: one junction at 0.5 um and a step of an order of magnitude.
    p.layers = {{0.5, 4e17, {}}, {0.6, -1.5e17, {}}, {1.0, -2e18, {}}};
    p.resistance = 30;
    p.points = 121;
    p.depthStep = 0.015;
    Simulator sim(p);
    ASSERT_EQ(sim.validate(), "");
    const std::vector<SimPoint> truth = sim.run();

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = rawsim::test::scratchPath(std::string("summary_") + info->name() + ".raw");
    std::string error;
    ASSERT_TRUE(rawsim::writeRawFile(path, sim.parameters(), truth, error)) << error;
    tarvonel::RecordingSink sink;
    tarvonel::ProfileSession session(iniPath(), sink);
    tarvonel::HeadlessView view(session);
    ASSERT_TRUE(session.openRawFile(path, view));
    ASSERT_TRUE(sink.messages.empty()) << sink.messages[0].caption << ": " << sink.messages[0].text;

    // One region per run of points of the same class (a layer, or near an interface).
    std::vector<int> classOfRegion;
    tarvonel::RegionTable regions;
    for (int i = 0; i < p.points; ++i) {
        const int layer = uniformLayer(p.layers, truth[i].etchedDepth, truth[i].etchedDepth + truth[i].depletionWidth);
        if (classOfRegion.empty() || layer != classOfRegion.back()) {
            classOfRegion.push_back(layer);
            ASSERT_TRUE(regions.append(session.state.regions[0]));
        }
        regions[regions.count() - 1].endPoint = i;
    }
    const tarvonel::ProfileSummary summary = tarvonel::summarizeProfile(session.data, regions);
    ASSERT_EQ(summary.regions.size(), classOfRegion.size());

    int checkedLayers = 0;
    for (std::size_t k = 0; k < classOfRegion.size(); ++k) {
        if (classOfRegion[k] < 0) continue;
        const tarvonel::RegionSummary& r = summary.regions[k];
        SCOPED_TRACE("region " + std::to_string(r.region) + ", layer " + std::to_string(classOfRegion[k] + 1));
        const double n = p.layers[classOfRegion[k]].concentration;
        if (r.points < 3) continue;  // a sliver between two interfaces says little
        ++checkedLayers;
        EXPECT_EQ(r.type, n < 0 ? "n" : "p");
        EXPECT_NEAR(r.meanN, n, 0.02 * std::fabs(n));
        EXPECT_NEAR(r.sheet, std::fabs(n) * r.thickness * 1e-4, 0.02 * std::fabs(n) * r.thickness * 1e-4);
    }
    EXPECT_EQ(checkedLayers, 3);

    // The one junction, within one point spacing of the interface the simulator was given.
    ASSERT_EQ(summary.junctions.size(), 1u);
    double spacing = 0;
    for (int i = 1; i < p.points; ++i)
        spacing = std::max(spacing, static_cast<double>(session.data.points[i].depth - session.data.points[i - 1].depth));
    EXPECT_NEAR(summary.junctions[0], p.layers[0].thickness, spacing);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    const char* formats[] = {"v2", "v3", "v4", "noversion"};
    const char* models[] = {"Parallel", "Series", "ThreeTerm"};
    return std::string(formats[static_cast<int>(std::get<0>(info.param))]) + "_" +
           models[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(VersionsAndModels, SummaryAccuracy,
                         ::testing::Combine(::testing::Values(FormatVersion::V2, FormatVersion::V3, FormatVersion::V4,
                                                              FormatVersion::None),
                                            ::testing::Values(Model::Parallel, Model::Series, Model::ThreeTerm)),
                         caseName);

} // namespace
