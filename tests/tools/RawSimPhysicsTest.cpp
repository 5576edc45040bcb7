// The simulator's physics checked against the depletion approximation itself, without
// the program: Poisson's equation integrated numerically, the textbook results of a
// uniform layer, and the excess ring that compensation expects.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "rawsim/Materials.h"
#include "rawsim/Simulator.h"
#include "tools/RawSimTestSupport.h"

using namespace rawsim;

namespace {

constexpr double q = 1.602192e-19;     // C
constexpr double eps0 = 8.85419e-14;   // F/cm

struct Profile {
    std::vector<Layer> layers;
    MaterialMix fileMaterial;

    const Layer& layerAt(double x) const {
        double bottom = 0;
        for (std::size_t i = 0; i + 1 < layers.size(); ++i)
            if (x < (bottom += layers[i].thickness)) return layers[i];
        return layers.back();
    }
    double n(double x) const { return layerAt(x).concentration; }
    double eps(double x) const {
        const Layer& l = layerAt(x);
        return mixConstants(l.material ? *l.material : fileMaterial)->permittivity;
    }
};

// Potential across [surface, edge] (um) with every charge counted by its magnitude,
// and the integral of dx/eps over the same span (cm), by the midpoint rule.
struct Integrals {
    double potential = 0;
    double inverseCapacitance = 0;
};

Integrals integrate(const Profile& p, double surface, double edge) {
    const int steps = 400000;
    const double h = (edge - surface) / steps * 1e-4;  // cm
    double charge = 0, potential = 0, inv = 0;
    for (int k = steps - 1; k >= 0; --k) {
        const double x = surface + (k + 0.5) * (edge - surface) / steps;
        const double dq = std::fabs(p.n(x)) * h;
        potential += (charge + dq / 2) / p.eps(x) * h;
        charge += dq;
        inv += h / p.eps(x);
    }
    return {potential * q / eps0, inv};
}

TEST(RawSimPhysics, DepletionZoneSatisfiesPoisson) {
    // Steps of permittivity, an undoped spacer and two changes of type.
    SimParameters params;
    params.format = FormatVersion::V3;
    params.material = {"GaAs", "GaAs", 0};
    params.layers = {{0.05, 5e18, {}},
                     {0.08, 0, MaterialMix{"AlAs", "AlAs", 0}},
                     {0.2, -3e17, MaterialMix{"InP", "InP", 0}},
                     {1.0, 2e16, MaterialMix{"Ge", "Ge", 0}}};
    params.points = 41;
    params.depthStep = 0.01;
    params.wettedArea = params.illuminatedArea = 0.1;
    Simulator sim(params);
    ASSERT_EQ(sim.validate(), "");
    const Profile profile{params.layers, params.material};
    const double potential = params.barrier + params.reverseBias;

    for (const SimPoint& t : sim.run()) {
        SCOPED_TRACE("etched to " + std::to_string(t.etchedDepth));
        const double edge = t.etchedDepth + t.depletionWidth;
        const Integrals in = integrate(profile, t.etchedDepth, edge);
        EXPECT_NEAR(in.potential, potential, 1e-4 * potential);
        EXPECT_NEAR(t.capacitance, params.wettedArea * eps0 / in.inverseCapacitance, 1e-6 * t.capacitance);
        // The edge lies in charged material, whose type sets N's sign and the bias.
        const double nEdge = profile.n(edge - 1e-9);
        EXPECT_EQ(t.edgeConcentration, nEdge);
        EXPECT_EQ(t.measVoltage, nEdge > 0 ? -params.reverseBias : params.reverseBias);
    }
}

TEST(RawSimPhysics, UniformLayerTextbookResults) {
    struct Case {
        const char* material;
        double n;
    };
    const Case cases[] = {{"GaAs", 1e16}, {"GaAs", -3e17}, {"InP", 5e18}, {"Si", -2e15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + std::to_string(c.n));
        SimParameters p;
        p.material = {c.material, c.material, 0};
        p.layers = {{1.0, c.n, {}}};
        p.points = 5;
        p.depthStep = 0.1;
        Simulator sim(p);
        ASSERT_EQ(sim.validate(), "");
        const double eps = findMaterial(c.material)->permittivity;
        const double sign = c.n > 0 ? 1 : -1;
        const double potential = p.barrier + p.reverseBias;
        for (const SimPoint& t : sim.run()) {
            // W = sqrt(2 eps eps0 psi / (q N)).
            const double w = std::sqrt(2 * eps * eps0 * potential / (q * std::fabs(c.n))) * 1e4;
            EXPECT_NEAR(t.depletionWidth, w, 1e-9 * w);
            // 1/C^2 is linear in V, so Vm + C / (2 dC/dV) is the flat-band potential,
            // the barrier on the side the majority carriers set.
            const double c0 = t.admittance.imag() / t.omega;
            const double slope = t.admittanceSlope.imag() / t.omega;
            EXPECT_NEAR(t.measVoltage + 0.5 * c0 / slope, sign * p.barrier, 1e-9);
            // The two ends of the modulation step lie on the same straight 1/C^2.
            const double cl = t.admittanceLow.imag() / t.omega;
            const double ch = t.admittanceHigh.imag() / t.omega;
            EXPECT_NEAR((1 / (cl * cl) + 1 / (ch * ch)) / 2, 1 / (c0 * c0), 1e-9 / (c0 * c0));
            EXPECT_EQ(sign > 0, cl < ch);
        }
    }
}

// The ring outside the illuminated area is never etched: it adds the same capacitance
// to every point, the first point's capacitance times the excess fraction, through a
// change of type below it as well.
TEST(RawSimPhysics, ExcessRingAddsTheFirstPointsShare) {
    SimParameters p;
    p.layers = {{0.3, 4e17, {}}, {1.0, -1e17, {}}};
    p.points = 40;
    p.depthStep = 0.02;
    p.eac = true;
    p.wettedArea = 0.15;
    p.illuminatedArea = 0.1;
    const auto withRing = Simulator(p).run();
    p.eac = false;
    p.wettedArea = 0.1;
    const auto crater = Simulator(p).run();

    const double fraction = (0.15 - 0.1) / 0.15;
    auto c = [](std::complex<double> y, double omega) { return y.imag() / omega; };
    const SimPoint& first = withRing[0];
    for (std::size_t i = 0; i < crater.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const SimPoint& a = withRing[i];
        const SimPoint& b = crater[i];
        EXPECT_NEAR(a.capacitance - b.capacitance, fraction * first.capacitance, 1e-9 * a.capacitance);
        EXPECT_NEAR(a.capacitanceSlope - b.capacitanceSlope, fraction * first.capacitanceSlope,
                    1e-9 * std::fabs(a.capacitanceSlope));
        EXPECT_NEAR(c(a.admittanceLow, a.omega) - c(b.admittanceLow, b.omega),
                    fraction * c(first.admittanceLow, first.omega), 1e-9 * a.capacitance);
        EXPECT_NEAR(c(a.admittanceHigh, a.omega) - c(b.admittanceHigh, b.omega),
                    fraction * c(first.admittanceHigh, first.omega), 1e-9 * a.capacitance);
        EXPECT_EQ(a.depletionWidth, b.depletionWidth);
    }
}

} // namespace
