#pragma once
// Semiconductor constants from the SEMICONDUCTORS section of Halvenor.ini. Every
// lookup sees the file as it is now (IniFile reads it again when it changed); only the
// name lists are filled once, at start-up.

#include <cmath>
#include <string>
#include <vector>

#include "data/MessageSink.h"
#include "data/Region.h"
#include "processing/IniFile.h"

namespace tarvonel {

struct Material {
    double valence = 0;
    double permittivity = 0;
    double molarMass = 0;
    double density = 0;
    double dissolutionFactor = 0;  // valence * density / molarMass, mol/cm^3
    bool found = false;            // all four numbers were read

    // Every constant finite and not 0.
    bool usable() const {
        for (double v : {valence, permittivity, molarMass, density})
            if (!(std::isfinite(v) && v != 0.0)) return false;
        return true;
    }
};

class MaterialTable {
public:
    MaterialTable(std::string iniPath, MessageSink& sink) : ini_(std::move(iniPath)), sink_(&sink) {}

    const std::string& iniPath() const { return ini_.path(); }
    void setSink(MessageSink& sink) { sink_ = &sink; }

    // Names in section order; reports a missing section and returns an empty list.
    std::vector<std::string> listMaterials() const;
    Material findMaterial(const std::string& name) const;
    void applyMaterials(Region& region) const;

    // Parses the value text of one material ("%lf %lf %lf %lf"). Numbers that are
    // missing are left at zero, and found stays false.
    static Material parseMaterial(const std::string& value);
    // Names of a section's lines, by the rules of the material lists.
    static std::vector<std::string> namesOf(const std::vector<std::string>& lines);

private:
    IniFile ini_;
    MessageSink* sink_;
};

} // namespace tarvonel
