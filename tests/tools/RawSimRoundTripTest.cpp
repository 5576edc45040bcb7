// Simulated files reprocessed by the program's own session must give back the
// structure they were simulated from: the doping of each layer and the depth of each
// point, for every file version, admittance model and compensation setting.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "processing/HeadlessView.h"
#include "processing/ProfileSession.h"
#include "processing/RegionBarModel.h"
#include "rawsim/Materials.h"
#include "rawsim/RawWriter.h"
#include "rawsim/Simulator.h"
#include "tools/RawSimTestSupport.h"

using rawsim::FormatVersion;
using rawsim::Layer;
using rawsim::MaterialMix;
using rawsim::Model;
using rawsim::SimParameters;
using rawsim::SimPoint;
using rawsim::Simulator;

namespace {

using tarvonel::HeadlessView;

using rawsim::test::iniPath;

bool isVersion4(FormatVersion f) { return f == FormatVersion::V4 || f == FormatVersion::None; }

// One opened and reprocessed file.
struct Session {
    tarvonel::RecordingSink sink;
    tarvonel::ProfileSession session{iniPath(), sink};
    HeadlessView view{session};

    bool open(const SimParameters& params, const std::vector<SimPoint>& points, const std::string& name) {
        const std::string path = rawsim::test::scratchPath(name + ".raw");
        std::string error;
        EXPECT_TRUE(rawsim::writeRawFile(path, params, points, error)) << error;
        return session.openRawFile(path, view);
    }
    // A version-4 header has no compensation flag: the user ticks it and reprocesses.
    void tickCompensation() {
        view.bar.eacChecked = true;
        session.reprocessProfile(view);
    }
    float depth(int i) const { return session.data.points[i].depth; }
    float concentration(int i) const { return session.data.points[i].concentration; }
};

// The doping the test asked for at depth x, read from the layer list alone.
double layerConcentration(const std::vector<Layer>& layers, double x) {
    double bottom = 0;
    for (std::size_t i = 0; i + 1 < layers.size(); ++i) {
        bottom += layers[i].thickness;
        if (x < bottom) return layers[i].concentration;
    }
    return layers.back().concentration;
}

std::vector<double> interfaces(const std::vector<Layer>& layers) {
    std::vector<double> out;
    double bottom = 0;
    for (std::size_t i = 0; i + 1 < layers.size(); ++i) out.push_back(bottom += layers[i].thickness);
    return out;
}

// Inside a uniform layer: the whole depletion zone, from the etched surface to a
// little below the edge (the modulation step moves the edge), stays clear of every
// interface.
bool insideOneLayer(const std::vector<Layer>& layers, double surface, double edge) {
    constexpr double margin = 0.03;  // um
    for (double b : interfaces(layers))
        if (b > surface - 1e-9 && b < edge + margin) return false;
    return true;
}

// ---------------------------------------------------------------------------------

const MaterialMix kGaAs{"GaAs", "GaAs", 0};
const MaterialMix kAlGaAs{"GaAs", "AlAs", 0.3};

// p on n on n+: a sign change and a step of an order of magnitude.
SimParameters structure(FormatVersion format, Model model, bool eac, const MaterialMix& material) {
    SimParameters p;
    p.format = format;
    p.model = model;
    p.eac = eac;
    p.material = material;
    p.layers = {{0.5, 4e17, {}}, {0.6, -1.5e17, {}}, {1.0, -2e18, {}}};
    p.wettedArea = 0.12;
    p.illuminatedArea = 0.1;  // ignored by the program unless compensation is on
    p.resistance = 30;
    p.points = 121;
    p.depthStep = 0.015;
    return p;
}

const char* formatName(FormatVersion f) {
    switch (f) {
    case FormatVersion::V2: return "v2";
    case FormatVersion::V3: return "v3";
    case FormatVersion::V4: return "v4";
    case FormatVersion::None: return "noversion";
    }
    return "?";
}

const char* modelName(Model m) {
    switch (m) {
    case Model::Parallel: return "Parallel";
    case Model::Series: return "Series";
    case Model::ThreeTerm: return "ThreeTerm";
    }
    return "?";
}

using RoundTripCase = std::tuple<FormatVersion, Model, bool, bool>;  // format, model, eac, alloy

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, GivesBackDopingAndDepth) {
    const auto [format, model, eac, alloy] = GetParam();
    const SimParameters params = structure(format, model, eac, alloy ? kAlGaAs : kGaAs);
    Simulator sim(params);
    ASSERT_EQ(sim.validate(), "");
    const auto truth = sim.run();

    Session s;
    ASSERT_TRUE(s.open(sim.parameters(), truth,
                       ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ASSERT_TRUE(s.sink.messages.empty()) << s.sink.messages[0].caption << ": " << s.sink.messages[0].text;

    // The header gave the region its material, areas, model and (before version 4)
    // the compensation switch.
    const tarvonel::Region& region = s.session.state.regions[0];
    EXPECT_EQ(region.model, static_cast<int>(model));
    EXPECT_STREQ(region.material1, "GaAs");
    EXPECT_STREQ(region.material2, alloy ? "AlAs" : "GaAs");
    EXPECT_NEAR(region.composition, alloy ? 0.3 : 0.0, 1e-12);
    EXPECT_EQ(region.wettedArea, 0.12);
    EXPECT_EQ(region.illuminatedArea, 0.1);
    EXPECT_EQ(region.endPoint, params.points - 1);
    if (isVersion4(format)) {
        if (eac) s.tickCompensation();
    } else {
        EXPECT_EQ(region.eac, eac);
    }
    ASSERT_EQ(s.session.data.pointCount, params.points);

    int uniformPoints = 0;
    for (int i = 0; i < params.points; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const SimPoint& t = truth[i];
        const double x = t.etchedDepth + t.depletionWidth;
        EXPECT_NEAR(s.depth(i), x, 1e-3 * x);
        if (!insideOneLayer(params.layers, t.etchedDepth, s.depth(i))) continue;
        ++uniformPoints;
        const double n = layerConcentration(params.layers, s.depth(i));
        EXPECT_NEAR(s.concentration(i), n, 1e-3 * std::fabs(n));
    }
    // The structure leaves most points clear of the interfaces; a check of a handful
    // would say little.
    EXPECT_GT(uniformPoints, params.points * 2 / 3);
}

std::string roundTripName(const ::testing::TestParamInfo<RoundTripCase>& info) {
    const auto [format, model, eac, alloy] = info.param;
    return std::string(formatName(format)) + "_" + modelName(model) + (eac ? "_EAC" : "_noEAC") +
           (alloy ? "_AlGaAs" : "_GaAs");
}

INSTANTIATE_TEST_SUITE_P(
    AllVersionsModels, RoundTrip,
    ::testing::Combine(::testing::Values(FormatVersion::V2, FormatVersion::V3, FormatVersion::V4,
                                         FormatVersion::None),
                       ::testing::Values(Model::Parallel, Model::Series, Model::ThreeTerm),
                       ::testing::Bool(), ::testing::Bool()),
    roundTripName);

// ---------------------------------------------------------------------------------

// A counter that passes 2^32 in mid-file steps on as if it had not: against the same
// measurement with the counter started at 0, every depth is shifted by the same
// amount (the program counts the first record from 0) and no N changes.
class WrappedCounter : public ::testing::TestWithParam<FormatVersion> {};

TEST_P(WrappedCounter, StepsOverTheWrap) {
    SimParameters params = structure(GetParam(), Model::ThreeTerm, true, kGaAs);
    Simulator plainSim(params);
    const auto plain = plainSim.run();
    params.counterStart = 4294967295u - plain[params.points / 2].etchCharge;
    Simulator wrappedSim(params);
    const auto wrapped = wrappedSim.run();

    bool wrapsInside = false;
    for (int i = 1; i < params.points; ++i) wrapsInside |= wrapped[i].etchCharge < wrapped[i - 1].etchCharge;
    ASSERT_TRUE(wrapsInside);

    Session a, b;
    ASSERT_TRUE(a.open(plainSim.parameters(), plain, std::string("plain_") + formatName(GetParam())));
    ASSERT_TRUE(b.open(wrappedSim.parameters(), wrapped, std::string("wrapped_") + formatName(GetParam())));
    if (isVersion4(GetParam())) {
        a.tickCompensation();
        b.tickCompensation();
    }
    for (int i = 0; i < params.points; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_EQ(b.concentration(i), a.concentration(i));
        // The offset is some 2e4 um, where a float resolves 2e-3 um; depths round
        // twice on the way to a float.
        EXPECT_NEAR(b.depth(i) - b.depth(0), a.depth(i) - a.depth(0), 8e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, WrappedCounter,
                         ::testing::Values(FormatVersion::V2, FormatVersion::V3, FormatVersion::V4),
                         [](const auto& info) { return std::string(formatName(info.param)); });

// ---------------------------------------------------------------------------------

// p-GaAs on n-Ge, reprocessed with one region per material: the etched depth
// accumulates across the regions with each one's dissolution factor (a third apart for
// these two), and N and depth come back wherever the depletion zone lies within one
// layer.
class Heterostructure : public ::testing::TestWithParam<FormatVersion> {};

TEST_P(Heterostructure, OneRegionPerMaterial) {
    SimParameters p;
    p.format = GetParam();
    p.model = Model::Parallel;
    p.material = kGaAs;
    const MaterialMix ge{"Ge", "Ge", 0};
    p.layers = {{0.4, 3e17, kGaAs}, {0.6, -1e17, ge}, {1.0, -2e18, ge}};
    p.points = 81;
    p.depthStep = 0.02;  // a point lands on the interface at 0.4 um
    Simulator sim(p);
    ASSERT_EQ(sim.validate(), "");
    const auto truth = sim.run();

    Session s;
    ASSERT_TRUE(s.open(sim.parameters(), truth, std::string("hetero_") + formatName(GetParam())));
    const int lastGaAs = 20;  // etched to 0.4 um
    tarvonel::Region germanium = s.session.state.regions[0];
    std::strcpy(germanium.material1, "Ge");
    std::strcpy(germanium.material2, "Ge");
    germanium.endPoint = p.points - 1;
    s.session.materials.applyMaterials(germanium);
    s.session.state.regions[0].endPoint = lastGaAs;
    ASSERT_TRUE(s.session.state.regions.append(germanium));
    ASSERT_TRUE(s.session.recomputeProfile());
    ASSERT_TRUE(s.sink.messages.empty());

    int uniformPoints = 0;
    for (int i = 0; i < p.points; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const SimPoint& t = truth[i];
        if (!insideOneLayer(p.layers, t.etchedDepth, t.etchedDepth + t.depletionWidth)) continue;
        ++uniformPoints;
        const double x = t.etchedDepth + t.depletionWidth;
        EXPECT_NEAR(s.depth(i), x, 1e-3 * x);
        const double n = layerConcentration(p.layers, s.depth(i));
        EXPECT_NEAR(s.concentration(i), n, 1e-3 * std::fabs(n));
    }
    EXPECT_GT(uniformPoints, p.points * 2 / 3);
}

INSTANTIATE_TEST_SUITE_P(Versions, Heterostructure, ::testing::Values(FormatVersion::V3, FormatVersion::V4),
                         [](const auto& info) { return std::string(formatName(info.param)); });

} // namespace
