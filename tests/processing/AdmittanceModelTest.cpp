/*
 * These tests check the two admittance evaluators. A plain AdmittanceModel takes a model kind,
 * angular frequency, electrolyte resistance, admittance and admittance slope, and turns them into
 * a capacitance, its bias slope, a depletion depth and a signed concentration. A
 * ModulatedAdmittanceModel is fed a region with setRegion and then a point with setPoint, and
 * works from low, working and high admittances taken across a modulation step. Its excess-area
 * compensation moves from Off to Armed to Active and then keeps its captured excess until reset. A
 * free reciprocal must match complex<float> division bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "processing/AdmittanceModel.h"

using namespace tarvonel;
using cd = std::complex<double>;
using cf = std::complex<float>;

// These are compared with EXPECT_EQ, so the constants must be the very same double products and
// not merely close ones.
TEST(AdmittanceModel, ConstantsAreTheExactProducts) {
    EXPECT_EQ(kChargePermittivity, 1.602192e-19 * 8.85419e-12);
    EXPECT_EQ(kDepthPermittivity, 8.85419e-10);
}

// Each case builds the admittance of a known circuit with C = 2.5 nF at 3 kHz, and capacitance()
// must recover it to 1e-12 relative. In the series cases the resistor lives inside the admittance,
// so electrolyteResistance stays 0, and the parallel case's 0.37 conductance must not leak into C.
TEST(AdmittanceModel, CapacitanceOfEachModelRecoversTheCircuit) {
    const double w = 2 * M_PI * 3000, c0 = 2.5e-9, r = 150.0;
    struct Case {
        const char* name;
        ModelKind model;
        double resistance;
        cd y;
    };
    const Case cases[] = {
        {"parallel ignores the conductance", Parallel, 0, cd(0.37, w * c0)},
        {"series, pure capacitor", Series, 0, cd(0, w * c0)},
        {"series, with a series resistor", Series, 0, 1.0 / cd(r, -1.0 / (w * c0))},
        {"3-term removes the electrolyte resistance", ThreeTerm, r, 1.0 / (cd(r, 0) + 1.0 / cd(0, w * c0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdmittanceModel m;
        m.model = c.model;
        m.omega = w;
        m.electrolyteResistance = c.resistance;
        m.admittance = c.y;
        EXPECT_NEAR(m.capacitance(), c0, c0 * 1e-12);
        // capacitance() also stores its result in capacitanceValue, which later calls read.
        EXPECT_EQ(m.capacitanceValue, m.capacitance());
    }
}

// With electrolyteResistance left at its default, three-term must give exactly the parallel value
// and slope.
TEST(AdmittanceModel, ThreeTermWithoutResistanceIsParallel) {
    AdmittanceModel p, t;
    p.model = Parallel;
    t.model = ThreeTerm;
    for (AdmittanceModel* m : {&p, &t}) {
        m->omega = 1e4;
        m->admittance = cd(3e-4, 7e-5);
        m->admittanceSlope = cd(1e-6, -2e-6);
    }
    EXPECT_EQ(p.capacitance(), t.capacitance());
    EXPECT_EQ(p.capacitanceSlope(), t.capacitanceSlope());
}

TEST(AdmittanceModel, SlopesFollowTheCapacitanceWithBias) {
    // dC/dV from each model must match a finite difference of its own capacitance
    // across a small bias step of a circuit whose C depends on V.
    const double w = 2 * M_PI * 1000, r = 80.0;
    // At V = 0.5 this gives C ≈ 8.165e-10 F and dC/dV = -0.5e-9 / 1.5^1.5 ≈ -2.72e-10 F/V.
    auto capacitor = [](double v) { return 1e-9 / std::sqrt(1.0 + v); };
    struct Case {
        ModelKind model;
        double resistance;
        cd (*admittance)(double c, double w, double r);
    };
    const Case cases[] = {
        {Parallel, 0, [](double c, double w, double) { return cd(1e-5, w * c); }},
        {Series, 0, [](double c, double w, double r) { return 1.0 / cd(r, -1.0 / (w * c)); }},
        {ThreeTerm, r, [](double c, double w, double r) { return 1.0 / (cd(r, 0) + 1.0 / cd(2e-6, w * c)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const double v = 0.5, h = 1e-6;
        cd y = c.admittance(capacitor(v), w, r);
        // The admittance slope and the expected dC/dV both come from central differences with h =
        // 1e-6, so the two agree well inside the 1e-5 relative tolerance.
        cd dy = (c.admittance(capacitor(v + h), w, r) - c.admittance(capacitor(v - h), w, r)) / (2 * h);
        AdmittanceModel m;
        m.model = c.model;
        m.omega = w;
        m.electrolyteResistance = c.resistance;
        m.admittance = y;
        m.admittanceSlope = dy;
        // capacitance() runs before capacitanceSlope(), because the series slope reads the stored
        // capacitanceValue; skipping this call would leave it reading a stale value.
        double cap = m.capacitance();
        double expected = (capacitor(v + h) - capacitor(v - h)) / (2 * h);
        EXPECT_NEAR(cap, capacitor(v), 1e-20);
        EXPECT_NEAR(m.capacitanceSlope(), expected, std::fabs(expected) * 1e-5);
    }
}

// With the admittance and its slope fixed, doubling the stored capacitance multiplies the series
// slope by 4, so the slope goes as C squared.
TEST(AdmittanceModel, SeriesSlopeUsesTheStoredCapacitance) {
    AdmittanceModel m;
    m.model = Series;
    m.omega = 1e4;
    m.admittance = cd(1e-4, 2e-5);
    m.admittanceSlope = cd(1e-7, 3e-7);
    m.capacitanceValue = 1e-9;
    double a = m.capacitanceSlope();
    m.capacitanceValue = 2e-9;
    EXPECT_DOUBLE_EQ(m.capacitanceSlope(), 4 * a);
}

TEST(AdmittanceModel, UnknownModelKeepsThePreviousValues) {
    AdmittanceModel m;
    m.model = Parallel;
    m.omega = 1e4;
    m.admittance = cd(0, 1e-5);
    m.admittanceSlope = cd(0, 1e-7);
    double c = m.capacitance(), dc = m.capacitanceSlope();
    // Kind 7 matches no model, so both calls return the last results even though the admittance
    // has changed.
    m.model = static_cast<ModelKind>(7);
    m.admittance = cd(0, 5e-5);
    EXPECT_EQ(m.capacitance(), c);
    EXPECT_EQ(m.capacitanceSlope(), dc);
}

TEST(AdmittanceModel, DepthAndConcentration) {
    AdmittanceModel m;
    m.permittivity = 12.9;
    // The depth is 12.9 * 8.85419e-10 * 0.1 / 1e-9 ≈ 1.1422.
    EXPECT_NEAR(m.depletionDepth(1e-9, 0.1), 1.142, 0.0005);
    // Mott-Schottky: dC/dV = C^3 / (q eps eps0 N A^2) for N = 1e17 gives N back, and
    // the sign of the slope is the carrier type.
    const double c = 1e-9, a = 0.1, n = 1e17, qe0 = 1.602192e-19 * 8.85419e-14;
    // This is the slope that uniform doping N = 1e17 would give; flipping its sign must flip the
    // concentration's sign.
    const double dc = c * c * c / (qe0 * 12.9 * n * a * a);
    EXPECT_NEAR(m.concentration(c, dc, a), n, n * 1e-12);
    EXPECT_NEAR(m.concentration(c, -dc, a), -n, n * 1e-12);
}

namespace {
// All three admittances are purely capacitive, Y = j*w*C, and the instrument's three-term
// capacitance is set to the working C.
ModulatedPoint modulatedPoint(double cb, double c0, double ca, double w, float dv) {
    ModulatedPoint p;
    p.omega = static_cast<float>(w);
    p.admittanceLow = cf(0, static_cast<float>(w * cb));
    p.admittance = cf(0, static_cast<float>(w * c0));
    p.admittanceHigh = cf(0, static_cast<float>(w * ca));
    p.modulationVoltage = dv;
    p.capacitance3Term = static_cast<float>(c0);
    return p;
}
Region region(double wetted, double illuminated, bool eac) {
    Region r;
    r.permittivity = 12.9;
    r.wettedArea = wetted;
    r.illuminatedArea = illuminated;
    r.eac = eac;
    return r;
}
} // namespace

TEST(ModulatedAdmittanceModel, MottSchottkyAcrossTheStep) {
    // Uniform doping: A^2/C^2 grows linearly with bias by 2/(q eps eps0 N) per volt.
    const double n = 3e16, a = 0.2, eps = 12.9, qe0 = 1.602192e-19 * 8.85419e-14, dv = 0.1;
    // This is the capacitance of uniform doping n at bias v, from A²/C² = 2v/(q eps eps0 N).
    auto cap = [&](double v) { return a / std::sqrt(2 * v / (qe0 * eps * n)); };
    ModulatedAdmittanceModel m;
    m.setRegion(region(a, a, false));
    // The low admittance is taken at 1.1 V and the working and high ones at 1.0 V, so the
    // concentration rests on that 0.1 V step.
    m.setPoint(modulatedPoint(cap(1.0 + dv), cap(1.0), cap(1.0), 2e4, static_cast<float>(dv)));
    const double w = m.depletionDepth(Parallel);
    EXPECT_NEAR(w, eps * 8.85419e-10 * a / cap(1.0), w * 1e-6);
    EXPECT_NEAR(m.concentration(Parallel), n, n * 1e-4);
}

TEST(ModulatedAdmittanceModel, SeriesAndThreeTermModels) {
    const double w = 2e4, c = 1e-9, rs = 200;
    ModulatedAdmittanceModel m;
    m.setRegion(region(0.1, 0.1, false));
    ModulatedPoint p = modulatedPoint(1.1e-9, c, 0.9e-9, w, 0.1f);
    // The same capacitors behind a series resistance Rs.
    auto withRs = [&](double cap) { return cf(1.0 / std::complex<double>(rs, -1.0 / (w * cap))); };
    p.admittanceLow = withRs(1.1e-9);
    p.admittanceHigh = withRs(0.9e-9);
    p.admittance = withRs(c);
    p.seriesResistance = static_cast<float>(rs);
    p.capacitance3Term = 0.5e-9f;  // the instrument's own value is taken as it is
    m.setPoint(p);
    EXPECT_NEAR(m.workingCapacitance(Series), c, c * 1e-5);
    EXPECT_NEAR(m.modulationCapacitance(Series, 1), 1.1e-9, 1e-14);
    // The three-term working capacitance is capacitance3Term as stored in the point, widened from
    // float.
    EXPECT_EQ(m.workingCapacitance(ThreeTerm), static_cast<double>(0.5e-9f));
    // Taking Rs out of the series circuit leaves a pure capacitor, whose parallel
    // capacitance is that capacitor.
    EXPECT_NEAR(m.modulationCapacitance(ThreeTerm, 1), 1.1e-9, 1e-14);
    EXPECT_NEAR(m.modulationCapacitance(ThreeTerm, 2), 0.9e-9, 1e-14);
    // An unknown kind gives a working capacitance of 0.
    EXPECT_EQ(m.workingCapacitance(static_cast<ModelKind>(9)), 0.0);
}

TEST(ModulatedAdmittanceModel, CompensationIsCapturedOnceAndStaysOn) {
    ModulatedAdmittanceModel m;
    m.reset();
    m.setRegion(region(0.2, 0.15, false));
    // Compensation stays Off while the region's eac flag is false, and becomes Armed once a region
    // sets it.
    EXPECT_EQ(m.compensation.state(), ExcessAreaCompensation::Off);
    m.setRegion(region(0.2, 0.15, true));
    EXPECT_EQ(m.compensation.state(), ExcessAreaCompensation::Armed);

    m.setPoint(modulatedPoint(1.1e-9, 1e-9, 0.9e-9, 2e4, 0.1f));
    const double c0 = m.workingCapacitance(Parallel);
    const double w = m.depletionDepth(Parallel);
    EXPECT_EQ(m.compensation.state(), ExcessAreaCompensation::Active);
    // The excess is C times (wetted - illuminated) / wetted, which is (0.2 - 0.15) / 0.2 = 0.25.
    // With C ≈ 1e-9 that is 2.5e-10, and the depth is 12.9 * 8.85419e-10 / ((1e-9 - 2.5e-10) /
    // 0.15) ≈ 2.28.
    EXPECT_DOUBLE_EQ(m.compensation.excess(0), c0 * 0.25);
    EXPECT_DOUBLE_EQ(w, 12.9 * kDepthPermittivity / ((c0 - c0 * 0.25) / 0.15));

    // A later region with compensation off is still compensated with the first values.
    m.setRegion(region(0.2, 0.1, false));
    EXPECT_EQ(m.compensation.state(), ExcessAreaCompensation::Active);
    const double captured = m.compensation.excess(0);
    m.setPoint(modulatedPoint(2.2e-9, 2e-9, 1.8e-9, 2e4, 0.1f));
    const double c1 = m.workingCapacitance(Parallel);
    // The second point uses the excess captured from the first point, not one from its own
    // capacitance, and divides by the new illuminated area of 0.1.
    EXPECT_DOUBLE_EQ(m.depletionDepth(Parallel), 12.9 * kDepthPermittivity / ((c1 - captured) / 0.1));
    // Only reset turns compensation back Off.
    m.reset();
    EXPECT_EQ(m.compensation.state(), ExcessAreaCompensation::Off);
}

// When the wetted and illuminated areas are equal the excess is zero, so the compensated model
// gives results identical to the uncompensated one, even though its state is Active.
TEST(ModulatedAdmittanceModel, EqualAreasCompensateByNothing) {
    ModulatedAdmittanceModel on, off;
    on.setRegion(region(0.2, 0.2, true));
    off.setRegion(region(0.2, 0.2, false));
    for (auto* m : {&on, &off}) m->setPoint(modulatedPoint(1.1e-9, 1e-9, 0.9e-9, 2e4, 0.1f));
    EXPECT_EQ(on.depletionDepth(Parallel), off.depletionDepth(Parallel));
    EXPECT_EQ(on.concentration(Parallel), off.concentration(Parallel));
    EXPECT_EQ(on.compensation.state(), ExcessAreaCompensation::Active);
}

TEST(ModulatedAdmittanceModel, ReciprocalIsTheLibraryDivisionBitForBit) {
    // The evaluator's inline 1/Y must give exactly what complex<float> division gives,
    // including the special values that take the library's recovery path.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min(), huge = std::numeric_limits<float>::max();
    std::vector<cf> values = {{0, 0},      {-0.0f, 0},   {0, -0.0f},   {inf, 0},    {0, inf},     {-inf, inf},
                              {nan, 1},    {1, nan},     {nan, nan},   {tiny, 0},   {tiny, tiny}, {huge, huge},
                              {huge, 1},   {1e-30f, 0},  {0, 1e-30f},  {3e-4f, 2e-3f}, {-1, 1e-38f}};
    // A linear congruential generator supplies raw 32-bit patterns. Read as floats, these cover
    // NaNs, infinities, denormals and both zeros at random.
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t bits[2] = {next(), next()};
        float re, im;
        std::memcpy(&re, &bits[0], 4);
        std::memcpy(&im, &bits[1], 4);
        values.emplace_back(re, im);
    }
    // Any two NaNs count as equal whatever their payload or sign. All other values must match
    // bitwise, so +0 and -0 are told apart.
    auto same = [](float a, float b) {
        return (a != a && b != b) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (const cf& y : values) {
        const cf expected = cf(1.0f, 0.0f) / y;
        const cf got = reciprocal(y);
        ASSERT_TRUE(same(got.real(), expected.real()) && same(got.imag(), expected.imag()))
            << "1/(" << y.real() << ", " << y.imag() << ")";
    }
}
