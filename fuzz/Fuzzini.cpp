// Arbitrary INI text through the section and key readers and the material parsing.

#include <cstdint>
#include <string>

#include "processing/IniFile.h"
#include "processing/MaterialTable.h"

using namespace tarvonel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Only when the SEMICONDUCTORS section exists is each listed material name looked up again and
    // its value parsed.
    if (auto lines = IniFile::sectionOf(text, "SEMICONDUCTORS")) {
        for (const std::string& name : MaterialTable::namesOf(*lines)) {
            if (auto value = IniFile::valueOf(text, "SEMICONDUCTORS", name)) MaterialTable::parseMaterial(*value);
        }
    }
    // All results are discarded; only crashes or sanitizer reports matter.
    IniFile::valueOf(text, "COLORS", "Npoint");
    // The whole input is also parsed as a single material value.
    MaterialTable::parseMaterial(text);
    return 0;
}
