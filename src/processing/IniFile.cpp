#include "processing/IniFile.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace tarvonel {

namespace {

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Calls onLine for each trimmed, non-empty line of the first section named `name`.
// Returns false when there is no such section.
template <class F>
bool forEachLine(const std::string& text, const std::string& name, F onLine) {
    std::istringstream in(text);
    std::string raw;
    bool inside = false, found = false;
    while (std::getline(in, raw)) {
        std::string line = trim(raw);
        if (!line.empty() && line.front() == '[') {
            if (inside) break;  // the first section of that name is the one read
            auto close = line.find(']');
            std::string section = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            inside = equalNoCase(section, name);
            found = found || inside;
            continue;
        }
        if (inside && !line.empty()) onLine(line);
    }
    return found;
}

} // namespace

std::optional<std::string> IniFile::readAll() const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::vector<std::string>> IniFile::sectionOf(const std::string& text, const std::string& name) {
    std::vector<std::string> lines;
    if (!forEachLine(text, name, [&](const std::string& l) { lines.push_back(l); })) return std::nullopt;
    return lines;
}

std::optional<std::string> IniFile::valueOf(const std::string& text, const std::string& section,
                                            const std::string& key, std::size_t bufferSize) {
    std::optional<std::string> result;
    forEachLine(text, section, [&](const std::string& line) {
        if (result) return;
        auto eq = line.find('=');
        if (eq == std::string::npos) return;
        if (!equalNoCase(trim(line.substr(0, eq)), key)) return;
        std::string v = trim(line.substr(eq + 1));
        if (bufferSize > 0 && v.size() > bufferSize - 1) v.resize(bufferSize - 1);
        result = v;
    });
    return result;
}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key,
                                          std::size_t bufferSize) const {
    auto text = readAll();
    if (!text) return std::nullopt;
    return valueOf(*text, section, key, bufferSize);
}

std::optional<std::vector<std::string>> IniFile::section(const std::string& name) const {
    auto text = readAll();
    if (!text) return std::nullopt;
    return sectionOf(*text, name);
}

} // namespace tarvonel
