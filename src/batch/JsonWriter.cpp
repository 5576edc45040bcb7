/*
 * Writes one profile as a single JSON object: file name, format version, record count, the region
 * table, one row per point, then the depth and concentration extents. The text is built in a
 * string and written to the stream whenever it passes 64 KiB, and once more at the end.
 */
#include "batch/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "data/NumberFormat.h"

namespace tarvonel {

namespace {

// Stored strings are CP1252. They are converted to UTF-8 before JSON escaping.
void appendString(std::string& s, const std::string& cp1252) { appendJsonString(s, cp1252ToUtf8(cp1252)); }

template <class T>
void appendNumber(std::string& s, T v) {
    // JSON has no NaN or infinity, so non-finite values are written as null.
    if (!std::isfinite(v)) {
        s += "null";
        return;
    }
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same value. 64
    // bytes is more than any double needs.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, res.ptr);
}

// Model values 0, 1 and 2 get their keys, and any other value gives "unknown".
const char* modelKey(ModelKind model) {
    switch (model) {
    case 0: return "parallel";
    case 1: return "series";
    case 2: return "3-term";
    default: return "unknown";
    }
}

} // namespace

void writeProfileJson(std::ostream& out, const ProfileSession& session) {
    const RawHeader& h = session.rawFile.header;
    const DataSet& d = session.data;
    std::string s = "{\"file\":";
    appendString(s, h.fileName);
    s += ",\"version\":" + std::to_string(session.state.version);
    s += ",\"recordCount\":" + std::to_string(h.recordCount);
    s += ",\"regions\":[";
    for (std::int32_t k = 0; k < session.state.regions.count(); ++k) {
        const Region& r = session.state.regions[k];
        if (k) s += ',';
        // Stored 0-based and written 1-based, so endPoint 99 is written as 100. Widening first
        // keeps the +1 from overflowing.
        s += "{\"end\":" + std::to_string(static_cast<long long>(r.endPoint) + 1);
        s += ",\"model\":\"";
        s += modelKey(r.model);
        s += "\",\"eac\":";
        s += r.eac ? "true" : "false";
        s += ",\"mat1\":";
        appendString(s, r.material1);
        s += ",\"mat2\":";
        appendString(s, r.material2);
        const std::pair<const char*, double> numbers[] = {
            {"x", r.composition},          {"wet", r.wettedArea},
            {"ill", r.illuminatedArea},    {"permittivity", r.permittivity},
            {"dissolutionFactor", r.dissolutionFactor},
        };
        for (const auto& [key, value] : numbers) {
            s += ",\"";
            s += key;
            s += "\":";
            appendNumber(s, value);
        }
        s += '}';
    }
    s += "],\"points\":[";
    for (std::int32_t i = 0; i < d.pointCount; ++i) {
        const ProfilePoint& p = d.points[i];
        if (i) s += ',';
        // Checked before each row is appended, so the buffer stays near 64 KiB plus one row.
        if (s.size() > (1 << 16)) {
            out.write(s.data(), static_cast<std::streamsize>(s.size()));
            s.clear();
        }
        s += "\n{\"depth\":";
        appendNumber(s, p.depth);
        s += ",\"concentration\":";
        appendNumber(s, p.concentration);
        s += ",\"hidden\":";
        // The hidden flag is written separately from the depth. A hidden point's depth row shows
        // whatever depth it holds.
        s += isHidden(p) ? "true" : "false";
        s += '}';
    }
    s += "],\"depthMax\":";
    appendNumber(s, d.depthMax);
    s += ",\"concMin\":";
    appendNumber(s, d.concMin);
    s += ",\"concMax\":";
    appendNumber(s, d.concMax);
    s += "}\n";
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
}

} // namespace tarvonel
