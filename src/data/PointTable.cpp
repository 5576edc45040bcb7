/*
 * Builds the full-precision point table as text: a header from the mode's table columns, then one
 * row per point giving its 1-based number, its 1-based region, depth, N, a hidden flag and
 * whichever of plotValue1/plotValue2 the mode names. Rows collect in one string that is written to
 * the stream whenever it nears 64 KiB. savePointTable hands writePointTable to writeFileReplacing,
 * which supplies the stream.
 */
#include "data/PointTable.h"

#include <charconv>

#include "data/NumberFormat.h"
#include "data/ResultWriter.h"

namespace tarvonel {

namespace {

// Shortest round-trip text of the float itself; a value that is not finite says which.
void appendExact(std::string& s, float value) {
    if (const char* text = nonFiniteText(value)) {
        s += text;
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    s.append(buf, res.ptr);
}

} // namespace

std::string pointTableHeader(PlotMode mode) {
    std::string s = "point,region,depth (um),N (cm-3),hidden";
    for (const char* column : plotModeInfo(mode).tableColumns) {
        if (!column) continue;
        s += ',';
        s += column;
    }
    return s;
}

void writePointTable(std::ostream& out, PlotMode mode, const RegionTable& regions, const DataSet& data) {
    const PlotModeInfo& info = plotModeInfo(mode);
    // A value column is written only when its name is non-null, the same test pointTableHeader
    // uses, so every row has exactly as many fields as the header.
    const bool value1 = info.tableColumns[0] != nullptr;
    const bool value2 = info.tableColumns[1] != nullptr;
    std::string s = pointTableHeader(mode) + "\r\n";
    s.reserve(1 << 16);
    std::int32_t region = 0;
    for (std::int32_t i = 0; i < data.pointCount; ++i) {
        // The last region reaches the last point, whatever its stored end says.
        while (region + 1 < regions.count() && i > regions[region].endPoint) ++region;
        const ProfilePoint& p = data.points[i];
        s += std::to_string(i + 1);
        s += ',';
        s += std::to_string(region + 1);
        s += ',';
        appendExact(s, p.depth);
        s += ',';
        appendExact(s, p.concentration);
        s += isHidden(p) ? ",1" : ",0";
        if (value1) {
            s += ',';
            appendExact(s, p.plotValue1);
        }
        if (value2) {
            s += ',';
            appendExact(s, p.plotValue2);
        }
        s += "\r\n";
        // Writing out just before 65536 bytes keeps the reserved buffer from growing, since a
        // single row stays well under the 256 bytes of headroom.
        if (s.size() > (1 << 16) - 256) {
            out.write(s.data(), static_cast<std::streamsize>(s.size()));
            s.clear();
        }
    }
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    out.flush();
}

bool savePointTable(const std::string& path, PlotMode mode, const RegionTable& regions, const DataSet& data,
                    MessageSink& sink) {
    return writeFileReplacing(path, [&](std::ostream& out) { writePointTable(out, mode, regions, data); }, sink);
}

} // namespace tarvonel
