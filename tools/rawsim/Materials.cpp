#include "rawsim/Materials.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>

namespace rawsim {

const std::vector<MaterialConstants>& builtinMaterials() {
    // Valence: holes consumed per formula unit in anodic dissolution (III-V compounds
    // go to M3+ and X3+, silicon and germanium to the tetravalent state, GaN releases N2).
    // Static relative permittivities and densities at 300 K; molar masses from the
    // standard atomic weights.
    static const std::vector<MaterialConstants> table = {
        {"GaAs", 6, 12.9, 144.645, 5.3176},
        {"AlAs", 6, 10.06, 101.903, 3.760},
        {"InP", 6, 12.5, 145.792, 4.81},
        {"InAs", 6, 15.15, 189.740, 5.68},
        {"GaP", 6, 11.1, 100.697, 4.138},
        {"GaSb", 6, 15.7, 191.483, 5.614},
        {"InSb", 6, 16.8, 236.578, 5.775},
        {"GaN", 3, 8.9, 83.730, 6.15},
        {"Si", 4, 11.7, 28.0855, 2.329},
        {"Ge", 4, 16.2, 72.630, 5.323},
    };
    return table;
}

static bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::optional<MaterialConstants> findMaterial(const std::string& name) {
    for (const auto& m : builtinMaterials())
        if (sameName(m.name, name)) return m;
    return std::nullopt;
}

std::optional<MixedConstants> mixConstants(const MaterialMix& mix) {
    auto m1 = findMaterial(mix.material1);
    if (!m1) return std::nullopt;
    if (!mix.isAlloy()) return MixedConstants{m1->permittivity, m1->dissolutionFactor()};
    auto m2 = findMaterial(mix.material2);
    if (!m2) return std::nullopt;
    const double x = mix.composition;
    return MixedConstants{m2->permittivity * x + (1 - x) * m1->permittivity,
                          m2->dissolutionFactor() * x + (1 - x) * m1->dissolutionFactor()};
}

// Shortest text that reads back as the same double, whatever the stream's locale.
static std::string number(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void writeIni(std::ostream& out) {
    // The comment stays outside the section: the material list takes every entry
    // of the section that starts with a letter.
    out << "; SEMICONDUCTORS: valence, relative permittivity, molar mass g/mol, density g/cm3\n"
           "[SEMICONDUCTORS]\n";
    for (const auto& m : builtinMaterials())
        out << m.name << '=' << number(m.valence) << ' ' << number(m.permittivity) << ' '
            << number(m.molarMass) << ' ' << number(m.density) << '\n';
    out << "\n[COLORS]\n"
           "Npoint=5 5 800000 ff8080\n"
           "Ppoint=5 5 80 8080ff\n"
           "\n[PRINTOUT]\n";
}

bool writeIniFile(const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    writeIni(out);
    out.flush();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace rawsim
