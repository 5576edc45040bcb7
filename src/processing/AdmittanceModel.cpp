#include "processing/AdmittanceModel.h"

namespace tarvonel {

// The evaluation orders below are part of the results: physicists compare them to the
// last digit, so each expression keeps its grouping and its precision.

double AdmittanceModel::capacitance() {
    const std::complex<double>& y = admittance;
    switch (model) {
    case Parallel:
        capacitanceValue = y.imag() / omega;
        break;
    case Series: {
        std::complex<double> z = kComplexOne / y;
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
    const double c = capacitanceValue;
    switch (model) {
    case Parallel:
        capacitanceSlopeValue = dy.imag() / omega;
        break;
    case Series:
        capacitanceSlopeValue = ((((-dy) / (y * y)).imag() * c) * c) * omega;
        break;
    case ThreeTerm: {
        std::complex<double> k = kComplexOne - y * electrolyteResistance;
        capacitanceSlopeValue = (dy / (k * k)).imag() / omega;
        break;
    }
    default:
        break;
    }
    return capacitanceSlopeValue;
}

double AdmittanceModel::depletionDepth(double c, double area) const {
    return ((area * permittivity) * kDepthPermittivity) / c;
}

double AdmittanceModel::concentration(double c, double dc, double area) const {
    return (((c * c) * c) * 100.0) / ((((dc * permittivity) * area) * area) * kChargePermittivity);
}

// ---------------------------------------------------------------------------------------

void ModulatedAdmittanceModel::setRegion(const Region& region) {
    permittivity = region.permittivity;
    wettedArea = region.wettedArea;
    illuminatedArea = region.illuminatedArea;
    excessFraction = (wettedArea - illuminatedArea) / wettedArea;
    if (compensationState == Off && region.eac) compensationState = Armed;
}

void ModulatedAdmittanceModel::setPoint(const ModulatedPoint& p) {
    omega = p.omega;
    admittances[0] = p.admittance;
    admittances[1] = p.admittanceLow;
    admittances[2] = p.admittanceHigh;
    impedancesReady_ = false;
    modulationVoltage_ = p.modulationVoltage;
    capacitance3Term_ = p.capacitance3Term;
    seriesResistance_ = p.seriesResistance;
}

void ModulatedAdmittanceModel::computeImpedances() const {
    // Complex-float division, one per admittance, as the point is loaded.
    const std::complex<float> one(1.0f, 0.0f);
    for (int k = 0; k < 3; ++k) impedances[k] = one / admittances[k];
    impedancesReady_ = true;
}

double ModulatedAdmittanceModel::workingCapacitance(int model) const {
    if (model == Series && !impedancesReady_) computeImpedances();
    switch (model) {
    case Parallel:
        return admittances[0].imag() / omega;  // float arithmetic, as the record holds
    case Series:
        return -1.0 / (impedances[0].imag() * omega);
    case ThreeTerm:
        return capacitance3Term_;
    default:
        return 0.0;
    }
}

double ModulatedAdmittanceModel::modulationCapacitance(int model, int k) const {
    if (model != Parallel && !impedancesReady_) computeImpedances();
    const std::complex<float>& z = impedances[k];
    switch (model) {
    case Parallel:
        return admittances[k].imag() / omega;
    case Series:
        return (-1.0 / z.imag()) / omega;
    case ThreeTerm: {
        // Im(1 / (Z - Rs)): the parallel capacitance once the series resistance is out.
        const double rs = seriesResistance_;
        const double re = z.real() - rs;
        return -(z.imag() / (re * re + z.imag() * z.imag())) / omega;
    }
    default:
        return 0.0;
    }
}

double ModulatedAdmittanceModel::depletionDepth(int model) {
    double c = workingCapacitance(model);
    if (compensationState == Armed) {
        excessCapacitance = c * excessFraction;
        excessCapacitanceLow = modulationCapacitance(model, 1) * excessFraction;
        excessCapacitanceHigh = modulationCapacitance(model, 2) * excessFraction;
        compensationState = Active;
    }
    double area = wettedArea;
    if (compensationState == Active) {
        c = c - excessCapacitance;
        area = illuminatedArea;
    }
    return (permittivity * kDepthPermittivity) / (c / area);
}

double ModulatedAdmittanceModel::concentration(int model) {
    const double area = compensationState == Active ? illuminatedArea : wettedArea;
    double cb = modulationCapacitance(model, 1);
    double ca = modulationCapacitance(model, 2);
    if (compensationState == Active) {
        cb = cb - excessCapacitanceLow;
        ca = ca - excessCapacitanceHigh;
    }
    const double dv = modulationVoltage_;
    const double numerator = dv * 200.0;
    const double s = 1.0 / ((cb / area) * (cb / area)) - 1.0 / ((ca / area) * (ca / area));
    return numerator / ((s * permittivity) * kChargePermittivity);
}

} // namespace tarvonel
