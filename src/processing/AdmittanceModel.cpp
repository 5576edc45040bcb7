/*
 * Turns the admittance of a point into capacitance, depletion depth and carrier concentration
 * under one of three circuit models. AdmittanceModel works on double Y and dY/dV; capacitance()
 * must run before capacitanceSlope() for the same point, since the Series slope reads the stored
 * capacitance. ModulatedAdmittanceModel gets a region through setRegion, then each point through
 * setPoint. depletionDepth may capture compensation values, and both it and concentration subtract
 * excesses while compensation is subtracting. evaluateBlock applies the same static formulas to a
 * column block through templates fixed per model and compensation state.
 */
#include "processing/AdmittanceModel.h"

namespace tarvonel {

// The evaluation orders below are part of the results: physicists compare them to the
// last digit, so each expression keeps its grouping and its precision.

double AdmittanceModel::capacitance() {
    const std::complex<double>& y = admittance;
    switch (model) {
    case Parallel:
        // Parallel: C = Im(Y)/ω. For example, Im(Y) = 6.28e-6 S at ω = 6.28e3 gives C = 1e-9 F.
        capacitanceValue = y.imag() / omega;
        break;
    case Series: {
        std::complex<double> z = kComplexOne / y;
        // Series: C = -1/(Im(Z)·ω). For example, Im(Z) = -1000 Ω at ω = 1000 gives C = 1e-6 F.
        capacitanceValue = -1.0 / (z.imag() * omega);
        break;
    }
    case ThreeTerm: {
        // Admittance left once the electrolyte resistance is taken out: 1/Y' = 1/Y - R.
        std::complex<double> yr = y / (kComplexOne - y * std::complex<double>(electrolyteResistance, 0.0));
        capacitanceValue = yr.imag() / omega;
        break;
    }
    default:
        break;  // an unknown model keeps the previous point's value
    }
    return capacitanceValue;
}

double AdmittanceModel::capacitanceSlope() {
    const std::complex<double>& y = admittance;
    const std::complex<double>& dy = admittanceSlope;
    // This is the value left by capacitance(); calling it for another point first makes the Series
    // slope wrong.
    const double c = capacitanceValue;
    switch (model) {
    case Parallel:
        capacitanceSlopeValue = dy.imag() / omega;
        break;
    case Series:
        // Since dZ = -dY/Y² and C = -1/(ω·Im Z), dC/dV = Im(dZ)·ω·C².
        capacitanceSlopeValue = ((((-dy) / (y * y)).imag() * c) * c) * omega;
        break;
    case ThreeTerm: {
        std::complex<double> k = kComplexOne - y * electrolyteResistance;
        // The derivative of Y/(1 - Y·R) with respect to V is dY/(1 - Y·R)².
        capacitanceSlopeValue = (dy / (k * k)).imag() / omega;
        break;
    }
    default:
        break;
    }
    return capacitanceSlopeValue;
}

double AdmittanceModel::depletionDepth(double c, double area) const {
    // Example: A = 0.1 cm², eps = 11.7 and C = 1e-9 F give W ≈ 1.036 µm.
    return ((area * permittivity) * kDepthPermittivity) / c;
}

double AdmittanceModel::concentration(double c, double dc, double area) const {
    return (((c * c) * c) * 100.0) / ((((dc * permittivity) * area) * area) * kChargePermittivity);
}

// ---------------------------------------------------------------------------------------

[[gnu::noinline]] std::complex<float> libraryReciprocal(std::complex<float> y) {
    // This is the library's complex-float division, kept out of line so that only the rare
    // recovering call pays for it.
    return std::complex<float>(1.0f, 0.0f) / y;
}

void ModulatedAdmittanceModel::setRegion(const Region& region) {
    permittivity = region.permittivity;
    wettedArea = region.wettedArea;
    illuminatedArea = region.illuminatedArea;
    // The compensation sees each region as it is entered; depletionDepth and concentration then
    // ask it whether to capture or subtract.
    compensation.enterRegion(region);
}

void ModulatedAdmittanceModel::setPoint(const ModulatedPoint& p) {
    omega = p.omega;
    admittances[0] = p.admittance;
    admittances[1] = p.admittanceLow;
    admittances[2] = p.admittanceHigh;
    // This marks the cached impedances stale, so that the next model needing them recomputes them
    // for this point.
    impedancesReady_ = false;
    modulationVoltage_ = p.modulationVoltage;
    capacitance3Term_ = p.capacitance3Term;
    seriesResistance_ = p.seriesResistance;
}

void ModulatedAdmittanceModel::computeImpedances() const {
    // Complex-float division, one per admittance, as the point is loaded.
    for (int k = 0; k < 3; ++k) impedances[k] = reciprocal(admittances[k]);
    impedancesReady_ = true;
}

namespace {
[[gnu::always_inline]] inline std::complex<float> reciprocalFor(std::complex<float> y, bool* recover) {
    // With no flag given, the recovering reciprocal runs. With a flag, the point is only marked.
    return recover ? reciprocalOrFlag(y, *recover) : reciprocal(y);
}
} // namespace

double ModulatedAdmittanceModel::workingCapacitanceOf(ModelKind model, float omega, std::complex<float> y0,
                                                      float capacitance3Term, bool* recover) {
    switch (model) {
    case Parallel:
        return y0.imag() / omega;  // float arithmetic, as the record holds
    case Series: {
        const std::complex<float> z0 = reciprocalFor(y0, recover);
        // Im(Z0)·ω is multiplied in float before the double division, unlike the modulation
        // formula below.
        return -1.0 / (z0.imag() * omega);
    }
    case ThreeTerm:
        // 3-Term takes the record's stored capacitance, so no reciprocal runs and recover is never
        // set.
        return capacitance3Term;
    default:
        return 0.0;
    }
}

double ModulatedAdmittanceModel::modulationCapacitanceOf(ModelKind model, float omega, std::complex<float> y,
                                                         float seriesResistance, bool* recover) {
    switch (model) {
    case Parallel:
        return y.imag() / omega;
    case Series: {
        const std::complex<float> z = reciprocalFor(y, recover);
        return (-1.0 / z.imag()) / omega;
    }
    case ThreeTerm: {
        // Im(1 / (Z - Rs)): the parallel capacitance once the series resistance is out.
        const std::complex<float> z = reciprocalFor(y, recover);
        const double rs = seriesResistance;
        const double re = z.real() - rs;
        // Example: Z = (100, -1000) Ω with Rs = 100 Ω gives re = 0, so the result is (1000/1e6)/ω
        // = 1e-6 F at ω = 1000.
        return -(z.imag() / (re * re + z.imag() * z.imag())) / omega;
    }
    default:
        return 0.0;
    }
}

double ModulatedAdmittanceModel::workingCapacitance(ModelKind model) const {
    // Only Series needs Z0 here. Parallel reads Y0 directly, and 3-Term uses its stored value.
    if (model == Series && !impedancesReady_) computeImpedances();
    return workingCapacitanceOf(model, omega, admittances[0], capacitance3Term_);
}

double ModulatedAdmittanceModel::modulationCapacitance(ModelKind model, int k) const {
    if (model != Parallel && !impedancesReady_) computeImpedances();
    return modulationCapacitanceOf(model, omega, admittances[k], seriesResistance_);
}

double ModulatedAdmittanceModel::depletionDepth(ModelKind model) {
    double c = workingCapacitance(model);
    // The raw C, Cb and Ca are captured before any subtraction. The check below then decides
    // whether this point is itself reduced.
    if (compensation.capturing())
        compensation.capture(c, modulationCapacitance(model, 1), modulationCapacitance(model, 2));
    double area = wettedArea;
    if (compensation.subtracting()) {
        c = c - compensation.excess(0);
        // While subtracting, the illuminated area replaces the wetted one.
        area = illuminatedArea;
    }
    return depthOf(permittivity, c, area);
}

double ModulatedAdmittanceModel::concentration(ModelKind model) {
    // Only depletionDepth captures. This method just reads excess(1) and excess(2).
    const bool subtracting = compensation.subtracting();
    const double area = subtracting ? illuminatedArea : wettedArea;
    double cb = modulationCapacitance(model, 1);
    double ca = modulationCapacitance(model, 2);
    if (subtracting) {
        cb = cb - compensation.excess(1);
        ca = ca - compensation.excess(2);
    }
    // From 1/(Cb/A)² - 1/(Ca/A)² across the step dV: carriersOf's factor 200 is the Mott–Schottky
    // 2 times the unit factor 100.
    return carriersOf(permittivity, modulationVoltage_, cb, ca, area);
}

namespace {

// One loop per model and compensation state, so that nothing inside it branches and the
// loop can run several points per instruction. The Series and 3-Term reciprocals run
// without their rare recovery first; a block where one of them needed it is evaluated
// again with the checked division, so every point gets the same bits either way.
template <ModelKind Model, bool Active, bool Checked>
bool evaluatePoints(const ModulatedAdmittanceModel& m, const ModulatedBlock& b, int first, int count, float* depth,
                    float* carriers) {
    // Active and Checked are compile-time constants, so these choices cost nothing inside the
    // loop.
    const double area = Active ? m.illuminatedArea : m.wettedArea;
    const double eps = m.permittivity;
    // The excesses are read once, before the loop, rather than per point.
    const double excessC = m.compensation.excess(0);
    const double excessLow = m.compensation.excess(1);
    const double excessHigh = m.compensation.excess(2);
    unsigned recover = 0;
    // count is an end index, not a length.
    for (int j = first; j < count; ++j) {
        bool point = false;  // a register of its own, so that the loop keeps no flag in memory
        // The checked pass passes null, so each reciprocal recovers on its own.
        bool* const flag = Checked ? nullptr : &point;
        const float w = b.omega[j];
        double c = ModulatedAdmittanceModel::workingCapacitanceOf(Model, w, {b.y0Real[j], b.y0Imag[j]},
                                                                  b.capacitance3Term[j], flag);
        double cb = ModulatedAdmittanceModel::modulationCapacitanceOf(Model, w, {b.y1Real[j], b.y1Imag[j]},
                                                                      b.seriesResistance[j], flag);
        double ca = ModulatedAdmittanceModel::modulationCapacitanceOf(Model, w, {b.y2Real[j], b.y2Imag[j]},
                                                                      b.seriesResistance[j], flag);
        if (Active) {
            c = c - excessC;
            cb = cb - excessLow;
            ca = ca - excessHigh;
        }
        depth[j] = static_cast<float>(ModulatedAdmittanceModel::depthOf(eps, c, area));
        carriers[j] = static_cast<float>(
            ModulatedAdmittanceModel::carriersOf(eps, static_cast<double>(b.modulationVoltage[j]), cb, ca, area));
        // The flags are OR-ed into an integer so that the loop body stays free of branches.
        recover |= point;
    }
    // True means no point needed recovery, so the outputs already stand.
    return recover == 0;
}

template <ModelKind Model, bool Active>
void evaluateRun(const ModulatedAdmittanceModel& m, const ModulatedBlock& b, int first, int count, float* depth,
                 float* carriers) {
    if (evaluatePoints<Model, Active, false>(m, b, first, count, depth, carriers)) return;
    // The whole range is redone and every output overwritten. Points that needed no recovery get
    // the same bits again.
    evaluatePoints<Model, Active, true>(m, b, first, count, depth, carriers);
}

template <ModelKind Model>
void evaluateRun(const ModulatedAdmittanceModel& m, const ModulatedBlock& b, int first, int count, float* depth,
                 float* carriers) {
    // The compensation state is read once for the whole run, which is why every point must belong
    // to the current region.
    if (m.compensation.subtracting())
        evaluateRun<Model, true>(m, b, first, count, depth, carriers);
    else
        evaluateRun<Model, false>(m, b, first, count, depth, carriers);
}

} // namespace

void ModulatedAdmittanceModel::evaluateBlock(ModelKind model, const ModulatedBlock& block, int first, int count,
                                             float* depth, float* carriers) const {
    switch (model) {
    case Parallel: evaluateRun<Parallel>(*this, block, first, count, depth, carriers); break;
    case Series: evaluateRun<Series>(*this, block, first, count, depth, carriers); break;
    case ThreeTerm: evaluateRun<ThreeTerm>(*this, block, first, count, depth, carriers); break;
    // An unknown model gets its own instance, whose capacitance formulas return 0.
    default: evaluateRun<static_cast<ModelKind>(-1)>(*this, block, first, count, depth, carriers); break;
    }
}

} // namespace tarvonel
