#pragma once
// Semiconductor constants the simulator etches and depletes with, and the Halvenor.ini
// that hands the same constants to the program, so both sides agree on every number.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rawsim {

struct MaterialConstants {
    std::string name;       // at most 7 characters, the program's name field limit
    double valence = 0;     // dissolution valence, electrons per formula unit
    double permittivity = 0;
    double molarMass = 0;   // g/mol
    double density = 0;     // g/cm^3

    double dissolutionFactor() const { return valence * density / molarMass; }  // mol/cm^3
};

// Published room-temperature values; names are chosen so that none is the prefix of a
// later one, because the region bar selects materials by prefix.
const std::vector<MaterialConstants>& builtinMaterials();

// Case-insensitive, as the INI key lookup is.
std::optional<MaterialConstants> findMaterial(const std::string& name);

// A material system: material2 mixed into material1 by composition (0..1). The two
// quantities are interpolated linearly, exactly as the program mixes a region.
struct MaterialMix {
    std::string material1 = "GaAs";
    std::string material2 = "GaAs";
    double composition = 0;

    bool isAlloy() const { return composition != 0.0; }
};

struct MixedConstants {
    double permittivity = 0;
    double dissolutionFactor = 0;
};

// Empty optional when a name is unknown.
std::optional<MixedConstants> mixConstants(const MaterialMix& mix);

// [SEMICONDUCTORS] with every built-in material, [COLORS] with the two point styles,
// and an empty [PRINTOUT].
void writeIni(std::ostream& out);
bool writeIniFile(const std::string& path, std::string& error);

} // namespace rawsim
