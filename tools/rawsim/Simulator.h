#pragma once
// Simulated etch profiling of a layered structure in the depletion approximation.
// Each point etches to the next depth, biases the junction, and "measures" the
// admittance through the equivalent circuit of the chosen model, so that the program's
// evaluators invert exactly what was simulated.

#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rawsim/Materials.h"

namespace rawsim {

enum class FormatVersion { V2, V3, V4, None };  // None: no version line, read as version 4
enum class Model : std::int32_t { Parallel = 0, Series = 1, ThreeTerm = 2 };

struct Layer {
    double thickness = 0;       // um; the last layer extends without end
    double concentration = 0;   // per cm^3, negative for n-type
    std::optional<MaterialMix> material;  // the file's material when absent
};

// Header texts; each must fit its field in the file (see RawWriter).
struct HeaderTexts {
    std::string started = "2024-05-14 09:30:00";
    std::string operatorName = "rawsim";
    std::string id1 = "SIM-001";
    std::string id2 = "simulated";
    std::string description = "Simulated profile";
    std::string electrolyte = "0.1M Tiron";
    std::string ring = "3.0mm";
};

struct SimParameters {
    FormatVersion format = FormatVersion::V4;
    std::vector<Layer> layers;
    MaterialMix material;            // named in the header
    double wettedArea = 0.1;         // cm^2
    double illuminatedArea = 0.1;    // cm^2
    Model model = Model::Parallel;
    bool eac = false;
    double omega = 18849.556;        // rad/s (3 kHz)
    double omega2 = 37699.112;       // rad/s, second frequency of version 4
    int points = 150;
    double depthStep = 0.02;         // um etched between points
    double modulationVoltage = 0.1;  // V, version 4 step
    double resistance = 0;           // ohms: series (Series, 3-Term) resistance
    double dissipation = 0.02;       // G / (omega C) of the junction (Parallel, 3-Term)
    double barrier = 0.7;            // V, potential across the depletion zone at zero bias
    double reverseBias = 0.5;        // V, magnitude; its sign follows the carrier type
    std::uint32_t counterStart = 0;  // etch-charge counter before the first point
    double etchCurrent = 1.0;        // mA/cm^2
    HeaderTexts texts;
};

// One measured point, with the truth it was made from.
struct SimPoint {
    // What the file carries.
    std::uint32_t etchCharge = 0;
    double etchCurrent = 0;
    double measVoltage = 0;
    double measCurrent = 0;
    double omega = 0;
    std::complex<double> admittance;
    std::complex<double> admittanceSlope;   // versions 2, 3
    double modulationVoltage = 0;           // version 4 from here on
    double capacitance3Term = 0;
    double seriesResistance = 0;
    double omega2 = 0;
    std::complex<double> admittanceLow;
    std::complex<double> admittanceHigh;
    std::complex<double> admittance2;

    // The truth.
    double etchedDepth = 0;        // um below the initial surface
    double depletionWidth = 0;     // um, physical width of the depletion zone
    double edgeConcentration = 0;  // signed N at the depletion edge
    double capacitance = 0;        // F, junction plus excess ring, without circuit
    double capacitanceSlope = 0;   // F/V of the same
};

// Composition as the program will read it back: whole per cent in versions 2 and 3,
// three decimals in version 4.
double fileComposition(FormatVersion format, double composition);

class Simulator {
public:
    explicit Simulator(SimParameters params);

    // Empty when the parameters can be simulated and written; otherwise why not.
    std::string validate() const;
    // Call only after validate() returned empty.
    std::vector<SimPoint> run() const;

    const SimParameters& parameters() const { return params_; }
    // Signed N of the layer at depth x (um); the last layer extends without end.
    double concentrationAt(double depth) const;

private:
    struct Slab {
        double top = 0, bottom = 0;  // um
        double absN = 0;
        int sign = 1;                // +1 p-type, -1 n-type
        double permittivity = 0;
        double dissolutionFactor = 0;
    };
    struct Depletion {
        double edge = 0;          // um
        double invCapacitance = 0;  // integral of dx / epsilon up to the edge, cm
        const Slab* edgeSlab = nullptr;
    };

    void buildSlabs();
    Depletion deplete(double surface, double potential) const;
    double etchCharge(double depth) const;  // microcoulombs per cm^2 of etched area
    std::complex<double> measure(double capacitance, double omega) const;
    std::complex<double> measureSlope(double capacitance, double slope, double omega) const;

    SimParameters params_;
    std::vector<Slab> slabs_;
};

} // namespace rawsim
