#include "rawsim/Simulator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace rawsim {

namespace {

// The same elementary charge and vacuum permittivity the program divides by, so that
// a uniform layer comes back to the last digit and not merely to a few per cent.
constexpr double kCharge = 1.602192e-19;        // C
constexpr double kVacuumPermittivity = 8.85419e-14;  // F/cm
constexpr double kFaraday100 = 9648670.0;       // C/mol times 100: microcoulombs per um

constexpr double kUmPerCm = 1e4;

} // namespace

double fileComposition(FormatVersion format, double composition) {
    if (format == FormatVersion::V2 || format == FormatVersion::V3) {
        // The header holds a whole percentage; the program multiplies it by 0.01.
        return static_cast<int>(std::lround(composition * 100.0)) * 0.01;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", composition);
    return std::strtod(text, nullptr);
}

Simulator::Simulator(SimParameters params) : params_(std::move(params)) {
    params_.material.composition = fileComposition(params_.format, params_.material.composition);
    buildSlabs();
}

void Simulator::buildSlabs() {
    slabs_.clear();
    double top = 0;
    for (std::size_t i = 0; i < params_.layers.size(); ++i) {
        const Layer& layer = params_.layers[i];
        Slab s;
        s.top = top;
        s.bottom = i + 1 == params_.layers.size() ? std::numeric_limits<double>::infinity()
                                                  : top + layer.thickness;
        s.absN = std::fabs(layer.concentration);
        s.sign = layer.concentration < 0 ? -1 : 1;
        auto mixed = mixConstants(layer.material ? *layer.material : params_.material);
        if (mixed) {
            s.permittivity = mixed->permittivity;
            s.dissolutionFactor = mixed->dissolutionFactor;
        }
        slabs_.push_back(s);
        top = s.bottom;
    }
}

std::string Simulator::validate() const {
    const SimParameters& p = params_;
    if (p.layers.empty()) return "no layers given";
    for (std::size_t i = 0; i < p.layers.size(); ++i) {
        const Layer& l = p.layers[i];
        if (!(l.thickness > 0) || !std::isfinite(l.thickness))
            return "layer " + std::to_string(i + 1) + ": thickness must be positive";
        if (!std::isfinite(l.concentration))
            return "layer " + std::to_string(i + 1) + ": concentration is not finite";
        if (l.material && !mixConstants(*l.material))
            return "layer " + std::to_string(i + 1) + ": unknown material";
        if (l.material && (l.material->composition < 0 || l.material->composition > 1))
            return "layer " + std::to_string(i + 1) + ": composition must lie in 0..1";
    }
    // Without charge below, the depletion zone would grow without end.
    if (p.layers.back().concentration == 0) return "the last layer needs a non-zero N";
    if (!findMaterial(p.material.material1)) return "unknown material " + p.material.material1;
    if (p.material.isAlloy() && !findMaterial(p.material.material2))
        return "unknown material " + p.material.material2;
    if (p.material.composition < 0 || p.material.composition > 1)
        return "composition must lie in 0..1";
    if (!(p.wettedArea > 0)) return "wetted area must be positive";
    if (!(p.illuminatedArea > 0) || p.illuminatedArea > p.wettedArea)
        return "illuminated area must be positive and not above the wetted area";
    if (p.model != Model::Parallel && p.model != Model::Series && p.model != Model::ThreeTerm)
        return "unknown model";
    if (!(p.omega > 0) || !(p.omega2 > 0)) return "angular frequencies must be positive";
    if (p.points < 1) return "at least one point is needed";
    if (!(p.depthStep > 0) && p.points > 1) return "etch step must be positive";
    if (!(p.modulationVoltage > 0)) return "modulation step must be positive";
    if (!(p.resistance >= 0)) return "resistance must not be negative";
    if (!(p.dissipation >= 0)) return "dissipation must not be negative";
    if (!(p.reverseBias >= 0)) return "reverse bias is a magnitude and must not be negative";
    if (!(p.barrier + p.reverseBias - p.modulationVoltage / 2 > 0))
        return "barrier plus reverse bias must exceed half the modulation step";
    return {};
}

double Simulator::concentrationAt(double depth) const {
    for (const Slab& s : slabs_)
        if (depth < s.bottom) return s.sign * s.absN;
    return slabs_.empty() ? 0 : slabs_.back().sign * slabs_.back().absN;
}

// Poisson in the depletion approximation, every ionised charge counted with its
// magnitude: the potential across the zone from the surface to the edge x is
// (q/eps0) * integral of |N(y)| * D(y) dy, with D(y) the integral of dz/eps(z) from
// the surface to y. Inside a slab this is quadratic in the edge, so it is solved
// slab by slab in closed form.
Simulator::Depletion Simulator::deplete(double surface, double potential) const {
    double remaining = potential * kVacuumPermittivity / kCharge;  // 1/cm
    double d = 0;  // cm
    for (const Slab& s : slabs_) {
        if (surface >= s.bottom) continue;
        const double a = std::max(s.top, surface);
        const double length = (s.bottom - a) / kUmPerCm;  // cm, infinite for the last slab
        const double full = s.absN * (d * length + length * length / (2 * s.permittivity));
        if (s.absN > 0 && (remaining <= full || std::isinf(length))) {
            const double r = remaining / s.absN;
            // Root of t^2/(2 eps) + d t = r, written without cancellation.
            const double t = 2 * r / (d + std::sqrt(d * d + 2 * r / s.permittivity));
            return {a + t * kUmPerCm, d + t / s.permittivity, &s};
        }
        remaining -= full;
        d += length / s.permittivity;
    }
    return {};  // unreachable once validate() passed: the last slab is charged and endless
}

double Simulator::etchCharge(double depth) const {
    double q = 0;
    for (const Slab& s : slabs_) {
        if (depth <= s.top) break;
        q += (std::min(depth, s.bottom) - s.top) * s.dissolutionFactor;
    }
    return q * kFaraday100;
}

std::complex<double> Simulator::measure(double capacitance, double omega) const {
    const std::complex<double> j(0, 1);
    const double g = params_.dissipation * omega * capacitance;
    const double r = params_.resistance;
    switch (params_.model) {
    case Model::Parallel: return {g, omega * capacitance};
    case Model::Series: return 1.0 / (r + 1.0 / (j * omega * capacitance));
    case Model::ThreeTerm: return 1.0 / (r + 1.0 / std::complex<double>(g, omega * capacitance));
    }
    return {};
}

std::complex<double> Simulator::measureSlope(double capacitance, double slope, double omega) const {
    const std::complex<double> j(0, 1);
    const double r = params_.resistance;
    // The leakage follows the capacitance, so the dissipation stays the same along V.
    const std::complex<double> junctionSlope(params_.dissipation * omega * slope, omega * slope);
    switch (params_.model) {
    case Model::Parallel: return junctionSlope;
    case Model::Series: {
        const std::complex<double> y = measure(capacitance, omega);
        const std::complex<double> dz = -slope / (j * omega * capacitance * capacitance);
        return -y * y * dz;
    }
    case Model::ThreeTerm: {
        const std::complex<double> junction(params_.dissipation * omega * capacitance,
                                            omega * capacitance);
        const std::complex<double> k = 1.0 + r * junction;
        return junctionSlope / (k * k);
    }
    }
    return {};
}

std::vector<SimPoint> Simulator::run() const {
    const SimParameters& p = params_;
    std::vector<SimPoint> out;
    out.reserve(static_cast<std::size_t>(p.points));

    // With compensation the crater is the illuminated area and the rest of the wetted
    // area is a ring that is never etched.
    const double junctionArea = p.eac ? p.illuminatedArea : p.wettedArea;
    const double ringArea = p.eac ? p.wettedArea - p.illuminatedArea : 0.0;
    const double potential = p.barrier + p.reverseBias;

    // C and dC/dV of a depletion zone of the given area: C = A eps0 / D and, since
    // dpsi/dx = (q/eps0) |N| D at the edge, dC/dpsi = -A eps0^2 / (D^3 eps q |N|).
    // A p-type junction is reverse biased by lowering V, so psi = barrier - sign * V.
    struct Junction {
        double c = 0, slope = 0;
    };
    auto junction = [&](const Depletion& dep, double area, int sign) {
        const Slab& s = *dep.edgeSlab;
        const double d = dep.invCapacitance;
        return Junction{area * kVacuumPermittivity / d,
                        sign * area * kVacuumPermittivity * kVacuumPermittivity /
                            (d * d * d * s.permittivity * kCharge * s.absN)};
    };

    // The ring stays at the initial surface under the first point's bias, so it adds
    // the same capacitance to every point: the excess the compensation subtracts.
    Junction ring, ringLow, ringHigh;
    if (ringArea > 0) {
        const int sign = deplete(0, potential).edgeSlab->sign;
        const double half = sign * p.modulationVoltage / 2;
        ring = junction(deplete(0, potential), ringArea, sign);
        ringLow = junction(deplete(0, potential + half), ringArea, sign);
        ringHigh = junction(deplete(0, potential - half), ringArea, sign);
    }

    const double etchArea = junctionArea;
    for (int i = 0; i < p.points; ++i) {
        SimPoint pt;
        pt.etchedDepth = i * p.depthStep;
        const Depletion dep = deplete(pt.etchedDepth, potential);
        const int sign = dep.edgeSlab->sign;
        const Junction j = junction(dep, junctionArea, sign);

        pt.depletionWidth = dep.edge - pt.etchedDepth;
        pt.edgeConcentration = sign * dep.edgeSlab->absN;
        pt.capacitance = j.c + ring.c;
        pt.capacitanceSlope = j.slope + ring.slope;

        const std::uint64_t charge =
            static_cast<std::uint64_t>(std::llround(etchCharge(pt.etchedDepth) * etchArea));
        pt.etchCharge = static_cast<std::uint32_t>(p.counterStart + charge);  // wraps at 2^32
        pt.etchCurrent = p.etchCurrent;
        pt.measVoltage = -sign * p.reverseBias;
        pt.omega = p.omega;
        pt.omega2 = p.omega2;
        pt.admittance = measure(pt.capacitance, p.omega);
        pt.admittanceSlope = measureSlope(pt.capacitance, pt.capacitanceSlope, p.omega);
        // Leakage current density through the junction conductance, mA/cm^2.
        pt.measCurrent = 1000.0 * pt.admittance.real() * pt.measVoltage / p.wettedArea;

        // Version 4: the admittance at both ends of the modulation step around Vm.
        const double half = sign * p.modulationVoltage / 2;
        const Junction low = junction(deplete(pt.etchedDepth, potential + half), junctionArea, sign);
        const Junction high = junction(deplete(pt.etchedDepth, potential - half), junctionArea, sign);
        pt.modulationVoltage = p.modulationVoltage;
        pt.capacitance3Term = pt.capacitance;
        pt.seriesResistance = p.resistance;
        pt.admittanceLow = measure(low.c + ringLow.c, p.omega);
        pt.admittanceHigh = measure(high.c + ringHigh.c, p.omega);
        pt.admittance2 = measure(pt.capacitance, p.omega2);
        out.push_back(pt);
    }
    return out;
}

} // namespace rawsim
