#include "processing/MaterialTable.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "data/Messages.h"

namespace tarvonel {

namespace {
constexpr const char* kSection = "SEMICONDUCTORS";

// One "%lf" conversion: leading whitespace, an optional sign, the longest number.
bool scanDouble(const char*& s, const char* end, double& out) {
    while (s < end && std::isspace(static_cast<unsigned char>(*s))) ++s;
    const char* p = s;
    if (p < end && *p == '+') ++p;
    if (p < end && *p == '+') return false;
    double v = 0;
    auto res = std::from_chars(p, end, v);
    if (res.ec != std::errc()) return false;
    out = v;
    s = res.ptr;
    return true;
}
} // namespace

Material MaterialTable::parseMaterial(const std::string& value) {
    Material m;
    const char* s = value.data();
    const char* end = s + value.size();
    double* fields[4] = {&m.valence, &m.permittivity, &m.molarMass, &m.density};
    int read = 0;
    while (read < 4 && scanDouble(s, end, *fields[read])) ++read;
    m.found = read == 4;
    // Without all four numbers the factor means nothing; zero keeps it out of sight.
    m.dissolutionFactor = m.found ? m.valence * m.density / m.molarMass : 0.0;
    return m;
}

std::vector<std::string> MaterialTable::namesOf(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0]))) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> MaterialTable::listMaterials() const {
    auto lines = ini_.section(kSection);
    if (!lines || lines->empty()) {
        // A file that cannot be read says why, with its path; a readable one without
        // the section gets the message of a missing section. In IniStatus order.
        static constexpr Msg kWhy[] = {Msg::NoSemiconductorsSection, Msg::IniNotFound,  Msg::IniIsFolder,
                                       Msg::IniNotRegularFile,      Msg::IniTooLarge, Msg::IniUnreadable};
        report(*sink_, kWhy[static_cast<int>(ini_.status())], ini_.path());
        return {};
    }
    return namesOf(*lines);
}

Material MaterialTable::findMaterial(const std::string& name) const {
    auto value = ini_.value(kSection, name);
    if (!value || value->empty()) {
        report(*sink_, Msg::MaterialNotInIni, name);
        return {};
    }
    if (value->size() > kIniValueLimit) {
        report(*sink_, Msg::IniValueTooLong, name);
        return {};
    }
    Material m = parseMaterial(*value);
    if (!m.found) {
        report(*sink_, Msg::MaterialNeedsFourNumbers, name);
    } else if (!m.usable()) {
        // A zero or an infinity here would make every depth or N meaningless.
        report(*sink_, Msg::MaterialNotUsable, name);
        return {};
    }
    return m;
}

void MaterialTable::applyMaterials(Region& region) const {
    Material m1 = findMaterial(region.material1);
    double x = region.composition;
    if (x == 0.0 || x != x) {
        region.dissolutionFactor = m1.dissolutionFactor;
        region.permittivity = m1.permittivity;
        return;
    }
    Material m2 = findMaterial(region.material2);
    region.dissolutionFactor = m2.dissolutionFactor * x + (1 - x) * m1.dissolutionFactor;
    region.permittivity = m2.permittivity * x + (1 - x) * m1.permittivity;
}

} // namespace tarvonel
