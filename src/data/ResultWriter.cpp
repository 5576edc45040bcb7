/*
 * Formats results as .tn files or CSV exports, plus the aligned region table text. writeResult
 * writes a tag line, then the header texts from writeHeaderLines, then a block that depends on the
 * format and mode, then one row per visible point. saveResultFile routes writeResult through
 * writeFileReplacing, which uses writeFileSafely and reports a failure to the sink. resultFileName
 * adds an extension only in the log-N modes. buildRegionTableText collects all cells first, so
 * that each column's width is known before padding.
 */
#include "data/ResultWriter.h"

#include "data/FileWriter.h"
#include "data/Messages.h"
#include "data/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

namespace tarvonel {

namespace {

// A text longer than width is appended whole, not cut.
void padLeft(std::string& out, const std::string& text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
}

void padRight(std::string& out, const std::string& text, std::size_t width) {
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

} // namespace

void writeHeaderLines(std::ostream& out, const RawHeader& h, ResultKind kind) {
    auto line = [&](const std::string& text) {
        out << text << "\r\n";
        out.flush();
    };
    const bool tn = kind == ResultKind::Tn;
    line(h.started);
    line(h.operatorName);
    // In the CSV export, ID1 "ab" is written as ID1: "ab".
    line(tn ? std::string(h.id1) : "ID1: \"" + std::string(h.id1) + "\"");
    line(tn ? std::string(h.id2) : "ID2: \"" + std::string(h.id2) + "\"");
    line(h.description);
    line(h.electrolyte);
    line(h.ring);
}

void writeResult(std::ostream& out, ResultKind kind, PlotMode mode, const RawFile& file,
                 const AppState& state, const DataSet& data, const ScaleLine& scale) {
    const bool tn = kind == ResultKind::Tn;
    const bool logN = isLogNMode(mode);
    const char sep = tn ? ' ' : ',';
    std::string s;
    // This first line is how readReferenceText tells a .tn file, which begins with the mode's tag
    // and " 4", from a CSV export, which begins with "REPROC".
    out << (tn ? std::string(plotModeInfo(mode).tnTag) + " 4" : std::string("REPROC")) << "\r\n";
    writeHeaderLines(out, file.header, kind);

    if (tn) {
        // Only the first region's areas, materials and composition are written, and nothing at all
        // when the table is empty.
        if (!state.regions.empty()) {
            const Region& r0 = state.regions[0];
            appendGeneral(s, r0.wettedArea, 6);
            s += ' ';
            appendGeneral(s, r0.illuminatedArea, 6);
            s += "\r\n";
            s += r0.material1;
            s += ' ';
            s += r0.material2;
            s += ' ';
            appendGeneral(s, r0.composition, 6);
            s += "\r\n";
        }
        // The log-N modes add the axis scale, a blank line, then the visible count minus one and
        // the concentration and depth extremes.
        if (logN) {
            appendGeneral(s, scale.depthMin, 6);
            s += ' ';
            appendGeneral(s, scale.depthMax, 6);
            s += ' ' + std::to_string(scale.minExponent) + ' ' + std::to_string(scale.maxExponent) + "\r\n";
            s += "\r\n";
            s += std::to_string(data.visibleCount - 1) + ' ';
            appendGeneral(s, data.concMin, 6);
            s += ' ';
            appendGeneral(s, data.concMax, 6);
            s += ' ';
            appendGeneral(s, data.depthMax, 6);
            s += "\r\n";
        }
    } else {
        // Two empty lines and then the column heading, the line readReferenceText looks for before
        // reading rows.
        s += "\r\n\r\nDepth,Conc.\r\n";
    }
    out.write(s.data(), static_cast<std::streamsize>(s.size()));

    // Data rows: formatted in blocks, since a file may hold millions of them.
    const int values = plotModeInfo(mode).tnValues;
    s.clear();
    s.reserve(1 << 16);
    for (std::int32_t i = 0; i < data.pointCount; ++i) {
        const ProfilePoint& p = data.points[i];
        // Hidden points get no row, which is why the log-N block counts visibleCount rather than
        // pointCount.
        if (isHidden(p)) continue;
        appendGeneral(s, p.depth, 3);
        s += sep;
        // CSV and log-N .tn rows hold depth and concentration. Other .tn modes hold depth and
        // plotValue1, and also plotValue2 when the mode has two values.
        if (!tn || logN) {
            appendGeneral(s, p.concentration, 3);
        } else {
            appendGeneral(s, p.plotValue1, 3);
            if (values == 2) {
                s += ' ';
                appendGeneral(s, p.plotValue2, 3);
            }
        }
        s += "\r\n";
        // The check runs after each row, so the buffer stays within the 65536 reserved bytes as
        // long as a row is shorter than 128 bytes.
        if (s.size() > (1 << 16) - 128) {
            out.write(s.data(), static_cast<std::streamsize>(s.size()));
            s.clear();
        }
    }
    // This writes whatever the last block left behind, which may be nothing.
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    out.flush();
}

bool writeFileReplacing(const std::string& path, const std::function<void(std::ostream&)>& write,
                        MessageSink& sink) {
    std::string reason;
    if (writeFileSafely(path, write, reason)) return true;
    report(sink, Msg::CantWriteFile, reason);
    return false;
}

bool saveResultFile(const std::string& path, ResultKind kind, PlotMode mode, const RawFile& file,
                    const AppState& state, const DataSet& data, const ScaleLine& scale, MessageSink& sink) {
    return writeFileReplacing(
        path, [&](std::ostream& out) { writeResult(out, kind, mode, file, state, data, scale); }, sink);
}

std::string resultFileName(const std::string& typed, ResultKind kind, PlotMode mode) {
    // Outside the log-N modes, the name is returned exactly as typed.
    if (!isLogNMode(mode)) return typed;
    auto slash = typed.find_last_of('/');
    auto dot = typed.find_last_of('.');
    // A dot only counts when it follows the last slash: "runs.old/x" gets ".tn" or ".csv", while
    // "x.dat" is kept.
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension) return typed;
    return typed + (kind == ResultKind::Tn ? ".tn" : ".csv");
}

std::string buildRegionTableText(const RegionTable& regions) {
    // Each region's own materials and composition, so that a report shows the permittivity
    // behind each number. The text is printed in a fixed-pitch font: every column is as
    // wide as its widest cell, so an unusually long value cannot push a line out of step.
    struct Column {
        const char* head;
        std::size_t width;  // at least; the longest material name has 7 characters
        bool left;
    };
    static constexpr Column kColumns[] = {{"Reg", 3, false},  {"End", 4, false},   {"Mat1", 7, true},
                                          {"+%", 5, false},   {"Mat2", 7, true},   {"model", 6, true},
                                          {"EAC", 3, false},  {"A-wet", 6, false}, {"A-ill", 6, false}};
    constexpr std::size_t kCount = std::size(kColumns);
    std::vector<std::array<std::string, kCount>> rows;
    rows.reserve(static_cast<std::size_t>(regions.count()) + 1);
    std::array<std::string, kCount> head;
    for (std::size_t c = 0; c < kCount; ++c) head[c] = kColumns[c].head;
    rows.push_back(head);
    for (std::int32_t k = 0; k < regions.count(); ++k) {
        const Region& r = regions[k];
        // The last point is widened before adding 1, so an endPoint at the int32 limit cannot
        // overflow. strnlen stops at 8 bytes because a material name may fill its array with no
        // terminator. A composition of 0.25 prints as "25.0".
        rows.push_back({std::to_string(k + 1), std::to_string(static_cast<long long>(r.endPoint) + 1),
                        std::string(r.material1, strnlen(r.material1, sizeof r.material1)),
                        formatFixed(r.composition * 100, 1),
                        std::string(r.material2, strnlen(r.material2, sizeof r.material2)),
                        modelShortName(r.model), r.eac ? "On" : "Off", formatFixed(r.wettedArea, 4),
                        formatFixed(r.illuminatedArea, 4)});
    }
    // Each width starts at its column's minimum and grows to that column's widest cell, the head
    // included.
    std::array<std::size_t, kCount> width{};
    for (std::size_t c = 0; c < kCount; ++c) width[c] = kColumns[c].width;
    for (const auto& row : rows)
        for (std::size_t c = 0; c < kCount; ++c) width[c] = std::max(width[c], row[c].size());

    std::string s;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < kCount; ++c) {
            if (c > 0) s += ' ';
            // A left-aligned last column would leave blanks at the end of the line.
            if (kColumns[c].left && c + 1 < kCount)
                padRight(s, row[c], width[c]);
            else
                padLeft(s, row[c], width[c]);
        }
        // CR LF matches the line ends of the result files.
        s += "\r\n";
    }
    return s;
}

} // namespace tarvonel
