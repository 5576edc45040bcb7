#pragma once
// Capacitance, depletion depth and carrier concentration from the admittance of one
// point. AdmittanceModel serves files of versions 2 and 3 (Y and dY/dV stored),
// ModulatedAdmittanceModel version 4 (Y at both ends of a modulation step).

#include <complex>

#include "data/Region.h"

namespace tarvonel {

constexpr double kDepthPermittivity = 8.85419e-10;
constexpr double kChargePermittivity = 1.4186112384480002e-30;
inline const std::complex<double> kComplexOne(1.0, 0.0);

class AdmittanceModel {
public:
    double omega = 0;
    double capacitanceValue = 0;
    double capacitanceSlopeValue = 0;
    double electrolyteResistance = 0;
    double permittivity = 0;
    int model = 0;
    std::complex<double> admittance;
    std::complex<double> admittanceSlope;

    double capacitance();
    double capacitanceSlope();  // call after capacitance() for the same point
    double depletionDepth(double capacitance, double area) const;
    double concentration(double capacitance, double capacitanceSlope, double area) const;
};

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

class ModulatedAdmittanceModel {
public:
    enum CompensationState { Off = 0, Armed = 1, Active = 2 };

    float omega = 0;
    double permittivity = 0;
    double wettedArea = 0;
    double illuminatedArea = 0;
    std::complex<float> admittances[3];
    mutable std::complex<float> impedances[3];  // filled on first use: Parallel needs none
    double excessFraction = 0;
    double excessCapacitance = 0;
    double excessCapacitanceLow = 0;
    double excessCapacitanceHigh = 0;
    int compensationState = Off;

    void reset() { compensationState = Off; }
    void setRegion(const Region& region);
    void setPoint(const ModulatedPoint& point);
    double depletionDepth(int model);
    double concentration(int model);

    double workingCapacitance(int model) const;
    // k = 1 gives Cb (low end of the step), k = 2 gives Ca (high end).
    double modulationCapacitance(int model, int k) const;

private:
    void computeImpedances() const;

    mutable bool impedancesReady_ = false;
    float modulationVoltage_ = 0;
    float capacitance3Term_ = 0;
    float seriesResistance_ = 0;
};

} // namespace tarvonel
