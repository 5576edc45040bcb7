#pragma once
// What the region parameters bar holds, without widgets: the two material lists with
// their selections, the texts of the three edit fields, the check box and the model
// buttons. The window's bar mirrors its controls into this model, and the batch tool
// uses it directly, so both load and store regions by the same rules.

#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/MessageSink.h"
#include "data/Region.h"

namespace tarvonel {

class MaterialTable;

struct RegionBarModel {
    std::vector<std::string> materials;   // both lists hold the same names
    int selection1 = -1;                  // -1: nothing selected
    int selection2 = -1;
    std::string compositionText;
    std::string wettedText;
    std::string illuminatedText;
    bool eacChecked = false;
    int modelChecked = -1;                // 0..2, or -1 when no button is checked

    // Index of the first entry that begins with prefix, case-insensitively; -1 if none.
    int findPrefix(const char* prefix) const;

    // Returns true on success. On a material missing from the lists, sets
    // data.pointCount to 0 and reports "Database Error".
    bool loadRegion(const Region& r, DataSet& data, MessageSink& sink);
    // Returns true on success. An area below 0.001 is reported and stops the store:
    // the region keeps its previous value of that area, and what was read before it.
    bool storeRegion(Region& r, const MaterialTable& table, MessageSink& sink) const;
};

// Reads the leading number of a text as the C library's atof does: 0 when there is none.
double leadingNumber(const std::string& text, std::size_t maxChars);

} // namespace tarvonel
