/*
 * Moves a region's parameters between a Region and the bar's texts, selections, check box and
 * model buttons, by the same rules for the window and the batch tool. loadRegion fills the bar and
 * picks each material list entry through findPrefix. storeRegion reads the texts back with
 * leadingNumber, truncated to nine characters. On a refused material or area, each stops part way,
 * so the fields written before the refusal keep their new values.
 */
#include "processing/RegionBarModel.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "data/Messages.h"
#include "data/NumberFormat.h"
#include "processing/MaterialTable.h"

namespace tarvonel {

double leadingNumber(const std::string& text, std::size_t maxChars) {
    // Only the first maxChars characters are read, so "123456789012" read with 9 gives 123456789.
    std::string s = text.substr(0, maxChars);
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // One plus sign is skipped because from_chars takes none; a second one means no number.
    if (p < end && *p == '+') ++p;
    if (p < end && *p == '+') return 0.0;
    double v = 0;
    auto res = std::from_chars(p, end, v);
    return res.ec == std::errc() ? v : 0.0;
}

// Entries shorter than prefix can't match; a longer entry matches on its first characters, and the
// earliest in list order wins.
int RegionBarModel::findPrefix(const char* prefix) const {
    const std::size_t n = std::strlen(prefix);
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::string& entry = materials[i];
        if (entry.size() < n) continue;
        bool same = true;
        for (std::size_t k = 0; k < n && same; ++k)
            same = std::tolower(static_cast<unsigned char>(entry[k])) == std::tolower(static_cast<unsigned char>(prefix[k]));
        if (same) return static_cast<int>(i);
    }
    return -1;
}

// The edit texts, check box and model are set before the materials are looked up, so they stay
// filled even when this returns false.
bool RegionBarModel::loadRegion(const Region& r, DataSet& data, MessageSink& sink) {
    wettedText = formatFixed(r.wettedArea, 4);
    illuminatedText = formatFixed(r.illuminatedArea, 4);
    eacChecked = r.eac;
    modelChecked = (r.model >= 0 && r.model <= 2) ? r.model : -1;
    compositionText = formatFixed(r.composition, 3);

    int first = findPrefix(r.material1);
    int second = findPrefix(r.material2);
    if (first >= 0) selection1 = first;
    if (second >= 0) selection2 = second;
    if (first >= 0 && second >= 0) return true;

    data.pointCount = 0;
    // Only one name is reported: the first material when it is missing, otherwise the second.
    std::string missing = first < 0 ? r.material1 : r.material2;
    report(sink, Msg::MaterialNotInList, missing);
    return false;
}

bool RegionBarModel::storeRegion(Region& r, const MaterialTable& table, MessageSink& sink) const {
    // Composition and materials are written before the area checks, so a refused area still leaves
    // them changed in r.
    r.composition = leadingNumber(compositionText, 9);
    auto copyName = [](char (&dst)[8], const std::string& name) {
        std::memset(dst, 0, sizeof dst);
        // A name of more than seven characters is cut to seven, and the array always ends in a
        // zero byte.
        std::strncpy(dst, name.c_str(), sizeof dst - 1);
    };
    if (selection1 >= 0 && selection1 < static_cast<int>(materials.size())) copyName(r.material1, materials[selection1]);
    if (selection2 >= 0 && selection2 < static_cast<int>(materials.size())) copyName(r.material2, materials[selection2]);
    table.applyMaterials(r);

    // "not at least 0.001" also refuses NaN. A refused value never reaches the region:
    // the recompute that follows a refusal runs with the value it had.
    const double wetted = leadingNumber(wettedText, 9);
    if (!(wetted >= 0.001)) {
        report(sink, Msg::BadWettedArea);
        return false;
    }
    r.wettedArea = wetted;
    const double illuminated = leadingNumber(illuminatedText, 9);
    if (!(illuminated >= 0.001)) {
        report(sink, Msg::BadIlluminatedArea);
        return false;
    }
    r.illuminatedArea = illuminated;
    r.eac = eacChecked;
    if (modelChecked >= 0) r.model = static_cast<ModelKind>(modelChecked);  // no button checked keeps the model
    return true;
}

} // namespace tarvonel
