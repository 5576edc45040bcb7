// The COLORS point styles of the INI file: the value text of Npoint through the INI
// reader and the style parser, then every marker drawn on the recording canvas at
// screen and printer scale; no drawing may reach past the marker's reach.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "graph/PointStyle.h"
#include "graph/RecordingCanvas.h"
#include "processing/IniFile.h"

using namespace tarvonel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PointStyle style = kDefaultNStyle;
    // As the program reads it: a value past the INI's limit is refused whole.
    const auto value = IniFile::valueOf("[COLORS]\nNpoint=" + text + "\n", "COLORS", "Npoint");
    if (value && value->size() <= kIniValueLimit) parsePointStyle(*value, style);
    parsePointStyle(text, style);

    test::RecordingCanvas dc;
    for (const int tick : {4, 1, 6, 25, 100}) {
        for (const std::int32_t shape : {style.shape, static_cast<std::int32_t>(Cross + (static_cast<std::uint32_t>(style.shape) % 8))}) {
            dc.calls.clear();
            const int x = 1000, y = -1000;
            drawMarker(dc, x, y, style.size, shape, tick);
            const int reach = markerReach(style.size, tick, 1);
            for (const test::Call& call : dc.calls)
                for (const Point& p : call.points)
                    if (std::abs(p.x - x) > reach || std::abs(p.y - y) > reach) std::abort();
        }
    }
    return 0;
}
