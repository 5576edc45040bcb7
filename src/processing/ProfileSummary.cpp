/*
 * Turns a computed profile into layer figures per region and writes them as CSV, tab-separated
 * text or JSON. summarizeProfile walks the region table in order, each region covering the points
 * after the previous region's end up to its own endPoint, and skips hidden points. The visible
 * indices it gathers across all regions go to findJunctions, so a sign change across a region
 * boundary is found too. table builds both text forms from one column list, while writeSummaryJson
 * assembles its JSON by hand with appendJsonString and appendJsonNumber.
 */
#include "processing/ProfileSummary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/NumberFormat.h"

namespace tarvonel {

namespace {

// Fills a region's N figures when it has no visible points; cell turns it into an empty cell and
// appendJsonNumber into null.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The data model's carrier type: zero counts as p-type.
bool nType(double n) { return n < 0; }

} // namespace

// Only neighbouring listed points are compared, so hidden points left out of the list can't make
// or hide a junction.
std::vector<Junction> findJunctions(const DataSet& data, const std::vector<std::int32_t>& points) {
    std::vector<Junction> out;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const ProfilePoint& a = data.points[points[k - 1]];
        const ProfilePoint& b = data.points[points[k]];
        const double previousN = a.concentration, n = b.concentration;
        if (nType(previousN) == nType(n)) continue;
        // Linear in N between the two points: where N passes zero.
        const double t = n == previousN ? 0.0 : (0.0 - previousN) / (n - previousN);
        const double previousDepth = a.depth;
        out.push_back({points[k - 1], points[k], previousDepth + t * (b.depth - previousDepth)});
    }
    return out;
}

// previousDepth carries over between regions, so each region's first sheet step and its startDepth
// are measured from the last visible point of any earlier region, not only of the region just
// before.
ProfileSummary summarizeProfile(const DataSet& data, const RegionTable& regions) {
    ProfileSummary out;
    double previousDepth = 0;  // the surface, until the first visible point
    std::vector<std::int32_t> visible;
    int first = 0;
    for (std::int32_t k = 0; k < regions.count(); ++k) {
        RegionSummary r;
        r.region = k + 1;
        // Clamped so an endPoint past the data reads no further than the last point: endPoint 99
        // with 60 points gives last 59 and lastPoint 60; if last falls below first the region gets
        // no points and NaN figures.
        const int last = std::min<int>(regions[k].endPoint, data.pointCount - 1);
        r.firstPoint = first + 1;
        r.lastPoint = last + 1;
        r.startDepth = k == 0 ? 0.0 : previousDepth;
        r.endDepth = r.startDepth;
        double sum = 0;
        double minN = std::numeric_limits<double>::infinity(), maxN = -minN;
        bool anyN = false, anyP = false;
        for (int i = first; i <= last; ++i) {
            const ProfilePoint& p = data.points[i];
            if (isHidden(p)) continue;
            const double depth = p.depth, n = p.concentration;
            visible.push_back(i);
            // Example: N = -1e17 over a 0.05 um step adds 1e17 * 0.05 * 1e-4 = 5e11 cm^-2; the
            // sign is dropped, so n- and p-type layers both add.
            r.sheet += std::fabs(n) * (depth - previousDepth) * 1e-4;  // um to cm
            ++r.points;
            sum += n;
            minN = std::min(minN, n);
            maxN = std::max(maxN, n);
            (nType(n) ? anyN : anyP) = true;
            r.endDepth = depth;
            previousDepth = depth;
        }
        r.thickness = r.endDepth - r.startDepth;
        if (r.points > 0) {
            r.meanN = sum / r.points;
            // The spread of the points themselves (population), in a second pass so
            // that a flat layer gives exactly 0.
            double squares = 0;
            for (int i = first; i <= last; ++i)
                if (!isHidden(data.points[i])) {
                    const double d = data.points[i].concentration - r.meanN;
                    squares += d * d;
                }
            // Divides by the count, not count - 1, so a region with one visible point gets 0.
            r.stdN = std::sqrt(squares / r.points);
            r.minN = minN;
            r.maxN = maxN;
            // Without visible points type stays empty.
            r.type = anyN && anyP ? "mixed" : anyN ? "n" : "p";
        } else {
            r.meanN = r.stdN = r.minN = r.maxN = kNaN;
        }
        out.regions.push_back(r);
        // The next region starts after this region's clamped end.
        first = last + 1;
    }
    for (const Junction& j : findJunctions(data, visible)) out.junctions.push_back(j.depth);
    return out;
}

namespace {

// The order must match the fields array built in table, row for row.
constexpr const char* kColumns[] = {"file",      "region", "firstPoint", "lastPoint", "startDepth",
                                    "endDepth",  "thickness", "points",  "type",      "meanN",
                                    "stdN",      "minN",   "maxN",       "sheet",     "junctions"};

// Six significant digits as in the result files; NaN is an empty cell.
std::string cell(double v) { return std::isfinite(v) ? formatGeneral(v, 6) : std::string(); }

// Quotes only when the name holds a comma, quote or line break, doubling inner quotes: a"b,c
// becomes "a""b,c".
std::string quotedCsv(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

std::string table(const std::vector<FileSummary>& files, char separator) {
    std::string out;
    for (const char* c : kColumns) {
        // Compares pointers, so only the first column gets no separator in front.
        if (c != kColumns[0]) out += separator;
        out += c;
    }
    out += "\r\n";
    for (const FileSummary& f : files) {
        std::string name = f.file;
        // Tab-separated text has no quoting, so tabs and line breaks in the name become spaces to
        // keep one row per line.
        if (separator == ',') {
            name = quotedCsv(name);
        } else {
            std::replace_if(name.begin(), name.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
        }
        std::string junctions;
        // Built once per file and repeated on each of its rows; a file with no regions writes no
        // row, so its junctions do not appear.
        for (double j : f.summary.junctions) junctions += (junctions.empty() ? "" : " ") + cell(j);
        for (const RegionSummary& r : f.summary.regions) {
            const std::string fields[] = {name,
                                          std::to_string(r.region),
                                          std::to_string(r.firstPoint),
                                          std::to_string(r.lastPoint),
                                          cell(r.startDepth),
                                          cell(r.endDepth),
                                          cell(r.thickness),
                                          std::to_string(r.points),
                                          r.type,
                                          cell(r.meanN),
                                          cell(r.stdN),
                                          cell(r.minN),
                                          cell(r.maxN),
                                          cell(r.sheet),
                                          junctions};
            for (const std::string& field : fields) {
                // True only for the first element, which gets no separator before it.
                if (&field != fields) out += separator;
                out += field;
            }
            out += "\r\n";
        }
    }
    return out;
}

// Nine significant digits, all that the single-precision points carry; null for NaN.
void appendJsonNumber(std::string& s, double v) {
    if (!std::isfinite(v)) {
        s += "null";
        return;
    }
    char buf[64];
    // to_chars does not depend on the locale, so the decimal point is always a dot.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9);
    s.append(buf, res.ptr);
}

} // namespace

void writeSummaryCsv(std::ostream& out, const std::vector<FileSummary>& files) { out << table(files, ','); }

std::string summaryTsv(const std::vector<FileSummary>& files) { return table(files, '\t'); }

// The whole document is built in a string and written to out in one step.
void writeSummaryJson(std::ostream& out, const std::vector<FileSummary>& files) {
    std::string s = "{\"files\": [";
    for (std::size_t f = 0; f < files.size(); ++f) {
        const ProfileSummary& summary = files[f].summary;
        s += f == 0 ? "\n  {\"file\": " : ",\n  {\"file\": ";
        appendJsonString(s, files[f].file);
        s += ", \"junctions\": [";
        for (std::size_t j = 0; j < summary.junctions.size(); ++j) {
            if (j) s += ", ";
            appendJsonNumber(s, summary.junctions[j]);
        }
        s += "], \"regions\": [";
        for (std::size_t k = 0; k < summary.regions.size(); ++k) {
            const RegionSummary& r = summary.regions[k];
            s += k == 0 ? "\n    {" : ",\n    {";
            s += "\"region\": " + std::to_string(r.region) + ", \"firstPoint\": " + std::to_string(r.firstPoint) +
                 ", \"lastPoint\": " + std::to_string(r.lastPoint) + ", \"startDepth\": ";
            appendJsonNumber(s, r.startDepth);
            s += ", \"endDepth\": ";
            appendJsonNumber(s, r.endDepth);
            s += ", \"thickness\": ";
            appendJsonNumber(s, r.thickness);
            s += ", \"points\": " + std::to_string(r.points) + ", \"type\": ";
            appendJsonString(s, r.type);
            const std::pair<const char*, double> figures[] = {
                {"meanN", r.meanN}, {"stdN", r.stdN}, {"minN", r.minN}, {"maxN", r.maxN}, {"sheet", r.sheet}};
            for (const auto& [key, value] : figures) {
                s += std::string(", \"") + key + "\": ";
                appendJsonNumber(s, value);
            }
            s += '}';
        }
        // An empty regions list closes on the same line, giving [] with no blank line inside.
        s += summary.regions.empty() ? "]}" : "\n  ]}";
    }
    // With no files the output is {"files": []} and a newline.
    s += files.empty() ? "]}\n" : "\n]}\n";
    out << s;
}

} // namespace tarvonel
