#pragma once
// Capacitance, depletion depth and carrier concentration from the admittance of one
// point. AdmittanceModel serves files of versions 2 and 3 (Y and dY/dV stored),
// ModulatedAdmittanceModel version 4 (Y at both ends of a modulation step).

#include <complex>

#include "data/RecordLayout.h"
#include "data/Region.h"
#include "processing/ExcessArea.h"

namespace tarvonel {

// W = eps * kDepthPermittivity / (C / A): eps0 = 8.85419e-14 F/cm times 10^4 um/cm, so
// W comes out in um with A in cm^2 and C in F.
constexpr double kDepthPermittivity = 8.85419e-10;
// q * eps0 = 1.602192e-19 C * 8.85419e-12 F/m. With A in cm^2, C^3 / (dC/dV * eps * A^2 *
// q * eps0) is in units of 1/100 cm^-3; the formulas' factor 100 makes it cm^-3.
constexpr double kChargePermittivity = 1.4186112384480002e-30;
inline const std::complex<double> kComplexOne(1.0, 0.0);

class AdmittanceModel {
public:
    double omega = 0;
    double capacitanceValue = 0;
    double capacitanceSlopeValue = 0;
    double electrolyteResistance = 0;
    double permittivity = 0;
    ModelKind model = Parallel;
    std::complex<double> admittance;
    std::complex<double> admittanceSlope;

    double capacitance();
    double capacitanceSlope();  // call after capacitance() for the same point
    double depletionDepth(double capacitance, double area) const;
    double concentration(double capacitance, double capacitanceSlope, double area) const;
};

// 1 / y in complex-float arithmetic, written out as the GNU runtime divides complex
// floats (in double precision, then rounded), so that it inlines into the per-point
// loop. Only when both parts come out NaN (zeros, infinities) does the library's full
// recovery run; it gives the same bits everywhere else.
std::complex<float> libraryReciprocal(std::complex<float> y);

// The same without the recovery: where it would be needed, sets `recover` instead, so
// that a loop over many points has no branch and can take several at a time, leaving
// the rare point to the checked division.
[[gnu::always_inline]] inline std::complex<float> reciprocalOrFlag(std::complex<float> y, bool& recover) {
    const double a = 1.0, b = 0.0;
    const double c = y.real(), d = y.imag();
    const double denominator = c * c + d * d;
    const float x = static_cast<float>((a * c + b * d) / denominator);
    const float v = static_cast<float>((b * c - a * d) / denominator);
    recover |= (x != x) & (v != v);
    return {x, v};
}

[[gnu::always_inline]] inline std::complex<float> reciprocal(std::complex<float> y) {
    bool recover = false;
    const std::complex<float> z = reciprocalOrFlag(y, recover);
    if (recover) [[unlikely]]
        return libraryReciprocal(y);
    return z;
}

// The three complex-float admittances of a version-4 point and the record fields the
// evaluator needs besides them.
struct ModulatedPoint {
    float omega = 0;
    std::complex<float> admittance;      // Y0, working point
    std::complex<float> admittanceLow;   // Y1
    std::complex<float> admittanceHigh;  // Y2
    float modulationVoltage = 0;
    float capacitance3Term = 0;
    float seriesResistance = 0;
};

// The evaluator's part of a decoded version-4 record.
inline ModulatedPoint modulatedPointOf(const RecordV4& r) {
    ModulatedPoint p;
    p.omega = r.omega;
    p.admittance = r.admittance;
    p.admittanceLow = r.admittanceLow;
    p.admittanceHigh = r.admittanceHigh;
    p.modulationVoltage = r.modulationVoltage;
    p.capacitance3Term = r.capacitance3Term;
    p.seriesResistance = r.seriesResistance;
    return p;
}

// Version-4 points of one stretch of a region, column by column, so the evaluation of
// a whole run of points can proceed without a call per point.
struct ModulatedBlock {
    static constexpr int kSize = 2048;
    // Each column a little longer than the block: columns exactly 8 KB apart would put
    // a point's ten values at the same offset within a page, and the processor then
    // stalls loads behind stores to the other columns.
    static constexpr int kColumn = kSize + 16;
    float omega[kColumn];
    float y0Real[kColumn], y0Imag[kColumn];
    float y1Real[kColumn], y1Imag[kColumn];
    float y2Real[kColumn], y2Imag[kColumn];
    float modulationVoltage[kColumn];
    float capacitance3Term[kColumn];
    float seriesResistance[kColumn];

    void set(int j, const ModulatedPoint& p) {
        omega[j] = p.omega;
        y0Real[j] = p.admittance.real();
        y0Imag[j] = p.admittance.imag();
        y1Real[j] = p.admittanceLow.real();
        y1Imag[j] = p.admittanceLow.imag();
        y2Real[j] = p.admittanceHigh.real();
        y2Imag[j] = p.admittanceHigh.imag();
        modulationVoltage[j] = p.modulationVoltage;
        capacitance3Term[j] = p.capacitance3Term;
        seriesResistance[j] = p.seriesResistance;
    }
    ModulatedPoint get(int j) const {
        ModulatedPoint p;
        p.omega = omega[j];
        p.admittance = {y0Real[j], y0Imag[j]};
        p.admittanceLow = {y1Real[j], y1Imag[j]};
        p.admittanceHigh = {y2Real[j], y2Imag[j]};
        p.modulationVoltage = modulationVoltage[j];
        p.capacitance3Term = capacitance3Term[j];
        p.seriesResistance = seriesResistance[j];
        return p;
    }
};

class ModulatedAdmittanceModel {
public:
    float omega = 0;
    double permittivity = 0;
    double wettedArea = 0;
    double illuminatedArea = 0;
    std::complex<float> admittances[3];
    mutable std::complex<float> impedances[3];  // filled on first use: Parallel needs none
    // Captured at the first point after a region that asks for it: C, Cb and Ca.
    ExcessAreaCompensation compensation{ExcessAreaCompensation::Rules::Modulated};

    void reset() { compensation.reset(); }
    void setRegion(const Region& region);
    void setPoint(const ModulatedPoint& point);
    double depletionDepth(ModelKind model);
    double concentration(ModelKind model);

    double workingCapacitance(ModelKind model) const;
    // k = 1 gives Cb (low end of the step), k = 2 gives Ca (high end).
    double modulationCapacitance(ModelKind model, int k) const;

    // Points [first, count) of a block, all in the current region, with compensation
    // off or active (never armed: the capturing point goes through depletionDepth).
    // Gives exactly what depletionDepth and concentration give point by point.
    void evaluateBlock(ModelKind model, const ModulatedBlock& block, int first, int count, float* depth,
                       float* carriers) const;

    // The formulas themselves, shared by the per-point and the block evaluation.
    // With recover given, the reciprocals skip their recovery and set *recover where
    // it would have run (see reciprocalOrFlag).
    static double workingCapacitanceOf(ModelKind model, float omega, std::complex<float> y0, float capacitance3Term,
                                       bool* recover = nullptr);
    static double modulationCapacitanceOf(ModelKind model, float omega, std::complex<float> y, float seriesResistance,
                                          bool* recover = nullptr);
    static double depthOf(double permittivity, double c, double area) {
        return (permittivity * kDepthPermittivity) / (c / area);
    }
    static double carriersOf(double permittivity, double dv, double cb, double ca, double area) {
        const double numerator = dv * 200.0;
        const double s = 1.0 / ((cb / area) * (cb / area)) - 1.0 / ((ca / area) * (ca / area));
        return numerator / ((s * permittivity) * kChargePermittivity);
    }

private:
    void computeImpedances() const;

    mutable bool impedancesReady_ = false;
    float modulationVoltage_ = 0;
    float capacitance3Term_ = 0;
    float seriesResistance_ = 0;
};

} // namespace tarvonel
