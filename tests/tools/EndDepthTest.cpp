// Region ends given as depths on simulated multi-layer wafers: the splits land at the
// layer interfaces the simulator was given, a split written as depths carries over to
// a wafer of another point count and etch depth, the materials of the regions move the
// ends, and the edge cases (an end before the region's start, past the last point, a
// hidden point at the end) are handled as documented.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "processing/EndDepth.h"
#include "processing/HeadlessView.h"
#include "processing/ProfileSession.h"
#include "processing/RecipeApply.h"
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
using namespace tarvonel;

namespace {

using rawsim::test::iniPath;

const MaterialMix kGaAs{"GaAs", "GaAs", 0};
const MaterialMix kAlGaAs{"GaAs", "AlAs", 0.3};

// A simulated wafer opened in a session, with the truth it was made from.
struct Wafer {
    SimParameters params;
    std::vector<SimPoint> truth;
    RecordingSink sink;
    std::unique_ptr<ProfileSession> session;
    std::unique_ptr<HeadlessView> view;

    bool open(const std::string& name) {
        Simulator sim(params);
        EXPECT_EQ(sim.validate(), "");
        truth = sim.run();
        const std::string path = rawsim::test::scratchPath(name + ".raw");
        std::string error;
        EXPECT_TRUE(rawsim::writeRawFile(path, sim.parameters(), truth, error)) << error;
        session = std::make_unique<ProfileSession>(iniPath(), sink);
        view = std::make_unique<HeadlessView>(*session);
        return session->openRawFile(path, *view);
    }

    // The interfaces below the surface, um.
    std::vector<double> interfaces() const {
        std::vector<double> out;
        double depth = 0;
        for (std::size_t k = 0; k + 1 < params.layers.size(); ++k) out.push_back(depth += params.layers[k].thickness);
        return out;
    }

    // The last point whose simulated depletion edge lies no deeper than d: where a
    // region ending at d belongs, by the simulator's truth.
    std::int32_t truthEnd(double d) const {
        std::int32_t end = -1;
        for (std::size_t i = 0; i < truth.size(); ++i)
            if (truth[i].etchedDepth + truth[i].depletionWidth <= d) end = static_cast<std::int32_t>(i);
        return end;
    }

    std::vector<std::int32_t> ends() const {
        std::vector<std::int32_t> out;
        for (const Region& r : session->state.regions) out.push_back(r.endPoint);
        return out;
    }

    // One region per layer, with the layer's material, ending at its interface.
    Recipe layerRecipe() const {
        Recipe recipe;
        const std::vector<double> depths = interfaces();
        for (std::size_t k = 0; k < params.layers.size(); ++k) {
            const MaterialMix m = params.layers[k].material.value_or(params.material);
            RecipeRegion r;
            r.model = static_cast<ModelKind>(params.model);
            r.eac = params.eac;
            r.mat1 = m.material1;
            r.mat2 = m.material2;
            r.x = rawsim::fileComposition(params.format, m.composition);
            r.wet = params.wettedArea;
            r.ill = params.illuminatedArea;
            if (k < depths.size()) r.endDepth = depths[k];
            else r.end = params.points;
            recipe.regions.push_back(r);
        }
        return recipe;
    }
};

SimParameters wafer(FormatVersion format, Model model, std::vector<Layer> layers, int points, double step) {
    SimParameters p;
    p.format = format;
    p.model = model;
    p.material = kGaAs;  // as the header says, whatever the layers are
    p.layers = std::move(layers);
    p.points = points;
    p.depthStep = step;
    p.resistance = model == Model::Parallel ? 0 : 20;
    return p;
}

// Each boundary within one point of the point the truth puts there.
void expectAtInterfaces(const Wafer& w) {
    const std::vector<double> depths = w.interfaces();
    const std::vector<std::int32_t> ends = w.ends();
    ASSERT_EQ(ends.size(), depths.size() + 1);
    for (std::size_t k = 0; k < depths.size(); ++k) {
        SCOPED_TRACE("interface " + std::to_string(k + 1) + " at " + std::to_string(depths[k]) + " um");
        EXPECT_NEAR(ends[k], w.truthEnd(depths[k]), 1);
    }
    EXPECT_EQ(ends.back(), w.params.points - 1);
}

} // namespace

TEST(EndDepth, SplitsGivenByDepthLandAtTheLayerInterfaces) {
    struct Case {
        const char* what;
        SimParameters params;
    };
    const Case cases[] = {
        {"v4 Parallel, p on n on n+",
         wafer(FormatVersion::V4, Model::Parallel, {{0.3, 2e18, {}}, {0.5, -5e17, {}}, {1.0, -2e18, {}}}, 100, 0.015)},
        {"v3 Series, AlGaAs cladding under a GaAs cap",
         wafer(FormatVersion::V3, Model::Series,
               {{0.2, 3e18, kGaAs}, {0.6, 1e18, kAlGaAs}, {0.4, 5e17, kGaAs}, {1.0, 2e18, kGaAs}}, 120, 0.012)},
        {"v2 3-Term, p-i-n with AlGaAs on both sides",
         wafer(FormatVersion::V2, Model::ThreeTerm,
               {{0.15, 4e18, kGaAs}, {0.4, 2e18, kAlGaAs}, {0.3, 8e17, kGaAs}, {0.4, -2e18, kAlGaAs}, {1.0, -3e18, kGaAs}},
               160, 0.01)},
        {"no version line, Series, thick layers and coarse steps",
         wafer(FormatVersion::None, Model::Series, {{0.8, -1e18, kAlGaAs}, {1.2, -3e17, kGaAs}, {1.0, -2e18, kGaAs}}, 70,
               0.04)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wafer w;
        w.params = c.params;
        ASSERT_TRUE(w.open("split"));
        ASSERT_TRUE(applyRecipe(w.layerRecipe(), *w.session, w.view->bar));
        EXPECT_TRUE(w.sink.messages.empty()) << w.sink.messages[0].caption << ": " << w.sink.messages[0].text;
        expectAtInterfaces(w);
    }
}

TEST(EndDepth, ASplitWrittenAsDepthsCarriesOverToAnotherWafer) {
    // The same layers grown on two wafers; B is etched deeper, in finer steps.
    const std::vector<Layer> layers = {{0.25, 3e18, kGaAs}, {0.5, 1e18, kAlGaAs}, {0.35, 6e17, kGaAs}, {1.0, 2e18, kGaAs}};
    Wafer a, b;
    a.params = wafer(FormatVersion::V4, Model::Parallel, layers, 90, 0.018);
    b.params = wafer(FormatVersion::V4, Model::Parallel, layers, 170, 0.011);
    ASSERT_TRUE(a.open("wafer-a"));
    ASSERT_TRUE(b.open("wafer-b"));

    // Wafer A split by hand at its interfaces, as point numbers, one point hidden.
    Recipe byPoint = a.layerRecipe();
    for (std::size_t k = 0; k + 1 < byPoint.regions.size(); ++k) {
        byPoint.regions[k].end = a.truthEnd(*byPoint.regions[k].endDepth) + 1;
        byPoint.regions[k].endDepth.reset();
    }
    byPoint.hidden = {12};
    ASSERT_TRUE(applyRecipe(byPoint, *a.session, a.view->bar));
    const std::vector<std::int32_t> splitA = a.ends();

    // Saved as depths: full precision, through the document.
    Recipe saved = recipeOfSession(*a.session);
    const std::vector<float> depthsBefore = [&] {
        std::vector<float> d;
        for (std::int32_t i = 0; i < a.params.points; ++i) d.push_back(a.session->data.points[i].depth);
        return d;
    }();
    useEndDepths(saved, *a.session);
    for (std::int32_t i = 0; i < a.params.points; ++i)
        ASSERT_EQ(a.session->data.points[i].depth, depthsBefore[static_cast<std::size_t>(i)]) << "point " << i + 1;
    EXPECT_EQ(regionsEndingAtPoints(saved), "");
    Recipe read;
    std::string error;
    ASSERT_TRUE(parseRecipe(recipeJson(saved), read, error)) << error;
    EXPECT_EQ(read, saved);

    // Back onto wafer A, from a fresh open: exactly the same split.
    Wafer again;
    again.params = a.params;
    ASSERT_TRUE(again.open("wafer-a-again"));
    Recipe onA = read;
    ASSERT_EQ(fitRecipe(onA, again.params.points), "");
    ASSERT_TRUE(applyRecipe(onA, *again.session, again.view->bar));
    EXPECT_EQ(again.ends(), splitA);
    EXPECT_TRUE(again.sink.messages.empty());

    // Onto wafer B: its own point numbers, at its own interfaces.
    Recipe onB = read;
    onB.hidden.clear();
    fitRecipe(onB, b.params.points);
    ASSERT_TRUE(applyRecipe(onB, *b.session, b.view->bar));
    EXPECT_TRUE(b.sink.messages.empty()) << b.sink.messages[0].text;
    EXPECT_NE(b.ends(), splitA);
    expectAtInterfaces(b);
}

TEST(EndDepth, EachEndIsMeasuredWithTheMaterialsOfTheRegionsUpToIt) {
    // A lightly doped AlGaAs layer: its wide depletion zone is measured some points
    // deeper with the header's GaAs than with its own permittivity.
    Wafer w;
    w.params = wafer(FormatVersion::V4, Model::Parallel, {{0.2, 2e18, kGaAs}, {0.9, 4e15, kAlGaAs}, {1.0, 5e15, kGaAs}},
                     200, 0.008);
    ASSERT_TRUE(w.open("materials"));
    const Recipe recipe = w.layerRecipe();
    const std::vector<std::optional<double>> depths = recipeEndDepths(recipe);

    // On the header's depths the AlGaAs layer would end too early.
    const std::int32_t truth = w.truthEnd(w.interfaces()[1]);
    std::int32_t onHeaderDepths = -1;
    for (std::int32_t i = 0; i < w.params.points; ++i)
        if (w.session->data.points[i].depth <= *depths[1]) onHeaderDepths = i;
    EXPECT_LT(onHeaderDepths, truth - 1);

    std::vector<Region> regions;
    ASSERT_TRUE(recipeRegions(recipe, w.view->bar, w.session->materials, w.sink, regions));
    setRegions(*w.session, regions);
    const EndDepthOutcome outcome = resolveEndDepths(*w.session, depths);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.recomputes, 3);  // one per end given by depth, one with the split
    EXPECT_TRUE(outcome.leftOut.empty());
    EXPECT_TRUE(w.sink.messages.empty());
    expectAtInterfaces(w);

    // The same split whatever split the session held before.
    const std::vector<std::int32_t> split = w.ends();
    for (std::int32_t shift : {0, -7, 9}) {
        SCOPED_TRACE(shift);
        std::vector<Region> moved = regions;
        moved[0].endPoint = split[0] + shift;
        moved[1].endPoint = split[1] - shift;
        setRegions(*w.session, moved);
        ASSERT_TRUE(w.session->recomputeProfile());
        ASSERT_TRUE(resolveEndDepths(*w.session, depths).ok);
        EXPECT_EQ(w.ends(), split);
    }
}

TEST(EndDepth, EmptyRegionsAreLeftOutAndHiddenPointsDoNotEndARegion) {
    Wafer w;
    w.params = wafer(FormatVersion::V3, Model::Parallel, {{0.4, 2e18, {}}, {0.4, 6e17, {}}, {1.0, 2e18, {}}}, 80, 0.015);
    ASSERT_TRUE(w.open("edges"));
    const double interface = w.interfaces()[0];
    const std::int32_t end = w.truthEnd(interface);
    ASSERT_GT(end, 2);
    // The point that would end the region at the interface is hidden.
    hidePoints(w.session->data, {end + 1});
    std::vector<Region> regions(5, w.session->state.regions[0]);
    setRegions(*w.session, regions);
    // Region 1 ends above the first point, region 3 below the last one: 1 holds
    // nothing, 3 runs to the last point and 4 and 5 start past it.
    const EndDepthOutcome outcome = resolveEndDepths(*w.session, {0.001, interface, 1e6, 1.0});
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.leftOut, (std::vector<std::int32_t>{1, 4, 5}));
    EXPECT_EQ(w.ends(), (std::vector<std::int32_t>{end - 1, w.params.points - 1}));
    EXPECT_TRUE(isHidden(w.session->data.points[end]));
    EXPECT_EQ(w.session->data.visibleCount, w.params.points - 1);
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_EQ(w.sink.messages[0].caption, "Regions");
    EXPECT_EQ(w.sink.messages[0].text,
              "Region 1 (end depth 0.001 \xB5m) would hold no points; regions 4 and 5 start past the last point. "
              "They were left out.");
}
